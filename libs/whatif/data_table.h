#pragma once

// Data tables: a formula evaluated once per input value (or pair of values),
// each trial on a scratch copy, the results written as static values.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/cell_ref.h"
#include "core/value.h"
#include "model/cell_key.h"
#include "whatif/whatif_trial.h"

namespace whatif {

enum class DataTableMode : uint8_t { Column, Row, TwoVariable };

struct DataTableResult {
  uint32_t row = 0;
  uint32_t col = 0;
  core::Value value;
};

inline constexpr uint64_t kMaxDataTableBody = 100'000;

// The body's values of a table at `range` on `sheet`, by the mode the
// inputs give; the top row, left column and corner are read from the
// scratch's workbook.
std::vector<DataTableResult> compute_data_table(WhatIfScratch& scratch, size_t sheet, core::RangeRef range,
                                                std::optional<model::CellKey> row_input,
                                                std::optional<model::CellKey> column_input);

}  // namespace whatif
