#pragma once

#include <vector>

#include "core/cell_ref.h"
#include "model/cell_store.h"

namespace model {

// The positions whose cells differ between two stores, grouped by band in
// ascending band order. Within a band: first the cells of `a` (row-major)
// that are missing from `b` or differ there, then the cells only in `b`.
// Groups and bands that the stores still share are skipped unread, so a
// one-cell edit of a large sheet compares one band.
std::vector<core::CellRef> diff_cell_stores(const CellStore& a, const CellStore& b);

// Whether the stores hold the same cells (diff_cell_stores would find
// none); stops at the first band that differs.
bool cell_stores_equal(const CellStore& a, const CellStore& b);

}  // namespace model
