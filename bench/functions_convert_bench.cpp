// Converting a generated workbook of text, date, financial and engineering
// formulas to CSV from the command line, end to end: `tessary-cli convert`
// beside LibreOffice's `soffice --headless --convert-to csv` and gnumeric's
// `ssconvert --recalc`, each skipped when missing. Input: 200,000 rows of
// three input cells (a number, a date, a text) and six formulas saved
// without cached values, so every program computes all 1,200,000 of them.
// Target: ours at least 3x faster than each. The ratios are printed after
// the runs.

#include <cstdint>
#include <memory>
#include <string>

#include "convert_side_by_side.h"
#include "model/cell_store.h"
#include "model/workbook.h"
#include "xlsx/write_xlsx.h"

namespace {

constexpr uint32_t kRows = 200'000;
// Each row's formulas, "#" standing for the row number.
const char* const kRowFormulas[] = {
    "LEFT(C#,4)&UPPER(MID(C#,6,3))&LEN(C#)",    "EDATE(B#,3)+YEARFRAC(B#,B#+400,1)",
    "DATEDIF(B#,B#+1000,\"MD\")+WEEKDAY(B#,2)", "PMT(0.05/12,360,A#*100)+FV(0.04/4,40,-A#)",
    "DEC2HEX(MOD(A#,4096))&BITAND(A#,255)",     "IMABS(COMPLEX(A#,3))+CONVERT(A#,\"km\",\"mi\")",
};
constexpr int kFormulaCells = kRows * 6;

std::string generated_package() {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  for (uint32_t r = 0; r < kRows; ++r) {
    const std::string row = std::to_string(r + 1);
    model::cell_store_set(sheet.cells, r, 0, model::Cell{core::Value::number(r % 5000 + 1), nullptr, 0});
    model::cell_store_set(sheet.cells, r, 1, model::Cell{core::Value::number(40000 + r % 9000), nullptr, 0});
    model::cell_store_set(sheet.cells, r, 2,
                          model::Cell{core::Value::text("item " + row + " of the list"), nullptr, 0});
    uint32_t col = 3;
    for (const char* pattern : kRowFormulas) {
      std::string text;
      for (const char* c = pattern; *c; ++c) {
        if (*c == '#') {
          text += row;
        } else {
          text += *c;
        }
      }
      auto formula = model::make_formula(std::move(text));
      model::cell_store_set(sheet.cells, r, col++, model::Cell{core::Value{}, formula, 0});
    }
  }
  auto saved = xlsx::write_xlsx_package(wb, xlsx::PackageKind::Xlsx);
  return saved.ok() ? saved->bytes : std::string();
}

bench_convert::Workspace& workspace() {
  static bench_convert::Workspace w(bench_convert::ConvertBench{
      .name = "functions_convert_bench",
      .what = std::to_string(kFormulaCells) + " formula cells",
      .counter = "formulas",
      .count = double(kFormulaCells),
      .timeout_seconds = 1800,
      .ssconvert_flags = "--recalc ",
      .make_input = generated_package,
  });
  return w;
}

const bool registered = bench_convert::register_convert_benchmarks(&workspace);

}  // namespace
