#pragma once

// The header names a written table carries. The worksheet writer shows
// them in the header cells, so the cells and the table part always agree.
// (Which tables are written: table_is_written in model_collectors.h.)

#include <string>
#include <vector>

#include "model/table.h"

namespace xlsx {

// One name per column of the table's range: the column's own name when it
// is not blank, else "Column{i+1}"; a name already taken in the table
// (compared in lower case) gets 2, 3, ... appended.
std::vector<std::string> table_header_names(const model::Table& table);

}  // namespace xlsx
