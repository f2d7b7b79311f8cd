/*
 * Compiles command definitions into flat key lists and checks JSON parameters against them.
 * compile_params also compares the definition with its documentation text and appends the keys
 * that text leaves out. check_params handles the top level, then check_value and check_object call
 * each other down through nested members, carrying a path for the message. The first refusal ends
 * the check, and only check_params wraps it in an error with the command id.
 */
#include "engine/param_schema.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "core/json_numbers.h"
#include "core/quoted_argument.h"
#include "engine/command_lookup.h"
#include "engine/params.h"

namespace engine {

namespace {

// The limit is inclusive: with a max of 10, 10 passes and 11 does not. A value with no
// whole-number reading fails before the comparison.
bool whole_number_within(const nlohmann::json& value, uint64_t max) {
  const std::optional<uint64_t> n = core::json_nonnegative_whole(value);
  return n && *n <= max;
}

bool listed(std::span<const std::string_view> keys, std::string_view key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Works as a pair with type_refusal: a type added to ParamType needs a case in both, since one
// missing here falls through to the final return and accepts every value.
bool holds(const nlohmann::json& value, const TypedParam& param) {
  switch (param.type) {
    case ParamType::Any:
      return true;
    case ParamType::Reference:
    case ParamType::TextOnly:
      return value.is_string();
    case ParamType::Flag:
      return value.is_boolean();
    case ParamType::Finite:
      // The is_number test has to come first, because get<double> throws on a text, array, object
      // or null.
      return value.is_number() && std::isfinite(value.get<double>());
    case ParamType::Count:
      return whole_number_within(value, param.max);
    case ParamType::Sheet:
    case ParamType::TextOrNumber:
      // A sheet index that names no sheet is the handler's "no such sheet".
      return value.is_string() || value.is_number();
    case ParamType::Array:
      return value.is_array();
    case ParamType::Object:
      return value.is_object();
    case ParamType::Scalar:
      return value.is_string() || value.is_number() || value.is_boolean();
    case ParamType::Color:
      return value.is_string() || value.is_object();
    case ParamType::TextOrArray:
      return value.is_string() || value.is_array();
  }
  return true;
}

std::string type_refusal(const TypedParam& param, std::string_view key) {
  switch (param.type) {
    // Any never gets this far from check_value, as `holds` accepts every value for it; the general
    // text after the switch covers it anyway.
    case ParamType::Any:
      break;
    case ParamType::Reference:
      return fmt::format("`{}` must be a text (A1 reference)", key);
    case ParamType::TextOnly:
      return fmt::format("`{}` must be a text", key);
    case ParamType::Flag:
      return fmt::format("`{}` must be true or false", key);
    case ParamType::Finite:
      return fmt::format("`{}` must be a number", key);
    case ParamType::Count:
      // kAnyWholeNumber marks a count without a limit of its own, so the message leaves the number
      // out instead of printing it.
      if (param.max == kAnyWholeNumber) return fmt::format("`{}` must be a whole number (0 or more)", key);
      return fmt::format("`{}` must be a whole number from 0 to {}", key, param.max);
    case ParamType::Sheet:
      return fmt::format("`{}` must be a sheet name or a zero-based sheet index", key);
    case ParamType::TextOrNumber:
      return fmt::format("`{}` must be a text or a number", key);
    case ParamType::Array:
      return fmt::format("`{}` must be an array", key);
    case ParamType::Object:
      return fmt::format("`{}` must be an object", key);
    case ParamType::Scalar:
      return fmt::format("`{}` must be a text, a number or true/false", key);
    case ParamType::Color:
      return fmt::format("`{}` must be a color: a text such as \"FF0000\" or a theme color {{theme, tint}}",
                         key);
    case ParamType::TextOrArray:
      return fmt::format("`{}` must be a text or an array", key);
  }
  return fmt::format("`{}` has the wrong type", key);
}

// The object form of a color: a theme color and its tint.
constexpr ParamDef kThemeColorMembers[] = {
    {.name = "theme", .type = ParamType::Count},
    {.name = "tint", .type = ParamType::Finite},
};

// A color without members of its own gets the theme members, so its object form is checked too.
// Members given in the definition take precedence.
std::span<const ParamDef> members_of(ParamType type, std::span<const ParamDef> members) {
  if (members.empty() && type == ParamType::Color) return kThemeColorMembers;
  return members;
}

// Null means the key is neither a member's name nor one of its aliases, which check_object reports
// as unknown.
const ParamDef* member_named(std::span<const ParamDef> members, std::string_view key) {
  for (const ParamDef& member : members) {
    if (member.name == key) return &member;
    if (listed(member.aliases, key)) return &member;
  }
  return nullptr;
}

std::string member_names(std::span<const ParamDef> members) {
  std::vector<std::string_view> names;
  for (const ParamDef& member : members) {
    names.push_back(member.name);
    names.insert(names.end(), member.aliases.begin(), member.aliases.end());
  }
  return fmt::format("{}", fmt::join(names, ", "));
}

// Declared ahead because check_object and check_value call each other.
std::optional<std::string> check_value(const nlohmann::json& value, const TypedParam& param,
                                       const std::string& path);

// The keys of one object against the members it may hold.
std::optional<std::string> check_object(const nlohmann::json& object, std::span<const ParamDef> members,
                                        const std::string& path) {
  for (const auto& [key, value] : object.items()) {
    const std::string inner = path + "." + key;
    const ParamDef* member = member_named(members, key);
    if (!member)
      return fmt::format("unknown parameter `{}`; expected one of: {}", core::quoted_argument(inner),
                         member_names(members));
    // Skipped only after the name lookup, so a misspelled key is refused even when its value is
    // null.
    if (value.is_null()) continue;
    // The temporary carries the key as it was written, alias or not, and the member's own members,
    // which lets the check go down another level.
    if (auto refusal = check_value(value, {key, member->type, member->max, member->members}, inner))
      return refusal;
  }
  return std::nullopt;
}

// A value against its type, then the members of its object, or of each
// object in its list.
std::optional<std::string> check_value(const nlohmann::json& value, const TypedParam& param,
                                       const std::string& path) {
  if (!holds(value, param)) return type_refusal(param, path);
  const std::span<const ParamDef> members = members_of(param.type, param.members);
  // Without listed members the content is not examined, so a plain Object parameter accepts any
  // keys inside it.
  if (members.empty()) return std::nullopt;
  // For a color under `fill`, the value {"tint": "x"} passes as an object and is then refused as
  // "`fill.tint` must be a number". A color given as text matches neither this test nor the next
  // and is accepted.
  if (value.is_object()) return check_object(value, members, path);
  if (value.is_array())
    for (size_t i = 0; i < value.size(); ++i)
      if (value[i].is_object())
        if (auto refusal = check_object(value[i], members, fmt::format("{}[{}]", path, i))) return refusal;
  return std::nullopt;
}

// The documentation with the keys it leaves out added as one more group,
// before the answer when it describes one.
std::string param_text(std::string_view doc, const std::vector<std::string>& missing) {
  // With "c?" missing, "{a} → {b}" becomes "{a} plus {c?} → {b}". The spaces before the arrow are
  // trimmed so that the format string alone sets the spacing.
  if (missing.empty()) return std::string(doc);
  const std::string group = fmt::format("plus {{{}}}", fmt::join(missing, ", "));
  const size_t answer = doc.find("\u2192");
  if (answer == std::string_view::npos) return fmt::format("{} {}", doc, group);
  std::string_view before = doc.substr(0, answer);
  while (before.ends_with(' ')) before.remove_suffix(1);
  return fmt::format("{} {} {}", before, group, doc.substr(answer));
}

}  // namespace

// A small scanner: `at_member` is true only between a top-level "{" or "," and the next character
// that isn't a space. From `{range, fill?: {color}, mode: "a,b"}` it takes range, fill and mode;
// "color" sits at depth 2 and the quoted comma is never seen.
std::set<std::string> documented_param_keys(std::string_view doc) {
  // When there is no arrow, find gives npos and substr keeps the whole text.
  doc = doc.substr(0, doc.find("\u2192"));
  std::set<std::string> keys;
  int braces = 0, parens = 0;
  bool quoted = false, at_member = false;
  for (size_t i = 0; i < doc.size(); ++i) {
    const char c = doc[i];
    if (quoted) {
      if (c == '\\') ++i;  // an escaped character, a quote among them
      // After a backslash `c` is still the backslash, so the skipped character cannot end the
      // quotation.
      quoted = c != '"';
      continue;
    }
    if (c == '"') quoted = true;
    if (c == '(') ++parens;
    if (c == ')') --parens;
    if (c == '{' || c == '[') ++braces;
    if (c == '}' || c == ']') --braces;
    // Brackets are counted even inside parentheses, but commas and names there are remarks that
    // start no member.
    if (parens > 0) continue;
    if ((c == '{' && braces == 1) || (c == ',' && braces == 1)) {
      at_member = true;
      continue;
    }
    if (at_member && c == ' ') continue;
    if (at_member && std::isalpha(static_cast<unsigned char>(c))) {
      size_t end = i;
      while (end < doc.size() && std::isalnum(static_cast<unsigned char>(doc[end]))) ++end;
      keys.emplace(doc.substr(i, end - i));
      // Stops on the name's last character because the loop's own increment moves past it.
      i = end - 1;
    }
    at_member = false;
  }
  return keys;
}

// The result borrows the key texts and member spans from the definition, which must outlive it.
// Each alias becomes a full key with the type, limit and members of its parameter.
CompiledParams compile_params(const CommandDef& def) {
  CompiledParams out;
  const std::set<std::string> documented = documented_param_keys(def.doc);
  std::vector<std::string> missing;
  auto add = [&](std::string_view key, const ParamDef& param, bool required) {
    out.keys.push_back(key);
    // An Any parameter without members needs no value check, so it is listed in `keys` only.
    if (param.type != ParamType::Any || !param.members.empty())
      out.typed.push_back({key, param.type, param.max, param.members});
    // An undocumented key is listed as "key" when required and as "key?" otherwise, so aliases
    // carry the question mark.
    if (!documented.contains(std::string(key)))
      missing.push_back(fmt::format("{}{}", key, required ? "" : "?"));
  };
  for (const ParamDef& param : def.params) {
    add(param.name, param, param.required);
    // An alias stands in for the parameter, so it is never required itself.
    for (std::string_view alias : param.aliases) add(alias, param, false);
  }
  out.text = param_text(def.doc, missing);
  return out;
}

// An unknown command id also gives null, so callers cannot tell it from a command without a
// schema.
const ParamSchema* param_schema_for(std::string_view id) {
  const CommandSpec* spec = find_command(id);
  return spec ? spec->schema : nullptr;
}

std::optional<EngineError> check_params(std::string_view id, const ParamSchema& schema,
                                        const nlohmann::json& params) {
  if (!params.is_object()) return std::nullopt;
  for (const auto& [key, value] : params.items()) {
    if (!listed(schema.keys, key)) {
      // An empty key list gets its own wording, since "expected one of:" would be followed by
      // nothing.
      if (schema.keys.empty())
        return invalid_params_error_owned(
            id, fmt::format("unknown parameter `{}`; it takes none", core::quoted_argument(key)));
      return invalid_params_error_owned(
          id, fmt::format("unknown parameter `{}`; expected one of: {}", core::quoted_argument(key),
                          fmt::join(schema.keys, ", ")));
    }
    if (value.is_null()) continue;
    const auto typed = std::find_if(schema.typed.begin(), schema.typed.end(),
                                    [&](const TypedParam& param) { return param.key == key; });
    // A key that is known but not in `typed` accepts any value.
    if (typed == schema.typed.end()) continue;
    if (std::optional<std::string> refusal = check_value(value, *typed, key))
      return invalid_params_error_owned(id, std::move(*refusal));
  }
  return std::nullopt;
}

}  // namespace engine
