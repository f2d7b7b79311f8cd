// Every tree the parser builds prints as text that parses back to the same
// tree and prints the same again, so a formula keeps its meaning when it is
// saved and reopened. Number literals print with at most 15 significant
// digits, and a trim over a single cell or a call in its TRIMRANGE function
// form, so the trees are compared after the same changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>

#include "added_parentheses.h"
#include "bare_unions.h"
#include "formula/parser.h"
#include "formula/printer.h"
#include "formula/testing/printed_form.h"
#include "formula/walk.h"
#include "tree_dump.h"

namespace formula {
namespace {

using formula_test::dump;
using formula_test::printing_adds_parentheses;
using formula_test::without_union_parentheses;

// What breaks in the round trip of the tree, or "" when nothing does.
std::string tree_round_trip_fault(const Expr& first) {
  const std::string printed = print_formula_string(first);
  auto second = parse_formula_default(printed);
  if (!second) return "printed `" + printed + "` does not parse: " + second.error().message;
  const std::string reprinted = print_formula_string(*second);
  if (reprinted != printed) return "printed `" + printed + "` prints again as `" + reprinted + "`";
  const std::string before = dump(printed_form(first));
  const std::string after = dump(*second);
  if (before != after) return "printed `" + printed + "` reads as " + after + ", not " + before;
  return "";
}

// What breaks in the round trip of a tree parsed from `text`, and of the same
// tree without the parentheses around its unions, or "" when nothing does (a
// text that does not parse has nothing to keep).
std::string round_trip_fault(std::string_view text, char32_t decimal_separator, bool localized) {
  auto first = parse_formula(text, decimal_separator, localized);
  if (!first) return "";
  if (std::string fault = tree_round_trip_fault(*first); !fault.empty()) return fault;
  if (printing_adds_parentheses(*first))
    return "printed `" + print_formula_string(*first) + "` gained parentheses";
  if (std::string fault = tree_round_trip_fault(without_union_parentheses(std::move(*first))); !fault.empty())
    return "without the parentheses of its unions, " + fault;
  return "";
}

struct PrintedCase {
  std::string_view typed, printed;
};

// Each typed formula prints as given, and its tree survives the round trip.
void expect_prints_and_reads_back(std::span<const PrintedCase> cases) {
  for (const PrintedCase& c : cases) {
    auto tree = parse_formula_default(c.typed);
    ASSERT_TRUE(tree.ok()) << c.typed << ": " << tree.error().message;
    EXPECT_EQ(print_formula_string(*tree), c.printed) << c.typed;
    EXPECT_EQ(round_trip_fault(c.typed, U'.', false), "") << c.typed;
  }
}

TEST(PrintParseAgreement, NumbersBeforeRangeOperatorsAndPrefixedNames) {
  const PrintedCase cases[] = {
      // A number before ":" would read as a row number without its fraction.
      {"=ROWS(1E1:2)", "ROWS(10.0:2)"},
      {"=301E+8:0", "30100000000.0:0"},
      {"=0e25:0", "0.0:0"},
      {"=.0:.$6", "0.0:.$6"},
      {"=1E0.:A1", "1.0.:A1"},
      {"=A:1E0:2", "A:1.0:2"},
      {"=1.5:2", "1.5:2"},
      {"=1.:TU1", "1.0:TU1"},
      {"=1:5", "1:5"},
      {"=A1:5", "A1:5"},
      {"=1E1+2", "10+2"},
      {"=SUM(10,2)", "SUM(10,2)"},
      // A sheet name right after a range operator is quoted where the word
      // before it would otherwise take it in as a 3-D prefix.
      {"=Te0: SPILL!T", "Te0:'SPILL'!T"},
      {"='.5x'!A1", "'.5x'!A1"},
      {"=Sheet1!A1:Sheet1!B2", "Sheet1!A1:Sheet1!B2"},
      {"=SC!A1:\n.sst3!A21", "SC!A1:'.sst3'!A21"},
      {"=S!A1.:.S!B5", "S!A1.:.S!B5"},
      {"=L!E:C :S!e", "L!E:C:'S'!e"},
      {"=N1.:.'S 1'!B5", "N1.:.'S 1'!B5"},
      // Names that would merge with a range or trim operator keep a space.
      {"=xyzw .:qq", "xyzw .:qq"},
      {"=a. :b", "a. :b"},
      {"=1:5 .:A1", "1:5 .:A1"},
      {"=lf:\n.nlf", "lf: .nlf"},
      {"=T[[#This Row],[\v]]", "T[@[\v]]"},
      {"=1.7976931348623157E308", "1.7976931348623157E+308"},
      {"=SINGLE(A1+B1)", "SINGLE(A1+B1)"},
      {"=SINGLE(A1)+B1", "@A1+B1"},
      {"=T[[]]", "T[[]]"},
      {"=_TRO_ALL(6)", "TRIMRANGE(6,3,3)"},
      {"=T[[#This Row],[]]", "T[[#This Row],[]]"},
      // A file prefix stays where what follows it could not stand alone.
      {"=_xleta.x+1", "X+1"},
      {"=_xleta.", "_xleta."},
      {"=_xleta.true", "_xleta.true"},
      {"=_xleta.a1", "_xleta.a1"},
      {"=_xleta.x:y", "_xleta.x:y"},
      {"=y:_xleta.x", "y:_xleta.x"},
      {"=_xleta.x :_xleta.$ab", "_xleta.x:_xleta.$ab"},
      {"=_xleta.$5:7", "_xleta.$5:7"},
      {"=_xlfn.1UNT(1)", "_XLFN.1UNT(1)"},
      {"=IF(_xlws.4(1))", "IF(_XLWS.4(1))"},
      {"=_xlfn.(1)", "_XLFN.(1)"},
      {"=_xlfn._xlfn.X(1)", "_XLFN._XLFN.X(1)"},
      {"=_xlfn._xludf.f(1)", "_XLFN._XLUDF.F(1)"},
      {"=_xlfn.XLOOKUP(1,A:A,B:B)", "XLOOKUP(1,A:A,B:B)"},
      {"=_xlfn._xlws.SORT(A1:A3)", "SORT(A1:A3)"},
  };
  expect_prints_and_reads_back(cases);
}

// Stored tokens keep no parentheses around a union; the printer writes them
// wherever a bare comma would not read as the union.
TEST(PrintParseAgreement, UnionsPrintInParenthesesWhereOneOperandIsExpected) {
  struct Case {
    std::string_view typed, printed;
  } cases[] = {
      {"=(Sheet1!$A$1:$B$2,Sheet1!$C$3:$D$4)", "(Sheet1!$A$1:$B$2,Sheet1!$C$3:$D$4)"},
      {"=SUM((A1,B1),C1)", "SUM((A1,B1),C1)"},
      {"=(A1,B1,C1)", "(A1,B1,C1)"},
      {"=(A1,(B1,C1))", "(A1,(B1,C1))"},
      {"=(A1,B1) C1", "(A1,B1) C1"},
      {"=C1 (A1,B1)", "C1 (A1,B1)"},
      {"=(A1,B1):C1", "(A1,B1):C1"},
      {"=(A1,B1+1)", "(A1,B1+1)"},
      {"=(1+(A1,B1))", "(1+A1,B1)"},
      {"=(((A1,-B1)),C1)", "((A1,-B1),C1)"},
      {"=((A1,B1),C1)", "(A1,B1,C1)"},
      {"=(((A1,-B1))%)", "((A1,-B1)%)"},
      {"=(((A1,B1))%)", "(A1,B1%)"},
      {"=-(A1,B1)", "-(A1,B1)"},
      {"=(-(A1,B1))", "(-A1,B1)"},
      {"=@(A1,B1)", "@(A1,B1)"},
      {"=SINGLE((A1,B1)+1)", "SINGLE((A1,B1)+1)"},
      {"={1}*(A1,B1)", "{1}*(A1,B1)"},
      {"=LAMBDA(x,x)((A1,B1))", "LAMBDA(x,x)((A1,B1))"},
      {"=_xlfn._TRO_ALL((A1,B1))", "TRIMRANGE((A1,B1),3,3)"},
  };
  for (const Case& c : cases) {
    auto tree = parse_formula_default(c.typed);
    ASSERT_TRUE(tree.ok()) << c.typed << ": " << tree.error().message;
    const Expr bare = without_union_parentheses(std::move(*tree));
    EXPECT_EQ(print_formula_string(bare), c.printed) << c.typed;
    EXPECT_EQ(tree_round_trip_fault(bare), "") << c.typed;
  }
}

// A trim prints in its operator form only where that form reads back as the
// same trim: its "." stays with the operator, the words around it pair as
// they did, and no range operator before it takes it in. Elsewhere it prints
// as TRIMRANGE, and a trim over an error as the error.
TEST(PrintParseAgreement, TrimsRowRangesAndRoundedNumbersReadBack) {
  const PrintedCase cases[] = {
      {"=A1:.B5", "A1:.B5"},
      {"=SUM(A1.:.B5)", "SUM(A1.:.B5)"},
      {"=_xlfn._TRO_TRAILING(#N/A)", "#N/A"},
      {"=_xlfn._TRO_LEADING(#REF!)+1", "#REF!+1"},
      // After ':.' and '.:.' only a reference start keeps the "." with the
      // operator.
      {"=_xlfn._TRO_ALL(#N/A:#N/A)", "TRIMRANGE(#N/A:#N/A,3,3)"},
      {"=_xlfn._TRO_TRAILING(A1:#N/A)", "TRIMRANGE(A1:#N/A,2,2)"},
      {"=_xlfn._TRO_TRAILING(A1:(B1))", "TRIMRANGE(A1:(B1),2,2)"},
      {"=_xlfn._TRO_ALL(A1:\"x\")", "TRIMRANGE(A1:\"x\",3,3)"},
      {"=_xlfn._TRO_TRAILING(A1:{1})", "TRIMRANGE(A1:{1},2,2)"},
      {"=_xlfn._TRO_TRAILING(A1:@B1)", "TRIMRANGE(A1:@B1,2,2)"},
      {"=_xlfn._TRO_TRAILING(A1:-B1)", "TRIMRANGE(A1:-B1,2,2)"},
      {"=_xlfn._TRO_TRAILING(A1:_x)", "TRIMRANGE(A1:_x,2,2)"},
      {"=_xlfn._TRO_TRAILING(A1:\\x)", "TRIMRANGE(A1:\\x,2,2)"},
      {"=_xlfn._TRO_TRAILING(A1:\u00e9)", "TRIMRANGE(A1:\u00e9,2,2)"},
      {"=_xlfn._TRO_TRAILING(A1:[x])", "TRIMRANGE(A1:[x],2,2)"},
      // Left of a range operator the trim prints as a call, whose argument
      // holds the union in parentheses of its own.
      {"=(H,I%.:e:.)", "(TRIMRANGE((H,I)%:e,1,1): .)"},
      // A trim right of a range operator would be read into that range.
      {"=_xlfn._TRO_TRAILING(A1:_xlfn._TRO_ALL(B1:C1))", "A1:.TRIMRANGE(B1:C1,3,3)"},
      // The form of a trim in a chain follows the words before it.
      {"=..:.z:.$7.:.z$5x", "TRIMRANGE(TRIMRANGE(.. :z,2,2):$7,2,2).:.z$5x"},
      // A row range ends an operand: the space after it intersects.
      {"=1:5 B:B", "1:5 B:B"},
      {"=A1:A5 1:1", "A1:A5 1:1"},
      {"=SUM(1:2 A1)", "SUM(1:2 A1)"},
      {"=1:.5 A1", "1:.5 A1"},
      // Sixteen digits print as fifteen, across a bound of the scientific
      // form too, and read back as the rounded number.
      {"=1234567890123456", "1.23456789012346E+15"},
      {"=999999999999999.5", "1E+15"},
      {"=-999999999999999.7", "-1E+15"},
      {"=0.1234567890123456", "0.123456789012346"},
  };
  expect_prints_and_reads_back(cases);
}

// A sheet of another workbook is stored with the book's number before its
// name, quoted only where the name needs quotes.
TEST(PrintParseAgreement, ExternalSheetsReadWithoutQuotes) {
  struct Case {
    std::string_view typed, tree, printed;
  } cases[] = {
      {"=[1]Sheet4!$A$1", "Ref([1]Sheet4!$A$1)", "[1]Sheet4!$A$1"},
      {"=SUM([1]Jan:Mar!A1:B2)", "Call:SUM(Ref([1]Jan:Mar!A1:B2))", "SUM([1]Jan:Mar!A1:B2)"},
      {"='[2]Sheet 6'!A1+[2]S!B1", "Add(Ref([2]Sheet 6!A1), Ref([2]S!B1))", "'[2]Sheet 6'!A1+[2]S!B1"},
      // Brackets before anything but a sheet name stay a table reference.
      {"=[1]", "SR(;;1;-)", "[1]"},
      {"=T[1]", "SR(T;;1;-)", "T[1]"},
  };
  for (const Case& c : cases) {
    auto tree = parse_formula_default(c.typed);
    ASSERT_TRUE(tree.ok()) << c.typed << ": " << tree.error().message;
    EXPECT_EQ(dump(*tree), c.tree) << c.typed;
    EXPECT_EQ(print_formula_string(*tree), c.printed) << c.typed;
    EXPECT_EQ(round_trip_fault(c.typed, U'.', false), "") << c.typed;
  }
}

TEST(PrintParseAgreement, WordsThatReadAsNumbersNameNothing) {
  struct Case {
    std::string_view text;
    char32_t decimal_separator;
    std::string_view error;
  } cases[] = {
      {"=Sheet1!4:$4S!A1", U'.', "unexpected `4`"},  {"=.5", U',', "unexpected `.5`"},
      {"=1+.5x", U',', "unexpected `.5x`"},          {"=.5(1)", U',', "unexpected `.5(`"},
      {"=.5[Col]", U',', "unexpected `.5`"}, {"=Sheet1!.5", U',', "unexpected `.5`"},
  };
  for (const Case& c : cases) {
    auto tree = parse_formula(c.text, c.decimal_separator, false);
    ASSERT_FALSE(tree.ok()) << c.text << " -> " << print_formula_string(*tree);
    EXPECT_EQ(tree.error().message, c.error) << c.text;
  }
  // With a comma as the separator ".T" is a word, kept apart from ":".
  auto dotted = parse_formula("=N: .T()", U',', false);
  ASSERT_TRUE(dotted.ok());
  EXPECT_EQ(print_formula_string(*dotted), "N: .T()");
  auto comma = parse_formula("=1,5+A1", U',', false);
  ASSERT_TRUE(comma.ok());
  EXPECT_EQ(print_formula_string(*comma), "1.5+A1");
}

// Inputs a fuzzer found, one per file: the first byte picks the parse (odd:
// comma as decimal separator, localized when bit 2 is set; even: the
// default), the rest is the formula text. Returns how many were checked.
size_t check_reproducers(const std::filesystem::path& dir) {
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) continue;
    ++files;
    const unsigned char mode = static_cast<unsigned char>(bytes[0]);
    const std::string_view text = std::string_view(bytes).substr(1);
    const std::string fault =
        mode & 1 ? round_trip_fault(text, U',', (mode & 2) != 0) : round_trip_fault(text, U'.', false);
    EXPECT_EQ(fault, "") << entry.path().filename() << ": " << text;
  }
  return files;
}

TEST(PrintParseAgreement, FuzzReproducers) {
  const std::filesystem::path source = VARNELL_SOURCE_DIR;
  EXPECT_GT(check_reproducers(source / "libs/formula/tests/data/print-parse"), 0u);
  const std::filesystem::path shared = source / "../shared/fuzz/formula-roundtrip";
  if (!std::filesystem::is_directory(shared)) GTEST_SKIP() << "no shared reproducers at " << shared;
  EXPECT_GT(check_reproducers(shared), 0u);
}

}  // namespace
}  // namespace formula
