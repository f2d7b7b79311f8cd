// The lifted forms of LEN, EXACT, LEFT, MID, UPPER, LOWER, FIND, SEARCH, EDATE,
// DATEDIF and YEARFRAC read
// the other arguments once and take text or number elements in place; every
// element must still get exactly what a call with that element alone gives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "functions/registry.h"
#include "test_support.h"

namespace lifted_text_date_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::FunctionArg;

// Elements of every kind: ASCII, accented and Greek text, already-upper and
// already-lower text, short and empty text, numbers (in and out of the date
// range), booleans, an error, an empty cell and a nested array.
std::vector<Value> mixed_column() {
  // The order matters only in that results are matched by index. The euro sign takes three bytes
  // and starts right after eight ASCII bytes, so byte counts and character counts part in the
  // middle of that text. The nested array holds two values, of which the first is the one that
  // counts.
  return {txt("alpha Beta12"),
          txt("ÉCOLE été"),
          txt("ΣΟΦΙΑ σοφία"),
          txt("ALL UPPER"),
          txt("all lower"),
          txt("ab"),
          txt(""),
          txt("Ta-ta*TA?"),
          txt("a text of more than sixteen bytes, ASCII all through"),
          txt("eight by€es then more"),
          txt("2024-03-31"),
          num(45382.75),
          num(60),
          num(0),
          num(-1),
          num(2958465.5),
          num(123.5),
          boolean(true),
          err(CellError::Div0),
          empty(),
          grid(1, 2, {txt("nested first"), num(7)})};
}

// The position is an index into the finished argument list, so it must not exceed others.size().
// FIND with position 1 and others {"a", 3} becomes FIND("a", column, 3).
struct LiftCase {
  const char* name;
  size_t position;            // where the column goes
  std::vector<Value> others;  // the other arguments, in order
};

TEST(LiftedTextDate, EachElementMatchesItsOwnCall) {
  // Many rows make the fixed arguments wrong on purpose, such as a count of -1, an error or an
  // unknown DATEDIF unit. Those are read once for the whole column, so the rows check that the
  // outcome still agrees with the single calls for elements that are errors themselves.
  const std::vector<LiftCase> cases = {
      {"LEN", 0, {}},
      {"EXACT", 0, {txt("ab")}},
      {"EXACT", 1, {txt("ALL UPPER")}},
      {"EXACT", 1, {txt("all upper")}},
      {"EXACT", 0, {num(60)}},
      {"EXACT", 1, {err(CellError::NA)}},
      {"LEFT", 0, {}},
      {"LEFT", 0, {num(4)}},
      {"LEFT", 0, {num(0)}},
      {"LEFT", 0, {num(100)}},
      {"LEFT", 0, {num(-1)}},
      {"LEFT", 0, {err(CellError::Ref)}},
      {"MID", 0, {num(1), num(4)}},
      {"MID", 0, {num(3), num(4)}},
      {"MID", 0, {num(2), num(1000)}},
      {"MID", 0, {num(50), num(2)}},
      {"MID", 0, {num(0), num(2)}},
      {"MID", 0, {txt("x"), num(2)}},
      {"UPPER", 0, {}},
      {"LOWER", 0, {}},
      {"FIND", 1, {txt("ta")}},
      {"FIND", 1, {txt("É")}},
      {"FIND", 1, {txt("")}},
      {"FIND", 1, {txt("a"), num(3)}},
      {"SEARCH", 1, {txt("TA")}},
      {"SEARCH", 1, {txt("t?-")}},
      {"SEARCH", 1, {txt("~*")}},
      {"SEARCH", 1, {txt("σ")}},
      {"SEARCH", 1, {txt("a"), num(4)}},
      {"SEARCH", 1, {txt("a"), num(0)}},
      {"SEARCH", 1, {err(CellError::NA)}},
      {"SEARCH", 1, {num(2)}},
      {"EDATE", 0, {num(7)}},
      {"EDATE", 0, {num(-13)}},
      {"EDATE", 0, {num(-1400000)}},
      {"EDATE", 0, {txt("two")}},
      {"DATEDIF", 0, {num(45500), txt("MD")}},
      {"DATEDIF", 0, {num(45500), txt("y")}},
      {"DATEDIF", 0, {num(45500), txt("YD")}},
      {"DATEDIF", 0, {num(45500), txt("YM")}},
      {"DATEDIF", 0, {num(61), txt("D")}},
      {"DATEDIF", 0, {num(45500), txt("days")}},
      {"DATEDIF", 0, {err(CellError::NA), txt("M")}},
      {"DATEDIF", 0, {num(45500), num(1)}},
      {"YEARFRAC", 0, {num(45500)}},
      {"YEARFRAC", 0, {num(45500), num(0)}},
      {"YEARFRAC", 0, {num(45500), num(1)}},
      {"YEARFRAC", 0, {num(61), num(1)}},
      {"YEARFRAC", 0, {txt("2020-02-29"), num(1)}},
      {"YEARFRAC", 0, {num(45500), num(2)}},
      {"YEARFRAC", 0, {num(45500), num(3)}},
      {"YEARFRAC", 0, {num(45500), num(4)}},
      {"YEARFRAC", 0, {num(45500), num(5)}},
      {"YEARFRAC", 0, {num(45500), empty()}},
  };
  const std::vector<Value> column = mixed_column();
  for (bool date1904 : {false, true}) {
    FakeContext context;
    // The same serial number means another day in the 1904 date system, so the date functions are
    // compared under both settings.
    context.uses_1904 = date1904;
    for (const LiftCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.position) + (date1904 ? " (1904)" : ""));
      const functions::FunctionSpec* spec = functions::find_function(c.name);
      ASSERT_NE(spec, nullptr);
      // Serves both sides of the comparison: the whole column and a lone element go in through the
      // same code, with the same context and the same other arguments.
      auto call_with = [&](Value at_position) {
        std::vector<FunctionArg> args;
        for (const Value& v : c.others) args.push_back(direct(v));
        // The tested argument is a reference in the lifted call and in the single call alike.
        // Passing one of them directly could bring in differences between cell and literal
        // arguments that have nothing to do with lifting.
        args.insert(args.begin() + static_cast<std::ptrdiff_t>(c.position),
                    referenced(std::move(at_position)));
        return functions::invoke_checked(*spec, args, context);
      };
      const Value lifted = call_with(grid(column.size(), 1, column));
      // The shape checks are fatal because the loop below indexes results.data by the column's own
      // indices.
      ASSERT_TRUE(lifted.is_array());
      const core::Array& results = lifted.as_array();
      ASSERT_EQ(results.rows, column.size());
      ASSERT_EQ(results.cols, 1u);
      for (size_t i = 0; i < column.size(); ++i) {
        // A nested array stands for its first element.
        const Value& element = column[i].is_array() ? column[i].as_array().data.front() : column[i];
        // No expected values are written down here: the single call is the yardstick. The test
        // shows that both ways agree, not that either result is right.
        const Value alone = call_with(element);
        EXPECT_EQ(results.data[i], alone) << "element " << i;
      }
    }
  }
}

TEST(LiftedTextDate, OneCellArrayGivesItsOnlyResult) {
  // A 1 by 1 array must come back as the plain text "ka", not as an array holding it.
  FakeContext context;
  const functions::FunctionSpec* spec = functions::find_function("LEFT");
  std::vector<FunctionArg> args = {referenced(grid(1, 1, {txt("kappa")})), direct(num(2))};
  EXPECT_EQ(functions::invoke_checked(*spec, args, context), txt("ka"));
}

// A result equal to its text argument is that argument, not a copy of it.
TEST(LiftedTextDate, UnchangedTextKeepsItsStorage) {
  FakeContext context;
  const Value upper = txt("ALREADY UPPER 12");
  const Value word = txt("kappa");
  struct Case {
    const char* name;
    std::vector<Value> args;
    // A reference to one of the two locals above, so those have to outlive the table.
    const Value& kept;
  };
  // Each row leaves its text unchanged for another reason: the case is already right, the count
  // equals the length of 5, or the count reaches past the end.
  const std::vector<Case> cases = {
      {"UPPER", {upper}, upper},
      {"LOWER", {word}, word},
      {"LEFT", {word, num(5)}, word},
      {"LEFT", {word, num(1e9)}, word},
      {"MID", {word, num(1), num(9)}, word},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const functions::FunctionSpec* spec = functions::find_function(c.name);
    std::vector<FunctionArg> args;
    for (const Value& v : c.args) args.push_back(direct(v));
    const Value single = functions::invoke_checked(*spec, args, context);
    EXPECT_EQ(single, c.kept);
    // Equality alone would also pass for a fresh copy with the same letters. The argument has been
    // copied several times on its way here, so this can hold only while copies of a Value share
    // their text.
    EXPECT_TRUE(single.shared_text().same_storage_for_testing(c.kept.shared_text()));
    // Repeats the call with the text as the first of two cells; the second cell makes the result
    // an array, whose first element must still share the storage.
    args[0] = referenced(grid(2, 1, {c.kept, txt("other")}));
    const Value lifted = functions::invoke_checked(*spec, args, context);
    ASSERT_TRUE(lifted.is_array());
    EXPECT_TRUE(lifted.as_array().data[0].shared_text().same_storage_for_testing(c.kept.shared_text()));
  }
  // A shorter cut is a text of its own.
  std::vector<FunctionArg> args = {direct(word), direct(num(4))};
  const Value cut = functions::invoke_checked(*functions::find_function("LEFT"), args, context);
  EXPECT_EQ(cut, txt("kapp"));
}

}  // namespace lifted_text_date_test
