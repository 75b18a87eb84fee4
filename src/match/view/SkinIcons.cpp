#include "match/view/SkinIcons.h"

#include <map>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/render/Path.h"
#include "engine/render/WorldView.h"
#include "match/view/CharacterView.h"

using namespace engine;

namespace {

// Half the height of a hat's picture in head-and-shoulders radii: the widest hats (horns,
// the halo's glow) reach about 0.8 of the body's radius from the middle of the head.
constexpr float HAT_ICON_HALF_SPAN = 0.85f;
constexpr Color NEUTRAL_BODY{0.72f, 0.74f, 0.78f};
// High above the figure: nothing in the pictures stands that tall.
constexpr float CAMERA_HEIGHT = 20.0f;

std::map<std::pair<SkinType, int>, TexturePtr>& Painted() {
    static std::map<std::pair<SkinType, int>, TexturePtr> icons;
    return icons;
}

// An inactive stage to pose the figures on: nothing on it wakes, moves, subscribes or draws
// on screen, and it goes at the end of the frame with everything made on it. While it stands
// the screen is the picture, so its camera's view maps straight onto the picture's pixels;
// nothing else runs meanwhile to see the screen so.
class Stage {
  public:
    Stage()
        : screenWidth_(Screen::width()),
          screenHeight_(Screen::height()),
          root_(GameObject::Create("SkinIconStage")) {
        root_->SetActive(false);
        camera_ = GameObject::Create("SkinIconCamera", root_)->AddComponent<Camera>();
        Screen::SetSize(SKIN_ICON_SIZE, SKIN_ICON_SIZE);
    }
    ~Stage() {
        Screen::SetSize(screenWidth_, screenHeight_);
        Destroy(root_);
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    GameObject& root() { return *root_; }

    // The picture of `view` seen from above `centre`, `halfSpan` world units from the middle
    // to each edge.
    TexturePtr Picture(const CharacterView& view, Vector3 centre, float halfSpan,
                       const PicturePainter& paint) {
        camera_->transform().SetPosition({centre.x, CAMERA_HEIGHT, centre.z});
        camera_->orthographicSize = halfSpan;
        const WorldView seen(*camera_);
        return paint(SKIN_ICON_SIZE, SKIN_ICON_SIZE, [&](Painter& painter) {
            Path path;
            RenderContext context{painter, seen, path};
            view.Draw(context);
        });
    }

  private:
    int screenWidth_;
    int screenHeight_;
    GameObject* root_;
    Camera* camera_ = nullptr;
};

// Turned to face the bottom of the picture, toward the one looking at it.
Quaternion FacingViewer() {
    return Quaternion::Euler(0.0f, 180.0f, 0.0f);
}

TexturePtr SkinPicture(Stage& stage, const Skin& skin, const PicturePainter& paint) {
    GameObject* character =
        Instantiate(skin.objectTemplate, {}, FacingViewer(), &stage.root().transform());
    // The living body comes first in a character; its dead body lies further down.
    const CharacterView* body = character->GetComponentInChildren<CharacterView>(true);
    if (body == nullptr) {
        throw std::invalid_argument(fmt::format(
            "the skin {} ('{}') builds no character view to draw its icon", skin.id, skin.name));
    }
    const float radius = body->radius * body->transform().lossyScale().x;
    return stage.Picture(*body, body->transform().position(), radius * SKIN_ICON_SPAN * 0.5f,
                         paint);
}

TexturePtr HatPicture(Stage& stage, const Skin& hat, const PicturePainter& paint) {
    GameObject* head = GameObject::Create("HatIconHead", &stage.root());
    head->transform().SetRotation(FacingViewer());
    auto* view = head->AddComponent<CharacterView>();
    view->bodyColor = NEUTRAL_BODY;
    view->hat = hat.look.shape;
    view->hatColor = hat.look.primary;
    view->hatAccentColor = hat.look.secondary;
    return stage.Picture(*view, {}, view->radius * HAT_ICON_HALF_SPAN, paint);
}

}  // namespace

void PaintSkinIcons(std::span<const Skin> skins, std::span<const Skin> hats,
                    const PicturePainter& paint) {
    std::map<std::pair<SkinType, int>, TexturePtr> icons;
    Stage stage;
    for (const Skin& skin : skins) {
        icons[{SkinType::Skin, skin.id}] = SkinPicture(stage, skin, paint);
    }
    for (const Skin& hat : hats) {
        icons[{SkinType::Hat, hat.id}] = HatPicture(stage, hat, paint);
    }
    Painted() = std::move(icons);
}

TexturePtr SkinIcon(const Skin& entry) {
    const auto found = Painted().find({entry.skinType, entry.id});
    return found != Painted().end() ? found->second : nullptr;
}
