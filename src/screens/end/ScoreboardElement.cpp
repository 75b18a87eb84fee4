/*
 * Copies a character's name, kill count and state into one ranking row at the moment of the call;
 * a kill made later shows only after another Show.
 */
#include "screens/end/ScoreboardElement.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "match/character/CharacterBase.h"

void ScoreboardElement::Show(const CharacterBase& character, bool isDead) {
    if (engine::Text* name = textCharacterName.get(); name != nullptr) {
        name->text = character.CharacterName();
        // Set for both states, so that a row once red turns white again when it is refilled for a
        // living character.
        name->color = isDead ? DEAD_NAME : engine::Color::white();
    }
    if (engine::Text* kills = textKill.get(); kills != nullptr) {
        kills->text = std::to_string(character.Kills());
    }
    if (engine::Image* patch = background.get(); patch != nullptr) {
        patch->color = character.IsPlayer() ? PLAYER_BACKGROUND : BOT_BACKGROUND;
    }
    gameObject()->SetActive(true);
}

void ScoreboardElement::Hide() {
    gameObject()->SetActive(false);
}
