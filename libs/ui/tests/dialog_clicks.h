#pragma once

// Clicks on the open dialog's widgets, found by their order in the last
// frame: the title bar's close button first, then the body's in drawing
// order.

#include <vector>

#include "dialog_test_support.h"
#include "toolkit/context.h"

namespace ui::testing {

inline std::vector<tk::Rect> dialog_click_targets(const DialogShell& shell) {
  std::vector<tk::Rect> rects;
  const tk::LayerId dialog{tk::Order::Foreground, tk::Id::make("dialog")};
  for (const tk::WidgetRect& widget : shell.ctx.prev_widgets())
    if (widget.layer == dialog && widget.sense.click) rects.push_back(widget.rect);
  return rects;
}

inline void click_at(DialogShell& shell, tk::Vec2 at, int clicks = 1) {
  shell.frame({tk::PointerMovedEvent{at}});
  for (int i = 0; i < clicks; ++i)
    shell.frame({tk::PointerButtonEvent{at, tk::PointerButton::Primary, true, {}},
                 tk::PointerButtonEvent{at, tk::PointerButton::Primary, false, {}}});
}

}  // namespace ui::testing
