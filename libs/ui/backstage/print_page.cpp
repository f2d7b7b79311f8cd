/*
 * Lays out printing as two columns side by side and turns clicks in them into commands.
 * print_page_columns draws the settings column first and the preview column second, then claims
 * the space that the taller one used. Both work on the same preview page index in `Backstage`: a
 * change of scaling in the first column resets it, and the second, drawn later in the same pass,
 * clamps it to the page list and paints that page. Page sizes stay in points until
 * preview_paper_size fits them to the preview area.
 */
#include "ui/backstage/print_page.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "desktop/host_callbacks.h"
#include "engine/document.h"
#include "ui/backstage/backstage_nav.h"
#include "ui/backstage/preview_page.h"
#include "ui/clipboard.h"
#include "ui/command_routing.h"
#include "ui/print_dialog/print_panel.h"
#include "ui/print_dialog/print_scaling.h"
#include "ui/print_state.h"
#include "ui/theme/language.h"
#include "ui/theme/palette.h"
#include "ui/ui_effects.h"
#include "ui/widgets/print_preview_nav.h"

namespace ui {

namespace {

// The size is later a divisor in preview_paper_size, so zero, negative and non-finite sides are
// replaced here. A record that is no object gives the fallback as well.
double size_field(const nlohmann::json& page, const char* key, double fallback) {
  if (!page.is_object()) return fallback;
  auto it = page.find(key);
  if (it == page.end() || !it->is_number()) return fallback;
  const double v = it->get<double>();
  return std::isfinite(v) && v > 1 ? v : fallback;
}

// Lets the caption be built from an incomplete record: a missing field just leaves its part of the
// text empty.
std::string text_or_empty(const nlohmann::json& page, const char* key) {
  if (!page.is_object()) return {};
  auto it = page.find(key);
  return it != page.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void print_clicked(const FileScreenView& screen, const nlohmann::json& request, bool& close) {
  // A cell still being edited is committed first, so that its new content is in the workbook
  // before the job is submitted. When the commit is refused, nothing is printed and `close` keeps
  // its value.
  if (!screen.commands.commit_cell_edit()) return;
  if (CommandOutcome result = screen.commands.submit_print_job(request); !result)
    screen.commands.show_error(result.error());
  // With a print route the screen stays open while the job runs.
  close = !screen.host.print_job;
}

}  // namespace

void print_settings_column(tk::Ui& ui, const FileScreenView& screen, desktop::Language language,
                           const nlohmann::json& request, bool& close, Backstage& backstage) {
  // The host's area is 250 px wide; the column fills it even when its
  // controls are narrower.
  const painter::Vec2 top = ui.max_rect().min;
  // A rectangle of zero height claims the width without pushing the controls down.
  ui.expand_to_include(painter::Rect::from_min_size(top, {kPrintSettingsWidth, 0}));
  if (screen.host.printer_discovery) print_panel(screen.print, ui, screen.host.printer_discovery, language);
  if (print_tile_slot(ui, print_ready(screen), language).clicked) print_clicked(screen, request, close);
  ui.add_space(16);
  // Other scaling can change how many pages there are and what each holds, so the old index would
  // point at unrelated content.
  if (page_setup_scaling(ui, language, backstage, "backstage_print")) backstage.preview_page = 0;
  ui.add_space(8);
  if (ui.button(tr(language, "Page Setup\xE2\x80\xA6")).clicked)
    screen.commands.open_dialog("pageSetup", nlohmann::json::object());
}

void print_preview_column(tk::Ui& ui, const nlohmann::json& pages, desktop::Language language,
                          Backstage& backstage, const Palette& palette, const FileScreenView& screen) {
  if (!pages.is_array() || pages.empty()) {
    backstage_label(ui, tr(language, "Nothing to print."));
    return;
  }
  // Relies on the empty list having been handled above; on an unsigned zero the subtraction would
  // wrap.
  const size_t last = pages.size() - 1;
  // If the list shrinks to three pages while index 7 is shown, the index becomes 2, the last page.
  backstage.preview_page = std::min(backstage.preview_page, last);
  const nlohmann::json& record = pages[backstage.preview_page];
  const PagePoints points = preview_page_points(record);
  const painter::Rect paper = ui.allocate_response(preview_paper_size(points), tk::Sense::hover()).rect;

  tk::Painter& p = ui.painter();
  // Painted from back to front: the shadow, shifted right and down, then the sheet, its border and
  // last the cells' text.
  p.rect_filled(paper.translate({2, 3}), painter::CornerRadii::same(2), palette.shadow);
  p.rect_filled(paper, painter::CornerRadii::same(2), palette.sheet_bg);
  // Moving the outline in by half its 1 px width keeps the whole stroke inside the paper.
  p.rect_stroke(paper.expand(-0.5f), painter::CornerRadii::same(2), {1, palette.border});
  // Without an active document the paper is still drawn, only blank.
  if (const engine::Document* doc = engine::active_document_or_null(screen.engine))
    paint_preview_page(p, paper, float(points.width), record, *doc->workbook, palette);

  ui.add_space(4);
  backstage_label(ui, text_or_empty(record, "sheet") + " \xC2\xB7 " + text_or_empty(record, "range"));
  ui.add_space(8);
  print_preview_nav(ui, backstage.preview_page, pages.size(), last, language);
}

// The result is ignored and the preview index left alone; print_preview_column clamps it when the
// preview is next drawn.
void export_scaling_section(tk::Ui& ui, desktop::Language language, Backstage& backstage) {
  (void)page_setup_scaling(ui, language, backstage, "backstage_export");
}

bool print_ready(const FileScreenView& screen) {
  return !screen.host.print_job || printer_is_available(screen.print);
}

PagePoints preview_page_points(const nlohmann::json& page) {
  return {size_field(page, "width", 612), size_field(page, "height", 792)};
}

// The smaller ratio wins, so both sides fit. A 612 x 792 page is limited by its height (520 / 792)
// and comes out about 402 x 520; turned to 792 x 612 it is limited by its width and comes out 440
// x 340. Pages smaller than the area are enlarged.
painter::Vec2 preview_paper_size(const PagePoints& points) {
  const double scale = std::min(kPreviewMaxHeight / points.height, kPreviewMaxWidth / points.width);
  return {float(points.width * scale), float(points.height * scale)};
}

void print_page_columns(tk::Ui& ui, PrintPage& page) {
  const painter::Rect area = ui.available_rect();
  const painter::Vec2 at = area.min;
  tk::Ui settings = ui.child(painter::Rect::from_min_size(at, {kPrintSettingsWidth, area.height()}),
                             tk::Direction::TopDown, "backstage_print_settings");
  print_settings_column(settings, page.screen, page.language, page.request, page.close, page.backstage);
  const float preview_left = at.x + kPrintSettingsWidth + 24;
  // In an area narrower than 274 px the preview would start beyond the right edge; the maximum
  // then gives it zero width instead of an inverted rectangle.
  tk::Ui preview =
      ui.child(painter::Rect{{preview_left, at.y}, {std::max(preview_left, area.max.x), area.max.y}},
               tk::Direction::TopDown, "backstage_print_preview");
  print_preview_column(preview, page.pages, page.language, page.backstage, ui_palette(ui.ctx()), page.screen);
  // The columns are drawn in child areas of their own, so the parent is told their extent here:
  // down to the lower of the two bottoms.
  const float bottom = std::max(settings.min_rect().max.y, preview.min_rect().max.y);
  ui.allocate_space({std::max(area.width(), 0.0f), std::max(bottom - at.y, 0.0f)});
}

}  // namespace ui
