#pragma once

// Editing in place the text of a shape (a text box, a rectangle, an ellipse
// or a triangle) or of a chart's title or axis title: a field over the text.
// Enter or a press outside commits it ("shape.setText", "chart.set"), and
// Escape discards it; in a shape Alt+Enter starts a new line.

#include <optional>
#include <string>

#include "engine/engine_error.h"
#include "model/sheet.h"
#include "toolkit/context.h"
#include "ui/grid/grid_state.h"
#include "ui/grid/viewport.h"

namespace ui::grid {

// Begins editing the text of the active sheet's shape `id`; false (with a
// message where the user must know why) when it cannot begin.
bool begin_shape_text_edit(GridState& gs, GridHost& host, uint32_t id);

// Typing with an object selected: the selected shape's or chart title's text
// becomes `typed`, the caret after it. False when the selected object takes
// no typing (a picture, a whole chart, a line) or the edit cannot begin.
bool type_into_selected_object(GridState& gs, GridHost& host, std::string_view typed);

// Commits a pending edit: none when it succeeded, else the error, with the
// edit kept so the user can correct it or press Escape.
std::optional<engine::EngineError> commit_shape_text(GridState& gs, GridHost& host);

// Early in the frame: Escape discards; Enter and a press outside the editor
// commit.
void text_box_edit_frame(GridState& gs, GridHost& host, tk::Context& ctx);

// Draws the editor over the text it edits.
void text_box_editor(GridState& gs, GridHost& host, tk::Context& ctx, const GridViewport& vp,
                     const model::Sheet& sheet);

// Whether the object's text is being edited (its document and sheet active).
bool text_box_being_edited(const GridState& gs, const engine::Engine& engine, uint32_t id);

}  // namespace ui::grid
