/*
 * Resolves a key's name or its single character to one canonical name. The lookup goes from the
 * specific to the general: exact names, the alias "Up", digit and function key patterns, then
 * one-character input. Names are matched with case respected, while a single letter is accepted in
 * either case. A canonical name given back to the lookup returns itself, since the names in the
 * character table are also in the name table.
 */
#include "window/key_names.h"

#include <array>
#include <cstdint>

namespace window {
namespace {

// The stated size must match the number of names: a larger one would pad the array with empty
// views, and an empty name would then be found as a key. Letters, digits and function keys are
// left out because patterns recognise them.
constexpr std::array<std::string_view, 37> kNamedKeys = {"ArrowDown",
                                                         "ArrowLeft",
                                                         "ArrowRight",
                                                         "ArrowUp",
                                                         "Escape",
                                                         "Tab",
                                                         "Backspace",
                                                         "Enter",
                                                         "Space",
                                                         "Insert",
                                                         "Delete",
                                                         "Home",
                                                         "End",
                                                         "PageUp",
                                                         "PageDown",
                                                         "Copy",
                                                         "Cut",
                                                         "Paste",
                                                         "Colon",
                                                         "Comma",
                                                         "Backslash",
                                                         "Slash",
                                                         "Pipe",
                                                         "Questionmark",
                                                         "Exclamationmark",
                                                         "OpenBracket",
                                                         "CloseBracket",
                                                         "OpenCurlyBracket",
                                                         "CloseCurlyBracket",
                                                         "Backtick",
                                                         "Minus",
                                                         "Period",
                                                         "Plus",
                                                         "Equals",
                                                         "Semicolon",
                                                         "Quote",
                                                         "BrowserBack"};

struct CharKey {
  char c;
  std::string_view name;
};

// Several characters may share a key, as line feed and carriage return both give "Enter". A name
// added here belongs in kNamedKeys too, or the result would not be accepted when looked up again.
constexpr std::array<CharKey, 23> kCharKeys = {{
    {':', "Colon"},
    {',', "Comma"},
    {'\\', "Backslash"},
    {'/', "Slash"},
    {'|', "Pipe"},
    {'?', "Questionmark"},
    {'!', "Exclamationmark"},
    {'[', "OpenBracket"},
    {']', "CloseBracket"},
    {'{', "OpenCurlyBracket"},
    {'}', "CloseCurlyBracket"},
    {'`', "Backtick"},
    {'-', "Minus"},
    {'.', "Period"},
    {'+', "Plus"},
    {'=', "Equals"},
    {';', "Semicolon"},
    {'\'', "Quote"},
    {' ', "Space"},
    {'\t', "Tab"},
    {'\n', "Enter"},
    {'\r', "Enter"},
    {'\x1b', "Escape"},
}};

// Accepts F1 to F35 written without a leading zero. "F12" builds n as 1, then 1 * 10 + 2 = 12 and
// passes; "F05" fails on its zero and "F36" on the range. The length limit keeps n to two digits,
// so it can't overflow.
bool is_function_key(std::string_view name) {
  if (name.size() < 2 || name.size() > 3 || name[0] != 'F') return false;
  int n = 0;
  for (char c : name.substr(1)) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  return name[1] != '0' && n >= 1 && n <= 35;
}

}  // namespace

std::optional<std::string> key_from_name(std::string_view name) {
  for (std::string_view known : kNamedKeys)
    if (known == name) return std::string(known);
  if (name == "Up") return std::string("ArrowUp");
  // Exactly one digit may follow, so "Num7" passes and "Num10" doesn't.
  if (name.size() == 4 && name.substr(0, 3) == "Num" && name[3] >= '0' && name[3] <= '9')
    return std::string(name);
  if (is_function_key(name)) return std::string(name);
  // Longer names have had their chance by now, and the empty name ends here too, which makes
  // reading name[0] valid. A lone "F" gets past the function key test, which needs two characters,
  // and is treated as a letter.
  if (name.size() != 1) return std::nullopt;
  char c = name[0];
  // The offset from 'a' is moved to 'A': "c" is 2 places on and gives "C".
  if (c >= 'a' && c <= 'z') return std::string(1, char(c - 'a' + 'A'));
  if (c >= 'A' && c <= 'Z') return std::string(1, c);
  if (c >= '0' && c <= '9') return "Num" + std::string(1, c);
  for (const CharKey& key : kCharKeys)
    if (key.c == c) return std::string(key.name);
  return std::nullopt;
}

}  // namespace window
