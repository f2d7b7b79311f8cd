// data.solverReport: the Answer and Limits reports for a given solution,
// without solving.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/cell_ref.h"
#include "core/unicode_text.h"
#include "engine/cmd/solver/solver_commands.h"
#include "engine/cmd/solver/solver_report_sheets.h"
#include "engine/cmd/whatif/whatif_errors.h"
#include "engine/engine.h"
#include "model/sheet_cells.h"
#include "whatif/solver_context.h"
#include "whatif/solver_model.h"
#include "whatif/solver_saved_model.h"

namespace engine {
namespace {

// Names this command in errors about its own parameters. Errors found while parsing the model are
// reported under data.solver instead.
constexpr std::string_view kSolverReportId = "data.solverReport";
// Counted in code points, not bytes. A longer message is cut, not refused.
constexpr size_t kMostResultLineChars = 500;

std::string backquoted(std::string_view text) { return "`" + std::string(text) + "`"; }

// One number per variable from an object of cell addresses, over `defaults`.
Outcome<std::vector<double>> solver_cell_map(const nlohmann::json& params, const char* key,
                                             std::vector<double> defaults,
                                             const std::vector<core::CellRef>& variables) {
  // An absent key gives the defaults unchanged, and a partial object is allowed: with the
  // variables B2:B4, {"B3": 7} changes the second entry only.
  auto it = params.find(key);
  if (it == params.end()) return defaults;
  // A null is refused here as well, whereas a null `model` counts as absent.
  if (!it->is_object())
    return invalid_params_error(kSolverReportId, backquoted(key) + " must map cells to numbers");
  // nlohmann keeps object keys sorted.
  for (auto entry = it->begin(); entry != it->end(); ++entry) {
    const std::string& written = entry.key();
    // The `$` signs are removed from a copy, so "$B$3" finds the same variable as "B3" while the
    // errors quote the key as it was written.
    std::string address = written;
    std::erase(address, '$');
    const std::optional<core::CellRefPrefix> cell = core::parse_cell_ref_prefix(address);
    // The prefix parse stops after the cell, so leftover text as in "B3:B5" has to be refused
    // explicitly.
    if (!cell || !cell->rest.empty())
      return invalid_params_error(kSolverReportId, "not a cell: " + backquoted(written));
    const core::CellRef ref{cell->row, cell->col};
    auto var = std::find(variables.begin(), variables.end(), ref);
    if (var == variables.end())
      return invalid_params_error(kSolverReportId, backquoted(written) + " is not a variable cell");
    if (!entry->is_number() || !std::isfinite(entry->get<double>()))
      return invalid_params_error(kSolverReportId,
                                  backquoted(std::string(key) + "." + written) + " must be a number");
    // The position in `variables` is also the position in the result, which keeps the numbers
    // parallel to the model. When two keys name one cell the later one wins: "$B$3" sorts before
    // "B3", so the value of "B3" stays.
    defaults[size_t(var - variables.begin())] = entry->get<double>();
  }
  return defaults;
}

// Follows the same rule as the budget of data.solver: 0 or NaN gives 20000, and 500000 is held to
// 200000. When a `model` object is given, only a maxEvaluations inside it counts.
uint64_t report_evaluation_budget(const nlohmann::json& model_params) {
  constexpr uint64_t kDefault = 20'000, kMost = 200'000;
  if (!model_params.is_object()) return kDefault;
  auto it = model_params.find("maxEvaluations");
  if (it == model_params.end() || !it->is_number()) return kDefault;
  const double v = it->get<double>();
  if (!(v >= 1)) return kDefault;
  return v >= double(kMost) ? kMost : uint64_t(v);
}

// The first `limit` characters (code points) of the text.
std::string first_chars(std::string_view text, size_t limit) {
  // Advances by whole characters, so the cut does not split a UTF-8 sequence: the first 2
  // characters of "aéb" take 3 bytes.
  size_t pos = 0;
  for (size_t count = 0; count < limit && pos < text.size(); ++count) core::utf8_next(text, pos);
  return std::string(text.substr(0, pos));
}

}  // namespace

// Takes the solution as given and does not test whether it is optimal. The parameters are checked
// first, and the sheets are inserted by the single call to write_solver_reports at the end.
CommandResult cmd_solver_report(Engine& engine, const nlohmann::json& params) {
  auto reports = whatif::parse_solver_reports(kSolverReportId, params);
  if (auto* error = std::get_if<whatif::WhatIfError>(&reports))
    return whatif_engine_error(*error, kSolverReportId);
  auto& kinds = std::get<std::optional<std::vector<whatif::SolverReportKind>>>(reports);
  // write_solver_reports would accept an empty list and insert nothing. Here a missing or an empty
  // list is an error, because reports are all this command produces.
  if (!kinds) return invalid_params_error(kSolverReportId, "missing `reports` (answer, limits)");
  if (kinds->empty()) return invalid_params_error(kSolverReportId, "`reports` is empty (answer, limits)");

  Outcome<Document*> doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  const size_t active_sheet = doc.value()->workbook->active_sheet;
  nlohmann::json model_params;
  auto given_model = params.find("model");
  // A model object is used on its own: the saved model is not read, and data.solver params beside
  // it are not merged in.
  if (given_model != params.end() && given_model->is_object()) {
    model_params = *given_model;
  } else if (given_model != params.end() && !given_model->is_null()) {
    return invalid_params_error(kSolverReportId, "`model` must be data.solver params");
  } else {
    // The model is absent or null. Without a saved one the merge starts from an empty object, so
    // the top-level parameters can describe the whole model themselves.
    std::optional<nlohmann::json> saved =
        whatif::load_solver_model(*doc.value()->workbook->names, active_sheet);
    model_params = saved && saved->is_object() ? std::move(*saved) : nlohmann::json::object();
    // Given keys win over saved ones. Keys that belong to this command alone, such as `reports`,
    // are copied along.
    for (auto it = params.begin(); it != params.end(); ++it) model_params[it.key()] = it.value();
  }

  whatif::WhatIfResult<whatif::SolverModel> parsed =
      whatif::parse_solver_model(*doc.value()->workbook, active_sheet, model_params);
  if (auto* error = std::get_if<whatif::WhatIfError>(&parsed))
    return whatif_engine_error(*error, "data.solver");
  whatif::SolverReportRequest request;
  request.model = std::move(std::get<whatif::SolverModel>(parsed));
  // Derived from the request's model, because `parsed` has been moved from by now.
  request.bounds = whatif::solver_bounds(request.model);
  request.kinds = std::move(*kinds);

  doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  const model::Sheet* sheet = model::sheet_at(*doc.value()->workbook, request.model.sheet);
  if (!sheet) return no_workbook_error();
  // The present cell values fill the gaps in both `values` and `original`, in the order of the
  // variables.
  std::vector<double> current;
  current.reserve(request.model.variables.size());
  for (core::CellRef cell : request.model.variables)
    current.push_back(whatif::solver_cell_number(model::cell_value(*sheet, cell.row, cell.col)));

  Outcome<std::vector<double>> values = solver_cell_map(params, "values", current, request.model.variables);
  if (!values) return std::move(values).error();
  request.solution = std::move(values).value();
  // A partial `original` is completed from the cells, but a missing one repeats the solution. With
  // B2 now at 4 and `values` {"B2": 9}, no `original` gives 9 before and after, while an empty
  // object gives 4 before.
  if (params.contains("original")) {
    Outcome<std::vector<double>> original =
        solver_cell_map(params, "original", current, request.model.variables);
    if (!original) return std::move(original).error();
    request.original = std::move(original).value();
  } else {
    request.original = request.solution;
  }
  request.max_evaluations = report_evaluation_budget(model_params);
  if (auto message = params.find("message"); message != params.end() && message->is_string())
    request.result_line = first_chars(message->get_ref<const std::string&>(), kMostResultLineChars);

  Outcome<std::vector<std::string>> names = write_solver_reports(engine, request);
  if (!names) return std::move(names).error();
  return nlohmann::json{{"sheets", std::move(names).value()}};
}

}  // namespace engine
