/*
 * Reads single options out of a tool's JSON parameters. The lookups go through param_member, which
 * gives null both for a missing key and for parameters that are not an object, and the typed
 * readers then treat a value of the wrong kind the same way. The more specific readers build on
 * those, and only tool_confidence_level can refuse a value. Text results are views into the
 * strings held by params, so params must outlive them.
 */
#include "analysis/tool_params.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/text_space.h"

namespace analysis {

namespace {

const nlohmann::json* param_member(const nlohmann::json& params, std::string_view key) {
  if (!params.is_object()) return nullptr;
  auto it = params.find(key);
  return it == params.end() ? nullptr : &*it;
}

std::optional<double> decimal_text_number(std::string_view text) {
  text = core::trim_white_space(text);
  while (!text.empty() && text.back() == '%') text.remove_suffix(1);
  // Trims again because removing the sign can expose a blank: "12 %" becomes "12 " and then "12".
  text = core::trim_white_space(text);
  // std::from_chars does not accept a leading plus sign.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double x = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), x);
  // Both checks are needed: "3x" parses as 3 without an error but stops before the x, while
  // "1e999" is reported as out of range.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return x;
}

}  // namespace

std::optional<std::string_view> tool_param_str(const nlohmann::json& params, std::string_view key) {
  const nlohmann::json* m = param_member(params, key);
  if (!m || !m->is_string()) return std::nullopt;
  return std::string_view(m->get_ref<const std::string&>());
}

std::optional<double> tool_param_number(const nlohmann::json& params, std::string_view key) {
  const nlohmann::json* m = param_member(params, key);
  if (!m) return std::nullopt;
  std::optional<double> x;
  if (m->is_number())
    x = m->get<double>();
  else if (m->is_string())
    x = decimal_text_number(m->get_ref<const std::string&>());
  // std::from_chars also accepts texts such as "inf" and "nan", which are turned away here.
  if (!x || !std::isfinite(*x)) return std::nullopt;
  return x;
}

bool tool_param_flag(const nlohmann::json& params, std::string_view key) {
  const nlohmann::json* m = param_member(params, key);
  if (!m) return false;
  if (m->is_boolean()) return m->get<bool>();
  if (m->is_number()) return m->get<double>() != 0;
  if (!m->is_string()) return false;
  const std::string& s = m->get_ref<const std::string&>();
  if (s == "1") return true;
  // The length check keeps the loop below within the text and rules out longer words that start
  // with "true".
  if (s.size() != 4) return false;
  static constexpr std::string_view kTrue = "true";
  for (size_t i = 0; i < 4; ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != kTrue[i]) return false;
  }
  return true;
}

ToolOutcome<std::optional<double>> tool_confidence_level(const nlohmann::json& params) {
  std::optional<double> level = tool_param_number(params, "confidence");
  if (!level) return std::optional<double>();
  // 0.95 becomes 95, and 0.5 means 50 percent, not half a percent. Exactly 1 is left alone and
  // means 1 percent.
  if (*level > 0 && *level < 1) *level *= 100;
  if (!(*level > 0 && *level < 100))
    return invalid_tool_params("the confidence level must be between 0 and 100");
  return level;
}

bool grouped_by_rows(const nlohmann::json& params) {
  const std::optional<std::string_view> text = tool_param_str(params, "groupedBy");
  if (!text || text->size() < 3) return false;
  static constexpr std::string_view kRow = "row";
  for (size_t i = 0; i < 3; ++i) {
    char c = (*text)[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != kRow[i]) return false;
  }
  return true;
}

std::optional<std::string_view> output_range_text(const nlohmann::json& params) {
  std::optional<std::string_view> text = tool_param_str(params, "output");
  // The fallback depends on "output" not being text; a blank text there does not trigger it.
  if (!text) text = tool_param_str(params, "outputRange");
  if (!text) return std::nullopt;
  const std::string_view trimmed = core::trim_white_space(*text);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

}  // namespace analysis
