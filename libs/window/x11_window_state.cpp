#include "window/x11_window_state.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>

namespace window {

bool is_wm_state_change(const SDL_SysWMmsg* msg) {
  if (!msg || msg->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& event = msg->msg.x11.event;
  return event.type == PropertyNotify &&
         event.xproperty.atom == XInternAtom(event.xproperty.display, "_NET_WM_STATE", False);
}

namespace {

std::optional<SDL_SysWMinfo> x11_info(SDL_Window* sdl_window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!sdl_window || !SDL_GetWindowWMInfo(sdl_window, &info) || info.subsystem != SDL_SYSWM_X11)
    return std::nullopt;
  return info;
}

}  // namespace

std::optional<X11WindowState> x11_window_state(SDL_Window* sdl_window) {
  std::optional<SDL_SysWMinfo> info = x11_info(sdl_window);
  if (!info) return std::nullopt;
  Display* display = info->info.x11.display;
  const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, info->info.x11.window, state, 0, 1024, False, XA_ATOM, &type, &format,
                         &count, &after, &data) != Success ||
      type != XA_ATOM || format != 32) {
    if (data) XFree(data);
    return std::nullopt;
  }
  const Atom vertical = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
  const Atom horizontal = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
  const Atom hidden = XInternAtom(display, "_NET_WM_STATE_HIDDEN", False);
  bool has_vertical = false, has_horizontal = false;
  X11WindowState result;
  const auto* atoms = reinterpret_cast<const Atom*>(data);
  for (unsigned long i = 0; i < count; ++i) {
    has_vertical |= atoms[i] == vertical;
    has_horizontal |= atoms[i] == horizontal;
    result.minimized |= atoms[i] == hidden;
  }
  result.maximized = has_vertical && has_horizontal;
  XFree(data);
  return result;
}

bool request_x11_maximized(SDL_Window* sdl_window, bool maximized) {
  std::optional<SDL_SysWMinfo> info = x11_info(sdl_window);
  if (!info) return false;
  Display* display = info->info.x11.display;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = info->info.x11.window;
  event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = maximized ? 1 : 0;  // add or remove
  event.xclient.data.l[1] = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
  event.xclient.data.l[2] = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
  event.xclient.data.l[3] = 1;  // from an application
  const bool sent = XSendEvent(display, DefaultRootWindow(display), False,
                               SubstructureRedirectMask | SubstructureNotifyMask, &event) != 0;
  XFlush(display);
  return sent;
}

}  // namespace window
