/*
 * Parses the level table, keeping the rows in the order of the text because they are later looked
 * up by position.
 */
#include "data/LevelData.h"

#include <nlohmann/json.hpp>

#include "engine/io/Json.h"

LevelDataWrapper LevelDataWrapper::FromJson(std::string_view text, std::string_view fileName) {
    const nlohmann::json parsed = engine::Json::Parse(text, fileName);
    const engine::JsonReader table(parsed, fileName);
    LevelDataWrapper wrapper;
    for (const engine::JsonReader& row : table.Array("levelDatas")) {
        wrapper.levelDatas.push_back({row.Int("id"), row.Int("time"), row.Int("maxPlayer")});
    }
    // Lookups clamp to the last row, so at least one row must exist.
    if (wrapper.levelDatas.empty()) {
        throw table.Error("levelDatas", "holds no rows");
    }
    return wrapper;
}
