/*
 * Exercises the functions that call a lambda repeatedly: MAP, REDUCE, SCAN, BYROW, BYCOL and
 * MAKEARRAY. Formula text is evaluated over a small sheet and the printed result compared. The
 * tables settle how inputs line up, how a lambda's result is cut to one cell, and which failures
 * stay in their position and which end the whole call. The last test counts NOW() calls to see how
 * often arguments and bodies ran.
 */
#include <gtest/gtest.h>

#include "calc/tests/form_test_util.h"

namespace calc::test {
namespace {

using core::CellError;
using core::Value;

class MappingTest : public FormTest {
 protected:
  MappingTest() {
    set("A1", -1);
    set("A2", 2);
    set("A3", -3);
    set("B1", 10);
    set("B2", 20);
    define("Inc", "=LAMBDA(v,v+1)");
    // This recursion has no end of its own, so only the evaluator's nesting limit stops it.
    define("Forever", "=LAMBDA(n,Forever(n+1))");
  }
};

// Inputs stretch to a common size, {1,2} with {10;20} giving two rows of two, and #N/A fills in
// for one that is too short. Each call yields one cell, so a result of {9,8} counts as 9. A
// failing call marks its own position, whereas a missing or unusable lambda fails the whole
// formula. Even a single value comes back as an array, {6}.
TEST_F(MappingTest, MapAppliesTheLambdaToEachPosition) {
  const Case cases[] = {
      {"MAP({1,2,3},LAMBDA(x,x*2))", "{2,4,6}"},
      {"MAP({1,2},{10;20},LAMBDA(a,b,a+b))", "{11,12;21,22}"},
      {"MAP({1,2,3},{1,2},LAMBDA(a,b,a+b))", "{2,4,#N/A}"},
      {"MAP({1,2;3,4},{1;2;3},LAMBDA(a,b,a*b))", "{1,2;6,8;#N/A,#N/A}"},
      {"MAP(A1:A3,LAMBDA(x,x*10))", "{-10;20;-30}"},
      {"MAP(A1:B2,LAMBDA(x,x+1))", "{0,11;3,21}"},
      {"MAP(5,LAMBDA(x,x+1))", "{6}"},
      {"MAP(1/0,LAMBDA(x,x))", "{#DIV/0!}"},
      {"MAP({1,0,2},LAMBDA(x,1/x))", "{1,#DIV/0!,0.5}"},
      {"MAP({1,2},LAMBDA(x,{9,8}))", "{9,9}"},
      {"MAP({1,2},LAMBDA(x,B1:B2))", "{10,10}"},
      {"MAP({1,2},LAMBDA(x,LAMBDA(y,y)))", "{#CALC!,#CALC!}"},
      {"MAP({1,2},LAMBDA(x,y,y))", "{#NAME?,#NAME?}"},  // a surplus parameter stays unbound
      {"MAP({1,2},LAMBDA(x,y,ISOMITTED(y)))", "{FALSE,FALSE}"},
      {"MAP({1,2},{3,4},LAMBDA(x,x))", "{1,2}"},  // a surplus array is ignored
      {"LET(k,100,MAP({1,2},LAMBDA(x,x+k)))", "{101,102}"},
      {"MAP({1,2},LAMBDA(x,Forever(x)))", "{#CALC!,#CALC!}"},
      {"MAP({1,2},1)", "#VALUE!"},
      {"MAP({1,2},A1)", "#VALUE!"},
      {"MAP({1,2})", "#VALUE!"},
  };
  for (const Case& c : cases) EXPECT_EQ(eval(c.formula), c.want) << c.formula;
}

TEST_F(MappingTest, MapRefusesAnOutputTooLargeToBuild) {
  // The result would have 5,000 rows and 16,383 columns, about 82 million lambda calls.
  EXPECT_EQ(eval("MAP(A1:A5000,B1:XFD1,LAMBDA(a,b,1))"), "#NUM!");
}

TEST_F(MappingTest, FunctionArgumentsMayBeNamesOfFunctions) {
  // A defined name that holds a number, for the case where a function is expected.
  define("Shadowed", "=1");
  // The first meaning found for a name is final: with IF bound to 5, MAP fails and does not fall
  // back to the function IF. In the BYROW case the row {0,1} makes IF return {FALSE,TRUE}, which
  // is cut to FALSE. CHOOSE(2,"c") has no second choice, hence the #VALUE! in its last position.
  const Case cases[] = {
      // A bare registry name stands for a lambda passing its parameters on.
      {"MAP({0,2},IF)", "{FALSE,TRUE}"},
      {"MAP({1,1,2},{\"a\",\"b\",\"c\"},CHOOSE)", "{\"a\",\"b\",#VALUE!}"},
      {"MAP({1,1},{\"a\",\"b\"},choose)", "{\"a\",\"b\"}"},
      {"BYROW({0,1;1,1},IF)", "{FALSE;TRUE}"},
      // A name holding a lambda, locally or as a defined name.
      {"MAP({1,2},Inc)", "{2,3}"},
      {"LET(f,LAMBDA(v,v*v),MAP({2,3},f))", "{4,9}"},
      // A local or defined name wins over a registry name of the same spelling.
      {"LET(IF,LAMBDA(v,7),MAP({1,2},IF))", "{7,7}"},
      {"LET(IF,5,MAP({1,2},IF))", "#VALUE!"},
      {"MAP({1,2},Shadowed)", "#VALUE!"},
      {"MAP({1,2},NoSuchThing)", "#VALUE!"},
  };
  for (const Case& c : cases) EXPECT_EQ(eval(c.formula), c.want) << c.formula;
}

// REDUCE returns the last accumulator, whole even if it is an array, while SCAN records every step
// cut to one cell, going along rows: {1,2;3,4} gives 1, 3, 6, 10. An error lives on only if the
// lambda uses the accumulator, so SCAN recovers with 3 where its lambda returns v. Both need a
// lambda of exactly two parameters, unlike MAP, which tolerates a surplus.
TEST_F(MappingTest, ReduceAndScanCarryAnAccumulator) {
  const Case cases[] = {
      {"REDUCE(0,{1,2,3},LAMBDA(a,v,a+v))", "6"},
      {"SCAN(0,{1,2,3},LAMBDA(a,v,a+v))", "{1,3,6}"},
      {"SCAN(0,{1,2;3,4},LAMBDA(a,v,a+v))", "{1,3;6,10}"},
      {"REDUCE(1,A1:A3,LAMBDA(a,v,a*v))", "6"},
      {"REDUCE(,{1,2},LAMBDA(a,v,a+v))", "3"},
      {"REDUCE(\"\",{\"a\",\"b\"},LAMBDA(a,v,a&v))", "\"ab\""},
      {"REDUCE(7,5,LAMBDA(a,v,a-v))", "2"},
      {"REDUCE(0,{1,2},LAMBDA(a,v,{7,8}))", "{7,8}"},  // an array accumulator stays whole
      {"SCAN(0,{1,2},LAMBDA(a,v,{7,8}))", "{7,7}"},
      {"REDUCE(0,{1,2},LAMBDA(a,v,IF(v=1,1/0,a)))", "#DIV/0!"},
      {"SCAN(0,{1,2,3},LAMBDA(a,v,IF(v=2,1/0,v)))", "{1,#DIV/0!,3}"},
      {"SCAN(0,{1,2},LAMBDA(a,v,B1:B2))", "{10,10}"},
      {"REDUCE(0,{1,2},LAMBDA(a,v,LAMBDA(x,x)))", "#CALC!"},
      {"REDUCE(0,{1,2},LAMBDA(a,a))", "#VALUE!"},
      {"REDUCE(0,{1,2},LAMBDA(a,b,c,a))", "#VALUE!"},
      {"SCAN(0,{1,2},LAMBDA(a,a))", "#VALUE!"},
      {"REDUCE(0,{1,2},5)", "#VALUE!"},
      {"REDUCE(0,{1,2})", "#VALUE!"},
      {"SCAN(0,{1},LAMBDA(a,v,a),1)", "#VALUE!"},
  };
  for (const Case& c : cases) EXPECT_EQ(eval(c.formula), c.want) << c.formula;
}

// The lambda receives a whole row or column, and its result is cut to the first cell: the row
// {3,4} times 10 is {30,40} and gives 30. A surplus parameter is tolerated, but a lambda without
// parameters is refused.
TEST_F(MappingTest, ByRowAndByColPassWholeLines) {
  const Case cases[] = {
      {"BYROW({1,2;3,4},LAMBDA(r,REDUCE(0,r,LAMBDA(a,v,a+v))))", "{3;7}"},
      {"BYCOL({1,2;3,4},LAMBDA(c,REDUCE(0,c,LAMBDA(a,v,a+v))))", "{4,6}"},
      {"BYROW({1,2;3,4},LAMBDA(r,MAP(r,LAMBDA(v,v)) & \"\"))", "{\"1\";\"3\"}"},
      {"BYROW({1,2,3},LAMBDA(r,REDUCE(\"\",r,LAMBDA(a,v,a&v))))", "{\"123\"}"},
      {"BYCOL({1;2;3},LAMBDA(c,REDUCE(\"\",c,LAMBDA(a,v,a&v))))", "{\"123\"}"},
      {"BYROW({1,2;3,4},LAMBDA(r,r*10))", "{10;30}"},
      {"BYCOL({1,2;3,4},LAMBDA(c,c*10))", "{10,20}"},
      {"BYROW(A1:A3,LAMBDA(r,r+1))", "{0;3;-2}"},
      {"BYROW({1,2},LAMBDA(r,s,ISOMITTED(s)))", "{FALSE}"},
      {"BYCOL({1,2},LAMBDA(c,1/0))", "{#DIV/0!,#DIV/0!}"},
      {"BYROW({1,2},LAMBDA(1))", "#VALUE!"},
      {"BYROW({1,2},5)", "#VALUE!"},
      {"BYCOL({1,2})", "#VALUE!"},
  };
  for (const Case& c : cases) EXPECT_EQ(eval(c.formula), c.want) << c.formula;
}

TEST_F(MappingTest, MakeArrayCallsTheLambdaForEachPosition) {
  const Case cases[] = {
      {"MAKEARRAY(2,3,LAMBDA(r,c,r*10+c))", "{11,12,13;21,22,23}"},
      {"MAKEARRAY(1.9,2.9,LAMBDA(r,c,r+c))", "{2,3}"},
      {"MAKEARRAY(\"2\",\"1\",LAMBDA(r,c,r))", "{1;2}"},
      {"MAKEARRAY({2,5},1,LAMBDA(r,c,r))", "{1;2}"},
      {"MAKEARRAY(TRUE,TRUE,LAMBDA(r,c,r))", "{1}"},
      {"MAKEARRAY(1,2,LAMBDA(r,c,IF(c=2,1/0,c)))", "{1,#DIV/0!}"},
      {"MAKEARRAY(1,2,LAMBDA(r,c,{5,6}))", "{5,5}"},
      {"MAKEARRAY(0,3,LAMBDA(r,c,1))", "#VALUE!"},
      {"MAKEARRAY(3,0.5,LAMBDA(r,c,1))", "#VALUE!"},
      {"MAKEARRAY(-1E+300,1,LAMBDA(r,c,1))", "#VALUE!"},
      {"MAKEARRAY(4000,4001,LAMBDA(r,c,1))", "#VALUE!"},
      {"MAKEARRAY(1E+300,1E+300,LAMBDA(r,c,1))", "#VALUE!"},
      {"MAKEARRAY(,3,LAMBDA(r,c,1))", "#VALUE!"},
      {"MAKEARRAY(\"x\",1,LAMBDA(r,c,1))", "#VALUE!"},
      {"MAKEARRAY(1/0,#N/A,LAMBDA(r,c,1))", "#DIV/0!"},
      {"MAKEARRAY(1,#N/A,LAMBDA(r,c,1))", "#N/A"},
      {"MAKEARRAY(2,2,LAMBDA(r,r))", "#VALUE!"},
      {"MAKEARRAY(2,2,5)", "#VALUE!"},
  };
  for (const Case& c : cases) EXPECT_EQ(eval(c.formula), c.want) << c.formula;
}

// An argument is evaluated even if the body ignores it, so LAMBDA(x,1)(NOW()) counts 1, while a
// lambda that is never called counts 0.
TEST_F(MappingTest, ArgumentsAreEvaluatedOnlyWhenNeeded) {
  struct LazyCase {
    std::string_view formula;
    int volatile_calls;
  };
  const LazyCase cases[] = {
      {"MAKEARRAY(0,3,NOW())", 0},  // a refused size ends before the lambda
      {"MAP({1,2,3},LAMBDA(x,NOW()))", 3},
      {"MAP({1,2},LAMBDA(x,IF(x=1,NOW(),0)))", 1},
      {"REDUCE(0,{1,2},LAMBDA(a,v,NOW()))", 2},
      {"LAMBDA(x,1)(NOW())", 1},
      {"LAMBDA(x,NOW())", 0},
  };
  for (const LazyCase& c : cases) {
    auto tree = formula::parse_formula_default(c.formula);
    // Stops the test on text that does not parse, because the tree is dereferenced next.
    ASSERT_TRUE(tree) << c.formula;
    evaluate(*tree);
    EXPECT_EQ(volatile_calls, c.volatile_calls) << c.formula;
  }
}

}  // namespace
}  // namespace calc::test
