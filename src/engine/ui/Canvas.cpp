#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {
namespace {

// `onTheWay` holds, sorted, every object from the top down to each enabled size fitter and
// layout group: a canvas is mostly text and images, and the walk goes into no branch without
// something to arrange (the whole walk was a tenth of a match's frame).
void ArrangeLayouts(GameObject& object, const std::vector<const GameObject*>& onTheWay) {
    if (!object.activeInHierarchy() ||
        !std::binary_search(onTheWay.begin(), onTheWay.end(), &object)) {
        return;
    }
    for (const auto& component : object.components()) {
        if (auto* fitter = dynamic_cast<ContentSizeFitter*>(component.get());
            fitter != nullptr && fitter->enabled()) {
            fitter->SetLayout();
        }
    }
    for (const auto& component : object.components()) {
        if (auto* group = dynamic_cast<LayoutGroup*>(component.get());
            group != nullptr && group->enabled()) {
            group->SetLayout();
        }
    }
    for (Transform* child : object.transform().children()) {
        ArrangeLayouts(*child->gameObject(), onTheWay);
    }
}

template <class T>
void AddTheWayTo(std::vector<const GameObject*>& onTheWay) {
    for (const T* component : World::Current()->Components<T>()) {
        for (const GameObject* o = component->gameObject(); o != nullptr; o = o->parent()) {
            onTheWay.push_back(o);
        }
    }
}

}  // namespace

void Canvas::VisitGraphics(GameObject& object, std::optional<Rect> clip,
                           const std::function<void(Graphic&, const std::optional<Rect>&)>& visit) {
    if (!object.activeInHierarchy()) {
        return;
    }
    if (const auto* mask = object.GetComponent<RectMask2D>(); mask != nullptr && mask->enabled()) {
        if (const auto* rect = object.GetComponent<RectTransform>(); rect != nullptr) {
            const Rect own = rect->ScreenRect();
            clip = clip ? RectIntersection(*clip, own) : own;
        }
    }
    // Every frame for every object on a canvas, to draw and to hit-test: a look through the
    // components in place, with no list made.
    for (const auto& component : object.components()) {
        auto* graphic = dynamic_cast<Graphic*>(component.get());
        if (graphic != nullptr && graphic->enabled() && graphic->rectTransform() != nullptr) {
            visit(*graphic, clip);
        }
    }
    for (Transform* child : object.transform().children()) {
        VisitGraphics(*child->gameObject(), clip, visit);
    }
}

float CanvasScaler::ScaleFactor() const {
    const float w = static_cast<float>(Screen::width()) / std::max(1.0f, referenceResolution.x);
    const float h = static_cast<float>(Screen::height()) / std::max(1.0f, referenceResolution.y);
    // Blending the logarithms keeps a screen twice as wide and half as tall at scale 1 for
    // a match of 0.5. The match is used clamped; the field keeps whatever was written.
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float blended = std::log2(w) + (std::log2(h) - std::log2(w)) * match;
    return std::exp2(blended);
}

void Canvas::Awake() {
    RectTransform::Of(*gameObject());
}

float Canvas::scaleFactor() const {
    const Canvas* root = this;
    if (const auto* rect = GetComponent<RectTransform>(); rect != nullptr) {
        root = rect->rootCanvas();
    }
    const auto* scaler = root->GetComponent<CanvasScaler>();
    const float scale = scaler != nullptr && scaler->enabled() ? scaler->ScaleFactor() : 1.0f;
    return scale > 0.0f ? scale : 1.0f;
}

Vector2 Canvas::size() const {
    const float scale = scaleFactor();
    return {static_cast<float>(Screen::width()) / scale,
            static_cast<float>(Screen::height()) / scale};
}

const std::vector<Canvas*>& Canvas::RootCanvases() {
    // Asked several times a frame (layout, drawing, the pointer), so the list is kept and
    // refilled rather than made anew.
    static std::vector<Canvas*> roots;
    roots.clear();
    for (Canvas* canvas : World::Current()->Components<Canvas>()) {
        const GameObject* up = canvas->gameObject()->parent();
        bool nested = false;
        for (; up != nullptr && !nested; up = up->parent()) {
            nested = up->GetComponent<Canvas>() != nullptr;
        }
        if (!nested) {
            // Insertion by sorting order, after the equal ones: scene order breaks ties.
            auto at = std::upper_bound(
                roots.begin(), roots.end(), canvas,
                [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
            roots.insert(at, canvas);
        }
    }
    return roots;
}

void Canvas::UpdateLayouts() {
    // Kept and refilled, as layout runs every frame.
    static std::vector<const GameObject*> onTheWay;
    onTheWay.clear();
    AddTheWayTo<ContentSizeFitter>(onTheWay);
    AddTheWayTo<LayoutGroup>(onTheWay);
    if (onTheWay.empty()) {
        return;
    }
    std::sort(onTheWay.begin(), onTheWay.end());
    onTheWay.erase(std::unique(onTheWay.begin(), onTheWay.end()), onTheWay.end());
    for (Canvas* canvas : RootCanvases()) {
        ArrangeLayouts(*canvas->gameObject(), onTheWay);
    }
}

std::vector<Graphic*> Canvas::Raycast(Vector2 screen) {
    std::vector<Graphic*> hits;
    for (Canvas* canvas : RootCanvases()) {
        VisitGraphics(*canvas->gameObject(), std::nullopt,
                      [&hits, screen](Graphic& graphic, const std::optional<Rect>& clip) {
                          if (!graphic.raycastTarget || (clip && !RectContains(*clip, screen)) ||
                              !CanvasGroup::BlocksRaycastsAt(*graphic.gameObject()) ||
                              !graphic.rectTransform()->ContainsScreenPoint(screen)) {
                              return;
                          }
                          hits.push_back(&graphic);
                      });
    }
    std::reverse(hits.begin(), hits.end());
    return hits;
}

}  // namespace engine
