/*
 * Counts days and year fractions between date serials under several conventions and finds the
 * coupon dates around a settlement. For counting, serials are split into calendar parts whose days
 * are adjusted by the rules of the basis. Coupon dates go the other way, from month arithmetic on
 * the maturity back to serials. coupon_period_facts joins the two: it calls coupon_schedule first,
 * then counts days inside the period found. Errors from splitting or building a date are passed up
 * unchanged.
 */
#include "functions/financial/day_counts.h"

#include <algorithm>
#include <cmath>

#include "core/date_serial.h"

namespace functions {

using core::CellError;

// The month must be 1 to 12, since it indexes the table unchecked.
int days_in_month(int64_t year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && is_leap_year(year)) return 29;
  return kDays[month - 1];
}

core::CellResult<CivilDate> split_serial(double serial) {
  auto parts = core::serial_to_datetime(false, serial);
  if (!parts) return CellError::Num;
  return CivilDate{parts->year, parts->month, std::max(parts->day, 1)};
}

core::CellResult<double> build_serial(int64_t year, int month, int day) {
  if (year < 1900 || year > 9999) return CellError::Num;
  auto serial = core::date_to_serial(false, year, month, day);
  if (!serial) return CellError::Num;
  return *serial;
}

namespace {

// The day numbers come apart from the dates because each convention adjusts them first. From 15
// January to 30 March of one year the count is 2 × 30 + 15 = 75.
double count_360(const CivilDate& a, int day_a, const CivilDate& b, int day_b) {
  return static_cast<double>(b.year - a.year) * 360 + (b.month - a.month) * 30 + (day_b - day_a);
}

bool at_february_end(const CivilDate& d) { return d.month == 2 && d.day >= days_in_month(d.year, 2); }

core::CellResult<double> days_30e_360(double a, double b) {
  auto x = split_serial(a);
  if (!x) return x.error();
  auto y = split_serial(b);
  if (!y) return y.error();
  // Both days are cut to 30 independently and the end of February is left alone: 28 February to 31
  // March gives 30 + (30 - 28) = 32, where the US rules give 30.
  return count_360(*x, std::min(x.value().day, 30), *y, std::min(y.value().day, 30));
}

}  // namespace

core::CellResult<double> days_30_360_us(double a, double b) {
  auto x_read = split_serial(a);
  if (!x_read) return x_read.error();
  const auto& x = *x_read;
  auto y_read = split_serial(b);
  if (!y_read) return y_read.error();
  const auto& y = *y_read;
  int day_a, day_b;
  // With both dates at the end of February the second becomes 30 as well, so 28 February 2023 to
  // 29 February 2024 is exactly 360 days.
  if (at_february_end(x) && at_february_end(y)) {
    day_a = day_b = 30;
  } else if (at_february_end(x)) {
    day_a = 30;
    day_b = y.day == 31 ? 30 : y.day;
  } else {
    day_a = x.day == 31 ? 30 : x.day;
    // An end on the 31st is cut only when the start is the 30th or 31st: 30 January to 31 March
    // gives 60 days, 29 January to 31 March gives 62.
    day_b = y.day == 31 && x.day >= 30 ? 30 : y.day;
  }
  return count_360(x, day_a, y, day_b);
}

core::CellResult<double> coupon_days(double a, double b, DayCountBasis basis) {
  switch (basis) {
    case DayCountBasis::Us30_360:
      return days_30_360_us(a, b);
    case DayCountBasis::European30_360:
      return days_30e_360(a, b);
    default:
      return b - a;
  }
}

core::CellResult<double> basis_year_fraction(double a, double b, DayCountBasis basis) {
  // Ordering the dates first makes the fraction independent of argument order and never negative
  // for the actual bases.
  const double s = std::min(a, b), e = std::max(a, b);
  const double diff = e - s;
  switch (basis) {
    case DayCountBasis::Us30_360: {
      auto days = days_30_360_us(s, e);
      if (!days) return days.error();
      return *days / 360;
    }
    case DayCountBasis::Actual360:
      return diff / 360;
    case DayCountBasis::Actual365:
      return diff / 365;
    case DayCountBasis::European30_360: {
      auto days = days_30e_360(s, e);
      if (!days) return days.error();
      return *days / 360;
    }
    case DayCountBasis::ActualActual:
      break;
  }
  auto x_read = split_serial(s);
  if (!x_read) return x_read.error();
  const auto& x = *x_read;
  auto y_read = split_serial(e);
  if (!y_read) return y_read.error();
  const auto& y = *y_read;
  if (x.year == y.year) return diff / (is_leap_year(x.year) ? 366 : 365);
  // A span over one new year but no longer than a year is divided by 366 when it takes in a 29
  // February, else by 365. From 1 March 2023 to 29 February 2024 that is 365 / 366.
  if (y.year == x.year + 1 && (y.month < x.month || (y.month == x.month && y.day <= x.day))) {
    const bool touches = (is_leap_year(x.year) && x.month <= 2) ||
                         (is_leap_year(y.year) && (y.month > 2 || (y.month == 2 && y.day == 29)));
    return diff / (touches ? 366 : 365);
  }
  auto first = build_serial(x.year, 1, 1);
  if (!first) return first.error();
  // Stands in for 1 January after the year 9999, a date build_serial refuses.
  double after_last = 2958466;
  if (y.year < 9999) {
    auto built = build_serial(y.year + 1, 1, 1);
    if (!built) return built.error();
    after_last = *built;
  }
  // Longer spans use the mean length of all calendar years touched, both ends included: for 2022
  // to 2024 it is 1096 / 3, about 365.33.
  const double average = (after_last - *first) / static_cast<double>(y.year - x.year + 1);
  return diff / average;
}

core::CellResult<double> coupon_date_before(const CivilDate& anchor, bool month_end, int64_t months_back) {
  const int64_t total = anchor.year * 12 + (anchor.month - 1) - months_back;
  // Integer division truncates toward zero, so negative totals are floored by hand: -1 gives year
  // -1 and month 12. The month thus stays within 1 to 12 until the range check refuses the year.
  const int64_t year = total >= 0 ? total / 12 : -((11 - total) / 12);
  const int month = static_cast<int>(total - year * 12) + 1;
  if (year < 1900 || year > 9999) return CellError::Num;
  const int length = days_in_month(year, month);
  const int day = month_end ? length : std::min(anchor.day, length);
  return build_serial(year, month, day);
}

core::CellResult<CouponSchedule> coupon_schedule(double settlement, double maturity, int frequency) {
  if (settlement >= maturity) return CellError::Num;
  auto end_read = split_serial(maturity);
  if (!end_read) return end_read.error();
  const auto& end = *end_read;
  // A maturity on the last day of its month keeps the coupons on month ends, so 30 June pairs with
  // 31 December and not with the 30th.
  const bool month_end = end.day >= days_in_month(end.year, end.month);
  // The frequency must be a positive divisor of 12; 0 would divide by zero here.
  const int64_t step = 12 / frequency;
  // Each date is counted from maturity, not from its neighbour, so a day cut short does not carry
  // over: from 30 August one step of six months gives the end of February, two give 30 August
  // again.
  auto date = [&](int64_t k) { return coupon_date_before(end, month_end, k * step); };
  // Estimates how many coupons remain, to avoid walking a long schedule from maturity: 3.2 years
  // at frequency 2 start at 6. The loops below correct the estimate in both directions.
  int64_t j =
      std::max<int64_t>(1, static_cast<int64_t>(std::floor((maturity - settlement) / 365.25 * frequency)));
  // Lowers an estimate that is too high until the coupon after it falls past settlement; otherwise
  // the search below could stop at too early a period.
  while (j >= 2) {
    auto c = date(j - 1);
    if (!c) return c.error();
    if (*c > settlement) break;
    --j;
  }
  for (int64_t i = 0; i < 100001; ++i) {
    auto c = date(j + i);
    if (!c) return c.error();
    // A settlement on a coupon date belongs to the period that date opens, so it becomes the
    // previous coupon. j + i then counts the coupons after settlement, maturity included.
    if (*c <= settlement) {
      auto next = date(j + i - 1);
      if (!next) return next.error();
      return CouponSchedule{*c, *next, static_cast<double>(j + i)};
    }
  }
  return CellError::Num;
}

core::CellResult<CouponPeriodFacts> coupon_period_facts(double settlement, double maturity, int frequency,
                                                        DayCountBasis basis) {
  auto schedule_read = coupon_schedule(settlement, maturity, frequency);
  if (!schedule_read) return schedule_read.error();
  const auto& schedule = *schedule_read;
  const double f = frequency;
  double period_days;
  if (basis == DayCountBasis::ActualActual) {
    period_days = schedule.next_coupon - schedule.previous_coupon;
  } else if (basis == DayCountBasis::Actual365) {
    period_days = 365 / f;
  } else {
    period_days = 360 / f;
  }
  auto accrued = coupon_days(schedule.previous_coupon, settlement, basis);
  if (!accrued) return accrued.error();
  double to_next;
  // Under 30/360 accrued_days and days_to_next add up to period_days. Under actual/360 they need
  // not: a period of 184 real days still has period_days 180 at frequency 2.
  if (basis == DayCountBasis::Us30_360 || basis == DayCountBasis::European30_360) {
    to_next = 360 / f - *accrued;
  } else {
    to_next = schedule.next_coupon - settlement;
  }
  if (period_days <= 0) return CellError::Num;
  return CouponPeriodFacts{schedule.coupon_count, period_days, *accrued, to_next, f};
}

}  // namespace functions
