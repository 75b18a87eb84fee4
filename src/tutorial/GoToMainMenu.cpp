/*
 * Writes the finished tutorial to the player's data, then loads the menu.
 */
#include "tutorial/GoToMainMenu.h"

#include "data/DataManager.h"
#include "foundation/startup/SceneController.h"

namespace {

constexpr int TUTORIAL_ID = 0;

}  // namespace

void GoToMainMenu::OnClick() {
    DataManager* data = DataManager::Instance();
    if (data != nullptr) {
        data->CompleteTut(TUTORIAL_ID);
        data->SetCoin(0);
        data->SetExp(0);
        // Saved after all three changes, so one write covers them.
        data->SaveData();
    }
    // Runs even without a DataManager; then nothing is recorded.
    if (SceneController* scenes = SceneController::Instance(); scenes != nullptr) {
        scenes->LoadScene("MainMenu", true, false);
    }
}
