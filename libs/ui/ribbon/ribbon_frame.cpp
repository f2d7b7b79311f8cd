/*
 * Draws the title bar and the ribbon as two top panels and answers questions about them. The
 * ribbon first settles which tab is selected, then lays a tab strip over a rounded body whose
 * groups ribbon_group_row draws. The selected tab and the collapsed flag live in view.settings,
 * which the strip may change while it draws. The window's drag area is instead read back from the
 * toolkit's widget list after a frame. Contextual tabs and theme colours are worked out afresh
 * from the active document.
 */
#include "ui/ribbon/ribbon_frame.h"

#include <algorithm>

#include "engine/document.h"
#include "engine/engine.h"
#include "model/chart.h"
#include "model/table.h"
#include "model/theme.h"
#include "toolkit/area.h"
#include "toolkit/paint.h"
#include "ui/backstage/backstage.h"
#include "ui/grid/grid_state.h"
#include "ui/ribbon/quick_access_toolbar.h"
#include "ui/ribbon/ribbon_tabs.h"
#include "ui/theme/language.h"
#include "ui/theme/palette.h"

namespace ui {
namespace {

tk::Frame chrome_frame(const Palette& palette) {
  tk::Frame f;
  f.fill = palette.chrome_bg;
  return f;
}

// The colour is packed as 0xRRGGBB and the casts drop anything above it: 0x4472C4 gives red 0x44,
// green 0x72 and blue 0xC4.
painter::PaintColor theme_rgb(uint32_t rgb) {
  return painter::PaintColor::from_rgb(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
}

void ribbon_content(const RibbonView& view, tk::Ui& ui, const Palette& palette, bool collapsed) {
  const float width = ui.available_size().x;
  painter::Rect strip_rect = painter::Rect::from_min_size(ui.cursor(), {width, kRibbonStripHeight});
  tk::Ui strip = ui.child(strip_rect, tk::Direction::LeftToRight, "ribbon_tab_strip");
  strip.set_center_cross(true);
  ribbon_tab_strip(view, strip, collapsed);
  // Claims the strip's space in the parent, so that the body allocated below starts under it.
  ui.allocate_space(strip_rect.size());
  // This is the value from the start of the frame, not the setting the strip may just have
  // changed, because the panel's height was chosen from it.
  if (collapsed) return;
  painter::Rect body = ui.allocate_space({width, kRibbonBodyHeight});
  ui.painter().rect_filled(body, painter::CornerRadii::same(10), palette.surface_bg);
  // Half a point inwards keeps the one-point line inside the body's edge.
  ui.painter().rect_stroke(body.expand(-0.5f), painter::CornerRadii::same(10), {1, palette.border});
  painter::Rect groups{{body.min.x + 10, body.min.y + 6}, {body.max.x - 10, body.max.y - 6}};
  ribbon_group_row(view, ui, groups);
}

// Shared by title_bar, which registers the drag area under it, and title_drag_rects, which looks
// it up; both must use the same id.
tk::Id title_drag_id() { return tk::Id::make("title_bar").with("drag_title"); }

// A contextual tab whose chart or table is no longer selected has nothing
// to show, collapsed meanwhile or not: the ribbon goes back to Home.
void settle_ribbon_tab(const RibbonView& view) {
  std::string& tab = view.settings.ribbon_tab;
  const std::span<const std::string_view> fixed = fixed_ribbon_tabs();
  if (std::find(fixed.begin(), fixed.end(), tab) != fixed.end()) return;
  const std::vector<std::string> offered = contextual_tab_names(view);
  // `tab` refers to the stored setting, so the strip and the body see the change in this same
  // frame. A name that neither list knows ends here too.
  if (std::find(offered.begin(), offered.end(), tab) == offered.end()) tab = "Home";
}

}  // namespace

void title_bar(const RibbonView& view, tk::Context& ctx) {
  const Palette palette = ui_palette(ctx);
  tk::Panel::top("title_bar")
      .exact_size(kTitleBarHeight)
      .frame(chrome_frame(palette))
      .show(ctx, [&](tk::Ui& ui) {
        const painter::Rect bar = ui.max_rect();
        // Laid out first, so the toolbar's controls take the presses over
        // their own rectangles. A press elsewhere moves the window through
        // the window system (see title_drag_rects), which keeps it from us.
        const tk::Response drag = ui.interact(bar, title_drag_id(), tk::Sense::click_and_drag());
        if (drag.double_clicked)
          ui.ctx().send_viewport_command({tk::ViewportCommand::Kind::ToggleMaximize, {}, 0});
        tk::Ui row = ui.child(bar, tk::Direction::LeftToRight, "title_bar_content");
        row.set_center_cross(true);
        quick_access_toolbar(view, row, bar);
      });
}

std::optional<TitleDragRects> title_drag_rects(const tk::Context& ctx) {
  const tk::Id id = title_drag_id();
  const std::vector<tk::WidgetRect>& widgets = ctx.frame_widgets();
  auto it = std::find_if(widgets.begin(), widgets.end(), [&](const tk::WidgetRect& w) { return w.id == id; });
  if (it == widgets.end()) return std::nullopt;
  TitleDragRects rects{it->rect, {}};
  // Anything else that takes presses there, the toolbar's controls or a
  // window or menu laid over the bar, keeps them.
  for (const tk::WidgetRect& w : widgets)
    if (w.id != id && (w.sense.click || w.sense.drag) && w.rect.touches(rects.area))
      rects.holes.push_back(w.rect);
  return rects;
}

void ribbon(const RibbonView& view, tk::Context& ctx) {
  settle_ribbon_tab(view);
  const Palette palette = ui_palette(ctx);
  // Copied before drawing: a click in the strip changes the setting midway, and the panel height,
  // strip and body must agree for the whole frame.
  const bool collapsed = view.settings.ribbon_collapsed;
  tk::Frame frame = chrome_frame(palette);
  tk::Panel::top("ribbon")
      .exact_size(collapsed ? kRibbonCollapsedHeight : kRibbonHeight)
      .frame(frame)
      .show(ctx, [&](tk::Ui& ui) {
        painter::Rect inner = ui.max_rect();
        inner.min.x += 10;
        inner.max.x -= 10;
        // When open, the panel's 126 points less these 6 leave 120: the strip's 32 and the body's
        // 88.
        inner.max.y -= 6;
        tk::Ui content = ui.child(inner, tk::Direction::TopDown, "ribbon_content");
        ribbon_content(view, content, palette, collapsed);
      });
}

void file_button(const RibbonView& view, tk::Ui& ui) {
  if (ui.button(tr(view.settings.language, "File")).clicked && !view.backstage)
    view.commands.open_backstage(BackstagePage::Home);
}

void ribbon_group_separator(tk::Ui& ui) {
  // The width of 13 is repeated in ribbon_group_row, which takes the next group to start 13 after
  // this rectangle's left edge; change both together.
  painter::Rect r = ui.allocate_space({13, 72});
  note_ribbon_group_end(ui.ctx(), r);
  const float x = ui.painter().round_to_pixel((r.min.x + r.max.x) / 2);
  ui.painter().line_segment({x, r.min.y + 6}, {x, r.max.y - 6}, {1, ui_palette(ui.ctx()).separator});
}

std::vector<std::string> contextual_tab_names(const RibbonView& view) {
  std::vector<std::string> names;
  const engine::Document* doc = engine::active_document_or_null(view.engine);
  // Without a valid active sheet nothing is offered, not even Header & Footer while its editor is
  // on.
  if (!doc || doc->workbook->active_sheet >= doc->workbook->sheets.size()) return names;
  const model::Sheet& sheet = *doc->workbook->sheets[doc->workbook->active_sheet];
  const core::CellRef active = doc->selection.active;
  for (const model::Table& table : sheet.tables) {
    if (table.range.contains(active)) {
      names.emplace_back("Table Design");
      break;
    }
  }
  if (view.grid.page_view.header_footer_edit) names.emplace_back("Header & Footer");
  if (view.selected_chart) {
    // The selected id alone is not enough: a chart on another sheet adds no tab.
    for (const model::Chart& chart : sheet.charts) {
      if (chart.id == *view.selected_chart) {
        names.emplace_back("Chart Design");
        break;
      }
    }
  }
  return names;
}

std::array<painter::PaintColor, 12> active_theme_colors(const engine::Engine& engine) {
  const engine::Document* doc = engine::active_document_or_null(engine);
  const model::Theme theme = doc ? *doc->workbook->theme : model::theme_default();
  std::array<painter::PaintColor, 12> colors;
  for (size_t i = 0; i < colors.size(); ++i) colors[i] = theme_rgb(theme.colors[i]);
  return colors;
}

}  // namespace ui
