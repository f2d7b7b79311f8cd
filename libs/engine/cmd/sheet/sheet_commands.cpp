/*
 * Turns JSON command parameters into changes to the active workbook's sheet list. A handler
 * resolves its target, opens the document, applies the refusal rules and hands the change to a
 * transaction. The clipboard and the saved selections refer to sheets by position, so they are
 * brought into line after an insertion, deletion or move has succeeded, and stay untouched when it
 * fails. Activating and stepping switch the view without an edit transaction. The tables at the
 * end bind each handler to its id, its parameters and its journal, undo and view flags.
 */
#include "engine/cmd/sheet/sheet_commands.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/text_space.h"
#include "engine/cmd/color_param.h"
#include "engine/cmd/sheet/sheet_transactions.h"
#include "engine/edit_in_view.h"
#include "engine/engine.h"
#include "engine/params.h"

namespace engine {

namespace {

// The active document with a workbook, or NoWorkbook.
Outcome<Document*> open_document(Engine& engine) {
  // Success guarantees a non-null workbook, which the handlers dereference without looking again.
  // A failure from active_document passes through unchanged.
  Outcome<Document*> doc = active_document(engine);
  if (doc && !doc.value()->workbook) return no_workbook_error();
  return doc;
}

// Returns the refusal, or nullopt when the command may go on. Commands that change the order,
// names or visibility of sheets ask it before their transaction; the tab colour, activating and
// stepping do not.
std::optional<EngineError> structure_lock(const Document& doc) {
  if (doc.workbook->protected_structure) return failed_error(kStructureProtectedMessage);
  return std::nullopt;
}

// Asked before a sheet is deleted or hidden, so it wants two visible sheets: one may go and one is
// still left. With three sheets of which two are hidden, the count is 1 and the command is
// refused.
std::optional<EngineError> visible_sheet_rule(const Document& doc) {
  size_t visible = 0;
  for (const model::SheetSlot& slot : doc.workbook->sheets)
    if (slot->visibility == model::Visibility::Visible) ++visible;
  if (visible < 2) return failed_error(kLastVisibleSheetMessage);
  return std::nullopt;
}

// The copied range follows its sheet when sheets change places; a copy of a
// deleted sheet is forgotten, since there is nothing left to paste from.
template <typename Renumber>
void follow_clipboard(Engine& engine, const Document& doc, Renumber&& renumber) {
  // A range copied from another document keeps its sheet index, which counts in that document's
  // list. `renumber` maps an index from before the change to the one after it, and nullopt means
  // that the sheet is gone.
  if (!engine.clipboard || engine.clipboard->document_id != doc.id) return;
  if (std::optional<size_t> sheet = renumber(engine.clipboard->sheet))
    engine.clipboard->sheet = *sheet;
  else
    engine.clipboard.reset();
}

// `to` is the entry's final index, counted after the removal, so it needs no correction when
// moving right: in A B C D, moving 0 to 2 erases A and inserts it at 2, giving B C A D. An index
// past the list leaves it unchanged, as the list may hold fewer entries than there are sheets.
template <typename T>
void move_entry(std::vector<T>& list, size_t from, size_t to) {
  if (from >= list.size() || to >= list.size()) return;
  T entry = std::move(list[from]);
  list.erase(list.begin() + std::ptrdiff_t(from));
  list.insert(list.begin() + std::ptrdiff_t(to), std::move(entry));
}

// Gives a copied sheet a fresh selection at {0, 0} and pushes the later entries up one place, in
// step with the sheet list. If the saved list is shorter than `at`, the clamp makes this an append
// instead of an iterator past the end.
void insert_selection(Document& doc, size_t at) {
  auto& saved = doc.sheet_selections;
  saved.insert(saved.begin() + std::ptrdiff_t(std::min(at, saved.size())), selection_at({0, 0}));
}

// Walks from the active sheet in one direction, passing over sheets that are not visible, and
// activates the first visible one. With sheets visible, hidden, visible and the first active, a
// forward step lands on index 2. It does not wrap round, and finding no sheet is a success that
// returns null like any other step.
CommandResult step_to_visible(Engine& engine, bool forward) {
  Outcome<Document*> found = open_document(engine);
  if (!found) return std::move(found).error();
  Document& doc = *found.value();
  const model::Workbook& wb = *doc.workbook;
  const size_t count = wb.sheets.size();
  if (count == 0) return nlohmann::json();
  // An active index past the list starts from the last sheet. The empty list has already returned,
  // so count - 1 cannot wrap below zero.
  size_t at = std::min(wb.active_sheet, count - 1);
  for (size_t steps = 0; steps < count; ++steps) {
    // The end test must come before the step: going back from 0 would wrap the unsigned index, and
    // going on from count - 1 would read past the list.
    if (forward ? at + 1 >= count : at == 0) break;
    at = forward ? at + 1 : at - 1;
    if (wb.sheets[at]->visibility == model::Visibility::Visible) {
      activate_sheet(doc, at);
      break;
    }
  }
  return nlohmann::json();
}

}  // namespace

CommandResult cmd_insert_sheet(Engine& engine, const nlohmann::json& params) {
  Outcome<Document*> found = open_document(engine);
  if (!found) return std::move(found).error();
  Document& doc = *found.value();
  if (auto refusal = structure_lock(doc)) return std::move(*refusal);

  std::optional<std::string_view> given = params_str(params, "name");
  std::string name = given ? std::string(*given) : model::unique_sheet_name(*doc.workbook);
  // The name is checked even when it was generated. nullopt says that no existing sheet carries it
  // yet, where a rename passes the index of the sheet being renamed.
  if (auto message = model::validate_sheet_name(*doc.workbook, name, std::nullopt))
    return failed_error(std::move(*message));
  std::optional<size_t> before;
  if (std::optional<uint32_t> b = params_u32(params, "before")) before = *b;

  // Taken before the transaction, because it describes the sheet being left while the list is
  // still in its old state; note_inserted_sheets needs it together with the new index.
  const LeftSheet left = sheet_being_left(doc);
  CommandResult result = run_edit_insert_sheet(engine, before, name);
  if (!result) return result;
  // The transaction returns the index where the sheet went in, which is the one to use from here
  // on, since `before` may be absent.
  const size_t index = result.value().get<size_t>();
  note_inserted_sheets(doc, left, index);
  // Sheets at or after the new one move up by one: with index 2, a copy on sheet 2 is now on 3,
  // and one on sheet 1 stays.
  follow_clipboard(engine, doc, [&](size_t s) -> std::optional<size_t> { return s >= index ? s + 1 : s; });
  return nlohmann::json{{"index", index}, {"name", std::move(name)}};
}

CommandResult cmd_home_delete_sheet(Engine& engine, const nlohmann::json& params) {
  Outcome<size_t> index = resolve_sheet_param(engine, params);
  if (!index) return std::move(index).error();
  Outcome<Document*> found = open_document(engine);
  if (!found) return std::move(found).error();
  Document& doc = *found.value();
  if (auto refusal = structure_lock(doc)) return std::move(*refusal);
  if (auto refusal = visible_sheet_rule(doc)) return std::move(*refusal);

  const size_t at = index.value();
  // The names are collected while the sheet is still in the list. The transaction takes the full
  // order from before the deletion, because shrinking a 3-D range needs to know the deleted
  // sheet's neighbours.
  std::vector<std::string> names;
  names.reserve(doc.workbook->sheets.size());
  for (const model::SheetSlot& slot : doc.workbook->sheets) names.push_back(slot->name);
  // Must precede the first names[at], which is not range checked.
  if (at >= names.size()) return failed_error("no such sheet");
  if (auto refusal = refuse_losing_named_sheet(engine, names[at])) return std::move(*refusal);

  CommandResult result = run_edit_delete_sheet(engine, at, names[at], names);
  if (!result) return result;
  if (at < doc.sheet_selections.size())
    doc.sheet_selections.erase(doc.sheet_selections.begin() + std::ptrdiff_t(at));
  // Deleting sheet 1 forgets a copy taken from 1, turns 3 into 2 and leaves 0 as it is.
  follow_clipboard(engine, doc, [&](size_t s) -> std::optional<size_t> {
    if (s == at) return std::nullopt;
    return s > at ? s - 1 : s;
  });
  return nlohmann::json();
}

CommandResult cmd_sheet_rename(Engine& engine, const nlohmann::json& params) {
  Outcome<size_t> index = resolve_sheet_param(engine, params);
  if (!index) return std::move(index).error();
  std::optional<std::string_view> given = params_str(params, "name");
  if (!given) return invalid_params_error("sheet.rename", "missing `name`");
  // Trimmed before the validation, so that the text checked is the text stored.
  std::string name(core::trim_white_space(*given));

  Outcome<Document*> found = open_document(engine);
  if (!found) return std::move(found).error();
  Document& doc = *found.value();
  if (auto refusal = structure_lock(doc)) return std::move(*refusal);
  if (auto message = model::validate_sheet_name(*doc.workbook, name, index.value()))
    return failed_error(std::move(*message));
  // The refusal is asked for only when the name really changes. The comparison is exact, so going
  // from "data" to "Data" counts as a change, while renaming a sheet to its present name skips it.
  if (const model::Sheet* renamed = model::sheet_at(*doc.workbook, index.value());
      renamed && renamed->name != name)
    if (auto refusal = refuse_losing_named_sheet(engine, renamed->name)) return std::move(*refusal);
  return run_edit_rename_sheet(engine, index.value(), std::move(name));
}

CommandResult cmd_sheet_move(Engine& engine, const nlohmann::json& params) {
  Outcome<size_t> index = resolve_sheet_param(engine, params);
  if (!index) return std::move(index).error();
  const bool copy = params_bool(params, "copy").value_or(false);
  std::optional<uint32_t> to = params_u32(params, "to");
  if (!to) return invalid_params_error("sheet.move", "missing `to`");

  Outcome<Document*> found = open_document(engine);
  if (!found) return std::move(found).error();
  Document& doc = *found.value();
  if (auto refusal = structure_lock(doc)) return std::move(*refusal);

  const size_t from = index.value();
  // The count from before the edit; a copy makes the list one longer, which would shift the clamps
  // below.
  const size_t count = doc.workbook->sheets.size();
  CommandResult result = run_edit_move_sheet(engine, from, copy, *to);
  if (!result) return result;
  if (copy) {
    // A copy may go after the last sheet, so its limit is count, while a moved sheet leaves its
    // own place and can reach only count - 1. With three sheets and `to` 9, a copy lands at 3 and
    // a move at 2.
    const size_t target = std::min<size_t>(*to, count);
    insert_selection(doc, target);
    follow_clipboard(engine, doc, [&](size_t s) -> std::optional<size_t> { return s >= target ? s + 1 : s; });
  } else {
    const size_t target = std::min<size_t>(*to, count - 1);
    move_entry(doc.sheet_selections, from, target);
    // The moved sheet takes the target index and those between the two places close up by one.
    // From 1 to 3, the old 1, 2, 3 become 3, 1, 2; from 3 to 1, they become 2, 3, 1. Sheets
    // outside that span keep their index.
    follow_clipboard(engine, doc, [&](size_t s) -> std::optional<size_t> {
      if (s == from) return target;
      if (from < s && s <= target) return s - 1;
      if (target <= s && s < from) return s + 1;
      return s;
    });
  }
  return result;
}

CommandResult cmd_sheet_tab_color(Engine& engine, const nlohmann::json& params) {
  Outcome<size_t> index = resolve_sheet_param(engine, params);
  if (!index) return std::move(index).error();
  // Stays null when `color` is absent or the parameters are no object. Otherwise it points into
  // `params`, so it must not outlive the call.
  const nlohmann::json* value = nullptr;
  if (params.is_object())
    if (auto it = params.find("color"); it != params.end()) value = &*it;
  return run_edit_tab_color(engine, index.value(), parse_color_param(value));
}

CommandResult cmd_sheet_hide(Engine& engine, const nlohmann::json& params) {
  Outcome<size_t> index = resolve_sheet_param(engine, params);
  if (!index) return std::move(index).error();
  Outcome<Document*> found = open_document(engine);
  if (!found) return std::move(found).error();
  Document& doc = *found.value();
  if (auto refusal = structure_lock(doc)) return std::move(*refusal);
  if (auto refusal = visible_sheet_rule(doc)) return std::move(*refusal);
  return run_edit_hide_sheet(engine, index.value());
}

CommandResult cmd_sheet_unhide(Engine& engine, const nlohmann::json& params) {
  // Only an explicit `sheet` leads to unhiding. Without this test resolve_sheet_param would fall
  // back to the active sheet, and a request for the dialog would become an edit of that sheet.
  if (params.is_object() && params.contains("sheet")) {
    Outcome<size_t> index = resolve_sheet_param(engine, params);
    if (!index) return std::move(index).error();
    Outcome<Document*> found = open_document(engine);
    if (!found) return std::move(found).error();
    if (auto refusal = structure_lock(*found.value())) return std::move(*refusal);
    return run_edit_unhide_sheet(engine, index.value());
  }
  Outcome<Document*> found = open_document(engine);
  if (!found) return std::move(found).error();
  // This path changes nothing in the workbook: it collects the names of all sheets that are not
  // Visible and queues a dialog request in ui_effects.
  nlohmann::json hidden = nlohmann::json::array();
  for (const model::SheetSlot& slot : found.value()->workbook->sheets)
    if (slot->visibility != model::Visibility::Visible) hidden.push_back(slot->name);
  if (hidden.empty()) return failed_error(kNoHiddenSheetsMessage);
  UiEffect effect;
  effect.kind = UiEffect::Kind::OpenDialog;
  effect.dialog = "unhideSheet";
  effect.params = nlohmann::json{{"sheets", std::move(hidden)}};
  engine.ui_effects.push_back(std::move(effect));
  return nlohmann::json();
}

CommandResult cmd_sheet_activate(Engine& engine, const nlohmann::json& params) {
  Outcome<size_t> index = resolve_sheet_param(engine, params);
  if (!index) return std::move(index).error();
  Outcome<Document*> found = open_document(engine);
  if (!found) return std::move(found).error();
  Document& doc = *found.value();
  activate_sheet(doc, index.value());
  // Read after the activation, so the name is that of the sheet now active; it is null if the
  // active index has no sheet.
  const model::Sheet* active = model::sheet_at(*doc.workbook, doc.workbook->active_sheet);
  return nlohmann::json{{"sheet", index.value()},
                        {"name", active ? nlohmann::json(active->name) : nlohmann::json()}};
}

CommandResult cmd_sheet_next(Engine& engine, const nlohmann::json&) { return step_to_visible(engine, true); }
CommandResult cmd_sheet_previous(Engine& engine, const nlohmann::json&) {
  return step_to_visible(engine, false);
}

namespace commands {

constexpr ParamDef kHomeInsertSheetParams[] = {
    {.name = "name", .type = ParamType::TextOnly},
    {.name = "before", .type = ParamType::Count},
};
// A const object at namespace scope has internal linkage by default. The extern declarations in
// the header make these definitions visible to other files, so a new command needs a line there
// too.
const CommandDef kHomeInsertSheet = {
    .id = "home.insertSheet",
    .label = "Insert Sheet",
    .shortcut = "Shift+F11",
    .ribbon = {"Home", "Cells", "Insert"},
    .doc = R"~({name?, before?: index})~",
    .params = kHomeInsertSheetParams,
    .journal = true,
    .undo = true,
    .handler = cmd_insert_sheet,
};

// Shared by the delete and hide commands, so a change here reaches both. `range` and `cell` matter
// only for the sheet prefix they may carry.
constexpr ParamDef kSheetTargetParams[] = {
    {.name = "sheet", .type = ParamType::Sheet},
    {.name = "range", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
};
const CommandDef kHomeDeleteSheet = {
    .id = "home.deleteSheet",
    .label = "Delete Sheet",
    .ribbon = {"Home", "Cells", "Delete"},
    .doc = R"~({sheet?})~",
    .params = kSheetTargetParams,
    .journal = true,
    .undo = true,
    .handler = cmd_home_delete_sheet,
};

constexpr ParamDef kSheetRenameParams[] = {
    {.name = "sheet", .type = ParamType::Sheet},
    {.name = "name", .type = ParamType::TextOnly, .required = true},
    {.name = "range", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
};
const CommandDef kSheetRename = {
    .id = "sheet.rename",
    .label = "Rename Sheet",
    .ribbon = {"Home", "Cells", "Format"},
    .doc = R"~({sheet?, name})~",
    .params = kSheetRenameParams,
    .journal = true,
    .undo = true,
    .handler = cmd_sheet_rename,
};

// `to` accepts numbers past the end of the list, because the handler clamps them instead of
// refusing.
constexpr ParamDef kSheetMoveParams[] = {
    {.name = "sheet", .type = ParamType::Sheet},
    {.name = "to", .type = ParamType::Count, .required = true, .max = kAnyWholeNumber},
    {.name = "copy", .type = ParamType::Flag},
    {.name = "range", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
};
const CommandDef kSheetMove = {
    .id = "sheet.move",
    .label = "Move or Copy Sheet…",
    .ribbon = {"Home", "Cells", "Format"},
    .doc = R"~({sheet?, to: index, copy?: bool})~",
    .params = kSheetMoveParams,
    .journal = true,
    .undo = true,
    .handler = cmd_sheet_move,
};

constexpr ParamDef kSheetTabColorParams[] = {
    {.name = "sheet", .type = ParamType::Sheet},
    {.name = "color", .type = ParamType::Color, .required = true},
    {.name = "range", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
};
const CommandDef kSheetTabColor = {
    .id = "sheet.tabColor",
    .label = "Tab Color",
    .ribbon = {"Home", "Cells", "Format"},
    .doc = R"~({sheet?, color: "#FF0000"|"none"})~",
    .params = kSheetTabColorParams,
    .journal = true,
    .undo = true,
    .handler = cmd_sheet_tab_color,
};

const CommandDef kSheetHide = {
    .id = "sheet.hide",
    .label = "Hide Sheet",
    .ribbon = {"Home", "Cells", "Format", "Hide & Unhide"},
    .doc = R"~({sheet?})~",
    .params = kSheetTargetParams,
    .journal = true,
    .undo = true,
    .handler = cmd_sheet_hide,
};

constexpr ParamDef kSheetUnhideParams[] = {
    {.name = "sheet", .type = ParamType::Sheet, .required = true},
};
const CommandDef kSheetUnhide = {
    .id = "sheet.unhide",
    .label = "Unhide Sheet…",
    .ribbon = {"Home", "Cells", "Format", "Hide & Unhide"},
    .doc = R"~({sheet})~",
    .params = kSheetUnhideParams,
    .journal = true,
    .undo = true,
    .handler = cmd_sheet_unhide,
};

constexpr ParamDef kSheetActivateParams[] = {
    {.name = "sheet", .type = ParamType::Sheet, .required = true},
    {.name = "range", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
};
// No undo flag, here or on the next and previous commands: they run no edit transaction and are
// marked as switching the view instead.
const CommandDef kSheetActivate = {
    .id = "sheet.activate",
    .label = "Activate Sheet",
    .doc = R"~({sheet: index | name})~",
    .params = kSheetActivateParams,
    .journal = true,
    .reach = ViewReach::SwitchesView,
    .handler = cmd_sheet_activate,
};

const CommandDef kSheetNext = {
    .id = "sheet.next",
    .label = "Next Sheet",
    .shortcut = "Ctrl+PageDown",
    .doc = R"~({})~",
    .journal = true,
    .reach = ViewReach::SwitchesView,
    .handler = cmd_sheet_next,
};

const CommandDef kSheetPrevious = {
    .id = "sheet.previous",
    .label = "Previous Sheet",
    .shortcut = "Ctrl+PageUp",
    .doc = R"~({})~",
    .journal = true,
    .reach = ViewReach::SwitchesView,
    .handler = cmd_sheet_previous,
};

}  // namespace commands

}  // namespace engine
