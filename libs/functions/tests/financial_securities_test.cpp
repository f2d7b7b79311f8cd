/*
 * Checks day counts, coupon schedules, and the prices, yields and accrued interest of securities,
 * and ends with euro conversion. The day-count helpers are called directly, while the worksheet
 * functions are reached by name through tables or single calls. Expected values are known results,
 * formulas written out in the row, or round trips in which a computed price is fed back into the
 * matching yield function. Dates are passed as serial numbers, so the named constants and the bare
 * five-digit arguments are the same kind of value.
 */
#include <gtest/gtest.h>

#include <vector>

#include "function_cases.h"
#include "functions/financial/day_counts.h"
#include "testsupport/testing/thread_cpu_time.h"

namespace financial_securities_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::DayCountBasis;
using functions::FunctionArg;

const Value kNum = err(CellError::Num);
const Value kValue = err(CellError::Value);
constexpr double kTol = 1e-9;

// Serials of the dates used below.
constexpr double k2007Jan25 = 39107, k2008Nov15 = 39767, k2008Feb15 = 39493, k2017Nov15 = 43054;
// These lie at month ends and around February 29, where the day-count conventions differ from one
// another.
constexpr double k2015Jan29 = 42033, k2015Jan30 = 42034, k2015Jan31 = 42035, k2015Feb28 = 42063,
                 k2015Mar01 = 42064, k2015Mar31 = 42094, k2016Jan01 = 42370, k2016Feb28 = 42428,
                 k2016Feb29 = 42429, k2016Dec31 = 42735;
constexpr double k2018Aug31 = 43343, k2018Sep30 = 43373, k2019Feb28 = 43524, k2019Mar30 = 43554,
                 k2019Mar31 = 43555, k2019Aug30 = 43707, k2020Feb28 = 43889;

TEST(DayCounts, ThirtyThreeSixtyAndYearFractions) {
  using functions::basis_year_fraction;
  using functions::coupon_days;
  using functions::days_30_360_us;
  // The US rule turns a start on the 31st into the 30th, and cuts an end on the 31st only if the
  // start is then the 30th. January 31 and 30 therefore give 60, while January 29 keeps the 31 and
  // gives 2 × 30 + 2 = 62.
  EXPECT_EQ(days_30_360_us(k2015Jan31, k2015Mar31).value(), 60);
  EXPECT_EQ(days_30_360_us(k2015Jan30, k2015Mar31).value(), 60);
  EXPECT_EQ(days_30_360_us(k2015Jan29, k2015Mar31).value(), 62);
  // The last day of February counts as the 30th when it is the start, so the end is cut to 30 as
  // well and exactly one month remains.
  EXPECT_EQ(days_30_360_us(k2015Feb28, k2015Mar31).value(), 30);
  EXPECT_EQ(coupon_days(k2015Jan31, k2015Mar31, DayCountBasis::European30_360).value(), 60);
  // The European rule cuts the end whatever the start is: 2 × 30 + 1 = 61, against 62 under the US
  // rule. The actual count on the next line is also 61, but only by coincidence of these dates.
  EXPECT_EQ(coupon_days(k2015Jan29, k2015Mar31, DayCountBasis::European30_360).value(), 61);
  EXPECT_EQ(coupon_days(k2015Jan29, k2015Mar31, DayCountBasis::Actual360).value(), 61);
  EXPECT_EQ(basis_year_fraction(k2016Jan01, k2016Dec31, DayCountBasis::ActualActual).value(), 365.0 / 366);
  // Within a span of at most a year the divisor is 366 if February 29 is covered. Ending on that
  // day gives 365 / 366; ending one day earlier gives 364 / 365.
  EXPECT_EQ(basis_year_fraction(k2015Mar01, k2016Feb29, DayCountBasis::ActualActual).value(), 365.0 / 366);
  EXPECT_EQ(basis_year_fraction(k2015Mar01, k2016Feb28, DayCountBasis::ActualActual).value(), 364.0 / 365);
  // Reversed dates give the same fraction as the ordered pair, not a negative one.
  EXPECT_EQ(basis_year_fraction(k2016Dec31, k2016Jan01, DayCountBasis::ActualActual).value(), 365.0 / 366);
  // Across several calendar years: the average length of those years.
  EXPECT_EQ(basis_year_fraction(k2015Jan31, k2016Dec31, DayCountBasis::ActualActual).value(),
            (k2016Dec31 - k2015Jan31) / (731.0 / 2));
  // The last valid serial is 2958465, so the end of its year, 2958466, is no longer a date. The
  // average over 9998 and 9999 must still come out as 730 / 2 = 365.
  EXPECT_EQ(basis_year_fraction(2958000, 2958465, DayCountBasis::ActualActual).value(),
            465.0 / ((2958466.0 - 2957736.0) / 2));
  EXPECT_FALSE(days_30_360_us(-1, 5).ok());
}

// Coupon dates are counted back from maturity in whole months. For maturity 2008-11-15 twice a
// year, settlement 2007-01-25 lies between serials 39036 and 39217: 71 days gone, 110 to come, 181
// in the period, and 4 coupons left. Under basis 2 the period is 360 / 2 = 180 although 110 days
// still remain, so the two parts need not add up to it.
TEST(CouponDates, SchedulesAtMonthEndsAndInFebruary) {
  expect_function_cases({
      {"COUPDAYBS", numbers({k2007Jan25, k2008Nov15, 2, 1}), num(71)},
      {"COUPDAYS", numbers({k2007Jan25, k2008Nov15, 2, 1}), num(181)},
      {"COUPDAYSNC", numbers({k2007Jan25, k2008Nov15, 2, 1}), num(110)},
      {"COUPNCD", numbers({k2007Jan25, k2008Nov15, 2, 1}), num(39217)},
      {"COUPPCD", numbers({k2007Jan25, k2008Nov15, 2, 1}), num(39036)},
      {"COUPNUM", numbers({k2007Jan25, k2008Nov15, 2, 1}), num(4)},
      // Month ends stay month ends; other days are cut to the month.
      {"COUPPCD", numbers({k2018Sep30 + 10, k2019Mar31, 2}), num(k2018Sep30)},
      {"COUPPCD", numbers({k2018Sep30 + 10, k2019Mar30, 2}), num(k2018Sep30)},
      {"COUPNCD", numbers({k2018Sep30 + 10, k2019Aug30, 2}), num(k2019Feb28)},
      {"COUPPCD", numbers({k2018Aug31 + 1, k2019Feb28, 2}), num(k2018Aug31)},
      // Settlement on a coupon date.
      {"COUPPCD", numbers({k2018Sep30, k2019Mar31, 2}), num(k2018Sep30)},
      {"COUPDAYBS", numbers({k2018Sep30, k2019Mar31, 2}), num(0)},
      {"COUPNCD", numbers({k2018Sep30, k2019Mar31, 2}), num(k2019Mar31)},
      {"COUPNUM", numbers({k2019Mar31 - 1, k2019Mar31, 2}), num(1)},
      {"COUPNUM", numbers({k2019Mar31, k2019Mar31, 2}), kNum},
      {"COUPNUM", numbers({k2019Mar30, k2019Mar31, 3}), kNum},
      // Truncation of frequency and basis; basis bounds.
      {"COUPNUM", numbers({k2007Jan25, k2008Nov15, 2.7, 4.9}), num(4)},
      {"COUPNUM", numbers({k2007Jan25, k2008Nov15, 2, 5}), kNum},
      {"COUPNUM", numbers({k2007Jan25, k2008Nov15, 2, -1}), kNum},
      {"COUPNUM", numbers({k2007Jan25, k2008Nov15, 1e300}), kNum},
      {"COUPNUM",
       {direct(num(k2007Jan25)), direct(num(k2008Nov15)), direct(num(2)), direct(empty())},
       num(4)},
      {"COUPDAYS", numbers({k2007Jan25, k2008Nov15, 2, 2}), num(180)},
      {"COUPDAYS", numbers({k2007Jan25, k2008Nov15, 2, 3}), num(182.5)},
      {"COUPDAYSNC", numbers({k2007Jan25, k2008Nov15, 2, 2}), num(110)},
      // A settlement past the last day of 9999 fails before a later error is read.
      {"COUPNUM", {direct(num(2958466)), direct(err(CellError::NA)), direct(num(2))}, kNum},
      {"COUPNUM", {direct(err(CellError::Ref)), direct(num(1e300)), direct(num(2))}, err(CellError::Ref)},
      {"COUPNUM", {direct(txt("2007-01-25")), direct(txt("2008-11-15")), direct(num(2))}, num(4)},
  });
}

// Arguments are read left to right and each is checked as it is read.
TEST(CouponDates, ReadingOrder) {
  // Which error comes out shows the order of the checks. In the third row the frequency 3 fails
  // before the error in the basis is read; in the second the text rate fails before the frequency.
  // The 1e300 arguments must be refused as numbers too large to become an integer.
  expect_function_cases({
      {"PRICE",
       {direct(num(2958466)), direct(err(CellError::NA)), direct(num(0.05)), direct(num(0.05)),
        direct(num(100)), direct(num(2))},
       kNum},
      {"PRICE",
       {direct(num(k2008Feb15)), direct(num(k2017Nov15)), direct(txt("x")), direct(num(0.05)),
        direct(num(100)), direct(num(3))},
       kValue},
      {"PRICE",
       {direct(num(k2008Feb15)), direct(num(k2017Nov15)), direct(num(0.05)), direct(num(0.05)),
        direct(num(100)), direct(num(3)), direct(err(CellError::Ref))},
       kNum},
      {"PRICE", numbers({k2017Nov15, k2008Feb15, -1, 0.05, 100, 2, 9}), kNum},
      {"ACCRINT", numbers({39508, 39691, 39569, 0.1, 1000, 2, 1e300}), kNum},
      {"AMORDEGRC", numbers({2400, 39679, 39813, 300, 1e300, 0.15, 1}), kNum},
      {"DEC2BIN", numbers({5, 1e300}), kNum},
  });
}

// The financial functions count in the 1900 date system whatever the
// workbook's system.
TEST(CouponDates, SameResultsInThe1904System) {
  const functions::FunctionSpec* spec = functions::find_function("COUPNCD");
  std::vector<FunctionArg> args = numbers({k2007Jan25, k2008Nov15, 2, 1});
  FakeContext context;
  // The two date systems number the same day differently, so a function that followed this flag
  // would not return 39217, the result of the same arguments in the schedule table.
  context.uses_1904 = true;
  EXPECT_EQ(functions::invoke_checked(*spec, args, context), num(39217));
}

// Serial 91 is 1900-03-31, itself a quarterly coupon date for a maturity on 9999-12-31. From there
// 8100 years hold 32400 quarter ends, less the one on settlement, which makes 32399.
TEST(CouponDates, WholeRangeOfDates) {
  const double start = testsupport::thread_cpu_seconds();
  expect_function_cases({
      // The coupon on or before settlement would fall in 1899.
      {"COUPNUM", numbers({0, 2958465, 4}), kNum},
      {"COUPNUM", numbers({91, 2958465, 4}), num(32399)},
      {"COUPPCD", numbers({91, 2958465, 4}), num(91)},
  });
  // Discounting over 32399 coupons may end in a number or in kNum; the point here is that it ends
  // within the time limit below.
  Value price = call_numbers("PRICE", {91, 2958465, 0.05, 0.05, 100, 4});
  EXPECT_TRUE(price.is_number() || price == kNum);
  EXPECT_LT(testsupport::thread_cpu_seconds() - start, 2.0);
}

// Each formula is simple interest over a day-count fraction. PRICEDISC is 100 × (1 - 0.0525 × 14 /
// 360) = 99.7958. RECEIVED divides by 1 - discount × fraction, so a discount of 4 over 90 / 360
// makes the divisor 0 and must give kNum. PRICEMAT at a zero yield is par plus the interest of the
// 58 days left to maturity.
TEST(Securities, DiscountedAndTreasuryBills) {
  expect_function_cases({
      {"DISC", numbers({39107, 39248, 97.975, 100, 1}), num(0.052420213), 1e-9},
      {"DISC", numbers({39107, 39107, 97.975, 100, 1}), kNum},
      {"DISC", numbers({39107, 39248, 0, 100, 1}), kNum},
      {"PRICEDISC", numbers({39494, 39508, 0.0525, 100, 2}), num(99.79583333333333), kTol},
      {"YIELDDISC", numbers({39494, 39508, 99.795, 100, 2}), num(0.05282257198685834), kTol},
      {"INTRATE", numbers({39493, 39583, 1000000, 1014420, 2}), num(0.05768), kTol},
      {"RECEIVED", numbers({39493, 39583, 1000000, 0.0575, 2}), num(1014584.6544071021), kTol},
      {"RECEIVED", numbers({39493, 39583, 1000000, 4, 2}), kNum},
      // Basis 1 divides by the length of the settlement's year.
      {"DISC", numbers({k2016Jan01, k2016Jan01 + 366, 90, 100, 1}), num(0.1), kTol},
      {"TBILLPRICE", numbers({39538, 39600, 0.09}), num(98.45), kTol},
      {"TBILLYIELD", numbers({39538, 39600, 98.45}), num(0.09141696292534264), kTol},
      {"TBILLEQ", numbers({39538, 39600, 0.0914}), num(0.094151494), 1e-9},
      // One year exactly is accepted, one day more is not; from February 29
      // the limit is February 28.
      {"TBILLPRICE", numbers({k2015Mar01, k2015Mar01 + 366, 0.01}), num(100 * (1 - 0.01 * 366 / 360)), kTol},
      {"TBILLPRICE", numbers({k2015Mar01, k2015Mar01 + 367, 0.01}), kNum},
      {"TBILLPRICE", numbers({k2016Feb29, k2016Feb29 + 365, 0.01}), num(100 * (1 - 0.01 * 365 / 360)), kTol},
      {"TBILLPRICE", numbers({k2016Feb29, k2016Feb29 + 366, 0.01}), kNum},
      {"TBILLEQ", numbers({39538, 39538 + 182, 0.05}), num(365 * 0.05 / (360 - 182 * 0.05)), kTol},
      {"PRICEMAT", numbers({39493, 39551, 39397, 0.061, 0.061, 0}), num(99.98449887555694), kTol},
      {"PRICEMAT", numbers({39493, 39551, 39493, 0.061, 0.061, 0}), kNum},
      {"PRICEMAT", numbers({39493, 39551, 39397, 0.061, 0, 0}), num(100 + 0.061 * 100 * (154.0 - 96) / 360),
       kTol},
      {"YIELDMAT", numbers({39522, 39755, 39394, 0.0625, 100.0123, 0}), num(0.06095433369153867), kTol},
      {"YIELDMAT", numbers({39522, 39755, 39394, 0.0625, 0, 0}), kNum},
  });
}

// A par value that is left out or passed as a direct empty counts as 1000, but a reference to an
// empty cell gives kNum. ACCRINT from issue 39508 covers 60 of 360 days, so 1000 × 0.1 / 6 =
// 16.67; four days later it is 56 days and 15.56.
TEST(Securities, AccruedInterest) {
  expect_function_cases({
      {"ACCRINTM", numbers({39539, 39614, 0.1, 1000, 3}), num(20.547945205479451), kTol},
      {"ACCRINTM", numbers({39539, 39614, 0.1}), num(20.555555555555557), kTol},
      {"ACCRINTM",
       {direct(num(39539)), direct(num(39614)), direct(num(0.1)), direct(empty()), direct(num(0))},
       num(20.555555555555557),
       kTol},
      {"ACCRINTM", {direct(num(39539)), direct(num(39614)), direct(num(0.1)), referenced(empty())}, kNum},
      {"ACCRINT", numbers({39508, 39691, 39569, 0.1, 1000, 2, 0}), num(16.666666666666668), kTol},
      {"ACCRINT", numbers({39512, 39691, 39569, 0.1, 1000, 2, 0}), num(15.555555555555555), kTol},
      {"ACCRINT", numbers({39508, 39691, 39569, 0.1, 1000, 2, 0, 0}), num(16.666666666666668), kTol},
      {"ACCRINT", numbers({39569, 39691, 39508, 0.1, 1000, 2, 0}), kNum},
  });
  // With calc_method FALSE and the first interest date before settlement,
  // interest accrues only from the last coupon date.
  Value from_issue = call_numbers("ACCRINT", {39448, 39538, 39700, 0.1, 1000, 4, 0, 1});
  // Only the last argument differs from the call above, so the gap between the results is the two
  // full quarters before the last coupon: 69.17 against 19.17.
  Value from_coupon = call_numbers("ACCRINT", {39448, 39538, 39700, 0.1, 1000, 4, 0, 0});
  ASSERT_TRUE(from_issue.is_number() && from_coupon.is_number());
  // Coupons on Mar 31, Jun 30 and Sep 30 2008; issue 2008-01-01, settlement
  // 2008-09-09: 90 + 90 + 69 days of 30/360 over 90-day periods.
  EXPECT_NEAR(from_issue.as_number(), 1000 * 0.1 / 4 * (1 + 1 + 69.0 / 90), 1e-9);
  EXPECT_NEAR(from_coupon.as_number(), 1000 * 0.1 / 4 * 69.0 / 90, 1e-9);
}

// MDURATION is DURATION divided by 1 + yield / frequency: 5.99377 / 1.045 = 5.73567. At a zero
// yield the divisor is 1, which is why the last check can ask for equal results.
TEST(Bonds, PriceYieldAndDuration) {
  expect_function_cases({
      {"PRICE", numbers({k2008Feb15, k2017Nov15, 0.0575, 0.065, 100, 2, 0}), num(94.63436162132213), kTol},
      {"PRICE", numbers({k2008Feb15, k2017Nov15, -0.01, 0.065, 100, 2, 0}), kNum},
      {"PRICE", numbers({k2008Feb15, k2017Nov15, 0.0575, 0.065, 0, 2, 0}), kNum},
      {"YIELD", numbers({39493, 42689, 0.0575, 95.04287, 100, 2, 0}), num(0.065000000), 1e-8},
      {"YIELD", numbers({39493, 42689, 0.0575, 0, 100, 2, 0}), kNum},
      {"DURATION", numbers({39448, 42370, 0.08, 0.09, 2, 1}), num(5.993774955545), 1e-9},
      {"MDURATION", numbers({39448, 42370, 0.08, 0.09, 2, 1}), num(5.735669813), 1e-9},
      {"DURATION", numbers({39448, 42370, 0.08, -0.09, 2, 1}), kNum},
  });
  // Settlement in the last period: the simple-interest price and the
  // closed-form yield invert each other exactly.
  Value last = call_numbers("PRICE", {43000, 43054, 0.05, 0.04, 100, 2});
  ASSERT_TRUE(last.is_number());
  Value back = call_numbers("YIELD", {43000, 43054, 0.05, last.as_number(), 100, 2});
  ASSERT_TRUE(back.is_number());
  EXPECT_NEAR(back.as_number(), 0.04, 1e-12);
  // Round trip through the bisection, including a negative yield.
  for (double y : {0.0, 0.03, 0.25, -0.02}) {
    std::vector<FunctionArg> args = numbers({k2008Feb15, k2017Nov15, 0.0575, 0, 100, 2, 1});
    // Slot 3 is the yield in PRICE and the price in YIELD; the 0 above only holds its place.
    args[3] = direct(num(y));
    Value price = call("PRICE", args);
    ASSERT_TRUE(price.is_number() || y < 0);
    // PRICE refuses a negative yield, so there is no price to feed back and the round trip ends
    // here.
    if (y < 0) {
      EXPECT_EQ(price, kNum);
      continue;
    }
    Value yield = call_numbers("YIELD", {k2008Feb15, k2017Nov15, 0.0575, price.as_number(), 100, 2, 1});
    ASSERT_TRUE(yield.is_number());
    EXPECT_NEAR(yield.as_number(), y, 1e-10);
  }
  // A price above the undiscounted flows needs a negative yield.
  Value negative = call_numbers("YIELD", {k2008Feb15, k2017Nov15, 0.0575, 170, 100, 2, 1});
  // The flows are 20 coupons of 2.875 plus 100, or 157.5 before any discounting. A price of 170 is
  // above that, so YIELD must search below zero, although PRICE accepts no such yield as input.
  ASSERT_TRUE(negative.is_number());
  EXPECT_LT(negative.as_number(), 0);
  // Settled on a coupon date nothing is accrued, and no yield up to 2^60
  // brings the price that low.
  EXPECT_EQ(call_numbers("YIELD", {39583, k2017Nov15, 0.0575, 1e-300, 100, 2, 1}), kNum);
  // With a zero yield the duration is the flow-weighted average time.
  EXPECT_EQ(call_numbers("DURATION", {39448, 42370, 0.08, 0, 2, 1}),
            call_numbers("MDURATION", {39448, 42370, 0.08, 0, 2, 1}));
}

// The rows that give kNum sit on the limits of the date order: settlement on the issue date, first
// coupon on maturity, and settlement on the last interest date are refused, so the order is
// strict.
TEST(Bonds, OddPeriods) {
  expect_function_cases({
      {"ODDFPRICE", numbers({39763, 44256, 39736, 39873, 0.0785, 0.0625, 100, 2, 1}), num(113.597717474079),
       1e-9},
      {"ODDFYIELD", numbers({39763, 44256, 39736, 39873, 0.0575, 84.5, 100, 2, 0}), num(0.0772455415972989),
       1e-9},
      {"ODDLPRICE", numbers({39485, 39614, 39370, 0.0375, 0.0405, 100, 2, 0}), num(99.8782860147213), 1e-9},
      {"ODDLYIELD", numbers({39558, 39614, 39440, 0.0375, 99.875, 100, 2, 0}), num(0.0451922356291692), 1e-9},
      {"ODDFPRICE", numbers({39763, 44256, 39763, 39873, 0.0785, 0.0625, 100, 2, 1}), kNum},
      {"ODDFPRICE", numbers({39763, 44256, 39736, 44256, 0.0785, 0.0625, 100, 2, 1}), kNum},
      {"ODDLPRICE", numbers({39485, 39614, 39485, 0.0375, 0.0405, 100, 2, 0}), kNum},
      {"ODDLYIELD", numbers({39558, 39614, 39440, 0.0375, 0, 100, 2, 0}), kNum},
  });
  // The yield search goes through the price formula itself.
  Value price = call_numbers("ODDFPRICE", {39763, 44256, 39736, 39873, 0.0785, 0.0625, 100, 2, 1});
  ASSERT_TRUE(price.is_number());
  // The arguments are those of the price call with the price in place of the yield 0.0625, which
  // must come back.
  Value yield = call_numbers("ODDFYIELD", {39763, 44256, 39736, 39873, 0.0785, price.as_number(), 100, 2, 1});
  ASSERT_TRUE(yield.is_number());
  EXPECT_NEAR(yield.as_number(), 0.0625, 1e-10);
  // A long odd first period, issue in 1900: bounded walk.
  EXPECT_TRUE(call_numbers("ODDFPRICE", {2900000, 2958000, 400, 2950000, 0.05, 0.05, 100, 4}).is_number());
}

TEST(Euro, ConversionAndTriangulation) {
  auto euro = [](double n, const char* from, const char* to) {
    return std::vector<FunctionArg>{direct(num(n)), direct(txt(from)), direct(txt(to))};
  };
  // The list is taken by value and extended with the optional arguments, first the full-precision
  // flag, then the triangulation precision.
  auto with = [](std::vector<FunctionArg> args, std::initializer_list<Value> more) {
    for (const Value& v : more) args.push_back(direct(v));
    return args;
  };
  // Without the flag the result is rounded to the target currency: 1.95583 becomes 1.96 for DEM.
  // The precision counts significant digits of the intermediate euro amount: 100 FRF is 15.2449
  // euro, which 3 digits make 15.2, and 15.2 × 1.95583 gives 29.73 where the unrounded way gives
  // 29.82. Converting a currency to itself returns the amount unrounded, yet a precision of 2 is
  // still refused.
  expect_function_cases({
      {"EUROCONVERT", euro(1, "EUR", "DEM"), num(1.96)},
      {"EUROCONVERT", with(euro(1, "EUR", "DEM"), {boolean(true)}), num(1.95583)},
      {"EUROCONVERT", euro(1, " dem ", "EUR"), num(0.51)},
      {"EUROCONVERT", euro(1, "USD", "EUR"), kValue},
      {"EUROCONVERT", with(euro(100, "FRF", "DEM"), {boolean(false), num(3)}), num(29.73)},
      {"EUROCONVERT", with(euro(100, "FRF", "DEM"), {boolean(false), num(3.9)}), num(29.73)},
      {"EUROCONVERT", with(euro(100, "FRF", "DEM"), {boolean(false), num(2)}), kValue},
      {"EUROCONVERT", with(euro(100, "FRF", "DEM"), {boolean(false), num(20)}),
       call("EUROCONVERT", with(euro(100, "FRF", "DEM"), {boolean(false), num(17)}))},
      {"EUROCONVERT", with(euro(100, "FRF", "DEM"), {boolean(false), empty()}), num(29.82)},
      {"EUROCONVERT", euro(1.2345, "DEM", "DEM"), num(1.2345)},
      {"EUROCONVERT", with(euro(1.2345, "DEM", "DEM"), {boolean(false), num(2)}), kValue},
      {"EUROCONVERT", with(euro(10, "EUR", "DEM"), {boolean(true), num(3)}), num(19.5583)},
      {"EUROCONVERT", euro(1000, "EUR", "ITL"), num(1936270)},
      {"EUROCONVERT", euro(1, "EUR", "BEF"), num(40)},
      // An error value in any argument wins over a code not in the table
      // and over a precision below 3, whichever argument holds them.
      {"EUROCONVERT", {direct(num(2)), direct(num(2)), direct(err(CellError::Div0))}, err(CellError::Div0)},
      {"EUROCONVERT",
       {direct(num(2)), direct(txt("USD")), direct(txt("EUR")), direct(err(CellError::NA))},
       err(CellError::NA)},
      {"EUROCONVERT", with(euro(1, "XYZ", "DEM"), {boolean(false), err(CellError::Num)}), kNum},
      {"EUROCONVERT", with(euro(1, "EUR", "DEM"), {err(CellError::Ref), num(2)}), err(CellError::Ref)},
      {"EUROCONVERT",
       {direct(err(CellError::Null)), direct(txt("USD")), direct(err(CellError::NA))},
       err(CellError::Null)},
  });
  // The category is part of what is registered for a function: EUROCONVERT belongs to the add-in
  // group, unlike PMT.
  EXPECT_EQ(functions::find_function("EUROCONVERT")->category, functions::FunctionCategory::AddIn);
  EXPECT_EQ(functions::find_function("PMT")->category, functions::FunctionCategory::Financial);
}

}  // namespace financial_securities_test
