// The particle presets the designer tunes: the game's file loads and its effects behave as
// the arena uses them, and a bad file says which file and which field is wrong.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/io/Resources.h"
#include "match/view/ParticlePresets.h"
#include "support/ErrorOf.h"
#include "support/Scratch.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;
using testing_support::ErrorOf;

// One preset with every field, of which a case changes or removes one.
constexpr const char* VALID = R"({
  "name": "Puff", "look": "puff", "duration": 0, "rate": 10, "burst": 0, "lifetime": 0.6,
  "jitter": 0.3, "speed": 1, "spawnRadius": 0, "directionDegrees": 0, "spreadDegrees": 360,
  "drag": 0, "startSize": 0.2, "endSize": 0, "startColor": [1, 1, 1], "endColor": [1, 1, 1, 0],
  "palette": [[1, 0.5, 0]], "worldSpace": false, "aura": "none", "auraColor": [0, 0, 0, 0],
  "auraRadius": 0, "auraPulse": 0, "auraTime": 0.4})";

// Gives the text of a file whose single preset is VALID with one field changed, so an error can
// come from that field alone. `value` is JSON text, so a string brings its own quotes, and an
// empty `value` removes the field. A field VALID lacks is added, which is how the case "startSise"
// gets an unknown name in.
std::string FileWith(const std::string& field, const std::string& value) {
    nlohmann::json preset = nlohmann::json::parse(VALID);
    if (value.empty()) {
        preset.erase(field);
    } else {
        preset[field] = nlohmann::json::parse(value);
    }
    // The inner braces make an array of one object, which is why the errors below speak of
    // presets[0].
    return nlohmann::json{{"presets", {preset}}}.dump();
}

class ParticlePresetsTest : public testing_support::WorldFixture {};

TEST_F(ParticlePresetsTest, TheGamesFileHoldsEveryEffectOfTheArena) {
    // Loaded explicitly, as a reference for what `Get` finds by itself from a bare name.
    const ParticlePresets presets = ParticlePresets::Load(ParticlePresets::RESOURCE);
    EXPECT_EQ(presets.Names(),
              (std::vector<std::string>{"Shield", "Speed", "SlideTrail", "Appearance", "Kill"}));
    const ParticleSettings kill = ParticlePresets::Get("Kill");
    EXPECT_EQ(kill.burst, presets.Find("Kill").burst);
    EXPECT_EQ(kill.palette.size(), presets.Find("Kill").palette.size());
    // The names in the message stand in the order `Names()` gives them, so a change of that order
    // alters both expectations.
    EXPECT_EQ(ErrorOf([] { ParticlePresets::Get("Sheild"); }),
              "effects/particles.json: there is no particle preset 'Sheild' (there are Shield, "
              "Speed, SlideTrail, Appearance, Kill)");
}

TEST_F(ParticlePresetsTest, BurstsRunTheirCourseAndLastingEffectsGoOnWhileShown) {
    struct Case {
        const char* name;
        bool ends;
    };
    for (const Case& c : {Case{"Shield", false}, Case{"Speed", false}, Case{"SlideTrail", false},
                          Case{"Appearance", true}, Case{"Kill", true}}) {
        SCOPED_TRACE(c.name);
        // As the arena shows an effect: set up hidden, then shown.
        GameObject* object = GameObject::Create(c.name);
        // The test asks the handle whether the object still lives, as the raw pointer says nothing
        // once the object is destroyed.
        const Ref<GameObject> handle(object);
        // The object stays inactive until the settings and the stop action are in place, so the
        // effect doesn't start with its default ones.
        object->SetActive(false);
        auto* effect = object->AddComponent<ParticleEffect>();
        effect->settings = ParticlePresets::Get(c.name);
        // Makes the end of an effect visible from outside: a finished burst takes its object with
        // it, a lasting effect leaves it in the world.
        effect->stopAction = StopAction::Destroy;
        object->SetActive(true);
        RunFor(0.3);
        EXPECT_GT(effect->particleCount(), 0);
        // A burst tuned to last longer than 3.3 s in all, 0.3 s before and 3 s here, would fail
        // the next check.
        RunFor(3.0);
        EXPECT_EQ(handle.get() == nullptr, c.ends);
        // After a burst `object` dangles, so the handle is asked before the pointer is used.
        if (handle) {
            Destroy(object);
        }
    }
}

TEST_F(ParticlePresetsTest, ABadFileNamesTheFileAndTheField) {
    struct Case {
        std::string field;
        std::string value;  // empty: the field is left out
        std::string error;
    };
    // The limits differ by field: a rate may be 0, as in VALID, a lifetime may not, and a jitter
    // stops at 1. For colours, a wrong type names the channel, as in endColor[1], while a wrong
    // length or range names the whole colour.
    const std::vector<Case> cases = {
        {"rate", "", "field 'presets[0].rate' is missing"},
        {"rate", "-1", "field 'presets[0].rate' must be 0 or more"},
        {"rate", "\"fast\"", "field 'presets[0].rate' must be a number"},
        {"lifetime", "0", "field 'presets[0].lifetime' must be more than 0"},
        {"jitter", "1.5", "field 'presets[0].jitter' must be from 0 to 1"},
        {"spreadDegrees", "400", "field 'presets[0].spreadDegrees' must be from 0 to 360"},
        {"burst", "2.5", "field 'presets[0].burst' must be an integer"},
        {"burst", "-3", "field 'presets[0].burst' must be 0 or more"},
        {"look", "\"blob\"",
         "field 'presets[0].look' is 'blob', which is none of dot, spark, star, puff, ring"},
        {"aura", "\"halo\"",
         "field 'presets[0].aura' is 'halo', which is none of none, glow, bubble, flash"},
        {"worldSpace", "1", "field 'presets[0].worldSpace' must be true or false"},
        {"startColor", "[1, 1]",
         "field 'presets[0].startColor' must be [r, g, b] or [r, g, b, a], each from 0 to 1"},
        {"auraColor", "[1, 0, 0, 2]",
         "field 'presets[0].auraColor' must be [r, g, b] or [r, g, b, a], each from 0 to 1"},
        {"endColor", "[1, \"red\", 0]", "field 'presets[0].endColor[1]' must be a number"},
        {"palette", "[[1, 0, 0], [0, 1]]",
         "field 'presets[0].palette[1]' must be [r, g, b] or [r, g, b, a], each from 0 to 1"},
        {"startSise", "0.2",
         "field 'presets[0].startSise' is not a setting of a particle effect (misspelt?)"},
        {"name", "\"\"", "field 'presets[0].name' must not be empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field + " " + c.value);
        // "fx.json" is just the name put before the message; the text itself is passed in.
        EXPECT_EQ(ErrorOf([&c] { ParticlePresets::Parse(FileWith(c.field, c.value), "fx.json"); }),
                  "fx.json: " + c.error);
    }
    // Doubled braces are fmt's way to write a plain brace, and the two single pairs take VALID
    // twice. The first "Puff" is accepted and the second, presets[1], is the one reported.
    const std::string twice = fmt::format(R"({{"presets": [{}, {}]}})", VALID, VALID);
    EXPECT_EQ(ErrorOf([&twice] { ParticlePresets::Parse(twice, "fx.json"); }),
              "fx.json: field 'presets[1].name' repeats the preset 'Puff'");
    EXPECT_EQ(ErrorOf([] { ParticlePresets::Parse(R"({"presets": {}})", "fx.json"); }),
              "fx.json: field 'presets' must be an array");
}

TEST_F(ParticlePresetsTest, AValidPresetKeepsEveryValueAsWritten) {
    // Drag is 0 in VALID, so 2.5 can come from the changed field alone.
    const ParticlePresets presets = ParticlePresets::Parse(FileWith("drag", "2.5"), "fx.json");
    const ParticleSettings& puff = presets.Find("Puff");
    EXPECT_EQ(puff.look, ParticleLook::Puff);
    EXPECT_FLOAT_EQ(puff.drag, 2.5f);
    EXPECT_EQ(puff.startColor, Color(1.0f, 1.0f, 1.0f, 1.0f));  // alpha 1 when left out
    EXPECT_EQ(puff.endColor, Color(1.0f, 1.0f, 1.0f, 0.0f));
    ASSERT_EQ(puff.palette.size(), 1u);
    EXPECT_EQ(puff.palette[0], Color(1.0f, 0.5f, 0.0f, 1.0f));
}

TEST_F(ParticlePresetsTest, TheGameReadsThePresetsOfTheAssetsFolderInUse) {
    const testing_support::ScratchDir assets;
    const std::filesystem::path& folder = assets.Path();
    std::filesystem::create_directories(folder / "effects");
    const std::string game = Resources::Root().string();
    // The root set inside the lambda stays in force after the error, so the next `Get` looks in
    // the scratch folder too.
    EXPECT_EQ(ErrorOf([&folder] {
                  Resources::SetRoot(folder);
                  ParticlePresets::Get("Kill");
              }),
              fmt::format("effects/particles.json: the particle presets are missing from {}",
                          folder.string()));
    // The temporary stream is closed at the end of this statement, before `Get` reads the file.
    // The rate of 77 differs from VALID's 10, and the failed attempt above must not keep a new one
    // from finding the file.
    std::ofstream(folder / "effects" / "particles.json") << FileWith("rate", "77");
    EXPECT_FLOAT_EQ(ParticlePresets::Get("Puff").rate, 77.0f);
    // An empty path puts back the root used before, as the next check confirms.
    Resources::SetRoot({});
    EXPECT_EQ(Resources::Root().string(), game);
    // "Puff" isn't among the game's presets, so an error here shows that the scratch presets went
    // with their root. `rfind` from position 0 can match at the start alone, so 0 means that the
    // message begins with the file's name.
    EXPECT_EQ(ErrorOf([] { ParticlePresets::Get("Puff"); }).rfind("effects/particles.json", 0), 0u);
}

}  // namespace
