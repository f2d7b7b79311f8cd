// Linear and integer programs laid out in a sheet with SUMPRODUCT rows,
// solved by data.solver and by glpsol: the same status, the same objective
// and every constraint met. Skipped when glpsol is not installed.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/cell_ref.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/tests/cell_builders.h"

using engine::testing_support::engine_with;
using engine::testing_support::run_ok;
using nlohmann::json;

namespace {

// Stands for "no bound" in lower and upper; code that writes bounds tests for it with
// std::isfinite.
constexpr double kOracleInf = std::numeric_limits<double>::infinity();

// Judges by the exit status alone. When the program is missing the shell returns a non-zero
// status, and the tests skip instead of failing.
bool have_glpsol() { return std::system("glpsol --version >/dev/null 2>&1") == 0; }

// Parallel arrays: cost, lower, upper, integer and binary have one entry per variable, while rows,
// relation and rhs have one per constraint. Each row is as long as cost. Nothing checks this, so
// whoever adds a constraint must push to all three of its arrays.
struct LinearProgram {
  bool maximise = true;
  std::vector<double> cost;
  std::vector<std::vector<double>> rows;
  std::vector<int> relation;  // 0 <=, 1 >=, 2 =
  std::vector<double> rhs;
  std::vector<double> lower, upper;
  std::vector<bool> integer;
  // Read only when the sheet is laid out. The file for glpsol uses integer and the bounds, so a
  // binary variable must also be marked integer and bounded by 0 and 1, or the two solvers get
  // different problems.
  std::vector<bool> binary;
};

struct OracleAnswer {
  std::string status;  // optimal, infeasible, unbounded
  // Filled in only when the status is optimal; otherwise it stays 0.
  double objective = 0;
};

// Writes the sign apart from the magnitude, so terms can be joined without further separators: -3
// for variable 2 becomes " - 3 x2". Seventeen significant digits let a double survive the trip
// through text unchanged.
std::string lp_term(double coefficient, size_t j) {
  std::ostringstream out;
  out.precision(17);
  out << (coefficient < 0 ? " - " : " + ") << std::abs(coefficient) << " x" << j;
  return out.str();
}

std::string lp_number(double v) {
  std::ostringstream out;
  out.precision(17);
  out << v;
  return out.str();
}

OracleAnswer glpsol_answer(const LinearProgram& p) {
  // The process id keeps test processes running side by side from sharing files. Calls within one
  // process reuse the same names, so they must not overlap.
  const std::string base = "/tmp/varnell_solver_oracle_" + std::to_string(getpid());
  {
    // The stream lives in its own block so that it is flushed and closed before glpsol opens the
    // file.
    std::ofstream lp(base + ".lp");
    lp << (p.maximise ? "Maximize\n obj:" : "Minimize\n obj:");
    for (size_t j = 0; j < p.cost.size(); ++j) lp << lp_term(p.cost[j], j);
    lp << "\nSubject To\n";
    for (size_t i = 0; i < p.rows.size(); ++i) {
      lp << " r" << i << ":";
      for (size_t j = 0; j < p.rows[i].size(); ++j) lp << lp_term(p.rows[i][j], j);
      lp << (p.relation[i] == 0   ? " <= "
             : p.relation[i] == 1 ? " >= "
                                  : " = ")
         << lp_number(p.rhs[i]) << "\n";
    }
    lp << "Bounds\n";
    for (size_t j = 0; j < p.cost.size(); ++j) {
      // In the LP format a variable without a stated bound has a lower bound of 0. A missing lower
      // bound therefore has to be spelled out as -inf or free, or the oracle would solve a tighter
      // problem than the sheet.
      const bool lo = std::isfinite(p.lower[j]), hi = std::isfinite(p.upper[j]);
      if (lo && hi) {
        lp << " " << lp_number(p.lower[j]) << " <= x" << j << " <= " << lp_number(p.upper[j]) << "\n";
      } else if (lo) {
        lp << " x" << j << " >= " << lp_number(p.lower[j]) << "\n";
      } else if (hi) {
        lp << " -inf <= x" << j << " <= " << lp_number(p.upper[j]) << "\n";
      } else {
        lp << " x" << j << " free\n";
      }
    }
    bool any_integer = false;
    for (bool b : p.integer) any_integer = any_integer || b;
    if (any_integer) {
      lp << "Generals\n";
      for (size_t j = 0; j < p.integer.size(); ++j)
        if (p.integer[j]) lp << " x" << j << "\n";
    }
    lp << "End\n";
  }
  const std::string command = "glpsol --lp " + base + ".lp -w " + base + ".sol 2>&1";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t got;
    while ((got = fread(buf, 1, sizeof buf, pipe)) > 0) output.append(buf, got);
    pclose(pipe);
  }
  OracleAnswer answer;
  // The verdict is read from the log, failures first. An integer run also reports an optimum for
  // its relaxation, so a plain "OPTIMAL" counts only if the log never mentions integer
  // optimization; otherwise the integer message itself is required.
  if (output.find("NO PRIMAL FEASIBLE") != std::string::npos ||
      output.find("NO INTEGER FEASIBLE") != std::string::npos) {
    answer.status = "infeasible";
  } else if (output.find("UNBOUNDED") != std::string::npos ||
             output.find("NO DUAL FEASIBLE") != std::string::npos) {
    answer.status = "unbounded";
  } else if (output.find("INTEGER OPTIMAL SOLUTION FOUND") != std::string::npos ||
             (output.find("OPTIMAL") != std::string::npos &&
              output.find("SOLUTION FOUND") != std::string::npos &&
              output.find("Integer optimization") == std::string::npos)) {
    answer.status = "optimal";
    // The objective is on a comment line of the solution file, after an equals sign; std::stod
    // stops at the text that follows the number.
    std::ifstream sol(base + ".sol");
    std::string line;
    while (std::getline(sol, line))
      if (line.rfind("c Objective:", 0) == 0) answer.objective = std::stod(line.substr(line.find('=') + 1));
  } else {
    // Unrecognised output becomes the status itself, so the failed comparison prints the whole
    // log.
    answer.status = "glpsol: " + output;
  }
  std::remove((base + ".lp").c_str());
  std::remove((base + ".sol").c_str());
  return answer;
}

// Takes zero-based positions: (0, 0) is A1.
std::string oracle_cell(uint32_t row, uint32_t col) { return core::cell_ref_text({row, col}); }

// Row 1 the variables, row 2 the costs, then one row per constraint: its
// coefficients, SUMPRODUCT with the variables, the right side. The
// objective sits below the rows.
struct OracleSheet {
  model::Workbook workbook;
  json params;
  // Zero-based, so constraints start on the sheet's third row, below variables and costs.
  uint32_t first_row = 2;
  uint32_t objective_row = 0;
};

OracleSheet lay_out_program(const LinearProgram& p) {
  OracleSheet s;
  s.workbook = model::new_workbook_model();
  const uint32_t n = uint32_t(p.cost.size());
  const std::string vars = oracle_cell(0, 0) + ":" + oracle_cell(0, n - 1);
  // For three variables this is $A$1:$C$1, the range that each SUMPRODUCT multiplies with its own
  // row. At least one variable is required, since n - 1 would wrap round at zero.
  const std::string abs_vars = "$A$1:$" + core::column_letters(n - 1) + "$1";
  for (uint32_t j = 0; j < n; ++j) {
    testcells::put(s.workbook, 0, oracle_cell(0, j), testcells::number(0));
    testcells::put(s.workbook, 0, oracle_cell(1, j), testcells::number(p.cost[j]));
  }
  json constraints = json::array();
  for (uint32_t i = 0; i < p.rows.size(); ++i) {
    const uint32_t r = s.first_row + i;
    for (uint32_t j = 0; j < n; ++j)
      testcells::put(s.workbook, 0, oracle_cell(r, j), testcells::number(p.rows[i][j]));
    const std::string row_range = oracle_cell(r, 0) + ":" + oracle_cell(r, n - 1);
    // Column n holds the left side and column n + 1 the limit. With two variables the first
    // constraint has coefficients in A3:B3, its sum in C3 and its limit in D3, and reads "C3 <=
    // D3". The comparison with the oracle later reads column n again, so the two must agree.
    testcells::put(s.workbook, 0, oracle_cell(r, n),
                   testcells::formula_cell("SUMPRODUCT(" + row_range + "," + abs_vars + ")"));
    testcells::put(s.workbook, 0, oracle_cell(r, n + 1), testcells::number(p.rhs[i]));
    const char* op = p.relation[i] == 0 ? " <= " : p.relation[i] == 1 ? " >= " : " = ";
    constraints.push_back(oracle_cell(r, n) + op + oracle_cell(r, n + 1));
  }
  s.objective_row = s.first_row + uint32_t(p.rows.size()) + 1;
  testcells::put(s.workbook, 0, oracle_cell(s.objective_row, 0),
                 testcells::formula_cell("SUMPRODUCT(" + oracle_cell(1, 0) + ":" + oracle_cell(1, n - 1) +
                                         "," + abs_vars + ")"));
  for (uint32_t j = 0; j < n; ++j) {
    // "bin" covers the 0 and 1 bounds and the whole-number rule, so the other constraints are
    // skipped.
    if (p.binary[j]) {
      constraints.push_back(oracle_cell(0, j) + " bin");
      continue;
    }
    if (std::isfinite(p.lower[j])) constraints.push_back(oracle_cell(0, j) + " >= " + lp_number(p.lower[j]));
    if (std::isfinite(p.upper[j])) constraints.push_back(oracle_cell(0, j) + " <= " + lp_number(p.upper[j]));
    if (p.integer[j]) constraints.push_back(oracle_cell(0, j) + " int");
  }
  // nonNegative is off because bounds are given explicitly and may be negative or absent; an added
  // limit at zero would make the sheet's problem differ from the one in the LP file.
  s.params = {{"objective", oracle_cell(s.objective_row, 0)},
              {"goal", p.maximise ? "max" : "min"},
              {"variables", vars},
              {"constraints", constraints},
              {"nonNegative", false},
              {"method", "simplex"}};
  return s;
}

// A feasible program around a random point, with free, one-sided and boxed
// variables and all three relations.
LinearProgram generated_program(size_t n, size_t m, uint64_t seed, bool integers) {
  // The engine's sequence is fixed by the C++ standard but the distributions' results are not, so
  // a seed can give a different program with another standard library.
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<int> coef(-4, 9);
  std::uniform_int_distribution<int> pick(0, 9);
  LinearProgram p;
  p.maximise = seed % 2 == 0;
  p.cost.resize(n);
  p.lower.assign(n, -kOracleInf);
  p.upper.assign(n, kOracleInf);
  p.integer.assign(n, integers);
  p.binary.assign(n, false);
  std::vector<double> x(n);
  for (size_t j = 0; j < n; ++j) {
    p.cost[j] = coef(random);
    // The point that will stay feasible, with whole coordinates from -3 to 6. Bounds and right
    // sides are built outwards from it.
    x[j] = pick(random) - 3;
    // Out of ten values, five give a box, two only a lower bound, two only an upper bound and one
    // a free variable. A distance of 0 puts the bound on the point itself, so a box may shrink to
    // a single value.
    const int kind = pick(random);
    if (kind < 5) {
      p.lower[j] = x[j] - pick(random);
      p.upper[j] = x[j] + pick(random);
    } else if (kind < 7) {
      p.lower[j] = x[j] - pick(random);
    } else if (kind < 9) {
      p.upper[j] = x[j] + pick(random);
    }
  }
  for (size_t i = 0; i < m; ++i) {
    std::vector<double> row(n);
    double at_x = 0;
    for (size_t j = 0; j < n; ++j) {
      row[j] = pick(random) < 6 ? coef(random) : 0;
      at_x += row[j] * x[j];
    }
    const int kind = pick(random);
    const int relation = kind < 6 ? 0 : kind < 9 ? 1 : 2;
    // Continuous programs get at least 0.5 of slack, which keeps the point strictly inside the
    // inequalities. With a left side of 7 and a slack of 2.5 the limit is 9.5 for <= and 4.5 for
    // >=; an equality takes 7 itself.
    const double slack = integers ? pick(random) : pick(random) + 0.5;
    p.rows.push_back(row);
    p.relation.push_back(relation);
    p.rhs.push_back(relation == 0 ? at_x + slack : relation == 1 ? at_x - slack : at_x);
  }
  return p;
}

void expect_same_answer(const LinearProgram& p, const std::string& label, const char* expected = nullptr) {
  const OracleAnswer oracle = glpsol_answer(p);
  // Checks the oracle's own verdict, so a test that means to pose a solvable or an impossible
  // program can't pass merely because both solvers agree on something else.
  if (expected) {
    EXPECT_EQ(oracle.status, expected) << label;
  }
  OracleSheet s = lay_out_program(p);
  engine::Engine engine = engine_with(std::move(s.workbook));
  const json result = run_ok(engine, "data.solver", s.params);
  // Stops this helper only, not the calling test, which goes on to its next program.
  ASSERT_EQ(result["status"], oracle.status) << label << " " << result["message"];
  if (oracle.status != "optimal") return;
  const double objective = result["objective"].get<double>();
  // Only objectives are compared, because several points may share the optimum. The tolerance
  // grows with the value: 1e-7 up to 1, and 5e-4 at 5000.
  EXPECT_NEAR(objective, oracle.objective, 1e-7 * std::max(1.0, std::abs(oracle.objective))) << label;
  const model::Sheet& sheet = *engine.documents[0].workbook->sheets[0];
  const uint32_t n = uint32_t(p.cost.size());
  for (uint32_t i = 0; i < p.rows.size(); ++i) {
    // Comes from the recalculated SUMPRODUCT cell, so this also checks that the solution was
    // written back and its dependents updated.
    const double lhs = model::cell_value(sheet, s.first_row + i, n).as_number();
    const double tolerance = 1e-7 * std::max(1.0, std::abs(p.rhs[i]));
    if (p.relation[i] == 0) {
      EXPECT_LE(lhs, p.rhs[i] + tolerance) << label << " row " << i;
    }
    if (p.relation[i] == 1) {
      EXPECT_GE(lhs, p.rhs[i] - tolerance) << label << " row " << i;
    }
    if (p.relation[i] == 2) {
      EXPECT_NEAR(lhs, p.rhs[i], tolerance) << label << " row " << i;
    }
  }
  for (uint32_t j = 0; j < n; ++j) {
    const double x = model::cell_value(sheet, 0, j).as_number();
    // An infinite bound needs no special case, since the comparison with it holds for any finite
    // value.
    EXPECT_GE(x, p.lower[j] - 1e-7) << label << " x" << j;
    EXPECT_LE(x, p.upper[j] + 1e-7) << label << " x" << j;
    if (p.integer[j]) {
      EXPECT_EQ(x, std::round(x)) << label << " x" << j;
    }
  }
}

TEST(SolverOracle, GeneratedLinearProgramsMatchGlpsol) {
  if (!have_glpsol()) GTEST_SKIP() << "glpsol is not installed";
  struct Size {
    size_t n, m;
  };
  // Runs on across the sizes, so the 21 programs use seeds 1 to 21 without repeats.
  uint64_t seed = 1;
  for (Size size :
       {Size{2, 1}, Size{2, 3}, Size{5, 4}, Size{12, 8}, Size{30, 20}, Size{80, 40}, Size{200, 100}}) {
    for (int k = 0; k < 3; ++k, ++seed) {
      LinearProgram p = generated_program(size.n, size.m, seed, false);
      const std::string label = "n=" + std::to_string(size.n) + " seed=" + std::to_string(seed);
      if (k == 0) {
        // Free and one-sided variables: often unbounded, which both must say.
        expect_same_answer(p, label);
        continue;
      }
      for (size_t j = 0; j < p.cost.size(); ++j) {
        if (!std::isfinite(p.lower[j]) && !std::isfinite(p.upper[j]) && j % 2 == 0) continue;  // stays free
        // The generating point lies between -3 and 6, so limits of -50 and 50 keep it feasible.
        if (!std::isfinite(p.lower[j])) p.lower[j] = -50;
        if (!std::isfinite(p.upper[j])) p.upper[j] = 50;
      }
      // The free ones get a row that bounds them.
      for (size_t j = 0; j < p.cost.size(); ++j) {
        // After the loop above, a missing lower bound means the upper one is missing too, so one
        // test is enough.
        if (std::isfinite(p.lower[j])) continue;
        std::vector<double> row(p.cost.size(), 0.0);
        // Two rows hold the variable between -40 and 40. With that the whole region is bounded,
        // which is why an optimum can be expected.
        row[j] = 1;
        p.rows.push_back(row);
        p.relation.push_back(0);
        p.rhs.push_back(40);
        p.rows.push_back(row);
        p.relation.push_back(1);
        p.rhs.push_back(-40);
      }
      expect_same_answer(p, label, "optimal");
    }
  }
}

TEST(SolverOracle, InfeasibleAndUnboundedProgramsMatchGlpsol) {
  if (!have_glpsol()) GTEST_SKIP() << "glpsol is not installed";
  LinearProgram infeasible = generated_program(6, 4, 99, false);
  // Repeats the first row with the opposite inequality, 5 beyond its limit: row <= 7 is joined by
  // row >= 12, which no point meets. An original equality is turned into <= at the end; that step
  // comes last because the lines before it still read the original relation.
  infeasible.rows.push_back(infeasible.rows[0]);
  infeasible.relation.push_back(infeasible.relation[0] == 1 ? 0 : 1);
  infeasible.rhs.push_back(infeasible.relation[0] == 1 ? infeasible.rhs[0] - 5 : infeasible.rhs[0] + 5);
  infeasible.relation[0] = infeasible.relation.back() == 0 ? 1 : 0;
  expect_same_answer(infeasible, "infeasible", "infeasible");

  LinearProgram unbounded;
  unbounded.cost = {1, 2, -1};
  // The first two variables can grow together by t without breaking x0 - x1 <= 3, and each such
  // step adds 3t to the objective.
  unbounded.rows = {{1, -1, 0}, {0, 0, 1}};
  unbounded.relation = {0, 0};
  unbounded.rhs = {3, 4};
  unbounded.lower = {0, 0, 0};
  unbounded.upper = {kOracleInf, kOracleInf, kOracleInf};
  unbounded.integer.assign(3, false);
  unbounded.binary.assign(3, false);
  expect_same_answer(unbounded, "unbounded", "unbounded");
}

TEST(SolverOracle, IntegerProgramsWithFractionalRelaxationsMatchGlpsol) {
  if (!have_glpsol()) GTEST_SKIP() << "glpsol is not installed";
  for (uint64_t seed = 40; seed < 60; ++seed) {
    LinearProgram p = generated_program(6 + seed % 5, 4, seed, true);
    // Fractional relaxations; the generating integer point stays feasible.
    for (size_t i = 0; i < p.rhs.size(); ++i)
      p.rhs[i] += p.relation[i] == 0 ? 0.5 : p.relation[i] == 1 ? -0.5 : 0;
    // Boxed, so the search is finite whatever the relaxation does.
    for (double& lo : p.lower) lo = std::isfinite(lo) ? lo : -12;
    // Only missing bounds are replaced, and 12 lies above any coordinate of the generating point,
    // which therefore stays feasible.
    for (double& hi : p.upper) hi = std::isfinite(hi) ? hi : 12;
    expect_same_answer(p, "seed=" + std::to_string(seed), "optimal");
  }
}

TEST(SolverOracle, BinaryKnapsackOfFiftyItemsMatchesGlpsol) {
  if (!have_glpsol()) GTEST_SKIP() << "glpsol is not installed";
  std::mt19937_64 random(2026);
  std::uniform_int_distribution<int> draw(10, 100);
  LinearProgram p;
  const size_t n = 50;
  p.cost.resize(n);
  std::vector<double> weight(n);
  double total = 0;
  for (size_t j = 0; j < n; ++j) {
    p.cost[j] = draw(random);
    weight[j] = draw(random);
    total += weight[j];
  }
  p.rows = {weight};
  p.relation = {0};
  // Half the total weight leaves room for some items but not for the full set, while taking
  // nothing is always allowed, so an optimum exists.
  p.rhs = {std::floor(total / 2)};
  p.lower.assign(n, 0);
  p.upper.assign(n, 1);
  p.integer.assign(n, true);
  p.binary.assign(n, true);
  expect_same_answer(p, "knapsack", "optimal");
}

}  // namespace
