#include "engine/cmd/format/draw_border.h"

#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/execution.h"
#include "engine/params.h"

namespace engine {
namespace {

constexpr HandlerBinding kDrawBorderHandlers[] = {
    {"home.drawBorder", cmd_draw_border},
};

std::string_view border_preset_for_edge(std::string_view edge) {
  if (edge == "top" || edge == "bottom" || edge == "left" || edge == "right") return edge;
  if (edge == "outline") return "outside";
  return "all";
}

}  // namespace

CommandResult cmd_draw_border(Engine& engine, const nlohmann::json& params) {
  nlohmann::json borders = params.is_object() ? params : nlohmann::json::object();
  // home.borders checks its keys: an edge passed along would fail every call.
  borders.erase("edge");
  borders["preset"] = border_preset_for_edge(params_str(params, "edge").value_or("grid"));
  return engine_execute(engine, "home.borders", std::move(borders));
}

std::span<const HandlerBinding> draw_border_handlers() { return kDrawBorderHandlers; }

}  // namespace engine
