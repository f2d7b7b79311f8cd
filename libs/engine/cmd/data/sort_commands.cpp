/*
 * Works out what to sort, by which lines and whether a header stays put, then reorders the block
 * as one edit. sort_target comes first, because keys are read relative to its range and checked
 * against it. The full sort command reads a list of keys and opens the dialog when it has none;
 * the ascending and descending commands build a single key from a column or the active cell. Both
 * paths end in sort_range_command, which takes off the header line and runs the sort.
 */
#include "engine/cmd/data/sort_commands.h"

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "datatools/header.h"
#include "datatools/range_sort.h"
#include "engine/cmd/data/data_target.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/sheet_cells.h"
#include "model/table.h"

namespace engine {
namespace {

// Checked in cmd_data_sort only; sort_range_command does not count its keys, so other callers must
// keep to the limit.
constexpr size_t kMaxSortKeys = 64;
// Counted without the header line, and the limit itself still passes: 20 columns of 1,000,000 data
// rows are accepted.
constexpr uint64_t kMaxSortCells = 20'000'000;

// A column written as letters, any number of leading "$" dropped: A to XFD.
std::optional<uint32_t> column_from_letters(std::string_view text) {
  while (!text.empty() && text.front() == '$') text.remove_prefix(1);
  if (text.empty() || text.size() > 3) return std::nullopt;
  auto number = core::parse_column_letters(text);
  if (!number) return std::nullopt;
  // The parsed number counts from 1 and indexes from 0, so "C" is 3 and becomes 2.
  return *number - 1;
}

// The key's line: letters name an absolute column; an integer is an offset
// from the range's first column (first row when sorting columns).
std::optional<uint32_t> key_line(const nlohmann::json& column, uint32_t first) {
  if (column.is_string()) return column_from_letters(column.get_ref<const std::string&>());
  if (auto k = non_negative_integer(column)) {
    // Added in 64 bits so that a sum beyond uint32_t shows. With first 2, an offset of 1 gives 3,
    // column D.
    const uint64_t sum = uint64_t(first) + *k;
    // The test on *k itself catches offsets so large that even the 64-bit sum wraps: first 5 plus
    // 2^64 - 3 comes out as 2.
    if (*k < (uint64_t(1) << 32) && sum <= std::numeric_limits<uint32_t>::max()) return uint32_t(sum);
  }
  return std::nullopt;
}

// Three outcomes: a key, an error that stops the command, or neither, in which case the caller
// skips the element.
struct KeyRead {
  std::optional<datatools::SortKey> key;
  std::optional<EngineError> error;
};

// Reads one entry of `keys` into a zero-based absolute line inside `range`. With `columns` set the
// lines are rows, and a one-based `row` number is tried before `column`: in B3:E8, row 4 becomes
// index 3, within 2 to 7.
KeyRead read_sort_key(const nlohmann::json& element, const core::RangeRef& range, bool columns) {
  KeyRead out;
  if (!element.is_object() || element.empty()) return out;
  datatools::SortKey key;
  bool have_index = false;
  if (columns && element.contains("row")) {
    if (auto v = non_negative_integer(element["row"])) {
      // The upper bound keeps the cast below exact; 2^32 + 1 less one would otherwise be cut to
      // index 0.
      if (*v < 1 || *v > std::numeric_limits<uint32_t>::max()) {
        out.error = invalid_params_error("data.sort", "sort key row must be 1 or greater");
        return out;
      }
      key.index = uint32_t(*v - 1);
      if (key.index < range.start.row || key.index > range.end.row) {
        out.error = invalid_params_error(
            "data.sort", fmt::format("sort key row {} lies outside the range {} (rows {} to {})", *v,
                                     core::range_ref_text(range), range.start.row + 1, range.end.row + 1));
        return out;
      }
      have_index = true;
    }
  }
  if (!have_index) {
    if (!element.contains("column")) return out;
    const nlohmann::json& column = element["column"];
    // The bounds follow the key's axis: a sort that moves columns compares along a row, so its
    // keys are rows.
    const uint32_t first = columns ? range.start.row : range.start.col;
    const uint32_t last = columns ? range.end.row : range.end.col;
    auto line = key_line(column, first);
    // A key the sort cannot use is refused: dropped or clamped, the sort
    // would run by other keys and still answer success.
    if (!line) {
      out.error = invalid_params_error(
          "data.sort",
          fmt::format("sort key column {} is not a column: give its letters, such as \"B\"", column.dump()));
      return out;
    }
    if (*line < first || *line > last) {
      // Messages name lines as the user sees them: rows from 1, columns by letters.
      auto name = [&](uint32_t at) { return columns ? std::to_string(at + 1) : core::column_letters(at); };
      out.error = invalid_params_error(
          "data.sort", fmt::format("sort key {} {} lies outside the range {} ({} {} to {})",
                                   columns ? "row" : "column", name(*line), core::range_ref_text(range),
                                   columns ? "rows" : "columns", name(first), name(last)));
      return out;
    }
    key.index = *line;
  }
  if (auto order = params_str(element, "order")) {
    // Any other word would sort ascending and answer success.
    if (*order != "asc" && *order != "desc") {
      out.error = invalid_params_error(
          "data.sort", fmt::format("sort key order `{}` must be \"asc\" or \"desc\"", *order));
      return out;
    }
    key.descending = *order == "desc";
  }
  if (auto by = params_str(element, "by")) key.by = std::string(*by);
  // Entries that are not strings are left out; the others keep their order.
  if (auto it = element.find("customList"); it != element.end() && it->is_array()) {
    std::vector<std::string> list;
    for (const nlohmann::json& entry : *it)
      if (entry.is_string()) list.push_back(entry.get<std::string>());
    key.custom_list = std::move(list);
  }
  out.key = std::move(key);
  return out;
}

// Needs an active document, since `doc` is used without a test; callers have a range from
// sort_target by then. A sheet that cannot be found counts as having no header.
bool header_of(const Engine& engine, const core::RangeRef& range) {
  const Document* doc = active_document_or_null(engine);
  const model::Sheet* sheet = model::sheet_at(*doc->workbook, doc->workbook->active_sheet);
  return sheet && datatools::detect_header(*doc->workbook, *sheet, range);
}

// Sorts nothing: it queues a UI effect with the range and header already filled in, and answers
// null as a success.
CommandResult open_sort_dialog(Engine& engine, const core::RangeRef& range, bool header) {
  UiEffect effect;
  effect.kind = UiEffect::Kind::OpenDialog;
  effect.dialog = "sort";
  effect.params = nlohmann::json{{"range", core::range_ref_text(range)}, {"header", header}};
  engine.ui_effects.push_back(std::move(effect));
  return nlohmann::json();
}

// `range` includes the header row, which sort_range_command later takes off.
struct FilterList {
  core::RangeRef range;
  bool header = true;
};

// The list whose filter arrow stands over `column`, for a column named while
// the active cell lies in no list: the sheet's AutoFilter when it spans the
// column, else the one table that does. Its first row is the arrows' row.
std::optional<FilterList> filter_list_of_column(const Engine& engine, uint32_t column) {
  const Document* doc = active_document_or_null(engine);
  const model::Sheet* sheet = doc ? model::sheet_at(*doc->workbook, doc->workbook->active_sheet) : nullptr;
  if (!sheet) return std::nullopt;
  const core::CellRef active = doc->selection.active;
  // An active cell inside a table means sort_target's choice stands; the same goes for one inside
  // the AutoFilter below.
  if (model::table_at(*sheet, active.row, active.col)) return std::nullopt;
  auto spans = [&](const core::RangeRef& r) { return r.start.col <= column && column <= r.end.col; };
  if (sheet->autofilter) {
    const core::RangeRef& range = sheet->autofilter->range;
    if (range.contains(active)) return std::nullopt;
    // The AutoFilter is tried before the tables, so it wins when a table spans the same column.
    if (spans(range)) return FilterList{range, true};
  }
  std::optional<FilterList> found;
  for (const model::Table& table : sheet->tables) {
    // A table without a header row is passed over, as the result promises that the first row is a
    // header.
    if (!table.header_row || !spans(table.range)) continue;
    if (found) return std::nullopt;  // two tables: the column names no one list
    found = FilterList{model::table_filter_range(table), true};
  }
  return found;
}

// The sheet's AutoFilter list when one cell inside it is all that is
// selected. The block around that cell may run on into a title above or a
// totals row below, and its first row may not look like a header; sorting
// it would move those rows into the data.
std::optional<FilterList> filter_list_at_active_cell(const Engine& engine, const nlohmann::json& params) {
  // A range named by the caller always wins over the AutoFilter list.
  if (params.is_object() && params.contains("range")) return std::nullopt;
  const Document* doc = active_document_or_null(engine);
  const model::Sheet* sheet = doc ? model::sheet_at(*doc->workbook, doc->workbook->active_sheet) : nullptr;
  if (!sheet || !sheet->autofilter) return std::nullopt;
  const core::CellRef active = doc->selection.active;
  if (model::table_at(*sheet, active.row, active.col)) return std::nullopt;
  if (!doc->selection.ranges.empty()) {
    // Only the last selected range counts, and it must be a single cell; a larger selection is
    // left to range_or_current_region.
    const core::RangeRef& last = doc->selection.ranges.back();
    if (last.start != last.end) return std::nullopt;
  }
  const core::RangeRef& range = sheet->autofilter->range;
  // A list of one row has a header and nothing to sort.
  if (!range.contains(active) || range.rows() < 2) return std::nullopt;
  return FilterList{range, true};
}

// `range` still includes any header line.
struct SortTarget {
  core::RangeRef range;
  std::optional<bool> header;  // none: detect_header decides
};

// The filter list is tried first because it knows its exact extent and its header; only the other
// path leaves `header` empty for detection.
Outcome<SortTarget> sort_target(const Engine& engine, const nlohmann::json& params) {
  if (std::optional<FilterList> list = filter_list_at_active_cell(engine, params))
    return SortTarget{list->range, list->header};
  auto target = range_or_current_region(engine, params);
  if (!target) return std::move(target).error();
  return SortTarget{target.value(), std::nullopt};
}

// Sorts by one column. An integer `column` is an offset from the first column of the target range,
// while letters may replace that range with the filter list found over the column.
CommandResult sort_by_column_command(Engine& engine, const nlohmann::json& params, bool ascending) {
  auto target = sort_target(engine, params);
  if (!target) return std::move(target).error();
  core::RangeRef range = target.value().range;
  std::optional<bool> header = target.value().header;
  std::optional<uint32_t> column;
  if (params.is_object() && params.contains("column")) {
    column = key_line(params["column"], range.start.col);
    // A column given by its letters names one of the sheet's filter arrows;
    // sorting the block around the active cell by it would reorder cells that
    // are no part of that list.
    if (column && params["column"].is_string() && !params.contains("range"))
      if (std::optional<FilterList> list = filter_list_of_column(engine, *column)) {
        range = list->range;
        header = list->header;
      }
  }
  // With no column from the parameters, the active cell's column is the key.
  if (!column) column = active_document_or_null(engine)->selection.active.col;
  datatools::SortKey key;
  // The active cell may lie outside a range given by the caller, so the key moves to the nearest
  // edge: for C1:F20 and active cell H5, index 7 becomes 5, column F.
  key.index = std::clamp(*column, range.start.col, range.end.col);
  key.descending = !ascending;
  std::vector<datatools::SortKey> keys;
  keys.push_back(std::move(key));
  return sort_range_command(engine, range, header.value_or(header_of(engine, range)), std::move(keys), false,
                            false);
}

}  // namespace

CommandResult sort_range_command(Engine& engine, core::RangeRef range, bool header,
                                 std::vector<datatools::SortKey> keys, bool columns, bool match_case) {
  // `range` stays whole while `block` loses its header. A1:C10 becomes A2:C10 when rows are sorted
  // and B1:C10 when columns are; a range of a single line keeps it, or nothing would be left to
  // sort.
  core::RangeRef block = range;
  if (header) {
    if (columns && block.cols() > 1) ++block.start.col;
    if (!columns && block.rows() > 1) ++block.start.row;
  }
  if (block.rows() * block.cols() > kMaxSortCells)
    return invalid_params_error("data.sort", "range too large");
  if (!engine.has_active_document()) return no_workbook_error();
  // Read only after the check above, as engine.active must index an open document. The edit and
  // its change records then use this same sheet index.
  const size_t sheet = engine.documents[engine.active].workbook->active_sheet;
  datatools::SortRequest request{block, columns, std::move(keys), match_case};
  auto result = run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    auto change = datatools::sort_block(ctx.workbook, sheet, request);
    if (!change) return failed_error(change.error());
    // The cells come from the sort's own result, so just those it reports are recorded.
    for (const core::CellRef& c : change.value().changed) ctx.record_changed(sheet, c.row, c.col);
    // Joined with the old value, so a flag that is already set is not cleared.
    ctx.structure_changed = ctx.structure_changed || change.value().structure_changed;
    // Reports the block as moved, with the two flags telling the axis: true, false for a sort of
    // rows and false, true for a sort of columns.
    ctx.moved.push_back({sheet, structure::BlockMoved{block, !columns, columns}});
    return nlohmann::json();
  });
  if (!result) return std::move(result).error();
  return nlohmann::json{{"sorted", core::range_ref_text(block)}};
}

// Without parameters, or when no element of `keys` yields a key, the dialog opens instead of a
// sort. All keys are read before the edit starts, so an error in the third key leaves the sheet as
// it was.
CommandResult cmd_data_sort(Engine& engine, const nlohmann::json& params) {
  auto target = sort_target(engine, params);
  if (!target) return std::move(target).error();
  const core::RangeRef range = target.value().range;
  const std::optional<bool> list_header = target.value().header;
  if (!params.is_object() || params.empty())
    return open_sort_dialog(engine, range, list_header.value_or(header_of(engine, range)));

  const std::optional<bool> header_param = params_bool(params, "header");
  // The caller's `header` comes first, then what the filter list says, then detection from the
  // cells.
  const bool header = header_param ? *header_param : list_header.value_or(header_of(engine, range));
  // A missing orientation, or any word but "columns", sorts rows.
  const bool columns = params_str(params, "orientation") == std::optional<std::string_view>("columns");
  const bool match_case = params_bool(params, "matchCase").value_or(false);

  std::vector<datatools::SortKey> keys;
  if (auto it = params.find("keys"); it != params.end() && it->is_array()) {
    for (const nlohmann::json& element : *it) {
      KeyRead read = read_sort_key(element, range, columns);
      if (read.error) return std::move(*read.error);
      if (read.key) keys.push_back(std::move(*read.key));
    }
  }
  if (keys.size() > kMaxSortKeys) return invalid_params_error("data.sort", "too many sort levels (64 max)");
  if (keys.empty()) return open_sort_dialog(engine, range, header);
  return sort_range_command(engine, range, header, std::move(keys), columns, match_case);
}

CommandResult cmd_data_sort_ascending(Engine& engine, const nlohmann::json& params) {
  return sort_by_column_command(engine, params, true);
}

CommandResult cmd_data_sort_descending(Engine& engine, const nlohmann::json& params) {
  return sort_by_column_command(engine, params, false);
}

}  // namespace engine
