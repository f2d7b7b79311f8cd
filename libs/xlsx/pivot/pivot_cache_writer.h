#pragma once

// Writing pivot tables into a package being saved: per sheet, each pivot
// table's cache is built from the cells as they are now and written as a
// cache definition part (with its records part), the relationships that tie
// the sheet to its pivot table part and that part to its cache are made,
// and the pivot table parts follow once the styles part has given the value
// fields' number formats their ids.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/workbook.h"
#include "xlsx/pivot/pivot_table_writer.h"
#include "xlsx/pivot/written_cache.h"
#include "xlsx/save_package.h"

namespace xlsx {

inline constexpr std::string_view kPivotCacheDefinitionContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.pivotCacheDefinition+xml";
inline constexpr std::string_view kPivotCacheRecordsContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.pivotCacheRecords+xml";
inline constexpr std::string_view kPivotTableContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.pivotTable+xml";

struct PivotWriteEntry {
  std::string part_name;  // xl/pivotTables/pivotTable{M}.xml
  WrittenCache cache;
  size_t sheet = 0;
  size_t pivot = 0;  // within the sheet's pivots
  uint32_t cache_id = 0;
};

// The pivot state of one save. Cache N and pivot table part N are made
// together, so both numbers are equal and run 1, 2, 3 ... over the sheets.
struct PivotWriteContext {
  std::vector<std::pair<uint32_t, std::string>> caches;  // (cacheId, workbook relationship target)
  std::vector<PivotWriteEntry> entries;
  uint32_t table_counter = 0;
};

// Builds the caches of the sheet's pivot tables, writes their records and
// adds the sheet's "pivotTable" relationships; the definitions follow with
// write_pivot_cache_definitions once number formats have their ids. A pivot table whose cache cannot be
// built is left out, named in the notices; its report stays as plain cells.
void write_pivot_cache(PivotWriteContext& context, const model::Workbook& workbook, size_t sheet,
                       PackageParts& parts, RelationshipList& sheet_rels);

// The text of one cache definition part. Each field carries the id the
// styles part gave its number format (built-in ids only without one), so
// that a reader names its items as they were written.
std::string pivot_cache_definition_xml(const WrittenCache& cache, core::DateSystem system,
                                       NumberFormatId number_format_id);
std::string pivot_cache_definition_xml(const WrittenCache& cache, core::DateSystem system);
void write_pivot_cache_definitions(const PivotWriteContext& context, const model::Workbook& workbook,
                                   PackageParts& parts, NumberFormatId number_format_id);

// The text of one records part; the cache must have records.
std::string pivot_cache_records_xml(const WrittenCache& cache);

// The workbook's <pivotCaches> element, adding its relationships; empty
// when no cache was written.
std::string write_pivot_cache_entry(const PivotWriteContext& context, RelationshipList& workbook_rels);

// The distinct number formats of the written pivot tables' value fields, in
// order of first appearance, for the styles part to give ids.
std::vector<std::string> collect_pivot_number_formats(const PivotWriteContext& context,
                                                      const model::Workbook& workbook);

// Adds the pivot table part of every entry whose pivot table still exists.
void write_pivot_table(const std::vector<PivotWriteEntry>& entries, const model::Workbook& workbook,
                       PackageParts& parts, NumberFormatId number_format_id);

}  // namespace xlsx
