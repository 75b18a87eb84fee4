#include "data/GameData.h"

#include <nlohmann/json.hpp>

#include "engine/io/Json.h"

namespace {

std::vector<int> ReadIds(const engine::JsonReader& record, std::string_view field,
                         const std::vector<int>& fallback) {
    if (!record.Has(field)) {
        return fallback;
    }
    std::vector<int> ids;
    for (const engine::JsonReader& id : record.Array(field)) {
        ids.push_back(id.AsInt());
    }
    return ids;
}

}  // namespace

std::string GameData::ToJson() const {
    const nlohmann::ordered_json record = {
        {"coin", coin},          {"level", level}, {"exp", exp},
        {"countExp", countExp},  {"skins", skins}, {"hats", hats},
        {"tutorials", tutorials}};
    return record.dump();
}

GameData GameData::FromJson(std::string_view text, std::string_view fileName) {
    const nlohmann::json parsed = engine::Json::Parse(text, fileName);
    const engine::JsonReader record(parsed, fileName);
    const GameData fresh;
    GameData data;
    data.coin = record.Int("coin", fresh.coin);
    data.level = record.Int("level", fresh.level);
    data.exp = record.Int("exp", fresh.exp);
    data.countExp = record.Int("countExp", fresh.countExp);
    data.skins = ReadIds(record, "skins", fresh.skins);
    data.hats = ReadIds(record, "hats", fresh.hats);
    data.tutorials = ReadIds(record, "tutorials", fresh.tutorials);
    return data;
}
