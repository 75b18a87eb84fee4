#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Guarded.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

// A script's move smaller than this is float noise from our own write-back, not a teleport.
constexpr float MOVE_EPSILON = 1e-5f;
// A walker's body is steered onto its agent's course, which keeps its place in Box2D's
// broadphase; put back at once, a running character's body was taken out of the broadphase
// and put in again twice a step. Beyond this a body is out of step (a warp, a knock-back
// ended) and goes straight there; so does one whose height changed.
constexpr float STEER_REACH = 0.5f;

// The heading of an object on the floor plane, in degrees (bodies turn about y only).
float YawOf(const Transform& t) {
    const Vector3 forward = t.rotation() * Vector3::forward();
    return std::atan2(forward.x, forward.z) * (180.0f / 3.14159265358979f);
}

Rigidbody* NearestEnabledBody(GameObject* object) {
    for (GameObject* o = object; o != nullptr; o = o->parent()) {
        Rigidbody* rb = o->GetComponent<Rigidbody>();
        if (rb != nullptr && rb->isActiveAndEnabled()) {
            return rb;
        }
    }
    return nullptr;
}

bool Moved(const PhysicsWorld& world, BodyId body, Vector3 b, float yaw) {
    const Vector3 a = world.Position(body);
    if (std::fabs(a.x - b.x) > MOVE_EPSILON || std::fabs(a.y - b.y) > MOVE_EPSILON ||
        std::fabs(a.z - b.z) > MOVE_EPSILON) {
        return true;
    }
    float turn = std::fabs(world.Yaw(body) - yaw);
    turn = std::fmod(turn, 360.0f);
    return std::min(turn, 360.0f - turn) > 1e-3f;
}

// The shape of `collider` as its body sees it: offsets turned into the body's frame, sizes
// scaled, heights measured from the body.
ShapeDef ShapeInBody(const Collider& collider, const ShapeDef& local, Vector3 bodyPosition,
                     float bodyYaw) {
    const Transform& t = collider.transform();
    const Vector3 scale = t.lossyScale();
    ShapeDef def = local;
    const Vector3 worldCenter = t.TransformPoint({local.center.x, 0.0f, local.center.z});
    const Vector3 offset =
        Quaternion::Euler(0.0f, bodyYaw, 0.0f).Inverse() * (worldCenter - bodyPosition);
    def.center = {offset.x, 0.0f, offset.z};
    def.radius = local.radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
    def.size = {local.size.x * std::fabs(scale.x), 0.0f, local.size.z * std::fabs(scale.z)};
    def.yaw = YawOf(t) - bodyYaw;
    const float baseY = t.position().y - bodyPosition.y;
    def.yMin = baseY + local.yMin * std::fabs(scale.y);
    def.yMax = baseY + local.yMax * std::fabs(scale.y);
    def.isTrigger = collider.isTrigger();
    def.layer = collider.gameObject()->layer();
    def.userData = reinterpret_cast<std::uintptr_t>(&collider);
    return def;
}

// Tells every component of `object` about a touch with `other`.
void Notify(GameObject* object, ContactPhase phase, bool trigger, Collider* other) {
    if (object == nullptr || !object->activeInHierarchy()) {
        return;
    }
    const Collision collision{other, other->gameObject(), other->attachedRigidbody()};
    // By index: a callback may add components (removals wait for the end of the frame).
    for (size_t i = 0; i < object->components().size(); ++i) {
        Component* c = object->components()[i].get();
        if (!c->hearsContacts() || c->destroyed() || !object->activeInHierarchy()) {
            continue;
        }
        if (trigger) {
            switch (phase) {
                case ContactPhase::Enter:
                    CallGuarded(c, "OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
                    break;
                case ContactPhase::Stay:
                    CallGuarded(c, "OnTriggerStay", [&] { c->OnTriggerStay(other); });
                    break;
                case ContactPhase::Exit:
                    CallGuarded(c, "OnTriggerExit", [&] { c->OnTriggerExit(other); });
                    break;
            }
        } else {
            switch (phase) {
                case ContactPhase::Enter:
                    CallGuarded(c, "OnCollisionEnter", [&] { c->OnCollisionEnter(collision); });
                    break;
                case ContactPhase::Stay:
                    CallGuarded(c, "OnCollisionStay", [&] { c->OnCollisionStay(collision); });
                    break;
                case ContactPhase::Exit:
                    CallGuarded(c, "OnCollisionExit", [&] { c->OnCollisionExit(collision); });
                    break;
            }
        }
    }
}

}  // namespace

PhysicsSystem& PhysicsSystem::Get() {
    return World::Current()->Service<PhysicsSystem>();
}

void PhysicsSystem::AddBody(Rigidbody* rb) {
    const Transform& t = rb->transform();
    BodyDef def;
    def.type = rb->Type();
    def.position = t.position();
    def.yaw = YawOf(t);
    def.mass = rb->mass_;
    def.drag = rb->drag_;
    def.freezeRotation = rb->freezeRotation_;
    def.userData = reinterpret_cast<std::uintptr_t>(rb);
    rb->body_ = world_.CreateBody(def);
    ReattachBelow(rb->gameObject());
}

void PhysicsSystem::RemoveBody(Rigidbody* rb) {
    if (!rb->body_) {
        return;
    }
    // The body's shapes go with it; its colliders look for a new home below. A collider
    // that has a shape is live (a disabled one gives its shape up), so the world's list of
    // colliders holds all of them, with no walk below the body's object: a character that
    // falls out of a fight loses its body in the middle of play.
    orphans_.clear();
    for (Collider* c : World::Current()->Components<Collider>()) {
        if (c->body_ == rb) {
            c->body_ = nullptr;
            c->shape_ = {};
            orphans_.push_back(c);
        }
    }
    world_.DestroyBody(rb->body_);
    rb->body_ = {};
    rb->follow_ = nullptr;
    for (Collider* c : orphans_) {
        if (c->isActiveAndEnabled()) {
            AttachCollider(c);
        }
    }
}

void PhysicsSystem::AttachCollider(Collider* c) {
    if (c->shape_) {
        return;
    }
    const ShapeDef local = c->LocalShape();
    if (Rigidbody* rb = NearestEnabledBody(c->gameObject()); rb != nullptr && rb->body_) {
        c->shape_ = world_.CreateShape(
            rb->body_, ShapeInBody(*c, local, world_.Position(rb->body_), world_.Yaw(rb->body_)));
        c->body_ = rb;
        return;
    }
    const Transform& t = c->transform();
    BodyDef def;
    def.type = BodyType::Static;
    def.position = t.position();
    def.yaw = YawOf(t);
    c->ownBody_ = world_.CreateBody(def);
    c->poseSynced_ = false;
    c->shape_ = world_.CreateShape(c->ownBody_, ShapeInBody(*c, local, def.position, def.yaw));
    c->body_ = nullptr;
    staticColliders_.push_back(c);
}

void PhysicsSystem::DetachCollider(Collider* c) {
    if (c->ownBody_) {
        world_.DestroyBody(c->ownBody_);
        c->ownBody_ = {};
        std::erase(staticColliders_, c);
    } else if (c->shape_ && world_.IsValid(c->shape_)) {
        world_.DestroyShape(c->shape_);
    }
    c->shape_ = {};
    c->body_ = nullptr;
}

void PhysicsSystem::ReattachBelow(GameObject* root) {
    // The world's list of live colliders, in scene order (below `root`, depth first as a walk
    // would find them): a body comes back in the middle of play with no list made.
    for (Collider* c : World::Current()->Components<Collider>()) {
        if (!c->transform().IsChildOf(&root->transform())) {
            continue;
        }
        Rigidbody* wanted = NearestEnabledBody(c->gameObject());
        if (!c->shape_ || wanted != c->body_) {
            DetachCollider(c);
            AttachCollider(c);
        }
    }
}

float PhysicsSystem::HeadingOf(Rigidbody& rb, const Transform& t) {
    const Quaternion rotation = t.rotation();
    if (rotation != rb.headingOf_) {
        rb.headingOf_ = rotation;
        rb.heading_ = YawOf(t);
    }
    return rb.heading_;
}

void PhysicsSystem::SyncBeforeStep(float fixedDeltaTime) {
    // The world's list of enabled bodies: nothing here enables or disables one.
    for (Rigidbody* rb : World::Current()->Components<Rigidbody>()) {
        if (!rb->body_) {
            continue;  // its OnEnable failed before the body was made
        }
        const Transform& t = rb->transform();
        if (rb->follow_ != nullptr) {
            const Vector3 position = t.position();
            const Vector3 body = world_.Position(rb->body_);
            const float dx = position.x - body.x;
            const float dz = position.z - body.z;
            const float yaw = HeadingOf(*rb, t);
            if (position.y == body.y && dx * dx + dz * dz <= STEER_REACH * STEER_REACH) {
                world_.SteerTo(rb->body_, position, yaw, *rb->follow_, fixedDeltaTime);
            } else {
                world_.Teleport(rb->body_, position, yaw);
                world_.SetVelocity(rb->body_, *rb->follow_);
            }
        } else {
            const Vector3 position = t.position();
            const float yaw = HeadingOf(*rb, t);
            if (Moved(world_, rb->body_, position, yaw)) {
                world_.Teleport(rb->body_, position, yaw);
            }
        }
    }
    // An arena's walls are most of the static colliders and never move: a pose seen before
    // needs no comparison with the body's, which costs an arc tangent.
    for (Collider* c : staticColliders_) {
        const Transform& t = c->transform();
        const Vector3 position = t.position();
        const Quaternion rotation = t.rotation();
        if (c->poseSynced_ && position == c->syncedPosition_ && rotation == c->syncedRotation_) {
            continue;
        }
        if (const float yaw = YawOf(t); Moved(world_, c->ownBody_, position, yaw)) {
            world_.Teleport(c->ownBody_, position, yaw);
        }
        c->poseSynced_ = true;
        c->syncedPosition_ = position;
        c->syncedRotation_ = rotation;
    }
}

void PhysicsSystem::SyncAfterStep() {
    for (Rigidbody* rb : World::Current()->Components<Rigidbody>()) {
        if (!rb->body_ || rb->isKinematic_ || rb->follow_ != nullptr) {
            continue;
        }
        Transform& t = rb->transform();
        const Vector3 p = world_.Position(rb->body_);
        t.SetPosition({p.x, t.position().y, p.z});
        if (!rb->freezeRotation_) {
            const Vector3 e = t.eulerAngles();
            t.SetRotation(Quaternion::Euler(e.x, world_.Yaw(rb->body_), e.z));
        }
    }
}

void PhysicsSystem::Dispatch() {
    // The callbacks may make or remove colliders (a landing box leaves its item), which can
    // renew the world's own list of events; go through a copy of this step's.
    const std::span<const ContactEvent> events = world_.ContactEvents();
    dispatching_.reserve(world_.ContactEventCapacity());
    dispatching_.assign(events.begin(), events.end());
    for (const ContactEvent& event : dispatching_) {
        // A callback earlier in this list may have switched either side off.
        if (!world_.IsEnabled(event.a) || !world_.IsEnabled(event.b)) {
            continue;
        }
        auto* a = reinterpret_cast<Collider*>(world_.UserData(event.a));
        auto* b = reinterpret_cast<Collider*>(world_.UserData(event.b));
        auto tell = [&](Collider* self, Collider* other) {
            GameObject* object = self->gameObject();
            Notify(object, event.phase, event.isTrigger, other);
            if (Rigidbody* rb = self->attachedRigidbody();
                rb != nullptr && rb->gameObject() != object) {
                Notify(rb->gameObject(), event.phase, event.isTrigger, other);
            }
        };
        tell(a, b);
        if (world_.IsEnabled(event.a) && world_.IsEnabled(event.b)) {
            tell(b, a);
        }
    }
}

void PhysicsSystem::PhysicsStep(float fixedDeltaTime) {
    // Between arenas (the menus, the tutorial's screens) nothing is solid: no step at all.
    if (world_.BodyCount() == 0) {
        return;
    }
    SyncBeforeStep(fixedDeltaTime);
    world_.Step(fixedDeltaTime);
    SyncAfterStep();
    Dispatch();
}

std::vector<Collider*> PhysicsSystem::OverlapCircle(Vector3 center, float radius,
                                                    QueryFilter filter) {
    world_.OverlapCircle(center, radius, queryScratch_, filter);
    std::vector<Collider*> out;
    for (ShapeId shape : queryScratch_) {
        out.push_back(reinterpret_cast<Collider*>(world_.UserData(shape)));
    }
    return out;
}

std::vector<Collider*> PhysicsSystem::OverlapPoint(Vector3 point, QueryFilter filter) {
    world_.OverlapPoint(point, queryScratch_, filter);
    std::vector<Collider*> out;
    for (ShapeId shape : queryScratch_) {
        out.push_back(reinterpret_cast<Collider*>(world_.UserData(shape)));
    }
    return out;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, uint32_t layerMask,
                                              bool includeTriggers) {
    return PhysicsSystem::Get().OverlapCircle(center, radius, {layerMask, includeTriggers});
}

std::vector<Collider*> Physics::OverlapPoint(Vector3 point, uint32_t layerMask,
                                             bool includeTriggers) {
    return PhysicsSystem::Get().OverlapPoint(point, {layerMask, includeTriggers});
}

}  // namespace engine
