#pragma once
// The tutorial's box: half a second after it is first activated it drops one Knife box at its
// own place.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "match/drops/BoxAir.h"

class SpawnBox : public engine::Component {
  public:
    SupplyBoxTemplate supplyBoxTemplate;

    void Start() override;

  private:
    engine::Routine Drop();
};
