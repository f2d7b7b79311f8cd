/*
 * Converts a value to JSON and cuts an array that exceeds the cell limit, taking cells row by row
 * until the limit is used up.
 */
#include "docjson/bounded_value_json.h"

#include <nlohmann/json.hpp>

#include "docjson/cell_json.h"

namespace docjson {

nlohmann::json bounded_value_json(const core::Value& value, size_t max_cells) {
  if (!value.is_array()) return docjson::cell_value_to_json(value);
  const core::Array& array = value.as_array();
  if (array.rows * array.cols <= max_cells) return docjson::cell_value_to_json(value);
  nlohmann::json rows = nlohmann::json::array();
  // With 3 rows of 4 columns and a limit of 6, left goes from 6 to 2 after the first row, and the
  // second row gets 2 cells. The outer loop tests left too, so a limit reached at a row's end adds
  // no empty row.
  size_t left = max_cells;
  for (uint64_t r = 0; r < array.rows && left > 0; ++r) {
    nlohmann::json row = nlohmann::json::array();
    for (uint64_t c = 0; c < array.cols && left > 0; ++c, --left)
      row.push_back(docjson::cell_value_to_json(array.at(r, c)));
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace docjson
