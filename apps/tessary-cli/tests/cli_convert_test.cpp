// `tessary-cli convert` and `cat` run as processes on workbooks that the
// tests write themselves.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli_process_run.h"
#include "engine/engine_error.h"
#include "engine/file/html_document.h"
#include "engine/file/workbook_encode.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "model/workbook.h"
#include "xlsx/import_xlsx.h"

namespace {

namespace fs = std::filesystem;
using cli_test::CliRun;
using cli_test::run_cli;

// Binary mode keeps the bytes as written, so the "\r\n" line ends can be compared. A file that
// can't be opened reads as an empty string.
std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names of the files a save left beside its targets in `dir`.
std::vector<std::string> temporaries_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    // Temporary files are recognised by this suffix alone, and subfolders are not searched.
    if (name.ends_with(".qvtmp")) names.push_back(name);
  }
  return names;
}

// A failed ASSERT in this helper returns from the helper only; the calling test goes on. The
// unnamed stream is closed at the end of its statement, so the file is complete before the tool is
// started on it.
void save(const model::Workbook& wb, const std::string& path) {
  engine::Outcome<engine::EncodedWorkbook> encoded = engine::encode_workbook(wb, path);
  ASSERT_TRUE(encoded) << engine::engine_error_display(encoded.error());
  std::ofstream(path, std::ios::binary) << encoded.value().bytes;
}

// Adds a style that differs from the default only in its number format, and returns the index that
// a cell stores to refer to it.
uint32_t format_style(model::Workbook& wb, std::string_view code) {
  model::Style style = model::style_default();
  style.num_fmt = core::SharedText(code);
  return model::intern_style(wb.styles.mut(), std::move(style));
}

// Writes to the first sheet. Row and column count from zero, so (0, 1) is B1.
void put(model::Workbook& wb, uint32_t row, uint32_t col, core::Value value, uint32_t style = 0) {
  model::sheet_set_cell(model::make_sheet_mut(wb.sheets[0]), row, col,
                        model::Cell{std::move(value), nullptr, style});
}

// Texts that need quoting, numbers under formats (written whole in CSV and
// TSV, as the grid shows them in HTML), a date and a General number that
// needs every digit.
model::Workbook formatted_book() {
  model::Workbook wb = model::new_workbook_model();
  const uint32_t percent = format_style(wb, "0.0%");
  const uint32_t thousands = format_style(wb, "#,##0.00");
  const uint32_t date = format_style(wb, "yyyy-mm-dd");
  put(wb, 0, 0, core::Value::text("name <x>"));
  put(wb, 0, 1, core::Value::number(0.5), percent);
  put(wb, 1, 0, core::Value::text("a,b \"q\""));
  put(wb, 1, 1, core::Value::number(1234.5), thousands);
  put(wb, 2, 0, core::Value::number(45000), date);
  put(wb, 2, 1, core::Value::number(0.1 + 0.2));
  return wb;
}

// Each test gets its own folder holding in.xlsx, and keeps the same workbook in memory so that
// expected output can also be computed from the model.
class CliConvert : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir_ = ::testing::TempDir() + "cli_convert_files_" + std::to_string(::getpid());
    fs::create_directories(dir_);
    book_ = formatted_book();
    input_ = dir_ + "/in.xlsx";
    save(book_, input_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string dir_;
  std::string input_;
  model::Workbook book_;
};

TEST_F(CliConvert, WritesEachFormatByExtension) {
  struct Case {
    std::string name;
    std::string content;
  };
  // The expected page comes from the engine's own writer, run on the in-memory workbook. That case
  // therefore shows that the tool's output, after a trip through XLSX, equals the direct result;
  // the separate check on "1,234.50" after the loop pins the formatting itself.
  const Case cases[] = {
      {"out.csv", "name <x>,0.5\r\n\"a,b \"\"q\"\"\",1234.5\r\n2023-03-15,0.30000000000000004\r\n"},
      {"out.tsv", "name <x>\t0.5\r\n\"a,b \"\"q\"\"\"\t1234.5\r\n2023-03-15\t0.30000000000000004\r\n"},
      {"out.html", engine::write_html_document(book_, 0).value()},
  };
  for (const Case& c : cases) {
    const std::string out = dir_ + "/" + c.name;
    CliRun run = run_cli({"convert", input_, out});
    ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
    EXPECT_EQ(run.out, "");
    // The report goes to the error stream and counts bytes, so standard output stays empty.
    EXPECT_EQ(run.err, "wrote " + out + " (" + std::to_string(c.content.size()) + " bytes)\n");
    EXPECT_EQ(read_all(out), c.content) << c.name;
  }
  // Index 2 is the HTML case, so this line depends on the order of the table.
  EXPECT_NE(cases[2].content.find("<td style=\"text-align:right;\">1,234.50</td>"), std::string::npos)
      << cases[2].content;

  // XLSX out, read back by the tool itself.
  CliRun xlsx = run_cli({"convert", input_, dir_ + "/copy.xlsx"});
  ASSERT_EQ(xlsx.status, 0) << xlsx.err;
  CliRun shown = run_cli({"cat", dir_ + "/copy.xlsx", "--csv"});
  // Unlike convert, cat --csv prints values as displayed and ends lines with "\n": 0.5 becomes
  // 50.0%, 0.1 + 0.2 becomes 0.3, and 1234.5 becomes 1,234.50, which then needs quotes because of
  // its comma.
  EXPECT_EQ(shown.out, "name <x>,50.0%\n\"a,b \"\"q\"\"\",\"1,234.50\"\n2023-03-15,0.3\n") << shown.err;

  // The native JSON document: the same cells, and the same bytes a second time.
  const std::string json_out = dir_ + "/book.json";
  CliRun json = run_cli({"convert", input_, json_out});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.err, "wrote " + json_out + " (" + std::to_string(fs::file_size(json_out)) + " bytes)\n");
  const std::string text = read_all(json_out);
  const nlohmann::json doc = nlohmann::json::parse(text);
  // Cells are nested by band, row and column, with the numbers as string keys.
  const nlohmann::json& row0 = doc["sheets"][0]["cells"]["bands"]["0"]["rows"]["0"];
  EXPECT_EQ(row0["0"]["value"], (nlohmann::json{{"t", "Text"}, {"v", "name <x>"}}));
  // Exact equality on purpose: the JSON must carry enough digits to give back the same double, not
  // the 0.3 that is displayed.
  EXPECT_EQ(doc["sheets"][0]["cells"]["bands"]["0"]["rows"]["2"]["1"]["value"]["v"], 0.1 + 0.2);
  ASSERT_EQ(run_cli({"convert", input_, json_out}).status, 0);
  EXPECT_EQ(read_all(json_out), text);

  // And back: the JSON document opens and converts to XLSX with the same cells.
  CliRun back = run_cli({"convert", json_out, dir_ + "/back.xlsx"});
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(run_cli({"cat", dir_ + "/back.xlsx", "--csv"}).out, shown.out);
  CliRun broken = run_cli({"convert", dir_ + "/copy.xlsx", dir_ + "/broken.json"});
  ASSERT_EQ(broken.status, 0) << broken.err;
  // One character after a complete document leaves the JSON itself intact, so the refusal has to
  // come from the check for trailing text.
  std::ofstream(dir_ + "/broken.json", std::ios::app) << "x";
  CliRun refused = run_cli({"convert", dir_ + "/broken.json", dir_ + "/never.xlsx"});
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(refused.err.find("not a Varnell JSON workbook: trailing characters at line"), std::string::npos)
      << refused.err;
  EXPECT_FALSE(fs::exists(dir_ + "/never.xlsx"));
}

TEST_F(CliConvert, RefusalsLeaveNoFile) {
  struct Case {
    std::string name;
    std::string message;
  };
  // The first three formats are known but can't be written, and each has its own message. The
  // unknown extension gets a message that starts with the path and lists the usable ones.
  const Case cases[] = {
      {"out.xls",
       "Doded 97-2003 (.xls) is supported for import only. Save as .xlsx or another supported export "
       "format."},
      {"out.xlsb",
       "XLSB is supported for data import only. Save as .xlsx or another supported export format."},
      {"out.ods", "ODS is supported for data import only. Save as .xlsx or another supported export format."},
      {"out.docx", dir_ + "/out.docx: unknown output format (use .xlsx, .csv, .tsv, .json, .html or .pdf)"},
  };
  for (const Case& c : cases) {
    const std::string out = dir_ + "/" + c.name;
    CliRun run = run_cli({"convert", input_, out});
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.err, "tessary-cli: " + c.message + "\n");
    EXPECT_FALSE(fs::exists(out)) << c.name;
    EXPECT_TRUE(temporaries_in(dir_).empty()) << c.name;
  }
}

// A received .xls in Arial 10 is saved as an .xlsx in Arial 10, so its
// 12.75-point rows still hold its text wherever the copy is opened.
TEST_F(CliConvert, AnXlsSavedAsXlsxKeepsItsDefaultFont) {
  const fs::path xls = fs::path(VARNELL_CORPUS_DIR) / "poi/xls/chinese-provinces.xls";
  if (!fs::exists(xls)) GTEST_SKIP() << "corpus absent";
  const std::string out = dir_ + "/provinces.xlsx";
  const CliRun run = run_cli({"convert", xls.string(), out});
  ASSERT_EQ(run.status, 0) << run.err;
  auto saved = xlsx::import_xlsx(read_all(out));
  ASSERT_TRUE(saved);
  // Style 0 is the one cells use when none is given, so its font is the workbook's default.
  const model::Font& font = model::style_at(*saved.value().workbook.styles, 0).font;
  EXPECT_EQ(font.name, "Arial");
  EXPECT_EQ(font.size, 10.0f);
  ASSERT_FALSE(saved.value().workbook.sheets.empty());
  // 17 is 12.75 points in pixels at 96 per inch: 12.75 * 96 / 72.
  EXPECT_EQ(saved.value().workbook.sheets[0]->default_row_height, 17.0f);
}

TEST_F(CliConvert, FailedWritesLeaveNoTemporaryFile) {
  // The target is a folder: the temporary file is written, the rename fails.
  const std::string taken = dir_ + "/taken.csv";
  fs::create_directories(taken);
  CliRun onto_folder = run_cli({"convert", input_, taken});
  EXPECT_EQ(onto_folder.status, 1);
  // Only the start of the message is compared; the reason that follows the path is left open.
  EXPECT_TRUE(onto_folder.err.starts_with("tessary-cli: " + taken + ": ")) << onto_folder.err;
  EXPECT_TRUE(temporaries_in(dir_).empty());
  EXPECT_TRUE(fs::is_directory(taken));

  // An existing file survives a failed conversion unchanged.
  model::Workbook tall = model::new_workbook_model();
  put(tall, 0, 0, core::Value::number(1));
  // Rows count from zero, so index 100,001 is row 100,002, one more than the page limit named in
  // the message. Two cells are enough, since the height comes from the last used row and not from
  // the number of cells.
  put(tall, 100'001, 0, core::Value::number(2));
  save(tall, dir_ + "/tall.xlsx");
  const std::string page = dir_ + "/page.html";
  std::ofstream(page) << "old";
  CliRun too_tall = run_cli({"convert", dir_ + "/tall.xlsx", page});
  EXPECT_EQ(too_tall.status, 1);
  EXPECT_EQ(
      too_tall.err,
      "tessary-cli: the sheet is too tall for a web page (100002 rows, at most 100001). Save as .xlsx or CSV "
      "instead.\n");
  // The old content must still be there, so the target may not be opened for writing before the
  // conversion has succeeded.
  EXPECT_EQ(read_all(page), "old");
  EXPECT_TRUE(temporaries_in(dir_).empty());
}

TEST_F(CliConvert, DoubleDashEndsOptionsSoFilesMayStartWithDashes) {
  fs::copy_file(input_, dir_ + "/--in.xlsx");
  const fs::path before = fs::current_path();
  // The child process inherits this folder, which lets the names be passed bare; with a folder in
  // front they would not begin with dashes. The old folder is restored before the first check, so
  // a failing ASSERT can't leave the process inside a folder that TearDown removes.
  fs::current_path(dir_);
  CliRun taken_for_option = run_cli({"convert", "--in.xlsx", "--out.csv"});
  CliRun run = run_cli({"convert", "--", "--in.xlsx", "--out.csv"});
  fs::current_path(before);
  EXPECT_EQ(taken_for_option.status, 1);
  EXPECT_EQ(taken_for_option.err, "tessary-cli: unknown option --in.xlsx\n");
  ASSERT_EQ(run.status, 0) << run.err;
  // The path is reported as it was typed, without the folder.
  EXPECT_EQ(run.err,
            "wrote --out.csv (" + std::to_string(read_all(dir_ + "/--out.csv").size()) + " bytes)\n");
  EXPECT_TRUE(read_all(dir_ + "/--out.csv").starts_with("name <x>,0.5\r\n"));
}

TEST_F(CliConvert, CatIntoAClosedPipeEndsQuietly) {
  // Far more output than a pipe holds, so the reader is gone mid-write.
  model::Workbook big = model::new_workbook_model();
  // A line such as the first is 16 bytes long, so 40,000 rows make about 640,000 bytes, against
  // the 64 KiB that a Linux pipe holds by default.
  for (uint32_t row = 0; row < 40'000; ++row) {
    put(big, row, 0, core::Value::number(row + 1));
    put(big, row, 1, core::Value::text("row text"));
  }
  save(big, dir_ + "/big.xlsx");
  // The second argument adds a pipe to the command. head exits after one line, and the tool's
  // later writes then fail; that must produce no error text.
  CliRun run = run_cli({"cat", dir_ + "/big.xlsx"}, " | head -1");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "    1  row text\n");
}

}  // namespace
