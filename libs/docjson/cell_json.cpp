/*
 * Turns cell values into JSON in a nested, a flat and a text form. The flat form handles errors
 * and arrays itself and leaves the rest to the nested form; the text form differs from the flat
 * one just for arrays.
 */
#include "docjson/cell_json.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace docjson {

namespace {

nlohmann::json number_json(double x) {
  if (!std::isfinite(x)) return nullptr;
  return x;
}

// The pointer refers into the value's own data, so it must not outlive the value; it is null for
// an array without elements.
const core::Value* first_element(const core::Value& value) {
  const core::Array& array = value.as_array();
  return array.data.empty() ? nullptr : &array.data.front();
}

}  // namespace

nlohmann::json cell_value_to_json(const core::Value& value) {
  switch (value.kind()) {
    case core::ValueKind::Empty:
      return nullptr;
    case core::ValueKind::Number:
      return number_json(value.as_number());
    case core::ValueKind::Text:
      return value.as_text();
    case core::ValueKind::Bool:
      return value.as_bool();
    case core::ValueKind::Error: {
      nlohmann::json out = nlohmann::json::object();
      out["error"] = core::error_display_text(value.as_error());
      return out;
    }
    case core::ValueKind::Array: {
      const core::Array& array = value.as_array();
      nlohmann::json rows = nlohmann::json::array();
      // Works on the underlying vector so that space can be reserved before the rows are added.
      auto& rows_list = rows.get_ref<nlohmann::json::array_t&>();
      rows_list.reserve(array.data.empty() ? 0 : array.rows);
      // An array without data gives [] whatever its row count says, so at() is not called on
      // missing elements.
      for (uint64_t r = 0; r < array.rows && !array.data.empty(); ++r) {
        nlohmann::json row = nlohmann::json::array();
        auto& items = row.get_ref<nlohmann::json::array_t&>();
        items.reserve(array.cols);
        for (uint64_t c = 0; c < array.cols; ++c) items.push_back(cell_value_to_json(array.at(r, c)));
        rows_list.push_back(std::move(row));
      }
      return rows;
    }
  }
  return nullptr;
}

nlohmann::json cell_value_to_flat_json(const core::Value& value) {
  switch (value.kind()) {
    case core::ValueKind::Error:
      return core::error_display_text(value.as_error());
    case core::ValueKind::Array: {
      const core::Value* first = first_element(value);
      // Recurses, so a first element that is itself an array or an error is flattened too. The
      // explicit json(nullptr) gives both branches one type.
      return first ? cell_value_to_flat_json(*first) : nlohmann::json(nullptr);
    }
    default:
      return cell_value_to_json(value);
  }
}

nlohmann::json cell_value_to_text_json(const core::Value& value) {
  if (!value.is_array()) return cell_value_to_flat_json(value);
  core::CellResult<std::string> text = core::coerce_to_text(value);
  // An array whose text cannot be had, as with an error in front, becomes an empty string; an
  // error outside an array keeps its display text through the flat form.
  return text.ok() ? std::move(text.value()) : std::string();
}

}  // namespace docjson
