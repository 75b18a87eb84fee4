/*
 * Turns the progress record into JSON text and back. FromJson is lenient about content and strict
 * about types: gaps are filled from a new player's record, odd values are kept, and both go into
 * an optional list of doubts, while a wrong type ends the load with an exception. Adding a member
 * means changing ToJson, FIELDS and FromJson together.
 */
#include "data/GameData.h"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/io/Json.h"

namespace {

// A member that ToJson writes but this list lacks would be reported as unknown on every load.
constexpr std::array<const char*, 7> FIELDS = {"coin",  "level", "exp",      "countExp",
                                               "skins", "hats",  "tutorials"};

// Collects what looks wrong in a record that loads, when someone asks.
class Doubts {
  public:
    // Keeps a reference to the reader, which must outlive this object.
    Doubts(const engine::JsonReader& record, std::vector<std::string>* out)
        : record_(record), out_(out) {}

    void Add(std::string_view field, std::string_view problem) {
        if (out_ != nullptr) {
            out_->push_back(record_.Error(field, problem).what());
        }
    }
    // Only reports; the value comes back unchanged. Level 0 with least 1 adds "is 0, below 1" and
    // still returns 0.
    int AtLeast(std::string_view field, int value, int least) {
        if (value < least) {
            Add(field, fmt::format("is {}, below {}", value, least));
        }
        return value;
    }

  private:
    const engine::JsonReader& record_;
    std::vector<std::string>* out_;
};

// The fallback stands in only for a missing member: without "hats" the result is [0], but
// "hats":[] gives an empty list.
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
    // ordered_json keeps this insertion order; plain nlohmann::json would sort the members by
    // name.
    const nlohmann::ordered_json record = {
        {"coin", coin},          {"level", level}, {"exp", exp},
        {"countExp", countExp},  {"skins", skins}, {"hats", hats},
        {"tutorials", tutorials}};
    return record.dump();
}

GameData GameData::FromJson(std::string_view text, std::string_view fileName,
                            std::vector<std::string>* doubts) {
    const nlohmann::json parsed = engine::Json::Parse(text, fileName);
    const engine::JsonReader record(parsed, fileName);
    Doubts doubt(record, doubts);
    for (const char* field : FIELDS) {
        if (!record.Has(field)) {
            doubt.Add(field, "is missing");
        }
    }
    for (const auto& member : parsed.items()) {
        if (std::find(FIELDS.begin(), FIELDS.end(), member.key()) == FIELDS.end()) {
            doubt.Add(member.key(), "is unknown");
        }
    }
    const GameData fresh;
    GameData data;
    data.coin = doubt.AtLeast("coin", record.Int("coin", fresh.coin), 0);
    data.level = doubt.AtLeast("level", record.Int("level", fresh.level), 1);
    data.exp = doubt.AtLeast("exp", record.Int("exp", fresh.exp), 0);
    data.countExp = doubt.AtLeast("countExp", record.Int("countExp", fresh.countExp), 0);
    data.skins = ReadIds(record, "skins", fresh.skins);
    data.hats = ReadIds(record, "hats", fresh.hats);
    data.tutorials = ReadIds(record, "tutorials", fresh.tutorials);
    for (const auto& [field, ids] : {std::pair{"skins", &data.skins}, std::pair{"hats", &data.hats},
                                     std::pair{"tutorials", &data.tutorials}}) {
        // Negative ids are named by position: hats [0,-3] gives a doubt for "hats[1]" and keeps
        // both ids.
        for (std::size_t i = 0; i < ids->size(); ++i) {
            doubt.AtLeast(fmt::format("{}[{}]", field, i), (*ids)[i], 0);
        }
    }
    return data;
}
