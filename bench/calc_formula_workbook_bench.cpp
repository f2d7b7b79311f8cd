// Opening and recalculating the formula-heavy workbook (formula_workbook.h:
// 100,000 order rows, 900,000 formulas; VARNELL_FORMULA_ROWS changes the
// row count). BM_OpenWithoutValues imports the file written without cached
// values and computes every formula (targets: under 3 s on one core, peak
// resident under 400 MB); BM_OpenWithValues opens the same workbook saved
// by us with every value cached, which must compute nothing (target: under
// 2 s); BM_ImportWithValues and BM_ImportWithoutValues time the import
// alone; BM_FullRecalc recomputes all formulas of the open workbook (target:
// under 1 s); BM_LoadedValuesStand tells that the stored values of the
// opened workbook stand, on one thread and on all; BM_Vlookup100kInto1kTable
// and BM_Sumifs100kOver100kRows time a recalculation of many lookups and
// criteria sums, BM_Sumifs100OverMillionRows one of criteria sums over a
// million rows, and BM_WholeColumnCounts one of COUNTIF and COUNTIFS over
// whole columns;
// BM_MillionSimpleFormulasMemory the memory of 1,000,000 simple formulas.
// When VARNELL_SOFFICE is set (e.g. to "soffice"),
// BM_LibreOfficeConvert times that program's headless open, recalculation
// and save of the file without values, side by side. The peak resident size
// of the process is printed as peak_rss_mb.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "allocated_bytes.h"
#include "calc/calc_state.h"
#include "calc/loaded_values.h"
#include "calc/recalc.h"
#include "formula_workbook.h"
#include "model/formula_sharing.h"
#include "model/formula_tree.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/write_xlsx.h"

namespace {

int order_rows() {
  const char* env = std::getenv("VARNELL_FORMULA_ROWS");
  const int n = env ? std::atoi(env) : 0;
  return n > 0 ? n : bench_formulas::kDefaultOrderRows;
}

const std::string& bytes_without_values() {
  static const std::string bytes = bench_formulas::formula_workbook_package(order_rows());
  return bytes;
}

model::Workbook open_workbook(const std::string& bytes, calc::CalcState& state) {
  auto imported = xlsx::import_xlsx(bytes);
  if (!imported.ok()) std::abort();
  model::Workbook wb = std::move(imported->workbook);
  state = calc::new_calc_state();
  (void)calc::recalc_after_load(state, wb);
  return wb;
}

const std::string& bytes_with_values() {
  static const std::string bytes = bench_formulas::formula_workbook_with_values(bytes_without_values());
  return bytes;
}

double peak_rss_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

// With VARNELL_FORMULA_WORKBOOK_DIR set, both files are written there
// (orders.xlsx without values, orders-values.xlsx with them) for other
// programs to open side by side.
void write_files_if_asked() {
  const char* dir = std::getenv("VARNELL_FORMULA_WORKBOOK_DIR");
  if (dir == nullptr) return;
  const auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream out(std::string(dir) + "/" + name, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
  };
  write("orders.xlsx", bytes_without_values());
  write("orders-values.xlsx", bytes_with_values());
}

void set_counters(benchmark::State& state, uint64_t evaluated) {
  state.counters["formulas"] = double(order_rows()) * bench_formulas::kFormulasPerRow;
  state.counters["evaluated"] = double(evaluated);
  state.counters["peak_rss_mb"] = peak_rss_mb();
}

// Opens the package as a file open does, reporting how many cells it computed.
void open_package(benchmark::State& state, const std::string& bytes) {
  uint64_t evaluated = 0;
  for (auto _ : state) {
    calc::CalcState calc;
    model::Workbook wb = open_workbook(bytes, calc);
    evaluated = calc.evaluated_count;
    benchmark::DoNotOptimize(wb);
  }
  set_counters(state, evaluated);
  state.counters["zip_mb"] = double(bytes.size()) / 1e6;
}

void BM_OpenWithoutValues(benchmark::State& state) { open_package(state, bytes_without_values()); }
BENCHMARK(BM_OpenWithoutValues)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpenWithValues(benchmark::State& state) {
  write_files_if_asked();
  open_package(state, bytes_with_values());
}
BENCHMARK(BM_OpenWithValues)->Unit(benchmark::kMillisecond)->Iterations(1);

// The import alone of each file, for comparison: what an open does before
// it computes.
void import_package(benchmark::State& state, const std::string& bytes) {
  for (auto _ : state) {
    auto imported = xlsx::import_xlsx(bytes);
    if (!imported.ok()) state.SkipWithError("import failed");
    benchmark::DoNotOptimize(imported);
  }
  set_counters(state, 0);
}
void BM_ImportWithValues(benchmark::State& state) { import_package(state, bytes_with_values()); }
BENCHMARK(BM_ImportWithValues)->Unit(benchmark::kMillisecond)->Iterations(1);
void BM_ImportWithoutValues(benchmark::State& state) { import_package(state, bytes_without_values()); }
BENCHMARK(BM_ImportWithoutValues)->Unit(benchmark::kMillisecond)->Iterations(3);

// Whether the stored values of the opened workbook stand (an open that
// computes nothing asks it), on one thread and on every processor (0).
void BM_LoadedValuesStand(benchmark::State& state) {
  auto imported = xlsx::import_xlsx(bytes_with_values());
  if (!imported.ok()) {
    state.SkipWithError("import failed");
    return;
  }
  const model::Workbook& wb = imported->workbook;
  bool stands = false;
  for (auto _ : state) stands = calc::loaded_values_stand(wb, unsigned(state.range(0)));
  if (!stands) state.SkipWithError("the stored values should stand");
  set_counters(state, 0);
}
BENCHMARK(BM_LoadedValuesStand)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FullRecalc(benchmark::State& state) {
  calc::CalcState calc;
  model::Workbook wb = open_workbook(bytes_without_values(), calc);
  for (auto _ : state) {
    (void)calc::recalc_all(calc, wb);
  }
  set_counters(state, calc.evaluated_count);
}
BENCHMARK(BM_FullRecalc)->Unit(benchmark::kMillisecond)->Iterations(2);

// A workbook of `formulas` formula cells in column A of the first sheet,
// built by `text(row)` (1-based), over a second sheet filled by `fill`.
template <class Text, class Fill>
model::Workbook formula_sheet(int formulas, Text text, Fill fill) {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.push_back(model::SheetSlot(model::sheet_new("T")));
  fill(model::make_sheet_mut(wb.sheets[1]));
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  for (int r = 1; r <= formulas; ++r)
    model::sheet_set_cell(sheet, uint32_t(r - 1), 0,
                          model::Cell{{}, model::make_formula(model::formula_from_text(text(r)))});
  return wb;
}

void put_number(model::Sheet& sheet, uint32_t row, uint32_t col, double x) {
  model::sheet_set_cell(sheet, row, col, model::Cell{core::Value::number(x), nullptr, 0});
}

// 100,000 VLOOKUP(key, T, 2, FALSE) into one 1,000-row table (target: under
// 20 ms for the recalculation). With warm=1 the formulas were computed once
// before, as in every recalculation after an edit; with warm=0 each timed
// recalculation is the workbook's first after its index was built and the
// programs compiled with it, as after opening a file without values or a
// structural edit.
void BM_Vlookup100kInto1kTable(benchmark::State& state) {
  const bool warm = state.range(0) != 0;
  const auto lookups = [] {
    return formula_sheet(
        100'000,
        [](int r) { return "=VLOOKUP(" + std::to_string(r * 7919 % 1000 + 1) + ",T!$A$1:$B$1000,2,FALSE)"; },
        [](model::Sheet& t) {
          for (uint32_t r = 0; r < 1000; ++r) {
            put_number(t, r, 0, r + 1);
            put_number(t, r, 1, (r + 1) * 1.5);
          }
        });
  };
  model::Workbook wb = lookups();
  calc::CalcState calc = calc::new_calc_state();
  calc::rebuild_dependency_index(calc, wb, calc::RebuiltPrograms::Compile);
  if (warm) (void)calc::recalc_all(calc, wb);
  for (auto _ : state) {
    if (!warm) {
      state.PauseTiming();
      wb = lookups();
      calc = calc::new_calc_state();
      calc::rebuild_dependency_index(calc, wb, calc::RebuiltPrograms::Compile);
      state.ResumeTiming();
    }
    (void)calc::recalc_all(calc, wb);
  }
  state.counters["evaluated"] = double(calc.evaluated_count);
}
BENCHMARK(BM_Vlookup100kInto1kTable)
    ->ArgName("warm")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// 100,000 SUMIFS over 100,000 rows with two criteria (target: under 1 s).
void BM_Sumifs100kOver100kRows(benchmark::State& state) {
  model::Workbook wb = formula_sheet(
      100'000,
      [](int r) {
        return "=SUMIFS(T!$C$1:$C$100000,T!$A$1:$A$100000," + std::to_string(r % 50) +
               ",T!$B$1:$B$100000,\">=\"&" + std::to_string(r % 20) + ")";
      },
      [](model::Sheet& t) {
        for (uint32_t r = 0; r < 100'000; ++r) {
          put_number(t, r, 0, r % 50);
          put_number(t, r, 1, r % 37);
          put_number(t, r, 2, r * 0.25);
        }
      });
  calc::CalcState calc = calc::new_calc_state();
  calc::rebuild_dependency_index(calc, wb);
  for (auto _ : state) (void)calc::recalc_all(calc, wb);
  state.counters["evaluated"] = double(calc.evaluated_count);
}
BENCHMARK(BM_Sumifs100kOver100kRows)->Unit(benchmark::kMillisecond)->Iterations(2);

// 100 SUMIFS with two criteria, each its own, over 1,000,000 rows: every
// call reads the whole columns. With computed=1 the summed column is itself
// formulas of the round (=B+0.25, filled down), which the first call
// computes before it reads them; the recalculation times those too.
void BM_Sumifs100OverMillionRows(benchmark::State& state) {
  constexpr uint32_t kRows = 1'000'000;
  const bool computed = state.range(0) != 0;
  const model::Formula first = model::formula_from_text("=B1+0.25");
  model::Workbook wb = formula_sheet(
      100,
      [](int r) {
        return "=SUMIFS(T!$C$1:$C$1000000,T!$A$1:$A$1000000," + std::to_string(r % 50) +
               ",T!$B$1:$B$1000000,\">=\"&" + std::to_string(r % 20) + ")";
      },
      [&](model::Sheet& t) {
        for (uint32_t r = 0; r < kRows; ++r) {
          put_number(t, r, 0, r % 50);
          put_number(t, r, 1, r % 37);
          if (computed)
            model::sheet_set_cell(t, r, 2,
                                  model::Cell{{}, model::make_formula(model::formula_moved_by(first, r, 0))});
          else
            put_number(t, r, 2, r * 0.25);
        }
      });
  calc::CalcState calc = calc::new_calc_state();
  calc::rebuild_dependency_index(calc, wb);
  for (auto _ : state) (void)calc::recalc_all(calc, wb);
  const core::Value last = model::cell_value(*wb.sheets[0], 99, 0);
  if (!last.is_number() || last.as_number() <= 0) state.SkipWithError("the last SUMIFS computed no sum");
  state.counters["evaluated"] = double(calc.evaluated_count);
}
BENCHMARK(BM_Sumifs100OverMillionRows)
    ->ArgName("computed")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// 200 COUNTIF (pairs=0) or COUNTIFS with two pairs (pairs=1) over whole
// columns of a sheet used to 100,000 rows, each call with its own criteria
// so that none answers another: the blank cells below the used rows are
// counted, never visited.
void BM_WholeColumnCounts(benchmark::State& state) {
  constexpr uint32_t kRows = 100'000;
  const bool pairs = state.range(0) != 0;
  model::Workbook wb = formula_sheet(
      200,
      [&](int r) {
        if (!pairs) return "=COUNTIF(T!$A:$A,\"<>" + std::to_string(r) + "\")";
        return "=COUNTIFS(T!$A:$A,\"<>" + std::to_string(r % 50) +
               "\",T!$B:$B,\">=" + std::to_string(r / 50) + "\")";
      },
      [](model::Sheet& t) {
        for (uint32_t r = 0; r < kRows; ++r) {
          put_number(t, r, 0, r % 50);
          put_number(t, r, 1, r % 37);
        }
      });
  calc::CalcState calc = calc::new_calc_state();
  calc::rebuild_dependency_index(calc, wb);
  for (auto _ : state) (void)calc::recalc_all(calc, wb);
  const core::Value last = model::cell_value(*wb.sheets[0], 199, 0);
  if (!last.is_number()) state.SkipWithError("the last count is not a number");
  state.counters["last_count"] = last.is_number() ? last.as_number() : 0;
  state.counters["evaluated"] = double(calc.evaluated_count);
}
BENCHMARK(BM_WholeColumnCounts)
    ->ArgName("pairs")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

size_t resident_bytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return size_t(resident) * size_t(sysconf(_SC_PAGESIZE));
}

// The allocated growth from writing `count` numbers into column B beside
// `count` numbers in column A.
double number_column_growth(uint32_t count) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  for (uint32_t r = 0; r < count; ++r) put_number(sheet, r, 0, r);
  const size_t before = allocated_bytes();
  for (uint32_t r = 0; r < count; ++r) put_number(sheet, r, 1, r * 2.0 + 1);
  return double(allocated_bytes()) - double(before);
}

// The memory of 1,000,000 formulas =An*2+1 entered beside their numbers
// (target: under 64 MB beyond the values): the growth of allocated bytes
// from adding the formula cells, printed as formulas_mb and
// bytes_per_formula; resident_mb is the growth of the resident size. With
// filled=1 the column is filled from its first formula, as filling or a
// file's shared formula gives it (every cell shares the first cell's tree),
// and is then computed once, checked against the expected last value; with
// filled=0 each formula is typed into its cell, taking the tree of the one
// above as typing gives it. The growth from writing 1,000,000 plain numbers
// into the same column of a like sheet is measured the same way and taken
// off, leaving what the formulas cost beyond their values: beyond_values_mb
// and beyond_values_per_formula.
void BM_MillionSimpleFormulasMemory(benchmark::State& state) {
  constexpr uint32_t kFormulas = 1'000'000;
  const bool filled = state.range(0) != 0;
  double growth = 0, resident_growth = 0, values_growth = 0;
  for (auto _ : state) {
    state.PauseTiming();
    values_growth = number_column_growth(kFormulas);
    state.ResumeTiming();
    model::Workbook wb = model::new_workbook_model();
    model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
    for (uint32_t r = 0; r < kFormulas; ++r) put_number(sheet, r, 0, r);
    const model::Formula first = model::formula_from_text("=A1*2+1");
    const size_t before = allocated_bytes();
    const size_t resident_before = resident_bytes();
    for (uint32_t r = 0; r < kFormulas; ++r) {
      model::Formula f = filled ? model::formula_moved_by(first, r, 0)
                                : model::formula_from_text("=A" + std::to_string(r + 1) + "*2+1");
      if (!filled) model::share_tree_with_cell_above(sheet.cells, r, 1, f);
      model::sheet_set_cell(sheet, r, 1, model::Cell{{}, model::make_formula(std::move(f))});
    }
    growth = double(allocated_bytes()) - double(before);
    resident_growth = double(resident_bytes()) - double(resident_before);
    if (filled) {
      state.PauseTiming();
      calc::CalcState calc = calc::new_calc_state();
      (void)calc::rebuild_and_recalc_all(calc, wb);
      const core::Value last = model::cell_value(*wb.sheets[0], kFormulas - 1, 1);
      if (!last.is_number() || last.as_number() != double(kFormulas - 1) * 2 + 1)
        state.SkipWithError("the filled column computed a wrong value");
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(wb);
  }
  state.counters["formulas_mb"] = growth / 1e6;
  state.counters["bytes_per_formula"] = growth / kFormulas;
  state.counters["resident_mb"] = resident_growth / 1e6;
  state.counters["beyond_values_mb"] = (growth - values_growth) / 1e6;
  state.counters["beyond_values_per_formula"] = (growth - values_growth) / kFormulas;
}
BENCHMARK(BM_MillionSimpleFormulasMemory)
    ->ArgName("filled")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The other program's open + recalculation + save of the file without
// values, run as a child process; skipped unless VARNELL_SOFFICE names it.
void BM_LibreOfficeConvert(benchmark::State& state) {
  const char* soffice = std::getenv("VARNELL_SOFFICE");
  if (soffice == nullptr) {
    state.SkipWithError("VARNELL_SOFFICE not set");
    return;
  }
  const std::string dir = "/tmp/varnell-formula-bench";
  const std::string in = dir + "/orders.xlsx";
  (void)std::system(("mkdir -p " + dir + "/out").c_str());
  {
    std::ofstream out(in, std::ios::binary);
    out.write(bytes_without_values().data(), std::streamsize(bytes_without_values().size()));
  }
  const std::string command = std::string(soffice) + " --headless --calc --convert-to xlsx --outdir " + dir +
                              "/out " + in + " >/dev/null 2>&1";
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("the conversion failed");
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
}
BENCHMARK(BM_LibreOfficeConvert)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
