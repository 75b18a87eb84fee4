#pragma once
// A path through a list of points, straight from point to point or as a smooth Catmull-Rom
// spline through them, with followers: objects placed at a fraction of the path's length
// (0 = first point, 1 = last point). The points are in the path object's own space, so the
// path moves with its object. Fractions go by arc length, so a follower driven by a linear
// tween moves at an even speed.
//
//   path->AddFollower(figure);
//   Tween::FromTo(0.0f, 1.0f, 4.0f, [path](float f) { path->SetFollowerPosition(0, f); })
//       .SetLoops(-1, LoopType::Yoyo);

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace engine {

enum class PathType { Linear, CatmullRom };

struct PathFollower {
    Ref<GameObject> object;
    float position = 0.0f;  // fraction of the path, 0..1
};

class SplinePath : public Component {
  public:
    void SetPoints(std::vector<Vector3> localPoints, PathType type = PathType::CatmullRom);
    const std::vector<Vector3>& points() const { return points_; }
    PathType type() const { return type_; }
    // In the path object's own units.
    float length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }

    // The world position at `fraction` (clamped to 0..1) of the path's length. A path without
    // points is its object's position.
    Vector3 GetPoint(float fraction) const;

    // Adds a follower and places it; returns its index.
    int AddFollower(GameObject* object, float position = 0.0f);
    int followerCount() const { return static_cast<int>(followers_.size()); }
    const PathFollower& follower(int index) const { return followers_.at(index); }
    // Moves follower `index` to `fraction` of the path (a follower whose object is gone only
    // keeps the number).
    void SetFollowerPosition(int index, float fraction);

  private:
    // The curve at parameter u: point i at u = i.
    Vector3 Evaluate(float u) const;
    void Measure();

    std::vector<Vector3> points_;
    PathType type_ = PathType::CatmullRom;
    // Arc length from the start at each sample, samples evenly spaced in u.
    std::vector<float> lengths_;
    int samplesPerSegment_ = 1;
    std::vector<PathFollower> followers_;
};

}  // namespace engine
