// The autopilot's choices in play, from arranged arenas: what it goes for and whether it slides.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "autopilot/PlayPolicy.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// The player stands at the origin facing north (+z); the roaming point lies far to the west.
constexpr Vector3 ROAM{-20.0f, 0.0f, 0.0f};

// Rows are filled by position, so a new field in the middle shifts the values after it. A row that
// leaves out the last one expects no slide.
struct Case {
    const char* name;
    bool armed = false;
    bool shielded = false;
    bool canSlide = true;
    // After the position, the first flag marks an armed fighter and the second a shielded one.
    std::vector<SeenFighter> others;
    std::vector<Vector3> items;
    PlayAim aim;
    // A direction of length 1 on the ground: x is world x and y is world z. An item at (6, 0, 0)
    // gives (1, 0).
    Vector2 axes;  // the expected course
    bool slide = false;
};

std::vector<Case> Cases() {
    return {
        {"alone, it roams", false, false, true, {}, {}, PlayAim::Roam, {-1.0f, 0.0f}},
        {"the nearer item of two",
         false,
         false,
         true,
         {{{30.0f, 0.0f, 30.0f}, false, false}},
         {{0.0f, 0.0f, -12.0f}, {6.0f, 0.0f, 0.0f}},
         PlayAim::Item,
         {1.0f, 0.0f}},
        {"an armed fighter close by is run from, items or not",
         false,
         false,
         true,
         {{{0.0f, 0.0f, 4.0f}, true, false}},
         {{0.0f, 0.0f, 6.0f}},
         PlayAim::Flee,
         {0.0f, -1.0f}},
        {"an armed fighter far away does not scare",
         false,
         false,
         true,
         {{{0.0f, 0.0f, 12.0f}, true, false}},
         {{-6.0f, 0.0f, 0.0f}},
         PlayAim::Item,
         {-1.0f, 0.0f}},
        {"a shield makes it fearless",
         false,
         true,
         true,
         {{{0.0f, 0.0f, 4.0f}, true, false}},
         {{5.0f, 0.0f, 0.0f}},
         PlayAim::Item,
         {1.0f, 0.0f}},
        {"armed, it hunts the nearest it can kill, not the nearer shielded one",
         true,
         false,
         true,
         {{{2.0f, 0.0f, 0.0f}, false, true}, {{0.0f, 0.0f, -9.0f}, false, false}},
         {{-3.0f, 0.0f, 0.0f}},
         PlayAim::Prey,
         {0.0f, -1.0f}},
        {"armed among the protected only, it stays on the nearest",
         true,
         false,
         true,
         {{{0.0f, 0.0f, 3.0f}, true, false}, {{9.0f, 0.0f, 0.0f}, false, true}},
         {},
         PlayAim::Prey,
         {0.0f, 1.0f}},
        {"no item: it goes for a fighter and slides when it is close ahead",
         false,
         false,
         true,
         {{{0.5f, 0.0f, 4.0f}, false, false}},
         {},
         PlayAim::Prey,
         {0.124f, 0.992f},
         true},
        {"no slide while the slide recharges",
         false,
         false,
         false,
         {{{0.0f, 0.0f, 4.0f}, false, false}},
         {},
         PlayAim::Prey,
         {0.0f, 1.0f},
         false},
        {"no slide at a fighter behind",
         false,
         false,
         true,
         {{{0.0f, 0.0f, -4.0f}, false, false}},
         {},
         PlayAim::Prey,
         {0.0f, -1.0f},
         false},
        {"no slide at a fighter out of reach",
         false,
         false,
         true,
         {{{0.0f, 0.0f, 8.0f}, false, false}},
         {},
         PlayAim::Prey,
         {0.0f, 1.0f},
         false},
        {"no slide at a shielded fighter ahead",
         false,
         false,
         true,
         {{{0.0f, 0.0f, 3.0f}, false, true}},
         {},
         PlayAim::Roam,
         {-1.0f, 0.0f},
         false},
    };
}

TEST(PlayPolicy, ChoosesItsCourseAndItsSlidesFromWhatItSees) {
    for (const Case& c : Cases()) {
        ArenaView view;
        view.facing = {0.0f, 0.0f, 1.0f};
        view.armed = c.armed;
        view.shielded = c.shielded;
        view.canSlide = c.canSlide;
        view.others = c.others;
        view.items = c.items;
        // A wobble of zero leaves the course pointing straight along the chosen direction.
        const PlayMove move = DecidePlayMove(view, ROAM, 0.0f);
        EXPECT_EQ(move.aim, c.aim) << c.name;
        // The tolerance covers expected axes written with three decimals.
        EXPECT_NEAR(move.axes.x, c.axes.x, 0.01f) << c.name;
        EXPECT_NEAR(move.axes.y, c.axes.y, 0.01f) << c.name;
        EXPECT_EQ(move.slide, c.slide) << c.name;
    }
}

TEST(PlayPolicy, TheWobbleTurnsTheCourseAndKeepsItFull) {
    ArenaView view;
    view.facing = {0.0f, 0.0f, 1.0f};
    view.items = {{0.0f, 0.0f, 10.0f}};
    // acos(-1) is pi, so this is about 1.571 radians.
    const float quarter = std::acos(-1.0f) / 2.0f;
    const PlayMove move = DecidePlayMove(view, ROAM, quarter);
    // North turned a quarter turn counter-clockwise is west.
    EXPECT_NEAR(move.axes.x, -1.0f, 1e-4f);
    // Turning (0, 1) by that angle gives (-sin, cos) = (-1, 0). Checking both axes also shows that
    // the length stays 1; the tolerance is there because the cosine is not exactly zero in floats.
    EXPECT_NEAR(move.axes.y, 0.0f, 1e-4f);
}

}  // namespace
