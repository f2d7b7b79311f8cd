// Every corpus workbook with pivot tables: they read into the model, a save
// names no pivot table as lost, keeps every pivot part, and reading the
// saved file gives the same pivot tables.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/pivot.h"
#include "model/sheet.h"
#include "model/sheet_cells.h"
#include "package/zip/zip_reader.h"
#include "pivot/field_names.h"
#include "pivot/pivot_source.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/write_xlsx.h"

namespace corpus_pivot_test {

namespace fs = std::filesystem;

// The environment variable VARNELL_CORPUS, when set, wins over the directory compiled in through
// VARNELL_CORPUS_DIR, so a run can point at another corpus without a rebuild.
fs::path corpus_dir() {
  if (const char* env = std::getenv("VARNELL_CORPUS")) return fs::path(env);
  return fs::path(VARNELL_CORPUS_DIR);
}

// Binary mode matters: a package is a zip, and a stream that translates line ends would change its
// bytes. A file that cannot be opened comes back as an empty string, not as an error.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Counts the parts by name from the zip directory, without the importer, which gives the test a
// second number to hold the model's count against. Bytes that do not open as a zip count as 0.
size_t pivot_table_parts(const std::string& bytes) {
  auto zip = package::ZipReader::open(bytes, 100'000);
  if (!zip.ok()) return 0;
  size_t count = 0;
  for (const auto& entry : zip->entries()) {
    const std::string_view name = entry.name;
    // "xl/pivotTables/pivotTable1.xml" counts, while its relationships part
    // "xl/pivotTables/_rels/pivotTable1.xml.rels" fails both the prefix and the suffix.
    if (name.starts_with("xl/pivotTables/pivotTable") && name.ends_with(".xml")) ++count;
  }
  return count;
}

// The order is that of the sheets, then of the pivot tables within a sheet. The test relies on it
// when it expects the ids to run 1, 2, 3 along this list.
std::vector<model::PivotTable> all_pivots(const model::Workbook& workbook) {
  std::vector<model::PivotTable> out;
  for (const model::SheetSlot& sheet : workbook.sheets)
    out.insert(out.end(), sheet->pivots.begin(), sheet->pivots.end());
  return out;
}

// The first member in which two pivot tables differ, for the failure message.
std::string pivot_difference(const model::PivotTable& a, const model::PivotTable& b) {
  // Checks run from the top and stop at the first mismatch, so when several members differ the
  // message names the one listed earliest.
  if (a.name != b.name) return "name " + a.name + " / " + b.name;
  if (a.source != b.source) return "source " + a.source + " / " + b.source;
  if (a.anchor != b.anchor) return "anchor";
  if (a.rows != b.rows) return "rows";
  if (a.columns != b.columns) return "columns";
  // Both lists are spelled out, first a's, then b's, each entry as
  // column:name:function:show-as:number format, with "-" for a field that has no number format.
  if (a.values != b.values) {
    std::string text = "values";
    for (const auto* list : {&a.values, &b.values}) {
      text += " /";
      for (const model::PivotValue& v : *list)
        text += " " + v.source_col + ":" + v.name + ":" + std::to_string(int(v.func)) + ":" +
                std::to_string(int(v.show_as)) + ":" + v.number_format.value_or("-");
    }
    return text;
  }
  if (a.filters != b.filters) {
    std::string text = "filters";
    for (const auto* list : {&a.filters, &b.filters}) {
      text += " /";
      for (const model::PivotFilter& f : *list) {
        text += " " + f.source_col + "[";
        // The selection is optional; a filter without one prints empty brackets.
        if (f.selected)
          for (const std::string& label : *f.selected) text += label + ",";
        text += "]";
      }
    }
    return text;
  }
  if (a.layout != b.layout || a.subtotals != b.subtotals || a.subtotals_top != b.subtotals_top)
    return "layout";
  if (a.grand_totals_rows != b.grand_totals_rows || a.grand_totals_cols != b.grand_totals_cols)
    return "grand totals";
  if (a.style != b.style || a.show_headers != b.show_headers) return "style";
  if (a.last_range != b.last_range) return "last range";
  if (a.calculated_fields != b.calculated_fields) return "calculated fields";
  if (a.values_on_rows != b.values_on_rows || a.values_position != b.values_position)
    return "values position";
  // The full comparison closes the list: with all members above equal, what is left is reported as
  // the id. A new member that takes part in operator== needs its own check above, or its
  // difference will be reported as "id" too.
  return a == b ? "" : "id";
}

// What a save can carry of a pivot table read from a file: its caches are
// built anew from the cells, so a value field on a column the source does not
// have (a grouping of items the program does not model) goes, and a filter's
// selection is a set whose order follows the new cache.
model::PivotTable carried(const model::Workbook& workbook, size_t sheet, model::PivotTable pivot) {
  // A field stands once on the axes (a grouping read as its plain column may repeat one).
  std::vector<std::pair<std::string, model::DateGroup>> seen;
  // Rows go before columns and share one `seen` list, so a field on both axes stays on the rows
  // and leaves the columns. The key is the name with the date group: one date column under two
  // different groups keeps both fields.
  for (auto* axis : {&pivot.rows, &pivot.columns})
    std::erase_if(*axis, [&](const model::PivotField& f) {
      // `seen` is captured by reference because the algorithm may copy the predicate; a copy with
      // its own list would miss repeats.
      for (const auto& [name, group] : seen)
        if (group == f.date_group && pivot::field_names_equal(name, f.source_col)) return true;
      seen.emplace_back(f.source_col, f.date_group);
      return false;
    });
  for (model::PivotFilter& filter : pivot.filters)
    if (filter.selected) std::sort(filter.selected->begin(), filter.selected->end());
  std::vector<std::string> names;
  // `sheet` is the sheet the pivot table stands on, while source->sheet is the one holding its
  // data, which may be another. When the source does not resolve, only calculated fields give
  // names, and value fields on plain columns are dropped.
  if (auto source = pivot::resolve_pivot_source(workbook, pivot.source, sheet)) {
    const model::Sheet& data = *workbook.sheets[source->sheet];
    // The first row of the source holds the headers, and the end column is inclusive: columns 1 to
    // 3 give three names.
    for (uint32_t c = source->range.start.col; c <= source->range.end.col; ++c)
      names.push_back(pivot::pivot_value_label(model::cell_value(data, source->range.start.row, c)));
  }
  for (const model::PivotCalcField& calc : pivot.calculated_fields) names.push_back(calc.name);
  // Names are matched by field_names_equal, the same rule as for the axes above, not by plain
  // string equality.
  std::erase_if(pivot.values, [&](const model::PivotValue& v) {
    return std::none_of(names.begin(), names.end(),
                        [&](const std::string& n) { return pivot::field_names_equal(n, v.source_col); });
  });
  return pivot;
}

// Walks in the same order as all_pivots. `carried` takes its pivot table by value, so the workbook
// itself is not trimmed and can still be saved afterwards.
std::vector<model::PivotTable> carried_pivots(const model::Workbook& workbook) {
  std::vector<model::PivotTable> out;
  for (size_t s = 0; s < workbook.sheets.size(); ++s)
    for (const model::PivotTable& pivot : workbook.sheets[s]->pivots)
      out.push_back(carried(workbook, s, pivot));
  return out;
}

// Takes the parts with "pivot" anywhere in the path, relationships included, in zip order, so
// comparing two lists also compares the order of the parts. A part that cannot be read stays in
// the list with an empty text.
std::vector<std::pair<std::string, std::string>> pivot_parts_text(const std::string& bytes) {
  std::vector<std::pair<std::string, std::string>> out;
  auto zip = package::ZipReader::open(bytes, 100'000);
  if (!zip.ok()) return out;
  for (size_t i = 0; i < zip->entries().size(); ++i) {
    const std::string& name = zip->entries()[i].name;
    if (name.find("pivot") == std::string::npos) continue;
    auto data = zip->read(i, 1u << 30);
    out.emplace_back(name, data.ok() ? std::string(*data) : std::string());
  }
  return out;
}

// The count is written out by hand, so an importer and a part count that both miss a table still
// fail against it.
struct Sample {
  const char* path;
  size_t pivots;  // every pivot table of the file
};

TEST(CorpusPivots, ReadSavedAndReadBackAlike) {
  const Sample samples[] = {
      {"calamine/pivots.xlsx", 5},
      {"poi/xlsx/ExcelPivotTableSample.xlsx", 2},
      {"phpspreadsheet/xlsx/PivotTableSimple.xlsx", 1},
      {"sheetjs/stress/pivot_table_test.xlsm", 3},
      {"sheetjs/stress/pivot_table_named_range.xlsx", 3},
      {"sheetjs/stress/formula_stress_test.xlsx", 1},
      {"poi/xlsx/WithChartSheet.xlsx", 5},
  };
  size_t seen = 0;
  for (const Sample& sample : samples) {
    const fs::path path = corpus_dir() / sample.path;
    // Files are skipped one by one, so a partial corpus still tests what it has; the test as a
    // whole is skipped only when none was found.
    if (!fs::exists(path)) continue;
    ++seen;
    const std::string bytes = read_file(path);
    auto first = xlsx::import_xlsx(bytes);
    ASSERT_TRUE(first.ok()) << sample.path;
    const std::vector<model::PivotTable> read = all_pivots(first->workbook);
    EXPECT_EQ(read.size(), sample.pivots) << sample.path;
    // Compares the model with the package itself: one pivot table read for each pivot table part.
    EXPECT_EQ(read.size(), pivot_table_parts(bytes)) << sample.path;
    // Ids are numbered from 1 across the whole workbook, not per sheet: five tables get 1 to 5.
    for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i].id, i + 1) << sample.path;

    auto saved = xlsx::write_xlsx_package(first->workbook, xlsx::PackageKind::Xlsx);
    ASSERT_TRUE(saved.ok()) << sample.path;
    for (const std::string& notice : saved->notices)
      EXPECT_EQ(notice.find("pivot"), std::string::npos) << sample.path << ": " << notice;
    EXPECT_EQ(pivot_table_parts(saved->bytes), pivot_table_parts(bytes)) << sample.path;

    auto second = xlsx::import_xlsx(saved->bytes);
    ASSERT_TRUE(second.ok()) << sample.path;
    // Both sides go through `carried`, because the tables as first read may hold fields a save
    // cannot carry; trimming just one side would report those as differences.
    const std::vector<model::PivotTable> want = carried_pivots(first->workbook);
    const std::vector<model::PivotTable> back = carried_pivots(second->workbook);
    // Must stop here on a mismatch, since the loop below indexes `back` by the size of `want`.
    ASSERT_EQ(back.size(), want.size()) << sample.path;
    for (size_t i = 0; i < want.size(); ++i)
      EXPECT_EQ(pivot_difference(back[i], want[i]), "") << sample.path << " pivot " << i;

    // Saving what was read back writes the same pivot parts again.
    auto again = xlsx::write_xlsx_package(second->workbook, xlsx::PackageKind::Xlsx);
    ASSERT_TRUE(again.ok()) << sample.path;
    // The second save is held against the first save, not against the corpus file, whose parts
    // another program may have laid out differently.
    EXPECT_EQ(pivot_parts_text(again->bytes), pivot_parts_text(saved->bytes)) << sample.path;
  }
  if (seen == 0) GTEST_SKIP() << "corpus not present";
}

}  // namespace corpus_pivot_test
