#pragma once

// Where navigation finds comments: every threaded comment of every visible
// sheet, by sheet, row and column. Notes and hidden sheets are left out.

#include <vector>

#include "model/cell_key.h"
#include "model/workbook.h"

namespace engine {

std::vector<model::CellKey> comment_positions(const model::Workbook& wb);
bool has_navigable_comment(const model::Workbook& wb);

}  // namespace engine
