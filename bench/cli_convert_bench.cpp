// Converting a large XLSX to CSV from the command line, end to end (process
// start, reading, writing): `tessary-cli convert big.xlsx big.csv` beside
// LibreOffice's `soffice --headless --convert-to csv` and gnumeric's
// `ssconvert`, each run in the same process of this benchmark and skipped
// when the program is missing. Input: one sheet of 100,000 rows x 10 cells =
// 1,000,000 cells (numbers, 200,000 distinct shared strings, dates, one
// shared-formula column, a few inline strings and booleans). Target: ours
// at least 3x faster than each. The ratios are printed after the runs.

#include <string>

#include "convert_side_by_side.h"
#include "xlsx_large_workbook.h"

namespace {

bench_convert::Workspace& workspace() {
  static bench_convert::Workspace w(bench_convert::ConvertBench{
      .name = "convert_bench",
      .what = std::to_string(bench_xlsx::kLargeSheetCells) + " cells",
      .counter = "cells",
      .count = double(bench_xlsx::kLargeSheetCells),
      .timeout_seconds = 900,
      .ssconvert_flags = "",
      .make_input = [] { return bench_xlsx::large_workbook_package(); },
  });
  return w;
}

const bool registered = bench_convert::register_convert_benchmarks(&workspace);

}  // namespace
