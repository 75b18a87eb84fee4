// The connectivity gate with its real panel, the device's network forced by the setting:
// nothing before the first finished match, the panel once armed and offline, the close that
// brings it back while still offline and keeps it away once online.

#include "screens/gate/InternetChecker.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/services/ServiceFixture.h"
#include "engine/ui/Animator.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiScript.h"
#include "screens/gate/InternetCanvas.h"

namespace {

// Drives the connectivity gate frame by frame while the device.network setting stands in for the
// real connection. The constructor creates the event system, builds the gate and runs one frame,
// so a test starts with the gate not yet armed. A test then sets the network, arms the gate with
// EnableCheckInternetProcess and steps, reading the result from the panel's active flag and its
// last animation state.
class InternetCheckerTest : public servicetest::ServiceFixture {
  protected:
    InternetCheckerTest() {
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        checker = BuildInternetChecker();
        Step();
    }

    static void SetNetwork(const std::string& mode) {
        engine::Settings::Set("device.network", mode);
    }
    bool Shown() const { return checker->panelInternet->activeSelf(); }
    // Needs at least one played state, since back() on an empty list is undefined; the tests call
    // it only after the panel has been shown.
    const std::string& LastState() const {
        return checker->panelInternet->GetComponent<engine::Animator>()->playedStates().back();
    }
    void ClickClose() {
        StepFeeding([] { engine::ClickUiObject("InternetClose"); });
    }

    InternetChecker* checker = nullptr;
};

TEST_F(InternetCheckerTest, OfflineBeforeTheFirstFinishedMatchShowsNothingAfterItShowsAtOnce) {
    SetNetwork("offline");
    RunFor(3.0);
    EXPECT_FALSE(checker->hasDoneFirstLevel);
    EXPECT_FALSE(Shown());

    checker->EnableCheckInternetProcess();
    Step();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(LastState(), "Appear");
}

TEST_F(InternetCheckerTest, OnlineTheArmedGateNeverShows) {
    checker->EnableCheckInternetProcess();
    for (const char* mode : {"carrier", "lan"}) {
        SetNetwork(mode);
        RunFor(1.0);
        EXPECT_FALSE(Shown()) << mode;
    }
}

TEST_F(InternetCheckerTest, ClosingWhileOfflineBringsThePanelBackRightAfterItsDisappearing) {
    SetNetwork("offline");
    checker->EnableCheckInternetProcess();
    Step();
    ASSERT_TRUE(Shown());

    ClickClose();
    EXPECT_EQ(LastState(), "Disappear");
    const double closed = realTime;
    // Steps until the panel goes, with a one-second cap so that a panel that never closes fails
    // the check below instead of hanging the test.
    while (Shown() && realTime < closed + 1.0) {
        Step();
    }
    EXPECT_FALSE(Shown());
    // Time is sampled once per frame, so the measured closing time can miss the constant by about
    // a frame.
    EXPECT_NEAR(realTime - closed, InternetChecker::CLOSE_SECONDS, 1.5 * FRAME);
    Step();
    EXPECT_TRUE(Shown()) << "still offline: shown again in the next frame";
    EXPECT_EQ(LastState(), "Appear");
}

TEST_F(InternetCheckerTest, ClosingOnceTheNetworkIsBackKeepsThePanelAway) {
    SetNetwork("offline");
    checker->EnableCheckInternetProcess();
    Step();
    ASSERT_TRUE(Shown());

    SetNetwork("lan");
    RunFor(1.0);
    EXPECT_TRUE(Shown()) << "the panel stays until it is closed";
    ClickClose();
    RunFor(2.0);
    EXPECT_FALSE(Shown());
}

}  // namespace
