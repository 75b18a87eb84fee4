// The character and hat templates of the catalogue: every part wired, every look worn, and a
// character made from them that plays.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/SkinCatalogue.h"
#include "engine/core/Camera.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/CameraView.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "match/camera/CameraMovement.h"
#include "match/character/CharacterAnimator.h"
#include "match/character/CharacterFixture.h"
#include "match/character/NameController.h"
#include "match/sound/StepSoundPlayer.h"
#include "match/view/BarRenderer.h"
#include "match/view/CharacterView.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Makes characters from the skin catalogue and checks them in three stages: the bare template, the
// state after Setup, and play over several physics steps. Each test loads the catalogue,
// instantiates through Make and reads the character's public references, so a part that was never
// linked shows up as a null reference or a wrong parent. Hats, camera and markers are checked
// after Setup, because they depend on what hangs on the character and on whether it is the player.
// The last test adds the arena and lets a slide run its full course.
class CharacterTemplateTest : public testing_support::CharacterFixture {
  protected:
    // Leaves Setup to the caller, unlike the fixture's MakeCharacter, so a test can look at the
    // untouched template or hang a hat on it first.
    static CharacterBase* Make(const Skin& skin, Vector3 at = {}, float yaw = 0.0f) {
        return engine::Instantiate(CharacterTemplate(skin), at,
                                   engine::Quaternion::Euler(0, yaw, 0))
            ->GetComponent<CharacterBase>();
    }

    // The part is there and belongs to `character`.
    static void ExpectPart(const CharacterBase& character, const GameObject* part,
                           const char* field) {
        // The fatal check returns from this helper before a null part is dereferenced below; it
        // does not end the calling test.
        ASSERT_NE(part, nullptr) << field;
        EXPECT_TRUE(part->transform().IsChildOf(&character.transform())) << field;
    }
};

// Setup is never called here, so every reference and value checked must come from the template
// itself.
TEST_F(CharacterTemplateTest, EveryCatalogueSkinMakesACompleteCharacterInItsLook) {
    const std::vector<Skin> skins = LoadSkinCatalogue("skins", SkinType::Skin);
    ASSERT_FALSE(skins.empty());
    for (const Skin& skin : skins) {
        // Adds the skin's name to any failure in this round, since the same checks run for each
        // skin.
        SCOPED_TRACE(skin.name);
        const CharacterBase* c = Make(skin);
        ASSERT_NE(c, nullptr);

        ASSERT_TRUE(c->rb);
        EXPECT_FLOAT_EQ(c->rb->mass(), CHARACTER_MASS);
        EXPECT_FLOAT_EQ(c->rb->drag(), CHARACTER_DRAG);
        EXPECT_TRUE(c->rb->freezeRotation());
        ASSERT_TRUE(c->navAgent);
        EXPECT_FLOAT_EQ(c->navAgent->acceleration(), CHARACTER_ACCELERATION);
        EXPECT_FLOAT_EQ(c->navAgent->angularSpeed(), CHARACTER_TURNING_SPEED);
        EXPECT_FLOAT_EQ(c->navAgent->stoppingDistance(), CHARACTER_STOPPING_DISTANCE);
        const auto* collider = c->GetComponent<engine::CapsuleCollider>();
        ASSERT_NE(collider, nullptr);
        // A trigger would let bodies pass through each other; the character has to be solid.
        EXPECT_FALSE(collider->isTrigger());
        EXPECT_FLOAT_EQ(collider->radius(), CHARACTER_RADIUS);
        // From the floor up.
        EXPECT_FLOAT_EQ(collider->center().y, collider->height() * 0.5f);

        ASSERT_TRUE(c->meshBodyMainCharacter);
        EXPECT_EQ(c->meshBodyMainCharacter->bodyColor, skin.look.primary);
        EXPECT_EQ(c->meshBodyMainCharacter->patternColor, skin.look.secondary);
        EXPECT_EQ(c->meshBodyMainCharacter->pattern, skin.look.pattern);
        ExpectPart(*c, c->mainCharacter.get(), "mainCharacter");
        EXPECT_EQ(c->meshBodyMainCharacter->gameObject(), c->mainCharacter.get());
        // The size is asserted first because front() on an empty vector is undefined.
        ASSERT_EQ(c->meshesBodyDeadCharacter.size(), 1u);
        ASSERT_TRUE(c->meshesBodyDeadCharacter.front());
        EXPECT_EQ(c->meshesBodyDeadCharacter.front()->pose(), CharacterPose::Dead);
        ExpectPart(*c, c->deadAnimation.get(), "deadAnimation");
        // The dead body is part of the character from the start but must be switched off, or a
        // living character would show both bodies.
        EXPECT_FALSE(c->deadAnimation->activeSelf());

        ASSERT_TRUE(c->animator);
        EXPECT_EQ(c->animator->view, c->meshBodyMainCharacter);
        EXPECT_TRUE(c->animator->stepSound);
        // The living body hangs below the animator's transform, so whatever moves that transform
        // carries the body along.
        EXPECT_TRUE(c->mainCharacter->transform().IsChildOf(&c->animator->transform()));

        for (const auto& [effect, field] :
             {std::pair{c->fxShield.get(), "fxShield"}, std::pair{c->fxStart.get(), "fxStart"},
              std::pair{c->fxSpeed.get(), "fxSpeed"}, std::pair{c->fxSlide.get(), "fxSlide"}}) {
            ExpectPart(*c, effect, field);
            EXPECT_NE(effect->GetComponent<engine::ParticleEffect>(), nullptr) << field;
        }
        for (const auto& [part, field] :
             {std::pair{c->shadow.get(), "shadow"}, std::pair{c->downCircle.get(), "downCircle"},
              std::pair{c->pointer.get(), "pointer"}, std::pair{c->playerName.get(), "playerName"},
              std::pair{c->sliderSlideHolder.get(), "sliderSlideHolder"},
              std::pair{c->sliderWeaponHolder.get(), "sliderWeaponHolder"}}) {
            ExpectPart(*c, part, field);
        }
        // Pairs each holder with the slider reference the character keeps, and checks that the
        // holder's bar fills that same object. If they differed, the character would change one
        // object while the bar used another.
        for (const auto& [holder, fill] :
             {std::pair{c->sliderSlideHolder.get(), c->sliderSlide},
              std::pair{c->sliderWeaponHolder.get(), c->sliderWeapon}}) {
            ASSERT_NE(fill, nullptr);
            const auto* bar = holder->GetComponent<BarRenderer>();
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->fill.get(), fill->gameObject());
        }
        ASSERT_NE(c->itemHolder, nullptr);
        EXPECT_EQ(c->ItemHolder(), c->itemHolder);
        ExpectPart(*c, c->itemHolder->gameObject(), "itemHolder");

        ASSERT_TRUE(c->panelName);
        ExpectPart(*c, c->panelName->gameObject(), "panelName");
        // Counts only direct children of the name panel that carry a text, and expects exactly two
        // copies.
        int texts = 0;
        for (const engine::Transform* copy : c->panelName->transform().children()) {
            texts += copy->gameObject()->GetComponent<engine::TextMesh>() != nullptr ? 1 : 0;
        }
        EXPECT_EQ(texts, 2);

        ASSERT_TRUE(c->miniMapPivot);
        EXPECT_EQ(c->miniMapPivot->gameObject()->layer(), engine::RenderLayers::MINIMAP);
        // Converting to bool asks only whether there is a builder to call; no camera is made here.
        EXPECT_TRUE(static_cast<bool>(c->miniMapCameraTemplate.build));
    }
}

TEST_F(CharacterTemplateTest, EveryCatalogueHatIsWornByTheLivingAndTheDeadBody) {
    const std::vector<Skin> skins = LoadSkinCatalogue("skins", SkinType::Skin);
    for (const Skin& hat : LoadSkinCatalogue("hats", SkinType::Hat)) {
        SCOPED_TRACE(hat.name);
        CharacterBase* character = Make(skins.front());
        // The hat goes under the item holder before Setup, and both bodies are checked straight
        // after Setup with no frame in between. Setup therefore has to bring the hat's shape and
        // colours to the dead body too, although that one is not showing yet.
        GameObject* model = engine::Instantiate(HatTemplate(hat), {}, {}, character->ItemHolder());
        model->transform().SetLocalScale({0.02f, 0.02f, 0.02f});
        character->Setup(false, "Bot");
        for (const CharacterView* view : {character->meshBodyMainCharacter.get(),
                                          character->meshesBodyDeadCharacter.front().get()}) {
            EXPECT_EQ(view->hat, hat.look.shape);
            EXPECT_EQ(view->hatColor, hat.look.primary);
            EXPECT_EQ(view->hatAccentColor, hat.look.secondary);
        }
        // The step lets a frame pass after the destruction, so the next hat's character, made at
        // the same spot, does not share the world with this one.
        engine::Destroy(character->gameObject());
        StepPhysics();
    }
}

TEST_F(CharacterTemplateTest, TheMinimapCameraFollowsThePlayerAndShowsTheMarkers) {
    const Skin skin = LoadSkinCatalogue("skins", SkinType::Skin).front();
    CharacterBase* player = Make(skin, {3, 0, -2});
    player->Setup(true, "Ana");
    CharacterBase* bot = Make(skin, {-3, 0, 2});
    bot->Setup(false, "Bot");
    StepPhysics();
    const auto cameras = engine::FindObjectsOfType<CameraMovement>();
    // Two characters have been set up but one camera is expected, so setting up a bot must not add
    // a second.
    ASSERT_EQ(cameras.size(), 1u);
    const engine::Transform& eye = cameras.front()->transform();
    EXPECT_FLOAT_EQ(eye.position().x, 3.0f);
    EXPECT_FLOAT_EQ(eye.position().z, -2.0f);
    const auto* camera = eye.gameObject()->GetComponent<engine::Camera>();
    ASSERT_NE(camera, nullptr);
    // The minimap camera must not count as the main one, or code that looks for the main camera
    // could pick it up.
    EXPECT_FALSE(camera->isMain);
    const auto* layers = eye.gameObject()->GetComponent<engine::CameraView>();
    ASSERT_NE(layers, nullptr);
    EXPECT_NE(layers->cullingMask & engine::CameraView::LayerBit(engine::RenderLayers::MINIMAP),
              0u);
    // The markers show on the minimap only, the name tags and bars on the main view only.
    const auto drawnBy = [](uint32_t mask, const GameObject* object) {
        // An object is drawn by a camera when the bit of its layer is set in that camera's culling
        // mask.
        return (mask & engine::CameraView::LayerBit(object->layer())) != 0;
    };
    EXPECT_FALSE(drawnBy(engine::CameraView::DEFAULT_MASK, player->miniMapPivot->gameObject()));
    EXPECT_TRUE(drawnBy(layers->cullingMask, player->miniMapPivot->gameObject()));
    // The body is on the minimap as well, so the two views share some layers and differ in the
    // markers and overhead parts.
    EXPECT_TRUE(drawnBy(layers->cullingMask, player->mainCharacter.get()));
    for (const engine::Transform* copy : player->panelName->transform().children()) {
        EXPECT_TRUE(drawnBy(engine::CameraView::DEFAULT_MASK, copy->gameObject()));
        EXPECT_FALSE(drawnBy(layers->cullingMask, copy->gameObject()));
    }
    for (const GameObject* overhead : {player->sliderSlideHolder.get(),
                                       player->sliderWeaponHolder.get(), bot->playerName.get()}) {
        EXPECT_TRUE(drawnBy(engine::CameraView::DEFAULT_MASK, overhead)) << overhead->name();
        EXPECT_FALSE(drawnBy(layers->cullingMask, overhead)) << overhead->name();
    }
    // Colours are red, green, blue, alpha: the player's marker is blue and the bot's is red.
    EXPECT_EQ(player->miniMapPivot->color, engine::Color(0, 0, 1, 1));
    EXPECT_EQ(bot->miniMapPivot->color, engine::Color(1, 0, 0, 1));

    // Moves the player through its transform, without walking, and gives the camera a single step
    // to catch up. Only x and z are compared; the camera's height is left open.
    player->transform().SetPosition({-1, 0, 4});
    StepPhysics();
    EXPECT_FLOAT_EQ(eye.position().x, -1.0f);
    EXPECT_FLOAT_EQ(eye.position().z, 4.0f);
}

TEST_F(CharacterTemplateTest, ACharacterFromTheTemplateSlidesIntoAnotherAndKnocksItOver) {
    BuildTestArena();
    const std::vector<Skin> skins = LoadSkinCatalogue("skins", SkinType::Skin);
    // Yaw 90 faces +x and both stand at z = 4, so the bot is 4 units straight ahead, from x = -5
    // to x = -1.
    CharacterBase* player = Make(skins.front(), {-5, 0, 4}, 90.0f);
    player->Setup(true, "Ana");
    CharacterBase* bot = Make(skins.back(), {-1, 0, 4});
    bot->Setup(false, "");
    StepPhysics();
    // Read after one step, so that any shift while the characters settle is not counted as
    // knockback.
    const Vector3 botStart = bot->transform().position();

    player->Slide();
    // Allows at most 25 steps of 0.02 s, half a second, for the slide to reach the bot, and stops
    // at the first step that finds it stunned. The assertion after the loop tells a hit from a
    // timeout.
    for (int i = 0; i < 25 && bot->state != CharacterState::Stun; ++i) {
        StepPhysics();
    }
    ASSERT_EQ(bot->state, CharacterState::Stun);
    EXPECT_EQ(player->state, CharacterState::Slide);
    RunGameSeconds(1.0);
    // Knocked away from the slider, east.
    EXPECT_GT(bot->transform().position().x - botStart.x, 1.0f);
    // Together with the second before it, this makes 1.2 s since the hit, by which time both the
    // stun and the slide must have ended.
    RunGameSeconds(0.2);
    EXPECT_EQ(bot->state, CharacterState::Normal);
    EXPECT_EQ(player->state, CharacterState::Normal);
    StepPhysics();
    // Sliding and being knocked away must not leave either agent off the navigation mesh, or it
    // could no longer find paths.
    EXPECT_TRUE(bot->navAgent->isOnNavMesh());
    EXPECT_TRUE(player->navAgent->isOnNavMesh());
}

}  // namespace
