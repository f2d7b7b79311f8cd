#pragma once

// The cache of a pivot table as a save writes it, built anew from the cells
// of its source every time: one field per source column (with a unique
// name, the kinds of values it holds and its distinct values), the date
// group fields and calculated fields the pivot table asks for, and the
// records text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/value.h"
#include "model/pivot.h"
#include "model/workbook.h"

namespace xlsx {

// A source larger than this many cells (header row included) gets no cache.
inline constexpr uint64_t kMaxPivotSourceCells = 10'000'000;
// Records are written only up to this many values (rows times source fields).
inline constexpr uint64_t kMaxPivotRecordValues = 2'000'000;
// A field keeps at most this many distinct values.
inline constexpr size_t kMaxWrittenSharedItems = 1'048'576;

struct CacheDateGrouping {
  std::optional<uint32_t> parent;  // the next coarser group field on the same column
  uint32_t base = 0;               // the field of the grouped column
  double start = 0;                // the whole day of the smallest date
  double end = 0;                  // the day after the whole day of the largest
  model::DateGroup group = model::DateGroup::None;
  std::vector<std::string> items;
};

struct WrittenCacheField {
  std::optional<CacheDateGrouping> grouping;
  std::string name;
  std::optional<uint32_t> source_column;  // offset in the source range; set on database fields
  std::optional<std::string> formula;     // a calculated field's, without "="
  double min = 0;                         // meaningful with `number`
  double max = 0;
  bool blank = false;
  bool text = false;
  bool number = false;
  bool fraction = false;  // a number with a fractional part, or not finite
  bool boolean = false;
  bool error = false;
  bool long_text = false;                 // a text of more than 255 characters
  std::vector<core::Value> shared_items;  // distinct values in order of first appearance
  // The number format of the source column's first data row, and the
  // workbook's date system: numbers are named with them, as in a report.
  std::string format_code = "General";
  core::DateSystem date_system = core::DateSystem::D1900;
  bool indexed = false;  // written with its shared items; records refer to them by position
};

struct WrittenCache {
  std::vector<WrittenCacheField> fields;
  // The field each row field, then each column field, of the pivot table uses.
  std::vector<std::optional<uint32_t>> axis_mapping;
  std::string source_element;  // <worksheetSource .../>
  uint64_t record_count = 0;
  std::optional<std::string> records;  // the <r> elements; none when too many
  bool records_written = false;        // the records part is out, its text let go
};

// None when the source does not resolve to cells, holds more than
// kMaxPivotSourceCells, or `sheet` names no sheet.
std::optional<WrittenCache> build_pivot_cache(const model::Workbook& workbook, const model::PivotTable& pivot,
                                              size_t sheet);

// <worksheetSource ref="A1:C4" sheet="Data"/>, the sheet name cut to 31 characters.
std::string worksheet_source_element(std::string_view sheet_name, const core::RangeRef& range);

// Counts one value into the field's kinds and its number range.
// The position of the source field named `name` (pivot field-name rules).
std::optional<uint32_t> source_field_named(const std::vector<WrittenCacheField>& fields,
                                           std::string_view name);

void note_cache_value(WrittenCacheField& field, const core::Value& value);

// The labels of the items a pivot table part lists for the field: its group
// items when date grouped, else its shared items' labels, numbers formatted
// with the field's format as a report shows them.
std::vector<std::string> written_field_items(const WrittenCacheField& field);

}  // namespace xlsx
