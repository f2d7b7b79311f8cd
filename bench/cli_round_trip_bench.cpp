// The round-trip check of `check`. Inputs: a sheet of 10 columns and the
// given number of rows (numbers, texts and one formula per row, a number
// format on one column), so 10,000 to 200,000 stored cells.
//   - CompareEqual: the comparison of a workbook with an equal copy whose
//     cells are stored separately (every cell visited and looked up).
//   - CompareAllDiffer: the same with every number changed, limit 20, so
//     nearly every difference is counted without its message.
//   - FullRoundTrip: XLSX write in memory, package checks, read-back and
//     comparison.
//   - RenderCondFormats: the debug texts of 1,000 cell-value rules.

#include <benchmark/benchmark.h>

#include <memory>

#include "check/round_trip.h"
#include "model/formula_tree.h"
#include "model/rules.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"

namespace {

model::Workbook grid_workbook(uint32_t rows, double offset) {
  model::Workbook wb = model::new_workbook_model();
  model::Style fixed = model::style_default();
  fixed.num_fmt = core::SharedText("0.00");
  const uint32_t style = model::intern_style(wb.styles.mut(), fixed);
  model::Sheet& sheet = *model::sheet_mut(wb, 0);
  const auto formula = model::make_formula(model::formula_from_text("=SUM(A1:H1)"));
  for (uint32_t r = 0; r < rows; ++r) {
    for (uint32_t c = 0; c < 8; ++c) {
      model::set_cell_value(sheet, r, c, core::Value::number(r * 8.0 + c + offset));
    }
    model::set_cell_style(sheet, r, 2, style);
    model::set_cell_value(sheet, r, 8, core::text_value("row text"));
    model::Cell cell = model::Cell{{}, formula};
    cell.value = core::Value::number(r);
    model::sheet_set_cell(sheet, r, 9, cell);
  }
  return wb;
}

void CompareEqual(benchmark::State& state) {
  const auto rows = uint32_t(state.range(0));
  const model::Workbook a = grid_workbook(rows, 0);
  const model::Workbook b = grid_workbook(rows, 0);
  for (auto _ : state) benchmark::DoNotOptimize(cli::compare_round_trip_workbooks(a, b, 20));
  state.SetItemsProcessed(int64_t(state.iterations()) * rows * 10);
  state.counters["cells"] = double(rows) * 10;
}
BENCHMARK(CompareEqual)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

void CompareAllDiffer(benchmark::State& state) {
  const auto rows = uint32_t(state.range(0));
  const model::Workbook a = grid_workbook(rows, 0);
  const model::Workbook b = grid_workbook(rows, 0.5);
  for (auto _ : state) benchmark::DoNotOptimize(cli::compare_round_trip_workbooks(a, b, 20));
  state.SetItemsProcessed(int64_t(state.iterations()) * rows * 10);
  state.counters["cells"] = double(rows) * 10;
}
BENCHMARK(CompareAllDiffer)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

void FullRoundTrip(benchmark::State& state) {
  const auto rows = uint32_t(state.range(0));
  const model::Workbook wb = grid_workbook(rows, 0);
  for (auto _ : state) benchmark::DoNotOptimize(cli::read_round_trip(wb, cli::write_round_trip(wb, "", 20), 20));
  state.SetItemsProcessed(int64_t(state.iterations()) * rows * 10);
  state.counters["cells"] = double(rows) * 10;
}
BENCHMARK(FullRoundTrip)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

void RenderCondFormats(benchmark::State& state) {
  std::vector<model::CondFormat> formats;
  for (uint32_t i = 0; i < 1000; ++i) {
    formats.push_back(
        model::CondFormat{{core::RangeRef{{i, 0}, {i, 3}}},
                          model::CfRule{model::CfRule::CellIs{model::CompareOp::Greater, "5", std::nullopt,
                                                              model::style_default()}},
                          1000 - i,
                          false});
  }
  for (auto _ : state) benchmark::DoNotOptimize(cli::render_cond_formats(formats));
  state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}
BENCHMARK(RenderCondFormats)->Unit(benchmark::kMillisecond);

}  // namespace
