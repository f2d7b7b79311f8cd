/*
 * Turns range parameters into numbers in stages: a text is resolved to a rectangle, its cells are
 * read into series with any labels taken off, and the values are converted to doubles. The readers
 * at the end chain these stages for particular parameter sets. Each stage returns the first error
 * it meets and the callers pass it on, so the order of the checks decides which message the user
 * sees.
 */
#include "analysis/input_readers.h"

#include <nlohmann/json.hpp>

#include "analysis/tool_params.h"
#include "core/cell_error.h"
#include "core/text_space.h"
#include "model/sheet_cells.h"

namespace analysis {

namespace {

// An error value yields its display text and so can serve as a name. A value that cannot become
// text yields an empty string, which makes read_series keep the default name.
std::string label_text(const core::Value& v) {
  if (v.is_error()) return std::string(core::error_display_text(v.as_error()));
  core::CellResult<std::string> text = core::coerce_to_text(v);
  return text ? std::move(*text) : std::string();
}

// Gives null both without a workbook and for an index past the last sheet; the readers report the
// two cases with the same error.
const model::Sheet* input_sheet(const model::Workbook* wb, size_t index) {
  if (!wb || index >= wb->sheets.size()) return nullptr;
  return &*wb->sheets[index];
}

// A single cell passes as well, being one row and one column at once.
bool single_line(const core::RangeRef& r) { return r.rows() == 1 || r.cols() == 1; }

}  // namespace

ToolOutcome<whatif::InputRange> resolve_tool_text(const model::Workbook* wb, std::string_view text) {
  if (!wb) return no_tool_workbook();
  whatif::WhatIfResult<whatif::InputRange> range = whatif::resolve_input_range(*wb, text);
  if (const auto* error = std::get_if<whatif::WhatIfError>(&range)) return invalid_tool_params(error->message);
  return std::get<whatif::InputRange>(range);
}

// The first key with a non-blank text decides: if that text does not resolve, its error is
// returned and later keys are not tried. The list must not be empty, because the final message
// names its first key.
ToolOutcome<whatif::InputRange> resolve_tool_range(const model::Workbook* wb, const nlohmann::json& params,
                                                   std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) {
    const std::optional<std::string_view> text = tool_param_str(params, key);
    if (!text || core::trim_white_space(*text).empty()) continue;
    ToolOutcome<whatif::InputRange> range = resolve_tool_text(wb, *text);
    if (!range) return range;
    // The size is checked here, before a reader reserves memory for the cells. 1000 by 1000 cells
    // just pass; 1001 by 1000 are refused.
    if (range->range.rows() * range->range.cols() > kMaxInputCells)
      return invalid_tool_params("the input range is too large (1000000 cells at most)");
    return range;
  }
  if (!wb) return no_tool_workbook();
  return invalid_tool_params("missing `" + std::string(*keys.begin()) + "` (the input range)");
}

// Reads B2:C5 as two series of four values by columns, or four series of two by rows. The default
// name is asked for with the series index, counted from 0.
ToolOutcome<std::vector<InputSeries>> read_series(const model::Workbook* wb, const whatif::InputRange& input,
                                                  bool by_rows, bool labels,
                                                  const DefaultName& default_name) {
  const model::Sheet* sheet = input_sheet(wb, input.sheet);
  if (!sheet) return no_tool_workbook();
  const core::RangeRef& r = input.range;
  const uint64_t count = by_rows ? r.rows() : r.cols();
  const uint64_t length = by_rows ? r.cols() : r.rows();
  std::vector<InputSeries> out(count);
  for (uint64_t i = 0; i < count; ++i) {
    InputSeries& series = out[i];
    series.name = default_name(i);
    series.values.reserve(length);
    for (uint64_t k = 0; k < length; ++k) {
      // The outer index i picks the series and k the place within it, so the two swap between row
      // and column with the direction.
      const uint32_t row = by_rows ? r.start.row + uint32_t(i) : r.start.row + uint32_t(k);
      const uint32_t col = by_rows ? r.start.col + uint32_t(k) : r.start.col + uint32_t(i);
      series.values.push_back(model::cell_value(*sheet, row, col));
    }
    // The label is removed from the values even when it is blank. Every series thus loses one
    // value, and a series of one cell ends up empty.
    if (labels && !series.values.empty()) {
      std::string label = label_text(series.values.front());
      series.values.erase(series.values.begin());
      if (!core::trim_white_space(label).empty()) series.name = std::move(label);
    }
  }
  return out;
}

ToolOutcome<std::vector<core::Value>> read_cells(const model::Workbook* wb, const whatif::InputRange& input) {
  const model::Sheet* sheet = input_sheet(wb, input.sheet);
  if (!sheet) return no_tool_workbook();
  const core::RangeRef& r = input.range;
  std::vector<core::Value> out;
  out.reserve(r.rows() * r.cols());
  // Both ends of the range are inclusive. Going row by row means that for a range several columns
  // wide the first value is the top left cell, the one a caller drops as a label.
  for (uint32_t row = r.start.row; row <= r.end.row; ++row)
    for (uint32_t col = r.start.col; col <= r.end.col; ++col)
      out.push_back(model::cell_value(*sheet, row, col));
  return out;
}

// Skipped empties close up: the cells 1, empty, 3 give two numbers, and 3 moves to index 1.
// Callers that pair values by position must therefore pass false for skip_empty.
ToolOutcome<std::vector<double>> input_range_numbers(std::span<const core::Value> values, bool skip_empty) {
  std::vector<double> out;
  out.reserve(values.size());
  for (const core::Value& v : values) {
    if (v.is_number())
      out.push_back(v.as_number());
    else if (!(skip_empty && v.is_empty()))
      return failed_tool(std::string(kNonNumericInput));
  }
  return out;
}

// One bad cell in any series fails the whole call. With skip_empty the resulting series can differ
// in length.
ToolOutcome<std::vector<NumberSeries>> labelled_input_numbers(std::span<const InputSeries> series,
                                                              bool skip_empty) {
  std::vector<NumberSeries> out;
  out.reserve(series.size());
  for (const InputSeries& s : series) {
    ToolOutcome<std::vector<double>> numbers = input_range_numbers(s.values, skip_empty);
    if (!numbers) return numbers.error();
    out.push_back({s.name, std::move(*numbers)});
  }
  return out;
}

// The index counts from 0 and the name from 1, so 0 gives "Column 1".
std::string spaced_column_name(size_t i) { return "Column " + std::to_string(i + 1); }
std::string joined_column_name(size_t i) { return "Column" + std::to_string(i + 1); }

ToolOutcome<std::vector<NumberSeries>> read_variables(const model::Workbook* wb,
                                                      const nlohmann::json& params) {
  ToolOutcome<whatif::InputRange> range = resolve_tool_range(wb, params, {"range", "input"});
  if (!range) return range.error();
  const bool by_rows = grouped_by_rows(params);
  // The limit applies to whichever side becomes the series, and is checked before any cell is
  // read.
  if ((by_rows ? range->range.rows() : range->range.cols()) > kMaxVariables)
    return invalid_tool_params("too many variables (256 at most)");
  ToolOutcome<std::vector<InputSeries>> series =
      read_series(wb, *range, by_rows, tool_param_flag(params, "labels"), spaced_column_name);
  if (!series) return series.error();
  // Empty cells are refused here, so all the variables keep the same length and their values stay
  // matched by position.
  return labelled_input_numbers(*series, false);
}

// The orientation comes from the range's shape: more than one column means a single row, read by
// rows, and anything else is read as one column. Without a label the name is left empty.
ToolOutcome<NumberSeries> read_single_series(const model::Workbook* wb, const nlohmann::json& params) {
  ToolOutcome<whatif::InputRange> range = resolve_tool_range(wb, params, {"range", "input"});
  if (!range) return range.error();
  if (!single_line(range->range)) return failed_tool("Input range must be a single row or column.");
  ToolOutcome<std::vector<InputSeries>> series =
      read_series(wb, *range, range->range.cols() > 1, tool_param_flag(params, "labels"),
                  [](size_t) { return std::string(); });
  if (!series) return series.error();
  ToolOutcome<std::vector<double>> numbers = input_range_numbers(series->front().values, false);
  if (!numbers) return numbers.error();
  return NumberSeries{series->front().name, std::move(*numbers)};
}

// Returns raw cell values instead of numbers, which leaves the treatment of empty cells to the
// caller.
ToolOutcome<InputSeries> read_named_series(const model::Workbook* wb, const nlohmann::json& params,
                                           std::string_view key, std::string_view default_name) {
  ToolOutcome<whatif::InputRange> range = resolve_tool_range(wb, params, {key});
  if (!range) return range.error();
  if (!single_line(range->range)) return failed_tool("Input range must be a single row or column.");
  ToolOutcome<std::vector<InputSeries>> series =
      read_series(wb, *range, range->range.cols() > 1, tool_param_flag(params, "labels"),
                  [&](size_t) { return std::string(default_name); });
  if (!series) return series.error();
  if (series->empty()) return invalid_tool_params("empty input range");
  return std::move(series->front());
}

// Both ranges are resolved and read before either is converted, so a missing range2 is reported
// ahead of text found in range1.
ToolOutcome<std::pair<NumberSeries, NumberSeries>> read_two_sample_ranges(const model::Workbook* wb,
                                                                          const nlohmann::json& params,
                                                                          bool skip_empty) {
  ToolOutcome<InputSeries> first = read_named_series(wb, params, "range1", "Variable 1");
  if (!first) return first.error();
  ToolOutcome<InputSeries> second = read_named_series(wb, params, "range2", "Variable 2");
  if (!second) return second.error();
  ToolOutcome<std::vector<double>> a = input_range_numbers(first->values, skip_empty);
  if (!a) return a.error();
  ToolOutcome<std::vector<double>> b = input_range_numbers(second->values, skip_empty);
  if (!b) return b.error();
  // Counts what is left after labels and skipped empties. Five cells with a label and two blanks
  // still pass with two numbers. The two samples need not be of equal size here.
  if (a->size() < 2 || b->size() < 2) return failed_tool("Each input range needs at least two numbers.");
  return std::pair{NumberSeries{first->name, std::move(*a)}, NumberSeries{second->name, std::move(*b)}};
}

}  // namespace analysis
