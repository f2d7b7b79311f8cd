#pragma once

// Ink: the pen and eraser tools, freehand strokes, and turning a stroke
// into the shape it was drawn to be.

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"

namespace engine {

struct Engine;

CommandResult cmd_draw_pen(Engine& engine, const nlohmann::json& params);
CommandResult cmd_draw_eraser(Engine& engine, const nlohmann::json& params);
CommandResult cmd_draw_lasso(Engine& engine, const nlohmann::json& params);
// {points: [[x, y], ...] in sheet points, color?, width?}
CommandResult cmd_draw_stroke(Engine& engine, const nlohmann::json& params);
// {id?}: the last stroke of the sheet without one.
CommandResult cmd_draw_ink_to_shape(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kDrawPen;
extern const CommandDef kDrawEraser;
extern const CommandDef kDrawLasso;
extern const CommandDef kDrawStroke;
extern const CommandDef kDrawInkToShape;
}  // namespace commands

}  // namespace engine
