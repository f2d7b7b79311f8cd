/*
 * Turns the text parameters of a command into sheet indexes and cell keys, and cell values into
 * JSON or plain numbers. Cell text is split into an optional sheet prefix and a reference, and the
 * prefix is then resolved by the same lookup that serves bare sheet names. Input that can't be
 * resolved comes back as an InvalidParams error in the result variant, so callers must test which
 * alternative they hold before using it.
 */
#include "whatif/whatif_params.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/ascii.h"
#include "core/cell_error.h"
#include "core/cell_ref.h"
#include "core/text_space.h"
#include "formula/sheet_prefix.h"
#include "model/sheet_cells.h"

namespace whatif {

WhatIfResult<size_t> whatif_sheet_index(const model::Workbook& workbook, std::optional<std::string_view> name,
                                        size_t active_sheet) {
  // The given index is passed through without a lookup; only a name is searched for.
  if (!name) return active_sheet;
  for (size_t i = 0; i < workbook.sheets.size(); ++i) {
    const model::Sheet* sheet = model::sheet_at(workbook, i);
    if (sheet && core::ascii_iequals(sheet->name, *name)) return i;
  }
  return invalid_params("no sheet named `" + std::string(*name) + "`");
}

WhatIfResult<model::CellKey> whatif_cell_text(const model::Workbook& workbook, std::string_view text,
                                              std::string_view key) {
  const formula::SheetPrefixSplit split = formula::split_sheet_prefix(text);
  WhatIfResult<size_t> sheet =
      whatif_sheet_index(workbook, split.sheet ? std::optional<std::string_view>(*split.sheet) : std::nullopt,
                         workbook.active_sheet);
  if (auto* error = std::get_if<WhatIfError>(&sheet)) return *error;
  const std::optional<core::CellRefPrefix> cell =
      core::parse_cell_ref_prefix(core::trim_white_space(split.reference));
  // Text left over after the reference refuses the whole parameter, so `B5` passes and `B5 x`
  // doesn't.
  if (!cell || !cell->rest.empty())
    return invalid_params("`" + std::string(key) + "` is not a cell: `" + std::string(text) + "`");
  return model::CellKey{std::get<size_t>(sheet), cell->row, cell->col};
}

nlohmann::json value_to_json_scalar(const core::Value& value) {
  // JSON has no NaN or infinity, so those become null.
  if (value.is_number())
    return std::isfinite(value.as_number()) ? nlohmann::json(value.as_number()) : nullptr;
  if (value.is_text()) return std::string(value.as_text());
  if (value.is_bool()) return value.as_bool();
  if (value.is_error()) return std::string(core::error_display_text(value.as_error()));
  if (value.is_array()) {
    const core::Array& array = value.as_array();
    // The first element goes through the same rules again, so a leading NaN still ends as null.
    return array.data.empty() ? nlohmann::json(nullptr) : value_to_json_scalar(array.data[0]);
  }
  return nullptr;
}

// Nothing is converted: the text "12" and the boolean TRUE both give none.
std::optional<double> value_as_number(const core::Value& value) {
  if (value.is_number()) return value.as_number();
  return std::nullopt;
}

void write_value_keeping_style(model::Sheet& sheet, uint32_t row, uint32_t col, core::Value value) {
  // The style must be read first, because the new cell replaces the old one whole, its formula
  // included.
  const uint32_t style = model::cell_style_index(sheet, row, col);
  model::sheet_set_cell(sheet, row, col, model::Cell{std::move(value), nullptr, style});
}

}  // namespace whatif
