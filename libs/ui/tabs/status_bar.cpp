/*
 * Draws the status bar panel from the active document and turns its clicks and drags into
 * commands. Notices run from the left, while right_group fills the rest from the right edge
 * inward: zoom controls, view buttons, then selection statistics. The drawing code changes no
 * document itself; the zoom and view controls go through view.commands, and the texts and
 * percentages come from the helpers in status_texts. One slider drag shares a gesture id across
 * frames, so its end has to be signalled too.
 */
#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/engine.h"
#include "toolkit/area.h"
#include "ui/grid/grid_state.h"
#include "ui/grid/view_cache.h"
#include "ui/live_undo.h"
#include "ui/tabs/sheet_tabs.h"
#include "ui/tabs/status_texts.h"
#include "ui/theme/language.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using Json = nlohmann::json;

constexpr float kStatusFontSize = 12.5f;
constexpr float kSliderWidth = 100;

// mode is compared with the name sheet_view_name returns, so the two spellings must match for the
// active view to be highlighted.
struct ViewButton {
  std::string_view tooltip, mode;
  Icon icon;
  std::string_view command;
};
// Listed right to left as they are laid out, so Normal ends up leftmost on screen and Page Break
// Preview rightmost.
constexpr ViewButton kViewButtons[] = {
    {"Page Break Preview", "pageBreakPreview", Icon::ViewPageBreak, "view.pageBreakPreview"},
    {"Page Layout", "pageLayout", Icon::ViewPageLayout, "view.pageLayout"},
    {"Normal", "normal", Icon::ViewNormal, "view.normal"},
};

// The text is laid out before space is allocated, so the response covers exactly the text and the
// next item follows directly after it.
tk::Response status_label(tk::Ui& ui, std::string_view text, PaintColor colour, tk::Sense sense) {
  auto galley = ui.painter().layout(std::string(text), ui_font(kStatusFontSize), colour);
  tk::Response r = ui.allocate_response(galley->size(), sense);
  ui.painter().galley(r.rect.min, galley, colour);
  return r;
}

// A slider over 10..400; the new value while it is moved.
std::optional<double> zoom_slider(tk::Ui& ui, uint32_t zoom, const Palette& pal, bool& released) {
  tk::Response r = ui.allocate_response({kSliderWidth, 16}, tk::Sense::click_and_drag());
  const painter::Rect rail = r.rect;
  const float cy = rail.center().y;
  ui.painter().rect_filled({{rail.min.x, cy - 1.5f}, {rail.max.x, cy + 1.5f}},
                           painter::CornerRadii::same(1.5f), pal.text_disabled);
  // The knob position uses a clamped zoom, so a sheet outside 10..400 still shows a knob on the
  // rail. With 205 the fraction is 195 / 390 = 0.5, the middle of the rail.
  const double span = double(kMaxZoomPercent - kMinZoomPercent);
  const double shown = std::clamp(double(zoom), double(kMinZoomPercent), double(kMaxZoomPercent));
  const float knob_x = rail.min.x + float((shown - kMinZoomPercent) / span) * rail.width();
  ui.painter().rect_filled({{knob_x - 2, cy - 6}, {knob_x + 2, cy + 6}}, painter::CornerRadii::same(1),
                           pal.text_muted);
  // Set before the early returns below, so the caller learns that a drag ended even in a frame
  // that yields no new value.
  released = r.drag_stopped;
  if (!(r.dragged || r.clicked || r.drag_started)) return std::nullopt;
  auto pos = ui.input().pointer().latest_pos;
  // The width test also keeps the division below from dividing by zero.
  if (!pos || rail.width() <= 0) return std::nullopt;
  // A pointer dragged past either end holds at 10 or 400. At 25 points along a 100 point rail, t
  // is 0.25 and the result 10 + 0.25 * 390 = 107.5, which slider_zoom_percent rounds to 108.
  double t = std::clamp(double(pos->x - rail.min.x) / rail.width(), 0.0, 1.0);
  return kMinZoomPercent + t * span;
}

// The same id must be given to run_in_gesture and end_gesture, and stay the same from frame to
// frame, for a drag to count as one gesture.
tk::Id slider_run_id() { return tk::Id::make("status_zoom_slider_undo"); }

// Runs inside a right-to-left layout, so what is added first stands furthest right: on screen the
// zoom part reads minus, slider, plus, percentage.
void right_group(const SheetTabsView& view, tk::Ui& ui, const engine::Document* doc, const Palette& pal) {
  const model::Workbook* wb = doc ? doc->workbook.get() : nullptr;
  const model::Sheet* sheet = wb ? model::sheet_at(*wb, wb->active_sheet) : nullptr;
  // Without an active sheet the label, slider and buttons work from 100.
  const uint32_t z = sheet ? sheet->zoom : 100;
  if (status_label(ui, std::to_string(z) + "%", pal.text_muted, tk::Sense::click_only()).clicked)
    view.commands.open_dialog("zoom", Json::object());
  ui.add_space(4);
  if (small_button(ui, Icon::ZoomIn, pal.text_muted, "Zoom In", 18, 18).clicked)
    view.commands.run("view.zoom", {{"percent", zoom_in_percent(z)}});
  bool released = false;
  // One gesture of the slider leaves one undo entry.
  if (auto value = zoom_slider(ui, z, pal, released))
    (void)view.commands.run_in_gesture(ui.ctx(), slider_run_id(), "view.zoom",
                                       Json{{"percent", slider_zoom_percent(*value)}});
  // Ended after the value above is sent, so a value from the release frame still belongs to the
  // same gesture.
  if (released) end_gesture(ui.ctx(), slider_run_id());
  if (small_button(ui, Icon::ZoomOut, pal.text_muted, "Zoom Out", 18, 18).clicked)
    view.commands.run("view.zoom", {{"percent", zoom_out_percent(z)}});
  ui.add_space(10);
  const std::string_view mode = sheet_view_name(wb);
  for (const ViewButton& button : kViewButtons) {
    tk::Response r = ui.allocate_response({26, 20}, tk::Sense::click_only());
    if (button.mode == mode)
      ui.painter().rect_filled(r.rect, painter::CornerRadii::same(3), pal.pressed_bg);
    else if (r.hovered)
      ui.painter().rect_filled(r.rect, painter::CornerRadii::same(3), pal.hover_bg);
    const tk::Vec2 c = r.rect.center();
    paint_theme_icon(ui.painter(), {{c.x - 7, c.y - 7}, {c.x + 7, c.y + 7}}, button.icon, pal.text_muted);
    r.on_hover_text(button.tooltip);
    if (r.clicked) view.commands.run(button.command, Json::object());
  }
  ui.add_space(16);
  if (!doc) return;
  tk::Context* ctx = &ui.ctx();
  // The callback captures the context and not the row's ui, and asks for another frame when it is
  // called.
  grid::StatsTexts stats =
      grid::selection_stats(view.grid.view_cache, *doc, [ctx] { ctx->request_repaint(); });
  if (!stats) return;
  for (const std::string& text : *stats) {
    status_label(ui, text, pal.text_muted, tk::Sense::hover());
    ui.add_space(10);
  }
}

}  // namespace

void status_bar(const SheetTabsView& view, tk::Context& ctx) {
  const Palette pal = ui_palette(ctx);
  tk::Frame frame = tk::Frame::none();
  frame.fill = pal.chrome_alt;
  tk::Panel::bottom("status_bar").exact_size(kStatusBarHeight).frame(frame).show(ctx, [&](tk::Ui& ui) {
    const engine::Document* doc = engine::active_document_or_null(view.engine);
    // Holds a share of the workbook while the bar is drawn: a command run in right_group may
    // publish a new one, and right_group goes on reading the old one through a raw pointer.
    engine::WorkbookPtr keep = doc ? doc->workbook : nullptr;
    const desktop::Language language = view.settings.language;
    ui.horizontal_centered([&](tk::Ui& row) {
      row.add_space(12);
      std::span<const model::CellKey> circular;
      if (doc) circular = doc->calc.circular_cells;
      std::vector<StatusNotice> notices =
          status_notices(view.engine.mode, keep.get(), circular, doc && doc->calc.stopped,
                         doc && view.engine.clipboard && view.engine.clipboard->document_id == doc->id,
                         view.grid.edit.has_value());
      for (size_t i = 0; i < notices.size(); ++i) {
        if (i > 0) row.add_space(12);
        const StatusNotice& notice = notices[i];
        std::string_view text = notice.translate ? tr(language, notice.text) : std::string_view(notice.text);
        status_label(row, text, notice.warning ? pal.red : pal.text_muted, tk::Sense::hover());
      }
      row.right_to_left([&](tk::Ui& right) {
        right.add_space(12);
        right_group(view, right, doc, pal);
      });
    });
  });
}

}  // namespace ui
