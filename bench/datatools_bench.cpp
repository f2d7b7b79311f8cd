// Data tools on generated sheets, one core, bodies only (no recalculation):
//
// Sort: 1,000,000 rows x 5 columns (numbers, case-varied texts) by 2 keys;
//   the same with a formula column; 100,000 rows by 3 keys.
// AutoFilter: 1,000,000 rows with a 50-label Values criterion and a Custom
//   criterion; a criterion on every column of A:XFD over 100,000 stored cells.
// Remove duplicates: 1,000,000 rows x 3 key columns; 100,000 rows.
// Circle invalid data: 100,000 cells checked against a 10,000-item list.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "datatools/autofilter.h"
#include "datatools/duplicates.h"
#include "datatools/range_sort.h"
#include "datatools/validation.h"
#include "model/cell_walk.h"
#include "model/formula_tree.h"
#include "model/rules.h"
#include "model/sheet_cells.h"
#include "model/table.h"
#include "model/workbook.h"

namespace {

uint64_t next_random(uint64_t& state) {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}

std::string label(uint64_t k) {
  static const char* words[] = {"North", "south", "EAST", "West", "central", "Upper", "lower", "Mid"};
  return std::string(words[k % 8]) + " " + std::to_string(k % 50);
}

// Columns: A number, B text (50 labels in varied case), C number, D text, E number.
model::Workbook generated(uint32_t rows, bool formula_column) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  uint64_t seed = 88172645463325252ull;
  auto formula = model::make_formula(model::formula_from_text("=A1*2"));
  for (uint32_t r = 0; r < rows; ++r) {
    model::sheet_set_cell(sheet, r, 0, {core::Value::number(double(next_random(seed) % 1000)), nullptr, 0});
    model::sheet_set_cell(sheet, r, 1, {core::Value::text(label(next_random(seed))), nullptr, 0});
    model::sheet_set_cell(sheet, r, 2,
                          {core::Value::number(double(next_random(seed) % 100000) / 7), nullptr, 0});
    model::sheet_set_cell(sheet, r, 3, {core::Value::text(label(next_random(seed) / 3)), nullptr, 0});
    if (formula_column)
      model::sheet_set_cell(sheet, r, 4, {core::Value::number(0), formula, 0});
    else
      model::sheet_set_cell(sheet, r, 4, {core::Value::number(double(r)), nullptr, 0});
  }
  return wb;
}

datatools::SortKey key(uint32_t col, bool descending = false) {
  datatools::SortKey k;
  k.index = col;
  k.descending = descending;
  return k;
}

void run_sort(benchmark::State& state, uint32_t rows, bool formulas, std::vector<datatools::SortKey> keys) {
  const model::Workbook published = generated(rows, formulas);
  datatools::SortRequest req{core::RangeRef{{0, 0}, {rows - 1, 4}}, false, std::move(keys), false};
  for (auto _ : state) {
    // The application keeps the version before the sort for undo, so neither
    // copying the published workbook nor freeing the sorted copy is part of
    // the sort's time.
    state.PauseTiming();
    std::optional<model::Workbook> wb(published);
    state.ResumeTiming();
    auto change = datatools::sort_block(*wb, 0, req);
    benchmark::DoNotOptimize(change);
    state.PauseTiming();
    wb.reset();
    change = datatools::BlockChange{};
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
}

void BM_SortTwoKeys(benchmark::State& state) {
  run_sort(state, uint32_t(state.range(0)), false, {key(1), key(0, true)});
}
BENCHMARK(BM_SortTwoKeys)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_SortTwoKeysWithFormulas(benchmark::State& state) {
  run_sort(state, uint32_t(state.range(0)), true, {key(1), key(0, true)});
}
BENCHMARK(BM_SortTwoKeysWithFormulas)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_SortThreeKeys(benchmark::State& state) {
  run_sort(state, uint32_t(state.range(0)), false, {key(3), key(1, true), key(2)});
}
BENCHMARK(BM_SortThreeKeys)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_AutoFilterValuesAndCustom(benchmark::State& state) {
  const uint32_t rows = uint32_t(state.range(0));
  model::Workbook published = generated(rows, false);
  model::FilterCriterion::Values values;
  for (uint64_t k = 0; k < 50; k += 2) values.values.push_back(label(k));
  for (uint64_t k = 1; k < 50; k += 2) values.values.push_back("other " + std::to_string(k));
  model::FilterCriterion custom{model::FilterCriterion::Custom{{">", "300"}, std::nullopt, false}};
  model::make_sheet_mut(published.sheets[0]).autofilter =
      model::AutoFilter{core::RangeRef{{0, 0}, {rows - 1, 4}}, {{1, {values}}, {0, custom}}};
  for (auto _ : state) {
    model::Workbook wb = published;
    benchmark::DoNotOptimize(datatools::apply_autofilter(wb, 0));
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_AutoFilterValuesAndCustom)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_AutoFilterEveryColumn(benchmark::State& state) {
  model::Workbook published = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(published.sheets[0]);
  uint64_t seed = 88172645463325252ull;
  for (int i = 0; i < 100'000; ++i)
    model::sheet_set_cell(sheet, uint32_t(next_random(seed) % 1'000'000) + 1,
                          uint32_t(next_random(seed) % 16'384),
                          {core::Value::number(double(i % 100)), nullptr, 0});
  std::vector<model::ColumnFilter> criteria;
  for (uint32_t col = 0; col <= core::kLastCol; ++col)
    criteria.push_back({col, {model::FilterCriterion::Custom{{"<>", "42"}, std::nullopt, false}}});
  sheet.autofilter = model::AutoFilter{core::range_full_sheet(), criteria};
  for (auto _ : state) {
    model::Workbook wb = published;
    benchmark::DoNotOptimize(datatools::apply_autofilter(wb, 0));
  }
}
BENCHMARK(BM_AutoFilterEveryColumn)->Unit(benchmark::kMillisecond);

void BM_RemoveDuplicates(benchmark::State& state) {
  const uint32_t rows = uint32_t(state.range(0));
  const model::Workbook published = generated(rows, false);
  const uint32_t keys[] = {0, 1, 3};
  for (auto _ : state) {
    std::optional<model::Workbook> wb = published;
    auto change = datatools::remove_duplicate_rows(*wb, 0, core::RangeRef{{0, 0}, {rows - 1, 4}}, keys);
    benchmark::DoNotOptimize(change);
    // The application keeps the changed workbook as the document and the
    // old one for undo: freeing the rebuilt bands is no part of the command.
    state.PauseTiming();
    wb.reset();
    change = datatools::DuplicatesChange{};
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_RemoveDuplicates)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_CircleInvalidAgainstList(benchmark::State& state) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  for (uint32_t r = 0; r < 10'000; ++r)
    model::sheet_set_cell(sheet, r, 0, {core::Value::text("item " + std::to_string(r)), nullptr, 0});
  for (uint32_t r = 0; r < 100'000; ++r)
    model::sheet_set_cell(sheet, r, 2, {core::Value::text("ITEM " + std::to_string(r % 12'000)), nullptr, 0});
  model::Validation rule;
  rule.ranges = {core::range_of_columns(2, 2)};
  rule.kind = model::ValidationKind::List;
  rule.f1 = "$A$1:$A$10000";
  rule.show_error = true;
  sheet.validations = {rule};
  for (auto _ : state) {
    // As data.circleInvalid walks the cells of the rule.
    datatools::ValidationChecker checker(wb);
    size_t invalid = 0;
    for (model::CellCursor c(wb.sheets[0]->cells, core::RangeRef{{0, 2}, {99'999, 2}}); !c.done();
         c.advance())
      if (checker.check(0, c.row(), c.col(), c.value().as_text())) ++invalid;
    benchmark::DoNotOptimize(invalid);
  }
}
BENCHMARK(BM_CircleInvalidAgainstList)->Unit(benchmark::kMillisecond);

}  // namespace
