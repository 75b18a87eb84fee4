// The "click" and "type" steps of --script, run by the frame pump as in a real run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/script/Script.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiScript.h"

namespace {

// Feeds JSON steps to the script player and checks what they do to buttons and a text field. A
// test builds its objects on the fixture's canvas, plays the steps over a second of frames, then
// reads the outcome from the objects, the log trace and the script trace. The constructor
// registers the UI steps before a script can use them. The last test stops at parsing and runs no
// frame.
class ScriptClickTest : public testing_support::UiFixture {
  protected:
    ScriptClickTest() { engine::RegisterUiScriptSteps(); }

    // Plays `steps` over a second of frames.
    void PlayForASecond(const nlohmann::json& steps) {
        Play(steps);
        // The steps here are due at 0.1 and 0.2, so one second of frames gets past them all.
        RunFor(1.0);
    }

    // Keeps the trace's order, so a caller can match the n-th error with the n-th failing step.
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto& line : TraceOf("log")) {
            if (line["level"] == "error") {
                out.push_back(line["message"]);
            }
        }
        return out;
    }
};

}  // namespace

TEST_F(ScriptClickTest, AClickTapsTheCentreOfTheObjectNamedByPathOrByName) {
    // The panel sits 200 above the canvas centre and the button in its middle, so a tap on the
    // canvas centre would miss both.
    engine::GameObject* panel = Panel("Panel", Root(), {0, 200}, {400, 200})->gameObject();
    engine::Button* play = MakeButton("Play", panel);
    int clicks = 0;
    play->onClick.AddListener([&clicks] { ++clicks; });
    PlayForASecond(
        nlohmann::json::parse(R"([{"at": 0.1, "do": "click", "target": "Canvas/Panel/Play"},
                                   {"at": 0.2, "do": "click", "target": "Play"}])"));
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(TraceOf("script").size(), 2u);
}

TEST_F(ScriptClickTest, AClickThatCannotHappenIsAnErrorThatSaysWhy) {
    struct Case {
        const char* target;
        const char* reason;
    };
    engine::Button* locked = MakeButton("Locked", Root(), {0, 300});
    locked->SetInteractable(false);
    engine::Button* hidden = MakeButton("Hidden", Root(), {0, -300});
    hidden->gameObject()->SetActive(false);
    MakeButton("Covered", Root(), {150, 0});
    // Made after the button and twice its size at the same spot, so it lies over the point a click
    // would tap. It spans x from 50 to 250 and leaves Picture, at -200 to -100, free.
    Panel("Cover", Root(), {150, 0}, {200, 200});
    Panel("Picture", Root(), {-150, 0});
    const std::vector<Case> cases = {
        {"Nowhere", "no UI object is called 'Nowhere'"},
        {"Hidden", "'Hidden' is not active"},
        {"Locked", "'Locked' is not interactable"},
        {"Covered", "'Covered' is covered by 'Canvas/Cover'"},
        {"Picture", "nothing on 'Picture' reacts to a tap"},
    };
    nlohmann::json steps = nlohmann::json::array();
    for (const Case& c : cases) {
        // All five steps are due at the same moment; their errors are expected in the order of the
        // list.
        steps.push_back({{"at", 0.1}, {"do", "click"}, {"target", c.target}});
    }
    PlayForASecond(steps);
    const std::vector<std::string> errors = Errors();
    // Must stop the test on a mismatch, since the loop below indexes errors by case.
    ASSERT_EQ(errors.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_NE(errors[i].find("(click)"), std::string::npos) << errors[i];
        EXPECT_NE(errors[i].find(cases[i].reason), std::string::npos) << errors[i];
    }
    // The tap points all lie away from the screen's origin, so a press on one of them would have
    // left another position here.
    EXPECT_EQ(engine::EventSystem::current()->pointer().pressPosition, engine::Vector2())
        << "nothing was pressed";
}

TEST_F(ScriptClickTest, ATypeStepTypesIntoTheFieldThatHasTheFocus) {
    auto* field =
        Panel("Name", Root(), {}, {400, 60})->gameObject()->AddComponent<engine::InputField>();
    // The click has to come first: it gives the field the focus, without which typed text has
    // nowhere to go.
    PlayForASecond(nlohmann::json::parse(R"([{"at": 0.1, "do": "click", "target": "Name"},
                                   {"at": 0.2, "do": "type", "text": "Nova"}])"));
    EXPECT_EQ(field->text(), "Nova");
}

TEST_F(ScriptClickTest, AClickStepWithoutATargetIsRefusedWhenTheScriptIsRead) {
    EXPECT_THROW(
        engine::Script::Parse(nlohmann::json::parse(R"([{"at": 1, "do": "click"}])"), "bad.json"),
        std::runtime_error);
}
