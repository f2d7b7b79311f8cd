// Pivot items: interning the source rows of a PivotTable into item tables
// and building its row tree.
//
// Input: 1,000,000 source rows of Region (20 texts), Product (2,000 texts),
// Date (serials over three years) and Amount. The rows are Region and
// Product, the column is Date grouped by quarters. The figures are source
// rows per second.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/date_serial.h"
#include "model/table.h"
#include "model/workbook.h"
#include "pivot/pivot_item_tree.h"

namespace {

// The SetLabel texts below spell this count out by hand, so change them together.
constexpr size_t kRows = 1000000;

// Built on the first call and shared by the three benchmarks. Each calls it before its loop, so
// building the rows is not timed.
const pivot::PivotSource& source() {
  static const pivot::PivotSource s = [] {
    pivot::PivotSource out;
    out.names = {"Region", "Product", "Date", "Amount"};
    out.formats = {"General", "General", "d-mmm-yy", "0.00"};
    std::vector<core::Value> regions, products;
    for (int i = 0; i < 20; ++i) regions.push_back(core::Value::text("Region " + std::to_string(i)));
    for (int i = 0; i < 2000; ++i) products.push_back(core::Value::text("Product " + std::to_string(i)));
    const double first_day = *core::date_to_serial(false, 2022, 1, 1);
    out.rows.reserve(kRows);
    // A fixed seed gives the same rows in every run. It must not be zero: the shifts and xors
    // below would then yield zero for ever.
    uint64_t state = 88172645463325252ull;
    for (size_t r = 0; r < kRows; ++r) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      // Regions own disjoint product ranges, as a catalogue would.
      const size_t region = state % 20;
      // Region 7 gets products 700 to 799, so there are at most 2,000 distinct row paths, not 20 *
      // 2,000.
      const size_t product = region * 100 + (state >> 8) % 100;
      // The day offsets 0 to 1094 run from 1 January 2022 to 30 December 2024. The amounts are
      // multiples of 0.25 up to 249.75.
      out.rows.push_back({regions[region], products[product],
                          core::Value::number(first_day + double((state >> 20) % 1095)),
                          core::Value::number(double(state % 1000) / 4)});
    }
    return out;
  }();
  return s;
}

// Sets no value field, since only the grouping into items is measured.
model::PivotTable pivot() {
  model::PivotTable p;
  p.rows.resize(2);
  p.rows[0].source_col = "Region";
  p.rows[1].source_col = "Product";
  p.columns.resize(1);
  p.columns[0].source_col = "Date";
  p.columns[0].date_group = model::DateGroup::Quarters;
  return p;
}

// Times interning and tree building together; BM_BuildRowTree times the second step alone, so the
// difference is roughly the cost of interning.
void BM_InternAndBuildRowTree(benchmark::State& state) {
  const pivot::PivotSource& s = source();
  const model::PivotTable p = pivot();
  const model::Workbook wb;
  for (auto _ : state) {
    const pivot::PivotItemPaths paths = pivot::collect_pivot_item_paths(wb, s, p);
    // The views, fields and tables passed on must come from the same `paths`, as the tree is built
    // from all three together.
    const std::vector<pivot::ItemPathView> views = paths.rows.paths.views();
    std::vector<pivot::ItemNode> tree =
        pivot::pivot_group_level(views, 0, paths.rows.fields, paths.rows.tables);
    benchmark::DoNotOptimize(tree);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kRows));
  state.SetLabel("1,000,000 rows, 2 row fields, 1 column field");
}
BENCHMARK(BM_InternAndBuildRowTree)->Unit(benchmark::kMillisecond);

void BM_InternWithFilter(benchmark::State& state) {
  const pivot::PivotSource& s = source();
  model::PivotTable p = pivot();
  // Two of the labels differ in case from the source texts, so three regions are kept only if the
  // filter ignores case. That leaves about 150,000 of the million rows.
  p.filters.push_back({"Region", std::vector<std::string>{"region 1", "REGION 7", "Region 11"}});
  const model::Workbook wb;
  for (auto _ : state) {
    const pivot::PivotItemPaths paths = pivot::collect_pivot_item_paths(wb, s, p);
    benchmark::DoNotOptimize(paths.selected.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kRows));
  state.SetLabel("1,000,000 rows, one report filter keeping 3 of 20 regions");
}
BENCHMARK(BM_InternWithFilter)->Unit(benchmark::kMillisecond);

void BM_BuildRowTree(benchmark::State& state) {
  // Interned once outside the loop, so only the grouping of the distinct paths is timed.
  const pivot::PivotItemPaths paths = pivot::collect_pivot_item_paths(model::Workbook(), source(), pivot());
  const std::vector<pivot::ItemPathView> views = paths.rows.paths.views();
  for (auto _ : state) {
    std::vector<pivot::ItemNode> tree =
        pivot::pivot_group_level(views, 0, paths.rows.fields, paths.rows.tables);
    benchmark::DoNotOptimize(tree);
  }
  // The rate here is in distinct row paths, not source rows, so it does not compare with the two
  // benchmarks above.
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(views.size()));
  state.SetLabel(std::to_string(views.size()) + " distinct row paths");
}
BENCHMARK(BM_BuildRowTree)->Unit(benchmark::kMillisecond);

}  // namespace
