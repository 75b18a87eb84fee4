// The SDL_mixer device, on SDL's dummy output (no sound hardware needed) and on a driver that
// cannot open, as on a machine without sound.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "platform/sdl/audio/SdlAudioDevice.h"
#include "support/WorldFixture.h"

using engine::AudioDevice;
using engine::AudioSource;
using engine::SdlAudioDevice;

namespace {

class SdlAudioDeviceTest : public testing_support::WorldFixture {
  protected:
    // This body runs before the base fixture is torn down, so the device closes while the fixture
    // still stands. Settings and the environment belong to the whole process, so both are put back
    // for the next test.
    ~SdlAudioDeviceTest() override {
        device.Close();
        engine::Settings::ResetValues();
        unsetenv("SDL_AUDIODRIVER");
    }

    // A long clip, so it is still sounding whenever the test looks.
    AudioSource* MakeSource(const char* name) {
        auto* source = engine::GameObject::Create(name)->AddComponent<AudioSource>();
        source->clip =
            engine::Synth().Tone(engine::Waveform::Sine, 440.0f, 30.0f, 0.5f).Build(name);
        return source;
    }

    SdlAudioDevice device;
};

TEST_F(SdlAudioDeviceTest, WithoutAnOutputItWarnsOnceAndPlaysNothing) {
    setenv("SDL_AUDIODRIVER", "no-such-output", 1);
    // SDL reads the driver name when its audio starts, so the variable has to be set before Open.
    EXPECT_FALSE(device.Open());
    EXPECT_FALSE(device.isOpen());
    EXPECT_EQ(AudioDevice::Current(), nullptr);
    AudioSource* source = MakeSource("Beep");
    source->Play();
    EXPECT_FALSE(device.IsVoicePlaying(source->instanceId()));
    // The count covers both the failed Open and the Play after it, so playing without a device
    // must not add a second warning.
    EXPECT_EQ(CountLogs(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "No sound"));
}

TEST_F(SdlAudioDeviceTest, PlaysEachSourceOnItsOwnChannelAtTheMasterVolume) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(device.Open());
    EXPECT_EQ(AudioDevice::Current(), &device);
    engine::Settings::Set("audio.volume", 0.5);
    AudioSource* a = MakeSource("A");
    AudioSource* b = MakeSource("B");
    b->volume = 0.5f;
    a->Play();
    b->Play();
    EXPECT_TRUE(device.IsVoicePlaying(a->instanceId()));
    EXPECT_TRUE(device.IsVoicePlaying(b->instanceId()));
    // SDL_mixer's full volume is 128. Source a gives 128 x 0.5 master = 64, and b, with its own
    // 0.5 on top, gives 32.
    EXPECT_EQ(device.VoiceVolume(a->instanceId()), 64);
    EXPECT_EQ(device.VoiceVolume(b->instanceId()), 32);

    a->Stop();
    EXPECT_FALSE(device.IsVoicePlaying(a->instanceId()));
    EXPECT_TRUE(device.IsVoicePlaying(b->instanceId()));

    engine::Settings::Set("audio.mute", true);
    b->Play();  // restarted, now silenced
    EXPECT_EQ(device.VoiceVolume(b->instanceId()), 0);

    // b is still sounding here. Asking about its voice after Close must simply answer false, and
    // the fixture's destructor then calls Close a second time.
    device.Close();
    EXPECT_EQ(AudioDevice::Current(), nullptr);
    EXPECT_FALSE(device.IsVoicePlaying(b->instanceId()));
    EXPECT_EQ(CountLogs(engine::LogLevel::Warning), 0);
}

}  // namespace
