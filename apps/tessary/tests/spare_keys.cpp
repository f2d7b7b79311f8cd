#include "spare_keys.h"

#include <algorithm>
#include <vector>

#include "core/unicode_text.h"

// Last: Xlib's macros (None, Status) would break the declarations above.
#include <X11/Xlib.h>

namespace tessary::testing {
namespace {

// The key symbol xdotool asks for a character it finds on no key: Latin-1's
// own below 0x100, the Unicode range's above.
KeySym keysym_of(char32_t c) { return c < 0x100 ? KeySym(c) : KeySym(0x1000000 | c); }

}  // namespace

bool bind_missing_characters(const std::string& display, std::string_view text) {
  Display* x = XOpenDisplay(display.c_str());
  if (!x) return false;
  int low = 0, high = 0, per_code = 0;
  XDisplayKeycodes(x, &low, &high);
  KeySym* map = XGetKeyboardMapping(x, KeyCode(low), high - low + 1, &per_code);
  std::vector<KeySym> syms(map, map + size_t(high - low + 1) * size_t(per_code));
  XFree(map);
  auto on_a_key = [&](KeySym sym) { return std::find(syms.begin(), syms.end(), sym) != syms.end(); };
  auto free_key = [&](int code) {
    const auto first = syms.begin() + ptrdiff_t(code - low) * per_code;
    return std::all_of(first, first + per_code, [](KeySym s) { return s == NoSymbol; });
  };
  // From the top down: xdotool takes the lowest free key for what it binds itself.
  int code = high;
  bool bound_all = true;
  for (size_t at = 0; at < text.size();) {
    const KeySym sym = keysym_of(core::utf8_next(text, at));
    if (on_a_key(sym)) continue;
    while (code >= low && !free_key(code)) --code;
    if (code < low) {
      bound_all = false;
      break;
    }
    std::vector<KeySym> same(size_t(per_code), sym);  // at every level, whatever modifiers are held
    XChangeKeyboardMapping(x, code, per_code, same.data(), 1);
    std::copy(same.begin(), same.end(), syms.begin() + ptrdiff_t(code - low) * per_code);
  }
  // The round trip makes the new keys the server's before the first press.
  XSync(x, False);
  XCloseDisplay(x);
  return bound_all;
}

}  // namespace tessary::testing
