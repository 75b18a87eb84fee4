#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "engine/core/Remainder.h"

namespace engine {
namespace {

constexpr float DEG_TO_RAD = std::numbers::pi_v<float> / 180.0f;
constexpr int VELOCITY_ITERATIONS = 8;
constexpr int POSITION_ITERATIONS = 3;
constexpr int MAX_LAYER = 31;

// A freed slot's next generation: never 0, which is how a handle says "none".
std::uint32_t NextGeneration(std::uint32_t generation) {
    return generation == UINT32_MAX ? 1 : generation + 1;
}

b2Vec2 OnPlane(Vector3 v) {
    return {v.x, v.z};
}

// Box2D turns +x toward +y (world +z); a positive yaw turns +z toward +x.
float AngleOf(float yawDegrees) {
    return -yawDegrees * DEG_TO_RAD;
}

float YawOf(float angle) {
    return -angle / DEG_TO_RAD;
}

b2BodyType Box2DType(BodyType type) {
    switch (type) {
        case BodyType::Static:
            return b2_staticBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Dynamic:
            return b2_dynamicBody;
    }
    return b2_staticBody;
}

// Two height ranges overlap when they share more than an end point.
bool RangesOverlap(float aMin, float aMax, float bMin, float bMax) {
    return aMin < bMax && bMin < aMax;
}

[[noreturn]] void ThrowStale(const char* what) {
    throw std::logic_error(std::string("PhysicsWorld: ") + what +
                           " handle refers to nothing (destroyed, or never created)");
}

}  // namespace

struct PhysicsWorld::Impl final : b2ContactFilter, b2QueryCallback {
    struct Body {
        b2Body* body = nullptr;  // null while the slot is free
        std::uint32_t generation = 1;
        float y = 0.0f;
        float mass = 1.0f;
        std::uintptr_t userData = 0;
        std::vector<std::uint32_t> shapes;
        // Moved since the still pairs were last found, being a body that is not dynamic.
        bool stillMoved = false;
    };

    struct Shape {
        bool alive = false;
        std::uint32_t generation = 1;
        std::uint32_t body = 0;
        b2Fixture* fixture = nullptr;  // null while disabled
        ShapeType type = ShapeType::Circle;
        b2CircleShape circle;
        b2PolygonShape polygon;
        float yMin = 0.0f;
        float yMax = 0.0f;
        bool isTrigger = false;
        int layer = 0;
        std::uintptr_t userData = 0;

        const b2Shape& Geometry() const {
            if (type == ShapeType::Circle) {
                return circle;
            }
            return polygon;
        }
    };

    // Two shapes that touch; the key orders the pair by the shapes' slots, lower first.
    struct Pair {
        std::uint64_t key = 0;
        ShapeId a;
        ShapeId b;
        bool isTrigger = false;
        bool operator<(const Pair& o) const { return key < o.key; }
    };

    b2World world{b2Vec2(0.0f, 0.0f)};
    std::vector<Body> bodies;
    std::vector<Shape> shapes;
    std::vector<std::uint32_t> freeBodies;
    std::vector<std::uint32_t> freeShapes;
    std::vector<Pair> pairs;  // touching after the last step, sorted
    std::vector<Pair> current;
    // Trigger pairs of two shapes on bodies that are not dynamic, as last found, and whether
    // anything may have changed them since: such bodies only move or change when told to, and
    // in a fight they are the items lying about and the arena itself, still for seconds.
    std::vector<Pair> stillPairs;
    bool stillChanged = true;
    // The still bodies that only moved since (a supply box falling): the pairs of the others
    // stay as they were, and only these look again.
    std::vector<std::uint32_t> stillMoved;
    bool searchingAll = false;
    std::vector<ContactEvent> events;
    // Bodies steered for the coming step, with the velocity each goes on at once there: the
    // catching up is for that step alone.
    struct Steered {
        std::uint32_t body = 0;
        b2Vec2 velocity;
    };
    std::vector<Steered> steered;

    // What the broadphase query callback is collecting for.
    enum class Query { TriggerPairs, TriggersTouching, Point, Circle };
    Query query = Query::TriggerPairs;
    std::uint32_t queryShape = 0;
    Vector3 queryPoint;
    b2CircleShape queryCircle;
    QueryFilter queryFilter;
    std::vector<ShapeId>* queryResults = nullptr;

    Impl() {
        world.SetContactFilter(this);
        // A sleeping body would stay put when a script teleports it into a wall, and sleep
        // would cut the last glide of a knock-back short.
        world.SetAllowSleeping(false);
        // No body moves far enough in a step to pass through a wall (a slide moves the
        // transform, not the body), so Box2D's sweeps against that are not needed.
        world.SetContinuousPhysics(false);
    }

    Body& BodyAt(BodyId id) {
        if (!IsLive(id)) {
            ThrowStale("a body");
        }
        return bodies[id.index];
    }
    const Body& BodyAt(BodyId id) const { return const_cast<Impl*>(this)->BodyAt(id); }
    Shape& ShapeAt(ShapeId id) {
        if (!IsLive(id)) {
            ThrowStale("a shape");
        }
        return shapes[id.index];
    }
    const Shape& ShapeAt(ShapeId id) const { return const_cast<Impl*>(this)->ShapeAt(id); }

    bool IsLive(BodyId id) const {
        return id.index < bodies.size() && bodies[id.index].body != nullptr &&
               bodies[id.index].generation == id.generation;
    }
    bool IsLive(ShapeId id) const {
        return id.index < shapes.size() && shapes[id.index].alive &&
               shapes[id.index].generation == id.generation;
    }

    ShapeId IdOf(std::uint32_t slot) const { return {slot, shapes[slot].generation}; }
    BodyId BodyIdOf(std::uint32_t slot) const { return {slot, bodies[slot].generation}; }
    static std::uint32_t SlotOf(b2Fixture* fixture) {
        return static_cast<std::uint32_t>(fixture->GetUserData().pointer);
    }

    float WorldYMin(const Shape& s) const { return bodies[s.body].y + s.yMin; }
    float WorldYMax(const Shape& s) const { return bodies[s.body].y + s.yMax; }
    bool HeightsOverlap(const Shape& a, const Shape& b) const {
        return RangesOverlap(WorldYMin(a), WorldYMax(a), WorldYMin(b), WorldYMax(b));
    }

    // Box2D asks before it keeps a contact, for pairs with a dynamic body: shapes whose
    // heights do not overlap neither push nor touch each other.
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        return HeightsOverlap(shapes[SlotOf(fa)], shapes[SlotOf(fb)]);
    }

    void CreateFixture(std::uint32_t slot) {
        Shape& s = shapes[slot];
        b2FixtureDef def;
        def.shape = &s.Geometry();
        def.density = 0.0f;  // the body's mass is set as a whole
        def.friction = 0.0f;
        def.restitution = 0.0f;
        def.isSensor = s.isTrigger;
        def.userData.pointer = slot;
        s.fixture = bodies[s.body].body->CreateFixture(&def);
    }

    void DestroyFixture(std::uint32_t slot) {
        Shape& s = shapes[slot];
        if (s.fixture != nullptr) {
            bodies[s.body].body->DestroyFixture(s.fixture);
            s.fixture = nullptr;
        }
    }

    // The configured mass whatever the shapes; the rotational inertia, when rotation is free,
    // as if that mass were spread evenly over the shapes.
    void ApplyMass(Body& b) {
        if (b.body->GetType() != b2_dynamicBody) {
            return;
        }
        b2MassData data;
        data.mass = b.mass;
        data.center = b2Vec2(0.0f, 0.0f);
        data.I = 0.0f;
        if (!b.body->IsFixedRotation()) {
            float area = 0.0f;
            float inertia = 0.0f;
            for (const b2Fixture* f = b.body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
                b2MassData unit;
                f->GetShape()->ComputeMass(&unit, 1.0f);
                area += unit.mass;
                inertia += unit.I;
            }
            if (area > 0.0f) {
                data.I = b.mass * inertia / area;
            }
        }
        b.body->SetMassData(&data);
    }

    // Box2D filters a pair when it is made; after a height change, ask again.
    void Refilter(const Body& b) {
        for (const std::uint32_t slot : b.shapes) {
            if (const Shape& s = shapes[slot]; s.fixture != nullptr) {
                s.fixture->Refilter();
            }
        }
    }

    // Room for two touching pairs a shape, so that steps do not grow the lists as contacts
    // come and go; grown by doubling as shapes are added.
    void MakeRoomForPairs() {
        const std::size_t room = 2 * shapes.size();
        if (current.capacity() < room) {
            pairs.reserve(2 * room);
            current.reserve(2 * room);
            stillPairs.reserve(2 * room);
            events.reserve(4 * room);
        }
    }

    void ForgetPairsOf(std::uint32_t slot) {
        std::erase_if(pairs,
                      [slot](const Pair& p) { return p.a.index == slot || p.b.index == slot; });
    }

    void AddPair(std::uint32_t slotA, std::uint32_t slotB, bool isTrigger) {
        if (slotA > slotB) {
            std::swap(slotA, slotB);
        }
        current.push_back(
            {(std::uint64_t{slotA} << 32) | slotB, IdOf(slotA), IdOf(slotB), isTrigger});
    }

    bool Passes(const Shape& s) const {
        return (queryFilter.layerMask & (1u << s.layer)) != 0 &&
               (queryFilter.includeTriggers || !s.isTrigger);
    }

    bool ReportFixture(b2Fixture* fixture) override {
        const std::uint32_t slot = SlotOf(fixture);
        const Shape& other = shapes[slot];
        switch (query) {
            case Query::TriggerPairs: {
                const Shape& trigger = shapes[queryShape];
                // Box2D pairs every shape with those of dynamic bodies.
                if (other.body == trigger.body || fixture->GetBody()->GetType() == b2_dynamicBody) {
                    return true;
                }
                // Two triggers that both look find each other; the lower slot reports.
                if (other.isTrigger && slot < queryShape && Looks(other)) {
                    return true;
                }
                ReportIfTouching(queryShape, slot);
                return true;
            }
            case Query::TriggersTouching: {
                // A solid that moved, asking which still triggers it touches now: those that
                // look for themselves report it.
                const Shape& solid = shapes[queryShape];
                if (other.isTrigger && other.body != solid.body &&
                    fixture->GetBody()->GetType() != b2_dynamicBody && !Looks(other)) {
                    ReportIfTouching(slot, queryShape);
                }
                return true;
            }
            case Query::Point:
                if (Passes(other) && queryPoint.y >= WorldYMin(other) &&
                    queryPoint.y <= WorldYMax(other) && fixture->TestPoint(OnPlane(queryPoint))) {
                    queryResults->push_back(IdOf(slot));
                }
                return true;
            case Query::Circle:
                if (Passes(other) && queryPoint.y >= WorldYMin(other) &&
                    queryPoint.y <= WorldYMax(other) &&
                    b2TestOverlap(&queryCircle, 0, &other.Geometry(), 0,
                                  b2Transform(b2Vec2_zero, b2Rot(0.0f)),
                                  fixture->GetBody()->GetTransform())) {
                    queryResults->push_back(IdOf(slot));
                }
                return true;
        }
        return true;
    }

    // The touching pairs Box2D keeps contacts for: every pair with a dynamic body. A trigger's
    // contact is judged here, where the step left the two bodies, like the pairs found below.
    void CollectContactPairs() {
        for (b2Contact* c = world.GetContactList(); c != nullptr; c = c->GetNext()) {
            b2Fixture* fa = c->GetFixtureA();
            b2Fixture* fb = c->GetFixtureB();
            if (!fa->IsSensor() && !fb->IsSensor()) {
                if (c->IsTouching()) {
                    AddPair(SlotOf(fa), SlotOf(fb), false);
                }
                continue;
            }
            const Shape& a = shapes[SlotOf(fa)];
            const Shape& b = shapes[SlotOf(fb)];
            if (HeightsOverlap(a, b) &&
                b2TestOverlap(&a.Geometry(), 0, &b.Geometry(), 0, fa->GetBody()->GetTransform(),
                              fb->GetBody()->GetTransform())) {
                AddPair(SlotOf(fa), SlotOf(fb), true);
            }
        }
    }

    void ReportIfTouching(std::uint32_t triggerSlot, std::uint32_t otherSlot) {
        const Shape& trigger = shapes[triggerSlot];
        const Shape& other = shapes[otherSlot];
        if (HeightsOverlap(trigger, other) &&
            b2TestOverlap(&trigger.Geometry(), 0, &other.Geometry(), 0,
                          bodies[trigger.body].body->GetTransform(),
                          bodies[other.body].body->GetTransform())) {
            AddPair(triggerSlot, otherSlot, true);
        }
    }

    // Whether a still trigger searches for its own pairs in this step's look.
    bool Looks(const Shape& trigger) const {
        return searchingAll || bodies[trigger.body].stillMoved;
    }

    // A shape that takes part in the still pairs: in play, on an enabled body that is not
    // dynamic.
    bool IsStill(const Shape& s) const {
        if (!s.alive || s.fixture == nullptr) {
            return false;
        }
        const b2Body& body = *bodies[s.body].body;
        return body.IsEnabled() && body.GetType() != b2_dynamicBody;
    }

    void Search(Query kind, std::uint32_t slot) {
        const Shape& s = shapes[slot];
        b2AABB box;
        s.Geometry().ComputeAABB(&box, bodies[s.body].body->GetTransform(), 0);
        query = kind;
        queryShape = slot;
        world.QueryAABB(this, box);
    }

    void MarkStillMoved(std::uint32_t slot) {
        Body& b = bodies[slot];
        if (!b.stillMoved) {
            b.stillMoved = true;
            stillMoved.push_back(slot);
        }
    }

    // Trigger pairs of two shapes on bodies that are not dynamic, which Box2D does not pair:
    // all looked for again when such a body was made, removed or changed; only those of the
    // bodies that moved when that is all that happened; else kept as they were.
    void CollectStillTriggerPairs() {
        const std::size_t first = current.size();
        if (stillChanged) {
            searchingAll = true;
            for (std::uint32_t slot = 0; slot < shapes.size(); ++slot) {
                if (shapes[slot].isTrigger && IsStill(shapes[slot])) {
                    Search(Query::TriggerPairs, slot);
                }
            }
            searchingAll = false;
        } else {
            for (const Pair& p : stillPairs) {
                if (!bodies[shapes[p.a.index].body].stillMoved &&
                    !bodies[shapes[p.b.index].body].stillMoved) {
                    current.push_back(p);
                }
            }
            for (const std::uint32_t body : stillMoved) {
                for (const std::uint32_t slot : bodies[body].shapes) {
                    if (IsStill(shapes[slot])) {
                        Search(
                            shapes[slot].isTrigger ? Query::TriggerPairs : Query::TriggersTouching,
                            slot);
                    }
                }
            }
        }
        if (stillChanged || !stillMoved.empty()) {
            stillPairs.assign(current.begin() + static_cast<std::ptrdiff_t>(first), current.end());
        }
        for (const std::uint32_t body : stillMoved) {
            bodies[body].stillMoved = false;
        }
        stillMoved.clear();
        stillChanged = false;
    }

    void Emit(ContactPhase phase, const Pair& p) {
        events.push_back({phase, p.isTrigger, p.a, p.b});
    }

    // Compares this step's touching pairs with the last step's.
    void EmitEvents() {
        std::sort(current.begin(), current.end());
        events.clear();
        std::size_t i = 0;
        std::size_t j = 0;
        while (i < pairs.size() || j < current.size()) {
            if (j == current.size() || (i < pairs.size() && pairs[i].key < current[j].key)) {
                Emit(ContactPhase::Exit, pairs[i++]);
            } else if (i == pairs.size() || current[j].key < pairs[i].key) {
                Emit(ContactPhase::Enter, current[j]);
                Emit(ContactPhase::Stay, current[j++]);
            } else {
                Emit(ContactPhase::Stay, current[j++]);
                ++i;
            }
        }
        std::swap(pairs, current);
        current.clear();
    }

    void RunQuery(Query kind, const b2AABB& box, std::vector<ShapeId>& results,
                  QueryFilter filter) {
        results.clear();
        query = kind;
        queryFilter = filter;
        queryResults = &results;
        world.QueryAABB(this, box);
        queryResults = nullptr;
        std::sort(results.begin(), results.end(),
                  [](ShapeId a, ShapeId b) { return a.index < b.index; });
    }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

BodyId PhysicsWorld::CreateBody(const BodyDef& def) {
    if (!(def.mass > 0.0f) || !(def.drag >= 0.0f)) {
        throw std::invalid_argument(
            "PhysicsWorld: a body needs a positive mass and a drag of 0 or more");
    }
    std::uint32_t slot;
    if (!impl_->freeBodies.empty()) {
        slot = impl_->freeBodies.back();
        impl_->freeBodies.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(impl_->bodies.size());
        impl_->bodies.emplace_back();
        // Room for every slot to come free, so that a body leaving play allocates nothing.
        impl_->freeBodies.reserve(impl_->bodies.capacity());
    }
    b2BodyDef bd;
    bd.type = Box2DType(def.type);
    bd.position = OnPlane(def.position);
    bd.angle = AngleOf(def.yaw);
    bd.linearDamping = def.drag;
    bd.fixedRotation = def.freezeRotation;
    bd.allowSleep = false;
    Impl::Body& b = impl_->bodies[slot];
    b.body = impl_->world.CreateBody(&bd);
    impl_->stillChanged = true;
    b.y = def.position.y;
    b.mass = def.mass;
    b.userData = def.userData;
    impl_->ApplyMass(b);
    return {slot, b.generation};
}

void PhysicsWorld::DestroyBody(BodyId body) {
    if (!impl_->IsLive(body)) {
        return;
    }
    Impl::Body& b = impl_->bodies[body.index];
    for (const std::uint32_t slot : b.shapes) {
        impl_->ForgetPairsOf(slot);
        Impl::Shape& s = impl_->shapes[slot];
        s.alive = false;
        s.fixture = nullptr;  // Box2D frees the fixtures with the body
        s.generation = NextGeneration(s.generation);
        impl_->freeShapes.push_back(slot);
    }
    b.shapes.clear();
    impl_->world.DestroyBody(b.body);
    impl_->stillChanged = true;
    b.body = nullptr;
    b.generation = NextGeneration(b.generation);
    impl_->freeBodies.push_back(body.index);
}

bool PhysicsWorld::IsValid(BodyId body) const {
    return impl_->IsLive(body);
}

std::size_t PhysicsWorld::BodyCount() const {
    return static_cast<std::size_t>(impl_->world.GetBodyCount());
}

void PhysicsWorld::SetEnabled(BodyId body, bool enabled) {
    Impl::Body& b = impl_->BodyAt(body);
    if (b.body->IsEnabled() == enabled) {
        return;
    }
    if (!enabled) {
        for (const std::uint32_t slot : b.shapes) {
            impl_->ForgetPairsOf(slot);
        }
    }
    b.body->SetEnabled(enabled);
    impl_->stillChanged = true;
}

bool PhysicsWorld::IsEnabled(BodyId body) const {
    return impl_->IsLive(body) && impl_->bodies[body.index].body->IsEnabled();
}

BodyType PhysicsWorld::Type(BodyId body) const {
    switch (impl_->BodyAt(body).body->GetType()) {
        case b2_staticBody:
            return BodyType::Static;
        case b2_kinematicBody:
            return BodyType::Kinematic;
        case b2_dynamicBody:
            return BodyType::Dynamic;
    }
    return BodyType::Static;
}

void PhysicsWorld::SetType(BodyId body, BodyType type) {
    Impl::Body& b = impl_->BodyAt(body);
    b.body->SetType(Box2DType(type));
    impl_->ApplyMass(b);
    impl_->stillChanged = true;
}

Vector3 PhysicsWorld::Position(BodyId body) const {
    const Impl::Body& b = impl_->BodyAt(body);
    const b2Vec2 p = b.body->GetPosition();
    return {p.x, b.y, p.y};
}

float PhysicsWorld::Yaw(BodyId body) const {
    return YawOf(impl_->BodyAt(body).body->GetAngle());
}

void PhysicsWorld::Teleport(BodyId body, Vector3 position, float yaw) {
    Impl::Body& b = impl_->BodyAt(body);
    b.body->SetTransform(OnPlane(position), AngleOf(yaw));
    if (b.body->GetType() != b2_dynamicBody) {
        impl_->MarkStillMoved(body.index);
    }
    if (position.y != b.y) {
        b.y = position.y;
        impl_->Refilter(b);
    }
}

Vector3 PhysicsWorld::Velocity(BodyId body) const {
    const b2Vec2 v = impl_->BodyAt(body).body->GetLinearVelocity();
    return {v.x, 0.0f, v.y};
}

void PhysicsWorld::SetVelocity(BodyId body, Vector3 velocity) {
    impl_->BodyAt(body).body->SetLinearVelocity(OnPlane(velocity));
}

void PhysicsWorld::SteerTo(BodyId body, Vector3 position, float yaw, Vector3 velocity, float dt) {
    b2Body& b = *impl_->BodyAt(body).body;
    impl_->steered.push_back({body.index, OnPlane(velocity)});
    const b2Vec2 drift = OnPlane(position) - b.GetPosition();
    // The step takes the drag off first; what is left carries the body all the way.
    const float undrag = 1.0f + dt * b.GetLinearDamping();
    b.SetLinearVelocity(undrag * (OnPlane(velocity) + (1.0f / dt) * drift));
    const float turn = Remainder(AngleOf(yaw) - b.GetAngle(), 2.0f * std::numbers::pi_v<float>);
    b.SetAngularVelocity(turn / dt);
}

void PhysicsWorld::AddImpulse(BodyId body, Vector3 impulse) {
    impl_->BodyAt(body).body->ApplyLinearImpulseToCenter(OnPlane(impulse), true);
}

float PhysicsWorld::Mass(BodyId body) const {
    return impl_->BodyAt(body).mass;
}

void PhysicsWorld::SetMass(BodyId body, float mass) {
    if (!(mass > 0.0f)) {
        throw std::invalid_argument("PhysicsWorld: a body's mass must be positive");
    }
    Impl::Body& b = impl_->BodyAt(body);
    b.mass = mass;
    impl_->ApplyMass(b);
}

float PhysicsWorld::Drag(BodyId body) const {
    return impl_->BodyAt(body).body->GetLinearDamping();
}

void PhysicsWorld::SetDrag(BodyId body, float drag) {
    if (!(drag >= 0.0f)) {
        throw std::invalid_argument("PhysicsWorld: a body's drag must be 0 or more");
    }
    impl_->BodyAt(body).body->SetLinearDamping(drag);
}

bool PhysicsWorld::FreezeRotation(BodyId body) const {
    return impl_->BodyAt(body).body->IsFixedRotation();
}

void PhysicsWorld::SetFreezeRotation(BodyId body, bool freeze) {
    Impl::Body& b = impl_->BodyAt(body);
    b.body->SetFixedRotation(freeze);
    impl_->ApplyMass(b);
}

std::uintptr_t PhysicsWorld::UserData(BodyId body) const {
    return impl_->BodyAt(body).userData;
}

ShapeId PhysicsWorld::CreateShape(BodyId body, const ShapeDef& def) {
    Impl::Body& b = impl_->BodyAt(body);
    if (!(def.yMax > def.yMin)) {
        throw std::invalid_argument("PhysicsWorld: a shape's height range needs yMax above yMin");
    }
    if (def.layer < 0 || def.layer > MAX_LAYER) {
        throw std::invalid_argument("PhysicsWorld: a shape's layer must be 0 to 31");
    }
    Impl::Shape s;
    s.type = def.type;
    switch (def.type) {
        case ShapeType::Circle:
            if (!(def.radius > 0.0f)) {
                throw std::invalid_argument("PhysicsWorld: a circle needs a positive radius");
            }
            s.circle.m_p = OnPlane(def.center);
            s.circle.m_radius = def.radius;
            break;
        case ShapeType::Box:
            if (!(def.size.x > 0.0f) || !(def.size.z > 0.0f)) {
                throw std::invalid_argument("PhysicsWorld: a box needs a positive size on x and z");
            }
            s.polygon.SetAsBox(def.size.x * 0.5f, def.size.z * 0.5f, OnPlane(def.center),
                               AngleOf(def.yaw));
            break;
        case ShapeType::Polygon: {
            const int32 count = static_cast<int32>(def.points.size());
            if (count < 3 || count > b2_maxPolygonVertices) {
                throw std::invalid_argument("PhysicsWorld: a polygon needs 3 to 8 points");
            }
            b2Vec2 points[b2_maxPolygonVertices];
            for (int32 i = 0; i < count; ++i) {
                points[i] = OnPlane(def.center + def.points[static_cast<std::size_t>(i)]);
            }
            // Box2D wraps the points in their convex hull; a hull with fewer corners than
            // points means the outline was not convex.
            s.polygon.Set(points, count);
            if (s.polygon.m_count != count) {
                throw std::invalid_argument("PhysicsWorld: a polygon's outline must be convex");
            }
            break;
        }
    }
    s.alive = true;
    s.body = body.index;
    s.yMin = def.yMin;
    s.yMax = def.yMax;
    s.isTrigger = def.isTrigger;
    s.layer = def.layer;
    s.userData = def.userData;

    std::uint32_t slot;
    if (!impl_->freeShapes.empty()) {
        slot = impl_->freeShapes.back();
        impl_->freeShapes.pop_back();
        s.generation = impl_->shapes[slot].generation;
        impl_->shapes[slot] = s;
    } else {
        slot = static_cast<std::uint32_t>(impl_->shapes.size());
        impl_->shapes.push_back(s);
        impl_->freeShapes.reserve(impl_->shapes.capacity());
    }
    b.shapes.push_back(slot);
    impl_->MakeRoomForPairs();
    impl_->CreateFixture(slot);
    impl_->stillChanged = true;
    impl_->ApplyMass(b);
    return impl_->IdOf(slot);
}

void PhysicsWorld::DestroyShape(ShapeId shape) {
    if (!impl_->IsLive(shape)) {
        return;
    }
    Impl::Shape& s = impl_->shapes[shape.index];
    Impl::Body& b = impl_->bodies[s.body];
    impl_->ForgetPairsOf(shape.index);
    impl_->DestroyFixture(shape.index);
    impl_->stillChanged = true;
    std::erase(b.shapes, shape.index);
    impl_->ApplyMass(b);
    s.alive = false;
    s.generation = NextGeneration(s.generation);
    impl_->freeShapes.push_back(shape.index);
}

bool PhysicsWorld::IsValid(ShapeId shape) const {
    return impl_->IsLive(shape);
}

void PhysicsWorld::SetEnabled(ShapeId shape, bool enabled) {
    const Impl::Shape& s = impl_->ShapeAt(shape);
    if ((s.fixture != nullptr) == enabled) {
        return;
    }
    if (enabled) {
        impl_->CreateFixture(shape.index);
    } else {
        impl_->ForgetPairsOf(shape.index);
        impl_->DestroyFixture(shape.index);
    }
    impl_->stillChanged = true;
    impl_->ApplyMass(impl_->bodies[s.body]);
}

bool PhysicsWorld::IsEnabled(ShapeId shape) const {
    if (!impl_->IsLive(shape)) {
        return false;
    }
    const Impl::Shape& s = impl_->shapes[shape.index];
    return s.fixture != nullptr && impl_->bodies[s.body].body->IsEnabled();
}

BodyId PhysicsWorld::Body(ShapeId shape) const {
    return impl_->BodyIdOf(impl_->ShapeAt(shape).body);
}

bool PhysicsWorld::IsTrigger(ShapeId shape) const {
    return impl_->ShapeAt(shape).isTrigger;
}

int PhysicsWorld::Layer(ShapeId shape) const {
    return impl_->ShapeAt(shape).layer;
}

std::uintptr_t PhysicsWorld::UserData(ShapeId shape) const {
    return impl_->ShapeAt(shape).userData;
}

void PhysicsWorld::Step(float dt) {
    // Box2D solves every awake body that is not static as an island of its own, a kinematic
    // one standing still included (the items lying in the arena): those sleep instead, which
    // changes nothing about them. A velocity set wakes a body, and so does a touch by a body
    // that moves.
    for (std::uint32_t slot = 0; slot < impl_->bodies.size(); ++slot) {
        const Impl::Body& b = impl_->bodies[slot];
        if (b.body == nullptr || b.body->GetType() != b2_kinematicBody || !b.body->IsAwake()) {
            continue;
        }
        if (b.body->GetLinearVelocity() == b2Vec2_zero && b.body->GetAngularVelocity() == 0.0f) {
            b.body->SetAwake(false);
        } else {
            impl_->MarkStillMoved(slot);  // it moves in this step
        }
    }
    impl_->world.Step(dt, VELOCITY_ITERATIONS, POSITION_ITERATIONS);
    for (const Impl::Steered& s : impl_->steered) {
        if (b2Body* b = impl_->bodies[s.body].body; b != nullptr) {
            b->SetLinearVelocity(s.velocity);
            b->SetAngularVelocity(0.0f);
        }
    }
    impl_->steered.clear();
    impl_->current.clear();
    impl_->CollectContactPairs();
    impl_->CollectStillTriggerPairs();
    impl_->EmitEvents();
}

std::span<const ContactEvent> PhysicsWorld::ContactEvents() const {
    return impl_->events;
}

std::size_t PhysicsWorld::ContactEventCapacity() const {
    return impl_->events.capacity();
}

void PhysicsWorld::OverlapPoint(Vector3 point, std::vector<ShapeId>& results,
                                QueryFilter filter) const {
    impl_->queryPoint = point;
    b2AABB box;
    box.lowerBound = OnPlane(point);
    box.upperBound = OnPlane(point);
    impl_->RunQuery(Impl::Query::Point, box, results, filter);
}

void PhysicsWorld::OverlapCircle(Vector3 center, float radius, std::vector<ShapeId>& results,
                                 QueryFilter filter) const {
    impl_->queryPoint = center;
    impl_->queryCircle.m_p = OnPlane(center);
    impl_->queryCircle.m_radius = radius;
    b2AABB box;
    impl_->queryCircle.ComputeAABB(&box, b2Transform(b2Vec2_zero, b2Rot(0.0f)), 0);
    impl_->RunQuery(Impl::Query::Circle, box, results, filter);
}

}  // namespace engine

// Box2D times every step, and every island within it, for a profile that only its own test
// bed reads; on Linux each reading is a gettimeofday, and with twenty characters each an
// island of its own that was a tenth of a fight's frame (bench/ScenesBench.cpp). The packaged
// library is built with that timing on and calls its timer through the dynamic linker, so
// these definitions in the program take its place: the profile reads 0 and nothing asks the
// clock.
b2Timer::b2Timer() = default;

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const {
    return 0.0f;
}
