/*
 * Turns the parameters of a paste special into a PasteRequest, runs it as one edit, and defines
 * the copy, cut, cancel and paste special commands. cmd_paste_special takes the source from the
 * engine's CopiedRange and the destination from `at` or the selection, works out how often the
 * block repeats, and refuses what it can before run_edit_paste_special opens the transaction.
 * There paste_cells writes into the working workbook, and its outcome sets the new selection. The
 * command reads that selection back as its answer.
 */
#include "engine/cmd/clipboard/paste_command.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/cmd/clipboard/copy_range.h"
#include "engine/cmd/edit/selection_ops.h"
#include "engine/cmd/format/merge_commands.h"
#include "engine/edit_checks.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/sheet_cells.h"
#include "paste/paste_core.h"
#include "paste/paste_merges.h"

namespace engine {
namespace {

constexpr std::string_view kCommand = "edit.pasteSpecial";

// Joined with commas and no spaces; no ranges give an empty text.
std::string range_list_text(const std::vector<core::RangeRef>& ranges) {
  std::string out;
  for (const core::RangeRef& r : ranges) {
    if (!out.empty()) out += ',';
    out += core::range_ref_text(r);
  }
  return out;
}

}  // namespace

constexpr std::string_view kLinkOutsideWorkbook =
    "Paste Link links to cells of the same workbook: copy the cells in this workbook, or paste them as values.";

CommandResult cmd_paste_special(Engine& engine, const nlohmann::json& params) {
  if (!engine.clipboard) return failed_error("Nothing to paste.");
  // Refers into engine.clipboard, so it must not be used once the record is reset after a move.
  const CopiedRange& record = *engine.clipboard;

  paste::PasteRequest req;
  // An absent `what` keeps the default of PasteRequest, while an unknown word is an error.
  if (auto word = params_str(params, "what")) {
    std::optional<paste::PasteWhat> what = paste::parse_paste_what(*word);
    if (!what) return invalid_params_error_owned(kCommand, fmt::format("unknown `what`: {}", *word));
    req.what = *what;
  }
  req.operation = paste::parse_paste_operation(params_str(params, "operation").value_or("none"));
  req.skip_blanks = params_bool(params, "skipBlanks").value_or(false);
  req.transpose = params_bool(params, "transpose").value_or(false);
  req.link = params_bool(params, "link").value_or(false);
  // copy_multi_area_block lays several areas out as one block in a copy of the workbook, so the
  // block's addresses need not hold the same cells in the live sheet that a link would name.
  if (req.link && !record.areas.empty()) return multiple_selections_error();

  auto sheet_index = resolve_sheet_param(engine, params);
  if (!sheet_index) return std::move(sheet_index).error();
  req.dest_sheet = sheet_index.value();
  const Document* doc = active_document_or_null(engine);
  if (!doc) return no_workbook_error();
  const Selection& selection = doc->selection;
  // With several ranges selected the last one is the destination; with none, the active cell
  // counts as a range of one.
  const core::RangeRef rect =
      selection.ranges.empty() ? core::RangeRef{selection.active, selection.active} : selection.ranges.back();

  auto at = parse_cell_param(engine, params, "at", req.dest_sheet);
  if (!at) return std::move(at).error();
  req.dest_top_left = at.value().value_or(rect.start);

  req.source_range = record.range;
  const uint64_t rows = record.range.rows();
  const uint64_t cols = record.range.cols();
  // The block is measured as it will land: a copy of 2 rows by 3 columns, transposed, is 3 rows by
  // 2 columns.
  req.block_rows = uint32_t(req.transpose ? cols : rows);
  req.block_cols = uint32_t(req.transpose ? rows : cols);

  const uint64_t selected = rect.rows() * rect.cols();
  // A merged cell selected is one cell: the block goes there once.
  const model::Sheet* dest = model::sheet_at(*doc->workbook, req.dest_sheet);
  const bool one_merged_cell = dest && std::ranges::find(dest->merges, rect) != dest->merges.end();
  // The block is tiled only when it fits a whole number of times both ways: a 2 by 1 block over a
  // selected 4 by 3 area repeats 2 times down and 3 across, while over 3 by 3 it is pasted once.
  // An explicit `at`, a single cell, and whole rows or columns also leave the repeat counts at
  // their defaults.
  if (rect.rows() % req.block_rows == 0 && rect.cols() % req.block_cols == 0 && selected > 1 && !at.value() &&
      !rect.is_whole_columns() && !rect.is_whole_rows() && selected <= kMaxTiledSelectionCells &&
      !one_merged_cell) {
    req.repeat_rows = uint32_t(rect.rows() / req.block_rows);
    req.repeat_cols = uint32_t(rect.cols() / req.block_cols);
  }

  req.same_document = doc->id == record.document_id;
  // A link names its cells by sheet only: written into another workbook it
  // would point at that workbook's own cells.
  if (req.link && !req.same_document) return failed_error(std::string(kLinkOutsideWorkbook));
  // A cut moves its cells only when everything is pasted into the document it came from. Pasted as
  // values, say, or into another document, it acts as a copy and the record stays.
  req.cut_move = req.same_document && record.cut && req.what == paste::PasteWhat::All;
  req.snapshot = record.workbook;
  req.source_sheet = record.sheet;
  // The two sheet indexes belong to different workbooks: snapshot_sheet is looked up in the
  // record's workbook, record.sheet in the live document.
  req.snapshot_sheet = record.snapshot_sheet;
  const model::Sheet* source =
      record.workbook ? model::sheet_at(*record.workbook, record.snapshot_sheet) : nullptr;
  if (!source) return failed_error("The copied sheet no longer exists.");
  // Links name the sheet as it is called now, which a rename since the copy
  // may have changed.
  const model::Sheet* live = req.same_document ? model::sheet_at(*doc->workbook, record.sheet) : nullptr;
  // In another document, or when the live lookup finds no sheet, the name in the record's workbook
  // is used.
  req.source_sheet_name = live ? live->name : source->name;
  // The block itself is not bounded by the copy: a copied A1:XFD1000000
  // would otherwise write sixteen billion cells.
  if (rows * cols * req.repeat_rows * req.repeat_cols > kMaxPastedCells)
    return invalid_params_error(kCommand, "the copied area is too large to paste");

  // Both merge checks read the finished request, so they come after the repeat counts and the
  // sheets are set, and before the transaction opens, so that a refusal changes nothing.
  if (paste::paste_splits_merge(req, *doc->workbook)) return failed_error(std::string(kMergeSplitMessage));
  if (paste::paste_merges_into_table(req, *doc->workbook))
    return failed_error(std::string(kTableMergeMessage));

  auto pasted = run_edit_paste_special(engine, req);
  if (!pasted) return std::move(pasted).error();
  // The source cells have moved away, so the same record cannot be pasted a second time. This
  // waits until the edit has succeeded; a failed move keeps the record.
  if (req.cut_move) engine.clipboard.reset();
  // Looked up again because `doc` was fetched before the edit, and the answer needs the selection
  // the edit left.
  const Document* after = active_document_or_null(engine);
  nlohmann::json result = nlohmann::json::object();
  result["pasted"] = after ? range_list_text(after->selection.ranges) : std::string();
  return result;
}

// The JSON null it returns carries nothing; callers need only know whether the edit succeeded.
Outcome<nlohmann::json> run_edit_paste_special(Engine& engine, const paste::PasteRequest& request) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    std::optional<paste::PasteOutcome> done = paste::paste_cells(request, ctx.workbook, ctx.changed);
    if (!done) return failed_error("no such sheet");
    // Only ever raised here, so a flag already set in the context is not cleared by a paste that
    // leaves the structure alone.
    if (done->structure_changed) ctx.structure_changed = true;
    ctx.selection = selection_of_range(done->pasted);
    return nlohmann::json(nullptr);
  });
}

namespace commands {

// Shared by copy and cut, which differ only in their handlers' treatment of the record.
constexpr ParamDef kCopyParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},
    {.name = "html", .type = ParamType::Flag},
};
// Unlike the paste below, copy, cut and cancel do not set `undo`: they change the copied record,
// not the workbook.
const CommandDef kEditCopy = {
    .id = "edit.copy",
    .label = "Copy",
    .shortcut = "Cmd+C",
    .ribbon = {"Home", "Clipboard"},
    .doc =
        R"~({range?, html?: bool} → {range, text, html?} (html: a styled HTML table, only when requested and small enough))~",
    .params = kCopyParams,
    .journal = true,
    .handler = cmd_edit_copy,
};

const CommandDef kEditCut = {
    .id = "edit.cut",
    .label = "Cut",
    .shortcut = "Cmd+X",
    .ribbon = {"Home", "Clipboard"},
    .doc =
        R"~({range?, html?: bool} → {range, text, html?} (html: a styled HTML table, only when requested and small enough))~",
    .params = kCopyParams,
    .journal = true,
    .handler = cmd_edit_cut,
};

const CommandDef kEditClearClipboard = {
    .id = "edit.clearClipboard",
    .label = "Cancel Copy",
    .shortcut = "Escape",
    .doc = R"~({})~",
    .journal = true,
    .handler = cmd_edit_clear_clipboard,
};

// `what` is required of callers of the command, though the handler itself copes without it.
constexpr ParamDef kEditPasteSpecialParams[] = {
    {.name = "what", .type = ParamType::TextOnly, .required = true},
    {.name = "operation", .type = ParamType::TextOnly},
    {.name = "skipBlanks", .type = ParamType::Flag},
    {.name = "transpose", .type = ParamType::Flag},
    {.name = "link", .type = ParamType::Flag},
    {.name = "at", .type = ParamType::TextOnly},
    {.name = "sheet", .type = ParamType::Sheet},
};
// The handler tests for a copied range itself as well, since edit.paste calls it directly and not
// through this definition.
const CommandDef kEditPasteSpecial = {
    .id = "edit.pasteSpecial",
    .label = "Paste Special…",
    .shortcut = "Ctrl+Cmd+V",
    .ribbon = {"Home", "Clipboard"},
    .doc =
        R"~({what: all|formulas|values|formats|comments|validation|allExceptBorders|columnWidths|formulasAndNumberFormats|valuesAndNumberFormats, operation?: none|add|subtract|multiply|divide, skipBlanks?, transpose?, link?})~",
    .params = kEditPasteSpecialParams,
    .precondition = PreconditionKind::ClipboardHasData,
    .journal = true,
    .undo = true,
    .handler = cmd_paste_special,
};

}  // namespace commands

}  // namespace engine
