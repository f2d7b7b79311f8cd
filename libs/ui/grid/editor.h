#pragma once

// The pending cell entry: beginning it, the widget that shows and edits it
// (over the cell and in the formula bar), committing it through the engine
// and moving on after it.

#include <optional>
#include <string>
#include <string_view>

#include "painter/font_setup.h"
#include "toolkit/ui.h"
#include "ui/grid/grid_state.h"

namespace ui::grid {

inline constexpr std::string_view kCellEditorId = "tessary.cell_editor";
inline constexpr std::string_view kFormulaBarId = "tessary.formula_bar";

void begin_cell_edit(GridState& gs, GridHost& host, std::optional<std::string> initial, bool in_formula_bar);
// True when nothing was pending or the entry was stored; false keeps the edit open.
bool commit_cell_edit(GridState& gs, GridHost& host, int row_step, int col_step, bool array, bool fill);
void cancel_cell_edit(GridState& gs, engine::Engine& engine);
// Ends, with a message, an entry whose workbook was closed under it; true
// when it did.
bool end_edit_of_closed_workbook(GridState& gs, GridHost& host);
// Gives the engine the mode of the entry under way and the cell it is typed
// into (none for a text box, or when Ready): the one record of it that the
// status bar, the console, the control channel and agents all read.
void publish_entry_mode(const GridState& gs, engine::Engine& engine, EditMode mode);
// Gives the engine's record of the entry the ranges its formula text names
// now; pointing by keys or clicks changes the text between records.
void publish_pointed_ranges(const GridState& gs, engine::Engine& engine);
// Replaces the whole pending text and puts the caret after it, as a script
// sets it; nothing when no edit is pending.
void replace_editor_text(GridState& gs, GridHost& host, std::string text);
void move_after_enter(GridState& gs, GridHost& host, int row_step, int col_step);

// What the editor's keys asked for in a frame.
struct EditorOutcome {
  bool cancel = false;
  bool commit = false;
  int row_step = 0, col_step = 0;
  bool array = false, fill = false;
};

// Draws one of the two editors of the pending edit and handles its keys;
// true when the edit ended in this frame (committed or cancelled).
bool formula_editor(GridState& gs, GridHost& host, tk::Ui& ui, std::string_view id, painter::FontKey font,
                    bool expanded, float width, painter::PaintColor text_color);

// A press at `pos` lands on the in-cell editor of the entry under way, as
// the last frame drew it: it is the editor's own, placing its caret, never
// the grid's to end the entry.
bool on_cell_editor(const GridState& gs, const tk::Context& ctx, Vec2 pos);

// The in-cell editor over the edited cell, when the edit is not in the formula bar.
bool cell_editor_frame(GridState& gs, GridHost& host, tk::Ui& ui, const GridViewport& vp,
                       const model::Workbook& wb, const model::Sheet& sheet, const Palette& palette);

}  // namespace ui::grid
