#include "autopilot/PlayPolicy.h"

#include <cmath>
#include <numbers>
#include <optional>

using engine::Vector2;
using engine::Vector3;

namespace {

// The floor-plane offset from `from` to `to`, as joystick axes (east is right, north is up).
Vector2 Flat(Vector3 from, Vector3 to) {
    return {to.x - from.x, to.z - from.z};
}

Vector2 Turned(Vector2 v, float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Vector2 Unit(Vector2 v) {
    const float length = v.magnitude();
    return length > 1e-4f ? v * (1.0f / length) : Vector2{};
}

// A slide or a weapon takes down only a fighter with neither a shield nor a weapon.
bool Vulnerable(const SeenFighter& fighter) {
    return !fighter.armed && !fighter.shielded;
}

template <class Keep>
std::optional<SeenFighter> Nearest(const ArenaView& view, Keep keep) {
    std::optional<SeenFighter> best;
    float bestDistance = 0.0f;
    for (const SeenFighter& other : view.others) {
        if (!keep(other)) {
            continue;
        }
        const float distance = Flat(view.position, other.position).magnitude();
        if (!best || distance < bestDistance) {
            best = other;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

PlayMove DecidePlayMove(const ArenaView& view, Vector3 roamPoint, float wobbleRadians) {
    PlayMove move;
    Vector2 course = Flat(view.position, roamPoint);
    const std::optional<SeenFighter> prey = Nearest(view, Vulnerable);
    if (view.armed) {
        // Anyone will do while nobody can be killed: stay close for when a shield runs out.
        const std::optional<SeenFighter> target =
            prey ? prey : Nearest(view, [](const SeenFighter&) { return true; });
        if (target) {
            move.aim = PlayAim::Prey;
            course = Flat(view.position, target->position);
        }
    } else {
        const std::optional<SeenFighter> threat =
            view.shielded ? std::nullopt
                          : Nearest(view, [](const SeenFighter& other) { return other.armed; });
        const bool close =
            threat && Flat(view.position, threat->position).magnitude() < FLEE_RADIUS;
        if (close) {
            move.aim = PlayAim::Flee;
            course = Flat(threat->position, view.position);
        } else if (!view.items.empty()) {
            move.aim = PlayAim::Item;
            course = Flat(view.position, view.items.front());
            for (const Vector3& item : view.items) {
                const Vector2 to = Flat(view.position, item);
                if (to.magnitude() < course.magnitude()) {
                    course = to;
                }
            }
        } else if (prey) {
            move.aim = PlayAim::Prey;
            course = Flat(view.position, prey->position);
        }
    }
    // Armed or not, a slide is the quickest way onto a fighter just ahead.
    if (prey && view.canSlide && move.aim != PlayAim::Flee) {
        const Vector2 to = Flat(view.position, prey->position);
        const Vector2 ahead = Unit(Flat({}, view.facing));
        const Vector2 toUnit = Unit(to);
        const float cosine = ahead.x * toUnit.x + ahead.y * toUnit.y;
        move.slide = to.magnitude() < SLIDE_REACH &&
                     cosine > std::cos(SLIDE_AIM_DEGREES * std::numbers::pi_v<float> / 180.0f);
    }
    move.axes = Unit(Turned(course, wobbleRadians));
    return move;
}
