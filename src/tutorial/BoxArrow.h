#pragma once
// The arrow over the lesson's knife: an EnableOnEvent that shows only for the landing of its
// own box, and goes as soon as anyone takes an item. The match's own weapon drops land
// elsewhere, so their landings leave it as it is.

#include "engine/core/Object.h"
#include "match/drops/BoxAir.h"
#include "tutorial/EnableOnEvent.h"

class BoxArrow : public EnableOnEvent {
  public:
    // The box it points at, set when the box is made; none before, and none once it has gone.
    engine::Ref<BoxAir> box;

    void Handle(const Message& message) override;
};
