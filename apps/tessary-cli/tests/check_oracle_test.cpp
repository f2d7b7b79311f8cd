// The calculation oracle: cached values against the engine's recalculation,
// volatile cells set aside, primary and downstream mismatches.

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "check/calc_oracle.h"
#include "check_fixtures.h"
#include "core/cell_error.h"
#include "formula/parser.h"

namespace {

using check_fixtures::put_formula;
using check_fixtures::put_value;
using core::Value;

// Each formula cell falls into exactly one group: volatile, without a usable cached value, or
// checked. A checked cell either matches or does not. A new outcome needs a place in these sums.
void expect_invariants(const cli::CalcCheck& calc) {
  EXPECT_EQ(calc.formula_cells, calc.volatile_cells + calc.no_oracle + calc.checked);
  EXPECT_EQ(calc.checked, calc.matched + calc.mismatched);
}

// Encodes the model and checks the resulting bytes, so the cached values pass through the writer
// and reader first. The error text is dereferenced only when the assertion fails, which is when
// there is one.
cli::FileCheck check(const model::Workbook& wb, double tolerance = 1e-9, uint64_t max_report = 20) {
  cli::FileCheck result = cli::check_file("book.xlsx", check_fixtures::xlsx_bytes(wb), tolerance, max_report);
  EXPECT_FALSE(result.error) << *result.error;
  expect_invariants(result.calc);
  return result;
}

TEST(CalcOracleCompare, CachedAgainstRecomputedValues) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    Value expected;
    Value actual;
    double tolerance;
    bool matches;
    bool bool_as_number;
    std::string kind;  // when it does not match
    std::string signature;
  };
  // The allowed difference grows with the size of the numbers: 1000 and 1000.0000005 are 5e-7
  // apart and still match at 1e-9, while 0.5 and 0.500000002 do not. NaN fails even against
  // itself. A cached 1 or 0 may match a recalculated boolean, but not the other way round. A blank
  // side decides the kind before an error does. Signatures name the error code but give just the
  // type of other values.
  const Case cases[] = {
      {Value::number(0.5), Value::number(0.5000000001), 1e-9, true, false, "", ""},
      {Value::number(0.5), Value::number(0.500000002), 1e-9, false, false, "numeric", "number \u2192 number"},
      {Value::number(1000), Value::number(1000.0000005), 1e-9, true, false, "", ""},
      {Value::number(0.0), Value::number(-0.0), 0, true, false, "", ""},
      {Value::number(1), Value::number(1 + 1e-15), 0, false, false, "numeric", "number \u2192 number"},
      {Value::number(nan), Value::number(nan), 1, false, false, "numeric", "number \u2192 number"},
      {Value::number(1), Value::boolean(true), 1e-9, true, true, "", ""},
      {Value::number(0), Value::boolean(false), 1e-9, true, true, "", ""},
      {Value::number(2), Value::boolean(true), 1e-9, false, false, "type", "number \u2192 bool"},
      {Value::boolean(true), Value::number(1), 1e-9, false, false, "type", "bool \u2192 number"},
      {Value::text("abc"), Value::text("ABC"), 1e-9, false, false, "text", "text \u2192 text"},
      {Value::error(core::CellError::NA), Value::error(core::CellError::NA), 1e-9, true, false, "", ""},
      {Value::error(core::CellError::NA), Value(), 1e-9, false, false, "blank", "#N/A \u2192 blank"},
      {Value::error(core::CellError::NA), Value::number(5), 1e-9, false, false, "error",
       "#N/A \u2192 number"},
      {Value::number(3), Value::error(core::CellError::Value), 1e-9, false, false, "error",
       "number \u2192 #VALUE!"},
      {Value::boolean(false), Value::boolean(true), 1e-9, false, false, "bool", "bool \u2192 bool"},
  };
  for (const Case& c : cases) {
    // Starts as true so that the check below proves the call also clears the flag when no boolean
    // was taken as a number.
    bool bool_as_number = true;
    EXPECT_EQ(cli::cached_value_matches(c.expected, c.actual, c.tolerance, bool_as_number), c.matches)
        << c.signature << " " << c.kind;
    EXPECT_EQ(bool_as_number, c.bool_as_number);
    // A matching pair has no kind or signature to compare, so its two last fields stay empty.
    if (c.matches) continue;
    EXPECT_EQ(cli::difference_kind(c.expected, c.actual), c.kind);
    EXPECT_EQ(cli::mismatch_signature(c.expected, c.actual), c.signature);
  }
}

TEST(CalcOracleCompare, VolatileFormulas) {
  // The set holds the name in capitals, while the formula below writes it as stamp and must still
  // be recognised.
  const cli::VolatileNames names{"STAMP"};
  // CELL depends on its first argument: the file name varies outside the workbook, an address does
  // not. OFFSET and INDIRECT are recalculated often in Excel, yet give the same result for the
  // same cells, so they can still be checked.
  const std::pair<const char*, bool> cases[] = {
      {"NOW()", true},
      {"1+TODAY()", true},
      {"RAND()*2", true},
      {"RANDBETWEEN(1,6)", true},
      {"INFO(\"osversion\")", true},
      {"CELL(\"FileName\",A1)", true},
      {"CELL(\"address\",A1)", false},
      {"OFFSET(A1,1,0)", false},
      {"INDIRECT(\"A1\")", false},
      {"stamp*2", true},
      {"Other*2", false},
      {"SUM(A1:A3)", false},
  };
  for (const auto& [text, expected] : cases) {
    auto tree = formula::parse_formula_default(text);
    // The tree is dereferenced next, so a parse failure has to end the test here.
    ASSERT_TRUE(tree.ok()) << text;
    EXPECT_EQ(cli::formula_is_volatile(*tree, names), expected) << text;
  }
}

TEST(CalcOracle, VolatileCellsAndTheirDependentsAreSetAside) {
  model::Workbook wb = check_fixtures::workbook_with_sheets({"Sheet1"});
  // A1 is volatile itself, B1 reads it and C1 reads B1, so the property has to travel through more
  // than one step.
  put_formula(wb, 0, "A1", "NOW()", Value::number(46000.5));
  put_formula(wb, 0, "B1", "A1+1", Value::number(46001.5));
  put_formula(wb, 0, "C1", "B1*2", Value::number(92003));
  put_formula(wb, 0, "D1", "CELL(\"address\",G1)", Value::text("$G$1"));
  put_formula(wb, 0, "E1", "1+1", Value::number(2));
  // Later uses Stamp, which is listed after it: both are volatile.
  wb.names.mut().push_back({"Later", std::nullopt, "Stamp+1", "", false});
  wb.names.mut().push_back({"Stamp", std::nullopt, "NOW()", "", false});
  // The cached 1 is arbitrary: F1 reaches NOW through Later and Stamp, so it is never compared.
  put_formula(wb, 0, "F1", "Later*2", Value::number(1));

  const cli::FileCheck result = check(wb);
  EXPECT_EQ(result.calc.formula_cells, 6u);
  // These are A1, B1, C1 and F1, which leaves D1 and E1 to be checked.
  EXPECT_EQ(result.calc.volatile_cells, 4u);
  EXPECT_EQ(result.calc.checked, 2u);
  EXPECT_EQ(result.calc.matched, 2u);
  EXPECT_FALSE(result.calc.stale_cache);
  // Functions are tallied for checked cells only, so CELL from D1 appears and NOW does not. E1 is
  // the one checked cell without a function; B1, C1 and F1 have none either but were set aside.
  ASSERT_TRUE(result.calc.functions.contains("CELL"));
  EXPECT_FALSE(result.calc.functions.contains("NOW"));
  EXPECT_EQ(result.calc.functions.at("(no function)").checked, 1u);
}

TEST(CalcOracle, CellsReadingTheSpillOfAVolatileAnchorAreVolatile) {
  model::Workbook wb = check_fixtures::workbook_with_sheets({"Sheet1"});
  // The result fills A1 to A3, but only A1 holds the formula. C3 reads A3, which has no formula of
  // its own, so the reader has to be traced back to the anchor.
  put_formula(wb, 0, "A1", "RANDARRAY(3)", Value::number(0.25));
  put_formula(wb, 0, "C3", "A3*1", Value::number(0.5));
  put_formula(wb, 0, "D1", "2*3", Value::number(6));
  const cli::FileCheck result = check(wb);
  EXPECT_EQ(result.calc.volatile_cells, 2u);
  EXPECT_EQ(result.calc.matched, 1u);
}

TEST(CalcOracle, EditedCachedValueIsPrimaryAndItsReaderDownstream) {
  model::Workbook wb = check_fixtures::workbook_with_sheets({"First", "Second sheet"});
  // B1 on the first sheet keeps a result consistent with the wrong cached
  // value of its precedent on the second sheet.
  put_formula(wb, 0, "B1", "'Second sheet'!A1*2", Value::number(20));
  put_value(wb, 1, "X1", Value::number(3));
  // Recalculates to ROUND(3+1,0) = 4 against the cached 10, so this is where the error starts. B1
  // on the first sheet then gives 8 instead of 20.
  put_formula(wb, 1, "A1", "ROUND(X1+1,0)", Value::number(10));
  // X2 and X3 are empty, so this is 3 + 3 = 6 and matches. It puts a second, correct use of ROUND
  // into the tally.
  put_formula(wb, 1, "A2", "SUM(X1:X3)+ROUND(X1,2)", Value::number(6));

  const cli::FileCheck result = check(wb);
  const cli::CalcCheck& calc = result.calc;
  EXPECT_EQ(calc.checked, 3u);
  EXPECT_EQ(calc.matched, 1u);
  EXPECT_EQ(calc.mismatched, 2u);
  ASSERT_EQ(calc.mismatches.size(), 2u);
  // The primary mismatch comes first, although its cell is on the second sheet.
  const cli::Mismatch& root = calc.mismatches[0];
  // The sheet name contains a space and is therefore quoted; First below is not.
  EXPECT_EQ(root.cell, "'Second sheet'!A1");
  EXPECT_EQ(root.formula, "=ROUND(X1+1,0)");
  EXPECT_EQ(root.expected, Value::number(10));
  EXPECT_EQ(root.actual, Value::number(4));
  EXPECT_EQ(root.kind, "numeric");
  EXPECT_EQ(root.functions, std::vector<std::string>{"ROUND"});
  EXPECT_TRUE(root.primary);
  const cli::Mismatch& downstream = calc.mismatches[1];
  EXPECT_EQ(downstream.cell, "First!B1");
  EXPECT_FALSE(downstream.primary);
  EXPECT_EQ(downstream.functions, std::vector<std::string>{"(no function)"});

  // Signatures count both mismatches, primary and downstream.
  EXPECT_EQ(calc.signatures.at("number \u2192 number"), 2u);
  const cli::FunctionTally& round = calc.functions.at("ROUND");
  // A1 and A2 of the second sheet both use ROUND, but only A1 is wrong. A2 counts under SUM as
  // well, so the tallies can add up to more than the number of cells.
  EXPECT_EQ(round.checked, 2u);
  EXPECT_EQ(round.mismatched, 1u);
  EXPECT_EQ(round.primary, 1u);
  EXPECT_EQ(calc.functions.at("SUM").checked, 1u);
  EXPECT_EQ(calc.functions.at("SUM").mismatched, 0u);
  // B1 has no function and is wrong, but only because of what it reads, so it does not count as
  // primary here.
  EXPECT_EQ(calc.functions.at("(no function)").primary, 0u);

  // Without room for records the counts stay complete.
  const cli::FileCheck none = check(wb, 1e-9, 0);
  EXPECT_TRUE(none.calc.mismatches.empty());
  EXPECT_EQ(none.calc.mismatched, 2u);
  EXPECT_EQ(none.calc.signatures, calc.signatures);
  EXPECT_EQ(none.calc.functions.at("ROUND").primary, 1u);
}

TEST(CalcOracle, AMismatchReadingOnlyMatchingCellsIsPrimary) {
  model::Workbook wb = check_fixtures::workbook_with_sheets({"Sheet1"});
  put_value(wb, 0, "A1", Value::number(1));
  put_formula(wb, 0, "A2", "A1+1", Value::number(5));        // wrong
  put_formula(wb, 0, "A3", "A1+2", Value::number(3));        // right
  // Recalculates to 3 * 10 = 30. A3 agrees with its cache, so the difference arises in A4 itself
  // and counts as primary although A2 above is wrong too.
  put_formula(wb, 0, "A4", "A3*10", Value::number(99));      // wrong, reads only A3
  put_formula(wb, 0, "A5", "SUM(A1:A4)", Value::number(0));  // wrong, reads A2 and A4
  const cli::FileCheck result = check(wb);
  ASSERT_EQ(result.calc.mismatches.size(), 3u);
  EXPECT_EQ(result.calc.mismatches[0].cell, "Sheet1!A2");
  EXPECT_EQ(result.calc.mismatches[1].cell, "Sheet1!A4");
  EXPECT_TRUE(result.calc.mismatches[1].primary);
  // The recalculated sum is 1 + 2 + 3 + 30 = 36, not 0, but the range includes the mismatching A2
  // and A4, so A5 is downstream.
  EXPECT_EQ(result.calc.mismatches[2].cell, "Sheet1!A5");
  EXPECT_FALSE(result.calc.mismatches[2].primary);
}

TEST(CalcOracle, FullCalculationOnLoadMakesEveryCacheNoOracle) {
  // With A1 = 2, B1 agrees with its cached 4, C1 should be 6 but holds 7, D1 is volatile and E1
  // has no cached value.
  const std::string cells =
      "<row r=\"1\"><c r=\"A1\"><v>2</v></c><c r=\"B1\"><f>A1*2</f><v>4</v></c>"
      "<c r=\"C1\"><f>A1*3</f><v>7</v></c><c r=\"D1\"><f>NOW()</f><v>1</v></c><c "
      "r=\"E1\"><f>A1+5</f></c></row>";
  // The flag counts as set for 1 and for true in either case. Other words, such as yes, leave it
  // off, as does a missing element.
  const std::pair<const char*, bool> cases[] = {
      {"<calcPr fullCalcOnLoad=\"1\"/>", true},
      {"<calcPr fullCalcOnLoad=\"true\"/>", true},
      {"<calcPr fullCalcOnLoad=\"TRUE\"/>", true},
      {"<calcPr fullCalcOnLoad=\"0\"/>", false},
      {"<calcPr fullCalcOnLoad=\"false\"/>", false},
      {"<calcPr fullCalcOnLoad=\"yes\"/>", false},
      {"", false},
  };
  for (const auto& [calc_pr, stale] : cases) {
    // The second name checks that the setting is read from the workbook part wherever the package
    // puts it, not from a fixed path.
    for (const char* part : {"xl/workbook.xml", "xl/main.xml"}) {
      const std::string bytes = check_fixtures::hand_written_package(cells, calc_pr, part);
      const cli::FileCheck result = cli::check_file("book.xlsx", bytes, 1e-9, 20);
      ASSERT_FALSE(result.error) << *result.error;
      expect_invariants(result.calc);
      EXPECT_EQ(result.calc.stale_cache, stale) << calc_pr << " " << part;
      // D1 counts as volatile even when the whole cache is stale, so it is not among the cells
      // without an oracle. Those are B1, C1 and E1 with the flag set, and E1 alone without it.
      EXPECT_EQ(result.calc.volatile_cells, 1u);
      // E1 has no cached value: never compared.
      EXPECT_EQ(result.calc.no_oracle, stale ? 3u : 1u) << calc_pr;
      // The wrong 7 in C1 is reported only while the cache is trusted as an oracle.
      EXPECT_EQ(result.calc.mismatched, stale ? 0u : 1u) << calc_pr;
    }
  }
}

TEST(CalcOracle, BytesThatDoNotOpenGiveOnlyTheError) {
  // The bytes begin like a zip entry, so the data has to be rejected for what follows that mark.
  const cli::FileCheck result = cli::check_file("broken.xlsx", "PK\x03\x04 not really", 1e-9, 20);
  ASSERT_TRUE(result.error);
  EXPECT_FALSE(result.error->empty());
  EXPECT_EQ(result.path, "broken.xlsx");
  EXPECT_EQ(result.calc.formula_cells, 0u);
  EXPECT_TRUE(result.calc.functions.empty());
  EXPECT_TRUE(result.round_trip.categories.empty());
  // The failure to open belongs to the file as a whole; the round trip never ran and has no error
  // of its own.
  EXPECT_FALSE(result.round_trip.error);
  EXPECT_EQ(result.warnings, 0u);
}

// What was read of a damaged sheet survives the round trip unchanged, so
// only the reader's own word tells the file apart from a sound one.
TEST(CalcOracle, ASheetNotReadWholeIsASheetsDifference) {
  // The open comment in the second row swallows the closing tags that the fixture adds, after A1
  // has been read. In the third the quote after s is missing, so the tag of the first cell is
  // already malformed.
  const std::pair<const char*, const char*> cases[] = {
      {"sound", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"},
      {"rows after the kept ones", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><!--"},
      {"no row kept", "<row r=\"1\"><c r=\"A1\" t=\"s><v>1</v></c></row>"},
  };
  for (const auto& [label, cells] : cases) {
    const std::string bytes = check_fixtures::hand_written_package(cells, "");
    const cli::FileCheck result = cli::check_file("book.xlsx", bytes, 1e-9, 20);
    ASSERT_FALSE(result.error) << label << ": " << *result.error;
    // Guards front() below. The sheets category has to be present even for the sound file, where
    // its count is zero.
    ASSERT_FALSE(result.round_trip.categories.empty()) << label;
    const cli::RoundTripCategory& sheets = result.round_trip.categories.front();
    EXPECT_EQ(sheets.name, "sheets");
    // Wrapping the label in a view compares characters; comparing the two pointers would not.
    if (std::string_view(label) == "sound") {
      EXPECT_EQ(sheets.count, 0u) << label;
      continue;
    }
    // The damage counts once per sheet, whether the first row was kept or none was.
    EXPECT_EQ(sheets.count, 1u) << label;
    ASSERT_EQ(sheets.diffs.size(), 1u) << label;
    EXPECT_EQ(sheets.diffs[0], "sheet \"Sheet1\" could not be read whole from the file") << label;
  }
}

}  // namespace
