// Pivot tables the writer saves open in other programs: LibreOffice reads
// them, computes the same reports and saves them back with the same row,
// column and data fields; openpyxl loads them. Each test is skipped where
// its program is not installed.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "model/pivot.h"
#include "model/sheet.h"
#include "model/tests/cell_builders.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/write_xlsx.h"

#include "testsupport/testing/peer_programs.h"

namespace pivot_oracle_test {

namespace fs = std::filesystem;
using testcells::number;
using testcells::put;
using testcells::text;
using testsupport::find_program;
using testsupport::read_file;
using testsupport::run;
using testsupport::shell_quote;
using testsupport::TempDir;

// The environment variable wins over the compiled-in directory whenever it is set, even to an
// empty string, which makes the sample paths relative to the working directory. Nothing here
// checks that the directory exists; the corpus tests look for each sample themselves.
fs::path corpus_dir() {
  if (const char* env = std::getenv("VARNELL_CORPUS")) return fs::path(env);
  return fs::path(VARNELL_CORPUS_DIR);
}

// Converts every file to `filter` in one LibreOffice run; false when it fails.
bool convert(const TempDir& dir, const std::vector<fs::path>& files, const std::string& filter,
             const fs::path& out_dir) {
  // LibreOffice names each output after its input's base name, so files passed in one call need
  // distinct stems, and `out_dir` must differ from the input directory when the format stays xlsx,
  // or the input would be overwritten.
  const auto soffice = find_program("soffice");
  if (!soffice) return false;
  fs::create_directories(out_dir);
  // The profile lives in the test's temporary directory, so the run neither reads the user's
  // settings nor hands its work to a LibreOffice already open on the user's profile. The timeout
  // keeps a hung conversion from blocking the test run.
  std::string command = "timeout 300 " + shell_quote(soffice->string()) + " --headless --norestore " +
                        shell_quote("-env:UserInstallation=file://" + (dir.path() / "profile").string()) +
                        " --convert-to " + shell_quote(filter) + " --outdir " + shell_quote(out_dir.string());
  for (const fs::path& f : files) command += " " + shell_quote(f.string());
  // The program's output is discarded, so a caller learns only whether the run succeeded and must
  // open the expected files to see what was written.
  return run(command + " >/dev/null 2>&1").has_value();
}

// Does not stop the test when the save fails: the failure is recorded, an empty file is written
// and the path is returned all the same, so callers find out at their next ASSERT.
fs::path save_to(const fs::path& file, const model::Workbook& wb) {
  auto saved = xlsx::write_xlsx_package(wb, xlsx::PackageKind::Xlsx);
  EXPECT_TRUE(saved.ok()) << (saved.ok() ? "" : saved.error().text);
  // The stream is a temporary, destroyed at the end of this statement, so the bytes are flushed
  // and the file closed before another program opens the path.
  std::ofstream(file, std::ios::binary) << (saved.ok() ? saved->bytes : std::string());
  return file;
}

// What LibreOffice keeps of a pivot table: the fields on each axis, each
// once, and the data fields with their functions. It shows a date-grouped
// column as the plain column and has no calculated fields.
std::string fields_summary(const model::PivotTable& pivot) {
  // Shared by the calls for rows and columns, so a column already listed under rows is not listed
  // again under columns. The rows must therefore be done first. For the Dates table, Years and
  // Months of Date collapse to one entry: "rows: Date columns: values: Amount/" and the number of
  // the Count function.
  std::vector<std::string> seen;
  auto axis_text = [&](const std::vector<model::PivotField>& fields) {
    std::string out;
    for (const model::PivotField& f : fields) {
      if (std::find(seen.begin(), seen.end(), f.source_col) != seen.end()) continue;
      seen.push_back(f.source_col);
      out += " " + f.source_col;
    }
    return out;
  };
  std::string out = "rows:" + axis_text(pivot.rows);
  out += " columns:" + axis_text(pivot.columns);
  out += " values:";
  for (const model::PivotValue& v : pivot.values) {
    // A value counts as calculated when its source column is the name of one of the table's
    // calculated fields. Leaving it out on both sides of a comparison keeps the summaries equal
    // after LibreOffice drops it.
    const bool calculated =
        std::any_of(pivot.calculated_fields.begin(), pivot.calculated_fields.end(),
                    [&](const model::PivotCalcField& c) { return c.name == v.source_col; });
    if (!calculated) out += " " + v.source_col + "/" + std::to_string(int(v.func));
  }
  return out;
}

// The result follows sheet order, then table order within a sheet, and comparisons are by
// position: a moved or renamed sheet fails a test just as a lost field does.
std::vector<std::string> summaries(const model::Workbook& wb) {
  std::vector<std::string> out;
  for (const model::SheetSlot& sheet : wb.sheets)
    for (const model::PivotTable& pivot : sheet->pivots)
      out.push_back(sheet->name + ": " + fields_summary(pivot));
  return out;
}

// The ascending sort matters to the expected CSV text: it puts Milk before Tea, although Tea comes
// first in the data.
model::PivotField axis(std::string col, model::DateGroup group = model::DateGroup::None) {
  model::PivotField f;
  f.source_col = std::move(col);
  f.sort = model::SortOrder::Asc;
  f.date_group = group;
  return f;
}

// Data: Region, Product, Date, Amount over six rows; Report: a pivot table
// of amounts by region and product, and one of counts by year and month of
// the East rows.
model::Workbook report_workbook() {
  model::Workbook wb = model::new_workbook_model();
  // The sheets are replaced so that Report is index 0 and Data index 1, which the rest of this
  // function relies on.
  wb.sheets.clear();
  wb.sheets.emplace_back(model::sheet_new("Report"));
  wb.sheets.emplace_back(model::sheet_new("Data"));
  const char* headers[] = {"Region", "Product", "Date", "Amount"};
  for (uint32_t c = 0; c < 4; ++c)
    model::set_cell_value(model::make_sheet_mut(wb.sheets[1]), 0, c, core::Value::text(headers[c]));
  struct Row {
    const char* region;
    const char* product;
    double date;
    double amount;
  };
  // Amounts by region, as the CSV checks expect them: East has Milk 7 and Tea 10 + 1 = 11, total
  // 18; North has Milk 20 and no Tea, so a blank; West has Milk 4 and Tea 2.5, total 6.5.
  const Row rows[] = {{"East", "Tea", 45306, 10}, {"West", "Tea", 45353, 2.5}, {"East", "Milk", 45400, 7},
                      {"West", "Milk", 45000, 4}, {"East", "Tea", 45001, 1},   {"North", "Milk", 45310, 20}};
  const uint32_t date_style = testcells::format_style(wb, "yyyy-mm-dd");
  for (uint32_t r = 0; r < 6; ++r) {
    model::Sheet& data = model::make_sheet_mut(wb.sheets[1]);
    model::set_cell_value(data, r + 1, 0, core::Value::text(rows[r].region));
    model::set_cell_value(data, r + 1, 1, core::Value::text(rows[r].product));
    // A date is stored as a plain serial number and only its number format marks it as a date, so
    // this cell is set together with its style.
    model::sheet_set_cell(data, r + 1, 2,
                          model::Cell{core::Value::number(rows[r].date), nullptr, date_style});
    model::set_cell_value(data, r + 1, 3, core::Value::number(rows[r].amount));
  }
  model::PivotTable sums = model::pivot_table_default();
  sums.name = "Sums";
  sums.source = "Data!$A$1:$D$7";
  sums.anchor = {2, 0};
  sums.rows = {axis("Region")};
  sums.columns = {axis("Product")};
  sums.values = {{"Amount", model::AggFunc::Sum, "Sum of Amount", model::ShowAs::Normal, std::nullopt}};
  // A copy of Sums, so it keeps the same source range; whatever should differ has to be overridden
  // below.
  model::PivotTable dates = sums;
  dates.name = "Dates";
  dates.anchor = {2, 8};
  dates.layout = model::PivotLayout::Tabular;
  dates.rows = {axis("Date", model::DateGroup::Years), axis("Date", model::DateGroup::Months)};
  // Without this the copy would still have Product on its columns.
  dates.columns.clear();
  dates.values = {{"Amount", model::AggFunc::Count, "Count of Amount", model::ShowAs::Normal, std::nullopt}};
  model::make_sheet_mut(wb.sheets[0]).pivots = {sums, dates};
  return wb;
}

TEST(PivotOracle, LibreOfficeKeepsTheFieldsAndComputesTheReports) {
  if (!find_program("soffice")) GTEST_SKIP() << "soffice is not installed";
  TempDir dir("varnell-pivots");
  ASSERT_FALSE(dir.path().empty());
  const model::Workbook wb = report_workbook();
  const fs::path file = save_to(dir.path() / "report.xlsx", wb);
  // Checks structure first: the fields must survive LibreOffice's load and save. The CSV export
  // further down checks the computed numbers. Each conversion gets its own output directory.
  ASSERT_TRUE(convert(dir, {file}, "xlsx", dir.path() / "xlsx"));
  auto back = xlsx::import_xlsx(read_file(dir.path() / "xlsx" / "report.xlsx"));
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(summaries(back->workbook), summaries(wb));

  // 44 and 34 are the character codes of the comma and the double quote. The final -1 exports
  // every sheet to a file of its own, with the sheet name appended, hence report-Report.csv.
  ASSERT_TRUE(convert(dir, {file},
                      "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                      dir.path() / "csv"));
  const std::string report = read_file(dir.path() / "csv" / "report-Report.csv");
  // LibreOffice lays the reports out from the cache we wrote; it lists the
  // date-grouped column by its plain dates.
  for (const char* line : {"East,7,11,18", "North,20,,20", "West,4,2.5,6.5"})
    EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
  // Serial 45306 is 2024-01-15, which occurs in one row; the total of 6 counts all the data rows.
  for (const char* cells : {"Date,Count of Amount", "2024-01-15,1", "Total Result,6"})
    EXPECT_NE(report.find(cells), std::string::npos) << cells << "\n" << report;
}

TEST(PivotOracle, LibreOfficeReadsTheCorpusPivotTablesWeSave) {
  if (!find_program("soffice")) GTEST_SKIP() << "soffice is not installed";
  const char* samples[] = {"calamine/pivots.xlsx",
                           "poi/xlsx/ExcelPivotTableSample.xlsx",
                           "phpspreadsheet/xlsx/PivotTableSimple.xlsx",
                           "sheetjs/stress/pivot_table_test.xlsm",
                           "sheetjs/stress/pivot_table_named_range.xlsx",
                           "sheetjs/stress/formula_stress_test.xlsx",
                           "poi/xlsx/WithChartSheet.xlsx"};
  TempDir dir("varnell-pivots");
  ASSERT_FALSE(dir.path().empty());
  std::vector<fs::path> files;
  std::vector<std::vector<std::string>> ours;
  for (const char* sample : samples) {
    const fs::path path = corpus_dir() / sample;
    // Samples that are absent are passed over, and the test is skipped only when none is found.
    if (!fs::exists(path)) continue;
    auto read = xlsx::import_xlsx(read_file(path));
    ASSERT_TRUE(read.ok()) << sample;
    // The name comes from the number of files so far, giving f0.xlsx, f1.xlsx and so on. Numbering
    // keeps stems distinct across the corpus directories, and the .xlsm sample is saved as .xlsx
    // too.
    files.push_back(save_to(dir.path() / ("f" + std::to_string(files.size()) + ".xlsx"), read->workbook));
    auto saved = xlsx::import_xlsx(read_file(files.back()));
    ASSERT_TRUE(saved.ok()) << sample;
    // The expected summary is taken from our saved file read back, not from the sample, so the
    // comparison covers only what LibreOffice changes. `ours` and `files` must stay aligned by
    // index.
    ours.push_back(summaries(saved->workbook));
  }
  if (files.empty()) GTEST_SKIP() << "corpus not present";
  ASSERT_TRUE(convert(dir, files, "xlsx", dir.path() / "out"));
  for (size_t i = 0; i < files.size(); ++i) {
    auto theirs = xlsx::import_xlsx(read_file(dir.path() / "out" / files[i].filename()));
    ASSERT_TRUE(theirs.ok()) << files[i];
    EXPECT_EQ(summaries(theirs->workbook), ours[i]) << files[i];
  }
}

// Prints one line per pivot table. Row and data fields refer to cache fields by index, so the
// names printed also prove those indexes right. The last two numbers are the record count the
// cache declares and the records actually loaded.
constexpr const char* kOpenpyxlPivots = R"(
import sys
import openpyxl
book = openpyxl.load_workbook(sys.argv[1])
for sheet in book.worksheets:
    for pivot in sheet._pivots:
        cache = pivot.cache
        fields = [f.name for f in cache.cacheFields]
        rows = [fields[f.x] for f in pivot.rowFields]
        data = [fields[f.fld] for f in pivot.dataFields]
        print(sheet.title, pivot.name, pivot.cacheId, cache.cacheSource.worksheetSource.ref, rows, data, cache.recordCount, len(cache.records.r))
)";

TEST(PivotOracle, OpenpyxlLoadsThePivotTables) {
  const auto python = find_program("python3", {"/usr/bin/python3"});
  // The order of the tests matters: `python` is dereferenced only once it is known to be set.
  // Importing openpyxl in a trial run shows whether this interpreter has it.
  if (!python || !run(shell_quote(python->string()) + " -c 'import openpyxl' 2>/dev/null"))
    GTEST_SKIP() << "python3 with openpyxl is not installed";
  TempDir dir("varnell-pivots");
  ASSERT_FALSE(dir.path().empty());
  const fs::path file = save_to(dir.path() / "report.xlsx", report_workbook());
  const fs::path script = dir.path() / "pivots.py";
  std::ofstream(script) << kOpenpyxlPivots;
  const auto out = run("timeout 120 " + shell_quote(python->string()) + " " + shell_quote(script.string()) +
                       " " + shell_quote(file.string()));
  ASSERT_TRUE(out);
  // The tables have separate caches, 1 and 2, despite their common source. Grouping by year adds a
  // cache field named Years, while the months stay on Date itself.
  EXPECT_EQ(*out,
            "Report Sums 1 A1:D7 ['Region'] ['Amount'] 6 6\n"
            "Report Dates 2 A1:D7 ['Years', 'Date'] ['Amount'] 6 6\n");
}

constexpr const char* kOpenpyxlPivotCount = R"(
import sys
import openpyxl
for path in sys.argv[1:]:
    book = openpyxl.load_workbook(path)
    print(sum(len(sheet._pivots) for sheet in book.worksheets))
)";

TEST(PivotOracle, OpenpyxlLoadsTheCorpusPivotTablesWeSave) {
  const auto python = find_program("python3", {"/usr/bin/python3"});
  if (!python || !run(shell_quote(python->string()) + " -c 'import openpyxl' 2>/dev/null"))
    GTEST_SKIP() << "python3 with openpyxl is not installed";
  const char* samples[] = {"calamine/pivots.xlsx",
                           "poi/xlsx/ExcelPivotTableSample.xlsx",
                           "phpspreadsheet/xlsx/PivotTableSimple.xlsx",
                           "sheetjs/stress/pivot_table_test.xlsm",
                           "sheetjs/stress/pivot_table_named_range.xlsx",
                           "sheetjs/stress/formula_stress_test.xlsx",
                           "poi/xlsx/WithChartSheet.xlsx"};
  TempDir dir("varnell-pivots");
  ASSERT_FALSE(dir.path().empty());
  // Holds quoted arguments, each with a leading space, so it is appended to the command without a
  // separator.
  std::string files;
  std::string want;
  size_t count = 0;
  for (const char* sample : samples) {
    const fs::path path = corpus_dir() / sample;
    if (!fs::exists(path)) continue;
    auto read = xlsx::import_xlsx(read_file(path));
    ASSERT_TRUE(read.ok()) << sample;
    size_t pivots = 0;
    // Counted from the sample as imported, before saving, so a table lost by our writer shows up
    // as a lower number from openpyxl.
    for (const model::SheetSlot& sheet : read->workbook.sheets) pivots += sheet->pivots.size();
    const fs::path saved = dir.path() / ("f" + std::to_string(count++) + ".xlsx");
    save_to(saved, read->workbook);
    files += " " + shell_quote(saved.string());
    want += std::to_string(pivots) + "\n";
  }
  // Every sample found adds a line, even "0" for one without pivot tables, so an empty string
  // means that no sample was present.
  if (want.empty()) GTEST_SKIP() << "corpus not present";
  const fs::path script = dir.path() / "count.py";
  std::ofstream(script) << kOpenpyxlPivotCount;
  const auto out =
      run("timeout 300 " + shell_quote(python->string()) + " " + shell_quote(script.string()) + files);
  ASSERT_TRUE(out);
  // The script prints its counts in argument order, which is the order in which `want` was built.
  EXPECT_EQ(*out, want);
}

}  // namespace pivot_oracle_test
