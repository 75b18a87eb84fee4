// The rating panel as the match scene builds it, tapped through its buttons: the rate button
// asleep until a star, one to four stars opening the feedback mail and five opening nothing
// (both remembering the rating), the close that remembers nothing, all on real time.

#include "screens/rate/RatePanel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/io/Preferences.h"
#include "engine/io/Resources.h"
#include "engine/services/ServiceFixture.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiScript.h"
#include "screens/rate/RateCanvas.h"

namespace {

// This device's feedback mail in the tests below.
constexpr const char* MAIL_LINK =
    "mailto:support@slidearena.game?subject=Zorbit%20Feedback_id__tester%20phone_Desk%20Top_"
    "0.1.0b1&body=Your%20feedback%20here:";

class RatePanelTest : public servicetest::ServiceFixture {
  protected:
    RatePanelTest() {
        engine::Resources::SetRoot(scratch.Path());
        std::ofstream(scratch.Path() / "build_version.txt") << "0.1.0b1";
        engine::Settings::Set("device.id", "tester phone");
        engine::Settings::Set("device.model", "Desk Top");
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        panel = BuildRateCanvas();
        // As the match controller and the end screen use it.
        panel->Hide();
        Step();
        panel->Show();
        Step();
    }
    ~RatePanelTest() override { engine::Resources::SetRoot({}); }

    void Click(const std::string& target) {
        StepFeeding([&target] { engine::ClickUiObject(target); });
    }
    bool Shown() const { return panel->gameObject()->activeSelf(); }
    int LitStars() const {
        int lit = 0;
        for (const auto& star : panel->stars) {
            lit += star->activeSelf() ? 1 : 0;
        }
        return lit;
    }
    bool RateReady() const {
        return panel->buttonRate->IsInteractable() &&
               panel->buttonRateBG->color == engine::Color::white();
    }
    // Runs real time until the panel is gone; the seconds that took.
    double SecondsUntilHidden() {
        const double from = realTime;
        while (Shown() && realTime < from + 2.0) {
            Step();
        }
        return realTime - from;
    }

    RatePanel* panel = nullptr;
};

TEST_F(RatePanelTest, TheRateButtonWaitsHalfFadedUntilAStarIsChosen) {
    EXPECT_EQ(panel->starEnable, 0);
    EXPECT_EQ(LitStars(), 0);
    EXPECT_FALSE(panel->buttonRate->IsInteractable());
    EXPECT_EQ(panel->buttonRateBG->color, engine::Color(1.0f, 1.0f, 1.0f, 0.5f));
    EXPECT_THROW(engine::ClickUiObject("Rate"), std::runtime_error);
    Step();
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(TraceOf("url").empty());
    EXPECT_FALSE(engine::Preferences::HasKey(RatePanel::RATE_US));

    Click("Star3");
    EXPECT_EQ(panel->starEnable, 3);
    EXPECT_EQ(LitStars(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(panel->stars[i]->activeSelf()) << "star " << i + 1;
    }
    EXPECT_TRUE(RateReady());

    Click("Star1");
    EXPECT_EQ(panel->starEnable, 1);
    EXPECT_EQ(LitStars(), 1) << "a lower choice dims the stars above it";
    EXPECT_TRUE(panel->stars[0]->activeSelf());
    EXPECT_TRUE(RateReady());
}

class RatingTest : public RatePanelTest, public ::testing::WithParamInterface<int> {};

TEST_P(RatingTest, FewerThanFiveStarsOpenTheFeedbackMailAndAnyRatingIsKept) {
    const int stars = GetParam();
    Click("Star" + std::to_string(stars));
    Click("Rate");
    const auto opened = TraceOf("url");
    if (stars < RatePanel::MAX_STARS) {
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0]["url"], MAIL_LINK);
        EXPECT_EQ(opened[0]["result"], "traced");
    } else {
        EXPECT_TRUE(opened.empty()) << "five stars need no mail";
    }
    EXPECT_EQ(engine::Preferences::GetInt(RatePanel::RATE_US), 1);
    EXPECT_EQ(panel->animator->playedStates().back(), "Disappear");

    Click("Rate");
    EXPECT_EQ(TraceOf("url").size(), opened.size()) << "a second tap while fading opens nothing";
    EXPECT_NEAR(SecondsUntilHidden(), RatePanel::DISAPPEAR_SECONDS - FRAME, 1.5 * FRAME);
}

INSTANTIATE_TEST_SUITE_P(Stars, RatingTest, ::testing::Range(1, RatePanel::MAX_STARS + 1),
                         [](const auto& test) { return std::to_string(test.param) + "Stars"; });

TEST_F(RatePanelTest, ClosingKeepsNoRatingAndRunsOnRealTime) {
    // The panel must leave even with the game stood still.
    engine::Time::SetTimeScale(0.0f);
    Click("Star2");
    Click("RateClose");
    EXPECT_EQ(panel->animator->playedStates().back(), "Disappear");
    EXPECT_NEAR(SecondsUntilHidden(), RatePanel::DISAPPEAR_SECONDS, 1.5 * FRAME);
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(TraceOf("url").empty());
    EXPECT_FALSE(engine::Preferences::HasKey(RatePanel::RATE_US));
    EXPECT_TRUE(TraceOf("pref").empty());

    // A later win asks again, from the start.
    panel->Show();
    Step();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(panel->starEnable, 0);
    EXPECT_EQ(LitStars(), 0);
    EXPECT_FALSE(panel->buttonRate->IsInteractable());
}

}  // namespace
