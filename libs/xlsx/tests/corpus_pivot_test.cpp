// Every corpus workbook with pivot tables: they read into the model, a save
// names no pivot table as lost, keeps every pivot part, and reading the
// saved file gives the same pivot tables.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/sheet.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/write_xlsx.h"
#include "xlsx/zip/zip_reader.h"

namespace {

namespace fs = std::filesystem;

fs::path corpus_dir() {
  if (const char* env = std::getenv("VARNELL_CORPUS")) return fs::path(env);
  return fs::path(VARNELL_CORPUS_DIR);
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

size_t pivot_table_parts(const std::string& bytes) {
  auto zip = xlsx::ZipReader::open(bytes, 100'000);
  if (!zip.ok()) return 0;
  size_t count = 0;
  for (const auto& entry : zip->entries()) {
    const std::string_view name = entry.name;
    if (name.starts_with("xl/pivotTables/pivotTable") && name.ends_with(".xml")) ++count;
  }
  return count;
}

std::vector<model::PivotTable> all_pivots(const model::Workbook& workbook) {
  std::vector<model::PivotTable> out;
  for (const model::SheetSlot& sheet : workbook.sheets)
    out.insert(out.end(), sheet->pivots.begin(), sheet->pivots.end());
  return out;
}

struct Sample {
  const char* path;
  size_t pivots;  // every pivot table of the file
};

TEST(CorpusPivots, ReadSavedAndReadBackAlike) {
  const Sample samples[] = {
      {"calamine/pivots.xlsx", 5},
      {"poi/xlsx/ExcelPivotTableSample.xlsx", 2},
      {"phpspreadsheet/xlsx/PivotTableSimple.xlsx", 1},
      {"sheetjs/stress/pivot_table_test.xlsm", 3},
      {"sheetjs/stress/pivot_table_named_range.xlsx", 3},
      {"sheetjs/stress/formula_stress_test.xlsx", 1},
      {"poi/xlsx/WithChartSheet.xlsx", 5},
  };
  size_t seen = 0;
  for (const Sample& sample : samples) {
    const fs::path path = corpus_dir() / sample.path;
    if (!fs::exists(path)) continue;
    ++seen;
    const std::string bytes = read_file(path);
    auto first = xlsx::import_xlsx(bytes);
    ASSERT_TRUE(first.ok()) << sample.path;
    const std::vector<model::PivotTable> read = all_pivots(first->workbook);
    EXPECT_EQ(read.size(), sample.pivots) << sample.path;
    EXPECT_EQ(read.size(), pivot_table_parts(bytes)) << sample.path;
    for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i].id, i + 1) << sample.path;

    auto saved = xlsx::write_xlsx_package(first->workbook, xlsx::PackageKind::Xlsx);
    ASSERT_TRUE(saved.ok()) << sample.path;
    for (const std::string& notice : saved->notices)
      EXPECT_EQ(notice.find("pivot"), std::string::npos) << sample.path << ": " << notice;
    EXPECT_EQ(pivot_table_parts(saved->bytes), pivot_table_parts(bytes)) << sample.path;

    auto second = xlsx::import_xlsx(saved->bytes);
    ASSERT_TRUE(second.ok()) << sample.path;
    EXPECT_EQ(all_pivots(second->workbook), read) << sample.path;
  }
  if (seen == 0) GTEST_SKIP() << "corpus not present";
}

}  // namespace
