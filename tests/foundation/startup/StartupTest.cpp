// Booting into the splash scene and changing scenes through the loading overlay.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/GameScenes.h"
#include "data/DataManager.h"
#include "engine/core/Time.h"
#include "engine/io/IoTestSupport.h"
#include "engine/ui/Text.h"
#include "foundation/MessageManager.h"
#include "foundation/startup/GameController.h"
#include "foundation/startup/LoadSceneController.h"
#include "foundation/startup/LoadingText.h"
#include "foundation/startup/SceneController.h"
#include "support/WorldFixture.h"

using engine::GameObject;
using engine::LoadSceneMode;
using engine::SceneManager;

namespace {

using SceneOps = std::vector<std::pair<std::string, std::string>>;

// Drives scene changes frame by frame in a test world and judges them by what they leave behind:
// the scene trace, the captured logs, the loaded scenes and the overlay's own state. The boot
// tests load the boot scene directly, while the switching tests begin with StartIn, which brings
// up a SceneController and puts it in a known scene. LoadScene only starts a switch, so a test has
// to step frames, often through FinishSwitch, before it looks at the outcome. The controller
// outlives the scene that made it and is reached through its Instance, which must exist before
// StartIn or FinishSwitch uses it.
class StartupTest : public testing_support::WorldFixture {
  protected:
    StartupTest() {
        app::RegisterGameScenes(*world);
        // Stand-ins for the menu and a map: one object each, so their presence shows.
        for (const char* name : {"Menu", "1"}) {
            // The callback may run long after this loop, so it copies the pointer; that holds
            // because the names are string literals, which live as long as the program.
            world->RegisterScene(
                name, [name](engine::Scene&) { GameObject::Create(std::string(name) + "Root"); });
        }
        world->RegisterScene("Managers", [](engine::Scene&) {
            GameObject::Create("SceneController")->AddComponent<SceneController>();
        });
    }

    // Starts with the scene controller kept and `first` loaded and active.
    void StartIn(const std::string& first) {
        // The two steps let the scene load and its SceneController come up, since Instance() is
        // used right after. Trace and logs are cleared last, so a test sees only what its own
        // switch records.
        SceneManager::LoadSceneAsync("Managers", LoadSceneMode::Single);
        Step(2);
        SceneController::Instance()->LoadScene(first, false, false);
        FinishSwitch();
        trace.clear();
        logs.clear();
    }

    // Keeps the recorded order, so comparing the result with a list also catches a step that is
    // out of place, repeated or extra.
    SceneOps Ops() const {
        SceneOps ops;
        for (const auto& line : TraceOf("scene")) {
            ops.emplace_back(line["op"], line["name"]);
        }
        return ops;
    }

    static std::vector<std::string> LoadedScenes() {
        std::vector<std::string> names;
        for (const engine::Scene* scene : engine::World::Current()->loadedScenes()) {
            names.push_back(scene->name());
        }
        return names;
    }

    // Runs frames until no switch is running (at most `seconds`).
    void FinishSwitch(double seconds = 5.0) {
        // At 60 frames a second the default allows about 300 frames. Running out of them is not
        // reported here, so callers check the loaded scenes afterwards.
        for (int i = 0;
             i < static_cast<int>(seconds / FRAME) && SceneController::Instance()->isLoading();
             ++i) {
            Step();
        }
    }
};

}  // namespace

TEST_F(StartupTest, TheBootGoesIntoSplashThroughTheOverlayInTheRightOrder) {
    SceneManager::LoadSceneAsync(app::BOOT_SCENE, LoadSceneMode::Single);
    RunFor(3.0);
    // Each new scene is loaded before the old one is unloaded, so at no point in this sequence is
    // the world left without a scene.
    EXPECT_EQ(Ops(), (SceneOps{{"load", "Boot"},
                               {"active", "Boot"},
                               {"load", "Loading"},
                               {"unload", "Boot"},
                               {"active", "Loading"},
                               {"load", "Splash"},
                               {"active", "Splash"},
                               {"unload", "Loading"}}));
    EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Splash"}));
    EXPECT_TRUE(MessageManager::HasInstance());
    EXPECT_TRUE(SceneController::HasInstance()) << "the managers outlive the first scene";
    ASSERT_TRUE(GameController::HasInstance());
    EXPECT_FALSE(GameController::Instance()->shouldSpawnCoinPlyFXInMainMenu);
    EXPECT_EQ(GameController::Instance()->coinEarn, 0);
    EXPECT_EQ(engine::Time::targetFrameRate(), 60);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(StartupTest, ARunStartedInAnotherSceneSkipsTheSplash) {
    SceneManager::LoadSceneAsync(app::BOOT_SCENE, LoadSceneMode::Single);
    // Both loads are asked for before any frame runs, so Boot finds a second scene beside it. The
    // exact list below also shows that neither the overlay nor the splash came in and that Boot
    // stayed loaded.
    SceneManager::LoadSceneAsync("Menu", LoadSceneMode::Additive);
    RunFor(2.0);
    EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Boot", "Menu"}));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Menu");
}

TEST_F(StartupTest, ASceneThatIsReadyAtOnceStillShowsTheBarForHalfASecond) {
    StartIn("Menu");
    double firstPollAt = -1.0;
    std::vector<std::string> polls;
    // The listener holds references to locals of this test, so it is removed before the first
    // ASSERT, which would leave the function early on failure.
    const int listener = engine::Log::AddListener([&](engine::LogLevel, std::string_view m) {
        if (m.starts_with("asyncTask.progress ")) {
            polls.emplace_back(m);
            if (firstPollAt < 0.0) {
                firstPollAt = engine::Time::timeAsDouble();
            }
        }
    });
    SceneController::Instance()->LoadScene("1", false, false);
    // The bar's share of its full width, frame by frame, until the map comes in.
    std::vector<float> shares;
    double activatedAt = -1.0;
    while (activatedAt < 0.0 && shares.size() < 600) {
        Step();
        auto* overlay = engine::FindObjectOfType<LoadSceneController>();
        // The test for a positive width also keeps the division below from dividing by zero. With
        // a full width of 720, a mask 360 wide gives a share of 0.5.
        if (overlay != nullptr && overlay->totalProgress > 0.0f) {  // it has started
            shares.push_back(overlay->mask->size().x / overlay->totalProgress);
        }
        // Looked at after the share is taken, so the last share belongs to the very frame in which
        // the map is first seen.
        if (SceneManager::GetSceneByName("1") != nullptr) {
            activatedAt = engine::Time::timeAsDouble();
        }
    }
    engine::Log::RemoveListener(listener);
    ASSERT_GE(activatedAt, 0.0);
    // The engine reads the scene in the frame it is asked for, so the first poll still sees
    // nothing loaded and the next one finds it ready.
    EXPECT_EQ(polls, (std::vector<std::string>{"asyncTask.progress 0"}));
    EXPECT_GE(activatedAt - firstPollAt, 0.5 - 1e-6);
    ASSERT_FALSE(shares.empty());
    EXPECT_FLOAT_EQ(shares.back(), 1.0f) << "full when the scene comes in";
    // Equal neighbours count as sorted: the bar may stand still for a frame but not shrink.
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end())) << "the bar only grows";
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "Loading bar width 720"));
}

TEST_F(StartupTest, AfterASwitchOnlyTheTargetIsOpenAndActive) {
    StartIn("Menu");
    // Going back to "Menu" and then to "1" again covers scenes that have already been loaded and
    // unloaded once.
    for (const char* target : {"1", "Menu", "1"}) {
        SceneController::Instance()->LoadScene(target, false, false);
        FinishSwitch();
        EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{target})) << target;
        EXPECT_EQ(SceneManager::GetActiveScene()->name(), target);
    }
    EXPECT_EQ(engine::FindObjectOfType<LoadSceneController>(true), nullptr);
}

TEST_F(StartupTest, TheOverlayFadesInAndOutAndHidesItsDecorWhenTheSceneIsReady) {
    StartIn("Menu");
    SceneController::Instance()->LoadScene("1", false, false);
    Step(3);
    LoadSceneController* overlay = engine::FindObjectOfType<LoadSceneController>();
    ASSERT_NE(overlay, nullptr);
    // front() is called on this list further down, which is undefined for an empty vector.
    ASSERT_FALSE(overlay->decor.empty());
    // Half of the half-second fade, so alpha should be near 0.5; the wide bounds leave room for
    // the frames in which the overlay starts up.
    RunFor(0.25);
    EXPECT_GT(overlay->canvasGroup->alpha, 0.2f);
    EXPECT_LT(overlay->canvasGroup->alpha, 0.8f) << "half a second to fade in";
    while (SceneManager::GetSceneByName("1") == nullptr) {
        Step();
    }
    EXPECT_TRUE(overlay->decor.front()->activeSelf());
    // The decor is still on in the frame the map appears and must be off two frames later, while
    // the overlay itself is still fading.
    Step(2);
    EXPECT_FALSE(overlay->decor.front()->activeSelf());
    RunFor(0.25);
    EXPECT_LT(overlay->canvasGroup->alpha, 0.6f) << "fading out";
}

TEST_F(StartupTest, ASecondSwitchWhileOneRunsIsRefusedWithAWarning) {
    StartIn("Menu");
    SceneController::Instance()->LoadScene("1", false, false);
    // Five frames in, the first switch is still under way, so the next call meets a busy
    // controller. The refused call must leave that switch alone, which is why "1" is still the
    // scene that ends up open.
    Step(5);
    SceneController::Instance()->LoadScene("Menu", false, false);
    EXPECT_TRUE(Logged(engine::LogLevel::Warning,
                       "LoadScene(\"Menu\") refused: the switch to \"1\" is still running"));
    FinishSwitch();
    EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"1"}));
    // Asked for only once the controller is idle, so the refusal comes from the unknown name and
    // not from a running switch. It must not leave the controller marked as loading.
    SceneController::Instance()->LoadScene("Nowhere", false, false);
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "LoadScene(\"Nowhere\") refused: no such scene"));
    EXPECT_FALSE(SceneController::Instance()->isLoading());
}

TEST_F(StartupTest, SavingFirstWritesTheSaveFileBeforeTheOverlayShows) {
    iotest::ScratchDir dir;
    engine::DataDirectory::Set(dir.Path());
    StartIn("Menu");
    GameObject::Create("DataManager")->AddComponent<DataManager>();
    const std::filesystem::path save = DataManager::Instance()->dataPath;
    // With the file gone, finding it later proves a fresh write. Removing a file that does not
    // exist is no error for std::filesystem.
    std::filesystem::remove(save);

    SceneController::Instance()->LoadScene("1", false, false);
    EXPECT_FALSE(std::filesystem::exists(save)) << "no save asked for";
    FinishSwitch();
    // The second argument asks for the save. No frame runs between this call and the checks, so
    // the file must be written inside the call itself.
    SceneController::Instance()->LoadScene("Menu", true, false);
    EXPECT_TRUE(std::filesystem::exists(save));
    EXPECT_EQ(SceneManager::GetSceneByName("Loading"), nullptr) << "the save came first";
    FinishSwitch();

    // A switch that is refused still saves first: the caller's progress is not lost.
    SceneController::Instance()->LoadScene("1", false, false);
    Step(5);
    // Removed again while the switch to "1" runs, so the file can only come back through the
    // refused call below.
    std::filesystem::remove(save);
    SceneController::Instance()->LoadScene("Menu", true, false);
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "LoadScene(\"Menu\") refused"));
    EXPECT_TRUE(std::filesystem::exists(save)) << "saved although refused";
    FinishSwitch();
    // The directory is set by a static call and not through the fixture, so the scratch path must
    // not be left in place for later tests. The checks above are all EXPECTs, so a failed one
    // still gets here.
    engine::DataDirectory::Set({});
}

TEST_F(StartupTest, TheLoadingTextCyclesItsDotsOnRealTimeEvenWhenTheGameIsPaused) {
    SceneManager::LoadSceneAsync("Loading", LoadSceneMode::Single);
    Step(3);
    auto* caption = engine::FindObjectOfType<LoadingText>();
    ASSERT_NE(caption, nullptr);
    // Scaled time stands still from here on, so a caption that counted it would show the same text
    // in all six samples.
    engine::Time::SetTimeScale(0.0f);
    std::vector<std::string> shown;
    for (int quarter = 0; quarter < 6; ++quarter) {
        // Sampled before stepping, at 0, 0.25, 0.5 seconds and so on. Four captions of a quarter
        // second make a one-second cycle, so the fifth sample is back at "Loading".
        shown.push_back(caption->text->text);
        Step(15);  // 0.25 s of real time
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Loading", "Loading.", "Loading..", "Loading...",
                                               "Loading", "Loading."}));
}
