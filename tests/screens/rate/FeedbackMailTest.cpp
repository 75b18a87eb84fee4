// The feedback mail's link: the fixed subject and body around this device's parts, each part
// percent-encoded so that a space, an "&" or a "?" in a model name cannot end the subject or
// start a new field of the mail.

#include "screens/rate/FeedbackMail.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/Settings.h"
#include "engine/io/Resources.h"
#include "engine/services/ServiceFixture.h"

namespace {

// Covers the feedback mail in two halves. The parameterized half hands a filled FeedbackMail to
// FeedbackMailLink and compares the whole link as one string, so a change in the fixed text, the
// order of the parts or the encoding fails it. The fixture half puts device values in Settings and
// points Resources at a scratch folder, then reads the fields that ThisDevicesFeedbackMail fills
// in, without building a link. That state has to be in place before the mail is asked for.
struct LinkCase {
    const char* name;
    FeedbackMail mail;
    std::string link;
};

class FeedbackLinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(FeedbackLinkTest, EveryPartFromTheDeviceIsEncodedAndTheFixedTextIsNot) {
    EXPECT_EQ(FeedbackMailLink(GetParam().mail), GetParam().link);
}

// A percent in a part is itself encoded, so "b%c" gives "b%25c". A letter of two UTF-8 bytes gives
// one escape per byte, and its literal is split after \x9C because a hex escape would swallow the
// following "be" as further digits. With two "@" in the address, the first becomes %40 and the
// last stays. Four empty parts leave four underscores after "id": two fixed ones and one before
// each of the model and the version.
INSTANTIATE_TEST_SUITE_P(
    Links, FeedbackLinkTest,
    ::testing::Values(
        LinkCase{"Plain",
                 {"support@slidearena.game", "0123abcd", "Desktop", "0.1.0b1"},
                 "mailto:support@slidearena.game?subject=Zorbit%20Feedback_id__0123abcd_Desktop_"
                 "0.1.0b1&body=Your%20feedback%20here:"},
        LinkCase{"ModelWithSpacesAndQueryCharacters",
                 {"support@slidearena.game", "0123abcd", "Tab 10 & Co? #2=1", "0.1.0b1"},
                 "mailto:support@slidearena.game?subject=Zorbit%20Feedback_id__0123abcd_Tab%2010%"
                 "20%26%20Co%3F%20%232%3D1_0.1.0b1&body=Your%20feedback%20here:"},
        LinkCase{"IdentifierWithSlashPercentAndPlus",
                 {"support@slidearena.game", "a/b%c+d", "Desktop", "1.0"},
                 "mailto:support@slidearena.game?subject=Zorbit%20Feedback_id__a%2Fb%25c%2Bd_"
                 "Desktop_1.0&body=Your%20feedback%20here:"},
        LinkCase{"UnreservedKept",
                 {"support@slidearena.game", "A-z.0_9~", "my_phone~2", "2.0-rc.1"},
                 "mailto:support@slidearena.game?subject=Zorbit%20Feedback_id__A-z.0_9~_my_phone~"
                 "2_2.0-rc.1&body=Your%20feedback%20here:"},
        LinkCase{"ModelBeyondAscii",
                 {"support@slidearena.game", "id",
                  "\xC3\x9C"
                  "berphone",
                  "1"},
                 "mailto:support@slidearena.game?subject=Zorbit%20Feedback_id__id_%C3%9Cberphone_"
                 "1&body=Your%20feedback%20here:"},
        LinkCase{"AddressKeepsOnlyItsDomainAt",
                 {"help+arena@team@slidearena.game", "id", "m", "1"},
                 "mailto:help%2Barena%40team@slidearena.game?subject=Zorbit%20Feedback_id__id_m_1"
                 "&body=Your%20feedback%20here:"},
        LinkCase{"EmptyPartsLeaveTheirSeparators",
                 {"", "", "", ""},
                 "mailto:?subject=Zorbit%20Feedback_id____&body=Your%20feedback%20here:"}),
    [](const auto& test) { return std::string(test.param.name); });

class ThisDevicesMailTest : public servicetest::ServiceFixture {
  protected:
    // Neither a version file nor support.email is set here, so that each test decides whether the
    // mail finds them.
    ThisDevicesMailTest() {
        engine::Resources::SetRoot(scratch.Path());
        engine::Settings::Set("device.id", "tester-phone");
        engine::Settings::Set("device.model", "Desk Top");
    }
    // The root is static and would otherwise still name this test's scratch folder in the next
    // test.
    ~ThisDevicesMailTest() override { engine::Resources::SetRoot({}); }
};

TEST_F(ThisDevicesMailTest, TheMailNamesTheSettingsTheDeviceAndTheWholeBuildVersion) {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // mail reads it.
    std::ofstream(scratch.Path() / "build_version.txt") << "2.3.4b7\n";
    engine::Settings::Set("support.email", "feedback@slidearena.game");
    const FeedbackMail mail = ThisDevicesFeedbackMail();
    EXPECT_EQ(mail.address, "feedback@slidearena.game");
    EXPECT_EQ(mail.deviceId, "tester-phone");
    EXPECT_EQ(mail.deviceModel, "Desk Top");
    EXPECT_EQ(mail.version, "2.3.4b7") << "the line break of the file is not the version's";
    EXPECT_EQ(CountLogs(engine::LogLevel::Warning), 0);
}

TEST_F(ThisDevicesMailTest, AMissingVersionIsAWarningAndTheMailStillGoes) {
    const FeedbackMail mail = ThisDevicesFeedbackMail();
    EXPECT_EQ(mail.address, "support@slidearena.game") << "the default support address";
    EXPECT_EQ(mail.version, "");
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "build_version"));
}

}  // namespace
