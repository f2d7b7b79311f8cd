#pragma once

// The Page Layout ribbon's commands on the active sheet's print settings:
// print area, print titles, orientation, paper size, margins, scale to fit,
// printed gridlines and headings, and page breaks. Each is one undoable step.

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"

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

namespace commands {
extern const CommandDef kPageLayoutPrintArea;
extern const CommandDef kPageLayoutPrintTitles;
extern const CommandDef kPageLayoutOrientation;
extern const CommandDef kPageLayoutSize;
extern const CommandDef kPageLayoutMargins;
extern const CommandDef kPageLayoutScaleToFit;
extern const CommandDef kPageLayoutPrintGridlines;
extern const CommandDef kPageLayoutPrintHeadings;
extern const CommandDef kPageLayoutBreaks;
}  // namespace commands

}  // namespace engine
