// Packages the writer saves open in other programs with the same cell
// values: LibreOffice (headless, converting the first sheet to CSV) and
// openpyxl (with every Python warning turned into an error). Each test is
// skipped where its program is not installed.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/cell_error.h"
#include "model/cell_store.h"
#include "xlsx/write_xlsx.h"

#include "testsupport/testing/peer_programs.h"

namespace external_readers_test {

namespace fs = std::filesystem;
using testsupport::find_program;
using testsupport::read_file;
using testsupport::run;
using testsupport::shell_quote;
using testsupport::TempDir;

// Rows and columns count from zero, so (4, 1) is B5. Without a formula the pointer stays empty and
// the cell is a plain value; with one, value is the cached result beside it.
void set(model::Sheet& sheet, uint32_t row, uint32_t col, core::Value value, const char* formula = nullptr) {
  model::FormulaPtr f;
  if (formula) {
    model::Formula made;
    made.set_text(formula);
    f = model::make_formula(std::move(made));
  }
  model::cell_store_set(sheet.cells, row, col, model::Cell{std::move(value), f, 0});
}

// Numbers, texts that need escaping, booleans, an error and a formula with
// its cached value, over two sheets.
model::Workbook sample_workbook() {
  // B5's cached value is the true result: 1.5 - 42 + 1234567 * 1.5 / 1.5 = 1234526.5. A program
  // that recalculates and one that reads the cache must therefore agree on it. A5 is left unset,
  // to cover a gap in a used row.
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& s = model::make_sheet_mut(wb.sheets[0]);
  s.name = "Values";
  set(s, 0, 0, core::Value::text("Item"));
  set(s, 0, 1, core::Value::text("Amount"));
  set(s, 1, 0, core::Value::text("A & B <c>"));
  set(s, 1, 1, core::Value::number(1.5));
  set(s, 2, 0, core::Value::text("caf\xC3\xA9"));
  set(s, 2, 1, core::Value::number(-42));
  set(s, 3, 0, core::Value::boolean(true));
  set(s, 3, 1, core::Value::number(1234567));
  set(s, 4, 1, core::Value::number(1234526.5), "B2+B3+B4*B2/1.5");
  set(s, 5, 0, core::Value::error(core::CellError::Div0));
  // The first sheet is filled before this, so s is not used once wb.sheets has grown.
  wb.sheets.emplace_back(model::sheet_new("Second"));
  set(model::make_sheet_mut(wb.sheets[1]), 0, 0, core::Value::text("other"));
  return wb;
}

fs::path save_to(const TempDir& dir, const model::Workbook& wb) {
  auto saved = xlsx::write_xlsx_package(wb, xlsx::PackageKind::Xlsx);
  // A failed save is recorded as a test failure but does not stop the caller, which then gets the
  // path of an empty file.
  EXPECT_TRUE(saved.ok()) << (saved.ok() ? "" : saved.error().text);
  fs::path file = dir.path() / "book.xlsx";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // another program opens the file.
  std::ofstream(file, std::ios::binary) << (saved.ok() ? saved->bytes : std::string());
  return file;
}

// LibreOffice computes every formula itself as it loads the file, so the
// value it shows comes from the formula text we wrote, not from our cached
// result.
TEST(ExternalReaders, LibreOfficeReadsTheSameValues) {
  const auto soffice = find_program("soffice");
  if (!soffice) GTEST_SKIP() << "soffice is not installed";
  TempDir dir("varnell-xlsx");
  // The paths below are all built on this directory, so the test stops here if there is none.
  ASSERT_FALSE(dir.path().empty());
  model::Workbook wb = sample_workbook();
  // A cached result left stale on purpose: LibreOffice must show B2*4, 6.
  set(model::make_sheet_mut(wb.sheets[0]), 6, 1, core::Value::number(99), "B2*4");
  const fs::path file = save_to(dir, wb);
  // A profile of its own keeps the run apart from the user's LibreOffice settings. It has to be
  // written before the program starts, because the command points to it.
  const fs::path profile = dir.path() / "profile";
  testsupport::write_recalculating_profile(profile);
  // The time limit keeps a hung conversion from blocking the test run. The program's output is
  // thrown away, so a failure shows only the command.
  const std::string command = "timeout 180 " + shell_quote(soffice->string()) + " --headless --norestore " +
                              shell_quote("-env:UserInstallation=file://" + profile.string()) +
                              " --convert-to " + shell_quote("csv:Text - txt - csv (StarCalc):44,34,76") +
                              " --outdir " + shell_quote(dir.path().string()) + " " +
                              shell_quote(file.string()) + " >/dev/null 2>&1";
  ASSERT_TRUE(run(command)) << command;
  // The converter names its output after the input, so book.xlsx becomes book.csv in the same
  // directory.
  const std::string csv = read_file(dir.path() / "book.csv");
  // Each row has two fields, so an empty cell shows as a bare comma: before 1234526.5 for A5 and
  // after #DIV/0! for B6. A last line of 99 would mean the cached value had been shown.
  EXPECT_EQ(csv,
            "Item,Amount\n"
            "A & B <c>,1.5\n"
            "caf\xC3\xA9,-42\n"
            "TRUE,1234567\n"
            ",1234526.5\n"
            "#DIV/0!,\n"
            ",6\n");
}

// The workbook is loaded twice: data_only=False gives formula text, True the cached values, and
// the first column tells the passes apart. The type name is printed too, so a number stored as
// text would not match. The warning filter is set before openpyxl is imported, so that warnings
// during the import also raise.
constexpr const char* kOpenpyxlDump = R"(
import sys, warnings
warnings.simplefilter("error")
import openpyxl
for data_only in (False, True):
    book = openpyxl.load_workbook(sys.argv[1], data_only=data_only)
    for sheet in book.worksheets:
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is not None:
                    print(f"{int(data_only)}|{sheet.title}|{cell.coordinate}|{type(cell.value).__name__}|{cell.value}")
)";

TEST(ExternalReaders, OpenpyxlReadsTheSameValuesWithoutWarnings) {
  const auto python = find_program("python3", {"/usr/bin/python3"});
  // Finding Python is not enough, since the module may be absent, so a trial import decides. The
  // || stops before python is dereferenced when nothing was found.
  if (!python || !run(shell_quote(python->string()) + " -c 'import openpyxl' 2>/dev/null"))
    GTEST_SKIP() << "python3 with openpyxl is not installed";
  TempDir dir("varnell-xlsx");
  ASSERT_FALSE(dir.path().empty());
  const fs::path file = save_to(dir, sample_workbook());
  const fs::path script = dir.path() / "dump.py";
  std::ofstream(script) << kOpenpyxlDump;
  // Error output is merged into the captured text, so anything printed there would also break the
  // exact comparison. The -W option applies from interpreter start, before the script sets its own
  // filter.
  const std::string command = "timeout 120 " + shell_quote(python->string()) + " -W error " +
                              shell_quote(script.string()) + " " + shell_quote(file.string()) + " 2>&1";
  const auto out = run(command);
  ASSERT_TRUE(out) << command;
  // B5 is the one cell that differs between the passes: a string with a leading "=", which the
  // text given to set lacks, then the float 1234526.5. Whole numbers come back as int, and the
  // error value as a string. A5 and B6 are empty and print no line.
  EXPECT_EQ(*out,
            "0|Values|A1|str|Item\n"
            "0|Values|B1|str|Amount\n"
            "0|Values|A2|str|A & B <c>\n"
            "0|Values|B2|float|1.5\n"
            "0|Values|A3|str|caf\xC3\xA9\n"
            "0|Values|B3|int|-42\n"
            "0|Values|A4|bool|True\n"
            "0|Values|B4|int|1234567\n"
            "0|Values|B5|str|=B2+B3+B4*B2/1.5\n"
            "0|Values|A6|str|#DIV/0!\n"
            "0|Second|A1|str|other\n"
            "1|Values|A1|str|Item\n"
            "1|Values|B1|str|Amount\n"
            "1|Values|A2|str|A & B <c>\n"
            "1|Values|B2|float|1.5\n"
            "1|Values|A3|str|caf\xC3\xA9\n"
            "1|Values|B3|int|-42\n"
            "1|Values|A4|bool|True\n"
            "1|Values|B4|int|1234567\n"
            "1|Values|B5|float|1234526.5\n"
            "1|Values|A6|str|#DIV/0!\n"
            "1|Second|A1|str|other\n");
}

}  // namespace external_readers_test
