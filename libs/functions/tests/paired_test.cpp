/*
 * Tests the functions that read two lists as pairs of numbers: correlation, regression line,
 * forecast and covariance. The wanted values come from sums of squared deviations worked by hand,
 * first on a plain line, then on lists with text, errors or unequal shapes, then on data that
 * leaves no line to fit. The line functions take y before x, and FORECAST puts the x to predict in
 * front of both.
 */
#include <gtest/gtest.h>

#include <vector>

#include "stats_expect.h"

namespace paired_test {

using namespace functions::testing;
using core::CellError;
using functions::FunctionArg;

struct Case {
  const char* name;
  std::vector<FunctionArg> args;
  Want want;
  const char* note;
};

void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_TRUE(matches(call(c.name, c.args), c.want)) << c.name << ": " << c.note;
}

// x = 1..5 against y = 2, 4, 5, 4, 5: means 3 and 4, Sxx = 10, Syy = 6,
// Sxy = 6.
FunctionArg xs() { return numbers_column({1, 2, 3, 4, 5}); }
FunctionArg ys() { return numbers_column({2, 4, 5, 4, 5}); }

// Swapping the lists matters for the line functions: SLOPE is Sxy / Sxx = 6 / 10, and with x and y
// exchanged it would be 6 / 6 = 1. COVARIANCE.P divides Sxy by the 5 pairs, COVARIANCE.S by 4.
// FORECAST at 6 is 2.2 + 0.6 * 6 = 5.8.
TEST(PairedSamples, HandComputedLine) {
  expect_cases({
      {"CORREL", {xs(), ys()}, 0.7745966692414834, "6 / sqrt(60)"},
      {"PEARSON", {ys(), xs()}, 0.7745966692414834, "symmetric"},
      {"RSQ", {ys(), xs()}, 0.6, ""},
      {"SLOPE", {ys(), xs()}, 0.6, ""},
      {"INTERCEPT", {ys(), xs()}, 2.2, "4 - 0.6 * 3"},
      {"STEYX", {ys(), xs()}, 0.8944271909999159, "sqrt((6 - 3.6) / 3)"},
      {"FORECAST", {direct(num(6)), ys(), xs()}, 5.8, ""},
      {"FORECAST.LINEAR", {direct(num(-1)), ys(), xs()}, 1.6, ""},
      {"COVARIANCE.P", {xs(), ys()}, 1.2, ""},
      {"COVAR", {xs(), ys()}, 1.2, ""},
      {"COVARIANCE.S", {xs(), ys()}, 1.5, ""},
  });
}

TEST(PairedSamples, PairingShapesTextAndErrors) {
  FunctionArg with_text = column({num(1), txt("t"), num(3), num(4)});
  // The 9 lies off the line y = 2x that the other three pairs follow, so keeping its pair would
  // move the slope away from 2.
  FunctionArg partner = numbers_column({2, 9, 6, 8});
  // Values pair by position, and a text or logical on either side removes the whole pair. Errors
  // are looked for position by position, the first list before the second: #NUM! at position 1 of
  // the second list beats #REF! at position 3 of the first.
  expect_cases({
      {"CORREL", {numbers_column({1, 2, 3}), numbers_column({2, 4, 6})}, 1.0, ""},
      {"CORREL", {numbers_column({1, 2, 3}), numbers_column({5, 5, 5})}, CellError::Div0, "no spread"},
      {"CORREL", {numbers_column({1, 2, 3}), numbers_column({1, 2})}, CellError::NA, "different counts"},
      {"CORREL",
       {numbers_row({1, 2, 3, 4}), numbers_column({2, 4, 5, 4})},
       0.7181848464596079,
       "a row pairs with a column: 3.5 / sqrt(5 * 4.75)"},
      // 2x3 and 3x2 pair in row-major order: x = 1..6, y = 2, 1, 4, 3, 6, 5.
      {"COVARIANCE.P",
       {direct(grid(2, 3, {num(1), num(2), num(3), num(4), num(5), num(6)})),
        direct(grid(3, 2, {num(2), num(1), num(4), num(3), num(6), num(5)}))},
       29.0 / 12,
       "Sxy = 14.5"},
      {"SLOPE", {partner, with_text}, 2.0, "the text drops the pair (t, 9)"},
      {"INTERCEPT", {partner, with_text}, 0.0, ""},
      {"CORREL",
       {with_text, column({num(1), boolean(true), num(2), num(3)})},
       0.98198050606196574,
       "a logical drops its pair: (1, 1), (3, 2), (4, 3) give 9 / sqrt(84)"},
      {"CORREL",
       {column({num(1), txt("t"), num(3)}), column({num(2), err(CellError::NA), num(4)})},
       CellError::NA,
       "an error beside text"},
      {"CORREL",
       {column({num(1), err(CellError::Div0)}), column({num(2), err(CellError::NA)})},
       CellError::Div0,
       "the first argument's error"},
      {"CORREL",
       {column({num(1), num(2), err(CellError::Ref)}), column({err(CellError::Num), num(2), num(3)})},
       CellError::Num,
       "the first position with an error"},
      {"SLOPE", {partner, direct(err(CellError::Name))}, CellError::Name, "an error argument is not a list of one"},
      {"CORREL",
       {direct(err(CellError::Ref)), direct(err(CellError::Name))},
       CellError::Ref,
       "the first error argument"},
      {"COVARIANCE.S", {direct(num(1)), direct(num(2))}, CellError::Div0, "one pair"},
      {"COVARIANCE.P", {direct(num(1)), direct(num(2))}, 0.0, "one pair"},
      {"COVARIANCE.P", {column({txt("a")}), column({txt("b")})}, CellError::Div0, "no pairs"},
      {"COVARIANCE.S", {direct(txt("1")), direct(txt("2"))}, CellError::Div0, "text is never read"},
  });
}

// A slope needs spread in x, since it divides by Sxx. STEYX divides by n - 2, so two pairs give
// #DIV/0! while three points on a line give 0. A text x in FORECAST is reported even when the
// lists differ in length, which alone would be #N/A.
TEST(PairedSamples, DegenerateLines) {
  auto line_y = [] { return numbers_column({2, 4, 6}); };
  auto line_x = [] { return numbers_column({1, 2, 3}); };
  expect_cases({
      {"SLOPE", {line_y(), line_x()}, 2.0, ""},
      {"INTERCEPT", {line_y(), line_x()}, 0.0, ""},
      {"SLOPE", {line_y(), numbers_column({2, 2, 2})}, CellError::Div0, "all x equal"},
      {"INTERCEPT", {line_y(), numbers_column({2, 2, 2})}, CellError::Div0, ""},
      {"SLOPE", {column({txt("a")}), column({txt("b")})}, CellError::Div0, "no pairs"},
      {"STEYX", {numbers_column({1, 3}), numbers_column({1, 2})}, CellError::Div0, "two pairs"},
      {"STEYX", {line_y(), line_x()}, 0.0, "three points on a line"},
      {"RSQ", {direct(num(1)), direct(num(1))}, CellError::Div0, ""},
      {"FORECAST", {direct(num(4)), line_y(), line_x()}, 8.0, ""},
      {"FORECAST", {direct(txt("x")), line_y(), line_x()}, CellError::Value, ""},
      {"FORECAST", {direct(txt("x")), line_y(), numbers_column({1})}, CellError::Value, "x is read first"},
      {"FORECAST", {direct(num(4)), line_y(), numbers_column({5, 5, 5})}, CellError::Div0, ""},
  });
  // x lifts: one forecast per element.
  EXPECT_TRUE(matches_array(call("FORECAST", {direct(grid(1, 2, {num(4), num(5)})), line_y(), line_x()}), 1,
                            2, {8.0, 10.0}));
}

}  // namespace paired_test
