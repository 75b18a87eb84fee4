#pragma once
// One row of the ranking on the end-of-match screen: a character's name and kills over a
// patch that is green for the player and dark for a bot; the name turns red once the
// character is out. The end-of-match screen fills the rows (GameEndUI.h).

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class CharacterBase;

class ScoreboardElement : public engine::Component {
  public:
    static constexpr engine::Color PLAYER_BACKGROUND{0.0f, 1.0f, 0.0f, 0.7f};
    static constexpr engine::Color BOT_BACKGROUND{0.0f, 0.0f, 0.0f, 0.7f};
    static constexpr engine::Color DEAD_NAME{1.0f, 0.0f, 0.0f, 1.0f};

    // --- scene settings
    engine::Ref<engine::Text> textCharacterName;
    engine::Ref<engine::Text> textKill;
    engine::Ref<engine::Image> background;

    // Fills the row with `character` and shows it.
    void Show(const CharacterBase& character, bool isDead);
    void Hide();
};
