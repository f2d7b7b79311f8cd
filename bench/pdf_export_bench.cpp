// Exporting a sheet to PDF, and the pieces whose speed bounds it.
//
// Export: 50,000 rows x 10 columns (numbers formatted "#,##0.00", short
// texts, a fill on every tenth row, a bordered bold header) paginated and
// rendered from the open workbook, at 100 % (about 1,100 pages) and fitted
// 1 page wide by 100 tall (about 110 pages). Counters: pages and bytes.
// Fit search: fit 1 x 1 over 1,000,000 rows (the search runs its attempts).
// Measurement: 1,000,000 widths of 10-character texts in the sans face.
// First font use: discovery of the system font folders and four faces.
#include <benchmark/benchmark.h>

#include "model/workbook.h"
#include "page_layout/page_render.h"
#include "page_layout/pagination.h"
#include "pdf/font_files.h"
#include "pdf/font_registry.h"
#include "pdf_export_workbook.h"

namespace {

void export_pdf(benchmark::State& state, page_layout::FitMode fit) {
  const model::Workbook wb = bench_pdf::export_book();
  if (fit != page_layout::FitMode::None)
    model::make_sheet_mut(const_cast<model::Workbook&>(wb).sheets[0]).print.fit_to = {{1, 100}};
  page_layout::PrintArgs args;
  args.fit = fit;
  page_layout::RenderOptions options;
  options.display_name = "big.xlsx";
  size_t pages = 0, bytes = 0;
  for (auto _ : state) {
    auto sheets = page_layout::paginate_sheets(wb, args);
    auto result = page_layout::render_sheets_pdf(wb, sheets.sheets, options);
    if (!result.pdf) {
      state.SkipWithError(result.error.c_str());
      return;
    }
    pages = result.pdf->pages;
    bytes = result.pdf->bytes.size();
    benchmark::DoNotOptimize(result.pdf->bytes.data());
  }
  state.counters["pages"] = double(pages);
  state.counters["bytes"] = double(bytes);
}

void BM_ExportFullSize(benchmark::State& state) { export_pdf(state, page_layout::FitMode::None); }
void BM_ExportFitted(benchmark::State& state) { export_pdf(state, page_layout::FitMode::PageSetup); }
BENCHMARK(BM_ExportFullSize)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportFitted)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FitSearchMillionRows(benchmark::State& state) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& s = model::make_sheet_mut(wb.sheets[0]);
  model::set_cell_value(s, 0, 0, core::Value::number(1));
  model::set_cell_value(s, 999999, 9, core::Value::number(1));
  page_layout::PrintArgs args;
  args.fit = page_layout::FitMode::Sheet;
  for (auto _ : state) {
    auto p = page_layout::paginate_sheet(wb, 0, args, std::nullopt);
    benchmark::DoNotOptimize(p->scale);
  }
}
BENCHMARK(BM_FitSearchMillionRows)->Unit(benchmark::kMillisecond);

void BM_MeasureMillionTexts(benchmark::State& state) {
  auto fonts = pdf::shared_font_registry();
  const std::u32string text = U"Item 12345";
  pdf::face_text_width(*fonts, 0, 11, text);  // the slots load outside the loop
  for (auto _ : state) {
    float total = 0;
    for (int i = 0; i < 1000000; ++i) total += pdf::face_text_width(*fonts, 0, 11, text);
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_MeasureMillionTexts)->Unit(benchmark::kMillisecond);

void BM_FirstFontUse(benchmark::State& state) {
  for (auto _ : state) {
    auto index = std::make_shared<const pdf::FontFileIndex>(pdf::FontFileIndex::scan(pdf::pdf_font_dirs()));
    for (int slot = 0; slot < 4; ++slot) benchmark::DoNotOptimize(pdf::load_font_file(*index, slot));
  }
}
BENCHMARK(BM_FirstFontUse)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
