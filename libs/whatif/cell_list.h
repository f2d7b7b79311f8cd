#pragma once

// A comma-separated list of cells and ranges on one sheet, as the scenario
// commands take their changing and result cells.

#include <cstddef>
#include <optional>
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
// piece gives the default sheet with no cells. Unqualified pieces mean
// `default_sheet`, else the active sheet.
WhatIfResult<CellList> parse_cell_list(const model::Workbook& workbook, std::string_view text,
                                       size_t max_cells, std::optional<size_t> default_sheet = std::nullopt);

}  // namespace whatif
