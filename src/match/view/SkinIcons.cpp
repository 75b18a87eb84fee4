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

// What a picture is painted from; a picture stays good for as long as its entry looks the same.
struct Entry {
    Skin skin;
    TexturePtr picture;  // none until asked for
};

struct Catalogue {
    std::map<std::pair<SkinType, int>, Entry> entries;
    PicturePainter paint;
};

Catalogue& Icons() {
    static Catalogue catalogue;
    return catalogue;
}

bool LooksAlike(const Skin& a, const Skin& b) {
    return a.name == b.name && a.look == b.look && a.objectTemplate.name == b.objectTemplate.name;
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

// The figure a skin's template builds, standing on the stage.
const CharacterView& PosedBody(Stage& stage, const Skin& skin) {
    GameObject* character =
        Instantiate(skin.objectTemplate, {}, FacingViewer(), &stage.root().transform());
    // The living body comes first in a character; its dead body lies further down.
    const CharacterView* body = character->GetComponentInChildren<CharacterView>(true);
    if (body == nullptr) {
        throw std::invalid_argument(fmt::format(
            "the skin {} ('{}') builds no character view to draw its icon", skin.id, skin.name));
    }
    return *body;
}

TexturePtr SkinPicture(Stage& stage, const Skin& skin, const PicturePainter& paint) {
    const CharacterView* body = &PosedBody(stage, skin);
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
    Catalogue& icons = Icons();
    std::map<std::pair<SkinType, int>, Entry> entries;
    Stage stage;
    const auto add = [&](SkinType type, const Skin& skin) {
        Entry entry{skin, nullptr};
        entry.skin.skinType = type;
        if (const auto before = icons.entries.find({type, skin.id});
            before != icons.entries.end() && LooksAlike(before->second.skin, skin)) {
            entry.picture = before->second.picture;
        }
        entries[{type, skin.id}] = std::move(entry);
    };
    for (const Skin& skin : skins) {
        // Only the template's figure can tell whether there is one to draw.
        PosedBody(stage, skin);
        add(SkinType::Skin, skin);
    }
    for (const Skin& hat : hats) {
        add(SkinType::Hat, hat);
    }
    icons.entries = std::move(entries);
    icons.paint = paint;
}

TexturePtr SkinIcon(const Skin& entry) {
    Catalogue& icons = Icons();
    const auto found = icons.entries.find({entry.skinType, entry.id});
    if (found == icons.entries.end()) {
        return nullptr;
    }
    Entry& known = found->second;
    if (known.picture == nullptr) {
        Stage stage;
        known.picture = known.skin.skinType == SkinType::Skin
                            ? SkinPicture(stage, known.skin, icons.paint)
                            : HatPicture(stage, known.skin, icons.paint);
    }
    return known.picture;
}
