#pragma once

// A comma-separated list of cells and ranges on one sheet, as the scenario
// commands take their changing and result cells.

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/cell_ref.h"
#include "model/workbook.h"
#include "whatif/whatif_error.h"

namespace whatif {

struct CellList {
  size_t sheet = 0;
  std::vector<core::CellRef> cells;  // distinct, first occurrence first
};

// Pieces split at "," and trimmed (empty ones skipped), each resolved like a
// range parameter; cells row by row, duplicates dropped. Fails when pieces
// name different sheets or more than `max_cells` cells are asked for. No
// piece gives the active sheet with no cells.
WhatIfResult<CellList> parse_cell_list(const model::Workbook& workbook, std::string_view text,
                                       size_t max_cells);

}  // namespace whatif
