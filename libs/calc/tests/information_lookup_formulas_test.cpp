// Information, logical and lookup functions reached from formulas: the
// evaluator must hand the library whether each value came through a
// reference, and ranges as arrays of their values.

#include <gtest/gtest.h>

#include "calc/tests/form_test_util.h"

namespace calc::test {
namespace {

class InformationLookupFormulas : public FormTest {
 protected:
  InformationLookupFormulas() {
    set("A1", 1);
    set("A2", 2);
    set("A3", 2);
    set("B1", "one");
    set("B2", "two");
    set("B3", "three");
    set("C1", "TRUE");
    set("C2", "TRUE");
    set("D1", 5);
  }
};

TEST_F(InformationLookupFormulas, ReferencesAndDirectValuesDiffer) {
  const Case cases[] = {
      {"ISBLANK(Z1)", "TRUE"},
      {"ISBLANK(\"\")", "FALSE"},
      {"ISNONTEXT(Z1)", "TRUE"},
      {"TYPE(B1)", "2"},
      {"TYPE(A1:B2)", "64"},
      {"TYPE({1})", "64"},
      {"TYPE(1/0)", "16"},
      {"N(A1:A3)", "1"},
      {"N(\"7\")", "0"},
      {"AND(Z1:Z3)", "#VALUE!"},
      {"OR(C1:C2)", "#VALUE!"},
      {"OR(\"TRUE\")", "TRUE"},
      {"AND(1,\"yes\")", "#VALUE!"},
      {"HYPERLINK(\"x\",Z1)", "0"},
      {"ISEVEN(Z1)", "TRUE"},
      {"ERROR.TYPE(1/0)", "2"},
      {"INFO(\"release\")", "\"16.0\""},
  };
  for (const Case& c : cases) EXPECT_EQ(eval(c.formula), c.want) << c.formula;
}

TEST_F(InformationLookupFormulas, LookupsOverRanges) {
  const Case cases[] = {
      {"VLOOKUP(2,A1:B3,2)", "\"three\""},  // the last of the run
      {"VLOOKUP(2,A1:B3,2,FALSE)", "\"two\""},
      {"VLOOKUP(2,A1:B3,3)", "#REF!"},
      {"HLOOKUP(\"one\",B1:B3,1,FALSE)", "\"one\""},
      {"MATCH(2,A1:A3)", "3"},
      {"MATCH(2,A1:A3,0)", "2"},
      // A sorted MATCH takes wildcards over cells only.
      {"MATCH(\"t*\",B1:B3,1)", "3"},
      {"MATCH(\"t*\",{\"one\",\"two\",\"three\"},1)", "1"},
      {"MATCH(\"t*\",B1:B3&\"\",1)", "1"},
      {"MATCH(5,A1:B2,0)", "#N/A"},
      {"XMATCH(5,A1:B2)", "#VALUE!"},
      {"XMATCH(1.5,A1:A3,1)", "2"},
      {"LOOKUP(2.5,A1:A3,B1:B3)", "\"three\""},
      {"ADDRESS(2,3,4,FALSE)", "\"R[2]C[3]\""},
      {"ADDRESS(1,1,1,TRUE,\"My Sheet\")", "\"'My Sheet'!$A$1\""},
      {"TRANSPOSE(A1:A2)", "{1,2}"},
      {"XLOOKUP(\"two\",B1:B3,A1:A3)", "2"},
  };
  for (const Case& c : cases) EXPECT_EQ(eval(c.formula), c.want) << c.formula;
}

}  // namespace
}  // namespace calc::test
