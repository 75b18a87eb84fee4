#pragma once
// The autopilot: a player that needs nobody at the keyboard. Every frame, before anything
// reads the frame's input, it looks at the game as a player sees it and answers only with a
// finger on the screen: presses, drags and lifts of the primary pointer that steer the
// match's joystick (a lift slides), and taps on buttons by their names. It never reaches into
// a character.
//
// It takes a new player through the tutorial (steering and sliding on the cards that ask for
// it, then "Next", the knife and the targets, "Finish"), plays every match (PlayPolicy.h),
// answers the revive offer (let it run out, or "Revive" with `autopilot.take_revive`), leaves
// the result screen with "Continue", closes the rating and connectivity panels, starts the
// next match with "Play" and "No thanks", and, with `autopilot.shop`, first spends its coins
// in the shops, the cheaper shop first. Test ads are left to the ad viewer. Its choices come
// from its own seeded stream (PilotRandom.h), so a seed replays the same run.
//
// One per world, in its frame from construction to destruction; the program makes one when
// --autoplay is given:
//
//     Autopilot pilot(world, Autopilot::OptionsFromSettings(seed));

#include <cstdint>
#include <optional>
#include <string>

#include "autopilot/PilotRandom.h"
#include "engine/core/Vector3.h"
#include "engine/core/World.h"

struct AutopilotOptions {
    uint64_t seed = 1;
    bool takeRevive = false;
    bool shop = false;
};

class Autopilot : public engine::WorldSystem {
  public:
    // autopilot.take_revive and autopilot.shop.
    static void DeclareSettings();
    static AutopilotOptions OptionsFromSettings(uint64_t seed);

    Autopilot(engine::World& world, AutopilotOptions options);
    ~Autopilot() override;
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    void Input() override;

  private:
    struct Finger {
        bool down = false;
        engine::Vector2 base;
        engine::Vector2 at;
    };

    // Steers the match's character when a match is in play for it; false when not.
    bool Play(double now);
    void Press(engine::Vector2 at);
    void Drag(engine::Vector2 axes);
    void Lift();
    // Looks over the screen for a button to tap and taps it when its moment comes.
    void LookAtScreens(double now);
    // Taps the button unless it has gone meanwhile; the finger must be off the screen.
    void Tap(const std::string& name);
    // What the shops' buttons ask for now, in the menu; empty when the pilot is done shopping.
    std::string ShopStep() const;

    engine::World& world_;
    AutopilotOptions options_;
    PilotRandom random_;
    Finger finger_;
    double nextDecision_ = 0.0;
    double pressAfter_ = 0.0;
    engine::Vector2 axes_;
    engine::Vector3 roamPoint_;
    double roamUntil_ = 0.0;
    double nextLook_ = 0.0;
    // The button the pilot has decided to tap, and when (a player's moment to react).
    std::optional<std::string> pendingTap_;
    double tapAt_ = 0.0;
    // The tutorial card whose move the pilot is making (empty while none asks for one), and
    // since when.
    std::string lessonStage_;
    double lessonSince_ = 0.0;
    // Shop visits in the current main menu, so a shop that will not sell is left for good.
    int shopVisits_ = 0;
    const engine::Scene* shopScene_ = nullptr;
};
