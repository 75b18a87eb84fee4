#include "data/SaveStress.h"

#include <climits>
#include <cstdio>

#include <fmt/format.h>

#include "data/DataManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/io/Preferences.h"

void SaveStress::DeclareSettings() {
    engine::Settings::Declare(SETTING, false,
                              "save the record and the preferences every frame and print what "
                              "was saved (for the kill tests)");
}

void SaveStress::CreateIfAsked() {
    DeclareSettings();
    if (engine::Settings::GetBool(SETTING)) {
        engine::GameObject::Create("SaveStress")->AddComponent<SaveStress>();
    }
}

void SaveStress::Awake() {
    // The saving goes on through every scene the run reaches.
    engine::DontDestroyOnLoad(gameObject());
}

void SaveStress::Update() {
    DataManager* data = DataManager::Instance();
    if (data == nullptr) {
        return;
    }
    // Always a number no save has held yet in this data directory, so an old file cannot pass
    // for a new one; a record at the top of the range starts again from 0.
    const int coins = data->Coin() == INT_MAX ? 0 : data->Coin() + 1;
    data->SetCoin(coins);
    data->SaveData();
    engine::Preferences::SetInt(PREFERENCE, coins);
    // Unbuffered, so the line is out before the process can be killed.
    fmt::print(stderr, "save_stress {}\n", coins);
}
