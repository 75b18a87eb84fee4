/*
 * Dresses the character above this object in the hierarchy by copying the hat's shape and two
 * colors into its body views whenever the hat is enabled.
 */
#include "match/character/HatModel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "match/character/CharacterBase.h"
#include "match/view/CharacterView.h"

void HatModel::OnEnable() {
    const CharacterBase* character = GetComponentInParent<CharacterBase>();
    if (character == nullptr) {
        engine::Log::Warning("The hat '{}' is on no character; nobody wears it", name());
        return;
    }
    // A view reference that is unset is skipped, so a character lacking one body still gets the
    // hat on the others.
    const auto dress = [this](CharacterView* view) {
        if (view != nullptr) {
            view->hat = shape;
            view->hatColor = color;
            view->hatAccentColor = accentColor;
        }
    };
    dress(character->meshBodyMainCharacter.get());
    // The dead bodies are separate views, so without this the hat would vanish when one replaces
    // the living body.
    for (const engine::Ref<CharacterView>& dead : character->meshesBodyDeadCharacter) {
        dress(dead.get());
    }
}
