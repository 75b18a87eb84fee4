#include "autopilot/Autopilot.h"

#include <algorithm>
#include <array>
#include <exception>
#include <map>
#include <numbers>
#include <string_view>

#include "autopilot/PlayPolicy.h"
#include "data/DataManager.h"
#include "data/SkinManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/render/VirtualJoystick.h"
#include "engine/services/ads/TestAdScreen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiScript.h"
#include "match/character/CharacterBase.h"
#include "match/drops/ItemOnGround.h"
#include "match/flow/GameManager.h"

using engine::Vector2;
using engine::Vector3;

namespace {

constexpr const char* TAKE_REVIVE = "autopilot.take_revive";
constexpr const char* SHOP = "autopilot.shop";

// How often the pilot looks over the screen for something to tap, and how long it takes to
// react to what it saw.
constexpr double LOOK_SECONDS = 0.2;
// After a tap the pilot watches what it did before it looks for the next button.
constexpr double AFTER_TAP_SECONDS = 1.0;
constexpr float REACT_MIN = 0.4f;
constexpr float REACT_MAX = 0.9f;
// Between two looks at the arena while steering.
constexpr float DECIDE_MIN = 0.08f;
constexpr float DECIDE_MAX = 0.2f;
// The thumb goes back onto the screen this long after a slide.
constexpr float REPRESS_MIN = 0.15f;
constexpr float REPRESS_MAX = 0.35f;
// A thumb is never exact: the course turns by up to this much either way.
constexpr float WOBBLE_DEGREES = 8.0f;
// A roaming point is kept this long, or until it is this close.
constexpr float ROAM_MIN = 2.0f;
constexpr float ROAM_MAX = 4.0f;
constexpr float ROAM_REACHED = 2.0f;
// The drag stays a little inside the joystick's reach, where the axes read full.
constexpr float DRAG_SHARE = 0.95f;
// On a tutorial card that asks for a move, the pilot steers this long before it lifts.
constexpr double LESSON_MOVE_SECONDS = 1.0;
// Shops opened in one visit of the menu before the pilot gives up on them.
constexpr int MAX_SHOP_VISITS = 4;

// The tutorial cards whose "Next" closes them only after a move: a drag, a lift.
constexpr std::array<std::string_view, 2> LESSON_MOVES = {"Run", "Slide"};

// The buttons the pilot knows, by the order in which it answers them when several show.
constexpr std::array<const char*, 13> BUTTONS = {
    "InternetClose", "PromoClose", "RateClose",    "Revive",   "Continue", "Finish", "Next",
    "NoThanks",      "ShopClose",  "UnlockRandom", "SkinShop", "HatShop",  "Play"};

// Whether a player would see the object as a button to press now: faded in, taking touches,
// and, if it is a control, enabled.
bool Pressable(const engine::GameObject& object) {
    if (engine::CanvasGroup::AlphaOf(object) < 0.99f ||
        !engine::CanvasGroup::BlocksRaycastsAt(object) ||
        !engine::CanvasGroup::InteractableAt(object)) {
        return false;
    }
    const auto* control = object.GetComponent<engine::Selectable>();
    return control == nullptr || control->IsInteractable();
}

// The pressable buttons on screen, by name.
std::map<std::string_view, engine::GameObject*> PressableButtons() {
    std::map<std::string_view, engine::GameObject*> found;
    engine::World::Current()->ForEachObject(
        [&found](engine::GameObject& object) {
            for (const char* name : BUTTONS) {
                if (object.name() == name && !found.contains(name) && Pressable(object)) {
                    found.emplace(name, &object);
                }
            }
        },
        false);
    return found;
}

int Locked(const std::vector<Skin>& catalogue, SkinType type, const DataManager& data) {
    return static_cast<int>(std::count_if(catalogue.begin(), catalogue.end(), [&](const Skin& s) {
        return !data.CheckSkinOwned(s.id, type);
    }));
}

}  // namespace

void Autopilot::DeclareSettings() {
    engine::Settings::Declare(TAKE_REVIVE, false,
                              "the autopilot takes the revive offer (a video) instead of "
                              "letting it run out");
    engine::Settings::Declare(SHOP, false,
                              "the autopilot spends its coins in the shops before each match, "
                              "the cheaper shop first");
}

AutopilotOptions Autopilot::OptionsFromSettings(uint64_t seed) {
    return {seed, engine::Settings::GetBool(TAKE_REVIVE), engine::Settings::GetBool(SHOP)};
}

Autopilot::Autopilot(engine::World& world, AutopilotOptions options)
    : WorldSystem(engine::SystemOrder::Input),
      world_(world),
      options_(options),
      random_(options.seed) {
    world_.AddSystem(this);
}

Autopilot::~Autopilot() {
    world_.RemoveSystem(this);
}

void Autopilot::Input() {
    const double now = engine::Time::realtimeSinceStartup();
    // The ad viewer answers a full-screen ad; the finger waits off the screen.
    if (engine::TestAdScreen::IsShowing()) {
        Lift();
        return;
    }
    if (pendingTap_ && now >= tapAt_) {
        // A tap is a new touch: the steering thumb comes off first (on a card that asks for
        // it, that is the slide), and the tap follows in the next frame.
        if (finger_.down) {
            Lift();
            return;
        }
        Tap(*pendingTap_);
        pendingTap_.reset();
        nextLook_ = now + AFTER_TAP_SECONDS;
        return;
    }
    if (!Play(now)) {
        Lift();
    }
    if (!pendingTap_ && now >= nextLook_) {
        nextLook_ = now + LOOK_SECONDS;
        LookAtScreens(now);
    }
}

bool Autopilot::Play(double now) {
    if (!GameManager::HasInstance()) {
        return false;
    }
    const GameManager& match = *GameManager::Instance();
    CharacterBase* player = match.Player();
    engine::VirtualJoystick* stick =
        engine::VirtualJoystick::Get(engine::VirtualJoystick::DEFAULT_NAME);
    if (match.GameState() != GameState::Play || player == nullptr || stick == nullptr ||
        std::find(match.charactersAlive.begin(), match.charactersAlive.end(), player) ==
            match.charactersAlive.end()) {
        return false;
    }
    // Knocked over or sliding, the character takes no steering; the thumb stays where it is.
    if (player->state != CharacterState::Normal) {
        return true;
    }
    if (!finger_.down) {
        if (now < pressAfter_) {
            return true;
        }
        Press(stick->restPosition());
    }
    if (now < nextDecision_) {
        return true;
    }
    nextDecision_ = now + random_.Range(DECIDE_MIN, DECIDE_MAX);

    ArenaView view;
    view.position = player->transform().position();
    view.facing = player->transform().forward();
    view.armed = player->HasWeapon();
    view.shielded = player->HasShield();
    view.canSlide = player->canSlide;
    // On a tutorial card that asks for a move the pilot only makes that move, as the card
    // says: nothing is fetched or hunted before the lesson gets there.
    if (lessonStage_.empty()) {
        for (const CharacterBase* other : match.charactersAlive) {
            if (other != player && other->state != CharacterState::Killed) {
                view.others.push_back(
                    {other->transform().position(), other->HasWeapon(), other->HasShield()});
            }
        }
        for (const ItemOnGround* item : world_.Components<ItemOnGround>()) {
            if (!item->hasTaken) {
                view.items.push_back(item->transform().position());
            }
        }
    }
    if (now >= roamUntil_ || Vector3::Distance(view.position, roamPoint_) < ROAM_REACHED) {
        roamPoint_ = view.position;
        if (!match.playZones.empty()) {
            const auto zone =
                static_cast<size_t>(random_.Next() % static_cast<uint64_t>(match.playZones.size()));
            const engine::Bounds area = match.playZones[zone]->bounds();
            roamPoint_ = {random_.Range(area.min().x, area.max().x), view.position.y,
                          random_.Range(area.min().z, area.max().z)};
        }
        roamUntil_ = now + random_.Range(ROAM_MIN, ROAM_MAX);
    }
    const float wobble =
        random_.Range(-WOBBLE_DEGREES, WOBBLE_DEGREES) * std::numbers::pi_v<float> / 180.0f;
    const PlayMove move = DecidePlayMove(view, roamPoint_, wobble);
    if (move.slide) {
        Lift();
        pressAfter_ = now + random_.Range(REPRESS_MIN, REPRESS_MAX);
        return true;
    }
    Drag(move.axes);
    return true;
}

void Autopilot::Press(Vector2 at) {
    finger_ = {true, at, at};
    engine::Input::Driver::PointerDown(at);
}

void Autopilot::Drag(Vector2 axes) {
    const engine::VirtualJoystick* stick =
        engine::VirtualJoystick::Get(engine::VirtualJoystick::DEFAULT_NAME);
    if (!finger_.down || stick == nullptr) {
        return;
    }
    // Screen y grows downward; the joystick's up is north.
    const float reach = stick->radiusPixels() * DRAG_SHARE;
    const Vector2 to{finger_.base.x + axes.x * reach, finger_.base.y - axes.y * reach};
    if (to == finger_.at) {
        return;
    }
    finger_.at = to;
    engine::Input::Driver::PointerMove(to);
}

void Autopilot::Lift() {
    if (!finger_.down) {
        return;
    }
    finger_.down = false;
    engine::Input::Driver::PointerUp(finger_.at);
}

void Autopilot::LookAtScreens(double now) {
    const auto buttons = PressableButtons();
    if (const engine::Scene* scene = world_.GetActiveScene(); scene != shopScene_) {
        shopScene_ = scene;
        shopVisits_ = 0;
    }
    std::string choice;
    const std::string lesson = lessonStage_;
    lessonStage_.clear();
    for (const char* name : BUTTONS) {
        if (!buttons.contains(name)) {
            continue;
        }
        const std::string_view button = name;
        if (button == "Revive" && !options_.takeRevive) {
            // The offer runs out by itself: the player did not want the video.
            return;
        }
        if (button == "Next") {
            const engine::GameObject* stage = buttons.at(name)->parent();
            const std::string card = stage != nullptr ? stage->name() : std::string();
            if (std::find(LESSON_MOVES.begin(), LESSON_MOVES.end(), card) != LESSON_MOVES.end()) {
                lessonStage_ = card;
                if (lesson != card) {
                    lessonSince_ = now;
                }
                // Steering meanwhile; the tap lifts the finger first, which is the slide.
                if (now - lessonSince_ < LESSON_MOVE_SECONDS) {
                    return;
                }
            }
        }
        if (button == "UnlockRandom" || button == "SkinShop" || button == "HatShop" ||
            button == "ShopClose") {
            const std::string step = ShopStep();
            if (step.empty()) {
                continue;
            }
            choice = step;
            break;
        }
        choice = name;
        break;
    }
    if (choice.empty()) {
        return;
    }
    if (choice == "SkinShop" || choice == "HatShop") {
        ++shopVisits_;
    }
    pendingTap_ = choice;
    tapAt_ = now + random_.Range(REACT_MIN, REACT_MAX);
}

std::string Autopilot::ShopStep() const {
    const DataManager* data = DataManager::HasInstance() ? DataManager::Instance() : nullptr;
    const SkinManager* skins = SkinManager::HasInstance() ? SkinManager::Instance() : nullptr;
    if (!options_.shop || data == nullptr || skins == nullptr) {
        return {};
    }
    const engine::GameObject* close = engine::FindUiObject("ShopClose");
    if (close != nullptr && close->activeInHierarchy()) {
        // In a shop: buy while the coin button takes the tap, then leave.
        const engine::GameObject* unlock = engine::FindUiObject("UnlockRandom");
        return unlock != nullptr && unlock->activeInHierarchy() && Pressable(*unlock)
                   ? "UnlockRandom"
                   : "ShopClose";
    }
    if (shopVisits_ >= MAX_SHOP_VISITS) {
        return {};
    }
    struct Offer {
        int price;
        const char* button;
    };
    std::vector<Offer> offers;
    if (Locked(skins->skins, SkinType::Skin, *data) > 0 && data->Coin() >= skins->PriceSkin()) {
        offers.push_back({skins->PriceSkin(), "SkinShop"});
    }
    if (Locked(skins->hats, SkinType::Hat, *data) > 0 && data->Coin() >= skins->PriceHat()) {
        offers.push_back({skins->PriceHat(), "HatShop"});
    }
    if (offers.empty()) {
        return {};
    }
    return std::min_element(offers.begin(), offers.end(),
                            [](const Offer& a, const Offer& b) { return a.price < b.price; })
        ->button;
}

void Autopilot::Tap(const std::string& name) {
    // The screen may have moved on while the pilot made up its mind: then there is nothing to
    // tap any more.
    const engine::GameObject* button = engine::FindUiObject(name);
    if (button == nullptr || !button->activeInHierarchy() || !Pressable(*button)) {
        return;
    }
    try {
        engine::ClickUiObject(name);
    } catch (const std::exception& e) {
        engine::Log::Warning("The autopilot could not tap '{}': {}", name, e.what());
    }
}
