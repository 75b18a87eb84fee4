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

// Confetti: all of it at once, then a flash ring that widens and fades.
ParticleSettings Burst() {
    ParticleSettings s;
    s.duration = 0.1f;
    // With no steady rate, the particles counted in the tests come from the burst alone.
    s.rate = 0.0f;
    s.burst = 30;
    // Longer than the emission time, so there is a span in which the effect no longer emits but
    // its particles still live.
    s.lifetime = 0.9f;
    s.speed = 5.5f;
    s.drag = 3.0f;
    s.palette = {Color(1.0f, 0.3f, 0.25f), Color(0.3f, 0.8f, 1.0f)};
    s.aura = AuraKind::Flash;
    s.auraRadius = 2.6f;
    s.auraTime = 0.35f;
    return s;
}

// Sparkles around their object for as long as it is shown, inside a bubble.
ParticleSettings Lasting() {
    ParticleSettings s;
    s.look = ParticleLook::Star;
    s.rate = 9.0f;
    s.lifetime = 0.8f;
    s.spawnRadius = 1.05f;
    s.aura = AuraKind::Bubble;
    s.auraRadius = 1.15f;
    return s;
}

// Dust left behind on the floor.
ParticleSettings Trail() {
    ParticleSettings s;
    s.look = ParticleLook::Puff;
    s.rate = 36.0f;
    s.directionDegrees = 180.0f;
    s.spreadDegrees = 24.0f;
    s.worldSpace = true;
    return s;
}

TEST_F(EffectsTest, ABurstPlaysWhenShownAndItsStopActionEndsIt) {
    struct Case {
        StopAction action;
        bool activeAfter;
        bool aliveAfter;
    };
    // For Destroy, activeAfter is not read, since there is no object left to ask.
    for (const Case& c :
         {Case{StopAction::None, true, true}, Case{StopAction::Deactivate, false, true},
          Case{StopAction::Destroy, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.action));
        GameObject* object = GameObject::Create("Kill");
        // The handle reads as null once the object is destroyed. The raw pointers would dangle
        // then, so the handle is what decides whether they may still be used.
        const Ref<GameObject> handle(object);
        // Hidden before the effect is added, so its settings and stop action are in place before
        // it first plays.
        object->SetActive(false);
        auto* effect = object->AddComponent<ParticleEffect>();
        effect->settings = Burst();
        effect->stopAction = c.action;
        Step();
        EXPECT_EQ(effect->particleCount(), 0);
        object->SetActive(true);
        // No step runs between showing and counting: the burst is there as soon as the object
        // becomes active.
        EXPECT_EQ(effect->particleCount(), Burst().burst);
        // 0.3 s is past the 0.1 s of emission but within the 0.9 s a particle lives.
        RunFor(0.3);
        EXPECT_FALSE(effect->isEmitting());
        EXPECT_GT(effect->particleCount(), 0);
        // 1.8 s in all, well past 0.1 + 0.9 = 1.0 s, so the last particles are gone and the stop
        // action has been carried out.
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
    effect->settings = Lasting();
    // Longer than one particle lifetime of 0.8 s, so particles are still there only because new
    // ones keep coming.
    RunFor(2.0);
    EXPECT_TRUE(effect->isEmitting());
    EXPECT_GT(effect->particleCount(), 0);
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_EQ(effect->particleCount(), 0);  // no burst: it builds up again
}

TEST_F(EffectsTest, EffectsNeverDrawFromTheGamesRandomSequence) {
    // Both runs start from a new world and the same seed, so the effects are the only difference
    // between them.
    const auto sequence = [this](bool withEffects) {
        world.reset();
        world = std::make_unique<World>();
        Random::InitState(7);
        if (withEffects) {
            for (const ParticleSettings& s : {Burst(), Lasting(), Trail()}) {
                GameObject::Create("Effect")->AddComponent<ParticleEffect>()->settings = s;
            }
        }
        RunFor(1.0);
        std::vector<uint32_t> draws;
        for (int i = 0; i < 8; ++i) {
            // One number taken by an effect would shift all the later ones, so comparing eight
            // draws after the run shows whether the sequence was touched.
            draws.push_back(Random::NextUInt());
        }
        return draws;
    };
    EXPECT_EQ(sequence(true), sequence(false));
}

}  // namespace
