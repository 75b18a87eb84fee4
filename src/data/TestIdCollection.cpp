/*
 * Parses JSON text and copies the strings of its "ids" array in their order, repeats included,
 * with no check on what they contain.
 */
#include "data/TestIdCollection.h"

#include <nlohmann/json.hpp>

#include "engine/io/Json.h"

TestIdCollection TestIdCollection::FromJson(std::string_view text, std::string_view source) {
    const nlohmann::json parsed = engine::Json::Parse(text, source);
    const engine::JsonReader collection(parsed, source);
    TestIdCollection result;
    if (!collection.Has("ids")) {
        return result;
    }
    for (const engine::JsonReader& id : collection.Array("ids")) {
        result.ids.push_back(id.AsString());
    }
    return result;
}
