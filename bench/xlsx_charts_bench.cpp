// Chart parts in both directions. Reading: 200 chart parts of 10 series whose
// caches hold 10,000 points each. Writing: one chart of 10 series over
// 100,000 rows, every point cached from the cells. An unchanged chart read
// from a file: one comparison and a copy of its text.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "model/sheet.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"
#include "xlsx/chart/chart_part.h"

namespace {

constexpr int kParts = 200;
constexpr int kSeries = 10;
// The range $A$1:$A$10000 and the ptCount in chart_part_text spell this number out, so they must
// change together with it.
constexpr int kReadPoints = 10'000;
// wide_chart writes this row count as literal text in its references, so a change here needs one
// there too.
constexpr uint32_t kWriteRows = 100'000;

// The point list is built once and pasted into each series, so a part holds 10 x 10,000 = 100,000
// points. std::to_string prints six decimals, so point 3 reads 4.500000.
const std::string& chart_part_text() {
  static const std::string text = [] {
    std::string points;
    for (int i = 0; i < kReadPoints; ++i)
      points += "<c:pt idx=\"" + std::to_string(i) + "\"><c:v>" + std::to_string(i * 1.5) + "</c:v></c:pt>";
    std::string part =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<c:chartSpace "
        "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><c:chart><c:plotArea><c:lineChart>"
        "<c:grouping val=\"standard\"/>";
    for (int s = 0; s < kSeries; ++s) {
      part += "<c:ser><c:idx val=\"" + std::to_string(s) + "\"/><c:tx><c:v>S" + std::to_string(s) +
              "</c:v></c:tx><c:val><c:numRef><c:f>Data!$A$1:$A$10000</c:f><c:numCache><c:formatCode>General"
              "</c:formatCode><c:ptCount val=\"10000\"/>" +
              points + "</c:numCache></c:numRef></c:val></c:ser>";
    }
    part += "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:lineChart></c:plotArea></c:chart></c:chartSpace>";
    return part;
  }();
  return text;
}

void BM_ReadChartParts(benchmark::State& state) {
  const std::string& part = chart_part_text();
  for (auto _ : state) {
    // The same text is parsed anew for each of the 200 parts, so one iteration reads 20 million
    // cached points.
    for (int i = 0; i < kParts; ++i) {
      auto root = xlsx::parse_chart_part(part);
      auto chart = xlsx::read_chart(*root);
      benchmark::DoNotOptimize(chart);
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kParts * int64_t(part.size()));
}
BENCHMARK(BM_ReadChartParts)->Unit(benchmark::kMillisecond);

model::Workbook data_workbook() {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = wb.sheets[0].mut();
  // The name must match the Data! prefix in the references of wide_chart, or the series would not
  // point at these cells.
  sheet.name = "Data";
  // Fills 1,000,000 cells with r * 0.25 + c, so row index 3, column index 2 holds 2.75.
  for (uint32_t r = 0; r < kWriteRows; ++r) {
    for (uint32_t c = 0; c < kSeries; ++c)
      model::set_cell_value(sheet, r, c, core::Value::number(r * 0.25 + c));
  }
  return wb;
}

model::Chart wide_chart() {
  model::Chart chart;
  chart.kind = model::ChartKind::Line;
  for (uint32_t c = 0; c < kSeries; ++c) {
    model::Series s;
    // One letter per column, so this works for at most 26 series. Series 2 refers to
    // Data!$C$1:$C$100000.
    const char column = char('A' + c);
    s.values = std::string("Data!$") + column + "$1:$" + column + "$100000";
    chart.series.push_back(s);
  }
  return chart;
}

void BM_WriteChartCaches(benchmark::State& state) {
  const model::Workbook wb = data_workbook();
  const model::Chart chart = wide_chart();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = xlsx::write_chart(wb, 0, chart);
    // Every iteration writes the same chart, so the size of the last text stands for all of them.
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["part_bytes"] = double(bytes);
}
BENCHMARK(BM_WriteChartCaches)->Unit(benchmark::kMillisecond);

void BM_WriteUnchangedChart(benchmark::State& state) {
  const model::Workbook wb = model::new_workbook_model();
  auto root = xlsx::parse_chart_part(chart_part_text());
  model::Chart chart = *xlsx::read_chart(*root);
  // The kept source pairs the part's text with a copy of the chart as read. The copy is made
  // before the assignment, so it does not point back to the source that holds it. The chart must
  // not be altered after this, since the benchmark measures the case where it still equals the
  // copy.
  chart.kept_source =
      std::make_shared<const model::KeptChartSource>(model::KeptChartSource{chart_part_text(), chart});
  for (auto _ : state) benchmark::DoNotOptimize(xlsx::write_chart(wb, 0, chart));
}
BENCHMARK(BM_WriteUnchangedChart)->Unit(benchmark::kMicrosecond);

}  // namespace
