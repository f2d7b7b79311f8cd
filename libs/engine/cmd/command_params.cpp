#include "engine/cmd/command_params.h"

#include <nlohmann/json.hpp>


namespace engine {

std::optional<std::string> param_text(const nlohmann::json& value) {
  if (!value.is_string()) return std::nullopt;
  return value.get_ref<const std::string&>();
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

bool is_recordable_command(std::string_view id) { return !id.starts_with("automate."); }

}  // namespace engine
