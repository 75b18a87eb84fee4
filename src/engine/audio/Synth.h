#pragma once
// A small synthesiser for the game's sound effects: tones, pitch sweeps and noise bursts,
// each shaped by an envelope, written one after another or layered at a chosen time, so a
// few lines describe a click, a swoosh or a jingle.
//
//   auto hit = Synth().Sweep(Waveform::Sine, 180, 60, 0.15f, 0.8f)
//                     .At(0).Noise(0.05f, 0.4f, {}, 0.3f)
//                     .Build("KickHit");
//
// The noise comes from the synthesiser's own generator, seeded, so the same description
// always gives the same samples and the game's random sequence is left alone.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

enum class Waveform { Sine, Square, Triangle, Saw };

// Rises from silence over `attack`, falls to `sustain` (a share of the part's volume) over
// `decay`, and fades out over the part's last `release` seconds. The default only smooths
// the edges so that nothing clicks.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.0f;
    float sustain = 1.0f;
    float release = 0.02f;
};

class Synth {
  public:
    static constexpr int SAMPLE_RATE = 22050;

    explicit Synth(int sampleRate = SAMPLE_RATE, uint32_t noiseSeed = 1);

    // Where the next part starts; parts that overlap are mixed.
    Synth& At(float seconds);
    Synth& Rest(float seconds);
    Synth& Tone(Waveform wave, float hz, float seconds, float volume, Envelope envelope = {});
    // The pitch glides from `fromHz` to `toHz` over the part.
    Synth& Sweep(Waveform wave, float fromHz, float toHz, float seconds, float volume,
                 Envelope envelope = {});
    // White noise at `brightness` 1; lower values darken it (a thud rather than a hiss).
    Synth& Noise(float seconds, float volume, Envelope envelope = {}, float brightness = 1.0f);

    // The mix so far, clipped to -1..1.
    std::shared_ptr<const AudioClip> Build(std::string name) const;

  private:
    size_t ToSamples(float seconds) const;
    // Makes room for `count` samples from the cursor and returns the index of the first.
    size_t Reserve(size_t count);
    static float Shape(const Envelope& envelope, float t, float seconds);

    int sampleRate_;
    uint32_t noise_;
    size_t cursor_ = 0;
    std::vector<float> mix_;
};

}  // namespace engine
