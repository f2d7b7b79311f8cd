#pragma once

// Table column names and the header cells they name. The header cells hold
// the data: a name that disagrees with its cell is taken from the cell when a
// file is read and when one is written, and the cell is never rewritten from
// the name.

#include <string>
#include <vector>

#include "model/workbook.h"
#include "package/notices.h"

namespace xlsx {

// One text per column of the table's range, left to right: a text value is
// itself, any other value the text the cell shows, an empty cell "". All
// empty when the table has no header row.
std::vector<std::string> header_cell_texts(const model::Workbook& wb, const model::Sheet& sheet,
                                           const model::Table& table);

// The names the table's columns are written under (table_header_names of the
// header cells' texts).
std::vector<std::string> written_column_names(const model::Workbook& wb, const model::Sheet& sheet,
                                              const model::Table& table);

// After a read: every column whose name is not the written name takes it,
// structured references follow the renamed columns, and each repair is named
// in `notices`.
void adopt_header_cell_names(model::Workbook& wb, package::NoticeList& notices);

}  // namespace xlsx
