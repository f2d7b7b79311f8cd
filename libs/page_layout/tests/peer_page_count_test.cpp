// Page counts against another spreadsheet program: workbooks written by our
// XLSX writer, and files from other programs' test suites, printed by both.
// Skipped when the peer or pdfinfo is not installed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "model/sheet_cells.h"
#include "page_layout/pagination.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/write_xlsx.h"

namespace fs = std::filesystem;

namespace {

std::string run_command(const std::string& command) {
  std::string out;
  if (FILE* p = popen((command + " 2>/dev/null").c_str(), "r")) {
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
  }
  return out;
}

bool have(const char* tool) {
  return run_command(std::string("command -v ") + tool).find('/') != std::string::npos;
}

int pdf_pages(const fs::path& pdf) {
  const std::string info = run_command("pdfinfo '" + pdf.string() + "'");
  const size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// Converts every .xlsx of the folder to PDF in one run of the peer, with a
// profile of its own so that a peer already running elsewhere is not joined.
void peer_convert_all(const fs::path& dir) {
  run_command("cd '" + dir.string() + "' && soffice -env:UserInstallation=file://" + dir.string() +
              "/profile --headless --convert-to pdf --outdir '" + dir.string() + "' *.xlsx");
}

model::Workbook grid_workbook(uint32_t rows, uint32_t cols, float col_width = 64, bool row_heights = true) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& s = *model::sheet_mut(wb, 0);
  for (uint32_t r = 0; r < rows; ++r) {
    if (row_heights) {
      model::LineInfo& row = s.rows.mut().entry(r);
      row.size = 20;
      row.custom = true;
    }
    for (uint32_t c = 0; c < cols; ++c) model::set_cell_value(s, r, c, core::Value::number(r * 100 + c));
  }
  for (uint32_t c = 0; c < cols; ++c) {
    s.cols.mut().entry(c).size = col_width;
    s.cols.mut().entry(c).custom = true;
  }
  return wb;
}

struct Case {
  const char* name;
  std::function<void(model::Workbook&)> setup;
  float col_width = 64;
  uint32_t rows = 300;
  uint32_t cols = 15;
  bool row_heights = true;
  // Pages the peer prints beyond ours, by design. It widens the printed range
  // to take in text spilling past the last used column and prints that band
  // on pages of its own; ours prints the used range and clips the spill.
  int peer_extra_pages = 0;
};

TEST(PeerPageCount, WorkbooksWrittenByUs) {
  if (!have("soffice") || !have("pdfinfo")) GTEST_SKIP() << "the peer program or pdfinfo is not installed";
  const fs::path dir = fs::temp_directory_path() / ("varnell_peer_pages_" + std::to_string(getpid()));
  fs::create_directories(dir);
  auto settings = [](model::Workbook& wb) -> model::PrintSettings& { return model::sheet_mut(wb, 0)->print; };
  const Case cases[] = {
      {"plain", [](model::Workbook&) {}},
      {"landscape", [&](model::Workbook& wb) { settings(wb).orientation = model::Orientation::Landscape; }},
      {"a4", [&](model::Workbook& wb) { settings(wb).paper = "A4"; }},
      {"print_area",
       [&](model::Workbook& wb) { settings(wb).print_area = core::parse_range_ref("B3:E140"); }},
      {"title_rows",
       [&](model::Workbook& wb) {
         settings(wb).title_rows = {{0, 1}};
       }},
      {"manual_breaks",
       [&](model::Workbook& wb) {
         settings(wb).row_breaks = {50, 120};
         settings(wb).col_breaks = {5};
       }},
      {"hidden_rows",
       [&](model::Workbook& wb) {
         for (uint32_t r = 10; r < 70; ++r) model::sheet_mut(wb, 0)->rows.mut().entry(r).hidden = true;
       }},
      {"scale_50", [&](model::Workbook& wb) { settings(wb).scale = 50; }},
      {"fit_1x0",
       [&](model::Workbook& wb) {
         settings(wb).fit_to = {{1, 0}};
       }},
      {"fit_1x1",
       [&](model::Workbook& wb) {
         settings(wb).fit_to = {{1, 1}};
       }},
      {"fit_2x3",
       [&](model::Workbook& wb) {
         settings(wb).fit_to = {{2, 3}};
       }},
      {"wide_columns", [](model::Workbook&) {}, 200},
      // Rows of the default height, on both papers: the generated sheets that
      // compare page counts carry no row heights of their own.
      {"default_rows_letter", [](model::Workbook&) {}, 64, 1000, 15, false},
      {"default_rows_a4", [&](model::Workbook& wb) { settings(wb).paper = "A4"; }, 64, 1000, 15, false},
      // Ten columns fill the page's width, so the spill needs a band of its own.
      {"spill_past_last_column",
       [](model::Workbook& wb) {
         model::set_cell_value(*model::sheet_mut(wb, 0), 0, 9,
                               core::Value::text("a heading far wider than its column"));
       },
       64, 1000, 10, false, 1},
  };
  std::vector<std::pair<std::string, size_t>> ours;
  for (const Case& c : cases) {
    model::Workbook wb = grid_workbook(c.rows, c.cols, c.col_width, c.row_heights);
    c.setup(wb);
    auto saved = xlsx::write_xlsx_package(wb, xlsx::PackageKind::Xlsx);
    ASSERT_TRUE(saved.ok()) << c.name;
    std::ofstream(dir / (std::string(c.name) + ".xlsx"), std::ios::binary) << saved.value().bytes;
    ours.emplace_back(c.name, page_layout::paginate_sheets(wb, {}).page_count + c.peer_extra_pages);
  }
  peer_convert_all(dir);
  for (const auto& [name, pages] : ours) EXPECT_EQ(int(pages), pdf_pages(dir / (name + ".pdf"))) << name;
  fs::remove_all(dir);
}

TEST(PeerPageCount, FilesFromOtherPrograms) {
  if (!have("soffice") || !have("pdfinfo")) GTEST_SKIP() << "the peer program or pdfinfo is not installed";
  const fs::path corpus = fs::path(VARNELL_CORPUS_DIR);
  const char* files[] = {"xlsxwriter/fit_to_pages01.xlsx",       "xlsxwriter/landscape01.xlsx",
                         "xlsxwriter/page_breaks06.xlsx",        "xlsxwriter/print_area01.xlsx",
                         "xlsxwriter/print_across01.xlsx",       "xlsxwriter/repeat01.xlsx",
                         "xlsxwriter/set_print_scale01.xlsx",    "xlsxwriter/header01.xlsx",
                         "sheetjs/stress/page_margins_2016.xlsx"};
  const fs::path dir = fs::temp_directory_path() / ("varnell_peer_corpus_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::vector<std::pair<std::string, size_t>> ours;
  for (const char* file : files) {
    const fs::path source = corpus / file;
    if (!fs::exists(source)) continue;
    std::ifstream in(source, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    auto imported = xlsx::import_xlsx(bytes);
    ASSERT_TRUE(imported.ok()) << file;
    const std::string stem = source.stem().string();
    fs::copy_file(source, dir / (stem + ".xlsx"));
    ours.emplace_back(stem, page_layout::paginate_sheets(imported.value().workbook, {}).page_count);
  }
  if (ours.empty()) GTEST_SKIP() << "the corpus is not present";
  peer_convert_all(dir);
  for (const auto& [name, pages] : ours) EXPECT_EQ(int(pages), pdf_pages(dir / (name + ".pdf"))) << name;
  fs::remove_all(dir);
}

}  // namespace
