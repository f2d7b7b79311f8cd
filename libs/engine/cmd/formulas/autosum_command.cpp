/*
 * Writes totals for numbers already on the sheet, or starts a formula for the user to finish.
 * AutoSum first settles on a target: a single cell looks at its neighbours for numbers, while a
 * larger range is planned as a block. A single total is entered through the cell-set command or
 * handed to the UI as pending text; planned totals go into one transaction in run_edit_auto_sum.
 * Pending text travels as a BeginEdit effect queued on the engine, which by itself changes no
 * cell.
 */
#include "engine/cmd/formulas/autosum_command.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "core/ascii.h"
#include "engine/cmd/cells/cell_input.h"
#include "engine/cmd/edit/entry_commands.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/sheet_cells.h"

namespace engine {
namespace {

// `caret_from_end` characters before the end of the text the caret waits:
// inside the parentheses of a call that still needs its arguments.
void begin_edit(Engine& engine, std::string text, int caret_from_end = 0) {
  // Stays null when the caret needs no offset from the end of the text.
  nlohmann::json params;
  if (caret_from_end > 0) params = {{"caretFromEnd", caret_from_end}};
  engine.ui_effects.push_back(
      UiEffect{UiEffect::Kind::BeginEdit, std::string(), std::move(params), std::move(text)});
}

CommandResult cmd_auto_sum(Engine& engine, const nlohmann::json& params) {
  const std::string function = core::ascii_to_upper(params_str(params, "function").value_or("SUM"));
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook || doc->workbook->active_sheet >= doc->workbook->sheets.size())
    return no_workbook_error();
  // Kept for the write further down, so the totals go to the sheet the plan was read from.
  const size_t sheet_index = doc->workbook->active_sheet;
  // The sheet stays alive with this reference even when a nested command
  // publishes a new workbook.
  const std::shared_ptr<const model::Workbook> wb = doc->workbook;
  const model::Sheet& sheet = *wb->sheets[sheet_index];

  // Without parameters the last selected range is the target, and the active cell when no range is
  // selected.
  core::RangeRef target{doc->selection.active, doc->selection.active};
  // A `cell` is the one cell the total goes in, as the active cell is.
  if (params_str(params, "range") || params_str(params, "cell")) {
    auto ranges = resolve_ranges(engine, params);
    if (!ranges) return std::move(ranges).error();
    // Only the first range given counts, while the selection below offers its last.
    target = ranges.value().empty() ? core::RangeRef{} : ranges.value().front();
  } else if (!doc->selection.ranges.empty()) {
    target = doc->selection.ranges.back();
  }

  if (target.start == target.end) {
    const core::CellRef cell = target.start;
    const std::optional<core::RangeRef> block = autosum_block_for_cell(sheet, cell.row, cell.col);
    if (!block) {
      // With no number beside the cell the user has to supply the range: for SUM the text is
      // "=SUM()", and an offset of 1 puts the caret before the closing parenthesis.
      begin_edit(engine, "=" + function + "()", 1);
      return nlohmann::json();
    }
    std::string formula = autosum_formula_text(function, *block);
    // With `enter` false the finished formula only opens for editing and no cell is set; the reply
    // carries the formula either way.
    if (params_bool(params, "enter").value_or(true)) {
      CommandResult entered = engine_execute(engine, commands::kCellSet.id,
                                             {{"cell", core::cell_ref_text(cell)}, {"input", formula}});
      if (!entered) return std::move(entered).error();
    } else {
      begin_edit(engine, formula);
    }
    return nlohmann::json{{"formula", std::move(formula)}};
  }

  AutoSumPlan plan = autosum_block_targets(sheet, function, target);
  // Tested before the empty plan, since a plan with no room has no targets either and would pass
  // for a success with nothing to do.
  if (plan.no_room) return failed_error(std::string(kNoRoomForTotalsMessage));
  if (plan.targets.empty()) return nlohmann::json();
  auto done = run_edit_auto_sum(engine, plan.targets, sheet_index);
  if (!done) return std::move(done).error();
  return nlohmann::json();
}

CommandResult cmd_formulas_insert_function(Engine& engine, const nlohmann::json& params) {
  const std::optional<std::string_view> name = params_str(params, "name");
  if (!name) {
    engine.ui_effects.push_back(
        UiEffect{UiEffect::Kind::OpenDialog, "insertFunction", nlohmann::json::object(), std::string()});
    return nlohmann::json();
  }
  // The parenthesis stays open for the arguments: "vlookup" starts the edit as "=VLOOKUP(".
  begin_edit(engine, "=" + core::ascii_to_upper(*name) + "(");
  return nlohmann::json();
}

}  // namespace

// Works on the transaction's workbook, so each formula is parsed against a workbook that already
// holds the earlier targets.
Outcome<nlohmann::json> run_edit_auto_sum(Engine& engine, std::span<const AutoSumTarget> targets,
                                          size_t sheet_index) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    // The caller's index came from the published workbook, so it is checked again against the one
    // being edited.
    if (sheet_index >= ctx.workbook.sheets.size()) return failed_error("no such sheet");
    for (const AutoSumTarget& t : targets) {
      auto content = parse_cell_input(t.formula, sheet_index, t.cell.row, t.cell.col, ctx.workbook);
      if (!content) return std::move(content).error();
      auto sheet = sheet_mut_or_error(ctx.workbook, sheet_index);
      if (!sheet) return std::move(sheet).error();
      // Parsing can succeed without any content; the cell is then emptied instead of set, and is
      // recorded as changed in both cases.
      if (content.value()) {
        model::sheet_set_cell(*sheet.value(), t.cell.row, t.cell.col, std::move(*content.value()));
      } else {
        model::take_cell(*sheet.value(), t.cell.row, t.cell.col);
      }
      ctx.record_changed(sheet_index, t.cell.row, t.cell.col);
    }
    return nlohmann::json();
  });
}

namespace commands {

constexpr ParamDef kFormulasAutoSumParams[] = {
    {.name = "function", .type = ParamType::TextOnly},
    {.name = "range", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
    {.name = "enter", .type = ParamType::Flag},
};
const CommandDef kFormulasAutoSum = {
    .id = "formulas.autoSum",
    .label = "AutoSum",
    .shortcut = "Cmd+Shift+T",
    .ribbon = {"Formulas", "Function Library"},
    .doc = R"~({function?: SUM|AVERAGE|COUNT|MAX|MIN, range?})~",
    .params = kFormulasAutoSumParams,
    .journal = true,
    .undo = true,
    .handler = cmd_auto_sum,
};

constexpr ParamDef kFormulasInsertFunctionParams[] = {
    {.name = "name", .type = ParamType::TextOnly},
};
const CommandDef kFormulasInsertFunction = {
    .id = "formulas.insertFunction",
    .label = "Insert Function…",
    .shortcut = "Shift+F3",
    .ribbon = {"Formulas", "Function Library"},
    .doc =
        R"~({name?: "VLOOKUP"} (UI opens the dialog; with a name, starts the formula in the active cell))~",
    .params = kFormulasInsertFunctionParams,
    .journal = true,
    .undo = true,
    .handler = cmd_formulas_insert_function,
};

}  // namespace commands

}  // namespace engine
