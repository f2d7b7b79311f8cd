#pragma once

// The window's title as X window lists and task bars read it. SDL converts
// a title to the C library's locale before it writes WM_NAME and leaves
// _NET_WM_NAME alone when that locale has no UTF-8 support, so a title with
// a dash or an accent reached other programs garbled or not at all.

#include <string_view>

struct SDL_Window;

namespace window {

// Writes `utf8` to the window's _NET_WM_NAME and _NET_WM_ICON_NAME as
// UTF8_STRING, and to WM_NAME and WM_ICON_NAME as STRING when every
// character is Latin-1, else as UTF8_STRING. Does nothing for a window not
// on X11.
void set_x11_title(SDL_Window* window, std::string_view utf8);

}  // namespace window
