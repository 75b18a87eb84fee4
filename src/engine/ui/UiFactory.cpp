/*
 * Builds ready-made UI objects by creating an object with a rect transform and adding components
 * to it. CreateCanvas makes a parentless object and hands it to AddCanvas, while CreateButton is
 * put together from CreateImage and CreateText, so a change to either of those also reaches
 * buttons. Each function returns the component it added rather than the object, which callers
 * reach through gameObject().
 */
#include "engine/ui/UiFactory.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

Canvas* UiFactory::CreateCanvas(std::string name, int sortingOrder, float matchWidthOrHeight) {
    GameObject* object = RectTransform::Create(std::move(name), nullptr)->gameObject();
    return AddCanvas(*object, sortingOrder, matchWidthOrHeight);
}

Canvas* UiFactory::AddCanvas(GameObject& object, int sortingOrder, float matchWidthOrHeight) {
    RectTransform::Of(object);
    auto* canvas = object.AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    auto* scaler = object.AddComponent<CanvasScaler>();
    scaler->referenceResolution = REFERENCE_RESOLUTION;
    scaler->matchWidthOrHeight = matchWidthOrHeight;
    return canvas;
}

Image* UiFactory::CreateImage(std::string name, GameObject* parent, Color color, SpritePtr sprite) {
    auto* image =
        RectTransform::Create(std::move(name), parent)->gameObject()->AddComponent<Image>();
    image->color = color;
    image->sprite = std::move(sprite);
    return image;
}

Text* UiFactory::CreateText(std::string name, GameObject* parent, std::string text, float fontSize,
                            Color color) {
    auto* label =
        RectTransform::Create(std::move(name), parent)->gameObject()->AddComponent<Text>();
    label->text = std::move(text);
    label->fontSize = fontSize;
    label->color = color;
    return label;
}

Button* UiFactory::CreateButton(std::string name, GameObject* parent, std::string label,
                                Color color) {
    // `color` goes to the background only; the caption takes CreateText's default colour, white.
    Image* background = CreateImage(std::move(name), parent, color,
                                    Sprite::Shape("Button", Sprite::Kind::RoundedRectangle, 24.0f));
    GameObject* object = background->gameObject();
    auto* button = object->AddComponent<Button>();
    Text* caption = CreateText("Text", object, std::move(label), 48.0f);
    // Keeps the caption out of raycasts, so a pointer over the label hits the background image,
    // which sits on the same object as the Button.
    caption->raycastTarget = false;
    caption->bold = true;
    caption->rectTransform()->Stretch();
    return button;
}

}  // namespace engine
