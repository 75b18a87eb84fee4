// Sound sources: what they ask of the device, and how long they count as playing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/GameObject.h"
#include "support/WorldFixture.h"

using engine::AudioSource;
using engine::GameObject;

namespace {

// Stands in for the sound hardware and keeps the requests in order, so tests can check what a
// source asked for without making a sound.
class RecordingDevice : public engine::AudioDevice {
  public:
    struct Call {
        std::string what;
        uint64_t voice;
        float volume;
        bool loop;
    };
    std::vector<Call> calls;

    void Play(uint64_t voice, const std::shared_ptr<const engine::AudioClip>& clip, float volume,
              bool loop) override {
        calls.push_back({"play " + clip->name, voice, volume, loop});
    }
    // A stop has no volume or loop, so those two fields are only filled in here.
    void Stop(uint64_t voice) override { calls.push_back({"stop", voice, 0.0f, false}); }
};

class AudioSourceTest : public testing_support::WorldFixture {
  protected:
    AudioSourceTest() {
        source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
        // A tone of half a second; the times in the tests are chosen around that length.
        source->clip =
            engine::Synth().Tone(engine::Waveform::Sine, 440.0f, 0.5f, 1.0f).Build("Beep");
    }
    // The body runs before the members are destroyed, so the device is uninstalled while it still
    // exists.
    ~AudioSourceTest() override { engine::AudioDevice::Uninstall(&device); }

    RecordingDevice device;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlaysOnItsOwnVoiceAndPlayingAgainRestarts) {
    engine::AudioDevice::Install(&device);
    source->volume = 0.4f;
    source->Play();
    RunFor(0.25);
    source->Play();
    ASSERT_EQ(device.calls.size(), 2u);
    EXPECT_EQ(device.calls[0].what, "play Beep");
    EXPECT_EQ(device.calls[1].voice, device.calls[0].voice);
    EXPECT_FLOAT_EQ(device.calls[0].volume, 0.4f);
    EXPECT_FALSE(device.calls[0].loop);
    // Restarted at 0.25 s: the half-second clip sounds until 0.75 s.
    RunFor(0.45);
    // 0.70 s after the first Play: without the restart the clip would have ended at 0.5 s.
    EXPECT_TRUE(source->isPlaying());
    RunFor(0.1);
    EXPECT_FALSE(source->isPlaying());

    auto* other = GameObject::Create("Other")->AddComponent<AudioSource>();
    other->clip = source->clip;
    other->Play();
    EXPECT_NE(device.calls.back().voice, device.calls[0].voice);
}

TEST_F(AudioSourceTest, LoopingSoundPlaysUntilStoppedOrDisabled) {
    engine::AudioDevice::Install(&device);
    source->loop = true;
    source->Play();
    // Six times the length of the clip, so only looping can keep it playing.
    RunFor(3.0);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(device.calls.back().what, "stop");

    source->Play();
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(device.calls.back().what, "stop");
    // Taken after the stop, so an equal count shows that the refused Play sent the device nothing.
    const size_t calls = device.calls.size();
    source->Play();  // an inactive source does not play
    EXPECT_EQ(device.calls.size(), calls);
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "not active"));
}

TEST_F(AudioSourceTest, WithoutADeviceItStillKeepsTime) {
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    RunFor(0.6);
    EXPECT_FALSE(source->isPlaying());
    // The device was never installed in this test, so the playing time is kept by the source
    // itself.
    EXPECT_TRUE(device.calls.empty());

    // Without a clip there is no length to count, so Play warns and the source does not start.
    source->clip.reset();
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "no clip"));
}

}  // namespace
