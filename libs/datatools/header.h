#pragma once

// Whether the first row of a block looks like a header over the rows below.

#include "core/cell_ref.h"
#include "model/workbook.h"

namespace datatools {

// A table holding the block's top-left cell answers with its own header
// flag. Otherwise the first row is a header when, in any column, its bold
// flag differs from the second row's, or it holds a text over a number,
// logical, error or array. A block of one row has none.
bool detect_header(const model::Workbook& wb, const model::Sheet& sheet, const core::RangeRef& range);

}  // namespace datatools
