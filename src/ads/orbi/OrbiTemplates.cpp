/*
 * Builds the object trees of the in-house ad views and of the icon, and wires their buttons to the
 * view components. Each full-screen view has a build function that fills an empty root with
 * canvas, view component, backdrop, media, badge, countdown and close button, setting the view's
 * references along the way. A source function wraps that build function and a name in an
 * engine::Template, which the view keeps for Spawn. The templates under the controller come from
 * running the same build on an inactive root, so a template and its copies share one layout.
 */
#include "ads/orbi/OrbiTemplates.h"

#include <string>
#include <utility>

#include "ads/orbi/OrbiAdsController.h"
#include "ads/orbi/OrbiAdsIcon.h"
#include "ads/orbi/OrbiInterstitialAds.h"
#include "ads/orbi/OrbiVideoAds.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Sprite;
using engine::UiFactory;
using engine::Vector2;

namespace {

// Over every screen of the game and over the other networks' test ads (30000): a full-screen
// ad covers their banner too, as it would on a phone.
constexpr int SORTING_ORDER = 30010;

constexpr Color BACKDROP{0.0f, 0.0f, 0.0f};
constexpr Color BADGE{1.0f, 0.8f, 0.22f};
constexpr Color BADGE_TEXT{0.1f, 0.1f, 0.16f};
constexpr Color COUNT_FILL{1.0f, 0.8f, 0.22f};
constexpr Color COUNT_HOLE{0.06f, 0.07f, 0.12f, 0.85f};
constexpr Color CLOSE{0.06f, 0.07f, 0.12f};
constexpr Color INSTALL{0.22f, 0.72f, 0.3f};
constexpr Color HINT{0.8f, 0.85f, 1.0f};

// Width over height of the landscape media area: the shape of a landscape video.
constexpr float LANDSCAPE_ASPECT = 16.0f / 9.0f;
// The countdown ring and the close button share this size and place, so one takes over from the
// other without a shift. With a centred pivot, 140 - 90 leaves 50 units to the right edge, the
// same margin as the badge has on the left (110 - 60).
constexpr float CORNER_CONTROL = 180.0f;
constexpr Vector2 CORNER_CONTROL_AT{-140.0f, -150.0f};

RectTransform* TopRight(RectTransform* element) {
    element->SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f})
        .SetSizeDelta({CORNER_CONTROL, CORNER_CONTROL})
        .SetAnchoredPosition(CORNER_CONTROL_AT);
    return element;
}

engine::Text* Caption(const char* name, GameObject* parent, std::string text, float size,
                      Color color) {
    engine::Text* label = UiFactory::CreateText(name, parent, std::move(text), size, color);
    label->bold = true;
    // The text lies over the control it labels; as a raycast target it would take the touch meant
    // for the button beneath.
    label->raycastTarget = false;
    return label;
}

void Backdrop(GameObject* root) {
    // Opaque, and created before the view's other elements, which have to be drawn over it.
    UiFactory::CreateImage("Backdrop", root, BACKDROP)->rectTransform()->Stretch();
}

// The clickable ad with its media, across the width (landscape) or over the whole screen.
engine::Button* PromoAd(GameObject* root, bool landscape) {
    engine::Image* area = UiFactory::CreateImage("PromoAd", root, BACKDROP);
    RectTransform* rect = area->rectTransform();
    if (landscape) {
        // The anchors span the full width, so a width delta of 0 means exactly as wide as the
        // parent, while the height is fixed from the reference width: a reference 1600 wide would
        // give 1600 / (16 / 9) = 900.
        rect->SetAnchors({0.0f, 0.5f}, {1.0f, 0.5f})
            .SetSizeDelta({0.0f, UiFactory::REFERENCE_RESOLUTION.x / LANDSCAPE_ASPECT})
            .SetAnchoredPosition({0.0f, 80.0f});
    } else {
        rect->Stretch();
    }
    return area->gameObject()->AddComponent<engine::Button>();
}

void Badge(GameObject* root) {
    engine::Image* badge = UiFactory::CreateImage(
        "Badge", root, BADGE, Sprite::Shape("Badge", Sprite::Kind::RoundedRectangle, 16.0f));
    badge->raycastTarget = false;
    badge->rectTransform()
        ->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f})
        .SetSizeDelta({120.0f, 76.0f})
        .SetAnchoredPosition({110.0f, -150.0f});
    Caption("Text", badge->gameObject(), "AD", 48.0f, BADGE_TEXT)->rectTransform()->Stretch();
}

struct CountDown {
    engine::Image* circle;
    engine::Text* text;
};

// A gold ring that empties clockwise from the top, with the seconds left in its middle.
CountDown CountDownCircle(GameObject* root) {
    engine::Image* circle = UiFactory::CreateImage("CountDownCircle", root, COUNT_FILL,
                                                   Sprite::Shape("Circle", Sprite::Kind::Ellipse));
    circle->raycastTarget = false;
    circle->type = engine::Image::Type::Filled;
    circle->fillMethod = engine::Image::FillMethod::Radial360;
    circle->fillOrigin = 2;
    circle->fillClockwise = true;
    TopRight(circle->rectTransform());
    // The hole is an image of its own, so the circle's fillAmount leaves it whole, and as a child
    // it disappears together with the circle when the count ends.
    engine::Image* hole = UiFactory::CreateImage("Hole", circle->gameObject(), COUNT_HOLE,
                                                 Sprite::Shape("Hole", Sprite::Kind::Ellipse));
    hole->raycastTarget = false;
    // 180 - 36 = 144 across, which leaves a ring 18 units wide.
    hole->rectTransform()->SetSizeDelta({CORNER_CONTROL - 36.0f, CORNER_CONTROL - 36.0f});
    engine::Text* text = Caption("CountDownText", circle->gameObject(), "", 84.0f, Color::white());
    text->rectTransform()->Stretch();
    return {circle, text};
}

// A dark disc in a white ring, so it stands out on black bars and on a bright picture alike.
GameObject* CloseButton(GameObject* root) {
    engine::Image* back = UiFactory::CreateImage("PromoClose", root, Color::white(),
                                                 Sprite::Shape("Close", Sprite::Kind::Ellipse));
    TopRight(back->rectTransform());
    // OnClick looks this component up on the returned object, so it has to be added here.
    back->gameObject()->AddComponent<engine::Button>();
    engine::Image* face = UiFactory::CreateImage("Face", back->gameObject(), CLOSE,
                                                 Sprite::Shape("Face", Sprite::Kind::Ellipse));
    face->raycastTarget = false;
    // 180 - 16 = 164 across, which leaves a white rim of 8 units.
    face->rectTransform()->SetSizeDelta({CORNER_CONTROL - 16.0f, CORNER_CONTROL - 16.0f});
    Caption("Text", back->gameObject(), "X", 90.0f, Color::white())->rectTransform()->Stretch();
    // Starts hidden; the view's CountDown shows it once the wait is over.
    back->gameObject()->SetActive(false);
    return back->gameObject();
}

// Calls `method` on the view while it lives.
template <class View>
void OnClick(GameObject* button, View* view, void (View::*method)()) {
    button->GetComponent<engine::Button>()->onClick.AddListener(
        [ref = engine::Ref<View>(view), method] {
            if (View* live = ref.get(); live != nullptr) {
                (live->*method)();
            }
        });
}

// Declared ahead because the two sides refer to each other: a build function stores its source in
// the view, and the source's closure calls the build function.
engine::Template VideoAdsSource(bool landscape);
engine::Template InterstitialAdsSource(bool landscape);

void BuildVideoAds(GameObject& root, bool landscape) {
    UiFactory::AddCanvas(root, SORTING_ORDER);
    auto* view = root.AddComponent<OrbiVideoAds>();
    // Only packs a name and a closure; nothing is built until build is called, so this does not
    // recurse without end.
    view->source = VideoAdsSource(landscape);
    Backdrop(&root);

    engine::Button* ad = PromoAd(&root, landscape);
    engine::RectTransform* media = RectTransform::Create("PromoMedia", ad->gameObject());
    media->Stretch();
    auto* picture = media->gameObject()->AddComponent<engine::RawImage>();
    picture->raycastTarget = false;
    // Off until the player has a frame for it: the area stays black, with no video too.
    picture->SetEnabled(false);
    auto* player = media->gameObject()->AddComponent<engine::VideoPlayer>();
    // A video shorter than the 10-second count starts over instead of ending before it.
    player->isLooping = true;
    player->targetImage = picture;
    view->videoPlayer = player;
    OnClick(ad->gameObject(), view, &OrbiVideoAds::OnClickAds);

    Badge(&root);
    // Only the landscape layout leaves room under the media; the vertical one fills the screen
    // with it.
    if (landscape) {
        engine::Text* hint =
            Caption("PromoHint", &root, "Watch to the end for your reward", 52.0f, HINT);
        hint->bold = false;
        hint->rectTransform()->SetSizeDelta({960.0f, 90.0f}).SetAnchoredPosition({0.0f, -320.0f});
    }
    const CountDown count = CountDownCircle(&root);
    view->countDownCircle = count.circle;
    view->countDownText = count.text;
    GameObject* close = CloseButton(&root);
    view->closeBtn = close;
    OnClick(close, view, &OrbiVideoAds::OnClickClose);

    engine::Button* install = UiFactory::CreateButton("PromoInstall", &root, "INSTALL", INSTALL);
    RectTransform::Of(*install->gameObject())
        ->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f})
        .SetSizeDelta({760.0f, 190.0f})
        .SetAnchoredPosition({0.0f, 260.0f});
    // The label is made inside CreateButton, so it is looked up here to enlarge it; without one
    // the button stays as made.
    if (auto* label = install->gameObject()->GetComponentInChildren<engine::Text>();
        label != nullptr) {
        label->fontSize = 80.0f;
    }
    install->gameObject()->SetActive(false);
    view->installBtn = install->gameObject();
    // The same handler as for the video, so a click on either raises the same flag and leads to
    // the same report.
    OnClick(install->gameObject(), view, &OrbiVideoAds::OnClickAds);
}

void BuildInterstitialAds(GameObject& root, bool landscape) {
    UiFactory::AddCanvas(root, SORTING_ORDER);
    auto* view = root.AddComponent<OrbiInterstitialAds>();
    view->source = InterstitialAdsSource(landscape);
    Backdrop(&root);

    engine::Button* ad = PromoAd(&root, landscape);
    engine::RectTransform* media = RectTransform::Create("PromoMedia", ad->gameObject());
    media->Stretch();
    // Unlike the video's image this one is not switched off here: the view's Start gives it the
    // texture, or hides its object when there is none.
    auto* picture = media->gameObject()->AddComponent<engine::RawImage>();
    picture->raycastTarget = false;
    view->adsImage = picture;
    OnClick(ad->gameObject(), view, &OrbiInterstitialAds::OnClickAds);

    Badge(&root);
    const CountDown count = CountDownCircle(&root);
    view->countDownCircle = count.circle;
    view->countDownText = count.text;
    GameObject* close = CloseButton(&root);
    view->closeBtn = close;
    OnClick(close, view, &OrbiInterstitialAds::OnClickClose);
}

engine::Template VideoAdsSource(bool landscape) {
    // The closure holds the orientation by value, since it is kept in the view and called after
    // this function has returned.
    return {landscape ? "LandscapeVideoAds" : "VerticalVideoAds",
            [landscape](GameObject& root) { BuildVideoAds(root, landscape); }};
}

engine::Template InterstitialAdsSource(bool landscape) {
    return {landscape ? "LandscapeInterstitialAds" : "VerticalInterstitialAds",
            [landscape](GameObject& root) { BuildInterstitialAds(root, landscape); }};
}

// The template itself is built inactive, so none of it wakes until a copy is made.
GameObject* InactiveTemplate(const engine::Template& source, GameObject* parent) {
    GameObject* root = RectTransform::Create(source.name, parent)->gameObject();
    // Has to come before build, which adds the components: on an active root they would wake while
    // the view is still half wired.
    root->SetActive(false);
    source.build(*root);
    return root;
}

}  // namespace

void GiveAdsTemplates(OrbiAdsController& controller) {
    GameObject* holder = controller.gameObject();
    controller.landscapeVideoAdsTemplate = BuildVideoAdsTemplate(true, holder);
    controller.verticalVideoAdsTemplate = BuildVideoAdsTemplate(false, holder);
    controller.landscapeInterstitialAdsTemplate = BuildInterstitialAdsTemplate(true, holder);
    controller.verticalInterstitialAdsTemplate = BuildInterstitialAdsTemplate(false, holder);
}

GameObject* BuildVideoAdsTemplate(bool landscape, GameObject* parent) {
    return InactiveTemplate(VideoAdsSource(landscape), parent);
}

GameObject* BuildInterstitialAdsTemplate(bool landscape, GameObject* parent) {
    return InactiveTemplate(InterstitialAdsSource(landscape), parent);
}

GameObject* BuildAdsIcon(GameObject* parent) {
    engine::Image* frame =
        UiFactory::CreateImage("PromoIcon", parent, Color::white(),
                               Sprite::Shape("PromoIcon", Sprite::Kind::RoundedRectangle, 36.0f));
    GameObject* object = frame->gameObject();
    frame->rectTransform()->SetSizeDelta({200.0f, 200.0f});
    auto* button = object->AddComponent<engine::Button>();
    RectTransform* inside = RectTransform::Create("Picture", object);
    // Inset by 10 units on each side, so the picture is 180 square and the white frame shows
    // around it as a border.
    inside->Stretch().SetOffsets({10.0f, 10.0f}, {-10.0f, -10.0f});
    auto* picture = inside->gameObject()->AddComponent<engine::RawImage>();
    picture->raycastTarget = false;
    auto* icon = object->AddComponent<OrbiAdsIcon>();
    icon->adsImage = picture;
    button->onClick.AddListener([ref = engine::Ref<OrbiAdsIcon>(icon)] {
        if (ref) {
            ref->OnClickAds();
        }
    });
    return object;
}
