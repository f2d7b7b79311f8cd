#pragma once

// Pop-ups (one open at a time), menus built on them, and tooltips that show
// once the pointer rests on a widget.

#include <functional>
#include <optional>
#include <string_view>

#include "toolkit/area.h"

namespace tk {

enum class PopupClose : uint8_t { OnClickAnywhere, OnClickOutside };
// A pop-up is a menu whose entries the keys walk (toolkit/menu_keys.h), or
// a body that reads its keys itself (a list with a filter field).
enum class PopupKeys : uint8_t { Menu, Own };

// While pop-up `id` is open, shows `add` in a framed foreground area whose
// top-left corner is at `pos`. A press outside it and outside `keep_rect`
// (the widget that opened it) or Escape closes it; so does a click inside
// when `close` says so, an entry picked by Enter included. The area's
// response, when open.
std::optional<Response> show_popup(Context& ctx, Id id, Vec2 pos, Rect keep_rect, PopupClose close,
                                   const std::function<void(Ui&)>& add, PopupKeys keys = PopupKeys::Menu);

// A button that opens a menu of `add` below itself.
Response menu_button(Ui& ui, std::string_view title, const std::function<void(Ui&)>& add);
// A menu at the pointer after a secondary click or a long touch on `r`; true
// while it shows.
bool context_menu(const Response& r, const std::function<void(Ui&)>& add);

// A tooltip next to the pointer, in the topmost order, this frame.
void show_tooltip(Context& ctx, Id id, const std::function<void(Ui&)>& add);

}  // namespace tk
