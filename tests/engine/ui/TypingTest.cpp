// Typing a name into a text field as a person does on a phone or a desktop: any script and
// emoji, nothing that is not a character, a limit counted in characters, backspace over whole
// characters, Enter or a tap elsewhere to finish, and a caret that blinks where typing goes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/render/RecordingPainter.h"
#include "engine/render/ScreenLayers.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/TypedText.h"

namespace {

using engine::UiInput;

// Drives one text field, limited to twelve characters, through taps, typed text, backspace and
// Enter, and checks what it keeps, shows and reports. Input goes in a frame at a time through the
// fixture; results are read from the field, its label, the end-of-edit messages gathered in a
// list, and the typing area given to the platform. The caret has no accessor here, so it is found
// by drawing the canvas into a recorder and picking out the fills in this ink colour.
constexpr engine::Color INK{0.1f, 0.2f, 0.9f};

class TypingTest : public testing_support::UiFixture {
  protected:
    TypingTest() {
        box = Panel("Name", Root(), {0, 200}, {400, 60});
        field = box->gameObject()->AddComponent<engine::InputField>();
        shown = Panel("Text", box->gameObject(), {}, {400, 60})
                    ->gameObject()
                    ->AddComponent<engine::Text>();
        // The label covers the whole box, so it must let taps through to the field beneath.
        shown->raycastTarget = false;
        shown->color = INK;
        shown->alignment = engine::TextAnchor::MiddleLeft;
        shown->wrap = false;
        field->textComponent = shown;
        field->characterLimit = 12;
        field->onEndEdit.AddListener([this](const std::string& t) { ended.push_back(t); });
        // Gives a tap outside the field something to land on.
        Panel("Elsewhere", Root(), {0, -200}, {200, 100});
    }

    // Taps the middle of the box, which takes two frames: press and release.
    void Focus() { Tap(At(0, 200)); }
    // The whole string arrives as one event in one frame, as from a paste or an input method.
    void Type(const std::string& text) {
        FrameWith([&text] { UiInput::Driver::Text(text); });
    }
    // The caret's bar as the canvas draws it now, if it shows.
    std::vector<testing_support::RecordingPainter::Fill> Caret() {
        testing_support::RecordingPainter painter(540, 960);
        engine::ScreenLayers::DrawAll(painter);
        return painter.FillsOf(INK);
    }

    engine::Image* box = nullptr;
    engine::InputField* field = nullptr;
    engine::Text* shown = nullptr;
    std::vector<std::string> ended;
};

TEST_F(TypingTest, WhatIsTypedIsKeptAsCharactersAndNothingElse) {
    // Some literals are split in two because a hex escape swallows every hex digit after it:
    // "\x7FD" would be read as one number. The limit counts characters, not bytes: fourteen
    // three-byte characters are cut to twelve, which is 36 bytes.
    const struct {
        const char* what;
        std::string typed;
        std::string kept;
    } cases[] = {
        {"plain letters", "Sam", "Sam"},
        {"a letter of two bytes", "Zoë", "Zoë"},
        {"another script", "名前", "名前"},
        {"emoji and a skin tone", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD ok",
         "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD ok"},
        {"too long, cut at twelve", "Bartholomew the Great", "Bartholomew "},
        {"twelve characters of three bytes", "名前名前名前名前名前名前名前",
         "名前名前名前名前名前名前"},
        {"line breaks, tab, escape, delete",
         "A\tB\nC\r\x1B\x7F"
         "D",
         "ABCD"},
        {"C1 controls (next line, CSI)", "x\xC2\x85y\xC2\x9Bz", "xyz"},
        {"the first letters after C1", "\xC2\xA0\xC2\xA9", "\xC2\xA0\xC2\xA9"},
        {"stray and cut-off bytes",
         "a\xFF\xFE"
         "b\xE5\x90"
         "c\x80",
         "abc"},
        {"overlong slash and a surrogate", "\xC0\xAF\xED\xA0\x80!", "!"},
        {"nothing left", "\x01\x02\xFF", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The limit counts what the field already holds, so each case starts from empty.
        field->SetText("");
        Focus();
        Type(c.typed);
        EXPECT_EQ(field->text(), c.kept);
        EXPECT_EQ(shown->text, c.kept);
        // Ends the editing, so that the next case has to gain the focus afresh.
        Tap(At(0, -200));
    }
}

TEST_F(TypingTest, TheLimitHoldsAcrossKeystrokesAndForTextTheGameSets) {
    Focus();
    for (int i = 0; i < 15; ++i) {
        Type("ë");
    }
    EXPECT_EQ(engine::CharacterCount(field->text()), 12u);
    EXPECT_EQ(field->text().size(), 24u) << "whole two-byte characters";
    // Cleaning first leaves "Zoë the magnificent", whose first twelve characters end in "magn".
    // Cutting first would spend two places on the bell and the stray byte and end in "ma".
    field->SetText("Zoë\x07 \xFFthe magnificent");
    EXPECT_EQ(field->text(), "Zoë the magn") << "cleaned, then cut";
}

TEST_F(TypingTest, BackspaceTakesAwayOneWholeCharacter) {
    Focus();
    Type("aZoë名\xF0\x9F\x98\x80");
    // Six characters of 1, 1, 1, 2, 3 and 4 bytes go from the end, one per press. The seventh
    // press meets an empty field and must change nothing.
    const std::vector<std::string> after{"aZoë名", "aZoë", "aZo", "aZ", "a", "", ""};
    for (const std::string& expected : after) {
        FrameWith([] { UiInput::Driver::Backspace(); });
        EXPECT_EQ(field->text(), expected);
        EXPECT_TRUE(engine::IsValidUtf8(field->text()));
    }
}

TEST_F(TypingTest, EnterOrATapElsewhereEndsTheEditingAndTypingThenGoesNowhere) {
    for (const bool byEnter : {true, false}) {
        SCOPED_TRACE(byEnter ? "Enter" : "a tap elsewhere");
        ended.clear();
        // The second pass would otherwise start with the "Mo" left by the first.
        field->SetText("");
        Focus();
        ASSERT_TRUE(field->isFocused());
        Type("Mo");
        if (byEnter) {
            FrameWith([] { UiInput::Driver::Submit(); });
        } else {
            Tap(At(0, -200));
        }
        EXPECT_FALSE(field->isFocused());
        // Exactly one message, with the final text, whichever way the editing ended.
        EXPECT_EQ(ended, std::vector<std::string>{"Mo"});
        EXPECT_FALSE(UiInput::typingArea().has_value());
        Type("xyz");
        EXPECT_EQ(field->text(), "Mo");
    }
}

TEST_F(TypingTest, WhileFocusedThePlatformKnowsWhereTypingGoes) {
    EXPECT_FALSE(UiInput::typingArea().has_value());
    Focus();
    ASSERT_TRUE(UiInput::typingArea().has_value());
    const engine::Rect area = *UiInput::typingArea();
    EXPECT_EQ(area, box->rectTransform()->ScreenRect());
    box->rectTransform()->SetAnchoredPosition({0, 220});
    Step();
    // Canvas y runs up and screen y runs down, so moving the box from 200 to 220 takes 20 off the
    // area's y. The frame before this lets the field report its new place.
    EXPECT_EQ(UiInput::typingArea()->y, area.y - 20.0f) << "follows the field as it moves";
    box->gameObject()->SetActive(false);
    // No frame runs after the object is switched off: the area has to go at once, and the editing
    // ends with one message.
    EXPECT_FALSE(UiInput::typingArea().has_value()) << "a field put away takes no more typing";
    EXPECT_EQ(ended.size(), 1u);
}

TEST_F(TypingTest, TheCaretBlinksAfterTheTextAndShowsAtOnceOnEachKeystroke) {
    EXPECT_TRUE(Caret().empty()) << "no caret before the field is focused";
    Focus();
    const auto atStart = Caret();
    ASSERT_EQ(atStart.size(), 1u) << "a caret at the start of an empty field";
    Type("Ada");
    const auto afterText = Caret();
    ASSERT_EQ(afterText.size(), 1u);
    EXPECT_GT(afterText[0].bounds.x, atStart[0].bounds.x + 10.0f) << "after the letters";
    EXPECT_GT(afterText[0].bounds.height, afterText[0].bounds.width * 5.0f) << "a thin bar";

    // The extra 0.05 keeps each look at the caret clear of the moment it switches. The three looks
    // fall just after one, two and three blink periods: off, on, off.
    RunFor(engine::InputField::CARET_BLINK_SECONDS + 0.05);
    EXPECT_TRUE(Caret().empty()) << "off for a while";
    RunFor(engine::InputField::CARET_BLINK_SECONDS);
    EXPECT_EQ(Caret().size(), 1u) << "and on again";
    RunFor(engine::InputField::CARET_BLINK_SECONDS);
    // The caret must be off here, or the next check could not tell a keystroke's effect from the
    // ordinary blink.
    ASSERT_TRUE(Caret().empty());
    Type("m");
    EXPECT_EQ(Caret().size(), 1u) << "a keystroke shows it at once";

    Tap(At(0, -200));
    EXPECT_TRUE(Caret().empty()) << "gone once the editing ends";
}

}  // namespace
