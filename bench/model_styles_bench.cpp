// Style interning and colour resolution, the two style operations every
// formatting command and every painted cell go through.
//
// Input sizes: tables of 100, 10,000 and 100,000 distinct styles (the range
// from a typical workbook to a heavily formatted import).
#include <benchmark/benchmark.h>

#include "model/style_table.h"
#include "model/theme.h"

namespace {

model::Style nth_style(int64_t i) {
  model::Style s = model::style_default();
  s.align.indent = uint8_t(i % 250);
  s.font.size = float(12 + i / 250);
  s.fill.fg = model::Color::from_rgb(uint32_t(i * 2654435761u) & 0xFFFFFF);
  return s;
}

model::StyleTable table_of(int64_t n) {
  model::StyleTable t = model::style_table_default();
  for (int64_t i = 1; i < n; ++i) model::intern_style(t, nth_style(i));
  return t;
}

// Interning a style that is already present: the common case of a command
// that formats many cells the same way.
void BM_InternExisting(benchmark::State& state) {
  model::StyleTable t = table_of(state.range(0));
  model::Style probe = nth_style(state.range(0) / 2);
  for (auto _ : state) benchmark::DoNotOptimize(model::intern_style(t, probe));
  state.SetItemsProcessed(state.iterations());
  state.counters["styles"] = double(t.styles.size());
}
BENCHMARK(BM_InternExisting)->Arg(100)->Arg(10000)->Arg(100000);

// Building a table of n distinct styles from scratch.
void BM_InternDistinct(benchmark::State& state) {
  for (auto _ : state) {
    model::StyleTable t = table_of(state.range(0));
    benchmark::DoNotOptimize(t.styles.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InternDistinct)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Rebuilding the index after a document load.
void BM_Reindex(benchmark::State& state) {
  model::StyleTable t = table_of(state.range(0));
  for (auto _ : state) {
    model::style_table_reindex(t);
    benchmark::DoNotOptimize(t.index.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Reindex)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One theme colour with a tint to RGB, as the grid painter does per cell.
void BM_ResolveThemeColor(benchmark::State& state) {
  model::Theme theme = model::theme_default();
  int16_t tint = -250;
  for (auto _ : state) {
    benchmark::DoNotOptimize(model::resolve_color(model::Color::from_theme(4, tint), theme));
    tint = int16_t(tint == 400 ? -250 : tint + 1);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ResolveThemeColor);

}  // namespace
