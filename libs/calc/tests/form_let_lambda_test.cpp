#include <gtest/gtest.h>

#include <string>

#include "calc/tests/form_test_util.h"

namespace calc::test {
namespace {

using core::Value;

class LetLambdaTest : public FormTest {
 protected:
  LetLambdaTest() {
    set("A1", 1);
    set("A2", 2);
    set("A3", 3);
  }
};

TEST_F(LetLambdaTest, LetBindsNamesInOrder) {
  const Case cases[] = {
      {"LET(x,2,y,x*3,x+y)", "8"},
      {"LET(x,1,LET(x,2,x)+x)", "3"},
      {"LET(X,5,x)", "5"},
      {"LET(x,1,x,x+1,x)", "2"},
      {"LET(x,1,y)", "#NAME?"},
      {"LET(1,2,3)", "#VALUE!"},
      {"LET(x,1,\"y\",2,x)", "#VALUE!"},
      {"LET(x,1)", "#VALUE!"},
      {"LET(x,1,y,2)", "#VALUE!"},
      {"LET(x,1/0,1)", "1"},
      {"LET(x,1/0,x)", "#DIV/0!"},
      {"LET(r,A1:A3,r*10)", "{10;20;30}"},
      {"LET(r,A3,A2:r)", "{2;3}"},  // the binding is still a reference
      {"LET(IF,1,IF(TRUE,2,3))", "2"},
  };
  for (const Case& c : cases) EXPECT_EQ(eval(c.formula), c.want) << c.formula;
}

TEST_F(LetLambdaTest, LambdaCallsBindParameters) {
  const Case cases[] = {
      {"LAMBDA(x,x+1)(5)", "6"},
      {"LAMBDA(x,y,x*10+y)(1,2)", "12"},
      {"LAMBDA(x,y,x+y)(1)", "#VALUE!"},
      {"LAMBDA(x,x)(1,2)", "#VALUE!"},
      {"LAMBDA(7)()", "7"},
      {"LAMBDA(7)(1)", "#VALUE!"},
      {"LAMBDA(x,ISOMITTED(x))()", "TRUE"},
      {"LAMBDA(x,ISOMITTED(x))(0)", "FALSE"},
      {"LAMBDA(x,y,ISOMITTED(y))(1,)", "TRUE"},
      {"LAMBDA(x,y,ISOMITTED(x))(1,)", "FALSE"},
      {"LAMBDA(x,ISOMITTED(x))(Z1)", "FALSE"},  // a reference to a blank is a reference
      {"LAMBDA(x,ISOMITTED(x))(\"\")", "FALSE"},
      {"LAMBDA(x,x)()", "<empty>"},
      {"LAMBDA([x],x)(4)", "4"},
      {"LAMBDA(x,[y],IF(ISOMITTED(y),x,x+y))(4,)", "4"},
      {"LAMBDA(x,[y],IF(ISOMITTED(y),x,x+y))(4,5)", "9"},
      {"LAMBDA(Table1[x],x)(4)", "#VALUE!"},
      {"LAMBDA([#Data],1)(4)", "#VALUE!"},
      {"LAMBDA(x,x)", "#CALC!"},
      {"LAMBDA()", "#VALUE!"},
      {"LAMBDA(1,x,x)(1,2)", "#VALUE!"},
      {"LAMBDA(x,x*2)(A1:A3)", "{2;4;6}"},
      {"(1/0)(1)", "#DIV/0!"},
      {"(5)(1)", "#VALUE!"},
      {"LAMBDA(x,x)(1/0)", "#DIV/0!"},
  };
  for (const Case& c : cases) EXPECT_EQ(eval(c.formula), c.want) << c.formula;
  // An argument that is a reference reaches the body as a reference.
  EXPECT_EQ(eval_result("LAMBDA(r,A2:r)(A3)"), "refs 0!A2:A3");
}

TEST_F(LetLambdaTest, BodiesSeeTheNamesWhereTheyWereWritten) {
  const Case cases[] = {
      {"LET(a,10,f,LAMBDA(x,x+a),LET(a,100,f(1)))", "11"},
      {"LET(f,LAMBDA(x,x+a),a,100,f(1))", "#NAME?"},  // a is bound after f was made
      {"LET(f,LAMBDA(n,IF(n<2,1,n*f(n-1))),f(3))", "#NAME?"},
      {"LET(add,LAMBDA(a,LAMBDA(b,a+b)),add(2)(3))", "5"},
      {"LET(twice,LAMBDA(g,x,g(g(x))),twice(LAMBDA(v,v*3),2))", "18"},
      {"LET(x,1,LAMBDA(x,x)(2)+x)", "3"},
      {"LET(x,1,ISOMITTED(x))", "FALSE"},
      {"LET(x,Z1,ISOMITTED(x))", "FALSE"},
      {"LET(x,,ISOMITTED(x))", "TRUE"},
      {"ISOMITTED(nothing)", "FALSE"},
      {"ISOMITTED()", "FALSE"},
      {"ISOMITTED(1)", "FALSE"},
  };
  for (const Case& c : cases) EXPECT_EQ(eval(c.formula), c.want) << c.formula;
}

TEST_F(LetLambdaTest, ALambdaIsAValueOnlyInsideAFormula) {
  const Case cases[] = {
      {"LAMBDA(x,x)+1", "#CALC!"},
      {"LET(f,LAMBDA(x,x),f)", "#CALC!"},
      {"{1,2}+LET(f,LAMBDA(x,x),f)", "{#CALC!,#CALC!}"},
  };
  for (const Case& c : cases) EXPECT_EQ(eval(c.formula), c.want) << c.formula;
  EXPECT_EQ(eval_result("LET(f,LAMBDA(x,x),f)"), "<lambda>");
}

TEST_F(LetLambdaTest, NamesDefinedAsLambdasAreCalledByName) {
  define("Twice", "=LAMBDA(x,x*2)");
  define("Factorial", "=LAMBDA(n,IF(n<2,1,n*Factorial(n-1)))");
  define("Fib", "=LAMBDA(n,IF(n<2,n,Fib(n-1)+Fib(n-2)))");
  define("Forever", "=LAMBDA(n,Forever(n+1))");
  define("Down", "=LAMBDA(n,IF(n=0,\"bottom\",Down(n-1)))");
  const Case cases[] = {
      {"Twice(4)", "8"},
      {"twice(4)", "8"},
      {"Twice(4,5)", "#VALUE!"},
      {"Factorial(5)", "120"},
      {"Factorial(1)", "1"},
      {"Fib(10)", "55"},
      {"NoSuchFn(1)", "#NAME?"},
      {"LET(Twice,LAMBDA(x,x*3),Twice(4))", "12"},  // a local name hides a defined one
      {"Down(20)", "\"bottom\""},
      // Deep recursion stops at the nesting limit, never at the machine's stack.
      {"Forever(1)", "#CALC!"},
      {"Down(100000)", "#CALC!"},
      {"IFERROR(Forever(1),\"stopped\")", "\"stopped\""},
      {"Factorial(1000)", "#CALC!"},
  };
  for (const Case& c : cases) EXPECT_EQ(eval(c.formula), c.want) << c.formula;
}

// A defined name's formula reads the local names of the place it is used;
// where one name is bound several times, only the innermost is seen, also
// through a lambda made there and through recursion.
TEST_F(LetLambdaTest, ANameReadsTheInnermostOfTheCallersNames) {
  define("Scaled", "=LAMBDA(x,x*k)");
  define("Depth", "=LAMBDA(n,IF(n<1,k,Depth(n-1)))");
  define("Counted", "=LAMBDA(n,IF(n<1,0,n+Counted(n-1)))");
  std::string many = "LET(k,1,";
  for (int i = 0; i < 40; ++i) many += "v_" + std::to_string(i) + "," + std::to_string(i) + ",";
  many += "K,7,v_3,100,Scaled(2)+v_3+v_39)";
  const Case cases[] = {
      {"LET(k,2,k,3,Scaled(5))", "15"},
      {"LET(k,2,LAMBDA(k,Scaled(5))(10))", "50"},
      {"LET(k,2,LAMBDA(K,LET(k,4,Scaled(5)))(10))", "20"},
      {"LET(k,2,LET(f,LAMBDA(k,LAMBDA(x,Scaled(x))),f(6)(5)))", "30"},
      {"LET(k,9,Depth(100))", "9"},
      {"LET(k,9,LAMBDA(k,Depth(50))(8))", "8"},
      {"Counted(120)", "7260"},
      {"SUM(MAP(SEQUENCE(4),LAMBDA(k,Depth(k*20))))", "10"},
      {many.c_str(), "153"},
  };
  for (const Case& c : cases) EXPECT_EQ(eval(c.formula), c.want) << c.formula;
}

TEST_F(LetLambdaTest, TheBindingStackIsRestoredOnEveryPath) {
  // evaluate() checks that the frame comes back with no bindings and its
  // nesting count as it was, whatever the path out.
  const char* formulas[] = {
      "LET(x,1,y,x+1,x+y)",           "LET(x,1,1,2,3)",     "LET(x,1/0,x)",
      "LET(f,LAMBDA(a,a),f(1)+f(2))", "LAMBDA(a,b,a+b)(1)", "LET(x,1,LAMBDA(y,LET(z,y,z+x))(2))",
  };
  for (const char* f : formulas) {
    auto tree = formula::parse_formula_default(f);
    ASSERT_TRUE(tree) << f;
    evaluate(*tree);
  }
}

}  // namespace
}  // namespace calc::test
