#include "window/x11_title.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>

#include <optional>
#include <string>

namespace window {
namespace {

// The Latin-1 form of UTF-8 text; none when a character lies beyond it or
// the text is not UTF-8.
std::optional<std::string> latin1_of(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += char(c);
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size() &&
               (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
      out += char(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    } else {
      return std::nullopt;
    }
  }
  return out;
}

void set_text(Display* display, ::Window window, Atom property, Atom type, std::string_view bytes) {
  XChangeProperty(display, window, property, type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
}

}  // namespace

void set_x11_title(SDL_Window* sdl_window, std::string_view utf8) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!sdl_window || !SDL_GetWindowWMInfo(sdl_window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  const ::Window window = info.info.x11.window;
  const Atom utf8_string = XInternAtom(display, "UTF8_STRING", False);
  for (const char* name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"})
    set_text(display, window, XInternAtom(display, name, False), utf8_string, utf8);
  // Old window managers read only these: STRING is Latin-1 by definition.
  const std::optional<std::string> latin1 = latin1_of(utf8);
  for (Atom property : {Atom(XA_WM_NAME), Atom(XA_WM_ICON_NAME)}) {
    if (latin1)
      set_text(display, window, property, XA_STRING, *latin1);
    else
      set_text(display, window, property, utf8_string, utf8);
  }
  XFlush(display);
}

}  // namespace window
