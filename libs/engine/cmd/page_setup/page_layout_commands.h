#pragma once

// The Page Layout ribbon's commands on the active sheet's print settings:
// print area, print titles, orientation, paper size, margins, scale to fit,
// printed gridlines and headings, and page breaks. Each is one undoable step.

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/catalogue.h"

namespace engine {

struct Engine;

CommandResult cmd_page_layout_print_area(Engine& engine, const nlohmann::json& params);
CommandResult cmd_page_layout_print_titles(Engine& engine, const nlohmann::json& params);
CommandResult cmd_page_layout_orientation(Engine& engine, const nlohmann::json& params);
CommandResult cmd_page_layout_size(Engine& engine, const nlohmann::json& params);
CommandResult cmd_page_layout_margins(Engine& engine, const nlohmann::json& params);
CommandResult cmd_page_layout_scale_to_fit(Engine& engine, const nlohmann::json& params);
CommandResult cmd_page_layout_print_gridlines(Engine& engine, const nlohmann::json& params);
CommandResult cmd_page_layout_print_headings(Engine& engine, const nlohmann::json& params);
CommandResult cmd_page_layout_breaks(Engine& engine, const nlohmann::json& params);

std::span<const HandlerBinding> page_layout_handlers();

}  // namespace engine
