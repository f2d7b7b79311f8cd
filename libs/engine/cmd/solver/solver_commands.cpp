/*
 * Solves an optimisation model on the active sheet and answers with a status, the objective and
 * the variable values as JSON. The model comes from the command's parameters, from the sheet's
 * saved model, or from the first laid over the second. cmd_solver parses and checks everything
 * before it solves, and writes afterwards: the solution and the saved model go in through one
 * edit, the report sheets through a later one. Without an objective it solves nothing and queues
 * the dialog instead. The tables at the end declare the parameters, and the report command builds
 * its own list from the same model part.
 */
#include "engine/cmd/solver/solver_commands.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/text_space.h"
#include "engine/cmd/solver/solver_report_sheets.h"
#include "engine/cmd/whatif/whatif_errors.h"
#include "engine/engine.h"
#include "engine/transaction.h"
#include "model/sheet_cells.h"
#include "solver/solve_model.h"
#include "whatif/solver_context.h"
#include "whatif/solver_model.h"
#include "whatif/solver_saved_model.h"

namespace engine {
namespace {

// Used when maxEvaluations is missing or unusable. The parameter table below states the same
// number as its default text, so the two have to change together.
constexpr uint64_t kDefaultEvaluations = 20'000;
// A larger request is cut down to this rather than refused.
constexpr uint64_t kMostEvaluations = 200'000;

// Decides between solving and opening the dialog. The first of the three keys that holds a text
// settles it: a blank `objective` answers false even when `set` holds an address. A key holding
// another type is passed over.
bool names_an_objective(const nlohmann::json& params) {
  if (!params.is_object()) return false;
  for (const char* key : {"objective", "setObjective", "set"}) {
    auto it = params.find(key);
    if (it != params.end() && it->is_string())
      return !core::trim_white_space(it->get_ref<const std::string&>()).empty();
  }
  return false;
}

uint64_t evaluation_budget(const nlohmann::json& params) {
  if (!params.is_object()) return kDefaultEvaluations;
  auto it = params.find("maxEvaluations");
  if (it == params.end() || !it->is_number()) return kDefaultEvaluations;
  const double v = it->get<double>();
  // Written as a negated comparison so that NaN, which compares false with everything, takes the
  // default as well.
  if (!(v >= 1)) return kDefaultEvaluations;
  // The limit is compared as a double before the cast, because converting a double beyond the
  // range of uint64_t is undefined.
  return v >= double(kMostEvaluations) ? kMostEvaluations : uint64_t(v);
}

// Turns a percentage into a fraction: 5 gives 0.05, 250 is held to 100 and gives 1, and -3 gives
// 0.
double integer_gap(const nlohmann::json& params) {
  if (!params.is_object()) return 0;
  auto it = params.find("integerOptimality");
  if (it == params.end() || !it->is_number()) return 0;
  const double v = it->get<double>();
  // std::clamp hands NaN back unchanged, so it has to be caught before. Infinity ends here too and
  // gives 0, not the upper limit.
  if (!std::isfinite(v)) return 0;
  return std::clamp(v, 0.0, 100.0) / 100;
}

// An absent flag and one of another type both count as true, so it takes a literal false to stop
// the solution from being kept or the model from being saved.
bool flag_or_true(const nlohmann::json& params, const char* key) {
  if (!params.is_object()) return true;
  auto it = params.find(key);
  return it == params.end() || !it->is_boolean() ? true : it->get<bool>();
}

// Both pointers refer to string literals in status_of, so a Status can be copied freely and owns
// nothing.
struct Status {
  const char* status;
  const char* message;
};

// The order of the tests matters. The outcomes without a point return first, which is why the
// texts after them can say that the constraints are satisfied. The status iterationLimit is given
// both with and without a feasible point; the message tells the two apart.
Status status_of(const solver::SolveOutcome& outcome, solver::Method method) {
  if (outcome.not_linear)
    return {"notLinear",
            "The model isn't linear in the variable cells, so Simplex LP can't solve it. Try GRG Nonlinear."};
  switch (outcome.none) {
    case solver::NoPoint::Infeasible:
      return {"infeasible", "Solver could not find a solution that satisfies all constraints."};
    case solver::NoPoint::Unbounded:
      return {"unbounded", "The objective can grow without limit: the problem is unbounded."};
    case solver::NoPoint::LimitWithoutFeasible:
      return {"iterationLimit",
              "Solver stopped at its evaluation limit without finding a feasible solution."};
    // There is a point, so the way the run ended decides the answer below.
    case solver::NoPoint::None:
      break;
  }
  // Tested before the method, so that a Simplex LP run cut off by its budget is not reported as
  // optimal.
  if (!outcome.finished)
    return {"iterationLimit",
            "Solver stopped at its evaluation limit; the best solution found satisfies the constraints."};
  switch (method) {
    case solver::Method::SimplexLp:
      return {"optimal", "Solver found an optimal solution. All constraints are satisfied."};
    case solver::Method::GrgNonlinear:
      return {"converged", "Solver converged to a locally optimal solution. All constraints are satisfied."};
    // A finished Evolutionary run has two possible texts, so it is decided after the switch by its
    // stop reason.
    case solver::Method::Evolutionary:
      break;
  }
  if (outcome.stop_reason == 1)
    return {"cannotImprove",
            "Solver stopped when the best solution stopped improving. All constraints are satisfied."};
  return {"converged", "The population converged. The best solution found satisfies all constraints."};
}

// JSON has no NaN or infinity, so these become null. The test against 0 also matches negative
// zero, which is replaced by plain 0 so that no "-0.0" appears in the answer.
nlohmann::json number_or_null(double value) {
  return std::isfinite(value) ? nlohmann::json(value == 0 ? 0.0 : value) : nlohmann::json(nullptr);
}

// Writes the solution into the variable cells and saves the model, as one edit.
Outcome<nlohmann::json> write_solver_edit(Engine& engine, bool keep, const std::vector<double>* solution,
                                          const whatif::SolverModel& model, bool save) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    // With `keep` false and `save` true the edit stores the model alone and leaves the variable
    // cells untouched.
    if (keep && solution) {
      model::Sheet* sheet = model::sheet_mut(ctx.workbook, model.sheet);
      if (!sheet) return failed_error("no such sheet");
      // Bounded by both lengths, so a point shorter than the variable list leaves the remaining
      // cells as they were.
      for (size_t i = 0; i < solution->size() && i < model.variables.size(); ++i) {
        const core::CellRef cell = model.variables[i];
        const double x = (*solution)[i];
        // A result that is not finite is stored as the #NUM! error, and negative zero as plain
        // zero, matching what number_or_null does for the answer.
        core::Value value = std::isfinite(x) ? core::Value::number(x == 0 ? 0.0 : x)
                                             : core::Value::error(core::CellError::Num);
        // Read before the write, because the new Cell replaces the old one as a whole and the
        // cell's formatting would otherwise be lost.
        const uint32_t style = model::cell_style_index(*sheet, cell.row, cell.col);
        model::sheet_set_cell(*sheet, cell.row, cell.col, model::Cell{std::move(value), nullptr, style});
        // sheet_set_cell is not given the edit context, so each changed cell has to be recorded
        // separately.
        ctx.record_changed(model.sheet, cell.row, cell.col);
      }
    }
    // Independent of the solution: a model that turned out infeasible is saved too, unless
    // saveModel is false.
    if (save) whatif::save_solver_model(ctx.workbook, model);
    return nlohmann::json(nullptr);
  });
}

}  // namespace

// Each refusal up to the report check returns before the first edit, so it leaves the cells and
// sheets alone. A run that finds no solution is not a failure: it answers normally with its
// status, a null objective and empty `values`.
CommandResult cmd_solver(Engine& engine, const nlohmann::json& given) {
  Outcome<Document*> doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  const size_t active_sheet = doc.value()->workbook->active_sheet;
  // A copy, because the merged saved model may take its place while `given` is const and still
  // being read.
  nlohmann::json params = given;
  if (given.is_object()) {
    auto saved = given.find("saved");
    if (saved != given.end() && saved->is_boolean() && saved->get<bool>()) {
      std::optional<size_t> unreadable;
      std::optional<nlohmann::json> model =
          whatif::load_solver_model(*doc.value()->workbook->names, active_sheet, &unreadable);
      if (!model) return failed_error("This sheet has no saved Solver model.");
      // Solving without a constraint the file holds would solve another
      // problem and report it as this one's answer.
      if (unreadable)
        return failed_error("The saved Solver model has a constraint Varnell can't read (constraint " +
                            std::to_string(*unreadable) + "); nothing was changed.");
      // Given keys win over saved ones, so {saved: true, method: "grg"} solves the stored model
      // with that method. The merge works on whole keys: a given `constraints` list replaces the
      // saved list instead of adding to it.
      for (auto it = given.begin(); it != given.end(); ++it) (*model)[it.key()] = it.value();
      params = std::move(*model);
    }
  }
  // Has to follow the merge, since the objective may come from the saved model alone.
  if (!names_an_objective(params)) {
    UiEffect effect;
    effect.kind = UiEffect::Kind::OpenDialog;
    effect.dialog = "solver";
    effect.params = nlohmann::json::object();
    engine.ui_effects.push_back(std::move(effect));
    // Loaded without the `unreadable` argument, as nothing is solved from it here. The answer
    // holds null when there is no model.
    std::optional<nlohmann::json> model =
        whatif::load_solver_model(*doc.value()->workbook->names, active_sheet);
    return nlohmann::json{{"model", model ? std::move(*model) : nlohmann::json(nullptr)}};
  }

  whatif::WhatIfResult<whatif::SolverModel> parsed =
      whatif::parse_solver_model(*doc.value()->workbook, active_sheet, params);
  if (auto* error = std::get_if<whatif::WhatIfError>(&parsed))
    return whatif_engine_error(*error, "data.solver");
  // Refers into `parsed`, which therefore has to stay alive and unmoved until the command returns.
  // The error case has already returned, so this std::get cannot throw.
  const whatif::SolverModel& model = std::get<whatif::SolverModel>(parsed);
  const uint64_t budget = evaluation_budget(params);
  const double gap = integer_gap(params);
  const bool keep = flag_or_true(params, "keep");
  const bool save_model = flag_or_true(params, "saveModel");
  // Parsed before the solve, so that a bad `reports` value fails at once and not after a long run.
  auto reports = whatif::parse_solver_reports("data.solver", params);
  if (auto* error = std::get_if<whatif::WhatIfError>(&reports))
    return whatif_engine_error(*error, "data.solver");
  // `lower` and `upper` are indexed by the position of the variable in model.variables, as the
  // check for the Evolutionary method does below.
  whatif::SolverBounds bounds = whatif::solver_bounds(model);

  doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  const model::Workbook& workbook = *doc.value()->workbook;
  const model::Sheet* sheet = model::sheet_at(workbook, model.sheet);
  if (!sheet) return no_workbook_error();
  // The workbook is const here, so trial points do not end up in its cells; the solution reaches
  // them later through write_solver_edit.
  whatif::SheetEvaluator evaluator(whatif::whatif_scratch(doc.value()->calc, workbook), model,
                                   bounds.cell_constraints, budget);

  // Serves both as the starting point of the search and as the `original` values of the answer and
  // the reports. A variable cell that gives no finite number therefore counts as 0 in all of them.
  std::vector<double> start;
  start.reserve(model.variables.size());
  for (core::CellRef cell : model.variables) {
    const double x = whatif::solver_cell_number(model::cell_value(*sheet, cell.row, cell.col));
    start.push_back(std::isfinite(x) ? x : 0.0);
  }
  // An entry that is not finite stands for a side without a bound. One such side on a single
  // variable is enough to refuse the run, before any evaluation is spent.
  if (model.method == solver::Method::Evolutionary && model.options.require_bounds) {
    for (size_t i = 0; i < start.size(); ++i)
      if (!std::isfinite(bounds.lower[i]) || !std::isfinite(bounds.upper[i]))
        return failed_error(
            "The Evolutionary method needs a lower and an upper bound on every variable cell (constraints "
            "such as "
            "\"A1:A3 <= 10\"), or requireBounds: false.");
  }

  // Keeps a plain pointer to the evaluator, which has to outlive the solve and is used once more
  // afterwards for the objective.
  solver::Problem problem;
  problem.evaluator = &evaluator;
  // Taken from the evaluator and not from the model, so that the shapes describe the very
  // constraints it works with.
  problem.constraints = whatif::constraint_shapes(evaluator.constraints());
  problem.goal = model.goal;
  problem.target = model.target;
  // Entry i of the resulting point belongs to model.variables[i]; the loops below and
  // write_solver_edit rely on that order.
  const solver::SolveOutcome outcome = solver::solve_model(problem, model.method, model.options, start,
                                                           bounds.lower, bounds.upper, bounds.integer, gap);
  const Status status = status_of(outcome, model.method);
  // Everything that needs a point depends on this: the objective, `values`, the written cells and
  // the reports.
  const bool has_solution = !outcome.not_linear && outcome.has_point();
  // Read before the extra evaluation below, so the answer counts the work of the solve alone.
  const uint64_t evaluations = evaluator.evaluations();

  nlohmann::json objective = nullptr;
  if (has_solution) {
    // The solve may have used up its budget, so one more evaluation is allowed for reading the
    // objective at the solution.
    evaluator.raise_budget(1);
    evaluator.set_objective_variable(std::nullopt);
    solver::Evaluation at_solution;
    // If this evaluation fails or gives no finite number, the objective stays null while the
    // status and the values are still answered.
    if (evaluator.evaluate(outcome.point, at_solution) && std::isfinite(at_solution.objective))
      objective = at_solution.objective == 0 ? 0.0 : at_solution.objective;
  }
  nlohmann::json values = nlohmann::json::object();
  nlohmann::json original = nlohmann::json::object();
  // Without a solution `values` stays an empty object, while `original` gets an entry for each
  // variable in either case.
  for (size_t i = 0; i < model.variables.size(); ++i) {
    const std::string key = core::cell_ref_text(model.variables[i]);
    if (has_solution && i < outcome.point.size()) values[key] = number_or_null(outcome.point[i]);
    original[key] = number_or_null(start[i]);
  }
  // Built while `workbook` still shows the state that was solved, before the edits below change
  // the document.
  nlohmann::json model_json = whatif::solver_model_json(workbook, model);
  auto& kinds = std::get<std::optional<std::vector<whatif::SolverReportKind>>>(reports);
  whatif::SolverReportRequest request;
  // Reports asked for without a solution are dropped without an error, and the answer then has no
  // `reports` key.
  if (kinds && has_solution) {
    request.kinds = std::move(*kinds);
    request.original = start;
    request.solution = outcome.point;
    request.result_line = status.message;
    request.model = model;
    // Can be moved because the solve was the last reader of `bounds`.
    request.bounds = std::move(bounds);
    request.max_evaluations = budget;
    // Refuse before the solution is written: a failed command must leave
    // the workbook as it found it.
    if (std::optional<whatif::WhatIfError> refusal = whatif::solver_report_refusal(workbook, request))
      return whatif_engine_error(*refusal, "data.solver");
  }
  // False when nothing was found and also when `keep` is false. In the second case `values` still
  // gives the solution, although the cells hold their old content.
  const bool changed = keep && has_solution;
  // With nothing to write and no model to save, no edit is run at all.
  if (changed || save_model) {
    Outcome<nlohmann::json> edit =
        write_solver_edit(engine, changed, has_solution ? &outcome.point : nullptr, model, save_model);
    if (!edit) return std::move(edit).error();
  }
  nlohmann::json result = {{"status", status.status},    {"message", status.message},
                           {"objective", objective},     {"values", std::move(values)},
                           {"original", original},       {"model", model_json},
                           {"evaluations", evaluations}, {"changed", changed}};
  // Has to come after write_solver_edit: the reports are inserted before the model's sheet and
  // shift its index, while that edit finds the sheet by model.sheet.
  if (kinds && has_solution) {
    Outcome<std::vector<std::string>> names = write_solver_reports(engine, request);
    if (!names) return std::move(names).error();
    result["reports"] = std::move(names).value();
  }
  return result;
}

namespace {}  // namespace

namespace commands {

// names_an_objective lists the same keys again because it reads the raw JSON, so a new alias has
// to be added in both places.
constexpr std::string_view kSolverObjectiveAliases[] = {"setObjective", "set"};
constexpr std::string_view kSolverGoalAliases[] = {"to"};
constexpr std::string_view kSolverVariablesAliases[] = {"changing", "byChanging"};

// A constraint given as an object rather than as a text such as "B5 <= 10".
constexpr std::string_view kConstraintLhsAliases[] = {"cell", "range"};
constexpr std::string_view kConstraintOpAliases[] = {"relation"};
// `rhs` and `value` take a text or a number, so the right side can be a cell such as "C6" or a
// plain 3.
constexpr ParamDef kSolverConstraintMembers[] = {
    {.name = "lhs", .type = ParamType::TextOnly, .aliases = kConstraintLhsAliases},
    {.name = "op", .type = ParamType::TextOnly, .aliases = kConstraintOpAliases},
    {.name = "rhs", .type = ParamType::TextOrNumber},
    {.name = "value", .type = ParamType::TextOrNumber},
};

// The model's members after its objective. Solver Reports reads them as well,
// over the sheet's saved model.
constexpr std::array kSolverModelParams = {
    ParamDef{.name = "goal", .type = ParamType::TextOnly, .aliases = kSolverGoalAliases},
    ParamDef{.name = "value", .type = ParamType::TextOrNumber, .required = true},
    ParamDef{.name = "variables",
             .type = ParamType::TextOnly,
             .required = true,
             .aliases = kSolverVariablesAliases},
    ParamDef{.name = "constraints", .type = ParamType::Array, .members = kSolverConstraintMembers},
    ParamDef{.name = "nonNegative", .type = ParamType::Flag},
    ParamDef{.name = "method", .type = ParamType::TextOnly},
    // The dialog's option boxes send their numbers as typed text.
    ParamDef{.name = "populationSize", .type = ParamType::TextOrNumber, .default_value = "100"},
    ParamDef{.name = "mutationRate", .type = ParamType::TextOrNumber, .default_value = "0.075"},
    ParamDef{.name = "randomSeed", .type = ParamType::TextOrNumber},
    ParamDef{.name = "convergence", .type = ParamType::TextOrNumber, .default_value = "0.0001"},
    ParamDef{.name = "generationsWithoutImprovement", .type = ParamType::TextOrNumber, .default_value = "50"},
    ParamDef{.name = "requireBounds", .type = ParamType::Flag},
    ParamDef{.name = "maxEvaluations", .type = ParamType::Finite, .default_value = "20000"},
    ParamDef{.name = "integerOptimality", .type = ParamType::Finite},
};

// Joins two parameter lists at compile time, head first. The sizes add up in the type, so a list
// can grow without a count to adjust elsewhere.
template <size_t N, size_t M>
constexpr std::array<ParamDef, N + M> joined(const std::array<ParamDef, N>& head,
                                             const std::array<ParamDef, M>& tail) {
  std::array<ParamDef, N + M> out{};
  for (size_t i = 0; i < N; ++i) out[i] = head[i];
  for (size_t i = 0; i < M; ++i) out[N + i] = tail[i];
  return out;
}

// Kept apart from the other model members because data.solverReport declares a top-level
// `objective` of its own that may also be a number, while a model nested in its `model` uses this
// one.
constexpr std::array kSolverObjectiveParam = {
    ParamDef{.name = "objective",
             .type = ParamType::TextOnly,
             .required = true,
             .aliases = kSolverObjectiveAliases},
};
// A model as data.solver's answer gives it, which Solver Reports takes back.
constexpr auto kSolverModelMembers = joined(kSolverObjectiveParam, kSolverModelParams);

// Adds to the model the four members that concern a single run: 1 + 14 + 4 gives 19 entries.
constexpr auto kDataSolverParams =
    joined(kSolverObjectiveParam,
           joined(kSolverModelParams, std::array{
                                          ParamDef{.name = "keep", .type = ParamType::Flag},
                                          ParamDef{.name = "saveModel", .type = ParamType::Flag},
                                          ParamDef{.name = "saved", .type = ParamType::Flag},
                                          // Named by the handler when it is no list of reports.
                                          ParamDef{.name = "reports"},
                                      }));
const CommandDef kDataSolver = {
    .id = "data.solver",
    .label = "Solver…",
    .ribbon = {"Data", "Analysis"},
    .doc =
        R"~({objective: "B10" (formula cell), goal?: max|min|value (default max), value?: number (for goal value), variables: "B2:B4,D1" (≤200 constant cells, same sheet), constraints?: ["B5 <= 10", "B2:B4 >= C2:C4", "B2 int", "B3 bin", {lhs: "B6", op: "=", rhs: 3 | "C6"}], nonNegative?: bool (default true: variables without a lower bound get 0), method?: grg|simplex|evolutionary (default grg), populationSize?: 100, mutationRate?: 0.075, randomSeed?: 0 (a fixed seed, so runs repeat), convergence?: 0.0001, generationsWithoutImprovement?: 50, requireBounds?: bool (default true: every variable needs both bounds; false searches within ±100 of the start) (Evolutionary options), keep?: bool (default true; false restores the original values), saveModel?: bool (default true: hidden solver_* names), maxEvaluations?: 20000, integerOptimality?: percent (default 0), saved?: bool (solve the sheet's saved model; other params override), reports?: [answer|limits] (written on new sheets when a solution is found)} → {status: optimal|converged|cannotImprove|iterationLimit|infeasible|unbounded|notLinear, message, objective, values: {cell: value}, original: {cell: value}, model: the model as params, evaluations, changed, reports?: [sheet names]}. No `objective` → {model: the saved model} (the menu opens the dialog).)~",
    .params = kDataSolverParams,
    .journal = true,
    .undo = true,
    .handler = cmd_solver,
};

// A Solver result passed as is also holds its status, its evaluations, the
// changed flag and the objective's value, which the reports do not read.
constexpr auto kDataSolverReportParams = joined(
    std::array{
        ParamDef{.name = "reports", .required = true},  // named by the handler when it is no list
        ParamDef{.name = "values"},
        ParamDef{.name = "original"},
        ParamDef{.name = "message", .type = ParamType::TextOnly},
        ParamDef{.name = "model", .members = kSolverModelMembers},
        ParamDef{.name = "objective", .type = ParamType::TextOrNumber, .aliases = kSolverObjectiveAliases},
        ParamDef{.name = "status", .type = ParamType::TextOnly},
        ParamDef{.name = "evaluations", .type = ParamType::Finite},
        ParamDef{.name = "changed", .type = ParamType::Flag},
    },
    kSolverModelParams);
// Defined here and not beside its handler because it shares the model parameters and the
// compile-time join above.
const CommandDef kDataSolverReport = {
    .id = "data.solverReport",
    .label = "Solver Reports",
    .doc =
        R"~({reports: [answer|limits], values?: {cell: number} (the solution; default the variable cells' current values), original?: {cell: number} (the values before solving; default `values`), message?: text (the result line), model?: data.solver params (default the sheet's saved model, with any data.solver params given here over it)} → {sheets: [names]}. Writes Answer and Limits reports on new sheets before the model's sheet; Limits needs Simplex LP or GRG Nonlinear and no integer constraints. data.solver's result can be passed as is.)~",
    .params = kDataSolverReportParams,
    .journal = true,
    .undo = true,
    .handler = cmd_solver_report,
};

}  // namespace commands

}  // namespace engine
