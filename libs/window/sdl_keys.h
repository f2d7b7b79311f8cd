#pragma once

// SDL's key codes, modifier state and wheel in the window's own terms.

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_keyboard.h>

#include <optional>
#include <string>
#include <string_view>

#include "window/input_events.h"

namespace window {

std::optional<std::string> key_name_from_sdl(SDL_Keycode code);
// The key at this position on a US layout, whatever the active layout is.
std::optional<std::string> key_name_from_scancode(SDL_Scancode code);
// The character the active layout puts on the key: SDL's code for a key
// that types one is that character's code point. Empty for the others.
std::string key_character_from_sdl(SDL_Keycode code);
Modifiers modifiers_from_sdl(uint16_t mod);
// Whether a text SDL reports under `mod` is only the character of a chord
// with Alt: X11 gives such a chord the key's own character, which is no
// typing (elsewhere an Alt chord types nothing). AltGr, which SDL reports as
// the right Alt, types characters of its own: under the right Alt alone a
// text is the chord's only when it is the key's own character
// (`key_character`, what the layout puts on the key unshifted) or a space.
bool text_of_alt_chord(uint16_t mod, std::string_view text, std::string_view key_character);
// The composition of an input method's editing event. SDL_TEXTEDITING holds
// at most 31 bytes of it; with SDL_HINT_IME_SUPPORT_EXTENDED_TEXT a longer
// one comes whole as SDL_TEXTEDITING_EXT, on the heap, which this frees.
// Either names the caret's place. None for other events.
std::optional<CompositionEvent> composition_from_sdl(SDL_Event& event);
// With Num Lock off the keypad's digits and its decimal key are the
// navigation keys printed under them; none for the others (and for 5).
std::optional<std::string> keypad_navigation_name(SDL_Keycode code);

// One wheel notch moves the content this far.
inline constexpr float kPointsPerWheelNotch = 50;
// SDL counts the wheel in notches, positive to the right and away from the
// user; the content moves the other way sideways and the same way up.
ScrollEvent scroll_from_wheel(float precise_x, float precise_y, Modifiers modifiers);

}  // namespace window
