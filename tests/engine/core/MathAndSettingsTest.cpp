// Transforms and rotations, the random generator's ranges, and the settings file checks.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/core/Transform.h"
#include "support/WorldFixture.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

// The tolerance is absolute and applies to each axis alone, so a failure shows which component is
// off.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Transforms belong to game objects, so these tests need the fixture's world; the quaternion tests
// do without.
class TransformTest : public testing_support::WorldFixture {};

}  // namespace

TEST(QuaternionTest, YawTurnsForwardTowardRightAndEulerAnglesRoundTrip) {
    // Forward is +z and right is +x, so a positive yaw turns from z towards x.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    // Each first angle lies within 90 degrees of level, because beyond that the same rotation can
    // be written with other angles. 270 and 350 must come back as such, not as -90 and -10.
    const struct {
        Vector3 euler;
    } cases[] = {{{0, 0, 0}}, {{10, 20, 30}}, {{0, 270, 0}}, {{350, 45, 5}}, {{30, 190, 300}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectNear(Quaternion::Euler(c.euler).eulerAngles(), c.euler, 1e-2f);
    }
}

TEST(QuaternionTest, LookRotationAndRotateTowards) {
    // The direction is not of unit length, so the rotation must not depend on it being so. Equal x
    // and z give a yaw of 45 degrees.
    const Quaternion look = Quaternion::LookRotation({1, 0, 1});
    ExpectNear(look * Vector3::forward(), Vector3(1, 0, 1).normalized());
    EXPECT_NEAR(look.eulerAngles().y, 45.0f, 1e-3f);
    // The last argument is the largest turn allowed, in degrees: 30 of the 90 between the two
    // rotations.
    const Quaternion halfway =
        Quaternion::RotateTowards(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 30.0f);
    EXPECT_NEAR(halfway.eulerAngles().y, 30.0f, 1e-3f);
}

TEST_F(TransformTest, ChildFollowsItsParentsPose) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent);
    child->transform().SetLocalPosition({0, 0, 2});
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    parent->transform().SetLocalScale({2, 2, 2});
    // The local offset (0,0,2) is scaled to (0,0,4), turned by the yaw to (4,0,0), then moved by
    // (10,0,0). The child was placed before its parent changed, so its world position must follow
    // the parent's current pose.
    ExpectNear(child->transform().position(), {14, 0, 0});
    ExpectNear(child->transform().forward(), Vector3::right());
    // The inverse undoes the three steps in reverse order and returns the child's local offset.
    ExpectNear(parent->transform().InverseTransformPoint({14, 0, 0}), {0, 0, 2});
}

TEST_F(TransformTest, SetParentKeepsOrDropsTheWorldPose) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform().SetPosition({5, 0, 5});
    GameObject* a = GameObject::Create("a");
    a->transform().SetPosition({1, 0, 1});
    a->transform().SetParent(&parent->transform(), true);
    ExpectNear(a->transform().position(), {1, 0, 1});
    // Keeping the world pose means a new local position: (1,0,1) - (5,0,5) = (-4,0,-4).
    ExpectNear(a->transform().localPosition(), {-4, 0, -4});
    GameObject* b = GameObject::Create("b");
    b->transform().SetPosition({1, 0, 1});
    b->transform().SetParent(&parent->transform(), false);
    // Here the local position (1,0,1) is kept instead, so the parent's (5,0,5) is added to it.
    ExpectNear(b->transform().position(), {6, 0, 6});
    EXPECT_EQ(parent->transform().childCount(), 2);
    // A parent below itself would make a loop: refused.
    parent->transform().SetParent(&a->transform());
    EXPECT_EQ(parent->transform().parent(), nullptr);
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "descendant"));
    EXPECT_EQ(parent->transform().Find("b"), &b->transform());
}

TEST_F(TransformTest, LookAtFacesTheTarget) {
    GameObject* o = GameObject::Create("o");
    o->transform().SetPosition({1, 0, 1});
    o->transform().LookAt({1, 0, -5});
    // The target is 6 units behind along z, and the direction (0,0,-6) is brought to unit length.
    ExpectNear(o->transform().forward(), {0, 0, -1});
}

TEST(RandomTest, IntegerDrawsExcludeTheUpperBoundAndFloatDrawsReachBothEnds) {
    // A fixed seed makes the run repeatable, so the test cannot pass one time and fail the next.
    engine::Random::InitState(7);
    bool sawLow = false;
    bool sawHigh = false;
    for (int i = 0; i < 10000; ++i) {
        const int v = engine::Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawLow = sawLow || v == 0;
        sawHigh = sawHigh || v == 2;
        // The float overload may return its upper bound, hence LE here and LT for the integers.
        const float f = engine::Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // With equal bounds both overloads return that bound, though for integers the range is then
    // empty.
    EXPECT_EQ(engine::Random::Range(5, 5), 5);
    EXPECT_EQ(engine::Random::Range(2.5f, 2.5f), 2.5f);
}

TEST(RandomTest, TheSameSeedReplaysTheSameDraws) {
    // Each value mixes a float draw and an integer draw, so both kinds must replay from the same
    // seed.
    auto draw = [] {
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(engine::Random::Range(0.0f, 10.0f) +
                          static_cast<float>(engine::Random::Range(0, 100)));
        }
        return out;
    };
    engine::Random::InitState(42);
    const auto first = draw();
    engine::Random::InitState(42);
    EXPECT_EQ(draw(), first);
    engine::Random::InitState(43);
    EXPECT_NE(draw(), first);
}

class SettingsTest : public ::testing::Test {
  protected:
    // Settings outlive a test, so these keys are declared again before each one, and Declare must
    // accept that. ResetValues then brings back the declared defaults.
    void SetUp() override {
        engine::Settings::Declare("test.speed", 1.5, "a number");
        engine::Settings::Declare("test.count", 3, "an integer");
        engine::Settings::Declare("test.name", "bob", "a string");
        engine::Settings::ResetValues();
    }
    void TearDown() override { engine::Settings::ResetValues(); }
};

TEST_F(SettingsTest, NestedObjectsAddressDottedKeys) {
    engine::Settings::Apply(nlohmann::json::parse(R"({"test": {"speed": 2, "name": "ann"}})"),
                            "cfg.json");
    EXPECT_FLOAT_EQ(engine::Settings::GetFloat("test.speed"), 2.0f);
    EXPECT_EQ(engine::Settings::GetString("test.name"), "ann");
    // A key the file leaves out keeps its value. The whole number 2 is accepted for speed, which
    // was declared with a fractional default.
    EXPECT_EQ(engine::Settings::GetInt("test.count"), 3);
}

TEST_F(SettingsTest, BadValuesNameTheKeyAndChangeNothing) {
    const struct {
        const char* json;
        const char* expected;
    } cases[] = {
        {R"({"test": {"sped": 2}})", "cfg.json: unknown setting 'test.sped'"},
        {R"({"test.count": 2.5})", "cfg.json: setting 'test.count' must be an integer"},
        {R"({"test.count": 4, "test.name": 7})", "cfg.json: setting 'test.name' must be a string"},
        {R"([1, 2])", "cfg.json: settings must be a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            engine::Settings::Apply(nlohmann::json::parse(c.json), "cfg.json");
            // Reached only if Apply did not throw.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.expected);
        }
        // In the third case test.count is valid and comes before the bad test.name, as the JSON
        // library sorts keys. It must still be 3, so everything is checked before anything is
        // stored.
        EXPECT_EQ(engine::Settings::GetInt("test.count"), 3);
    }
}
