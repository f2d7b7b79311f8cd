// Charts read from real files lay out soundly: every chart of the corpus's
// chart workbooks collects its series and gives a finite display list inside
// its box.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "chart/layout.h"
#include "chart/series_data.h"
#include "chart_test_support.h"
#include "xlsx/import_xlsx.h"

namespace chart {
namespace {

namespace fs = std::filesystem;

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(CorpusCharts, EveryChartLaysOutInsideItsBox) {
  const fs::path dir = fs::path(VARNELL_CORPUS_DIR) / "xlsxwriter";
  if (!fs::is_directory(dir)) GTEST_SKIP() << "corpus not present";
  size_t files = 0, charts = 0, with_series = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("chart_", 0) != 0 || e.path().extension() != ".xlsx") continue;
    auto imported = xlsx::import_xlsx(read_bytes(e.path()));
    if (!imported) continue;  // the reader's own tests cover refusals
    ++files;
    const model::Workbook& wb = imported->workbook;
    for (size_t s = 0; s < wb.sheets.size(); ++s) {
      for (const model::Chart& c : wb.sheets[s]->charts) {
        ++charts;
        ChartSeriesData data = collect_series_data(wb, s, c);
        with_series += !data.series.empty();
        for (auto [w, h] : {std::pair{480.f, 288.f}, std::pair{120.f, 60.f}}) {
          PrimitiveList list = layout_chart(c, data, w, h, testing::HalfEm{});
          EXPECT_FALSE(list.empty()) << name;
          EXPECT_TRUE(testing::sound(list, w, h)) << name << " chart " << charts << " at " << w << "x" << h;
        }
      }
    }
  }
  if (files == 0) GTEST_SKIP() << "no chart workbooks in the corpus";
  // Nearly every file there holds a chart with data; a reader that dropped
  // them would leave this loop with nothing to check.
  EXPECT_GT(charts, files / 2);
  EXPECT_GT(with_series, charts / 2);
}

}  // namespace
}  // namespace chart
