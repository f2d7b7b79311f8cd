#pragma once

#include <cstdint>

namespace model {
struct Workbook;
}

namespace calc {

// A hash of the defined names (text, scope, formula), the sheet names in
// order and every table's name, range, header and totals flags and column
// names: whatever can change where a formula's names and table references
// point. Cell contents, comments and hidden flags play no part. Stable for
// the life of the process, not between processes.
uint64_t compute_names_fingerprint(const model::Workbook& wb);

}  // namespace calc
