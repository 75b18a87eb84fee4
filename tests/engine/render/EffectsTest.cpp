// The living parts of a drawing: particle effects that play when shown and clean up after
// themselves without touching the game's dice, and a character's poses, facing and footsteps.

#include <gtest/gtest.h>

#include <vector>

#include "RecordingPainter.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/render/CharacterView.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/WorldRenderer.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;
using testing_support::RecordingPainter;

class EffectsTest : public testing_support::WorldFixture {};

TEST_F(EffectsTest, ABurstPlaysWhenShownAndItsStopActionEndsIt) {
    struct Case {
        StopAction action;
        bool activeAfter;
        bool aliveAfter;
    };
    for (const Case& c :
         {Case{StopAction::None, true, true}, Case{StopAction::Deactivate, false, true},
          Case{StopAction::Destroy, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.action));
        GameObject* object = GameObject::Create("Kill");
        const Ref<GameObject> handle(object);
        object->SetActive(false);
        auto* effect = object->AddComponent<ParticleEffect>();
        effect->settings = ParticleSettings::Kill();
        effect->stopAction = c.action;
        Step();
        EXPECT_EQ(effect->particleCount(), 0);
        object->SetActive(true);
        EXPECT_EQ(effect->particleCount(), ParticleSettings::Kill().burst);
        RunFor(0.3);
        EXPECT_FALSE(effect->isEmitting());
        EXPECT_GT(effect->particleCount(), 0);
        RunFor(1.5);
        ASSERT_EQ(handle.get() != nullptr, c.aliveAfter);
        if (c.aliveAfter) {
            EXPECT_EQ(object->activeSelf(), c.activeAfter);
            EXPECT_EQ(effect->particleCount(), 0);
        }
    }
}

TEST_F(EffectsTest, ALastingEffectKeepsEmittingAndStartsAfreshWhenShownAgain) {
    GameObject* object = GameObject::Create("Shield");
    auto* effect = object->AddComponent<ParticleEffect>();
    effect->settings = ParticleSettings::Shield();
    RunFor(2.0);
    EXPECT_TRUE(effect->isEmitting());
    EXPECT_GT(effect->particleCount(), 0);
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_EQ(effect->particleCount(), 0);  // the shield has no burst: it builds up again
}

TEST_F(EffectsTest, EffectsNeverDrawFromTheGamesRandomSequence) {
    const auto sequence = [this](bool withEffects) {
        world.reset();
        world = std::make_unique<World>();
        Random::InitState(7);
        if (withEffects) {
            for (const ParticleSettings& s :
                 {ParticleSettings::Shield(), ParticleSettings::Speed(),
                  ParticleSettings::SlideTrail(), ParticleSettings::Appearance(),
                  ParticleSettings::Kill()}) {
                GameObject::Create("Effect")->AddComponent<ParticleEffect>()->settings = s;
            }
        }
        RunFor(1.0);
        std::vector<uint32_t> draws;
        for (int i = 0; i < 8; ++i) {
            draws.push_back(Random::NextUInt());
        }
        return draws;
    };
    EXPECT_EQ(sequence(true), sequence(false));
}

TEST_F(EffectsTest, RunningRaisesFootstepsAtASteadyCadenceAndStandingNone) {
    auto* view = GameObject::Create("Body")->AddComponent<CharacterView>();
    int steps = 0;
    const int id = view->AddFootstepListener([&steps] { ++steps; });
    RunFor(1.0);
    EXPECT_EQ(steps, 0);
    view->SetPose(CharacterPose::Running);
    RunFor(5.0);
    EXPECT_NEAR(steps, 5.0 * CharacterView::STEPS_PER_SECOND, 1.0);
    view->SetPose(CharacterPose::Sliding);
    const int beforeSlide = steps;
    RunFor(1.0);
    EXPECT_EQ(steps, beforeSlide);
    view->RemoveFootstepListener(id);
    view->SetPose(CharacterPose::Running);
    RunFor(1.0);
    EXPECT_EQ(steps, beforeSlide);
}

TEST_F(EffectsTest, EyesShowWhichWayTheCharacterFacesInEveryStandingPose) {
    Screen::SetSize(540, 960);
    auto* camera = GameObject::Create("Camera")->AddComponent<Camera>();
    camera->transform().SetPosition({0, 20, 0});
    camera->orthographicSize = 4.0f;
    auto* view = GameObject::Create("Body")->AddComponent<CharacterView>();
    const Color ink{0.12f, 0.1f, 0.12f};
    WorldRenderer renderer;
    RecordingPainter painter(540, 960);
    struct Case {
        float yaw;
        Vector2 toward;  // on screen
    };
    for (const CharacterPose pose :
         {CharacterPose::Idle, CharacterPose::Running, CharacterPose::Sliding}) {
        view->SetPose(pose);
        for (const Case& c : {Case{0.0f, {0, -1}}, Case{90.0f, {1, 0}}, Case{180.0f, {0, 1}},
                              Case{270.0f, {-1, 0}}}) {
            SCOPED_TRACE(testing::Message()
                         << "pose " << static_cast<int>(pose) << " yaw " << c.yaw);
            view->transform().SetEulerAngles({0.0f, c.yaw, 0.0f});
            Step();
            painter.Reset();
            renderer.Render(painter);
            const auto eyes = painter.FillsOf(ink);
            ASSERT_EQ(eyes.size(), 1u);
            const Vector2 offset = eyes[0].center() - Vector2(270.0f, 480.0f);
            EXPECT_GT(offset.x * c.toward.x + offset.y * c.toward.y, 5.0f);
        }
    }
}

TEST_F(EffectsTest, SetPoseRestartsThePoseClockOnlyOnAChange) {
    auto* view = GameObject::Create("Body")->AddComponent<CharacterView>();
    view->SetPose(CharacterPose::Fallen);
    RunFor(0.5);
    view->SetPose(CharacterPose::Fallen);
    EXPECT_NEAR(view->poseTime(), 0.5f, 0.02f);
    view->SetPose(CharacterPose::StandingUp);
    EXPECT_FLOAT_EQ(view->poseTime(), 0.0f);
}

}  // namespace
