#pragma once

// Day counts, year fractions and coupon schedules of the security functions,
// always in the 1900 date system. These keep their own month-end and
// February 1900 rules, apart from the date family's day counts.

#include <cstdint>

#include "core/cell_error.h"
#include "functions/date/date_support.h"
#include "functions/financial/financial_args.h"

namespace functions {

struct CivilDate {
  int64_t year;
  int month;
  int day;  // a day 0 is read as 1
};

// Splits a serial (1900 system); #NUM! when it cannot be split.
core::CellResult<CivilDate> split_serial(double serial);
// The serial of a date in 1900..9999 (#NUM! otherwise); the day must fit the month.
core::CellResult<double> build_serial(int64_t year, int month, int day);
int days_in_month(int64_t year, int month);

// Days from a to b by the 30/360 US rules; may be negative.
core::CellResult<double> days_30_360_us(double a, double b);
// Days from a to b under a basis: 30/360 US, 30E/360 or actual.
core::CellResult<double> coupon_days(double a, double b, DayCountBasis basis);
// The fraction of a year between a and b, in either order.
core::CellResult<double> basis_year_fraction(double a, double b, DayCountBasis basis);

struct CouponSchedule {
  double previous_coupon;
  double next_coupon;
  double coupon_count;
};

struct CouponPeriodFacts {
  double coupon_count;  // N
  double period_days;   // E
  double accrued_days;  // A
  double days_to_next;  // DSC
  double frequency;
};

// The coupon dates around settlement, walking back from maturity.
core::CellResult<CouponSchedule> coupon_schedule(double settlement, double maturity, int frequency);
core::CellResult<CouponPeriodFacts> coupon_period_facts(double settlement, double maturity, int frequency,
                                                        DayCountBasis basis);
// The date `months_back` months before an anchor date (after it when
// negative): on the last day of its month when `month_end`, else on the
// anchor's day cut to the month's length. #NUM! outside the years 1900 to 9999.
core::CellResult<double> coupon_date_before(const CivilDate& anchor, bool month_end, int64_t months_back);

}  // namespace functions
