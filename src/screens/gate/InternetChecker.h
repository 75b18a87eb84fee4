#pragma once
// The connectivity gate. Once the player has left a first finished match, a panel tells the
// player whenever the device has no network; closing it while still offline only brings it
// back, so it goes for good only when the connection returns.
//
// A global manager made with the first scene and kept across scenes. The end-of-match screen
// arms it when the player leaves a finished match; the panel's close button calls
// OnClickClose. The panel plays "Appear" when shown and "Disappear" when closed.

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Singleton.h"

namespace engine {
class GameObject;
}  // namespace engine

class InternetChecker : public engine::Singleton<InternetChecker> {
  public:
    // How long the panel's "Disappear" runs before the panel goes, in seconds of real time.
    static constexpr float CLOSE_SECONDS = 0.25f;

    // --- scene settings
    engine::Ref<engine::GameObject> panelInternet;

    bool hasDoneFirstLevel = false;

    void EnableCheckInternetProcess();
    void OnClickClose();

    void Awake() override;

  private:
    engine::Routine WatchInternet();
    engine::Routine Close();
};
