// The finish button of the tutorial: the only way the tutorial counts as done. The save it
// leaves, and the switch to the main menu.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/io/AtomicFile.h"
#include "foundation/MessageManager.h"
#include "foundation/startup/SceneController.h"
#include "foundation/startup/StartupScenes.h"
#include "support/WorldFixture.h"
#include "tutorial/GoToMainMenu.h"

namespace {

using engine::GameObject;

class FinishTest : public testing_support::WorldFixture {
  protected:
    FinishTest() {
        RegisterStartupScenes(*world);
        world->RegisterScene("MainMenu", [](engine::Scene&) { GameObject::Create("MenuRoot"); });
        GameObject::Create("MessageManager")->AddComponent<MessageManager>();
        GameObject::Create("SceneController")->AddComponent<SceneController>();
        data = GameObject::Create("DataManager")->AddComponent<DataManager>();
    }

    GameData Saved() const {
        // A file that cannot be read becomes an empty record handed to DecodeRecord, so the
        // caller's expectations decide the result.
        const std::string bytes =
            engine::AtomicFile::ReadAll(data->dataPath).value_or(std::string());
        return DataManager::DecodeRecord(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }

    DataManager* data = nullptr;
};

TEST_F(FinishTest, RecordsTheTutorialEmptiesThePurseAndTheLevelBarThenGoesToTheMenu) {
    // What the tutorial's match may have paid and counted on the way.
    data->SetCoin(185);
    // Coin and exp start above zero, so the zeros expected after the click show a real reset.
    data->SetExp(1);
    data->SaveData();
    ASSERT_TRUE(Saved().tutorials.empty());
    // Drops the trace of the SaveData call above, so that front() below is the first save caused
    // by the click.
    trace.clear();

    GoToMainMenu* finish = GameObject::Create("Finish")->AddComponent<GoToMainMenu>();
    finish->OnClick();
    const GameData saved = Saved();
    EXPECT_EQ(saved.tutorials, std::vector<int>{0});
    EXPECT_EQ(saved.coin, 0);
    EXPECT_EQ(saved.exp, 0);
    EXPECT_EQ(saved.level, 1);
    ASSERT_FALSE(TraceOf("save").empty());
    EXPECT_EQ(TraceOf("save").front()["tutorials"], nlohmann::json::array({0}));

    // Three seconds are 180 frames; the menu may become active in any of them, since the whole
    // trace is searched.
    RunFor(3.0);
    bool menu = false;
    for (const auto& line : TraceOf("scene")) {
        menu = menu || (line["op"] == "active" && line["name"] == "MainMenu");
    }
    EXPECT_TRUE(menu) << "the main menu is the scene shown";
    EXPECT_EQ(CountLogs(engine::LogLevel::Error), 0);
}

}  // namespace
