// Paths with followers: positions at fractions of the path's length.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/tween/SplinePath.h"
#include "engine/tween/Tween.h"
#include "support/WorldFixture.h"

using engine::GameObject;
using engine::PathType;
using engine::SplinePath;
using engine::Vector3;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class SplinePathTest : public testing_support::WorldFixture {
  protected:
    SplinePath* MakePath(std::vector<Vector3> points, PathType type) {
        auto* path = GameObject::Create("Path")->AddComponent<SplinePath>();
        path->SetPoints(std::move(points), type);
        return path;
    }
};

TEST_F(SplinePathTest, PolylineFractionsGoByLengthNotByPoint) {
    // Segments of 2 and 8: half the length lies 3 units into the second one.
    SplinePath* path = MakePath({{0, 0, 0}, {2, 0, 0}, {2, 0, 8}}, PathType::Linear);
    EXPECT_FLOAT_EQ(path->length(), 10.0f);
    const struct {
        float fraction;
        Vector3 expected;
    } cases[] = {
        {0.0f, {0, 0, 0}}, {0.1f, {1, 0, 0}}, {0.2f, {2, 0, 0}},
        {0.5f, {2, 0, 3}}, {1.0f, {2, 0, 8}}, {1.5f, {2, 0, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fraction);
        ExpectNear(path->GetPoint(c.fraction), c.expected, 1e-4f);
    }
}

TEST_F(SplinePathTest, CurvePassesThroughItsPointsAtEvenSpeed) {
    SplinePath* path = MakePath({{0, 0, 0}, {5, 0, 5}, {10, 0, 0}}, PathType::CatmullRom);
    ExpectNear(path->GetPoint(0.0f), {0, 0, 0}, 1e-4f);
    ExpectNear(path->GetPoint(0.5f), {5, 0, 5}, 1e-2f);  // the middle of a symmetric path
    ExpectNear(path->GetPoint(1.0f), {10, 0, 0}, 1e-4f);
    EXPECT_GT(path->length(), 2.0f * std::sqrt(50.0f));  // a curve is longer than the chords

    // Equal steps of fraction cover equal lengths along the curve.
    const int steps = 20;
    const float stepLength = path->length() / steps;
    for (int i = 0; i < steps; ++i) {
        const Vector3 a = path->GetPoint(static_cast<float>(i) / steps);
        const Vector3 b = path->GetPoint(static_cast<float>(i + 1) / steps);
        EXPECT_NEAR(Vector3::Distance(a, b), stepLength, stepLength * 0.02f) << "step " << i;
    }

    // Uneven spacing on a line: by length, half way is the middle of the line.
    SplinePath* line = MakePath({{0, 0, 0}, {4, 0, 0}, {10, 0, 0}}, PathType::CatmullRom);
    EXPECT_NEAR(line->GetPoint(0.5f).x, 5.0f, 0.05f);
}

TEST_F(SplinePathTest, PathMovesWithItsObjectAndPlacesItsFollowers) {
    SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 10}}, PathType::Linear);
    path->transform().SetPosition({5, 1, 0});
    GameObject* figure = GameObject::Create("Figure");
    EXPECT_EQ(path->AddFollower(figure), 0);
    ExpectNear(figure->transform().position(), {5, 1, 0}, 1e-5f);
    path->SetFollowerPosition(0, 0.25f);
    ExpectNear(figure->transform().position(), {5, 1, 2.5f}, 1e-5f);
    EXPECT_FLOAT_EQ(path->follower(0).position, 0.25f);

    // New points move the followers onto the new path at their fractions.
    path->SetPoints({{0, 0, 0}, {20, 0, 0}}, PathType::Linear);
    ExpectNear(figure->transform().position(), {10, 1, 0}, 1e-5f);
}

TEST_F(SplinePathTest, PingPongTweenDrivesAFollowerBackAndForth) {
    SplinePath* path = MakePath({{0, 0, 0}, {10, 0, 0}}, PathType::Linear);
    GameObject* figure = GameObject::Create("Figure");
    path->AddFollower(figure);
    engine::Tween::FromTo(0.0f, 1.0f, 2.0f, [path](float f) {
        path->SetFollowerPosition(0, f);
    }).SetLoops(-1, engine::LoopType::Yoyo);
    RunFor(1.0);
    EXPECT_NEAR(figure->transform().position().x, 5.0f, 1e-3f);
    RunFor(1.5);
    EXPECT_NEAR(figure->transform().position().x, 7.5f, 1e-3f);  // on its way back
    engine::Destroy(figure);
    RunFor(1.0);  // a follower that is gone keeps only its number
    EXPECT_NEAR(path->follower(0).position, 0.25f, 1e-3f);
}

}  // namespace
