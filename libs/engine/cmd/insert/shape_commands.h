#pragma once

// Floating shapes: rectangles, ellipses, lines, arrows, text boxes and
// icons, and the text of a text box.

#include <cstddef>
#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"
#include "model/drawing.h"

namespace engine {

struct Engine;

CommandResult cmd_insert_shape(Engine& engine, const nlohmann::json& params);
CommandResult cmd_insert_text_box(Engine& engine, const nlohmann::json& params);
CommandResult cmd_insert_icons(Engine& engine, const nlohmann::json& params);
CommandResult cmd_shape_set_text(Engine& engine, const nlohmann::json& params);

// Appends the shape to the sheet's list (on top of the others) as one edit;
// {"shape": id}.
Outcome<nlohmann::json> run_edit_add_shape(Engine& engine, size_t sheet, model::Shape shape);

namespace commands {
extern const CommandDef kInsertShape;
extern const CommandDef kInsertIcons;
extern const CommandDef kInsertTextBox;
extern const CommandDef kShapeSetText;
}  // namespace commands

}  // namespace engine
