// The outlines drawings are cut from: clipping, checkered floors, and the contours of strokes
// (a ring's hole must run the other way round so that it stays empty).

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/render/Path.h"
#include "engine/render/Shapes.h"

namespace {

using namespace engine;

// Signed area by the shoelace formula: the sign tells which way round the points run, so callers
// that want only the size take the absolute value. For the 4 by 4 square below the terms are 0,
// 16, 16 and 0, and half their sum is 16. No points give 0.
float Area(std::span<const Vector2> points) {
    float sum = 0.0f;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vector2 a = points[i];
        // The index wraps, so the edge from the last point back to the first is counted without
        // repeating that point.
        const Vector2 b = points[(i + 1) % points.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum * 0.5f;
}

TEST(ShapesTest, ClippingAConvexPolygonToABoxKeepsWhatIsInside) {
    const std::vector<Vector2> square{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    EXPECT_FLOAT_EQ(std::abs(Area(ClipToBox(square, {1, 1}, {3, 2}))), 2.0f);
    EXPECT_FLOAT_EQ(std::abs(Area(ClipToBox(square, {-5, -5}, {5, 5}))), 16.0f);
    EXPECT_TRUE(ClipToBox(square, {5, 5}, {6, 6}).empty());
    const std::vector<Vector2> triangle{{0, 0}, {4, 0}, {0, 4}};
    // The long side is x + y = 4, so this box keeps only a corner triangle with legs of 2: area 2.
    // The next box just touches that side at (2, 2) and is kept whole: area 4.
    EXPECT_FLOAT_EQ(std::abs(Area(ClipToBox(triangle, {2, 0}, {4, 2}))), 2.0f);
    EXPECT_FLOAT_EQ(std::abs(Area(ClipToBox(triangle, {0, 0}, {2, 2}))), 4.0f);
}

TEST(ShapesTest, CheckeredFloorIsHalfDarkWhateverItsOutline) {
    struct Case {
        const char* name;
        std::vector<Vector2> outline;
        float cell;
    };
    // Both outlines are 8 by 8, so 32 must be dark. The second starts half a cell off the grid, so
    // the cells along its edges are cut and must still balance.
    const std::vector<Case> cases = {
        {"aligned square", {{-4, -4}, {4, -4}, {4, 4}, {-4, 4}}, 2.0f},
        {"off the grid", {{-3.5f, -2.5f}, {4.5f, -2.5f}, {4.5f, 5.5f}, {-3.5f, 5.5f}}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float dark = 0.0f;
        for (const auto& square : CheckerCells(c.outline, c.cell)) {
            dark += std::abs(Area(square));
            for (const Vector2 p : square) {
                // One range for both cases: -4 is the left edge of the first outline and 4.5 the
                // right edge of the second.
                EXPECT_GE(p.x, -3.5f - 0.5f);
                EXPECT_LE(p.x, 4.5f);
            }
        }
        EXPECT_NEAR(dark, std::abs(Area(c.outline)) * 0.5f, 1e-3f);
    }
    // Neighbouring floor pieces share one board: their dark squares never meet edge to edge.
    const auto left = CheckerCells({{-2, 0}, {0, 0}, {0, 2}, {-2, 2}}, 1.0f);
    const auto right = CheckerCells({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 1.0f);
    ASSERT_EQ(left.size(), 2u);
    ASSERT_EQ(right.size(), 2u);
    // Gives the row of each dark square that touches x = 0. The comparison is exact because the
    // cell corners there lie on whole numbers.
    const auto rowsAtTheSeam = [](const std::vector<std::vector<Vector2>>& squares) {
        std::vector<float> rows;
        for (const auto& square : squares) {
            for (const Vector2 p : square) {
                if (p.x == 0.0f) {
                    rows.push_back(std::floor(square[0].y + 0.5f));
                    // A square has two corners on the seam but must be listed once.
                    break;
                }
            }
        }
        return rows;
    };
    const auto l = rowsAtTheSeam(left);
    const auto r = rowsAtTheSeam(right);
    // Of the two cells a piece has along the seam, just one is dark. If both pieces had it in the
    // same row, the pattern would break there.
    ASSERT_EQ(l.size(), 1u);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NE(l[0], r[0]);
}

TEST(ShapesTest, StrokesAreBandsWhoseInnerEdgeRunsBackward) {
    Path ring;
    ring.AddRing({0, 0}, 10.0f, 2.0f);
    ASSERT_EQ(ring.contourCount(), 2);
    const float outer = Area(ring.contour(0));
    const float inner = Area(ring.contour(1));
    EXPECT_LT(outer * inner, 0.0f);  // opposite ways round
    const float pi = std::numbers::pi_v<float>;
    // Polygons a little inside the true circles.
    const float band = pi * (11.0f * 11.0f - 9.0f * 9.0f);
    EXPECT_NEAR(std::abs(outer) - std::abs(inner), band, band * 0.03f);

    Path frame;
    const Vector2 square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    frame.AddPolyline(square, 2.0f, true);
    ASSERT_EQ(frame.contourCount(), 2);
    // Half the thickness goes to each side, giving squares of 12 and 8. The outer area reaches 144
    // only with sharp corners; rounded ones would fall short by nearly 1.
    EXPECT_NEAR(std::abs(Area(frame.contour(0))), 144.0f, 1e-3f);
    EXPECT_NEAR(std::abs(Area(frame.contour(1))), 64.0f, 1e-3f);
    EXPECT_LT(Area(frame.contour(0)) * Area(frame.contour(1)), 0.0f);

    Path line;
    line.AddLine({0, 0}, {10, 0}, 2.0f);
    const Rect b = line.Bounds();
    EXPECT_NEAR(b.x, -1.0f, 1e-3f);  // round caps reach half the thickness past the ends
    EXPECT_NEAR(b.width, 12.0f, 1e-3f);
    EXPECT_NEAR(b.height, 2.0f, 1e-3f);
}

TEST(ShapesTest, ContoursStartOnMoveAndAnOpenOneCounts) {
    Path path;
    path.MoveTo({0, 0});
    path.LineTo({1, 0});
    path.LineTo({1, 1});
    // Added while the first contour is still open: the circle must become a contour of its own and
    // leave the first at three points.
    path.AddCircle({5, 5}, 1.0f);
    path.MoveTo({9, 9});
    path.LineTo({10, 9});
    path.LineTo({10, 10});
    ASSERT_EQ(path.contourCount(), 3);
    EXPECT_EQ(path.contour(0).size(), 3u);
    EXPECT_EQ(path.contour(2).size(), 3u);
    EXPECT_EQ(path.contour(2)[0], Vector2(9, 9));
}

}  // namespace
