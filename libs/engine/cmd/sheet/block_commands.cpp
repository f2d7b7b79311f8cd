// Moving whole columns, and inserting copied or cut cells with room made
// for them.

#include <algorithm>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "calc/calc_state.h"
#include "calc/recalc.h"
#include "core/cell_ref.h"
#include "engine/cmd/clipboard/copy_range.h"
#include "engine/cmd/clipboard/paste_command.h"
#include "engine/cmd/edit/selection_ops.h"
#include "engine/cmd/sheet/line_commands.h"
#include "engine/cmd/sheet/line_edits.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/params.h"
#include "model/sheet_cells.h"

namespace engine {

namespace {

// These repeat the ids of kSheetMoveColumns and kHomeInsertCopiedCells for use in parameter
// errors, so a changed id has to be changed here too.
constexpr std::string_view kMoveColumns = "sheet.moveColumns";
constexpr std::string_view kInsertCopied = "home.insertCopiedCells";

// Both columns are zero-based and included.
std::string whole_columns_text(uint32_t first, uint32_t last) {
  return core::range_ref_text({{0, first}, {core::kLastRow, last}});
}

// Turns zero-based rows into one-based text: 2 and 4 give "3:5". The arguments are 64-bit because
// the insert step passes a last row that is not clipped to the sheet.
std::string rows_text(uint64_t first, uint64_t last) {
  return std::to_string(first + 1) + ":" + std::to_string(last + 1);
}

// A selection of the whole sheet passes both tests, so callers that must tell rows from columns
// need an order between them.
bool spans_all_columns(const core::RangeRef& r) { return r.start.col == 0 && r.end.col == core::kLastCol; }
bool spans_all_rows(const core::RangeRef& r) { return r.start.row == 0 && r.end.row == core::kLastRow; }

// `block` is where the inserted cells lie once a cut source is gone, and `paste` is the paste
// step's answer, which becomes the answer of the whole command.
struct Landed {
  core::RangeRef block;
  nlohmann::json paste;
};

// Whether the user copied whole rows or whole columns is read from what they
// selected: the copied block itself is clipped to the cells that hold data.
bool copied_whole_rows(const CopiedRange& copied) { return spans_all_columns(copied.source_range); }
// Rows win for a whole-sheet selection, so the two tests are never both true.
bool copied_whole_columns(const CopiedRange& copied) {
  return !copied_whole_rows(copied) && spans_all_rows(copied.source_range);
}

// The last row of a table without a total row whose data rows hold the cut
// rows first..last, when they are moved to just below it: they stay the
// table's last rows, as columns moved to just after a table's last column
// stay its last columns. Rows inserted below a table lie outside it, so the
// move is made the other way round: the rows between the cut rows and the
// table's end go up in front of them, which puts every row in the same place.
std::optional<uint32_t> end_of_table_moved_to(const model::Sheet& sheet, uint32_t first, uint32_t last,
                                              uint32_t before) {
  for (const model::Table& t : sheet.tables) {
    // The corners of a table's range may come in either order, hence the min and max.
    const uint32_t top = std::min(t.range.start.row, t.range.end.row);
    const uint32_t bottom = std::max(t.range.start.row, t.range.end.row);
    const uint32_t first_data = t.header_row ? top + 1 : top;
    // For a table with its header in row 0 and data in rows 1 to 9, cutting rows 2 to 3 and
    // inserting them before row 10 matches and returns 9. A cut that takes in the header, or a
    // target further down, doesn't match.
    if (!t.totals_row && first_data <= first && last <= bottom && uint64_t(before) == uint64_t(bottom) + 1)
      return bottom;
  }
  return std::nullopt;
}

// Makes room at the target, pastes there and, for a cut, deletes the source
// lines. Every step is a command of its own.
Outcome<Landed> insert_copied_cells_body(Engine& engine, CopiedRange copied, size_t sheet, core::CellRef at,
                                         std::string_view shift, bool cut) {
  // This refers into `copied`, so the push further down moves it as well. The height and width are
  // therefore taken first.
  const core::RangeRef& selected = copied.source_range;
  const bool rows = copied_whole_rows(copied);
  const bool cols = copied_whole_columns(copied);
  // Whole lines are counted from the selection, empty ones included: with rows 5:9 selected and
  // data only in 6:7, five rows are inserted, not two. Any other block has the size of the copied
  // range.
  const uint64_t h = rows ? selected.rows() : copied.range.rows();
  const uint64_t w = cols ? selected.cols() : copied.range.cols();
  core::RangeRef block;
  CommandResult room = nlohmann::json();
  if (rows) {
    block = {{at.row, 0}, {uint32_t(std::min<uint64_t>(at.row + h - 1, core::kLastRow)), core::kLastCol}};
    room = engine_execute(engine, commands::kHomeInsertRows.id,
                          {{"rows", rows_text(at.row, at.row + h - 1)}, {"sheet", sheet}});
  } else if (cols) {
    const uint32_t last = uint32_t(std::min<uint64_t>(at.col + w - 1, core::kLastCol));
    block = {{0, at.col}, {core::kLastRow, last}};
    room = engine_execute(engine, commands::kHomeInsertColumns.id,
                          {{"cols", whole_columns_text(at.col, last)}, {"sheet", sheet}});
  } else {
    // Only a block of cells is refused here for not fitting. For whole rows and columns the end of
    // the landed block is clipped to the sheet's edge instead.
    if (at.row + h - 1 > core::kLastRow || at.col + w - 1 > core::kLastCol)
      return failed_error("The copied cells don't fit on the sheet at this position.");
    block = {at, {uint32_t(at.row + h - 1), uint32_t(at.col + w - 1)}};
    room = engine_execute(
        engine, commands::kHomeInsertCells.id,
        {{"range", core::range_ref_text(block)}, {"shift", std::string(shift)}, {"sheet", sheet}});
  }
  // A failed step returns at once and leaves the earlier steps in place; land_copied_cells puts
  // everything back.
  if (!room) return std::move(room).error();

  // Lines inserted at or before a cut source on the same sheet pushed it on.
  const bool same_sheet = copied.sheet == sheet;
  if (cut && same_sheet) {
    auto push = [](uint32_t& line, uint64_t by, uint32_t last) {
      line = uint32_t(std::min<uint64_t>(line + by, last));
    };
    // Cutting columns 3 to 4 and inserting them at column 1 moves the source to columns 5 to 6.
    // Without this the paste would read, and the delete would remove, the wrong columns. A target
    // to the right of the source leaves the source where it is.
    if (cols && at.col <= selected.start.col) {
      for (core::RangeRef* r : {&copied.range, &copied.source_range}) {
        push(r->start.col, w, core::kLastCol);
        push(r->end.col, w, core::kLastCol);
      }
    } else if (rows && at.row <= selected.start.row) {
      for (core::RangeRef* r : {&copied.range, &copied.source_range}) {
        push(r->start.row, h, core::kLastRow);
        push(r->end.row, h, core::kLastRow);
      }
    }
  }
  // The paste command is given a target but no source, so the pushed positions have to be in the
  // engine's copied range before it runs.
  engine.clipboard = copied;

  // The data keeps its place within the copied lines.
  core::CellRef paste_at = at;
  // The copied range is clipped to the data, so it may start below the first selected row. With
  // rows 4 to 8 selected and data starting at row 5, column 2, an insert at row 10 pastes at row
  // 11, column 2.
  if (rows)
    paste_at = {uint32_t(at.row + (copied.range.start.row - copied.source_range.start.row)),
                copied.range.start.col};
  if (cols)
    paste_at = {copied.range.start.row,
                uint32_t(at.col + (copied.range.start.col - copied.source_range.start.col))};
  CommandResult paste =
      engine_execute(engine, commands::kEditPasteSpecial.id,
                     {{"what", "all"}, {"at", core::cell_ref_text(paste_at)}, {"sheet", sheet}});
  if (!paste) return std::move(paste).error();
  // A plain copy is done here, as its source stays.
  if (!cut) return Landed{block, std::move(paste).value()};

  const core::RangeRef& moved = copied.source_range;
  // The source goes last, since the paste still needs it. A cut gets this far only with whole rows
  // or whole columns, so whatever isn't columns is rows. The lines are deleted on the sheet they
  // were cut from, which need not be the target sheet.
  CommandResult removed =
      cols ? engine_execute(
                 engine, commands::kHomeDeleteColumns.id,
                 {{"cols", whole_columns_text(moved.start.col, moved.end.col)}, {"sheet", copied.sheet}})
           : engine_execute(engine, commands::kHomeDeleteRows.id,
                            {{"rows", rows_text(moved.start.row, moved.end.row)}, {"sheet", copied.sheet}});
  if (!removed) return std::move(removed).error();
  if (same_sheet) {
    // Deleting lines in front of the block pulls it back. Columns 1 to 2 inserted at column 6 land
    // in 6 to 7, and end up in 4 to 5 once the source is gone. The comparisons keep the unsigned
    // subtraction from wrapping below zero.
    if (cols && moved.start.col < block.start.col) {
      const uint32_t n = moved.end.col - moved.start.col + 1;
      block.start.col = block.start.col >= n ? block.start.col - n : 0;
      block.end.col = block.end.col >= n ? block.end.col - n : 0;
    } else if (rows && moved.start.row < block.start.row) {
      const uint32_t n = moved.end.row - moved.start.row + 1;
      block.start.row = block.start.row >= n ? block.start.row - n : 0;
      block.end.row = block.end.row >= n ? block.end.row - n : 0;
    }
  }
  return Landed{block, std::move(paste).value()};
}

// Inserts `moved` at `at` and pastes it there, as one step: a failure puts
// the workbook, the selection and the engine's copied range (`kept`) back.
// The selection becomes `selected` when given, else the landed block.
CommandResult land_copied_cells(Engine& engine, const CopiedRange& kept, CopiedRange moved, size_t sheet,
                                core::CellRef at, std::string_view shift, bool cut,
                                std::optional<core::RangeRef> selected) {
  // The document's index, workbook and selection are noted before the first step, because the
  // steps change the document and a failure must return to this state.
  const size_t doc_index = engine.active;
  const WorkbookPtr workbook = engine.documents[doc_index].workbook;
  const Selection before_selection = engine.documents[doc_index].selection;

  Outcome<Landed> landed = insert_copied_cells_body(engine, std::move(moved), sheet, at, shift, cut);

  // The steps, commands run inside this one, leave no undo entries of their
  // own: the one recorded for this command undoes them all.
  Document& doc = engine.documents[doc_index];
  if (!landed) {
    doc.workbook = workbook;
    doc.selection = before_selection;
    // The calculation state is not among the saved values, so its dependency index is built anew
    // from the workbook just put back; the steps may have left it describing another layout.
    calc::rebuild_dependency_index(doc.calc, *doc.workbook);
    engine.clipboard = kept;
    return std::move(landed).error();
  }
  // The selection is the shown sheet's: cells inserted into another sheet leave it.
  if (sheet == doc.workbook->active_sheet)
    doc.selection = selection_of_range(selected.value_or(landed.value().block));
  // This happens after a plain copy too, not only after a cut, so one copy can be inserted once.
  forget_copied_range(engine);
  return std::move(landed.value().paste);
}

}  // namespace

// Moves columns as a single edit that amounts to an insert at `before`, a transfer and a delete of
// the source. All the limits are tested first, and the plan is made only when every one of them
// holds.
CommandResult cmd_move_columns(Engine& engine, const nlohmann::json& params) {
  auto target = parse_lines_target(engine, params, true);
  if (!target) return std::move(target).error();
  const auto [start, count] = target.value();
  const std::optional<uint32_t> before_param = params_u32(params, "before");
  if (!before_param) return invalid_params_error(kMoveColumns, "missing `before`");
  const uint32_t before = *before_param;
  // The sums are made in 64 bits so that a large start or count can't wrap round and pass the
  // test.
  if (uint64_t(start) + count > core::kMaxCols)
    return invalid_params_error(kMoveColumns, "source columns are outside the worksheet");
  // For a moment the sheet holds both the new columns and the source, so the full count must fit
  // from `before` on.
  if (before > core::kLastCol || uint64_t(before) + count > core::kMaxCols)
    return invalid_params_error(kMoveColumns, "destination columns are outside the worksheet");
  // Any target from the first source column to just after the last leaves the order as it is. For
  // columns 1 to 2 those are 1, 2 and 3; the command then succeeds without an edit.
  if (start <= before && uint64_t(before) <= uint64_t(start) + count)
    return nlohmann::json{{"cols", whole_columns_text(start, start + count - 1)}};

  auto sheet_index = resolve_sheet_param(engine, params);
  if (!sheet_index) return std::move(sheet_index).error();
  auto doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  if (const model::Sheet* sheet = model::sheet_at(*doc.value()->workbook, sheet_index.value())) {
    if (std::optional<core::RangeRef> used = model::used_range(*sheet)) {
      // Only data at or right of `before` is shifted by the insert. Data that ends left of it
      // can't be pushed off the sheet, so it is not tested.
      if (used->end.col >= before && uint64_t(used->end.col) + count > core::kLastCol)
        return failed_error(
            "To prevent possible loss of data, columns cannot be shifted off of the worksheet.");
    }
  }
  // A move both inserts at the target and deletes at the source, so sheet protection has to allow
  // the two of them.
  for (auto [at, insert] : {std::pair{before, true}, std::pair{start, false}}) {
    auto allowed = check_lines_protection(engine, params, true, at, count, insert);
    if (!allowed) return std::move(allowed).error();
  }
  if (const model::Sheet* sheet = model::sheet_at(*doc.value()->workbook, sheet_index.value())) {
    auto allowed = check_column_move(*sheet, {start, start + count - 1, before});
    if (!allowed) return std::move(allowed).error();
  }
  // Where the source stands after the insert. Columns 4 to 5 moved before column 1 are pushed to 6
  // to 7, while columns 1 to 2 moved before column 6 stay put.
  const uint32_t src = start < before ? start : start + count;
  if (uint64_t(src) + count > core::kMaxCols)
    return invalid_params_error(kMoveColumns, "the move is too close to the worksheet boundary");

  // The source and delete columns are counted after the insert, and the final column after the
  // delete.
  MoveColumnsPlan plan;
  plan.sheet = sheet_index.value();
  plan.insert_col = before;
  plan.count = count;
  plan.source_col = src;
  plan.delete_col = src;
  // Columns 1 to 2 moved before column 6 end at column 4, as two columns in front of the target
  // disappear. The subtraction can't go below zero: the early return leaves only targets beyond
  // start + count here.
  plan.final_col = start < before ? before - count : before;
  plan.active_row = doc.value()->selection.active.row;
  CommandResult result = run_edit_move_columns(engine, plan);
  // The copied range is given up only when the move succeeded, because its positions may no longer
  // fit the moved columns.
  if (result) forget_copied_range(engine);
  return result;
}

// Settles the target and turns down what can't be done, then picks a route. Most requests go to
// land_copied_cells as they are. Cut rows going to the end of their table are handled by moving
// the rows below them up, and cut columns that reorder a table are handed to sheet.moveColumns.
CommandResult cmd_home_insert_copied_cells(Engine& engine, const nlohmann::json& params) {
  if (!engine.clipboard) return failed_error("Nothing to paste.");
  // This must be a copy: the steps overwrite the engine's copied range, and a failure restores it
  // from here.
  const CopiedRange kept = *engine.clipboard;
  auto sheet_index = resolve_sheet_param(engine, params);
  if (!sheet_index) return std::move(sheet_index).error();
  auto doc_outcome = active_document(engine);
  if (!doc_outcome) return std::move(doc_outcome).error();
  const size_t sheet = sheet_index.value();

  auto at_param = parse_cell_param(engine, params, "at", sheet);
  if (!at_param) return std::move(at_param).error();
  const Selection& selection = doc_outcome.value()->selection;
  // Without `at`, the start of the last selected range is used, and the active cell only when no
  // range is selected.
  const core::CellRef at = at_param.value()           ? *at_param.value()
                           : selection.ranges.empty() ? selection.active
                                                      : selection.ranges.back().start;
  std::string shift = "down";
  // A `shift` that isn't a string is ignored and leaves "down"; a string other than the two known
  // words is an error. Whole rows and columns don't use the value.
  if (auto it = params.find("shift"); params.is_object() && it != params.end() && it->is_string()) {
    shift = it->get<std::string>();
    if (shift != "down" && shift != "right")
      return invalid_params_error_owned(kInsertCopied, "unknown `shift`: " + shift + " (down or right)");
  }
  const core::RangeRef& src = kept.source_range;
  if (spans_all_columns(src) && spans_all_rows(src))
    return failed_error("The copy area is the whole sheet; there is no room to insert it.");
  const bool rows = copied_whole_rows(kept);
  const bool cols = copied_whole_columns(kept);

  const uint64_t doc_id = doc_outcome.value()->id;
  // Cells cut in another document are inserted like copied ones, and their source is left alone.
  const bool cut = kept.cut && kept.document_id == doc_id;
  if (cut) {
    if (!rows && !cols)
      return failed_error(
          "Insert Cut Cells works on whole rows or columns; cut whole rows or columns, or use Paste.");
    // The start itself is not inside: for rows 3 to 5, targets 4 and 5 are refused, while 3 and 6
    // are let through.
    const bool inside = cols ? src.start.col < at.col && at.col <= src.end.col
                             : src.start.row < at.row && at.row <= src.end.row;
    if (kept.sheet == sheet && inside)
      return failed_error("The cut rows or columns can't be inserted inside themselves.");
    // Cut whole rows or columns inserted on their own sheet move. Rows never
    // take a table's header or total row from the rest of it; columns move
    // as Move Columns moves them: never cutting a table or a merged area,
    // and reordering a table they move inside.
    const model::Sheet* on = model::sheet_at(*doc_outcome.value()->workbook, sheet);
    if (rows && kept.sheet == sheet && on) {
      auto allowed = check_row_move(*on, src.start.row, src.end.row);
      if (!allowed) return std::move(allowed).error();
      if (std::optional<uint32_t> end = end_of_table_moved_to(*on, src.start.row, src.end.row, at.row)) {
        if (*end == src.end.row) {  // already the table's last rows
          forget_copied_range(engine);
          return nlohmann::json();
        }
        // Describes the rows between the cut rows and the table's end as if the user had cut
        // those. Workbook, sheet, clipped range and areas are all reset, since the values in
        // `kept` belong to the rows that were really cut.
        CopiedRange rest = kept;
        rest.source_range = {{src.end.row + 1, 0}, {*end, core::kLastCol}};
        rest.range = clip_to_used_range(*on, rest.source_range);
        rest.workbook = doc_outcome.value()->workbook;
        rest.snapshot_sheet = sheet;
        rest.areas.clear();
        // With rows 2 to 3 cut and the table ending at row 9, rows 4 to 9 are inserted at row 2
        // and the cut rows come to lie in 8 to 9: 2 + (9 - 3) = 8. Those rows are selected, rather
        // than the block that was pasted.
        const uint32_t moved_to = src.start.row + (*end - src.end.row);
        return land_copied_cells(engine, kept, std::move(rest), sheet, {src.start.row, at.col}, "down", true,
                                 core::RangeRef{{moved_to, 0}, {*end, core::kLastCol}});
      }
    }
    if (cols && kept.sheet == sheet && on) {
      const structure::ColumnMove move{src.start.col, src.end.col, at.col};
      auto allowed = check_column_move(*on, move);
      if (!allowed) return std::move(allowed).error();
      // One table reordered from within is enough to leave the insert, paste and delete steps and
      // use the column move, whose answer is then returned.
      const bool reorders = std::ranges::any_of(on->tables, [&](const model::Table& t) {
        return structure::column_move_fit(std::min(t.range.start.col, t.range.end.col),
                                          std::max(t.range.start.col, t.range.end.col),
                                          move) == structure::ColumnMoveFit::Within;
      });
      if (reorders)
        return engine_execute(
            engine, commands::kSheetMoveColumns.id,
            {{"cols", whole_columns_text(src.start.col, src.end.col)}, {"before", at.col}, {"sheet", sheet}});
    }
  }

  // `kept` is passed twice: by reference as the state to restore, and by value as the working copy
  // that the steps may shift.
  return land_copied_cells(engine, kept, kept, sheet, at, shift, cut, std::nullopt);
}

namespace commands {

// Shared by inserting and deleting rows. Inserting copied cells sends `rows` and `sheet` under
// these names.
constexpr ParamDef kRowLinesParams[] = {
    {.name = "rows", .type = ParamType::Reference},
    {.name = "range", .type = ParamType::Reference},
    {.name = "count", .type = ParamType::Count, .max = core::kMaxRows},
    {.name = "sheet", .type = ParamType::Sheet},
};
const CommandDef kHomeInsertRows = {
    .id = "home.insertRows",
    .label = "Insert Sheet Rows",
    .shortcut = "Ctrl+Shift+=",
    .ribbon = {"Home", "Cells", "Insert"},
    .doc = R"~({rows?: "3:5", count?})~",
    .params = kRowLinesParams,
    .journal = true,
    .undo = true,
    .handler = cmd_home_insert_rows,
};

// Shared by inserting and deleting columns; `cols` and `sheet` are the names the insert of copied
// cells uses.
constexpr ParamDef kColumnLinesParams[] = {
    {.name = "cols", .type = ParamType::Reference},
    {.name = "range", .type = ParamType::Reference},
    {.name = "count", .type = ParamType::Count, .max = core::kMaxCols},
    {.name = "sheet", .type = ParamType::Sheet},
};
const CommandDef kHomeInsertColumns = {
    .id = "home.insertColumns",
    .label = "Insert Sheet Columns",
    .ribbon = {"Home", "Cells", "Insert"},
    .doc = R"~({cols?: "B:C"})~",
    .params = kColumnLinesParams,
    .journal = true,
    .undo = true,
    .handler = cmd_home_insert_columns,
};

const CommandDef kHomeDeleteRows = {
    .id = "home.deleteRows",
    .label = "Delete Sheet Rows",
    .shortcut = "Cmd+-",
    .ribbon = {"Home", "Cells", "Delete"},
    .doc = R"~({rows?})~",
    .params = kRowLinesParams,
    .journal = true,
    .undo = true,
    .handler = cmd_home_delete_rows,
};

const CommandDef kHomeDeleteColumns = {
    .id = "home.deleteColumns",
    .label = "Delete Sheet Columns",
    .ribbon = {"Home", "Cells", "Delete"},
    .doc = R"~({cols?})~",
    .params = kColumnLinesParams,
    .journal = true,
    .undo = true,
    .handler = cmd_home_delete_columns,
};

// `before` is a zero-based number while `cols` is text: "B:C" with before 6 puts the two columns
// in front of column G.
constexpr ParamDef kSheetMoveColumnsParams[] = {
    {.name = "cols", .type = ParamType::Reference},
    {.name = "range", .type = ParamType::Reference},
    {.name = "count", .type = ParamType::Count, .max = core::kMaxCols},
    {.name = "before", .type = ParamType::Count, .required = true},
    {.name = "sheet", .type = ParamType::Sheet},
    {.name = "cell", .type = ParamType::Reference},
};
const CommandDef kSheetMoveColumns = {
    .id = "sheet.moveColumns",
    .label = "Move Columns",
    .doc = R"~({cols?: "B:C", before: zero-based column index})~",
    .params = kSheetMoveColumnsParams,
    .journal = true,
    .undo = true,
    .handler = cmd_move_columns,
};

// Shared by inserting and deleting cells, which know different directions, so this table asks only
// that `shift` is given as text.
constexpr ParamDef kShiftCellsParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},
    {.name = "shift", .type = ParamType::TextOnly, .required = true},
};
const CommandDef kHomeInsertCells = {
    .id = "home.insertCells",
    .label = "Insert Cells…",
    .ribbon = {"Home", "Cells", "Insert"},
    .doc = R"~({range?, shift: right|down|row|column})~",
    .params = kShiftCellsParams,
    .journal = true,
    .undo = true,
    .handler = cmd_home_insert_cells,
};

constexpr ParamDef kHomeInsertCopiedCellsParams[] = {
    {.name = "at", .type = ParamType::TextOnly},
    {.name = "shift", .type = ParamType::TextOnly},
    {.name = "sheet", .type = ParamType::Sheet},
};
// The precondition asks for copied data, and the handler tests engine.clipboard again itself
// before it reads it.
const CommandDef kHomeInsertCopiedCells = {
    .id = "home.insertCopiedCells",
    .label = "Insert Copied Cells",
    .ribbon = {"Home", "Cells", "Insert"},
    .doc =
        R"~({at?: "B3", shift?: down|right}: inserts the copied cells at `at` (the active cell) and pastes them there. Whole copied rows or columns insert whole rows or columns; other blocks shift the cells at `at` down (default) or right. A cut of whole rows or columns moves them (Insert Cut Cells))~",
    .params = kHomeInsertCopiedCellsParams,
    .precondition = PreconditionKind::ClipboardHasData,
    .journal = true,
    .undo = true,
    .handler = cmd_home_insert_copied_cells,
    .forwards_to = &kEditPasteSpecial,
};

const CommandDef kHomeDeleteCells = {
    .id = "home.deleteCells",
    .label = "Delete Cells…",
    .ribbon = {"Home", "Cells", "Delete"},
    .doc = R"~({range?, shift: left|up|row|column})~",
    .params = kShiftCellsParams,
    .journal = true,
    .undo = true,
    .handler = cmd_home_delete_cells,
};

}  // namespace commands

}  // namespace engine
