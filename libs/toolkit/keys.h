#pragma once

// The keyboard keys the interface reacts to, by their logical meaning, and
// their names for scripted input.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tk {

enum class Key : uint8_t {
  ArrowDown,
  ArrowLeft,
  ArrowRight,
  ArrowUp,
  Escape,
  Tab,
  Backspace,
  Enter,
  Space,
  Insert,
  Delete,
  Home,
  End,
  PageUp,
  PageDown,
  Copy,
  Cut,
  Paste,
  Colon,
  Comma,
  Backslash,
  Slash,
  Pipe,
  Questionmark,
  Exclamationmark,
  OpenBracket,
  CloseBracket,
  OpenCurlyBracket,
  CloseCurlyBracket,
  Backtick,
  Minus,
  Period,
  Plus,
  Equals,
  Semicolon,
  Quote,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  F13,
  F14,
  F15,
  F16,
  F17,
  F18,
  F19,
  F20,
  F21,
  F22,
  F23,
  F24,
  F25,
  F26,
  F27,
  F28,
  F29,
  F30,
  F31,
  F32,
  F33,
  F34,
  F35,
  BrowserBack,
  // The modifier keys themselves, for passes that watch them pressed alone.
  AltLeft,
  AltRight,
  CtrlLeft,
  CtrlRight,
  ShiftLeft,
  ShiftRight,
  SuperLeft,
  SuperRight,
};
inline constexpr size_t kKeyCount = size_t(Key::SuperRight) + 1;
inline bool is_modifier_key(Key k) { return k >= Key::AltLeft; }

std::string_view key_name_for_testing(Key key);
// Exact names ("ArrowUp", "F4"), one character for the letter, digit and
// punctuation keys (letters in either case), and "Up".
std::optional<Key> key_from_name(std::string_view name);

// Alt, Ctrl, Shift, the Mac command key, and the platform's command key
// (Ctrl here).
struct Modifiers {
  bool alt = false;
  bool ctrl = false;
  bool shift = false;
  bool mac_cmd = false;
  bool command = false;

  static constexpr Modifiers none() { return {}; }
  static constexpr Modifiers ctrl_only() { return {false, true, false, false, true}; }
  static constexpr Modifiers shift_only() { return {false, false, true, false, false}; }
  // Exactly these modifiers, with Ctrl and command counted as one.
  bool matches(Modifiers want) const {
    return alt == want.alt && shift == want.shift && (ctrl || command) == (want.ctrl || want.command);
  }
  friend constexpr bool operator==(Modifiers, Modifiers) = default;
};

}  // namespace tk
