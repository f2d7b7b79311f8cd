/*
 * Reads single members out of a command's JSON parameters and builds the errors for bad ones. The
 * typed readers share one lookup and give nothing both for an absent member and for one of the
 * wrong type, so a caller that must tell these apart has to check beforehand.
 */
#include "engine/params.h"

#include <nlohmann/json.hpp>

#include "core/ascii.h"
#include "core/quoted_argument.h"
#include "engine/cmd/command_params.h"

namespace engine {

namespace {

// The pointer leads into `params` and is valid only while that value lives unchanged. A member
// holding JSON null is found, not reported as absent.
const nlohmann::json* member(const nlohmann::json& params, std::string_view key) {
  if (!params.is_object()) return nullptr;
  auto it = params.find(key);
  return it == params.end() ? nullptr : &*it;
}

}  // namespace

EngineError invalid_params_error_owned(std::string_view subject, std::string message) {
  return EngineError{EngineErrorKind::InvalidParams, std::string(subject), std::move(message)};
}

EngineError unknown_choice_error(std::string_view subject, std::string_view key, std::string_view word,
                                 std::span<const std::string_view> choices) {
  // Only the word goes through quoted_argument; the key and the choices are inserted as given.
  std::string message = "unknown `" + std::string(key) + "`: " + core::quoted_argument(word) + " (one of ";
  for (size_t i = 0; i < choices.size(); ++i) {
    if (i > 0) message += ", ";
    message += choices[i];
  }
  message += ")";
  return invalid_params_error_owned(subject, std::move(message));
}

std::optional<bool> params_bool(const nlohmann::json& params, std::string_view key) {
  const nlohmann::json* m = member(params, key);
  // The type is tested before get, which would throw on a mismatch.
  if (!m || !m->is_boolean()) return std::nullopt;
  return m->get<bool>();
}

std::optional<double> params_f64(const nlohmann::json& params, std::string_view key) {
  const nlohmann::json* m = member(params, key);
  if (!m || !m->is_number()) return std::nullopt;
  return m->get<double>();
}

std::optional<std::string_view> params_str(const nlohmann::json& params, std::string_view key) {
  const nlohmann::json* m = member(params, key);
  if (!m || !m->is_string()) return std::nullopt;
  return std::string_view(m->get_ref<const std::string&>());
}

std::optional<uint32_t> params_u32(const nlohmann::json& params, std::string_view key) {
  const nlohmann::json* m = member(params, key);
  if (!m) return std::nullopt;
  std::optional<uint64_t> n = param_nonnegative_int(*m);
  if (!n) return std::nullopt;
  // Saturates instead of wrapping: 5000000000 gives 4294967295, where a bare cast would give
  // 705032704.
  return *n > UINT32_MAX ? UINT32_MAX : uint32_t(*n);
}

std::optional<model::AnchorMode> parse_anchor_mode_param(const nlohmann::json& params) {
  auto text = params_str(params, "mode");
  // "anchorMode" is consulted when "mode" is absent or not a text, but not when "mode" holds an
  // unknown text.
  if (!text) text = params_str(params, "anchorMode");
  if (!text) return std::nullopt;
  std::string key;
  key.reserve(text->size());
  for (char c : *text) {
    // "Move but don't size with cells" is reduced to "movebutdontsizewithcells" and matches
    // MoveOnly; spellings compared below must be lower case without these characters.
    if (c == ' ' || c == '\'' || c == '-' || c == '_') continue;
    key.push_back(core::ascii_lower(c));
  }
  // The first form ends in "andcells" where the other two end in "withcells";
  // callers and stored scripts rely on exactly these spellings.
  if (key == "moveandsize" || key == "moveandsizeandcells" || key == "twocell")
    return model::AnchorMode::MoveAndSize;
  if (key == "moveonly" || key == "movebutdontsize" || key == "movebutdontsizewithcells" || key == "onecell")
    return model::AnchorMode::MoveOnly;
  if (key == "absolute" || key == "none" || key == "dontmoveorsize" || key == "dontmoveorsizewithcells")
    return model::AnchorMode::Absolute;
  return std::nullopt;
}

}  // namespace engine
