/*
 * Looks for the input at which a formula reaches its target, keeping the best finite trial as the
 * answer even when the search fails. goal_seek_search knows only the objective function it is
 * handed; goal_seek_objective is one that runs a trial on the scratch workbook. The last two
 * points (xa, xb) feed the secant step, while lo and hi hold the bracket once two neighbouring
 * trials differ in sign.
 */
#include "whatif/goal_seek.h"

#include <algorithm>
#include <cmath>

namespace whatif {
namespace {

constexpr double kDefaultTolerance = 0.001;
constexpr uint32_t kMostIterations = 10'000;
constexpr double kSmallestNormal = 2.2250738585072014e-308;
constexpr double kEpsilon = 2.220446049250313e-16;

bool opposite_signs(double a, double b) { return (a < 0) != (b < 0); }

}  // namespace

double goal_seek_objective(WhatIfScratch& scratch, model::CellKey changing, model::CellKey set, double target,
                           double x) {
  const TrialInput input{changing, std::isfinite(x) ? core::Value::number(x == 0 ? 0.0 : x)
                                                    : core::Value::error(core::CellError::Num)};
  const std::vector<core::Value> out = evaluate_with_inputs(scratch, {&input, 1}, {&set, 1});
  if (!out[0].is_number()) return std::nan("");
  return out[0].as_number() - target;
}

GoalSeekResult goal_seek_search(double start, formula::FunctionRef<double(double)> objective,
                                uint32_t max_iterations, double tolerance) {
  const double tol = tolerance > 0 && std::isfinite(tolerance) ? tolerance : kDefaultTolerance;
  const uint32_t cap = std::min(max_iterations, kMostIterations);
  auto close_enough = [&](double f) { return std::isfinite(f) && std::abs(f) <= tol; };

  const double x0 = std::isfinite(start) ? start : 0.0;
  const double f0 = objective(x0);
  GoalSeekResult result;
  if (close_enough(f0)) {
    result.value = x0;
    result.residual = f0;
    result.converged = true;
    return result;
  }
  // The second point lies 1% of the start's size above it, or 0.01 above zero: 200 gives 202, -5
  // gives -4.95.
  const double x1 = x0 == 0 ? x0 + 0.01 : x0 + 0.01 * std::abs(x0);
  const double f1 = objective(x1);
  // The trial at x1 counts as the first iteration; the one at the start is not counted.
  uint32_t iterations = 1;
  double best_x = x0, best_f = f0;
  if (std::isfinite(f1) && (std::abs(f1) < std::abs(f0) || !std::isfinite(f0))) {
    best_x = x1;
    best_f = f1;
  }
  auto finish = [&]() {
    result.value = best_x;
    result.residual = best_f;
    result.iterations = iterations;
    result.converged = close_enough(best_f);
    return result;
  };
  if (max_iterations < 2) return finish();

  double xa = x0, fa = f0, xb = x1, fb = f1;
  bool bracketed = false;
  double lo = 0, hi = 0, flo = 0, fhi = 0;
  uint32_t stalls = 0;
  for (;;) {
    if (close_enough(fb)) break;
    double next = 0;
    bool chosen = false;
    if (!bracketed && std::isfinite(fa)) {
      if (!std::isfinite(fb)) {
        // The latest trial gave no number, so go halfway back towards the last point that did.
        next = (xa + xb) / 2;
        chosen = true;
      } else if (opposite_signs(fa, fb)) {
        bracketed = true;
        lo = xa;
        flo = fa;
        hi = xb;
        fhi = fb;
      }
    }
    if (!chosen) {
      const bool secant_defined = std::isfinite(fa) && std::isfinite(fb) && fa != fb;
      const double s = secant_defined ? xb - (xb - xa) * fb / (fb - fa) : 0.0;
      if (bracketed) {
        const bool inside = secant_defined && s > std::min(lo, hi) && s < std::max(lo, hi);
        // After two steps in a row that failed to halve the bracket, or when the secant leaves it,
        // take the midpoint.
        next = stalls <= 1 && inside ? s : (lo + hi) / 2;
      } else {
        const double step = xb - xa;
        if (!std::isfinite(fb)) {
          next = (xa + xb) / 2;
        } else if (!secant_defined) {
          next = xb + 2 * step;
        } else {
          // Limits a jump from a nearly flat secant: after a step of 0.01 the next may move by at
          // most 0.01 * 100 + 1 = 2.
          const double limit = std::max(std::abs(step), kSmallestNormal) * 100 + 1;
          next = std::abs(s - xb) > limit ? xb + (s > xb ? limit : -limit) : s;
        }
      }
    }
    if (!std::isfinite(next)) break;
    const double fx = objective(next);
    if (std::isfinite(fx) && (!std::isfinite(best_f) || std::abs(best_f) > std::abs(fx))) {
      best_x = next;
      best_f = fx;
    }
    if (bracketed) {
      const double old_width = std::abs(hi - lo);
      if (std::isfinite(fx)) {
        // The new point replaces the end whose sign it shares, so the ends keep opposite signs.
        if ((fx < 0) == (flo < 0)) {
          lo = next;
          flo = fx;
        } else {
          hi = next;
          fhi = fx;
        }
      } else if (std::abs(fhi) > std::abs(flo)) {
        // No number to judge by: move the end that was farther from the target, keeping its old
        // value so that later sign tests still work.
        hi = next;
      } else {
        lo = next;
      }
      const double width = std::abs(hi - lo);
      stalls = width <= old_width / 2 ? 0 : stalls + 1;
      // The bracket has shrunk to rounding precision, so further trials could not separate its
      // ends.
      if (width <= (std::max(std::abs(lo), std::abs(hi)) + 1) * kEpsilon) {
        ++iterations;
        break;
      }
    }
    xa = xb;
    fa = fb;
    xb = next;
    fb = fx;
    if (++iterations >= cap) break;
  }
  return finish();
}

}  // namespace whatif
