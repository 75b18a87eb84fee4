#pragma once
// The arena's physics: bodies and their shapes on the floor plane (x–z), each shape with a
// height range, stepped at the fixed rate, reporting which pairs of shapes touch.
//
// Box2D simulates the plane: its x is world x, its y is world z and its angle is minus the
// yaw, so that a positive yaw turns +z toward +x as Quaternion::Euler(0, yaw, 0) does. Gravity
// is off. The heights are ours: a pair touches, and collides, only while the shapes touch on
// the plane AND their height ranges overlap (ranges that merely meet do not), which is what
// lets a falling supply box pass above the characters and land on the floor.
//
// Contacts: after each Step, ContactEvents() lists for every touching pair an Enter in its
// first step, a Stay in every step it touches (the first included, after the Enter) and an
// Exit in the first step it no longer does. Solid pairs come from Box2D, which pairs only
// bodies of which one is dynamic (a kinematic body meets no static one). A trigger sees every
// shape whatever the two bodies, so a trigger that a script moves sees static shapes and
// other triggers too: Box2D finds its pairs with dynamic bodies, and the rest are found here
// (again only after bodies that are not dynamic moved or changed). Whether a trigger touches
// is judged where the step left the bodies. Shapes on the same body never pair.
//
// Destroying or disabling a shape or a body ends its pairs silently: no Exit is reported, to
// either side. While dispatching the events of a step, skip an event when IsEnabled() is false
// for either of its shapes: a callback may have destroyed or disabled one.
//
// Owned by the engine's frame loop; Rigidbody and the colliders reach it through the handles.
// Handles of destroyed bodies and shapes read as invalid; using one anywhere but in IsValid,
// IsEnabled and the Destroy calls throws std::logic_error.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Vector3.h"

namespace engine {

enum class BodyType { Static, Kinematic, Dynamic };

struct BodyId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 for no body
    explicit operator bool() const { return generation != 0; }
    bool operator==(const BodyId&) const = default;
};

struct ShapeId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 for no shape
    explicit operator bool() const { return generation != 0; }
    bool operator==(const ShapeId&) const = default;
};

struct BodyDef {
    BodyType type = BodyType::Static;
    Vector3 position;   // y is the height the shapes' ranges are measured from
    float yaw = 0.0f;   // degrees about world y
    float mass = 1.0f;  // dynamic bodies; whatever their shapes
    float drag = 0.0f;  // linear damping: v ← v / (1 + drag × dt) every step
    bool freezeRotation = true;
    std::uintptr_t userData = 0;
};

enum class ShapeType { Circle, Box, Polygon };

struct ShapeDef {
    ShapeType type = ShapeType::Circle;
    Vector3 center;       // offset from the body on the plane (x and z), in the body's frame
    float radius = 0.5f;  // circle (also the footprint of a standing capsule)
    Vector3 size{1.0f, 0.0f, 1.0f};  // box: full extent on x and z
    float yaw = 0.0f;                // box: degrees, relative to the body
    std::vector<Vector3> points;     // polygon: 3 to 8 points (x, z) of a convex outline
    float yMin = 0.0f;               // height range, relative to the body's y
    float yMax = 2.0f;
    bool isTrigger = false;
    int layer = 0;  // 0 to 31, for the queries' layer masks
    std::uintptr_t userData = 0;
};

enum class ContactPhase { Enter, Stay, Exit };

struct ContactEvent {
    ContactPhase phase = ContactPhase::Enter;
    bool isTrigger = false;  // at least one of the two shapes is a trigger
    ShapeId a;
    ShapeId b;
};

struct QueryFilter {
    std::uint32_t layerMask = 0xFFFFFFFFu;
    bool includeTriggers = false;
};

class PhysicsWorld {
  public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    BodyId CreateBody(const BodyDef& def);
    // Destroys the body and its shapes.
    void DestroyBody(BodyId body);
    bool IsValid(BodyId body) const;
    // Live bodies, enabled or not: none once every scene that made some is gone.
    std::size_t BodyCount() const;
    // A disabled body keeps its shapes and state but takes no part in steps or queries.
    void SetEnabled(BodyId body, bool enabled);
    bool IsEnabled(BodyId body) const;  // false for an invalid handle

    BodyType Type(BodyId body) const;
    void SetType(BodyId body, BodyType type);
    Vector3 Position(BodyId body) const;
    float Yaw(BodyId body) const;
    // Moves the body at once, keeping its velocity (a script moved it).
    void Teleport(BodyId body, Vector3 position, float yaw);
    Vector3 Velocity(BodyId body) const;  // y is always 0
    void SetVelocity(BodyId body, Vector3 velocity);
    // Sets the velocities with which the body, from where it is, ends the next step of `dt`
    // where it would end teleported to `position` and `yaw` and moving at `velocity`; after
    // that step it moves at `velocity` and does not turn. Unlike a teleport, it leaves the
    // body's place among the others as it is: a body kept on a course this way moves like
    // any other.
    void SteerTo(BodyId body, Vector3 position, float yaw, Vector3 velocity, float dt);
    // Changes the velocity of a dynamic body by impulse / mass at once.
    void AddImpulse(BodyId body, Vector3 impulse);
    float Mass(BodyId body) const;
    void SetMass(BodyId body, float mass);
    float Drag(BodyId body) const;
    void SetDrag(BodyId body, float drag);
    bool FreezeRotation(BodyId body) const;
    void SetFreezeRotation(BodyId body, bool freeze);
    std::uintptr_t UserData(BodyId body) const;

    // Throws std::invalid_argument for a shape that cannot exist (a radius or size that is not
    // positive, a polygon that is not convex, a height range that is empty, a layer beyond 31).
    ShapeId CreateShape(BodyId body, const ShapeDef& def);
    void DestroyShape(ShapeId shape);
    bool IsValid(ShapeId shape) const;
    void SetEnabled(ShapeId shape, bool enabled);
    // Whether the shape takes part: valid, enabled and on an enabled body.
    bool IsEnabled(ShapeId shape) const;
    BodyId Body(ShapeId shape) const;
    bool IsTrigger(ShapeId shape) const;
    int Layer(ShapeId shape) const;
    std::uintptr_t UserData(ShapeId shape) const;

    // Advances the world by dt seconds and renews ContactEvents().
    void Step(float dt);
    // The events of the last Step, in a stable order; valid until the next Step.
    std::span<const ContactEvent> ContactEvents() const;
    // How many events the world has room for: it grows only as shapes are made.
    std::size_t ContactEventCapacity() const;

    // Shapes that contain the point (the point's y within their height range, ends included)
    // or that the flat disc of `radius` around `center` at height center.y touches; written to
    // `results` (cleared first) in the order of the handles' indices.
    void OverlapPoint(Vector3 point, std::vector<ShapeId>& results, QueryFilter filter = {}) const;
    void OverlapCircle(Vector3 center, float radius, std::vector<ShapeId>& results,
                       QueryFilter filter = {}) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
