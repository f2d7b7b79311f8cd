// Pivot parts. Reading: a cache definition of 10 fields holding 100,000
// shared items each (1,000,000 labels), which the reader streams item by
// item. Writing: the definition part of a pivot table whose row and column
// fields hold 100,000 items each, and the caches of pivot tables over 200,000
// rows of 10 columns (2,000,000 record values, the most written) and over
// 1,000,000 rows (no records), built from the cells and written.

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "model/sheet.h"
#include "model/workbook.h"
#include "xlsx/import_context.h"
#include "xlsx/pivot/pivot_cache_reader.h"
#include "xlsx/pivot/pivot_cache_writer.h"
#include "xlsx/pivot/pivot_table_writer.h"
#include "xlsx/pivot/written_cache.h"
#include "xlsx/save_package.h"

namespace {

// Three benchmarks time pivot parts: reading a cache definition, writing a table definition, and
// building a cache from cells and writing it. The reader gets a package holding just the one
// definition part, built once and addressed by its path. The table writer is fed hand-made cache
// fields, so no cells are involved. The cache writer instead starts from a full workbook made by
// source_workbook, with the pivot on one sheet and its records on another.
constexpr int kFields = 10;
constexpr int kItems = 100'000;

const std::string& package_bytes() {
  static const std::string bytes = [] {
    // The counts and the range in this text are literals that have to agree with kFields and
    // kItems: 10 fields give columns A to J, and 100,000 items under a header row end at row
    // 100001.
    std::string part =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<pivotCacheDefinition "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><cacheSource type=\"worksheet\">"
        "<worksheetSource ref=\"A1:J100001\" sheet=\"Data\"/></cacheSource><cacheFields count=\"10\">";
    for (int f = 0; f < kFields; ++f) {
      part += "<cacheField name=\"F" + std::to_string(f) + "\" numFmtId=\"0\"><sharedItems count=\"100000\">";
      // Text and number items alternate, so 0 gives an s element with "item 0" and 1 gives an n
      // element with "1". Every field repeats the same 100,000 items.
      for (int i = 0; i < kItems; ++i)
        part += (i % 2 ? "<n v=\"" : "<s v=\"item ") + std::to_string(i) + "\"/>";
      part += "</sharedItems></cacheField>";
    }
    part += "</cacheFields></pivotCacheDefinition>";
    xlsx::PackageWriter writer;
    xlsx::add_part(writer, "xl/pivotCache/pivotCacheDefinition1.xml", std::nullopt, std::move(part));
    return std::move(package::write_package(std::move(writer))).value();
  }();
  return bytes;
}

void BM_ReadCacheDefinition(benchmark::State& state) {
  const std::string& bytes = package_bytes();
  for (auto _ : state) {
    // The package is opened again for each pass, so opening it is part of the measured time.
    xlsx::ImportContext context(std::move(package::open_package(bytes)).value());
    auto cache =
        xlsx::read_pivot_cache_definition(context, "xl/pivotCache/pivotCacheDefinition1.xml", "Data");
    if (!cache || cache->fields.size() != kFields) state.SkipWithError("cache not read");
    benchmark::DoNotOptimize(cache);
  }
}
BENCHMARK(BM_ReadCacheDefinition)->Unit(benchmark::kMillisecond);

void BM_WritePivotTablePart(benchmark::State& state) {
  std::vector<xlsx::WrittenCacheField> fields(3);
  for (int f = 0; f < 3; ++f) {
    fields[f].name = "F" + std::to_string(f);
    fields[f].source_column = uint32_t(f);
    // F0 and F1, the row and column fields, are indexed and get 100,000 shared items each. F2, the
    // value field, is not indexed and its list stays empty.
    fields[f].indexed = f < 2;
    if (f < 2)
      for (int i = 0; i < kItems; ++i)
        fields[f].shared_items.push_back(core::Value::text("item " + std::to_string(i)));
  }
  model::PivotTable table = model::pivot_table_default();
  table.rows = {model::PivotField{"F0", model::SortOrder::None, model::DateGroup::None, {}}};
  table.columns = {model::PivotField{"F1", model::SortOrder::None, model::DateGroup::None, {}}};
  table.values = {
      model::PivotValue{"F2", model::AggFunc::Sum, "Sum of F2", model::ShowAs::Normal, std::nullopt}};
  // The input points at table and fields instead of owning them, so both must outlive the loop and
  // stay unchanged in it.
  xlsx::PivotPartInput input{&table, 1, 0, &fields, {0u, 1u}};
  // The callback answers nullopt for whatever it is asked, so the writer gets no id from it.
  auto no_ids = [](std::string_view) -> std::optional<uint32_t> { return std::nullopt; };
  for (auto _ : state) {
    std::string part = xlsx::pivot_table_part_xml(input, no_ids);
    benchmark::DoNotOptimize(part);
  }
}
BENCHMARK(BM_WritePivotTablePart)->Unit(benchmark::kMillisecond);

// A Data sheet of `rows` records under a header row: a region among 50, a
// product among 1,000, a date, and seven number columns.
model::Workbook source_workbook(uint32_t rows) {
  model::Workbook wb = model::new_workbook_model();
  // Clearing the sheets the new model may start with puts Report at index 0 and Data at index 1.
  // The code below reaches both by those positions.
  wb.sheets.clear();
  wb.sheets.emplace_back(model::sheet_new("Report"));
  wb.sheets.emplace_back(model::sheet_new("Data"));
  std::vector<model::TakenCell> cells;
  cells.reserve(size_t(rows + 1) * 10);
  const char* headers[] = {"Region", "Product", "Date", "N1", "N2", "N3", "N4", "N5", "N6", "N7"};
  for (uint32_t c = 0; c < 10; ++c) cells.push_back({0, c, {core::Value::text(headers[c]), nullptr, 0}});
  // The labels are formatted once here and copied into the cells, which keeps string building out
  // of the row loop.
  std::vector<core::Value> regions, products;
  for (int i = 0; i < 50; ++i) regions.push_back(core::Value::text("Region " + std::to_string(i)));
  for (int i = 0; i < 1000; ++i) products.push_back(core::Value::text("Product " + std::to_string(i)));
  // Cells are pushed row by row and, within a row, by rising column, because the merge below takes
  // its cells already sorted.
  for (uint32_t r = 1; r <= rows; ++r) {
    cells.push_back({r, 0, {regions[r % 50], nullptr, 0}});
    // 7 and 1,000 have no common factor, so any 1,000 consecutive rows reach every product: row 1
    // takes product 7 and row 143 takes product 1, from 1001 % 1000.
    cells.push_back({r, 1, {products[(r * 7) % 1000], nullptr, 0}});
    // The values cycle through 700 consecutive days, 45000 to 45699. As spreadsheet date serials
    // they touch three calendar years, so grouping by years leaves few columns.
    cells.push_back({r, 2, {core::Value::number(45000 + r % 700), nullptr, 0}});
    // The numbers are quarters from 0 to 249, as 996 / 4 is the largest. Row 1 in column 3 holds
    // 0.75.
    for (uint32_t c = 3; c < 10; ++c)
      cells.push_back({r, c, {core::Value::number(double((r * c) % 997) / 4), nullptr, 0}});
  }
  model::cell_store_merge_sorted(model::make_sheet_mut(wb.sheets[1]).cells, cells);
  model::PivotTable pivot = model::pivot_table_default();
  // Whole columns are named, so the same source text fits any row count.
  pivot.source = "Data!$A:$J";
  pivot.rows = {model::PivotField{"Region", model::SortOrder::Asc, model::DateGroup::None, {}}};
  pivot.columns = {model::PivotField{"Date", model::SortOrder::Asc, model::DateGroup::Years, {}}};
  pivot.values = {
      model::PivotValue{"N1", model::AggFunc::Sum, "Sum of N1", model::ShowAs::Normal, std::nullopt}};
  model::make_sheet_mut(wb.sheets[0]).pivots = {pivot};
  return wb;
}

void BM_BuildAndWritePivotCache(benchmark::State& state) {
  const model::Workbook wb = source_workbook(uint32_t(state.range(0)));
  for (auto _ : state) {
    // Parts, relationships and context are new on each pass, so the check for one entry counts
    // this pass alone.
    xlsx::PackageParts parts;
    package::RelationshipList rels;
    xlsx::PivotWriteContext context;
    xlsx::write_pivot_cache(context, wb, 0, parts, rels);
    if (context.entries.size() != 1) state.SkipWithError("no cache written");
    benchmark::DoNotOptimize(parts);
  }
}
// The larger argument is 999,999 because the header adds a row, which makes 1,000,000 rows on the
// sheet. The smaller gives 200,000 x 10 = 2,000,000 record values.
BENCHMARK(BM_BuildAndWritePivotCache)->Arg(200'000)->Arg(999'999)->Unit(benchmark::kMillisecond);

}  // namespace
