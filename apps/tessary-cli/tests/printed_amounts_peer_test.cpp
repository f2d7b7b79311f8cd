// Printed amounts against another spreadsheet program: the sales sample and
// the page-setup files of other programs' test suites, converted to PDF by
// `tessary-cli convert` and by LibreOffice. A number too wide for its cell
// prints as "#" marks; one that fits must print as itself, so wherever the
// peer's page shows a cell's number ours shows it too, and ours holds no
// more runs of "#" than the peer's. Skipped without the peer or pdftotext;
// the corpus files are skipped when the corpus is absent.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli_process_run.h"

namespace {

namespace fs = std::filesystem;
using cli_test::run_cli;
using cli_test::shell_quote;

std::string shell_output(const std::string& command) {
  std::string out;
  if (FILE* p = popen((command + " 2>/dev/null").c_str(), "r")) {
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
  }
  return out;
}

bool have(const std::string& tool) {
  return shell_output("command -v " + tool).find('/') != std::string::npos;
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(std::move(w));
  return out;
}

// Words that are amounts as cells show them: 1,234  $5.50  (12)  27.7%.
std::map<std::string, int> amounts(const std::string& text) {
  static const std::regex amount(R"([$(-]?\d[\d,]*(\.\d+)?%?\)?)");
  std::map<std::string, int> out;
  for (const std::string& w : words(text))
    if (std::regex_match(w, amount)) ++out[w];
  return out;
}

int hash_runs(const std::string& text) {
  int n = 0;
  for (const std::string& w : words(text)) n += w.find_first_not_of('#') == std::string::npos;
  return n;
}

std::string pdf_text(const fs::path& pdf) {
  return shell_output("pdftotext -layout " + shell_quote(pdf.string()) + " -");
}

TEST(PrintedAmountsPeer, FitWhereThePeerPrintsThem) {
  if (!have("soffice") || !have("pdftotext")) GTEST_SKIP() << "LibreOffice or pdftotext is not installed";
  const fs::path dir = fs::temp_directory_path() / ("varnell_printed_amounts_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  ASSERT_EQ(run_cli({"run", "--sample", "sales", "--quiet", "--out", (dir / "sales.xlsx").string()}).status,
            0);
  // The page-setup files, and a dated list whose column was sized for its
  // dates in Calibri (a wider face prints it as "#" marks).
  const char* files[] = {"xlsxwriter/fit_to_pages01.xlsx",   "xlsxwriter/header01.xlsx",
                         "xlsxwriter/header_image08.xlsx",   "xlsxwriter/landscape01.xlsx",
                         "xlsxwriter/outline06.xlsx",        "xlsxwriter/page_breaks06.xlsx",
                         "xlsxwriter/page_view01.xlsx",      "xlsxwriter/panes01.xlsx",
                         "xlsxwriter/print_across01.xlsx",   "xlsxwriter/print_area01.xlsx",
                         "xlsxwriter/print_options06.xlsx",  "xlsxwriter/repeat01.xlsx",
                         "xlsxwriter/set_column05.xlsx",     "xlsxwriter/set_print_scale01.xlsx",
                         "xlsxwriter/set_row01.xlsx",        "xlsxwriter/tutorial03.xlsx",
                         "sheetjs/stress/column_width.xlsx", "sheetjs/stress/freeze.xlsx",
                         "sheetjs/stress/outline.xlsx",      "sheetjs/stress/page_margins_2016.xlsx",
                         "sheetjs/stress/row_height.xlsx",   "sheetjs/stress/sheet_visibility.xlsx",
                         "sheetjs/stress/sized_boxen.xlsx"};
  std::vector<std::string> stems = {"sales"};
  for (const char* file : files) {
    const fs::path source = fs::path(VARNELL_CORPUS_DIR) / file;
    if (!fs::exists(source)) continue;
    // Two programs' suites may share a file name.
    const std::string stem = fs::path(file).parent_path().filename().string() + "_" + source.stem().string();
    fs::copy_file(source, dir / (stem + ".xlsx"));
    stems.push_back(stem);
  }
  const fs::path peer = dir / "peer";
  fs::create_directories(peer);
  // A profile of its own, so that a peer already running elsewhere is not joined.
  shell_output("cd " + shell_quote(dir.string()) + " && timeout 600 soffice -env:UserInstallation=file://" +
               dir.string() + "/profile --headless --convert-to pdf --outdir " + shell_quote(peer.string()) +
               " *.xlsx");
  size_t compared = 0;
  for (const std::string& stem : stems) {
    SCOPED_TRACE(stem);
    const fs::path book = dir / (stem + ".xlsx"), ours = dir / (stem + ".pdf");
    ASSERT_EQ(run_cli({"convert", book.string(), ours.string()}).status, 0);
    const std::string theirs_text = pdf_text(peer / (stem + ".pdf"));
    if (theirs_text.empty()) {
      ADD_FAILURE() << "the peer wrote no PDF";
      continue;
    }
    const std::string ours_text = pdf_text(ours);
    EXPECT_LE(hash_runs(ours_text), hash_runs(theirs_text)) << ours_text;
    // Chart labels and headers are the programs' own: only numbers that
    // are the texts of cells count.
    const std::map<std::string, int> cells = amounts(run_cli({"cat", book.string()}).out);
    const std::map<std::string, int> printed = amounts(ours_text);
    for (const auto& [amount, count] : amounts(theirs_text)) {
      if (!cells.count(amount)) continue;
      auto it = printed.find(amount);
      EXPECT_GE(it == printed.end() ? 0 : it->second, count) << amount << " is missing from\n" << ours_text;
    }
    ++compared;
  }
  EXPECT_EQ(compared, stems.size());
  fs::remove_all(dir);
}

}  // namespace
