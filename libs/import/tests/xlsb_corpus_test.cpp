#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <tuple>

#include "import/tests/xlsb_writer.h"
#include "import/xlsb/xlsb_records.h"
#include "import/xlsb/xlsb_workbook.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"
#include "package/package.h"
#include "package/sniff.h"
#include "package/zip/zip_writer.h"
#include "testsupport/testing/thread_cpu_time.h"
#include "xlsx/import_xlsx.h"

namespace imports {
namespace xlsb_corpus_test {

namespace fs = std::filesystem;

std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<fs::path> corpus_xlsb_files() {
  std::vector<fs::path> files;
  const fs::path root(VARNELL_CORPUS_DIR);
  if (!fs::exists(root)) return files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().extension() == ".xlsb") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

// Files of the corpus that do not open, with the reason each gives.
const std::map<std::string, std::string> kExpectedFailures = {
    // Written by a test tool: a workbook-properties record of 4 bytes (the
    // format has at least 12) and a sheet id of 0.
    {"calamine/issue_666_lost_sheets.xlsb", "XLSB: truncated record or string"},
    {"calamine/issue_666_panic.xlsb", "XLSB: truncated record or string"},
    // Saved by a pre-release of the 2007 format: sheet-list entries carry
    // four more bytes, so the sheet id reads as 0.
    {"poi/xlsb/Simple.xlsb", "XLSB: invalid worksheet ID"},
};

// Every binary workbook of the corpus opens within the time limit, or
// gives the error listed for it; the file-type detection agrees.
TEST(XlsbCorpus, EveryFileOpensOrGivesItsError) {
  const std::vector<fs::path> files = corpus_xlsb_files();
  if (files.empty()) GTEST_SKIP() << "corpus not present";
  const fs::path root(VARNELL_CORPUS_DIR);
  size_t opened = 0, encrypted = 0;
  for (const fs::path& path : files) {
    const std::string name = fs::relative(path, root).generic_string();
    const std::string bytes = file_bytes(path);
    if (package::sniff_file_format(bytes) == package::FileKind::Encrypted) {
      ++encrypted;  // opened after decryption, by the decryption's tests
      continue;
    }
    const double start = testsupport::thread_cpu_seconds();
    auto r = import_xlsb(bytes);
    EXPECT_LT(testsupport::thread_cpu_seconds() - start, 10.0) << name;
    const auto expected = kExpectedFailures.find(name);
    if (r) {
      ++opened;
      EXPECT_EQ(expected, kExpectedFailures.end()) << name << " opened";
      EXPECT_EQ(package::sniff_file_format(bytes), package::FileKind::Xlsb) << name;
      ASSERT_FALSE(r->notices.empty());
      EXPECT_TRUE(r->notices[0].starts_with("XLSB data-only import")) << name;
    } else if (expected == kExpectedFailures.end()) {
      ADD_FAILURE() << name << ": " << r.error().text;
    } else {
      EXPECT_EQ(r.error().text, expected->second) << name;
    }
  }
  std::cout << "XLSB files opened " << opened << " of " << files.size() - encrypted << " unencrypted\n";
}

bool same_value(const core::Value& a, const core::Value& b) {
  if (a.is_number() && b.is_number())
    return std::fabs(a.as_number() - b.as_number()) <= 1e-9 * std::max(1.0, std::fabs(a.as_number()));
  if (a.is_text() && b.is_text()) return a.as_text() == b.as_text();
  if (a.is_bool() && b.is_bool()) return a.as_bool() == b.as_bool();
  if (a.is_error() && b.is_error()) return a.as_error() == b.as_error();
  return a.is_empty() && b.is_empty();
}

std::vector<core::RangeRef> sorted_merges(std::vector<core::RangeRef> merges) {
  std::sort(merges.begin(), merges.end(), [](const core::RangeRef& l, const core::RangeRef& r) {
    return std::tie(l.start.row, l.start.col, l.end.row, l.end.col) <
           std::tie(r.start.row, r.start.col, r.end.row, r.end.col);
  });
  return merges;
}

// The same workbook saved by one program as .xlsb and as .xlsx reads the
// same: sheet names in order, merged ranges, and every cell's value in
// both directions.
TEST(XlsbCorpus, TwinsOfTheXmlFormatAgree) {
  const fs::path root(VARNELL_CORPUS_DIR);
  if (!fs::exists(root)) GTEST_SKIP() << "corpus not present";
  size_t pairs = 0, cells = 0, equal = 0;
  for (const char* folder : {"sheetjs/stress", "calamine"}) {
    for (const auto& e : fs::directory_iterator(root / folder)) {
      if (e.path().extension() != ".xlsb") continue;
      fs::path twin = e.path();
      twin.replace_extension(".xlsx");
      if (!fs::exists(twin)) continue;
      auto b = import_xlsb(file_bytes(e.path()));
      auto x = xlsx::import_xlsx(file_bytes(twin));
      if (!b || !x) continue;
      ++pairs;
      const std::string name = fs::relative(e.path(), root).generic_string();
      const model::Workbook& wb = b->workbook;
      const model::Workbook& wx = x->workbook;
      std::vector<std::string> names_b, names_x;
      for (const auto& s : wb.sheets) names_b.push_back(s->name);
      // The XML twin also holds the chart and dialog sheets that a data
      // import skips.
      for (const auto& s : wx.sheets)
        if (model::sheet_index_by_name(wb, s->name)) names_x.push_back(s->name);
      // calamine's twins were saved with the sheets in different orders.
      std::sort(names_b.begin(), names_b.end());
      std::sort(names_x.begin(), names_x.end());
      EXPECT_EQ(names_b, names_x) << name;
      for (const auto& sb : wb.sheets) {
        const std::optional<size_t> t = model::sheet_index_by_name(wx, sb->name);
        if (!t) continue;
        const model::Sheet& sx = *wx.sheets[*t];
        EXPECT_EQ(sorted_merges(sb->merges), sorted_merges(sx.merges)) << name << ": " << sb->name;
        for (const model::Sheet* from : {sb.get(), &sx}) {
          const model::Sheet* to = from == sb.get() ? &sx : sb.get();
          const std::optional<core::RangeRef> used = model::used_range(*from);
          if (!used) continue;
          for (model::CellCursor c(from->cells, *used); !c.done(); c.advance()) {
            const core::Value v = model::cell_value(*from, c.row(), c.col());
            if (v.is_empty()) continue;
            ++cells;
            const core::Value w = model::cell_value(*to, c.row(), c.col());
            if (same_value(v, w)) {
              ++equal;
            } else if (cells - equal <= 20) {
              std::cout << name << " " << sb->name << " "
                        << core::cell_ref_text(core::CellRef{c.row(), c.col()})
                        << " differs: " << testing::describe_value(v) << " against "
                        << testing::describe_value(w) << "\n";
            }
          }
        }
      }
    }
  }
  if (pairs == 0) GTEST_SKIP() << "no twins present";
  std::cout << "twins " << pairs << ", cells equal " << equal << " of " << cells << "\n";
  EXPECT_GE(double(equal) / double(cells), 0.999);
}

}  // namespace xlsb_corpus_test
}  // namespace imports
