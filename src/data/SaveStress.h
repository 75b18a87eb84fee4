#pragma once
// A development aid for the kill tests: with the setting "debug.save_stress" on, the boot scene
// gets one of these among its global objects, and from then on every frame raises the
// player's coins by one, saves the record and stores the same number in the preference
// "save_stress", both through the game's own saving paths. Once both writes have returned it
// prints "save_stress <coins>" on stderr, so that whoever kills the game at a random moment
// knows the newest number the files must hold at least.

#include "engine/core/Component.h"

class SaveStress : public engine::Component {
  public:
    static constexpr const char* SETTING = "debug.save_stress";
    static constexpr const char* PREFERENCE = "save_stress";

    // Declares the setting (off by default); a second call does nothing. The command line calls
    // it before it reads --config.
    static void DeclareSettings();
    // Makes the object in the current scene when the setting is on; nothing otherwise.
    static void CreateIfAsked();

    void Awake() override;
    void Update() override;
};
