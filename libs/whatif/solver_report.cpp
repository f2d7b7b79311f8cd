/*
 * Builds the contents of the Answer and Limits sheets for a finished solve, as lists of positioned
 * cells that are handed back without changing the workbook. build_solver_reports first runs
 * solver_report_refusal, then picks the sheet names and fills one report for each requested kind.
 * The Answer report evaluates the sheet at the original and the final point, while the Limits
 * report runs two more solves for each variable. Both lay out their cells through ReportBuilder,
 * and the values in an Answer report are matched to cells purely by position, so the listing and
 * reading orders must agree.
 */
#include "whatif/solver_report.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <unordered_set>

#include "core/ascii.h"
#include "core/cell_ref.h"
#include "core/text_space.h"
#include "model/sheet_cells.h"
#include "solver/solve_model.h"
#include "whatif/solver_context.h"
#include "whatif/solver_texts.h"

namespace whatif {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr uint32_t kMostReportNumber = 10'000;

// Goes into both the report's title and its sheet name, so a change here also changes which
// existing sheets count as taken.
const char* kind_word(SolverReportKind kind) {
  return kind == SolverReportKind::Answer ? "Answer" : "Limits";
}

const char* method_name(solver::Method method) {
  switch (method) {
    case solver::Method::SimplexLp:
      return "Simplex LP";
    case solver::Method::GrgNonlinear:
      return "GRG Nonlinear";
    case solver::Method::Evolutionary:
      break;
  }
  return "Evolutionary";
}

std::string goal_text(const SolverModel& model) {
  switch (model.goal) {
    case solver::Goal::Max:
      return "Max";
    case solver::Goal::Min:
      return "Min";
    case solver::Goal::Value:
      break;
  }
  return "Value Of " + decimal_text(model.target);
}

// A number as a report shows it: -0 as 0, anything not finite as #VALUE!.
core::Value report_value(double x) {
  if (!std::isfinite(x)) return core::Value::error(core::CellError::Value);
  return core::Value::number(x == 0 ? 0.0 : x);
}

core::Value text_value(std::string_view text) { return core::Value::text(text); }

core::Value dollar_text(core::CellRef cell) {
  return text_value(core::absolute_cell_ref_text(cell.row, cell.col));
}

// Lets a point or value list that is too short show up as #VALUE! in the report, through
// report_value, instead of being read past its end.
double at_or_nan(std::span<const double> values, size_t i) { return i < values.size() ? values[i] : kNaN; }

// Collects cells with rows and columns counted from 0. Rows 0 and 1 are filled on construction, so
// callers start further down. take() moves the content out and is the last call.
class ReportBuilder {
 public:
  ReportBuilder(SolverReportKind kind, std::string_view sheet_name) {
    content_.kind = kind;
    put(0, 0, text_value(std::string("Varnell ") + kind_word(kind) + " Report"), true);
    put(1, 0, text_value("Worksheet: " + std::string(sheet_name)), false);
  }

  void put(uint32_t row, uint32_t col, core::Value value, bool bold) {
    content_.cells.push_back({row, col, std::move(value), bold});
  }

  // Headers from column B at `row`, one line per data row below them; gives
  // the row two below the last line written.
  uint32_t table(uint32_t row, std::initializer_list<const char*> headers,
                 std::vector<std::vector<core::Value>>& rows) {
    uint32_t col = 1;
    for (const char* header : headers) put(row, col++, text_value(header), true);
    uint32_t last = row;
    for (std::vector<core::Value>& line : rows) {
      ++last;
      col = 1;
      for (core::Value& value : line) put(last, col++, std::move(value), false);
    }
    return last + 2;
  }

  SolverReportContent take() { return std::move(content_); }

 private:
  SolverReportContent content_;
};

// Integer and binary constraints have their own wording in add_constraint_rows and don't get here,
// so the default case is GreaterEqual.
const char* relation_text(ConstraintKind kind) {
  switch (kind) {
    case ConstraintKind::LessEqual:
      return "<=";
    case ConstraintKind::Equal:
      return "=";
    default:
      return ">=";
  }
}

// `values` must be laid out as answer_report lists its cells: the objective, then for each
// constraint its left cells followed by its right cells. For a first constraint B1:B2 <= C1 the
// left values are at 1 and 2, the right one at 3, and the next constraint starts at 4.
void add_constraint_rows(const SolverModel& model, std::span<const double> values, const model::Sheet& sheet,
                         std::vector<std::vector<core::Value>>& rows) {
  size_t next = 1;  // past the objective
  for (const SolverConstraint& c : model.constraints) {
    const size_t lhs_at = next;
    next += c.lhs_cells.size();
    const auto* rhs_cells = std::get_if<std::vector<core::CellRef>>(&c.rhs);
    const size_t rhs_at = next;
    // Advances by the number of right cells listed, not by the number of left cells, since one
    // right cell may serve them all.
    if (rhs_cells) next += rhs_cells->size();
    for (size_t k = 0; k < c.lhs_cells.size(); ++k) {
      const core::CellRef cell = c.lhs_cells[k];
      const double left = at_or_nan(values, lhs_at + k);
      std::string formula = core::absolute_cell_ref_text(cell.row, cell.col);
      double right = kNaN;
      bool always_binding = false;
      if (c.kind == ConstraintKind::Integer || c.kind == ConstraintKind::Binary) {
        formula += c.kind == ConstraintKind::Integer ? "=Integer" : "=Binary";
        always_binding = true;
      } else {
        formula += relation_text(c.kind);
        always_binding = c.kind == ConstraintKind::Equal;
        if (rhs_cells && !rhs_cells->empty()) {
          // With a single right cell, each left cell after the first falls back to index 0 and is
          // compared with that same cell.
          const size_t pick = k < rhs_cells->size() ? k : 0;
          right = at_or_nan(values, rhs_at + pick);
          formula += core::absolute_cell_ref_text((*rhs_cells)[pick].row, (*rhs_cells)[pick].col);
        } else if (const double* constant = std::get_if<double>(&c.rhs)) {
          right = *constant;
          formula += core::number_to_text(*constant);
        }
      }
      // Binding with slack 0 is the starting point, and stays so for equal, integer and binary
      // constraints without comparing values.
      core::Value status = text_value("Binding");
      core::Value slack = core::Value::number(0);
      if (!always_binding) {
        const double d = std::fabs(left - right);
        // The tolerance grows with the right side: at 100 it is 101 * 1e-6 = 0.000101, so 99.9999
        // still counts as binding. Written as a negated <= so that a NaN on either side gives "Not
        // Binding", with #VALUE! as its slack.
        if (!(d <= (std::fabs(right) + 1) * 1e-6)) {
          status = text_value("Not Binding");
          slack = report_value(d);
        }
      }
      std::vector<core::Value> line;
      line.push_back(dollar_text(cell));
      line.push_back(text_value(report_cell_label(sheet, cell.row, cell.col)));
      line.push_back(report_value(left));
      line.push_back(text_value(formula));
      line.push_back(std::move(status));
      line.push_back(std::move(slack));
      rows.push_back(std::move(line));
    }
  }
}

SolverReportContent answer_report(const calc::CalcState& calc, const model::Workbook& workbook,
                                  const model::Sheet& sheet, const SolverReportRequest& request) {
  const SolverModel& model = request.model;
  WhatIfScratch scratch = whatif_scratch(calc, workbook);
  // The objective goes first because the single-cell evaluation below takes just the first entry,
  // and add_constraint_rows starts counting behind it.
  std::vector<core::CellRef> listed{model.objective};
  for (const SolverConstraint& c : model.constraints) {
    listed.insert(listed.end(), c.lhs_cells.begin(), c.lhs_cells.end());
    if (const auto* cells = std::get_if<std::vector<core::CellRef>>(&c.rhs))
      listed.insert(listed.end(), cells->begin(), cells->end());
  }
  // The original point is needed for the objective alone; the constraint rows show values at the
  // solution.
  const std::vector<double> before =
      solver_values_at_point(scratch, model, request.original, std::span(listed).first(1));
  const std::vector<double> after = solver_values_at_point(scratch, model, request.solution, listed);

  ReportBuilder report(SolverReportKind::Answer, sheet.name);
  report.put(3, 0, text_value("Result: " + request.result_line), false);
  report.put(4, 0, text_value(std::string("Engine: ") + method_name(model.method)), false);
  report.put(6, 0, text_value("Objective Cell (" + goal_text(model) + ")"), true);
  std::vector<std::vector<core::Value>> rows;
  rows.push_back({dollar_text(model.objective),
                  text_value(report_cell_label(sheet, model.objective.row, model.objective.col)),
                  report_value(before[0]), report_value(after[0])});
  // The heading is on row 6, the headers on 7 and the objective on 8, so the next section starts
  // at row 10 and its table at 11.
  uint32_t row = report.table(7, {"Cell", "Name", "Original Value", "Final Value"}, rows);

  report.put(row, 0, text_value("Variable Cells"), true);
  rows.clear();
  // `bounds.integer` holds 1 for integer and binary variables alike, so the binary cells are
  // gathered separately to let the rows tell them apart.
  std::vector<core::CellRef> binary_cells;
  for (const SolverConstraint& c : model.constraints)
    if (c.kind == ConstraintKind::Binary)
      binary_cells.insert(binary_cells.end(), c.lhs_cells.begin(), c.lhs_cells.end());
  for (SolverVariableRow& line : solver_variable_rows(model.variables, request.bounds.integer, binary_cells,
                                                      request.original, request.solution, sheet))
    rows.emplace_back(std::make_move_iterator(line.begin()), std::make_move_iterator(line.end()));
  row = report.table(row + 1, {"Cell", "Name", "Original Value", "Final Value", "Integer"}, rows);

  report.put(row, 0, text_value("Constraints"), true);
  rows.clear();
  add_constraint_rows(model, after, sheet, rows);
  report.table(row + 1, {"Cell", "Name", "Cell Value", "Formula", "Status", "Slack"}, rows);
  return report.take();
}

// How far variable i can move with the others held at the solution: one
// solve of its own value per direction, within the constraints.
struct LimitSide {
  // Holds the variable's value at the limit, the text "Unbounded", or #N/A when the solve ended
  // without a usable point.
  core::Value limit;
  core::Value objective;  // Empty when the solve found no point
};

// Uses the evaluator in two roles: first with the variable itself as the objective, to push it as
// far as `goal` allows, then once more with the real objective, to see what the sheet gives there.
// `lower` and `upper` are expected to pin the other variables, so that `variable` alone can move.
LimitSide limit_side(SheetEvaluator& evaluator, solver::Problem& problem, const SolverModel& model,
                     std::span<const double> start, std::span<const double> lower,
                     std::span<const double> upper, std::span<const uint8_t> integer, size_t variable,
                     solver::Goal goal, uint64_t budget) {
  // Starts the count afresh, so that evaluations spent on earlier variables or the other direction
  // don't shorten this solve.
  evaluator.restart(budget);
  evaluator.set_objective_variable(variable);
  problem.goal = goal;
  const solver::SolveOutcome outcome =
      solver::solve_model(problem, model.method, model.options, start, lower, upper, integer, 0);
  if (outcome.not_linear) return {core::Value::error(core::CellError::NA), core::Value()};
  if (outcome.none == solver::NoPoint::Unbounded) return {text_value("Unbounded"), core::Value()};
  if (!outcome.has_point()) return {core::Value::error(core::CellError::NA), core::Value()};
  LimitSide side{report_value(at_or_nan(outcome.point, variable)), core::Value()};
  // The solve may have used up its budget, so it is set to one more than was used: after 40
  // evaluations it becomes 41 and one further call gets through. The test for UINT64_MAX keeps the
  // sum from wrapping to 0.
  const uint64_t used = evaluator.evaluations();
  evaluator.set_budget(used == UINT64_MAX ? UINT64_MAX : used + 1);
  // Without this the evaluation below would give the variable's own value again instead of the
  // objective cell's.
  evaluator.set_objective_variable(std::nullopt);
  solver::Evaluation at_point;
  side.objective = evaluator.evaluate(outcome.point, at_point) ? report_value(at_point.objective)
                                                               : core::Value::error(core::CellError::Value);
  return side;
}

// The model has no integer variables and is not Evolutionary.
SolverReportContent limits_report(const calc::CalcState& calc, const model::Workbook& workbook,
                                  const model::Sheet& sheet, const SolverReportRequest& request) {
  const SolverModel& model = request.model;
  const SolverBounds& bounds = request.bounds;

  const size_t n = model.variables.size();
  // Shares the evaluations among 2 * n solves, but gives each at least n + 3. With 1000
  // evaluations, 5 variables get 100 per solve; 200 variables would get 2, so the floor of 203
  // applies and the total exceeds the request. The case n == 0 avoids dividing by zero.
  const uint64_t per_solve = std::max<uint64_t>(request.max_evaluations / (n == 0 ? 1 : 2 * n), n + 3);
  std::vector<double> solution(n);
  for (size_t i = 0; i < n; ++i) solution[i] = at_or_nan(request.solution, i);

  // A budget of 1 covers the single evaluation at the solution below; limit_side sets its own
  // budget for each solve.
  SheetEvaluator evaluator(whatif_scratch(calc, workbook), model, bounds.cell_constraints, 1);
  solver::Evaluation at_solution;
  const double objective = evaluator.evaluate(solution, at_solution) ? at_solution.objective : kNaN;

  solver::Problem problem;
  // The problem points at the local evaluator, so limit_side can switch its objective and budget
  // between solves without touching the problem.
  problem.evaluator = &evaluator;
  problem.constraints = constraint_shapes(evaluator.constraints());
  problem.target = model.target;
  const std::vector<uint8_t> integer(n, 0);
  // Equal bounds hold a variable still. All start pinned at the solution, and the loop opens one
  // at a time to its real bounds.
  std::vector<double> lower = solution;
  std::vector<double> upper = solution;

  ReportBuilder report(SolverReportKind::Limits, sheet.name);
  std::vector<std::vector<core::Value>> rows;
  rows.push_back({dollar_text(model.objective),
                  text_value(report_cell_label(sheet, model.objective.row, model.objective.col)),
                  report_value(objective)});
  // One data line under headers at row 3 makes this 6, where the second table begins.
  const uint32_t row = report.table(3, {"Objective Cell", "Name", "Value"}, rows);

  rows.clear();
  for (size_t i = 0; i < n; ++i) {
    lower[i] = i < bounds.lower.size() ? bounds.lower[i] : -std::numeric_limits<double>::infinity();
    upper[i] = i < bounds.upper.size() ? bounds.upper[i] : std::numeric_limits<double>::infinity();
    LimitSide low = limit_side(evaluator, problem, model, solution, lower, upper, integer, i,
                               solver::Goal::Min, per_solve);
    LimitSide high = limit_side(evaluator, problem, model, solution, lower, upper, integer, i,
                                solver::Goal::Max, per_solve);
    // Pins the variable again before the next one is opened; otherwise the later solves would move
    // several variables at once.
    lower[i] = upper[i] = solution[i];
    const core::CellRef cell = model.variables[i];
    rows.push_back({dollar_text(cell), text_value(report_cell_label(sheet, cell.row, cell.col)),
                    report_value(solution[i]), std::move(low.limit), std::move(low.objective),
                    std::move(high.limit), std::move(high.objective)});
  }
  report.table(row,
               {"Variable Cell", "Name", "Value", "Lower Limit", "Objective Result", "Upper Limit",
                "Objective Result"},
               rows);
  return report.take();
}

}  // namespace

// Gives nothing when the name is taken. Sheets are compared without regard to ASCII case, while
// names in `chosen` must match exactly.
std::optional<std::string> solver_report_sheet_name(const model::Workbook& workbook,
                                                    std::span<const std::string> chosen,
                                                    SolverReportKind kind, uint32_t n) {
  std::string name = std::string(kind_word(kind)) + " Report " + std::to_string(n);
  for (const model::SheetSlot& slot : workbook.sheets)
    if (core::ascii_iequals(slot->name, name)) return std::nullopt;
  for (const std::string& taken : chosen)
    if (taken == name) return std::nullopt;
  return name;
}

// Evaluates one point outside any budget and gives the numbers in the order of `cells`, which
// callers rely on to find them again. Cells are taken to be on the model's sheet, and anything
// that isn't a number, boolean or empty comes back as NaN.
std::vector<double> solver_values_at_point(WhatIfScratch& scratch, const SolverModel& model,
                                           std::span<const double> point,
                                           std::span<const core::CellRef> cells) {
  std::vector<TrialInput> inputs;
  // Surplus coordinates or variables are left out, so a short point sets just the first variables.
  const size_t count = std::min(point.size(), model.variables.size());
  inputs.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const double x = point[i];
    core::Value value =
        std::isfinite(x) ? core::Value::number(x == 0 ? 0.0 : x) : core::Value::error(core::CellError::Num);
    inputs.push_back({{model.sheet, model.variables[i].row, model.variables[i].col}, std::move(value)});
  }
  std::vector<model::CellKey> outputs;
  outputs.reserve(cells.size());
  for (core::CellRef cell : cells) outputs.push_back({model.sheet, cell.row, cell.col});
  const std::vector<core::Value> values = evaluate_with_inputs(scratch, inputs, outputs);
  std::vector<double> numbers;
  numbers.reserve(values.size());
  for (const core::Value& value : values) numbers.push_back(solver_cell_number(value));
  return numbers;
}

namespace {

// Every free report name of this run, in request order, or none when a kind
// has used up its numbers.
std::string ascii_lower_copy(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = core::ascii_lower(c);
  return out;
}

// Gives each kind the lowest free number: if the workbook has "answer report 1", the Answer report
// becomes "Answer Report 2". Gives nothing if one kind finds no free number up to
// `kMostReportNumber`, even when the others did.
std::optional<std::vector<std::string>> choose_report_names(const model::Workbook& workbook,
                                                            std::span<const SolverReportKind> kinds) {
  // Lowercased once up front, so that a candidate costs one lookup instead of a pass over all
  // sheets, which matters when many numbers are taken.
  std::unordered_set<std::string> sheet_names;
  sheet_names.reserve(workbook.sheets.size());
  for (const model::SheetSlot& slot : workbook.sheets) sheet_names.insert(ascii_lower_copy(slot->name));
  std::vector<std::string> chosen;
  for (SolverReportKind kind : kinds) {
    const std::string stem = std::string(kind_word(kind)) + " Report ";
    std::optional<std::string> name;
    for (uint32_t n = 1; n <= kMostReportNumber && !name; ++n) {
      std::string candidate = stem + std::to_string(n);
      if (!sheet_names.contains(ascii_lower_copy(candidate)) &&
          std::find(chosen.begin(), chosen.end(), candidate) == chosen.end())
        name = std::move(candidate);
    }
    if (!name) return std::nullopt;
    chosen.push_back(std::move(*name));
  }
  return chosen;
}

// `bounds.integer` is set for binary variables too, so one loop covers both. This check is what
// lets limits_report pass an all-zero integer list.
std::optional<WhatIfError> limits_refusal(const SolverReportRequest& request) {
  for (uint8_t flag : request.bounds.integer)
    if (flag) return failed("The Limits report doesn't apply to models with integer or binary constraints.");
  if (request.model.method == solver::Method::Evolutionary)
    return failed("The Limits report is available for Simplex LP and GRG Nonlinear.");
  return std::nullopt;
}

}  // namespace

// An empty result means the reports can be built. A request without kinds passes before any other
// check, even on a protected workbook.
std::optional<WhatIfError> solver_report_refusal(const model::Workbook& workbook,
                                                 const SolverReportRequest& request) {
  if (request.kinds.empty()) return std::nullopt;
  if (workbook.protected_structure) return failed("The workbook is protected and cannot be changed.");
  if (!model::sheet_at(workbook, request.model.sheet))
    return WhatIfError{WhatIfError::Kind::NoWorkbook, "no workbook open"};
  // In request order: each report's own check, then its name.
  for (size_t k = 0; k < request.kinds.size(); ++k) {
    if (request.kinds[k] == SolverReportKind::Limits)
      if (std::optional<WhatIfError> refusal = limits_refusal(request)) return refusal;
    // Looks at the names up to this report only, so that errors follow the request order: for
    // Answer then Limits, running out of Answer numbers is reported before the Limits check is
    // made.
    if (!choose_report_names(workbook, std::span(request.kinds).first(k + 1)))
      return failed("Too many report sheets.");
  }
  return std::nullopt;
}

WhatIfResult<std::vector<SolverReportContent>> build_solver_reports(const calc::CalcState& calc,
                                                                    const model::Workbook& workbook,
                                                                    const SolverReportRequest& request) {
  std::vector<SolverReportContent> reports;
  if (request.kinds.empty()) return reports;
  // Runs the checks again, so the result doesn't depend on the caller having asked first. The two
  // dereferences below need it: it has made sure that the sheet exists and that there is a name
  // for each kind.
  if (std::optional<WhatIfError> refusal = solver_report_refusal(workbook, request))
    return std::move(*refusal);
  const model::Sheet& sheet = *model::sheet_at(workbook, request.model.sheet);
  std::vector<std::string> names = *choose_report_names(workbook, request.kinds);
  for (size_t k = 0; k < request.kinds.size(); ++k) {
    SolverReportContent content = request.kinds[k] == SolverReportKind::Answer
                                      ? answer_report(calc, workbook, sheet, request)
                                      : limits_report(calc, workbook, sheet, request);
    content.name = std::move(names[k]);
    reports.push_back(std::move(content));
  }
  return reports;
}

}  // namespace whatif
