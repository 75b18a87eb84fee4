// The synthesiser: lengths, pitch, envelopes, layering and reproducible noise.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/Synth.h"

using engine::Envelope;
using engine::Synth;
using engine::Waveform;

namespace {

// Counts neighbouring pairs in [from, to) whose signs differ, with zero taken as positive.
// Starting at from + 1 keeps both samples of each pair inside the range. A sine or square wave
// gives about two changes per cycle.
int SignChanges(const std::vector<float>& samples, size_t from, size_t to) {
    int changes = 0;
    for (size_t i = from + 1; i < to; ++i) {
        changes += (samples[i - 1] < 0.0f) != (samples[i] < 0.0f) ? 1 : 0;
    }
    return changes;
}

// The largest absolute sample in [from, to); an empty range gives 0.
float Peak(const std::vector<float>& samples, size_t from, size_t to) {
    float peak = 0.0f;
    for (size_t i = from; i < to; ++i) {
        peak = std::max(peak, std::abs(samples[i]));
    }
    return peak;
}

TEST(Synth, ToneHasItsLengthPitchAndVolume) {
    const auto clip = Synth(8000).Tone(Waveform::Sine, 440.0f, 0.5f, 0.6f).Build("a");
    EXPECT_EQ(clip->name, "a");
    EXPECT_EQ(clip->sampleRate, 8000);
    // 8000 samples a second for 0.5 s make 4000.
    EXPECT_EQ(clip->samples.size(), 4000u);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    // 220 cycles in half a second: two sign changes each.
    EXPECT_NEAR(SignChanges(clip->samples, 0, clip->samples.size()), 440, 2);
    EXPECT_NEAR(Peak(clip->samples, 0, clip->samples.size()), 0.6f, 0.01f);
    // The default envelope starts and ends in silence, so nothing clicks.
    EXPECT_EQ(clip->samples.front(), 0.0f);
    // The last sample lies just before the end of the release, so it is only close to zero, while
    // the first is exactly zero.
    EXPECT_NEAR(clip->samples.back(), 0.0f, 0.01f);
}

TEST(Synth, SweepRisesInPitch) {
    const auto clip = Synth(8000).Sweep(Waveform::Square, 200.0f, 800.0f, 1.0f, 0.5f).Build("s");
    const int early = SignChanges(clip->samples, 0, 2000);
    const int late = SignChanges(clip->samples, 6000, 8000);
    // Each range is a quarter of the clip. A steady rise would average 275 Hz in the first and 725
    // Hz in the last, a ratio of about 2.6, so a factor of 2 leaves some margin.
    EXPECT_GT(late, early * 2);
}

TEST(Synth, EnvelopeShapesAttackDecayAndRelease) {
    // At 1000 samples a second the attack covers samples 0 to 99, the decay 100 to 199, the
    // sustain at 0.5 runs to 799 and the release to 999. A square wave at full volume makes the
    // absolute sample equal to the envelope.
    const Envelope envelope{0.1f, 0.1f, 0.5f, 0.2f};
    const auto clip = Synth(1000).Tone(Waveform::Square, 50.0f, 1.0f, 1.0f, envelope).Build("e");
    EXPECT_LT(Peak(clip->samples, 0, 50), 0.51f);             // half way up the attack
    EXPECT_NEAR(Peak(clip->samples, 95, 105), 1.0f, 0.06f);   // top of the attack
    EXPECT_NEAR(Peak(clip->samples, 300, 700), 0.5f, 1e-5f);  // sustain
    // At sample 950 a quarter of the release is left, so the level is 0.5 x 0.25 = 0.125.
    EXPECT_LT(Peak(clip->samples, 950, 1000), 0.13f);         // last quarter of the release
}

TEST(Synth, PartsFollowOneAnotherOrLayerAndTheMixIsClipped) {
    const auto sequence =
        Synth(1000).Tone(Waveform::Sine, 10.0f, 0.2f, 0.5f).Rest(0.1f).Noise(0.2f, 0.5f).Build("q");
    // 0.2 s of tone, 0.1 s of rest and 0.2 s of noise follow each other: 200 + 100 + 200 samples,
    // with the rest at 200 to 299.
    EXPECT_EQ(sequence->samples.size(), 500u);
    EXPECT_EQ(Peak(sequence->samples, 200, 300), 0.0f);

    const auto layered = Synth(1000)
                             .Tone(Waveform::Square, 10.0f, 0.5f, 0.9f, {0.0f, 0.0f, 1.0f, 0.0f})
                             .At(0.0f)
                             .Tone(Waveform::Square, 10.0f, 0.3f, 0.9f, {0.0f, 0.0f, 1.0f, 0.0f})
                             .Build("l");
    // At(0) takes the second tone back to the start, so the clip is as long as its longest part,
    // 0.5 s, and not the 0.8 s of both in a row.
    EXPECT_EQ(layered->samples.size(), 500u);
    EXPECT_EQ(Peak(layered->samples, 0, 300), 1.0f);  // 1.8 clipped
    EXPECT_NEAR(Peak(layered->samples, 300, 500), 0.9f, 1e-5f);
}

TEST(Synth, NoiseIsTheSameForTheSameSeedAndDarkNoiseKeepsItsLoudness) {
    const auto a = Synth(8000, 7).Noise(0.1f, 0.5f).Build("n");
    const auto b = Synth(8000, 7).Noise(0.1f, 0.5f).Build("n");
    const auto c = Synth(8000, 8).Noise(0.1f, 0.5f).Build("n");
    EXPECT_EQ(a->samples, b->samples);
    EXPECT_NE(a->samples, c->samples);

    // The last argument darkens the noise. Smoothing alone would also make it quieter, so the
    // loudness is compared as well as the number of sign changes.
    const auto dark = Synth(8000, 7).Noise(1.0f, 0.5f, {}, 0.1f).Build("d");
    const auto bright = Synth(8000, 7).Noise(1.0f, 0.5f).Build("b");
    const auto rms = [](const std::vector<float>& s) {
        double sum = 0.0;
        for (float x : s) {
            sum += static_cast<double>(x) * x;
        }
        return std::sqrt(sum / static_cast<double>(s.size()));
    };
    EXPECT_NEAR(rms(dark->samples) / rms(bright->samples), 1.0, 0.2);
    EXPECT_LT(SignChanges(dark->samples, 0, 8000), SignChanges(bright->samples, 0, 8000) / 2);
}

}  // namespace
