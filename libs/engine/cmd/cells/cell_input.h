#pragma once

// Typed text to the cell to store: a formula, a forced text or a typed value,
// with the number format the entry implies. Command input is always read
// with the en-US conventions ("." decimal point, "," thousands, month first).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/engine_error.h"
#include "model/cell.h"
#include "model/workbook.h"

namespace engine {

// The cell to store at the position, none when the position is to be emptied,
// or the Failed error of a formula that does not parse or calls a function
// with the wrong number of arguments. May add styles to the workbook's table
// (the transaction's copy); writes no cell. `format` applies to a typed
// number where the position's format is General.
Outcome<std::optional<model::Cell>> parse_cell_input(std::string_view input, size_t sheet_index, uint32_t row,
                                                     uint32_t col, model::Workbook& wb,
                                                     std::optional<std::string_view> format = std::nullopt);

// Text that cell entry reads as a formula: "=..." and "+"/"-" followed by a
// name or a parenthesis (when it is no number).
bool is_formula_input(std::string_view input);

// The cell a typed input that is no formula gives at a position of style
// `style`: the recognised value, and the style with the number format it
// implies (or `format`, for a number) when the position's is General, and
// with wrap text on for a text of several lines. May add styles to `styles`.
model::Cell typed_input_cell(std::string_view input, uint32_t style, model::StyleTable& styles, bool date1904,
                             std::optional<std::string_view> format = std::nullopt);

// A JSON parameter value as typed text: null empty, booleans TRUE and FALSE,
// numbers as the shortest text that reads back, strings unchanged, arrays
// and objects as compact JSON.
std::string json_to_input_text(const nlohmann::json& value);

// The index of a style equal to the one at `style` but with the number format
// `code`, or with wrap text on; interned in the table.
uint32_t style_with_number_format_text(model::StyleTable& styles, uint32_t style, std::string_view code);
uint32_t style_with_wrap_text(model::StyleTable& styles, uint32_t style);

}  // namespace engine
