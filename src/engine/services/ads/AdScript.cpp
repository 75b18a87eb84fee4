/*
 * Registers the "ad" script step as a pair of functions: one rejects an answer word ParseAnswer
 * does not know, the other turns the word into a TestAdAnswer for TestAdScreen.
 */
#include "engine/services/ads/AdScript.h"

#include <optional>
#include <string>

#include "engine/io/Json.h"
#include "engine/script/Script.h"
#include "engine/services/ads/TestAdScreen.h"

namespace engine {
namespace {

std::optional<TestAdAnswer> ParseAnswer(const std::string& text) {
    if (text == "complete") {
        return TestAdAnswer::Complete;
    }
    if (text == "close") {
        return TestAdAnswer::Close;
    }
    if (text == "fail") {
        return TestAdAnswer::Fail;
    }
    return std::nullopt;
}

}  // namespace

void RegisterAdScriptStep() {
    Script::RegisterKind(
        "ad",
        [](const JsonReader& step) {
            if (!ParseAnswer(step.String("answer"))) {
                throw step.Error("answer", "must be complete, close or fail");
            }
        },
        [](const ScriptStep& step, ScriptContext&) {
            // Dereferenced untested: the step relies on the check above having accepted this same
            // field.
            TestAdScreen::Answer(*ParseAnswer(step.fields.at("answer").get<std::string>()));
        });
}

}  // namespace engine
