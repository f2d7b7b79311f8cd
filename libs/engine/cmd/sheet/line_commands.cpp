/*
 * Turns JSON parameters into line or cell ranges, refuses edits that protection, tables or the
 * sheet's edge rule out, and hands the rest to the run_edit_* functions. The row and column
 * commands pass an axis flag into insert_lines_command or delete_lines_command; the two cell
 * commands meet in cells_command, which sends whole-row and whole-column shifts back to those line
 * functions. The checks read the workbook without changing it and come before the edit starts, so
 * a refusal leaves the document as it was. After a successful edit, a copied range from the active
 * document is dropped, because its coordinates may now name other cells.
 */
#include "engine/cmd/sheet/line_commands.h"

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/cmd/sheet/line_edits.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"

namespace engine {

namespace {

// A count of lines, not the last index; 64 bits leave room to add a start and a count without
// wrapping.
uint64_t line_limit(bool columns) { return columns ? core::kMaxCols : core::kMaxRows; }
std::string_view lines_key(bool columns) { return columns ? "cols" : "rows"; }

// The ends keep the order they have in the range; delete_lines_command sorts reversed pairs
// itself.
std::pair<uint32_t, uint32_t> span_of(const core::RangeRef& r, bool columns) {
  return columns ? std::pair{r.start.col, r.end.col} : std::pair{r.start.row, r.end.row};
}

// The target text of a lines command: the axis key, else "range" without
// its sheet prefix (which already chose the sheet).
std::optional<std::string_view> lines_text(const nlohmann::json& params, bool columns) {
  // The result is a view, so the JSON it was read from must outlive it.
  if (auto text = params_str(params, lines_key(columns))) return text;
  if (auto text = params_str(params, "range")) return split_sheet_prefix(*text).reference;
  return std::nullopt;
}

// Null when there is no document, workbook or such sheet. Callers then skip their checks, and the
// edit body reports the missing sheet when it looks it up again.
const model::Sheet* target_sheet(const Engine& engine, size_t index) {
  const Document* doc = active_document_or_null(engine);
  return doc && doc->workbook ? model::sheet_at(*doc->workbook, index) : nullptr;
}

// Walks the stored cells of the rectangle and stops at the first locked one. A cell that is not
// stored has no style of its own to test here, which is why lines_locked looks at the line
// settings as well.
bool any_locked_cell(const model::Sheet& sheet, const core::RangeRef& rect, const model::StyleTable& styles) {
  for (model::CellCursor c(sheet.cells, rect); !c.done(); c.advance()) {
    if (model::style_at(styles, c.cell().style()).protection.locked) return true;
  }
  return false;
}

// Some stored cell of the band that moves would be pushed past the edge.
bool pushes_cells_off(const model::Sheet& sheet, const core::RangeRef& block, bool right) {
  if (right) {
    const uint64_t w = block.cols();
    // Only the last w columns can fall off, and columns left of the block do not move, hence the
    // larger of the two. On a sheet 100 columns wide, a 3-column block starting at column 10 tests
    // columns 97 to 99; one starting at 98 tests 98 and 99.
    const uint64_t first = std::max<uint64_t>(block.start.col, core::kMaxCols - w);
    if (first > core::kLastCol) return false;
    const core::RangeRef edge{{block.start.row, uint32_t(first)}, {block.end.row, core::kLastCol}};
    return !model::CellCursor(sheet.cells, edge).done();
  }
  const uint64_t h = block.rows();
  // The same strip test turned to rows, limited to the columns of the block.
  const uint64_t first = std::max<uint64_t>(block.start.row, core::kMaxRows - h);
  if (first > core::kLastRow) return false;
  const core::RangeRef edge{{uint32_t(first), block.start.col}, {core::kLastRow, block.end.col}};
  return !model::CellCursor(sheet.cells, edge).done();
}

// Overwrites "sheet" with a resolved index, so that a second command reading these parameters
// lands on the same sheet.
nlohmann::json with_sheet(nlohmann::json params, size_t sheet) {
  params["sheet"] = sheet;
  return params;
}

}  // namespace

EngineError protected_sheet_error() { return failed_error(std::string(kProtectedSheetMessage)); }

// The clipboard belongs to the engine, not to a document, so the ids are compared: a range copied
// from another document was not shifted and stays usable.
void forget_copied_range(Engine& engine) {
  const Document* doc = active_document_or_null(engine);
  if (doc && engine.clipboard && engine.clipboard->document_id == doc->id) engine.clipboard.reset();
}

// Indexes are zero-based while the text is one-based: "rows": "3:5" gives the span 2 to 4 and so
// {2, 3}, and adding "count": 10 gives {2, 10}. The result is not checked against the sheet's
// edge; each caller does that in its own way.
Outcome<std::pair<uint32_t, uint32_t>> parse_lines_target(const Engine& engine, const nlohmann::json& params,
                                                          bool columns) {
  std::pair<uint32_t, uint32_t> span;
  if (auto text = lines_text(params, columns)) {
    std::optional<core::RangeRef> range = core::parse_range_ref(*text);
    if (!range) return invalid_params_error_owned(lines_key(columns), "not a range: " + std::string(*text));
    span = span_of(*range, columns);
  } else {
    const Document* doc = active_document_or_null(engine);
    if (!doc) return no_workbook_error();
    // Without a selected area the active cell serves as a one-cell range, which yields one line.
    const core::RangeRef area = doc->selection.ranges.empty()
                                    ? core::RangeRef{doc->selection.active, doc->selection.active}
                                    : doc->selection.ranges.back();
    span = span_of(area, columns);
  }
  uint32_t count = span.second - span.first + 1;
  if (auto n = params_u32(params, "count")) count = *n;
  // A count of at least 1 lets callers form at + count - 1 without landing before the first line.
  return std::pair{span.first, std::max<uint32_t>(count, 1)};
}

bool lines_locked(uint32_t first, uint32_t last, const model::StyleTable& styles,
                  const model::LineMap& lines) {
  uint64_t with_settings = 0;
  for (auto it = lines.lower_bound(first); it != lines.end() && it->first <= last; ++it) {
    ++with_settings;
    if (model::style_at(styles, it->second.style.value_or(0)).protection.locked) return true;
  }
  // Lines without settings (or without a style) have the default style.
  const bool some_plain = with_settings < uint64_t(last) - first + 1;
  return some_plain && model::style_at(styles, 0).protection.locked;
}

// An insertion depends on the sheet's permission alone, since it removes no cell. A deletion needs
// the permission and also unlocked contents, because it would otherwise be a way to remove locked
// cells.
Outcome<bool> check_lines_protection(const Engine& engine, const nlohmann::json& params, bool columns,
                                     uint32_t at, uint32_t count, bool insert) {
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  auto index = resolve_sheet_param(engine, params);
  if (!index) return std::move(index).error();
  const model::Sheet* sheet = model::sheet_at(*doc->workbook, index.value());
  // A missing sheet passes too; the edit body reports that error.
  if (!sheet || !sheet->protection) return true;
  const model::SheetProtection& p = *sheet->protection;
  if (insert) {
    if (columns ? p.insert_columns : p.insert_rows) return true;
    return protected_sheet_error();
  }
  if (!(columns ? p.delete_columns : p.delete_rows)) return protected_sheet_error();
  const uint32_t last =
      uint32_t(std::min<uint64_t>(uint64_t(at) + count - 1, columns ? core::kLastCol : core::kLastRow));
  const model::StyleTable& styles = *doc->workbook->styles;
  // Locking is tested twice: on the line settings, which cover cells that are not stored, and
  // below on stored cells, whose own style can differ from the line's.
  if (lines_locked(at, last, styles, columns ? *sheet->cols : *sheet->rows)) return protected_sheet_error();
  const core::RangeRef lines = columns ? core::RangeRef{{0, at}, {core::kLastRow, last}}
                                       : core::RangeRef{{at, 0}, {last, core::kLastCol}};
  if (any_locked_cell(*sheet, lines, styles)) return protected_sheet_error();
  return true;
}

// A table passes if it stays put or moves whole, and is refused if just part of its width or
// height lies in the moving band.
Outcome<bool> check_table_shift(std::span<const model::Table> tables,
                                const formula::StructuralChange& change) {
  const auto* ins = std::get_if<formula::InsertCells>(&change);
  const auto* del = std::get_if<formula::DeleteCells>(&change);
  // Changes of another kind pass; this test concerns shifts of a block of cells.
  if (!ins && !del) return true;
  const uint32_t r1 = ins ? ins->top : del->top, r2 = ins ? ins->bottom : del->bottom;
  const uint32_t c1 = ins ? ins->left : del->left, c2 = ins ? ins->right : del->right;
  const bool sideways = (ins ? ins->axis : del->axis) == formula::Axis::Cols;
  for (const model::Table& t : tables) {
    const uint32_t R1 = std::min(t.range.start.row, t.range.end.row);
    const uint32_t R2 = std::max(t.range.start.row, t.range.end.row);
    const uint32_t C1 = std::min(t.range.start.col, t.range.end.col);
    const uint32_t C2 = std::max(t.range.start.col, t.range.end.col);
    bool refused = false;
    if (sideways) {
      // Cells in rows r1 to r2 from c1 rightwards move. With a band of rows 3 to 5, a table in
      // rows 2 to 5 that reaches c1 is refused because row 2 would stay behind; one in rows 3 to 4
      // travels whole, and one ending left of c1 is not touched.
      refused = R1 <= r2 && R2 >= r1 && C2 >= c1 && (R1 < r1 || R2 > r2);
    } else {
      const bool overlaps_cols = C1 <= c2 && C2 >= c1;
      // The same test with the axes swapped: cells in columns c1 to c2 from r1 downwards move.
      refused = R2 >= r1 && overlaps_cols && (C1 < c1 || C2 > c2);
      // Deleting the header row while data stays below would orphan the data.
      if (del && t.header_row && R1 >= r1 && R1 <= r2 && R2 >= r1 && overlaps_cols && r2 < R2) refused = true;
    }
    if (refused) return failed_error(std::string(kTableShiftMessage));
  }
  return true;
}

// Refuses just the Cuts verdict. A move that falls within a table passes, and move_columns_body
// then reorders the table's columns.
Outcome<bool> check_column_move(const model::Sheet& sheet, const structure::ColumnMove& move) {
  for (const model::Table& t : sheet.tables) {
    const uint32_t first = std::min(t.range.start.col, t.range.end.col);
    const uint32_t last = std::max(t.range.start.col, t.range.end.col);
    if (structure::column_move_fit(first, last, move) == structure::ColumnMoveFit::Cuts)
      return failed_error(std::string(kTableShiftMessage));
  }
  if (structure::column_move_splits_merge(sheet.merges, move))
    return failed_error(std::string(kMergeSplitMessage));
  return true;
}

Outcome<bool> check_row_move(const model::Sheet& sheet, uint32_t first, uint32_t last) {
  for (const model::Table& t : sheet.tables) {
    const uint32_t top = std::min(t.range.start.row, t.range.end.row);
    const uint32_t bottom = std::max(t.range.start.row, t.range.end.row);
    if (first <= top && bottom <= last) continue;  // the table goes along whole
    // Data rows may leave the table; its edge rows may not. For a table in rows 4 to 10 with a
    // header, moving 4 to 5 is refused and moving 6 to 7 passes.
    auto moves = [&](uint32_t row) { return first <= row && row <= last; };
    if ((t.header_row && moves(top)) || (t.totals_row && moves(bottom)))
      return failed_error(std::string(kTableShiftMessage));
  }
  return true;
}

// Checks run from parameters to sheet contents: the range, the sheet's edge, protection, then data
// that would be pushed off.
CommandResult insert_lines_command(Engine& engine, const nlohmann::json& params, bool columns) {
  auto target = parse_lines_target(engine, params, columns);
  if (!target) return std::move(target).error();
  const auto [at, count] = target.value();
  // Ending exactly at the limit is allowed: with 100 lines, a start of 98 takes a count of 2 but
  // not 3.
  if (uint64_t(at) + count > line_limit(columns)) {
    return invalid_params_error(columns ? "home.insertColumns" : "home.insertRows",
                                "the inserted lines would extend past the end of the worksheet");
  }
  auto sheet_index = resolve_sheet_param(engine, params);
  if (!sheet_index) return std::move(sheet_index).error();
  if (const model::Sheet* sheet = target_sheet(engine, sheet_index.value())) {
    // The same rule as the insert branch of check_lines_protection; change the two together.
    if (sheet->protection && !(columns ? sheet->protection->insert_columns : sheet->protection->insert_rows))
      return protected_sheet_error();
    if (std::optional<core::RangeRef> used = model::used_range(*sheet)) {
      const uint64_t last = columns ? used->end.col : used->end.row;
      // Inserting after the last used line moves no content, so it passes this test. Otherwise the
      // last used line must still fit: with 100 lines and 97 the last one used, 2 new lines move
      // it to 99, and 3 would move it to 100, past the end.
      if (last >= at && last + count >= line_limit(columns))
        return failed_error(std::string(kLossOfDataMessage));
    }
  }
  CommandResult result = run_edit_insert_lines(engine, sheet_index.value(), columns, at, count);
  // A failed edit moved nothing, so the copied range is kept.
  if (result) forget_copied_range(engine);
  return result;
}

// Collects spans from "count", from a comma-separated text or from the selection, then sorts and
// merges them and deletes from the highest line down.
CommandResult delete_lines_command(Engine& engine, const nlohmann::json& params, bool columns) {
  const uint64_t limit = line_limit(columns);
  std::vector<std::pair<uint32_t, uint32_t>> spans;
  if (params_u32(params, "count")) {
    auto target = parse_lines_target(engine, params, columns);
    if (!target) return std::move(target).error();
    const auto [at, count] = target.value();
    const uint64_t n = at >= limit ? 1 : std::min<uint64_t>(count, limit - at);
    spans.emplace_back(at, uint32_t(at + n - 1));
  } else if (auto text = lines_text(params, columns)) {
    size_t start = 0;
    while (true) {
      const size_t comma = text->find(',', start);
      // For "2:3,7:7" this takes "2:3", then "7:7"; npos as the length takes the rest of the text.
      const std::string_view piece =
          text->substr(start, comma == std::string_view::npos ? comma : comma - start);
      std::optional<core::RangeRef> range = core::parse_range_ref(piece);
      if (!range) return invalid_params_error_owned(lines_key(columns), "not a range: " + std::string(piece));
      spans.push_back(span_of(*range, columns));
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
  } else {
    const Document* doc = active_document_or_null(engine);
    if (!doc) return no_workbook_error();
    // Deletion takes every selected area, while insertion uses the last one.
    for (const core::RangeRef& r : doc->selection.ranges) spans.push_back(span_of(r, columns));
  }
  for (auto& [first, last] : spans) {
    if (last < first) std::swap(first, last);
  }
  std::sort(spans.begin(), spans.end());
  std::vector<std::pair<uint32_t, uint32_t>> merged;
  for (const auto& span : spans) {
    // After sorting, a span can only touch the last merged one. The + 1 joins neighbours: 2-4, 5-6
    // and 9-9 become 2-6 and 9-9. Overlaps must go too, or a shared line would be deleted twice.
    if (!merged.empty() && uint64_t(span.first) <= uint64_t(merged.back().second) + 1) {
      merged.back().second = std::max(merged.back().second, span.second);
    } else {
      merged.push_back(span);
    }
  }
  std::vector<LineBlock> blocks;
  for (auto it = merged.rbegin(); it != merged.rend(); ++it)
    blocks.push_back({it->first, it->second - it->first + 1});
  // All blocks are checked before the first is deleted.
  for (const LineBlock& b : blocks) {
    auto allowed = check_lines_protection(engine, params, columns, b.start, b.count, false);
    if (!allowed) return std::move(allowed).error();
  }
  auto sheet_index = resolve_sheet_param(engine, params);
  if (!sheet_index) return std::move(sheet_index).error();
  // Nothing selected is a success without an edit. The sheet is resolved first, so a bad "sheet"
  // is still reported.
  if (blocks.empty()) return nlohmann::json();
  CommandResult result = run_edit_delete_lines(engine, blocks, sheet_index.value(), columns);
  if (result) forget_copied_range(engine);
  return result;
}

CommandResult cmd_home_insert_rows(Engine& engine, const nlohmann::json& params) {
  return insert_lines_command(engine, params, false);
}
CommandResult cmd_home_insert_columns(Engine& engine, const nlohmann::json& params) {
  return insert_lines_command(engine, params, true);
}
CommandResult cmd_home_delete_rows(Engine& engine, const nlohmann::json& params) {
  return delete_lines_command(engine, params, false);
}
CommandResult cmd_home_delete_columns(Engine& engine, const nlohmann::json& params) {
  return delete_lines_command(engine, params, true);
}

namespace {

// Whole-row and whole-column shifts become line commands; the others move just the block's own
// rows or columns.
CommandResult cells_command(Engine& engine, const nlohmann::json& params, bool insert) {
  const std::string_view shift = params_str(params, "shift").value_or(insert ? "down" : "up");
  // A shift read as the default would move the cells the other way.
  static constexpr std::string_view kInsertShifts[] = {"down", "right", "row", "entireRow", "column", "entireColumn"};
  static constexpr std::string_view kDeleteShifts[] = {"up", "left", "row", "entireRow", "column", "entireColumn"};
  const std::span<const std::string_view> shifts = insert ? std::span(kInsertShifts) : std::span(kDeleteShifts);
  if (std::find(shifts.begin(), shifts.end(), shift) == shifts.end())
    return unknown_choice_error(insert ? "home.insertCells" : "home.deleteCells", "shift", shift, shifts);
  auto ranges = resolve_ranges(engine, params);
  if (!ranges) return std::move(ranges).error();
  // The first range is used and further ones are ignored; with none, cell A1 is.
  const core::RangeRef range =
      ranges.value().empty() ? core::RangeRef{{0, 0}, {0, 0}} : ranges.value().front();

  const bool whole_rows = shift == "row" || shift == "entireRow";
  const bool whole_cols = shift == "column" || shift == "entireColumn";
  if (whole_rows || whole_cols) {
    auto sheet_index = resolve_sheet_param(engine, params);
    if (!sheet_index) return std::move(sheet_index).error();
    // Just the lines and the resolved sheet are passed on. A "count" in the caller's parameters is
    // left behind, so the range alone sets how many lines are affected.
    nlohmann::json lines = nlohmann::json::object();
    if (whole_rows) {
      lines["rows"] = std::to_string(range.start.row + 1) + ":" + std::to_string(range.end.row + 1);
    } else {
      // A full-height range stands for the columns; span_of reads back its column ends.
      lines["cols"] = core::range_ref_text({{0, range.start.col}, {core::kLastRow, range.end.col}});
    }
    lines = with_sheet(std::move(lines), sheet_index.value());
    return insert ? insert_lines_command(engine, lines, whole_cols)
                  : delete_lines_command(engine, lines, whole_cols);
  }

  const bool sideways = shift == (insert ? "right" : "left");
  auto sheet_index = resolve_sheet_param(engine, params);
  if (!sheet_index) return std::move(sheet_index).error();
  if (!active_document_or_null(engine)) return no_workbook_error();
  // Protection is not tested here: the cell bodies leave skip_protection_check unset, unlike the
  // line bodies.
  const formula::StructuralChange change =
      insert ? insert_cells_change(range, sideways) : delete_cells_change(range, sideways);
  if (const model::Sheet* sheet = target_sheet(engine, sheet_index.value())) {
    auto allowed = check_table_shift(sheet->tables, change);
    if (!allowed) return std::move(allowed).error();
    // A deletion pulls cells towards the block, so just an insertion can push them off the edge.
    if (insert && pushes_cells_off(*sheet, range, sideways))
      return failed_error(std::string(kLossOfDataMessage));
  }
  CommandResult result = insert ? run_edit_insert_cells(engine, sheet_index.value(), sideways, range)
                                : run_edit_delete_cells(engine, sheet_index.value(), range, sideways);
  if (result) forget_copied_range(engine);
  return result;
}

}  // namespace

CommandResult cmd_home_insert_cells(Engine& engine, const nlohmann::json& params) {
  return cells_command(engine, params, true);
}
CommandResult cmd_home_delete_cells(Engine& engine, const nlohmann::json& params) {
  return cells_command(engine, params, false);
}

}  // namespace engine
