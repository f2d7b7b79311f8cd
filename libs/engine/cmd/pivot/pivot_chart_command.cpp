// Adding a PivotChart: a chart bound to a PivotTable whose series follow
// its report.

#include <fmt/format.h>

#include <algorithm>

#include "core/ascii.h"
#include "core/text_space.h"
#include "engine/cmd/insert/chart_source.h"
#include "engine/cmd/pivot/pivot_commands.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/sheet.h"
#include "pivot/charts.h"
#include "pivot/compute.h"
#include "pivot/reference_texts.h"
#include "pivot/refresh.h"

namespace engine {
namespace {

// Adds a chart to the sheet that holds a PivotTable, with series built from the PivotTable's
// computed report. The target is looked for first as a cell inside a report, then through the
// shared PivotTable lookup. All checks, the report and the chart itself are done on the read-only
// workbook, and the edit at the end just appends the finished chart. The PivotTable needs a last
// range before this can work, because the series and the default place are both counted from it.
constexpr float kDefaultChartWidth = 480;
constexpr float kDefaultChartHeight = 288;

// The PivotTable whose report covers (or is anchored at) a cell given as
// text; none when the text is no cell on an existing sheet.
std::optional<Outcome<PivotTarget>> target_by_cell(const model::Workbook& wb, const std::string& text) {
  std::string_view cell_text = text;
  size_t sheet = wb.active_sheet;
  // The last `!` splits the text, so a quoted sheet name may contain one: 'A!B'!C3 gives the sheet
  // A!B and the cell C3.
  if (const size_t bang = text.rfind('!'); bang != std::string::npos) {
    std::string name(core::trim_white_space(std::string_view(text).substr(0, bang)));
    if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') {
      std::string unquoted;
      for (size_t i = 1; i + 1 < name.size(); ++i) {
        unquoted += name[i];
        // A doubled quote stands for one, so 'Q1''s' becomes Q1's. The bound on `i + 2` keeps the
        // closing quote from being taken as half of a pair.
        if (name[i] == '\'' && i + 2 < name.size() && name[i + 1] == '\'') ++i;
      }
      name = std::move(unquoted);
    }
    const std::optional<size_t> found = model::sheet_index_by_name(wb, name);
    // An empty result means "not a cell", which lets the caller try the whole text as a name or
    // id.
    if (!found) return std::nullopt;
    sheet = *found;
    cell_text = std::string_view(text).substr(bang + 1);
  }
  std::string plain(core::trim_white_space(cell_text));
  std::erase(plain, '$');
  const std::optional<core::CellRefPrefix> prefix = core::parse_cell_ref_prefix(plain);
  // Anything left after the cell reference means that the text isn't a cell.
  if (!prefix || !prefix->rest.empty() || sheet >= wb.sheets.size()) return std::nullopt;
  const core::CellRef cell{prefix->row, prefix->col};
  const std::vector<model::PivotTable>& pivots = wb.sheets[sheet]->pivots;
  for (size_t p = 0; p < pivots.size(); ++p) {
    const std::optional<core::RangeRef>& r = pivots[p].last_range;
    const bool inside = r && cell.row >= r->start.row && cell.row <= r->end.row && cell.col >= r->start.col &&
                        cell.col <= r->end.col;
    // The anchor test also finds a PivotTable that has no last range yet.
    if (inside || pivots[p].anchor == cell) return Outcome<PivotTarget>(PivotTarget{sheet, p});
  }
  // A valid cell outside every report is an error and not an empty result, so the caller doesn't
  // go on to the general lookup with it.
  return Outcome<PivotTarget>(
      invalid_params_error_owned("insert.pivotChart", fmt::format("{} is not in a PivotTable", text)));
}

// A number out of range is pulled in, not refused: 5 gives 10 and 20000 gives 10000. A missing or
// non-number value gives the fallback.
float clamped_size(const nlohmann::json& params, std::string_view key, float fallback) {
  if (!params.is_object()) return fallback;
  auto it = params.find(std::string(key));
  if (it == params.end() || !it->is_number()) return fallback;
  return float(std::clamp(it->get<double>(), 10.0, 10000.0));
}

std::string text_or_empty(const nlohmann::json& params, std::string_view key,
                          std::string_view fallback = {}) {
  if (!params.is_object()) return std::string(fallback);
  auto it = params.find(std::string(key));
  return it != params.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}

}  // namespace

CommandResult cmd_insert_pivot_chart(Engine& engine, const nlohmann::json& params) {
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  const model::Workbook& wb = *doc->workbook;
  // Three outcomes: empty when the text is no cell, an error when the cell is in no report, or the
  // target found.
  std::optional<Outcome<PivotTarget>> by_cell;
  if (params.is_object() && params.contains("pivot") && params["pivot"].is_string())
    by_cell = target_by_cell(wb, params["pivot"].get<std::string>());
  Outcome<PivotTarget> target = by_cell ? std::move(*by_cell) : resolve_pivot_target(engine, params);
  if (!target) return std::move(target).error();
  const PivotTarget at = target.value();
  if (at.sheet >= wb.sheets.size() || at.pivot >= wb.sheets[at.sheet]->pivots.size())
    return failed_error(std::string(pivot::kNoSuchPivot));
  const model::Sheet& sheet = *wb.sheets[at.sheet];
  const model::PivotTable& p = sheet.pivots[at.pivot];
  // Checked first because the range is dereferenced below without another test.
  if (!p.last_range) return failed_error("Refresh the PivotTable before adding a PivotChart.");
  core::Result<pivot::PivotReport> report = pivot::pivot_compute_report(wb, p, at.sheet);
  if (!report) return failed_error(report.error());
  if (report->data_rows.empty() || report->column_series.empty())
    return failed_error(
        "Add a field to the Values area and one to Rows or Columns before creating a PivotChart.");
  std::vector<model::Series> series =
      pivot::build_pivot_chart_series(sheet.name, p.last_range->start.row, p.last_range->start.col, *report);
  const model::ChartKind kind =
      parse_chart_kind(text_or_empty(params, "type", "column"), text_or_empty(params, "subtype"));
  Outcome<std::optional<core::CellRef>> place = parse_cell_param_active(engine, params, "at");
  if (!place) return std::move(place).error();
  // By default the chart starts level with the report's top row, one empty column to its right: an
  // end column of 4 gives column 6. The minimum keeps it on the sheet.
  const core::CellRef cell = place.value().value_or(
      core::CellRef{p.last_range->start.row, std::min<uint32_t>(p.last_range->end.col + 2, core::kLastCol)});

  model::Chart chart;
  chart.id = model::next_object_id(wb);
  chart.kind = kind;
  chart.anchor.cell = cell;
  chart.anchor.width = clamped_size(params, "width", kDefaultChartWidth);
  chart.anchor.height = clamped_size(params, "height", kDefaultChartHeight);
  if (const std::optional<model::AnchorMode> mode = parse_anchor_mode_param(params))
    chart.anchor.mode = *mode;
  // Null asks for a chart without a title, while a missing title gets a default text, so the two
  // are kept apart.
  const nlohmann::json* title = params.is_object() && params.contains("title") ? &params["title"] : nullptr;
  if (title && title->is_null())
    chart.title.reset();
  else if (title && title->is_string())
    chart.title = title->get<std::string>();
  else
    chart.title = series.size() == 1 ? "Total" : "Chart Title";
  const bool round = kind == model::ChartKind::Pie || kind == model::ChartKind::Doughnut;
  chart.legend = round ? model::LegendPos::Right : model::LegendPos::Bottom;
  chart.gridlines = !(round || kind == model::ChartKind::Funnel || kind == model::ChartKind::Treemap ||
                      kind == model::ChartKind::Sunburst);
  chart.style = model::kNewChartStyle;
  // Stores the link as text made from the sheet and PivotTable names, not as an index.
  chart.pivot = pivot::qualified_range_text(sheet.name, p.name);
  // Counted before the move on the next line, after which `series` no longer has dependable
  // contents.
  const size_t count = series.size();
  chart.series = std::move(series);
  // Copied so that the edit callback doesn't read through `p`, which refers into the workbook
  // being edited.
  const std::string name = p.name;
  const uint32_t id = chart.id;
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    // The sheet is fetched again through the edit context, since the reference used above is
    // const.
    Outcome<model::Sheet*> target_sheet = sheet_mut_or_error(ctx.workbook, at.sheet);
    if (!target_sheet) return std::move(target_sheet).error();
    target_sheet.value()->charts.push_back(chart);
    return nlohmann::json{{"chart", id}, {"pivot", name}, {"series", count}};
  });
}

}  // namespace engine
