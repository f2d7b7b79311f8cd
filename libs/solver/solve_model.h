#pragma once

// The entry to the numerical side of Solver: picks the method, runs it and
// returns one outcome. Simplex LP first reads a linear model off the
// evaluator by finite differences and checks it at a probe point.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "solver/evaluator.h"
#include "solver/evolutionary.h"
#include "solver/simplex.h"

namespace solver {

// The linear model of a problem with the start point's constant terms, or
// why there is none.
struct LinearityTest {
  enum class Result : uint8_t { Linear, NotLinear, OutOfEvaluations };
  Result result = Result::NotLinear;
  LinearModel model;  // filled when linear
};

// Spends n + 2 evaluations: the start, one per variable, one probe.
LinearityTest linear_model_of(Problem& problem, std::span<const double> start);

// The work budget shared by every simplex call of one run.
uint64_t simplex_work_budget(size_t variables, size_t rows);

SolveOutcome solve_model(Problem& problem, Method method, const EvolutionaryOptions& options,
                         std::span<const double> start, std::span<const double> lower,
                         std::span<const double> upper, std::span<const uint8_t> integer, double integer_gap);

}  // namespace solver
