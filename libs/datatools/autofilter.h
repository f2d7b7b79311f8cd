#pragma once

// AutoFilter evaluation: which data rows of the sheet's filter range pass
// every criterion, written as the rows' hidden flags, and the items of a
// column's filter drop-down.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "model/workbook.h"

namespace datatools {

// Shows the data rows that pass every criterion and hides the others,
// creating row records only for rows to hide. A criterion whose column lies
// outside the filter range is kept but decides nothing. Nothing happens for
// an index past the sheets or a sheet without an AutoFilter. True when some
// row's hidden flag changed.
bool apply_autofilter(model::Workbook& wb, size_t sheet_index);

// The operators of a custom criterion: "=", "<>", ">", "<", ">=", "<=",
// "contains", "notContains", "beginsWith", "endsWith".
bool is_custom_filter_operator(std::string_view op);

// Gives the sheet an AutoFilter over one of its tables: the table's header
// and data rows, with the criteria the table held (a file read back keeps
// them there), which move to the sheet's filter. The sheet must have none.
void give_table_autofilter(model::Sheet& sheet, size_t table);

struct FilterItem {
  std::string text;
  bool checked = true;
  friend bool operator==(const FilterItem&, const FilterItem&) = default;
};

// The distinct entries of the column within the filter's first million data
// rows, numbers first, then texts, logicals, errors and "(Blanks)"; checked
// unless a Values criterion leaves them out. Empty without a filter.
std::vector<FilterItem> autofilter_column_items(const model::Workbook& wb, size_t sheet_index, uint32_t col);

}  // namespace datatools
