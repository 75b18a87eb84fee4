/*
 * Chooses the text of a character's tag and writes text or colour to the meshes of the tag's
 * direct children. A name that is passed in is used as it stands; an empty one is replaced by a
 * numbered name or by a draw from the packaged list, which is loaded and parsed during that call.
 * Failures in loading or parsing are thrown as exceptions and caught at the draw, which then falls
 * back to a numbered name.
 */
#include "match/character/NameController.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/Json.h"
#include "engine/io/Resources.h"
#include "engine/render/TextMesh.h"

namespace {

std::string PlayerNumberName() {
    return fmt::format("Player{}", engine::Random::Range(NameController::PLAYER_NUMBER_MIN,
                                                         NameController::PLAYER_NUMBER_MAX));
}

// Visits direct children only: a text mesh on the tag itself or deeper down is left alone, and a
// child without one is skipped.
template <class Visit>
void ForEachTextMesh(const engine::Transform& tag, Visit visit) {
    for (const engine::Transform* child : tag.children()) {
        if (auto* text = child->gameObject()->GetComponent<engine::TextMesh>(); text != nullptr) {
            visit(*text);
        }
    }
}

}  // namespace

NameWrapper NameWrapper::Parse(std::string_view text, std::string_view fileName) {
    const nlohmann::json json = engine::Json::Parse(text, fileName);
    const engine::JsonReader root(json, fileName);
    NameWrapper wrapper;
    for (const engine::JsonReader& name : root.Array("names")) {
        wrapper.names.push_back(name.AsString());
    }
    // Refusing an empty list here lets GenerateAndApplyName index the names without a check of its
    // own: count - 1 cannot fall below 0.
    if (wrapper.names.empty()) {
        throw root.Error("names", "must hold at least one name");
    }
    return wrapper;
}

NameWrapper NameWrapper::Load(std::string_view resourceName) {
    const std::optional<std::string> text = engine::Resources::LoadText(resourceName);
    if (!text) {
        throw std::runtime_error(
            fmt::format("{}: the packaged name list is missing", resourceName));
    }
    return Parse(*text, resourceName);
}

std::string NameController::GenerateAndApplyName(bool isPlayer, const std::string& characterName) {
    std::string name = characterName;
    if (name.empty()) {
        // Rolled for the player too, although the result then changes nothing, so that call also
        // uses up a random number.
        const int roll = engine::Random::Range(0, 5);
        if (roll == 0 || isPlayer) {
            name = PlayerNumberName();
        } else {
            try {
                const NameWrapper list = NameWrapper::Load(NAMES_RESOURCE);
                // The upper end is the last index, which is excluded: the list's last name is
                // never drawn (a list of one still yields its only name).
                const int count = static_cast<int>(list.names.size());
                // With four names this is Range(0, 3), which gives index 0, 1 or 2.
                name = list.names[static_cast<size_t>(engine::Random::Range(0, count - 1))];
            } catch (const std::exception& error) {
                engine::Log::Error("{}", error.what());
                name = PlayerNumberName();
            }
        }
    }
    ForEachTextMesh(transform(), [&name](engine::TextMesh& text) { text.text = name; });
    return name;
}

void NameController::ChangeColor(engine::Color color) {
    ForEachTextMesh(transform(), [color](engine::TextMesh& text) { text.color = color; });
}
