// The maths and trigonometry rows: sums, rounding, powers, combinatorics,
// radix and matrix functions, trigonometry and the conditional aggregates.

#include <array>
#include <cstdint>
#include <iterator>
#include <vector>

#include "functions/function_entry.h"
#include "functions/math/combinatorics.h"
#include "functions/math/conditional_aggregates.h"
#include "functions/math/matrices.h"
#include "functions/math/numerals.h"
#include "functions/math/powers_logs.h"
#include "functions/math/rounding_functions.h"
#include "functions/math/sums.h"
#include "functions/math/trigonometry.h"
#include "functions/module_tables.h"
#include "functions/table_arg_kinds.h"

namespace functions {
namespace math_rows {

// Criteria functions list all 256 positions a call can have, so that every
// criterion is scalar (and lifts) and every range is taken whole, for any
// number of (range, criterion) pairs starting at position `first`.
constexpr std::array<uint8_t, 256> criteria_pair_kinds(size_t first) {
  // Every element starts at zero, and the loop below writes only from `first` onwards. For SUMIFS
  // and its relatives `first` is 1, so position 0, the range that is summed, averaged or searched,
  // keeps this zero as its kind. Zero therefore has to stand for an argument taken whole; if the
  // numbering of the kinds changed, position 0 would need an assignment of its own. With `first`
  // at 0 the loop writes every element and the initial zeros do not matter.
  std::array<uint8_t, 256> kinds{};
  // The distance from `first` decides the kind: even is a range, odd is its criterion. With
  // `first` 1, the call SUMIFS(A1:A9, B1:B9, ">5", C1:C9, "x") has positions 1 and 3 whole and
  // positions 2 and 4 scalar. With `first` 0, COUNTIFS(B1:B9, ">5") has position 0 whole and
  // position 1 scalar. The subtraction is unsigned but cannot wrap, because i starts at `first`.
  // Testing the parity of i alone would be right for COUNTIFS and would swap ranges and criteria
  // for SUMIFS.
  for (size_t i = first; i < kinds.size(); ++i) kinds[i] = (i - first) % 2 == 1 ? kArgScalar : kArgWhole;
  // The array goes back by value, and both callers below use it to initialise constexpr variables,
  // so the loop runs during compilation and costs nothing at startup. Positions past the arguments
  // of a real call are filled as well, since the pattern cannot know how many pairs will come. The
  // last element, 255, is whole when `first` is 1 and scalar when `first` is 0, because its
  // distance from `first` is 254 in one case and 255 in the other.
  return kinds;
}
// Shared by SUMIFS, AVERAGEIFS, MAXIFS and MINIFS, whose rows ask for at least 3 arguments: the
// value range and one full pair. The row limits only count arguments, so they do not express that
// later ones must come in pairs. SUMIF and AVERAGEIF cannot use this pattern, because their value
// range is optional and comes last; with it, their criterion at position 1 would be taken whole.
// They use kKinds010 instead, which puts the scalar in the middle. A new aggregate fits here only
// if its value range comes first.
constexpr auto kValueRangeThenPairs = criteria_pair_kinds(1);  // SUMIFS and alike
// COUNTIFS has no value range, so its pairs start at position 0 and its row asks for at least 2
// arguments. The flags follow the same split: SUMIF, AVERAGEIF and the four functions on the
// pattern above carry kFlagSelectedValues beside kFlagRangeViews, while COUNTIF and COUNTIFS,
// which count matches and read no separate values, carry kFlagRangeViews alone. When adding a
// conditional aggregate, choose the kinds and the flags together, according to whether it reads a
// value range besides the ranges it tests.
constexpr auto kPairsOnly = criteria_pair_kinds(0);            // COUNTIFS

using enum FunctionCategory;

// name, kinds, signature, description, min, max, implementation, category, flags
constexpr FunctionSpec kRows[] = {
    {"SUM", kKinds0, "SUM(number1, [number2], ...)", "Adds all the numbers in the arguments.", 1, kAny,
     function_sum, MathTrig, 0},
    {"PERCENTOF", kKinds0, "PERCENTOF(data_subset, data_all)",
     "The sum of a subset as a fraction of the sum of all the values.", 2, 2, function_percentof, MathTrig,
     0},
    {"SUMSQ", kKinds0, "SUMSQ(number1, [number2], ...)", "Adds the squares of the numbers.", 1, kAny,
     function_sumsq, MathTrig, kFlagRangeViews},
    {"SUMPRODUCT", kKinds0, "SUMPRODUCT(array1, [array2], ...)",
     "Multiplies matching elements of equally sized arrays and adds the products.", 1, kAny,
     function_sumproduct, MathTrig, 0},
    {"SUMX2MY2", kKinds0, "SUMX2MY2(array_x, array_y)",
     "Sums the differences of squares of matching elements.", 2, 2, function_sumx2my2, MathTrig, 0},
    {"SUMX2PY2", kKinds0, "SUMX2PY2(array_x, array_y)", "Sums the sums of squares of matching elements.", 2,
     2, function_sumx2py2, MathTrig, 0},
    {"SUMXMY2", kKinds0, "SUMXMY2(array_x, array_y)", "Sums the squared differences of matching elements.", 2,
     2, function_sumxmy2, MathTrig, 0},
    {"PRODUCT", kKinds0, "PRODUCT(number1, [number2], ...)", "Multiplies all the numbers in the arguments.",
     1, kAny, function_product, MathTrig, kFlagRangeViews},
    {"ROUND", kKinds1, "ROUND(number, num_digits)",
     "Rounds a number to a given number of digits, halves away from zero.", 2, 2, function_round, MathTrig,
     0},
    {"ROUNDUP", kKinds1, "ROUNDUP(number, num_digits)",
     "Rounds a number away from zero to a given number of digits.", 2, 2, function_roundup, MathTrig, 0},
    {"ROUNDDOWN", kKinds1, "ROUNDDOWN(number, num_digits)",
     "Rounds a number toward zero to a given number of digits.", 2, 2, function_rounddown, MathTrig, 0},
    {"MROUND", kKinds1, "MROUND(number, multiple)", "Rounds a number to the nearest multiple.", 2, 2,
     function_mround, MathTrig, 0},
    {"CEILING", kKinds1, "CEILING(number, significance)", "Rounds a number up to a multiple of significance.",
     2, 2, function_ceiling, Compatibility, 0},
    {"CEILING.MATH", kKinds1, "CEILING.MATH(number, [significance], [mode])",
     "Rounds a number up to the nearest integer or multiple.", 1, 3, function_ceiling_math, MathTrig, 0},
    {"CEILING.PRECISE", kKinds1, "CEILING.PRECISE(number, [significance])",
     "Rounds a number toward positive infinity to a multiple.", 1, 2, function_ceiling_precise, MathTrig, 0},
    {"ISO.CEILING", kKinds1, "ISO.CEILING(number, [significance])",
     "Rounds a number toward positive infinity to a multiple.", 1, 2, function_ceiling_precise, MathTrig, 0},
    {"FLOOR", kKinds1, "FLOOR(number, significance)", "Rounds a number down to a multiple of significance.",
     2, 2, function_floor, Compatibility, 0},
    {"FLOOR.MATH", kKinds1, "FLOOR.MATH(number, [significance], [mode])",
     "Rounds a number down to the nearest integer or multiple.", 1, 3, function_floor_math, MathTrig, 0},
    {"FLOOR.PRECISE", kKinds1, "FLOOR.PRECISE(number, [significance])",
     "Rounds a number toward negative infinity to a multiple.", 1, 2, function_floor_precise, MathTrig, 0},
    {"INT", kKinds1, "INT(number)", "Rounds a number down to the nearest integer.", 1, 1, function_int,
     MathTrig, 0},
    {"TRUNC", kKinds1, "TRUNC(number, [num_digits])",
     "Cuts off the fractional part of a number at the given digits.", 1, 2, function_rounddown, MathTrig, 0},
    {"MOD", kKinds1, "MOD(number, divisor)", "Remainder of a division, with the sign of the divisor.", 2, 2,
     function_mod, MathTrig, 0},
    {"QUOTIENT", kKinds1, "QUOTIENT(numerator, denominator)", "Integer part of a division.", 2, 2,
     function_quotient, MathTrig, 0},
    {"ABS", kKinds1, "ABS(number)", "Absolute value of a number.", 1, 1, function_abs, MathTrig, 0},
    {"SIGN", kKinds1, "SIGN(number)", "1 for positive, -1 for negative and 0 for zero.", 1, 1, function_sign,
     MathTrig, 0},
    {"SQRT", kKinds1, "SQRT(number)", "Positive square root.", 1, 1, function_sqrt, MathTrig, 0},
    {"SQRTPI", kKinds1, "SQRTPI(number)", "Square root of the number times pi.", 1, 1, function_sqrtpi,
     MathTrig, 0},
    {"POWER", kKinds1, "POWER(number, power)", "Raises a number to a power.", 2, 2, function_power, MathTrig,
     0},
    {"EXP", kKinds1, "EXP(number)", "e raised to the given power.", 1, 1, function_exp, MathTrig, 0},
    {"LN", kKinds1, "LN(number)", "Natural logarithm.", 1, 1, function_ln, MathTrig, 0},
    {"LOG", kKinds1, "LOG(number, [base])", "Logarithm to the given base (10 by default).", 1, 2,
     function_log, MathTrig, 0},
    {"LOG10", kKinds1, "LOG10(number)", "Base-10 logarithm.", 1, 1, function_log10, MathTrig, 0},
    {"PI", kKinds1, "PI()", "The constant pi to 15 digits.", 0, 0, function_pi, MathTrig, 0},
    {"RAND", kKinds1, "RAND()", "A random number between 0 and 1, recalculated every time.", 0, 0,
     function_rand, MathTrig, kFlagVolatile},
    {"RANDBETWEEN", kKinds1, "RANDBETWEEN(bottom, top)", "A random integer between two bounds, inclusive.", 2,
     2, function_randbetween, MathTrig, kFlagVolatile},
    {"FACT", kKinds1, "FACT(number)", "Factorial of a number.", 1, 1, function_fact, MathTrig, 0},
    {"FACTDOUBLE", kKinds1, "FACTDOUBLE(number)", "Double factorial of a number.", 1, 1, function_factdouble,
     MathTrig, 0},
    {"COMBIN", kKinds1, "COMBIN(number, number_chosen)", "Number of combinations without repetition.", 2, 2,
     function_combin, MathTrig, 0},
    {"COMBINA", kKinds1, "COMBINA(number, number_chosen)", "Number of combinations with repetition.", 2, 2,
     function_combina, MathTrig, 0},
    {"PERMUT", kKinds1, "PERMUT(number, number_chosen)", "Number of ordered selections without repetition.",
     2, 2, function_permut, Statistical, 0},
    {"PERMUTATIONA", kKinds1, "PERMUTATIONA(number, number_chosen)",
     "Number of ordered selections with repetition.", 2, 2, function_permutationa, Statistical, 0},
    {"GCD", kKinds0, "GCD(number1, [number2], ...)", "Greatest common divisor of integers.", 1, kAny,
     function_gcd, MathTrig, 0},
    {"LCM", kKinds0, "LCM(number1, [number2], ...)", "Least common multiple of integers.", 1, kAny,
     function_lcm, MathTrig, 0},
    {"EVEN", kKinds1, "EVEN(number)", "Rounds away from zero to the nearest even integer.", 1, 1,
     function_even, MathTrig, 0},
    {"ODD", kKinds1, "ODD(number)", "Rounds away from zero to the nearest odd integer.", 1, 1, function_odd,
     MathTrig, 0},
    {"SIN", kKinds1, "SIN(number)", "Sine of an angle in radians.", 1, 1, function_sin, MathTrig, 0},
    {"COS", kKinds1, "COS(number)", "Cosine of an angle in radians.", 1, 1, function_cos, MathTrig, 0},
    {"TAN", kKinds1, "TAN(number)", "Tangent of an angle in radians.", 1, 1, function_tan, MathTrig, 0},
    {"ASIN", kKinds1, "ASIN(number)", "Arcsine in radians.", 1, 1, function_asin, MathTrig, 0},
    {"ACOS", kKinds1, "ACOS(number)", "Arccosine in radians.", 1, 1, function_acos, MathTrig, 0},
    {"ATAN", kKinds1, "ATAN(number)", "Arctangent in radians.", 1, 1, function_atan, MathTrig, 0},
    {"ATAN2", kKinds1, "ATAN2(x_num, y_num)", "Angle of the point (x, y) from the x-axis in radians.", 2, 2,
     function_atan2, MathTrig, 0},
    {"SINH", kKinds1, "SINH(number)", "Hyperbolic sine.", 1, 1, function_sinh, MathTrig, 0},
    {"COSH", kKinds1, "COSH(number)", "Hyperbolic cosine.", 1, 1, function_cosh, MathTrig, 0},
    {"TANH", kKinds1, "TANH(number)", "Hyperbolic tangent.", 1, 1, function_tanh, MathTrig, 0},
    {"ASINH", kKinds1, "ASINH(number)", "Inverse hyperbolic sine.", 1, 1, function_asinh, MathTrig, 0},
    {"ACOSH", kKinds1, "ACOSH(number)", "Inverse hyperbolic cosine.", 1, 1, function_acosh, MathTrig, 0},
    {"ATANH", kKinds1, "ATANH(number)", "Inverse hyperbolic tangent.", 1, 1, function_atanh, MathTrig, 0},
    {"COT", kKinds1, "COT(number)", "Cotangent of an angle in radians.", 1, 1, function_cot, MathTrig, 0},
    {"COTH", kKinds1, "COTH(number)", "Hyperbolic cotangent.", 1, 1, function_coth, MathTrig, 0},
    {"CSC", kKinds1, "CSC(number)", "Cosecant of an angle in radians.", 1, 1, function_csc, MathTrig, 0},
    {"CSCH", kKinds1, "CSCH(number)", "Hyperbolic cosecant.", 1, 1, function_csch, MathTrig, 0},
    {"SEC", kKinds1, "SEC(number)", "Secant of an angle in radians.", 1, 1, function_sec, MathTrig, 0},
    {"SECH", kKinds1, "SECH(number)", "Hyperbolic secant.", 1, 1, function_sech, MathTrig, 0},
    {"ACOT", kKinds1, "ACOT(number)", "Arccotangent in radians (0 to pi).", 1, 1, function_acot, MathTrig, 0},
    {"ACOTH", kKinds1, "ACOTH(number)", "Inverse hyperbolic cotangent.", 1, 1, function_acoth, MathTrig, 0},
    {"DEGREES", kKinds1, "DEGREES(angle)", "Converts radians to degrees.", 1, 1, function_degrees, MathTrig,
     0},
    {"RADIANS", kKinds1, "RADIANS(angle)", "Converts degrees to radians.", 1, 1, function_radians, MathTrig,
     0},
    {"ROMAN", kKinds1, "ROMAN(number, [form])", "Converts a number to Roman numerals in one of five styles.",
     1, 2, function_roman, MathTrig, 0},
    {"ARABIC", kKinds1, "ARABIC(text)", "Converts Roman numerals to a number.", 1, 1, function_arabic,
     MathTrig, 0},
    {"BASE", kKinds1, "BASE(number, radix, [min_length])",
     "Writes a number in another base, padded with zeros.", 2, 3, function_base, MathTrig, 0},
    {"DECIMAL", kKinds1, "DECIMAL(text, radix)", "Reads text in a given base as a number.", 2, 2,
     function_decimal, MathTrig, 0},
    {"MMULT", kKinds0, "MMULT(array1, array2)", "Matrix product of two arrays.", 2, 2, function_mmult,
     MathTrig, 0},
    {"MDETERM", kKinds0, "MDETERM(array)", "Determinant of a square matrix.", 1, 1, function_mdeterm,
     MathTrig, 0},
    {"MINVERSE", kKinds0, "MINVERSE(array)", "Inverse of a square matrix.", 1, 1, function_minverse, MathTrig,
     0},
    {"MUNIT", kKinds1, "MUNIT(dimension)", "Identity matrix of the given size.", 1, 1, function_munit,
     MathTrig, 0},
    {"SERIESSUM", kKinds1110, "SERIESSUM(x, n, m, coefficients)", "Sum of a power series.", 4, 4,
     function_seriessum, MathTrig, 0},
    {"MULTINOMIAL", kKinds0, "MULTINOMIAL(number1, [number2], ...)",
     "Ratio of the factorial of a sum to the product of factorials.", 1, kAny, function_multinomial, MathTrig,
     0},
    {"SUMIF", kKinds010, "SUMIF(range, criteria, [sum_range])", "Adds the cells that meet a condition.", 2, 3,
     function_sumif, MathTrig, kFlagRangeViews | kFlagSelectedValues},
    {"SUMIFS", kValueRangeThenPairs, "SUMIFS(sum_range, criteria_range1, criteria1, ...)",
     "Adds the cells that meet every condition.", 3, kAny, function_sumifs, MathTrig,
     kFlagRangeViews | kFlagSelectedValues},
    {"COUNTIF", kKinds01, "COUNTIF(range, criteria)", "Counts the cells that meet a condition.", 2, 2,
     function_countif, Statistical, kFlagRangeViews},
    {"COUNTIFS", kPairsOnly, "COUNTIFS(criteria_range1, criteria1, ...)",
     "Counts the cells that meet every condition.", 2, kAny, function_countifs, Statistical, kFlagRangeViews},
    {"AVERAGEIF", kKinds010, "AVERAGEIF(range, criteria, [average_range])",
     "Average of the cells that meet a condition.", 2, 3, function_averageif, Statistical,
     kFlagRangeViews | kFlagSelectedValues},
    {"AVERAGEIFS", kValueRangeThenPairs, "AVERAGEIFS(average_range, criteria_range1, criteria1, ...)",
     "Average of the cells that meet every condition.", 3, kAny, function_averageifs, Statistical,
     kFlagRangeViews | kFlagSelectedValues},
    {"MAXIFS", kValueRangeThenPairs, "MAXIFS(max_range, criteria_range1, criteria1, ...)",
     "Largest value among cells that meet every condition.", 3, kAny, function_maxifs, Statistical,
     kFlagRangeViews | kFlagSelectedValues},
    {"MINIFS", kValueRangeThenPairs, "MINIFS(min_range, criteria_range1, criteria1, ...)",
     "Smallest value among cells that meet every condition.", 3, kAny, function_minifs, Statistical,
     kFlagRangeViews | kFlagSelectedValues},
};

}  // namespace math_rows

// Hands out the rows in table order, and a function is added by adding a row. The fields are
// positional, so the minimum and maximum counts, which stand side by side, are easily swapped
// without a compile error. Names may share an implementation: ISO.CEILING and CEILING.PRECISE both
// run function_ceiling_precise, and TRUNC runs function_rounddown. TRUNC accepts one argument
// where ROUNDDOWN needs two, so function_rounddown must keep coping with absent digits. RAND and
// RANDBETWEEN carry kFlagVolatile because their results change without any change of input; losing
// it would leave old random numbers standing.
std::vector<FunctionSpec> math_function_specs() {
  // The range is taken from the array itself, so new rows are included without any count to
  // update. Braces prefer a constructor that takes a list of elements, but two pointers to rows
  // are not rows, so the one that copies from an iterator pair is chosen. Each call builds a new
  // vector, and a caller may reorder or extend it without touching the constexpr table. The
  // category belongs to the row, not to this module: PERMUT is Statistical and CEILING is
  // Compatibility, so code that groups functions should read that field.
  return {std::begin(math_rows::kRows), std::end(math_rows::kRows)};
}

}  // namespace functions
