/*
 * Answers questions about formulas (what a cell reads, what reads it, which cells hold errors, how
 * a formula evaluates) and changes how the workbook calculates and shows them. The tracing and
 * evaluating commands first settle on a cell of the active sheet through audit_target. Tracing
 * then reads the dependency index, which must be brought up to date before each query. Changes to
 * the calculation settings and to formula display go through run_edit, whereas a manual
 * recalculation works on a copy of the workbook and swaps it in itself.
 */
#include "engine/cmd/formulas/audit_commands.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "analysis/error_scan.h"
#include "analysis/formula_steps.h"
#include "calc/calc_state.h"
#include "calc/calc_stop.h"
#include "calc/dependency_queries.h"
#include "calc/eval_formula.h"
#include "calc/recalc.h"
#include "core/cell_error.h"
#include "docjson/bounded_value_json.h"
#include "engine/cmd/inspect/result_rows.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "formula/parser.h"
#include "model/sheet_cells.h"

namespace engine {
namespace {

// The cell a command works on, always taken on the active sheet.
struct AuditTarget {
  // Borrowed from the engine, not owned. In a successful result it is not null and its workbook is
  // present, so callers dereference both without a test.
  Document* doc = nullptr;
  core::CellRef cell;
};

// The active document and the "cell" parameter (else the active cell).
Outcome<AuditTarget> audit_target(Engine& engine, const nlohmann::json& params) {
  Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  auto cell = parse_cell_param_active(engine, params, "cell");
  if (!cell) {
    EngineError error = std::move(cell).error();
    // Arrows are drawn on the sheet in view, so a cell of another sheet is
    // traced from there.
    const std::optional<std::string_view> text = params_str(params, "cell");
    // The last "!" is taken as the end of the sheet name. For "Data!B4" the message advises
    // selecting "Data!B4" first and then tracing `B4`. Text without a "!" keeps the plain parse
    // error.
    const size_t bang = text ? text->rfind('!') : std::string_view::npos;
    if (bang != std::string_view::npos)
      error.message += fmt::format(
          "; tracing works on the active sheet: select a cell of that sheet first (selection.set with "
          "{{\"range\": \"{}\"}}), then trace `{}`",
          *text, text->substr(bang + 1));
    return error;
  }
  // A successful parse can still hold no cell, which means the parameter was not given; the active
  // cell then stands in.
  return AuditTarget{doc, cell.value().value_or(doc->selection.active)};
}

CommandResult cmd_formulas_trace_precedents(Engine& engine, const nlohmann::json& params) {
  auto target = audit_target(engine, params);
  if (!target) return std::move(target).error();
  Document& doc = *target.value().doc;
  const model::Workbook& wb = *doc.workbook;
  const core::CellRef cell = target.value().cell;
  // Must come before the query, which reads doc.calc.index directly and does not bring it up to
  // date.
  calc::ensure_dependency_index(doc.calc);
  nlohmann::json out = nlohmann::json::array();
  // Precedents are reported as areas, each with its own sheet, so a large range stays one entry
  // instead of being spelled out cell by cell.
  for (const calc::RefArea& area :
       calc::precedents_of_cell(doc.calc.index, model::CellKey{wb.active_sheet, cell.row, cell.col})) {
    const core::RangeRef range =
        core::range_from_corners(area.first_row, area.first_col, area.last_row, area.last_col);
    out.push_back(precedent_range_json(wb, area.sheet, range));
  }
  return out;
}

CommandResult cmd_formulas_trace_dependents(Engine& engine, const nlohmann::json& params) {
  auto target = audit_target(engine, params);
  if (!target) return std::move(target).error();
  Document& doc = *target.value().doc;
  const model::Workbook& wb = *doc.workbook;
  const core::CellRef cell = target.value().cell;
  calc::ensure_dependency_index(doc.calc);
  std::vector<calc::CellKey> dependents;
  // The query writes its finds into `dependents` rather than returning them.
  calc::dependents_of_cell(doc.calc.index, wb.active_sheet, cell.row, cell.col, dependents);
  // std::unique drops only neighbouring repeats, so the sort has to come first. It also gives the
  // answer a steady order.
  std::sort(dependents.begin(), dependents.end());
  dependents.erase(std::unique(dependents.begin(), dependents.end()), dependents.end());
  nlohmann::json out = nlohmann::json::array();
  for (const calc::CellKey& key : dependents)
    out.push_back(dependent_cell_json(wb, key.sheet, {key.row, key.col}));
  return out;
}

// Reads and changes nothing; it succeeds with a null result even when no workbook is open.
CommandResult cmd_formulas_remove_arrows(Engine&, const nlohmann::json&) { return nlohmann::json(); }

// Joins two sources: error values found by scanning the workbook now, and circular cells recorded
// in the calculation state. The second list is therefore only as recent as that state.
CommandResult cmd_formulas_error_checking(Engine& engine, const nlohmann::json&) {
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  const model::Workbook& wb = *doc->workbook;
  nlohmann::json errors = nlohmann::json::array();
  for (const analysis::ErrorCell& e : analysis::scan_error_cells(wb)) {
    // "formula" is null when the scan supplies no formula for the cell.
    errors.push_back({{"sheet", wb.sheets[e.sheet]->name},
                      {"cell", core::cell_ref_text({e.row, e.col})},
                      {"error", core::error_display_text(e.error)},
                      {"formula", e.formula ? nlohmann::json(*e.formula) : nlohmann::json()}});
  }
  // A copy, because the document is const here and the list has to be sorted and stripped of
  // repeats.
  std::vector<calc::CellKey> circular = doc->calc.circular_cells;
  std::sort(circular.begin(), circular.end());
  circular.erase(std::unique(circular.begin(), circular.end()), circular.end());
  nlohmann::json circles = nlohmann::json::array();
  for (const calc::CellKey& key : circular) {
    // The recorded keys are not tied to the present sheet list; an index past its end has no sheet
    // to name and is left out.
    if (key.sheet >= wb.sheets.size()) continue;
    circles.push_back(sheet_cell_address(wb, key.sheet, {key.row, key.col}));
  }
  return nlohmann::json{{"errors", std::move(errors)}, {"circular", std::move(circles)}};
}

// Evaluates either the text in "formula" or, without it, the formula stored in the cell. Given
// text is still evaluated at the target cell, which supplies the position. The workbook is only
// read, so the cell keeps its value.
CommandResult cmd_formulas_evaluate_formula(Engine& engine, const nlohmann::json& params) {
  auto target = audit_target(engine, params);
  if (!target) return std::move(target).error();
  const model::Workbook& wb = *target.value().doc->workbook;
  const core::CellRef cell = target.value().cell;
  std::string text;
  // All leading equals signs are stripped, so "A1", "=A1" and "==A1" are treated alike; the answer
  // puts a single one back.
  if (std::optional<std::string_view> given = params_str(params, "formula")) {
    while (given->starts_with('=')) given->remove_prefix(1);
    text = std::string(*given);
  } else {
    const model::Formula* stored = nullptr;
    if (wb.active_sheet < wb.sheets.size())
      stored = model::cell(*wb.sheets[wb.active_sheet], cell.row, cell.col).formula();
    // Without given text there must be a stored formula: an empty cell or a plain constant ends
    // here with an error.
    if (!stored) return failed_error(std::string(kNoFormulaMessage));
    text = stored->text();
  }
  auto tree = formula::parse_formula_default(text);
  if (!tree) return failed_error(tree.error().message);
  // The steps and the result come from the same parsed tree and the same cell, so they describe
  // one formula.
  return nlohmann::json{
      {"formula", "=" + text},
      {"steps", analysis::evaluation_steps(wb, wb.active_sheet, cell.row, cell.col, tree.value())},
      {"result", docjson::bounded_value_json(
                     calc::eval_formula_at(wb, wb.active_sheet, cell.row, cell.col, tree.value()))}};
}

// Recalculates a copy and then replaces the document's workbook pointer. Anyone still holding the
// old shared pointer keeps seeing the old workbook, while the calculation state in d.calc is
// updated in place.
CommandResult cmd_formulas_calculate_now(Engine& engine, const nlohmann::json&) {
  Outcome<Document*> doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  Document& d = *doc.value();
  if (!d.workbook) return no_workbook_error();
  auto copy = std::make_shared<model::Workbook>(*d.workbook);
  // A named object, so that it lives throughout the calculate_now call; an unnamed temporary would
  // be gone at the end of its own statement.
  const calc::StoppableCalc stoppable;
  const calc::RecalcOutcome outcome = calc::calculate_now(d.calc, *copy);
  // The copy is put in place even when the run was stopped; "stopped" in the answer is then the
  // only sign of it.
  d.workbook = std::move(copy);
  nlohmann::json answer{{"cells", d.calc.evaluated_count}};
  if (outcome.stopped) answer["stopped"] = true;
  return answer;
}

// An absent mode and an unknown one both give nullopt, so a caller that must tell them apart has
// to look at the parameter itself.
std::optional<model::CalcMode> calc_mode_param(const nlohmann::json& params) {
  const std::optional<std::string_view> mode = params_str(params, "mode");
  if (!mode) return std::nullopt;
  if (*mode == "automatic") return model::CalcMode::Automatic;
  if (*mode == "automaticExceptTables") return model::CalcMode::AutomaticExceptTables;
  if (*mode == "manual") return model::CalcMode::Manual;
  return std::nullopt;
}

CommandResult cmd_formulas_calculation_options(Engine& engine, const nlohmann::json& params) {
  static constexpr std::string_view kModes[] = {"automatic", "automaticExceptTables", "manual"};
  // Text that is present but not recognised is rejected here; without this test a misspelt mode
  // would pass as "leave the mode alone". The spellings in kModes must match those in
  // calc_mode_param, letter case included.
  if (const std::optional<std::string_view> mode = params_str(params, "mode");
      mode && !calc_mode_param(params))
    return unknown_choice_error("formulas.calculationOptions", "mode", *mode, kModes);
  return run_edit_calc_options(engine, calc_mode_param(params), params);
}

CommandResult cmd_formulas_show_formulas(Engine& engine, const nlohmann::json& params) {
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  const model::Workbook& wb = *doc->workbook;
  const size_t sheet = wb.active_sheet;
  // An explicit `on` wins; without it the command toggles the active sheet's setting. An index
  // past the sheet list yields true here and is left for sheet_mut_or_error to deal with.
  const bool on =
      params_bool(params, "on").value_or(sheet < wb.sheets.size() ? !wb.sheets[sheet]->show_formulas : true);
  return run_edit_show_formulas(engine, sheet, on);
}

// The spelling used in answers, with a capital first letter, unlike the parameter values.
const char* calc_mode_name(model::CalcMode mode) {
  switch (mode) {
    case model::CalcMode::Automatic:
      return "Automatic";
    case model::CalcMode::AutomaticExceptTables:
      return "AutomaticExceptTables";
    case model::CalcMode::Manual:
      return "Manual";
  }
  // Reached only by a value outside the three enumerators. With no default label, compilers can
  // warn when a new mode is not handled.
  return "Automatic";
}

}  // namespace

// Changes only what is given: a null mode keeps the current one, and a setting that is missing or
// of the wrong type is skipped without an error. The answer lists the settings as they stand
// afterwards.
Outcome<nlohmann::json> run_edit_calc_options(Engine& engine, std::optional<model::CalcMode> mode,
                                              const nlohmann::json& params) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    model::CalcSettings& calc = ctx.workbook.calc;
    // A copy, not a reference, as the comparison further down needs the old values after `calc`
    // has been changed.
    const model::CalcSettings before = calc;
    if (mode) calc.mode = *mode;
    if (params.is_object()) {
      if (const auto it = params.find("iterative"); it != params.end() && it->is_boolean())
        calc.iterative = it->get<bool>();
      if (const auto it = params.find("maxIterations"); it != params.end()) {
        // The unsigned case has to be tested first, because is_number_integer is also true for
        // unsigned numbers, and a very large one would turn negative when read as int64_t.
        if (it->is_number_unsigned()) {
          // The limit is applied before narrowing: 4294967297 becomes 32767, whereas a direct cast
          // to 32 bits would wrap to 1.
          model::set_max_iterations(calc, uint32_t(std::min<uint64_t>(it->get<uint64_t>(), 32767)));
        } else if (it->is_number_integer() && it->get<int64_t>() >= 0) {
          // Covers non-negative integers stored as signed, as JSON built from a C++ int is.
          // Negative and fractional numbers match neither branch and leave the limit alone.
          model::set_max_iterations(calc, uint32_t(std::min<int64_t>(it->get<int64_t>(), 32767)));
        }
      }
      if (const auto it = params.find("maxChange"); it != params.end() && it->is_number()) {
        // The sign is dropped, so -0.01 is stored as 0.01; infinity and NaN are ignored.
        const double change = std::fabs(it->get<double>());
        if (std::isfinite(change)) calc.max_change = change;
      }
    }
    const bool iteration_changed = calc.iterative != before.iterative ||
                                   calc.max_iterations != before.max_iterations ||
                                   calc.max_change != before.max_change;
    // Asking for automatic mode sets the flag even if that mode was already on. A changed
    // iteration setting sets it only outside manual mode: raising maxIterations from 100 to 200
    // does so under Automatic but not under Manual. Switching to AutomaticExceptTables alone does
    // not.
    if (mode == model::CalcMode::Automatic || (iteration_changed && calc.mode != model::CalcMode::Manual))
      ctx.structure_changed = true;
    // JSON has no infinity or NaN, so a stored maxChange that is not finite is reported as null.
    return nlohmann::json{
        {"mode", calc_mode_name(calc.mode)},
        {"iterative", calc.iterative},
        {"maxIterations", calc.max_iterations},
        {"maxChange", std::isfinite(calc.max_change) ? nlohmann::json(calc.max_change) : nlohmann::json()}};
  });
}

Outcome<nlohmann::json> run_edit_show_formulas(Engine& engine, size_t sheet_index, bool on) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    // The sheet is fetched through the edit's own workbook rather than the one the command read; a
    // failed lookup ends the edit with that error.
    auto sheet = sheet_mut_or_error(ctx.workbook, sheet_index);
    if (!sheet) return std::move(sheet).error();
    sheet.value()->show_formulas = on;
    return nlohmann::json{{"on", on}};
  });
}

namespace commands {

// Also used by formulas.traceDependents, so both commands take the same parameter.
constexpr ParamDef kFormulasTracePrecedentsParams[] = {
    {.name = "cell", .type = ParamType::Reference},
};
const CommandDef kFormulasTracePrecedents = {
    .id = "formulas.tracePrecedents",
    .label = "Trace Precedents",
    .ribbon = {"Formulas", "Formula Auditing"},
    .doc = R"~({cell?} → ranges)~",
    .params = kFormulasTracePrecedentsParams,
    .handler = cmd_formulas_trace_precedents,
};

const CommandDef kFormulasTraceDependents = {
    .id = "formulas.traceDependents",
    .label = "Trace Dependents",
    .ribbon = {"Formulas", "Formula Auditing"},
    .doc = R"~({cell?} → cells)~",
    .params = kFormulasTracePrecedentsParams,
    .handler = cmd_formulas_trace_dependents,
};

const CommandDef kFormulasRemoveArrows = {
    .id = "formulas.removeArrows",
    .label = "Remove Arrows",
    .ribbon = {"Formulas", "Formula Auditing"},
    .doc = R"~({})~",
    .journal = true,
    .handler = cmd_formulas_remove_arrows,
};

// Optional: leaving it out toggles the setting.
constexpr ParamDef kFormulasShowFormulasParams[] = {
    {.name = "on", .type = ParamType::Flag},
};
const CommandDef kFormulasShowFormulas = {
    .id = "formulas.showFormulas",
    .label = "Show Formulas",
    .shortcut = "Ctrl+`",
    .ribbon = {"Formulas", "Formula Auditing"},
    .doc = R"~({on?})~",
    .params = kFormulasShowFormulasParams,
    .journal = true,
    .undo = true,
    .handler = cmd_formulas_show_formulas,
};

const CommandDef kFormulasErrorChecking = {
    .id = "formulas.errorChecking",
    .label = "Error Checking",
    .ribbon = {"Formulas", "Formula Auditing"},
    .doc = R"~({} → cells with errors)~",
    .handler = cmd_formulas_error_checking,
};

constexpr ParamDef kFormulasEvaluateFormulaParams[] = {
    {.name = "cell", .type = ParamType::Reference},
    {.name = "formula", .type = ParamType::TextOnly},
};
// Carries neither the journal nor the undo mark, in keeping with a handler that only reads.
const CommandDef kFormulasEvaluateFormula = {
    .id = "formulas.evaluateFormula",
    .label = "Evaluate Formula",
    .ribbon = {"Formulas", "Formula Auditing"},
    .doc = R"~({cell?, formula?} → steps)~",
    .params = kFormulasEvaluateFormulaParams,
    .handler = cmd_formulas_evaluate_formula,
};

// Journalled but not marked for undo; its handler replaces the workbook without going through
// run_edit.
const CommandDef kFormulasCalculateNow = {
    .id = "formulas.calculateNow",
    .label = "Calculate Now",
    .shortcut = "F9",
    .ribbon = {"Formulas", "Calculation"},
    .doc = R"~({})~",
    .journal = true,
    .handler = cmd_formulas_calculate_now,
};

const CommandDef kFormulasCalculateSheet = {
    .id = "formulas.calculateSheet",
    .label = "Calculate Sheet",
    .shortcut = "Shift+F9",
    .ribbon = {"Formulas", "Calculation"},
    .doc = R"~({})~",
    .journal = true,
    .handler = cmd_formulas_calculate_now,
};

// All four are optional, and a call without any of them changes no setting and returns the current
// ones.
constexpr ParamDef kFormulasCalculationOptionsParams[] = {
    {.name = "mode", .type = ParamType::TextOnly},
    {.name = "iterative", .type = ParamType::Flag},
    {.name = "maxIterations", .type = ParamType::Count},
    {.name = "maxChange", .type = ParamType::Finite},
};
const CommandDef kFormulasCalculationOptions = {
    .id = "formulas.calculationOptions",
    .label = "Calculation Options",
    .ribbon = {"Formulas", "Calculation"},
    .doc =
        R"~({mode?: automatic|automaticExceptTables|manual, iterative?: bool (Enable iterative calculation), maxIterations?: 1–32767 (100), maxChange?: number (0.001)} → the settings. File › Options › Formulas › Calculation options; stored in the workbook.)~",
    .params = kFormulasCalculationOptionsParams,
    .journal = true,
    .undo = true,
    .handler = cmd_formulas_calculation_options,
};

}  // namespace commands

}  // namespace engine
