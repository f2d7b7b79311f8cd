/*
 * Answers small questions about parameter values and command ids from the arguments alone, with no
 * engine state.
 */
#include "engine/cmd/command_params.h"

#include <nlohmann/json.hpp>

#include "core/json_numbers.h"

namespace engine {

std::optional<std::string> param_text(const nlohmann::json& value) {
  if (!value.is_string()) return std::nullopt;
  return value.get_ref<const std::string&>();
}

std::optional<uint64_t> param_nonnegative_int(const nlohmann::json& value) {
  return core::json_nonnegative_whole(value);
}

// The object test makes null or array parameters answer false.
bool has_key(const nlohmann::json& params, std::string_view key) {
  return params.is_object() && params.contains(key);
}

// The dot belongs to the prefix, so only that family is excluded.
bool is_recordable_command(std::string_view id) { return !id.starts_with("automate."); }

}  // namespace engine
