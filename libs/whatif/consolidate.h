#pragma once

// Consolidation: several source ranges folded into one block, matched by
// position or by their row and column labels, with one aggregate per cell.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/cell_ref.h"
#include "core/value.h"
#include "model/workbook.h"
#include "whatif/input_range.h"
#include "whatif/whatif_error.h"

namespace whatif {

enum class ConsolidateFunction : uint8_t { Sum, Count, CountNums, Average, Max, Min, Product };

std::optional<ConsolidateFunction> parse_consolidate_function(std::string_view name);

inline constexpr size_t kMaxConsolidateSources = 255;
inline constexpr uint64_t kMaxConsolidateCells = 5'000'000;

struct ConsolidateCell {
  uint32_t row = 0;
  uint32_t col = 0;
  core::Value value;
};

struct ConsolidateBlock {
  std::vector<ConsolidateCell> cells;  // row by row, left to right
  size_t rows = 0;                     // row keys
  size_t columns = 0;                  // column keys
  core::RangeRef range;                // the whole block, labels included
};

// Labels are matched ignoring letter case and keep the case of their first
// appearance; keys are found by hashing, in order of first appearance.
WhatIfResult<ConsolidateBlock> consolidate(const model::Workbook& workbook,
                                           std::span<const InputRange> sources, ConsolidateFunction function,
                                           bool top_row, bool left_column, core::CellRef destination);

}  // namespace whatif
