#pragma once
// The level table of this run and the row chosen for the next match. The table is loaded
// once, at the end of start-up (FirebaseServiceController); the start panel chooses the row
// of each match and the match reads it when it starts.

#include <optional>

#include "data/LevelData.h"
#include "engine/core/Singleton.h"

class LevelDataController : public engine::Singleton<LevelDataController> {
  public:
    std::optional<LevelDataWrapper> wrapper;  // none until LoadData
    LevelData currentLevel;

    // Parses FirebaseServiceController's GetLevelData(). Throws std::runtime_error naming the
    // table's source when the text is not a valid table; `wrapper` then stays as it was.
    void LoadData();

    // The row at position `id` (0-based); positions past the end give the last row and
    // negative ones the first. Throws std::logic_error before LoadData.
    LevelData GetLevelDataById(int id) const;

    // The row position of the next match: 0 until the tutorial is done, then
    // 5 × level − 4 + exp (level 1 plays rows 1 and 2, level n rows 5n − 4 to 5n).
    static int MatchRowPosition(bool tutorialDone, int level, int exp);
    // currentLevel = the row of the next match for the player's record.
    void SelectMatchLevel();
};
