/*
 * Checks how a function call in a formula is carried out: which names the evaluator handles
 * itself, how arguments are counted and prepared for library functions, and how SUM, COUNT and
 * AVERAGE read ranges. Most tests evaluate a parsed formula in a CountingContext, whose tallies
 * show work that the result alone would hide. The library call tests go through call_with, which
 * hands a made-up function spec to call_registry_entry; its implementation, record_args, leaves
 * what it received in g_received for the test to inspect.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "calc/eval_call.h"
#include "calc/evaluator.h"
#include "calc/function_call.h"
#include "calc_test_support.h"
#include "counting_context.h"
#include "formula/parser.h"
#include "functions/registry.h"

namespace {

using calc_test::Book;
using calc_test::CountingContext;
using calc_test::num;
using calc_test::show;
using calc_test::txt;
using core::Value;
using formula::Expr;
using functions::FunctionArg;

// EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
// After a failed parse the test goes on with a missing-argument expression.
Expr parse(std::string_view text) {
  auto r = formula::parse_formula_default(text);
  EXPECT_TRUE(r.ok()) << text;
  return r.ok() ? std::move(r.value()) : Expr::missing();
}

// ---- Dispatch -------------------------------------------------------------------

TEST(Dispatch, ArgumentCountsAreCheckedBeforeAnythingIsEvaluated) {
  Book book;
  book.set("A1", num(1));
  // A wrong count usually gives #VALUE!, but ISFORMULA and FORMULATEXT without arguments give
  // #N/A. Many cases pass A1 so that evaluating an argument too early would show up as a cell
  // read.
  struct Case {
    const char* formula;
    const char* want;
  } cases[] = {
      {"=IF()", "#VALUE!"},
      {"=IF(A1,A1,A1,A1)", "#VALUE!"},
      {"=IFS(A1)", "#VALUE!"},
      {"=IFS(A1,A1,A1)", "#VALUE!"},
      {"=IFERROR(A1)", "#VALUE!"},
      {"=IFNA(A1,A1,A1)", "#VALUE!"},
      {"=CHOOSE(A1)", "#VALUE!"},
      {"=SWITCH(A1,A1)", "#VALUE!"},
      {"=LET(x,A1)", "#VALUE!"},
      {"=LET(x,A1,y,A1)", "#VALUE!"},
      {"=LAMBDA()", "#VALUE!"},
      {"=MAP(A1)", "#VALUE!"},
      {"=REDUCE(A1,A1)", "#VALUE!"},
      {"=SCAN(A1,A1,A1,A1)", "#VALUE!"},
      {"=BYROW(A1)", "#VALUE!"},
      {"=BYCOL(A1,A1,A1)", "#VALUE!"},
      {"=MAKEARRAY(A1,A1)", "#VALUE!"},
      {"=ROWS()", "#VALUE!"},
      {"=COLUMNS(A1,A1)", "#VALUE!"},
      {"=AREAS()", "#VALUE!"},
      {"=CELL()", "#VALUE!"},
      {"=ISFORMULA()", "#N/A"},
      {"=FORMULATEXT()", "#N/A"},
      {"=INDEX()", "#VALUE!"},
      {"=INDEX(A1,A1,A1,A1,A1)", "#VALUE!"},
      {"=OFFSET(A1,A1)", "#VALUE!"},
      {"=OFFSET(A1,A1,A1,A1,A1,A1)", "#VALUE!"},
      {"=INDIRECT()", "#VALUE!"},
      {"=INDIRECT(A1,A1,A1)", "#VALUE!"},
      {"=TRIMRANGE(A1,A1,A1,A1)", "#VALUE!"},
      {"=SUBTOTAL(A1)", "#VALUE!"},
      {"=AGGREGATE(A1,A1)", "#VALUE!"},
      {"=TEXT(A1)", "#VALUE!"},
  };
  for (const auto& c : cases) {
    // A new context for each case starts cell_reads at zero, so a read is blamed on the formula
    // that made it. The frame stands at E5, away from A1.
    CountingContext ctx(book.wb);
    calc::EvalFrame frame(ctx, 0, 4, 4);
    EXPECT_EQ(show(calc::eval_expr(frame, parse(c.formula))), c.want) << c.formula;
    EXPECT_EQ(ctx.cell_reads, 0) << c.formula;
  }
}

// The lookup is case-sensitive: "IF" is special while "if" and "Rows" are not. Longer names that
// begin with a special one, such as "TEXTJOIN", must not match either.
TEST(Dispatch, SpecialNamesAreExactAndComplete) {
  const std::set<std::string> special = {
      "IF",      "IFS",       "IFERROR",   "IFNA",     "CHOOSE",   "SWITCH",  "LET",       "LAMBDA",
      "ISOMITTED", "MAP",     "REDUCE",    "SCAN",     "BYROW",    "BYCOL",   "MAKEARRAY", "ROW",
      "COLUMN",  "ROWS",      "COLUMNS",   "AREAS",    "ISREF",    "SHEET",   "SHEETS",    "CELL",
      "ISFORMULA", "FORMULATEXT", "INDEX", "OFFSET",   "INDIRECT", "TRIMRANGE", "SUBTOTAL", "AGGREGATE",
      "TEXT",    "XLOOKUP",   "GROUPBY",   "PIVOTBY",  "NOW",      "TODAY",   "RAND",      "RANDARRAY",
      "RANDBETWEEN",
  };
  // The set drops duplicates, so a name typed twice in the list would make this count fall short
  // of 41.
  EXPECT_EQ(special.size(), 41u);
  for (const std::string& name : special) EXPECT_TRUE(calc::is_special_name(name)) << name;
  // Names of a form's length and first letter, and names starting with no
  // letter, are searched for or turned away without a match.
  for (const char* other : {"XMATCH", "if", "Rows", "SUM", "I", "", "RANDBETWEENX", "INDIRECTS", "TEXTJOIN",
                            "ROWX", "TEXTS", "_IF", "1F", "@ROW", "\x80IF"})
    EXPECT_FALSE(calc::is_special_name(other)) << other;
}

TEST(Dispatch, CatalogueDescribesTheBuiltInForms) {
  const auto catalogue = calc::special_form_catalogue();
  // The 41 special names less XLOOKUP, GROUPBY, PIVOTBY and the five volatile functions leave 33.
  // ASSERT stops the test here, because front() and back() need a catalogue that is not empty.
  ASSERT_EQ(catalogue.size(), 33u);
  EXPECT_EQ(catalogue.front().name, "IF");
  EXPECT_EQ(catalogue.back().name, "ISOMITTED");
  std::set<std::string_view> categories;
  // Relies on the category values running from 0 to kFunctionCategoryCount - 1 without gaps.
  for (int i = 0; i < functions::kFunctionCategoryCount; ++i)
    categories.insert(functions::category_name(functions::FunctionCategory(i)));
  std::set<std::string_view> names;
  for (const auto& row : catalogue) {
    EXPECT_TRUE(calc::is_special_name(row.name)) << row.name;
    EXPECT_TRUE(categories.count(row.category)) << row.name << " " << row.category;
    // The signature must open with the name and a parenthesis: for IF, its first three characters
    // are "IF(".
    EXPECT_EQ(row.signature.substr(0, row.name.size() + 1), std::string(row.name) + "(") << row.name;
    EXPECT_FALSE(row.description.empty());
    names.insert(row.name);
  }
  // As many distinct names as rows means that no form is listed twice.
  EXPECT_EQ(names.size(), 33u);
  for (const char* absent : {"XLOOKUP", "GROUPBY", "PIVOTBY", "NOW", "RAND"}) EXPECT_FALSE(names.count(absent));
}

// Notes are counted per call, not per formula, so RAND()+RAND() makes two.
TEST(Dispatch, VolatileCallsAreNotedBeforeTheLibraryCall) {
  Book book;
  struct Case {
    const char* formula;
    int notes;
  } cases[] = {
      {"=NOW()", 1},     {"=TODAY()+1", 1}, {"=RAND()+RAND()", 2}, {"=RANDBETWEEN(1,6)", 1},
      {"=RANDARRAY(2)", 1}, {"=SUM(A1:A2)", 0}, {"=ABS(1)", 0},
  };
  for (const auto& c : cases) {
    CountingContext ctx(book.wb);
    calc::EvalFrame frame(ctx, 0, 0, 0);
    calc::eval_expr(frame, parse(c.formula));
    EXPECT_EQ(ctx.volatile_notes, c.notes) << c.formula;
  }
  CountingContext ctx(book.wb);
  calc::EvalFrame frame(ctx, 0, 0, 0);
  calc::eval_expr(frame, parse("=RANDBETWEEN(1,6)"));
  // Two is the number of arguments written in RANDBETWEEN(1,6), so the note carries the call's
  // argument count.
  EXPECT_EQ(ctx.last_volatile_args, 2u);
}

// A bare function name is a name expression that spells a library function in any letter case and
// is not hidden by a binding or by a defined name visible from the frame's sheet. A text or a call
// is never one, even if it says SUM.
TEST(Dispatch, BareFunctionNames) {
  Book book;
  book.add_sheet("Other");
  book.name("Total", "=1");
  book.name("MAX", "=2", 1);  // visible only from Other
  CountingContext ctx(book.wb);
  calc::EvalFrame frame(ctx, 0, 0, 0);
  frame.bindings.push_back({"Avg", calc::EvalResult(num(1))});
  struct Case {
    Expr arg;
    bool bare;
  } cases[] = {
      {Expr::name("sum"), true},          {Expr::name("SUM"), true},
      {Expr::name("Max"), true},          {Expr::name("Avg"), false},
      {Expr::name("AVERAGE"), true},      {Expr::name("Total"), false},
      {Expr::name("NoSuchFunction"), false}, {Expr::text("SUM"), false},
      {Expr::call("SUM", {}), false},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(calc::is_bare_function_name(frame, cases[i].arg), cases[i].bare) << "case " << i;
  // AVERAGE counted as bare in the loop above; a binding of that name now hides it, and the
  // lower-case spelling shows that bindings are matched without regard to case.
  frame.bindings.push_back({"AVERAGE", calc::EvalResult(num(1))});
  EXPECT_FALSE(calc::is_bare_function_name(frame, Expr::name("average")));
  // From sheet 1 the name MAX scoped to it is visible, so the same spelling that was bare on sheet
  // 0 no longer is.
  frame.sheet = 1;
  EXPECT_FALSE(calc::is_bare_function_name(frame, Expr::name("max")));
}

TEST(Dispatch, GroupingFunctionsTakeTheirAggregationAsABareName) {
  Book book;
  // Key "a" stands in rows 1 and 3 and "b" in row 2, so SUM groups the values to 4 and 2, and MAX
  // to 3 and 2.
  const char* keys[] = {"a", "b", "a"};
  for (int r = 1; r <= 3; ++r) {
    book.set("A" + std::to_string(r), txt(keys[r - 1]));
    book.set("B" + std::to_string(r), num(r));
  }
  struct Case {
    const char* bare;
    const char* as_text;
  } cases[] = {
      {"=GROUPBY(A1:A3,B1:B3,SUM,0,0)", "=GROUPBY(A1:A3,B1:B3,\"SUM\",0,0)"},
      {"=GROUPBY(A1:A3,B1:B3,max,0,0)", "=GROUPBY(A1:A3,B1:B3,\"MAX\",0,0)"},
      {"=PIVOTBY(A1:A3,B1:B3,B1:B3,SUM,0,0,,0)", "=PIVOTBY(A1:A3,B1:B3,B1:B3,\"SUM\",0,0,,0)"},
  };
  for (const auto& c : cases) {
    const std::string want = show(book.eval(c.as_text));
    // Without this check two equal errors would pass as agreement between the bare and the quoted
    // form.
    EXPECT_EQ(want.find('#'), std::string::npos) << c.as_text << " gave " << want;
    EXPECT_EQ(show(book.eval(c.bare)), want) << c.bare;
  }
  // The name is only taken as text in the aggregation's position.
  EXPECT_EQ(show(book.eval("=GROUPBY(SUM,B1:B3,SUM)")), "#NAME?");
}

TEST(Dispatch, UnknownNamesAreNameErrors) {
  Book book;
  book.name("Seven", "=7");
  EXPECT_EQ(show(book.eval("=NoSuchFn(1)")), "#NAME?");
  // A defined name that holds no lambda cannot be called.
  EXPECT_EQ(show(book.eval("=Seven(1)")), "#NAME?");
}

// ---- Library calls ------------------------------------------------------------------

// What the recording implementation last received.
struct Received {
  std::vector<FunctionArg> args;
  std::optional<calc::RefArea> criteria;
  int calls = 0;
};
// Shared by the tests because record_args is given only the arguments and the context, with no
// place for a test's own state. It must be reset before each call whose record is inspected.
Received g_received;

// Copies the arguments, since the span only refers to storage owned by the caller. The cast is
// valid only while the context passed is a CalcFunctionContext, as in calls made by
// call_registry_entry.
Value record_args(std::span<const FunctionArg> args, functions::FunctionContext& context) {
  g_received.args.assign(args.begin(), args.end());
  g_received.criteria = static_cast<calc::CalcFunctionContext&>(context).criteria_area;
  ++g_received.calls;
  // A fixed result no test argument produces, so "99" in a test means that the implementation ran
  // and its value came back.
  return Value::number(99);
}

constexpr uint8_t kWhole[] = {0};

// Name and category are parameters because the call path depends on them: SUMIF and AVERAGEIF get
// their third argument reshaped, and the Database category gets a criteria area.
functions::FunctionSpec recording_spec(std::string_view name, size_t min_args, size_t max_args,
                                       functions::FunctionCategory category = functions::FunctionCategory::MathTrig) {
  functions::FunctionSpec spec;
  spec.name = name;
  spec.arg_kinds = kWhole;
  spec.min_args = min_args;
  spec.max_args = max_args;
  spec.implementation = record_args;
  spec.category = category;
  return spec;
}

// On the first sheet column A holds 1, 2, 3 and column B holds 10, 20, 30. A1 is 2 on the second
// sheet and the text "t" on the third, so a reference across the three sheets gives 1, 2, "t".
Book args_book() {
  Book book;
  book.add_sheet("Sheet2");
  book.add_sheet("Sheet3");
  for (int r = 1; r <= 3; ++r) {
    book.set("A" + std::to_string(r), num(r));
    book.set("B" + std::to_string(r), num(10 * r));
  }
  book.set("A1", num(2), 1);
  book.set("A1", txt("t"), 2);
  return book;
}

// The text is wrapped in "=F(...)" only to have the parser build argument nodes; F is never looked
// up, as `spec` goes straight to call_registry_entry. Pass `counting` to read the tallies
// afterwards, otherwise a local context is used and dropped.
calc::EvalResult call_with(const Book& book, const functions::FunctionSpec& spec, std::string_view args_text,
                           std::vector<calc::Binding> bindings = {}, CountingContext* counting = nullptr) {
  const Expr call = parse(std::string("=F(") + std::string(args_text) + ")");
  // Refers into `call`, which therefore has to stay alive until the call has returned.
  const auto& args = call.as<formula::CallNode>().args;
  g_received = Received{};
  CountingContext local(book.wb);
  CountingContext& ctx = counting ? *counting : local;
  calc::EvalFrame frame(ctx, 0, 0, 0);
  frame.bindings = std::move(bindings);
  return calc::call_registry_entry(frame, spec, args);
}

// Joins the recorded arguments with " | " and adds " ref" to those that came from a reference, so
// value and origin are compared in one string.
std::string received_args() {
  std::string out;
  for (const FunctionArg& a : g_received.args) {
    if (!out.empty()) out += " | ";
    out += show(a.value) + (a.from_reference ? " ref" : "");
  }
  return out;
}

// Several areas are laid end to end in one row, each read row by row: (A1:B2,A3) gives
// {1,10,2,20,3}. Calculating with a range loses its origin, so A1:A2*2 arrives without the
// reference mark.
TEST(LibraryCalls, ArgumentsBecomeValuesWithTheirOrigin) {
  const Book book = args_book();
  const auto spec = recording_spec("F", 0, functions::kUnboundedArgs);
  auto lambda = std::make_shared<calc::LambdaValue>();
  lambda->params = {"x"};
  lambda->body = Expr::name("x");
  struct Case {
    const char* args;
    const char* want;
  } cases[] = {
      {"A1:A2", "{1;2} ref"},
      {"A3", "3 ref"},
      {"5, \"x\"", "5 | \"x\""},
      {"(A1,B2)", "{1,20} ref"},
      {"(A1:B2,A3)", "{1,10,2,20,3} ref"},
      {"Sheet1:Sheet3!A1", "{1,2,\"t\"} ref"},
      {"1,,3", "1 | <empty> | 3"},
      {"1/0", "#DIV/0!"},
      {"A1:A2*2", "{2;4}"},
      {"A1 B1", "#NULL!"},
      {"f", "#CALC!"},
  };
  for (const auto& c : cases) {
    // Expecting 99 in every case shows that errors do not stop the call: 1/0 and the lambda bound
    // to `f` reach the implementation as the values #DIV/0! and #CALC!.
    EXPECT_EQ(show(call_with(book, spec, c.args, {{"f", calc::EvalResult(calc::LambdaPtr(lambda))}})), "99") << c.args;
    EXPECT_EQ(received_args(), c.want) << c.args;
  }
}

TEST(LibraryCalls, WrongArgumentCountsGiveValueErrors) {
  const Book book = args_book();
  CountingContext ctx(book.wb);
  const auto one_or_two = recording_spec("F", 1, 2);
  EXPECT_EQ(show(call_with(book, one_or_two, "", {}, &ctx)), "#VALUE!");
  EXPECT_EQ(show(call_with(book, one_or_two, "A1,A2,A3", {}, &ctx)), "#VALUE!");
  EXPECT_EQ(ctx.cell_reads, 0);
  EXPECT_EQ(g_received.calls, 0);

  // More than 255 arguments cannot be written, but trees may be built.
  const auto unbounded = recording_spec("F", 0, functions::kUnboundedArgs);
  std::vector<Expr> many(256, Expr::number(1));
  CountingContext ctx2(book.wb);
  calc::EvalFrame frame(ctx2, 0, 0, 0);
  // This part calls call_registry_entry directly, so the reset that call_with would do is done by
  // hand.
  g_received = Received{};
  EXPECT_EQ(show(calc::call_registry_entry(frame, unbounded, many)), "#VALUE!");
  EXPECT_EQ(g_received.calls, 0);
  // One argument fewer makes 255, the largest count accepted, which pins the limit from both
  // sides.
  many.pop_back();
  EXPECT_EQ(show(calc::call_registry_entry(frame, unbounded, many)), "99");
  EXPECT_EQ(g_received.args.size(), 255u);
}

// The criteria area is passed on only when the function is in the Database category and the third
// argument is a single area. An array constant or a union of two areas leaves it unset.
TEST(LibraryCalls, DatabaseFunctionsGetTheirCriteriaRange) {
  const Book book = args_book();
  const auto dsum = recording_spec("DTEST", 3, 3, functions::FunctionCategory::Database);
  call_with(book, dsum, "A1:B3, 2, A1:B2");
  // Must come before the next line, which dereferences the optional.
  ASSERT_TRUE(g_received.criteria.has_value());
  EXPECT_EQ(*g_received.criteria, (calc::RefArea{0, 0, 1, 1, 0}));
  call_with(book, dsum, "A1:B3, 2, {1,2}");
  EXPECT_FALSE(g_received.criteria.has_value());
  call_with(book, dsum, "A1:B3, 2, (A1,B1)");
  EXPECT_FALSE(g_received.criteria.has_value());
  const auto other = recording_spec("NOTDB", 3, 3);
  call_with(book, other, "A1:B3, 2, A1:B2");
  EXPECT_FALSE(g_received.criteria.has_value());
}

// The third argument is read from its top-left cell in the shape of the first, whatever its own
// size: with A1:A3, both B1 and B1:C9 are read as B1:B3. At the sheet's end the shape is cut: ten
// rows from B1048570 stop at row 1048576 and leave seven.
TEST(LibraryCalls, SumRangeOfSumifTakesTheShapeOfItsRange) {
  Book book = args_book();
  book.set("B1048576", num(7));
  const auto sumif = recording_spec("SUMIF", 2, 3);
  const auto averageif = recording_spec("AVERAGEIF", 2, 3);
  struct Case {
    const char* args;
    uint64_t rows, cols;
  } cases[] = {
      {"A1:A3, \">0\", B1", 3, 1},
      {"A1:B2, \">0\", D5", 2, 2},
      {"{1,2,3}, \">0\", B1", 1, 3},
      {"A1:A3, \">0\", B1:C9", 3, 1},
      {"A1:A10, \">0\", B1048570", 7, 1},
  };
  for (const auto& spec : {sumif, averageif})
    for (const auto& c : cases) {
      call_with(book, spec, c.args);
      // Stops before `args[2]` is touched if the call was refused or recorded fewer arguments.
      ASSERT_EQ(g_received.args.size(), 3u);
      const Value& sum_range = g_received.args[2].value;
      ASSERT_TRUE(sum_range.is_array()) << c.args;
      EXPECT_EQ(sum_range.as_array().rows, c.rows) << spec.name << " " << c.args;
      EXPECT_EQ(sum_range.as_array().cols, c.cols) << spec.name << " " << c.args;
      EXPECT_TRUE(g_received.args[2].from_reference);
    }
  // With a single value or a union as the first argument the third stays a single cell: B2 gives
  // 20 and B1 gives 10.
  call_with(book, sumif, "5, \">0\", B2");
  EXPECT_EQ(show(g_received.args[2].value), "20");
  call_with(book, sumif, "(A1,A2), \">0\", B1");
  EXPECT_EQ(show(g_received.args[2].value), "10");
  // A left-out sum range is not filled in, so the implementation sees two arguments.
  call_with(book, sumif, "A1:A3, \">0\"");
  EXPECT_EQ(g_received.args.size(), 2u);
  // COUNTIF with the same arguments keeps B1 as one cell, so the reshaping goes by function name.
  const auto other = recording_spec("COUNTIF", 2, 3);
  call_with(book, other, "A1:A3, \">0\", B1");
  EXPECT_EQ(show(g_received.args[2].value), "10");
}

// ---- SUM, COUNT and AVERAGE ------------------------------------------------------------

TEST(Aggregates, RangesStreamWithoutBuildingArrays) {
  Book book;
  for (int r = 1; r <= 2000; ++r) book.set("A" + std::to_string(r), num(r));
  // Text and booleans inside a range are skipped: 1 to 2000 add up to 2001000, and losing the 5
  // and the 6 leaves 2000989. COUNT(A1:A10) is 8 for the same reason.
  book.set("A5", txt("5"));
  book.set("A6", calc_test::boolean(true));
  // Each number is finite but their sum is beyond the range of a double, which must give #NUM!.
  book.set("C1", num(1e308));
  book.set("C2", num(1e308));
  // Two different errors in one range show which one wins: SUM and AVERAGE return the first, #N/A,
  // while COUNT ignores both and counts only D2.
  book.set("D1", calc_test::err(core::CellError::NA));
  book.set("D2", num(4));
  book.set("D3", calc_test::err(core::CellError::Div0));
  book.add_sheet("S2");
  book.set("A1", num(1000000), 1);
  struct Case {
    const char* formula;
    const char* want;
  } cases[] = {
      {"=SUM(A:A)", "2000989"},
      {"=SUM(A1:A4)", "10"},
      {"=COUNT(A1:A10)", "8"},
      {"=AVERAGE(A1:A4)", "2.5"},
      {"=AVERAGE(B1:B5)", "#DIV/0!"},
      {"=COUNT(B1:B5)", "0"},
      {"=SUM(B1:B5)", "0"},
      {"=SUM(C1:C2)", "#NUM!"},
      {"=SUM(D1:D3)", "#N/A"},
      {"=AVERAGE(D1:D3)", "#N/A"},
      {"=COUNT(D1:D3)", "1"},
      {"=SUM(Sheet1:S2!A1:A2)", "1000003"},
      {"=SUM(A1:A2 A2:A3)", "2"},
  };
  for (const auto& c : cases) {
    CountingContext ctx(book.wb);
    calc::EvalFrame frame(ctx, 0, 0, 0);
    const std::string got = show(calc::result_to_value(frame, calc::eval_expr(frame, parse(c.formula))));
    EXPECT_EQ(got, c.want) << c.formula;
    // The right value could also come from loading the range as an array; zero range reads shows
    // that the cells were streamed.
    EXPECT_EQ(ctx.range_reads, 0) << c.formula;
  }
}

// Text written in the formula is converted, so SUM("5", 1) is 6, but the same text reached through
// a reference is ignored and SUM(A2) is 0. Among several error arguments the first is returned.
TEST(Aggregates, ScalarArgumentsFollowTheLibrarysRules) {
  Book book;
  book.set("A1", num(1));
  book.set("A2", txt("5"));
  book.set("A3", num(3));
  struct Case {
    const char* formula;
    const char* want;
  } cases[] = {
      {"=SUM(A1:A3)", "4"},       {"=SUM(\"5\", 1)", "6"},  {"=AVERAGE(2, 4)", "3"},
      {"=SUM(1/0, NA())", "#DIV/0!"}, {"=SUM(A2)", "0"},    {"=COUNT(1, \"x\", A3)", "2"},
      {"=SUM(Sheet1!A1, A3)", "4"},
  };
  for (const auto& c : cases) EXPECT_EQ(show(book.eval(c.formula)), c.want) << c.formula;
}

TEST(Aggregates, CountSaturatesAndConvertsFromTheLibrarysNumber) {
  Book book;
  CountingContext ctx(book.wb);
  calc::EvalFrame frame(ctx, 0, 0, 0);
  calc::SumCount acc;
  // Adding three to this count would wrap round to 1; it has to stay at the largest value instead,
  // without reporting an error.
  acc.count = UINT64_MAX - 1;
  const auto stop =
      calc::sum_and_count(frame, calc::AggregateKind::Count, calc_test::array(1, 3, {num(1), num(2), num(3)}), false, acc);
  EXPECT_FALSE(stop.has_value());
  EXPECT_EQ(acc.count, UINT64_MAX);
}

}  // namespace
