// The `joystick` step of scripted input: a run holds the axes as a dragging finger
// would for the time asked, then lifts the finger, which every component of that frame sees.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/render/JoystickScript.h"
#include "engine/render/VirtualJoystick.h"
#include "engine/script/Script.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;

// What the player's character would read each frame.
class Reader : public Component {
  public:
    struct Sample {
        double at;
        float horizontal;
        float vertical;
        bool released;
    };
    std::vector<Sample> samples;
    void Update() override {
        // The button counts as up in the frame of the release alone, so it is sampled in each
        // frame; a look after the run would miss it.
        samples.push_back(
            {Time::realtimeSinceStartup(), VirtualJoystick::GetHorizontalAxis("PlayerController"),
             VirtualJoystick::GetVerticalAxis("PlayerController"), Input::GetMouseButtonUp(0)});
    }
};

class JoystickScriptTest : public testing_support::WorldFixture {
  protected:
    JoystickScriptTest() {
        // The step has to be known before a script that uses it is parsed.
        RegisterJoystickStep();
        Screen::SetSize(540, 960);
        // The object bears the name under which `Reader` asks for the axes.
        GameObject::Create("PlayerController")->AddComponent<VirtualJoystick>();
        reader = GameObject::Create("Reader")->AddComponent<Reader>();
    }

    // Plays `steps` over `seconds` of frames of 0.1 s.
    void Play(const nlohmann::json& steps, double seconds) {
        WorldFixture::Play(steps);
        // Adding a half rounds to the nearest frame: 1.5 s give 15 frames even if the division
        // comes out slightly below 15, which the cast alone would cut to 14.
        Step(static_cast<int>(seconds / 0.1 + 0.5), 0.1);
    }

    Reader* reader = nullptr;
};

TEST_F(JoystickScriptTest, HoldsTheAxesForTheTimeThenLiftsTheFingerOnce) {
    // Frames every 0.1 s: the step runs before the frame at 0.3, the finger lifts in the first
    // frame at or after 0.75.
    Play(nlohmann::json::parse(
             R"([{"at": 0.25, "do": "joystick", "x": 0.6, "y": -0.8, "for": 0.5}])"),
         1.5);
    int releases = 0;
    for (const Reader::Sample& s : reader->samples) {
        SCOPED_TRACE(s.at);
        // Both bounds lie between frames, so rounding in the clock can't change the side a sample
        // falls on: 0.3 to 0.7 hold, 0.2 and 0.8 don't.
        const bool holding = s.at > 0.25 && s.at < 0.75;
        EXPECT_NEAR(s.horizontal, holding ? 0.6f : 0.0f, 1e-4f);
        EXPECT_NEAR(s.vertical, holding ? -0.8f : 0.0f, 1e-4f);
        if (s.released) {
            ++releases;
            // The time is up at 0.25 + 0.5 = 0.75, and the first frame after that is the one at
            // 0.8.
            EXPECT_NEAR(s.at, 0.8, 1e-6);
        }
    }
    EXPECT_EQ(releases, 1);
}

TEST_F(JoystickScriptTest, AStepDuringAnotherDragsOnWithoutLifting) {
    Play(nlohmann::json::parse(R"([
        {"at": 0.2, "do": "joystick", "x": 0.0, "y": 1.0, "for": 1.0},
        {"at": 0.5, "do": "joystick", "x": 1.0, "y": 0.0, "for": 0.3}])"),
         1.5);
    int releases = 0;
    for (const Reader::Sample& s : reader->samples) {
        // The second step starts at 0.5, while the first would last until 1.2. The frames at 0.5,
        // 0.6 and 0.7 must show the second one's axes, not a mix of the two.
        if (s.at > 0.45 && s.at < 0.75) {
            EXPECT_NEAR(s.horizontal, 1.0f, 1e-4f);
            EXPECT_NEAR(s.vertical, 0.0f, 1e-4f);
        }
        releases += s.released ? 1 : 0;
    }
    EXPECT_EQ(releases, 1);  // at the end of the second: it replaced the first's time
    // By the last frame the first step's own end at 1.2 has passed as well, and the axis is at
    // rest.
    EXPECT_TRUE(reader->samples.back().horizontal == 0.0f);
}

TEST_F(JoystickScriptTest, BadStepsAreRefusedNamingTheFieldWithoutAJoystickToo) {
    struct Case {
        const char* step;
        const char* field;
    };
    // A `for` of 0 and a missing `for` are blamed on the same field, and so are an `x` out of
    // range and an `x` that isn't a number.
    const Case cases[] = {
        {R"({"at": 1, "do": "joystick", "x": 1.5, "y": 0, "for": 1})", "'[0].x'"},
        {R"({"at": 1, "do": "joystick", "x": 0, "y": -2, "for": 1})", "'[0].y'"},
        {R"({"at": 1, "do": "joystick", "x": 0, "y": 0, "for": 0})", "'[0].for'"},
        {R"({"at": 1, "do": "joystick", "x": 0, "y": 0})", "'[0].for'"},
        {R"({"at": 1, "do": "joystick", "x": "left", "y": 0, "for": 1})", "'[0].x'"},
        {R"({"at": 1, "do": "joystick", "x": 0, "y": 0, "for": 1, "name": 3})", "'[0].name'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        try {
            // Parsing alone must refuse the step, before anything is played. The array around it
            // makes a script of one step, which gives the index in '[0].x'.
            Script::Parse(nlohmann::json::array({nlohmann::json::parse(c.step)}), "steps.json");
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("steps.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
        }
    }
}

TEST_F(JoystickScriptTest, WithoutTheNamedJoystickTheFingerStillDragsAndThatIsSaid) {
    Play(nlohmann::json::parse(
             R"([{"at": 0.2, "do": "joystick", "x": 1, "y": 0, "for": 0.2, "name": "Nobody"}])"),
         1.0);
    // An unknown name is a warning and not an error: the finger is input of its own and goes on
    // without a joystick to move.
    EXPECT_TRUE(Logged(LogLevel::Warning, "Nobody"));
    int releases = 0;
    for (const Reader::Sample& s : reader->samples) {
        releases += s.released ? 1 : 0;
    }
    // The release is due about 0.4 s into the run, well before its end at 1.0 s.
    EXPECT_EQ(releases, 1);
}

}  // namespace
