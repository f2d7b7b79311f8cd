#pragma once

// Whether an opened workbook's stored values stand as they are, told
// without building the dependency index, so that an open which computes
// nothing need not build it before an edit does.

#include <cstddef>

namespace model {
struct Workbook;
}

namespace calc {

// Whether recalc_after_load would compute no formula of `wb`: the file
// listed none to compute, no formula shows an error or is volatile, and
// every formula reads only formulas that come before it (rows first or
// columns first), so that none is in a cycle. Each formula's precedents are
// scanned once and kept nowhere. False whenever that cannot be told so (a
// formula without a parsed tree, precedents in another order): the caller
// then runs recalc_after_load. The formulas are scanned in parts of at least
// `formulas_per_part`, on up to `threads` threads (0: one per processor
// available).
bool loaded_values_stand(const model::Workbook& wb, unsigned threads = 0, size_t formulas_per_part = 65'536);

}  // namespace calc
