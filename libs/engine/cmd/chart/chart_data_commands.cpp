/*
 * Rebinds a chart to other cells and moves charts between sheets. For a rebinding, the whole
 * request is first parsed into a DataBinding against the open workbook, so a bad reference fails
 * before the transaction starts. The callback then applies it in a fixed order: new series,
 * removals, categories. A move resolves the chart, the destination sheet and the cell beforehand,
 * and the callback takes the chart out of one list and appends it to the other.
 */
#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "chart/chart_edits.h"
#include "core/ascii.h"
#include "engine/cmd/chart/chart_edit_commands.h"
#include "engine/cmd/chart/chart_target.h"
#include "engine/cmd/insert/chart_source.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "formula/printer.h"
#include "model/workbook.h"

namespace engine {

namespace {

constexpr std::string_view kSelectData = "chart.selectData";

// Strips every leading sign, so `==A1` reads as `A1`.
std::string_view without_leading_equals(std::string_view text) {
  while (text.starts_with('=')) text.remove_prefix(1);
  return text;
}

struct ChartDataRange {
  size_t sheet = 0;
  core::RangeRef range;
};

// A reference such as =Sheet2!A1:D7 or B5: its sheet (the active one without
// a prefix) and its rectangle.
Outcome<ChartDataRange> sheet_range_from_text(const model::Workbook& wb, std::string_view text,
                                              std::string_view parse_message) {
  // The sheet name is split off first because only the rest parses as a range: `=Sheet2!B5` gives
  // the sheet `Sheet2` and the reference `B5`.
  const SheetPrefixSplit split = split_sheet_prefix(without_leading_equals(text));
  ChartDataRange out{wb.active_sheet, {}};
  if (split.sheet) {
    std::optional<size_t> index = model::sheet_index_by_name(wb, *split.sheet);
    if (!index) return invalid_params_error(kSelectData, "no such sheet");
    out.sheet = *index;
  }
  std::optional<core::RangeRef> range = core::parse_range_ref(split.reference);
  if (!range) return invalid_params_error(kSelectData, parse_message);
  out.range = *range;
  return out;
}

// `sheet` must be a valid index; callers pass one that sheet_range_from_text has found.
std::string quoted_sheet(const model::Workbook& wb, size_t sheet) {
  return formula::quote_sheet_name(wb.sheets[sheet]->name);
}

struct DataBinding {
  std::optional<std::vector<model::Series>> series;  // rebuilt from `range`
  std::string source;
  bool by_rows = false;
  bool set_categories = false;
  std::optional<std::string> categories;  // none clears them
  std::vector<uint32_t> remove;           // ascending, no repeats
};

Outcome<DataBinding> read_data_binding(const model::Workbook& wb, const nlohmann::json& params) {
  DataBinding out;
  if (std::optional<std::string_view> text = params_str(params, "range")) {
    Outcome<ChartDataRange> found = sheet_range_from_text(wb, *text, "not a range");
    if (!found) return std::move(found).error();
    const core::RangeRef range = found.value().range;
    // Multiplied in 64 bits so that a huge range cannot wrap round to a small count and pass the
    // limit.
    if (uint64_t(range.rows()) * range.cols() > kMaxChartCells)
      return invalid_params_error(kSelectData, kRangeTooLargeForChart);
    // Without `byRows`, series run along the rows only when the range is wider than its height
    // plus one. A1:F3 has 6 columns against 3 + 1, so it goes by rows; A1:D3 has 4 against 4 and
    // goes by columns.
    out.by_rows = params_bool(params, "byRows").value_or(range.cols() > range.rows() + 1);
    out.series = chart_series_from_range(*wb.sheets[found.value().sheet], range, out.by_rows);
    out.source = quoted_sheet(wb, found.value().sheet) + "!" + core::range_ref_text(range);
  }
  if (std::optional<std::string_view> text = params_str(params, "categories")) {
    out.set_categories = true;
    const std::string_view trimmed = core::trim_ascii(*text);
    // A blank text or a lone `=` leaves `categories` empty while `set_categories` is true, which
    // is how a request clears them rather than leaving them alone.
    if (!without_leading_equals(trimmed).empty()) {
      Outcome<ChartDataRange> found = sheet_range_from_text(wb, trimmed, "`categories` is not a range");
      if (!found) return std::move(found).error();
      out.categories = series_range_text(quoted_sheet(wb, found.value().sheet), found.value().range);
    }
  }
  if (params.is_object()) {
    if (auto it = params.find("removeSeries"); it != params.end() && it->is_array()) {
      for (const nlohmann::json& entry : *it) {
        // Negative numbers, fractions and other types are skipped. The signed test is needed
        // because a JSON value built from a signed integer is not marked unsigned even when it is
        // zero or more.
        if (!entry.is_number_unsigned() && !(entry.is_number_integer() && entry.get<int64_t>() >= 0))
          continue;
        const uint64_t v = entry.get<uint64_t>();
        // Capped, not truncated: 4294967296 cut to 32 bits would become 0 and name the first
        // series.
        out.remove.push_back(uint32_t(std::min<uint64_t>(v, UINT32_MAX)));
      }
      std::sort(out.remove.begin(), out.remove.end());
      out.remove.erase(std::unique(out.remove.begin(), out.remove.end()), out.remove.end());
    }
  }
  // Skipped entries do not count, so `removeSeries` holding only -1 ends here too.
  if (!out.series && !out.set_categories && out.remove.empty())
    return invalid_params_error(kSelectData, "missing `range`, `categories` or `removeSeries`");
  return out;
}

}  // namespace

CommandResult cmd_chart_select_data(Engine& engine, const nlohmann::json& params) {
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook || doc->workbook->active_sheet >= doc->workbook->sheets.size())
    return no_workbook_error();
  Outcome<DataBinding> read = read_data_binding(*doc->workbook, params);
  if (!read) return std::move(read).error();
  DataBinding& binding = read.value();
  Outcome<ChartTarget> found = resolve_chart_param(engine, params);
  if (!found) return std::move(found).error();
  const ChartTarget target = found.value();

  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    Outcome<model::Chart*> got = chart_mut_at(ctx.workbook, target);
    if (!got) return std::move(got).error();
    model::Chart& chart = *got.value();
    if (binding.series) {
      // Moves the series and source out of `binding`, so the callback relies on running only once.
      chart.series = std::move(*binding.series);
      scatter_first_series_as_x(chart.kind, chart.series);
      chart.source = std::move(binding.source);
      chart.by_rows = binding.by_rows;
    }
    // Positions count in the rebuilt list when a range was given, else in the chart's existing
    // one.
    chart::remove_series_at(chart, binding.remove);
    // Comes last, so these categories replace those read from the range.
    if (binding.set_categories) {
      for (model::Series& s : chart.series) s.categories = binding.categories;
    }
    return chart_result(chart);
  });
}

CommandResult cmd_chart_move(Engine& engine, const nlohmann::json& params) {
  Outcome<ChartTarget> found = resolve_chart_param(engine, params);
  if (!found) return std::move(found).error();
  const ChartTarget from = found.value();
  // Dereferenced without a check because resolve_chart_param succeeds only with an open workbook.
  const model::Workbook& wb = *active_document_or_null(engine)->workbook;
  size_t to = from.sheet;
  if (std::optional<std::string_view> name = params_str(params, "sheet")) {
    std::optional<size_t> index = model::sheet_index_by_name(wb, *name);
    if (!index) return invalid_params_error("chart.move", "no such sheet");
    to = *index;
  }
  // Parsed against the destination sheet, so `to` must be settled first.
  Outcome<std::optional<core::CellRef>> at = parse_cell_param(engine, params, "at", to);
  if (!at) return std::move(at).error();
  const std::optional<core::CellRef> cell = at.value();

  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    Outcome<model::Chart*> got = chart_mut_at(ctx.workbook, from);
    if (!got) return std::move(got).error();
    // The chart is moved out before its emptied slot is erased. Since it is appended afterwards, a
    // move within one sheet puts it last, where commands without a chart id will find it.
    model::Chart chart = std::move(*got.value());
    std::vector<model::Chart>& source = ctx.workbook.sheets[from.sheet].mut().charts;
    source.erase(source.begin() + ptrdiff_t(from.index));
    if (cell) chart.anchor.cell = *cell;
    Outcome<model::Sheet*> dest = sheet_mut_or_error(ctx.workbook, to);
    if (!dest) return std::move(dest).error();
    dest.value()->charts.push_back(std::move(chart));
    return nlohmann::json();
  });
}

}  // namespace engine
