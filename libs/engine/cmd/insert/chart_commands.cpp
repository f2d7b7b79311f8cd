/*
 * Builds, finds and changes the charts of a workbook's sheets. Inserting has two phases:
 * insert_chart_command reads the engine and returns a finished chart without changing the
 * workbook, and add_chart then appends it in one transaction. The commands that change or delete a
 * chart first get its location from find_chart_param and index the chart list with it inside the
 * transaction, so the list must not change in between. Switching rows and columns rebuilds the
 * series from the chart's recorded or inferred source range.
 */
#include "engine/cmd/insert/chart_commands.h"
#include "engine/cmd/command_params.h"

#include <algorithm>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "chart/chart_title.h"
#include "engine/cmd/insert/chart_recommend.h"
#include "engine/cmd/insert/chart_source.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "formula/printer.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace engine {

namespace {

using model::ChartKind;

constexpr float kDefaultChartWidth = 480;
constexpr float kDefaultChartHeight = 288;
constexpr double kMinChartSide = 20;
constexpr double kMaxChartSide = 10'000;

// Null both when no document is active and when the active one holds no workbook, so callers need
// a single test.
const model::Workbook* open_workbook(const Engine& engine) {
  const Document* doc = active_document_or_null(engine);
  return doc ? doc->workbook.get() : nullptr;
}

// Every other word, "bottom" included, gives the bottom position, so a misspelt word is no error.
model::LegendPos legend_from_word(std::string_view word) {
  if (word == "none") return model::LegendPos::None;
  if (word == "top") return model::LegendPos::Top;
  if (word == "left") return model::LegendPos::Left;
  if (word == "right") return model::LegendPos::Right;
  return model::LegendPos::Bottom;
}

// A text sets the title; any other value removes it; an absent key keeps it.
void set_optional_text(std::optional<std::string>& field, const nlohmann::json& params,
                       std::string_view key) {
  if (!has_key(params, key)) return;
  if (auto text = params_str(params, key)) {
    field = std::string(*text);
  } else {
    field.reset();
  }
}

// Limits a side to 20 through 10000: 5 becomes 20 and 20000 becomes 10000.
float clamped_side(double v) { return float(std::clamp(v, kMinChartSide, kMaxChartSide)); }

}  // namespace

// Works on a copy and overwrites a value already under the key. Parameters that are no object are
// replaced by an empty one, because indexing an array or a number by key would throw.
nlohmann::json params_with_key(const nlohmann::json& params, std::string_view key, nlohmann::json value) {
  nlohmann::json out = params.is_object() ? params : nlohmann::json::object();
  out[std::string(key)] = std::move(value);
  return out;
}

Outcome<NewChart> insert_chart_command(const Engine& engine, const nlohmann::json& params) {
  Outcome<core::RangeRef> source = chart_source_range(engine, params);
  if (!source) return std::move(source).error();
  const core::RangeRef range = source.value();
  // Tested before the recommendation and the series are worked out, so an oversized range costs no
  // such work.
  if (range.rows() * range.cols() > kMaxChartCells)
    return invalid_params_error("insert.chart", kRangeTooLargeForChart);

  std::string type(params_str(params, "type").value_or("column"));
  std::string subtype(params_str(params, "subtype").value_or(""));
  // "auto" takes the first recommendation for both type and subtype, so a subtype given along with
  // it is ignored.
  if (type == "auto") {
    Outcome<std::vector<ChartRecommendation>> best = recommend_chart_types(engine, params);
    if (!best) return std::move(best).error();
    type = best.value().front().type;
    subtype = best.value().front().subtype;
  }

  Outcome<size_t> sheet_index = resolve_sheet_param(engine, params);
  if (!sheet_index) return std::move(sheet_index).error();
  const model::Workbook* wb = open_workbook(engine);
  if (!wb || sheet_index.value() >= wb->sheets.size()) return no_workbook_error();
  const size_t si = sheet_index.value();
  const model::Sheet& sheet = *wb->sheets[si];

  NewChart out;
  out.sheet = si;
  model::Chart& chart = out.chart;
  // Series run along rows only when the range is at least two columns wider than it is tall: 4
  // rows by 6 columns go by rows, 4 by 5 by columns.
  chart.by_rows = range.cols() > range.rows() + 1;
  chart.kind = parse_chart_kind(type, subtype);
  chart.series = chart_series_from_range(sheet, range, chart.by_rows);
  // A selection of several areas charts them together where they fit.
  if (const Document* doc = active_document_or_null(engine);
      doc && !params.contains("range") && si == wb->active_sheet) {
    // The limit is applied again to the sum, since several areas can pass it together even when
    // `range` did not. Cells in overlapping areas count once for each area. Over the limit, or
    // when the areas do not join, the series made from `range` stay.
    uint64_t cells = 0;
    for (const core::RangeRef& a : doc->selection.ranges) cells += a.rows() * a.cols();
    if (cells <= kMaxChartCells)
      if (auto joined = chart_series_from_areas(sheet, doc->selection.ranges)) {
        chart.by_rows = false;
        chart.series = std::move(*joined);
      }
  }
  // Runs once the kind and the final series are both settled, because it works on the two
  // together.
  scatter_first_series_as_x(chart.kind, chart.series);
  chart.id = model::next_object_id(*wb);

  // Without `at` the chart starts in the first row of the data: with a last data column of index 2
  // it lands in column 4.
  Outcome<std::optional<core::CellRef>> at = parse_cell_param(engine, params, "at", si);
  if (!at) return std::move(at).error();
  // Two columns right of the data, kept inside the sheet.
  chart.anchor.cell = at.value().value_or(
      core::CellRef{range.start.row, std::min<uint32_t>(range.end.col + 2, core::kLastCol)});

  std::optional<std::string> given;
  if (auto title = params_str(params, "title")) given = std::string(*title);
  // Needs the finished series and the anchor cell, both of which it is handed. A title that is
  // absent or not text leaves `given` empty.
  chart.title = chart::chart_default_title(std::move(given), {chart.series, *wb, si, chart.anchor.cell});

  const std::optional<double> width = params_f64(params, "width");
  const std::optional<double> height = params_f64(params, "height");
  chart.anchor.width = width ? float(*width) : kDefaultChartWidth;
  chart.anchor.height = height ? float(*height) : kDefaultChartHeight;
  chart.anchor.mode = parse_anchor_mode_param(params).value_or(model::AnchorMode::MoveAndSize);

  const bool round = chart.kind == ChartKind::Pie || chart.kind == ChartKind::Doughnut;
  chart.legend = round ? model::LegendPos::Right : model::LegendPos::Bottom;
  chart.data_labels = false;
  // Pie, doughnut, funnel, treemap and sunburst charts start without gridlines; of these only the
  // first two take the legend on the right.
  chart.gridlines = !(round || chart.kind == ChartKind::Funnel || chart.kind == ChartKind::Treemap ||
                      chart.kind == ChartKind::Sunburst);
  chart.style = model::kNewChartStyle;
  // Stored as sheet name, "!" and range, the form that cmd_chart_switch_row_column later splits
  // again.
  chart.source = formula::quote_sheet_name(sheet.name) + "!" + core::range_ref_text(range);
  return out;
}

// Looks on the active sheet only. With no id it picks the last chart in the list, which is the
// newest, as add_chart appends. The result is a position, not an id, and goes stale as soon as a
// chart before it is removed.
Outcome<ChartLocation> find_chart_param(const Engine& engine, const nlohmann::json& params) {
  const model::Workbook* wb = open_workbook(engine);
  if (!wb || wb->active_sheet >= wb->sheets.size()) return no_workbook_error();
  const size_t si = wb->active_sheet;
  const std::vector<model::Chart>& charts = wb->sheets[si]->charts;
  if (std::optional<uint32_t> id = params_u32(params, "chart")) {
    for (size_t i = 0; i < charts.size(); ++i) {
      if (charts[i].id == *id) return ChartLocation{si, i};
    }
    return invalid_params_error("chart", "no such chart");
  }
  if (charts.empty()) return invalid_params_error("chart", "no such chart");
  return ChartLocation{si, charts.size() - 1};
}

namespace {

CommandResult add_chart(Engine& engine, const nlohmann::json& params) {
  // The chart is complete before the edit begins, so a bad parameter returns here without starting
  // a transaction.
  Outcome<NewChart> made = insert_chart_command(engine, params);
  if (!made) return std::move(made).error();
  NewChart& fresh = made.value();
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    Outcome<model::Sheet*> sheet = sheet_mut_or_error(ctx.workbook, fresh.sheet);
    if (!sheet) return std::move(sheet).error();
    // Read before the chart is moved into the sheet, since `fresh.chart` must not be relied on
    // afterwards.
    const uint32_t id = fresh.chart.id;
    sheet.value()->charts.push_back(std::move(fresh.chart));
    return nlohmann::json{{"chart", id}};
  });
}

}  // namespace

CommandResult cmd_insert_chart(Engine& engine, const nlohmann::json& params) {
  CommandResult added = add_chart(engine, params);
  // The user's own Insert Chart selects the new chart; one another command
  // runs inside itself leaves the selection to that command.
  if (added) {
    if (std::optional<uint32_t> id = params_u32(added.value(), "chart"))
      queue_own_command_effect(engine, UiEffect::Kind::SelectChart, *id);
  }
  return added;
}

CommandResult cmd_insert_recommended_charts(Engine& engine, const nlohmann::json& params) {
  // An explicit type is kept; otherwise "auto" is filled in, which makes insert_chart_command ask
  // for a recommendation.
  if (has_key(params, "type")) return add_chart(engine, params);
  return add_chart(engine, params_with_key(params, "type", "auto"));
}

CommandResult cmd_chart_set(Engine& engine, const nlohmann::json& params) {
  Outcome<ChartLocation> found = find_chart_param(engine, params);
  if (!found) return std::move(found).error();
  const ChartLocation loc = found.value();
  // Parsed outside the transaction, so a bad cell reference fails before any field is changed.
  Outcome<std::optional<core::CellRef>> at = parse_cell_param(engine, params, "at", loc.sheet);
  if (!at) return std::move(at).error();

  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    Outcome<model::Sheet*> sheet = sheet_mut_or_error(ctx.workbook, loc.sheet);
    if (!sheet) return std::move(sheet).error();
    model::Chart& chart = sheet.value()->charts[loc.index];
    // The subtype counts only together with a type; given alone it changes nothing.
    if (auto type = params_str(params, "type"))
      chart.kind = parse_chart_kind(*type, params_str(params, "subtype").value_or(""));
    set_optional_text(chart.title, params, "title");
    if (auto legend = params_str(params, "legend")) chart.legend = legend_from_word(*legend);
    if (auto labels = params_bool(params, "dataLabels")) chart.data_labels = *labels;
    if (auto grid = params_bool(params, "gridlines")) chart.gridlines = *grid;
    // Held to 1 through 16: 0 becomes 1 and 40 becomes 16.
    if (auto style = params_u32(params, "style")) chart.style = std::clamp<uint32_t>(*style, 1, 16);
    set_optional_text(chart.x_title, params, "xTitle");
    set_optional_text(chart.y_title, params, "yTitle");
    if (at.value()) chart.anchor.cell = *at.value();
    if (auto w = params_f64(params, "width")) chart.anchor.width = clamped_side(*w);
    if (auto h = params_f64(params, "height")) chart.anchor.height = clamped_side(*h);
    if (auto dx = params_f64(params, "dx")) chart.anchor.dx = float(*dx);
    if (auto dy = params_f64(params, "dy")) chart.anchor.dy = float(*dy);
    return nlohmann::json();
  });
}

CommandResult cmd_chart_switch_row_column(Engine& engine, const nlohmann::json& params) {
  Outcome<ChartLocation> found = find_chart_param(engine, params);
  if (!found) return std::move(found).error();
  const ChartLocation loc = found.value();

  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    const model::Workbook& wb = ctx.workbook;
    const model::Chart& current = wb.sheets[loc.sheet]->charts[loc.index];
    std::string source_text;
    bool by_rows = false;
    // The recorded source and its orientation are used as a pair. Without a record both are
    // inferred from the series, and when that fails too the chart stays as it is and the result is
    // null.
    if (current.source) {
      source_text = *current.source;
      by_rows = current.by_rows;
    } else if (auto inferred = infer_chart_source(current.series)) {
      source_text = std::move(inferred->source);
      by_rows = inferred->by_rows;
    } else {
      return nlohmann::json();
    }

    SheetPrefixSplit split = split_sheet_prefix(source_text);
    // A source without a sheet name, or with one that is not found, is read from the chart's own
    // sheet.
    size_t data_sheet = loc.sheet;
    if (split.sheet) {
      if (auto index = model::sheet_index_by_name(wb, *split.sheet)) data_sheet = *index;
    }
    std::optional<core::RangeRef> rect = core::parse_range_ref(split.reference);
    if (!rect) return nlohmann::json();
    const model::Sheet& data = *wb.sheets[data_sheet];
    // Cuts a source of whole columns or rows down to the used cells: rows 0 to 1048575 with data
    // ending at row 9 become 0 to 9. The max with the start keeps at least one row and column when
    // the data ends before the range begins.
    if (std::optional<core::RangeRef> used = model::used_range(data)) {
      rect->end.row = std::max(rect->start.row, std::min(rect->end.row, used->end.row));
      rect->end.col = std::max(rect->start.col, std::min(rect->end.col, used->end.col));
    }
    // Tested after the cut, so a whole-column source is measured by the cells it really uses.
    if (rect->rows() * rect->cols() > kMaxChartCells)
      return invalid_params_error("chart.switchRowColumn", kRangeTooLargeForChart);

    std::vector<model::Series> series = chart_series_from_range(data, *rect, !by_rows);
    Outcome<model::Sheet*> sheet = sheet_mut_or_error(ctx.workbook, loc.sheet);
    if (!sheet) return std::move(sheet).error();
    model::Chart& chart = sheet.value()->charts[loc.index];
    // The source text is recorded uncut, so rows added later are covered by the next switch. An
    // inferred source is recorded as well, together with the new orientation, and needs no
    // inferring next time.
    chart.source = std::move(source_text);
    chart.by_rows = !by_rows;
    chart.series = std::move(series);
    scatter_first_series_as_x(chart.kind, chart.series);
    return nlohmann::json();
  });
}

CommandResult cmd_chart_delete(Engine& engine, const nlohmann::json& params) {
  Outcome<ChartLocation> found = find_chart_param(engine, params);
  if (!found) return std::move(found).error();
  const ChartLocation loc = found.value();
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    Outcome<model::Sheet*> sheet = sheet_mut_or_error(ctx.workbook, loc.sheet);
    if (!sheet) return std::move(sheet).error();
    std::vector<model::Chart>& charts = sheet.value()->charts;
    // Later charts move down one position, while their ids stay the same.
    charts.erase(charts.begin() + std::ptrdiff_t(loc.index));
    return nlohmann::json();
  });
}

}  // namespace engine
