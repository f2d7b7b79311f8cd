#include "window/x11_number_row.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/XKBlib.h>

#include "core/unicode_text.h"

namespace window {

namespace {

// Latin-1 keysyms are their code points; the others of Unicode carry it
// under 0x01000000. Keysyms of older character sets name no key a chord
// looks for.
std::string keysym_text(KeySym sym) {
  std::string text;
  if ((sym > 0x20 && sym < 0x7F) || (sym >= 0xA0 && sym <= 0xFF))
    core::append_utf8(text, char32_t(sym));
  else if ((sym & 0xFF000000) == 0x01000000 && (sym & 0xFFFFFF) > 0xA0 && (sym & 0xFFFFFF) <= 0x10FFFF)
    core::append_utf8(text, char32_t(sym & 0xFFFFFF));
  return text;
}

std::optional<char> digit_of(SDL_Scancode scancode) {
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
    return char('1' + (scancode - SDL_SCANCODE_1));
  if (scancode == SDL_SCANCODE_0) return '0';
  return std::nullopt;
}

}  // namespace

std::optional<X11KeyLevels> x11_key_levels(const SDL_SysWMmsg* msg) {
  if (!msg || msg->subsystem != SDL_SYSWM_X11) return std::nullopt;
  const XEvent& e = msg->msg.x11.event;
  if ((e.type != KeyPress && e.type != KeyRelease) || !e.xkey.display) return std::nullopt;
  const int group = XkbGroupForCoreState(e.xkey.state);
  const auto code = KeyCode(e.xkey.keycode);
  return X11KeyLevels{e.type == KeyPress, keysym_text(XkbKeycodeToKeysym(e.xkey.display, code, group, 0)),
                      keysym_text(XkbKeycodeToKeysym(e.xkey.display, code, group, 1))};
}

void NumberRowCharacters::system_event(std::optional<X11KeyLevels> event) { last_ = std::move(event); }

std::optional<std::string> NumberRowCharacters::take(SDL_Scancode scancode, bool pressed) {
  std::optional<X11KeyLevels> e = std::move(last_);
  last_.reset();
  const std::optional<char> digit = digit_of(scancode);
  if (!digit || !e || e->pressed != pressed || e->plain.empty()) return std::nullopt;
  const std::string shown(1, *digit);
  if (e->plain == shown || e->shifted != shown) return std::nullopt;
  return e->plain;
}

}  // namespace window
