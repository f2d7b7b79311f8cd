/*
 * Computes prices, yields, discount rates and accrued interest from date serials and amounts.
 * Discounted securities, Treasury bills and securities paying at maturity have one argument reader
 * per family: it reads left to right, stops at the first error, applies the shared range checks
 * and turns the dates into a day count or year fractions, after which the worksheet function
 * applies a closed formula. ACCRINTM and ACCRINT read their own arguments, and ACCRINT also walks
 * the coupon periods laid out from the first interest date. Nothing is kept between calls, and
 * results and errors leave through finish_number or finish_result.
 */
#include "functions/financial/securities.h"

#include <algorithm>
#include <cmath>

#include "functions/financial/day_counts.h"
#include "functions/financial/financial_args.h"
#include "functions/results.h"

namespace functions {
namespace {

using core::CellError;
using core::Value;

// Settlement, maturity, two amounts and basis, checked; `years` is the
// day count over the year length of the basis.
struct DiscountArgs {
  // The meaning of first and second depends on the function: price and redemption for DISC,
  // discount and redemption for PRICEDISC, investment and discount for RECEIVED.
  double first, second, years;
};

core::CellResult<DiscountArgs> read_discount_args(Args args) {
  auto settlement = read_date(args, 0);
  if (!settlement) return settlement.error();
  auto maturity = read_date(args, 1);
  if (!maturity) return maturity.error();
  auto first = arg_number(args, 2);
  if (!first) return first.error();
  auto second = arg_number(args, 3);
  if (!second) return second.error();
  auto basis = read_basis(args, 4);
  if (!basis) return basis.error();
  // The checks across arguments wait until the basis has been read, so a bad basis is reported
  // before reversed dates. Equal dates are refused too.
  if (*settlement >= *maturity || *first <= 0 || *second <= 0) return CellError::Num;
  const double s = static_cast<double>(*settlement), m = static_cast<double>(*maturity);
  auto days = coupon_days(s, m, *basis);
  if (!days) return days.error();
  // Both 30/360 bases and Actual360 keep this length.
  double year = 360;
  if (*basis == DayCountBasis::Actual365) {
    year = 365;
  } else if (*basis == DayCountBasis::ActualActual) {
    // The settlement year alone sets the length: a settlement in 2024 divides by 366 even when
    // most of the days fall in 2025.
    auto date = split_serial(s);
    if (!date) return date.error();
    year = is_leap_year(date.value().year) ? 366 : 365;
  }
  return DiscountArgs{*first, *second, *days / year};
}

// Runs the formula only after the reader has succeeded, so a formula may divide by first or
// second, which are positive by then. A formula returns a plain double, or a CellResult when it
// has a failure of its own.
template <class Formula>
Value discount_result(Args args, Formula&& formula) {
  auto a = read_discount_args(args);
  if (!a) return finish_result(a.error());
  return finish_result(formula(*a));
}

// third is the discount for TBILLPRICE and TBILLEQ and the price for TBILLYIELD. days is at least
// 1, because settlement must lie before maturity.
struct TbillArgs {
  double days, third;
};

core::CellResult<TbillArgs> read_tbill_args(Args args) {
  auto settlement = read_date(args, 0);
  if (!settlement) return settlement.error();
  auto maturity = read_date(args, 1);
  if (!maturity) return maturity.error();
  auto third = arg_number(args, 2);
  if (!third) return third.error();
  if (*settlement >= *maturity || *third <= 0) return CellError::Num;
  auto start_read = split_serial(static_cast<double>(*settlement));
  if (!start_read) return start_read.error();
  const auto& start = *start_read;
  const int64_t year = start.year + 1;
  // Maturity may lie at most one calendar year after settlement, the limit day included. The day
  // is cut to the month's length, so a settlement on February 29, 2024 gives the limit February
  // 28, 2025.
  auto limit = build_serial(year, start.month, std::min(start.day, days_in_month(year, start.month)));
  if (!limit) return limit.error();
  if (static_cast<double>(*maturity) > *limit) return CellError::Num;
  return TbillArgs{static_cast<double>(*maturity - *settlement), *third};
}

// The last three are year fractions: dim from issue to maturity, dsm from settlement to maturity,
// a from issue to settlement. fifth is the yield for PRICEMAT and the price for YIELDMAT.
struct MaturityArgs {
  double rate, fifth, dim, dsm, a;
};

core::CellResult<MaturityArgs> read_maturity_args(Args args) {
  int64_t dates[3];
  for (size_t i = 0; i < 3; ++i) {
    auto d = read_date(args, i);
    if (!d) return d.error();
    dates[i] = *d;
  }
  auto rate = arg_number(args, 3);
  if (!rate) return rate.error();
  auto fifth = arg_number(args, 4);
  if (!fifth) return fifth.error();
  auto basis = read_basis(args, 5);
  if (!basis) return basis.error();
  const int64_t settlement = dates[0], maturity = dates[1], issue = dates[2];
  // Settlement must fall strictly between issue and maturity. A zero rate or fifth argument passes
  // here; YIELDMAT refuses a zero price itself.
  if (settlement >= maturity || settlement <= issue || *rate < 0 || *fifth < 0) return CellError::Num;
  const double s = static_cast<double>(settlement), m = static_cast<double>(maturity),
               i = static_cast<double>(issue);
  auto dim = basis_year_fraction(i, m, *basis);
  if (!dim) return dim.error();
  auto dsm = basis_year_fraction(s, m, *basis);
  if (!dsm) return dsm.error();
  auto a = basis_year_fraction(i, s, *basis);
  if (!a) return a.error();
  return MaturityArgs{*rate, *fifth, *dim, *dsm, *a};
}

// par: 1000 unless given; an empty referenced cell is given and reads 0.
core::CellResult<double> read_par(Args args, size_t i) {
  if (!arg_given(args, i)) return 1000.0;
  return arg_number(args, i);
}

}  // namespace

Value function_disc(Args args, FunctionContext&) {
  // A price of 97.5, a redemption of 100 and half a year give (1 - 0.975) / 0.5 = 0.05.
  return discount_result(args, [](const DiscountArgs& a) { return (1 - a.first / a.second) / a.years; });
}

Value function_pricedisc(Args args, FunctionContext&) {
  // The inverse of DISC: 100 - 0.05 * 100 * 0.5 = 97.5.
  return discount_result(args, [](const DiscountArgs& a) { return a.second - a.first * a.second * a.years; });
}

Value function_yielddisc(Args args, FunctionContext&) {
  // The gain is measured against the price, not the redemption as in DISC: 97.5 to 100 in half a
  // year yields about 0.0513.
  return discount_result(args, [](const DiscountArgs& a) { return (a.second / a.first - 1) / a.years; });
}

Value function_intrate(Args args, FunctionContext&) {
  return discount_result(args,
                         [](const DiscountArgs& a) { return ((a.second - a.first) / a.first) / a.years; });
}

Value function_received(Args args, FunctionContext&) {
  // The return type is spelled out because the two returns differ in type, an error and a double.
  return discount_result(args, [](const DiscountArgs& a) -> core::CellResult<double> {
    const double divisor = 1 - a.second * a.years;
    // Once discount times years reaches 1, no finite positive amount would grow from the
    // investment.
    if (divisor <= 0) return CellError::Num;
    return a.first / divisor;
  });
}

Value function_tbillprice(Args args, FunctionContext&) {
  auto a_read = read_tbill_args(args);
  if (!a_read) return finish_result(a_read.error());
  const auto& a = *a_read;
  const double price = 100 * (1 - a.third * a.days / 360);
  if (price <= 0) return finish_result(CellError::Num);
  return finish_number(price);
}

Value function_tbillyield(Args args, FunctionContext&) {
  auto a_read = read_tbill_args(args);
  if (!a_read) return finish_result(a_read.error());
  const auto& a = *a_read;
  return finish_number((100 - a.third) / a.third * 360 / a.days);
}

Value function_tbilleq(Args args, FunctionContext&) {
  auto a_read = read_tbill_args(args);
  if (!a_read) return finish_result(a_read.error());
  const auto& a = *a_read;
  const double days = a.days, discount = a.third;
  // Up to 182 days the yield is simple interest: 182 days at 0.05 give 18.25 / 350.9, about 0.052.
  if (days <= 182) return finish_number(365 * discount / (360 - days * discount));
  const double price = 100 * (1 - discount * days / 360);
  if (price <= 0) return finish_result(CellError::Num);
  const double t = days / 365;
  // For longer bills the yield y solves price * (1 + y / 2) * (1 + y * (t - 0.5)) = 100, interest
  // being added once after half a year. q is the quantity under the root of that quadratic. Here
  // days is at least 183, so t - 0.5 is positive and the last division cannot hit zero.
  const double q = t * t - (2 * t - 1) * (1 - 100 / price);
  if (q < 0) return finish_result(CellError::Num);
  return finish_number((std::sqrt(q) - t) / (t - 0.5));
}

Value function_pricemat(Args args, FunctionContext&) {
  auto a_read = read_maturity_args(args);
  if (!a_read) return finish_result(a_read.error());
  const auto& a = *a_read;
  // Face value plus the interest of the whole life, discounted from maturity to settlement, less
  // the interest accrued by settlement. With rate and yield 0.06, dim 1 and the other two
  // fractions 0.5 this is 106 / 1.03 - 3, about 99.91.
  return finish_number((100 + a.dim * a.rate * 100) / (1 + a.dsm * a.fifth) - a.a * a.rate * 100);
}

Value function_yieldmat(Args args, FunctionContext&) {
  auto a_read = read_maturity_args(args);
  if (!a_read) return finish_result(a_read.error());
  const auto& a = *a_read;
  // dsm can be 0 although the dates differ, since a 30/360 count may give no days between the 30th
  // and the 31st.
  if (a.dsm == 0 || a.fifth <= 0) return finish_result(CellError::Num);
  // What the buyer pays per unit of face value: the price plus accrued interest.
  const double q = a.fifth / 100 + a.a * a.rate;
  return finish_number(((1 + a.dim * a.rate) - q) / q / a.dsm);
}

Value function_accrintm(Args args, FunctionContext&) {
  auto issue = read_date(args, 0);
  if (!issue) return finish_result(issue.error());
  auto settlement = read_date(args, 1);
  if (!settlement) return finish_result(settlement.error());
  auto rate = arg_number(args, 2);
  if (!rate) return finish_result(rate.error());
  auto par = read_par(args, 3);
  if (!par) return finish_result(par.error());
  auto basis = read_basis(args, 4);
  if (!basis) return finish_result(basis.error());
  if (*issue >= *settlement || *rate <= 0 || *par <= 0) return finish_result(CellError::Num);
  auto fraction = basis_year_fraction(static_cast<double>(*issue), static_cast<double>(*settlement), *basis);
  if (!fraction) return finish_result(fraction.error());
  return finish_number(*rate * *par * *fraction);
}

namespace {

// Coupon dates anchored on the first interest date, k steps after it.
struct AnchoredCoupons {
  CivilDate anchor;
  double anchor_serial;
  bool month_end;
  int64_t step;

  // coupon_date_before counts backwards, hence the minus sign: with step 6, k = 2 asks for -12
  // months before the anchor, a year after it. Counting from the anchor instead of the
  // neighbouring coupon keeps a day shortened in one month from carrying into the next.
  core::CellResult<double> at(int64_t k) const { return coupon_date_before(anchor, month_end, -k * step); }
};

// The k with c(k) <= x < c(k + 1).
core::CellResult<int64_t> coupon_period_index(const AnchoredCoupons& c, double x, int frequency) {
  // A first estimate from the average year length: 400 days after the anchor at frequency 2 give
  // floor(2.19) = 2. It is clamped before the cast so the conversion stays in range, and the loop
  // then corrects it one period at a time.
  int64_t k = static_cast<int64_t>(
      std::clamp(std::floor((x - c.anchor_serial) / 365.25 * frequency), -200000.0, 200000.0));
  for (int steps = 0; steps <= 400001; ++steps) {
    auto here = c.at(k);
    if (!here) return here.error();
    if (x < *here) {
      --k;
      continue;
    }
    auto next = c.at(k + 1);
    if (!next) return next.error();
    if (x >= *next) {
      ++k;
      continue;
    }
    return k;
  }
  return CellError::Num;
}

}  // namespace

Value function_accrint(Args args, FunctionContext&) {
  auto issue_read = read_date(args, 0);
  if (!issue_read) return finish_result(issue_read.error());
  auto first_read = read_date(args, 1);
  if (!first_read) return finish_result(first_read.error());
  auto settlement_read = read_date(args, 2);
  if (!settlement_read) return finish_result(settlement_read.error());
  auto rate = arg_number(args, 3);
  if (!rate) return finish_result(rate.error());
  auto par = read_par(args, 4);
  if (!par) return finish_result(par.error());
  auto frequency = read_frequency(args, 5);
  if (!frequency) return finish_result(frequency.error());
  auto basis = read_basis(args, 6);
  if (!basis) return finish_result(basis.error());
  auto from_issue = arg_bool_or(args, 7, true);
  if (!from_issue) return finish_result(from_issue.error());
  const double issue = static_cast<double>(*issue_read), first = static_cast<double>(*first_read),
               settlement = static_cast<double>(*settlement_read);
  if (issue >= settlement || *rate <= 0 || *par <= 0) return finish_result(CellError::Num);

  auto anchor_read = split_serial(first);
  if (!anchor_read) return finish_result(anchor_read.error());
  const auto& anchor = *anchor_read;
  // An anchor on the last day of its month makes the schedule follow month ends. The step is 12, 6
  // or 3 months.
  const AnchoredCoupons coupons{anchor, first, anchor.day >= days_in_month(anchor.year, anchor.month),
                                12 / *frequency};
  double accrual_start = issue;
  // With calc_method false and the first interest date already past, interest counts from the last
  // coupon date on or before settlement instead of from issue.
  if (!*from_issue && first < settlement) {
    auto k = coupon_period_index(coupons, settlement, *frequency);
    if (!k) return finish_result(k.error());
    auto c = coupons.at(*k);
    if (!c) return finish_result(c.error());
    accrual_start = *c;
  }
  auto start_index = coupon_period_index(coupons, accrual_start, *frequency);
  if (!start_index) return finish_result(start_index.error());
  double sum = 0;
  int64_t k = *start_index;
  auto period_start = coupons.at(k);
  if (!period_start) return finish_result(period_start.error());
  for (int periods = 0;; ++periods) {
    if (periods >= 100001) return finish_result(CellError::Num);
    const double p = *period_start;
    if (settlement <= p) break;
    auto q_read = coupons.at(k + 1);
    if (!q_read) return finish_result(q_read.error());
    const double q = *q_read;
    // The part of the period from p to q that lies between the accrual start and settlement; the
    // first and last periods are usually cut short by it.
    const double r = std::min(q, settlement), s = std::max(p, accrual_start);
    if (r > s) {
      auto days = coupon_days(s, r, *basis);
      if (!days) return finish_result(days.error());
      double normal = 360.0 / *frequency;
      if (*basis == DayCountBasis::ActualActual) {
        normal = q - p;
      } else if (*basis == DayCountBasis::Actual365) {
        normal = 365.0 / *frequency;
      }
      // Adds the accrued share of this period. One full and one half period sum to 1.5, so par
      // 1000 at rate 0.1 and frequency 2 accrue 1000 * 0.1 / 2 * 1.5 = 75.
      sum += *days / normal;
    }
    ++k;
    // The end of this period starts the next one, which saves computing that date twice.
    period_start = q;
  }
  return finish_number(*par * *rate / *frequency * sum);
}

}  // namespace functions
