/*
 * Translates SDL events one at a time into calls on the engine's input drivers: Input::Driver for
 * pointer and keys, UiInput::Driver for typing. Feed picks the branch by event type; a key press
 * goes to FeedTyping while a text field takes typing and through KeyOf otherwise. Its result says
 * whether the event counted as input, even when nothing was passed on, as for a repeated key.
 * SyncTextInput reads the same typing state to switch SDL's text input on and off, using the scale
 * that Feed applies to the mouse.
 */
#include "platform/sdl/SdlInput.h"

#include <SDL_keyboard.h>
#include <SDL_touch.h>

#include <cmath>

#include "engine/core/Input.h"
#include "engine/ui/UiInput.h"

namespace engine {
namespace {

// Scancodes name positions on the keyboard, not letters, so W, A, S and D stay in the same block
// on any layout. A key outside this list gives none, and Feed then reports it as not input.
std::optional<KeyCode> KeyOf(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_LEFT:
            return KeyCode::Left;
        case SDL_SCANCODE_RIGHT:
            return KeyCode::Right;
        case SDL_SCANCODE_UP:
            return KeyCode::Up;
        case SDL_SCANCODE_DOWN:
            return KeyCode::Down;
        case SDL_SCANCODE_W:
            return KeyCode::W;
        case SDL_SCANCODE_A:
            return KeyCode::A;
        case SDL_SCANCODE_S:
            return KeyCode::S;
        case SDL_SCANCODE_D:
            return KeyCode::D;
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:
            return KeyCode::Escape;
        default:
            return std::nullopt;
    }
}

// A key pressed while a text field takes typing: the editing keys edit, the rest arrive as
// text events of their own (or are nothing to the field). A key let go still reaches the game,
// so none stays held.
bool FeedTyping(const SDL_KeyboardEvent& key) {
    switch (key.keysym.scancode) {
        case SDL_SCANCODE_BACKSPACE:
            UiInput::Driver::Backspace();
            return true;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_RETURN2:
        case SDL_SCANCODE_KP_ENTER:
        // Escape, or a phone's back button, puts the keyboard away as Enter does.
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:
            // A held Enter repeats its press; just the first one submits, though the repeats still
            // count as handled.
            if (key.repeat == 0) {
                UiInput::Driver::Submit();
            }
            return true;
        default:
            return false;
    }
}

}  // namespace

// Feed multiplies mouse coordinates by these and SyncTextInput divides by them, so neither may be
// zero. With a 540-wide window over 1080 pixels x is 2: a click at 100 becomes 200, and a field at
// 200 goes back to 100.
void SdlInput::SetScale(float x, float y) {
    scaleX_ = x;
    scaleY_ = y;
}

bool SdlInput::Feed(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches also arrive as mouse events; the finger events below carry them.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
                return false;
            }
            const Vector2 p{static_cast<float>(event.button.x) * scaleX_,
                            static_cast<float>(event.button.y) * scaleY_};
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                Input::Driver::PointerDown(p);
            } else {
                Input::Driver::PointerUp(p);
            }
            return true;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) {
                return false;
            }
            Input::Driver::PointerMove({static_cast<float>(event.motion.x) * scaleX_,
                                        static_cast<float>(event.motion.y) * scaleY_});
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window, so they take the screen's
            // size and not the scale: 0.5 on a screen 1080 wide is 540.
            const Vector2 p{event.tfinger.x * static_cast<float>(Screen::width()),
                            event.tfinger.y * static_cast<float>(Screen::height())};
            if (event.type == SDL_FINGERDOWN) {
                if (finger_) {
                    return false;
                }
                finger_ = event.tfinger.fingerId;
                Input::Driver::PointerDown(p);
                return true;
            }
            // Moves and releases count just for the finger that went down first. Once it lifts,
            // another finger still resting on the glass stays ignored until it is pressed anew.
            if (!finger_ || *finger_ != event.tfinger.fingerId) {
                return false;
            }
            if (event.type == SDL_FINGERMOTION) {
                Input::Driver::PointerMove(p);
            } else {
                finger_.reset();
                Input::Driver::PointerUp(p);
            }
            return true;
        }
        case SDL_TEXTINPUT:
            UiInput::Driver::Text(event.text.text);
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (event.type == SDL_KEYDOWN && UiInput::typingArea()) {
                return FeedTyping(event.key);
            }
            const std::optional<KeyCode> key = KeyOf(event.key.keysym.scancode);
            // A held key sends one KeyDown however long it repeats; the repeats are swallowed but
            // still reported as input.
            if (!key || event.key.repeat != 0) {
                return key.has_value();
            }
            if (event.type == SDL_KEYDOWN) {
                Input::Driver::KeyDown(*key);
                if (*key == KeyCode::Space) {
                    Input::Driver::PointerUp(Input::mousePosition());
                }
            } else {
                Input::Driver::KeyUp(*key);
            }
            return true;
        }
        default:
            return false;
    }
}

void SdlInput::SyncTextInput() const {
    const std::optional<Rect> area = UiInput::typingArea();
    // Acts just on a change: when SDL's state already agrees with the field's, calling this each
    // frame costs two queries.
    if (area.has_value() == static_cast<bool>(SDL_IsTextInputActive())) {
        return;
    }
    if (!area) {
        SDL_StopTextInput();
        return;
    }
    // In window coordinates, which differ from the screen's pixels on high-density screens.
    SDL_Rect field{static_cast<int>(std::lround(area->x / scaleX_)),
                   static_cast<int>(std::lround(area->y / scaleY_)),
                   static_cast<int>(std::lround(area->width / scaleX_)),
                   static_cast<int>(std::lround(area->height / scaleY_))};
    // The rectangle goes in before the start, so that an on-screen keyboard knows where the field
    // is when it opens.
    SDL_SetTextInputRect(&field);
    SDL_StartTextInput();
}

}  // namespace engine
