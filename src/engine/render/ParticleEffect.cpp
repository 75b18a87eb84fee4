/*
 * Simulates a burst and a stream of particles on the floor plane and draws them over an optional
 * aura. OnEnable seeds the dice and calls Play, which resets the state and emits the burst; Update
 * then emits by rate, moves and ages the particles, removes the expired and ends a finished
 * effect. BoundingRadius and Draw only read that state. Particle positions are floor coordinates
 * in world space and emitter offsets otherwise, so switching `worldSpace` during play would
 * misplace the living ones.
 */
#include "engine/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Colors.h"

namespace engine {
namespace {

constexpr float DEG = std::numbers::pi_v<float> / 180.0f;
constexpr size_t MAX_PARTICLES = 160;
constexpr float LONG_FRAME = 0.1f;

}  // namespace

// The state must not be 0, since xorshift would then return 0 forever; OnEnable sees to that.
float ParticleEffect::Next() {
    // xorshift32: the effect's own dice, seeded from its identity.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result is at least 0
    // and below 1.
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleEffect::Play() {
    particles_.clear();
    // Room at once for as many as can be alive together (the burst and what the rate adds
    // over the longest life and a long frame), so that an effect playing in a fight never
    // grows its list.
    const float longestLife =
        std::max(0.05f, settings.lifetime * (1.0f + settings.jitter)) + LONG_FRAME;
    // With burst 10, rate 22, lifetime 1 and jitter 0.5, the longest life is 1.6 s with the
    // margin, giving 10 + 36 + 1 = 47 places. Negative settings count as 0, which keeps the cast
    // to size_t valid.
    const float most = static_cast<float>(std::max(settings.burst, 0)) +
                       std::ceil(std::max(settings.rate, 0.0f) * longestLife) + 1.0f;
    particles_.reserve(std::min(MAX_PARTICLES, static_cast<size_t>(most)));
    time_ = 0.0f;
    carry_ = 0.0f;
    emitting_ = true;
    for (int i = 0; i < settings.burst; ++i) {
        Emit();
    }
}

void ParticleEffect::Stop() {
    // Living particles play out; Update goes on moving them until the list is empty.
    emitting_ = false;
}

void ParticleEffect::OnEnable() {
    if (seed_ == 0) {
        // The lowest bit is forced on so the seed cannot be 0. It is set once, so enabling again
        // continues the sequence instead of repeating it.
        seed_ = static_cast<uint32_t>(instanceId() * 2654435761u) | 1u;
    }
    Play();
}

void ParticleEffect::Emit() {
    // At the cap, new particles are dropped and the living ones stay.
    if (particles_.size() >= MAX_PARTICLES) {
        return;
    }
    const ParticleSettings& s = settings;
    Particle p;
    const float around = Next() * 2.0f * std::numbers::pi_v<float>;
    Vector2 local{s.spawnRadius * std::sin(around), s.spawnRadius * std::cos(around)};
    // The spread is centred on the direction: 90 degrees with a spread of 40 gives headings from
    // 70 to 110. Angles run from +y toward +x, hence sine for x and cosine for y.
    const float heading =
        (s.directionDegrees + (Next() - 0.5f) * std::min(360.0f, s.spreadDegrees)) * DEG;
    // With spread all around, particles leave along the radius they were born on.
    const float travel = s.spreadDegrees >= 360.0f && s.spawnRadius > 0.0f ? around : heading;
    const float speed = s.speed * (1.0f + (Next() - 0.5f) * 2.0f * s.jitter);
    Vector2 velocity{std::sin(travel) * speed, std::cos(travel) * speed};
    if (s.worldSpace) {
        // Born around the emitter as it is placed now, then left behind.
        const float h = FloorHeading(transform()) * DEG;
        // Turns by the emitter's heading: at 90 degrees, (0, 1) becomes (1, 0). The position is
        // also shifted to the emitter, while the velocity is only turned.
        const auto toWorld = [h](Vector2 v) {
            return Vector2{v.x * std::cos(h) + v.y * std::sin(h),
                           -v.x * std::sin(h) + v.y * std::cos(h)};
        };
        const Vector3 at = transform().position();
        local = toWorld(local) + Vector2(at.x, at.z);
        velocity = toWorld(velocity);
    }
    p.position = local;
    p.velocity = velocity;
    // The floor of 0.05 s keeps the life positive, as Draw divides the age by it.
    p.life = std::max(0.05f, s.lifetime * (1.0f + (Next() - 0.5f) * 2.0f * s.jitter));
    p.size = 1.0f + (Next() - 0.5f) * s.jitter;
    p.spin = (Next() - 0.5f) * 720.0f;
    // A roll of 0.5 among three colours gives 1.5, hence index 1; the min holds the index to the
    // last entry.
    p.color = s.palette.empty()
                  ? s.startColor
                  : s.palette[std::min(
                        s.palette.size() - 1,
                        static_cast<size_t>(Next() * static_cast<float>(s.palette.size())))];
    particles_.push_back(p);
}

void ParticleEffect::Update() {
    const float dt = Time::deltaTime();
    time_ += dt;
    const ParticleSettings& s = settings;
    if (emitting_ && s.duration > 0.0f && time_ >= s.duration) {
        emitting_ = false;
    }
    if (emitting_ && s.rate > 0.0f) {
        // The fraction left over is carried to the next frame, so the rate holds at any frame
        // rate: 30 per second over 0.05 s adds 1.5, which emits one and keeps 0.5.
        carry_ += s.rate * dt;
        while (carry_ >= 1.0f) {
            carry_ -= 1.0f;
            Emit();
        }
    }
    // Clamped at 0 because a long frame would otherwise reverse the motion: drag 4 over 0.3 s
    // gives -0.2.
    const float slow = std::max(0.0f, 1.0f - s.drag * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.position = p.position + p.velocity * dt;
        p.velocity = p.velocity * slow;
    }
    // Removing the expired here keeps age / life below 1 when Draw blends by it.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });

    // A flash may outlast its particles, so it holds the ending back until its time is up; other
    // auras do not.
    const bool auraDone = s.aura != AuraKind::Flash || time_ >= s.auraTime;
    // With a duration of 0 the stop action is never taken, even after Stop.
    if (!emitting_ && particles_.empty() && auraDone && s.duration > 0.0f) {
        if (stopAction == StopAction::Deactivate) {
            gameObject()->SetActive(false);
        } else if (stopAction == StopAction::Destroy) {
            engine::Destroy(gameObject());
        }
    }
}

float ParticleEffect::BoundingRadius() const {
    // Worked out here, for the frames that are drawn, rather than at every Update.
    float extent = 0.0f;
    const Vector3 at = transform().position();
    for (const Particle& p : particles_) {
        // World-space positions are made relative to the emitter, since the radius is measured
        // from it.
        const Vector2 fromEmitter =
            settings.worldSpace ? p.position - Vector2(at.x, at.z) : p.position;
        extent = std::max(extent, fromEmitter.magnitude());
    }
    const Vector3 s = transform().lossyScale();
    const float size = std::max(settings.startSize, settings.endSize);
    // Takes the aura at the peak of its pulse, the largest radius Draw gives a glow or bubble.
    const float reach = std::max(extent + size, settings.auraRadius * (1.0f + settings.auraPulse));
    return (reach + settings.spawnRadius) * std::max(std::abs(s.x), std::abs(s.z)) *
           HeightScale(elevation());
}

void ParticleEffect::Draw(RenderContext& ctx) const {
    const ParticleSettings& s = settings;
    const float lift = HeightScale(elevation());
    const FloorFrame frame = ctx.view.FrameOf(transform(), lift);
    const float unit = frame.unit();
    if (unit < 6.0f) {
        return;  // too small to tell what it is (a minimap)
    }
    Path& path = ctx.path;

    switch (s.aura) {
        case AuraKind::None:
            break;
        case AuraKind::Glow: {
            const float r = s.auraRadius * (1.0f + s.auraPulse * std::sin(time_ * 9.0f));
            ctx.painter.FillGlow(frame.origin, r * unit, s.auraColor);
            break;
        }
        case AuraKind::Bubble: {
            const float r = s.auraRadius * (1.0f + s.auraPulse * std::sin(time_ * 5.0f));
            path.Clear();
            frame.AddCircle(path, {}, r);
            // Faint out to 35% of the radius, then denser toward the rim, which makes the disc
            // look hollow.
            ctx.painter.FillPath(path,
                                 Paint::Radial(frame.origin, r * unit, Faded(s.auraColor, 0.08f),
                                               Faded(s.auraColor, 0.45f), 0.35f));
            path.Clear();
            frame.AddRing(path, {}, r, 0.07f);
            ctx.painter.FillPath(path, Paint(s.auraColor));
            // A highlight on the bubble's upper left, as light from the top of the screen.
            path.Clear();
            frame.AddCircle(path, {-0.45f * r, 0.45f * r}, 0.16f * r);
            ctx.painter.FillPath(path, Paint(Color(1.0f, 1.0f, 1.0f, 0.55f * s.auraColor.a)));
            break;
        }
        case AuraKind::Flash:
            if (time_ < s.auraTime) {
                // The check above also rules out dividing by 0, as `time_` is never negative in
                // play. Halfway, the ring has 62.5% of its radius, is 0.155 thick and half faded.
                const float k = time_ / s.auraTime;
                path.Clear();
                frame.AddRing(path, {}, s.auraRadius * (0.25f + 0.75f * k),
                              0.25f * (1.0f - k) + 0.03f);
                ctx.painter.FillPath(path, Paint(Faded(s.auraColor, 1.0f - k)));
            }
            break;
    }

    const Vector3 at = transform().position();
    for (const Particle& p : particles_) {
        const float k = p.age / p.life;
        // A palette particle keeps its own hue and only its alpha moves toward the end colour's.
        const Color c =
            Mix(p.color, s.palette.empty() ? s.endColor : WithAlpha(p.color, s.endColor.a), k);
        if (c.a <= 0.01f) {
            continue;
        }
        const float size = (s.startSize + (s.endSize - s.startSize) * k) * p.size;
        const Vector2 screen = s.worldSpace
                                   ? ctx.view.ToScreen(Vector3(p.position.x, at.y, p.position.y))
                                   : frame.At(p.position.x, p.position.y);
        const float px = size * unit;
        if (px < 0.3f) {
            continue;
        }
        switch (s.look) {
            case ParticleLook::Dot:
                ctx.painter.FillCircle(screen, px, c);
                break;
            case ParticleLook::Puff:
                ctx.painter.FillGlow(screen, px, c);
                break;
            case ParticleLook::Ring:
                ctx.painter.StrokeCircle(screen, px, c, std::max(1.0f, px * 0.2f));
                break;
            case ParticleLook::Spark: {
                // Subtracting the projected origin leaves only the velocity's direction and length
                // on screen. The local branch divides out the lift its frame was built with,
                // guarded against 0.
                const Vector2 v = s.worldSpace
                                      ? ctx.view.ToScreen(Vector3(p.velocity.x, 0, p.velocity.y)) -
                                            ctx.view.ToScreen(Vector3())
                                      : (frame.At(p.velocity.x, p.velocity.y) - frame.origin) *
                                            (1.0f / std::max(1e-3f, lift));
                // The streak covers 0.06 s of travel, so it shortens as drag slows the spark.
                const Vector2 tail = screen - v * 0.06f;
                ctx.painter.DrawLine(screen, tail, c, std::max(1.0f, px));
                break;
            }
            case ParticleLook::Star: {
                Vector2 star[10];
                for (int i = 0; i < 10; ++i) {
                    // Even corners lie on the full radius and odd ones at 0.42 of it, 36 degrees
                    // apart, which makes five points. Subtracting the cosine makes angle 0 point
                    // up, as screen y runs down.
                    const float r = (i % 2 == 0 ? 1.0f : 0.42f) * px;
                    const float a = (p.spin * k + 36.0f * static_cast<float>(i)) * DEG;
                    star[i] = {screen.x + r * std::sin(a), screen.y - r * std::cos(a)};
                }
                ctx.painter.FillPolygon(star, c);
                break;
            }
        }
    }
}

}  // namespace engine
