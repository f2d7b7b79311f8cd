/*
 * Copies a rectangle of cells into an array of row arrays, so grid[0][0] is the rectangle's start
 * cell.
 */
#include "docjson/record_grid.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "core/cell_error.h"
#include "model/sheet_cells.h"

namespace docjson {

nlohmann::json sheet_value_grid(const model::Sheet& sheet, const core::RangeRef& rect) {
  nlohmann::json grid = nlohmann::json::array();
  // Both ends are inclusive: rows 2 to 4 give three rows. An end before the start gives none.
  for (uint32_t r = rect.start.row; r <= rect.end.row; ++r) {
    nlohmann::json row = nlohmann::json::array();
    for (uint32_t c = rect.start.col; c <= rect.end.col; ++c) {
      const core::Value value = model::cell_value(sheet, r, c);
      // JSON has no infinity or NaN; such a number fails the later tests too and becomes null.
      if (value.is_number() && std::isfinite(value.as_number()))
        row.push_back(value.as_number());
      else if (value.is_bool())
        row.push_back(value.as_bool());
      else if (value.is_error())
        row.push_back(std::string(core::error_display_text(value.as_error())));
      else if (value.is_text())
        row.push_back(std::string(value.as_text()));
      else
        row.push_back(nullptr);
    }
    grid.push_back(std::move(row));
  }
  return grid;
}

}  // namespace docjson
