#pragma once

// A slicer's selection as the sheet's filter: the criterion on its table
// column, applied through the AutoFilter.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "model/table.h"
#include "model/workbook.h"

namespace datatools {

enum class SlicerFilterOutcome : uint8_t {
  Applied,
  // The slicer, its table or its column is gone: nothing changed.
  NothingToFilter,
  // The sheet's AutoFilter covers another range, where the slicer's
  // criterion would land on another column or other rows: nothing changed.
  FilterElsewhere,
};

// The sheet column the slicer filters (its table's first column plus the
// column's index); none when the table or column is gone.
std::optional<uint32_t> slicer_sheet_column(const model::Sheet& sheet, const model::Slicer& slicer);

// Whether the sheet's AutoFilter, if any, covers the slicer's table column
// over the table's header and data rows.
bool autofilter_covers_slicer(const model::Sheet& sheet, const model::Slicer& slicer);

// Writes the selection of the slicer `slicer_id` as the criterion of its
// column (an AutoFilter over the table is made when the sheet has none) and
// applies the filter. Every criterion of that column is replaced; without a
// selection the column is left unfiltered.
SlicerFilterOutcome apply_slicer_filter(model::Workbook& wb, size_t sheet_index, uint32_t slicer_id);

// Removes the criteria of the slicer's column from the sheet's AutoFilter
// (none when its table or column is gone) and applies the filter again.
void remove_slicer_criterion(model::Workbook& wb, size_t sheet_index, const model::Slicer& slicer);

}  // namespace datatools
