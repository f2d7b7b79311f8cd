// Parsing and printing agree: printed text is the normal form of what was
// typed, and it parses back to the same tree. Rewrites are checked as text.
#include <gtest/gtest.h>

#include "formula/parser.h"
#include "formula/printer.h"
#include "formula/rewrite.h"
#include "formula/walk.h"
#include "formula_generator.h"
#include "tree_dump.h"

namespace formula {
namespace {

using formula_test::dump;

// A text that does not parse is recorded as a test failure and replaced by a missing argument, so
// a table-driven test goes on to its remaining rows. The caller cannot tell the placeholder from a
// real result; the failure message carries the text and the parser's reason.
Expr parsed(std::string_view text) {
  auto result = parse_formula_default(text);
  if (!result) {
    // ADD_FAILURE is used because the fatal ASSERT macros return without a value and do not
    // compile in a function that returns an Expr.
    ADD_FAILURE() << "cannot parse " << text << ": " << result.error().message;
    return Expr::missing();
  }
  return std::move(result).value();
}

// The result carries no leading "=", so expected texts are written without one.
std::string normal_form(std::string_view text) { return print_formula_string(parsed(text)); }

// Each row pairs a typed formula with its exact printed form. Several pairs mark a boundary:
// quotes go from 'Sheet1' but stay on '2023', 'A1' and 'true', which would read as something else
// bare; ANCHORARRAY(A1) becomes A1#, while ANCHORARRAY(A1:B2) stays a call. Range corners keep
// their typed order, as C5:A1 shows.
TEST(RoundTrip, PrintsTheNormalForm) {
  struct Case {
    std::string_view typed, normal;
  } cases[] = {
      {"=1+2*3", "1+2*3"},
      {"=(1+2)*3", "(1+2)*3"},
      {"= 1 +  2 ", "1+2"},
      {"=sum( a1 : b2 )", "SUM(A1:B2)"},
      {"=_xlfn.XLOOKUP(1,A:A,B:B)", "XLOOKUP(1,A:A,B:B)"},
      {"=_xludf.myfn(1)", "_xludf.MYFN(1)"},
      {"=A1 B1", "A1 B1"},
      {"=SUM(A1 (B1))", "SUM(A1 (B1))"},
      {"=SUM((A1,B1))", "SUM((A1,B1))"},
      {"='My Sheet'!A1", "'My Sheet'!A1"},
      {"='Sheet1'!A1", "Sheet1!A1"},
      {"='2023'!A1+'A1'!B2+'true'!C3", "'2023'!A1+'A1'!B2+'true'!C3"},
      {"='Q1''s'!A1", "'Q1''s'!A1"},
      {"=Jan:Mar!A1", "Jan:Mar!A1"},
      {"='Jan:Mar 2'!A1", "'Jan:Mar 2'!A1"},
      {"=Sheet1!A1:Sheet1!B2", "Sheet1!A1:Sheet1!B2"},
      {"=IF(A1,,2)", "IF(A1,,2)"},
      {"=F(,)", "F(,)"},
      {"={1,-2;3,4}", "{1,-2;3,4}"},
      {"={\"a\",TRUE;#N/A,1.5}", "{\"a\",TRUE;#N/A,1.5}"},
      {"=\"a\"\"b\"", "\"a\"\"b\""},
      {"=\"\"", "\"\""},
      {"=-2^2", "-2^2"},
      {"=-5%", "-5%"},
      {"=2^3^2", "2^3^2"},
      {"=1e15+0.1", "1E+15+0.1"},
      {"=A1#", "A1#"},
      {"=ANCHORARRAY(A1)", "A1#"},
      {"=ANCHORARRAY(A1:B2)", "ANCHORARRAY(A1:B2)"},
      {"=_xlfn.SINGLE(A1:A3)", "@A1:A3"},
      {"=A1.:C9", "A1.:C9"},
      {"=A:.C", "A:.C"},
      {"=$1:.$3", "$1:.$3"},
      {"=A1:B2.:.C3", "A1:B2.:.C3"},
      {"=_xlfn._TRO_TRAILING(A1)", "TRIMRANGE(A1,2,2)"},
      {"=_xlfn._TRO_ALL(A1:B5)", "A1.:.B5"},
      {"=$A$1:B$2", "$A$1:B$2"},
      {"=C5:A1", "C5:A1"},
      {"=$5:2", "$5:2"},
      {"=a:c", "A:C"},
      {"=A1:B2:C3", "A1:B2:C3"},
      {"=Sales[@Qty]", "Sales[@Qty]"},
      {"=Sales[@[Qty]]", "Sales[@Qty]"},
      {"=Sales[[#This Row],[Qty]]", "Sales[@Qty]"},
      {"=Sales[@[Unit Price]]", "Sales[@[Unit Price]]"},
      {"=Sales[ Qty ]", "Sales[[ Qty ]]"},
      {"=Sales[#totals]", "Sales[#Totals]"},
      {"=Sales[[#Headers],[#Data],[Qty]:[Price]]", "Sales[[#Headers],[#Data],[Qty]:[Price]]"},
      {"=Sales[[Qty],[Price]]", "Sales[[Qty]:[Price]]"},
      {"=Sales[]", "Sales[]"},
      {"=[@Qty]", "[@Qty]"},
      {"=T[Q'#1 '[a']]", "T[Q'#1 '[a']]"},
      {"=T[[@x]]", "T[[@x]]"},
      {"=LAMBDA(x,x+1)(2)", "LAMBDA(x,x+1)(2)"},
      {"=(A1)(2)", "(A1)(2)"},
      {"=Sheet1!Total", "Sheet1!Total"},
      {"='My Sheet'!Total", "'My Sheet'!Total"},
      {"=_xleta.sum", "SUM"},
      {"=true+#n/a", "TRUE+#N/A"},
      {"=Sheet1!#REF!", "#REF!"},
      {"=IF(A1>0,VLOOKUP(B1,Sheet2!$A:$C,3,FALSE),\"\")", "IF(A1>0,VLOOKUP(B1,Sheet2!$A:$C,3,FALSE),\"\")"},
  };
  for (const Case& c : cases) EXPECT_EQ(normal_form(c.typed), c.normal) << c.typed;
}

// The normal form parses back to the tree it was printed from.
TEST(RoundTrip, NormalFormParsesToTheSameTree) {
  const char* formulas[] = {
      "=1+2*3-4/5^6&\"x\"",
      "=(A1+B2)*-C3%",
      "='My Sheet'!$A$1:B2+Jan:'Mar 2'!C3",
      "=SUM(A1:A10 B5:C6,(D1,E2),@F1:F3,G1#)",
      "=IF(A1<>0,,{1,2;3,-4})",
      "=A1.:B9+A:.C+2:.5+A1:B2.:.C3",
      "=T[[#Headers],[#Data],[Qty]:[Price]]+T[@[Unit Price]]+T[#Totals]+[@Qty]+T[[ lead]]+T[[@at]]",
      "=T[Q'#1 '[a']]+T[it''s]+T[@[x,y]]",
      "=LAMBDA(x,y,x*y)(2,3)+'Q1''s'!Total",
      "=XFD1048576+$XFD$1:A1048576",
  };
  // The trees are compared through their dumps, because two different trees could print as the
  // same text and a comparison of texts would miss that.
  for (const char* text : formulas) {
    const Expr first = parsed(text);
    const std::string printed = print_formula_string(first);
    const Expr second = parsed(printed);
    EXPECT_EQ(dump(second), dump(first)) << text << " printed as " << printed;
  }
}

TEST(RoundTrip, RandomFormulasSurvivePrinting) {
  // The seed is a constant, so the test itself does nothing to vary the formulas between runs.
  formula_test::FormulaGenerator gen(20240517);
  int checked = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string text = gen.formula();
    auto first = parse_formula_default(text);
    if (!first) continue;  // the grammar can produce what the parser rejects
    ++checked;
    const std::string printed = print_formula_string(*first);
    auto second = parse_formula_default(printed);
    // This has to be the fatal form, since the next lines dereference second. The message shows
    // both texts because the printed one is what failed to parse.
    ASSERT_TRUE(second) << text << " printed as " << printed << ": " << second.error().message;
    EXPECT_EQ(dump(*second), dump(*first)) << text << " printed as " << printed;
    // Printing a second time must change nothing, which is what makes the printed text a normal
    // form.
    EXPECT_EQ(print_formula_string(*second), printed);
  }
  // Rejected formulas are skipped silently, so without this bound the test could pass having
  // checked almost nothing. At least 2,001 of the 3,000 must parse.
  EXPECT_GT(checked, 2000);
}

// The rewrite is a plain function pointer, so the lambdas in the table convert to it as long as
// they capture nothing.
std::string rewritten(std::string_view text, Expr (*fn)(Expr)) {
  return print_formula_string(fn(parsed(text)));
}

// Shift amounts are given as rows, then columns. Moving by (1, 0) turns A1:A10 into A2:A11 but
// leaves A:A, which has no row to move, and $B$2, which is absolute. Shifting A1 up by one gives
// #REF!, whereas rewrite_formula_with_offsets wraps the same kind of step round to XFD1048576.
TEST(RoundTrip, RewritesWrittenAsText) {
  struct Case {
    std::string_view text;
    Expr (*fn)(Expr);
    std::string_view want;
  } cases[] = {
      {"=SUM(A1:A10)/COUNT(A:A)+$B$2", [](Expr e) { return shift_formula_references(std::move(e), 1, 0); },
       "SUM(A2:A11)/COUNT(A:A)+$B$2"},
      {"=A1+$B$2", [](Expr e) { return shift_formula_references(std::move(e), 1, 1); }, "B2+$B$2"},
      {"=A1*2", [](Expr e) { return shift_formula_references(std::move(e), -1, 0); }, "#REF!*2"},
      {"=$1:2", [](Expr e) { return shift_formula_references(std::move(e), 5, 0); }, "$1:7"},
      {"=A1", [](Expr e) { return rewrite_formula_with_offsets(std::move(e), -1, -1); }, "XFD1048576"},
      {"=SUM(data!A1,'Data'!B2,Data:Other!C3,Data!Total,A1)",
       [](Expr e) { return rename_sheet_references(std::move(e), "Data", "New Data"); },
       "SUM('New Data'!A1,'New Data'!B2,'New Data:Other'!C3,'New Data'!Total,A1)"},
      {"=Jan!A1+Jan:Feb!A1+Feb:Mar!A1+Jan:Mar!A1",
       [](Expr e) {
         // The list lives inside the lambda, as capturing it would stop the conversion to a
         // function pointer; being static, it is built once. Deleting Feb shrinks Jan:Feb to Jan
         // and Feb:Mar to Mar, while Jan:Mar keeps both its ends.
         static const std::vector<std::string> sheets = {"Jan", "Feb", "Mar"};
         return delete_sheet_references(std::move(e), "Feb", sheets);
       },
       "Jan!A1+Jan!A1+Mar!A1+Jan:Mar!A1"},
      {"=SUM(A4:A5)+A2:A6+A5:A9+Sheet2!A9",
       [](Expr e) {
         // Indices count from zero, so this deletes rows 4 and 5. A5:A9 loses its first row and
         // becomes A4:A7; Sheet2!A9 is on another sheet and stays.
         return apply_structural_change(std::move(e), "Sheet1", "Sheet1", DeleteLines{3, 2, Axis::Rows});
       },
       "SUM(#REF!)+A2:A4+A4:A7+Sheet2!A9"},
      {"=A5+A4+A1:A1048576+A1048575",
       [](Expr e) {
         // Two rows go in before row 5. A1048575 would land on row 1048577, past the last row, and
         // is lost, but the range ending on the last row is held there.
         return apply_structural_change(std::move(e), "Sheet1", "Sheet1", InsertLines{4, 2, Axis::Rows});
       },
       "A7+A4+A1:A1048576+#REF!"},
      {"=SUM(A1:B2)+$A$1+A1:C3",
       [](Expr e) {
         // The block A1:B2 moves so that its corner lands on row index 4, column index 3, which is
         // D5. A1:C3 is not wholly inside the block, so it stays.
         return apply_structural_change(std::move(e), "Sheet1", "Sheet1", MoveRange{0, 0, 1, 1, 4, 3});
       },
       "SUM(D5:E6)+$D$5+A1:C3"},
  };
  for (const Case& c : cases) EXPECT_EQ(rewritten(c.text, c.fn), c.want) << c.text;
}

TEST(RoundTrip, IdentityRewritePrintsLikeTheInput) {
  const char* formulas[] = {"=SUM(A1,B1)*(1+2)", "=IF(A1,,{1,2})&T[@Qty]", "=LAMBDA(x,x+1)(2)-A1#%"};
  for (const char* text : formulas) {
    // The callback hands every node back as it came, so any difference in the text comes from the
    // rewriter's own rebuilding, for example a lost blank argument or lost parentheses.
    Expr out = rewrite_formula(parsed(text), [](Expr&& e) { return std::move(e); });
    EXPECT_EQ(print_formula_string(out), normal_form(text));
  }
}

TEST(RoundTrip, LongSumParsesPrintsAndRewrites) {
  std::string text = "=A1";  // about 6,000 characters, within the parser's limit
  // The loop adds 1,199 terms to the first, giving one long chain of additions.
  for (int i = 2; i <= 1200; ++i) text += "+A" + std::to_string(i);
  Expr tree = parsed(text);
  EXPECT_EQ(print_formula_string(tree), text.substr(1));
  size_t refs = 0;
  // The comparison yields a bool, which adds 1 for a reference node and 0 for any other.
  walk_formula(tree, [&](const Expr& e) { refs += e.kind() == ExprKind::Ref; });
  EXPECT_EQ(refs, 1200u);
  // The tree is moved from here, so the checks that read it have to come first.
  const std::string shifted = print_formula_string(shift_formula_references(std::move(tree), 0, 1));
  EXPECT_EQ(shifted.substr(0, 9), "B1+B2+B3+");
  EXPECT_EQ(shifted.substr(shifted.size() - 6), "+B1200");
}

}  // namespace
}  // namespace formula
