#include "engine/cmd/command_params.h"

#include <nlohmann/json.hpp>

#include "core/unicode_text.h"
#include "model/color.h"
#include "model/rules.h"
#include "model/sheet_cells.h"

namespace engine {

std::optional<std::string> param_text(const nlohmann::json& value) {
  if (!value.is_string()) return std::nullopt;
  return value.get_ref<const std::string&>();
}

std::optional<char32_t> param_first_char(const nlohmann::json& value) {
  if (!value.is_string()) return std::nullopt;
  const std::string& text = value.get_ref<const std::string&>();
  if (text.empty()) return std::nullopt;
  size_t pos = 0;
  return core::utf8_next(text, pos);
}

std::optional<uint64_t> param_nonnegative_int(const nlohmann::json& value) {
  // The JSON reader keeps 5.0 and 5e0 as floating-point numbers and stores
  // non-negative integers as unsigned, so the type alone tells the forms apart.
  if (value.is_number_unsigned()) return value.get<uint64_t>();
  if (value.is_number_integer()) {
    int64_t n = value.get<int64_t>();
    if (n >= 0) return uint64_t(n);
  }
  return std::nullopt;
}

bool has_key(const nlohmann::json& params, std::string_view key) {
  return params.is_object() && params.contains(key);
}

std::optional<uint32_t> param_hex_color(const nlohmann::json& value) {
  if (!value.is_string()) return std::nullopt;
  return model::parse_hex_color(value.get_ref<const std::string&>());
}

std::optional<uint32_t> column_key_index(const nlohmann::json& entry, uint32_t first_col) {
  if (entry.is_string()) {
    std::string_view name = entry.get_ref<const std::string&>();
    while (!name.empty() && name.front() == '$') name.remove_prefix(1);
    std::optional<uint32_t> number = core::parse_column_letters(name);
    if (!number) return std::nullopt;
    return *number - 1;
  }
  std::optional<uint64_t> offset = param_nonnegative_int(entry);
  if (!offset || *offset > UINT32_MAX) return std::nullopt;
  uint64_t col = uint64_t(first_col) + *offset;
  if (col > UINT32_MAX) return std::nullopt;
  return uint32_t(col);
}

std::string_view error_style_name(model::ErrorStyle style) {
  switch (style) {
    case model::ErrorStyle::Stop:
      return "Stop";
    case model::ErrorStyle::Warning:
      return "Warning";
    case model::ErrorStyle::Information:
      return "Information";
  }
  return "Stop";
}

bool is_recordable_command(std::string_view id) { return !id.starts_with("automate."); }

std::optional<core::RangeRef> rect_intersection(const std::optional<core::RangeRef>& a,
                                                const core::RangeRef& b) {
  if (!a) return std::nullopt;
  return core::range_intersection(*a, b);
}

std::optional<double> cell_number_value(const model::Sheet& sheet, uint32_t row, uint32_t col) {
  const core::Value* value = model::value_ref_at(sheet, row, col);
  if (!value || !value->is_number()) return std::nullopt;
  return value->as_number();
}

}  // namespace engine
