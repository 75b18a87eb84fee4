#pragma once
// A simple particle effect: an emitter that sends out small shapes which move, grow or
// shrink and fade over their life, with an optional aura around the emitter (a glow, a
// bubble, or a flash ring that widens once). It plays when its object becomes active and
// stops drawing when the object is hidden, so the game shows an effect by activating it.
//
// What an effect looks like is all in its settings, which the game reads from its own data.
// Particles run on game time and draw their own random numbers, so effects never change the
// game's random sequence.

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Renderable.h"

namespace engine {

enum class ParticleLook { Dot, Spark, Star, Puff, Ring };
enum class AuraKind { None, Glow, Bubble, Flash };
// What the effect does to its object once it has finished (a burst that ran its course).
enum class StopAction { None, Deactivate, Destroy };

struct ParticleSettings {
    ParticleLook look = ParticleLook::Dot;
    float duration = 0.0f;  // seconds of emission; 0 emits for as long as it is shown
    float rate = 10.0f;     // particles per second while emitting
    int burst = 0;          // particles at once when it starts
    float lifetime = 0.6f;  // seconds, each varied by up to `jitter` of itself
    float jitter = 0.3f;
    float speed = 1.0f;             // world units per second, varied by `jitter`
    float spawnRadius = 0.0f;       // born this far from the emitter, on a circle
    float directionDegrees = 0.0f;  // of travel, local: 0 = forward (+z), 180 = behind
    float spreadDegrees = 360.0f;   // around that direction
    float drag = 0.0f;              // speed lost per second, as a fraction
    float startSize = 0.2f;         // world units
    float endSize = 0.0f;
    Color startColor = Color::white();
    Color endColor = Color(1.0f, 1.0f, 1.0f, 0.0f);
    // When not empty, each particle takes one of these colours (fading as endColor says).
    std::vector<Color> palette;
    // Particles stay where they were born (a trail) instead of moving with the emitter.
    bool worldSpace = false;

    AuraKind aura = AuraKind::None;
    Color auraColor = Color::clear();
    float auraRadius = 0.0f;
    float auraPulse = 0.0f;  // Glow, Bubble: how much the radius breathes (fraction)
    float auraTime = 0.4f;   // Flash: seconds it takes to widen and fade
};

class ParticleEffect : public Renderable {
  public:
    ParticleSettings settings;
    StopAction stopAction = StopAction::None;

    // Starts again from nothing (what showing the object does).
    void Play();
    // Stops emitting; what is out fades away.
    void Stop();
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    void OnEnable() override;
    void Update() override;

    float BoundingRadius() const override;
    void Draw(RenderContext& context) const override;

  private:
    struct Particle {
        Vector2 position;  // world x, z, or local x, z around the emitter
        Vector2 velocity;
        float age = 0.0f;
        float life = 1.0f;
        float size = 1.0f;  // multiplies the settings' sizes
        float spin = 0.0f;
        Color color;
    };
    float Next();  // 0..1
    void Emit();

    std::vector<Particle> particles_;
    float time_ = 0.0f;
    float carry_ = 0.0f;
    bool emitting_ = false;
    uint32_t seed_ = 0;
};

}  // namespace engine
