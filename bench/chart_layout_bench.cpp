// Chart collection and layout at the sizes a chart is painted with.
//
// - LineCollectAndLayout: a 10,000-point line chart with markers and a linear
//   trendline, read from the workbook and laid out at 800 x 500.
// - LineLayout: the same layout from data already collected.
// - ReducePoints: 1,000,000 points of increasing x reduced to 2,000
//   ("allocs" counts heap allocations per call: the input size must not show).
// - SeriesOverLongColumn: a series over a column of 1,000,000 numbers reads
//   only its first 100,000 cells.
// - BoxWhiskerWorstCase: 255 series of 100,000 values in a box-and-whisker
//   chart ("peak_rss_mb" is the process' peak resident size).
// - PieSlices / TreemapTiles / StackedColumns: a 20,000-slice pie, a
//   5,000-tile treemap and a 20,000-category stacked column of 3 series.
// - SparklineGeometry: a line sparkline of 100,000 values.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>

#include "chart/layout.h"
#include "chart/series_data.h"
#include "chart/series_lines.h"
#include "chart/sparkline.h"
#include "core/testing/allocation_counter.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace {

using chart::ChartSeriesData;
using chart::PrimitiveList;
using chart::SeriesData;

// Measures chart work in stages: collecting series data, reducing points, and turning data into
// drawing primitives. The inputs are computed by fixed arithmetic, some through a workbook and
// some directly, so they repeat exactly between runs. Each benchmark prepares its input before its
// loop, and the layouts share one text measure of half the font size per byte, so "abcd" at size
// 10 is 20 wide and no font is needed.
const auto measure = [](std::string_view text, float size, bool) { return float(text.size()) * size * 0.5f; };

model::Workbook column_workbook(uint32_t rows) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  for (uint32_t r = 0; r < rows; ++r) {
    model::set_cell_value(sheet, r, 0, core::Value::number(double(r)));
    // A slow wave between 50 and 150 plus a jitter of 0 to 12; row 1 adds 7919 % 13 = 2. The
    // product is unsigned 32-bit and wraps from row 542,363 of the longest column, which still
    // leaves a remainder below 13.
    model::set_cell_value(sheet, r, 1, core::Value::number(100 + 50 * std::sin(r * 0.01) + (r * 7919 % 13)));
  }
  return wb;
}

const model::Workbook& line_workbook() {
  // Built on first use and then shared by both line benchmarks, which read it without changing it.
  static const model::Workbook wb = column_workbook(10'000);
  return wb;
}

model::Chart line_chart() {
  model::Chart c;
  c.kind = model::ChartKind::LineMarkers;
  c.legend = model::LegendPos::Bottom;
  c.gridlines = true;
  c.title = "Ten thousand points";
  model::Series s;
  s.name = "Signal";
  // These ranges span the 10,000 rows that line_workbook fills; change the row count and both
  // ranges together.
  s.values = "Sheet1!$B$1:$B$10000";
  s.categories = "Sheet1!$A$1:$A$10000";
  model::Trendline t;
  t.kind.form = model::TrendKind::Linear{};
  t.display_equation = true;
  s.trendlines.push_back(t);
  c.series.push_back(s);
  return c;
}

void LineCollectAndLayout(benchmark::State& state) {
  const model::Workbook& wb = line_workbook();
  model::Chart c = line_chart();
  for (auto _ : state) {
    ChartSeriesData d = chart::collect_series_data(wb, 0, c);
    PrimitiveList list = chart::layout_chart(c, d, 800, 500, measure);
    benchmark::DoNotOptimize(list.data());
  }
}
BENCHMARK(LineCollectAndLayout)->Unit(benchmark::kMillisecond);

void LineLayout(benchmark::State& state) {
  model::Chart c = line_chart();
  // Collected before the loop, so the difference from LineCollectAndLayout is the cost of reading
  // the workbook.
  ChartSeriesData d = chart::collect_series_data(line_workbook(), 0, c);
  for (auto _ : state) {
    PrimitiveList list = chart::layout_chart(c, d, 800, 500, measure);
    benchmark::DoNotOptimize(list.data());
  }
}
BENCHMARK(LineLayout)->Unit(benchmark::kMillisecond);

void ReducePoints(benchmark::State& state) {
  std::vector<chart::Point> points(1'000'000);
  // x climbs from 0 to about 2,000 in steps of 0.002, so the points are already in x order.
  for (size_t i = 0; i < points.size(); ++i) points[i] = {float(i) * 0.002f, float(std::sin(i * 0.001))};
  long allocs = 0;
  for (auto _ : state) {
    long before = core::alloc_count::on_this_thread();
    std::vector<chart::Point> r = chart::reduce_points(points, 2000);
    // Overwritten on each pass, so the counter reports the last call rather than a sum. The input
    // vector was allocated earlier and is not counted.
    allocs = core::alloc_count::on_this_thread() - before;
    benchmark::DoNotOptimize(r.data());
  }
  state.counters["allocs"] = double(allocs);
}
BENCHMARK(ReducePoints)->Unit(benchmark::kMillisecond);

void SeriesOverLongColumn(benchmark::State& state) {
  // Static because the library may call this function several times while it settles on an
  // iteration count; the million rows are filled once.
  static const model::Workbook wb = column_workbook(1'000'000);
  for (auto _ : state) {
    std::vector<double> v = chart::series_ref_numbers(wb, 0, "Sheet1!$B:$B");
    benchmark::DoNotOptimize(v.data());
  }
}
BENCHMARK(SeriesOverLongColumn)->Unit(benchmark::kMillisecond);

double peak_rss_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in kilobytes, hence the division. It is a high-water mark for the whole
  // process, so benchmarks that ran earlier can also have set it.
  return double(usage.ru_maxrss) / 1024;
}

void BoxWhiskerWorstCase(benchmark::State& state) {
  ChartSeriesData d;
  for (size_t s = 0; s < 255; ++s) {
    SeriesData sd;
    sd.name = "S" + std::to_string(s);
    sd.color = chart::series_color(s);
    sd.values.resize(100'000);
    // 100,003 is prime and does not divide the multiplier, so the 100,000 values of a series are
    // all different and unsorted: in series 0, index 1 gives 56,132. The series number shifts the
    // sequence by 97.
    for (size_t i = 0; i < sd.values.size(); ++i) sd.values[i] = double((i * 2654435761u + s * 97) % 100'003);
    // Moved, since a copy would duplicate 800,000 bytes for each of the 255 series.
    d.series.push_back(std::move(sd));
  }
  model::Chart c;
  c.kind = model::ChartKind::BoxWhisker;
  c.series.resize(255);
  for (auto _ : state) {
    PrimitiveList list = chart::layout_chart(c, d, 1600, 600, measure);
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["peak_rss_mb"] = peak_rss_mb();
}
BENCHMARK(BoxWhiskerWorstCase)->Unit(benchmark::kMillisecond);

ChartSeriesData generated(size_t series, size_t points) {
  ChartSeriesData d;
  for (size_t s = 0; s < series; ++s) {
    SeriesData sd;
    sd.name = "S" + std::to_string(s);
    sd.color = chart::series_color(s);
    // The added 1 keeps values within 1 to 1,000, so no slice, tile or column has zero size. Point
    // 1 is 920 in series 0 and 951 in series 1.
    for (size_t i = 0; i < points; ++i) sd.values.push_back(1 + double((i * 7919 + s * 31) % 1000));
    d.series.push_back(std::move(sd));
  }
  for (size_t i = 0; i < points; ++i) d.categories.push_back("C" + std::to_string(i));
  // The palette stops at 36 colours, even for 20,000 slices.
  for (size_t j = 0; j < std::min<size_t>(points, 36); ++j) d.palette.push_back(chart::series_color(j));
  return d;
}

void lay_out(benchmark::State& state, model::ChartKind kind, size_t series, size_t points) {
  ChartSeriesData d = generated(series, points);
  model::Chart c;
  c.kind = kind;
  for (auto _ : state) {
    PrimitiveList list = chart::layout_chart(c, d, 1200, 800, measure);
    benchmark::DoNotOptimize(list.data());
  }
}
void PieSlices(benchmark::State& state) { lay_out(state, model::ChartKind::Pie, 1, 20'000); }
void TreemapTiles(benchmark::State& state) { lay_out(state, model::ChartKind::Treemap, 1, 5'000); }
void StackedColumns(benchmark::State& state) { lay_out(state, model::ChartKind::ColumnStacked, 3, 20'000); }
BENCHMARK(PieSlices)->Unit(benchmark::kMillisecond);
BENCHMARK(TreemapTiles)->Unit(benchmark::kMillisecond);
BENCHMARK(StackedColumns)->Unit(benchmark::kMillisecond);

void SparklineGeometry(benchmark::State& state) {
  std::vector<double> v(100'000);
  for (size_t i = 0; i < v.size(); ++i) v[i] = std::sin(i * 0.01);
  for (auto _ : state) {
    PrimitiveList list =
        chart::sparkline_geometry(model::SparklineKind::Line, v, chart::Rgba::hex(0x156082), true, 120, 20);
    benchmark::DoNotOptimize(list.data());
  }
}
BENCHMARK(SparklineGeometry)->Unit(benchmark::kMicrosecond);

}  // namespace
