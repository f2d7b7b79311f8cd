#pragma once

// The chrome at the top of the main window: the title bar, and below it the
// ribbon, a tab strip row over the body that holds the selected tab's groups.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "painter/color.h"
#include "painter/geometry.h"
#include "ui/ribbon/ribbon_view.h"

namespace tk {
class Context;
class Ui;
}  // namespace tk

namespace ui {

inline constexpr float kTitleBarHeight = 38;
inline constexpr float kRibbonHeight = 126;
inline constexpr float kRibbonCollapsedHeight = 34;
inline constexpr float kRibbonStripHeight = 32;
inline constexpr float kRibbonBodyHeight = 88;

void title_bar(const RibbonView& view, tk::Context& ctx);
// The title bar's drag area and the controls over it, from the widgets of the
// frame that just ended, in toolkit points; none when no title bar was drawn.
struct TitleDragRects {
  painter::Rect area;
  std::vector<painter::Rect> holes;
};
std::optional<TitleDragRects> title_drag_rects(const tk::Context& ctx);
void ribbon(const RibbonView& view, tk::Context& ctx);
void file_button(const RibbonView& view, tk::Ui& ui);
// The vertical line every tab draws between two of its groups.
void ribbon_group_separator(tk::Ui& ui);

// The contextual tabs to list after the fixed ones now: "Table Design" while
// the active cell lies in a table of the active sheet, "Chart Design" while
// a chart of the active sheet is selected.
std::vector<std::string> contextual_tab_names(const RibbonView& view);
// The active workbook's theme colours (lt1, dk1, lt2, dk2, accent1 to 6,
// hlink, folHlink), or the default theme's without a document.
std::array<painter::PaintColor, 12> active_theme_colors(const engine::Engine& engine);

}  // namespace ui
