#pragma once
// The name tag floating over a character. Every direct child of the tag carries a text mesh
// and shows the same name (the text and its thick dark outline copy under it), so the tag is
// coloured and written as one.
//
// Bots draw their names from the packaged list "names_random" (assets/names_random.json):
//     {"names": ["Mika", "Sunny", ...]}
// read afresh for each bot, so a designer's edit shows in the next match.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

// The packaged name list as read from its file.
struct NameWrapper {
    std::vector<std::string> names;

    // The list of a file's text; `fileName` names it in the errors. Throws std::runtime_error
    // on text that is not such an object, or a list with no name in it.
    static NameWrapper Parse(std::string_view text, std::string_view fileName);
    // The list of the packaged resource; a missing one is an error as well.
    static NameWrapper Load(std::string_view resourceName);
};

class NameController : public engine::Component {
  public:
    static constexpr std::string_view NAMES_RESOURCE = "names_random";
    // A generated name is "Player" and a number from this range (upper end excluded).
    static constexpr int PLAYER_NUMBER_MIN = 1131;
    static constexpr int PLAYER_NUMBER_MAX = 98340;

    // Writes `characterName` on the tag and returns it; with none, makes one up: the player
    // always, and a bot one time in five, gets "Player" and a number; other bots take a name
    // from the list (never its last entry). A name list that cannot be read is logged as an
    // error and the bot gets a "Player" name instead, so the match still starts.
    std::string GenerateAndApplyName(bool isPlayer, const std::string& characterName);
    // The text colour of every copy of the name.
    void ChangeColor(engine::Color color);
};
