/*
 * Pins how a criterion such as ">=10" or "a*" is parsed and which cells it accepts. The first test
 * looks only at the parsed operator and operand; the table tests after it pass a criterion value
 * through criterion_from_value into criterion_matches, so a failure there may come from either
 * step. The long-text tests fix what happens at 255 UTF-16 units, operator included. The narrowing
 * test takes criterion_matches as its reference for criterion_narrow and criterion_count, so a
 * wrong answer shared by all three must be caught by the tables.
 */
#include "functions/criteria.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace criteria_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::Criterion;
using functions::criterion_from_value;
using functions::criterion_from_value_strict;
using functions::criterion_matches;
using functions::CriterionOp;
using functions::parse_criterion;
using Kind = functions::CriterionOperand::Kind;

// One operator is taken from the front and the rest is the operand, even if it looks like another
// operator: "==5" is Eq with the text "=5". Outer spaces are dropped only when the operand reads
// as a number: "  5  " is 5, but " true" and " x " stay texts with their spaces.
TEST(ParseCriterion, OperatorAndOperandKind) {
  struct Case {
    const char* text;
    CriterionOp op;
    Kind kind;
    double number;        // Number operands
    const char* operand;  // Text and CutText operands
  } cases[] = {
      {">=10", CriterionOp::Ge, Kind::Number, 10, ""},
      {"<=-2.5", CriterionOp::Le, Kind::Number, -2.5, ""},
      {"<>apple", CriterionOp::Ne, Kind::Text, 0, "apple"},
      {"<5", CriterionOp::Lt, Kind::Number, 5, ""},
      {">1e3", CriterionOp::Gt, Kind::Number, 1000, ""},
      {"=5", CriterionOp::Eq, Kind::Number, 5, ""},
      {"5", CriterionOp::Eq, Kind::Number, 5, ""},
      {"  5  ", CriterionOp::Eq, Kind::Number, 5, ""},
      {"1,000", CriterionOp::Eq, Kind::Number, 1000, ""},
      {"50%", CriterionOp::Eq, Kind::Number, 0.5, ""},
      {"==5", CriterionOp::Eq, Kind::Text, 0, "=5"},
      {"=<5", CriterionOp::Eq, Kind::Text, 0, "<5"},
      {"<>", CriterionOp::Ne, Kind::Absent, 0, ""},
      {"=", CriterionOp::Eq, Kind::Absent, 0, ""},
      {">", CriterionOp::Gt, Kind::Absent, 0, ""},
      {"<", CriterionOp::Lt, Kind::Absent, 0, ""},
      {"true", CriterionOp::Eq, Kind::Bool, 0, ""},
      {"<>FaLsE", CriterionOp::Ne, Kind::Bool, 0, ""},
      {" true", CriterionOp::Eq, Kind::Text, 0, " true"},
      {"#N/A", CriterionOp::Eq, Kind::Error, 0, ""},
      {"<#n/a", CriterionOp::Lt, Kind::Error, 0, ""},
      {"a*", CriterionOp::Eq, Kind::Text, 0, "a*"},
      {"> x ", CriterionOp::Gt, Kind::Text, 0, " x "},
  };
  for (const auto& c : cases) {
    Criterion got = parse_criterion(c.text);
    EXPECT_EQ(got.op, c.op) << c.text;
    EXPECT_EQ(got.operand.kind(), c.kind) << c.text;
    EXPECT_FALSE(got.empty) << c.text;
    // The number and operand columns hold fillers (0 and "") in rows of another kind, so each is
    // compared only where it applies. The exact comparison holds because the listed numbers, such
    // as -2.5 and 0.5, have exact double forms.
    if (c.kind == Kind::Number) {
      EXPECT_EQ(got.operand.as_number(), c.number) << c.text;
    }
    if (c.kind == Kind::Text) {
      EXPECT_EQ(got.operand.as_text(), c.operand) << c.text;
    }
  }
  // The table has no column for logical and error operands, so their values are checked here.
  EXPECT_TRUE(parse_criterion("true").operand.as_bool());
  EXPECT_FALSE(parse_criterion("<>FaLsE").operand.as_bool());
  EXPECT_EQ(parse_criterion("<#n/a").operand.as_error(), CellError::NA);

  // Both "" and "=" parse to Eq with an absent operand, and only the empty flag tells them apart.
  // Matching depends on it: "" accepts a blank cell and an empty text, "=" the blank cell alone.
  Criterion blank = parse_criterion("");
  EXPECT_TRUE(blank.empty);
  EXPECT_EQ(blank.op, CriterionOp::Eq);
  EXPECT_EQ(blank.operand.kind(), Kind::Absent);
}

// A criterion given as a cell value, tested against cell values.
struct MatchCase {
  // A Value rather than a string, so that numbers, logicals, errors, blanks and arrays can be
  // criteria too.
  Value criterion;
  Value cell;
  bool want;
};

// A failure names its case by the row's position in the list, counted from 0.
void expect_matches(const std::vector<MatchCase>& cases) {
  for (size_t i = 0; i < cases.size(); ++i) {
    Criterion c = criterion_from_value(cases[i].criterion);
    EXPECT_EQ(criterion_matches(c, cases[i].cell), cases[i].want) << "case " << i;
  }
}

// "<>10" is not the negation of "10": a cell with the text "10" meets both, so neither answer can
// be had by inverting the other. A blank criterion cell also differs from the criterion text "":
// the first means 0, the second looks for blanks.
TEST(CriterionMatches, ComparisonsAgainstNumbersTextsAndBlanks) {
  expect_matches({
      {txt(">=10"), num(10), true},
      {txt(">=10"), num(10.5), true},
      {txt(">=10"), num(9.99), false},
      {txt(">=10"), txt("12"), false},  // only = and <> read a cell's text as a number
      {txt(">=10"), empty(), false},
      {txt(">=10"), boolean(true), false},
      {txt("10"), num(10), true},
      {txt("10"), txt("10"), true},
      {txt("10"), txt(" 10 "), true},
      {txt("10"), txt("1e1"), true},
      {txt("10"), txt("ten"), false},
      {txt("<>10"), empty(), true},
      {txt("<>10"), txt("x"), true},
      {txt("<>10"), boolean(false), true},
      {txt("<>10"), txt("10"), true},  // "=" reads a cell's text as a number, "<>" does not
      {txt("<>10"), txt(" 10 "), true},
      {txt("<>10"), num(10), false},
      {txt("=0.3"), num(0.1 + 0.2), true},  // 15-digit tolerance
      {txt("<0.3"), num(0.1 + 0.2), false},
      {txt("<1"), num(0.9999), true},
      {num(10), num(10), true},
      {num(10), txt("10"), true},
      {num(0), num(0), true},
      {empty(), num(0), true},    // a blank criteria cell means 0...
      {empty(), empty(), false},  // ...and matches no blank cell
      {empty(), txt(""), false},
  });
}

// Without an operand, "=" and "<>" split cells into blank and filled, where an empty text, 0 and
// an error all count as filled.
TEST(CriterionMatches, EqualsAndNotEqualsWithBlanksAndEmptyText) {
  expect_matches({
      {txt("="), empty(), true},
      {txt("="), txt(""), false},
      {txt("="), num(0), false},
      {txt("<>"), empty(), false},
      {txt("<>"), txt(""), true},
      {txt("<>"), num(0), true},
      {txt("<>"), err(CellError::NA), true},
      {txt(">"), txt("a"), false},  // an ordering without an operand meets nothing
      {txt(">"), txt(""), false},
      {txt(">"), num(5), false},
      {txt(">="), txt("a"), false},
      {txt(">="), empty(), false},
      {txt("<"), txt("a"), false},
      {txt("<"), empty(), false},
      {txt("<"), num(-5), false},
      {txt("<="), empty(), false},
      {txt(""), empty(), true},
      {txt(""), txt(""), true},
      {txt(""), num(0), false},
      {txt(""), txt(" "), false},
  });
}

// A pattern must cover the whole text, so "~*" accepts "*" but not "**". Under "=" it accepts
// texts only: "*" takes an empty text but neither a blank nor 3. Under "<>" those other kinds
// pass.
TEST(CriterionMatches, WildcardsAndTextOrder) {
  expect_matches({
      {txt("a*"), txt("Apple"), true},
      {txt("a*"), txt("a"), true},
      {txt("a*"), txt("banana"), false},
      {txt("a*"), num(1), false},
      {txt("a?c"), txt("ABC"), true},
      {txt("a?c"), txt("AC"), false},
      {txt("~*"), txt("*"), true},
      {txt("~*"), txt("x"), false},
      {txt("~*"), txt("**"), false},
      {txt("*"), txt(""), true},
      {txt("*"), empty(), false},
      {txt("*"), num(3), false},
      {txt("<>a*"), txt("apple"), false},
      {txt("<>a*"), txt("pear"), true},
      {txt("<>a*"), num(1), true},
      {txt("<>a*"), empty(), true},
      {txt("<b"), txt("a"), true},
      {txt("<b"), txt("A"), true},
      {txt("<b"), txt("b"), false},
      {txt("<b"), num(1), false},
      {txt("<=b"), txt("B"), true},
      {txt(">b"), txt("ba"), true},
      {txt("<b*"), txt("b"), true},  // ordering ignores wildcards: "b" < "b*"
      {txt("apple"), txt("APPLE"), true},
      {txt("apple"), txt("apples"), false},
      // Letters outside ASCII fold for both matching and ordering.
      {txt("\xC3\x89t\xC3\xA9"), txt("\xC3\xA9T\xC3\x89"), true},  // Été / éTÉ
      {txt("\xC3\x89*"),
       txt("\xC3\xA9"
           "cole"),
       true},                                     // É* / école
      {txt("<\xC3\x89"), txt("\xC3\xA0"), true},  // à < É (é)
      {txt(">\xC3\x89"), txt("\xC3\xA0"), false},
      {txt("\xCE\x91\xCE\x92\xCE\x93"), txt("\xCE\xB1\xCE\xB2\xCE\xB3"), true},  // ΑΒΓ / αβγ
      {txt("\xC3\x9F"), txt("SS"), false},                                       // ß is not ss
  });
}

// Kinds do not convert into each other: the criterion "TRUE" becomes a logical and so misses both
// the text "TRUE" and the number 1. Errors have an order of their own, in which #N/A stands above
// #NUM! but not above #SPILL!, and only errors take part in it.
TEST(CriterionMatches, LogicalValuesAndErrors) {
  expect_matches({
      {txt("TRUE"), boolean(true), true},
      {txt("TRUE"), txt("TRUE"), false},
      {txt("TRUE"), num(1), false},
      {txt(" true"), txt(" true"), true},
      {txt(" true"), boolean(true), false},
      {boolean(false), boolean(false), true},
      {boolean(false), num(0), false},
      {txt(">FALSE"), boolean(true), true},
      {txt("<>TRUE"), num(1), true},
      {txt("#N/A"), err(CellError::NA), true},
      {txt("#N/A"), txt("#N/A"), false},
      {err(CellError::Div0), err(CellError::Div0), true},
      {txt("<>#DIV/0!"), err(CellError::NA), true},
      {txt("<>#DIV/0!"), num(1), true},
      {txt("<#N/A"), err(CellError::Null), true},
      {txt("<#N/A"), err(CellError::Div0), true},
      {txt("<#N/A"), err(CellError::Value), true},
      {txt("<#N/A"), err(CellError::Ref), true},
      {txt("<#N/A"), err(CellError::Name), true},
      {txt("<#N/A"), err(CellError::Num), true},
      {txt("<#N/A"), err(CellError::NA), false},
      {txt("<#N/A"), err(CellError::Spill), false},
      {txt(">#SPILL!"), err(CellError::Calc), true},
      {txt("<#N/A"), num(1), false},
  });
}

// The first element decides alone: 2 meets ">1" though it fails "<0". Nested arrays are opened
// down to a single value, and an array given as the cell is treated the same way.
TEST(CriterionFromValue, ArraysStandForTheirFirstElement) {
  expect_matches({
      {grid(1, 2, {txt(">1"), txt("<0")}), num(2), true},
      {grid(1, 1, {grid(1, 1, {num(3)})}), num(3), true},
      {txt(">1"), grid(1, 2, {num(2), num(0)}), true},
  });
}

// Counts pieces, not bytes: 255 times a two-byte letter gives 510 bytes.
std::string repeat(const char* piece, size_t times) {
  std::string s;
  for (size_t i = 0; i < times; ++i) s += piece;
  return s;
}

TEST(CriterionFromValue, LongTextsAreRefusedOrCutAt255Utf16Units) {
  std::string long_text = repeat("a", 300);
  auto strict = criterion_from_value_strict(txt(long_text));
  // Stops the test here on failure, since error() is meaningful only for a refused criterion.
  ASSERT_FALSE(strict.ok());
  EXPECT_EQ(strict.error(), CellError::Value);

  Criterion cut = criterion_from_value(txt(long_text));
  // One-unit letters can be cut at exactly 255 units, so the operand stays an ordinary text. It
  // therefore no longer equals the 300-letter text it came from.
  EXPECT_EQ(cut.operand.kind(), Kind::Text);
  EXPECT_EQ(cut.operand.as_text(), repeat("a", 255));
  EXPECT_TRUE(criterion_matches(cut, txt(repeat("A", 255))));
  EXPECT_FALSE(criterion_matches(cut, txt(long_text)));

  // 255 units but more bytes: two-byte characters are one unit each.
  std::string accented = repeat("\xC3\xA9", 255);
  // A limit counted in bytes would refuse this text, which has 510 of them.
  auto fits = criterion_from_value_strict(txt(accented));
  ASSERT_TRUE(fits.ok());
  EXPECT_TRUE(criterion_matches(*fits, txt(repeat("\xC3\x89", 255))));

  // Characters outside the BMP take two units: 127 of them plus "<" is 255.
  std::string emoji = "<" + repeat("\xF0\x9F\x98\x80", 127);
  // The operator counts towards the limit: 1 + 127 * 2 = 255 fits, and one more letter makes 256.
  EXPECT_TRUE(criterion_from_value_strict(txt(emoji)).ok());
  EXPECT_FALSE(criterion_from_value_strict(txt(emoji + "x")).ok());
}

TEST(CriterionFromValue, CutBeforeATwoUnitCharacterKeepsTheOperandLiteral) {
  // "<" and 126 two-unit characters make 253 units, "b" 254; the next
  // character needs two more, so the cut text has 254 units.
  std::string head = "<" + repeat("\xF0\x9F\x98\x80", 126) + "b";
  Criterion cut = criterion_from_value(txt(head + "\xF0\x9F\x98\x80" + "tail"));
  EXPECT_EQ(cut.op, CriterionOp::Lt);
  ASSERT_EQ(cut.operand.kind(), Kind::CutText);
  EXPECT_EQ(cut.operand.as_text(), head.substr(1));
  EXPECT_FALSE(cut.empty);
  // The operand is only the start of a longer text, so a cell equal to it sorts below the full
  // text. Hence Lt accepts equality here, unlike "<b" with "b", and Gt below refuses it.
  EXPECT_TRUE(criterion_matches(cut, txt("a")));  // Lt: the text is at most the operand
  EXPECT_TRUE(criterion_matches(cut, txt(head.substr(1))));
  EXPECT_FALSE(criterion_matches(cut, txt(head.substr(1) + "c")));
  EXPECT_FALSE(criterion_matches(cut, num(1)));

  // A cut operand is never read as a number or a wildcard pattern.
  std::string digits = repeat("1", 254);
  // 254 digits and a two-unit character make 256 units, so the whole character is dropped and 254
  // remain. Read as a number, the operand would match the same digits in the cell.
  Criterion number_like = criterion_from_value(txt(digits + "\xF0\x9F\x98\x80"));
  ASSERT_EQ(number_like.operand.kind(), Kind::CutText);
  EXPECT_FALSE(criterion_matches(number_like, txt(digits)));  // Eq never matches
  // Two units of operator and 252 stars again leave 254 after the cut.
  Criterion not_equal = criterion_from_value(txt("<>" + repeat("*", 252) + "\xF0\x9F\x98\x80"));
  ASSERT_EQ(not_equal.operand.kind(), Kind::CutText);
  EXPECT_TRUE(criterion_matches(not_equal, empty()));  // Ne always matches
  Criterion greater = criterion_from_value(txt(">" + repeat("m", 253) + "\xF0\x9F\x98\x80"));
  EXPECT_TRUE(criterion_matches(greater, txt("n")));
  EXPECT_FALSE(criterion_matches(greater, txt(repeat("m", 253))));
}

// The batch forms take a faster road for number cells; their answers must
// be those of criterion_matches, cell by cell.
TEST(CriterionNarrow, AgreesWithTestingEachCell) {
  // Holds near-equal pairs, such as 0.1 + 0.2 with 0.3 and 1 + 1e-15 with 1, where a plain
  // comparison of doubles could part from the 15-digit rule. The Kelvin sign folds to "k", so its
  // text and "kiwi" are equal when folded although they take 6 and 4 bytes.
  std::vector<Value> cells = {num(10),        num(10.5),      num(9.99),
                              num(0.1 + 0.2), num(0.3),       num(-1),
                              num(0),         num(1e300),     num(-1e-300),
                              txt("10"),      txt("12"),      txt(""),
                              empty(),        boolean(true),  err(CellError::NA),
                              txt("apple"),   num(1 + 1e-15), num(1),
                              txt("APPLE"),   txt("appl"),    txt("\xE2\x84\xAAiwi")};  // Kelvin sign
  const char* criteria[] = {">=10", "<10",   ">0.3",    "<=0.3", "=0.3",    "<>0.3", "10",     "<>10",
                            "1",    "<>1",   ">-1",     "<0",    "",        "=",     "<>",     "a*",
                            "TRUE", "<#N/A", ">=1e300", "apple", "<>Apple", "kiwi",  "<>KIWI", "appl?"};
  for (const char* text : criteria) {
    Criterion c = parse_criterion(text);
    std::vector<uint8_t> want(cells.size());
    uint64_t want_count = 0;
    for (size_t k = 0; k < cells.size(); ++k) {
      want[k] = criterion_matches(c, cells[k]) ? 1 : 0;
      want_count += want[k];
    }
    // With true as the last argument the old mask must be overwritten, not combined. The filler 7
    // shows up any cell left untouched, and any accepted cell not written as exactly 1.
    std::vector<uint8_t> mask(cells.size(), 7);
    functions::criterion_narrow(c, cells, mask, true);
    EXPECT_EQ(mask, want) << text;
    EXPECT_EQ(functions::criterion_count(c, cells), want_count) << text;

    // A later pair keeps rejected cells rejected.
    std::vector<uint8_t> later(cells.size());
    // Every third cell starts out rejected and must stay 0 even where the criterion accepts it;
    // the others take the criterion's answer.
    for (size_t k = 0; k < later.size(); ++k) later[k] = k % 3 == 0 ? 0 : 1;
    functions::criterion_narrow(c, cells, later, false);
    for (size_t k = 0; k < later.size(); ++k) {
      EXPECT_EQ(later[k], k % 3 == 0 ? 0 : want[k]) << text << " cell " << k;
    }
  }
}

TEST(CriterionNarrow, CountsAcrossManyBlocks) {
  std::vector<Value> cells;
  uint64_t want = 0;
  for (int i = 0; i < 10000; ++i) {
    // Every seventh cell is a text, which breaks up the runs of numbers. Cell 56 is such a text
    // and is not counted although 56 >= 50, while cell 57 is a number and is.
    cells.push_back(i % 7 == 0 ? txt("x") : num(i % 100));
    want += (i % 7 != 0 && i % 100 >= 50) ? 1 : 0;
  }
  EXPECT_EQ(functions::criterion_count(parse_criterion(">=50"), cells), want);
}

}  // namespace criteria_test
