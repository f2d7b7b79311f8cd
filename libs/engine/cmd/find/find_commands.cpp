/*
 * Searches stored cells for a text, then selects or lists the hits, or enters the matching cells
 * again with the text replaced. cmd_find turns its parameters into a FindRequest, collect_hits
 * gathers the hits sheet by sheet, and next_hit picks the one after the active cell. cmd_replace
 * goes through run_edit_replace in two passes: collect_replacements reads the published workbook
 * and works out the new texts, then replace_in writes them inside one run_edit. Finding thus ends
 * before writing starts. The definitions at the end tie both handlers to their command ids and
 * parameters.
 */
#include "engine/cmd/find/find_commands.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/cmd/cells/cell_input.h"
#include "engine/cmd/edit/selection_ops.h"
#include "engine/cmd/find/cell_scans.h"
#include "engine/cmd/find/find_in_cell.h"
#include "engine/cmd/find/text_match.h"
#include "engine/cmd/inspect/result_rows.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"
#include "numfmt/formula_display.h"

namespace engine {
namespace {

constexpr std::string_view kFind = "edit.find";
constexpr std::string_view kReplace = "edit.replace";

// A non-empty text under "what"; anything else is refused by the caller.
std::optional<std::string> what_param(const nlohmann::json& params) {
  if (!params.is_object() || params.empty()) return std::nullopt;
  std::optional<std::string_view> what = params_str(params, "what");
  // An empty text would be found in every cell when parts of cells are matched.
  if (!what || what->empty()) return std::nullopt;
  return std::string(*what);
}

bool flag(const nlohmann::json& params, std::string_view key, bool fallback) {
  return params_bool(params, key).value_or(fallback);
}

// A missing or different "within" means the active sheet alone.
bool within_workbook(const nlohmann::json& params) { return params_str(params, "within") == "workbook"; }

// The sheets searched, in sheet-list order, hidden ones included.
std::vector<size_t> searched_sheets(const model::Workbook& wb, bool whole_workbook) {
  std::vector<size_t> out;
  if (!whole_workbook) {
    // An active index past the end of the list gives no sheets, so the search finds nothing
    // instead of reading out of bounds.
    if (wb.active_sheet < wb.sheets.size()) out.push_back(wb.active_sheet);
    return out;
  }
  for (size_t i = 0; i < wb.sheets.size(); ++i) out.push_back(i);
  return out;
}

// Pairs compare by their first part, then the second. For row 3, column 5 against row 4, column 2,
// the keys by rows are (3,5) and (4,2), so the first cell leads; by columns they are (5,3) and
// (2,4), so the second does.
auto order_key(const core::CellRef& cell, bool by_columns) {
  return by_columns ? std::make_pair(cell.col, cell.row) : std::make_pair(cell.row, cell.col);
}

std::vector<FoundCell> collect_hits(const FindRequest& request, const model::Workbook& wb) {
  std::vector<FoundCell> hits;
  for (size_t index : searched_sheets(wb, request.options.within_workbook)) {
    std::vector<FoundCell> found = find_cells(request, wb, index, *wb.sheets[index]);
    // find_cells gives row order, so only a search by columns needs sorting. It is done within one
    // sheet, before the hits are appended, which keeps the sheets in list order as next_hit needs.
    if (request.options.by_columns) {
      std::stable_sort(found.begin(), found.end(), [](const FoundCell& a, const FoundCell& b) {
        return order_key(a.cell, true) < order_key(b.cell, true);
      });
    }
    if (hits.empty()) {
      hits = std::move(found);
    } else {
      hits.insert(hits.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    }
  }
  return hits;
}

// The first hit after the active cell of the active sheet, else the first.
const FoundCell& next_hit(const std::vector<FoundCell>& hits, size_t active_sheet, core::CellRef active,
                          bool by_columns) {
  // Needs a non-empty list, sorted by sheet and then by the same key. With the active cell in row
  // 5 and hits in rows 2, 5 and 9 of its column, the result is row 9; asked again from there, it
  // wraps to row 2. The comparison is strict, so a hit on the active cell itself is passed over
  // unless it is the first hit and nothing follows.
  const auto from = order_key(active, by_columns);
  for (const FoundCell& hit : hits) {
    if (hit.sheet > active_sheet) return hit;
    if (hit.sheet == active_sheet && order_key(hit.cell, by_columns) > from) return hit;
  }
  return hits.front();
}

// The text a replaced cell is entered with.
std::string replaced_text(const ReplaceOptions& options, std::string_view edit_text) {
  // A whole-cell match leaves nothing of the old text to keep, so the entry is the new text alone.
  if (options.whole_cell) return options.with;
  if (!options.match_case) return replace_text(edit_text, options.what, options.with);
  return replace_exact_text(edit_text, options.what, options.with);
}

// One cell to enter again, fully worked out before the edit, so that enter_again needs no look at
// the old cell.
struct Replacement {
  uint32_t row = 0;
  uint32_t col = 0;
  std::string text;
  std::optional<core::RangeRef> array;  // the area of the array formula anchored here
};

// Enters each text as typed input; one that does not parse is kept as text.
void enter_again(EditContext& ctx, size_t sheet_index, model::Sheet& sheet,
                 std::vector<Replacement>& replacements) {
  for (Replacement& r : replacements) {
    // Three outcomes: a failed parse stores the raw text, a parsed cell is stored as it is, and a
    // parse that gives no cell removes the stored one.
    auto parsed = parse_cell_input(r.text, sheet_index, r.row, r.col, ctx.workbook);
    if (!parsed) {
      model::sheet_set_cell(sheet, r.row, r.col, model::Cell{core::Value::text(r.text), nullptr, 0});
    } else if (std::optional<model::Cell>& cell = parsed.value()) {
      // An array formula stays one over the same area: typed input alone
      // would make its anchor an ordinary formula and orphan the rest.
      if (r.array && cell->formula) {
        // The formula sits behind a shared pointer, so a copy gets the area and is wrapped anew.
        model::Formula kept = *cell->formula;
        kept.set_array(r.array);
        cell->formula = model::make_formula(std::move(kept));
      }
      model::sheet_set_cell(sheet, r.row, r.col, std::move(*cell));
    } else {
      (void)model::take_cell(sheet, r.row, r.col);
    }
    // Reached after all three outcomes, so a removed cell is recorded as changed too.
    ctx.record_changed(sheet_index, r.row, r.col);
  }
}

// The replaced text entered as typed. A text cell that the editor shows
// with its apostrophe, because it would read as a number, a date, a formula
// or a truth value, keeps that mark: '007 with 7 replaced by 8 stays the text
// 008, where the unmarked A007 without its A becomes the number 7.
std::string replaced_entry(const model::Workbook& wb, const model::Sheet& sheet, uint32_t row, uint32_t col,
                           const model::CellView& cell, const std::string& edit_text,
                           const ReplaceOptions& options) {
  std::string replaced = replaced_text(options, edit_text);
  // An empty result must stay empty: a lone apostrophe would no longer be empty input. Formulas
  // and values other than text carry no such mark.
  if (replaced.empty() || cell.formula() || !cell.value().is_text()) return replaced;
  // Equal lengths mean that the editor adds no mark. The text 007 is shown as '007, 4 characters
  // against 3, so its replacement gets the mark; A007 is 4 against 4, so its replacement goes in
  // bare.
  if (numfmt::changed_cell_entry(wb, sheet, row, col, edit_text).size() == edit_text.size()) return replaced;
  replaced.insert(replaced.begin(), '\'');
  return replaced;
}

// Grouping by sheet lets replace_in ask for each writable sheet once, and not at all for sheets
// without a match.
struct SheetReplacements {
  size_t sheet = 0;
  std::vector<Replacement> cells;
};

// The cells a replacement enters again, sheet by sheet, read from the
// published workbook; sheets without any are left out.
std::vector<SheetReplacements> collect_replacements(const model::Workbook& wb, const ReplaceOptions& options,
                                                    core::CellRef active) {
  // Prepared once and used for every cell of every sheet searched.
  const TextPattern pattern(options.what, options.match_case, options.whole_cell);
  std::vector<SheetReplacements> out;
  for (size_t index : searched_sheets(wb, options.within_workbook)) {
    std::vector<Replacement> replacements;
    const model::Sheet& read = *wb.sheets[index];
    auto consider = [&](uint32_t row, uint32_t col, const model::CellView& cell) {
      // A picture placed in a cell shows no text of its own; entering the
      // cell again would delete the picture.
      if (read.cell_pictures->count(core::CellRef{row, col})) return;
      // This text is built from value and formula without the cell's style, so a number format
      // plays no part in the match. Unlike edit.find, there is no choice to search the shown
      // values.
      std::string edit_text = model::cell_input_text(cell.value(), cell.formula());
      if (!pattern.matches(edit_text)) return;
      std::optional<core::RangeRef> array;
      if (const model::Formula* f = cell.formula()) array = f->array();
      replacements.push_back(
          Replacement{row, col, replaced_entry(wb, read, row, col, cell, edit_text, options), array});
    };
    // Without `all` only the active sheet can add a cell, even when the whole workbook is
    // searched.
    if (options.all) {
      for (model::CellCursor cursor(read.cells, core::range_full_sheet()); !cursor.done(); cursor.advance())
        consider(cursor.row(), cursor.col(), cursor.cell());
    } else if (index == wb.active_sheet) {
      // The view tests false where no cell is stored, so an empty active position is never
      // considered.
      if (model::CellView cell = model::cell(read, active.row, active.col))
        consider(active.row, active.col, cell);
    }
    if (!replacements.empty()) out.push_back(SheetReplacements{index, std::move(replacements)});
  }
  return out;
}

Outcome<nlohmann::json> replace_in(EditContext& ctx, std::vector<SheetReplacements>& found) {
  uint64_t replaced = 0;
  for (SheetReplacements& on_sheet : found) {
    // A sheet that cannot be had for writing ends the edit with its error, and the sheets after it
    // are not entered.
    auto sheet = sheet_mut_or_error(ctx.workbook, on_sheet.sheet);
    if (!sheet) return std::move(sheet).error();
    enter_again(ctx, on_sheet.sheet, *sheet.value(), on_sheet.cells);
    replaced += on_sheet.cells.size();
  }
  return nlohmann::json{{"replaced", replaced}};
}

}  // namespace

CommandResult cmd_find(Engine& engine, const nlohmann::json& params) {
  std::optional<std::string> what = what_param(params);
  if (!what) return invalid_params_error(kFind, "missing `what`");
  auto doc_or = active_document(engine);
  if (!doc_or) return std::move(doc_or).error();
  Document& doc = *doc_or.value();
  if (!doc.workbook) return no_workbook_error();

  FindOptions options;
  options.what = std::move(*what);
  options.match_case = flag(params, "matchCase", false);
  options.whole_cell = flag(params, "wholeCell", false);
  // Any other "lookIn", or none, searches the formulas.
  options.look_in_values = params_str(params, "lookIn") == "values";
  options.by_columns = flag(params, "byColumns", false);
  options.all = flag(params, "all", false);
  options.within_workbook = within_workbook(params);
  // The options are moved into the request here; from now on they are read through
  // request.options.
  const FindRequest request(std::move(options));

  // The published workbook is read in place; holding it keeps it alive
  // while the active sheet changes below.
  const WorkbookPtr published = doc.workbook;
  const std::vector<FoundCell> hits = collect_hits(request, *published);
  if (hits.empty())
    return failed_error("We couldn't find what you were looking for: " + request.options.what);

  // Listing all hits leaves the active sheet and the selection as they were.
  if (request.options.all) {
    nlohmann::json results = nlohmann::json::array();
    for (const FoundCell& hit : hits) {
      results.push_back(find_result_json(*published, hit.sheet, hit.cell, hit.text));
    }
    return nlohmann::json{{"count", hits.size()}, {"results", std::move(results)}};
  }

  // The empty list was answered above, as next_hit requires. The reference points into the local
  // hits, so it stays good while the document's active sheet and selection change.
  const FoundCell& hit =
      next_hit(hits, published->active_sheet, doc.selection.active, request.options.by_columns);
  activate_sheet(doc, hit.sheet);
  doc.selection = selection_at_cell(hit.cell.row, hit.cell.col);
  return nlohmann::json{{"cell", core::cell_ref_text(hit.cell)},
                        {"sheet", hit.sheet},
                        {"value", hit.text},
                        {"count", hits.size()}};
}

Outcome<uint64_t> run_edit_replace(Engine& engine, const ReplaceOptions& options, core::CellRef active) {
  if (!engine.has_active_document()) return no_workbook_error();
  const WorkbookPtr published = engine.documents[engine.active].workbook;
  if (!published) return no_workbook_error();
  // All matches are found before anything is entered, so a new text is not searched again:
  // replacing a with aa enters each matching cell once.
  std::vector<SheetReplacements> found = collect_replacements(*published, options, active);
  // Nothing to enter again publishes nothing, so no undo step is recorded
  // and the redo history survives.
  if (found.empty()) return uint64_t{0};
  auto done = run_edit(engine, [&](EditContext& ctx) { return replace_in(ctx, found); });
  if (!done) return std::move(done).error();
  // The count comes back through run_edit as JSON. The key must be the one replace_in writes,
  // because at() throws when it is missing.
  return done.value().at("replaced").get<uint64_t>();
}

CommandResult cmd_replace(Engine& engine, const nlohmann::json& params) {
  std::optional<std::string> what = what_param(params);
  if (!what) return invalid_params_error(kReplace, "missing `what`");
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();

  ReplaceOptions options;
  options.what = std::move(*what);
  // A missing "with" counts as empty text, which deletes the text found.
  options.with = std::string(params_str(params, "with").value_or(""));
  options.match_case = flag(params, "matchCase", false);
  options.whole_cell = flag(params, "wholeCell", false);
  // Replacing covers all matches unless told otherwise, while cmd_find takes a missing `all` as
  // false.
  options.all = flag(params, "all", true);
  options.within_workbook = within_workbook(params);

  auto replaced = run_edit_replace(engine, options, doc->selection.active);
  if (!replaced) return std::move(replaced).error();
  return nlohmann::json{{"replaced", replaced.value()}};
}

namespace commands {

// The names must equal the keys that cmd_find and its helpers look up, since they are matched as
// plain strings.
constexpr ParamDef kEditFindParams[] = {
    {.name = "what", .type = ParamType::TextOnly, .required = true},
    {.name = "matchCase", .type = ParamType::Flag},
    {.name = "wholeCell", .type = ParamType::Flag},
    {.name = "lookIn", .type = ParamType::TextOnly},
    {.name = "byColumns", .type = ParamType::Flag},
    {.name = "all", .type = ParamType::Flag},
    {.name = "within", .type = ParamType::TextOnly},
};
// No undo flag here, unlike kEditReplace: a find changes the active sheet and the selection, not
// the cells.
const CommandDef kEditFind = {
    .id = kFind,
    .label = "Find…",
    .shortcut = "Cmd+F",
    .ribbon = {"Home", "Editing", "Find & Select"},
    .doc =
        R"~({what, matchCase?, wholeCell?, lookIn?: formulas|values, byColumns?, all?: bool, within?: sheet|workbook})~",
    .params = kEditFindParams,
    .journal = true,
    .handler = cmd_find,
};

// The default of `all` is stated here and again as the fallback in cmd_replace; the two have to
// change together.
constexpr ParamDef kEditReplaceParams[] = {
    {.name = "what", .type = ParamType::TextOnly, .required = true},
    {.name = "with", .type = ParamType::TextOnly, .required = true},
    {.name = "matchCase", .type = ParamType::Flag},
    {.name = "wholeCell", .type = ParamType::Flag},
    {.name = "all", .type = ParamType::Flag, .default_value = "true"},
    {.name = "within", .type = ParamType::TextOnly},
};
const CommandDef kEditReplace = {
    .id = kReplace,
    .label = "Replace…",
    .shortcut = "Ctrl+H",
    .ribbon = {"Home", "Editing", "Find & Select"},
    .doc = R"~({what, with, matchCase?, wholeCell?, all?: true, within?: sheet|workbook})~",
    .params = kEditReplaceParams,
    .journal = true,
    .undo = true,
    .handler = cmd_replace,
};

}  // namespace commands

}  // namespace engine
