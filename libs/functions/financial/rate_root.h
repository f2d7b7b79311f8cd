#pragma once

// The rate search shared by RATE, IRR and XIRR: Newton's method (with a
// central-difference slope unless the objective gives its own) from a fixed
// list of starts, then, when every start fails, bisection of the first sign
// change over a fixed grid of rates. The work is bounded: ten starts of at
// most 200 iterations, fifteen grid pairs and 200 halvings.

#include <cmath>

#include "core/cell_error.h"

namespace functions {

// The objective's value and its slope at one rate.
struct RateStep {
  double value;
  double slope;
};

// The search given an objective that also answers its slope (for RATE, whose
// slope comes with no further power); `step(r)` gives both at r.
template <class Step>
core::CellResult<double> find_rate_root_with_slope(Step&& step, double guess) {
  static constexpr double kStarts[] = {0.1, 0.01, 0.5, -0.5, 1.0, 0.001, 5.0, -0.9, 10.0};
  static constexpr double kGrid[] = {-0.999999, -0.99, -0.9, -0.5, -0.2, 0,  0.05, 0.1,
                                     0.2,       0.5,   1,    2,    5,    10, 100,  1000};
  auto f = [&](double r) { return step(r).value; };
  // The residual allowed grows with the objective at the guess; an objective
  // that is not finite there counts as the cap, so a start can still win.
  bool have_scale = false;
  double scale = 0;
  auto tolerance = [&] {
    if (!have_scale) {
      const double at_guess = std::fabs(f(guess));
      scale = std::isfinite(at_guess) ? std::fmin(at_guess, 1e12) : 1e12;
      have_scale = true;
    }
    return 1e-7 * (1 + scale);
  };

  for (int s = 0; s < 10; ++s) {
    double r = s == 0 ? guess : kStarts[s - 1];
    for (int iteration = 0; iteration < 200; ++iteration) {
      const RateStep at_r = step(r);
      const double y = at_r.value;
      if (!std::isfinite(y)) break;
      const double slope = at_r.slope;
      if (slope == 0 || !std::isfinite(slope)) break;
      double next = r - y / slope;
      if (next <= -1) {
        next = (r - 1) / 2;
        if (next <= -1) next = -0.999999999;
      }
      if (std::fabs(next - r) < 1e-12 * std::fmax(std::fabs(next), 1)) {
        const double at = f(next);
        if (next > -1 && std::isfinite(at) && std::fabs(at) < tolerance()) return next;
        break;
      }
      r = next;
    }
  }

  constexpr int kGridSize = sizeof(kGrid) / sizeof(kGrid[0]);
  for (int i = 0; i + 1 < kGridSize; ++i) {
    double lo = kGrid[i], hi = kGrid[i + 1];
    const double f_lo = f(lo), f_hi = f(hi);
    if (!std::isfinite(f_lo) || !std::isfinite(f_hi) || !(f_lo * f_hi <= 0)) continue;
    const bool lo_negative = f_lo < 0;
    for (int halving = 0; halving < 200; ++halving) {
      const double m = (lo + hi) / 2;
      if ((f(m) < 0) == lo_negative) {
        lo = m;
      } else {
        hi = m;
      }
    }
    return (lo + hi) / 2;
  }
  return core::CellError::Num;
}

// The search with a central-difference slope, for objectives without a
// cheaper one.
template <class Objective>
core::CellResult<double> find_rate_root(Objective&& f, double guess) {
  return find_rate_root_with_slope(
      [&](double r) {
        const double y = f(r);
        if (!std::isfinite(y)) return RateStep{y, 0};
        const double h = std::fmax(std::fabs(r), 0.001) * 1e-6;
        return RateStep{y, (f(r + h) - f(r - h)) / (2 * h)};
      },
      guess);
}

}  // namespace functions
