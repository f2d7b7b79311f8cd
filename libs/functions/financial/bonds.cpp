/*
 * Prices coupon bonds and solves for their yields and durations, for regular schedules and for
 * ones whose first or last coupon period is odd. Each worksheet function goes through a reader
 * that validates arguments and turns dates into fractions of a coupon period; the pricing formulas
 * then work on those fractions alone. Prices are quoted without accrued interest, so each formula
 * subtracts it from the discounted flows. Yields come from inverting the price formula where it is
 * a single simple-interest discount, and otherwise from bisection on the pricing function itself.
 */
#include "functions/financial/bonds.h"

#include <cmath>

#include "functions/financial/financial_args.h"
#include "functions/results.h"

namespace functions {
namespace {

using core::CellError;
using core::Value;

// Bounds the period-by-period walks over an odd first or last period, so that dates very far apart
// give a Num error instead of a long loop.
constexpr int kMaxQuasiPeriods = 40000;

// Settlement, maturity, three amounts, frequency and basis, then the facts of
// the coupon period holding settlement.
struct BondArgs {
  // The middle amount is a yield for a price and a price for a yield; price_given in the reader
  // tells which range applies.
  double rate, yield_or_price, redemption;
  CouponPeriodFacts facts;
};

// Reads the arguments in order, so the leftmost bad one decides the error; ranges are checked only
// once all have been read. A yield of 0 is accepted, whereas a given price must be above 0.
core::CellResult<BondArgs> read_bond_args(Args args, bool price_given) {
  auto settlement = read_date(args, 0);
  if (!settlement) return settlement.error();
  auto maturity = read_date(args, 1);
  if (!maturity) return maturity.error();
  double v[3];
  for (size_t i = 0; i < 3; ++i) {
    auto read = arg_number(args, 2 + i);
    if (!read) return read.error();
    v[i] = *read;
  }
  auto frequency = read_frequency(args, 5);
  if (!frequency) return frequency.error();
  auto basis = read_basis(args, 6);
  if (!basis) return basis.error();
  if (v[0] < 0 || (price_given ? v[1] <= 0 : v[1] < 0) || v[2] <= 0) return CellError::Num;
  auto facts = coupon_period_facts(static_cast<double>(*settlement), static_cast<double>(*maturity),
                                   *frequency, *basis);
  if (!facts) return facts.error();
  return BondArgs{v[0], v[1], v[2], *facts};
}

// The yield at which a decreasing price function meets `target`: the
// bracket's high end doubles from 1, then 200 halvings.
template <class Price>
core::CellResult<double> bisect_yield(Price&& price, double target, double frequency) {
  // The low end stays just above -100% per period so that the discount base remains positive: with
  // frequency 2 it is -1.999998, and 1 + y / f is 0.000001.
  double lo = -0.999999 * frequency, hi = 1;
  for (int i = 0; i < 60 && price(hi) > target; ++i) hi *= 2;
  // Without a price on each side of the target the halvings would merely converge on an end of the
  // bracket, so that case is an error.
  if (price(lo) < target || price(hi) > target) return CellError::Num;
  for (int i = 0; i < 200; ++i) {
    const double m = (lo + hi) / 2;
    // Price falls as yield rises, so a price still above the target means the yield lies higher.
    if (price(m) > target) {
      lo = m;
    } else {
      hi = m;
    }
  }
  return (lo + hi) / 2;
}

}  // namespace

// Price per 100 of face value, net of accrued interest. The next coupon is x periods away and
// later ones follow a whole period apart, so flow k is discounted by v^(x + k - 1).
double coupon_bond_price(const CouponPeriodFacts& facts, double rate, double y, double redemption) {
  const double f = facts.frequency, n = facts.coupon_count;
  const double coupon = 100 * rate / f;
  const double x = facts.days_to_next / facts.period_days;
  const double accrued = coupon * facts.accrued_days / facts.period_days;
  // With one coupon left, discounting is simple rather than compound. For rate 0.06, yield 0.06,
  // frequency 2, redemption 100 and settlement halfway through the period: 103 / 1.015 - 1.5,
  // about 99.98.
  if (n == 1) return (redemption + coupon) / (1 + y * x / f) - accrued;
  // Discount factors by multiplication: one power for the first coupon,
  // then one division by v per later coupon.
  const double v = 1 + y / f;
  const double first = std::pow(v, x);
  double factor = first, sum = 0;
  const int64_t count = static_cast<int64_t>(n);
  for (int64_t k = 1; k <= count; ++k) {
    sum += coupon / factor;
    // The last pass skips the step, leaving factor at the final coupon's date, where the
    // redemption is paid too.
    if (k < count) factor *= v;
  }
  return redemption / factor + sum - accrued;
}

Value function_price(Args args, FunctionContext&) {
  auto a_read = read_bond_args(args, false);
  if (!a_read) return finish_result(a_read.error());
  const auto& a = *a_read;
  return finish_number(coupon_bond_price(a.facts, a.rate, a.yield_or_price, a.redemption));
}

Value function_yield(Args args, FunctionContext&) {
  auto a_read = read_bond_args(args, true);
  if (!a_read) return finish_result(a_read.error());
  const auto& a = *a_read;
  const CouponPeriodFacts& facts = a.facts;
  const double f = facts.frequency, rate = a.rate, pr = a.yield_or_price;
  // The one-coupon price formula solved for y, scaled to 1 of face value: p is the price plus
  // accrued interest, q the final payment. The result is negative when p exceeds q.
  if (facts.coupon_count == 1) {
    const double p = pr / 100 + (facts.accrued_days / facts.period_days) * rate / f;
    const double q = a.redemption / 100 + rate / f;
    return finish_number(f * ((q - p) / p) * facts.period_days / facts.days_to_next);
  }
  auto y = bisect_yield([&](double y) { return coupon_bond_price(facts, rate, y, a.redemption); }, pr, f);
  if (!y) return finish_result(y.error());
  return finish_number(*y);
}

namespace {

// Macaulay duration in years, kept with the yield and frequency that the modified duration needs
// to discount it by one more period.
struct Duration {
  double macaulay, yield, frequency;
};

core::CellResult<Duration> bond_duration(Args args) {
  auto settlement = read_date(args, 0);
  if (!settlement) return settlement.error();
  auto maturity = read_date(args, 1);
  if (!maturity) return maturity.error();
  auto coupon = arg_number(args, 2);
  if (!coupon) return coupon.error();
  auto yld = arg_number(args, 3);
  if (!yld) return yld.error();
  auto frequency = read_frequency(args, 4);
  if (!frequency) return frequency.error();
  auto basis = read_basis(args, 5);
  if (!basis) return basis.error();
  if (*coupon < 0 || *yld < 0) return CellError::Num;
  auto facts = coupon_period_facts(static_cast<double>(*settlement), static_cast<double>(*maturity),
                                   *frequency, *basis);
  if (!facts) return facts.error();
  // The loop below adds the redemption at k == n, so it needs at least one coupon.
  if (facts.value().coupon_count < 1) return CellError::Num;
  const double f = *frequency;
  const double x = facts.value().days_to_next / facts.value().period_days;
  const double v = 1 + *yld / f;
  const int64_t n = static_cast<int64_t>(facts.value().coupon_count);
  double factor = std::pow(v, x);
  double s0 = 0, s1 = 0;
  for (int64_t k = 1; k <= n; ++k) {
    // Time to the flow in coupon periods; the division by f at the end makes it years. A single
    // flow half a period away at frequency 2 gives 0.5 / 2 = 0.25.
    const double t = static_cast<double>(k - 1) + x;
    const double flow = 100 * *coupon / f + (k == n ? 100 : 0);
    const double present = flow / factor;
    s0 += present;
    s1 += t * present;
    factor *= v;
  }
  // The last flow includes the redemption of 100, so a zero sum means the discount factors grew
  // too large for any present value to remain.
  if (s0 == 0) return CellError::Num;
  return Duration{s1 / s0 / f, *yld, f};
}

}  // namespace

Value function_duration(Args args, FunctionContext&) {
  auto d = bond_duration(args);
  if (!d) return finish_result(d.error());
  return finish_number(d.value().macaulay);
}

Value function_mduration(Args args, FunctionContext&) {
  auto d_read = bond_duration(args);
  if (!d_read) return finish_result(d_read.error());
  const auto& d = *d_read;
  return finish_number(d.macaulay / (1 + d.yield / d.frequency));
}

namespace {

// The length in days that a full coupon period counts for under the basis. Only actual/actual uses
// the period's own dates; at frequency 2 the others give 182.5 or 180.
double normal_length(double start, double end, DayCountBasis basis, double f) {
  if (basis == DayCountBasis::ActualActual) return end - start;
  if (basis == DayCountBasis::Actual365) return 365 / f;
  return 360 / f;
}

// The sixth argument is a yield or a price, depending on the caller. n counts the regular coupons
// after the first one; nq + x is the time from settlement to the first coupon, in periods; sum_dc
// and sum_a are the odd period's full and accrued lengths, in periods.
struct OddFirstArgs {
  double rate, sixth, redemption, f;
  double n, nq, x, sum_dc, sum_a;
};

// Walks back from the first coupon date in regular period steps until the issue date is covered,
// adding up each step's share of the odd period. The sixth argument's range is left to the
// callers, since a yield may be 0 but a price may not.
core::CellResult<OddFirstArgs> read_odd_first_args(Args args) {
  int64_t dates[4];
  for (size_t i = 0; i < 4; ++i) {
    auto d = read_date(args, i);
    if (!d) return d.error();
    dates[i] = *d;
  }
  double v[3];
  for (size_t i = 0; i < 3; ++i) {
    auto read = arg_number(args, 4 + i);
    if (!read) return read.error();
    v[i] = *read;
  }
  auto frequency = read_frequency(args, 7);
  if (!frequency) return frequency.error();
  auto basis = read_basis(args, 8);
  if (!basis) return basis.error();
  if (v[0] < 0 || v[2] <= 0) return CellError::Num;
  const double settlement = static_cast<double>(dates[0]), maturity = static_cast<double>(dates[1]),
               issue = static_cast<double>(dates[2]), first = static_cast<double>(dates[3]);
  if (!(issue < settlement && settlement < first && first < maturity)) return CellError::Num;
  const double f = *frequency;
  auto anchor_read = split_serial(first);
  if (!anchor_read) return anchor_read.error();
  const auto& anchor = *anchor_read;
  const bool month_end = anchor.day >= days_in_month(anchor.year, anchor.month);
  const int64_t step = 12 / *frequency;
  OddFirstArgs out{v[0], v[1], v[2], f, 0, 0, 0, 0, 0};
  bool settlement_met = false;
  double end = first;
  for (int64_t k = 0;; ++k) {
    if (k >= kMaxQuasiPeriods) return CellError::Num;
    // Each boundary is counted from the first coupon date, not from the previous boundary, so a
    // day shortened by a short month does not carry over to earlier ones.
    auto start_read = coupon_date_before(anchor, month_end, (k + 1) * step);
    if (!start_read) return start_read.error();
    const double start = *start_read;
    const double nl = normal_length(start, end, *basis, f);
    if (nl <= 0) return CellError::Num;
    // Clipping at the issue date makes the earliest step count only in part: an odd period of one
    // and a half regular ones ends with sum_dc at 1.5.
    const double a = std::max(start, issue);
    if (end > a) {
      auto dc = coupon_days(a, end, *basis);
      if (!dc) return dc.error();
      out.sum_dc += *dc / nl;
    }
    const double b = std::min(settlement, end);
    if (b > a) {
      auto accrued = coupon_days(a, b, *basis);
      if (!accrued) return accrued.error();
      out.sum_a += *accrued / nl;
    }
    // Half-open, so a settlement on a boundary belongs to the one period that starts there. k is
    // then the number of whole periods between that period's end and the first coupon.
    if (start <= settlement && settlement < end) {
      auto to_end = coupon_days(settlement, end, *basis);
      if (!to_end) return to_end.error();
      out.x = *to_end / nl;
      out.nq = static_cast<double>(k);
      settlement_met = true;
    }
    if (start <= issue) {
      if (!settlement_met) return CellError::Num;
      break;
    }
    end = start;
  }
  auto schedule = coupon_schedule(first, maturity, *frequency);
  if (!schedule) return schedule.error();
  out.n = schedule.value().coupon_count;
  return out;
}

double odd_first_price(const OddFirstArgs& a, double y) {
  const double coupon = 100 * a.rate / a.f;
  const double v = 1 + y / a.f;
  const double p = a.nq + a.x;
  // Discount to the first coupon date. The odd coupon is divided by it directly, so the loop
  // multiplies by v before adding, the reverse of the regular bond's loop.
  const double base = std::pow(v, p);
  double factor = base, sum = 0;
  const int64_t n = static_cast<int64_t>(a.n);
  for (int64_t k = 1; k <= n; ++k) {
    factor *= v;
    sum += coupon / factor;
  }
  return a.redemption / factor + coupon * a.sum_dc / base + sum - coupon * a.sum_a;
}

// Lengths in regular periods, measured from the last coupon date before maturity: to maturity
// (sum_dc), to settlement (sum_a), and from settlement to maturity (sum_dsc).
struct OddLastArgs {
  double rate, fifth, redemption, f;
  double sum_dc, sum_a, sum_dsc;
};

core::CellResult<OddLastArgs> read_odd_last_args(Args args) {
  int64_t dates[3];
  for (size_t i = 0; i < 3; ++i) {
    auto d = read_date(args, i);
    if (!d) return d.error();
    dates[i] = *d;
  }
  double v[3];
  for (size_t i = 0; i < 3; ++i) {
    auto read = arg_number(args, 3 + i);
    if (!read) return read.error();
    v[i] = *read;
  }
  auto frequency = read_frequency(args, 6);
  if (!frequency) return frequency.error();
  auto basis = read_basis(args, 7);
  if (!basis) return basis.error();
  if (v[0] < 0 || v[2] <= 0) return CellError::Num;
  const double settlement = static_cast<double>(dates[0]), maturity = static_cast<double>(dates[1]),
               last = static_cast<double>(dates[2]);
  if (!(last < settlement && settlement < maturity)) return CellError::Num;
  const double f = *frequency;
  auto anchor_read = split_serial(last);
  if (!anchor_read) return anchor_read.error();
  const auto& anchor = *anchor_read;
  const bool month_end = anchor.day >= days_in_month(anchor.year, anchor.month);
  const int64_t step = 12 / *frequency;
  OddLastArgs out{v[0], v[1], v[2], f, 0, 0, 0};
  double start = last;
  for (int64_t k = 1;; ++k) {
    if (k > kMaxQuasiPeriods) return CellError::Num;
    // A negative month count moves forward from the last coupon date.
    auto end_read = coupon_date_before(anchor, month_end, -k * step);
    if (!end_read) return end_read.error();
    const double end = *end_read;
    const double nl = normal_length(start, end, *basis, f);
    if (nl <= 0) return CellError::Num;
    // The step that passes maturity counts only up to it; 90 days on a 360-day basis at frequency
    // 2 add 90 / 180 = 0.5.
    const double e = std::min(end, maturity);
    if (start < e) {
      auto dc = coupon_days(start, e, *basis);
      if (!dc) return dc.error();
      out.sum_dc += *dc / nl;
    }
    const double b = std::min(e, settlement);
    if (start < b) {
      auto accrued = coupon_days(start, b, *basis);
      if (!accrued) return accrued.error();
      out.sum_a += *accrued / nl;
    }
    const double c = std::max(settlement, start);
    if (c < e) {
      auto dsc = coupon_days(c, e, *basis);
      if (!dsc) return dsc.error();
      out.sum_dsc += *dsc / nl;
    }
    if (maturity <= end) break;
    start = end;
  }
  return out;
}

// Only one payment remains, the odd coupon with the redemption, so it is discounted by simple
// interest over sum_dsc periods.
double odd_last_price(const OddLastArgs& a, double y) {
  const double coupon = 100 * a.rate / a.f;
  return (coupon * a.sum_dc + a.redemption) / (1 + a.sum_dsc * y / a.f) - coupon * a.sum_a;
}

}  // namespace

Value function_oddfprice(Args args, FunctionContext&) {
  auto a_read = read_odd_first_args(args);
  if (!a_read) return finish_result(a_read.error());
  const auto& a = *a_read;
  if (a.sixth < 0) return finish_result(CellError::Num);
  return finish_number(odd_first_price(a, a.sixth));
}

Value function_oddfyield(Args args, FunctionContext&) {
  auto a_read = read_odd_first_args(args);
  if (!a_read) return finish_result(a_read.error());
  const auto& a = *a_read;
  if (a.sixth <= 0) return finish_result(CellError::Num);
  // The yield appears in several different powers here, so it is searched for rather than solved.
  auto y = bisect_yield([&](double y) { return odd_first_price(a, y); }, a.sixth, a.f);
  if (!y) return finish_result(y.error());
  return finish_number(*y);
}

Value function_oddlprice(Args args, FunctionContext&) {
  auto a_read = read_odd_last_args(args);
  if (!a_read) return finish_result(a_read.error());
  const auto& a = *a_read;
  if (a.fifth < 0) return finish_result(CellError::Num);
  return finish_number(odd_last_price(a, a.fifth));
}

Value function_oddlyield(Args args, FunctionContext&) {
  auto a_read = read_odd_last_args(args);
  if (!a_read) return finish_result(a_read.error());
  const auto& a = *a_read;
  const double coupon = 100 * a.rate / a.f;
  // Price plus accrued interest, the amount actually paid. As the odd-last price has a single
  // simple discount, the yield follows directly from the gain over q; both divisors are checked to
  // be positive first.
  const double q = a.fifth + a.sum_a * coupon;
  if (a.fifth <= 0 || a.sum_dsc <= 0 || q <= 0) return finish_result(CellError::Num);
  return finish_number(a.f * ((coupon * a.sum_dc + a.redemption - q) / q) / a.sum_dsc);
}

}  // namespace functions
