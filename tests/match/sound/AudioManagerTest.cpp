// The sound table: one source per type, the restart rule, the two configuration errors and
// the trace.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/core/GameObject.h"
#include "match/sound/AudioManager.h"
#include "match/sound/GameSounds.h"
#include "match/sound/SoundTable.h"
#include "support/WorldFixture.h"

using engine::AudioSource;
using engine::GameObject;

namespace {

// Records what the sources ask of the device.
class RecordingAudioDevice : public engine::AudioDevice {
  public:
    // One entry for each call that reaches the device, in the order of the calls. The voice number
    // is what lets a test tell a restart of one source from a second source starting up.
    struct Call {
        std::string what;  // "play NAME" or "stop"
        uint64_t voice;
        bool loop;
    };

    // Constructing the recorder puts it in place as the device and destroying it takes it out
    // again, so it must exist before the first sound that a test wants to count.
    RecordingAudioDevice() { engine::AudioDevice::Install(this); }
    ~RecordingAudioDevice() override { engine::AudioDevice::Uninstall(this); }

    // The volume is left unnamed and is not recorded. The clip is read for its name, so a source
    // has to have one before it plays.
    void Play(uint64_t voice, const std::shared_ptr<const engine::AudioClip>& clip, float,
              bool loop) override {
        calls.push_back({"play " + clip->name, voice, loop});
    }
    void Stop(uint64_t voice) override { calls.push_back({"stop", voice, false}); }

    std::vector<Call> calls;
};

// The recorder is a member of the fixture, so it is installed after the WorldFixture base is built
// and uninstalled before that base is torn down. A test can therefore count calls from an empty
// list.
class AudioManagerTest : public testing_support::WorldFixture {
  protected:
    // Reads the "type" field of the trace lines in the order TraceOf returns them, so a test can
    // compare order and repeats as well as names.
    std::vector<std::string> TracedTypes() const {
        std::vector<std::string> types;
        for (const auto& line : TraceOf("sound")) {
            types.push_back(line["type"].get<std::string>());
        }
        return types;
    }

    // A manager whose table lists `types` in order, each with a source of its own.
    AudioManager* MakeManager(const std::vector<AudioType>& types) {
        // The builder holds its own copy of the types and does not depend on the caller's list
        // staying alive.
        const engine::Template table{
            "Sounds", [types](GameObject& root) {
                std::vector<AudioPlayer> players;
                for (AudioType type : types) {
                    auto* source =
                        GameObject::Create(EnumName(type), &root)->AddComponent<AudioSource>();
                    source->clip = GameSoundClip(type);
                    players.push_back({type, source});
                }
                // The list is filled in only after AddComponent has returned, while the tests read
                // audioPlayerDict as soon as MakeManager is done. The manager has to build its
                // dictionary between those two points, not on creation.
                root.AddComponent<AudioManager>()->audioPlayers = std::move(players);
            }};
        return engine::Instantiate(table)->GetComponent<AudioManager>();
    }

    RecordingAudioDevice device;
};

TEST_F(AudioManagerTest, SecondRequestRestartsTheSoundAndOtherTypesSoundTogether) {
    engine::Instantiate(SoundTableTemplate());
    AudioManager* audio = AudioManager::Instance();
    ASSERT_NE(audio, nullptr);
    AudioSource* death = audio->audioPlayerDict.at(AudioType::Death).get();
    const float length = death->clip->length();

    audio->PlayerAudio(AudioType::Death, false);
    RunFor(0.1);
    audio->PlayerAudio(AudioType::Death, false);
    audio->PlayerAudio(AudioType::Click, false);
    // Two plays of Death and one of Click, with no "stop" in between: a restart reaches the device
    // as another play on the same voice.
    ASSERT_EQ(device.calls.size(), 3u);
    EXPECT_EQ(device.calls[0].what, "play Death");
    EXPECT_EQ(device.calls[1].voice, device.calls[0].voice);  // the same voice, restarted
    EXPECT_NE(device.calls[2].voice, device.calls[0].voice);
    EXPECT_TRUE(death->isPlaying());
    EXPECT_TRUE(audio->audioPlayerDict.at(AudioType::Click)->isPlaying());

    // It sounds for its length from the second start, not from the first.
    RunFor(length - 0.05);
    // The clock is now at 0.1 + length - 0.05, which is 0.05 past the end of the first start and
    // 0.05 before the end of the second.
    EXPECT_TRUE(death->isPlaying());
    // This goes 0.05 past the end of the second start, so the source must have fallen silent by
    // itself.
    RunFor(0.1);
    EXPECT_FALSE(death->isPlaying());
}

// Asks for a loop first and for a single play second. In the other order a flag that is set but
// never cleared would go unnoticed.
TEST_F(AudioManagerTest, LoopFlagIsSetOnEveryRequest) {
    engine::Instantiate(SoundTableTemplate());
    AudioManager* audio = AudioManager::Instance();
    audio->PlayerAudio(AudioType::JetPack, true);
    EXPECT_TRUE(device.calls.back().loop);
    audio->PlayerAudio(AudioType::JetPack, false);
    EXPECT_FALSE(device.calls.back().loop);
    EXPECT_FALSE(audio->audioPlayerDict.at(AudioType::JetPack)->loop);
}

TEST_F(AudioManagerTest, EveryPlayWritesASoundLineByName) {
    engine::Instantiate(SoundTableTemplate());
    AudioManager* audio = AudioManager::Instance();
    audio->PlayerAudio(AudioType::CountDown, false);
    audio->PlayerAudio(AudioType::CountDown, false);
    audio->PlayerAudio(AudioType::StartGame, false);
    EXPECT_EQ(TracedTypes(), (std::vector<std::string>{"CountDown", "CountDown", "StartGame"}));
    // Without a device the game is silent, but the trace is the same.
    engine::AudioDevice::Uninstall(&device);
    // The recorder still exists here but is no longer the device, so its list stays at the three
    // earlier plays while the trace gains a line. Its destructor will call Uninstall a second time
    // for the same device.
    audio->PlayerAudio(AudioType::Up, false);
    EXPECT_EQ(TracedTypes().back(), "Up");
    EXPECT_EQ(device.calls.size(), 3u);
}

TEST_F(AudioManagerTest, TypeWithoutAnEntryFailsToTheCaller) {
    AudioManager* audio = MakeManager({AudioType::Click, AudioType::Death});
    // Caught by hand instead of with EXPECT_THROW because the message matters too: it must name
    // the type that has no entry.
    try {
        audio->PlayerAudio(AudioType::Win, false);
        FAIL() << "no error for a type without an entry";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Win"), std::string::npos) << e.what();
    }
    // The lookup has to fail before anything is traced or played, and the play of Death below
    // shows that the manager goes on working after the error.
    EXPECT_TRUE(TraceOf("sound").empty());
    EXPECT_TRUE(device.calls.empty());
    audio->PlayerAudio(AudioType::Death, false);
    EXPECT_EQ(TracedTypes(), std::vector<std::string>{"Death"});
}

TEST_F(AudioManagerTest, TypeListedTwiceStopsTheTableAtTheSecondEntry) {
    AudioManager* audio =
        MakeManager({AudioType::Click, AudioType::Death, AudioType::Click, AudioType::Win});
    // The doubled entry is logged and not thrown, so the manager still becomes the instance and
    // serves the entries it took in.
    EXPECT_EQ(AudioManager::Instance(), audio);
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "AudioType Click is listed twice"));
    // Of Click, Death, Click, Win only the first two get in. Reading ends at the second Click, so
    // Win is missing although it is listed just once, and asking for it throws below.
    EXPECT_EQ(audio->audioPlayerDict.size(), 2u);
    // The first entry of a doubled type stays; the entries after the second are left out.
    EXPECT_EQ(audio->audioPlayerDict.at(AudioType::Click).get(),
              audio->audioPlayers[0].audioSource.get());
    EXPECT_THROW(audio->PlayerAudio(AudioType::Win, false), std::runtime_error);
    EXPECT_NO_THROW(audio->PlayerAudio(AudioType::Death, false));
}

TEST_F(AudioManagerTest, StandardTableServesEveryType) {
    engine::Instantiate(SoundTableTemplate());
    AudioManager* audio = AudioManager::Instance();
    EXPECT_EQ(audio->audioPlayerDict.size(), static_cast<size_t>(AUDIO_TYPE_COUNT));
    // Counts through the values from 0, so None is asked for as well and needs an entry like the
    // others. One trace line per request is expected afterwards.
    for (int i = 0; i < AUDIO_TYPE_COUNT; ++i) {
        EXPECT_NO_THROW(audio->PlayerAudio(static_cast<AudioType>(i), false)) << i;
    }
    EXPECT_EQ(TraceOf("sound").size(), static_cast<size_t>(AUDIO_TYPE_COUNT));
    EXPECT_EQ(CountLogs(engine::LogLevel::Warning), 0);
}

}  // namespace
