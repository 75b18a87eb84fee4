// The device's model and its URL opener. Links are checked before anything else: only mailto:,
// http: and https: (in any case) with no control characters get through; every link is traced.
// Tests never reach the desktop's real handler: the system handler is tried only with a
// stand-in of the same name first on PATH, which writes down the arguments it was given.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/core/Settings.h"
#include "engine/services/Device.h"
#include "engine/services/ServiceFixture.h"

namespace {

using engine::Device;

class UrlOpenerTest : public servicetest::ServiceFixture {
  protected:
    ~UrlOpenerTest() override { Device::SetLinkHandler(engine::LinkHandler::TraceOnly); }

    // The "url" lines written so far.
    std::vector<engine::Trace::Line> Opened() const { return TraceOf("url"); }
};

struct LinkCase {
    const char* name;
    std::string url;
    bool allowed;
};

class LinkCheckTest : public UrlOpenerTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkCheckTest, OnlyMailAndWebLinksWithoutControlCharactersPass) {
    const LinkCase& link = GetParam();
    Device::OpenURL(link.url);
    const auto lines = Opened();
    ASSERT_EQ(lines.size(), 1u) << "every link is traced, refused or not";
    EXPECT_EQ(lines[0]["url"], link.url);
    EXPECT_EQ(lines[0]["result"], link.allowed ? "traced" : "refused");
    EXPECT_EQ(CountLogs(engine::LogLevel::Warning), link.allowed ? 0 : 1);
    if (link.allowed) {
        EXPECT_TRUE(Logged(engine::LogLevel::Info, link.url)) << "a traced link is logged too";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkCheckTest,
    ::testing::Values(LinkCase{"Mail", "mailto:support@slidearena.game?subject=Hi", true},
                      LinkCase{"MailUpperCase", "MAILTO:support@slidearena.game", true},
                      LinkCase{"WebMixedCase", "Http://slidearena.game/", true},
                      LinkCase{"SecureWeb", "HTTPS://slidearena.game/help?page=1", true},
                      LinkCase{"File", "file:///etc/passwd", false},
                      LinkCase{"Script", "javascript:alert(1)", false},
                      LinkCase{"BarePath", "/home/player/notes.txt", false},
                      LinkCase{"RelativePathWithColon", "notes:mailto", false},
                      LinkCase{"SchemeWithTrailingLetters", "mailtox:support@slidearena.game",
                               false},
                      LinkCase{"Empty", "", false},
                      LinkCase{"NewlineInMail", "mailto:a@b.c?subject=x\nBcc: everyone@b.c", false},
                      LinkCase{"CarriageReturn", "https://slidearena.game/\r", false},
                      LinkCase{"Tab", "https://slidearena.game/\tx", false},
                      LinkCase{"Delete", "https://slidearena.game/\x7f", false},
                      LinkCase{"Nul", std::string("https://slidearena.game/\0x", 26), false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(UrlOpenerTest, ARefusedLinkShowsItsControlCharactersEscapedInTheLog) {
    Device::OpenURL("mailto:a@b.c\nforged line");
    ASSERT_EQ(CountLogs(engine::LogLevel::Warning), 1);
    const std::string& warning = logs.back().message;
    EXPECT_EQ(warning.find('\n'), std::string::npos);
    EXPECT_NE(warning.find("mailto:a@b.c\\x0Aforged line"), std::string::npos) << warning;
}

TEST_F(UrlOpenerTest, TheModelSettingNamesTheDeviceElseTheDesktopSaysWhatItIs) {
    const std::string detected = Device::Model();
    EXPECT_FALSE(detected.empty());
    EXPECT_EQ(detected.find_first_of("\n\r\t"), std::string::npos) << detected;
    EXPECT_NE(detected.front(), ' ');
    EXPECT_NE(detected.back(), ' ');

    engine::Settings::Set("device.model", "Tester Phone 3");
    EXPECT_EQ(Device::Model(), "Tester Phone 3");
}

// The system handler, as a windowed run uses it, with a stand-in "xdg-open" on PATH.
class SystemHandlerTest : public UrlOpenerTest {
  protected:
    SystemHandlerTest() : bin(scratch.Path() / "bin"), record(scratch.Path() / "arguments") {
        std::filesystem::create_directories(bin);
        Device::SetLinkHandler(engine::LinkHandler::System);
    }

    // A handler that writes its argument count and its first argument, then ends.
    void InstallStandIn() const {
        const std::filesystem::path program = bin / "xdg-open";
        std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > '" +
                                      record.string() + ".part'\n/bin/mv '" + record.string() +
                                      ".part' '" + record.string() + "'\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }

    // What the stand-in wrote, once it has; empty if it did not within 10 s.
    std::string Recorded() const {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::ifstream file(record);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // No child is left to reap: the opener's own thread has waited for the handler.
    static bool NoChildLeft() {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < limit) {
            // Only looks: a child ended but not yet reaped stays to be reaped by the opener.
            siginfo_t info{};
            if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) < 0 && errno == ECHILD) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    std::filesystem::path bin;
    std::filesystem::path record;
};

TEST_F(SystemHandlerTest, TheHandlerGetsTheLinkAsOneArgumentThatNoShellReads) {
    InstallStandIn();
    const testing_support::ScopedEnv path("PATH", bin.string());
    const std::filesystem::path trap = scratch.Path() / "read-by-a-shell";
    const std::string link = "https://slidearena.game/a b?q='x'&r=\"$(/bin/touch " + trap.string() +
                             ")\";`/bin/touch " + trap.string() + "`|x";
    Device::OpenURL(link);
    EXPECT_EQ(Recorded(), "1\n" + link);
    ASSERT_EQ(Opened().size(), 1u);
    EXPECT_EQ(Opened()[0]["result"], "started");
    EXPECT_FALSE(std::filesystem::exists(trap));
    EXPECT_TRUE(NoChildLeft());
}

TEST_F(SystemHandlerTest, ARefusedLinkNeverReachesTheHandler) {
    InstallStandIn();
    const testing_support::ScopedEnv path("PATH", bin.string());
    Device::OpenURL("file:///etc/passwd");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(record));
    ASSERT_EQ(Opened().size(), 1u);
    EXPECT_EQ(Opened()[0]["result"], "refused");
}

TEST_F(SystemHandlerTest, NoHandlerOnTheDesktopIsAWarning) {
    const testing_support::ScopedEnv path("PATH", bin.string());
    Device::OpenURL("https://slidearena.game/");
    ASSERT_EQ(Opened().size(), 1u);
    EXPECT_EQ(Opened()[0]["result"], "failed");
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "xdg-open"));
}

}  // namespace
