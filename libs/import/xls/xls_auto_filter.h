#pragma once

// The sheet filter of a legacy binary worksheet: one record per filtered
// column, read into the criterion the sheet filter holds.

#include <optional>

#include "import/xls/biff_records.h"
#include "model/table.h"

namespace imports {

// An AUTOFILTER record: its column, counted from the filter range's first,
// and its criterion; none when the record names no condition we hold.
std::optional<model::ColumnFilter> read_xls_auto_filter(BiffRecord& r);

}  // namespace imports
