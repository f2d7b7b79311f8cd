#pragma once

// Reading a PivotTable's source: its text resolved to one rectangle of one
// sheet, then the header row made into field names and the rows below into
// the named-column table every report and field list starts from.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/cell_ref.h"
#include "core/result.h"
#include "model/workbook.h"
#include "pivot/pivot_source_fields.h"

namespace pivot {

inline constexpr uint64_t kMaxPivotSourceCells = 10'000'000;

inline constexpr std::string_view kReferenceNotValid = "The reference isn't valid.";
inline constexpr std::string_view kSourceTooLarge = "The source range is too large for a PivotTable.";
inline constexpr std::string_view kTableNeedsHeader =
    "The table needs a header row to be used as a PivotTable source.";
inline constexpr std::string_view kFieldNameNotValid =
    "The PivotTable field name is not valid. To create a PivotTable, you must use data that is organized as "
    "a "
    "list with labeled columns.";

core::Failure reference_not_valid_error();

struct SourceReference {
  size_t sheet = 0;
  core::RangeRef range;  // header row first
  // The table or defined name the text went through, when it was one.
  std::optional<std::string> table;
  std::optional<std::string> workbook_name;
};

// The sheet and rectangle a source text names: a table, a structured
// reference to a table's columns (always from its header row), a range with
// or without its sheet, whole columns or rows (cut to the used cells) or a
// defined name (followed at most four deep). `default_sheet` stands for an
// unqualified range.
core::Result<SourceReference> resolve_source_reference(const model::Workbook& workbook, std::string_view text,
                                                       size_t default_sheet, int depth = 0);

// The source read: unique field names (Region, Region, region become Region,
// Region2, region3), each column's number format from the first row below
// the header, the non-empty rows, and which columns hold only numbers or
// dates. Sizes are checked before any cell is read.
core::Result<PivotSource> pivot_build_source(const model::Workbook& workbook, std::string_view text,
                                             size_t default_sheet);

}  // namespace pivot
