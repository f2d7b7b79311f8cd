/*
 * Searches for a value of one cell that brings a formula cell to a target, then stores it.
 * cmd_goal_seek checks both cells and the target, runs goal_seek_search over an objective that
 * tries values on a scratch, writes the outcome in one edit and reads the formula cell back for
 * the reply. The outcome is written even when the search did not converge; the reply's `converged`
 * tells the two cases apart.
 */
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "core/typed_input.h"
#include "engine/cmd/whatif/whatif_commands.h"
#include "engine/cmd/whatif/whatif_errors.h"
#include "engine/engine.h"
#include "engine/transaction.h"
#include "model/sheet_cells.h"
#include "whatif/goal_seek.h"
#include "whatif/whatif_params.h"

namespace engine {
namespace {

constexpr std::string_view kGoalSeek = "data.goalSeek";

// Serves both `set` and `changing`. The key goes into the error texts, so the caller learns which
// of the two was missing or could not be read.
Outcome<model::CellKey> goal_seek_cell(const model::Workbook& workbook, const nlohmann::json& params,
                                       const char* key) {
  auto it = params.is_object() ? params.find(key) : params.end();
  if (!params.is_object() || it == params.end() || !it->is_string())
    return invalid_params_error(kGoalSeek, std::string("missing `") + key + "`");
  whatif::WhatIfResult<model::CellKey> cell =
      whatif::whatif_cell_text(workbook, it->get_ref<const std::string&>(), key);
  if (auto* error = std::get_if<whatif::WhatIfError>(&cell)) return whatif_engine_error(*error, kGoalSeek);
  return std::get<model::CellKey>(cell);
}

// Takes a JSON number or a text that parse_number_plain can read. Missing, unreadable and infinite
// targets all give nullopt, which the command reports with one message.
std::optional<double> goal_seek_target(const nlohmann::json& params) {
  auto it = params.find("to");
  if (it == params.end()) return std::nullopt;
  std::optional<double> value;
  if (it->is_number()) {
    value = it->get<double>();
  } else if (it->is_string()) {
    value = core::parse_number_plain(it->get_ref<const std::string&>());
  }
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

}  // namespace

CommandResult cmd_goal_seek(Engine& engine, const nlohmann::json& params) {
  Outcome<Document*> doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  const model::Workbook& workbook = *doc.value()->workbook;
  Outcome<model::CellKey> set = goal_seek_cell(workbook, params, "set");
  if (!set) return std::move(set).error();
  Outcome<model::CellKey> changing = goal_seek_cell(workbook, params, "changing");
  if (!changing) return std::move(changing).error();
  const std::optional<double> target = goal_seek_target(params);
  if (!target) return invalid_params_error(kGoalSeek, "`to` must be a number");

  const model::CellKey set_cell = set.value();
  const model::CellKey changing_cell = changing.value();
  const model::Sheet* set_sheet = model::sheet_at(workbook, set_cell.sheet);
  const model::CellView set_view =
      set_sheet ? model::find_cell(set_sheet->cells, set_cell.row, set_cell.col) : model::CellView();
  // A missing sheet or a cell that is not stored gives an empty view and ends in the same error as
  // a plain value.
  if (!set_view || !set_view.has_formula()) return failed_error("Cell must contain a formula.");
  const model::Sheet* changing_sheet = model::sheet_at(workbook, changing_cell.sheet);
  const model::CellView changing_view =
      changing_sheet ? model::find_cell(changing_sheet->cells, changing_cell.row, changing_cell.col)
                     : model::CellView();
  // An empty changing cell is fine. A formula is refused because the found value would take its
  // place.
  if (changing_view && changing_view.has_formula()) return failed_error("Cell must contain a value.");
  // The search starts from the cell's current value, or from 0 when that does not read as a
  // number.
  const double start =
      changing_sheet
          ? whatif::value_as_number(model::cell_value(*changing_sheet, changing_cell.row, changing_cell.col))
                .value_or(0.0)
          : 0.0;

  whatif::WhatIfScratch scratch = whatif::whatif_scratch(doc.value()->calc, workbook);
  // Each trial puts x into the changing cell on the same scratch, not in the workbook. The lambda
  // refers to locals, so it must not outlive this call.
  auto objective = [&](double x) {
    return whatif::goal_seek_objective(scratch, changing_cell, set_cell, *target, x);
  };
  // The workbook's own iteration settings bound the search; there is no separate limit for goal
  // seek.
  const whatif::GoalSeekResult found =
      whatif::goal_seek_search(start, objective, workbook.calc.max_iterations, workbook.calc.max_change);

  Outcome<nlohmann::json> edit = run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    model::Sheet* sheet = model::sheet_mut(ctx.workbook, changing_cell.sheet);
    if (!sheet) return failed_error("no such sheet");
    // Negative zero compares equal to 0, so this stores -0.0 as plain 0.0.
    const double x = found.value == 0 ? 0.0 : found.value;
    // A search that ends on infinity or NaN leaves a number error in the cell, and null in the
    // reply, since JSON has no such numbers.
    whatif::write_value_keeping_style(
        *sheet, changing_cell.row, changing_cell.col,
        std::isfinite(x) ? core::Value::number(x) : core::Value::error(core::CellError::Num));
    ctx.record_changed(changing_cell.sheet, changing_cell.row, changing_cell.col);
    // The answer and the sheet show the set cell the search reached, in
    // manual calculation too.
    ctx.recalc_whatever_the_mode = true;
    return nlohmann::json(nullptr);
  });
  if (!edit) return std::move(edit).error();

  // The document is fetched again, so the result is read from the workbook as it stands after the
  // edit and not through the earlier reference.
  doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  const model::Sheet* after = model::sheet_at(*doc.value()->workbook, set_cell.sheet);
  const core::Value result = after ? model::cell_value(*after, set_cell.row, set_cell.col) : core::Value();
  return nlohmann::json{
      {"value", std::isfinite(found.value) ? nlohmann::json(found.value == 0 ? 0.0 : found.value)
                                           : nlohmann::json(nullptr)},
      {"result", whatif::value_to_json_scalar(result)},
      {"iterations", found.iterations},
      {"converged", found.converged}};
}

}  // namespace engine
