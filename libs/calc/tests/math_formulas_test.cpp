// Maths and aggregate functions written in formulas: the evaluator's argument
// handling (empty arguments, references, array constants and ranges) meets
// the library's lifting and coercion.

#include <gtest/gtest.h>

#include "calc_test_support.h"

namespace {

using namespace calc_test;

TEST(MathFormulas, ArgumentsAsTheEvaluatorPassesThem) {
  Book book;
  book.set("A1", num(4));
  book.set("A2", txt("6"));
  book.set("A3", boolean(true));
  book.set("B1", num(1));
  book.set("B2", num(2));
  book.set("B3", num(3));
  book.set("B4", num(4));
  struct Case {
    const char* formula;
    const char* want;
  } cases[] = {
      {"=MIN()", "0"},
      {"=COUNTA(1,)", "2"},     // the empty argument counts
      {"=COUNTA(C1:C5)", "0"},  // empty cells do not
      {"=COUNTA(A1:A3, C1)", "3"},
      {"=COUNTBLANK(A1:A4)", "1"},
      {"=MAX(A1:A3)", "4"},  // text and logicals in the range are skipped
      {"=MAXA(A1:A3)", "4"},
      {"=MINA(A1:A3)", "0"},  // the text counts 0
      {"=AVERAGE(A1:A3, \"6\")", "5"},
      {"=LOG(100,)", "2"},         // an empty base takes the default
      {"=LOG(100, C1)", "#NUM!"},  // an empty cell is base 0
      {"=SQRT({4,9;16,-1})", "{2,3;4,#NUM!}"},
      {"=POWER(B1:B2, {2,3})", "{1,1;4,8}"},
      {"=ROMAN(499, {0,4})", "{\"CDXCIX\",\"ID\"}"},
      {"=ARABIC(ROMAN(1999, 4))", "1999"},
      {"=BASE(255, 16, 4)", "\"00FF\""},
      {"=DECIMAL(\"ff\", 16)", "255"},
      {"=MMULT({1,2}, {3;4})", "{11}"},
      {"=MDETERM(B1:B2)", "#VALUE!"},
      {"=MINVERSE({2,0;0,2})", "{0.5,0;0,0.5}"},
      {"=MUNIT(2)", "{1,0;0,1}"},
      {"=SERIESSUM(2, 1, 2, B1:B3)", "114"},
      {"=GCD(B1:B4, 12)", "1"},
      {"=LCM(B1:B4)", "12"},
      {"=LCM(4294967297, 4294967296)", "#NUM!"},
      {"=MULTINOMIAL(2, 3, 4)", "1260"},
      {"=FACT(A2)", "720"},  // a referenced text is read as a number
      {"=COMBIN(B4, B2)", "6"},
      {"=ATAN2(-1, 0)", "3.14159265358979"},
      {"=DEGREES(PI())", "180"},
      {"=SIN(2^27)", "#NUM!"},
  };
  for (const auto& c : cases) EXPECT_EQ(show(book.eval(c.formula)), c.want) << c.formula;
}

}  // namespace
