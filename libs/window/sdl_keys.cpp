/*
 * Translates SDL2 keyboard, text composition and wheel data into the window's own records.
 * Keycodes, which follow the layout, map straight to key names; scancodes, which follow the place
 * on the keyboard, are first turned into the keycode a US layout has there, so both share one
 * table of names. Modifier bits are reduced to flags, and for text that arrives with Alt held they
 * help decide whether it was typed or merely names a chord. The functions keep no state between
 * calls, but reading a composition event may release memory the event owns.
 */
#include "window/sdl_keys.h"

#include <algorithm>
#include <string_view>

#include "core/unicode_text.h"

namespace window {

std::optional<std::string> key_name_from_sdl(SDL_Keycode code) {
  // SDL's letter keycodes are the lowercase characters in alphabetical order, so SDLK_c lies 2
  // past SDLK_a and gives "C".
  if (code >= SDLK_a && code <= SDLK_z) return std::string(1, char('A' + (code - SDLK_a)));
  if (code >= SDLK_0 && code <= SDLK_9) return "Num" + std::string(1, char('0' + (code - SDLK_0)));
  // SDL numbers keypad 0 after keypad 9, so it can't join this range and has its own case in the
  // switch.
  if (code >= SDLK_KP_1 && code <= SDLK_KP_9) return "Num" + std::string(1, char('1' + (code - SDLK_KP_1)));
  if (code >= SDLK_F1 && code <= SDLK_F12) return "F" + std::to_string(1 + (code - SDLK_F1));
  // F13 to F24 form a separate run of codes that doesn't continue from F12, hence a second range
  // with its own base: two past SDLK_F13 gives "F15".
  if (code >= SDLK_F13 && code <= SDLK_F24) return "F" + std::to_string(13 + (code - SDLK_F13));
  std::string_view name;
  switch (code) {
    case SDLK_DOWN:
      name = "ArrowDown";
      break;
    case SDLK_LEFT:
      name = "ArrowLeft";
      break;
    case SDLK_RIGHT:
      name = "ArrowRight";
      break;
    case SDLK_UP:
      name = "ArrowUp";
      break;
    case SDLK_ESCAPE:
      name = "Escape";
      break;
    case SDLK_TAB:
      name = "Tab";
      break;
    case SDLK_BACKSPACE:
      name = "Backspace";
      break;
    // Keypad keys share the name of their main-block twin, here and for the signs and digits, so
    // the name alone can't tell the two apart.
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      name = "Enter";
      break;
    case SDLK_SPACE:
      name = "Space";
      break;
    case SDLK_INSERT:
      name = "Insert";
      break;
    case SDLK_DELETE:
      name = "Delete";
      break;
    case SDLK_HOME:
      name = "Home";
      break;
    case SDLK_END:
      name = "End";
      break;
    case SDLK_PAGEUP:
      name = "PageUp";
      break;
    case SDLK_PAGEDOWN:
      name = "PageDown";
      break;
    // The modifiers themselves: a lone Alt press opens the key tips.
    case SDLK_LALT:
      name = "AltLeft";
      break;
    case SDLK_RALT:
      name = "AltRight";
      break;
    case SDLK_LCTRL:
      name = "CtrlLeft";
      break;
    case SDLK_RCTRL:
      name = "CtrlRight";
      break;
    case SDLK_LSHIFT:
      name = "ShiftLeft";
      break;
    case SDLK_RSHIFT:
      name = "ShiftRight";
      break;
    case SDLK_LGUI:
      name = "SuperLeft";
      break;
    case SDLK_RGUI:
      name = "SuperRight";
      break;
    case SDLK_COPY:
      name = "Copy";
      break;
    case SDLK_CUT:
      name = "Cut";
      break;
    case SDLK_PASTE:
      name = "Paste";
      break;
    case SDLK_COLON:
      name = "Colon";
      break;
    case SDLK_COMMA:
      name = "Comma";
      break;
    case SDLK_BACKSLASH:
      name = "Backslash";
      break;
    case SDLK_SLASH:
    case SDLK_KP_DIVIDE:
      name = "Slash";
      break;
    case SDLK_QUESTION:
      name = "Questionmark";
      break;
    case SDLK_EXCLAIM:
      name = "Exclamationmark";
      break;
    case SDLK_LEFTBRACKET:
      name = "OpenBracket";
      break;
    case SDLK_RIGHTBRACKET:
      name = "CloseBracket";
      break;
    case SDLK_BACKQUOTE:
      name = "Backtick";
      break;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      name = "Minus";
      break;
    case SDLK_PERIOD:
    case SDLK_KP_PERIOD:
      name = "Period";
      break;
    case SDLK_PLUS:
    case SDLK_KP_PLUS:
      name = "Plus";
      break;
    case SDLK_EQUALS:
      name = "Equals";
      break;
    case SDLK_SEMICOLON:
      name = "Semicolon";
      break;
    case SDLK_QUOTE:
      name = "Quote";
      break;
    case SDLK_KP_0:
      name = "Num0";
      break;
    case SDLK_AC_BACK:
      name = "BrowserBack";
      break;
    default:
      return std::nullopt;
  }
  return std::string(name);
}

// Names the key by its place, whatever the layout prints on it: the key right of Tab gives "Q"
// even on AZERTY, where it types "a".
std::optional<std::string> key_name_from_scancode(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
    return key_name_from_sdl(SDLK_a + (code - SDL_SCANCODE_A));
  // Scancodes run 1 to 9 and then 0, while the keycodes follow the characters with 0 first. Zero
  // therefore needs its own case below.
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
    return key_name_from_sdl(SDLK_1 + (code - SDL_SCANCODE_1));
  switch (code) {
    case SDL_SCANCODE_0:
      return key_name_from_sdl(SDLK_0);
    case SDL_SCANCODE_MINUS:
      return key_name_from_sdl(SDLK_MINUS);
    case SDL_SCANCODE_EQUALS:
      return key_name_from_sdl(SDLK_EQUALS);
    case SDL_SCANCODE_LEFTBRACKET:
      return key_name_from_sdl(SDLK_LEFTBRACKET);
    case SDL_SCANCODE_RIGHTBRACKET:
      return key_name_from_sdl(SDLK_RIGHTBRACKET);
    case SDL_SCANCODE_BACKSLASH:
      return key_name_from_sdl(SDLK_BACKSLASH);
    case SDL_SCANCODE_SEMICOLON:
      return key_name_from_sdl(SDLK_SEMICOLON);
    case SDL_SCANCODE_APOSTROPHE:
      return key_name_from_sdl(SDLK_QUOTE);
    case SDL_SCANCODE_GRAVE:
      return key_name_from_sdl(SDLK_BACKQUOTE);
    case SDL_SCANCODE_COMMA:
      return key_name_from_sdl(SDLK_COMMA);
    case SDL_SCANCODE_PERIOD:
      return key_name_from_sdl(SDLK_PERIOD);
    case SDL_SCANCODE_SLASH:
      return key_name_from_sdl(SDLK_SLASH);
    default:
      // Keys that type no character have the same code on every layout.
      return key_name_from_sdl(SDL_SCANCODE_TO_KEYCODE(code));
  }
}

std::string key_character_from_sdl(SDL_Keycode code) {
  std::string text;
  // Keeps printable characters only: control codes, space and DEL are excluded, and so are codes
  // with SDL's scancode bit, which marks keys without a character such as the arrows. For example
  // 0x2D gives "-", and 0xE9 gives the two UTF-8 bytes of "é".
  if (code > 0x20 && code != 0x7F && (code & SDLK_SCANCODE_MASK) == 0 && code <= 0x10FFFF)
    core::append_utf8(text, char32_t(code));
  return text;
}

Modifiers modifiers_from_sdl(uint16_t mod) {
  Modifiers m;
  m.alt = (mod & KMOD_ALT) != 0;
  m.ctrl = (mod & KMOD_CTRL) != 0;
  m.shift = (mod & KMOD_SHIFT) != 0;
  // The command key follows ctrl, so shortcuts can test one flag; mac_cmd keeps its default of
  // false.
  m.command = m.ctrl;
  return m;
}

bool text_of_alt_chord(uint16_t mod, std::string_view text, std::string_view key_character) {
  // KMOD_MODE marks AltGr, whose text is really typed, so it is tested first and wins even when
  // left Alt is held as well.
  if (!(mod & KMOD_ALT) || (mod & KMOD_MODE)) return false;
  if (mod & KMOD_LALT) return true;
  // From here on only right Alt is held. It may act as AltGr without the mode bit, so the text
  // counts as a chord only if it is a space or the key's own character.
  if (text == " ") return true;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  // With right Alt on the E key, "e" or "E" matches and is a chord, while "€" differs and is typed
  // text. Case is ignored for ASCII letters only; other bytes must be equal.
  return !key_character.empty() && text.size() == key_character.size() &&
         std::equal(text.begin(), text.end(), key_character.begin(),
                    [&](char a, char b) { return lower(a) == lower(b); });
}

std::optional<CompositionEvent> composition_from_sdl(SDL_Event& event) {
  // A negative start means no known caret position and becomes none.
  auto caret = [](Sint32 start) { return start >= 0 ? std::optional<size_t>(size_t(start)) : std::nullopt; };
  if (event.type == SDL_TEXTEDITING) return CompositionEvent{event.edit.text, caret(event.edit.start)};
  if (event.type != SDL_TEXTEDITING_EXT) return std::nullopt;
  // The text is copied into the result before the event's buffer is freed below.
  CompositionEvent composition{event.editExt.text ? event.editExt.text : "", caret(event.editExt.start)};
  SDL_free(event.editExt.text);
  // SDL leaves freeing this buffer to the application. Clearing the pointer means that reading the
  // same event again gives an empty text and not a second free.
  event.editExt.text = nullptr;
  return composition;
}

// Gives the editing or movement key that shares a keypad key. Keypad 5 has no such partner and
// gives none, like any key off the keypad.
std::optional<std::string> keypad_navigation_name(SDL_Keycode code) {
  switch (code) {
    case SDLK_KP_0:
      return "Insert";
    case SDLK_KP_1:
      return "End";
    case SDLK_KP_2:
      return "ArrowDown";
    case SDLK_KP_3:
      return "PageDown";
    case SDLK_KP_4:
      return "ArrowLeft";
    case SDLK_KP_6:
      return "ArrowRight";
    case SDLK_KP_7:
      return "Home";
    case SDLK_KP_8:
      return "ArrowUp";
    case SDLK_KP_9:
      return "PageUp";
    case SDLK_KP_PERIOD:
      return "Delete";
    default:
      return std::nullopt;
  }
}

ScrollEvent scroll_from_wheel(float precise_x, float precise_y, Modifiers modifiers) {
  // SDL counts a wheel turn to the right as positive x, which moves the content left, so x changes
  // sign. One notch right gives dx = -kPointsPerWheelNotch, and one notch up gives dy =
  // +kPointsPerWheelNotch. Fractions of a notch scale the same way.
  return ScrollEvent{-precise_x * kPointsPerWheelNotch, precise_y * kPointsPerWheelNotch, modifiers};
}

}  // namespace window
