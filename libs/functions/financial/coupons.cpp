/*
 * Reports on the coupon period around a settlement date: its length, the days on either side of
 * settlement, its two boundary dates and the coupons left. Every entry point goes through
 * coupon_result, which reads the arguments, builds the schedule and runs the caller's lambda only
 * if both succeeded. The lambdas can therefore rely on a complete CouponArgs and hold nothing but
 * their own formula.
 */
#include "functions/financial/coupons.h"

#include "functions/financial/day_counts.h"
#include "functions/financial/financial_args.h"
#include "functions/results.h"

namespace functions {
namespace {

using core::CellError;
using core::Value;

struct CouponArgs {
  double settlement;
  int frequency;
  DayCountBasis basis;
  CouponSchedule schedule;
};

// Reads positions 0 to 3 in order and stops at the first failure. A settlement on or after
// maturity comes back as #NUM! from coupon_schedule, so it is reported only once frequency and
// basis have been read.
core::CellResult<CouponArgs> read_coupon_args(Args args) {
  auto settlement = read_date(args, 0);
  if (!settlement) return settlement.error();
  auto maturity = read_date(args, 1);
  if (!maturity) return maturity.error();
  auto frequency = read_frequency(args, 2);
  if (!frequency) return frequency.error();
  auto basis = read_basis(args, 3);
  if (!basis) return basis.error();
  const double s = static_cast<double>(*settlement);
  auto schedule = coupon_schedule(s, static_cast<double>(*maturity), *frequency);
  if (!schedule) return schedule.error();
  return CouponArgs{s, *frequency, *basis, *schedule};
}

template <class Pick>
Value coupon_result(Args args, Pick&& pick) {
  auto a = read_coupon_args(args);
  if (!a) return finish_result(a.error());
  core::CellResult<double> result = pick(*a);
  return finish_result(result);
}

bool is_360(DayCountBasis basis) {
  return basis == DayCountBasis::Us30_360 || basis == DayCountBasis::European30_360;
}

}  // namespace

Value function_coupdaybs(Args args, FunctionContext&) {
  return coupon_result(args, [](const CouponArgs& a) {
    return coupon_days(a.schedule.previous_coupon, a.settlement, a.basis);
  });
}

Value function_coupdays(Args args, FunctionContext&) {
  return coupon_result(args, [](const CouponArgs& a) -> core::CellResult<double> {
    // Only actual/actual takes the real length of the period, such as 181 or 184 days. At
    // frequency 2 actual/365 gives 182.5 and the remaining bases 180, whatever the dates.
    if (a.basis == DayCountBasis::ActualActual) return a.schedule.next_coupon - a.schedule.previous_coupon;
    if (a.basis == DayCountBasis::Actual365) return 365.0 / a.frequency;
    return 360.0 / a.frequency;
  });
}

Value function_coupdaysnc(Args args, FunctionContext&) {
  return coupon_result(args, [](const CouponArgs& a) -> core::CellResult<double> {
    // Under the 30/360 bases the days left are what remains of the nominal period, so both sides
    // of settlement add up to it: 45 days accrued at frequency 2 leave 180 - 45 = 135. The other
    // bases count real days.
    if (!is_360(a.basis)) return a.schedule.next_coupon - a.settlement;
    auto accrued = coupon_days(a.schedule.previous_coupon, a.settlement, a.basis);
    if (!accrued) return accrued.error();
    return 360.0 / a.frequency - *accrued;
  });
}

Value function_coupncd(Args args, FunctionContext&) {
  return coupon_result(
      args, [](const CouponArgs& a) -> core::CellResult<double> { return a.schedule.next_coupon; });
}

Value function_couppcd(Args args, FunctionContext&) {
  return coupon_result(
      args, [](const CouponArgs& a) -> core::CellResult<double> { return a.schedule.previous_coupon; });
}

Value function_coupnum(Args args, FunctionContext&) {
  return coupon_result(
      args, [](const CouponArgs& a) -> core::CellResult<double> { return a.schedule.coupon_count; });
}

}  // namespace functions
