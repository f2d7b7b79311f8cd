// Solver: the simplex alone on a dense 200-variable model, the Solver
// command end to end on a sheet of SUMPRODUCT rows, a binary knapsack
// through branch and bound, and GRG on a 20-variable quadratic.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "core/cell_ref.h"
#include "engine/engine.h"
#include "engine_must.h"
#include "model/sheet_cells.h"
#include "solver/grg.h"
#include "solver/solve_model.h"

namespace {

// Stands for a missing bound: every variable's upper bound in the simplex runs, and both bounds in
// the GRG run.
constexpr double kInf = std::numeric_limits<double>::infinity();

// A feasible bounded program: maximise a positive cost under <= rows with
// non-negative coefficients.
solver::LinearModel dense_model(size_t n, size_t m, uint64_t seed) {
  // The order of draws is part of the model: all costs first, then each row's coefficients
  // followed by its right-hand side. Moving a draw changes every number after it, and timings no
  // longer compare with earlier ones.
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> coef(0.0, 10.0);
  solver::LinearModel model;
  model.cost.resize(n);
  // Each cost falls in (-11, -1], negated because the solver minimises. None is zero, so every
  // variable gains by growing and only the rows stop it.
  for (double& c : model.cost) c = -coef(random) - 1;
  for (size_t i = 0; i < m; ++i) {
    solver::LinearRow row;
    row.coefficients.resize(n);
    for (double& a : row.coefficients) a = coef(random);
    // The right-hand side is at least 100, so x = 0 satisfies every row and the solve can start
    // from a feasible point.
    row.rhs = 100 + coef(random) * 100;
    model.rows.push_back(std::move(row));
  }
  return model;
}

// Solves the same model in each iteration and reports how much of the work budget that took. The
// counters describe the last iteration, which stands for all of them because the input never
// changes.
void simplex_run(benchmark::State& state, size_t n, size_t m) {
  const solver::LinearModel base = dense_model(n, m, 7);
  const std::vector<double> lower(n, 0.0), upper(n, kInf);
  const uint64_t budget = solver::simplex_work_budget(n, m);
  uint64_t spent = 0;
  bool optimal = false;
  for (auto _ : state) {
    // A fresh copy each time, because the solver counts `work` down inside the model it is given.
    // A reused model would start the next solve with a partly spent budget.
    solver::LinearModel model = base;
    model.work = budget;
    solver::SolveOutcome out = solver::solve_simplex(model, lower, upper);
    benchmark::DoNotOptimize(out);
    spent = budget - model.work;
    optimal = out.has_point() && out.finished;
  }
  const double width = double(n + m + 1);
  state.counters["work"] = double(spent);
  // An estimate that prices one pivot as a pass over the whole tableau of m + 1 rows by n + m + 1
  // columns. For 200 x 100 that is 101 * 301 = 30,401 units of work a pivot.
  state.counters["pivots"] = double(spent) / ((double(m) + 1) * width);
  state.counters["budget"] = double(budget);
  state.counters["optimal"] = optimal ? 1 : 0;
}

void BM_SolveSimplex200x100(benchmark::State& state) { simplex_run(state, 200, 100); }
BENCHMARK(BM_SolveSimplex200x100)->Unit(benchmark::kMillisecond);

// The largest model the command takes: does the fixed budget carry it?
void BM_SolveSimplex200x1000(benchmark::State& state) { simplex_run(state, 200, 1000); }
// Pinned to one iteration, so the library does not repeat this large solve to fill its minimum
// time.
BENCHMARK(BM_SolveSimplex200x1000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Row and column count from zero: (2, 200) gives "GS3".
std::string a1(uint32_t row, uint32_t col) { return core::cell_ref_text({row, col}); }

// Lays the dense model out as a sheet: variables in A1:GR1, costs in row 2, coefficients in rows 3
// to 102, each row's SUMPRODUCT in column GS with its limit in GT, and the objective in A104. The
// ranges, formulas and constraint texts below all repeat this layout, so a shift in one place must
// be made in all.
void BM_SolverCommandSimplex200x100(benchmark::State& state) {
  const size_t n = 200, m = 100;
  const solver::LinearModel lp = dense_model(n, m, 11);
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  const std::string vars = "$A$1:$" + core::column_letters(uint32_t(n - 1)) + "$1";
  nlohmann::json constraints = nlohmann::json::array();
  for (uint32_t j = 0; j < n; ++j) {
    model::set_cell_value(sheet, 0, j, core::Value::number(0));
    // The model keeps its costs negated; the sign is turned back here, so row 2 holds positive
    // figures.
    model::set_cell_value(sheet, 1, j, core::Value::number(-lp.cost[j]));
  }
  for (uint32_t i = 0; i < m; ++i) {
    for (uint32_t j = 0; j < n; ++j)
      model::set_cell_value(sheet, i + 2, j, core::Value::number(lp.rows[i].coefficients[j]));
    model::set_cell_value(sheet, i + 2, uint32_t(n) + 1, core::Value::number(lp.rows[i].rhs));
    // The first one reads "GS3 <= GT3".
    constraints.push_back(a1(i + 2, uint32_t(n)) + " <= " + a1(i + 2, uint32_t(n) + 1));
  }
  engine::Engine engine = engine::engine_new();
  engine::create_blank_document(engine);
  // Formulas go in through the command layer so they are parsed and indexed.
  engine.documents[0].workbook = std::make_shared<const model::Workbook>(std::move(wb));
  nlohmann::json cells = nlohmann::json::array();
  for (uint32_t i = 0; i < m; ++i) {
    const std::string row = a1(i + 2, 0) + ":" + a1(i + 2, uint32_t(n - 1));
    // Must come after the workbook is swapped in, or the formulas would go into the blank one that
    // is replaced. For i = 0 this puts =SUMPRODUCT(A3:GR3,$A$1:$GR$1) into GS3.
    must(engine::engine_execute(
             engine, "cell.set",
             {{"cell", a1(i + 2, uint32_t(n))}, {"value", "=SUMPRODUCT(" + row + "," + vars + ")"}}),
         "cell.set");
  }
  must(engine::engine_execute(
           engine, "cell.set",
           {{"cell", a1(uint32_t(m + 3), 0)},
            {"value", "=SUMPRODUCT(" + a1(1, 0) + ":" + a1(1, uint32_t(n - 1)) + "," + vars + ")"}}),
       "cell.set");
  const nlohmann::json params = {{"objective", a1(uint32_t(m + 3), 0)},
                                 {"variables", "A1:" + a1(0, uint32_t(n - 1))},
                                 {"constraints", constraints},
                                 {"method", "simplex"},
                                 {"keep", false},
                                 {"saveModel", false}};
  std::string status;
  for (auto _ : state) {
    engine::CommandResult r = engine::engine_execute(engine, "data.solver", params);
    must(r, "data.solver");
    status = r.value()["status"].get<std::string>();
  }
  state.SetLabel(status);
}
BENCHMARK(BM_SolverCommandSimplex200x100)->Unit(benchmark::kMillisecond);

// Evaluates a closed-form model, unbudgeted apart from the Solver's own cap.
class Closed : public solver::Evaluator {
 public:
  // Takes any callable that sets the objective and the differences. The ones below capture locals
  // by reference, so the object must not outlive the iteration that builds it.
  template <typename F>
  explicit Closed(F f) : f_(std::move(f)) {}
  bool evaluate(std::span<const double> x, solver::Evaluation& out) override {
    // At the cap the call fails and leaves `out` untouched, so a caller must check the result
    // before reading it.
    if (count_ >= 200'000) return false;
    ++count_;
    out.differences.clear();
    f_(x, out);
    return true;
  }
  // Uses the same limit as `evaluate`; change both together, or a solver would be told it has
  // budget left while every evaluation fails.
  bool budget_spent() const override { return count_ >= 200'000; }

 private:
  std::function<void(std::span<const double>, solver::Evaluation&)> f_;
  // Counts per object. Both benchmarks build a new one in each iteration, so every solve starts
  // with the full allowance.
  uint64_t count_ = 0;
};

void BM_KnapsackFiftyItems(benchmark::State& state) {
  std::mt19937_64 random(2026);
  std::uniform_int_distribution<int> draw(10, 100);
  const size_t n = 50;
  std::vector<double> value(n), weight(n);
  double total = 0;
  for (size_t j = 0; j < n; ++j) {
    value[j] = draw(random);
    weight[j] = draw(random);
    total += weight[j];
  }
  // Half the total weight, so the items can't all fit and there is a real choice to make. A total
  // of 2751 gives 1375.
  const double capacity = std::floor(total / 2);
  std::string status;
  for (auto _ : state) {
    Closed f([&](std::span<const double> x, solver::Evaluation& e) {
      double v = 0, w = 0;
      for (size_t j = 0; j < n; ++j) {
        v += value[j] * x[j];
        w += weight[j] * x[j];
      }
      e.objective = v;
      // Left side minus limit, so zero or less means the row holds: weight 1400 against capacity
      // 1375 gives 25, a violation.
      e.differences = {w - capacity};
    });
    solver::Problem p{&f, {{solver::Relation::LessEqual, capacity}}, solver::Goal::Max, 0};
    // Bounds 0 and 1 together with the integer flags below make each variable a take-or-leave
    // choice. The start takes nothing, which always fits.
    const std::vector<double> start(n, 0), lower(n, 0), upper(n, 1);
    const std::vector<uint8_t> integer(n, 1);
    solver::SolveOutcome out =
        solver::solve_model(p, solver::Method::SimplexLp, {}, start, lower, upper, integer, 0);
    status = out.has_point() && out.finished ? "optimal" : "not optimal";
  }
  state.SetLabel(status);
}
BENCHMARK(BM_KnapsackFiftyItems)->Unit(benchmark::kMillisecond);

void BM_GrgQuadratic20(benchmark::State& state) {
  const size_t n = 20;
  for (auto _ : state) {
    Closed f([&](std::span<const double> x, solver::Evaluation& e) {
      double total = 0, sum = 0;
      for (size_t i = 0; i < n; ++i) {
        total += double(i + 1) * (x[i] - 1) * (x[i] - 1);
        sum += x[i];
      }
      e.objective = total;
      // Without this row the minimum is all ones, whose sum is 20. Requiring 10 makes the
      // constraint bind, and the zero start misses it by -10 with an objective of 210.
      e.differences = {sum - 10};
    });
    solver::Problem p{&f, {{solver::Relation::Equal, 10}}, solver::Goal::Min, 0};
    const std::vector<double> start(n, 0), lower(n, -kInf), upper(n, kInf);
    benchmark::DoNotOptimize(solver::solve_grg(p, start, lower, upper));
  }
}
BENCHMARK(BM_GrgQuadratic20)->Unit(benchmark::kMillisecond);

}  // namespace
