/*
 * Loads the level table and picks the row for a match. LoadData has to run before any lookup;
 * SelectMatchLevel then turns the player's record into a position with MatchRowPosition and copies
 * that row into currentLevel.
 */
#include "data/LevelDataController.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <stdexcept>

#include "data/DataManager.h"
#include "data/FirebaseServiceController.h"

namespace {

constexpr int TUTORIAL = 0;

}  // namespace

void LevelDataController::LoadData() {
    const FirebaseServiceController* firebase = FirebaseServiceController::Instance();
    if (firebase == nullptr) {
        throw std::runtime_error("the level table needs the FirebaseServiceController");
    }
    wrapper = LevelDataWrapper::FromJson(firebase->GetLevelData(), firebase->LevelDataSource());
}

LevelData LevelDataController::GetLevelDataById(int id) const {
    if (!wrapper) {
        throw std::logic_error("the level table is read before it was loaded");
    }
    // With 6 rows last is 5, so position 9 gives row 5 and -3 gives row 0. FromJson refuses an
    // empty table, which keeps last from being -1.
    const int last = static_cast<int>(wrapper->levelDatas.size()) - 1;
    return wrapper->levelDatas[static_cast<std::size_t>(std::clamp(id, 0, last))];
}

int LevelDataController::MatchRowPosition(bool tutorialDone, int level, int exp) {
    if (!tutorialDone) {
        return 0;
    }
    // Records are not checked on load; a wild level must not overflow.
    const std::int64_t position = 5 * std::int64_t{level} - 4 + exp;
    // Level 2 with exp 3 gives 10 - 4 + 3 = 9.
    return static_cast<int>(std::clamp<std::int64_t>(position, INT_MIN, INT_MAX));
}

void LevelDataController::SelectMatchLevel() {
    const DataManager* data = DataManager::Instance();
    if (data == nullptr) {
        throw std::runtime_error("choosing the match row needs the DataManager");
    }
    currentLevel = GetLevelDataById(
        MatchRowPosition(data->HasCompleteTut(TUTORIAL), data->Level(), data->Exp()));
}
