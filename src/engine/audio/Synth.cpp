/*
 * Mixes sound parts into one growing sample buffer. Each part reserves its span at the cursor,
 * adds its samples to what is already there and leaves the cursor at its end, so parts follow one
 * another unless At moves it. Build clips a copy, so the synthesiser can go on adding parts
 * afterwards.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// The phase counts cycles, not radians, and only its fraction matters. The triangle starts at -1,
// crosses 0 at a quarter cycle and peaks at 1 halfway.
float Wave(Waveform wave, double phase) {
    const double cycle = phase - std::floor(phase);
    switch (wave) {
        case Waveform::Sine:
            return static_cast<float>(std::sin(2.0 * std::numbers::pi * cycle));
        case Waveform::Square:
            return cycle < 0.5 ? 1.0f : -1.0f;
        case Waveform::Triangle:
            return static_cast<float>(cycle < 0.5 ? 4.0 * cycle - 1.0 : 3.0 - 4.0 * cycle);
        case Waveform::Saw:
            return static_cast<float>(2.0 * cycle - 1.0);
    }
    return 0.0f;
}

}  // namespace

// xorshift never leaves zero, so a zero seed becomes 1; a rate of at least 1 keeps the divisions
// by it defined.
Synth::Synth(int sampleRate, uint32_t noiseSeed)
    : sampleRate_(std::max(1, sampleRate)), noise_(noiseSeed != 0 ? noiseSeed : 1) {}

size_t Synth::ToSamples(float seconds) const {
    return static_cast<size_t>(
        std::lround(std::max(0.0f, seconds) * static_cast<float>(sampleRate_)));
}

// The buffer only grows: after At moves back, a part overlaps existing samples, and a gap skipped
// by At or Rest is filled with silence.
size_t Synth::Reserve(size_t count) {
    const size_t first = cursor_;
    cursor_ += count;
    if (mix_.size() < cursor_) {
        mix_.resize(cursor_, 0.0f);
    }
    return first;
}

// With attack 0.1, decay 0.2 and sustain 0.5, t = 0.2 is halfway through the decay and gives 0.75.
float Synth::Shape(const Envelope& envelope, float t, float seconds) {
    float level = 1.0f;
    if (envelope.attack > 0.0f && t < envelope.attack) {
        level = t / envelope.attack;
    } else if (envelope.decay > 0.0f && t < envelope.attack + envelope.decay) {
        const float k = (t - envelope.attack) / envelope.decay;
        level = 1.0f + (envelope.sustain - 1.0f) * k;
    } else {
        level = envelope.sustain;
    }
    const float left = seconds - t;
    if (envelope.release > 0.0f && left < envelope.release) {
        // The release scales the level reached so far, so a part too short for its attack still
        // fades out.
        level *= std::max(0.0f, left / envelope.release);
    }
    return level;
}

Synth& Synth::At(float seconds) {
    cursor_ = ToSamples(seconds);
    return *this;
}

Synth& Synth::Rest(float seconds) {
    Reserve(ToSamples(seconds));
    return *this;
}

Synth& Synth::Tone(Waveform wave, float hz, float seconds, float volume, Envelope envelope) {
    return Sweep(wave, hz, hz, seconds, volume, envelope);
}

Synth& Synth::Sweep(Waveform wave, float fromHz, float toHz, float seconds, float volume,
                    Envelope envelope) {
    const size_t count = ToSamples(seconds);
    const size_t first = Reserve(count);
    const double dt = 1.0 / sampleRate_;
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const auto t = static_cast<float>(static_cast<double>(i) * dt);
        // Runs from 0 on the first sample to 1 on the last; a single sample stays at 0, which
        // avoids dividing by zero.
        const float k = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
        mix_[first + i] += volume * Shape(envelope, t, seconds) * Wave(wave, phase);
        // Advancing the phase (rather than multiplying time by pitch) keeps a sweep smooth.
        phase += (fromHz + (toHz - fromHz) * k) * dt;
    }
    return *this;
}

Synth& Synth::Noise(float seconds, float volume, Envelope envelope, float brightness) {
    const size_t count = ToSamples(seconds);
    const size_t first = Reserve(count);
    // The lower limit keeps the gain finite, about 14 at 0.01. At 1 the filter passes the noise
    // unchanged and the gain is 1.
    const float smoothing = std::clamp(brightness, 0.01f, 1.0f);
    // Darkening takes power away; this gain gives it back, so brightness changes only the colour.
    const float gain = std::sqrt((2.0f - smoothing) / smoothing);
    float filtered = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        // xorshift32: cheap, and independent of the game's own random generator.
        noise_ ^= noise_ << 13;
        noise_ ^= noise_ >> 17;
        noise_ ^= noise_ << 5;
        // Maps the 32-bit value onto -1 to 1; 2147483648 lands on 0.
        const float white = static_cast<float>(noise_) / 2147483648.0f - 1.0f;
        filtered += (white - filtered) * smoothing;
        const float t = static_cast<float>(i) / static_cast<float>(sampleRate_);
        mix_[first + i] += volume * Shape(envelope, t, seconds) * filtered * gain;
    }
    return *this;
}

std::shared_ptr<const AudioClip> Synth::Build(std::string name) const {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = sampleRate_;
    clip->samples = mix_;
    for (float& sample : clip->samples) {
        sample = std::clamp(sample, -1.0f, 1.0f);
    }
    return clip;
}

}  // namespace engine
