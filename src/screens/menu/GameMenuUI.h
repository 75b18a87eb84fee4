#pragma once
// The main menu: the player's character turning in its skin and hat, the coin counter, the
// progress towards the next level beside the current map's picture, the name field, and the
// three ways on: the skin shop, the hat shop and play (through the start panel).
//
// Coins won in the last match come in here: they fly from the play button to the counter,
// which then counts up. The shops fly coins through SetCoinPlyFX too, and tell the counter
// to count through OnDataChange; only one count runs at a time, the latest.
//
// One per "MainMenu" scene, set up by the scene's builder (MenuCanvas.h) while its object is
// inactive; the menu starts when the object is first activated.

#include <vector>

#include "data/Skin.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector3.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "foundation/Message.h"

namespace engine {
class InputField;
class RectTransform;
class Slider;
class Text;
}  // namespace engine

class GameMenuUI : public engine::Component, public IMessageHandle {
  public:
    // From this level on the progress towards the next one is no longer shown.
    static constexpr int LAST_PROGRESS_LEVEL = 15;
    static constexpr float ZOOM_IN_SIZE = 5.4f;
    static constexpr float ZOOM_OUT_SIZE = 5.8f;
    static constexpr float ZOOM_SECONDS = 0.1f;
    static constexpr int FLYING_COINS = 5;
    static constexpr float COUNT_SECONDS = 0.5f;
    static constexpr int COUNT_SOUNDS = 5;
    static constexpr float COUNT_SOUND_GAP = 0.1f;
    static constexpr float MATCH_COINS_SECONDS = 0.5f;
    static constexpr float MATCH_COINS_GAP = 0.05f;
    // The model's pose below the menu's object: facing the player, leaning toward the camera.
    static constexpr engine::Vector3 MODEL_POSITION{0.0f, -0.68f, -10.75f};
    static constexpr engine::Vector3 MODEL_ROTATION{40.0f, 180.0f, 0.0f};

    // --- scene settings
    engine::Ref<engine::InputField> inputFieldName;
    engine::Ref<engine::Text> coinText;
    engine::Template panelSkin;
    engine::Template panelStart;
    engine::Ref<engine::GameObject> panelProgress;
    engine::Ref<engine::GameObject> _2Dot;
    engine::Ref<engine::GameObject> _5Dot;
    engine::Ref<engine::Slider> sliderProgressFor2Dot;
    engine::Ref<engine::Slider> sliderProgress;
    // One picture per level 1 to 14; later levels show the last.
    std::vector<engine::SpritePtr> mapSprites;
    engine::Ref<engine::Image> imageMap;
    engine::Vector3 posCamZoomIn;
    engine::Vector3 posCamZoomOut;
    engine::Template fXGO;
    engine::Ref<engine::RectTransform> targetT;
    engine::Ref<engine::RectTransform> playButton;
    // Where flying coins are made: a layer over the menu and every panel of it, anchored at
    // its bottom-left corner, so a coin's anchored position is its place on the canvas.
    engine::Ref<engine::RectTransform> fxLayer;
    // Degrees per second about the model's own axes; the model turns on the spot.
    engine::Vector3 modelTurnSpeed;

    // --- made at run time
    engine::Ref<engine::GameObject> skinModel;
    engine::Ref<engine::GameObject> hatModel;
    engine::RoutineHandle onDataChangeRoutine;
    const engine::Vector3 originScale{0.9f, 0.9f, 1.0f};
    const engine::Vector3 targetScale{1.25f, 1.25f, 1.0f};

    // Builds the character model of the worn skin, with the worn hat on it.
    void InitSkin();

    // The buttons.
    void OnClickPlay();
    // 0 opens the skin shop, 1 the hat shop.
    void OnClickOpenSkinPanel(int skinType);

    // Five coins of `coin`, `delta` seconds apart, each flying in `duration` seconds from
    // `from` to `to` while its scale goes from `fromScale` to `toScale`.
    void SetCoinPlyFX(const engine::Template& coin, engine::RectTransform& from,
                      engine::RectTransform& to, engine::Vector3 fromScale, engine::Vector3 toScale,
                      float duration, float delta);

    void Handle(const Message& message) override;
    void Start() override;
    void OnDestroy() override;

  private:
    // Steps 1 to 4 of the model's set-up: the body of the worn skin, only showing.
    void BuildSkinModel();
    void BuildHatModel();
    void ShowProgress();
    void OnChangeSkin(const Skin& skin);
    void OnDataChange(DataChangeType type);
    engine::Routine CountCoins(DataChangeType type);
    engine::Routine FlyCoins(engine::Template coin, engine::Ref<engine::RectTransform> origin,
                             engine::Ref<engine::RectTransform> target, engine::Vector3 fromScale,
                             engine::Vector3 toScale, float duration, float delta);
    void LaunchCoin(const engine::Template& coin, engine::Vector2 from, engine::Vector2 to,
                    engine::Vector3 fromScale, engine::Vector3 toScale, float duration);
    // The count the counter shows now.
    int ShownCoins() const;
    void MoveCamera(engine::Vector3 position, float size) const;
};
