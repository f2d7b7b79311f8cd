#pragma once

// Read-only questions to the dependency index: which formula cells read a
// cell or a rectangle, and which rectangles a formula cell reads. None of
// them changes the index.
//
// The dependents queries append to a caller's list. A formula found through
// several of its precedents appears once per precedent; callers that need a
// set remove duplicates themselves.

#include <cstdint>
#include <span>
#include <vector>

#include "calc/dependency_index.h"
#include "calc/eval_types.h"
#include "core/cell_ref.h"

namespace calc {

// Rectangles up to this many cells are probed cell by cell for single-cell
// precedents; larger ones scan the single-cell map instead.
inline constexpr uint64_t kProbeCellsLimit = 4096;

// The formula cells that read the cell (sheet, row, col). The cell need not
// hold anything; the sheet index is a key only.
void dependents_of_cell(const DependencyIndex& index, uint64_t sheet, uint32_t row, uint32_t col,
                        std::vector<CellKey>& out);

// The formula cells that read any cell of the rectangle.
void collect_range_dependents(const DependencyIndex& index, uint64_t sheet, const core::RangeRef& rect,
                              std::vector<CellKey>& out);

// A copy of the rectangles recorded for a formula cell, in record order;
// empty for a cell that is not an indexed formula.
std::vector<RefArea> precedents_of_cell(const DependencyIndex& index, const CellKey& key);

// The formula cells to recompute after the seeds changed: the seeds that are
// formula cells, every formula that reads a seed, and so on transitively;
// with `include_volatile`, every volatile formula and what reads it too.
// No duplicates; in the order they were reached.
std::vector<CellKey> dependency_closure(const DependencyIndex& index, std::span<const CellKey> seeds,
                                        bool include_volatile);
// The same for the seeds of `first` followed by those of `then`.
std::vector<CellKey> dependency_closure(const DependencyIndex& index, std::span<const CellKey> first,
                                        std::span<const CellKey> then, bool include_volatile);

}  // namespace calc
