// Formulas evaluated as a cell evaluates them, each beside the value worked
// out by hand from the fixture below. One table over many function families:
// a disagreement here means either the function or the expectation is wrong,
// and both have been checked by hand.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "calc/eval_formula.h"
#include "core/value.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"
#include "test_support.h"

namespace comparison_table_test {

using core::Value;
using functions::testing::show;

// The fixture, rows 1 to 6:
//   A: East  West    East    North  east   West     (regions; "east" in lower case)
//   B: 10    20      30      40     50     5        (units)
//   C: 2.5   3       1.5     4      2      10       (prices)
//   D: apple Banana  cherry  blank  date   7        (mixed)
//   E: 1     "2"     TRUE    blank  -3.5   8        (mixed; "2" is text)
//   F: 3     1       2                              (F1:F3)
//   G: b     A       a       c                      (G1:G4)
model::Workbook fixture() {
  // Columns are numbered from 0, so the calls below fill A to G in order. F and G are shorter than
  // the rest, and the rows under them stay blank.
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = *model::sheet_mut(wb, 0);
  auto put = [&](uint32_t col, std::vector<Value> cells) {
    for (uint32_t row = 0; row < cells.size(); ++row) {
      // Empty values are not written at all, so D4 and E4 remain real blanks. The expectations for
      // ISBLANK, COUNTBLANK and the criteria "=" and "<>" depend on that.
      if (!cells[row].is_empty()) model::set_cell_value(sheet, row, col, cells[row]);
    }
  };
  auto n = [](double x) { return Value::number(x); };
  auto t = [](std::string_view s) { return Value::text(s); };
  put(0, {t("East"), t("West"), t("East"), t("North"), t("east"), t("West")});
  put(1, {n(10), n(20), n(30), n(40), n(50), n(5)});
  put(2, {n(2.5), n(3), n(1.5), n(4), n(2), n(10)});
  put(3, {t("apple"), t("Banana"), t("cherry"), Value(), t("date"), n(7)});
  put(4, {n(1), t("2"), Value::boolean(true), Value(), n(-3.5), n(8)});
  put(5, {n(3), n(1), n(2)});
  put(6, {t("b"), t("A"), t("a"), t("c")});
  return wb;
}

// Expected values use the notation of show(): text in quotes, arrays in braces with commas between
// columns and semicolons between rows, and <blank> for an empty element. A number and the same
// digits as text therefore look different.
struct Row {
  const char* formula;
  const char* want;  // as show() prints it; a number may differ in its last digits
};

// The printed form is tried first and settles texts, logicals, errors and arrays. Only a single
// number gets a second chance with a tolerance, so numbers inside an array have to print exactly
// as written.
bool matches(const Value& got, std::string_view want) {
  if (show(got) == want) return true;
  if (!got.is_number()) return false;
  double x = 0;
  auto [end, ec] = std::from_chars(want.data(), want.data() + want.size(), x);
  // The whole expected string must parse as a number. Without the end check a string that merely
  // begins with digits could pass.
  if (ec != std::errc() || end != want.data() + want.size()) return false;
  // The tolerance is relative above 1 and absolute below it. AVERAGE(B1:B6) is 155/6, which
  // differs from the written 25.8333333333333 by about 3e-14, well inside the allowed 2.6e-11;
  // near zero the fixed 1e-12 still leaves some room.
  return std::fabs(got.as_number() - x) <= 1e-12 * std::fmax(1.0, std::fabs(x));
}

void expect_rows(const std::vector<Row>& rows) {
  // The workbook is built on the first call and shared by the later ones. Being const, it cannot
  // be changed through this name, so rows do not depend on the order in which they run.
  static const model::Workbook wb = fixture();
  for (const Row& row : rows) {
    // Evaluated in a cell away from the fixture.
    Value got = calc::eval_formula_text(wb, 0, 20, 10, row.formula);
    EXPECT_TRUE(matches(got, row.want)) << row.formula << "\n got  " << show(got) << "\n want " << row.want;
  }
}

// The sums show which rows a criterion picks. "*st" takes the East and West rows in any case but
// not North: 10 + 20 + 30 + 50 + 5 = 115. "<>East" over the prices leaves 3 + 4 + 10 = 17. In the
// last row, C above 2 keeps rows 1, 2, 4 and 6, and dropping West leaves units 10 and 40, so the
// minimum is 10. With no match, AVERAGEIF has nothing to divide by, while MAXIFS gives 0.
TEST(ComparisonTable, CriteriaAndConditionalAggregates) {
  expect_rows({
      {"COUNTIF(A1:A6,\"East\")", "3"},  // letter case ignored: East, East, east
      {"COUNTIF(A1:A6,\"West\")", "2"},
      {"COUNTIF(A1:A6,\"e*\")", "3"},
      {"COUNTIF(A1:A6,\"?ast\")", "3"},
      {"COUNTIF(A1:A6,\"*o*\")", "1"},
      {"COUNTIF(A1:A6,\"<>East\")", "3"},
      {"COUNTIF(D1:D6,\"*\")", "4"},  // texts only: not the number 7 nor the blank
      {"COUNTIF(D1:D6,\"\")", "1"},   // the blank D4
      {"COUNTIF(D1:D6,\"=\")", "1"},
      {"COUNTIF(D1:D6,\"<>\")", "5"},
      {"COUNTIF(D1:D6,\">\")", "0"},   // an ordering without an operand
      {"COUNTIF(D1:D6,\"<c\")", "2"},  // apple, Banana
      {"COUNTIF(D1:D6,\"~*\")", "0"},
      {"COUNTIF(D1:D6,7)", "1"},
      {"COUNTIF(B1:B6,\">20\")", "3"},
      {"COUNTIF(B1:B6,\">=20\")", "4"},
      {"COUNTIF(B1:B6,\"<>20\")", "5"},
      {"COUNTIF(B1:B6,\"<=10\")", "2"},
      {"COUNTIF(B1:B6,\">\"&B2)", "3"},
      {"COUNTIF(C1:C6,2.5)", "1"},
      {"COUNTIF(E1:E6,TRUE)", "1"},
      {"COUNTIF(E1:E6,\"2\")", "1"},   // the text 2 equals the number 2
      {"COUNTIF(E1:E6,\">0\")", "2"},  // 1 and 8; the text 2 is not compared by size
      {"COUNTIF(E1:E6,\"<>1\")", "5"},
      {"COUNTIF(E1:E6,\"<>2\")", "6"},  // the text 2 equals 2 yet is not excluded by <>2
      {"COUNTIF(A1:A6,{\"East\",\"West\"})", "{3,2}"},
      {"SUMIF(A1:A6,\"East\",B1:B6)", "90"},
      {"SUMIF(A1:A6,\"*st\",B1:B6)", "115"},
      {"SUMIF(A1:A6,\"<>East\",C1:C6)", "17"},
      {"SUMIF(D1:D6,\"<>apple\",B1:B6)", "145"},
      {"SUMIF(B1:B6,\">20\")", "120"},
      {"SUMIF(B1:B6,\">=20\",C1:C6)", "10.5"},
      {"SUMIF(E1:E6,\">0\")", "9"},
      {"COUNTIFS(A1:A6,\"East\",B1:B6,\">15\")", "2"},
      {"COUNTIFS(A1:A6,\"West\",C1:C6,\"<5\")", "1"},
      {"COUNTIFS(B1:B6,\">5\",B1:B6,\"<50\")", "4"},
      {"SUMIFS(B1:B6,A1:A6,\"West\",C1:C6,\">5\")", "5"},
      {"SUMIFS(C1:C6,B1:B6,\">=10\",B1:B6,\"<=30\")", "7"},
      {"AVERAGEIF(A1:A6,\"West\",B1:B6)", "12.5"},
      {"AVERAGEIF(B1:B6,\">25\")", "40"},
      {"AVERAGEIF(A1:A6,\"South\",B1:B6)", "#DIV/0!"},
      {"AVERAGEIFS(C1:C6,B1:B6,\">=30\")", "2.5"},
      {"AVERAGEIFS(B1:B6,A1:A6,\"?est\")", "12.5"},
      {"MAXIFS(B1:B6,A1:A6,\"East\")", "50"},
      {"MAXIFS(B1:B6,A1:A6,\"South\")", "0"},
      {"MINIFS(C1:C6,A1:A6,\"West\")", "3"},
      {"MINIFS(B1:B6,C1:C6,\">2\",A1:A6,\"<>West\")", "10"},
  });
}

// Halves round away from zero, so ROUND(-2.5,0) is -3 and the rounded prices add up to 3 + 3 + 2 +
// 4 + 2 + 10 = 24. ROUND(2.675,2) must give 2.68 although the nearest double lies slightly below
// 2.675. INT goes down and TRUNC towards zero, which separates -4 from -3 for -3.7. MOD takes the
// sign of its divisor: -7 + 9 = 2. CEILING of -2.5 moves up to -2 with a step of 2, but away from
// zero to -4 with a step of -2.
TEST(ComparisonTable, SumsProductsAndRounding) {
  expect_rows({
      {"SUM(B1:B6)", "155"},
      {"SUM(E1:E6)", "5.5"},  // text, logicals and blanks of a range are skipped
      {"SUM(1,\"2\",TRUE)", "4"},
      {"SUM(B1:B6,C1:C6)", "178"},
      {"SUMPRODUCT(B1:B6,C1:C6)", "440"},
      {"SUMPRODUCT((A1:A6=\"East\")*B1:B6)", "90"},
      {"SUMSQ(3,4)", "25"},
      {"PRODUCT(2,3,4)", "24"},
      {"PRODUCT(F1:F3)", "6"},
      {"SUMX2MY2({2,3},{1,2})", "8"},
      {"SUMX2PY2({1,2},{3,4})", "30"},
      {"SUMXMY2({2,3},{1,1})", "5"},
      {"PERCENTOF(25,100)", "0.25"},
      {"ROUND(2.675,2)", "2.68"},
      {"ROUND(-2.5,0)", "-3"},
      {"ROUND(0.5,0)", "1"},
      {"ROUND(1234.5678,-2)", "1200"},
      {"ROUND(SUMPRODUCT(B1:B6,C1:C6)/SUM(B1:B6),4)", "2.8387"},
      {"SUM(ROUND(C1:C6,0))", "24"},
      {"ROUNDUP(3.14159,3)", "3.142"},
      {"ROUNDUP(-3.14159,1)", "-3.2"},
      {"ROUNDDOWN(-3.14159,1)", "-3.1"},
      {"ROUNDDOWN(999.999,-1)", "990"},
      {"TRUNC(-3.7)", "-3"},
      {"TRUNC(3.14159,2)", "3.14"},
      {"INT(-3.7)", "-4"},
      {"MROUND(10,3)", "9"},
      {"MROUND(-10,-3)", "-9"},
      {"MROUND(5,-2)", "#NUM!"},
      {"MROUND(7.5,5)", "10"},
      {"CEILING(2.5,1)", "3"},
      {"CEILING(-2.5,-2)", "-4"},
      {"CEILING(-2.5,2)", "-2"},
      {"CEILING(4.42,0.05)", "4.45"},
      {"FLOOR(2.5,1)", "2"},
      {"FLOOR(-2.5,-2)", "-2"},
      {"CEILING.MATH(-5.5)", "-5"},
      {"CEILING.MATH(-5.5,1,1)", "-6"},
      {"FLOOR.MATH(-5.5)", "-6"},
      {"FLOOR.MATH(5.5,2)", "4"},
      {"CEILING.PRECISE(-4.3,2)", "-4"},
      {"MOD(-7,3)", "2"},
      {"MOD(7,-3)", "-2"},
      {"MOD(10.5,3)", "1.5"},
      {"MOD(5,0)", "#DIV/0!"},
      {"QUOTIENT(-7,2)", "-3"},
      {"ABS(-4)", "4"},
      {"EVEN(3)", "4"},
      {"EVEN(-1)", "-2"},
      {"ODD(2)", "3"},
      {"ODD(0)", "1"},
      {"SIGN(-0.5)", "-1"},
  });
}

// Negative counts work from the end: TAKE(B1:C6,-1,-1) is the last row and last column, the price
// 10 in C6. Shapes that do not fill up are padded with #N/A unless a filler is given, as in
// WRAPCOLS, where five values in columns of two leave one place for the 0. The ignore code of
// TOCOL is 1 for blanks and 2 for errors; empty text is neither and survives. An array of no rows
// is an error, not an empty result.
TEST(ComparisonTable, ArrayShaping) {
  expect_rows({
      {"SEQUENCE(2,3)", "{1,2,3;4,5,6}"},
      {"SEQUENCE(3,1,10,-5)", "{10;5;0}"},
      {"SEQUENCE(2,2,0,0.5)", "{0,0.5;1,1.5}"},
      {"SUM(SEQUENCE(100))", "5050"},
      {"SEQUENCE(0)", "#CALC!"},
      {"ROWS(SEQUENCE(5,2))", "5"},
      {"VSTACK({1,2},{3})", "{1,2;3,#N/A}"},
      {"VSTACK(F1:F3,99)", "{3;1;2;99}"},
      {"HSTACK(F1:F3,G1:G3)", "{3,\"b\";1,\"A\";2,\"a\"}"},
      {"HSTACK(1,{2,3})", "{1,2,3}"},
      {"TOCOL({1,2;3,4})", "{1;2;3;4}"},
      {"TOROW({1,2;3,4},0,TRUE)", "{1,3,2,4}"},
      {"TOCOL(E1:E6,1)", "{1;\"2\";TRUE;-3.5;8}"},
      {"TOCOL({1,\"\";#N/A,4},2)", "{1;\"\";4}"},
      {"WRAPROWS({1,2,3,4,5},2)", "{1,2;3,4;5,#N/A}"},
      {"WRAPCOLS({1,2,3,4,5},2,0)", "{1,3,5;2,4,0}"},
      {"WRAPROWS(SEQUENCE(1,6),3)", "{1,2,3;4,5,6}"},
      {"TAKE(B1:C6,2)", "{10,2.5;20,3}"},
      {"TAKE(B1:C6,-1,-1)", "{10}"},
      {"DROP(B1:C6,4,1)", "{2;10}"},
      {"DROP(SEQUENCE(4),-3)", "{1}"},
      {"CHOOSEROWS(A1:B6,-1,1)", "{\"West\",5;\"East\",10}"},
      {"CHOOSECOLS(A1:C2,3,1)", "{2.5,\"East\";3,\"West\"}"},
      {"CHOOSECOLS(SEQUENCE(2,3),-1)", "{3;6}"},
      {"EXPAND({1,2},2,3,0)", "{1,2,0;0,0,0}"},
      {"EXPAND(SEQUENCE(2),3,2,\"-\")", "{1,\"-\";2,\"-\";\"-\",\"-\"}"},
      {"EXPAND(1,0)", "#VALUE!"},
  });
}

// Sorting is stable and ignores case, and ascending order is numbers, texts, logicals, with blanks
// at the end. In the two-key sort the three East rows tie on the first column and are then ordered
// by units downwards: 50, 30, 10. UNIQUE keeps the first spelling of texts that differ only in
// case, but holds the number 1 and the text "1" apart; with its third argument TRUE it returns
// only values that occur once, here North.
TEST(ComparisonTable, FilterSortAndUnique) {
  expect_rows({
      {"SORT(F1:F3)", "{1;2;3}"},
      {"SORT(G1:G4)", "{\"A\";\"a\";\"b\";\"c\"}"},  // A and a tie and keep their order
      {"SORT(B1:B6,1,-1)", "{50;40;30;20;10;5}"},
      {"TAKE(SORT(B1:B6,1,-1),3)", "{50;40;30}"},
      {"SORT(D1:D6)", "{7;\"apple\";\"Banana\";\"cherry\";\"date\";<blank>}"},
      {"SORT(A1:C6,{1,2},{1,-1})",
       "{\"east\",50,2;\"East\",30,1.5;\"East\",10,2.5;\"North\",40,4;\"West\",20,3;\"West\",5,10}"},
      {"SORT({3,1,2},1,1,TRUE)", "{1,2,3}"},
      {"SORT({2,\"a\",TRUE,1},1,-1,TRUE)", "{TRUE,\"a\",2,1}"},
      {"SORTBY(A1:A6,B1:B6,-1)", "{\"east\";\"North\";\"East\";\"West\";\"East\";\"West\"}"},
      {"SORTBY(G1:G4,{2;1;4;3})", "{\"A\";\"b\";\"c\";\"a\"}"},
      {"UNIQUE(A1:A6)", "{\"East\";\"West\";\"North\"}"},
      {"UNIQUE(A1:A6,,TRUE)", "{\"North\"}"},
      {"UNIQUE({1,1,2},TRUE)", "{1,2}"},
      {"UNIQUE({\"a\";\"A\";1;\"1\"})", "{\"a\";1;\"1\"}"},
      {"UNIQUE(VSTACK(F1:F3,F1:F3))", "{3;1;2}"},
      {"ROWS(UNIQUE(B1:B6))", "6"},
      {"SORT(UNIQUE(A1:A6))", "{\"East\";\"North\";\"West\"}"},
      {"FILTER(B1:B6,A1:A6=\"West\")", "{20;5}"},
      {"FILTER(A1:C6,(A1:A6=\"West\")*(C1:C6>5))", "{\"West\",5,10}"},
      {"FILTER(G1:G4,G1:G4<>\"a\")", "{\"b\";\"c\"}"},
      {"FILTER(A1:A6,B1:B6>100,\"none\")", "\"none\""},
      {"FILTER(A1:A6,B1:B6>100)", "#CALC!"},
      {"SUM(FILTER(B1:B6,C1:C6>2))", "75"},
  });
}

// The branches are tried in order and the first match wins: B2 is 20, so IFS passes over B2>30 and
// stops at B2>10 before reaching the TRUE fallback. INDEX counts inside the given range, so row 3,
// column 2 of B1:C6 is C3.
TEST(ComparisonTable, ConditionalForms) {
  expect_rows({
      {"IF(B1>5,\"big\",\"small\")", "\"big\""},
      {"IF(SUM(B1:B6)>100,1,2)", "1"},
      {"IFERROR(1/0,\"div\")", "\"div\""},
      {"IFS(B2>30,\"a\",B2>10,\"b\",TRUE,\"c\")", "\"b\""},
      {"SWITCH(F1,1,\"one\",2,\"two\",3,\"three\")", "\"three\""},
      {"CHOOSE(2,\"x\",\"y\",\"z\")", "\"y\""},
      {"IFNA(#N/A,0)", "0"},
      {"INDEX(B1:C6,3,2)", "1.5"},
  });
}

// ISEVEN and ISODD truncate first, so -2.5 is judged as -2 and 3.9 as 3. ISERR leaves out #N/A,
// which ISNA reports instead. XOR is TRUE for an odd number of true inputs: three give TRUE, two
// give FALSE. N does not convert text, so N("7") is 0.
TEST(ComparisonTable, InformationAndLogical) {
  expect_rows({
      {"ISBLANK(D4)", "TRUE"},  {"ISBLANK(D1)", "FALSE"},  {"ISNUMBER(E2)", "FALSE"},  // the text 2
      {"ISTEXT(E2)", "TRUE"},   {"ISNONTEXT(D4)", "TRUE"}, {"ISLOGICAL(E3)", "TRUE"},
      {"ISERROR(1/0)", "TRUE"}, {"ISERR(NA())", "FALSE"},  {"ISNA(NA())", "TRUE"},
      {"ISEVEN(-2.5)", "TRUE"}, {"ISODD(3.9)", "TRUE"},    {"TYPE(E2)", "2"},
      {"TYPE({1,2})", "64"},    {"TYPE(TRUE)", "4"},       {"TYPE(NA())", "16"},
      {"ERROR.TYPE(1/0)", "2"}, {"ERROR.TYPE(NA())", "7"}, {"ERROR.TYPE(5)", "#N/A"},
      {"N(E3)", "1"},           {"N(\"7\")", "0"},         {"AND(TRUE,B1>5)", "TRUE"},
      {"AND(E1:E6)", "TRUE"},  // 1, TRUE, -3.5 and 8; the text and the blank are skipped
      {"OR(B1:B6>45)", "TRUE"}, {"OR(B1:B6>50)", "FALSE"}, {"XOR(TRUE,TRUE,TRUE)", "TRUE"},
      {"XOR(1,0,1)", "FALSE"},  {"NOT(0)", "TRUE"},        {"TRUE()", "TRUE"},
  });
}

// The match modes differ in which neighbour they accept. For 35, MATCH with 1 takes the largest
// value not above it, 30 at position 3; with -1 over a descending list it takes 40 at position 1.
// XMATCH with 1 takes the next larger, 40 at position 4. XLOOKUP with -1 finds 30 for 33 although
// B1:B6 is unsorted. A search mode of -1 starts from the end, so "West" finds row 6 and its price
// 10.
TEST(ComparisonTable, Lookups) {
  expect_rows({
      {"VLOOKUP(\"North\",A1:C6,2,FALSE)", "40"},
      {"VLOOKUP(\"east\",A1:C6,3,FALSE)", "2.5"},  // the first match, whatever its case
      {"VLOOKUP(\"South\",A1:C6,2,FALSE)", "#N/A"},
      {"VLOOKUP(25,{10,\"a\";20,\"b\";30,\"c\"},2,TRUE)", "\"b\""},
      {"HLOOKUP(2,{1,2,3;\"x\",\"y\",\"z\"},2,FALSE)", "\"y\""},
      {"MATCH(40,B1:B6,0)", "4"},
      {"MATCH(\"w*\",A1:A6,0)", "2"},
      {"MATCH(35,{10,20,30,40},1)", "3"},
      {"MATCH(35,{40,30,20,10},-1)", "1"},
      {"XMATCH(5,B1:B6)", "6"},
      {"XMATCH(35,{10,20,30,40},1)", "4"},
      {"XLOOKUP(\"North\",A1:A6,B1:B6)", "40"},
      {"XLOOKUP(\"South\",A1:A6,B1:B6,\"none\")", "\"none\""},
      {"XLOOKUP(\"West\",A1:A6,C1:C6,,0,-1)", "10"},
      {"XLOOKUP(33,B1:B6,A1:A6,,-1)", "\"East\""},
      {"LOOKUP(3,{1,2,3},{\"a\",\"b\",\"c\"})", "\"c\""},
      {"INDEX({1,2;3,4},2,1)", "3"},
      {"TRANSPOSE({1,2;3,4})", "{1,3;2,4}"},
      {"COLUMNS(A1:C6)", "3"},
      {"ADDRESS(2,3)", "\"$C$2\""},
      {"ADDRESS(2,3,4)", "\"C2\""},
  });
}

// Logarithms and roots may be off in their last digits, which matches() allows for. COMBINA(3,2)
// is C(4,2) = 6, and MULTINOMIAL(2,3) is 5!/(2!*3!) = 120/12 = 10.
TEST(ComparisonTable, PowersLogarithmsAndCombinatorics) {
  expect_rows({
      {"POWER(2,10)", "1024"},
      {"POWER(-8,1/3)", "#NUM!"},  // a negative base needs a whole power
      {"POWER(-2,3)", "-8"},
      {"POWER(0,-1)", "#DIV/0!"},
      {"SQRT(16)", "4"},
      {"SQRT(-1)", "#NUM!"},
      {"SQRTPI(1)", "1.77245385090552"},
      {"EXP(0)", "1"},
      {"LN(1)", "0"},
      {"LOG(100)", "2"},
      {"LOG(8,2)", "3"},
      {"LOG10(0.001)", "-3"},
      {"PI()", "3.14159265358979"},
      {"FACT(5)", "120"},
      {"FACT(-1)", "#NUM!"},
      {"FACTDOUBLE(7)", "105"},
      {"COMBIN(5,2)", "10"},
      {"COMBINA(3,2)", "6"},
      {"PERMUT(5,2)", "20"},
      {"GCD(12,18)", "6"},
      {"LCM(4,6)", "12"},
      {"MULTINOMIAL(2,3)", "10"},
  });
}

// The product multiplies rows by the column: 1*5 + 2*6 = 17 and 3*5 + 4*6 = 39. Array results get
// no tolerance, so the inverse uses 2 and 4, whose reciprocals are exact in binary.
TEST(ComparisonTable, RadixRomanAndMatrices) {
  expect_rows({
      {"ROMAN(1999)", "\"MCMXCIX\""},
      {"ARABIC(\"MCMXCIX\")", "1999"},
      {"BASE(255,16)", "\"FF\""},
      {"BASE(5,2,8)", "\"00000101\""},
      {"DECIMAL(\"FF\",16)", "255"},
      {"MDETERM({1,2;3,4})", "-2"},
      {"MMULT({1,2;3,4},{5;6})", "{17;39}"},
      {"MINVERSE({2,0;0,4})", "{0.5,0;0,0.25}"},
      {"MUNIT(2)", "{1,0;0,1}"},
  });
}

// PI() is a rounded value, so TAN(PI()/4) and COT(PI()/4) need not be exactly 1 and rely on the
// tolerance. ASIN(2) lies outside the domain from -1 to 1.
TEST(ComparisonTable, Trigonometry) {
  expect_rows({
      {"SIN(0)", "0"},
      {"COS(0)", "1"},
      {"TAN(PI()/4)", "1"},
      {"DEGREES(PI())", "180"},
      {"RADIANS(180)", "3.14159265358979"},
      {"ATAN2(1,1)", "0.785398163397448"},
      {"ACOS(-1)", "3.14159265358979"},
      {"ASIN(2)", "#NUM!"},
      {"SINH(0)", "0"},
      {"COT(PI()/4)", "1"},
  });
}

// COUNT takes only numbers, hence the single 7 in column D, while COUNTA and COUNTBLANK split its
// six cells into 5 and 1. Text in a range adds a 0 to AVERAGEA but is left out of AVERAGE, where
// 5.5 is divided by 3.
TEST(ComparisonTable, Aggregates) {
  expect_rows({
      {"AVERAGE(B1:B6)", "25.8333333333333"},
      {"AVERAGE(E1:E6)", "1.83333333333333"},  // 1, -3.5 and 8
      {"AVERAGEA(E1:E6)", "1.3"},              // 1, 0, 1, -3.5, 8: the blank is skipped
      {"COUNT(D1:D6)", "1"},
      {"COUNT(E1:E6)", "3"},
      {"COUNTA(D1:D6)", "5"},
      {"COUNTBLANK(D1:D6)", "1"},
      {"MAX(B1:B6)", "50"},
      {"MIN(C1:C6)", "1.5"},
      {"MAXA(E1:E6)", "8"},
      {"MINA(E1:E6)", "-3.5"},
      {"COUNTA(UNIQUE(A1:A6))", "3"},
  });
}

}  // namespace comparison_table_test
