/*
 * Makes the buttons, texts and pictures that the menu's screens are put together from. MenuButton
 * creates a rounded background, adds the click listener and an optional caption, then calls
 * DressButton, which gives a button its press effect and click sound. DressButton can also be
 * called alone, for an object that was built in another way. Label and Picture make display
 * elements that ignore raycasts, so they never take a tap meant for a button beneath them.
 */
#include "screens/menu/MenuWidgets.h"

#include <memory>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "match/sound/ButtonClickAudio.h"
#include "screens/effects/ButtonEffect.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;

namespace menu_widgets {
namespace {

// What a pressed button's picture is multiplied by.
constexpr Color PRESSED_SHADE{0.82f, 0.82f, 0.86f};
constexpr float CORNER_RADIUS = 40.0f;

// One list shared by all dressed buttons, so changing a material here changes them all. The order
// matters: DressButton uses the first as the resting look and hands the whole list to
// ButtonEffect.
const std::vector<engine::MaterialPtr>& PressMaterials() {
    static const std::vector<engine::MaterialPtr> materials = [] {
        auto normal = std::make_shared<engine::Material>();
        normal->name = "ButtonNormal";
        auto pressed = std::make_shared<engine::Material>();
        pressed->name = "ButtonPressed";
        pressed->color = PRESSED_SHADE;
        return std::vector<engine::MaterialPtr>{normal, pressed};
    }();
    return materials;
}

}  // namespace

engine::Button* MenuButton(const char* name, GameObject* parent, std::string label, Color color,
                           Vector2 size, Vector2 position, std::function<void()> onClick) {
    engine::Image* background = engine::UiFactory::CreateImage(
        name, parent, color,
        engine::Sprite::Shape("Button", engine::Sprite::Kind::RoundedRectangle, CORNER_RADIUS));
    background->rectTransform()->SetSizeDelta(size).SetAnchoredPosition(position);
    GameObject* object = background->gameObject();
    auto* button = object->AddComponent<engine::Button>();
    button->onClick.AddListener(std::move(onClick));
    // An empty label makes no text object at all, which suits a button that shows only a picture.
    if (!label.empty()) {
        // The text size follows the button's height: 170 gives 71.4 and 230 gives 96.6. Length
        // isn't considered, so a long label needs a wider button.
        engine::Text* caption = engine::UiFactory::CreateText("Text", object, std::move(label),
                                                              size.y * 0.42f, Color::white());
        caption->bold = true;
        caption->raycastTarget = false;
        caption->rectTransform()->Stretch();
    }
    DressButton(*object, *background);
    return button;
}

// `picture` should be the image the button shows, as it gets the resting material. Call this once
// per object, since each call adds the three components again.
void DressButton(GameObject& object, engine::Image& picture) {
    picture.material = PressMaterials().front();
    // The press effect listens through the trigger; one made here spares it the warning.
    object.AddComponent<engine::EventTrigger>();
    object.AddComponent<ButtonEffect>()->effects = PressMaterials();
    object.AddComponent<ButtonClickAudio>();
}

// The box and position can be left as {} when the caller stretches the label over its parent
// afterwards, as the coin counter does.
engine::Text* Label(const char* name, GameObject* parent, std::string text, float size, Color color,
                    Vector2 box, Vector2 position) {
    engine::Text* label = engine::UiFactory::CreateText(name, parent, std::move(text), size, color);
    label->raycastTarget = false;
    label->rectTransform()->SetSizeDelta(box).SetAnchoredPosition(position);
    return label;
}

// No sprite is set, so the caller assigns one or keeps the plain image, as the step marks of the
// progress bars do.
engine::Image* Picture(const char* name, GameObject* parent, Color color, Vector2 size,
                       Vector2 position) {
    engine::Image* picture = engine::UiFactory::CreateImage(name, parent, color);
    picture->raycastTarget = false;
    picture->rectTransform()->SetSizeDelta(size).SetAnchoredPosition(position);
    return picture;
}

}  // namespace menu_widgets
