// Checking one workbook with the console tool's check: the open, the full
// recalculation, the comparison of every cached value and the round trip
// through our XLSX writer and reader. Input: one sheet of 50,000 rows, a
// number in A and two formulas per row (B = A*2+1, C = ROUND(B/3,2)), so
// 100,000 formula cells; every 1,000th row's B holds a wrong cached value,
// which makes its C a downstream mismatch. Target: under 5 s.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "check/calc_oracle.h"
#include "engine/file/workbook_encode.h"
#include "model/cell_store.h"
#include "model/formula_tree.h"
#include "model/sheet.h"
#include "model/workbook.h"

namespace {

constexpr uint32_t kRows = 50'000;

void put(model::Sheet& sheet, uint32_t row, uint32_t col, core::Value value, const char* formula = nullptr) {
  model::Cell cell{std::move(value), nullptr};
  if (formula) {
    cell.formula = model::make_formula(model::formula_from_text(std::string(formula)));
  }
  model::cell_store_set(sheet.cells, row, col, std::move(cell));
}

const std::string& workbook_bytes() {
  static const std::string bytes = [] {
    model::Workbook wb = model::new_workbook_model();
    model::Sheet& sheet = *model::sheet_mut(wb, 0);
    for (uint32_t r = 0; r < kRows; ++r) {
      const std::string row = std::to_string(r + 1);
      const double a = double(r % 977) + 0.5;
      const double b = r % 1000 == 0 ? -1 : a * 2 + 1;
      const double c = std::round(b / 3 * 100) / 100;
      put(sheet, r, 0, core::Value::number(a));
      put(sheet, r, 1, core::Value::number(b), ("A" + row + "*2+1").c_str());
      put(sheet, r, 2, core::Value::number(c), ("ROUND(B" + row + "/3,2)").c_str());
    }
    auto encoded = engine::encode_workbook(wb, "bench.xlsx");
    return encoded.ok() ? encoded.value().bytes : std::string();
  }();
  return bytes;
}

void BM_CheckFile100kFormulas(benchmark::State& state) {
  const std::string& bytes = workbook_bytes();
  uint64_t formulas = 0, mismatched = 0;
  for (auto _ : state) {
    cli::FileCheck result = cli::check_file("bench.xlsx", bytes, 1e-9, 20);
    formulas = result.calc.formula_cells;
    mismatched = result.calc.mismatched;
    benchmark::DoNotOptimize(result);
  }
  state.counters["formula_cells"] = double(formulas);
  state.counters["mismatched"] = double(mismatched);
  state.counters["file_kb"] = double(bytes.size()) / 1024;
}
BENCHMARK(BM_CheckFile100kFormulas)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
