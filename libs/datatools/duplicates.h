#pragma once

// Removing duplicate rows: rows of a block whose key columns show the same
// texts (ignoring case) as an earlier row are dropped and the rows below move
// up, formulas adjusted to their new rows.

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/cell_ref.h"
#include "core/result.h"
#include "datatools/block_change.h"
#include "model/workbook.h"

namespace datatools {

struct DuplicatesChange {
  uint64_t removed = 0;
  BlockChange change;
};

// `block` starts at the first data row (the header row left out). Key
// columns are absolute and may repeat or lie outside the block. Refuses,
// changing nothing, a block that meets part of a multi-cell array formula.
core::Result<DuplicatesChange> remove_duplicate_rows(model::Workbook& wb, size_t sheet_index,
                                                     const core::RangeRef& block,
                                                     std::span<const uint32_t> key_columns);

}  // namespace datatools
