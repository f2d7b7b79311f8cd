// `tessary-cli convert big.xlsx big.pdf` beside LibreOffice's `soffice
// --headless --convert-to pdf` on the same file, each a whole process: the
// PDF export benchmark's 50,000 x 10 sheet (about 1,100 pages) saved by our
// XLSX writer. Target: ours at least 10x faster. Gnumeric is not compared:
// it prints through another page model. The ratios are printed after the runs.
// Measured under a load of 19 on 8 cores: ours 1.21 s of processor time
// (2.47 s wall), LibreOffice 12.4 s (51.7 s wall): 10.3x by processor time,
// 21x by wall clock.

#include <string>

#include "convert_side_by_side.h"
#include "pdf_export_workbook.h"
#include "xlsx/write_xlsx.h"

namespace {

std::string export_package() {
  auto saved = xlsx::write_xlsx_package(bench_pdf::export_book(), xlsx::PackageKind::Xlsx);
  return saved.ok() ? saved->bytes : std::string();
}

bench_convert::Workspace& workspace() {
  static bench_convert::Workspace w(bench_convert::ConvertBench{
      .name = "pdf_convert_bench",
      .what = "a 50,000 x 10 sheet",
      .counter = "rows",
      .count = 50'001,
      .timeout_seconds = 1800,
      .ssconvert_flags = "",
      .make_input = export_package,
      .input_name = "big.xlsx",
      .output = "pdf",
      .with_ssconvert = false,
      .target = "at least 10x",
  });
  return w;
}

const bool registered = bench_convert::register_convert_benchmarks(&workspace);

}  // namespace
