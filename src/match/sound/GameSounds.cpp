/*
 * Makes the clip for an AudioType on its first request and hands out the same clip from then on.
 * GameSoundClip checks the range and looks in a static table with one slot per type; for an empty
 * slot, Describe writes the sound down as a chain of Synth steps and Build turns them into a clip
 * under the type's name. A new type needs a case in Describe as well as its name and a higher
 * count.
 */
#include "match/sound/GameSounds.h"

#include <array>
#include <stdexcept>

#include "engine/audio/Synth.h"

namespace {

using engine::Envelope;
using engine::Synth;
using engine::Waveform;

// Notes of the jingles, in Hz.
constexpr float E4 = 329.63f;
constexpr float F4 = 349.23f;
constexpr float FS4 = 369.99f;
constexpr float G4 = 392.00f;
constexpr float C5 = 523.25f;
constexpr float E5 = 659.25f;
constexpr float G5 = 783.99f;
constexpr float C6 = 1046.50f;

// Sharp starts, quick falls: the shape of a hit or a click.
constexpr Envelope PERCUSSIVE{0.001f, 0.04f, 0.4f, 0.08f};
constexpr Envelope PLUCK{0.002f, 0.03f, 0.6f, 0.04f};
// Opens slowly, with 0.08 where the two above have 0.001 and 0.002, for the long sounds of Slide
// and GetFlameThrower.
constexpr Envelope SWELL{0.08f, 0.0f, 1.0f, 0.2f};

Synth Describe(AudioType type) {
    // Steps follow one another in time, and At sets the moment where the next one starts, so At(0)
    // lays a part over the beginning.
    Synth s;
    switch (type) {
        case AudioType::None:
            return s.Rest(0.01f);
        case AudioType::Reward:
            // Three notes of 0.07 put the start of the held C6 at 0.21 and the end of the sound at
            // 0.46.
            return s.Tone(Waveform::Square, C5, 0.07f, 0.22f, PLUCK)
                .Tone(Waveform::Square, E5, 0.07f, 0.22f, PLUCK)
                .Tone(Waveform::Square, G5, 0.07f, 0.22f, PLUCK)
                .Tone(Waveform::Triangle, C6, 0.25f, 0.45f, {0.005f, 0.05f, 0.7f, 0.15f});
        case AudioType::Click:
            return s.Tone(Waveform::Sine, 1800.0f, 0.025f, 0.5f, {0.001f, 0.01f, 0.3f, 0.01f})
                .At(0.0f)
                .Noise(0.01f, 0.3f, {0.0005f, 0.0f, 1.0f, 0.008f});
        case AudioType::KickHit:
            return s.Sweep(Waveform::Sine, 180.0f, 50.0f, 0.18f, 0.9f, {0.002f, 0.05f, 0.5f, 0.1f})
                .At(0.0f)
                .Noise(0.06f, 0.5f, {0.001f, 0.0f, 1.0f, 0.05f}, 0.25f);
        case AudioType::Slide:
            return s.Noise(0.35f, 0.45f, {0.08f, 0.0f, 1.0f, 0.22f}, 0.35f)
                .At(0.0f)
                .Sweep(Waveform::Sine, 300.0f, 150.0f, 0.35f, 0.1f, SWELL);
        // The braces give the constant its own scope; without them later case labels would jump
        // over its initialisation, which C++ does not allow.
        case AudioType::StartGame: {
            const Envelope horn{0.02f, 0.1f, 0.8f, 0.2f};
            // One envelope makes the three voices rise and fade together: 440, a major third above
            // it and the octave below.
            return s.Tone(Waveform::Saw, 440.0f, 0.6f, 0.25f, horn)
                .At(0.0f)
                .Tone(Waveform::Saw, 554.37f, 0.6f, 0.2f, horn)
                .At(0.0f)
                .Tone(Waveform::Square, 220.0f, 0.6f, 0.12f, horn);
        }
        case AudioType::Win:
            // 0.36 is the end of three notes of 0.12, so the C5 sounds together with the final C6,
            // an octave below it. If the notes change length, it must move with them.
            return s.Tone(Waveform::Triangle, C5, 0.12f, 0.45f, PLUCK)
                .Tone(Waveform::Triangle, E5, 0.12f, 0.45f, PLUCK)
                .Tone(Waveform::Triangle, G5, 0.12f, 0.45f, PLUCK)
                .Tone(Waveform::Triangle, C6, 0.45f, 0.5f, {0.005f, 0.1f, 0.7f, 0.25f})
                .At(0.36f)
                .Tone(Waveform::Square, C5, 0.45f, 0.12f, {0.005f, 0.1f, 0.7f, 0.25f});
        case AudioType::Lose:
            // Three notes, each a semitone lower, then at 0.6 a slide that begins on the next
            // semitone, E4, and sinks to 290.
            return s.Tone(Waveform::Square, G4, 0.2f, 0.25f, PLUCK)
                .Tone(Waveform::Square, FS4, 0.2f, 0.25f, PLUCK)
                .Tone(Waveform::Square, F4, 0.2f, 0.25f, PLUCK)
                .Sweep(Waveform::Square, E4, 290.0f, 0.6f, 0.25f, {0.005f, 0.1f, 0.8f, 0.3f});
        case AudioType::CreatePlayer:
            return s.Sweep(Waveform::Sine, 300.0f, 900.0f, 0.12f, 0.5f)
                .Tone(Waveform::Triangle, 900.0f, 0.06f, 0.3f, PLUCK);
        case AudioType::Step:
            return s.Noise(0.045f, 0.5f, {0.001f, 0.01f, 0.6f, 0.03f}, 0.2f)
                .At(0.0f)
                .Sweep(Waveform::Sine, 140.0f, 80.0f, 0.045f, 0.3f, PLUCK);
        case AudioType::SpeedUp:
            // Starting 0.05 late and lasting 0.25, the second sweep ends with the first at 0.3.
            // Both climb two octaves.
            return s.Sweep(Waveform::Square, 300.0f, 1200.0f, 0.3f, 0.22f)
                .At(0.05f)
                .Sweep(Waveform::Sine, 600.0f, 2400.0f, 0.25f, 0.15f);
        case AudioType::ChainSaw: {
            const Envelope motor{0.01f, 0.0f, 1.0f, 0.1f};
            // All three layers last 0.5 under one envelope, the square wave an octave above the
            // saw.
            return s.Tone(Waveform::Saw, 85.0f, 0.5f, 0.35f, motor)
                .At(0.0f)
                .Noise(0.5f, 0.25f, motor, 0.5f)
                .At(0.0f)
                .Tone(Waveform::Square, 170.0f, 0.5f, 0.1f, motor);
        }
        case AudioType::GunShot:
            return s.Noise(0.25f, 0.9f, {0.001f, 0.04f, 0.3f, 0.18f})
                .At(0.0f)
                .Sweep(Waveform::Sine, 120.0f, 40.0f, 0.2f, 0.6f, PERCUSSIVE);
        case AudioType::GunReload:
            // The second noise starts at 0.02 + 0.12 = 0.14, so the tone placed there sounds with
            // it.
            return s.Noise(0.02f, 0.6f, {0.001f, 0.0f, 1.0f, 0.015f}, 0.9f)
                .Rest(0.12f)
                .Noise(0.03f, 0.7f, {0.001f, 0.0f, 1.0f, 0.02f}, 0.7f)
                .At(0.14f)
                .Tone(Waveform::Square, 1200.0f, 0.02f, 0.2f, PLUCK);
        case AudioType::GetSword: {
            const Envelope ring{0.001f, 0.1f, 0.4f, 0.3f};
            return s.Tone(Waveform::Sine, 1318.5f, 0.45f, 0.35f, ring)
                .At(0.0f)
                .Tone(Waveform::Sine, 1975.5f, 0.45f, 0.2f, ring)
                .At(0.0f)
                .Noise(0.03f, 0.2f, PLUCK);
        }
        case AudioType::GetShield:
            return s
                .Sweep(Waveform::Triangle, 400.0f, 800.0f, 0.35f, 0.4f, {0.02f, 0.0f, 1.0f, 0.15f})
                .At(0.0f)
                .Sweep(Waveform::Sine, 800.0f, 1600.0f, 0.35f, 0.15f, {0.02f, 0.0f, 1.0f, 0.15f});
        case AudioType::GetItemOther:
            return s.Tone(Waveform::Square, 660.0f, 0.07f, 0.3f, PLUCK)
                .Tone(Waveform::Square, 990.0f, 0.1f, 0.3f, PLUCK);
        case AudioType::Death:
            return s.Sweep(Waveform::Saw, 440.0f, 70.0f, 0.55f, 0.4f, {0.005f, 0.0f, 1.0f, 0.25f})
                .At(0.0f)
                .Noise(0.15f, 0.35f, PERCUSSIVE, 0.4f);
        case AudioType::GetFlameThrower:
            return s.Noise(0.5f, 0.6f, {0.15f, 0.0f, 1.0f, 0.2f}, 0.3f)
                .At(0.0f)
                .Sweep(Waveform::Saw, 60.0f, 110.0f, 0.5f, 0.2f, SWELL);
        case AudioType::JetPack:
            return s.Noise(0.6f, 0.5f, {0.05f, 0.0f, 1.0f, 0.25f}, 0.55f)
                .At(0.0f)
                .Tone(Waveform::Saw, 55.0f, 0.6f, 0.2f, {0.05f, 0.0f, 1.0f, 0.25f});
        case AudioType::SwordSlash:
            return s.Noise(0.16f, 0.6f, {0.03f, 0.0f, 1.0f, 0.1f}, 0.9f)
                .At(0.0f)
                .Sweep(Waveform::Sine, 2000.0f, 600.0f, 0.16f, 0.15f);
        case AudioType::CountDown:
            return s.Tone(Waveform::Sine, 880.0f, 0.09f, 0.45f, {0.002f, 0.03f, 0.5f, 0.05f});
        case AudioType::Down:
            return s.Sweep(Waveform::Square, 520.0f, 390.0f, 0.06f, 0.2f, PLUCK);
        case AudioType::Up:
            return s.Sweep(Waveform::Square, 1040.0f, 1390.0f, 0.05f, 0.2f, PLUCK);
    }
    // The switch has no default label, so a value without a case ends up here.
    throw std::invalid_argument("no sound is made for this AudioType");
}

}  // namespace

std::shared_ptr<const engine::AudioClip> GameSoundClip(AudioType type) {
    static std::array<std::shared_ptr<const engine::AudioClip>, AUDIO_TYPE_COUNT> clips;
    const auto index = static_cast<int32_t>(type);
    // Tested before indexing, since a number cast to AudioType can lie outside the enumeration and
    // would reach past the array.
    if (index < 0 || index >= AUDIO_TYPE_COUNT) {
        throw std::invalid_argument("no sound is made for this AudioType");
    }
    auto& clip = clips[static_cast<size_t>(index)];
    // If Describe or Build throws, the slot stays empty and the next request tries again.
    if (!clip) {
        clip = Describe(type).Build(EnumName(type));
    }
    return clip;
}
