#pragma once

// Whether the window manager shows the window maximised or minimised, as it
// says in _NET_WM_STATE. SDL clears its maximised flag when a minimised
// window is shown again and does not set it back while the manager keeps
// the window maximised, so the window passed for restored from then on.

#include <optional>

struct SDL_SysWMmsg;
struct SDL_Window;

namespace window {

struct X11WindowState {
  bool maximized = false;  // maximised both ways
  bool minimized = false;  // hidden by the manager
};

// Whether an SDL system event is a change of a window's _NET_WM_STATE.
bool is_wm_state_change(const SDL_SysWMmsg* msg);

// The state the manager gives the window; none off X11 or while the manager
// has set none (there is no manager, or it has not managed the window yet).
std::optional<X11WindowState> x11_window_state(SDL_Window* window);

// Asks the manager to maximise the window both ways, or to restore it;
// false off X11. SDL's own request is dropped while its flag says restored.
bool request_x11_maximized(SDL_Window* window, bool maximized);

}  // namespace window
