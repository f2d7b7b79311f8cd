/*
 * Converts between keys and their names through one table indexed by the key's enum value, so the
 * entries must stand in the order of the enumerators; a key added in the middle of the enum alone
 * would give wrong names from there on. Names that the table lacks can still be read as single
 * characters.
 */
#include "toolkit/keys.h"

#include <array>
#include <string>

namespace tk {
namespace {

// clang-format off
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "ArrowDown", "ArrowLeft", "ArrowRight", "ArrowUp", "Escape", "Tab", "Backspace", "Enter", "Space",
    "Insert", "Delete", "Home", "End", "PageUp", "PageDown", "Copy", "Cut", "Paste", "Colon", "Comma",
    "Backslash", "Slash", "Pipe", "Questionmark", "Exclamationmark", "OpenBracket", "CloseBracket",
    "OpenCurlyBracket", "CloseCurlyBracket", "Backtick", "Minus", "Period", "Plus", "Equals", "Semicolon",
    "Quote", "Num0", "Num1", "Num2", "Num3", "Num4", "Num5", "Num6", "Num7", "Num8", "Num9", "A", "B", "C",
    "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X",
    "Y", "Z", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "F13", "F14", "F15",
    "F16", "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24", "F25", "F26", "F27", "F28", "F29", "F30",
    "F31", "F32", "F33", "F34", "F35", "BrowserBack", "AltLeft", "AltRight", "CtrlLeft", "CtrlRight",
    "ShiftLeft", "ShiftRight", "SuperLeft", "SuperRight"};
// clang-format on

std::optional<Key> key_from_char(char c) {
  // Letters and digits are found by offset, which needs A to Z and Num0 to Num9 to stay unbroken
  // runs in the enum: 'c' is 2 past 'a', so it gives the key 2 past A, which is C.
  if (c >= 'a' && c <= 'z') return Key(size_t(Key::A) + size_t(c - 'a'));
  if (c >= 'A' && c <= 'Z') return Key(size_t(Key::A) + size_t(c - 'A'));
  if (c >= '0' && c <= '9') return Key(size_t(Key::Num0) + size_t(c - '0'));
  switch (c) {
    case ':':
      return Key::Colon;
    case ',':
      return Key::Comma;
    case '\\':
      return Key::Backslash;
    case '/':
      return Key::Slash;
    case '|':
      return Key::Pipe;
    case '?':
      return Key::Questionmark;
    case '!':
      return Key::Exclamationmark;
    case '[':
      return Key::OpenBracket;
    case ']':
      return Key::CloseBracket;
    case '{':
      return Key::OpenCurlyBracket;
    case '}':
      return Key::CloseCurlyBracket;
    case '`':
      return Key::Backtick;
    case '-':
      return Key::Minus;
    case '.':
      return Key::Period;
    case '+':
      return Key::Plus;
    case '=':
      return Key::Equals;
    case ';':
      return Key::Semicolon;
    case '\'':
      return Key::Quote;
    case ' ':
      return Key::Space;
    default:
      return std::nullopt;
  }
}

}  // namespace

// Indexes without a range check, so the key must be one of the enumerators.
std::string_view key_name_for_testing(Key key) { return kNames[size_t(key)]; }

std::optional<Key> key_from_name(std::string_view name) {
  for (size_t i = 0; i < kKeyCount; ++i)
    if (kNames[i] == name) return Key(i);
  if (name == "Up") return Key::ArrowUp;
  // The table was searched first, so "A" and "F4" never get here, while "a" and "+" do; a
  // character with no key, such as "#", gives none.
  if (name.size() == 1) return key_from_char(name[0]);
  return std::nullopt;
}

}  // namespace tk
