#include "engine/nav/NavCrowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

#include "engine/nav/NearestPolygon.h"

namespace engine {
namespace {

// The adaptive sampler's divisions, rings and depth for Low, Medium, Good and High.
struct AvoidanceQuality {
    unsigned char divisions;
    unsigned char rings;
    unsigned char depth;
};
constexpr AvoidanceQuality AVOIDANCE_QUALITIES[] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};

// How far around itself an agent looks for others and for the mesh's edges, in radii. Two
// and a half bodies ahead is enough to steer round in a small arena; looking as far again
// costs the crowd a fifth more (bench/PhysicsNavBench.cpp).
constexpr float COLLISION_QUERY_RADII = 5.0f;
// Destinations closer together than this are the same destination.
constexpr float SAME_DESTINATION_SQR = 0.01f * 0.01f;
// An agent this close to its destination has arrived.
constexpr float ARRIVED = 0.01f;
// Frame lengths summed in single precision miss a planning step by a little; this close to
// a step is a step.
constexpr float ON_TIME = 1e-6f;
// A coasting move looks no farther than the polygons it crosses in a frame.
constexpr int COAST_QUERY_NODES = 64;

dtCrowdAgentParams ToDetour(const NavAgentParams& p) {
    dtCrowdAgentParams d{};
    d.radius = p.radius;
    d.height = p.height;
    d.maxAcceleration = p.acceleration;
    d.maxSpeed = p.speed;
    d.collisionQueryRange = p.radius * COLLISION_QUERY_RADII;
    d.pathOptimizationRange = d.collisionQueryRange;  // unused (see below), must be positive
    d.separationWeight = p.separationWeight;
    // No visibility shortcuts along the corridor: the straight path through the corridor's
    // corners already cuts across open floor, and the ray every agent casts for it each frame
    // was a fifth of the crowd's time (bench/PhysicsNavBench.cpp).
    d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO;
    if (p.separationWeight > 0.0f) {
        d.updateFlags |= DT_CROWD_SEPARATION;
    }
    if (p.avoidance != NavAvoidance::None) {
        d.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        d.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(p.avoidance) - 1);
    }
    return d;
}

Vector3 FromDetour(const float* v) {
    return {v[0], v[1], v[2]};
}

}  // namespace

struct NavCrowd::Impl {
    struct Agent {
        // DetourCrowd's own agent in this slot (its agents stay where the crowd made them);
        // the frame's passes read it through here rather than through a call per agent.
        dtCrowdAgent* detour = nullptr;
        unsigned generation = 1;
        bool active = false;
        NavAgentParams params;
        bool hasDestination = false;
        Vector3 destination;  // on the mesh
        // The point last asked for, whose nearest mesh point `destination` is (or lies within
        // the same-destination distance of).
        Vector3 requested;
        bool stopped = false;
        // DetourCrowd follows the path; the last stretch is ours, so that the agent slows
        // down within its acceleration and stands once there.
        enum class Course { Following, Approaching, Arrived };
        Course course = Course::Following;
        // Asked to stand (no destination, stopped or arrived): it steers round nobody.
        bool standing = true;
        // The polygon the last destination asked for was found on: a walker chasing another
        // asks for a point a little further every step.
        dtPolyRef destinationPolygon = 0;
        // The polygon a coasting walker last stood on: its outline, and its height (NaN when
        // it is not level).
        struct Underfoot {
            dtPolyRef polygon = 0;
            float height = std::numeric_limits<float>::quiet_NaN();
            int vertices = 0;
            float outline[DT_VERTS_PER_POLYGON * 3] = {};
        };
        Underfoot underfoot;
    };

    dtCrowd* crowd = nullptr;
    // The crowd keeps its own query to itself; coasting moves agents through this one.
    dtNavMeshQuery* coastQuery = nullptr;
    const dtNavMesh* mesh = nullptr;
    const LevelHeights* levels = nullptr;  // of `mesh`
    std::vector<Agent> agents;
    // The indices of the live agents, in order: the crowd has room for many more than a
    // match walks, and the frame's pass over the agents goes through these alone.
    std::vector<int> live;
    float maxAgentRadius = 0.0f;
    float planningStep = 0.0f;
    // Game time since the last plan, the frame that planned included.
    float sincePlan = 0.0f;

    ~Impl() {
        dtFreeNavMeshQuery(coastQuery);
        dtFreeCrowd(crowd);
    }

    // One step of DetourCrowd over the frame's `dt` seconds, then our own end of each path.
    // The velocities stood for the `span` seconds since the last plan and will stand about as
    // long again: they may change now by as much as the accelerations allow over that span.
    void Plan(float dt, float span) {
        const float catchUp = span / dt;
        if (catchUp > 1.0f) {
            for (const int index : live) {
                Detour(index).params.maxAcceleration =
                    agents[static_cast<std::size_t>(index)].params.acceleration * catchUp;
            }
        }
        crowd->update(dt, nullptr);
        if (catchUp > 1.0f) {
            for (const int index : live) {
                Detour(index).params.maxAcceleration =
                    agents[static_cast<std::size_t>(index)].params.acceleration;
            }
        }
        for (const int index : live) {
            Agent& a = agents[static_cast<std::size_t>(index)];
            if (a.stopped || !a.hasDestination || a.course == Agent::Course::Arrived ||
                Detour(index).state != DT_CROWDAGENT_STATE_WALKING) {
                continue;
            }
            if (a.course == Agent::Course::Following) {
                CheckTheEndOfThePath(index, span);
            } else {
                Approach(index, span);
            }
        }
    }

    // Between plans the walkers go on at the velocities last planned, along the floor as
    // DetourCrowd moves them (round no one: the next plan keeps them apart).
    void Coast(float dt) {
        for (const int index : live) {
            dtCrowdAgent* ag = &Detour(index);
            if (ag->state != DT_CROWDAGENT_STATE_WALKING || dtVlenSqr(ag->vel) == 0.0f) {
                continue;
            }
            float next[3];
            dtVmad(next, ag->npos, ag->vel, dt);
            Agent& a = agents[static_cast<std::size_t>(index)];
            const float end[3] = {a.destination.x, a.destination.y, a.destination.z};
            if (a.course == Agent::Course::Approaching &&
                dtVdist2DSqr(ag->npos, next) >= dtVdist2DSqr(ag->npos, end)) {
                // The brakes come on at the next plan; meanwhile it stops on its destination
                // rather than pass it.
                next[0] = a.destination.x;
                next[2] = a.destination.z;
            }
            if (StaysOnLevelPolygon(a, *ag, next)) {
                continue;
            }
            ag->corridor.movePosition(next, coastQuery,
                                      crowd->getFilter(ag->params.queryFilterType));
            dtVcopy(ag->npos, ag->corridor.getPos());
        }
    }

    // A walker's move that ends on the level polygon it stands on ends where the corridor's
    // own move would put it, at that polygon's height; it is made without the corridor's
    // search of the surface, which was a twentieth of a crowded frame. The corridor itself
    // catches up at the next plan, from where it was to where the walker is then: its start
    // lies on the same polygon, so it finds the same corners.
    //
    // A walker mostly stays on one polygon for many frames: it keeps that polygon's outline.
    bool StaysOnLevelPolygon(Agent& a, dtCrowdAgent& ag, float* next) const {
        const dtPolyRef ref = ag.corridor.getFirstPoly();
        Agent::Underfoot& under = a.underfoot;
        if (ref != under.polygon) {
            under.polygon = ref;
            under.height = levels->Of(ref);
            const dtMeshTile* tile = nullptr;
            const dtPoly* poly = nullptr;
            if (!std::isnan(under.height) &&
                dtStatusFailed(mesh->getTileAndPolyByRef(ref, &tile, &poly))) {
                under.height = std::numeric_limits<float>::quiet_NaN();
            }
            under.vertices =
                std::isnan(under.height) ? 0 : CopyOutline(*tile, *poly, under.outline);
        }
        if (std::isnan(under.height) || !dtPointInPolygon(next, under.outline, under.vertices)) {
            return false;
        }
        next[1] = under.height;
        dtVcopy(ag.npos, next);
        return true;
    }

    dtCrowdAgent& Detour(int index) { return *agents[static_cast<std::size_t>(index)].detour; }

    Agent& At(NavAgentId id) {
        if (!IsLive(id)) {
            throw std::logic_error("NavCrowd: the agent handle refers to no agent");
        }
        return agents[static_cast<std::size_t>(id.index)];
    }
    const Agent& At(NavAgentId id) const { return const_cast<Impl*>(this)->At(id); }
    bool IsLive(NavAgentId id) const {
        return id.index >= 0 && static_cast<std::size_t>(id.index) < agents.size() &&
               agents[static_cast<std::size_t>(id.index)].active &&
               agents[static_cast<std::size_t>(id.index)].generation == id.generation;
    }

    void CheckParams(const NavAgentParams& p) const {
        if (!(p.radius > 0.0f) || p.radius > maxAgentRadius) {
            throw std::invalid_argument(fmt::format(
                "NavCrowd: an agent's radius ({}) must be above 0 and at most the crowd's largest "
                "({})",
                p.radius, maxAgentRadius));
        }
        if (!(p.height > 0.0f) || !(p.speed >= 0.0f) || !(p.acceleration > 0.0f) ||
            !(p.stoppingDistance >= 0.0f) || !(p.separationWeight >= 0.0f)) {
            throw std::invalid_argument(
                "NavCrowd: an agent needs a positive height and acceleration, and a speed, "
                "stopping distance and separation weight of 0 or more");
        }
    }

    // The mesh point where DetourCrowd would place an agent standing at `position`.
    bool Nearest(Vector3 position, dtPolyRef& ref, float* nearest,
                 dtPolyRef* hint = nullptr) const {
        const float p[3] = {position.x, position.y, position.z};
        ref = 0;
        FindNearestPolygon(*crowd->getNavMeshQuery(), *levels, p, crowd->getQueryHalfExtents(),
                           *crowd->getFilter(0), ref, nearest, hint);
        return ref != 0;
    }

    // Avoidance samples candidate velocities for every agent it is on for, even one asked for
    // none: a standing agent leaves it to the walkers to steer round it, and separation
    // still keeps it apart from them. With a crowd mostly standing (the start of a match),
    // the sampling was two fifths of the crowd's time (bench/ScenesBench.cpp).
    void SetStanding(int index, bool standing) {
        Agent& a = agents[static_cast<std::size_t>(index)];
        a.standing = standing;
        unsigned char& flags = Detour(index).params.updateFlags;
        if (standing || a.params.avoidance == NavAvoidance::None) {
            flags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
        } else {
            flags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        }
    }

    void StandStill(int index) {
        const float zero[3] = {0.0f, 0.0f, 0.0f};
        crowd->requestMoveVelocity(index, zero);
        SetStanding(index, true);
    }

    void HeadFor(int index, dtPolyRef ref, const float* point) {
        crowd->requestMoveTarget(index, ref, point);
        SetStanding(index, false);
    }

    // Sets off for the destination, or stands when there is none to go to.
    void Go(int index) {
        Agent& a = agents[static_cast<std::size_t>(index)];
        dtPolyRef ref = 0;
        float nearest[3];
        if (a.hasDestination && a.course != Agent::Course::Arrived &&
            Nearest(a.destination, ref, nearest)) {
            a.course = Agent::Course::Following;
            HeadFor(index, ref, nearest);
        } else {
            StandStill(index);
        }
    }

    float BrakingDistance(const Agent& a, const dtCrowdAgent& ag) const {
        return a.params.acceleration > 0.0f ? dtVlenSqr(ag.vel) / (2.0f * a.params.acceleration)
                                            : 0.0f;
    }

    // DetourCrowd slows down over the last two radii whatever the agent's acceleration and
    // creeps on for ever. Near the end the agent brakes in time instead: to stand short of
    // the destination by its stopping distance, or to approach the destination itself.
    //
    // What is asked of DetourCrowd at a plan steers the agent from the next plan on, `dt`
    // seconds later; until then it goes on at the velocity it has. So the decisions are made
    // for where it will be then.
    void CheckTheEndOfThePath(int index, float dt) {
        Agent& a = agents[static_cast<std::size_t>(index)];
        const dtCrowdAgent& ag = Detour(index);
        const float remaining = DistanceToEnd(ag);
        if (remaining < 0.0f) {
            return;
        }
        const float ahead = remaining - dtVlen(ag.vel) * dt;
        const float braking = BrakingDistance(a, ag);
        if (a.params.stoppingDistance > 0.0f) {
            if (ahead <= a.params.stoppingDistance + braking) {
                a.course = Agent::Course::Arrived;
                StandStill(index);
            }
        } else if (ag.ncorners == 1 && ahead <= braking + a.params.speed * dt) {
            a.course = Agent::Course::Approaching;
            Approach(index, dt);
        }
    }

    // Heads straight for the destination at the speed from which the agent can still stop
    // there, and stands once there. Half a step's change of speed comes off, as the agent
    // moves a whole step at the speed it reaches.
    void Approach(int index, float dt) {
        Agent& a = agents[static_cast<std::size_t>(index)];
        dtCrowdAgent& ag = Detour(index);
        float toEnd[3] = {a.destination.x - ag.npos[0], 0.0f, a.destination.z - ag.npos[2]};
        const float distance = dtVlen(toEnd);
        if (distance <= ARRIVED) {
            a.course = Agent::Course::Arrived;
            StandStill(index);
            // There already: not a step further until the plan that stops it.
            dtVset(ag.vel, 0.0f, 0.0f, 0.0f);
            return;
        }
        const float ahead = std::max(0.0f, distance - dtVlen(ag.vel) * dt);
        const float stoppable =
            std::sqrt(2.0f * a.params.acceleration * ahead) - 0.5f * a.params.acceleration * dt;
        const float speed = std::clamp(stoppable, 0.0f, a.params.speed);
        dtVscale(toEnd, toEnd, speed / distance);
        crowd->requestMoveVelocity(index, toEnd);
    }

    // What is left of the path when its end is in sight, else a negative number.
    static float DistanceToEnd(const dtCrowdAgent& ag) {
        if (ag.ncorners == 0 || (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) == 0) {
            return -1.0f;
        }
        float distance = dtVdist2D(ag.npos, ag.cornerVerts);
        for (std::size_t i = 1; i < static_cast<std::size_t>(ag.ncorners); ++i) {
            distance += dtVdist2D(&ag.cornerVerts[(i - 1) * 3], &ag.cornerVerts[i * 3]);
        }
        return distance;
    }
};

NavCrowd::NavCrowd(const NavMesh& mesh, int capacity, float maxAgentRadius, float planningStep)
    : impl_(std::make_unique<Impl>()) {
    impl_->crowd = dtAllocCrowd();
    impl_->coastQuery = dtAllocNavMeshQuery();
    if (impl_->crowd == nullptr || impl_->coastQuery == nullptr || capacity <= 0 ||
        !(planningStep >= 0.0f) ||
        !impl_->crowd->init(capacity, maxAgentRadius, mesh.DetourMesh()) ||
        dtStatusFailed(impl_->coastQuery->init(mesh.DetourMesh(), COAST_QUERY_NODES))) {
        throw std::runtime_error(fmt::format(
            "NavCrowd: DetourCrowd could not be set up for {} agents of radius {} planned every "
            "{} s",
            capacity, maxAgentRadius, planningStep));
    }
    impl_->mesh = mesh.DetourMesh();
    impl_->levels = &mesh.LevelHeightsOf();
    impl_->maxAgentRadius = maxAgentRadius;
    impl_->planningStep = planningStep;
    impl_->agents.resize(static_cast<std::size_t>(capacity));
    for (int i = 0; i < capacity; ++i) {
        impl_->agents[static_cast<std::size_t>(i)].detour = impl_->crowd->getEditableAgent(i);
    }
    impl_->live.reserve(static_cast<std::size_t>(capacity));
    for (int i = 0; i < 4; ++i) {
        dtObstacleAvoidanceParams params = *impl_->crowd->getObstacleAvoidanceParams(i);
        params.adaptiveDivs = AVOIDANCE_QUALITIES[i].divisions;
        params.adaptiveRings = AVOIDANCE_QUALITIES[i].rings;
        params.adaptiveDepth = AVOIDANCE_QUALITIES[i].depth;
        impl_->crowd->setObstacleAvoidanceParams(i, &params);
    }
}

NavCrowd::~NavCrowd() = default;

NavAgentId NavCrowd::AddAgent(Vector3 position, const NavAgentParams& params) {
    impl_->CheckParams(params);
    const float p[3] = {position.x, position.y, position.z};
    const dtCrowdAgentParams detourParams = ToDetour(params);
    const int index = impl_->crowd->addAgent(p, &detourParams);
    if (index < 0) {
        throw std::runtime_error(
            fmt::format("NavCrowd: the crowd is full ({} agents)", impl_->agents.size()));
    }
    Impl::Agent& a = impl_->agents[static_cast<std::size_t>(index)];
    impl_->live.insert(std::upper_bound(impl_->live.begin(), impl_->live.end(), index), index);
    a.active = true;
    a.params = params;
    a.hasDestination = false;
    a.stopped = false;
    a.course = Impl::Agent::Course::Following;
    impl_->SetStanding(index, true);
    return {index, a.generation};
}

void NavCrowd::RemoveAgent(NavAgentId agent) {
    if (!impl_->IsLive(agent)) {
        return;
    }
    impl_->crowd->removeAgent(agent.index);
    std::erase(impl_->live, agent.index);
    Impl::Agent& a = impl_->agents[static_cast<std::size_t>(agent.index)];
    a.active = false;
    a.generation = a.generation + 1 == 0 ? 1 : a.generation + 1;
}

bool NavCrowd::IsValid(NavAgentId agent) const {
    return impl_->IsLive(agent);
}

const NavAgentParams& NavCrowd::Params(NavAgentId agent) const {
    return impl_->At(agent).params;
}

void NavCrowd::SetParams(NavAgentId agent, const NavAgentParams& params) {
    Impl::Agent& a = impl_->At(agent);
    impl_->CheckParams(params);
    a.params = params;
    const dtCrowdAgentParams detourParams = ToDetour(params);
    impl_->crowd->updateAgentParameters(agent.index, &detourParams);
    impl_->SetStanding(agent.index, a.standing);
}

bool NavCrowd::SetDestination(NavAgentId agent, Vector3 destination) {
    Impl::Agent& a = impl_->At(agent);
    // Walkers are steered by asking for their point again every step: the same point has the
    // same nearest mesh point, so there is nothing to look up or change.
    if (a.hasDestination && destination == a.requested) {
        return true;
    }
    dtPolyRef ref = 0;
    float nearest[3];
    if (!impl_->Nearest(destination, ref, nearest, &a.destinationPolygon)) {
        return false;
    }
    const Vector3 target = FromDetour(nearest);
    a.requested = destination;
    if (a.hasDestination && (target - a.destination).sqrMagnitude() < SAME_DESTINATION_SQR) {
        return true;
    }
    a.destination = target;
    a.hasDestination = true;
    a.course = Impl::Agent::Course::Following;
    if (!a.stopped) {
        impl_->HeadFor(agent.index, ref, nearest);
    }
    return true;
}

void NavCrowd::SetStopped(NavAgentId agent, bool stopped) {
    Impl::Agent& a = impl_->At(agent);
    if (a.stopped == stopped) {
        return;
    }
    a.stopped = stopped;
    if (stopped) {
        impl_->StandStill(agent.index);
    } else {
        impl_->Go(agent.index);
    }
}

bool NavCrowd::IsStopped(NavAgentId agent) const {
    return impl_->At(agent).stopped;
}

bool NavCrowd::Warp(NavAgentId agent, Vector3 position) {
    Impl::Agent& a = impl_->At(agent);
    dtPolyRef ref = 0;
    float nearest[3];
    if (!impl_->Nearest(position, ref, nearest)) {
        return false;
    }
    // DetourCrowd owns its agents' positions; put this one down afresh, as addAgent would.
    dtCrowdAgent* ag = a.detour;
    ag->corridor.reset(ref, nearest);
    ag->boundary.reset();
    dtVcopy(ag->npos, nearest);
    dtVset(ag->vel, 0.0f, 0.0f, 0.0f);
    dtVset(ag->dvel, 0.0f, 0.0f, 0.0f);
    dtVset(ag->nvel, 0.0f, 0.0f, 0.0f);
    ag->desiredSpeed = 0.0f;
    ag->ncorners = 0;
    ag->nneis = 0;
    ag->topologyOptTime = 0.0f;
    ag->targetReplanTime = 0.0f;
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    a.course = Impl::Agent::Course::Following;
    if (a.stopped) {
        impl_->StandStill(agent.index);
    } else {
        impl_->Go(agent.index);
    }
    return true;
}

void NavCrowd::Update(float dt) {
    if (!(dt > 0.0f)) {
        return;
    }
    impl_->sincePlan += dt;
    if (impl_->sincePlan + ON_TIME < impl_->planningStep) {
        impl_->Coast(dt);
        return;
    }
    impl_->Plan(dt, std::max(impl_->sincePlan, dt));
    impl_->sincePlan = 0.0f;
}

Vector3 NavCrowd::Position(NavAgentId agent) const {
    return FromDetour(impl_->At(agent).detour->npos);
}

Vector3 NavCrowd::Velocity(NavAgentId agent) const {
    return FromDetour(impl_->At(agent).detour->vel);
}

bool NavCrowd::IsOnNavMesh(NavAgentId agent) const {
    return impl_->At(agent).detour->state != DT_CROWDAGENT_STATE_INVALID;
}

}  // namespace engine
