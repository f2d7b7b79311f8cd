// Pivot parts. Reading: a cache definition of 10 fields holding 100,000
// shared items each (1,000,000 labels), which the reader streams item by
// item. Writing: the definition part of a pivot table whose row and column
// fields hold 100,000 items each.

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "xlsx/import_context.h"
#include "xlsx/package_writer.h"
#include "xlsx/pivot/pivot_cache_reader.h"
#include "xlsx/pivot/pivot_table_writer.h"

namespace {

constexpr int kFields = 10;
constexpr int kItems = 100'000;

const std::string& package_bytes() {
  static const std::string bytes = [] {
    std::string part =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<pivotCacheDefinition "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><cacheSource type=\"worksheet\">"
        "<worksheetSource ref=\"A1:J100001\" sheet=\"Data\"/></cacheSource><cacheFields count=\"10\">";
    for (int f = 0; f < kFields; ++f) {
      part += "<cacheField name=\"F" + std::to_string(f) + "\" numFmtId=\"0\"><sharedItems count=\"100000\">";
      for (int i = 0; i < kItems; ++i)
        part += (i % 2 ? "<n v=\"" : "<s v=\"item ") + std::to_string(i) + "\"/>";
      part += "</sharedItems></cacheField>";
    }
    part += "</cacheFields></pivotCacheDefinition>";
    xlsx::PackageWriter writer;
    xlsx::add_part(writer, "xl/pivotCache/pivotCacheDefinition1.xml", std::nullopt, std::move(part));
    return std::move(xlsx::write_package(std::move(writer))).value();
  }();
  return bytes;
}

void BM_ReadCacheDefinition(benchmark::State& state) {
  const std::string& bytes = package_bytes();
  for (auto _ : state) {
    xlsx::ImportContext context(std::move(xlsx::open_package(bytes)).value());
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
    fields[f].source = true;
    if (f < 2)
      for (int i = 0; i < kItems; ++i) fields[f].items.push_back("item " + std::to_string(i));
  }
  model::PivotTable table = model::pivot_table_default();
  table.rows = {model::PivotField{"F0", model::SortOrder::None, model::DateGroup::None, {}}};
  table.columns = {model::PivotField{"F1", model::SortOrder::None, model::DateGroup::None, {}}};
  table.values = {
      model::PivotValue{"F2", model::AggFunc::Sum, "Sum of F2", model::ShowAs::Normal, std::nullopt}};
  xlsx::PivotPartInput input{&table, 1, 0, &fields, {0u, 1u}};
  auto no_ids = [](std::string_view) -> std::optional<uint32_t> { return std::nullopt; };
  for (auto _ : state) {
    std::string part = xlsx::pivot_table_part_xml(input, no_ids);
    benchmark::DoNotOptimize(part);
  }
}
BENCHMARK(BM_WritePivotTablePart)->Unit(benchmark::kMillisecond);

}  // namespace
