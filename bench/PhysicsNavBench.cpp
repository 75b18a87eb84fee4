// What a frame of physics and agents costs on a 60 × 60 arena with walls (map "14"): one
// fixed step of 0.02 s plus one update of the agents, each agent's circle body following it
// and wandering from point to point. Measured three ways doing the same work: through the whole
// engine (scene objects with Rigidbody, SphereCollider, NavMeshAgent and a wandering component,
// run by the World's frame loop), through the engine's wrappers alone (PhysicsWorld, NavCrowd),
// and as a plain loop straight over Box2D and DetourCrowd, to show what the engine adds;
// "allocs/frame" counts the operator new calls of the timed frames. Also:
// building a map's navigation mesh, and the agents' update by avoidance quality.
//
//     bench_physics_nav --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/core/World.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "match/map/MapData.h"

namespace {

using engine::Vector3;

constexpr float STEP = 0.02f;
constexpr float RADIUS = 0.5f;
constexpr float SPEED = 5.0f;
constexpr float ACCELERATION = 12.0f;
constexpr float DRAG = 4.0f;
// A wanderer this close to its point picks the next, as the bots do.
constexpr float NEAR_ENOUGH = 5.0f;
constexpr int WARM_UP_FRAMES = 100;
constexpr float DEG_TO_RAD = std::numbers::pi_v<float> / 180.0f;

// The arena, its mesh and the points the agents wander between, shared by every benchmark.
struct Arena {
    MapData map = MapData::LoadNamed("14");
    engine::NavMesh mesh = engine::NavMesh::Build(map.NavMeshInput(RADIUS));
    std::vector<Vector3> points;

    Arena() {
        std::mt19937 random(7);
        const engine::Bounds bounds = map.FloorBounds();
        std::uniform_real_distribution<float> x(bounds.min().x, bounds.max().x);
        std::uniform_real_distribution<float> z(bounds.min().z, bounds.max().z);
        while (points.size() < 4096) {
            if (const std::optional<Vector3> p =
                    mesh.SamplePosition({x(random), 0.0f, z(random)}, 1.0f)) {
                points.push_back(*p);
            }
        }
    }

    static const Arena& Get() {
        static const Arena arena;
        return arena;
    }
};

engine::NavAgentParams AgentParams(engine::NavAvoidance avoidance) {
    engine::NavAgentParams p;
    p.radius = RADIUS;
    p.speed = SPEED;
    p.acceleration = ACCELERATION;
    p.avoidance = avoidance;
    return p;
}

// ---- through the engine's wrappers of the libraries ---------------------------------------

struct WrapperFrame {
    const Arena& arena = Arena::Get();
    engine::PhysicsWorld world;
    engine::NavCrowd crowd;
    std::vector<engine::NavAgentId> agents;
    std::vector<engine::BodyId> bodies;
    std::vector<std::size_t> targets;
    std::size_t nextPoint = 0;
    std::size_t contacts = 0;

    WrapperFrame(int count, engine::NavAvoidance avoidance) : crowd(arena.mesh, count, RADIUS) {
        // The floor, tagged "Ground" in a match: the characters stand on it without touching.
        for (const std::vector<Vector3>& piece : arena.map.floor) {
            engine::ShapeDef floor;
            floor.type = engine::ShapeType::Polygon;
            floor.points = piece;
            floor.yMin = -1.0f;
            floor.yMax = 0.0f;
            world.CreateShape(world.CreateBody({}), floor);
        }
        for (const MapWall& wall : arena.map.walls) {
            engine::BodyDef def;
            def.position = {wall.center.x, wall.center.y - wall.size.y * 0.5f, wall.center.z};
            def.yaw = wall.yaw;
            engine::ShapeDef box;
            box.type = engine::ShapeType::Box;
            box.size = wall.size;
            box.yMax = wall.size.y;
            world.CreateShape(world.CreateBody(def), box);
        }
        for (int i = 0; i < count; ++i) {
            const Vector3 start = arena.points[static_cast<std::size_t>(i) % arena.points.size()];
            agents.push_back(crowd.AddAgent(start, AgentParams(avoidance)));
            engine::BodyDef def;
            def.type = engine::BodyType::Dynamic;
            def.position = start;
            def.drag = DRAG;
            bodies.push_back(world.CreateBody(def));
            engine::ShapeDef circle;
            circle.radius = RADIUS;
            world.CreateShape(bodies.back(), circle);
            targets.push_back(NextPoint());
            crowd.SetDestination(agents.back(), arena.points[targets.back()]);
        }
    }

    std::size_t NextPoint() { return (nextPoint = (nextPoint + 7919) % arena.points.size()); }

    void Physics() {
        for (std::size_t i = 0; i < agents.size(); ++i) {
            world.Teleport(bodies[i], crowd.Position(agents[i]), 0.0f);
        }
        world.Step(STEP);
        contacts += world.ContactEvents().size();
    }

    void Agents() {
        crowd.Update(STEP);
        for (std::size_t i = 0; i < agents.size(); ++i) {
            const Vector3 p = crowd.Position(agents[i]);
            const Vector3 target = arena.points[targets[i]];
            if ((p - target).sqrMagnitude() < NEAR_ENOUGH * NEAR_ENOUGH) {
                targets[i] = NextPoint();
                crowd.SetDestination(agents[i], arena.points[targets[i]]);
            }
        }
    }

    void Frame() {
        Physics();
        Agents();
    }
};

// ---- through the whole engine: objects, components and the frame loop --------------------

// What a bot does between its physics steps: head for the next point once near the last.
class Wanderer : public engine::Component {
  public:
    Wanderer(const Arena& a, std::size_t first) : arena_(a), point_(first) {}
    void Start() override {
        agent_ = GetComponent<engine::NavMeshAgent>();
        agent_->SetDestination(Target());
    }
    void Update() override {
        if ((transform().position() - Target()).sqrMagnitude() < NEAR_ENOUGH * NEAR_ENOUGH) {
            point_ = (point_ + 7919) % arena_.points.size();
            agent_->SetDestination(Target());
        }
    }

  private:
    Vector3 Target() const { return arena_.points[point_]; }
    const Arena& arena_;
    std::size_t point_;
    engine::NavMeshAgent* agent_ = nullptr;
};

struct ComponentFrame {
    const Arena& arena = Arena::Get();
    engine::World world;
    double now = 0.0;
    std::size_t contacts = 0;

    explicit ComponentFrame(int count) {
        // Planned at every frame, as the plain loop and the wrappers are: the same work.
        engine::GameObject::Create("NavMesh")->AddComponent<engine::NavMeshSurface>(
            engine::NavMesh::Build(arena.map.NavMeshInput(RADIUS)), count, 0.0f);
        const engine::Bounds floor = arena.map.FloorBounds();
        auto* ground = engine::GameObject::Create("Ground")->AddComponent<engine::BoxCollider>();
        ground->SetSize({floor.size().x, 1.0f, floor.size().z});
        ground->SetCenter({floor.center.x, -0.5f, floor.center.z});
        for (const MapWall& wall : arena.map.walls) {
            engine::GameObject* object = engine::GameObject::Create("Wall");
            object->transform().SetPosition(wall.center);
            object->transform().SetRotation(engine::Quaternion::Euler(0.0f, wall.yaw, 0.0f));
            object->AddComponent<engine::BoxCollider>()->SetSize(wall.size);
        }
        for (int i = 0; i < count; ++i) {
            const std::size_t start = static_cast<std::size_t>(i) % arena.points.size();
            engine::GameObject* bot = engine::GameObject::Create("Bot");
            bot->transform().SetPosition(arena.points[start]);
            bot->AddComponent<engine::Rigidbody>()->SetDrag(DRAG);
            auto* body = bot->AddComponent<engine::SphereCollider>();
            body->SetRadius(RADIUS);
            body->SetCenter({0.0f, RADIUS, 0.0f});
            auto* agent = bot->AddComponent<engine::NavMeshAgent>();
            agent->SetRadius(RADIUS);
            agent->SetSpeed(SPEED);
            agent->SetAcceleration(ACCELERATION);
            bot->AddComponent<Wanderer>(arena, (start * 7919 + 1) % arena.points.size());
        }
    }

    // One frame as long as one physics step: one step, then one move of the agents.
    void Frame() {
        now += STEP;
        world.Frame(STEP, now);
        contacts += engine::PhysicsSystem::Get().world().ContactEvents().size();
    }
};

// ---- the plain loop ----------------------------------------------------------------------

struct PlainFrame {
    const Arena& arena = Arena::Get();
    b2World world{b2Vec2(0.0f, 0.0f)};
    dtCrowd* crowd = dtAllocCrowd();
    std::vector<int> agents;
    std::vector<b2Body*> bodies;
    std::vector<std::size_t> targets;
    std::size_t nextPoint = 0;
    std::size_t contacts = 0;

    explicit PlainFrame(int count) {
        world.SetAllowSleeping(false);
        world.SetContinuousPhysics(false);
        for (const MapWall& wall : arena.map.walls) {
            b2BodyDef def;
            def.position.Set(wall.center.x, wall.center.z);
            def.angle = -wall.yaw * DEG_TO_RAD;
            b2PolygonShape box;
            box.SetAsBox(wall.size.x * 0.5f, wall.size.z * 0.5f);
            world.CreateBody(&def)->CreateFixture(&box, 0.0f);
        }
        crowd->init(count, RADIUS, arena.mesh.DetourMesh());
        dtObstacleAvoidanceParams low = *crowd->getObstacleAvoidanceParams(0);
        low.adaptiveDivs = 5;
        low.adaptiveRings = 2;
        low.adaptiveDepth = 1;
        crowd->setObstacleAvoidanceParams(0, &low);
        dtCrowdAgentParams params{};
        params.radius = RADIUS;
        params.height = 2.0f;
        params.maxAcceleration = ACCELERATION;
        params.maxSpeed = SPEED;
        params.collisionQueryRange = RADIUS * 5.0f;
        params.pathOptimizationRange = RADIUS * 5.0f;
        params.separationWeight = 2.0f;
        params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO |
                             DT_CROWD_SEPARATION | DT_CROWD_OBSTACLE_AVOIDANCE;
        for (int i = 0; i < count; ++i) {
            const Vector3 start = arena.points[static_cast<std::size_t>(i) % arena.points.size()];
            const float p[3] = {start.x, start.y, start.z};
            agents.push_back(crowd->addAgent(p, &params));
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(start.x, start.z);
            def.fixedRotation = true;
            def.linearDamping = DRAG;
            b2Body* body = world.CreateBody(&def);
            b2CircleShape circle;
            circle.m_radius = RADIUS;
            body->CreateFixture(&circle, 1.0f / (std::numbers::pi_v<float> * RADIUS * RADIUS));
            bodies.push_back(body);
            targets.push_back(NextPoint());
            Request(agents.back(), arena.points[targets.back()]);
        }
    }

    ~PlainFrame() { dtFreeCrowd(crowd); }

    std::size_t NextPoint() { return (nextPoint = (nextPoint + 7919) % arena.points.size()); }

    void Request(int agent, Vector3 target) {
        const float p[3] = {target.x, target.y, target.z};
        dtPolyRef ref = 0;
        float nearest[3];
        crowd->getNavMeshQuery()->findNearestPoly(p, crowd->getQueryHalfExtents(),
                                                  crowd->getFilter(0), &ref, nearest);
        crowd->requestMoveTarget(agent, ref, nearest);
    }

    void Physics() {
        for (std::size_t i = 0; i < agents.size(); ++i) {
            const float* p = crowd->getAgent(agents[i])->npos;
            bodies[i]->SetTransform(b2Vec2(p[0], p[2]), 0.0f);
        }
        world.Step(STEP, 8, 3);
        for (b2Contact* c = world.GetContactList(); c != nullptr; c = c->GetNext()) {
            contacts += c->IsTouching() ? 1 : 0;
        }
    }

    void Agents() {
        crowd->update(STEP, nullptr);
        for (std::size_t i = 0; i < agents.size(); ++i) {
            const float* p = crowd->getAgent(agents[i])->npos;
            const Vector3 target = arena.points[targets[i]];
            const float t[3] = {target.x, target.y, target.z};
            if (dtVdist2DSqr(p, t) < NEAR_ENOUGH * NEAR_ENOUGH) {
                targets[i] = NextPoint();
                Request(agents[i], arena.points[targets[i]]);
            }
        }
    }

    void Frame() {
        Physics();
        Agents();
    }
};

template <class Scene>
void RunFrames(benchmark::State& state, Scene& scene) {
    for (int i = 0; i < WARM_UP_FRAMES; ++i) {
        scene.Frame();
    }
    const long before = allocation_counter::Allocations();
    for (auto _ : state) {
        scene.Frame();
    }
    benchmark::DoNotOptimize(scene.contacts);
    state.counters["allocs/frame"] =
        benchmark::Counter(allocation_counter::PerFrame(before, state.iterations()));
}

void BM_PlainFrame(benchmark::State& state) {
    PlainFrame scene(static_cast<int>(state.range(0)));
    RunFrames(state, scene);
}

void BM_WrapperFrame(benchmark::State& state) {
    WrapperFrame scene(static_cast<int>(state.range(0)), engine::NavAvoidance::Low);
    RunFrames(state, scene);
}

void BM_EngineFrame(benchmark::State& state) {
    ComponentFrame scene(static_cast<int>(state.range(0)));
    RunFrames(state, scene);
}

// The agents alone, by avoidance quality (0 None, 1 Low, 2 Medium, 3 Good, 4 High).
void BM_AgentsByAvoidance(benchmark::State& state) {
    WrapperFrame scene(static_cast<int>(state.range(1)),
                       static_cast<engine::NavAvoidance>(state.range(0)));
    for (int i = 0; i < WARM_UP_FRAMES; ++i) {
        scene.Agents();
    }
    for (auto _ : state) {
        scene.Agents();
    }
}

void BM_NavMeshBuild(benchmark::State& state) {
    static const char* const MAPS[] = {"14", "15", "11"};
    const char* name = MAPS[state.range(0)];
    const MapData map = MapData::LoadNamed(name);
    engine::NavMeshInput input = map.NavMeshInput(RADIUS);
    // A mesh once built is kept for the process and shared. Each build here asks for agents a
    // hair taller than the last, which is a new mesh of the same work: the height rounds to
    // the same number of cells.
    input.agentHeight -= 0.05f;
    for (auto _ : state) {
        input.agentHeight += 1e-6f;
        engine::NavMesh mesh = engine::NavMesh::Build(input);
        benchmark::DoNotOptimize(mesh.PolygonCount());
    }
    state.SetLabel(std::string("map ") + name);
}

BENCHMARK(BM_PlainFrame)->Arg(20)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WrapperFrame)->Arg(20)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineFrame)->Arg(20)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AgentsByAvoidance)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {100}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NavMeshBuild)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
