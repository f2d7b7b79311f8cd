#pragma once

// The sheet's display flags (gridlines, headings, zeros, right-to-left), its
// zoom, and the formula bar preference.

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/catalogue.h"

namespace engine {

struct Engine;

CommandResult cmd_view_gridlines(Engine& engine, const nlohmann::json& params);
CommandResult cmd_view_headings(Engine& engine, const nlohmann::json& params);
CommandResult cmd_view_show_zeros(Engine& engine, const nlohmann::json& params);
CommandResult cmd_view_right_to_left(Engine& engine, const nlohmann::json& params);
// {percent}: 10..400; a zoom change never makes a clean document dirty.
CommandResult cmd_view_zoom(Engine& engine, const nlohmann::json& params);
CommandResult cmd_view_zoom100(Engine& engine, const nlohmann::json& params);
CommandResult cmd_view_zoom_to_selection(Engine& engine, const nlohmann::json& params);
CommandResult cmd_view_formula_bar(Engine& engine, const nlohmann::json& params);

std::span<const HandlerBinding> view_setting_handlers();

}  // namespace engine
