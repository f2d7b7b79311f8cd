/*
 * Runs tables of worksheet function calls through call() and compares each result with one exact
 * expected value. Arguments are wrapped by d() or ref(), since several functions answer
 * differently for a value given directly and the same value read from a reference. The rows for
 * information, web and logical functions go through expect_cases(), while the error numbers and
 * the encoded length limit are checked by direct calls. Errors appear both as inputs and as
 * expected results, so a row can tell an error that is passed on from one that is tested or
 * replaced.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "math_call.h"

namespace information_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::FunctionArg;

// One call with its expected result. The arguments are stored already wrapped, so each row decides
// for itself which of them come from a reference. The note is printed only when the row fails, and
// is left empty where the name and values are enough.
struct Case {
  const char* name;
  std::vector<FunctionArg> args;
  Value want;
  const char* note;
};

// EXPECT_EQ lets the loop go on after a mismatch, so one run reports every failing row of a table.
// The expected value may be a grid or an error as well as a plain value.
void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    Value got = call(c.name, c.args);
    EXPECT_EQ(got, c.want) << c.name << ": " << c.note;
  }
}

// The choice between d and ref is part of what a row tests. For example, HYPERLINK with d(empty())
// as its second argument counts it as omitted and returns the link text, while ref(empty()) gives
// 0.
FunctionArg d(Value v) { return direct(std::move(v)); }
FunctionArg ref(Value v) { return referenced(std::move(v)); }
Value yes() { return boolean(true); }
Value no() { return boolean(false); }
Value error(CellError e) { return err(e); }

// An error argument is just another kind of value here: ISNUMBER of #REF! is FALSE, not #REF!. In
// the range row this holds for each cell, so one error does not spoil the answers for the other
// two.
TEST(InformationFunctions, PredicatesTestTheKindWithoutPassingErrors) {
  expect_cases({
      {"ISBLANK", {ref(empty())}, yes(), "a reference to an empty cell"},
      {"ISBLANK", {d(txt(""))}, no(), "the empty text is not blank"},
      {"ISBLANK", {d(num(0))}, no(), ""},
      {"ISNONTEXT", {ref(empty())}, yes(), "an empty cell is not text"},
      {"ISNONTEXT", {d(txt("a"))}, no(), ""},
      {"ISNONTEXT", {d(error(CellError::NA))}, yes(), "errors are not text"},
      {"ISERR", {d(error(CellError::NA))}, no(), "#N/A is left out"},
      {"ISERR", {d(error(CellError::Div0))}, yes(), ""},
      {"ISERROR", {d(error(CellError::NA))}, yes(), ""},
      {"ISERROR", {d(num(1))}, no(), ""},
      {"ISNA", {d(error(CellError::NA))}, yes(), ""},
      {"ISNA", {d(error(CellError::Value))}, no(), ""},
      {"ISNUMBER", {d(num(1))}, yes(), ""},
      {"ISNUMBER", {d(txt("1"))}, no(), "text that reads as a number is still text"},
      {"ISTEXT", {d(txt("1"))}, yes(), ""},
      {"ISTEXT", {ref(empty())}, no(), ""},
      {"ISLOGICAL", {d(no())}, yes(), ""},
      {"ISLOGICAL", {d(num(0))}, no(), ""},
      {"ISNUMBER",
       {column({num(1), txt("a"), error(CellError::Ref)})},
       grid(3, 1, {yes(), no(), no()}),
       "a range is tested cell by cell"},
  });
}

// Fractions are cut toward zero before the parity test: -3.7 becomes -3, which is odd, where
// rounding down would give -4 and call it even. Likewise 2.9 becomes 2, not 3. The upper bound is
// inclusive, so 2^53 is still accepted and 1e16 gives #NUM!. Empty cells and numeric text are
// converted, but logicals are refused from either origin.
TEST(InformationFunctions, ParityTruncatesAndRefusesLogicals) {
  expect_cases({
      {"ISEVEN", {d(num(-3.7))}, no(), "|trunc(-3.7)| is 3"},
      {"ISODD", {d(num(-3.7))}, yes(), ""},
      {"ISEVEN", {d(num(2.9))}, yes(), ""},
      {"ISEVEN", {d(yes())}, error(CellError::Value), "a logical is refused"},
      {"ISODD", {ref(no())}, error(CellError::Value), "also from a reference"},
      {"ISEVEN", {ref(empty())}, yes(), "an empty cell counts 0"},
      {"ISEVEN", {d(num(1e16))}, error(CellError::Num), "beyond 2^53"},
      {"ISEVEN", {d(num(9007199254740992.0))}, yes(), "2^53 itself is read"},
      {"ISODD", {d(num(9007199254740991.0))}, yes(), ""},
      {"ISEVEN", {d(txt(" 4 "))}, yes(), "text is read as a number"},
      {"ISODD", {d(txt("x"))}, error(CellError::Value), ""},
      {"ISODD", {d(error(CellError::Div0))}, error(CellError::Div0), ""},
  });
}

// A 1 x 1 grid gives two different answers by origin: from a reference it stands for its single
// cell, so text gives 2 and an error 16, but as a direct array it stays an array and gives 64.
// Lifting this parameter would lose that difference, and no range could ever give 64.
TEST(InformationFunctions, TypeSeesTheArgumentWhole) {
  expect_cases({
      {"TYPE", {ref(grid(1, 1, {txt("a")}))}, num(2), "a single referenced cell answers for its value"},
      {"TYPE", {ref(grid(1, 1, {error(CellError::NA)}))}, num(16), ""},
      {"TYPE", {ref(grid(2, 2, {num(1), num(2), num(3), num(4)}))}, num(64), "a range"},
      {"TYPE", {d(grid(1, 1, {num(1)}))}, num(64), "an array constant of one element"},
      {"TYPE", {d(error(CellError::Div0))}, num(16), "an error is typed, not passed"},
      {"TYPE", {d(yes())}, num(4), ""},
      {"TYPE", {d(txt(""))}, num(2), ""},
      {"TYPE", {ref(empty())}, num(1), "a blank counts as a number"},
      {"TYPE", {d(num(-2))}, num(1), ""},
  });
}

// The numbers follow no simple count, since they jump from 9 to 14, so each error is paired with
// its number explicitly.
TEST(InformationFunctions, ErrorTypeNumbersEveryError) {
  const std::pair<CellError, double> table[] = {
      {CellError::Null, 1},  {CellError::Div0, 2},  {CellError::Value, 3}, {CellError::Ref, 4},
      {CellError::Name, 5},  {CellError::Num, 6},   {CellError::NA, 7},    {CellError::GettingData, 8},
      {CellError::Spill, 9}, {CellError::Calc, 14}, {CellError::Circ, 15},
  };
  // The error's display text is added to the message because the function name is the same for
  // every pair.
  for (const auto& [e, number] : table)
    EXPECT_EQ(call("ERROR.TYPE", {d(error(e))}), num(number)) << core::error_display_text(e);
  // A value that is not an error gives #N/A, while the #N/A error itself gives 7 in the table
  // above, so the two cases stay distinct.
  expect_cases({
      {"ERROR.TYPE", {d(num(1))}, error(CellError::NA), "not an error"},
      {"ERROR.TYPE", {ref(empty())}, error(CellError::NA), ""},
  });
}

// N looks at the first cell only and does not search for a number: {5, "x"} gives 5, but {"x", 5}
// gives 0. INFO matches its keyword without regard to case but with every space counted, so
// "RELEASE" is found and " release" is not.
TEST(InformationFunctions, NInfoAndTheFixedAnswers) {
  expect_cases({
      {"N", {d(txt("7"))}, num(0), "text is 0 even when it reads as a number"},
      {"N", {d(yes())}, num(1), ""},
      {"N", {d(num(-2.5))}, num(-2.5), ""},
      {"N", {column({num(5), txt("x")})}, num(5), "a range gives N of its first cell"},
      {"N", {column({txt("x"), num(5)})}, num(0), ""},
      {"N", {d(error(CellError::Ref))}, error(CellError::Ref), ""},
      {"N", {ref(empty())}, num(0), ""},
      {"INFO", {d(txt("RELEASE"))}, txt("16.0"), "letter case is ignored"},
      {"INFO", {d(txt("numfile"))}, num(1), "the one numeric answer"},
      {"INFO", {d(txt("Directory"))}, txt("/"), ""},
      {"INFO", {d(txt("origin"))}, txt("$A:$A$1"), ""},
      {"INFO", {d(txt("osversion"))}, txt("Varnell"), ""},
      {"INFO", {d(txt("recalc"))}, txt("Automatic"), ""},
      {"INFO", {d(txt("system"))}, txt("pcdos"), ""},
      {"INFO", {d(txt("memavail"))}, error(CellError::Value), "outside the table"},
      {"INFO", {d(txt(" release"))}, error(CellError::Value), "no trimming"},
      {"INFO", {d(error(CellError::NA))}, error(CellError::NA), ""},
      {"NA", {}, error(CellError::NA), ""},
      {"CUBEVALUE", {d(txt("conn"))}, error(CellError::NA), "no cube connections"},
      {"CUBEMEMBER", {d(txt("conn")), d(txt("[x]"))}, error(CellError::NA), ""},
      {"CUBESETCOUNT", {d(num(1))}, error(CellError::NA), ""},
      {"CUBEKPIMEMBER", {d(num(1)), d(num(1)), d(num(1))}, error(CellError::NA), ""},
      {"CUBEMEMBERPROPERTY", {d(num(1)), d(num(1)), d(num(1))}, error(CellError::NA), ""},
      {"CUBERANKEDMEMBER", {d(num(1)), d(num(1)), d(num(1))}, error(CellError::NA), ""},
      {"CUBESET", {d(num(1)), d(num(1))}, error(CellError::NA), ""},
  });
}

// HYPERLINK returns its second argument whenever one is given, even if that is an error, and falls
// back to the link only when it is omitted. ENCODEURL works on bytes, not characters: the two-byte
// é becomes two escapes, and a literal % is escaped as well, to %25.
TEST(WebFunctions, LinksEncodingAndNoFetching) {
  expect_cases({
      {"HYPERLINK", {d(txt("x")), d(txt(""))}, txt(""), "an empty friendly name text"},
      {"HYPERLINK", {d(txt("x")), ref(empty())}, num(0), "an empty friendly-name cell shows 0"},
      {"HYPERLINK", {d(txt("x")), d(empty())}, txt("x"), "an omitted friendly name"},
      {"HYPERLINK", {d(txt("http://a.example")), d(txt("Go"))}, txt("Go"), ""},
      {"HYPERLINK", {d(txt("http://a.example"))}, txt("http://a.example"), ""},
      {"HYPERLINK", {d(error(CellError::Ref))}, error(CellError::Ref), ""},
      {"HYPERLINK", {d(txt("x")), d(num(3))}, num(3), ""},
      {"HYPERLINK", {d(error(CellError::Div0)), d(error(CellError::NA))}, error(CellError::NA),
       "a given friendly name is the result, before the link is looked at"},
      {"ENCODEURL", {d(txt("a b&c"))}, txt("a%20b%26c"), ""},
      {"ENCODEURL", {d(txt(""))}, txt(""), ""},
      {"ENCODEURL", {d(txt("\xC3\xA9"))}, txt("%C3%A9"), "each UTF-8 byte"},
      {"ENCODEURL", {d(txt("Az09-._~"))}, txt("Az09-._~"), "unreserved characters stay"},
      {"ENCODEURL", {d(txt("/?=+%"))}, txt("%2F%3F%3D%2B%25"), ""},
      {"ENCODEURL", {d(num(1.5))}, txt("1.5"), ""},
      {"ENCODEURL", {d(error(CellError::NA))}, error(CellError::NA), ""},
      {"WEBSERVICE", {d(txt("http://127.0.0.1:9/"))}, error(CellError::Value), "nothing is fetched"},
      {"FILTERXML", {d(txt("<a>1</a>")), d(txt("//a"))}, error(CellError::Value), "nothing is parsed"},
  });
}

TEST(WebFunctions, EncodedTextOverTheLimitIsAnError) {
  // 10,923 spaces become 32,769 characters.
  EXPECT_EQ(call("ENCODEURL", {d(txt(std::string(10923, ' ')))}), error(CellError::Value));
  // One space fewer gives 10,922 * 3 = 32,766 characters, which is still accepted. Each space adds
  // three characters, so these two lengths are the closest that spaces alone can come to the limit
  // from either side.
  EXPECT_EQ(call("ENCODEURL", {d(txt(std::string(10922, ' ')))}).as_text().size(), 32766u);
}

// Direct text must read as a logical or the call fails, but referenced text and empty cells are
// passed over. If nothing is left to count, as with three empty cells, the result is #VALUE! and
// not a default TRUE or FALSE. Any nonzero number counts as TRUE, including -1.
TEST(LogicalFunctions, ValuesCountedByWhereTheyComeFrom) {
  // AND, OR and XOR fold a whole range into one logical, while NOT is lifted and gives one result
  // per cell. XOR is TRUE for an odd number of TRUE values, so three give TRUE and two give FALSE.
  expect_cases({
      {"AND", {column({empty(), empty(), empty()})}, error(CellError::Value), "no logical value at all"},
      {"AND", {d(num(1)), d(txt("true"))}, yes(), "direct text reads as a logical"},
      {"AND", {d(num(1)), d(txt("yes"))}, error(CellError::Value), ""},
      {"OR", {column({txt("TRUE"), txt("TRUE")})}, error(CellError::Value), "referenced text is skipped"},
      {"AND", {ref(txt("FALSE")), d(yes())}, yes(), "a referenced text cell is skipped"},
      {"OR", {d(num(0)), d(empty())}, no(), "an omitted argument is FALSE"},
      {"AND", {column({num(1), txt("x"), boolean(true), empty()})}, yes(), ""},
      {"AND", {column({num(1), txt("x"), err(CellError::NA)})}, error(CellError::NA), "an error element"},
      {"AND", {d(yes()), d(error(CellError::Div0)), d(txt("x"))}, error(CellError::Div0), "the first error"},
      {"AND", {d(num(2)), d(num(-1))}, yes(), ""},
      {"AND", {d(num(1)), d(num(0))}, no(), ""},
      {"OR", {d(grid(2, 2, {num(0), no(), num(0), num(2)}))}, yes(), ""},
      {"OR", {d(no()), d(num(0))}, no(), ""},
      {"XOR", {d(yes()), d(yes()), d(yes())}, yes(), "three TRUE values"},
      {"XOR", {d(yes()), d(yes())}, no(), ""},
      {"XOR", {column({num(1), num(0)}), d(no())}, yes(), ""},
      {"NOT", {d(num(0))}, yes(), ""},
      {"NOT", {d(txt("false"))}, yes(), ""},
      {"NOT", {d(txt("x"))}, error(CellError::Value), ""},
      {"NOT", {d(error(CellError::NA))}, error(CellError::NA), ""},
      {"NOT", {ref(empty())}, yes(), ""},
      {"NOT", {column({num(1), num(0)})}, grid(2, 1, {no(), yes()}), "lifted over a range"},
      {"TRUE", {}, yes(), ""},
      {"FALSE", {}, no(), ""},
      {"AND", {}, error(CellError::Value), "at least one argument"},
  });
}

}  // namespace information_test
