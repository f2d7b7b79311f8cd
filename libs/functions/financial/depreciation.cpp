/*
 * Computes the depreciation charged in one period, or over a span of periods for the variable
 * method. Each function reads its arguments, refuses values out of range with #NUM! and then
 * applies a closed formula or walks the periods from the start, since a declining charge depends
 * on the book value left by earlier ones. The two French methods share read_french and take a
 * prorated period 0 from basis_year_fraction. Nothing is kept between calls.
 */
#include "functions/financial/depreciation.h"

#include <algorithm>
#include <cmath>

#include "functions/financial/day_counts.h"
#include "functions/financial/financial_args.h"
#include "functions/results.h"
#include "functions/rounding.h"

namespace functions {
namespace {

using core::CellError;
using core::Value;

// Reads positions 0..N-1 as required numbers, in order.
template <size_t N>
bool read_required(Args args, double (&out)[N], CellError& error) {
  for (size_t i = 0; i < N; ++i) {
    auto read = arg_number(args, i);
    if (!read) {
      error = read.error();
      return false;
    }
    out[i] = *read;
  }
  return true;
}

// Bounds the loops of function_db and function_vdb, whose length comes straight from an argument.
constexpr double kMaxWalkedPeriods = 10000000;

}  // namespace

Value function_sln(Args args, FunctionContext&) {
  double v[3];
  CellError error{};
  if (!read_required(args, v, error)) return finish_result(error);
  if (v[2] == 0) return finish_result(CellError::Div0);
  return finish_number((v[0] - v[1]) / v[2]);
}

Value function_syd(Args args, FunctionContext&) {
  double v[4];
  CellError error{};
  if (!read_required(args, v, error)) return finish_result(error);
  const double cost = v[0], salvage = v[1], life = v[2], per = v[3];
  if (salvage < 0 || life < per || life <= 0 || per <= 0) return finish_result(CellError::Num);
  // The charge is weighted by the years left over the sum of the year numbers. Cost 1000, salvage
  // 100 and life 3 give 3 × 900 × 2 / 12 = 450 in period 1, then 300 and 150.
  return finish_number((life - per + 1) * (cost - salvage) * 2 / ((life + 1) * life));
}

Value function_db(Args args, FunctionContext&) {
  double v[4];
  CellError error{};
  if (!read_required(args, v, error)) return finish_result(error);
  auto month_read = arg_number_or(args, 4, 12);
  if (!month_read) return finish_result(month_read.error());
  const double cost = v[0], salvage = v[1], life = v[2];
  const double period = std::trunc(v[3]), month = std::trunc(*month_read);
  if (cost < 0 || salvage < 0 || life <= 0 || period <= 0 || month < 1 || month > 12 ||
      period > kMaxWalkedPeriods) {
    return finish_result(CellError::Num);
  }
  const double whole_life = std::trunc(life);
  // A first year of fewer than 12 months leaves the remaining months to one extra period at the
  // end.
  const double last = month == 12 ? whole_life : whole_life + 1;
  // A life below 1 truncates to 0, and the floor of 1 still admits its first period.
  if (period > std::max(last, 1.0)) return finish_result(CellError::Num);
  // Has to come before the rate, which divides by cost.
  if (cost == 0) return finish_number(0);
  // The rate itself is rounded to three places, which shapes every amount after it: cost 10000,
  // salvage 1000 and life 5 give 0.369.
  const double rate = round_to_digits(1 - std::pow(salvage / cost, 1 / life), 3);
  double total = 0, amount = 0;
  for (double p = 1; p <= period; p += 1) {
    if (p == 1) {
      amount = cost * rate * month / 12;
    } else {
      amount = (cost - total) * rate;
      // The extra period is charged only for the months the first one left out: 5 of 12 when month
      // is 7.
      if (p == whole_life + 1) amount *= (12 - month) / 12;
    }
    total += amount;
  }
  return finish_number(amount);
}

Value function_ddb(Args args, FunctionContext&) {
  double v[4];
  CellError error{};
  if (!read_required(args, v, error)) return finish_result(error);
  auto factor = arg_number_or(args, 4, 2);
  if (!factor) return finish_result(factor.error());
  const double cost = v[0], salvage = v[1], life = v[2], period = v[3];
  if (period > life || cost < 0 || salvage < 0 || life <= 0 || period <= 0 || *factor <= 0) {
    return finish_result(CellError::Num);
  }
  double q = *factor / life;
  double before;
  // A rate of 1 or more writes off the whole cost in period 1. Holding q at 1 keeps the base of
  // the power below from going negative.
  if (q >= 1) {
    q = 1;
    before = period == 1 ? cost : 0;
  } else {
    before = cost * std::pow(1 - q, period - 1);
  }
  // The charge is the book value before the period less the one after it, which is held at
  // salvage. Cost 1000, salvage 100 and life 5 give 1000 - 600 = 400 in period 1, but 129.6 - 100
  // = 29.6 in period 5. Once salvage is reached the difference would turn negative and becomes 0.
  return finish_number(std::max(0.0, before - std::max(salvage, cost * std::pow(1 - q, period))));
}

Value function_vdb(Args args, FunctionContext&) {
  double v[5];
  CellError error{};
  if (!read_required(args, v, error)) return finish_result(error);
  auto factor_read = arg_number_or(args, 5, 2);
  if (!factor_read) return finish_result(factor_read.error());
  auto no_switch = arg_bool_or(args, 6, false);
  if (!no_switch) return finish_result(no_switch.error());
  const double cost = v[0], salvage = v[1], life = v[2], start = v[3], end = v[4];
  const double factor = *factor_read;
  if (end > life || cost < 0 || salvage < 0 || life <= 0 || start < 0 || start > end || factor <= 0 ||
      std::ceil(end) > kMaxWalkedPeriods) {
    return finish_result(CellError::Num);
  }
  // The schedule is summed while it is walked: each period's amount is used
  // once, in order, so nothing needs keeping.
  const int64_t periods = static_cast<int64_t>(std::ceil(end));
  double book = cost, held = 0, total = 0;
  bool switched = false;
  for (int64_t i = 0; i < periods; ++i) {
    const double k = static_cast<double>(i);
    // What may still be written off; capping each amount by it stops the book value at salvage.
    const double room = std::max(book - salvage, 0.0);
    const double declining = std::min(factor * book / life, room);
    double amount;
    if (*no_switch) {
      amount = declining;
    } else if (switched) {
      amount = std::min(held, room);
    } else {
      // The straight-line charge over the life left. The divisor is at least 1, so a last stretch
      // of half a period does not double the charge.
      const double straight = life - k > 0 ? (book - salvage) / std::max(life - k, 1.0) : 0;
      // Once straight line beats the declining charge, its amount is held for all later periods
      // and not worked out again.
      if (straight > declining) {
        switched = true;
        held = straight;
        amount = std::min(straight, room);
      } else {
        amount = declining;
      }
    }
    book -= amount;
    // Weights the amount by the share of the period from k to k + 1 that lies between start and
    // end: with start 0.5 and end 2 the first period counts half, the second in full. The book
    // value drops by the whole amount regardless.
    total += std::max(0.0, std::min(k + 1, end) - std::max(start, k)) * amount;
  }
  return finish_number(total);
}

namespace {

struct FrenchArgs {
  double cost;
  int64_t purchased;
  int64_t first_period;
  double salvage;
  double period;
  double rate;
  DayCountBasis basis;
};

// Reads the seven arguments shared by both French methods, stopping at the first failure. The
// period loses its fraction here; range checks are left to the callers.
core::CellResult<FrenchArgs> read_french(Args args) {
  FrenchArgs a{};
  auto cost = arg_number(args, 0);
  if (!cost) return cost.error();
  a.cost = *cost;
  auto purchased = read_date(args, 1);
  if (!purchased) return purchased.error();
  a.purchased = *purchased;
  auto first = read_date(args, 2);
  if (!first) return first.error();
  a.first_period = *first;
  auto salvage = arg_number(args, 3);
  if (!salvage) return salvage.error();
  a.salvage = *salvage;
  auto period = arg_number(args, 4);
  if (!period) return period.error();
  a.period = std::trunc(*period);
  auto rate = arg_number(args, 5);
  if (!rate) return rate.error();
  a.rate = *rate;
  auto basis = read_basis(args, 6);
  if (!basis) return basis.error();
  a.basis = *basis;
  return a;
}

// Halves away from zero on the 15-digit form: 6250 × 0.45 is 2812.5 to a
// person even though the binary product falls just below.
double round_half_away(double x) { return round_to_digits(x, 0); }

}  // namespace

Value function_amorlinc(Args args, FunctionContext&) {
  auto a_read = read_french(args);
  if (!a_read) return finish_result(a_read.error());
  const auto& a = *a_read;
  if (a.purchased > a.first_period || a.cost < a.salvage || a.cost < 0 || a.salvage < 0 || a.period < 0) {
    return finish_result(CellError::Num);
  }
  if (a.rate <= 0) return finish_result(CellError::Num);
  const double yearly = a.rate * a.cost;
  auto fraction = basis_year_fraction(a.purchased, a.first_period, a.basis);
  if (!fraction) return finish_result(fraction.error());
  const double first = std::min(*fraction * yearly, a.cost - a.salvage);
  if (a.period == 0) return finish_number(first);
  // Full yearly amounts follow period 0 until the depreciable sum runs out, and the last one takes
  // the rest. Cost 1000, salvage 100, rate 0.3 and a fraction of 0.5 give 150, 300, 300, 150 and
  // then 0.
  return finish_number(std::min(yearly, std::max(0.0, a.cost - a.salvage - first - (a.period - 1) * yearly)));
}

Value function_amordegrc(Args args, FunctionContext&) {
  auto a_read = read_french(args);
  if (!a_read) return finish_result(a_read.error());
  const auto& a = *a_read;
  if (a.period > 1000000 || a.purchased > a.first_period || a.cost < a.salvage || a.cost < 0 ||
      a.salvage < 0) {
    return finish_result(CellError::Num);
  }
  if (a.period < 0 || a.rate <= 0) return finish_result(CellError::Num);
  // The life implied by the rate picks the coefficient: 0.2 means 5 years and 2.0, while 0.15
  // means about 6.67 years and 2.5, making d 0.375.
  const double life = 1 / a.rate;
  double coefficient;
  if (life < 3) {
    coefficient = 1.0;
  } else if (life < 5) {
    coefficient = 1.5;
  } else if (life <= 6) {
    coefficient = 2.0;
  } else {
    coefficient = 2.5;
  }
  const double d = a.rate * coefficient;
  auto fraction = basis_year_fraction(a.purchased, a.first_period, a.basis);
  if (!fraction) return finish_result(fraction.error());
  // Each amount is rounded to a whole number before it reduces the book value, so the rounding
  // carries into later periods.
  const double first = round_half_away(*fraction * d * a.cost);
  if (a.period == 0) return finish_number(first);
  double book = a.cost - first;
  double remaining = book - a.salvage;
  double amount = 0;
  const int64_t periods = static_cast<int64_t>(a.period);
  for (int64_t t = 1; t <= periods; ++t) {
    amount = round_half_away(d * book);
    remaining -= amount;
    // The charge for period t would take the book value below salvage. That period and the next
    // each get half of the book value as it stood before t, and later ones get 0. A book value of
    // 100 gives 50 and 50.
    if (remaining < 0) {
      return finish_number(periods - t <= 1 ? round_half_away(book * 0.5) : 0);
    }
    book -= amount;
  }
  return finish_number(amount);
}

}  // namespace functions
