#pragma once
// The world's physics service: owns the PhysicsWorld, keeps bodies and transforms in step both
// ways and hands contacts to the components of the objects involved. Each fixed step:
//   1. bodies and static colliders whose objects a script moved are teleported there;
//   2. the world steps;
//   3. objects of moving bodies take their bodies' places;
//   4. enter/stay/exit callbacks go to the components of both objects (and of the body's
//      object, when a collider sits on a child of it).
// With no body in the world (no arena loaded) a step does nothing.
// Reached through World::Service<PhysicsSystem>(); game code uses the components and the
// Physics queries.

#include <vector>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Collider;
class Rigidbody;

class PhysicsSystem : public WorldSystem {
  public:
    PhysicsSystem() : WorldSystem(SystemOrder::Physics) {}
    static PhysicsSystem& Get();

    PhysicsWorld& world() { return world_; }
    void PhysicsStep(float fixedDeltaTime) override;

    void AddBody(Rigidbody* body);
    void RemoveBody(Rigidbody* body);
    void AttachCollider(Collider* collider);
    void DetachCollider(Collider* collider);
    // Moves every collider under `root` whose nearest enabled body changed to that body.
    void ReattachBelow(GameObject* root);

    // Colliders whose shapes a disc of `radius` at `center` (on the plane, at center.y)
    // touches, or that contain `point`.
    std::vector<Collider*> OverlapCircle(Vector3 center, float radius, QueryFilter filter);
    std::vector<Collider*> OverlapPoint(Vector3 point, QueryFilter filter);

  private:
    static float HeadingOf(Rigidbody& rb, const Transform& t);
    void SyncBeforeStep(float fixedDeltaTime);
    void SyncAfterStep();
    void Dispatch();

    PhysicsWorld world_;
    std::vector<Collider*> staticColliders_;
    std::vector<ShapeId> queryScratch_;
    std::vector<ContactEvent> dispatching_;  // kept, so a step allocates nothing once warm
    std::vector<Collider*> orphans_;         // RemoveBody's, kept for the same reason
};

// The queries game code asks of physics.
class Physics {
  public:
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius,
                                                uint32_t layerMask = 0xFFFFFFFFu,
                                                bool includeTriggers = false);
    static std::vector<Collider*> OverlapPoint(Vector3 point, uint32_t layerMask = 0xFFFFFFFFu,
                                               bool includeTriggers = false);
};

}  // namespace engine
