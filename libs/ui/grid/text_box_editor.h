#pragma once

// Editing a text box's text in place: a multi-line field over the box. A
// press outside commits it with "shape.setText"; Escape discards it.

#include <optional>
#include <string>

#include "engine/engine_error.h"
#include "model/sheet.h"
#include "toolkit/context.h"
#include "ui/grid/grid_state.h"
#include "ui/grid/viewport.h"

namespace ui::grid {

// Begins editing the active sheet's text box `id`; false (with a message
// where the user must know why) when it cannot begin.
bool begin_shape_text_edit(GridState& gs, GridHost& host, uint32_t id);

// Typing with the text box `id` selected: its text becomes `typed`, the
// caret after it. False when the edit cannot begin.
bool type_into_shape(GridState& gs, GridHost& host, uint32_t id, std::string_view typed);

// Commits a pending edit: none when it succeeded, else the error, with the
// edit kept so the user can correct it or press Escape.
std::optional<engine::EngineError> commit_shape_text(GridState& gs, GridHost& host);

// Early in the frame: Escape discards, a press outside the editor commits.
void text_box_edit_frame(GridState& gs, GridHost& host, tk::Context& ctx);

// Draws the editor over its text box.
void text_box_editor(GridState& gs, GridHost& host, tk::Context& ctx, const GridViewport& vp,
                     const model::Sheet& sheet);

// Whether the shape's text is being edited (its document and sheet active).
bool text_box_being_edited(const GridState& gs, const engine::Engine& engine, uint32_t id);

}  // namespace ui::grid
