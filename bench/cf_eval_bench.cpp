// Conditional-format evaluation of a drawing pass.
//
// Input: 1,000,000 numeric cells (A1:J100000, every value repeated about
// twice) under three rules over the whole block: a three-stop colour scale,
// a top-10% rule and a duplicate-values rule.
// - FirstPass: one pass with a fresh cache, so the statistics of the three
//   rules (sorted numbers, text counts) are gathered once inside it.
// - WarmPass: a pass whose cache already holds the statistics: the per-cell
//   cost the grid pays on every repaint after the first.
// Both report cells per second; "allocs_per_cell" counts heap allocations of
// the timed passes (the global allocation functions are replaced here).

#include <benchmark/benchmark.h>

#include "cf/cf_eval.h"
#include "core/testing/allocation_counter.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

using core::alloc_count::t_allocations;

namespace {

constexpr uint32_t kRows = 100'000;
constexpr uint32_t kCols = 10;
constexpr core::RangeRef kBlock{{0, 0}, {kRows - 1, kCols - 1}};

model::Style fill(uint32_t rgb) {
  model::Style s;
  s.fill = model::Fill{model::PatternType::Solid, model::Color::from_rgb(rgb), model::Color::from_rgb(rgb)};
  return s;
}

const model::Workbook& workbook() {
  static const model::Workbook wb = [] {
    model::Workbook w = model::new_workbook_model();
    model::Sheet& sheet = model::make_sheet_mut(w.sheets[0]);
    for (uint32_t r = 0; r < kRows; ++r) {
      for (uint32_t c = 0; c < kCols; ++c) {
        const uint64_t i = uint64_t(r) * kCols + c;
        model::set_cell_value(sheet, r, c, core::Value::number(double((i * 7919) % 500'000)));
      }
    }
    using K = model::CfValueKind;
    model::CfRule::ColorScale scale{{{K{K::Min{}}, model::Color::from_rgb(0xF8696B)},
                                     {K{K::Percentile{50}}, model::Color::from_rgb(0xFFEB84)},
                                     {K{K::Max{}}, model::Color::from_rgb(0x63BE7B)}}};
    sheet.cond_formats.push_back(model::CondFormat{{kBlock}, model::CfRule{std::move(scale)}, 1, false});
    sheet.cond_formats.push_back(model::CondFormat{
        {kBlock}, model::CfRule{model::CfRule::Top10{false, true, 10, fill(0xFFC7CE)}}, 2, false});
    sheet.cond_formats.push_back(
        model::CondFormat{{kBlock}, model::CfRule{model::CfRule::Duplicate{fill(0xC6EFCE)}}, 3, false});
    return w;
  }();
  return wb;
}

// One drawing pass over every cell; returns how many cells got a result.
size_t draw_pass(cf::CfEvalCache& cache, const model::Workbook& wb) {
  size_t shown = 0;
  for (uint32_t r = 0; r < kRows; ++r) {
    for (uint32_t c = 0; c < kCols; ++c) {
      const auto result = cf::eval_conditional_formats(cache, wb, 0, r, c);
      shown += result.has_value();
      benchmark::DoNotOptimize(result);
    }
  }
  return shown;
}

void BM_CfFirstPass(benchmark::State& state) {
  const model::Workbook& wb = workbook();
  long allocations = 0;
  for (auto _ : state) {
    cf::CfEvalCache cache;
    const long before = t_allocations;
    benchmark::DoNotOptimize(draw_pass(cache, wb));
    allocations += t_allocations - before;
  }
  const double cells = double(state.iterations()) * kRows * kCols;
  state.SetItemsProcessed(int64_t(cells));
  state.counters["allocs_per_cell"] = double(allocations) / cells;
}
BENCHMARK(BM_CfFirstPass)->Unit(benchmark::kMillisecond);

void BM_CfWarmPass(benchmark::State& state) {
  const model::Workbook& wb = workbook();
  cf::CfEvalCache cache;
  draw_pass(cache, wb);  // gathers the statistics
  long allocations = 0;
  for (auto _ : state) {
    const long before = t_allocations;
    benchmark::DoNotOptimize(draw_pass(cache, wb));
    allocations += t_allocations - before;
  }
  const double cells = double(state.iterations()) * kRows * kCols;
  state.SetItemsProcessed(int64_t(cells));
  state.counters["allocs_per_cell"] = double(allocations) / cells;
}
BENCHMARK(BM_CfWarmPass)->Unit(benchmark::kMillisecond);

// A cell outside every rule costs one scan of the record list.
void BM_CfUncoveredCell(benchmark::State& state) {
  const model::Workbook& wb = workbook();
  cf::CfEvalCache cache;
  for (auto _ : state) benchmark::DoNotOptimize(cf::eval_conditional_formats(cache, wb, 0, kRows + 5, 3));
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_CfUncoveredCell);

}  // namespace
