/*
 * Runs the database functions on in-memory grids and compares each result with an expected value.
 * Most tests pair a database and a criteria range, both passed as referenced arguments, with a
 * field, and hand tables of such calls to expect_function_cases. A condition under an unknown
 * header is answered by the context instead, so one test supplies its own context and calls
 * invoke_checked directly. The last test also bounds the CPU time of a single call over a large
 * database.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "function_cases.h"
#include "functions/database/database_query.h"
#include "functions/registry.h"
#include "testsupport/testing/thread_cpu_time.h"

namespace database_functions_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::FunctionArg;

const Value kValue = err(CellError::Value);
const Value kNum = err(CellError::Num);
const Value kDiv0 = err(CellError::Div0);

// Arguments written directly into the call, in contrast to the referenced grids below.
FunctionArg t(std::string_view s) { return direct(txt(s)); }
FunctionArg n(double x) { return direct(num(x)); }

// Region, Sales, Units, Note.
FunctionArg database() {
  // Six records follow the header row. Sales is numeric throughout and sums to 900. Units has one
  // text cell, which leaves five numbers with the sum 18. Note has two blanks, an empty text, a
  // logical and an error. The expected values in several tests are computed from these cells, so
  // changing one means recomputing them.
  return referenced(grid(7, 4,
                         {
                             txt("Region"),    txt("Sales"), txt("Units"), txt("Note"),         //
                             txt("East"),      num(120),     num(3),       txt("x"),            //
                             txt("West"),      num(80),      num(5),       empty(),             //
                             txt("Eastern"),   num(200),     txt("n/a"),   txt(""),             //
                             txt("east side"), num(50),      num(7),       boolean(true),       //
                             txt("North"),     num(300),     num(1),       err(CellError::NA),  //
                             txt("West"),      num(150),     num(2),       empty(),             //
                         }));
}

// The cells are listed row by row with the headers first, so a 3 by 2 range takes two headers and
// then two rows of conditions.
FunctionArg criteria(uint64_t rows, uint64_t cols, std::vector<Value> cells) {
  return referenced(grid(rows, cols, std::move(cells)));
}

TEST(DatabaseFunctions, CriteriaRowsCombineWithOrAndConditionsWithAnd) {
  // Plain text matches as a prefix in any letter case, so East selects East, Eastern and east
  // side: 120 + 200 + 50. West adds 80 + 150. With =East the whole text has to match, which leaves
  // 120.
  const FunctionArg east_or_west = criteria(3, 1, {txt("Region"), txt("East"), txt("West")});
  // The first condition row needs both East and more than 100, which drops east side with its 50.
  // The blank Sales cell in the West row sets no condition, so both West records stay.
  const FunctionArg east_over_100 =
      criteria(3, 2, {txt("Region"), txt("Sales"), txt("East"), txt(">100"), txt("West"), empty()});
  // A lone header, or a blank beneath it, selects all six records. With a blank field DCOUNT
  // counts records, while with Units it counts numbers only and gives 5. DCOUNTA on Note skips
  // just the two blanks, since an empty text, a logical and an error all count, and gives 4.
  expect_function_cases({
      {"DSUM", {database(), t("Sales"), east_or_west}, num(120 + 80 + 200 + 50 + 150)},
      {"DSUM", {database(), t("Sales"), east_over_100}, num(120 + 200 + 80 + 150)},
      {"DSUM", {database(), t("Sales"), criteria(2, 1, {txt("Region"), txt("=East")})}, num(120)},
      {"DSUM", {database(), t("Sales"), criteria(2, 1, {txt("Region"), txt("=east")})}, num(120)},
      {"DCOUNT", {database(), direct(empty()), criteria(2, 1, {txt("Sales"), num(80)})}, num(1)},
      {"DCOUNT", {database(), direct(empty()), criteria(2, 1, {txt("Sales"), txt(">=150")})}, num(3)},
      {"DCOUNT", {database(), direct(empty()), criteria(1, 1, {txt("Region")})}, num(6)},
      {"DCOUNT", {database(), direct(empty()), criteria(2, 1, {txt("Region"), empty()})}, num(6)},
      {"DCOUNT", {database(), referenced(empty()), criteria(2, 1, {txt("Region"), txt("")})}, num(6)},
      {"DCOUNT", {database(), t("Units"), criteria(1, 1, {txt("Region")})}, num(5)},
      {"DCOUNTA", {database(), t("Note"), criteria(1, 1, {txt("Region")})}, num(4)},
      {"DCOUNT", {database(), direct(empty()), criteria(2, 1, {txt("Note"), boolean(true)})}, num(1)},
      {"DCOUNT", {database(), direct(empty()), criteria(2, 1, {txt("Note"), err(CellError::NA)})}, num(1)},
      {"DCOUNT", {database(), direct(empty()), criteria(2, 1, {num(5), num(1)})}, num(0)},
  });
}

TEST(DatabaseFunctions, FieldsByNameAndPosition) {
  const FunctionArg all = criteria(1, 1, {txt("Region")});
  // Positions start at 1 and lose their fraction, so 2.9 still means Sales, while 0 and 5 lie
  // outside the four columns. A logical is not accepted as position 1. The last two cases fix
  // which error wins: the database's first, then that of the criteria, then that of the field.
  expect_function_cases({
      {"DSUM", {database(), t("sales"), all}, num(900)},
      {"DSUM", {database(), t(" Sales "), all}, num(900)},
      {"DSUM", {database(), n(2), all}, num(900)},
      {"DSUM", {database(), n(2.9), all}, num(900)},
      {"DSUM", {database(), n(0), all}, kValue},
      {"DSUM", {database(), n(5), all}, kValue},
      {"DSUM", {database(), direct(boolean(true)), all}, kValue},
      {"DSUM", {database(), t("Price"), all}, kValue},
      {"DSUM", {database(), direct(empty()), all}, kValue},
      {"DSUM", {database(), direct(err(CellError::NA)), all}, err(CellError::NA)},
      {"DSUM",
       {direct(err(CellError::Ref)), direct(err(CellError::NA)), direct(err(CellError::Div0))},
       err(CellError::Ref)},
      {"DSUM", {database(), direct(err(CellError::NA)), direct(err(CellError::Div0))}, kDiv0},
  });
}

// A logical header is named by its text: a criteria header TRUE or "true"
// finds it before a later text header "true".
TEST(DatabaseFunctions, LogicalHeadersAreNamedByTheirText) {
  // Sales doubles from record to record, so a sum reveals which records were selected. The
  // condition a gives 10 + 40 = 50 under the logical header, but would give 20 + 40 = 60 under the
  // text header.
  const FunctionArg db = referenced(grid(5, 3,
                                         {
                                             txt("Sales"), boolean(true), txt("true"),  //
                                             num(10), txt("a"), txt("b"),               //
                                             num(20), txt("b"), txt("a"),               //
                                             num(40), txt("A"), txt("a"),               //
                                             num(80), err(CellError::NA), txt("b"),     //
                                         }));
  // The condition <>a also accepts the error cell, hence 20 + 80 = 100. DVAR sees 10 and 40 with
  // mean 25, so it gives (225 + 225) / 1 = 450.
  expect_function_cases({
      {"DSUM", {db, t("Sales"), criteria(2, 1, {boolean(true), txt("a")})}, num(50)},
      {"DSUM", {db, t("Sales"), criteria(2, 1, {txt("true"), txt("a")})}, num(50)},
      {"DSUM", {db, t("Sales"), criteria(2, 1, {txt(" TRUE "), txt("<>a")})}, num(100)},
      {"DVAR", {db, t("Sales"), criteria(2, 1, {boolean(true), txt("a")})}, num(450)},
      {"DSUM", {db, t("true"), criteria(1, 1, {txt("Sales")})}, num(0)},
      {"DCOUNTA", {db, t("true"), criteria(1, 1, {txt("Sales")})}, num(4)},
      {"DCOUNT", {db, direct(empty()), criteria(2, 1, {boolean(false), txt("a")})}, num(0)},
  });
}

TEST(DatabaseFunctions, Aggregates) {
  // West has the sales 80 and 150 with mean 115. The squared deviations add up to 1225 + 1225 =
  // 2450, which DVAR divides by 1 and DVARP by 2.
  const FunctionArg west = criteria(2, 1, {txt("Region"), txt("West")});
  // No region starts with South. On an empty selection the sum, extremes and product are 0, while
  // the average and the population forms give a division error.
  const FunctionArg nobody = criteria(2, 1, {txt("Region"), txt("South")});
  // A single value is enough for DVARP, which gives 0, but not for the sample forms, which divide
  // by the count less one.
  const FunctionArg north = criteria(2, 1, {txt("Region"), txt("North")});
  expect_function_cases({
      {"DAVERAGE", {database(), t("Sales"), west}, num(115)},
      {"DMAX", {database(), t("Sales"), west}, num(150)},
      {"DMIN", {database(), t("Sales"), west}, num(80)},
      {"DPRODUCT", {database(), t("Sales"), west}, num(12000)},
      {"DVAR", {database(), t("Sales"), west}, num(2450)},
      {"DVARP", {database(), t("Sales"), west}, num(1225)},
      {"DSTDEV", {database(), t("Sales"), west}, num(std::sqrt(2450.0))},
      {"DSTDEVP", {database(), t("Sales"), west}, num(35)},
      {"DSUM", {database(), t("Sales"), nobody}, num(0)},
      {"DMAX", {database(), t("Sales"), nobody}, num(0)},
      {"DMIN", {database(), t("Sales"), nobody}, num(0)},
      {"DPRODUCT", {database(), t("Sales"), nobody}, num(0)},
      {"DAVERAGE", {database(), t("Sales"), nobody}, kDiv0},
      {"DSTDEVP", {database(), t("Sales"), nobody}, kDiv0},
      {"DVARP", {database(), t("Sales"), nobody}, kDiv0},
      {"DSTDEV", {database(), t("Sales"), north}, kDiv0},
      {"DVAR", {database(), t("Sales"), north}, kDiv0},
      {"DVARP", {database(), t("Sales"), north}, num(0)},
      {"DSUM", {database(), t("Units"), criteria(1, 1, {txt("Region")})}, num(18)},  // text skipped
  });
}

TEST(DatabaseFunctions, Dget) {
  // DGET counts the field's non-blank values, not the records. Both West notes are blank, so the
  // result is #VALUE! although two records match, and the empty note of Eastern does not compete
  // with the x of East. Two or more values give #NUM!, and a single error value is returned as it
  // is.
  expect_function_cases({
      {"DGET", {database(), t("Sales"), criteria(2, 1, {txt("Region"), txt("North")})}, num(300)},
      {"DGET", {database(), t("Note"), criteria(2, 1, {txt("Region"), txt("West")})}, kValue},
      {"DGET", {database(), t("Sales"), criteria(2, 1, {txt("Region"), txt("West")})}, kNum},
      {"DGET",
       {database(), t("Note"), criteria(3, 1, {txt("Region"), txt("=East"), txt("Eastern")})},
       txt("x")},
      {"DGET", {database(), t("Note"), criteria(2, 1, {txt("Region"), txt("Ea")})}, kNum},
      {"DGET", {database(), t("Note"), criteria(2, 1, {txt("Region"), txt("North")})}, err(CellError::NA)},
      {"DGET", {database(), direct(empty()), criteria(2, 1, {txt("Region"), txt("North")})}, kValue},
      {"DGET", {referenced(grid(1, 2, {txt("A"), txt("B")})), t("A"), criteria(1, 1, {txt("A")})}, kValue},
      {"DCOUNT",
       {referenced(grid(1, 2, {txt("A"), txt("B")})), direct(empty()), criteria(1, 1, {txt("A")})},
       num(0)},
  });
}

// A context whose criteria cells hold "=C{row}>100" under an unknown header:
// the record's Sales (column 1) is compared.
class FormulaCriteria : public FakeContext {
 public:
  // Offsets count from the top left cell of the criteria range, so (1, 0) is the cell below the
  // Check header. The record number is used directly as a row of db.
  functions::CriterionAnswer eval_criterion_cell(int64_t row_offset, int64_t col_offset,
                                                 const core::Array& db, uint64_t record) override {
    // Counted before the early return, so that questions about other cells would also show in the
    // total.
    ++criterion_calls;
    if (row_offset != 1 || col_offset != 0) return functions::CriterionAnswer::NoFormula;
    const Value& sales = db.at(record, 1);
    return sales.is_number() && sales.as_number() > 100 ? functions::CriterionAnswer::Accepts
                                                        : functions::CriterionAnswer::Rejects;
  }
};

TEST(DatabaseFunctions, ComputedConditionsAskTheContextPerRecord) {
  FormulaCriteria context;
  // Check matches no database header, so the condition is put to the context and the FALSE stored
  // in the cell is not compared with any column.
  const std::vector<FunctionArg> args = {database(), t("Sales"),
                                         criteria(2, 1, {txt("Check"), boolean(false)})};
  EXPECT_EQ(functions::invoke_checked(*functions::find_function("DSUM"), args, context),
            num(120 + 200 + 300 + 150));
  // Six records, six questions: asking twice about a record or asking about the header row would
  // raise the total.
  EXPECT_EQ(context.criterion_calls, 6);
  // Without a formula (the test context's default) nothing is selected.
  expect_function_cases(
      {{"DCOUNT", {database(), direct(empty()), criteria(2, 1, {txt("Check"), boolean(true)})}, num(0)}});
}

TEST(DatabaseFunctions, AMillionRecordsWithTwoConditions) {
  const uint64_t records = 1'000'000;
  std::vector<Value> cells;
  cells.reserve((records + 1) * 3);
  cells.insert(cells.end(), {txt("Region"), txt("Sales"), txt("Units")});
  const Value regions[] = {txt("East"), txt("West"), txt("North")};
  // Region repeats every 3 records and Sales every 1000. As 3 and 1000 share no factor, the two
  // conditions cut across each other: each run of 3000 records holds 500 matches.
  for (uint64_t i = 0; i < records; ++i) {
    cells.push_back(regions[i % 3]);
    cells.push_back(num(static_cast<double>(i % 1000)));
    cells.push_back(num(1));
  }
  const FunctionArg db = referenced(grid(records + 1, 3, std::move(cells)));
  // Both conditions stand in one row, so a record has to meet both.
  const FunctionArg crit = criteria(2, 2, {txt("Region"), txt("Sales"), txt("East"), txt(">=500")});
  // Taken after the grids are built, so that only the call itself is timed.
  const double started = testsupport::thread_cpu_seconds();
  Value got = call("DSUM", {db, t("Units"), crit});
  const double elapsed = testsupport::thread_cpu_seconds() - started;
  double want = 0;
  // Units is 1 in every record, so the sum equals the number of matches, which this loop counts
  // independently of the function.
  for (uint64_t i = 0; i < records; ++i) want += (i % 3 == 0 && i % 1000 >= 500) ? 1 : 0;
  EXPECT_EQ(got, num(want));
  EXPECT_LT(elapsed, 0.5);
}

}  // namespace database_functions_test
