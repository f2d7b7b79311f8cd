/*
 * Formulas go in as text, and the tree that comes back is flattened by dump to one line and
 * compared with the string expected for it, so a changed node kind, operand order or spelling
 * shows as a text difference. Rejected formulas mostly go through expect_errors, which compares
 * message and position separately. The limits on length, nesting and arguments are tested from
 * both sides, with the largest input accepted and the first one refused. The tests share helpers
 * but no state, so they can run in any order.
 */
#include "formula/parser.h"

#include <gtest/gtest.h>

#include <string>

#include "tree_dump.h"

namespace {

using formula_test::dump;

// A failure becomes a string as well, in the form "error: MESSAGE @POS", so a test can compare
// either outcome with one EXPECT_EQ. The defaults are "." as decimal separator and no localized
// words.
std::string parse(std::string_view text, char32_t dec = U'.', bool localized = false) {
  auto r = formula::parse_formula(text, dec, localized);
  if (!r) return "error: " + r.error().message + " @" + std::to_string(r.error().pos);
  return dump(*r);
}

std::string repeat(std::string_view s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

// The tree string must match the dump exactly, down to the space after a comma between operands.
struct Case {
  std::string text;
  std::string tree;
};

// Binary operators group from the left, `^` included, so 2^3^2 is (2^3)^2. A leading minus binds
// tighter than `^`, which makes -2^2 the square of -2, while `%` binds tighter still: -5% negates
// 5%. Parentheses stay in the tree as Paren nodes.
TEST(Parser, OperatorsAndPrecedence) {
  // In the text case the doubled quote stands for one quote character, and the dump writes it
  // unescaped, hence "a"b" in the expected tree.
  const Case cases[] = {
      {"=1+2*3", "Add(1, Mul(2, 3))"},
      {"=(1+2)*3", "Mul(Paren(Add(1, 2)), 3)"},
      {"=2^3^2", "Pow(Pow(2, 3), 2)"},
      {"=-2^2", "Pow(Negate(2), 2)"},
      {"=-5%", "Negate(Percent(5))"},
      {"=1-2-3", "Sub(Sub(1, 2), 3)"},
      {"=8/4/2", "Div(Div(8, 4), 2)"},
      {"=1&2=3", "Eq(Concat(1, 2), 3)"},
      {"=1<=2>=3", "Ge(Le(1, 2), 3)"},
      {"=1<>2<3>4", "Gt(Lt(Ne(1, 2), 3), 4)"},
      {"=1+2&3*4^5%", "Concat(Add(1, 2), Mul(3, Pow(4, Percent(5))))"},
      {"=+1", "Plus(1)"},
      {"=--1", "Negate(Negate(1))"},
      {"=1%%", "Percent(Percent(1))"},
      {"=@A1:A3", "At(Ref(A1:A3))"},
      {"=@A1+1", "Add(At(Ref(A1)), 1)"},
      {"=-A1:INDEX(x)", "Negate(Range(Ref(A1), Call:INDEX(Name(x))))"},
      {"= 1 +  2 ", "Add(1, 2)"},
      {"=A1=B1", "Eq(Ref(A1), Ref(B1))"},
      {"=\"a\"\"b\"&\"\"", "Concat(\"a\"b\", \"\")"},
      {"=TRUE+false", "Add(TRUE, FALSE)"},
      {"=#DIV/0!", "#DIV/0!"},
      {"=1.5e3", "1500"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse(c.text), c.tree) << c.text;
}

// Two plain cells around ":" fuse into one Ref, and a further ":" wraps that in a Range node:
// A1:B2:C3 is Range(Ref(A1:B2), Ref(C3)). Corners keep their typed order, as in C5:A1. A word
// outside the grid is a name, not an error: XFD is the last column and 1048576 the last row, so
// XFE1 and A0 are names. A "." before the colon trims leading cells, one after it trailing cells,
// and both trim both.
TEST(Parser, References) {
  const Case cases[] = {
      {"=A1:B2", "Ref(A1:B2)"},
      {"=a1", "Ref(A1)"},
      {"=$A$1", "Ref($A$1)"},
      {"=A1:$B$2", "Ref(A1:$B$2)"},
      {"=C5:A1", "Ref(C5:A1)"},
      {"=XFD1048576", "Ref(XFD1048576)"},
      {"=XFE1", "Name(XFE1)"},
      {"=A0", "Name(A0)"},
      {"=Sheet1!A1:B2", "Ref(Sheet1!A1:B2)"},
      {"=Sheet1!A1:Sheet1!B2", "Range(Ref(Sheet1!A1), Ref(Sheet1!B2))"},
      {"=Sheet1!A1:B2:C3", "Range(Ref(Sheet1!A1:B2), Ref(C3))"},
      {"=A1:B2:C3", "Range(Ref(A1:B2), Ref(C3))"},
      {"=A1:B2 C3", "Intersect(Ref(A1:B2), Ref(C3))"},
      {"=A1 B1:C2", "Intersect(Ref(A1), Ref(B1:C2))"},
      {"='My Sheet'!$B$3", "Ref(My Sheet!$B$3)"},
      {"='It''s'!A1", "Ref(It's!A1)"},
      {"=Jan:Mar!A1", "Ref(Jan:Mar!A1)"},
      {"='Jan:Mar'!A1:B2", "Ref(Jan:Mar!A1:B2)"},
      {"=A:C", "Ref(A:C)"},
      {"=$A:c", "Ref($A:C)"},
      {"=$$A:C", "Ref($A:C)"},
      {"=XFD:XFD", "Ref(XFD:XFD)"},
      {"=$1:$3", "Ref($1:$3)"},
      {"=1:1", "Ref(1:1)"},
      {"=$5:2", "Ref($5:2)"},
      {"=1048576:1", "Ref(1048576:1)"},
      {"=Sheet2!$A:$C", "Ref(Sheet2!$A:$C)"},
      {"=Sheet2!3:4", "Ref(Sheet2!3:4)"},
      {"=A1.:C9", "TrimLeading(Ref(A1:C9))"},
      {"=A1:.C9", "TrimTrailing(Ref(A1:C9))"},
      {"=A1.:.C9", "TrimBoth(Ref(A1:C9))"},
      {"=A:.C", "TrimTrailing(Ref(A:C))"},
      {"=1.:5", "TrimLeading(Ref(1:5))"},
      {"=A1:B2.:C3", "TrimLeading(Range(Ref(A1:B2), Ref(C3)))"},
      {"=A1#", "Spill(Ref(A1))"},
      {"=Sheet1!A1#", "Spill(Ref(Sheet1!A1))"},
      {"=A:A1", "Range(Name(A), Ref(A1))"},
      {"=R1C1", "Name(R1C1)"},
      {"=Sheet1!Total", "Name(Sheet1!Total)"},
      {"='My Sheet'!Total", "Name(My Sheet!Total)"},
      {"=_xleta.sum", "Name(SUM)"},
      {"=_XLETA.x", "Name(X)"},
      {"=Straße", "Name(Straße)"},
      {"=Sheet1!#REF!", "#REF!"},
      {"=A1:1", "Range(Ref(A1), 1)"},
      {"=1:A", "Range(1, Name(A))"},  // "1" is a row part only before a digit
      {"=Sheet1!A1:Jan:Mar!B2", "Range(Ref(Sheet1!A1), Ref(Jan:Mar!B2))"},
      {"=A1:Sheet1!B2", "Ref(A1:Sheet1!B2)"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse(c.text), c.tree) << c.text;
}

// Some functions turn into operator nodes, but only when their arguments fit: SINGLE with one
// argument becomes At, with two it stays a call, and ANCHORARRAY becomes Spill over A1 but not
// over A1:B2. A comma separates arguments directly inside a call and builds a Union inside plain
// parentheses. That union binds tighter than "+", so (1+2,3) adds 1 to the union of 2 and 3. An
// empty argument is kept as Missing, so F(1,) has two arguments and F() none.
TEST(Parser, CallsAndFunctionForms) {
  const Case cases[] = {
      {"=sum(1)", "Call:SUM(1)"},
      {"=F()", "Call:F()"},
      {"=F(,)", "Call:F(Missing, Missing)"},
      {"=F(1,)", "Call:F(1, Missing)"},
      {"=IF(A1,,2)", "Call:IF(Ref(A1), Missing, 2)"},
      {"=F( 1 , 2 )", "Call:F(1, 2)"},
      {"=_xlfn.XLOOKUP(1,A:A,B:B)", "Call:XLOOKUP(1, Ref(A:A), Ref(B:B))"},
      {"=_xlfn._xlws.sort(A1:A5)", "Call:SORT(Ref(A1:A5))"},
      {"=_xlws.filter(A1)", "Call:FILTER(Ref(A1))"},
      {"=_xludf.myfn(1)", "Call:_xludf.MYFN(1)"},
      {"=_xlfn.SINGLE(A1:A3)", "At(Ref(A1:A3))"},
      {"=SINGLE(1,2)", "Call:SINGLE(1, 2)"},
      {"=_xlfn._TRO_LEADING(A1:A3)", "TrimLeading(Ref(A1:A3))"},
      {"=_TRO_TRAILING(A:A)", "TrimTrailing(Ref(A:A))"},
      {"=_TRO_ALL(INDEX(x))", "TrimBoth(Call:INDEX(Name(x)))"},
      {"=ANCHORARRAY(A1)", "Spill(Ref(A1))"},
      {"=ANCHORARRAY(A1:B2)", "Call:ANCHORARRAY(Ref(A1:B2))"},
      {"=SUM(A1 B1)", "Call:SUM(Intersect(Ref(A1), Ref(B1)))"},
      {"=SUM(A1,B1)", "Call:SUM(Ref(A1), Ref(B1))"},
      {"=SUM((A1,B1))", "Call:SUM(Paren(Union(Ref(A1), Ref(B1))))"},
      {"=(1+2,3)", "Paren(Add(1, Union(2, 3)))"},
      {"=LAMBDA(x,x+1)(2)", "CallExpr(Call:LAMBDA(Name(x), Add(Name(x), 1)))(2)"},
      {"=(A1)(2)", "CallExpr(Paren(Ref(A1)))(2)"},
      {"=F(1)(2)(3)", "CallExpr(CallExpr(Call:F(1))(2))(3)"},
      {"=IF(A1>0,VLOOKUP(B1,Sheet2!$A:$C,3,FALSE),\"\")",
       "Call:IF(Gt(Ref(A1), 0), Call:VLOOKUP(Ref(B1), Ref(Sheet2!$A:$C), 3, FALSE), \"\")"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse(c.text), c.tree) << c.text;
}

// A space becomes an operator only if what stands on both sides can be a reference; around
// operators, commas and parentheses it is dropped. Error literals count as such operands, numbers
// do not: "=1 2" is an error in the table further down.
TEST(Parser, SpacesAreIntersectionsOnlyBetweenOperands) {
  const Case cases[] = {
      {"=A1 B1", "Intersect(Ref(A1), Ref(B1))"},
      {"=A1 (B1)", "Intersect(Ref(A1), Paren(Ref(B1)))"},
      {"=(A1) B1", "Intersect(Paren(Ref(A1)), Ref(B1))"},
      {"=T[Col] A1", "Intersect(SR(T;;Col;-), Ref(A1))"},
      {"=A1 SUM(B:B)", "Intersect(Ref(A1), Call:SUM(Ref(B:B)))"},
      {"=A1 Sheet2!B1", "Intersect(Ref(A1), Ref(Sheet2!B1))"},
      {"=#N/A #N/A", "Intersect(#N/A, #N/A)"},
      {"=A1 B1 C1", "Intersect(Intersect(Ref(A1), Ref(B1)), Ref(C1))"},
      {"=( A1 )", "Paren(Ref(A1))"},
      {"=SUM( A1 , B1 )", "Call:SUM(Ref(A1), Ref(B1))"},
      {"=1 + A1", "Add(1, Ref(A1))"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse(c.text), c.tree) << c.text;
}

// A sign in an array is folded into the number, so the elements are -2 and 3 with no Negate or
// Plus node. The fields of SR are table, item, first column and last column, with "-" for a column
// that is not given; [@Qty] therefore gives an empty table and the item #This Row.
TEST(Parser, ArrayConstantsAndStructuredReferences) {
  const Case cases[] = {
      {"={1,2;3,4}", "{1,2;3,4}"},
      {"={1,-2}", "{1,-2}"},
      {"={+3,\"a\";TRUE,#N/A}", "{3,\"a\";TRUE,#N/A}"},
      {"={1}", "{1}"},
      {"=Sales[]", "SR(Sales;;-;-)"},
      {"=[@Qty]", "SR(;#This Row;Qty;-)"},
      {"=Sales[[#Headers],[Qty]:[Price]]", "SR(Sales;#Headers;Qty;Price)"},
      {"=TRUE[x]", "SR(TRUE;;x;-)"},
      {"=SUM(Sales[Qty])", "Call:SUM(SR(Sales;;Qty;-))"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse(c.text), c.tree) << c.text;
}

// With a comma as decimal separator, ";" takes over between arguments and "\" between array
// columns, while ";" still separates array rows. The dump always writes the "." and "," forms, so
// 1,5 is expected as 1.5.
TEST(Parser, LocaleOptions) {
  EXPECT_EQ(parse("=SUM(1,5;2)", U','), "Call:SUM(1.5, 2)");
  EXPECT_EQ(parse("={1\\2;3\\4}", U','), "{1,2;3,4}");
  EXPECT_EQ(parse("={1,5\\-2,5}", U','), "{1.5,-2.5}");
  EXPECT_EQ(parse("={verdadero,FALSO}", U'.', true), "{TRUE,FALSE}");
  // Without the localized flag the same word is an ordinary name, which an array refuses. Position
  // 10 is the last letter of the word: "{" is at 1 and the nine letters take 2 to 10.
  EXPECT_EQ(parse("={verdadero,FALSO}", U'.', false),
            "error: array constants may only contain constants, found `verdadero` @10");
  // Localized words are only array elements; elsewhere they stay names.
  EXPECT_EQ(parse("=VERDADERO", U'.', true), "Name(VERDADERO)");
  // The whole word has to match. A localized constant with one more letter is refused even though
  // the flag is on.
  EXPECT_EQ(parse("={VERDADEROS}", U'.', true),
            "error: array constants may only contain constants, found `VERDADEROS` @11");
}

// The position is a byte offset, not a character count: in ='é'!1 the two bytes of é put the final
// 1 at 6. For a token the parser has already taken, it is the token's last byte.
struct ErrorCase {
  std::string text;
  std::string message;
  size_t pos;
};

// Only the decimal separator can be varied; localized words are always off here.
void expect_errors(const std::vector<ErrorCase>& cases, char32_t dec = U'.') {
  for (const auto& c : cases) {
    auto r = formula::parse_formula(c.text, dec, false);
    // A formula that parses unexpectedly ends this helper, skipping the remaining cases of its
    // list, but the calling test goes on. The dump is evaluated only in that event, when there is
    // a tree to show.
    ASSERT_FALSE(r.ok()) << c.text << " gave " << dump(*r);
    EXPECT_EQ(r.error().message, c.message) << c.text;
    EXPECT_EQ(r.error().pos, c.pos) << c.text;
  }
}

TEST(Parser, ErrorsNameTheTokenAndPosition) {
  // A leftover token is reported at the end of the token before it: in =A1,B1 the comma stands at
  // 3 but the position is 2. Inside a call the offending token itself is meant, so =SUM(1 2) gives
  // 7, where the 2 stands. Running out of input mostly gives 0, but an open parenthesis gives the
  // end of the last token, 2 for "=(1".
  expect_errors({
      {"=", "unexpected end of formula", 0},
      {"", "unexpected end of formula", 0},
      {"=1+", "unexpected end of formula", 0},
      {"=A1:", "unexpected end of formula", 0},
      {"=(1", "expected `)`, found end of formula", 2},
      {"=(1 2)", "expected `)`, found `2`", 3},
      {"=SUM(1", "expected `,` or `)`, found end of formula", 0},
      {"=SUM(1 2)", "expected `,` or `)`, found `2`", 7},
      {"=A1,B1", "unexpected `,`", 2},
      {"=1 2", "unexpected `2`", 2},
      {"=SUM(1))", "unexpected `)`", 6},
      {"=%", "unexpected `%`", 1},
      {"=*1", "unexpected `*`", 1},
      {"==1", "unexpected `=`", 1},
      {" =1", "unexpected `=`", 2},
      {"=)", "unexpected `)`", 1},
      {"={1,2;3}", "array rows must have the same length", 7},
      {"={1,2;3}+1", "array rows must have the same length", 7},
      {"={A1}", "array constants may only contain constants, found `A1`", 3},
      {"={}", "array constants may only contain constants, found `}`", 2},
      {"={1,}", "array constants may only contain constants, found `}`", 4},
      {"={1;}", "array constants may only contain constants, found `}`", 4},
      {"={1,{2}}", "array constants may only contain constants, found `{`", 4},
      {"={SUM(1)}", "array constants may only contain constants, found `SUM(`", 5},
      {"={1*2}", "expected `,`, `;` or `}`, found `*`", 3},
      {"={-A1}", "expected a number in array, found `A1`", 4},
      {"={-}", "expected a number in array, found `}`", 3},
      {"={1", "expected `,`, `;` or `}`, found end of formula", 0},
      {"=Jan:Mar!Total", "invalid 3-D reference", 13},
      {"=Jan:Mar!Total+1", "invalid 3-D reference", 13},
      {"=Sheet1!1", "expected a reference after the sheet name, found `1`", 8},
      {"=Sheet1!#N/A", "expected a reference after the sheet name, found `#N/A`", 11},
      {"=Sheet1!", "expected a reference after the sheet name, found end of formula", 0},
      {"='é'!1", "expected a reference after the sheet name, found `1`", 6},
      {"=Sheet1!T[Col]", "unexpected `[Col]`", 8},
      {"=A1[x]", "unexpected `[x]`", 2},
      {"=R[1]C", "unexpected `C`", 4},
      {"=1:0", "unexpected `1`", 1},
      {"=1:1048577", "unexpected `1`", 1},
      {"=Sales[[A]:[B]:[C]]", "a structured reference names at most two columns", 5},
      {"=Sales[[A];[B]]+1", "unexpected `;` in structured reference", 5},
      {"=[[A];[B]]", "unexpected `;` in structured reference", 9},
      {"=[[A];[B]]+1", "unexpected `;` in structured reference", 9},
      {"=1e400", "bad number `1e400`", 0},
      {"=\"abc", "unterminated text", 0},
      {"=A1 #", "unknown error literal", 3},
      {"=SUM(1,2", "expected `,` or `)`, found end of formula", 0},
  });
  expect_errors({{"=1,5", "unexpected `,`", 1}}, U'.');
  // Here 1,5 is a single number, so the comma is no longer the problem and the missing parenthesis
  // is reported instead.
  expect_errors({{"=F(1,5", "expected `,` or `)`, found end of formula", 0}}, U',');
}

TEST(Parser, LengthLimitCountsCharacters) {
  const std::string ok = "=11" + repeat("+1", 4095);  // 8192 characters after "="
  ASSERT_EQ(ok.size(), 8193u);
  EXPECT_TRUE(formula::parse_formula_default(ok).ok());
  // One digit is inserted after "=", which makes 8193 characters.
  expect_errors({{"=1" + ok.substr(1), "formula is longer than 8192 characters", 0}});

  // Only characters count, not bytes.
  const std::string wide = "=\"" + repeat("é", 8190) + "\"";
  auto r = formula::parse_formula_default(wide);
  ASSERT_TRUE(r.ok());
  // Text is stored as UTF-8, so 8190 letters of two bytes take 16380 bytes. With the two quotes
  // the formula has exactly 8192 characters.
  EXPECT_EQ(r->as<formula::TextNode>().text.size(), 8190u * 2);
  expect_errors({{"=\"" + repeat("é", 8191) + "\"", "formula is longer than 8192 characters", 0}});
  // The length test comes before tokenizing.
  expect_errors({{"=\"" + repeat("x", 9000), "formula is longer than 8192 characters", 0}});
}

// 255 levels are accepted and the 256th is refused, whichever construct adds them. For an opening
// token the position is that token itself, the 256th parenthesis or minus.
TEST(Parser, NestingLimit) {
  EXPECT_EQ(parse("=" + repeat("(", 255) + "1" + repeat(")", 255)).substr(0, 12), "Paren(Paren(");
  expect_errors({{"=" + repeat("(", 256) + "1" + repeat(")", 256), "formula is nested too deeply", 256}});
  EXPECT_EQ(parse("=" + repeat("-", 255) + "1").substr(0, 14), "Negate(Negate(");
  expect_errors({{"=" + repeat("-", 256) + "1", "formula is nested too deeply", 256}});
  EXPECT_EQ(parse("=" + repeat("F(", 255) + "1" + repeat(")", 255)).substr(0, 14), "Call:F(Call:F(");
  // Each "F(" takes two bytes, so the 256th one ends at byte 512.
  expect_errors({{"=" + repeat("F(", 256) + "1" + repeat(")", 256), "formula is nested too deeply", 512}});
  // Postfix operators deepen the tree too and count against the same limit.
  EXPECT_TRUE(formula::parse_formula_default("=1" + repeat("%", 255)).ok());
  expect_errors({{"=1" + repeat("%", 256), "formula is nested too deeply", 256}});
  // The parenthesis uses up one level, so one "%" fewer fits than in the case above.
  expect_errors({{"=(1" + repeat("%", 255) + ")", "formula is nested too deeply", 256}});
  EXPECT_TRUE(formula::parse_formula_default("=F(1)" + repeat("(1)", 255)).ok());
  // The first call ends at byte 4 and each further "(1)" adds three bytes, so the position is the
  // end of the 255th, just before the one that is refused.
  expect_errors({{"=F(1)" + repeat("(1)", 256), "formula is nested too deeply", 4 + 3 * 255}});
}

TEST(Parser, ArgumentLimit) {
  auto r = formula::parse_formula_default("=F(1" + repeat(",1", 254) + ")");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->as<formula::CallNode>().args.size(), 255u);
  const std::string over = "=F(1" + repeat(",1", 255) + ")";
  // There are 256 arguments here, and the position is that of the closing parenthesis, not of the
  // first argument too many.
  expect_errors({{over, "too many arguments", over.size() - 1}});
  const std::string missing = "=F(" + repeat(",", 255) + ")+1";
  // 255 commas with nothing between them make 256 Missing arguments, so empty ones count against
  // the limit. The closing parenthesis is third from the end, before "+1".
  expect_errors({{missing, "too many arguments", missing.size() - 3}});
}

// Depth of the left spine of a tree, walked without recursion.
size_t left_spine(const formula::Expr& e) {
  size_t n = 0;
  // Only Binary nodes are counted and only the left operand is followed, so a lone number gives 0
  // and 1+1+1 gives 2. The pointer borrows from the tree, which must outlive the walk.
  for (const formula::Expr* p = &e; p->kind() == formula::ExprKind::Binary;
       p = p->as<formula::BinaryNode>().left.get())
    ++n;
  return n;
}

// Left grouping puts every "+" of a chain on the left spine, far deeper than the 255 levels of the
// nesting limit, so binary chains must not count against it.
TEST(Parser, LongChainsParseWithoutDeepRecursion) {
  // The longest sum the length limit admits: 4096 terms.
  const std::string sum = "=1" + repeat("+1", 4095);
  auto r = formula::parse_formula_default(sum);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(left_spine(*r), 4095u);
  // Copying, comparing and destroying such a tree must hold up as well.
  formula::Expr copy = *r;
  EXPECT_TRUE(copy == *r);

  std::string cells = "=A1";
  // The appended piece is at most six bytes, so the margin of eight keeps the text under the
  // length limit. The loop ends with 1549 cells, which makes 1548 intersections.
  for (int i = 2; cells.size() + 8 < 8192; ++i) cells += " A" + std::to_string(i);
  auto inter = formula::parse_formula_default(cells);
  ASSERT_TRUE(inter.ok());
  EXPECT_GT(left_spine(*inter), 1000u);

  // A 5,000-term sum is longer than the formula length limit.
  std::string big = "=A1";
  for (int i = 2; i <= 5000; ++i) big += "+A" + std::to_string(i);
  expect_errors({{big, "formula is longer than 8192 characters", 0}});
}

// Names are upper-cased, and _xlfn. and _xlws. are removed in that order only, which is why
// _xlws._xlfn.x keeps both. The _xludf. prefix is kept in lower case when it comes first.
TEST(Parser, FunctionNameNormalisation) {
  const std::pair<const char*, const char*> cases[] = {
      {"sum", "SUM"},
      {"_xlfn.xlookup", "XLOOKUP"},
      {"_XLWS.SORT", "SORT"},
      {"_xlfn._xlws.sort", "SORT"},
      // A prefix stays where what follows would not read back as the same
      // name: another prefix, a digit, nothing.
      {"_xlws._xlfn.x", "_XLWS._XLFN.X"},
      {"_xludf.myFn", "_xludf.MYFN"},
      {"_xlfn._xludf.f", "_XLFN._XLUDF.F"},
      {"_xlfn.1unt", "_XLFN.1UNT"},
      {"_xlfn.", "_XLFN."},
      {"_xlfn..5", "_XLFN..5"},
      {"_xlfn.\\x", "\\X"},
      {"ÄbC", "ÄBC"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(formula::normalize_function_name(in), out) << in;
}

}  // namespace
