/*
 * Places objects along a path through local points at a fraction of its length. New points rebuild
 * a table of cumulative lengths, which a lookup searches to turn a distance into a curve
 * parameter; the point found there is then taken to world space. Followers store a fraction and
 * are placed when it is set or the points change, so moving the path object alone does not place
 * them again.
 */
#include "engine/tween/SplinePath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {
namespace {

// Enough that the length of a gentle bend is right to well under a percent.
constexpr int CURVE_SAMPLES_PER_SEGMENT = 32;

// Gives p1 at s = 0 and p2 at s = 1. The tangent at p1 is (p2 - p0) / 2, which neighbouring
// segments share, so the joints have no kink.
Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float s) {
    const float s2 = s * s;
    const float s3 = s2 * s;
    return (p1 * 2.0f + (p2 - p0) * s + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * s2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * s3) *
           0.5f;
}

}  // namespace

void SplinePath::SetPoints(std::vector<Vector3> localPoints, PathType type) {
    points_ = std::move(localPoints);
    type_ = type;
    Measure();
    for (int i = 0; i < followerCount(); ++i) {
        SetFollowerPosition(i, followers_[static_cast<size_t>(i)].position);
    }
}

void SplinePath::Measure() {
    lengths_.clear();
    if (points_.empty()) {
        return;
    }
    samplesPerSegment_ = type_ == PathType::Linear ? 1 : CURVE_SAMPLES_PER_SEGMENT;
    const int segments = static_cast<int>(points_.size()) - 1;
    const int samples = segments * samplesPerSegment_;
    lengths_.reserve(static_cast<size_t>(samples) + 1);
    lengths_.push_back(0.0f);
    Vector3 previous = points_.front();
    for (int k = 1; k <= samples; ++k) {
        const Vector3 point =
            Evaluate(static_cast<float>(k) / static_cast<float>(samplesPerSegment_));
        lengths_.push_back(lengths_.back() + Vector3::Distance(previous, point));
        previous = point;
    }
}

Vector3 SplinePath::Evaluate(float u) const {
    const int last = static_cast<int>(points_.size()) - 1;
    // Needs at least one point, which both callers check. u = last falls in the last segment with
    // s = 1, and the inner max keeps the clamp bounds in order for a single point.
    const int segment = std::clamp(static_cast<int>(std::floor(u)), 0, std::max(0, last - 1));
    const float s = std::clamp(u - static_cast<float>(segment), 0.0f, 1.0f);
    const auto at = [this, last](int i) {
        return points_[static_cast<size_t>(std::clamp(i, 0, last))];
    };
    if (last == 0) {
        return points_.front();
    }
    if (type_ == PathType::Linear) {
        return Vector3::Lerp(at(segment), at(segment + 1), s);
    }
    // The ends repeat their point, so the curve starts and ends on the first and last point.
    return CatmullRom(at(segment - 1), at(segment), at(segment + 1), at(segment + 2), s);
}

Vector3 SplinePath::GetPoint(float fraction) const {
    if (points_.empty()) {
        return transform().position();
    }
    const float total = length();
    // The table of a single point has one entry, while the search below needs two.
    if (total <= 0.0f) {
        return transform().TransformPoint(points_.front());
    }
    const float distance = std::clamp(fraction, 0.0f, 1.0f) * total;
    // Leaving out the first and last entries keeps k between 1 and the last index, even at
    // fraction 1. With lengths 0, 3, 4 on a linear path, fraction 0.5 is distance 2, so k = 1 and
    // u = 2/3.
    const auto next = std::upper_bound(lengths_.begin() + 1, lengths_.end() - 1, distance);
    const auto k = static_cast<size_t>(next - lengths_.begin());
    const float from = lengths_[k - 1];
    const float span = lengths_[k] - from;
    const float within = span > 0.0f ? (distance - from) / span : 0.0f;
    const float u = (static_cast<float>(k - 1) + within) / static_cast<float>(samplesPerSegment_);
    return transform().TransformPoint(Evaluate(u));
}

int SplinePath::AddFollower(GameObject* object, float position) {
    followers_.push_back({object, 0.0f});
    const int index = followerCount() - 1;
    SetFollowerPosition(index, position);
    return index;
}

void SplinePath::SetFollowerPosition(int index, float fraction) {
    PathFollower& follower = followers_.at(static_cast<size_t>(index));
    follower.position = std::clamp(fraction, 0.0f, 1.0f);
    if (GameObject* object = follower.object.get(); object != nullptr) {
        object->transform().SetPosition(GetPoint(follower.position));
    }
}

}  // namespace engine
