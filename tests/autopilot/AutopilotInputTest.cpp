// The autopilot plays only through the screen's input: a match it steered plays out again the
// same from nothing but the pointer events it made, fed to an identical match with nobody at
// the controls.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "autopilot/Autopilot.h"
#include "engine/core/Input.h"
#include "engine/render/VirtualJoystick.h"
#include "match/flow/MatchFixture.h"

namespace {

using engine::Input;
using engine::Vector3;

// One match of the fixture, built and played from inside a test.
class Arena : public matchtest::MatchFixture {
  public:
    // The base test class leaves this pure virtual, so an empty body is what lets an Arena be
    // built as a plain local object; gtest never runs it as a test of its own.
    void TestBody() override {}
    using MatchFixture::match;
    using MatchFixture::StartMatch;
    using MatchFixture::Step;
    using MatchFixture::StepFeeding;
    using MatchFixture::world;

    // Needs a living player: the pointer is not checked here, so callers test match->Player() for
    // null first.
    Vector3 PlayerAt() const { return match->Player()->transform().position(); }
};

// The countdown and the first seconds of play.
constexpr int FRAMES = 60 * 9;

TEST(AutopilotInput, ItsPointerEventsAloneReplayTheMatchItSteered) {
    // One entry per frame, empty ones included, so the index is the frame number and the replay
    // keeps the timing.
    std::vector<std::vector<Input::PointerEvent>> events;
    std::vector<Vector3> track;
    float strongestAxis = 0.0f;
    {
        // The block ends the piloted match and its pilot before the second arena is built, so
        // nothing but the recorded events can steer the replay.
        Arena piloted;
        piloted.StartMatch();
        Autopilot pilot(*piloted.world, {42, false, false});
        for (int frame = 0; frame < FRAMES; ++frame) {
            piloted.Step();
            events.push_back(Input::pointerEvents());
            // Frames without a player add no point. The replay skips by the same test, so the two
            // tracks line up index by index.
            if (piloted.match->Player() != nullptr) {
                track.push_back(piloted.PlayerAt());
                strongestAxis = std::max(
                    {strongestAxis,
                     std::abs(engine::VirtualJoystick::GetHorizontalAxis("PlayerController")),
                     std::abs(engine::VirtualJoystick::GetVerticalAxis("PlayerController"))});
            }
        }
    }
    ASSERT_FALSE(track.empty());
    float travelled = 0.0f;
    for (size_t i = 1; i < track.size(); ++i) {
        travelled += Vector3::Distance(track[i - 1], track[i]);
    }
    // This is the length of the path, not the distance from start to end, so running in circles
    // counts too.
    EXPECT_GT(travelled, 5.0f) << "the pilot ran about";
    EXPECT_GT(strongestAxis, 0.9f) << "through the joystick, pushed all the way";
    const auto count = [&events](Input::PointerEvent::Kind kind) {
        long n = 0;
        for (const auto& frame : events) {
            n += std::count_if(frame.begin(), frame.end(),
                               [kind](const Input::PointerEvent& e) { return e.kind == kind; });
        }
        return n;
    };
    EXPECT_GE(count(Input::PointerEvent::Kind::Down), 1);
    EXPECT_GE(count(Input::PointerEvent::Kind::Move), 10);

    Arena replayed;
    replayed.StartMatch();
    std::vector<Vector3> again;
    for (const auto& frame : events) {
        // The callback hands over one frame's events in the order they were recorded, and an empty
        // frame still steps the match.
        replayed.StepFeeding([&frame] {
            for (const Input::PointerEvent& e : frame) {
                switch (e.kind) {
                    case Input::PointerEvent::Kind::Down:
                        Input::Driver::PointerDown(e.position);
                        break;
                    case Input::PointerEvent::Kind::Move:
                        Input::Driver::PointerMove(e.position);
                        break;
                    case Input::PointerEvent::Kind::Up:
                        Input::Driver::PointerUp(e.position);
                        break;
                }
            }
        });
        if (replayed.match->Player() != nullptr) {
            again.push_back(replayed.PlayerAt());
        }
    }
    // Has to stop the test on a mismatch, because the loop below reads both tracks with one index.
    ASSERT_EQ(again.size(), track.size());
    for (size_t i = 0; i < track.size(); ++i) {
        // Stops at the first frame that drifts apart, since the later ones would only repeat the
        // same failure.
        ASSERT_LT(Vector3::Distance(track[i], again[i]), 1e-4f) << "frame " << i;
    }
}

}  // namespace
