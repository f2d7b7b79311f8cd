#pragma once

// Where a pivot table's data lives: its source text (a range, a table or a
// defined name) resolved against the workbook as it is now.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/cell_ref.h"
#include "model/workbook.h"

namespace pivot {

// Defined names that lead to other names are followed this deep.
inline constexpr int kMaxSourceNameDepth = 4;

struct ResolvedPivotSource {
  size_t sheet = 0;
  core::RangeRef range;  // the first row is the header row
  // The name a file should record instead of the sheet and range (a table
  // or a workbook-wide defined name); none when the range is recorded.
  std::optional<std::string> name;
  friend bool operator==(const ResolvedPivotSource&, const ResolvedPivotSource&) = default;
};

// None when the text names no sheet, table or name that exists, when a
// table has no header row, or when a whole-column or whole-row range misses
// its sheet's used cells.
std::optional<ResolvedPivotSource> resolve_pivot_source(const model::Workbook& workbook,
                                                        std::string_view source, size_t pivot_sheet,
                                                        int depth = 0);

}  // namespace pivot
