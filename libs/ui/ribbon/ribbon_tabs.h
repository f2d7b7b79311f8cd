#pragma once

// The ribbon's tab strip and the body that draws the selected tab.

#include <span>
#include <string_view>

#include "painter/geometry.h"
#include "toolkit/context.h"
#include "ui/ribbon/ribbon_view.h"

namespace tk {
class Ui;
}  // namespace tk

namespace ui {

// The nine tabs always listed, in order.
std::span<const std::string_view> fixed_ribbon_tabs();

// The File button, the fixed tabs and the contextual ones. `collapsed_at_start`
// is whether the ribbon was collapsed when it began drawing.
void ribbon_tab_strip(const RibbonView& view, tk::Ui& ui, bool collapsed_at_start);

// Draws the builder of `ribbonTab`; a tab without a builder in this build
// shows the Home tab.
void ribbon_tab_body(const RibbonView& view, tk::Ui& ui);

// The group row: scrolls sideways when the tab is wider than the window, by
// the wheel over it, so every group stays reachable at any width.
void ribbon_group_row(const RibbonView& view, tk::Ui& ui, painter::Rect rect);

// The group row learns where its groups end from the separators between
// them (`separator` is the one drawn), and a control whose drop-down is open
// asks the row to bring it into view.
void note_ribbon_group_end(tk::Context& ctx, painter::Rect separator);
void reveal_in_ribbon_row(tk::Context& ctx, painter::Rect control);
// Whether a key-tip badge centred on `at` would lie on a group the row does
// not show now; such a badge is left out.
bool hidden_in_ribbon_row(tk::Context& ctx, painter::Vec2 at);

}  // namespace ui
