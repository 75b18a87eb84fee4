/*
 * Drives crowds of walking agents over small meshes in fixed time steps and checks where they go,
 * how fast and how they brake. Most tests add agents, give them destinations, call Update in a
 * loop and read Position and Velocity after each step, since agents move only through Update or
 * Warp. The first group uses a crowd built without a planning step; the later ones pass a step so
 * that several updates can fall between two plans. Expected times and distances follow from the
 * speed of 4 and acceleration of 8 that Walker sets.
 */
#include "engine/nav/NavCrowd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/nav/NavMesh.h"

namespace {

using engine::NavAgentId;
using engine::NavAgentParams;
using engine::NavCrowd;
using engine::NavMesh;
using engine::NavMeshInput;
using engine::Vector3;

// 50 updates make one second, so a loop of 400 runs for 8 seconds.
constexpr float DT = 0.02f;

// An open hall of 40 × 12 around the origin.
NavMesh Hall() {
    // Y is up. The floor spans x from -20 to 20 and z from -6 to 6, so a point at z = 9 lies 3
    // units outside.
    NavMeshInput input;
    input.floorPolygons = {
        {{-20.0f, 0.0f, -6.0f}, {20.0f, 0.0f, -6.0f}, {20.0f, 0.0f, 6.0f}, {-20.0f, 0.0f, 6.0f}}};
    return NavMesh::Build(input);
}

// Full speed takes 4 / 8 = 0.5 s and 1 unit of floor, and braking from it takes the same. The
// remaining parameters keep their defaults.
NavAgentParams Walker() {
    NavAgentParams p;
    p.speed = 4.0f;
    p.acceleration = 8.0f;
    return p;
}

class NavCrowdTest : public ::testing::Test {
  protected:
    // The mesh must be declared before the crowd: members are built in this order and the crowd is
    // constructed from it. The crowd has room for 8 agents, a number the test of removed handles
    // fills up.
    NavMesh mesh = Hall();
    NavCrowd crowd{mesh, 8};

    // Updates until the agent stands still (or the time runs out); returns the seconds taken.
    float UpdateUntilAtRest(NavAgentId agent, float maxSeconds) {
        // The loop updates once before it looks at the velocity, because an agent that was just
        // added or warped is at rest and would end the wait at once. If it is still not moving
        // after that update, the wait ends there. Callers therefore make a short call first to get
        // the agent going, then a long one to see it stop.
        float t = 0.0f;
        do {
            crowd.Update(DT);
            t += DT;
        } while (t < maxSeconds && crowd.Velocity(agent).magnitude() > 1e-3f);
        return t;
    }
};

TEST_F(NavCrowdTest, AgentReachesItsDestinationAtItsSpeedWithinItsAcceleration) {
    const NavAgentId agent = crowd.AddAgent({-15.0f, 0.0f, 0.0f}, Walker());
    ASSERT_TRUE(crowd.IsOnNavMesh(agent));
    ASSERT_TRUE(crowd.SetDestination(agent, {15.0f, 0.0f, 0.0f}));

    float t = 0.0f;
    float fastest = 0.0f;
    float largestChange = 0.0f;
    Vector3 velocity = crowd.Velocity(agent);
    float speedAtQuarterSecond = 0.0f;
    while (t < 10.0f && Vector3::Distance(crowd.Position(agent), {15.0f, 0.0f, 0.0f}) > 0.05f) {
        crowd.Update(DT);
        t += DT;
        const Vector3 v = crowd.Velocity(agent);
        // Compares whole velocity vectors, so a sudden turn counts as well as a change of speed.
        // One update may change it by 8 × 0.02 = 0.16.
        largestChange = std::max(largestChange, (v - velocity).magnitude());
        fastest = std::max(fastest, v.magnitude());
        velocity = v;
        if (std::abs(t - 0.25f) < DT / 2) {
            speedAtQuarterSecond = v.magnitude();
        }
    }
    // No update falls on 0.25 s exactly. Those at 0.24 s and 0.26 s would give 1.92 and 2.08, both
    // within the tolerance of 0.1 around 2.
    EXPECT_NEAR(speedAtQuarterSecond, 8.0f * 0.25f, 0.1f) << "gathering speed at 8 per second²";
    EXPECT_LE(largestChange, 8.0f * DT + 1e-4f);
    EXPECT_NEAR(fastest, 4.0f, 0.08f);
    // 30 units at 4 per second, a quarter second to get going, a little to slow down.
    EXPECT_GT(t, 7.5f);
    // Gathering speed covers 1 unit in 0.5 s where full speed would cover 2, which costs a quarter
    // second. Braking costs about as much again, so some 8 s are expected.
    EXPECT_LT(t, 8.5f);
    // The loop above ends within 0.05 of the destination, perhaps still moving. The agent must
    // then settle, and closer, within 0.02.
    EXPECT_LT(UpdateUntilAtRest(agent, 2.0f), 2.0f);
    EXPECT_NEAR(Vector3::Distance(crowd.Position(agent), {15.0f, 0.0f, 0.0f}), 0.0f, 0.02f);
}

TEST(NavCrowdPathTest, AgentWalksRoundAWallToItsDestination) {
    NavMeshInput input;
    input.floorPolygons = {{{-10.0f, 0.0f, -10.0f},
                            {10.0f, 0.0f, -10.0f},
                            {10.0f, 0.0f, 10.0f},
                            {-10.0f, 0.0f, 10.0f}}};
    // A wall from the south edge to 4 short of the north one.
    input.obstacles = {{{0.0f, 1.0f, -2.0f}, {1.0f, 2.0f, 16.0f}, 0.0f}};
    // The wall covers x from -0.5 to 0.5 and z from -10 to 6, so the way to the other side leads
    // through the gap at the north.
    const NavMesh mesh = NavMesh::Build(input);
    NavCrowd crowd(mesh, 1);
    const NavAgentId agent = crowd.AddAgent({-5.0f, 0.0f, -5.0f}, Walker());
    ASSERT_TRUE(crowd.SetDestination(agent, {5.0f, 0.0f, -5.0f}));
    float northmost = -10.0f;
    // 500 updates are 10 s. The way round is roughly 25 units, a little over 6 s at full speed.
    for (int i = 0; i < 500; ++i) {
        crowd.Update(DT);
        const Vector3 p = crowd.Position(agent);
        northmost = std::max(northmost, p.z);
        // South of z = 6 the wall is beside the agent, whose centre must stay its radius of 0.5
        // from the wall's face, at 1.0 from the middle, less a little slack. Further north it may
        // cross x = 0.
        if (p.z < 6.0f) {
            ASSERT_GT(std::abs(p.x), 0.95f) << "in the wall at step " << i;
        }
    }
    EXPECT_GT(northmost, 6.0f) << "round the wall's end";
    EXPECT_NEAR(Vector3::Distance(crowd.Position(agent), {5.0f, 0.0f, -5.0f}), 0.0f, 0.02f);
    // Compared exactly: an agent that has arrived has no velocity left at all, not merely a small
    // one.
    EXPECT_EQ(crowd.Velocity(agent), Vector3::zero());
}

TEST_F(NavCrowdTest, StoppingDistanceStopsTheAgentShortOfItsDestination) {
    NavAgentParams params = Walker();
    params.stoppingDistance = 2.0f;
    const NavAgentId agent = crowd.AddAgent({-15.0f, 0.0f, 0.0f}, params);
    crowd.SetDestination(agent, {5.0f, 0.0f, 0.0f});
    // A head start of at most about ten updates, so that the next call measures the wait until the
    // agent stops and not the rest it began from.
    UpdateUntilAtRest(agent, 0.2f);
    EXPECT_LT(UpdateUntilAtRest(agent, 10.0f), 10.0f);
    EXPECT_NEAR(Vector3::Distance(crowd.Position(agent), {5.0f, 0.0f, 0.0f}), 2.0f, 0.15f);

    // The agent stands near x = 3 and now has 7 units to go, more than the stopping distance, so
    // it must set off again and halt near x = 8.
    crowd.SetDestination(agent, {10.0f, 0.0f, 0.0f});
    UpdateUntilAtRest(agent, 0.2f);
    UpdateUntilAtRest(agent, 10.0f);
    EXPECT_NEAR(Vector3::Distance(crowd.Position(agent), {10.0f, 0.0f, 0.0f}), 2.0f, 0.15f);
}

TEST_F(NavCrowdTest, StoppedAgentBrakesStandsAndResumesItsCourse) {
    const NavAgentId agent = crowd.AddAgent({-15.0f, 0.0f, 0.0f}, Walker());
    crowd.SetDestination(agent, {15.0f, 0.0f, 0.0f});
    // 2 s are enough to reach full speed and cover about 7 units. The destination is still far
    // off, so no braking has begun.
    for (int i = 0; i < 100; ++i) {
        crowd.Update(DT);
    }
    ASSERT_NEAR(crowd.Velocity(agent).magnitude(), 4.0f, 0.1f);

    crowd.SetStopped(agent, true);
    EXPECT_TRUE(crowd.IsStopped(agent));
    // A new destination while stopped is kept for later.
    crowd.SetDestination(agent, {-15.0f, 0.0f, 0.0f});
    const float braking = UpdateUntilAtRest(agent, 2.0f);
    // From 4 at 8 per second² the agent needs 0.5 s to stand; the tolerance is three updates.
    EXPECT_NEAR(braking, 4.0f / 8.0f, 0.06f);
    const Vector3 stoppedAt = crowd.Position(agent);
    for (int i = 0; i < 50; ++i) {
        crowd.Update(DT);
    }
    // Exact equality over a whole second: the destination waiting for later must not make the
    // agent creep.
    EXPECT_EQ(crowd.Position(agent), stoppedAt);

    // No destination is set again here, so reaching x = -15 shows that the one given while stopped
    // was kept.
    crowd.SetStopped(agent, false);
    EXPECT_FALSE(crowd.IsStopped(agent));
    for (int i = 0; i < 600; ++i) {
        crowd.Update(DT);
    }
    EXPECT_NEAR(Vector3::Distance(crowd.Position(agent), {-15.0f, 0.0f, 0.0f}), 0.0f, 0.02f);
}

TEST_F(NavCrowdTest, WarpOffTheMeshIsRefusedAndOntoItKeepsTheCourse) {
    const NavAgentId agent = crowd.AddAgent({-15.0f, 0.0f, 0.0f}, Walker());
    crowd.SetDestination(agent, {15.0f, 0.0f, 0.0f});
    crowd.Update(DT);
    const Vector3 before = crowd.Position(agent);
    // The first point is 3 units past the floor's edge, the second 5 units above the floor: height
    // counts as much as the place on the plan. A refused warp returns false and leaves the agent
    // exactly where it was.
    EXPECT_FALSE(crowd.Warp(agent, {0.0f, 0.0f, 9.0f}));
    EXPECT_FALSE(crowd.Warp(agent, {0.0f, 5.0f, 0.0f}));
    EXPECT_EQ(crowd.Position(agent), before);
    EXPECT_TRUE(crowd.IsOnNavMesh(agent));

    ASSERT_TRUE(crowd.Warp(agent, {10.0f, 0.0f, 3.0f}));
    EXPECT_NEAR(Vector3::Distance(crowd.Position(agent), {10.0f, 0.0f, 3.0f}), 0.0f, 1e-3f);
    // A warp takes away the velocity but not the destination. The agent starts from rest and walks
    // the remaining 5.8 units without being told again.
    EXPECT_EQ(crowd.Velocity(agent), Vector3::zero());
    UpdateUntilAtRest(agent, 0.2f);
    EXPECT_LT(UpdateUntilAtRest(agent, 5.0f), 5.0f);
    EXPECT_NEAR(Vector3::Distance(crowd.Position(agent), {15.0f, 0.0f, 0.0f}), 0.0f, 0.02f);
}

TEST_F(NavCrowdTest, AgentOffTheMeshStandsUntilWarpedBack) {
    // A slide carried the character 3 units past the floor's edge.
    const Vector3 outside{0.0f, 0.0f, 9.0f};
    // Adding an agent off the mesh still gives a usable handle. It keeps the exact position it was
    // given rather than being moved onto the floor, and IsOnNavMesh tells the difference.
    const NavAgentId agent = crowd.AddAgent(outside, Walker());
    EXPECT_FALSE(crowd.IsOnNavMesh(agent));
    EXPECT_EQ(crowd.Position(agent), outside);
    crowd.SetDestination(agent, {5.0f, 0.0f, 0.0f});
    for (int i = 0; i < 20; ++i) {
        crowd.Update(DT);
    }
    EXPECT_EQ(crowd.Position(agent), outside);

    // The search distance of 4 has to exceed the 3 units to the floor's edge, or no point would be
    // found. The result is checked before it is used.
    const std::optional<Vector3> back = mesh.SamplePosition(outside, 4.0f);
    ASSERT_TRUE(back.has_value());
    ASSERT_TRUE(crowd.Warp(agent, *back));
    EXPECT_TRUE(crowd.IsOnNavMesh(agent));
    // The destination set while the agent was off the mesh still holds after the warp, so it walks
    // there without a new call.
    UpdateUntilAtRest(agent, 0.2f);
    UpdateUntilAtRest(agent, 5.0f);
    EXPECT_NEAR(Vector3::Distance(crowd.Position(agent), {5.0f, 0.0f, 0.0f}), 0.0f, 0.02f);
}

TEST_F(NavCrowdTest, AgentsPassEachOtherWithoutOverlapping) {
    // Each agent's destination is the other's start, so without steering they would meet at the
    // origin.
    const NavAgentId a = crowd.AddAgent({-8.0f, 0.0f, 0.0f}, Walker());
    const NavAgentId b = crowd.AddAgent({8.0f, 0.0f, 0.0f}, Walker());
    crowd.SetDestination(a, {8.0f, 0.0f, 0.0f});
    crowd.SetDestination(b, {-8.0f, 0.0f, 0.0f});
    // The start value is larger than any distance within the hall, whose diagonal is under 42.
    float closest = 100.0f;
    for (int i = 0; i < 400; ++i) {
        crowd.Update(DT);
        closest = std::min(closest, Vector3::Distance(crowd.Position(a), crowd.Position(b)));
    }
    EXPECT_GT(closest, 0.95f) << "two radii of 0.5";
    EXPECT_LT(Vector3::Distance(crowd.Position(a), {8.0f, 0.0f, 0.0f}), 0.1f);
    EXPECT_LT(Vector3::Distance(crowd.Position(b), {-8.0f, 0.0f, 0.0f}), 0.1f);
}

TEST_F(NavCrowdTest, HandlesOfRemovedAgentsReadAsGone) {
    const NavAgentId first = crowd.AddAgent({0.0f, 0.0f, 0.0f}, Walker());
    crowd.RemoveAgent(first);
    EXPECT_FALSE(crowd.IsValid(first));
    EXPECT_THROW(crowd.Position(first), std::logic_error);
    const NavAgentId second = crowd.AddAgent({1.0f, 0.0f, 0.0f}, Walker());
    // The freed place is used again, so the index alone cannot tell the two agents apart. The old
    // handle must stay invalid, and removing it once more must not take away the agent that now
    // has its place.
    EXPECT_EQ(second.index, first.index);
    EXPECT_FALSE(crowd.IsValid(first));
    crowd.RemoveAgent(first);
    EXPECT_TRUE(crowd.IsValid(second));

    NavAgentParams wide = Walker();
    wide.radius = 0.8f;
    // A radius or acceleration the crowd cannot take is refused with an exception. The refused
    // agent must not use up a place, or the loop below would run out of room early.
    EXPECT_THROW(crowd.AddAgent({0.0f, 0.0f, 0.0f}, wide), std::invalid_argument);
    NavAgentParams stiff = Walker();
    stiff.acceleration = 0.0f;
    EXPECT_THROW(crowd.SetParams(second, stiff), std::invalid_argument);
    // Seven more join the second agent and fill all 8 places, so the next one must throw.
    for (int i = 1; i < 8; ++i) {
        crowd.AddAgent({static_cast<float>(i) - 10.0f, 0.0f, 0.0f}, Walker());
    }
    EXPECT_THROW(crowd.AddAgent({5.0f, 0.0f, 3.0f}, Walker()), std::runtime_error);
}

}  // namespace

// A standing agent leaves the steering round it to the walkers; once it walks itself, it
// steers round others again, however it came to stand.
struct StandThenWalkCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* label;
    // A plain function pointer, so the lambdas below cannot capture anything and work through the
    // crowd and agent alone. Each must leave the agent at rest within 2 s, near where it was.
    void (*stand)(NavCrowd& crowd, NavAgentId agent);
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class StandThenWalkTest : public NavCrowdTest,
                          public ::testing::WithParamInterface<StandThenWalkCase> {};

TEST_P(StandThenWalkTest, WalkersHeadOnPassEachOther) {
    const NavAgentId a = crowd.AddAgent({-8.0f, 0.0f, 0.0f}, Walker());
    const NavAgentId b = crowd.AddAgent({8.0f, 0.0f, 0.0f}, Walker());
    GetParam().stand(crowd, a);
    GetParam().stand(crowd, b);
    // 2 s give both agents time to come to rest. The longest way to stand is a walk of 1 unit,
    // which takes about 0.7 s.
    for (int i = 0; i < 100; ++i) {
        crowd.Update(DT);
    }
    // Needed by the Stopped case, whose agents would otherwise keep the new destinations for
    // later. The calls run in every case so that the walk itself is the same.
    crowd.SetStopped(a, false);
    crowd.SetStopped(b, false);
    crowd.SetDestination(a, {8.0f, 0.0f, 0.0f});
    crowd.SetDestination(b, {-8.0f, 0.0f, 0.0f});
    float closest = 100.0f;
    for (int i = 0; i < 500; ++i) {
        crowd.Update(DT);
        closest = std::min(closest, Vector3::Distance(crowd.Position(a), crowd.Position(b)));
    }
    EXPECT_GT(closest, 0.95f) << "two radii of 0.5";
    EXPECT_LT(Vector3::Distance(crowd.Position(a), {8.0f, 0.0f, 0.0f}), 0.1f);
    EXPECT_LT(Vector3::Distance(crowd.Position(b), {-8.0f, 0.0f, 0.0f}), 0.1f);
}

// The last argument names each case by its label instead of a number.
INSTANTIATE_TEST_SUITE_P(
    Ways, StandThenWalkTest,
    ::testing::Values(
        StandThenWalkCase{"JustAdded", [](NavCrowd&, NavAgentId) {}},
        StandThenWalkCase{"ParamsChangedWhileStanding",
                          [](NavCrowd& crowd, NavAgentId agent) {
                              NavAgentParams slower = Walker();
                              slower.speed = 3.5f;
                              crowd.SetParams(agent, slower);
                              // Puts the usual parameters back, so the walk is timed like the
                              // others while the agent has had two changes at rest.
                              crowd.SetParams(agent, Walker());
                          }},
        StandThenWalkCase{"Stopped",
                          [](NavCrowd& crowd, NavAgentId agent) {
                              // Stopped before any update runs, so the agent holds a destination
                              // but has not moved towards it. The test replaces that destination
                              // later.
                              crowd.SetDestination(agent, {0.0f, 0.0f, 5.0f});
                              crowd.SetStopped(agent, true);
                          }},
        StandThenWalkCase{"Arrived",
                          [](NavCrowd& crowd, NavAgentId agent) {
                              const Vector3 here = crowd.Position(agent);
                              // One unit to the north for both agents, so after arriving they
                              // still face each other along the same line.
                              crowd.SetDestination(agent, here + Vector3{0.0f, 0.0f, 1.0f});
                          }},
        StandThenWalkCase{"Warped",
                          [](NavCrowd& crowd, NavAgentId agent) {
                              crowd.Warp(agent, crowd.Position(agent) + Vector3{0.0f, 0.0f, 0.5f});
                          }}),
    [](const auto& param) { return std::string(param.param.label); });

TEST_F(NavCrowdTest, AWalkerSteersRoundAnAgentStandingInItsWay) {
    const NavAgentId walker = crowd.AddAgent({-8.0f, 0.0f, 0.0f}, Walker());
    // The stander has no destination and is exactly on the walker's straight line, so the walker
    // has to do the going round.
    const NavAgentId stander = crowd.AddAgent({0.0f, 0.0f, 0.0f}, Walker());
    crowd.SetDestination(walker, {8.0f, 0.0f, 0.0f});
    float closest = 100.0f;
    for (int i = 0; i < 400; ++i) {
        crowd.Update(DT);
        closest =
            std::min(closest, Vector3::Distance(crowd.Position(walker), crowd.Position(stander)));
    }
    EXPECT_GT(closest, 0.95f) << "two radii of 0.5";
    EXPECT_LT(Vector3::Distance(crowd.Position(walker), {8.0f, 0.0f, 0.0f}), 0.1f);
    EXPECT_LT(Vector3::Distance(crowd.Position(stander), {0.0f, 0.0f, 0.0f}), 0.5f)
        << "the stander is pushed aside at most a little";
}

// Agents come and go during a match (the sliding and the stunned leave the crowd); each one
// there, in whatever place it was given, brakes onto its destination once a frame.
TEST_F(NavCrowdTest, AgentsInReusedPlacesBrakeOntoTheirDestinationsLikeTheFirst) {
    // Adds the time to come within 0.05 and the time to settle after it, so that both walks are
    // measured in the same way and can be compared.
    const auto walkToTheEnd = [this](NavAgentId agent, Vector3 to) {
        crowd.SetDestination(agent, to);
        float t = 0.0f;
        while (t < 10.0f && Vector3::Distance(crowd.Position(agent), to) > 0.05f) {
            crowd.Update(DT);
            t += DT;
        }
        return t + UpdateUntilAtRest(agent, 2.0f);
    };
    const NavAgentId first = crowd.AddAgent({-15.0f, 0.0f, -3.0f}, Walker());
    const float firstTime = walkToTheEnd(first, {15.0f, 0.0f, -3.0f});
    const NavAgentId keeps = crowd.AddAgent({15.0f, 0.0f, 3.0f}, Walker());
    crowd.RemoveAgent(first);
    const NavAgentId again = crowd.AddAgent({-15.0f, 0.0f, -3.0f}, Walker());
    ASSERT_EQ(again.index, first.index);
    crowd.SetDestination(keeps, {-15.0f, 0.0f, 3.0f});
    // The reused place may cost one update at most compared with the first walk, even with another
    // agent walking the opposite way.
    EXPECT_NEAR(walkToTheEnd(again, {15.0f, 0.0f, -3.0f}), firstTime, DT);
    EXPECT_NEAR(Vector3::Distance(crowd.Position(again), {15.0f, 0.0f, -3.0f}), 0.0f, 0.02f);
    UpdateUntilAtRest(keeps, 10.0f);
    EXPECT_NEAR(Vector3::Distance(crowd.Position(keeps), {-15.0f, 0.0f, 3.0f}), 0.0f, 0.02f);
}

// A crowd planned less often than it is updated still moves its walkers on at every update,
// never faster than their speed; their velocities change at the plans only, yet gather speed
// at their acceleration; and it brings them where, and about when, a crowd planned at every
// update does.
struct PlanningCase {
    const char* label;
    // Seconds between plans; 0 plans at every update.
    float planningStep;
    float dt;
};

class PlannedCrowdTest : public ::testing::TestWithParam<PlanningCase> {};

TEST_P(PlannedCrowdTest, WalkerMovesOnAtEveryUpdateWithinItsSpeedAndAcceleration) {
    const PlanningCase c = GetParam();
    const NavMesh mesh = Hall();
    // The fourth argument is the planning step.
    NavCrowd crowd(mesh, 2, 0.5f, c.planningStep);
    const Vector3 end{15.0f, 0.0f, 0.0f};
    const NavAgentId agent = crowd.AddAgent({-15.0f, 0.0f, 0.0f}, Walker());
    ASSERT_TRUE(crowd.SetDestination(agent, end));
    // The longest a velocity stands: a plan's span, or one update when updates are longer.
    const float span = std::max(c.planningStep, c.dt);

    float t = 0.0f;
    Vector3 position = crowd.Position(agent);
    Vector3 velocity = crowd.Velocity(agent);
    float fastestMove = 0.0f;
    float largestChange = 0.0f;
    float speedAtHalfASecond = 0.0f;
    int standingUpdates = 0;
    while (t < 10.0f && Vector3::Distance(crowd.Position(agent), end) > 0.05f) {
        crowd.Update(c.dt);
        t += c.dt;
        const Vector3 p = crowd.Position(agent);
        const Vector3 v = crowd.Velocity(agent);
        // Measured from the positions, not from Velocity, so a jump that makes up for missed
        // updates would show even if the reported velocity stayed within bounds.
        fastestMove = std::max(fastestMove, (p - position).magnitude() / c.dt);
        largestChange = std::max(largestChange, (v - velocity).magnitude());
        // Leaves out the start, where the first plan may not have given a velocity yet, and the
        // end, where the agent brakes from about 7.5 s on. Between them two equal positions mean
        // an update that did not move it.
        if (t > span + c.dt && t < 7.0f && p == position) {
            ++standingUpdates;
        }
        // Zero marks the reading as not yet taken, so the first update at or after 0.25 s supplies
        // it.
        if (speedAtHalfASecond == 0.0f && t >= 0.25f) {
            speedAtHalfASecond = v.magnitude();
        }
        position = p;
        velocity = v;
    }
    EXPECT_EQ(standingUpdates, 0) << "on its way between plans too";
    EXPECT_LE(fastestMove, 4.0f * 1.01f);
    // A plan may make up for its whole span at once: with a step of 0.05 the velocity can change
    // by 8 × 0.05 = 0.4.
    EXPECT_LE(largestChange, 8.0f * span * 1.01f);
    // The velocity can be as old as one span, so the tolerance grows with it: 2 ± 0.53 for a step
    // of 1/15.
    EXPECT_NEAR(speedAtHalfASecond, 8.0f * 0.25f, 8.0f * span) << "gathering speed at 8 per s²";
    // 30 units at 4 per second, a quarter second to get going, a little to slow down.
    EXPECT_GT(t, 7.5f);
    EXPECT_LT(t, 8.5f + span);
    float atRest = 0.0f;
    while (atRest < 2.0f && crowd.Velocity(agent).magnitude() > 1e-3f) {
        crowd.Update(c.dt);
        atRest += c.dt;
    }
    EXPECT_LT(atRest, 2.0f);
    EXPECT_NEAR(Vector3::Distance(crowd.Position(agent), end), 0.0f, 0.02f);
}

// At 60 frames a second the steps of 1/30, 0.05 and 1/15 come to 2, 3 and 4 frames. In the last
// case an update lasts one and a half steps, so more than one step can fall due within it.
INSTANTIATE_TEST_SUITE_P(
    Steps, PlannedCrowdTest,
    ::testing::Values(PlanningCase{"AtEveryUpdate", 0.0f, DT},
                      PlanningCase{"EveryOtherFrame", 1.0f / 30.0f, 1.0f / 60.0f},
                      PlanningCase{"EveryThirdFrame", 0.05f, 1.0f / 60.0f},
                      PlanningCase{"EveryFourthFrame", 1.0f / 15.0f, 1.0f / 60.0f},
                      PlanningCase{"UpdatesLongerThanAStep", 1.0f / 30.0f, 0.05f}),
    [](const auto& param) { return std::string(param.param.label); });

// Between plans a walker moves on over the floor as it lies: up a step onto a raised floor
// and across, at the floor's height all the way, then brakes onto its destination.
TEST(PlannedCrowdFloorTest, AWalkerBetweenPlansKeepsToTheFloorsHeightAndItsEdge) {
    // Two floors meet at x = 0, the eastern one 0.25 higher, so the walker has to climb where they
    // join.
    NavMeshInput input;
    input.floorPolygons = {
        {{-20.0f, 0.0f, -6.0f}, {0.0f, 0.0f, -6.0f}, {0.0f, 0.0f, 6.0f}, {-20.0f, 0.0f, 6.0f}},
        {{0.0f, 0.25f, -6.0f}, {20.0f, 0.25f, -6.0f}, {20.0f, 0.25f, 6.0f}, {0.0f, 0.25f, 6.0f}}};
    const NavMesh mesh = NavMesh::Build(input);
    NavCrowd crowd(mesh, 2, 0.5f, 1.0f / 15.0f);
    const NavAgentId agent = crowd.AddAgent({-15.0f, 0.0f, 0.0f}, Walker());
    // The destination is taken from the mesh itself, so the closing checks compare with a point
    // that really lies on the floor as built.
    const std::optional<Vector3> end = mesh.SamplePosition({17.0f, 0.25f, 2.0f}, 1.0f);
    ASSERT_TRUE(end.has_value());
    ASSERT_TRUE(crowd.SetDestination(agent, *end));
    float highest = -1.0f;
    float farthest = -20.0f;
    // 12 s for a walk of about 32 units, which takes a little over 8 s.
    for (int i = 0; i < 60 * 12; ++i) {
        crowd.Update(1.0f / 60.0f);
        const Vector3 p = crowd.Position(agent);
        // The search reaches only 0.1, so the position must be on or very near the floor at every
        // update, between plans too. Asserted because the height is read from the result next.
        const auto floor = mesh.SamplePosition(p, 0.1f);
        ASSERT_TRUE(floor.has_value()) << "off the floor at " << p.x << ", " << p.z;
        EXPECT_NEAR(p.y, floor->y, 0.05f) << "at x " << p.x;
        highest = std::max(highest, p.y);
        farthest = std::max(farthest, p.x);
    }
    EXPECT_NEAR(highest, 0.25f, 0.05f) << "up onto the raised floor";
    // At full speed a walker covers 4 / 15 = 0.27 units between plans, so one that kept its last
    // velocity would run well past this limit of 0.01.
    EXPECT_LT(farthest, end->x + 0.01f) << "never past its destination";
    const Vector3 last = crowd.Position(agent);
    // Measured flat, as the height has its own, wider tolerance above.
    EXPECT_LT(std::hypot(last.x - end->x, last.z - end->z), 0.02f) << last.x << ", " << last.z;
}

TEST(PlannedCrowdWarpTest, AWarpBetweenPlansPutsTheWalkerDownAtOnceAndItWalksOn) {
    const NavMesh mesh = Hall();
    // A step of 0.05 is three frames, so 40 frames end one past the 13th plan and the update after
    // the warp comes before the next.
    NavCrowd crowd(mesh, 2, 0.5f, 0.05f);
    const Vector3 end{15.0f, 0.0f, 0.0f};
    const NavAgentId agent = crowd.AddAgent({-15.0f, 0.0f, 0.0f}, Walker());
    crowd.SetDestination(agent, end);
    // Walking, and a frame past a plan.
    for (int i = 0; i < 40; ++i) {
        crowd.Update(1.0f / 60.0f);
    }
    ASSERT_GT(crowd.Velocity(agent).magnitude(), 1.0f);

    ASSERT_TRUE(crowd.Warp(agent, {10.0f, 0.0f, 3.0f}));
    crowd.Update(1.0f / 60.0f);
    // The velocity from before the warp must not carry on: at 4 per second a single frame would
    // move the walker 0.067, far beyond the 0.001 allowed.
    EXPECT_NEAR(Vector3::Distance(crowd.Position(agent), {10.0f, 0.0f, 3.0f}), 0.0f, 1e-3f)
        << "at rest until the next plan";
    EXPECT_EQ(crowd.Velocity(agent), Vector3::zero());
    // The destination outlives the warp, and 10 s are ample for the 5.8 units left.
    for (int i = 0; i < 600; ++i) {
        crowd.Update(1.0f / 60.0f);
    }
    EXPECT_NEAR(Vector3::Distance(crowd.Position(agent), end), 0.0f, 0.02f);
}
