#pragma once

// The sheet's display flags (gridlines, headings, zeros, right-to-left), its
// zoom, and the formula bar preference.

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"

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

namespace commands {
extern const CommandDef kViewGridlines;
extern const CommandDef kViewHeadings;
extern const CommandDef kViewShowZeros;
extern const CommandDef kViewRightToLeft;
extern const CommandDef kViewZoom;
extern const CommandDef kViewZoom100;
extern const CommandDef kViewZoomToSelection;
extern const CommandDef kViewFormulaBar;
}  // namespace commands

}  // namespace engine
