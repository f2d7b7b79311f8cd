#pragma once

// Sorting cell keys into (sheet, row, column) order. Every recalculation round
// sorts its cells, often a million of them straight out of a hash map, so
// keys that fit a sheet's bounds are packed into 64 bits and radix-sorted.

#include <vector>

#include "calc/eval_types.h"

namespace calc {

// Sorts the keys by sheet, then row, then column, and drops duplicates.
void sort_unique_cell_keys(std::vector<CellKey>& keys);

// Lets go of the scratch the calling thread keeps for large sorts.
void release_cell_key_sort_storage();

}  // namespace calc
