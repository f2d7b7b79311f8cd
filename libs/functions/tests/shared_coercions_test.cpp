// Coercions every family shares, seen through functions of several
// families: other spreadsheet programs answer these calls otherwise, so the
// rules here are pinned where each family applies them.

#include <gtest/gtest.h>

#include <vector>

#include "function_cases.h"

namespace {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::FunctionArg;

FunctionArg n(double x) { return direct(num(x)); }
FunctionArg t(std::string_view s) { return direct(txt(s)); }

const Value kValue = err(CellError::Value);

// The name of a logical, written as text, is no number wherever a number is
// read: the number reader accepts digits, dates and times, not TRUE.
TEST(SharedCoercions, LogicalNamesAreNoNumbers) {
  expect_function_cases({
      {"ABS", {t("TRUE")}, kValue},
      {"ATAN2", {t("TRUE"), n(2)}, kValue},
      {"EDATE", {n(2), t("TRUE")}, kValue},
      {"PMT", {n(2), n(2), t("TRUE")}, kValue},
      {"SYD", {t("TRUE"), n(2), n(2), n(2)}, kValue},
      {"FIND", {t("abc"), t("abc"), t("TRUE")}, kValue},
      {"LOGNORM.DIST", {t("false"), n(2), n(2), n(1)}, kValue},
      // The same text reads as a logical where a logical is read.
      {"AND", {t("TRUE")}, boolean(true)},
      {"IMABS", {direct(boolean(true))}, kValue},
  });
}

// A single value where a range or an array is read is a table of one cell,
// not a refusal: it is searched, counted or paired like any one-cell range.
TEST(SharedCoercions, SingleValuesAreOneCellTables) {
  expect_function_cases({
      {"COUNTIF", {n(0), n(2)}, num(0)},
      {"COUNTIF", {n(2), n(2)}, num(1)},
      {"SUMIF", {n(2), n(2), n(59)}, num(59)},
      {"MINIFS", {n(61), n(2), n(2)}, num(61)},
      {"AVERAGEIF", {n(0), n(2)}, err(CellError::Div0)},
      {"COUNTBLANK", {n(0)}, num(0)},
      {"RANK.EQ", {n(2), n(2)}, num(1)},
      {"RANK.EQ", {n(0), n(2)}, err(CellError::NA)},
      {"COVARIANCE.S", {n(0), n(2)}, err(CellError::Div0)},
      {"T.TEST", {n(0), n(2), n(2), n(2)}, err(CellError::Div0)},
      {"DSUM", {constant(2, 2, {1, 2, 3, 4}), n(2), n(2)}, num(4)},
      {"SUMXMY2", {constant(2, 2, {1, 2, 3, 4}), n(2)}, err(CellError::NA)},
  });
}

}  // namespace
