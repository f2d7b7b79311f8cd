/*
 * Carries out Subtotal, Text to Columns and Remove Duplicates. Each handler first turns its JSON
 * parameters into a target block and settings, then does its changes inside one run_edit call,
 * where an error returned from the callback fails the command. The planning and duplicate search
 * are done by datatools; the code here parses the resulting texts into cells, writes them and
 * records in the EditContext what changed. Subtotal and Remove Duplicates work on the active
 * sheet, while Text to Columns can be pointed at another. Pointers to the sheet taken before an
 * edit are not used inside it, where the sheet is fetched again from the context's workbook.
 */
#include "engine/cmd/data/data_tool_commands.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/unicode_text.h"
#include "datatools/duplicates.h"
#include "datatools/header.h"
#include "datatools/outline.h"
#include "datatools/subtotal_plan.h"
#include "datatools/text_split.h"
#include "engine/cmd/cells/cell_input.h"
#include "engine/cmd/data/data_target.h"
#include "engine/cmd/sheet/line_commands.h"
#include "engine/cmd/sheet/line_edits.h"
#include "engine/edit_checks.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "model/table.h"

namespace engine {
namespace {

// Decodes one UTF-8 character rather than one byte, so a delimiter such as a section sign works.
// An empty text gives none, and longer texts count by their first character only.
std::optional<char32_t> first_char(std::string_view text) {
  if (text.empty()) return std::nullopt;
  size_t pos = 0;
  return core::utf8_next(text, pos);
}

datatools::SplitSettings split_settings(const nlohmann::json& params) {
  datatools::SplitSettings s;
  // Tab is the delimiter when no array is given. A `delimiters` array replaces it, even an empty
  // one, whereas `other` is added to whatever is there.
  s.delimiters = {U'\t'};
  if (!params.is_object()) return s;
  if (auto it = params.find("delimiters"); it != params.end() && it->is_array()) {
    s.delimiters.clear();
    for (const nlohmann::json& d : *it)
      if (d.is_string())
        if (auto c = first_char(d.get_ref<const std::string&>())) s.delimiters.push_back(*c);
  }
  if (auto other = params_str(params, "other"))
    if (auto c = first_char(*other)) s.delimiters.push_back(*c);
  if (auto it = params.find("fixedWidths"); it != params.end() && it->is_array()) {
    std::vector<size_t> positions;
    for (const nlohmann::json& p : *it)
      if (auto n = non_negative_integer(p)) positions.push_back(size_t(*n));
    // Set whenever the array is given, even if no entry was usable. Entries that are not
    // non-negative integers have been skipped.
    s.fixed_positions = std::move(positions);
  }
  s.treat_consecutive = params_bool(params, "treatConsecutive").value_or(false);
  if (auto q = params_str(params, "textQualifier"))
    if (auto c = first_char(*q)) s.qualifier = *c;
  return s;
}

// Key columns: letters name a sheet column, an integer an offset from the
// block's first column; other entries are skipped.
std::vector<uint32_t> key_columns(const nlohmann::json& params, const core::RangeRef& block) {
  std::vector<uint32_t> out;
  auto it = params.is_object() ? params.find("columns") : params.end();
  // Without a `columns` array each column of the block is a key, so rows must match in full to be
  // duplicates.
  if (!params.is_object() || it == params.end() || !it->is_array()) {
    for (uint32_t col = block.start.col;; ++col) {
      out.push_back(col);
      if (col == block.end.col) break;
    }
    return out;
  }
  for (const nlohmann::json& c : *it) {
    if (c.is_string()) {
      std::string_view text = c.get_ref<const std::string&>();
      while (!text.empty() && text.front() == '$') text.remove_prefix(1);
      // Sheet column names have at most three letters, the last being XFD. Longer texts are
      // skipped without being parsed.
      if (text.empty() || text.size() > 3) continue;
      // The parser counts from 1 and the model from 0: "$B" loses its dollar sign, parses as 2 and
      // is stored as 1.
      if (auto number = core::parse_column_letters(text)) out.push_back(*number - 1);
    } else if (auto n = non_negative_integer(c)) {
      // For a block starting at column 2, the entry 1 gives column 3. Results past the last sheet
      // column are dropped.
      const uint64_t col = uint64_t(block.start.col) + *n;
      if (col <= core::kLastCol) out.push_back(uint32_t(col));
    }
  }
  return out;
}

// A column named by letters, or a non-negative integer offset from `first`.
std::optional<uint32_t> column_param(const nlohmann::json& value, uint32_t first) {
  if (value.is_string()) {
    std::string_view text = value.get_ref<const std::string&>();
    while (!text.empty() && text.front() == '$') text.remove_prefix(1);
    if (text.empty() || text.size() > 3) return std::nullopt;
    // Same rule as in key_columns: "C" parses as 3 and returns 2, whatever `first` is.
    auto number = core::parse_column_letters(text);
    return number ? std::optional<uint32_t>(*number - 1) : std::nullopt;
  }
  if (auto n = non_negative_integer(value)) {
    const uint64_t col = uint64_t(first) + *n;
    if (col <= core::kLastCol) return uint32_t(col);
  }
  return std::nullopt;
}

// Sets the bold form of each cell's own style, so number formats and fills survive. Needs
// first_col <= last_col, as the loop ends only on reaching last_col.
void make_row_bold(model::Workbook& wb, size_t sheet_index, uint32_t row, uint32_t first_col,
                   uint32_t last_col) {
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[sheet_index]);
  // Remembers styles already handled, so a row of twenty cells in one style interns a single bold
  // form.
  std::vector<std::pair<uint32_t, uint32_t>> bolded;  // style -> its bold form
  for (uint32_t col = first_col;; ++col) {
    const uint32_t style = model::cell_style_index(sheet, row, col);
    auto it = std::find_if(bolded.begin(), bolded.end(), [&](const auto& e) { return e.first == style; });
    if (it == bolded.end()) {
      // Works on a copy, because other cells may use the same style and must not turn bold with
      // this row.
      model::Style bold = model::style_at(*wb.styles, style);
      bold.font.bold = true;
      bolded.emplace_back(style, model::intern_style(wb.styles.mut(), std::move(bold)));
      // emplace_back may move the vector's storage, so the iterator is taken anew.
      it = bolded.end() - 1;
    }
    // A style that is bold already maps to itself, and its cell is left alone.
    if (it->second != style) model::set_cell_style(sheet, row, col, it->second);
    if (col == last_col) break;
  }
}

// The table whose data rows, all its columns, are exactly `data`; null when
// there is none.
const model::Table* table_whose_body_is(const model::Sheet& sheet, const core::RangeRef& data) {
  for (const model::Table& t : sheet.tables) {
    // A table over rows 0 to 9 with header and totals has the body 1 to 8; both rows are left out,
    // unlike in range_or_current_region, which keeps the header.
    const uint32_t first = t.range.start.row + (t.header_row ? 1u : 0u);
    const uint32_t last = t.range.end.row - (t.totals_row && t.range.end.row > 0 ? 1u : 0u);
    if (t.range.start.col == data.start.col && t.range.end.col == data.end.col && first == data.start.row &&
        last == data.end.row)
      return &t;
  }
  return nullptr;
}

}  // namespace

CommandResult cmd_data_subtotal(Engine& engine, const nlohmann::json& params) {
  auto target = range_or_current_region(engine, params);
  if (!target) return std::move(target).error();
  const Document* doc = active_document_or_null(engine);
  const size_t sheet_index = doc->workbook->active_sheet;
  const model::Sheet* sheet = model::sheet_at(*doc->workbook, sheet_index);
  if (!sheet) return no_workbook_error();
  // Subtotals insert rows, which the edit's cell protection check does not
  // cover, and write their totals into the new, locked cells.
  if (sheet->protection) return failed_error(kProtectedSheetMessage);
  const core::RangeRef range = target.value();
  const bool object = params.is_object();
  uint32_t group_col = range.start.col;
  if (object && params.contains("groupBy"))
    group_col = column_param(params["groupBy"], range.start.col).value_or(range.start.col);
  const datatools::SubtotalFunction function =
      datatools::subtotal_function(object ? params_str(params, "function").value_or("sum") : "sum");
  // The last column is totalled unless a `columns` array is given, which replaces it. Entries that
  // name no column are dropped.
  std::vector<uint32_t> columns{range.end.col};
  if (object && params.contains("columns") && params["columns"].is_array()) {
    columns.clear();
    for (const nlohmann::json& c : params["columns"])
      if (auto col = column_param(c, range.start.col)) columns.push_back(*col);
  }
  // Planned on the sheet as it stands, before the edit begins, so a refused plan changes nothing.
  // Its total and detail rows are positions after the insertion, since they are used below without
  // adjustment.
  auto plan = datatools::plan_subtotals(*sheet, range, group_col, function, columns);
  if (!plan) return failed_error(plan.error());

  auto result = run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    const core::LineInsertions rows(plan.value().insertions);
    // All rows go in at once and before any total is written; otherwise the planned positions
    // would not yet match the sheet.
    auto inserted = insert_rows_at_body(ctx, sheet_index, rows);
    if (!inserted) return inserted;
    // The groups from the bottom up, then the grand total: bold forms of
    // styles join the style table in the order the rows were once added.
    const std::vector<datatools::SubtotalRow>& totals = plan.value().rows;
    // Relies on the plan listing the grand total last. Four rows give the order 2, 1, 0, 3.
    std::vector<size_t> order(totals.size());
    for (size_t i = 0; i + 1 < totals.size(); ++i) order[i] = totals.size() - 2 - i;
    order.back() = totals.size() - 1;
    for (const size_t index : order) {
      const datatools::SubtotalRow& total = totals[index];
      for (const auto& [at, input] : total.inputs) {
        auto cell = parse_cell_input(input, sheet_index, at.row, at.col, ctx.workbook);
        // Leaving the callback with an error here gives up the whole edit, including the rows
        // already inserted.
        if (!cell) return std::move(cell).error();
        model::Sheet& s = model::make_sheet_mut(ctx.workbook.sheets[sheet_index]);
        if (cell.value())
          model::sheet_set_cell(s, at.row, at.col, std::move(*cell.value()));
        else
          model::take_cell(s, at.row, at.col);
        ctx.record_changed(sheet_index, at.row, at.col);
      }
      // Bold runs over the full width of the block, not just the cells that hold a total. The
      // grand total keeps its style.
      if (!total.grand_total)
        make_row_bold(ctx.workbook, sheet_index, total.row, range.start.col, range.end.col);
    }
    // Top down, so that the outline records are appended rather than
    // inserted in front of the ones already made.
    model::LineMap& lines = model::make_sheet_mut(ctx.workbook.sheets[sheet_index]).rows.mut();
    // Only the groups' detail rows are outlined; the grand total adds no group of its own.
    for (const datatools::SubtotalRow& total : totals)
      if (!total.grand_total)
        datatools::group_lines(lines, total.detail_first, total.detail_last, true, core::kLastRow + 1);
    ctx.structure_changed = true;
    return nlohmann::json();
  });
  if (!result) return std::move(result).error();
  return nlohmann::json{{"groups", plan.value().groups.size()}};
}

CommandResult cmd_data_text_to_columns(Engine& engine, const nlohmann::json& params) {
  auto areas = resolve_ranges(engine, params);
  if (!areas) return std::move(areas).error();
  auto sheet_index = resolve_sheet_param(engine, params);
  if (!sheet_index) return std::move(sheet_index).error();
  const nlohmann::json empty = nlohmann::json::object();
  // Stands in an empty object for parameters that are no object, so the lookups below need no
  // check of their own. Both are references, so nothing is copied.
  const nlohmann::json& p = params.is_object() ? params : empty;
  const core::RangeRef source = areas.value().empty() ? core::RangeRef{} : areas.value().front();
  auto destination = parse_cell_param(engine, p, "destination", sheet_index.value());
  if (!destination) return std::move(destination).error();
  // Without a destination the pieces start at the source's first cell and overwrite the text that
  // was split.
  const core::CellRef to = destination.value().value_or(source.start);
  const datatools::SplitSettings settings = split_settings(p);
  auto result = run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    const model::Sheet* sheet = model::sheet_at(ctx.workbook, sheet_index.value());
    if (!sheet) return failed_error("no such sheet");
    // The whole plan is made before the first piece is written. Splitting and writing cell by cell
    // could overwrite source text that is still to be read.
    auto plan = datatools::plan_text_to_columns(*sheet, source, settings, to);
    if (!plan) return failed_error(plan.error());
    for (const datatools::SplitPiece& piece : plan.value()) {
      const core::CellRef at = piece.target;
      auto cell = parse_cell_input(piece.text, sheet_index.value(), at.row, at.col, ctx.workbook);
      model::Sheet& s = model::make_sheet_mut(ctx.workbook.sheets[sheet_index.value()]);
      // A piece that yields no cell clears its target, so earlier contents do not remain among the
      // new ones.
      if (cell && cell.value())
        model::sheet_set_cell(s, at.row, at.col, std::move(*cell.value()));
      else
        model::take_cell(s, at.row, at.col);
      ctx.record_changed(sheet_index.value(), at.row, at.col);
    }
    return nlohmann::json();
  });
  if (!result) return std::move(result).error();
  return nlohmann::json();
}

CommandResult cmd_data_remove_duplicates(Engine& engine, const nlohmann::json& params) {
  auto target = range_or_current_region(engine, params);
  if (!target) return std::move(target).error();
  const Document* doc = active_document_or_null(engine);
  const size_t sheet_index = doc->workbook->active_sheet;
  const model::Sheet* sheet = model::sheet_at(*doc->workbook, sheet_index);
  if (!sheet) return no_workbook_error();
  core::RangeRef block = target.value();
  const std::optional<core::RangeRef> used = model::used_range(*sheet);
  // Whole-column ranges shrink to the rows in use. A block that misses the used range altogether
  // becomes its first cell.
  const std::optional<core::RangeRef> clipped = used ? core::range_intersection(block, *used) : std::nullopt;
  block = clipped ? *clipped : core::RangeRef{block.start, block.start};
  const std::optional<bool> header_param = params.is_object() ? params_bool(params, "header") : std::nullopt;
  // An explicit `header`, true or false, is obeyed; detection runs only when it is left out.
  const bool header = header_param ? *header_param : datatools::detect_header(*doc->workbook, *sheet, block);
  // Done after the clipping, so integer offsets count from the clipped block's first column.
  const std::vector<uint32_t> keys = key_columns(params, block);

  core::RangeRef data = block;
  if (header) ++data.start.row;
  // A block of nothing but a header leaves no data rows, and the command ends without an edit.
  if (data.start.row > data.end.row) return nlohmann::json{{"removed", 0}, {"remaining", 0}};
  // Asked before rows go, and kept as a plain bool because the table pointer belongs to the sheet
  // as it was before the edit.
  const bool in_table = table_whose_body_is(*sheet, data) != nullptr;
  uint64_t removed = 0;
  auto result = run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    auto change = datatools::remove_duplicate_rows(ctx.workbook, sheet_index, data, keys);
    if (!change) return failed_error(change.error());
    removed = change.value().removed;
    for (const core::CellRef& c : change.value().change.changed)
      ctx.record_changed(sheet_index, c.row, c.col);
    ctx.structure_changed = ctx.structure_changed || change.value().change.structure_changed;
    ctx.moved.push_back({sheet_index, data});
    if (!in_table || removed == 0) return nlohmann::json();
    // A table loses the rows it no longer needs, as Delete Table Rows
    // removes them: its total row and what lies below it move up. Left in,
    // the emptied rows would count in its filters, totals and pivots.
    const core::RangeRef emptied{{uint32_t(data.end.row - removed + 1), data.start.col}, data.end};
    const model::Sheet* now = model::sheet_at(ctx.workbook, sheet_index);
    // When the shift would not suit the sheet's tables, the emptied rows stay in the table and the
    // removal still stands. The check and the deletion must be given the same range and flag.
    if (!now || !check_table_shift(now->tables, delete_cells_change(emptied, false))) return nlohmann::json();
    return delete_cells_body(ctx, sheet_index, emptied, false);
  });
  if (!result) return std::move(result).error();
  // Ten data rows with 3 removed answer 7 remaining.
  return nlohmann::json{{"removed", removed}, {"remaining", data.rows() - removed}};
}

}  // namespace engine
