/*
 * Minimises a smooth model within bounds by folding its constraints into one augmented Lagrangian
 * value. solve_grg runs up to 40 rounds; in each, grg_gradient supplies slopes, a line search
 * moves x downhill, and the multipliers and penalty are then updated from the remaining violation.
 * The point x and the evaluated state in current describe the same place and must change together,
 * since both exit helpers read them. Evaluations draw on the evaluator's budget, so nearly every
 * step has an exit for when it runs out.
 */
#include "solver/grg.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace solver {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

double bound_or(std::span<const double> bounds, size_t i, double missing) {
  return i < bounds.size() ? bounds[i] : missing;
}

// Constraint values with c <= 0 meaning satisfied for both inequality kinds.
void signed_constraints(std::span<const ConstraintShape> shapes, std::span<const double> differences,
                        std::vector<double>& c) {
  // Starting from NaN makes a constraint without a reported difference count as violated, because
  // violation_of returns infinity for it.
  c.assign(shapes.size(), std::numeric_limits<double>::quiet_NaN());
  for (size_t i = 0; i < shapes.size() && i < differences.size(); ++i)
    c[i] = shapes[i].relation == Relation::GreaterEqual ? -differences[i] : differences[i];
}

// A constraint side that holds an error or text reads as NaN, and no point satisfies it.
double violation_of(std::span<const ConstraintShape> shapes, std::span<const double> c) {
  double v = 0;
  for (size_t i = 0; i < c.size(); ++i) {
    if (!std::isfinite(c[i])) return kInf;
    const double amount = shapes[i].relation == Relation::Equal ? std::abs(c[i]) : std::max(c[i], 0.0);
    if (amount > v) v = amount;
  }
  return v;
}

double lagrangian(std::span<const ConstraintShape> shapes, double merit, std::span<const double> c,
                  std::span<const double> lambda, double rho) {
  double total = merit;
  for (size_t i = 0; i < c.size(); ++i) {
    if (shapes[i].relation == Relation::Equal) {
      total += rho / 2 * c[i] * c[i] + lambda[i] * c[i];
    } else {
      // The inequality term goes flat once a constraint has enough slack, so it stops pulling on
      // the point. With lambda = 2 and rho = 10, c = -1 gives (0 - 4) / 20 = -0.2 and further
      // slack changes nothing, while c = 0.1 gives (9 - 4) / 20 = 0.25. The division needs a rho
      // above 0.
      const double shifted = std::max(0.0, lambda[i] + rho * c[i]);
      total += (shifted * shifted - lambda[i] * lambda[i]) / (2 * rho);
    }
  }
  return total;
}

struct PointState {
  double merit = 0;
  std::vector<double> c;
};

bool evaluate_state(Problem& problem, std::span<const double> x, Evaluation& scratch, PointState& out) {
  if (!problem.evaluator->evaluate(x, scratch)) return false;
  out.merit = minimisation_form(problem.goal, problem.target, scratch.objective);
  signed_constraints(problem.constraints, scratch.differences, out.c);
  return true;
}

void clamp_into(std::span<const double> lower, std::span<const double> upper, std::vector<double>& x) {
  for (size_t i = 0; i < x.size(); ++i) {
    if (i < lower.size() && x[i] < lower[i]) x[i] = lower[i];
    if (i < upper.size() && x[i] > upper[i]) x[i] = upper[i];
  }
}

}  // namespace

std::optional<std::vector<double>> grg_gradient(Problem& problem, std::span<const double> x,
                                                std::span<const double> multipliers, double penalty,
                                                std::span<const double> lower,
                                                std::span<const double> upper) {
  std::vector<double> g(x.size(), 0.0);
  std::vector<double> probe(x.begin(), x.end());
  Evaluation scratch;
  PointState state;
  for (size_t j = 0; j < x.size(); ++j) {
    const double h = std::max(std::abs(x[j]), 1.0) * 1e-6;
    double minus = x[j] - h;
    double plus = x[j] + h;
    // The probe must not leave the bounds, so at a bound the difference becomes one-sided: x = 0
    // with a lower bound of 0 uses 0 and 1e-6.
    if (minus < bound_or(lower, j, -kInf)) minus = x[j];
    if (plus > bound_or(upper, j, kInf)) plus = x[j];
    // With no room on either side, as for a variable fixed by equal bounds, the slope stays 0 and
    // no evaluation is spent. Other coordinates cost two each.
    if (!(minus < plus)) continue;
    probe[j] = minus;
    if (!evaluate_state(problem, probe, scratch, state)) return std::nullopt;
    const double at_minus = lagrangian(problem.constraints, state.merit, state.c, multipliers, penalty);
    probe[j] = plus;
    if (!evaluate_state(problem, probe, scratch, state)) return std::nullopt;
    const double at_plus = lagrangian(problem.constraints, state.merit, state.c, multipliers, penalty);
    probe[j] = x[j];
    const double slope = (at_plus - at_minus) / (plus - minus);
    // A slope that can't be computed holds its coordinate still instead of spreading NaN through
    // the whole step.
    g[j] = std::isfinite(slope) ? slope : 0.0;
  }
  return g;
}

SolveOutcome solve_grg(Problem& problem, std::span<const double> start, std::span<const double> lower,
                       std::span<const double> upper) {
  const std::span<const ConstraintShape> shapes = problem.constraints;
  std::vector<double> x(start.begin(), start.end());
  const size_t covered = std::min({start.size(), lower.size(), upper.size()});
  for (size_t i = 0; i < covered; ++i) {
    if (x[i] < lower[i]) x[i] = lower[i];
    if (x[i] > upper[i]) x[i] = upper[i];
  }
  Evaluation scratch;
  PointState current;
  if (!evaluate_state(problem, x, scratch, current))
    return SolveOutcome::without_point(NoPoint::LimitWithoutFeasible);
  if (!std::isfinite(current.merit)) return SolveOutcome::without_point(NoPoint::Infeasible);

  double tau = 1e-6;
  if (!shapes.empty()) {
    double largest = 1;
    for (const ConstraintShape& s : shapes) largest = std::max(largest, std::abs(s.rhs_value));
    tau = 1e-6 * largest;
  }
  std::vector<double> lambda(shapes.size(), 0.0);
  double rho = 10;
  double alpha = 1;
  double v = violation_of(shapes, current.c);
  double previous_violation = v;
  // The limit is relative to the start: a merit of 4 there puts it at 5e15. Coordinates get the
  // same treatment further down.
  const double unbounded_limit = (std::abs(current.merit) + 1) * 1e15;

  auto finish = [&](bool finished) {
    SolveOutcome out;
    out.point = x;
    out.objective = current.merit;
    out.finished = finished;
    return out;
  };
  auto ended_by_budget = [&]() {
    // A point cut off by the budget is still returned, marked unfinished, if its violation is
    // within ten times the tolerance.
    if (violation_of(shapes, current.c) > 10 * tau)
      return SolveOutcome::without_point(NoPoint::LimitWithoutFeasible);
    return finish(false);
  };

  std::vector<double> trial(x.size());
  PointState candidate;
  for (int round = 0; round < 40; ++round) {
    double l = lagrangian(shapes, current.merit, current.c, lambda, rho);
    std::optional<std::vector<double>> gradient = grg_gradient(problem, x, lambda, rho, lower, upper);
    if (!gradient) return ended_by_budget();
    std::vector<double> g = std::move(*gradient);
    if (round == 0) {
      double largest = 0;
      for (double gi : g) largest = std::max(largest, std::abs(gi));
      // The first step moves the steepest coordinate by one unit. Slopes of 3 and -50 give alpha =
      // 0.02 and moves of -0.06 and 1 before clamping.
      alpha = largest > 0 ? 1 / largest : 1;
    }
    bool settled = false;
    int small_steps = 0;
    for (int step = 0; step < 500 && !settled; ++step) {
      bool accepted = false;
      double l_trial = 0;
      for (int attempt = 0; attempt < 40; ++attempt) {
        for (size_t i = 0; i < x.size(); ++i) trial[i] = x[i] - alpha * g[i];
        clamp_into(lower, upper, trial);
        if (!evaluate_state(problem, trial, scratch, candidate)) return ended_by_budget();
        l_trial = lagrangian(shapes, candidate.merit, candidate.c, lambda, rho);
        double decrease = 0;
        for (size_t i = 0; i < x.size(); ++i) decrease += (x[i] - trial[i]) * g[i];
        // The drop asked for is measured on the clamped move, so a coordinate held at its bound
        // adds nothing. A predicted decrease of 8 needs a real drop of at least 0.0008. If the
        // clamp blocks the move entirely, the step is accepted with no change and the small-step
        // count below ends the loop.
        if (std::isfinite(l_trial) && l_trial <= l - 1e-4 * decrease) {
          accepted = true;
          break;
        }
        alpha *= 0.25;
      }
      if (!accepted) {
        // Forty cuts to a quarter found no acceptable drop, so the point counts as settled for
        // this round's multipliers and penalty.
        settled = true;
        break;
      }
      if (std::abs(candidate.merit) > unbounded_limit) return SolveOutcome::without_point(NoPoint::Unbounded);
      for (size_t i = 0; i < start.size() && i < trial.size(); ++i)
        if (std::abs(trial[i]) > (std::abs(start[i]) + 1) * 1e15)
          return SolveOutcome::without_point(NoPoint::Unbounded);
      double largest_move = 0;
      double largest_coordinate = 1;
      for (size_t i = 0; i < x.size(); ++i) {
        largest_move = std::max(largest_move, std::abs(trial[i] - x[i]));
        largest_coordinate = std::max(largest_coordinate, std::abs(trial[i]));
      }
      // A step is small when either the point or the Lagrangian barely changes. One such step can
      // be chance, so three in a row are needed to settle.
      const bool small =
          largest_move <= largest_coordinate * 1e-10 || std::abs(l - l_trial) <= (std::abs(l) + 1) * 1e-13;
      small_steps = small ? small_steps + 1 : 0;
      std::vector<double> previous = x;
      x = trial;
      // The accepted state moves along with x, and the old one becomes a buffer for the next
      // trial.
      std::swap(current, candidate);
      l = l_trial;
      if (small_steps > 2) {
        settled = true;
        break;
      }
      std::optional<std::vector<double>> next = grg_gradient(problem, x, lambda, rho, lower, upper);
      if (!next) return ended_by_budget();
      double ss = 0;
      double sy = 0;
      for (size_t i = 0; i < x.size(); ++i) {
        const double s = x[i] - previous[i];
        const double y = (*next)[i] - g[i];
        ss += s * s;
        sy += s * y;
      }
      // The Barzilai–Borwein step estimates curvature from the last move. For 5x², going from 1 to
      // 0.8 gives ss = 0.04 and sy = 0.4, so alpha = 0.1, and the next step lands on 0. Without
      // positive curvature the ratio means nothing, so the step grows fourfold instead.
      alpha = sy <= 0 ? std::min(4 * alpha, 1e12) : std::clamp(ss / sy, 1e-12, 1e12);
      g = std::move(*next);
      if (std::all_of(g.begin(), g.end(), [](double gi) { return gi == 0; })) settled = true;
    }
    if (problem.evaluator->budget_spent()) return ended_by_budget();
    v = violation_of(shapes, current.c);
    if (shapes.empty()) {
      if (settled && v <= 1e-6) return finish(true);
    } else {
      for (size_t i = 0; i < lambda.size(); ++i) {
        // This has to use the rho the round was solved with, so it comes before rho is raised.
        // With rho = 10, c = 0.03 lifts a zero multiplier to 0.3. An inequality's multiplier is
        // held at 0 or above, so slack can't turn it into a reward.
        lambda[i] += rho * current.c[i];
        if (shapes[i].relation != Relation::Equal) lambda[i] = std::max(lambda[i], 0.0);
      }
      // An early finish asks for a hundredth of the tolerance. After the last round, a violation
      // up to tau still counts as finished and one up to 10 * tau as unfinished.
      if (settled && v <= 0.01 * tau) return finish(true);
    }
    // The penalty rises only when the violation did not fall to a quarter: from 0.4, reaching 0.08
    // keeps rho, while 0.2 multiplies it by ten. The cap limits how badly scaled the Lagrangian
    // becomes.
    if (v > 0.25 * previous_violation) rho = std::min(10 * rho, 1e10);
    previous_violation = v;
  }
  v = violation_of(shapes, current.c);
  if (v > 10 * tau) return SolveOutcome::without_point(NoPoint::Infeasible);
  return finish(v <= tau);
}

}  // namespace solver
