/*
 * Searches for a low-merit feasible point by breeding a population, then refines the best one by
 * coordinate steps. solve_evolutionary makes the bounds finite, scores a first population, and
 * builds generations through evolve_child, solver_clamp and solver_merit until the members agree,
 * progress stalls or the budget ends. The function better ranks points at each stage, using one
 * tolerance tau. A single SplitMix64 state feeds the random draws in sequence, so adding, dropping
 * or reordering a draw changes the results for a given seed.
 */
#include "solver/evolutionary.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace solver {
namespace {

constexpr uint8_t kConverged = 0;
constexpr uint8_t kNoImprovement = 1;
constexpr uint8_t kBudgetSpent = 2;

// Feasibility comes first: a point within tau beats one outside it whatever their merits. Two
// feasible points compare by merit, two infeasible ones by violation. The comparison is strict, so
// a tie leaves the current holder in place.
bool better(const ScoredPoint& a, const ScoredPoint& b, double tau) {
  if (a.violation <= tau) return b.violation > tau || a.merit < b.merit;
  return b.violation > tau && a.violation < b.violation;
}

}  // namespace

uint64_t SplitMix64::next() {
  state += 0x9E3779B97F4A7C15ull;
  uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The top 53 bits fill a double's precision exactly, so the largest result is 1 - 2^-53 and 1 is
// never returned.
double SplitMix64::uniform() { return double(next() >> 11) * 0x1.0p-53; }

SplitMix64 seeded_generator(uint64_t seed) { return {seed ^ 0x2545F4914F6CDD1Dull}; }

std::vector<double> evolve_child(std::span<const double> a, std::span<const double> b,
                                 std::span<const double> widths, SplitMix64& random, double mutation_rate) {
  const size_t n = std::min({a.size(), b.size(), widths.size()});
  std::vector<double> child(n);
  for (size_t i = 0; i < n; ++i) {
    const double u1 = random.uniform();
    // The blend factor runs from -0.25 to 1.25, so a child can land outside its parents: a = 2, b
    // = 6 and u1 = 0.9 give 2 + 4 * 1.1 = 6.4. It may also leave the bounds, which is why the
    // caller clamps it.
    double value = a[i] + (b[i] - a[i]) * (1.5 * u1 - 0.25);
    const double u2 = random.uniform();
    if (mutation_rate > u2) {
      const double u3 = random.uniform();
      const double u4 = random.uniform();
      // Box–Muller turns two uniform draws into a normal one, with a standard deviation of a tenth
      // of the width. The floor on u3 keeps log away from 0, which would give an infinite value.
      value += std::cos(2 * std::numbers::pi * u4) * std::sqrt(-2 * std::log(std::max(u3, 0x1.0p-1022))) *
               0.1 * widths[i];
    }
    child[i] = value;
  }
  return child;
}

SolveOutcome solve_evolutionary(Problem& problem, const EvolutionaryOptions& options,
                                std::span<const double> start, std::span<const double> lower,
                                std::span<const double> upper, std::span<const uint8_t> integer) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const size_t n = start.size();
  std::vector<double> x(start.begin(), start.end());
  for (size_t i = 0; i < n; ++i) {
    if (i < lower.size() && x[i] < lower[i]) x[i] = lower[i];
    if (i < upper.size() && x[i] > upper[i]) x[i] = upper[i];
  }
  std::vector<double> lo(n), hi(n), width(n);
  for (size_t i = 0; i < n; ++i) {
    const double l = i < lower.size() ? lower[i] : -kInf;
    const double h = i < upper.size() ? upper[i] : kInf;
    // An open side gets a window of 100 around the clamped start, so a start of 5 without bounds
    // is searched in [-95, 105]. Both the population and the polish stay inside that window.
    lo[i] = std::isfinite(l) ? l : x[i] - 100;
    hi[i] = std::isfinite(h) ? h : x[i] + 100;
    width[i] = std::max(hi[i] - lo[i], 1e-9);
    if (lo[i] > hi[i]) return SolveOutcome::without_point(NoPoint::Infeasible);
    // Bounds such as [1.2, 1.8] hold no whole number, and solver_clamp could not place the
    // coordinate inside them.
    if (i < integer.size() && integer[i] == 1 && std::ceil(lo[i]) > std::floor(hi[i]))
      return SolveOutcome::without_point(NoPoint::Infeasible);
  }
  const size_t population_size = size_t(std::clamp<uint64_t>(options.population_size, 10, 1000));
  double tau = 1e-6;
  if (!problem.constraints.empty()) {
    double largest = 1;
    for (const ConstraintShape& s : problem.constraints) largest = std::max(largest, std::abs(s.rhs_value));
    // The tolerance grows with the largest constant right side: 5000 gives 0.005. It never drops
    // below 1e-6.
    tau = 1e-6 * largest;
  }
  SplitMix64 random = seeded_generator(options.random_seed);
  solver_clamp(lo, hi, integer, x);

  std::vector<ScoredPoint> population;
  population.reserve(population_size);
  std::optional<ScoredPoint> best;
  uint8_t reason = kConverged;
  bool budget_spent = false;
  for (size_t k = 0; k < population_size; ++k) {
    std::vector<double> member = x;
    // Member 0 keeps the clamped start, so the result is never ranked worse than it.
    if (k > 0)
      for (size_t i = 0; i < n; ++i) member[i] = lo[i] + random.uniform() * (hi[i] - lo[i]);
    solver_clamp(lo, hi, integer, member);
    std::optional<ScoredPoint> scored = solver_merit(problem, std::move(member));
    if (!scored) {
      // Without one scored member there is nothing to return. Otherwise the members scored so far
      // still supply a best point.
      if (population.empty()) return SolveOutcome::without_point(NoPoint::LimitWithoutFeasible);
      budget_spent = true;
      break;
    }
    if (!best || better(*scored, *best, tau)) best = *scored;
    population.push_back(std::move(*scored));
  }

  if (budget_spent) {
    reason = kBudgetSpent;
  } else {
    uint64_t generation = 0;
    uint64_t last_improvement = 0;
    std::vector<ScoredPoint> next;
    for (;;) {
      size_t close = 0;
      const double scale = std::max(std::abs(best->merit), 1.0) * options.convergence;
      for (const ScoredPoint& member : population)
        if (member.violation <= tau && std::abs(member.merit - best->merit) <= scale) ++close;
      // At least five generations must pass and 99% of the members must be feasible with a merit
      // close to the best. A population of 100 needs 99 such members, while one of 10 needs all
      // 10.
      if (best->violation <= tau && generation >= 5 && 100 * close >= 99 * population.size()) {
        reason = kConverged;
        break;
      }
      const uint64_t stalled = generation >= last_improvement ? generation - last_improvement : 0;
      if (stalled >= options.generations_without_improvement) {
        reason = kNoImprovement;
        break;
      }
      const uint64_t p = population.size();
      auto pick_parent = [&]() -> const ScoredPoint& {
        // Each parent wins a two-way draw, and the same member may be drawn twice. The returned
        // reference points into population, which must stay unchanged until the generation is
        // complete.
        const size_t i = size_t(random.next() % p);
        const size_t j = size_t(random.next() % p);
        return better(population[j], population[i], tau) ? population[j] : population[i];
      };
      next.clear();
      // Carrying the best point over unchanged keeps it available as a parent and saves one
      // evaluation per generation.
      next.push_back(*best);
      bool spent = false;
      while (next.size() < population_size) {
        const ScoredPoint& a = pick_parent();
        const ScoredPoint& b = pick_parent();
        std::vector<double> child = evolve_child(a.point, b.point, width, random, options.mutation_rate);
        solver_clamp(lo, hi, integer, child);
        std::optional<ScoredPoint> scored = solver_merit(problem, std::move(child));
        if (!scored) {
          spent = true;
          break;
        }
        next.push_back(std::move(*scored));
      }
      if (spent) {
        reason = kBudgetSpent;
        break;
      }
      ++generation;
      for (const ScoredPoint& member : next) {
        if (!better(member, *best, tau)) continue;
        const double replaced_merit = best->merit;
        // A tiny gain still replaces the best point but does not restart the stall count. From a
        // merit of 200, the drop must exceed 2e-7. While the best is infeasible, each better point
        // counts as progress.
        if (best->violation > tau ||
            replaced_merit - member.merit > std::max(std::abs(replaced_merit), 1.0) * 1e-9)
          last_improvement = generation;
        best = member;
      }
      std::swap(population, next);
    }
  }

  // Polish the best point one coordinate at a time.
  std::vector<double> step(n);
  for (size_t i = 0; i < n; ++i) step[i] = 0.01 * width[i];
  auto continuous = [&](size_t i) { return !(i < integer.size() && integer[i] == 1); };
  bool polishing = true;
  for (int sweep = 0; sweep < 10000 && polishing; ++sweep) {
    bool any_open = false;
    // Integer coordinates take no part in the polish. For a width of 200 the step starts at 2 and
    // is open until it reaches 2e-7, which takes 24 halvings.
    for (size_t i = 0; i < n; ++i)
      if (continuous(i) && step[i] > std::max(width[i], 1.0) * 1e-9) any_open = true;
    if (!any_open) break;
    bool accepted_any = false;
    for (size_t j = 0; j < n && polishing; ++j) {
      if (!continuous(j)) continue;
      for (double direction : {1.0, -1.0}) {
        std::vector<double> trial = best->point;
        trial[j] += direction * step[j];
        solver_clamp(lo, hi, integer, trial);
        // At a bound the clamp undoes the move, and scoring the same point again would waste
        // budget.
        if (trial == best->point) continue;
        std::optional<ScoredPoint> scored = solver_merit(problem, std::move(trial));
        if (!scored) {
          polishing = false;
          break;
        }
        if (better(*scored, *best, tau)) {
          best = std::move(*scored);
          accepted_any = true;
          break;
        }
      }
    }
    // The steps shrink together, and only after a whole sweep without a gain.
    if (polishing && !accepted_any)
      for (double& s : step) s /= 2;
  }

  // Running out of budget in the polish leaves reason alone, so only a search cut short earlier is
  // reported as unfinished.
  if (!best || best->violation > tau)
    return SolveOutcome::without_point(reason == kBudgetSpent ? NoPoint::LimitWithoutFeasible
                                                              : NoPoint::Infeasible);
  SolveOutcome out;
  out.point = best->point;
  // This is the minimisation form, so for Goal::Max it is the negated objective.
  out.objective = best->merit;
  out.finished = reason != kBudgetSpent;
  out.stop_reason = reason;
  return out;
}

}  // namespace solver
