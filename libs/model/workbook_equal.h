#pragma once

// Whether two workbooks hold the same: every field, the runtime ones
// included, compared through what the two still share first, so that a copy
// a command wrote but left as it was costs only the parts it touched.
// A part that cannot be compared by value (a kept file part, a picture) is
// the same only when it is the very same object: the answer is never "the
// same" for workbooks that differ.

#include "model/workbook.h"

namespace model {

bool sheets_equal(const Sheet& a, const Sheet& b);
bool workbooks_equal(const Workbook& a, const Workbook& b);

}  // namespace model
