/*
 * Checks that analytics events and user properties land both in a file of one JSON object a line
 * and in the trace, and that the device's identifier is stable. The tests call the static services
 * and then read back what these left behind: FileLines parses the file, TraceOf returns the trace
 * lines of one kind. The two records are independent, so a report that cannot reach the file is
 * still traced.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ServiceFixture.h"
#include "engine/core/Settings.h"
#include "engine/services/Analytics.h"
#include "engine/services/Device.h"

namespace {

using engine::Analytics;

class AnalyticsTest : public servicetest::ServiceFixture {
  protected:
    // The path is asked for and the file read anew on each call. A file that does not exist gives
    // an empty list, and a line that is not valid JSON throws out of parse and fails the test.
    std::vector<nlohmann::json> FileLines() const {
        std::vector<nlohmann::json> lines;
        std::ifstream file(Analytics::FilePath());
        for (std::string line; std::getline(file, line);) {
            lines.push_back(nlohmann::json::parse(line));
        }
        return lines;
    }
};

TEST_F(AnalyticsTest, AnEventKeepsItsParametersInOrderInTheFileAndTheTrace) {
    Analytics::LogEvent("Ad_reward", {{"source", "Weapon"}, {"level", "lv3"}});
    Analytics::LogEvent("ad_impression", {{"value", 0.0123}, {"currency", "USD"}});
    Analytics::LogEvent("Start", {});

    const auto lines = FileLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "Ad_reward");
    // The parameters are an array of pairs because an nlohmann::json object sorts its keys, which
    // would put "level" before "source".
    EXPECT_EQ(lines[0]["params"],
              nlohmann::json::parse(R"([["source","Weapon"],["level","lv3"]])"));
    EXPECT_EQ(lines[1]["params"][0][1], 0.0123);
    // A number stays a number in the file and is not turned into text.
    EXPECT_TRUE(lines[1]["params"][0][1].is_number_float());
    // An event without parameters still has the field, as an empty array and not null.
    EXPECT_EQ(lines[2]["params"], nlohmann::json::array());
    EXPECT_TRUE(lines[0]["time"].is_string());

    const auto traced = TraceOf("analytics");
    ASSERT_EQ(traced.size(), 3u);
    EXPECT_EQ(traced[0]["event"], "Ad_reward");
    EXPECT_EQ(traced[0]["params"].dump(), R"([["source","Weapon"],["level","lv3"]])");
}

TEST_F(AnalyticsTest, AUserPropertyIsOneLineInTheFileAndTheTrace) {
    Analytics::SetUserProperty("ad_user", "tier2");
    const auto lines = FileLines();
    ASSERT_EQ(lines.size(), 1u);
    // The file holds the property's name under "user_property", whereas the trace uses that word
    // for the kind of line and holds the name under "name".
    EXPECT_EQ(lines[0]["user_property"], "ad_user");
    EXPECT_EQ(lines[0]["value"], "tier2");
    const auto traced = TraceOf("user_property");
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_EQ(traced[0]["name"], "ad_user");
    EXPECT_EQ(traced[0]["value"], "tier2");
}

TEST_F(AnalyticsTest, AReportThatCannotBeWrittenIsAnErrorNotAStop) {
    // A directory where the data directory should be a file's parent: nothing can be created.
    std::ofstream(scratch.Path() / "blocker") << "x";
    // A regular file cannot have children, so creating the directory fails whatever the user's
    // rights are.
    engine::DataDirectory::Set(scratch.Path() / "blocker" / "data");
    Analytics::LogEvent("Start", {{"level", "lv0"}});
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "An analytics report is lost"));
    EXPECT_EQ(TraceOf("analytics").size(), 1u);
}

class DeviceTest : public servicetest::ServiceFixture {};

TEST_F(DeviceTest, TheIdentifierIsMadeOnceAndKept) {
    const std::string id = engine::Device::UniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    // This repeat could be answered from memory; the call after Restart is the one that needs a
    // stored identifier.
    EXPECT_EQ(engine::Device::UniqueIdentifier(), id);
    Restart();
    EXPECT_EQ(engine::Device::UniqueIdentifier(), id);
}

TEST_F(DeviceTest, TheSettingNamesTheDevice) {
    engine::Settings::Set("device.id", "tester-phone");
    // The setting is taken as it stands: its 12 characters are not padded or hashed to the usual
    // 32.
    EXPECT_EQ(engine::Device::UniqueIdentifier(), "tester-phone");
}

}  // namespace
