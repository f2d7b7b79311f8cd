/*
 * Defines, edits, deletes and lists defined names, and makes names from the labels around a block
 * of cells. The editing commands settle names, scopes and definition text first; the changes
 * themselves happen in the run_edit functions, each inside one transaction on the workbook's name
 * list. A scope is an optional sheet index, where no value stands for the whole workbook.
 * Definitions are kept without the leading "=", with relative parts counted from A1. A successful
 * edit flags a structure change, as it alters names rather than single cells.
 */
#include "engine/cmd/formulas/name_commands.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/ascii.h"
#include "core/cell_error.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/stores/hidden_store.h"
#include "engine/transaction.h"
#include "formula/parser.h"
#include "formula/printer.h"
#include "formula/rewrite.h"
#include "formula/walk.h"
#include "model/list_pruning.h"
#include "model/sheet_cells.h"
#include "structure/name_manager.h"
#include "structure/name_rename.h"

namespace engine {
namespace {

constexpr std::string_view kWorkbookScope = "Workbook";

// "Workbook", missing or not a text: the workbook; another text names a sheet.
Outcome<std::optional<size_t>> scope_param(const model::Workbook& wb, const nlohmann::json& params,
                                           std::string_view key, std::string_view command) {
  const std::optional<std::string_view> text = params_str(params, key);
  // There are two layers here: an empty optional is a success that means the workbook, while a
  // failure means the named sheet was not found.
  if (!text || *text == kWorkbookScope) return std::optional<size_t>();
  if (std::optional<size_t> sheet = model::sheet_index_by_name(wb, *text))
    return std::optional<size_t>(*sheet);
  return invalid_params_error(command, "no such sheet");
}

// The stored definition of `refers_to`: leading "=" dropped and relative
// parts made relative to A1 from the active cell.
std::string definition_from_text(std::string_view refers_to, core::CellRef active) {
  while (refers_to.starts_with('=')) refers_to.remove_prefix(1);
  // Text that does not parse is returned as it is, and cmd_define_name refuses it in its own
  // check. Text with no relative part needs no shift and keeps the spelling it was typed with.
  auto parsed = formula::parse_formula_default(refers_to);
  if (!parsed || !formula::has_relative_reference(parsed.value())) return std::string(refers_to);
  // With C2 active, "=D5" is one column right and three rows down, so the shift of -1 row and -2
  // columns stores it as B4, the cell in the same place seen from A1.
  formula::Expr moved = formula::rewrite_formula_with_offsets(std::move(parsed).value(), -int32_t(active.row),
                                                              -int32_t(active.col));
  return formula::print_formula_string(moved);
}

// The selection's last range (else the active cell) on the active sheet.
std::string definition_from_selection(const model::Workbook& wb, const Selection& selection) {
  // Produces text such as Sheet1!$A$1:$A$10; being absolute, it needs no shift to A1. A single
  // cell is written without the second corner.
  const core::RangeRef range =
      selection.ranges.empty() ? core::RangeRef{selection.active, selection.active} : selection.ranges.back();
  std::string text = formula::quote_sheet_name(wb.sheets[wb.active_sheet]->name);
  text += '!';
  text += structure::absolute_cell_text(range.start.row, range.start.col);
  if (range.start != range.end) {
    text += ':';
    text += structure::absolute_cell_text(range.end.row, range.end.col);
  }
  return text;
}

CommandResult cmd_define_name(Engine& engine, const nlohmann::json& params) {
  const std::optional<std::string_view> name = params_str(params, "name");
  if (!name) {
    engine.ui_effects.push_back(
        UiEffect{UiEffect::Kind::OpenDialog, "defineName", nlohmann::json::object(), std::string()});
    return nlohmann::json();
  }
  // A store key is refused with the same message as a malformed name, which keeps a definition
  // from replacing one of the workbook's stores.
  if (!structure::is_valid_defined_name(*name) || is_store_key(*name))
    return failed_error(std::string(kInvalidNameMessage));
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook || doc->workbook->active_sheet >= doc->workbook->sheets.size())
    return no_workbook_error();
  const model::Workbook& wb = *doc->workbook;
  auto scope = scope_param(wb, params, "scope", "formulas.defineName");
  if (!scope) return std::move(scope).error();

  const std::optional<std::string_view> refers_to = params_str(params, "refersTo");
  const std::string formula = refers_to ? definition_from_text(*refers_to, doc->selection.active)
                                        : definition_from_selection(wb, doc->selection);
  // Covers both sources of the text and runs before the transaction starts, so a formula that does
  // not parse leaves the workbook as it was.
  if (!formula::parse_formula_default(formula)) return failed_error(std::string(kBadNameFormulaMessage));
  const std::string comment(params_str(params, "comment").value_or(""));

  // Stays empty for a plain definition, which then replaces any entry with the same name and
  // scope.
  std::optional<NameKey> previous;
  if (const std::optional<std::string_view> old_name = params_str(params, "oldName")) {
    auto old_scope = scope_param(wb, params, "oldScope", "formulas.defineName");
    if (!old_scope) return std::move(old_scope).error();
    // The entry to edit must exist in its old scope; without `oldScope` that is the workbook.
    const model::DefinedName* edited = structure::find_name_in_scope(wb, *old_name, old_scope.value());
    if (!edited) return invalid_params_error("formulas.defineName", "no such name to edit");
    // Only a move to another name or scope can collide. Editing Tax into Rate fails when that
    // scope already has a Rate; changing Tax to TAX in place does not, as the lookup would only
    // meet the entry being edited.
    const bool same_entry = *name == *old_name && scope.value() == old_scope.value();
    if (!same_entry) {
      // Letter case alone, in the same scope, is the same entry too.
      const bool only_case = structure::same_name(*name, *old_name) && scope.value() == old_scope.value();
      if (!only_case && structure::find_name_in_scope(wb, *name, scope.value()))
        return failed_error(std::string(kNameExistsMessage));
    }
    // Carries the stored spelling of the name, which may differ from `oldName` in letter case.
    previous = NameKey{edited->name, old_scope.value()};
  }
  return run_edit_define_name(engine, previous, std::string(*name), scope.value(), formula, comment);
}

CommandResult cmd_formulas_delete_name(Engine& engine, const nlohmann::json& params) {
  const std::optional<std::string_view> name = params_str(params, "name");
  if (!name) return invalid_params_error("formulas.deleteName", "missing `name`");
  // Three cases come out of this: no `scope` deletes the name in every scope, "Workbook" only the
  // workbook's own, and a sheet name only that sheet's.
  NameScopeChoice choice{true, std::nullopt};
  if (const std::optional<std::string_view> scope = params_str(params, "scope")) {
    choice.any = false;
    if (*scope != kWorkbookScope) {
      const Document* doc = active_document_or_null(engine);
      if (!doc || !doc->workbook) return no_workbook_error();
      const std::optional<size_t> sheet = model::sheet_index_by_name(*doc->workbook, *scope);
      if (!sheet) return invalid_params_error("formulas.deleteName", "no such sheet");
      choice.scope = *sheet;
    }
  }
  return run_edit_delete_name(engine, *name, choice);
}

CommandResult cmd_formulas_name_manager(Engine& engine, const nlohmann::json&) {
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  return nlohmann::json(structure::name_manager_entries(*doc->workbook));
}

// A label's text: the value as text, an error as its display text.
std::string label_text(const model::Sheet& sheet, uint32_t row, uint32_t col) {
  const core::Value value = model::cell_value(sheet, row, col);
  if (value.is_error()) return std::string(core::error_display_text(value.as_error()));
  core::CellResult<std::string> text = core::coerce_to_text(value);
  return text ? std::move(text.value()) : std::string();
}

// Finds the label cells and the block they describe, gathers candidates from the labels, then
// splits off the names that already exist and passes both lists to the edit. For A1:C4 with `top`
// and `left`, B1 names B2:B4, C1 names C2:C4 and A2 names B2:C2; the corner A1 names nothing.
CommandResult cmd_formulas_create_from_selection(Engine& engine, const nlohmann::json& params) {
  auto ranges = resolve_ranges(engine, params);
  if (!ranges) return std::move(ranges).error();
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook || doc->workbook->active_sheet >= doc->workbook->sheets.size())
    return no_workbook_error();
  const model::Workbook& wb = *doc->workbook;
  const model::Sheet& sheet = *wb.sheets[wb.active_sheet];
  const core::RangeRef range = ranges.value().empty() ? core::RangeRef{} : ranges.value().front();
  const bool top = params_bool(params, "top").value_or(true);
  const bool left = params_bool(params, "left").value_or(false);
  const bool bottom = params_bool(params, "bottom").value_or(false);
  const bool right = params_bool(params, "right").value_or(false);

  // Signed and wider than the sheet's indices, so that taking 1 from row or column 0 gives -1 and
  // not a huge number; the lower limit of 0 then applies.
  const int64_t r0 = range.start.row, r1 = range.end.row, c0 = range.start.col, c1 = range.end.col;
  const int64_t first_row = top ? r0 + 1 : r0;
  const int64_t last_row = std::max<int64_t>(bottom ? r1 - 1 : r1, 0);
  const int64_t first_col = left ? c0 + 1 : c0;
  const int64_t last_col = std::max<int64_t>(right ? c1 - 1 : c1, 0);

  std::vector<structure::NameCandidate> candidates;
  std::vector<std::string> reserved;
  // Label rows and columns can use up the range: with `top` on a one-row range the first row lies
  // past the last. No candidates are made then, and the edit reports empty lists.
  if (first_row <= last_row && first_col <= last_col) {
    const std::string quoted = formula::quote_sheet_name(sheet.name);
    auto add = [&](uint32_t label_row, uint32_t label_col, core::RangeRef block) {
      std::string name = structure::collect_label_names(label_text(sheet, label_row, label_col));
      // A label spelling one of the workbook's store names is reported as
      // taken, never made into a name that would replace the store.
      if (is_store_key(name)) {
        reserved.push_back(std::move(name));
        return;
      }
      // Labels that give no name are left out without being reported as skipped.
      if (!name.empty())
        candidates.push_back({std::move(name), structure::sheet_absolute_range_text(quoted, block)});
    };
    // The data a column label stands for, with the label rows already cut off.
    auto column_block = [&](int64_t c) {
      return core::range_from_corners(uint32_t(first_row), uint32_t(c), uint32_t(last_row), uint32_t(c));
    };
    auto row_block = [&](int64_t r) {
      return core::range_from_corners(uint32_t(r), uint32_t(first_col), uint32_t(r), uint32_t(last_col));
    };
    if (top)
      for (int64_t c = first_col; c <= last_col; ++c) add(uint32_t(r0), uint32_t(c), column_block(c));
    if (bottom)
      for (int64_t c = first_col; c <= last_col; ++c) add(uint32_t(r1), uint32_t(c), column_block(c));
    if (left)
      for (int64_t r = first_row; r <= last_row; ++r) add(uint32_t(r), uint32_t(c0), row_block(r));
    if (right)
      for (int64_t r = first_row; r <= last_row; ++r) add(uint32_t(r), uint32_t(c1), row_block(r));
  }
  // Without `replace`, names the workbook already has are kept and come back in `existing`.
  structure::SplitCandidates split = structure::split_new_and_existing_names(
      std::move(candidates), params_bool(params, "replace").value_or(false), wb);
  // Reserved names are reported whatever `replace` says, ahead of the names that exist.
  std::vector<std::string> skipped = std::move(reserved);
  skipped.reserve(skipped.size() + split.existing.size());
  for (structure::NameCandidate& c : split.existing) skipped.push_back(std::move(c.name));
  return run_edit_names_from_selection(engine, split.fresh, skipped);
}

}  // namespace

// Removes the edited entry, carries a new name into the references, then adds the definition at
// the end of the list. A plain definition skips the first two steps.
Outcome<nlohmann::json> run_edit_define_name(Engine& engine, const std::optional<NameKey>& previous,
                                             const std::string& name, std::optional<size_t> scope,
                                             const std::string& formula, const std::string& comment) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    model::Workbook& wb = ctx.workbook;
    if (previous) {
      // Uses the old name and scope, since a change of either would otherwise leave the old entry
      // beside the new one.
      model::remove_name_in_scope(wb.names.mut(), previous->name, previous->scope);
      // Going from Tax to Rate rewrites references; a change of letter case or of scope alone does
      // not.
      if (!structure::same_name(previous->name, name))
        structure::rename_defined_name_references(wb, previous->name, previous->scope, name);
    }
    std::vector<model::DefinedName>& list = wb.names.mut();
    // Clears the place of the new name and scope, so that defining a name again replaces its entry
    // instead of adding a second one.
    model::remove_name_in_scope(list, name, scope);
    list.push_back(model::DefinedName{name, scope, formula, comment, false});
    ctx.structure_changed = true;
    // The "=" dropped for storage is put back for the reply.
    return nlohmann::json{{"name", name}, {"refersTo", "=" + formula}};
  });
}

Outcome<nlohmann::json> run_edit_delete_name(Engine& engine, std::string_view name, NameScopeChoice choice) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    std::vector<model::DefinedName>& list = ctx.workbook.names.mut();
    // An unchanged length after the removal is how a name that matched nothing is noticed, and the
    // edit then fails.
    const size_t before = list.size();
    // `any` wins over `scope`; with it off, an empty scope selects the workbook's own names and
    // not every scope.
    const model::NameScopeFilter filter = choice.any     ? model::NameScopeFilter::any()
                                          : choice.scope ? model::NameScopeFilter::on_sheet(*choice.scope)
                                                         : model::NameScopeFilter::workbook_only();
    model::remove_defined_name(list, name, filter);
    if (list.size() == before) return invalid_params_error("formulas.deleteName", "no such name");
    ctx.structure_changed = true;
    return nlohmann::json();
  });
}

Outcome<nlohmann::json> run_edit_names_from_selection(Engine& engine,
                                                      std::span<const structure::NameCandidate> fresh,
                                                      std::span<const std::string> skipped) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    std::vector<model::DefinedName>& list = ctx.workbook.names.mut();
    nlohmann::json created = nlohmann::json::array();
    for (const structure::NameCandidate& candidate : fresh) {
      // Removing first lets a candidate replace an existing name, and when two candidates share a
      // name the later one stands. No scope is given here, unlike when a single name is defined.
      model::remove_names_named(list, candidate.name);
      list.push_back(
          model::DefinedName{candidate.name, std::nullopt, candidate.formula, std::string(), false});
      created.push_back(candidate.name);
    }
    ctx.structure_changed = true;
    return nlohmann::json{{"created", std::move(created)}, {"skipped", skipped}};
  });
}

namespace commands {

// `oldName` and `oldScope` together pick the entry to edit; without `oldName` the handler does not
// read `oldScope`.
constexpr ParamDef kFormulasDefineNameParams[] = {
    {.name = "name", .type = ParamType::TextOnly, .required = true},
    {.name = "refersTo", .type = ParamType::TextOnly},
    {.name = "scope", .type = ParamType::TextOnly},
    {.name = "comment", .type = ParamType::TextOnly},
    {.name = "oldName", .type = ParamType::TextOnly},
    {.name = "oldScope", .type = ParamType::TextOnly},
};
const CommandDef kFormulasDefineName = {
    .id = "formulas.defineName",
    .label = "Define Name…",
    .ribbon = {"Formulas", "Defined Names"},
    .doc =
        R"~({name, refersTo?: "=Sheet1!$A$1:$A$10" (default: the selection), scope?: "Workbook"|sheet name, comment?, oldName?, oldScope?} (oldName: edit that name (Name Manager › Edit); a new name also renames it in formulas))~",
    .params = kFormulasDefineNameParams,
    .journal = true,
    .undo = true,
    .handler = cmd_define_name,
};

constexpr ParamDef kFormulasDeleteNameParams[] = {
    {.name = "name", .type = ParamType::TextOnly, .required = true},
    {.name = "scope", .type = ParamType::TextOnly},
};
const CommandDef kFormulasDeleteName = {
    .id = "formulas.deleteName",
    .label = "Delete Name",
    .doc = R"~({name, scope?: "Workbook"|sheet name (default: every scope)})~",
    .params = kFormulasDeleteNameParams,
    .journal = true,
    .undo = true,
    .handler = cmd_formulas_delete_name,
};

// Sets no journal or undo flag, as the handler only reads the names.
const CommandDef kFormulasNameManager = {
    .id = "formulas.nameManager",
    .label = "Name Manager",
    .shortcut = "Cmd+F3",
    .ribbon = {"Formulas", "Defined Names"},
    .doc = R"~({} → names with values)~",
    .handler = cmd_formulas_name_manager,
};

// The defaults repeat those the handler falls back on, so the two have to stay in step. `replace`
// lists none, and the handler takes it as false.
constexpr ParamDef kFormulasCreateFromSelectionParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "top", .type = ParamType::Flag, .default_value = "true"},
    {.name = "left", .type = ParamType::Flag, .default_value = "false"},
    {.name = "bottom", .type = ParamType::Flag, .default_value = "false"},
    {.name = "right", .type = ParamType::Flag, .default_value = "false"},
    {.name = "replace", .type = ParamType::Flag},
    {.name = "cell", .type = ParamType::Reference},
};
const CommandDef kFormulasCreateFromSelection = {
    .id = "formulas.createFromSelection",
    .label = "Create from Selection",
    .shortcut = "Cmd+Shift+F3",
    .ribbon = {"Formulas", "Defined Names"},
    .doc =
        R"~({range?, top?: true, left?: false, bottom?: false, right?: false, replace?: false (existing names are kept and listed in `skipped`)})~",
    .params = kFormulasCreateFromSelectionParams,
    .journal = true,
    .undo = true,
    .handler = cmd_formulas_create_from_selection,
};

}  // namespace commands

}  // namespace engine
