/*
 * Draws the chart picker: a tab row, a list of chart kinds and a preview card, and inserts the
 * chosen chart on OK. The dialog's values hold the chosen type and subtype, and both the preview
 * and the insert command take their parameters from them through one function. The preview is
 * built and laid out when the document, its version, the selection or the kind changes, then kept
 * in the dialog's cache and repainted from there. A successful insert selects the new chart and
 * closes the dialog; a refused one shows a message and leaves it open.
 */
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "chart/layout.h"
#include "chart/series_data.h"
#include "engine/cmd/insert/chart_commands.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "toolkit/scroll_area.h"
#include "ui/chart_selection.h"
#include "ui/chartview/chart_view.h"
#include "ui/command_port.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/dialog_view.h"
#include "ui/grid/viewport.h"
#include "ui/icon_registry.h"
#include "ui/ribbon/ribbon_controls.h"
#include "ui/shown_error.h"
#include "ui/theme/palette.h"
#include "ui/widgets/dialog_columns.h"
#include "ui/widgets/dialog_footer.h"
#include "ui/widgets/list_bodies.h"

namespace ui {

namespace {

using Json = nlohmann::json;

constexpr std::string_view kAllChartsTab = "All Charts";
constexpr std::string_view kRecommendedTab = "Recommended Charts";

// A missing key and values that are no object both give null, so the parameters carry both keys
// even before a choice is made.
Json chart_value_or_null(const Json& values, const char* key) {
  auto it = values.is_object() ? values.find(key) : values.end();
  return values.is_object() && it != values.end() ? *it : Json(nullptr);
}

// The chart the preview shows, built once for a kind, a selection and a
// workbook version: a whole-column selection reads every row.
struct ChartPreview {
  // The first four fields are the cache key; chart_preview_model rebuilds the preview when one of
  // them differs.
  uint64_t document = 0;
  uint64_t version = 0;
  std::string selection;
  Json kind;
  // Empty when the command refused the selection or the kind; shapes is then empty too and the
  // card stays blank.
  std::optional<engine::NewChart> chart;
  // Laid out once for the card; painting it is all a later frame does.
  std::optional<chart::PrimitiveList> shapes;
  // Card units per chart unit, needed again at paint time to centre the chart.
  float scale = 1;
};

constexpr tk::Vec2 kPreviewCard{360, 216};

void lay_out_preview(ChartPreview& preview, tk::Painter& p, const model::Workbook& book) {
  if (!preview.chart) return;
  const model::Chart& c = preview.chart->chart;
  const float cw = std::max(c.anchor.width, 1.0f), ch = std::max(c.anchor.height, 1.0f);
  // The smaller ratio wins, so the whole chart fits and keeps its proportions. A chart of 720 by
  // 288 gives 0.5 and 0.75, so it is drawn at 0.5, as 360 by 144.
  const float scale = std::min(kPreviewCard.x / cw, kPreviewCard.y / ch);
  // An infinite side gives a scale of 0 and a NaN side passes through std::max, so this test stops
  // both. The negated form matters, because a comparison with NaN is false.
  if (!(std::isfinite(scale) && scale > 0)) return;
  chart::ChartSeriesData data = chart::collect_series_data(book, preview.chart->sheet, c);
  // The layout runs in the chart's own size, while the text measurer is also given the scale at
  // which the card will show it.
  auto measure = [&](std::string_view text, float size, bool bold) {
    return chartview::measure_chart_text(p, text, size, bold, scale);
  };
  preview.shapes = chart::layout_chart(c, data, cw, ch, measure);
  preview.scale = scale;
}

// Sheet 0 with one range from row 1, column 0 to row 4, column 2 gives "0:1,0,4,2". The ranges are
// joined in selection order, so the same ranges in another order make a new key.
std::string selection_key(const engine::Document& doc) {
  std::string key = std::to_string(doc.workbook ? doc.workbook->active_sheet : 0);
  for (const core::RangeRef& range : doc.selection.ranges)
    key += ':' + std::to_string(range.start.row) + ',' + std::to_string(range.start.col) + ',' +
           std::to_string(range.end.row) + ',' + std::to_string(range.end.col);
  return key;
}

}  // namespace

// Used for the preview as well as the insert, so the card shows the kind that OK would ask for.
Json insert_chart_params(const Json& values) {
  return Json{{"type", chart_value_or_null(values, "type")},
              {"subtype", chart_value_or_null(values, "subtype")}};
}

bool confirm_insert_chart(const DialogView& view, const Dialog& dialog, const GuiCommandRunner& run) {
  engine::CommandResult outcome = run("insert.chart", insert_chart_params(dialog.values));
  if (!outcome) {
    view.message_box = {dialog.title, shown_error_text(outcome.error())};
    return false;
  }
  Json chart = chart_value_or_null(*outcome, "chart");
  // The sign is tested before the unsigned read, so a negative id cannot turn into a large one.
  // 4294967295 still fits; 4294967296 does not, and then the chart is inserted but no id is passed
  // on for selection.
  const bool fits =
      chart.is_number_integer() && chart.get<int64_t>() >= 0 && chart.get<uint64_t>() <= UINT32_MAX;
  view.commands.select_chart(fits ? std::optional<uint32_t>(uint32_t(chart.get<uint64_t>())) : std::nullopt);
  return true;
}

void chart_tab_row(tk::Ui& ui, Dialog& dialog) {
  ui.horizontal([&](tk::Ui& row) {
    for (std::string_view tab : {kRecommendedTab, kAllChartsTab}) {
      bool shown = dialog.tab == tab;
      // A click on the open tab keeps the current choice; a switch starts again at the first
      // entry.
      if (row.selectable_label(shown, tab).clicked && !shown) {
        dialog.tab = std::string(tab);
        choose_chart_entry(dialog, 0);
      }
    }
  });
}

// The list receives confirmed by reference, so it can confirm the dialog without the OK button.
void chart_choice_list(tk::Ui& ui, const std::vector<ChartChoice>& choices, Dialog& dialog, bool& confirmed) {
  const PaintColor icon_colour = ui_palette(ui.ctx()).text;
  fixed_width_column(ui, 190, [&](tk::Ui& column) {
    tk::ScrollArea::vertical().id_salt("chart_choices").max_height(300).show(column, [&](tk::Ui& rows) {
      chart_kind_list(rows, choices, dialog, icon_colour, confirmed);
    });
  });
}

namespace {

// Returns null without an open workbook. Otherwise the pointer belongs to dialog.cache and holds
// until the next rebuild or until the cache is replaced.
const ChartPreview* chart_preview_model(Dialog& dialog, const DialogView& view, tk::Painter& p) {
  const engine::Document* doc = engine::active_document_or_null(view.engine);
  if (!doc || !doc->workbook) return nullptr;
  Json kind = insert_chart_params(dialog.values);
  std::string selection = selection_key(*doc);
  auto* preview = static_cast<ChartPreview*>(dialog.cache.get());
  if (!preview || preview->document != doc->id || preview->version != doc->version ||
      preview->selection != selection || preview->kind != kind) {
    auto fresh = std::make_shared<ChartPreview>();
    fresh->document = doc->id;
    fresh->version = doc->version;
    fresh->selection = std::move(selection);
    fresh->kind = kind;
    // A refused build is cached as well, with no chart in it, so it is not tried again on each
    // frame while the key stays the same.
    if (engine::Outcome<engine::NewChart> built = engine::insert_chart_command(view.engine, kind))
      fresh->chart = std::move(built).value();
    lay_out_preview(*fresh, p, *doc->workbook);
    // The plain pointer is taken before the move, which leaves fresh empty.
    preview = fresh.get();
    dialog.cache = std::move(fresh);
  }
  return preview;
}

}  // namespace

void chart_preview(tk::Ui& ui, const std::vector<ChartChoice>& choices, Dialog& dialog,
                   const DialogView& view) {
  fixed_width_column(ui, kPreviewCard.x, [&](tk::Ui& column) {
    column.label(dialog.selected < choices.size() ? choices[dialog.selected].label : std::string());
    tk::Rect card = column.allocate_space(kPreviewCard);
    bool dark = ui_palette(column.ctx()).dark;
    PaintColor frame = dark ? PaintColor::from_rgb(0x48, 0x48, 0x48) : PaintColor::from_rgb(0xE0, 0xE0, 0xE0);
    column.painter().rect_filled(card, painter::CornerRadii::same(2), PaintColor::white());
    column.painter().rect_stroke(card, painter::CornerRadii::same(2), {1, frame});
    // The white card and its frame are painted first, so they remain when there is nothing to
    // preview.
    const ChartPreview* preview = chart_preview_model(dialog, view, column.painter());
    if (!preview || !preview->shapes) return;
    const model::Chart& c = preview->chart->chart;
    // These floors must match those in lay_out_preview, or the chart would be centred for a size
    // it was not laid out at.
    const float cw = std::max(c.anchor.width, 1.0f), ch = std::max(c.anchor.height, 1.0f);
    // Intersecting with the current clip keeps the chart inside the card without letting it paint
    // beyond what the column may show.
    tk::Painter clipped =
        column.painter().with_clip_rect(grid::intersect_rects(column.painter().clip_rect(), card));
    // The origin is half the scaled size away from the card's centre. A chart of 720 by 288 at 0.5
    // starts 180 left of it and 72 above it, which leaves 36 free at the top and bottom.
    chartview::paint_chart(clipped, card.center().x - cw * preview->scale / 2,
                           card.center().y - ch * preview->scale / 2, *preview->shapes, preview->scale);
  });
}

void insert_chart_dialog(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& confirmed,
                         bool& keep_open) {
  if (!dialog.values.is_object()) dialog.values = Json::object();
  chart_tab_row(ui, dialog);
  ui.add_space(6);
  ui.separator();
  ui.add_space(6);
  // Collected after the tab row, so a switch of tab shows the new entries in the same frame.
  std::vector<ChartChoice> choices = chart_choices(dialog);
  insert_chart_columns(
      ui, [&](tk::Ui& kinds) { chart_choice_list(kinds, choices, dialog, confirmed); },
      [&](tk::Ui& previews) { chart_preview(previews, choices, dialog, view); });
  ok_cancel_buttons(ui, confirmed, keep_open);
  if (!confirmed) return;
  // The body inserts; the window neither runs nor closes anything itself.
  confirmed = false;
  // Only a successful insert closes the dialog, so after an error the user can pick another kind.
  if (confirm_insert_chart(view, dialog, typed_runner(view.commands))) keep_open = false;
}

}  // namespace ui
