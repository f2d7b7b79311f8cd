/*
 * Finds which layer over the grid has the keyboard by testing for open layers from the top down:
 * the first match wins, so the order of the tests is the rule itself. The variant taking a host
 * reads the window's two flags from it and defers to the other. Two helpers serve the code around
 * that rule: one settles whether a pane beside the grid holds the focus, the other splits a
 * frame's events so that the keyboard's can be handed on later.
 */
#include "ui/grid/key_layer.h"

#include <algorithm>
#include <iterator>

#include "ui/grid/completion_popup.h"
#include "ui/grid/grid_state.h"

namespace ui::grid {

KeyLayer key_layer_on_top(const GridState& gs, const tk::Context& ctx, WindowLayers window) {
  if (window.message_box) return KeyLayer::MessageBox;
  if (window.dialog) return KeyLayer::Dialog;
  // The grid's own pop-ups (filter and validation lists) stay open when a
  // click inside them leaves the focus on no widget.
  if (ctx.any_popup_open() || gs.popups.filter || gs.popups.validation_list) return KeyLayer::Popup;
  if (ctx.menu_open() || gs.popups.menu) return KeyLayer::Menu;
  if (gs.edit && completion_popup_has_content(*gs.edit)) return KeyLayer::Completion;
  if (gs.edit || gs.text_box_edit) return KeyLayer::Editor;
  return KeyLayer::Grid;
}

KeyLayer key_layer_on_top(const GridState& gs, const tk::Context& ctx, const GridHost& host) {
  return key_layer_on_top(gs, ctx, {host.message_box && *host.message_box, host.modal});
}

bool pane_holds_keys(tk::Context& ctx, tk::Id pane, const painter::Rect& area, bool shown,
                     size_t first_widget) {
  if (!shown) {
    ctx.surrender_focus(pane);
    return false;
  }
  const tk::Id focus = ctx.focused();
  if (focus.is_null()) {
    // A press on the pane's empty part asks for the focus, but the answer is still false for this
    // call.
    for (const tk::PointerButtonEvent& press : ctx.input().pointer().presses)
      if (area.contains(press.pos)) ctx.request_focus(pane);
    return false;
  }
  if (focus == pane) return true;
  const std::vector<tk::WidgetRect>& widgets = ctx.frame_widgets();
  // Clamped, since a `first_widget` past the list's end would start the search out of bounds.
  return std::any_of(widgets.begin() + ptrdiff_t(std::min(first_widget, widgets.size())), widgets.end(),
                     [&](const tk::WidgetRect& w) { return w.id == focus; });
}

std::vector<tk::Event> take_keyboard_events(std::vector<tk::Event>& events) {
  auto keyboard = [](const tk::Event& e) {
    return std::holds_alternative<tk::KeyEvent>(e) || std::holds_alternative<tk::TextEvent>(e) ||
           std::holds_alternative<tk::ImeEvent>(e) || std::holds_alternative<tk::CopyEvent>(e) ||
           std::holds_alternative<tk::CutEvent>(e) || std::holds_alternative<tk::PasteEvent>(e);
  };
  // Stable, so that key, press, text leaves the press behind and returns key, then text.
  auto split =
      std::stable_partition(events.begin(), events.end(), [&](const tk::Event& e) { return !keyboard(e); });
  std::vector<tk::Event> taken(std::make_move_iterator(split), std::make_move_iterator(events.end()));
  events.erase(split, events.end());
  return taken;
}

}  // namespace ui::grid
