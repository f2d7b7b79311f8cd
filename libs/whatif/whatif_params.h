#pragma once

// Reading the cell and range parameters of the what-if commands, and their
// values as JSON scalars for results.

#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/value.h"
#include "model/cell_key.h"
#include "model/workbook.h"
#include "whatif/whatif_error.h"

namespace whatif {

// The first sheet whose name matches, ASCII case ignored.
WhatIfResult<size_t> whatif_sheet_index(const model::Workbook& workbook, std::optional<std::string_view> name,
                                        size_t active_sheet);

// One cell, optionally sheet-qualified ("B5", "Inputs!$B$2"); `key` names
// the parameter in the messages.
WhatIfResult<model::CellKey> whatif_cell_text(const model::Workbook& workbook, std::string_view text,
                                              std::string_view key);

// The value as one JSON scalar: numbers when finite, texts, booleans,
// error texts, an array's first element; null otherwise.
nlohmann::json value_to_json_scalar(const core::Value& value);

std::optional<double> value_as_number(const core::Value& value);

// Writes a value into a cell, keeping the cell's style (else its row's, else
// its column's); the formula goes.
void write_value_keeping_style(model::Sheet& sheet, uint32_t row, uint32_t col, core::Value value);

}  // namespace whatif
