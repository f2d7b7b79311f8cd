#pragma once

// Which tables of the workbook model the worksheet, table and slicer writers
// write.

#include "model/table.h"

namespace xlsx {

// False only for a one-row table that shows a totals row, which has no room
// for a body.
bool table_is_written(const model::Table& table);

}  // namespace xlsx
