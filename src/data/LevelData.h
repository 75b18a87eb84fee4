#pragma once
// The level table: one row per match setting, chosen by the player's level and experience.
// Its text is the JSON of a LevelDataWrapper,
//     {"levelDatas":[{"id":0,"time":60,"maxPlayer":4}, ...]}
// from the remote configuration or the packaged resource "level_data".

#include <string_view>
#include <vector>

struct LevelData {
    int id = 0;         // the row's number; rows are looked up by position, not by id
    int time = 0;       // match length in seconds
    int maxPlayer = 0;  // characters in the match, the player included

    bool operator==(const LevelData&) const = default;
};

struct LevelDataWrapper {
    std::vector<LevelData> levelDatas;

    // Throws std::runtime_error naming `fileName` and the field when the text is not a table
    // or holds no rows.
    static LevelDataWrapper FromJson(std::string_view text, std::string_view fileName);
};
