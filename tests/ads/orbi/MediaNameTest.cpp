/*
 * Fixes which names IsSafeMediaName accepts for a media file, through one table of accepted names
 * and two of refused ones.
 */
#include "ads/orbi/MediaName.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

TEST(MediaName, PlainCleanNamesOfTheirOwnAreAccepted) {
    // Reserved names are matched whole and .tmp as an ending, so data.dat.png and x.tmp.png pass.
    // 255 bytes is the longest accepted name.
    for (const std::string& name :
         std::initializer_list<std::string>{"promo_1.png", "a b.mp4", "名前.jpg", "data.dat.png",
                                            "x.tmp.png", std::string(255, 'n')}) {
        EXPECT_TRUE(IsSafeMediaName(name)) << name;
    }
}

TEST(MediaName, NamesThatLeaveTheDirectoryOrAreNotCleanTextAreRefused) {
    // The name with a NUL passes its length, 8, since the constructor would otherwise stop at the
    // NUL and test just "nul".
    const std::string refused[] = {
        "",
        ".",
        "..",
        ".hidden.png",
        "../up.png",
        "sub/x.png",
        "sub\\x.png",
        "/etc/passwd",
        std::string(256, 'n'),
        std::string("nul\0.png", 8),
        "tab\t.png",
        "line\n.png",
        "del\x7f.png",
        "c1\xc2\x85.png",
        "bad\xff.png",
        "overlong\xc0\xaf.png",
        "surrogate\xed\xa0\x80.png",
        "cut\xe5\x90",
    };
    for (const std::string& name : refused) {
        EXPECT_FALSE(IsSafeMediaName(name)) << name;
    }
}

TEST(MediaName, TheGamesOwnFilesAndTheirWorkingCopiesAreRefused) {
    // Matching ignores case, as DATA.DAT and x.TMP show.
    for (const char* name :
         {"data.dat", "prefs.json", "remote_config.json", "device_id", "ads_inhouse_data.dat",
          "slidearena.log", "analytics.jsonl", "attribution.jsonl", "DATA.DAT", "Prefs.Json",
          "video.mp4.tmp", "x.TMP", "data.dat.damaged", "prefs.json.damaged.1", "a.damaged-2"}) {
        EXPECT_FALSE(IsSafeMediaName(name)) << name;
    }
}

}  // namespace
