/*
 * Changes the font name and size kept in the engine's preferences, then answers with the values
 * now in force. No document is touched, and a call without usable parameters changes nothing and
 * so works as a query.
 */
#include "engine/cmd/options/standard_font.h"

#include <optional>
#include <string>

#include "core/text_space.h"
#include "engine/engine.h"

namespace engine {
namespace {

}  // namespace

CommandResult cmd_options_standard_font(Engine& engine, const nlohmann::json& params) {
  std::optional<std::string> name;
  std::optional<double> size;
  if (params.is_object()) {
    if (auto it = params.find("name"); it != params.end() && it->is_string()) {
      // A name of white space alone counts as not given; " Arial " is stored as "Arial".
      std::string_view trimmed = core::trim_white_space(it->get_ref<const std::string&>());
      if (!trimmed.empty()) name = std::string(trimmed);
    }
    if (auto it = params.find("size"); it != params.end() && it->is_number()) size = it->get<double>();
  }
  // The size is checked before anything is stored, so a refusal leaves the
  // preferences as they were.
  if (size && !(*size >= 1.0 && *size <= 409.0)) {
    // Both limits are allowed. Because the range test is negated, NaN is refused too, as it fails
    // every comparison.
    return invalid_params_error("options.standardFont", "size must be 1\u2013409");
  }
  if (name) engine.prefs.standard_font = std::move(*name);
  // The size is narrowed to float: 11.5 stays exact, while 10.1 becomes about 10.1000004.
  if (size) engine.prefs.standard_font_size = float(*size);

  model::Style style = default_style(engine.prefs);
  nlohmann::json result = nlohmann::json::object();
  result["name"] = style.font.name;
  result["size"] = double(style.font.size);
  return result;
}

namespace commands {

constexpr ParamDef kOptionsStandardFontParams[] = {
    {.name = "name", .type = ParamType::TextOnly},
    {.name = "size", .type = ParamType::Finite},
};
const CommandDef kOptionsStandardFont = {
    .id = "options.standardFont",
    .label = "Default Font",
    .ribbon = {"File", "Options"},
    .doc =
        R"~({name?, size?} → {name, size}: the font and size of new workbooks (File › Options › General))~",
    .params = kOptionsStandardFontParams,
    .precondition = PreconditionKind::Always,
    .handler = cmd_options_standard_font,
};

}  // namespace commands

}  // namespace engine
