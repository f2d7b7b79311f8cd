/*
 * Converts print settings into a nlohmann JSON object held in memory. Optional settings keep their
 * key and become null when unset, so the set of keys is the same for every input.
 */
#include "docjson/print_json.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/shortest_float.h"
#include "docjson/names.h"
#include "docjson/ref_json.h"

namespace docjson {
namespace {

// JSON has no NaN or infinity, so those become null. Finite floats go through shortest_double
// because a plain cast to double exposes rounding digits: 0.7f would come out as
// 0.699999988079071.
nlohmann::json widened(float x) {
  return std::isfinite(x) ? nlohmann::json(core::shortest_double(x)) : nlohmann::json(nullptr);
}

// Stores both numbers unchanged as a two-element array, so a pair of 2 and 5 gives [2,5].
template <typename T>
nlohmann::json optional_pair(const std::optional<std::pair<T, T>>& pair) {
  return pair ? nlohmann::json::array({pair->first, pair->second}) : nlohmann::json(nullptr);
}

}  // namespace

nlohmann::json orientation_to_json_value(model::Orientation orientation) {
  return std::string(variant_name(kOrientationNames, orientation));
}

nlohmann::json print_settings_to_json_value(const model::PrintSettings& print) {
  const model::Margins& m = print.margins;
  nlohmann::json out = nlohmann::json::object();
  out["orientation"] = orientation_to_json_value(print.orientation);
  out["paper"] = print.paper;
  // Margins carry no names, so their position is their meaning: left, right, top, bottom, header,
  // footer. A non-finite margin leaves null in its slot and does not shift the others.
  out["margins"] = nlohmann::json::array({widened(m.left), widened(m.right), widened(m.top),
                                          widened(m.bottom), widened(m.header), widened(m.footer)});
  out["print_area"] = print.print_area ? range_ref_to_json_value(*print.print_area) : nlohmann::json(nullptr);
  out["title_rows"] = optional_pair(print.title_rows);
  out["title_cols"] = optional_pair(print.title_cols);
  out["scale"] = print.scale;
  out["fit_to"] = optional_pair(print.fit_to);
  out["gridlines"] = print.gridlines;
  out["headings"] = print.headings;
  out["center_h"] = print.center_h;
  out["center_v"] = print.center_v;
  out["header"] = print.header;
  out["footer"] = print.footer;
  out["row_breaks"] = print.row_breaks;
  out["col_breaks"] = print.col_breaks;
  out["different_first"] = print.different_first;
  out["different_odd_even"] = print.different_odd_even;
  out["first_header"] = print.first_header;
  out["first_footer"] = print.first_footer;
  out["even_header"] = print.even_header;
  out["even_footer"] = print.even_footer;
  out["hf_scale_with_doc"] = print.hf_scale_with_doc;
  out["hf_align_with_margins"] = print.hf_align_with_margins;
  return out;
}

}  // namespace docjson
