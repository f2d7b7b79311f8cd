#pragma once

// Editing a long text whose editor lays out only a window of it (see
// edit_window.h): what a person selects, deletes, types over and undoes may
// reach far past that window, so the selection's far end and the undo steps
// are kept here, in the whole text's characters and bytes, not in the
// field's.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "ui/grid/editor_text.h"

namespace ui::grid {

// Whether the editor shows `edit`'s text through a window.
bool edit_is_windowed(const CellEdit& edit);
// A selection of at least one character between the anchor and the caret.
bool edit_has_selection(const CellEdit& edit);
// Whether Ctrl+Z and Ctrl+Y act on the steps kept here rather than on the
// field's own: for a windowed text, and for one that was windowed when the
// steps still to undo were made.
bool edit_keeps_text_steps(const CellEdit& edit);

// Ctrl+A: the whole text, the caret at its end.
void select_whole_text(CellEdit& edit);
// Home or End: to the start or end of the caret's line, or of the text
// with `whole_text`; `extend` keeps (or sets) the anchor.
void move_to_text_edge(CellEdit& edit, bool end, bool whole_text, bool extend);
// Left or Right without Shift on a selection: the caret to its start or end.
void collapse_selection(CellEdit& edit, bool to_end);

std::string selected_text(const CellEdit& edit);
// Typing, pasting or deleting over the selection, as one undo step at `now`
// (seconds).
void replace_selection(CellEdit& edit, std::string_view inserted, double now);

// A change the field made, `removed` replaced by `inserted` at byte `at`,
// with the caret at `caret_before` before it. Typing and deleting in a row
// within a second make one step, as in the field.
void record_text_step(CellEdit& edit, size_t at, std::string removed, std::string inserted,
                      size_t caret_before, double now);
// The editor is about to replace `length` bytes at `at` with `inserted`
// itself (a reference pointed at, a name completed, F4, Alt+Enter): kept as
// a step of its own when the text keeps its steps here, and the selection
// ends.
void note_replacement(CellEdit& edit, size_t at, size_t length, std::string_view inserted);
// The field turned the window starting at byte `from_byte` of the whole
// text from `old_window` into `new_window`: the step is what lies between
// the parts both keep at their ends.
void record_window_change(CellEdit& edit, size_t from_byte, std::string_view old_window,
                          std::string_view new_window, size_t caret_before, double now);

// Undo and redo of the kept steps; false when there is none, or when the
// text no longer holds what a step left (it was changed another way), in
// which case the steps are dropped rather than applied to the wrong text.
bool undo_text_step(CellEdit& edit);
bool redo_text_step(CellEdit& edit);

}  // namespace ui::grid
