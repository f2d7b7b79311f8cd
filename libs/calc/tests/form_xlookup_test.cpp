// XLOOKUP's reference form is tested with a small exact-match stand-in for
// the library's XMATCH, handed to eval_xlookup_with, so that these tests
// check only how the form passes arguments and turns a position into a
// reference. Tests through formula text run once the library's XMATCH exists.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calc/form_xlookup.h"
#include "calc/function_call.h"
#include "calc/tests/form_test_util.h"
#include "functions/registry.h"
#include "model/sheet.h"

namespace calc::test {
namespace {

using core::CellError;
using core::Value;
using functions::FunctionArg;

// What the stand-in saw and what it is told to answer.
struct MatchLog {
  int calls = 0;
  std::vector<FunctionArg> args;
  std::optional<Value> forced;  // answered instead of matching
};
MatchLog match_log;

// The first exact match (ASCII case ignored, as the ordering of values
// does) along the array, from 1; #N/A without one.
Value exact_match(std::span<const FunctionArg> args, functions::FunctionContext&) {
  ++match_log.calls;
  match_log.args.assign(args.begin(), args.end());
  if (match_log.forced) return *match_log.forced;
  const Value& wanted = args[0].value;
  if (wanted.is_error()) return wanted;
  const core::Array a =
      args[1].value.is_array() ? args[1].value.as_array() : core::array_from_value(args[1].value);
  for (size_t i = 0; i < a.data.size(); ++i)
    if (std::is_eq(core::compare_values(a.data[i], wanted))) return Value::number(double(i + 1));
  return Value::error(CellError::NA);
}

class XlookupTest : public FormTest {
 protected:
  XlookupTest() {
    set("A1", "a");
    set("A2", "b");
    set("A3", "c");
    for (int r = 1; r <= 3; ++r) {
      set("B" + std::to_string(r), r * 10.0);
      set("C" + std::to_string(r), r * 100.0);
    }
    set("A5", 1);
    set("B5", 2);
    set("C5", 3);
    wb.sheets.emplace_back(model::sheet_new("Other"));
    match_spec = *functions::find_function("XMATCH");
    match_spec.implementation = exact_match;
    match_log = MatchLog{};
  }

  // The XLOOKUP call of the formula through the form, XMATCH being `xmatch`.
  EvalResult run(std::string_view text, const functions::FunctionSpec* xmatch) {
    auto tree = formula::parse_formula_default(text);
    EXPECT_TRUE(tree) << text;
    if (!tree) return EvalResult::error(CellError::Name);
    const auto* call = tree->get_if<formula::CallNode>();
    EXPECT_TRUE(call != nullptr && call->name == "XLOOKUP") << text;
    if (call == nullptr) return EvalResult::error(CellError::Name);
    FormulaTrees none;
    uint64_t random_state = kOutsideRandomState;
    CalcContext context = new_eval_context(wb, none, random_state, 45000.0);
    EvalFrame frame(context, 0, 99, 25, 1);
    EvalResult r = eval_xlookup_with(frame, call->args, xmatch);
    EXPECT_EQ(frame.depth, 1u) << text;
    return r;
  }
  std::string xlookup(std::string_view text) { return show(run(text, &match_spec)); }

  // The modes passed on to XMATCH, after the lookup value and array.
  static std::string passed_modes() {
    std::string s;
    for (size_t i = 2; i < match_log.args.size(); ++i)
      s += (i > 2 ? "," : "") + show(match_log.args[i].value);
    return s;
  }

  functions::FunctionSpec match_spec;
};

TEST_F(XlookupTest, AMatchOverRangesIsAReferenceIntoTheReturnRange) {
  const Case cases[] = {
      {"XLOOKUP(\"b\",A1:A3,B1:B3)", "refs 0!B2"},
      {"XLOOKUP(\"C\",A1:A3,B1:B3)", "refs 0!B3"},
      {"XLOOKUP(\"b\",A1:A3,B1:D3)", "refs 0!B2:D2"},  // a whole row of the return range
      {"XLOOKUP(\"a\",A1:A3,C11:C13)", "refs 0!C11"},  // rows counted from the return range
      {"XLOOKUP(2,A5:C5,A7:C9)", "refs 0!B7:B9"},      // horizontal: a whole column
      {"XLOOKUP(3,A5:C5,E5:G5)", "refs 0!G5"},
      {"XLOOKUP(\"b\",A1:A3,Other!B1:B3)", "refs 1!B2"},
      {"XLOOKUP(\"z\",A1:A3,B1:B3)", "#N/A"},
      {"XLOOKUP(\"z\",A1:A3,B1:B3,)", "#N/A"},
      {"XLOOKUP(\"z\",A1:A3,B1:B3,\"none\")", "\"none\""},
      {"XLOOKUP(\"z\",A1:A3,B1:B3,C7)", "refs 0!C7"},
      {"XLOOKUP(\"z\",A1:A3,B1:B3,1/0)", "#DIV/0!"},
      {"XLOOKUP(1/0,A1:A3,B1:B3,\"none\")", "#DIV/0!"},
      {"XLOOKUP(A2,A1:A3,B1:B3)", "refs 0!B2"},
  };
  for (const Case& c : cases) {
    match_log = MatchLog{};
    EXPECT_EQ(xlookup(c.formula), c.want) << c.formula;
    EXPECT_EQ(match_log.calls, 1) << c.formula;
  }
}

TEST_F(XlookupTest, XmatchReceivesTheLookupArrayAndTheGivenModes) {
  const Case cases[] = {
      {"XLOOKUP(\"b\",A1:A3,B1:B3)", ""},
      {"XLOOKUP(\"b\",A1:A3,B1:B3,0)", ""},
      {"XLOOKUP(\"b\",A1:A3,B1:B3,,,-1)", "0,-1"},
      {"XLOOKUP(\"b\",A1:A3,B1:B3,,2,1)", "2,1"},
      {"XLOOKUP(\"b\",A1:A3,B1:B3,,1)", "1"},
      {"XLOOKUP(\"b\",A1:A3,B1:B3,,1,)", "1"},
      {"XLOOKUP(\"b\",A1:A3,B1:B3,,,)", ""},
      {"XLOOKUP(\"b\",A1:A3,B1:B3,,)", ""},
      {"XLOOKUP(\"b\",A1:A3,B1:B3,,\"2\")", "\"2\""},
  };
  for (const Case& c : cases) {
    match_log = MatchLog{};
    EXPECT_EQ(xlookup(c.formula), "refs 0!B2") << c.formula;
    ASSERT_GE(match_log.args.size(), 2u) << c.formula;
    EXPECT_EQ(passed_modes(), c.want) << c.formula;
    EXPECT_EQ(show(match_log.args[0].value), "\"b\"") << c.formula;
    EXPECT_FALSE(match_log.args[0].from_reference) << c.formula;
    EXPECT_EQ(show(match_log.args[1].value), "{\"a\";\"b\";\"c\"}") << c.formula;
    EXPECT_TRUE(match_log.args[1].from_reference) << c.formula;
  }
}

TEST_F(XlookupTest, APositionBecomesARowOrColumnOfTheReturnRange) {
  struct PositionCase {
    Value position;
    std::string_view formula;
    std::string_view want;
  };
  const PositionCase cases[] = {
      {Value::number(2.7), "XLOOKUP(1,A1:A3,B1:B3)", "refs 0!B2"},
      {Value::number(3), "XLOOKUP(1,A5:C5,A7:C7)", "refs 0!C7"},
      {Value::number(0.99), "XLOOKUP(1,A1:A3,B1:B3)", "#VALUE!"},
      {Value::number(-1), "XLOOKUP(1,A1:A3,B1:B3)", "#VALUE!"},
      {Value::number(std::nan("")), "XLOOKUP(1,A1:A3,B1:B3)", "#VALUE!"},
      {Value::number(1e300), "XLOOKUP(1,A1:A3,B1:B3)", "#REF!"},  // past the return range
      {Value::number(4), "XLOOKUP(1,A1:A3,B1:B3)", "#REF!"},
      {Value::text("2"), "XLOOKUP(1,A1:A3,B1:B3)", "#VALUE!"},
      {Value::boolean(true), "XLOOKUP(1,A1:A3,B1:B3)", "#VALUE!"},
      {Value::error(CellError::Num), "XLOOKUP(1,A1:A3,B1:B3,\"none\")", "#NUM!"},
      {Value::error(CellError::NA), "XLOOKUP(1,A1:A3,B1:B3,\"none\")", "\"none\""},
  };
  for (const PositionCase& c : cases) {
    match_log = MatchLog{};
    match_log.forced = c.position;
    EXPECT_EQ(xlookup(c.formula), c.want) << c.formula << " with " << show(c.position);
  }
}

TEST_F(XlookupTest, OtherShapesGoToTheLibrarysXlookup) {
  const char* formulas[] = {
      "XLOOKUP(\"b\",A1:A3,B1:B4)",          // heights differ
      "XLOOKUP(2,A5:C5,A7:B9)",              // widths differ
      "XLOOKUP(\"b\",{\"a\",\"b\"},{1,2})",  // arrays, not ranges
      "XLOOKUP(\"b\",A1:A3,{1;2;3})",
      "XLOOKUP({\"a\",\"b\"},A1:A3,B1:B3)",  // an array of lookup values
      "XLOOKUP(1,A1,B1)",                    // a single-cell lookup array
      "XLOOKUP(1,A1:B3,C1:C3)",              // neither a row nor a column
      "XLOOKUP(1,(A1:A2,A3),B1:B3)",         // two areas
      "XLOOKUP(1,A1:A3)",
      "XLOOKUP(1,A1:A3,B1:B3,0,0,1,1)",
  };
  for (const char* f : formulas) {
    match_log = MatchLog{};
    EvalResult r = run(f, &match_spec);
    EXPECT_EQ(match_log.calls, 0) << f;
    EXPECT_FALSE(r.is_refs()) << f;
  }
  // Without an XMATCH the reference form is never taken.
  EXPECT_FALSE(run("XLOOKUP(\"b\",A1:A3,B1:B3)", nullptr).is_refs());
  // The library's count rule reports a wrong number of arguments.
  EXPECT_EQ(xlookup("XLOOKUP(1,A1:A3)"), "#VALUE!");
  EXPECT_EQ(xlookup("XLOOKUP(1,A1:A3,B1:B3,0,0,1,1)"), "#VALUE!");
}

TEST_F(XlookupTest, WithTheLibrarysXmatchTheResultIsAReferenceInFormulas) {
  const Case cases[] = {
      {"XLOOKUP(\"b\",A1:A3,B1:B3)", "refs 0!B2"},
      {"B1:XLOOKUP(\"b\",A1:A3,B1:B3)", "refs 0!B1:B2"},
      {"XLOOKUP(2,A5:C5,A7:C9)", "refs 0!B7:B9"},
      {"XLOOKUP(\"z\",A1:A3,B1:B3,C7)", "refs 0!C7"},
  };
  for (const Case& c : cases) EXPECT_EQ(eval_result(c.formula), c.want) << c.formula;
  EXPECT_EQ(eval("XLOOKUP(\"b\",A1:A3,B1:B3)"), "20");
}

}  // namespace
}  // namespace calc::test
