#pragma once
// A world for character tests: the bus and the sound table, and characters made from the
// game's own character template. Frames here last one physics step (0.02 s), so each Step
// runs exactly one FixedUpdate and one physics step before the frame's Update.
//
// An arena (the small "test" map: a 16 × 16 floor walled round, a short wall in the middle)
// is built only by the tests that walk on a navigation mesh or bump into walls; a character
// without a match controller around plays as in a match under way.

#include <cmath>
#include <string>
#include <vector>

#include "data/Skin.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "foundation/MessageManager.h"
#include "match/character/CharacterBase.h"
#include "match/character/CharacterTemplate.h"
#include "match/flow/GameManager.h"
#include "match/map/ArenaBuilder.h"
#include "match/map/MapData.h"
#include "match/sound/SoundTable.h"
#include "support/WorldFixture.h"

namespace testing_support {

class CharacterFixture : public WorldFixture {
  protected:
    static constexpr double STEP = 0.02;

    CharacterFixture() {
        engine::GameObject::Create("MessageManager")->AddComponent<MessageManager>();
        engine::Instantiate(SoundTableTemplate());
    }

    static void BuildTestArena() { BuildArena(MapData::LoadNamed("test")); }

    static Skin TestSkin() {
        Skin skin;
        skin.id = 1;
        skin.name = "Tester";
        skin.look.primary = engine::Color(0.2f, 0.5f, 0.9f);
        skin.look.secondary = engine::Color(1.0f, 1.0f, 1.0f);
        skin.look.pattern = SkinPattern::Stripes;
        return skin;
    }

    // A character standing at `at`, facing `yaw` degrees (0 is +z, 90 is +x), set up as the
    // player's or a bot.
    static CharacterBase* MakeCharacter(bool isPlayer, engine::Vector3 at, float yaw = 0.0f,
                                        const std::string& name = "") {
        engine::GameObject* object = engine::Instantiate(CharacterTemplate(TestSkin()), at,
                                                         engine::Quaternion::Euler(0, yaw, 0));
        auto* character = object->GetComponent<CharacterBase>();
        character->Setup(isPlayer, name);
        return character;
    }

    // A match controller held in `state`, with none of its own match sequence running.
    static GameManager* MakeMatch(GameState state) {
        auto* manager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        manager->StopAllRoutines();
        if (state == GameState::Play) {
            manager->ResumeGame();
        } else if (state == GameState::Pause) {
            manager->PauseGame();
        }
        return manager;
    }

    void StepPhysics(int steps = 1) { Step(steps, STEP); }
    void RunGameSeconds(double seconds) {
        StepPhysics(static_cast<int>(std::lround(seconds / STEP)));
    }

    std::vector<engine::Trace::Line> BusOf(std::string_view type) const {
        std::vector<engine::Trace::Line> out;
        for (const auto& line : TraceOf("bus")) {
            if (line["type"] == type) {
                out.push_back(line);
            }
        }
        return out;
    }

    size_t Sounds(std::string_view type) const {
        size_t n = 0;
        for (const auto& line : TraceOf("sound")) {
            n += line["type"] == type ? 1 : 0;
        }
        return n;
    }

    static float Distance(engine::Vector3 a, engine::Vector3 b) {
        return engine::Vector3::Distance({a.x, 0.0f, a.z}, {b.x, 0.0f, b.z});
    }
};

}  // namespace testing_support
