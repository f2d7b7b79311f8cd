#pragma once

// The column list of a table given a new range: each header of the new
// range keeps the old column of that name (totals, formula and mapping
// included) or starts a fresh one.

#include <span>
#include <string>
#include <vector>

#include "model/table.h"

namespace tables {

// One column per header text, left to right. An empty header is named
// Column<k> (k counted from 1); a name already taken by an earlier column of
// the new list gets the first free suffix from 2 (Sales, Sales2), since two
// columns of one table may not share a name.
std::vector<model::TableColumn> resized_table_columns(const model::Table& table,
                                                      std::span<const std::string> headers);

}  // namespace tables
