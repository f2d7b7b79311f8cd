#pragma once

// Population search for models the gradient methods can't handle: seeded
// SplitMix64 draws, tournament parents, blend crossover with Gaussian
// mutation, then a coordinate polish of the best point. Runs repeat exactly
// for one seed.

#include <cstdint>
#include <span>
#include <vector>

#include "solver/evaluator.h"

namespace solver {

struct EvolutionaryOptions {
  uint64_t population_size = 100;
  double mutation_rate = 0.075;
  uint64_t random_seed = 0;
  double convergence = 0.0001;
  uint64_t generations_without_improvement = 50;
  bool require_bounds = true;
};

struct SplitMix64 {
  uint64_t state;
  uint64_t next();
  double uniform();  // in [0, 1)
};

SplitMix64 seeded_generator(uint64_t seed);

std::vector<double> evolve_child(std::span<const double> a, std::span<const double> b,
                                 std::span<const double> widths, SplitMix64& random, double mutation_rate);

SolveOutcome solve_evolutionary(Problem& problem, const EvolutionaryOptions& options,
                                std::span<const double> start, std::span<const double> lower,
                                std::span<const double> upper, std::span<const uint8_t> integer);

}  // namespace solver
