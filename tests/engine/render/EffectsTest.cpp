// Particle effects: they play when shown, clean up after themselves as their stop action
// says, and never touch the game's dice.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleEffect.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;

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

}  // namespace
