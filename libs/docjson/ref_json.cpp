/*
 * Builds the JSON objects for a cell and a range; a range nests two cell objects, so both share
 * one layout and carry the stored numbers unchanged.
 */
#include "docjson/ref_json.h"

#include <nlohmann/json.hpp>

namespace docjson {

nlohmann::json cell_ref_to_json_value(core::CellRef cell) {
  nlohmann::json out = nlohmann::json::object();
  out["row"] = cell.row;
  out["col"] = cell.col;
  return out;
}

nlohmann::json range_ref_to_json_value(const core::RangeRef& range) {
  nlohmann::json out = nlohmann::json::object();
  out["start"] = cell_ref_to_json_value(range.start);
  out["end"] = cell_ref_to_json_value(range.end);
  return out;
}

}  // namespace docjson
