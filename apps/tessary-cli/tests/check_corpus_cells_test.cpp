// Cells of corpus workbooks whose recalculated value once differed from the
// value the producing program cached: each must now match, or at least no
// longer fail the way it did. And corpus workbooks whose save once lost a
// kind of part.

#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli_process_run.h"

namespace {

namespace fs = std::filesystem;
using cli_test::CliRun;
using cli_test::run_cli;

// The check report of one corpus file, or null when the corpus is absent.
nlohmann::json check_file(const std::string& relative) {
  // The paths in the tables below are relative to the corpus root, which the build supplies as a
  // macro.
  const fs::path path = fs::path(VARNELL_CORPUS_DIR) / relative;
  // The test is made on this one file, so a corpus that lacks just this workbook also gives null
  // and the calling test skips.
  if (!fs::is_regular_file(path)) return nullptr;
  // The tests take a cell's absence from the mismatch list as a match, so the list must not be cut
  // short; hence the very high report limit.
  const CliRun run = run_cli({"check", path.string(), "--json", "--max-report", "100000"});
  // Both statuses are accepted because the tests judge the report itself, and a workbook may hold
  // findings other than the one a test asks about. The expectation does not stop the run; output
  // that is not JSON makes the parse below throw.
  EXPECT_TRUE(run.status == 0 || run.status == 1) << run.err;
  const nlohmann::json report = nlohmann::json::parse(run.out);
  EXPECT_EQ(report["files"].size(), 1u);
  // Returned by value, as the whole report ends with this function.
  return report["files"][0];
}

// Gives the first entry for the cell, or null when none is listed. The pointer leads into the
// caller's report, which must stay alive while it is used; for that reason callers hold the report
// in a named variable and do not pass a temporary.
const nlohmann::json* find_mismatch(const nlohmann::json& file, const std::string& cell) {
  for (const nlohmann::json& m : file["calc"]["mismatches"])
    if (m["cell"] == cell) return &m;
  return nullptr;
}

TEST(CheckCorpusCells, FormerMismatchesNowMatch) {
  // The reason takes no part in the comparison; it is printed with a failure to say which
  // behaviour the cell stands for.
  struct Case {
    const char* file;
    const char* cell;
    const char* why;
  } cases[] = {
      {"sheetjs/stress/formula_stress_test.xlsx", "Text!B15", "TEXT with the era year code ee-mm-dd"},
      {"sheetjs/stress/named_ranges_2011.xlsx", "'Named Ranges'!E7", "SLOPE over an undefined name"},
      {"xlrd/namesdemo.xls", "Sheet3!B15", "SUM over a name defined as a union of two areas"},
      {"poi/formula-eval/IfFunctionTestCaseData.xls", "IF!B28", "a one-cell array formula over ranges"},
      {"poi/formula-eval/IfFunctionTestCaseData.xls", "IF!B52", "a one-cell array formula beside a range"},
      {"poi/formula-eval/LogicalFunctionsTestCaseData.xls", "Logical!B16",
       "a one-cell array formula's first value"},
      {"poi/formula-eval/LogicalFunctionsTestCaseData.xls", "Logical!B20",
       "a one-cell array formula's first value"},
      {"poi/formula-eval/testRVA.xls", "Sheet1!A36", "an array-class constant under SIN"},
      {"poi/formula-eval/testRVA.xls", "Sheet1!A39", "an array-class FREQUENCY under a value-class ABS"},
      {"poi/formula-eval/testRVA.xls", "Sheet1!A40", "the same under MODE"},
      {"poi/formula-eval/testRVA.xls", "Sheet1!A52", "a value-class IF beside an array-class FREQUENCY"},
      {"poi/formula-eval/testRVA.xls", "Sheet1!A53", "a reference-class IF choosing a range"},
      {"poi/formula-eval/testRVA.xls", "Sheet1!A54", "a reference-class IF choosing an array"},
      {"poi/formula-eval/testRVA.xls", "Sheet1!A62", "ROUND lifted over an array-class constant"},
      {"poi/formula-eval/testRVA.xls", "Sheet1!A74", "a reference-class IF lifted over an array"},
      {"poi/formula-eval/testRVA.xls", "Sheet1!A80", "the same under SUM"},
  };
  for (const Case& c : cases) {
    // The check runs anew for each case, also where several cases name the same workbook. The
    // report lives until the end of the loop body, longer than the pointer found in it.
    const nlohmann::json file = check_file(c.file);
    // Skipping leaves the whole test, not just this case, so the first absent workbook ends the
    // loop.
    if (file.is_null()) GTEST_SKIP() << "no corpus at " << VARNELL_CORPUS_DIR;
    // A workbook that did not open has no calculation to judge, so the test stops here before the
    // mismatches are read.
    ASSERT_TRUE(file["opened"].get<bool>()) << c.file;
    const nlohmann::json* m = find_mismatch(file, c.cell);
    // An expectation and not an assertion: the loop goes on, and one run names all the cells that
    // differ, each with its report entry.
    EXPECT_EQ(m, nullptr) << c.file << " " << c.cell << " (" << c.why << "): " << (m ? m->dump() : "");
  }
}

// Reproducers from other programs' workbooks (criteria functions, implicit
// intersection, numeric edge cases where the producer and a second program
// agree): each cell gives the value its producer cached.
TEST(CheckCorpusCells, ReproducerCellsMatchTheProducer) {
  struct Case {
    const char* file;
    const char* cell;
    const char* why;
  } cases[] = {
      {"more/umya/issue_216.xlsx", "Techs!L4", "COUNTIF(#REF!,1) is #REF!"},
      {"more/umya/issue_216.xlsx", "Rezone!S4", "SUMIF(#REF!,\">0\") is #REF!"},
      {"more/umya/issue_216.xlsx", "Magic!Y136", "SUMIF(#REF!,1)*0.05 is #REF!"},
      {"more/ironcalc/COUNTIF.xlsx", "Rows!R3", "COUNTIF over a whole column counts its blanks"},
      {"more/ironcalc/COUNTIF.xlsx", "Rows!W2", "the same with a blank criterion cell"},
      {"more/ironcalc/COUNTIF.xlsx", "Rows!AL5", "the same over a relative whole column"},
      {"more/ironcalc/COUNTIFS.xlsx", "Rows2!H6", "COUNTIFS over a whole column"},
      {"more/ironcalc/COUNTIF.xlsx", "Rows!E2", "\"<>23\" keeps the text 23"},
      {"more/ironcalc/COUNTIF.xlsx", "Rows!R2", "the same over a whole column"},
      {"more/ironcalc/COUNTIF.xlsx", "Columns!B12", "the same over a whole row"},
      {"more/ironcalc/COUNTIFS.xlsx", "Rows2!H2", "the same in COUNTIFS over a whole column"},
      {"more/ironcalc/COUNTIFS.xlsx", "Columns2!B8", "the same in COUNTIFS over a whole row"},
      {"more/ironcalc/COUNTIF.xlsx", "Rows!K9", "\">\" with nothing after it meets no cell"},
      {"more/ironcalc/COUNTIF.xlsx", "Rows!Q12", "\">=\" with nothing after it, over a whole column"},
      {"more/ironcalc/COUNTIF.xlsx", "Columns!I5", "the same over a row of texts"},
      {"more/ironcalc/COUNTIFS.xlsx", "Rows2!O9", "the same in COUNTIFS"},
      {"more/ironcalc/DVAR_DVARP_DSTDEV_DSTDEVP.xlsx", "DVAR_DVARP_DSTDEV_DSTDEVP!B56",
       "a criteria header TRUE names the logical header TRUE"},
      {"more/ironcalc/DVAR_DVARP_DSTDEV_DSTDEVP.xlsx", "DVAR_DVARP_DSTDEV_DSTDEVP!E57",
       "a criteria header \"true\" names it before a text header \"true\""},
      {"more/ironcalc/DCOUNT_DCOUNTA_DGET_DPRODUCT.xlsx", "DCOUNT_DCOUNTA!B56", "the same in DCOUNT"},
      {"more/ironcalc/DCOUNT_DCOUNTA_DGET_DPRODUCT.xlsx", "DCOUNT_DCOUNTA!C57", "the same in DCOUNTA"},
      {"more/ironcalc/CHOOSE.xlsx", "CHOOSE!B11", "SUM of the range CHOOSE picks"},
      {"more/ironcalc/CHOOSE.xlsx", "CHOOSE!C11", "the same"},
      {"more/npoi/61116.xls", "sample1!C3", "@ of a name over a two-dimensional area"},
      {"more/datareader/Test_Issue_11642_ValuesNotLoaded.xls", "'Dalimex do wys\u0142ania'!A13",
       "@ of a two-dimensional area on another sheet"},
      {"more/ironcalc/TRIGONOMETRIC.xlsx", "COTH_CSCH_SECH!B7", "COTH of a large argument is 1"},
      {"more/ironcalc/TRIGONOMETRIC.xlsx", "COTH_CSCH_SECH!C7", "CSCH of a large argument is 0"},
      {"more/ironcalc/TRIGONOMETRIC.xlsx", "COTH_CSCH_SECH!D7", "SECH of a large argument is 0"},
      {"more/formulas/test.xlsx", "'DATE & TIME'!T12", "ISOWEEKNUM of serial 1 is the last week of 1899"},
      {"more/ironcalc/PMT.xlsx", "Sheet1!F8", "PMT at a rate below -100%"},
      {"more/ironcalc/PMT.xlsx", "Sheet1!G8", "PMT at a rate below -100%"},
      {"more/ironcalc/PMT.xlsx", "Sheet1!G24", "PMT at a rate of -100%"},
      {"more/gnumeric/linest.xls", "Wampler5!G31", "LINEST of an ill-conditioned quintic"},
      {"more/ironcalc/GCD_LCM.xlsx", "Sheet1!E17", "GCD of a cell holding empty text"},
      {"more/ironcalc/GCD_LCM.xlsx", "Sheet1!D24", "LCM of a cell holding a number as text"},
      {"more/ironcalc/GCD_LCM.xlsx", "Sheet1!J26", "GCD over a range holding a padded number as text"},
      {"more/ironcalc/GCD_LCM.xlsx", "Sheet1!L27", "GCD of an array holding a word"},
      {"more/ironcalc/GCD_LCM.xlsx", "Sheet1!D46", "LCM of cells holding logicals"},
      {"more/ironcalc/LCM_GCD.xlsx", "LCM_GCD!E17", "GCD of a cell holding empty text"},
      {"more/ironcalc/GCD_LCM.xlsx", "Sheet1!D13", "LCM of references to blank cells only"},
      {"more/ironcalc/GCD_LCM.xlsx", "Sheet1!I13", "LCM of a range of blank cells is 0"},
      {"more/ironcalc/GCD_LCM.xlsx", "Sheet1!I35", "LCM of a range holding a blank is 0"},
      {"more/ironcalc/GCD_LCM.xlsx", "Sheet1!E34", "GCD with an argument left out"},
      {"more/ironcalc/LCM_GCD.xlsx", "LCM_GCD!E13", "GCD of references to blank cells only"},
      {"more/ironcalc/LCM_GCD.xlsx", "LCM_GCD!D23", "LCM of a tiny negative number"},
      {"more/ironcalc/LCM_GCD.xlsx", "LCM_GCD!D34", "LCM with an argument left out"},
      {"more/formulas/test.xlsx", "'MATH & TRIG'!U34", "GCD of -0.4"},
      {"more/formulas/test.xlsx", "'MATH & TRIG'!W37", "LCM of a blank cell"},
      {"more/formulas/test.xlsx", "'MATH & TRIG'!AP37", "LCM over ranges holding -0.4"},
      {"more/ironcalc/CUMPRINC_CUMIPMT.xlsx", "Sheet1!H6", "CUMPRINC from and to fractional periods"},
      {"more/ironcalc/CUMPRINC_CUMIPMT.xlsx", "Sheet1!G15", "CUMIPMT over a fractional number of periods"},
      {"more/ironcalc/CUMPRINC_CUMIPMT.xlsx", "Sheet1!H18", "CUMPRINC with no whole period from start to end"},
      {"more/ironcalc/INDEX.xlsx", "INDEX!E20", "INDEX of an array's second area is #REF!"},
      {"more/formulas/test.xlsx", "LOOKUP!AO52", "INDEX of whole rows in a one-cell array formula"},
      {"more/formulas/test.xlsx", "LOOKUP!AN54", "the same with a one-element array of rows"},
      {"more/formulas/test.xlsx", "FINANCIAL!R13", "CUMIPMT over 5.5 periods"},
      {"more/formulas/test.xlsx", "FINANCIAL!Y13", "CUMIPMT of a rate read from a cell holding TRUE"},
      {"more/ironcalc/CUMPRINC_CUMIPMT.xlsx", "Sheet1!H27", "CUMPRINC of a start period holding TRUE"},
      {"more/ironcalc/CUMPRINC_CUMIPMT.xlsx", "Sheet1!G28", "CUMIPMT of a type holding TRUE"},
      {"more/formulas/test.xlsx", "STATISTICAL!R54", "HYPGEOM.DIST with empty arguments"},
      {"more/formulas/test.xlsx", "STATISTICAL!W54", "HYPGEOM.DIST of an empty sample"},
      {"more/formulas/test.xlsx", "STATISTICAL!AG54", "cumulative HYPGEOM.DIST below the smallest count"},
      {"more/formulas/test.xlsx", "LOOKUP!X66", "sorted MATCH of a wildcard text over an array constant"},
      {"more/formulas/test.xlsx", "LOOKUP!X69", "the same, the pattern matching the first probe"},
      {"more/formulas/test.xlsx", "LOOKUP!X72", "the same over logicals, numbers and a text"},
      {"more/formulas/test.xlsx", "LOOKUP!X73", "the same over logicals and texts"},
      {"more/formulas/test.xlsx", "LOOKUP!X87", "the same descending"},
      {"more/formulas/test.xlsx", "EXTRA!M78", "the same with a match type of 5"},
      {"poi/formula-eval/MatchFunctionTestCaseData.xls", "Match!B22", "sorted MATCH of a wildcard text over cells"},
      {"poi/formula-eval/MatchFunctionTestCaseData.xls", "Match!B34", "the same, out of order, descending"},
      {"poi/formula-eval/MatchFunctionTestCaseData.xls", "Match!B43", "the same ascending"},
      {"more/formulas/test.xlsx", "OPERATORS!Y6", "unary plus of a logical keeps the logical"},
  };
  // Many cases share a workbook, and each check starts a process, so the reports are kept for the
  // length of the test. The keys are strings, so equal paths meet whichever literal they come
  // from.
  std::map<std::string, nlohmann::json> reports;  // one check per file
  for (const Case& c : cases) {
    // try_emplace adds a null report only for a path not seen before, and the flag says whether
    // the check still has to run. For the second COUNTIF.xlsx case it is false, and the stored
    // report is used.
    auto [it, added] = reports.try_emplace(c.file);
    if (added) it->second = check_file(c.file);
    // A reference into the map, not a copy. Entries of a std::map do not move when others are
    // added, so it holds throughout the loop body.
    const nlohmann::json& file = it->second;
    if (file.is_null()) GTEST_SKIP() << "no corpus at " << VARNELL_CORPUS_DIR;
    ASSERT_TRUE(file["opened"].get<bool>()) << c.file;
    // An empty mismatch list would also come from a check that compared nothing. A positive count
    // shows that cells of this workbook were in fact compared.
    EXPECT_GT(file["calc"]["checked"].get<int>(), 0) << c.file;
    const nlohmann::json* m = find_mismatch(file, c.cell);
    // The message joins the file, the cell, the reason and the report entry, so a failure can be
    // read without running the check by hand.
    EXPECT_EQ(m, nullptr) << c.file << " " << c.cell << " (" << c.why << "): " << (m ? m->dump() : "");
  }
}

// The number-format test workbooks: every TEXT result matches the text the
// producer cached.
TEST(CheckCorpusCells, NumberFormatWorkbooksMatchEveryCachedText) {
  // Unlike the tables above, these entries name no cells: the whole workbook has to match, so a
  // new mismatch anywhere in it fails the test.
  const char* files[] = {
      "poi/number-format/GeneralFormatTests.xlsx",
      "poi/number-format/NumberFormatTests.xlsx",
      "poi/number-format/NumberFormatApproxTests.xlsx",
      "poi/number-format/ElapsedFormatTests.xlsx",
      "poi/number-format/TextFormatTests.xlsx",
      "poi/number-format/FormatChoiceTests.xlsx",
      "poi/number-format/FormatConditionTests.xlsx",
      "poi/number-format/DateFormatTests.xlsx",
      "poi/number-format/DateFormatNumberTests.xlsx",
  };
  for (const char* relative : files) {
    const nlohmann::json file = check_file(relative);
    if (file.is_null()) GTEST_SKIP() << "no corpus at " << VARNELL_CORPUS_DIR;
    ASSERT_TRUE(file["opened"].get<bool>()) << relative;
    // Needed beside the zero below, which a workbook without any compared cell would meet as well.
    EXPECT_GT(file["calc"]["checked"].get<int>(), 0) << relative;
    // The count decides, and the list is only printed. With one differing text the count is 1, and
    // the message shows its entry.
    EXPECT_EQ(file["calc"]["mismatched"].get<int>(), 0) << relative << ": " << file["calc"]["mismatches"].dump();
  }
}

// Blank values among XIRR's flows are periods without a flow. The producer
// stops its rate search earlier (its rate leaves a residual of 1.5e-7), so
// the two rates agree to 1e-7, not to the check's tolerance.
TEST(CheckCorpusCells, XirrOverBlankValuesFindsTheRate) {
  const nlohmann::json file = check_file("more/ironcalc/XIRR.xlsx");
  if (file.is_null()) GTEST_SKIP() << "no corpus at " << VARNELL_CORPUS_DIR;
  const nlohmann::json* m = find_mismatch(file, "Sheet1!R20");
  // No entry means that the value already agrees within the check's own tolerance, which is the
  // stricter one, so nothing is left to compare.
  if (m == nullptr) return;
  // An error result is an object, from which no double can be read. Asserting the type first gives
  // a readable failure in place of a JSON exception.
  ASSERT_TRUE((*m)["actual"].is_number()) << m->dump();
  // The bound is absolute: against an expected 0.1, a rate of 0.10000005 passes and one of
  // 0.1000002 fails.
  EXPECT_NEAR((*m)["actual"].get<double>(), (*m)["expected"].get<double>(), 1e-7) << m->dump();
}

// The aggregation written as a bare SUM reaches GROUPBY as its name.
TEST(CheckCorpusCells, GroupByWithABareFunctionNameIsEvaluated) {
  // Only an error result fails this test. A value that differs from the cached one is still listed
  // as a mismatch but is accepted, since the point is that the formula gets evaluated.
  const nlohmann::json file = check_file("phpspreadsheet/xlsx/excel-groupby-one.xlsx");
  if (file.is_null()) GTEST_SKIP() << "no corpus at " << VARNELL_CORPUS_DIR;
  const nlohmann::json* m = find_mismatch(file, "'Basic formula'!E3");
  // A cell that is not listed agrees with its cached value, which is more than this test asks for.
  if (m == nullptr) return;
  EXPECT_FALSE((*m)["actual"].is_object()) << m->dump();  // an error result is an object
}

// What the model does not hold is kept as it was, or held: the round trip
// of these files loses no kind of relationship.
TEST(CheckCorpusRoundTrip, NoKindOfRelationshipIsLost) {
  // Each workbook stands for a kind of part that is reached through a relationship, named beside
  // it. A new kind is covered by adding a workbook that holds one.
  const char* files[] = {
      "calamine/picture_richdata.xlsx",               // in-cell pictures
      "xlsxwriter/embed_image06.xlsx",                // in-cell pictures
      "phpspreadsheet/xlsx/TableFormulae.xlsx",       // a dynamic-array mark on a one-value formula
      "phpspreadsheet/xlsx/issue.3909b.xlsx",         // the same
      "poi/xlsx/dataValidationTableRange.xlsx",       // query tables of tables
      "poi/formula-eval/simple-monthly-budget.xlsx",  // a picture the theme leads to
      "poi/xlsx/sample.strict.xlsx",                  // the core properties of a Strict package
      "poi/xlsx/xlmmacro.xlsm",                       // a macro sheet without a macro project
      "sheetjs/stress/BlankSheetTypes.xlsm",          // macro and dialog sheets
      "sheetjs/stress/metadata_2019.xlsx",            // linked data types with web images
  };
  for (const char* relative : files) {
    // The same check run also supplies the round-trip findings, so no separate save is made here.
    const nlohmann::json file = check_file(relative);
    if (file.is_null()) GTEST_SKIP() << "no corpus at " << VARNELL_CORPUS_DIR;
    ASSERT_TRUE(file["opened"].get<bool>()) << relative;
    // Lookups in a const JSON value need every key to be present, so the opened test has to come
    // before this chain.
    const nlohmann::json& package = file["roundTrip"]["categories"]["package"];
    // Findings are plain texts and are searched for one phrase. Other package findings are let
    // through, and each lost relationship is reported on its own because the expectation does not
    // end the loop.
    for (const nlohmann::json& finding : package["examples"])
      EXPECT_EQ(finding.get<std::string>().find("lost relationship"), std::string::npos)
          << relative << ": " << finding;
  }
}

}  // namespace
