/*
 * Runs the functions that choose between arguments, IF, IFS, IFERROR, IFNA, CHOOSE and SWITCH, as
 * formula text over a few fixed cells. Most tests are tables that pair a formula with its printed
 * result. eval() prints values, while eval_result() shows whether a reference or lambda came back
 * as such. The last test counts volatile calls to show which arguments were evaluated.
 */
#include <gtest/gtest.h>

#include "calc/tests/form_test_util.h"

namespace calc::test {
namespace {

using core::CellError;
using core::Value;

// A1:A3 has an error between two numbers, so elementwise results show which position was replaced.
// C1 holds a real 0 and Z1 stays blank, which keeps the two cases apart.
class ConditionalTest : public FormTest {
 protected:
  ConditionalTest() {
    set("A1", 1);
    set("A2", Value::error(CellError::Div0));
    set("A3", 3);
    set("B1", "b");
    set("C1", 0);
  }
};

// A missing branch differs from an empty one: IF(0,1/0) has no third argument and gives FALSE,
// while IF(0,5,) has an empty one and gives 0. Text works as a condition if it spells a logical
// value in whatever case, so "fAlSe" picks 2 but "yes" gives #VALUE!.
TEST_F(ConditionalTest, IfChoosesOneBranch) {
  const Case cases[] = {
      {"IF(TRUE)", "TRUE"},
      {"IF(FALSE)", "FALSE"},
      {"IF(FALSE,1)", "FALSE"},
      {"IF(0,1/0)", "FALSE"},
      {"IF(1,,5)", "0"},
      {"IF(0,5,)", "0"},
      {"IF(2,\"y\",\"n\")", "\"y\""},
      {"IF(\"yes\",1,2)", "#VALUE!"},
      {"IF(\"fAlSe\",1,2)", "2"},
      {"IF(#N/A,1,2)", "#N/A"},
      {"IF(A1>0,1/0,2)", "#DIV/0!"},
      {"IF(C1>0,1/0,2)", "2"},
      {"IF(Z1,1,2)", "2"},  // a blank condition is false
      {"IF(A1:A1,\"one cell\")", "\"one cell\""},
      {"IF()", "#VALUE!"},
      {"IF(1,2,3,4)", "#VALUE!"},
  };
  for (const Case& c : cases) EXPECT_EQ(eval(c.formula), c.want) << c.formula;
}

// Condition and branches are stretched to a common size: {TRUE;FALSE} with {1,2} makes two rows of
// two, the first copied from {1,2} and the second filled with 0. A branch too short to stretch
// leaves #N/A, and an error in the condition stays at its own position.
TEST_F(ConditionalTest, IfOverAnArrayConditionLiftsElementwise) {
  const Case cases[] = {
      {"IF({TRUE,FALSE},\"a\",\"b\")", "{\"a\",\"b\"}"},
      {"IF({TRUE;FALSE},{1,2},0)", "{1,2;0,0}"},
      {"IF({TRUE,TRUE,TRUE},{1,2})", "{1,2,#N/A}"},
      {"IF({1,0},\"x\")", "{\"x\",FALSE}"},
      {"IF({0,1})", "{FALSE,TRUE}"},
      {"IF({FALSE},1,)", "{<empty>}"},
      {"IF({1,\"no\",#DIV/0!},1,2)", "{1,#VALUE!,#DIV/0!}"},
      {"IF(A1:A3=1,\"one\",A1:A3)", "{\"one\";#DIV/0!;3}"},
      {"IF({TRUE,FALSE},1/0,2)", "{#DIV/0!,2}"},
  };
  for (const Case& c : cases) EXPECT_EQ(eval(c.formula), c.want) << c.formula;
}

TEST_F(ConditionalTest, IfRefusesALiftedArrayTooLargeToBuild) {
  // 5,000 rows stretched against 16,384 columns would need 82 million cells.
  EXPECT_EQ(eval("IF(A1:A5000,B1:XFD1,0)"), "#NUM!");
  // The wide range is now the false branch, so the size check has to count both branches.
  EXPECT_EQ(eval("IF(A1:A5000,0,B1:XFD1)"), "#NUM!");
}

// Tests are tried from the left, and an error met as a test becomes the result. Arguments must
// pair up even when an earlier test is true, hence #VALUE! for IFS(TRUE,1,FALSE). An array test
// counts by its first element and does not lift as in IF.
TEST_F(ConditionalTest, IfsTakesTheFirstTrueTest) {
  const Case cases[] = {
      {"IFS(FALSE,1)", "#N/A"},
      {"IFS(1)", "#VALUE!"},
      {"IFS(TRUE,1,FALSE)", "#VALUE!"},
      {"IFS(#DIV/0!,1,TRUE,2)", "#DIV/0!"},
      {"IFS(FALSE,1/0,TRUE,2,TRUE,3)", "2"},
      {"IFS({FALSE,TRUE},1,TRUE,2)", "2"},
      {"IFS({TRUE,FALSE},1,TRUE,2)", "1"},
      {"IFS(\"x\",1)", "#VALUE!"},
      {"IFS(\"TRUE\",\"t\")", "\"t\""},
      {"IFS(0,1,C1,2)", "#N/A"},
      {"IFS(TRUE,1/0)", "#DIV/0!"},
  };
  for (const Case& c : cases) EXPECT_EQ(eval(c.formula), c.want) << c.formula;
}

// An array first argument is repaired position by position, but the replacement is cut to its
// first element: {1,#N/A} with {7,8} gives {1,7}, not {1,8}. IFERROR treats a union of areas as an
// error, whereas IFNA lets it through.
TEST_F(ConditionalTest, IfErrorAndIfNaReplaceMatchingErrors) {
  const Case cases[] = {
      {"IFERROR(1/0,\"x\")", "\"x\""},
      {"IFERROR(NoSuchName,\"x\")", "\"x\""},
      {"IFERROR(5,1/0)", "5"},
      {"IFERROR(\"\",1)", "\"\""},
      {"IFERROR({1,#DIV/0!,3},0)", "{1,0,3}"},
      {"IFERROR({1,#N/A},{7,8})", "{1,7}"},
      {"IFERROR({1,#N/A},)", "{1,<empty>}"},
      {"IFERROR({1,#N/A},1/0)", "{1,#DIV/0!}"},
      {"IFERROR(A1:A3,0)", "{1;0;3}"},
      {"IFERROR(A2,-1)", "-1"},
      {"IFERROR((A1,B1),\"many\")", "\"many\""},
      {"IFNA({#N/A,#DIV/0!},\"x\")", "{\"x\",#DIV/0!}"},
      {"IFNA(1/0,2)", "#DIV/0!"},
      {"IFNA(#N/A,2)", "2"},
      {"IFNA(A1:A3,0)", "{1;#DIV/0!;3}"},
      {"IFERROR(1)", "#VALUE!"},
      {"IFNA(1,2,3)", "#VALUE!"},
  };
  for (const Case& c : cases) EXPECT_EQ(eval(c.formula), c.want) << c.formula;
}

TEST_F(ConditionalTest, ChooseTakesTheArgumentAtTheIndex) {
  const Case cases[] = {
      {"CHOOSE(2.9,\"a\",\"b\",\"c\")", "\"b\""},
      {"CHOOSE(1,\"a\",1/0)", "\"a\""},
      {"CHOOSE(3,\"a\",\"b\",\"c\")", "\"c\""},
      {"CHOOSE(0,\"a\")", "#VALUE!"},
      {"CHOOSE(0.9,\"a\")", "#VALUE!"},
      {"CHOOSE(-1,\"a\")", "#VALUE!"},
      {"CHOOSE(4,\"a\",\"b\",\"c\")", "#VALUE!"},
      {"CHOOSE(1E+300,\"a\")", "#VALUE!"},
      {"CHOOSE(-1E+300,\"a\")", "#VALUE!"},
      {"CHOOSE(\"2\",\"a\",\"b\")", "\"b\""},
      {"CHOOSE(TRUE,\"a\",\"b\")", "\"a\""},
      {"CHOOSE(\"x\",1)", "#VALUE!"},
      {"CHOOSE(#N/A,1)", "#N/A"},
      {"CHOOSE(A1,\"first\")", "\"first\""},
      {"CHOOSE(2,1,)", "<empty>"},
      {"CHOOSE(1)", "#VALUE!"},
  };
  for (const Case& c : cases) EXPECT_EQ(eval(c.formula), c.want) << c.formula;
}

TEST_F(ConditionalTest, ChooseWithAnArrayIndexUsesTheLibrary) {
  EXPECT_EQ(eval("CHOOSE({2,1},\"a\",\"b\")"), "{\"b\",\"a\"}");
}

// Kinds do not mix, so 1 matches neither TRUE nor "1", while text matches regardless of case. An
// error among the candidates is passed over, but an error as the subject is the result. A last
// argument without a partner is the default.
TEST_F(ConditionalTest, SwitchMatchesValuesOfOneKind) {
  set("D1", "");
  const Case cases[] = {
      {"SWITCH(2,1,\"one\",2,\"two\")", "\"two\""},
      {"SWITCH(3,1,\"one\",\"none\")", "\"none\""},
      {"SWITCH(3,1,\"one\")", "#N/A"},
      {"SWITCH(1,#N/A,\"x\",1,\"y\")", "\"y\""},
      {"SWITCH(\"A\",\"a\",1,2)", "1"},
      {"SWITCH(1,TRUE,\"t\",\"n\")", "\"n\""},
      {"SWITCH(0,FALSE,\"f\",\"n\")", "\"n\""},
      {"SWITCH(1,\"1\",\"text\",\"n\")", "\"n\""},
      {"SWITCH(Z1,0,\"zero\")", "\"zero\""},  // a blank matches what it orders equal to
      {"SWITCH(Z1,\"\",\"empty\")", "\"empty\""},
      {"SWITCH(0,Z1,\"blank\")", "\"blank\""},
      {"SWITCH(D1,0,\"zero\",\"other\")", "\"other\""},
      {"SWITCH(1/0,1,2)", "#DIV/0!"},
      {"SWITCH({2,1},1,\"one\",2,\"two\")", "\"two\""},
      {"SWITCH(2,{2,1},\"first element\")", "\"first element\""},
      {"SWITCH(1,1,1/0,2)", "#DIV/0!"},
      {"SWITCH(1,2,\"a\",1/0)", "#DIV/0!"},
      {"SWITCH(1,2)", "#VALUE!"},
  };
  for (const Case& c : cases) EXPECT_EQ(eval(c.formula), c.want) << c.formula;
}

// A chosen reference must survive so that an operator can still use it: A1:IF(TRUE,B3) becomes the
// range A1:B3. Printing through eval() would show cell values and hide the difference.
TEST_F(ConditionalTest, ChosenReferencesStayReferences) {
  const Case cases[] = {
      {"IF(TRUE,A1:A3,B1:B3)", "refs 0!A1:A3"},
      {"IF(FALSE,A1:A3,B1:B3)", "refs 0!B1:B3"},
      {"IFS(FALSE,A1,TRUE,B1:C2)", "refs 0!B1:C2"},
      {"IFERROR(B1:C1,0)", "refs 0!B1:C1"},  // no error in it: still a reference
      {"IFERROR(1/0,A1:A3)", "refs 0!A1:A3"},
      {"IFNA((A1,B1),0)", "refs 0!A1,0!B1"},
      {"CHOOSE(2,A1,B1:B3)", "refs 0!B1:B3"},
      {"SWITCH(1,1,C1:C9)", "refs 0!C1:C9"},
      {"SWITCH(1,2,0,C1:C9)", "refs 0!C1:C9"},
      {"A1:IF(TRUE,B3)", "refs 0!A1:B3"},
      {"IF(TRUE,LAMBDA(x,x))", "<lambda>"},
      {"IFERROR(LAMBDA(x,x),0)", "<lambda>"},
  };
  for (const Case& c : cases) EXPECT_EQ(eval_result(c.formula), c.want) << c.formula;
}

// NOW() is the probe here, as evaluating it raises volatile_calls. IFNA(1/0,NOW()) expects 0
// because #DIV/0! is not the error it replaces, and CHOOSE(9,...) expects 0 because the index
// fails before a choice is evaluated.
TEST_F(ConditionalTest, ArgumentsNotChosenAreNeverEvaluated) {
  struct LazyCase {
    std::string_view formula;
    int volatile_calls;
  };
  const LazyCase cases[] = {
      {"IF(TRUE,1,NOW())", 0},
      {"IF(FALSE,NOW(),1)", 0},
      {"IF(FALSE,1,NOW())", 1},
      {"IF({TRUE},1,NOW())", 1},  // an array condition evaluates both branches
      {"IFS(TRUE,1,NOW(),NOW())", 0},
      {"IFS(FALSE,NOW(),TRUE,1)", 0},
      {"IFERROR(1,NOW())", 0},
      {"IFERROR(1/0,NOW())", 1},
      {"IFNA(1/0,NOW())", 0},
      {"CHOOSE(1,1,NOW(),NOW())", 0},
      {"CHOOSE(9,NOW(),NOW())", 0},
      {"SWITCH(1,1,\"a\",NOW(),NOW(),NOW())", 0},
      {"SWITCH(1,2,NOW(),1,\"b\")", 0},
      {"SWITCH(1,NOW(),\"a\",\"b\")", 1},
  };
  for (const LazyCase& c : cases) {
    auto tree = formula::parse_formula_default(c.formula);
    ASSERT_TRUE(tree) << c.formula;
    evaluate(*tree);
    // The expected number is for this formula alone, so the count has to start afresh with each
    // evaluate().
    EXPECT_EQ(volatile_calls, c.volatile_calls) << c.formula;
  }
}

}  // namespace
}  // namespace calc::test
