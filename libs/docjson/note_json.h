#pragma once

// Notes and links in the JSON form that documents store them in, and a
// sheet's map of them keyed by the A1 text of each cell.

#include <map>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "model/comments.h"

namespace docjson {

// {"author", "dates" (only when there are any), "replies" ([author, text]
// pairs), "resolved", "text", "threaded", "visible"}.
nlohmann::json comment_to_json_value(const model::Comment& comment);
// {"external", "target", "tooltip"}.
nlohmann::json hyperlink_to_json_value(const model::Hyperlink& link);

// {"B3": ..., "A10": ...}, one member per entry in the map's order.
nlohmann::json serialize_cellref_map(const std::map<core::CellRef, model::Comment>& comments);
nlohmann::json serialize_cellref_map_b(const std::map<core::CellRef, model::Hyperlink>& links);

}  // namespace docjson
