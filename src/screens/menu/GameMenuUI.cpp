/*
 * Fills the main menu from the saved data, shows a character model with its hat, and pays out the
 * coins of the match just left. Start does this once; after that, bus messages about skins and
 * coins keep the model and the counter up to date. The hat hangs on the character model, so the
 * model is built first. The buttons lead to a match or open the shop, which moves the camera out
 * and back in when it closes.
 */
#include "screens/menu/GameMenuUI.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "data/DataManager.h"
#include "data/SkinManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/MessageManager.h"
#include "foundation/startup/GameController.h"
#include "match/camera/CameraController.h"
#include "match/character/CharacterBase.h"
#include "match/sound/AudioManager.h"
#include "match/view/MapPictures.h"
#include "screens/effects/Rotate.h"
#include "screens/menu/StartPanel.h"
#include "screens/shop/SkinPanel.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace {

// The same list serves Start and OnDestroy, so whatever is subscribed is also removed.
constexpr ZunMessageType SUBSCRIBED[] = {ZunMessageType::OnChangeSkin,
                                         ZunMessageType::OnDataChange};
constexpr int TUTORIAL = 0;
// What the menu shows of a character: its first children (the template puts them first).
constexpr int SHOWN_CHILDREN = 2;
// Hats are made at fifty times the size they are worn at.
constexpr float HAT_SCALE = 0.02f;

// The centre of `element` on its canvas; canvases laid out alike share these coordinates.
Vector2 CanvasCentre(const RectTransform& element) {
    // Uses the middle of the rectangle and not its pivot, so coins leave from and arrive at the
    // visual centre wherever the pivot lies.
    return element.LocalToCanvas().Apply(engine::RectCenter(element.rect()));
}

void PlaySound(AudioType type) {
    if (AudioManager* audio = AudioManager::Instance(); audio != nullptr) {
        audio->PlayerAudio(type, false);
    }
}

void SetShown(const engine::Ref<GameObject>& object, bool shown) {
    if (GameObject* target = object.get(); target != nullptr) {
        target->SetActive(shown);
    }
}

}  // namespace

void GameMenuUI::Start() {
    SetSubscribed(this, SUBSCRIBED, true);
    // Comes before the test for saved data, since the model depends on the skin manager alone.
    InitSkin();
    DataManager* data = DataManager::Instance();
    if (data == nullptr) {
        return;
    }
    if (engine::Text* coins = coinText.get(); coins != nullptr) {
        // Written before the match coins are added. With 100 saved and 30 earned, the label shows
        // 100 here while the total becomes 130, and that difference is what CountCoins later
        // counts through.
        coins->text = std::to_string(data->Coin());
    }
    if (engine::InputField* field = inputFieldName.get(); field != nullptr) {
        field->SetText(data->CharacterName());
    }
    ShowProgress();

    GameController* game = GameController::Instance();
    if (game == nullptr || !game->shouldSpawnCoinPlyFXInMainMenu) {
        return;
    }
    // Cleared before paying, so that coming back to the menu without a new match does not pay the
    // same coins again.
    game->shouldSpawnCoinPlyFXInMainMenu = false;
    // Saved with the next save; the counter still shows the old count and counts up.
    data->SetCoin(data->Coin() + game->coinEarn);
    // The flight is decoration: if the button or the target is missing, the coins are still
    // credited and counted.
    if (RectTransform* from = playButton.get(), *to = targetT.get(); from != nullptr && to) {
        SetCoinPlyFX(fXGO, *from, *to, originScale, targetScale, MATCH_COINS_SECONDS,
                     MATCH_COINS_GAP);
    }
    if (MessageManager* bus = MessageManager::Instance(); bus != nullptr) {
        // The menu is itself a receiver of this message, through the subscription made at the top
        // of Start; it arrives in OnDataChange and starts the count.
        bus->SendMessage(Message(ZunMessageType::OnDataChange, {DataChangeType::increase}));
    }
}

void GameMenuUI::OnDestroy() {
    SetSubscribed(this, SUBSCRIBED, false);
}

// Chooses between two bars by level. On level 1 the short bar is either empty or, at one
// experience point, full; from level 2 on each point fills a fifth, so 3 points give 0.6. Expects
// the data manager to exist, which Start has checked.
void GameMenuUI::ShowProgress() {
    const DataManager* data = DataManager::Instance();
    const int level = data->Level();
    const int exp = data->Exp();
    const bool firstLevel = level == 1;
    SetShown(_2Dot, firstLevel);
    SetShown(_5Dot, !firstLevel);
    if (firstLevel) {
        if (engine::Slider* slider = sliderProgressFor2Dot.get(); slider != nullptr) {
            slider->SetValue(exp == 1 ? 1.0f : 0.0f);
        }
    } else if (engine::Slider* slider = sliderProgress.get(); slider != nullptr) {
        slider->SetValue(static_cast<float>(exp) / 5.0f);
    }
    if (engine::Image* picture = imageMap.get(); picture != nullptr && !mapSprites.empty()) {
        // The index is limited by both the picture count and the sprites actually set. If that
        // leaves six, level 1 takes index 0, and level 6 and each level above it take index 5.
        const int last = std::min(MAP_PICTURE_COUNT, static_cast<int>(mapSprites.size())) - 1;
        picture->sprite = mapSprites[static_cast<size_t>(std::clamp(level - 1, 0, last))];
    }
    // The panel is already hidden on LAST_PROGRESS_LEVEL itself, not only beyond it.
    SetShown(panelProgress, level < LAST_PROGRESS_LEVEL);
}

void GameMenuUI::InitSkin() {
    BuildSkinModel();
    BuildHatModel();
}

void GameMenuUI::BuildSkinModel() {
    if (GameObject* old = skinModel.get(); old != nullptr) {
        engine::Destroy(old);
    }
    // Cleared before the early returns, so a missing skin leaves no model behind and BuildHatModel
    // sees that there is nothing to dress.
    skinModel = nullptr;
    const SkinManager* skins = SkinManager::Instance();
    if (skins == nullptr) {
        return;
    }
    const Skin* skin = skins->GetSkinById(SkinType::Skin, skins->SkinIndex());
    if (skin == nullptr) {
        engine::Log::Warning("The menu has no skin {} to show", skins->SkinIndex());
        return;
    }
    GameObject* model = engine::Instantiate(skin->objectTemplate, {}, {}, &transform());
    // Only a picture of the character: it neither plays nor falls.
    if (auto* character = model->GetComponent<CharacterBase>(); character != nullptr) {
        // Switched off but not removed, because BuildHatModel still reads the item holder from
        // this component.
        character->SetEnabled(false);
    }
    if (auto* body = model->GetComponent<engine::Rigidbody>(); body != nullptr) {
        model->RemoveComponent(body);
    }
    engine::Transform& pose = model->transform();
    pose.SetLocalPosition(MODEL_POSITION);
    pose.SetLocalEulerAngles(MODEL_ROTATION);
    pose.SetLocalScale(Vector3::one());
    const std::vector<engine::Transform*> children = pose.children();
    for (size_t i = 0; i < children.size(); ++i) {
        children[i]->gameObject()->SetActive(i < SHOWN_CHILDREN);
    }
    // With no turn speed set the model stands still and gets no Rotate at all.
    if (modelTurnSpeed != Vector3()) {
        model->AddComponent<Rotate>()->RotVector3 = modelTurnSpeed;
    }
    skinModel = model;
}

// Needed after a change of body as well as of hat: the hat is a child of the model's item holder,
// so a new model starts without one. It must therefore run after BuildSkinModel.
void GameMenuUI::BuildHatModel() {
    if (GameObject* old = hatModel.get(); old != nullptr) {
        engine::Destroy(old);
    }
    hatModel = nullptr;
    GameObject* model = skinModel.get();
    const SkinManager* skins = SkinManager::Instance();
    if (model == nullptr || skins == nullptr) {
        return;
    }
    const auto* character = model->GetComponent<CharacterBase>();
    const Skin* hat = skins->GetSkinById(SkinType::Hat, skins->HatIndex());
    if (character == nullptr || character->itemHolder == nullptr || hat == nullptr) {
        engine::Log::Warning("The menu cannot put hat {} on its model", skins->HatIndex());
        return;
    }
    GameObject* made = engine::Instantiate(hat->objectTemplate, {}, {}, character->itemHolder);
    made->transform().SetLocalPosition({});
    made->transform().SetLocalEulerAngles({});
    made->transform().SetLocalScale({HAT_SCALE, HAT_SCALE, HAT_SCALE});
    hatModel = made;
}

// Both messages carry their meaning in the first value, so one that comes without it is ignored.
void GameMenuUI::Handle(const Message& message) {
    if (!message.data || message.data->empty()) {
        return;
    }
    const MessageValue& payload = message.data->front();
    if (message.type == ZunMessageType::OnChangeSkin) {
        OnChangeSkin(payload.AsRecord<Skin>());
    } else if (message.type == ZunMessageType::OnDataChange) {
        OnDataChange(payload.AsEnum<DataChangeType>());
    }
}

void GameMenuUI::OnChangeSkin(const Skin& skin) {
    SkinManager* skins = SkinManager::Instance();
    if (skins == nullptr) {
        return;
    }
    if (skin.skinType == SkinType::Hat) {
        // Stored first, because BuildHatModel reads the index back from the skin manager.
        skins->SetHatIndex(skin.id);
    } else {
        BuildSkinModel();
        skins->SetSkinIndex(skin.id);
    }
    BuildHatModel();
}

void GameMenuUI::OnDataChange(DataChangeType type) {
    // The latest change counts; a count already under way runs on to its end.
    StopRoutine(onDataChangeRoutine);
    // An increase that arrives while an earlier one is still waiting replaces it, so two quick
    // payments give one count up to the final total.
    onDataChangeRoutine = StartRoutine(CountCoins(type));
}

engine::Routine GameMenuUI::CountCoins(DataChangeType type) {
    AudioType sound = AudioType::Down;
    if (type == DataChangeType::increase) {
        // An increase waits before counting, which gives coins in flight time to travel; any other
        // change starts in the next frame.
        sound = AudioType::Up;
        co_await engine::WaitForSeconds(COUNT_SECONDS);
    } else {
        co_await engine::NextFrame();
    }
    engine::Text* text = coinText.get();
    // Read after the wait, so that coins added or spent in the meantime are included in the
    // target.
    const DataManager* data = DataManager::Instance();
    if (text != nullptr && data != nullptr) {
        // Counts from the number on the label, not from an earlier saved total. The direction
        // follows by itself: 100 shown and 130 saved runs up, 130 shown and 90 saved runs down.
        engine::Tween::FromTo<int>(ShownCoins(), data->Coin(), COUNT_SECONDS, [text](int value) {
            text->text = std::to_string(value);
        }).SetTarget(text);
    }
    // The first sound starts together with the count, and the gap lies only between sounds, with
    // none after the last.
    for (int i = 0; i < COUNT_SOUNDS; ++i) {
        if (i > 0) {
            co_await engine::WaitForSeconds(COUNT_SOUND_GAP);
        }
        PlaySound(sound);
    }
}

// Reads the number back from the label, the only place where the shown value is kept, so a count
// broken off halfway goes on from there. A missing label, or text that does not begin with a
// number, gives 0.
int GameMenuUI::ShownCoins() const {
    const engine::Text* text = coinText.get();
    int value = 0;
    if (text != nullptr) {
        std::from_chars(text->text.data(), text->text.data() + text->text.size(), value);
    }
    return value;
}

// Turns the two elements into references that can become null, because the routine runs over many
// frames and either may be destroyed before the last coin starts.
void GameMenuUI::SetCoinPlyFX(const engine::Template& coin, RectTransform& from, RectTransform& to,
                              Vector3 fromScale, Vector3 toScale, float duration, float delta) {
    StartRoutine(FlyCoins(coin, engine::Ref<RectTransform>(&from), engine::Ref<RectTransform>(&to),
                          fromScale, toScale, duration, delta));
}

// The template is taken by value: a routine resumes after its caller has returned, when a
// reference parameter could point to something gone.
engine::Routine GameMenuUI::FlyCoins(engine::Template coin, engine::Ref<RectTransform> origin,
                                     engine::Ref<RectTransform> target, Vector3 fromScale,
                                     Vector3 toScale, float duration, float delta) {
    for (int i = 0; i < FLYING_COINS; ++i) {
        // Looked up anew for each coin, so the stream stops when an end disappears, and later
        // coins follow an element that has moved.
        const RectTransform* from = origin.get();
        const RectTransform* to = target.get();
        if (from == nullptr || to == nullptr) {
            co_return;
        }
        LaunchCoin(coin, CanvasCentre(*from), CanvasCentre(*to), fromScale, toScale, duration);
        co_await engine::WaitForSeconds(delta);
    }
}

void GameMenuUI::LaunchCoin(const engine::Template& coin, Vector2 from, Vector2 to,
                            Vector3 fromScale, Vector3 toScale, float duration) {
    RectTransform* layer = fxLayer.get();
    if (layer == nullptr) {
        return;
    }
    GameObject* made = engine::Instantiate(coin, {}, {}, &layer->transform());
    RectTransform* flying = RectTransform::Of(*made);
    // Anchoring both corners to the layer's lower left makes the position a plain offset from that
    // corner, whatever anchors the template has.
    flying->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f}).SetAnchoredPosition(from);
    made->transform().SetLocalScale(fromScale);
    const engine::Ref<GameObject> ref(made);
    bool removalScheduled = false;
    engine::Tween::FromTo<float>(
        0.0f, 1.0f, duration,
        [flying, from, to, fromScale, toScale](float k) {
            // Position and size share one progress value: at 0.5 a coin is halfway along and
            // halfway between its two scales.
            flying->SetAnchoredPosition(engine::TweenLerp(from, to, k));
            flying->transform().SetLocalScale(engine::TweenLerp(fromScale, toScale, k));
        })
        .SetTarget(made)
        // Every step would put the removal off by `duration`; the earliest wins, so the coin
        // goes `duration` after its first step, about when it arrives.
        .OnUpdate([ref, removalScheduled, duration]() mutable {
            // The flag lives in the callback's own copy, which is mutable and so remembers from
            // one step to the next that the removal is set.
            if (!removalScheduled && ref) {
                removalScheduled = true;
                engine::Destroy(ref.get(), duration);
            }
        });
}

// Keeps the typed name before going on, since both ways lead towards a match. A player who has
// completed the tutorial gets the start panel; one who has not goes straight into the match.
void GameMenuUI::OnClickPlay() {
    DataManager* data = DataManager::Instance();
    if (data == nullptr) {
        return;
    }
    if (const engine::InputField* field = inputFieldName.get(); field != nullptr) {
        data->SetCharacterName(field->text());
    }
    if (data->HasCompleteTut(TUTORIAL)) {
        engine::Instantiate(panelStart);
    } else {
        StartPanel::StartMatch();
    }
}

// The number must be that of a SkinType value, as it is cast without a check. The camera moves out
// only once the shop has proved to have its SkinPanel.
void GameMenuUI::OnClickOpenSkinPanel(int skinType) {
    GameObject* made = engine::Instantiate(panelSkin);
    auto* panel = made->GetComponent<SkinPanel>();
    if (panel == nullptr) {
        engine::Log::Error("The shop template '{}' has no SkinPanel", panelSkin.name);
        return;
    }
    const engine::Ref<GameMenuUI> self(this);
    // Keeps the handler the panel already had and runs it first, then moves the camera back. The
    // menu is held by a reference that can turn null, in case it is gone when the shop closes. Set
    // before InitPanel, so the handler is in place by the time the panel is filled.
    panel->onClose = [previous = std::move(panel->onClose), self] {
        if (previous) {
            previous();
        }
        if (self) {
            self->MoveCamera(self->posCamZoomIn, ZOOM_IN_SIZE);
        }
    };
    panel->InitPanel(static_cast<SkinType>(skinType));
    MoveCamera(posCamZoomOut, ZOOM_OUT_SIZE);
}

void GameMenuUI::MoveCamera(Vector3 position, float size) const {
    CameraController* camera = CameraController::Instance();
    if (camera == nullptr) {
        return;
    }
    // Runs on real time, so stopped game time does not hold the camera; the move and the zoom are
    // given the same duration.
    engine::Tween::Move(camera->transform(), position, ZOOM_SECONDS).SetRealTime();
    camera->ZoomOrthographic(size, ZOOM_SECONDS);
}
