/*
 * Steps a PhysicsWorld by hand and checks what it reports: contact phases, positions, velocities
 * and query hits. A test creates bodies, hangs shapes on them, calls Step and then reads the
 * contact events, which describe the last step alone and so must be read before the next one.
 * Shapes meet in the ground plane and by height range, so most cases are worked out from half
 * widths, radii and the distance covered per step. Several tests use the fixture's world, while
 * those that run a table of cases or compare two worlds build their own.
 */
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Quaternion.h"

namespace {

using engine::BodyDef;
using engine::BodyId;
using engine::BodyType;
using engine::ContactPhase;
using engine::PhysicsWorld;
using engine::QueryFilter;
using engine::ShapeDef;
using engine::ShapeId;
using engine::ShapeType;
using engine::Vector3;

// Distances below follow from this step: 5 units per second is 0.1 a step, and 25 is 0.5. Changing
// it changes the step counts and positions the tests expect.
constexpr float STEP = 0.02f;

// GoogleTest makes a new fixture for each test, so `world` starts empty every time and no handle
// carries over. The helpers act on that world alone.
class PhysicsWorldTest : public ::testing::Test {
  protected:
    PhysicsWorld world;

    BodyId Body(BodyType type, Vector3 position) {
        BodyDef def;
        def.type = type;
        def.position = position;
        return world.CreateBody(def);
    }

    // The height range is relative to the body: a circle from 0 to 2 on a body lifted to y 4
    // occupies 4 to 6.
    ShapeId Circle(BodyId body, float radius, float yMin, float yMax, bool isTrigger = false) {
        ShapeDef def;
        def.type = ShapeType::Circle;
        def.radius = radius;
        def.yMin = yMin;
        def.yMax = yMax;
        def.isTrigger = isTrigger;
        return world.CreateShape(body, def);
    }

    // `size` holds full widths along x and z, so a width of 1 reaches 0.5 to each side. Height
    // comes from `yMin` and `yMax`, which is why callers leave the y of `size` at 0.
    ShapeId Box(BodyId body, Vector3 size, float yMin, float yMax, bool isTrigger = false,
                int layer = 0) {
        ShapeDef def;
        def.type = ShapeType::Box;
        def.size = size;
        def.yMin = yMin;
        def.yMax = yMax;
        def.isTrigger = isTrigger;
        def.layer = layer;
        return world.CreateShape(body, def);
    }

    // What the last step reported about the pair a–b, e.g. "Enter Stay", "" when nothing.
    std::string PhasesOf(ShapeId a, ShapeId b) const {
        // Phases are joined in the order reported. A new contact reports both in its first step
        // and so reads "Enter Stay", a lasting one "Stay", and one that has ended "Exit" for a
        // single step.
        std::string phases;
        for (const engine::ContactEvent& e : world.ContactEvents()) {
            // An event may name the two shapes in either order, so both are accepted and callers
            // need not care which they pass first.
            if ((e.a == a && e.b == b) || (e.a == b && e.b == a)) {
                if (!phases.empty()) {
                    phases += ' ';
                }
                phases += e.phase == ContactPhase::Enter  ? "Enter"
                          : e.phase == ContactPhase::Stay ? "Stay"
                                                          : "Exit";
            }
        }
        return phases;
    }

    // Steps until the pair reports something other than `phases`, at most `maxSteps` times;
    // returns the steps taken.
    int StepWhile(ShapeId a, ShapeId b, const std::string& phases, int maxSteps) {
        // A step is taken before each look, so the count starts at 1. A change in the very last
        // step returns `maxSteps`, just as no change does, which is why callers expect a result
        // below the limit.
        for (int i = 1; i <= maxSteps; ++i) {
            world.Step(STEP);
            if (PhasesOf(a, b) != phases) {
                return i;
            }
        }
        return maxSteps;
    }
};

TEST_F(PhysicsWorldTest, SolidBodiesEnterStayWhilePressedAndExitWhenApart) {
    const BodyId wall = Body(BodyType::Static, {0.0f, 0.0f, 0.0f});
    const ShapeId wallShape = Box(wall, {1.0f, 0.0f, 4.0f}, 0.0f, 3.0f);
    const BodyId ball = Body(BodyType::Dynamic, {-3.0f, 0.0f, 0.0f});
    const ShapeId ballShape = Circle(ball, 0.5f, 0.0f, 2.0f);
    // The ball touches when its centre is at -1.0, the wall's face at -0.5 less the radius of 0.5.
    // That is 2 units away, about 20 steps at 0.1 each.
    world.SetVelocity(ball, {5.0f, 0.0f, 0.0f});

    EXPECT_LT(StepWhile(ballShape, wallShape, "", 100), 100);
    EXPECT_EQ(PhasesOf(ballShape, wallShape), "Enter Stay");
    for (int i = 0; i < 10; ++i) {
        // The wall takes the ball's speed away, so it is given anew before each step to keep the
        // ball pressed against the wall.
        world.SetVelocity(ball, {5.0f, 0.0f, 0.0f});
        world.Step(STEP);
        EXPECT_EQ(PhasesOf(ballShape, wallShape), "Stay");
    }
    EXPECT_NEAR(world.Position(ball).x, -1.0f, 0.05f) << "the wall stops the ball";

    world.SetVelocity(ball, {-5.0f, 0.0f, 0.0f});
    EXPECT_LT(StepWhile(ballShape, wallShape, "Stay", 10), 10);
    EXPECT_EQ(PhasesOf(ballShape, wallShape), "Exit");
    // Exit is told once. A step later the pair reports nothing.
    world.Step(STEP);
    EXPECT_EQ(PhasesOf(ballShape, wallShape), "");
}

TEST_F(PhysicsWorldTest, SolidsMeetOnlyWhereTheirHeightRangesOverlap) {
    struct Case {
        float wallMin;
        float wallMax;
        bool blocks;
    };
    // The ball stands from 0 to 2.
    const Case cases[] = {
        {3.0f, 4.0f, false},   // well above
        {2.0f, 3.0f, false},   // ranges that only meet at 2
        {-1.0f, 0.0f, false},  // a floor under the ball
        {1.9f, 3.0f, true},   {-1.0f, 0.1f, true}, {0.5f, 1.5f, true},
    };
    // The ball's heights run from 0 to 2. A wall from 1.9 shares 0.1 with it and blocks, while one
    // from 2.0 shares only the edge and lets it pass.
    for (const Case& c : cases) {
        // A world for each case keeps the bodies and contacts of one wall from disturbing the
        // next.
        PhysicsWorld w;
        BodyDef wallDef;
        const BodyId wall = w.CreateBody(wallDef);
        ShapeDef box;
        box.type = ShapeType::Box;
        box.size = {1.0f, 0.0f, 4.0f};
        box.yMin = c.wallMin;
        box.yMax = c.wallMax;
        w.CreateShape(wall, box);
        BodyDef ballDef;
        ballDef.type = BodyType::Dynamic;
        ballDef.position = {-3.0f, 0.0f, 0.0f};
        const BodyId ball = w.CreateBody(ballDef);
        ShapeDef circle;
        w.CreateShape(ball, circle);
        w.SetVelocity(ball, {5.0f, 0.0f, 0.0f});

        int events = 0;
        for (int i = 0; i < 100; ++i) {
            w.Step(STEP);
            // Events are replaced by each step, so they are added up inside the loop. Looking
            // after the last step alone could miss a contact made on the way.
            events += static_cast<int>(w.ContactEvents().size());
        }
        SCOPED_TRACE(testing::Message() << "wall from " << c.wallMin << " to " << c.wallMax);
        if (c.blocks) {
            EXPECT_LT(w.Position(ball).x, -0.9f);
            EXPECT_GT(events, 0);
        } else {
            // Unhindered, the ball covers 100 steps of 0.1, from -3 to 7. Even a brief brush with
            // the wall would leave it short.
            EXPECT_NEAR(w.Position(ball).x, 7.0f, 0.01f) << "passes at full speed";
            EXPECT_EQ(events, 0);
        }
    }
}

TEST_F(PhysicsWorldTest, ABodyLiftedOrLoweredMeetsWhatItsNewHeightMeets) {
    const BodyId wall = Body(BodyType::Static, {0.0f, 0.0f, 0.0f});
    const ShapeId wallShape = Box(wall, {1.0f, 0.0f, 4.0f}, 0.0f, 3.0f);
    // The ball starts exactly against the wall: its centre at -1.0 plus the radius of 0.5 meets
    // the face at -0.5.
    const BodyId ball = Body(BodyType::Dynamic, {-1.0f, 0.0f, 0.0f});
    const ShapeId ballShape = Circle(ball, 0.5f, 0.0f, 2.0f);
    world.Step(STEP);
    // The first step reports "Enter Stay" and the second plain "Stay", which is the state the test
    // wants to start from.
    world.Step(STEP);
    ASSERT_EQ(PhasesOf(ballShape, wallShape), "Stay");

    // Lifted to 4, the ball occupies 4 to 6, clear of the wall's top at 3, though its place in the
    // plane has not changed.
    world.Teleport(ball, {-1.0f, 4.0f, 0.0f}, 0.0f);
    world.Step(STEP);
    EXPECT_EQ(PhasesOf(ballShape, wallShape), "Exit");
    world.SetVelocity(ball, {5.0f, 0.0f, 0.0f});
    world.Step(STEP);
    world.Step(STEP);
    // Stopped after two steps of 0.1, at -0.8. With no speed left, whatever moves the ball once it
    // is lowered is the wall pushing it out.
    world.SetVelocity(ball, {0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(world.Position(ball).x, -0.8f, 1e-4f) << "above the wall, nothing stops it";

    // Lowered straight down into the wall, it meets it in that very step and is pushed out
    // again.
    const Vector3 above = world.Position(ball);
    // At -0.8 the ball stands 0.2 deep in the wall, whose contact position is -1.0.
    world.Teleport(ball, {above.x, 0.0f, above.z}, 0.0f);
    world.Step(STEP);
    EXPECT_EQ(PhasesOf(ballShape, wallShape), "Enter Stay");
    // Pushing out is spread over several steps, so the ball gets time to come back from -0.8 to
    // near -1.0.
    for (int i = 0; i < 30; ++i) {
        world.Step(STEP);
    }
    EXPECT_EQ(PhasesOf(ballShape, wallShape), "Stay");
    EXPECT_LT(world.Position(ball).x, -0.95f);
}

TEST_F(PhysicsWorldTest, FallingTriggerTouchesNothingAboveThenTheBodyThenTheGround) {
    const BodyId ground = Body(BodyType::Static, {0.0f, 0.0f, 0.0f});
    const ShapeId groundShape = Box(ground, {20.0f, 0.0f, 20.0f}, -1.0f, 0.0f);
    const BodyId character = Body(BodyType::Dynamic, {0.0f, 0.0f, 0.0f});
    const ShapeId characterShape = Circle(character, 0.5f, 0.0f, 2.0f);
    // A supply box that a script lowers: a kinematic body with a trigger from 0 to 1.
    const BodyId box = Body(BodyType::Kinematic, {0.2f, 10.0f, 0.0f});
    const ShapeId boxShape = Box(box, {1.0f, 0.0f, 1.0f}, 0.0f, 1.0f, true);

    world.Step(STEP);
    // The character stands on the ground at height 0, where their ranges only meet, so that pair
    // reports nothing either.
    EXPECT_TRUE(world.ContactEvents().empty()) << "high above, the box touches nothing";

    // The box now spans 1.5 to 2.5 and overlaps the character's top at 2, but not the ground,
    // which ends at 0.
    world.Teleport(box, {0.2f, 1.5f, 0.0f}, 0.0f);
    world.Step(STEP);
    EXPECT_EQ(PhasesOf(boxShape, characterShape), "Enter Stay");
    EXPECT_EQ(PhasesOf(boxShape, groundShape), "");
    const auto events = world.ContactEvents();
    // Two events in all, the Enter and the Stay of one pair, so no other pair took part.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].isTrigger);

    // Spanning -0.5 to 0.5, the box reaches into the ground and the character at once. The
    // character's pair was already touching and therefore gets no second Enter.
    world.Teleport(box, {0.2f, -0.5f, 0.0f}, 0.0f);
    world.Step(STEP);
    EXPECT_EQ(PhasesOf(boxShape, groundShape), "Enter Stay") << "a static shape, seen all the same";
    EXPECT_EQ(PhasesOf(boxShape, characterShape), "Stay");
    EXPECT_NEAR(world.Position(character).x, 0.0f, 1e-6f) << "a trigger pushes nothing";

    world.Teleport(box, {0.2f, 5.0f, 0.0f}, 0.0f);
    world.Step(STEP);
    EXPECT_EQ(PhasesOf(boxShape, groundShape), "Exit");
    EXPECT_EQ(PhasesOf(boxShape, characterShape), "Exit");
}

TEST_F(PhysicsWorldTest, ScriptMovedTriggerCrossesStaticShapesAndOtherTriggers) {
    const BodyId wall = Body(BodyType::Static, {3.0f, 0.0f, 0.0f});
    const ShapeId wallShape = Box(wall, {1.0f, 0.0f, 1.0f}, 0.0f, 3.0f);
    const BodyId item = Body(BodyType::Static, {6.0f, 0.0f, 0.0f});
    const ShapeId itemShape = Circle(item, 0.5f, 0.0f, 1.0f, true);
    // A weapon carried by a script: no body of its own would see these without our overlaps.
    const BodyId weapon = Body(BodyType::Kinematic, {0.0f, 0.0f, 0.0f});
    const ShapeId weaponShape = Circle(weapon, 0.5f, 0.0f, 2.0f, true);

    // One letter a step: E for "Enter Stay", s for "Stay", x for "Exit", . for nothing.
    const auto letter = [this](ShapeId a, ShapeId b) {
        // Any other combination, such as an Enter without its Stay, becomes a dot and would show
        // up as a mismatch in the logs below.
        const std::string phases = PhasesOf(a, b);
        return phases == "Enter Stay" ? 'E' : phases == "Stay" ? 's' : phases == "Exit" ? 'x' : '.';
    };
    std::string wallLog;
    std::string itemLog;
    for (int i = 1; i <= 16; ++i) {
        // The offset of 0.3 keeps every stop at least 0.2 away from the edges of contact, so
        // rounding cannot shift a letter. The wall, for example, is first touched at step 4 (x
        // 2.3) and last at step 7 (x 3.8).
        world.Teleport(weapon, {0.3f + 0.5f * static_cast<float>(i), 0.0f, 0.0f}, 0.0f);
        world.Step(STEP);
        wallLog += letter(weaponShape, wallShape);
        itemLog += letter(weaponShape, itemShape);
    }
    // Touching while the weapon's centre is within 0.5 of the wall's faces (x from 2 to 4)
    // and within 1 of the item's centre (x from 5 to 7).
    EXPECT_EQ(wallLog, "...Esssx........");
    EXPECT_EQ(itemLog, ".........Esssx..");
}

// Triggers lying still among still shapes (items on the arena's floor, by its walls) go on
// touching what they touch step after step while nothing moves, notice a runner coming and
// going, and see the still world again as soon as a part of it moves, is made or goes.
TEST_F(PhysicsWorldTest, StillTriggersKeepTheirPairsUntilSomethingStillChanges) {
    // The item's radius of 0.8 reaches 0.3 into the wall, whose near face is at 0.5, and it
    // overlaps the other trigger, 1.0 away with radii adding up to 1.3. The wall and the other
    // trigger do not touch each other.
    const BodyId wall = Body(BodyType::Static, {1.0f, 0.0f, 0.0f});
    const ShapeId wallShape = Box(wall, {1.0f, 0.0f, 1.0f}, 0.0f, 3.0f);
    const BodyId item = Body(BodyType::Kinematic, {0.0f, 0.0f, 0.0f});
    const ShapeId itemShape = Circle(item, 0.8f, 0.0f, 1.0f, true);
    const BodyId other = Body(BodyType::Kinematic, {-1.0f, 0.0f, 0.0f});
    const ShapeId otherShape = Circle(other, 0.5f, 0.0f, 1.0f, true);
    const BodyId runner = Body(BodyType::Dynamic, {0.0f, 0.0f, 5.0f});
    const ShapeId runnerShape = Circle(runner, 0.5f, 0.0f, 2.0f);

    world.Step(STEP);
    EXPECT_EQ(PhasesOf(itemShape, wallShape), "Enter Stay");
    EXPECT_EQ(PhasesOf(itemShape, otherShape), "Enter Stay") << "two triggers";
    for (int i = 0; i < 5; ++i) {
        world.Step(STEP);
        EXPECT_EQ(PhasesOf(itemShape, wallShape), "Stay");
        EXPECT_EQ(PhasesOf(itemShape, otherShape), "Stay");
    }

    // A dynamic body runs in and out while the still ones stay as they are.
    world.SetVelocity(runner, {0.0f, 0.0f, -25.0f});
    // After 7 steps the runner is at 1.5, still outside 1.3, and after 8 it is at 1.0, inside.
    EXPECT_EQ(StepWhile(itemShape, runnerShape, "", 20), 8) << "from 5 to within 1.3, 0.5 a step";
    EXPECT_EQ(PhasesOf(itemShape, runnerShape), "Enter Stay");
    EXPECT_EQ(PhasesOf(itemShape, wallShape), "Stay");
    // One more step passes in contact, so the Exit that follows ends a lasting pair and not one
    // just made.
    world.Step(STEP);
    world.Teleport(runner, {0.0f, 0.0f, 8.0f}, 0.0f);
    world.Step(STEP);
    EXPECT_EQ(PhasesOf(itemShape, runnerShape), "Exit");

    // The wall moves away, and back; a trigger made next to the item finds it at once.
    world.Teleport(wall, {4.0f, 0.0f, 0.0f}, 0.0f);
    world.Step(STEP);
    EXPECT_EQ(PhasesOf(itemShape, wallShape), "Exit");
    // Moving the wall must not disturb the item's other pair: a fresh Enter here would mean it had
    // been dropped and found again.
    EXPECT_EQ(PhasesOf(itemShape, otherShape), "Stay");
    world.Teleport(wall, {1.0f, 0.0f, 0.0f}, 0.0f);
    world.Step(STEP);
    EXPECT_EQ(PhasesOf(itemShape, wallShape), "Enter Stay");
    // Placed 1.0 from the item, within the 1.3 their radii add up to, so the very next step has to
    // find it.
    const BodyId dropped = Body(BodyType::Kinematic, {0.0f, 0.0f, 1.0f});
    const ShapeId droppedShape = Circle(dropped, 0.5f, 0.0f, 1.0f, true);
    world.Step(STEP);
    EXPECT_EQ(PhasesOf(itemShape, droppedShape), "Enter Stay");

    // Gone or switched off, a still shape's pairs end without a word, and stay ended.
    world.SetEnabled(otherShape, false);
    // Unlike a shape that moves away, one that is switched off gives no Exit. The pair reads as
    // empty already in the first step after.
    world.Step(STEP);
    EXPECT_EQ(PhasesOf(itemShape, otherShape), "");
    world.DestroyBody(dropped);
    world.Step(STEP);
    world.Step(STEP);
    EXPECT_EQ(PhasesOf(itemShape, droppedShape), "");
    EXPECT_EQ(PhasesOf(itemShape, wallShape), "Stay");
}

// Still shapes moving a few at a time, teleported (a falling supply box, a moved wall) or at a
// velocity, touch exactly what the same shapes touch in a world made afresh where they now
// stand, step after step: the pairs of the shapes that did not move are kept, and those of the
// ones that did are looked for again, whichever of the two is a trigger or moved.
TEST_F(PhysicsWorldTest, StillShapesMovingAFewAtATimeTouchWhatAFreshWorldFinds) {
    // One row per piece, kept in the same order as the body and shape handles, so a number names
    // the same piece in both worlds.
    struct Piece {
        BodyType type;
        bool box;
        bool trigger;
        float yMin;
        float yMax;
    };
    // The rows mix static and kinematic, box and circle, solid and trigger, at differing heights.
    // None is dynamic, so nothing is pushed and a piece stands where a teleport or its own
    // velocity puts it.
    const std::vector<Piece> pieces = {
        {BodyType::Static, true, false, 0.0f, 3.0f},
        {BodyType::Static, false, true, 0.0f, 1.0f},
        {BodyType::Kinematic, false, true, 0.0f, 1.0f},
        {BodyType::Kinematic, true, true, 0.5f, 2.0f},
        {BodyType::Kinematic, false, false, 0.0f, 1.0f},
        {BodyType::Kinematic, true, false, 2.5f, 4.0f},
        {BodyType::Static, false, false, 0.0f, 0.5f},
        {BodyType::Kinematic, false, true, 0.0f, 3.0f},
        {BodyType::Kinematic, true, true, 0.0f, 1.0f},
        {BodyType::Static, true, true, 1.5f, 2.5f},
    };
    const auto make = [&pieces](PhysicsWorld& w, const std::vector<Vector3>& at,
                                const std::vector<float>& yaw, std::vector<BodyId>& bodies,
                                std::vector<ShapeId>& shapes) {
        // Handles are appended in the order of `pieces`. Callers pass empty vectors, because index
        // i must stay the number of piece i.
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            BodyDef def;
            def.type = pieces[i].type;
            def.position = at[i];
            def.yaw = yaw[i];
            bodies.push_back(w.CreateBody(def));
            ShapeDef shape;
            shape.type = pieces[i].box ? ShapeType::Box : ShapeType::Circle;
            shape.size = {1.2f, 0.0f, 0.6f};
            shape.radius = 0.6f;
            shape.yMin = pieces[i].yMin;
            shape.yMax = pieces[i].yMax;
            shape.isTrigger = pieces[i].trigger;
            shapes.push_back(w.CreateShape(bodies.back(), shape));
        }
    };
    // The touching pairs a step reported, by the pieces' numbers.
    const auto touching = [](const PhysicsWorld& w, const std::vector<ShapeId>& shapes) {
        std::vector<std::pair<std::size_t, std::size_t>> out;
        // Searches for the handle's place in the list. A handle that is not there would yield the
        // size of the list, a number no piece has.
        const auto number = [&shapes](ShapeId s) {
            return static_cast<std::size_t>(std::find(shapes.begin(), shapes.end(), s) -
                                            shapes.begin());
        };
        for (const engine::ContactEvent& e : w.ContactEvents()) {
            // Only Stay is compared. The long-lived world reports Stay alone for a lasting pair
            // where the fresh one reports Enter as well, and it also reports Exits that a fresh
            // world cannot have.
            if (e.phase == ContactPhase::Stay) {
                // The smaller number goes first, since the two worlds may name a pair's shapes in
                // opposite order.
                out.emplace_back(std::min(number(e.a), number(e.b)),
                                 std::max(number(e.a), number(e.b)));
            }
        }
        // Sorted because the order in which a world reports its pairs is not part of the
        // comparison.
        std::sort(out.begin(), out.end());
        return out;
    };

    // The fixed seed gives the same run of raw numbers every time, so a failing step can be
    // reached again. How they become floats may still differ between standard libraries.
    std::mt19937 dice(7);
    const auto within = [&dice](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(dice);
    };
    std::vector<Vector3> at;
    std::vector<float> yaw;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        at.push_back({within(-2.0f, 2.0f), 0.0f, within(-2.0f, 2.0f)});
        yaw.push_back(within(0.0f, 90.0f));
    }
    std::vector<BodyId> bodies;
    std::vector<ShapeId> shapes;
    make(world, at, yaw, bodies, shapes);
    int pairsSeen = 0;
    for (int step = 0; step < 200; ++step) {
        // Now and then one piece jumps, rises or falls, and one kinematic piece drifts.
        for (int moves = static_cast<int>(dice() % 3); moves > 0; --moves) {
            // The same piece can be drawn twice in one step, and then the later teleport counts.
            // Between none and two pieces jump per step.
            const std::size_t i = dice() % pieces.size();
            world.Teleport(bodies[i],
                           {within(-2.0f, 2.0f), within(-1.0f, 1.0f), within(-2.0f, 2.0f)},
                           within(0.0f, 90.0f));
        }
        // Gives 2 or 4, both kinematic circles: piece 2 is a trigger and piece 4 is solid.
        const std::size_t drifting = 2 + 2 * (dice() % 2);
        // One time in three the piece is stopped. The one not drawn keeps the velocity it was
        // given earlier, so both may be drifting at once.
        world.SetVelocity(bodies[drifting], dice() % 3 == 0 ? Vector3::zero()
                                                            : Vector3{within(-3.0f, 3.0f), 0.0f,
                                                                      within(-3.0f, 3.0f)});
        world.Step(STEP);

        for (std::size_t i = 0; i < pieces.size(); ++i) {
            // Positions are read after the step, so the fresh world is built where the pieces
            // ended up, including those that drifted during the step.
            at[i] = world.Position(bodies[i]);
            yaw[i] = world.Yaw(bodies[i]);
        }
        PhysicsWorld fresh;
        std::vector<BodyId> freshBodies;
        std::vector<ShapeId> freshShapes;
        make(fresh, at, yaw, freshBodies, freshShapes);
        // The fresh pieces have no velocity and stay where they were made. Equal pairs therefore
        // mean that the old world reports contacts for the places after the move, not before it.
        fresh.Step(STEP);
        const auto expected = touching(fresh, freshShapes);
        // Stops at the first difference, because later steps build on the same world and would
        // only repeat it.
        ASSERT_EQ(touching(world, shapes), expected) << "step " << step;
        pairsSeen += static_cast<int>(expected.size());
    }
    // Two worlds that both find nothing would agree as well, so an average of more than one pair
    // per step is demanded.
    EXPECT_GT(pairsSeen, 200) << "the pieces must meet often for the comparison to mean much";
}

// A kinematic body standing still (an item lying in the arena) still stops what runs into it
// and still touches triggers; given a velocity it moves at it, and stops again at zero.
TEST_F(PhysicsWorldTest, AStillKinematicBodyBlocksAndTouchesAndMovesOnceGivenAVelocity) {
    const BodyId post = Body(BodyType::Kinematic, {0.0f, 0.0f, 0.0f});
    const ShapeId postShape = Circle(post, 0.5f, 0.0f, 1.0f);
    const BodyId runner = Body(BodyType::Dynamic, {-3.0f, 0.0f, 0.0f});
    const ShapeId runnerShape = Circle(runner, 0.5f, 0.0f, 1.0f);
    const BodyId sensor = Body(BodyType::Static, {0.0f, 0.0f, 2.0f});
    const ShapeId sensorShape = Circle(sensor, 0.5f, 0.0f, 1.0f, true);
    for (int i = 0; i < 100; ++i) {
        // Driven at 5 units per second throughout, the runner could cover 10 units, but it is held
        // where the two radii of 0.5 meet, at -1.0.
        world.SetVelocity(runner, {5.0f, 0.0f, 0.0f});
        world.Step(STEP);
    }
    EXPECT_NEAR(world.Position(runner).x, -1.0f, 0.05f) << "held at the post";
    EXPECT_EQ(PhasesOf(runnerShape, postShape), "Stay");
    // Compared exactly: a kinematic body is not pushed, however long the runner leans on it.
    EXPECT_EQ(world.Position(post).x, 0.0f);

    world.SetVelocity(post, {0.0f, 0.0f, 1.0f});
    // The centres start 2.0 apart and touch at 1.0. At 0.02 a step that takes 50 steps, with one
    // either way for rounding at the edge.
    EXPECT_NEAR(StepWhile(postShape, sensorShape, "", 200), 50, 1) << "1.0 apart at 1 a second";
    world.SetVelocity(post, Vector3::zero());
    const Vector3 stopped = world.Position(post);
    for (int i = 0; i < 10; ++i) {
        world.Step(STEP);
    }
    // Zero velocity must stop the post at once, so its place is compared exactly and not within a
    // tolerance.
    EXPECT_EQ(world.Position(post), stopped);
    EXPECT_EQ(PhasesOf(postShape, sensorShape), "Stay") << "asleep or not, it still touches";
}

TEST_F(PhysicsWorldTest, ImpulseCarriesABodyAsFarAsItsMassAndDragAllow) {
    struct Case {
        float mass;
        float drag;
    };
    const Case cases[] = {{1.0f, 1.0f}, {2.0f, 4.0f}, {0.5f, 2.0f}, {3.0f, 0.5f}};
    // Of unit length (0.36 + 0.64 = 1), so the impulse has a size of exactly 5 and the direction
    // can be compared by a dot product near 1.
    const Vector3 direction = Vector3(0.6f, 0.0f, -0.8f);
    constexpr int STEPS = 150;
    for (const Case& c : cases) {
        PhysicsWorld w;
        BodyDef def;
        def.type = BodyType::Dynamic;
        def.position = {1.0f, 0.0f, 2.0f};
        def.mass = c.mass;
        def.drag = c.drag;
        const BodyId body = w.CreateBody(def);
        w.CreateShape(body, ShapeDef{});
        w.AddImpulse(body, direction * 5.0f);
        SCOPED_TRACE(testing::Message() << "mass " << c.mass << ", drag " << c.drag);
        // An impulse acts on the velocity at once, before any step: 5 on mass 2 gives 2.5.
        EXPECT_NEAR(w.Velocity(body).magnitude(), 5.0f / c.mass, 1e-5f);
        for (int i = 0; i < STEPS; ++i) {
            w.Step(STEP);
        }
        // Box2D damps the velocity before it moves the body: v ← v / (1 + drag·dt), then
        // x ← x + v·dt. The distance is a geometric series; with no end, v0 / drag.
        const double v0 = 5.0 / c.mass;
        // The share of speed kept per step, about 0.98 for drag 1. The drag must not be 0, or the
        // next line would divide by zero.
        const double a = 1.0 / (1.0 + c.drag * STEP);
        // For mass 1 and drag 1 the endless sum is 5, and 150 steps reach about 95 percent of it,
        // close to 4.74.
        const double expected = STEP * v0 * a * (1.0 - std::pow(a, STEPS)) / (1.0 - a);
        const Vector3 moved = w.Position(body) - Vector3(1.0f, 0.0f, 2.0f);
        EXPECT_NEAR(moved.magnitude(), expected, 1e-3 * expected);
        EXPECT_NEAR(Vector3::Dot(moved.normalized(), direction), 1.0f, 1e-5f);
    }
}

// A walker's body is steered onto its agent's course: after one step it must be where the
// course puts it, drag or not, turned as asked even across +180/-180 degrees, moving at the
// asked velocity and turning no further.
TEST_F(PhysicsWorldTest, ASteeredBodyEndsTheStepOnItsCourseThenStopsTurning) {
    struct Case {
        float drag;
        Vector3 target;
        float fromYaw;
        float toYaw;
        Vector3 velocity;
    };
    // The second case turns from 170 to -170, which is 20 degrees the short way across the seam.
    // The third is already in place and must stay there under the strongest drag.
    const Case cases[] = {{0.0f, {0.3f, 0.0f, -0.2f}, 0.0f, 10.0f, {4.0f, 0.0f, 1.0f}},
                          {2.0f, {-0.1f, 0.0f, 0.25f}, 170.0f, -170.0f, {0.0f, 0.0f, -6.0f}},
                          {5.0f, {0.0f, 0.0f, 0.0f}, -90.0f, -90.0f, {0.0f, 0.0f, 0.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "drag " << c.drag << ", yaw " << c.toYaw);
        PhysicsWorld w;
        BodyDef def;
        def.type = BodyType::Dynamic;
        def.yaw = c.fromYaw;
        def.drag = c.drag;
        const BodyId body = w.CreateBody(def);
        w.CreateShape(body, ShapeDef{});
        // Takes the length of the coming step, so one Step of the same length has to follow for
        // the body to land on its course.
        w.SteerTo(body, c.target, c.toYaw, c.velocity, STEP);
        w.Step(STEP);
        // The course moves on during the step. In the first case the target 0.3 plus 4 * 0.02
        // gives an x of 0.38.
        const Vector3 onCourse = c.target + c.velocity * STEP;
        EXPECT_NEAR((w.Position(body) - onCourse).magnitude(), 0.0f, 1e-4f);
        // `std::remainder` brings the difference into -180 to 180, so 190 and -170 count as the
        // same angle.
        EXPECT_NEAR(std::remainder(w.Yaw(body) - c.toYaw, 360.0f), 0.0f, 1e-3f);
        EXPECT_NEAR((w.Velocity(body) - c.velocity).magnitude(), 0.0f, 1e-5f);

        // Stepped again without steering, the body must hold its yaw. A turning speed left over
        // from the first step would carry it past.
        w.Step(STEP);
        EXPECT_NEAR(std::remainder(w.Yaw(body) - c.toYaw, 360.0f), 0.0f, 1e-3f);
    }
}

TEST_F(PhysicsWorldTest, YawTurnsForwardTowardRightAsTheCoreRotationsDo) {
    BodyDef def;
    def.position = {2.0f, 0.0f, 3.0f};
    def.yaw = 90.0f;
    const BodyId body = world.CreateBody(def);
    ShapeDef box;
    box.type = ShapeType::Box;
    box.center = {1.0f, 0.0f, 0.0f};
    box.size = {0.4f, 0.0f, 2.0f};
    const ShapeId shape = world.CreateShape(body, box);
    EXPECT_NEAR(world.Yaw(body), 90.0f, 1e-4f);

    const engine::Quaternion rotation = engine::Quaternion::Euler(0.0f, 90.0f, 0.0f);
    // A yaw of 90 takes forward to right and local x to -z, so the box's centre lands at z 2.
    // Turned the other way it would be at z 4 and the points below would miss it.
    const Vector3 center = Vector3(2.0f, 1.0f, 3.0f) + rotation * Vector3(1.0f, 0.0f, 0.0f);
    // 0.9 lies within the box's half length of 1.0 along local z, while the 0.5 tried later along
    // local x is outside its half width of 0.2. Together they tell the long side from the short
    // one.
    const Vector3 alongLocalZ = rotation * Vector3(0.0f, 0.0f, 0.9f);
    std::vector<ShapeId> hits;
    for (const Vector3 p : {center, center + alongLocalZ, center - alongLocalZ}) {
        // `hits` is reused for each point, which works because a query replaces the old contents.
        world.OverlapPoint(p, hits);
        EXPECT_EQ(hits, std::vector<ShapeId>{shape}) << p.x << ", " << p.z;
    }
    const Vector3 alongLocalX = rotation * Vector3(0.5f, 0.0f, 0.0f);
    world.OverlapPoint(center + alongLocalX, hits);
    EXPECT_TRUE(hits.empty());
}

TEST_F(PhysicsWorldTest, QueriesFilterByLayerHeightAndTriggers) {
    const BodyId wall = Body(BodyType::Static, {0.0f, 0.0f, 0.0f});
    const ShapeId wallShape = Box(wall, {2.0f, 0.0f, 2.0f}, 0.0f, 3.0f, false, 3);
    const BodyId pickup = Body(BodyType::Static, {1.8f, 0.0f, 0.0f});
    const ShapeId pickupShape = Circle(pickup, 0.5f, 0.0f, 1.0f, true);

    std::vector<ShapeId> hits;
    // The disc spans x from 0.9 to 2.1 and so overlaps both the wall, which ends at 1.0, and the
    // pickup. The pickup is left out because triggers must be asked for.
    world.OverlapCircle({1.5f, 0.5f, 0.0f}, 0.6f, hits);
    EXPECT_EQ(hits, std::vector<ShapeId>{wallShape});
    world.OverlapCircle({1.5f, 0.5f, 0.0f}, 0.6f, hits, QueryFilter{.includeTriggers = true});
    EXPECT_EQ(hits, (std::vector<ShapeId>{wallShape, pickupShape}));
    // The mask has one bit per layer, so the wall on layer 3 needs bit 3. Bit 2 alone finds
    // nothing.
    world.OverlapCircle({1.5f, 0.5f, 0.0f}, 0.6f, hits, QueryFilter{.layerMask = 1u << 3});
    EXPECT_EQ(hits, std::vector<ShapeId>{wallShape});
    world.OverlapCircle({1.5f, 0.5f, 0.0f}, 0.6f, hits, QueryFilter{.layerMask = 1u << 2});
    EXPECT_TRUE(hits.empty());
    world.OverlapCircle({1.5f, 0.5f, 0.0f}, 0.4f, hits);
    EXPECT_TRUE(hits.empty()) << "the disc ends 0.1 short of the wall";
    world.OverlapCircle({1.5f, 3.5f, 0.0f}, 0.6f, hits);
    EXPECT_TRUE(hits.empty()) << "above the wall";

    // A query counts the edge of the height range as inside, whereas two bodies whose ranges only
    // meet at an edge do not touch.
    world.OverlapPoint({0.9f, 3.0f, 0.9f}, hits);
    EXPECT_EQ(hits, std::vector<ShapeId>{wallShape}) << "the top is part of the wall";
    world.OverlapPoint({1.1f, 1.0f, 0.0f}, hits);
    EXPECT_TRUE(hits.empty());
}

TEST_F(PhysicsWorldTest, ShapesOfOneBodyNeverPair) {
    const BodyId character = Body(BodyType::Dynamic, {0.0f, 0.0f, 0.0f});
    Circle(character, 0.5f, 0.0f, 2.0f);
    ShapeDef weapon;
    // The trigger covers x from 0 to 1.2 and overlaps the character's own circle of 0.5, so the
    // two would pair if they belonged to different bodies.
    weapon.center = {0.6f, 0.0f, 0.0f};
    weapon.radius = 0.6f;
    weapon.isTrigger = true;
    world.CreateShape(character, weapon);
    world.Step(STEP);
    EXPECT_TRUE(world.ContactEvents().empty());
}

TEST_F(PhysicsWorldTest, RemovedShapesEndTheirPairsSilently) {
    const BodyId ground = Body(BodyType::Static, {0.0f, 0.0f, 0.0f});
    const ShapeId groundShape = Box(ground, {10.0f, 0.0f, 10.0f}, -1.0f, 0.0f);
    const BodyId item = Body(BodyType::Static, {0.0f, 0.5f, 0.0f});
    // Raised by its body to -0.5 and 1.0, the item dips into the ground, which ends at 0. The box
    // has the same heights, so all three pairs touch.
    const ShapeId itemShape = Circle(item, 0.5f, -1.0f, 0.5f, true);
    const BodyId box = Body(BodyType::Kinematic, {0.0f, 0.5f, 0.0f});
    const ShapeId boxShape = Box(box, {1.0f, 0.0f, 1.0f}, -1.0f, 0.5f, true);
    world.Step(STEP);
    ASSERT_EQ(PhasesOf(itemShape, groundShape), "Enter Stay");
    ASSERT_EQ(PhasesOf(itemShape, boxShape), "Enter Stay");
    ASSERT_EQ(PhasesOf(boxShape, groundShape), "Enter Stay");

    // A callback destroys the item while the step's events are dispatched: the events that
    // follow name a shape that reads as gone.
    world.DestroyShape(itemShape);
    EXPECT_FALSE(world.IsValid(itemShape));
    EXPECT_FALSE(world.IsEnabled(itemShape));
    EXPECT_TRUE(world.IsEnabled(groundShape));
    // Asking whether an old handle is valid or enabled gives a plain false, but asking for its
    // user data throws. Code that handles events late must check first.
    EXPECT_THROW(world.UserData(itemShape), std::logic_error);
    world.Step(STEP);
    EXPECT_EQ(PhasesOf(itemShape, groundShape), "");
    EXPECT_EQ(PhasesOf(itemShape, boxShape), "");
    EXPECT_EQ(PhasesOf(boxShape, groundShape), "Stay");

    // A slot used again gets a new handle; the old one still reads as gone.
    const ShapeId reused = Circle(item, 0.5f, -1.0f, 0.5f, true);
    // The index alone does not identify a shape. The old handle has the same one and must still be
    // told apart from the new shape.
    EXPECT_EQ(reused.index, itemShape.index);
    EXPECT_FALSE(world.IsValid(itemShape));

    // Switching off the body takes its shapes with it, and their pairs end without an Exit, as
    // they do when the shape itself is switched off further down.
    world.SetEnabled(box, false);
    EXPECT_FALSE(world.IsEnabled(boxShape));
    world.Step(STEP);
    EXPECT_EQ(PhasesOf(boxShape, groundShape), "");
    EXPECT_EQ(PhasesOf(reused, groundShape), "Enter Stay");
    world.SetEnabled(box, true);
    world.Step(STEP);
    EXPECT_EQ(PhasesOf(boxShape, groundShape), "Enter Stay") << "enabled again, a fresh pair";

    world.SetEnabled(boxShape, false);
    world.Step(STEP);
    EXPECT_EQ(PhasesOf(boxShape, groundShape), "");
    world.SetEnabled(boxShape, true);
    world.Step(STEP);
    EXPECT_EQ(PhasesOf(boxShape, groundShape), "Enter Stay");

    world.DestroyBody(box);
    // Destroying a body also ends the handles of its shapes, without a call for each.
    EXPECT_FALSE(world.IsValid(boxShape));
    world.Step(STEP);
    EXPECT_EQ(PhasesOf(boxShape, groundShape), "");
    EXPECT_EQ(PhasesOf(reused, groundShape), "Stay");
}

TEST_F(PhysicsWorldTest, RejectsShapesThatCannotExist) {
    const BodyId body = Body(BodyType::Static, {});
    ShapeDef circle;
    circle.radius = 0.0f;
    EXPECT_THROW(world.CreateShape(body, circle), std::invalid_argument);
    ShapeDef range;
    // Equal bounds leave a range with no height, which is refused like a radius of 0.
    range.yMin = 2.0f;
    range.yMax = 2.0f;
    EXPECT_THROW(world.CreateShape(body, range), std::invalid_argument);
    ShapeDef layer;
    // Layers are bits of a 32-bit mask, so 31 is the highest and 32 the first that does not fit.
    layer.layer = 32;
    EXPECT_THROW(world.CreateShape(body, layer), std::invalid_argument);
    ShapeDef concave;
    concave.type = ShapeType::Polygon;
    // The third point, at (1, 0.5), lies inside the square formed by the other four and dents its
    // outline.
    concave.points = {{0, 0, 0}, {2, 0, 0}, {1, 0, 0.5f}, {2, 0, 2}, {0, 0, 2}};
    EXPECT_THROW(world.CreateShape(body, concave), std::invalid_argument);
    ShapeDef triangle;
    triangle.type = ShapeType::Polygon;
    triangle.points = {{0, 0, 0}, {2, 0, 0}, {0, 0, 2}};
    const ShapeId shape = world.CreateShape(body, triangle);
    std::vector<ShapeId> hits;
    // Inside the triangle, since x + z is 1 and the slanted side lies at 2. The refused concave
    // outline covers this point too, so a single hit shows that nothing of it stayed on the body.
    world.OverlapPoint({0.5f, 1.0f, 0.5f}, hits);
    EXPECT_EQ(hits, std::vector<ShapeId>{shape});
    // Here x + z is 3, outside the slanted side though still within the triangle's bounding
    // square, so a test of the bounds alone would wrongly report a hit.
    world.OverlapPoint({1.5f, 1.0f, 1.5f}, hits);
    EXPECT_TRUE(hits.empty());
}

}  // namespace
