// Typing in the window: SDL's text events reach the text field as UTF-8, the editing keys
// edit, the letters a person types are not also the game's keys, and SDL's text input runs
// exactly while a field is being typed into.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/ui/UiInput.h"
#include "platform/sdl/SdlInput.h"

namespace {

using namespace engine;

using Kind = UiInput::TextEvent::Kind;

// Feeds hand-built text and key events to SdlInput while a field is or isn't being typed into, and
// checks where they end up. A field is known by its address, passed to UiInput::BeginTyping and
// EndTyping. While one is open, text and editing keys become UiInput events; otherwise keys go to
// Input. SyncTextInput then makes SDL's own text input follow that state.
const int FIELD = 0;  // stands for a text field being typed into

class SdlTextInputTest : public testing::Test {
  protected:
    SdlTextInputTest() {
        Input::Driver::Reset();
        UiInput::Driver::Reset();
        Screen::SetSize(540, 960);
    }
    // SDL's text input is one switch for the whole process, so a test that failed with it on would
    // hand it to the next.
    ~SdlTextInputTest() override { SDL_StopTextInput(); }

    static SDL_Event Typed(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // Copies at most one byte less than the array holds. The event starts zeroed, so the text
        // always ends in a null; longer text would be cut, perhaps inside a character.
        std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
        return e;
    }
    static SDL_Event Key(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        e.key.repeat = repeat;
        return e;
    }
    // What the text fields get this frame.
    static std::vector<UiInput::TextEvent> Delivered() {
        // Has to come before the read: the frame's start hands over what was fed since the last
        // one. The events are returned as a copy, so later frames don't change them.
        UiInput::Driver::BeginFrame();
        return UiInput::textEvents();
    }

    SdlInput input;
};

TEST_F(SdlTextInputTest, TypedTextArrivesAsItsUtf8AndTheEditingKeysEdit) {
    UiInput::BeginTyping(&FIELD, {10, 20, 300, 60});
    EXPECT_TRUE(input.Feed(Typed("Zoë")));
    EXPECT_TRUE(input.Feed(Typed("名前\xF0\x9F\x99\x82")));
    EXPECT_TRUE(input.Feed(Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE)));
    EXPECT_TRUE(input.Feed(Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, 1))) << "held, it repeats";
    EXPECT_TRUE(input.Feed(Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN)));
    // The repeat is used up, so Feed returns true, but it makes no event: eight feeds give seven
    // events. Return, the keypad's Enter and the back key each submit.
    EXPECT_TRUE(input.Feed(Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, 1)));
    EXPECT_TRUE(input.Feed(Key(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER)));
    EXPECT_TRUE(input.Feed(Key(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK)));
    const std::vector<UiInput::TextEvent> events = Delivered();
    const std::vector<Kind> kinds{Kind::Text,   Kind::Text,   Kind::Backspace, Kind::Backspace,
                                  Kind::Submit, Kind::Submit, Kind::Submit};
    // Stops the test on a wrong count, as the indexing below would otherwise run past the end.
    ASSERT_EQ(events.size(), kinds.size()) << "a held Enter submits once";
    for (size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(events[i].kind, kinds[i]) << i;
    }
    EXPECT_EQ(events[0].text, "Zoë");
    EXPECT_EQ(events[1].text, "名前\xF0\x9F\x99\x82");
}

TEST_F(SdlTextInputTest, WhileAFieldTakesTypingTheGamesKeysAreText) {
    UiInput::BeginTyping(&FIELD, {10, 20, 300, 60});
    input.Feed(Key(SDL_KEYDOWN, SDL_SCANCODE_W));
    input.Feed(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
    EXPECT_FALSE(Input::GetKey(KeyCode::W)) << "a W typed into a name moves nobody";
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));

    UiInput::EndTyping(&FIELD);
    input.Feed(Key(SDL_KEYDOWN, SDL_SCANCODE_W));
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_FALSE(input.Feed(Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE)));
    EXPECT_TRUE(Delivered().empty()) << "with no field, Backspace edits nothing";

    UiInput::BeginTyping(&FIELD, {10, 20, 300, 60});
    // W is still down from before the field opened. Its release must get through although presses
    // are held back, or the key would seem held for good.
    input.Feed(Key(SDL_KEYUP, SDL_SCANCODE_W));
    EXPECT_FALSE(Input::GetKey(KeyCode::W)) << "a key let go while typing does not stay held";
}

TEST_F(SdlTextInputTest, SdlsTextInputRunsExactlyWhileAFieldTakesTyping) {
    input.SetScale(2.0f, 2.0f);
    // Turned on first, so that the sync has something to turn off.
    SDL_StartTextInput();  // as SDL starts it on its own
    input.SyncTextInput();
    EXPECT_FALSE(SDL_IsTextInputActive()) << "no field yet";

    UiInput::BeginTyping(&FIELD, {10, 20, 300, 60});
    input.SyncTextInput();
    EXPECT_TRUE(SDL_IsTextInputActive());
    // Syncing again with nothing changed must leave it running.
    input.SyncTextInput();
    EXPECT_TRUE(SDL_IsTextInputActive());

    int other = 0;
    // Only the address that began the typing can end it, so a field closing late can't cut off its
    // successor.
    UiInput::EndTyping(&other);
    input.SyncTextInput();
    EXPECT_TRUE(SDL_IsTextInputActive()) << "another field ending does not end this one";

    UiInput::EndTyping(&FIELD);
    input.SyncTextInput();
    EXPECT_FALSE(SDL_IsTextInputActive());
}

}  // namespace
