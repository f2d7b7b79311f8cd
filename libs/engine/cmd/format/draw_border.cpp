/*
 * Draws borders by running home.borders under its id with a changed copy of the parameters, so all
 * styling and range handling stay in that command. Its own part is to translate `edge` into a
 * preset name.
 */
#include "engine/cmd/format/draw_border.h"

#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/cmd/format/border_command.h"
#include "engine/execution.h"
#include "engine/params.h"

namespace engine {
namespace {

// The four plain edges are preset names already and pass through. Anything else except "outline",
// such as "grid" or an unknown word, gives "all" and no error.
std::string_view border_preset_for_edge(std::string_view edge) {
  if (edge == "top" || edge == "bottom" || edge == "left" || edge == "right") return edge;
  if (edge == "outline") return "outside";
  return "all";
}

}  // namespace

CommandResult cmd_draw_border(Engine& engine, const nlohmann::json& params) {
  // A copy, because the parameters are read-only. Anything but an object is replaced by an empty
  // one, since erasing by key throws on other JSON kinds.
  nlohmann::json borders = params.is_object() ? params : nlohmann::json::object();
  // home.borders checks its keys: an edge passed along would fail every call.
  borders.erase("edge");
  // The edge is read from the original `params`, as the copy has just lost it. The assignment
  // overwrites a `preset` sent by the caller.
  borders["preset"] = border_preset_for_edge(params_str(params, "edge").value_or("grid"));
  return engine_execute(engine, commands::kHomeBorders.id, std::move(borders));
}

namespace commands {

constexpr ParamDef kHomeDrawBorderParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "edge", .type = ParamType::TextOnly, .required = true},
    {.name = "style", .type = ParamType::TextOnly},
    {.name = "color", .type = ParamType::Color},
    // Taken and overridden: the edge decides the preset.
    {.name = "preset", .type = ParamType::TextOnly},
};
const CommandDef kHomeDrawBorder = {
    .id = "home.drawBorder",
    .label = "Draw Border",
    .ribbon = {"Home", "Font"},
    .doc = R"~({range?, edge: top|bottom|left|right|outline|grid, style?, color?})~",
    .params = kHomeDrawBorderParams,
    .journal = true,
    .undo = true,
    .handler = cmd_draw_border,
};

}  // namespace commands

}  // namespace engine
