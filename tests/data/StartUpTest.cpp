/*
 * Boots the game's start-up managers in a stepped world and checks which scene start-up ends in,
 * and with which prices, ads values and level table. A test puts its remote answers, assets or
 * save in place first, then calls Boot, advances frames or seconds, and reads the result from the
 * managers, the log and the trace. Start-up is ended either by the remote configuration settling,
 * with success or failure, or by a fallback about three seconds after Boot. hasLoadScene tells
 * that it has ended, while ScenesLoaded tells what was really brought in.
 */
#include "data/FirebaseServiceController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataFixture.h"
#include "data/LevelDataController.h"
#include "data/SkinCatalogue.h"
#include "data/SkinManager.h"
#include "engine/core/Settings.h"
#include "engine/io/Preferences.h"
#include "engine/io/Resources.h"
#include "engine/services/LocalServer.h"
#include "engine/services/RemoteConfig.h"
#include "foundation/startup/SceneController.h"
#include "foundation/startup/StartupEnd.h"
#include "foundation/startup/StartupScenes.h"

namespace {

using engine::LogLevel;
using engine::RemoteConfig;
using engine::Settings;

// Reads from whichever resource root is set at the moment of the call. A resource that cannot be
// loaded makes value() throw, so a test cannot go on with empty text by mistake.
std::string Packaged(const char* name) {
    return engine::Resources::LoadText(name).value();
}

class StartUpTest : public datatest::DataFixture {
  protected:
    StartUpTest() { RegisterScenes(); }
    // Both settings are static and outlive the fixture: one test's mediation check refers to a
    // local variable, and the assets root may point into this test's scratch folder, so neither
    // may reach the next test.
    ~StartUpTest() override {
        StartupEnd::SetMediationReadyCheck(nullptr);
        engine::Resources::SetRoot({});
    }

    // Registration is done on the world, so it is repeated after Restart. The manager pointers
    // still hold what an earlier Boot put there; call Boot again before using them.
    void NewRun() {
        Restart();
        RegisterScenes();
    }

    // "Loading" as the game has it; until the later issues build them, the two scenes
    // start-up ends in are empty.
    void RegisterScenes() {
        RegisterStartupScenes(*world);
        for (const char* name : {"MainMenu", "Tutorial"}) {
            world->RegisterScene(name, [](engine::Scene&) {});
        }
    }

    // The managers as the first scene creates and connects them, in a normal boot.
    void Boot() {
        // The order matters. The catalogues are read from the current resource root, so UseAssets
        // has to come first, and StartupEnd exists and is prepared before the controller whose
        // callback uses it.
        scenes = Create<SceneController>("SceneController");
        data = Create<DataManager>("DataManager");
        levels = Create<LevelDataController>("LevelDataController");
        skins = Create<SkinManager>("SkinManager");
        skins->skins = LoadSkinCatalogue("skins", SkinType::Skin);
        skins->hats = LoadSkinCatalogue("hats", SkinType::Hat);
        end = Create<StartupEnd>("StartupEnd");
        end->prepareStart = FirebaseServiceController::PrepareStartScene;
        end->BootStartedNormally();
        firebase = Create<FirebaseServiceController>("FirebaseServiceController");
        // This link lets a settled configuration end start-up before the fallback does. The lambda
        // reads the end member when it is called, not when it is attached.
        firebase->onConfigurationSettled = [this] { end->LoadStartScene(); };
    }

    // Runs `frames` frames, enough for a local answer to go through steps A, B and C.
    void Settle(int frames = 4) { Step(frames); }
    // Long enough for a scene change asked for now to bring its scene in.
    void FinishSceneChange() { RunFor(1.0); }

    // The scenes loaded so far, the overlay of the scene changes aside.
    std::vector<std::string> ScenesLoaded() const {
        // Keeps the order of the trace and any repeats, so a start-up that ended twice would show
        // its scene twice and fail the comparisons with a one-element list.
        std::vector<std::string> names;
        for (const auto& line : TraceOf("scene")) {
            if (line["op"] == "load" && line["name"] != SceneController::LOADING_SCENE) {
                names.push_back(line["name"]);
            }
        }
        return names;
    }

    // An assets folder of our own: the packaged catalogues and `files`.
    void UseAssets(const std::vector<std::pair<std::string, std::string>>& files) {
        // The new root holds only the two catalogues and the files given, so a test leaves an
        // asset out simply by not listing it. Names in `files` carry their extension, unlike those
        // passed to Packaged.
        const std::filesystem::path root = scratch.Path() / "assets";
        std::filesystem::create_directories(root);
        for (const std::string name : {"skins", "hats"}) {
            // Read through Packaged before SetRoot below moves the root; after that call the
            // catalogues would be looked for in the new folder.
            engine::AtomicFile::Write(root / (name + ".json"), Packaged(name.c_str()));
        }
        for (const auto& [name, text] : files) {
            engine::AtomicFile::Write(root / name, text);
        }
        engine::Resources::SetRoot(root);
    }

    // Null until Boot fills them in, so a test has to boot before it reads any of them.
    SceneController* scenes = nullptr;
    DataManager* data = nullptr;
    LevelDataController* levels = nullptr;
    SkinManager* skins = nullptr;
    StartupEnd* end = nullptr;
    FirebaseServiceController* firebase = nullptr;
};

TEST_F(StartUpTest, OfflineANewPlayerReachesTheTutorialAfterThreeSecondsWithEveryDefault) {
    Boot();
    EXPECT_EQ(ReadBytes(SavePath()).size(), 103u);  // written at registration
    // 2.95 s and the 0.1 s after it bracket the fallback: at 2.95 s nothing has ended yet, at 3.05
    // s start-up has. The build version is cached well before that, without waiting for an answer.
    RunFor(2.95);
    EXPECT_FALSE(end->hasLoadScene);
    EXPECT_TRUE(ScenesLoaded().empty());
    EXPECT_EQ(engine::Preferences::GetString(FirebaseServiceController::FIREBASE_CACHE),
              Packaged("build_version"));

    RunFor(0.1);
    EXPECT_TRUE(end->hasLoadScene);
    EXPECT_TRUE(scenes->isLoading());
    EXPECT_FALSE(firebase->hasCompleteInitFirebase);
    EXPECT_EQ(skins->PriceSkin(), 600);
    EXPECT_EQ(skins->PriceHat(), 600);
    EXPECT_EQ(firebase->GetAdsCoinReward(), 200);
    EXPECT_EQ(firebase->GetAdsFullDelay(), 30);
    EXPECT_EQ(firebase->GetAdsFullUnlock(), 2);
    EXPECT_EQ(firebase->GetBannerUnlock(), 1);
    EXPECT_EQ(firebase->GetLevelData(), Packaged("level_data"));
    ASSERT_TRUE(levels->wrapper.has_value());
    // A new player has no progress, so the current level is the first row of the packaged table.
    EXPECT_EQ(levels->currentLevel, levels->wrapper->levelDatas.front());
    FinishSceneChange();
    EXPECT_EQ(ScenesLoaded(), std::vector<std::string>{"Tutorial"});
    // Only 2.95 + 0.1 + 1.0 = 4.05 s have passed, short of the 5 s limit of the fetch, so no error
    // may be logged yet. The next 1.5 s bring the total to 5.55 s and the error with it.
    EXPECT_EQ(CountLogs(LogLevel::Error), 0);

    // The offline fetch gives up at 5 s; start-up has ended already and does not run again.
    RunFor(1.5);
    EXPECT_TRUE(Logged(LogLevel::Error, "cant fetch remote config"));
    EXPECT_TRUE(Logged(LogLevel::Info, "no answer within 5 s"));
    EXPECT_EQ(ScenesLoaded(), std::vector<std::string>{"Tutorial"});
}

TEST_F(StartUpTest, APlayerWhoFinishedTheTutorialGoesToTheMainMenu) {
    GameData record;
    record.tutorials = {0};
    // The save has to be on disk before Boot creates the DataManager. The one finished tutorial in
    // it is all that differs from the new player's case.
    WriteSave(record);
    Boot();
    RunFor(3.1);
    FinishSceneChange();
    EXPECT_EQ(ScenesLoaded(), std::vector<std::string>{"MainMenu"});
}

TEST_F(StartUpTest, ARemoteValueIsUsedOnlyAfterThisRunsFetchCompleted) {
    // An earlier run activated 450.
    Settings::Set("remote_config.values", {{"skin_price", "450"}, {"hat_price", "300"}});
    // Plays the part of the earlier run: the fetched values are activated and stay stored across
    // NewRun.
    RemoteConfig::Fetch(0.0, [](const engine::FetchResult&) { RemoteConfig::Activate(); });
    Step();
    NewRun();
    // Proves that 450 is already in the store, so the 600 read below can only mean that the
    // controller holds it back until its own fetch completes.
    ASSERT_EQ(RemoteConfig::GetValue("skin_price"), "450");

    // With a delay of 1 s, the check at 0.5 s falls before the answer and the one at 1.1 s after
    // it, both well ahead of the three-second fallback.
    Settings::Set("remote_config.delay", 1.0);
    Boot();
    RunFor(0.5);
    EXPECT_EQ(firebase->GetSkinUnlockPrice(), 600);
    EXPECT_FALSE(end->hasLoadScene);
    RunFor(0.6);
    EXPECT_TRUE(firebase->hasCompleteInitFirebase);
    EXPECT_EQ(firebase->GetSkinUnlockPrice(), 450);
    // The fetch ended start-up, before the fallback, with the fetched prices.
    EXPECT_TRUE(end->hasLoadScene);
    EXPECT_EQ(skins->PriceSkin(), 450);
    EXPECT_EQ(skins->PriceHat(), 300);
    FinishSceneChange();
    EXPECT_EQ(ScenesLoaded(), std::vector<std::string>{"Tutorial"});
}

TEST_F(StartUpTest, AFetchCompletingAfterTheFallbackChangesOnlyWhatIsReadLater) {
    Settings::Set("remote_config.values",
                  {{"skin_price", "450"},
                   {"ads_delay", "10"},
                   {"ads_coin_reward", "300"},
                   {"level_data", R"({"levelDatas":[{"id":0,"time":30,"maxPlayer":2}]})"}});
    Settings::Set("remote_config.delay", 5.0);
    // Raised above the 5 s delay, because the usual limit of 5 s would leave no room for the
    // answer to arrive.
    Settings::Set("remote_config.timeout", 10.0);
    Boot();
    RunFor(3.1);
    ASSERT_TRUE(end->hasLoadScene);
    EXPECT_FALSE(firebase->hasCompleteInitFirebase);

    // Brings the total to 5.1 s, just past the delay. The ads getters now give the remote values,
    // while the skin price and the level table keep what start-up gave them.
    RunFor(2.0);
    EXPECT_TRUE(firebase->hasCompleteInitFirebase);
    EXPECT_EQ(firebase->GetAdsFullDelay(), 10);
    EXPECT_EQ(firebase->GetAdsCoinReward(), 300);
    EXPECT_EQ(skins->PriceSkin(), 600);  // copied once, at the end of start-up
    // The packaged table has 71 rows and the remote one a single row, so the size shows which of
    // them is in use.
    EXPECT_EQ(levels->wrapper->levelDatas.size(), 71u);
    EXPECT_EQ(ScenesLoaded(), std::vector<std::string>{"Tutorial"});
}

// One remote text for skin_price, the number the controller must make of it, and whether a warning
// naming the key must be logged.
struct IntegerCase {
    const char* name;
    const char* remote;
    int expected;
    bool warns;
};

class IntegerRuleTest : public StartUpTest, public ::testing::WithParamInterface<IntegerCase> {};

TEST_P(IntegerRuleTest, ReadsDecimalIntegersAndFallsBackToTheDefault) {
    Settings::Set("remote_config.values", {{"skin_price", GetParam().remote}});
    Boot();
    Settle();
    ASSERT_TRUE(firebase->hasCompleteInitFirebase);
    EXPECT_EQ(firebase->GetSkinUnlockPrice(), GetParam().expected);
    // Compares both ways: a rejected text must warn, and an accepted or empty one must not.
    EXPECT_EQ(Logged(LogLevel::Warning, "'skin_price'"), GetParam().warns);
    EXPECT_EQ(firebase->GetHatUnlockPrice(), 600);  // absent remotely
}

// The whole text has to be an integer that fits: "45x", " 45" and "4.5" fall back to 600 with a
// warning, as does 99999999999, which is beyond the 2147483647 of a 32-bit int. Empty text counts
// as no value, so it gives 600 silently. The names become part of the test names, so they must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Values, IntegerRuleTest,
                         ::testing::Values(IntegerCase{"Plain", "450", 450, false},
                                           IntegerCase{"Negative", "-5", -5, false},
                                           IntegerCase{"Empty", "", 600, false},
                                           IntegerCase{"Trailing", "45x", 600, true},
                                           IntegerCase{"Spaced", " 45", 600, true},
                                           IntegerCase{"Fraction", "4.5", 600, true},
                                           IntegerCase{"TooLarge", "99999999999", 600, true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(StartUpTest, TestIdsOfFourCharactersAreNotEvenParsed) {
    Settings::Set("device.id", "phone-7");
    // "abcd" is not JSON, yet no error is expected, because a text this short is taken as no list.
    // The gd_ids text is longer and valid, and gives an empty list by being parsed.
    Settings::Set("remote_config.values", {{"test_ids", "abcd"}, {"gd_ids", "{\"ids\":[]}"}});
    Boot();
    Settle();
    ASSERT_TRUE(firebase->hasCompleteInitFirebase);
    EXPECT_TRUE(firebase->GetPlayTestIds().empty());
    EXPECT_TRUE(firebase->GetGameDesignerIds().empty());
    EXPECT_FALSE(firebase->IsTestDevice());
    EXPECT_EQ(CountLogs(LogLevel::Error), 0);
}

TEST_F(StartUpTest, TheTestDeviceCheckFindsThisDeviceInTheLists) {
    Settings::Set("device.id", "phone-7");
    Settings::Set("remote_config.values", {{"test_ids", R"({"ids":["phone-1","phone-7"]})"},
                                           {"gd_ids", R"({"ids":["phone-2"]})"}});
    Boot();
    Settle();
    EXPECT_EQ(firebase->GetPlayTestIds(), (std::vector<std::string>{"phone-1", "phone-7"}));
    EXPECT_TRUE(firebase->IsTester());
    EXPECT_FALSE(firebase->IsGameDesigner());
    // A match in one list is enough: phone-7 is among the testers but not among the game
    // designers.
    EXPECT_TRUE(firebase->IsTestDevice());
}

TEST_F(StartUpTest, AListThatIsNotJsonIsAnErrorAndAnEmptyList) {
    // Longer than the four characters that are skipped unparsed, so this text does reach the
    // parser and its failure is logged under the key.
    Settings::Set("remote_config.values", {{"test_ids", "not a list"}});
    Boot();
    Settle();
    EXPECT_TRUE(firebase->GetPlayTestIds().empty());
    EXPECT_TRUE(Logged(LogLevel::Error, "the remote value 'test_ids'"));
    EXPECT_FALSE(firebase->IsTester());
}

TEST_F(StartUpTest, ANewBuildClearsTheRemoteDefaultsOnce) {
    // No remote values are set in this test, so GetValue can answer only from these defaults, and
    // nullopt means that they were cleared.
    RemoteConfig::SetDefaults({{"skin_price", "450"}});
    Boot();
    Settle();
    EXPECT_EQ(RemoteConfig::GetValue("skin_price"), std::nullopt);
    EXPECT_EQ(engine::Preferences::GetString(FirebaseServiceController::FIREBASE_CACHE),
              Packaged("build_version"));

    // The cached build version now matches the packaged one, so the defaults set again before the
    // second Boot must survive it.
    NewRun();
    RemoteConfig::SetDefaults({{"skin_price", "450"}});
    Boot();
    Settle();
    EXPECT_EQ(RemoteConfig::GetValue("skin_price"), "450");
}

TEST_F(StartUpTest, AFailedDependencyCheckEndsStartUpAtOnceAndOnlyOnce) {
    Settings::Set("remote_config.dependencies", "update_required");
    Boot();
    Settle();
    EXPECT_TRUE(end->hasLoadScene);
    EXPECT_TRUE(Logged(LogLevel::Error, "update_required"));
    // Runs past both the three-second fallback and the 5 s fetch limit, either of which would load
    // a second scene if start-up could end twice.
    RunFor(6.0);
    EXPECT_EQ(ScenesLoaded(), std::vector<std::string>{"Tutorial"});
    EXPECT_EQ(TraceOf("remote_config").size(), 1u);  // the check only: no fetch
}

TEST_F(StartUpTest, AFailedFetchEndsStartUpAtOnceWithItsReason) {
    Settings::Set("remote_config.fetch", "fail");
    Boot();
    Settle();
    EXPECT_TRUE(end->hasLoadScene);
    EXPECT_FALSE(firebase->hasCompleteInitFirebase);
    EXPECT_TRUE(Logged(LogLevel::Error, "cant fetch remote config"));
    // The reason names the setting that forced the failure, so the log shows why no remote values
    // were used.
    EXPECT_TRUE(Logged(LogLevel::Info, "remote_config.fetch"));
    FinishSceneChange();
    EXPECT_EQ(ScenesLoaded(), std::vector<std::string>{"Tutorial"});
}

TEST_F(StartUpTest, AnInvalidRemoteLevelTableStopsStartUpAndSaysWhy) {
    Settings::Set("remote_config.values", {{"level_data", R"({"levelDatas": 5})"}});
    Boot();
    Settle();
    // Goes past the fallback as well, to show that it does not start the scene after the failed
    // attempt.
    RunFor(4.0);
    // The flag says that the end of start-up was entered, not that a scene follows: here the bad
    // table stops it afterwards and no scene is loaded.
    EXPECT_TRUE(end->hasLoadScene);
    EXPECT_TRUE(Logged(LogLevel::Error,
                       "Start-up stopped: the remote value 'level_data': field 'levelDatas' "
                       "must be an array"));
    EXPECT_TRUE(ScenesLoaded().empty());
}

TEST_F(StartUpTest, AnInvalidPackagedLevelTableStopsStartUpNamingTheFile) {
    // A build version is supplied so that the level table is the only bad asset. Its JSON is well
    // formed; it is refused because it has no rows.
    UseAssets({{"build_version.txt", "1b"}, {"level_data.json", R"({"levelDatas": []})"}});
    Boot();
    RunFor(3.1);
    EXPECT_TRUE(Logged(LogLevel::Error, "level_data.json: field 'levelDatas' holds no rows"));
    EXPECT_TRUE(ScenesLoaded().empty());
}

TEST_F(StartUpTest, WithoutABuildVersionNothingIsFetchedAndTheFallbackEndsStartUp) {
    UseAssets({{"level_data.json", Packaged("level_data")}});
    Settings::Set("remote_config.values", {{"skin_price", "450"}});
    Boot();
    Settle();
    EXPECT_TRUE(Logged(LogLevel::Error, "'build_version' is missing"));
    // Unlike a failed check or a failed fetch, a missing build version does not end start-up at
    // once, so the player waits for the fallback. The remote 450 is on offer but never asked for.
    EXPECT_FALSE(end->hasLoadScene);
    RunFor(3.0);
    EXPECT_TRUE(end->hasLoadScene);
    EXPECT_FALSE(firebase->hasCompleteInitFirebase);
    EXPECT_EQ(skins->PriceSkin(), 600);
    FinishSceneChange();
    EXPECT_EQ(ScenesLoaded(), std::vector<std::string>{"Tutorial"});
}

TEST_F(StartUpTest, TheVersionIsTheBuildTextUpToItsFirstLetterBUnlessTheRemoteSaysOtherwise) {
    // "2.3.4b17" is cut before the b and gives "2.3.4". The failing fetch keeps a remote version
    // from taking its place.
    UseAssets({{"build_version.txt", "2.3.4b17"}, {"level_data.json", Packaged("level_data")}});
    Settings::Set("remote_config.fetch", "fail");
    Boot();
    Settle();
    EXPECT_EQ(firebase->GetVersion(), "2.3.4");

    NewRun();
    // Without a letter b the whole text is the version, so the result is the same as in the first
    // run.
    UseAssets({{"build_version.txt", "2.3.4"}, {"level_data.json", Packaged("level_data")}});
    Boot();
    Settle();
    EXPECT_EQ(firebase->GetVersion(), "2.3.4");

    NewRun();
    // The fetch has to work again for the remote 9.9 to arrive and win over the packaged text.
    Settings::Set("remote_config.fetch", "normal");
    Settings::Set("remote_config.values", {{"build_version", "9.9"}});
    Boot();
    Settle();
    EXPECT_EQ(firebase->GetVersion(), "9.9");
}

TEST_F(StartUpTest, TheSceneWaitsUntilTheMediationIsReady) {
    bool ready = false;
    StartupEnd::SetMediationReadyCheck([&ready] { return ready; });
    Boot();
    RunFor(4.0);
    // Ending start-up and changing the scene are separate stages: at 4 s the flag is set, but the
    // change is held until the check returns true, and then starts within one frame.
    EXPECT_TRUE(end->hasLoadScene);
    EXPECT_FALSE(scenes->isLoading());
    ready = true;
    Step();
    EXPECT_TRUE(scenes->isLoading());
    FinishSceneChange();
    EXPECT_EQ(ScenesLoaded(), std::vector<std::string>{"Tutorial"});
}

TEST_F(StartUpTest, TheValuesOfALocalConfigServerAreUsed) {
    servicetest::LocalServer local;
    local.server.Get("/config", [](const httplib::Request&, httplib::Response& res) {
        // The values are all strings, numbers included, and test_ids is JSON text inside a JSON
        // string, hence the second level of escaping.
        res.set_content(R"({"skin_price":"450","hat_price":"350","ads_coin_reward":"250",)"
                        R"("test_ids":"{\"ids\":[\"phone-7\"]}"})",
                        "application/json");
    });
    local.Start();
    Settings::Set("remote_config.url", local.Url("/config"));
    Settings::Set("device.id", "phone-7");
    Boot();
    // A real HTTP answer takes an unknown number of frames, so this waits for the flag instead of
    // using Settle.
    ASSERT_TRUE(StepUntil([this] { return end->hasLoadScene; }));
    // The fallback sets hasLoadScene too; this check shows that it was the server's answer that
    // ended start-up.
    EXPECT_TRUE(firebase->hasCompleteInitFirebase);
    EXPECT_EQ(skins->PriceSkin(), 450);
    EXPECT_EQ(skins->PriceHat(), 350);
    EXPECT_EQ(firebase->GetAdsCoinReward(), 250);
    EXPECT_TRUE(firebase->IsTester());
    EXPECT_EQ(TraceOf("http").size(), 1u);
}

}  // namespace
