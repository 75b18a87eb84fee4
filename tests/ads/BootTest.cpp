// A new player's first launch, headless and offline, as the command line runs it: the
// mediation network comes up half a second in, start-up leaves the splash for the tutorial
// about 3 s after launch, the first app-open ad shows once loaded and the banner is asked
// for 5 s after start.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "engine/io/IoTestSupport.h"

namespace {

using Json = nlohmann::ordered_json;

std::vector<Json> ReadTrace(const std::filesystem::path& file) {
    std::vector<Json> lines;
    std::ifstream in(file);
    for (std::string text; std::getline(in, text);) {
        lines.push_back(Json::parse(text));
    }
    return lines;
}

// The first line of `kind` whose `field` is `value` (and, when given, whose name is `name`).
std::optional<Json> First(const std::vector<Json>& lines, const char* kind, const char* field,
                          const char* value, const char* name = nullptr) {
    for (const Json& line : lines) {
        if (line["kind"] == kind && line.contains(field) && line[field] == value &&
            (name == nullptr || line.value("name", "") == name)) {
            return line;
        }
    }
    return std::nullopt;
}

TEST(BootTest, ANewPlayerReachesTheTutorialOnceTheMediationNetworkIsUp) {
    iotest::ScratchDir scratch;
    const auto traceFile = scratch.Path() / "trace.jsonl";
    testing::internal::CaptureStderr();
    const int code = app::Run({"--headless", "--max-seconds", "6", "--data-dir",
                               (scratch.Path() / "data").string(), "--trace", traceFile.string()});
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(code, 0) << err;
    const std::vector<Json> lines = ReadTrace(traceFile);

    const auto initialised = First(lines, "ad", "event", "initialization_completed");
    ASSERT_TRUE(initialised);
    EXPECT_GE((*initialised)["rt"].get<double>(), 0.5);
    EXPECT_LT((*initialised)["rt"].get<double>(), 0.6);

    // Start-up gives up on the offline fetch at 3 s and leaves the splash through the
    // loading overlay, which brings the tutorial in half a second later.
    const auto splashLeft = First(lines, "scene", "op", "unload", "Splash");
    ASSERT_TRUE(splashLeft) << "start-up never left the splash";
    EXPECT_GE((*splashLeft)["rt"].get<double>(), 3.0);
    EXPECT_LT((*splashLeft)["rt"].get<double>(), 3.1);
    const auto tutorial = First(lines, "scene", "op", "load", "Tutorial");
    ASSERT_TRUE(tutorial);
    EXPECT_LT((*tutorial)["rt"].get<double>(), 4.0);

    const auto appOpen = First(lines, "ad", "event", "presented_full_screen_content");
    ASSERT_TRUE(appOpen);
    EXPECT_NEAR((*appOpen)["rt"].get<double>(), 2.0, 0.2);

    const auto banner = First(lines, "ad", "op", "ShowBanner");
    ASSERT_TRUE(banner);
    EXPECT_NEAR((*banner)["rt"].get<double>(), 5.0, 0.1);
    EXPECT_EQ(
        (*banner)["networks"],
        Json::parse(R"(["IronSourceAdsController", "AdMobController", "OrbiAdsController"])"));
    EXPECT_TRUE(First(lines, "ad", "event", "banner_loaded"));
}

}  // namespace
