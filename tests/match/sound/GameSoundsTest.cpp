// The game's synthesised sounds and the names of the sound types.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "match/sound/GameSounds.h"

namespace {

// Checks the sound catalogue without a world or an audio device. One test pins a sample of enum
// values to their numbers and names, so that inserting or reordering a type shows up here. The
// other walks through the values from 0 to AUDIO_TYPE_COUNT and looks at the clip made for each:
// its name, length, loudness and difference from the others.
TEST(AudioType, NamesFollowTheirValues) {
    const struct {
        AudioType type;
        int value;
        const char* name;
    } cases[] = {
        {AudioType::None, 0, "None"},
        {AudioType::Click, 2, "Click"},
        {AudioType::StartGame, 5, "StartGame"},
        {AudioType::Step, 9, "Step"},
        {AudioType::GetItemOther, 16, "GetItemOther"},
        {AudioType::GetFlameThrower, 18, "GetFlameThrower"},
        {AudioType::CountDown, 21, "CountDown"},
        {AudioType::Up, 23, "Up"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<int>(c.type), c.value);
        EXPECT_STREQ(EnumName(c.type), c.name);
    }
    // Up is 23, so 24 and -1 lie just outside the named values on either side. They must give a
    // printable "?" and not a null pointer.
    EXPECT_STREQ(EnumName(static_cast<AudioType>(24)), "?");
    EXPECT_STREQ(EnumName(static_cast<AudioType>(-1)), "?");
}

TEST(GameSounds, EveryTypeHasAShortDistinctSound) {
    for (int i = 0; i < AUDIO_TYPE_COUNT; ++i) {
        const auto type = static_cast<AudioType>(i);
        SCOPED_TRACE(EnumName(type));
        const auto clip = GameSoundClip(type);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, EnumName(type));
        EXPECT_EQ(GameSoundClip(type), clip);  // made once
        EXPECT_GT(clip->length(), 0.0f);
        EXPECT_LE(clip->length(), 1.5f);
        float peak = 0.0f;
        for (float sample : clip->samples) {
            peak = std::max(peak, std::abs(sample));
        }
        // None has a clip like the other types, but it consists of silence. The others must be
        // audible without going beyond full scale at 1.0.
        if (type == AudioType::None) {
            EXPECT_EQ(peak, 0.0f);
        } else {
            EXPECT_GT(peak, 0.1f);
            EXPECT_LE(peak, 1.0f);
        }
        // Compares with the earlier types only, so each pair is checked once: type 3 against 0, 1
        // and 2. The samples themselves are compared, not the clip objects.
        for (int j = 0; j < i; ++j) {
            EXPECT_NE(GameSoundClip(static_cast<AudioType>(j))->samples, clip->samples)
                << "sounds like " << EnumName(static_cast<AudioType>(j));
        }
    }
}

}  // namespace
