#pragma once

// The text rules of the cell editor, free of any widget: whether an entry is
// a formula, whether it waits for a reference, where its references are and
// what colour each gets, the F4 cycle, AutoComplete from the column and the
// function call around the cursor.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/cell_ref.h"
#include "engine/entry_mode.h"
#include "model/sheet.h"

namespace ui::grid {

// One change to an entry's text: `removed` replaced by `inserted` at byte
// `at`; the caret and anchor as they were before it.
struct TextStep {
  size_t at = 0;
  std::string removed, inserted;
  size_t caret_before = 0;
  std::optional<size_t> anchor_before;
  double time = 0;  // of its last merged edit, in seconds
};

// The pending entry of a cell.
struct CellEdit {
  std::optional<std::pair<size_t, size_t>> pointed_span;  // bytes the last pointing inserted
  std::string text;
  std::vector<std::string> completions;
  std::optional<std::string> suggestion;
  char32_t decimal = U'.';
  bool spanish = false;
  uint64_t document = 0;  // engine::Document::id
  size_t sheet = 0;
  uint32_t row = 0, col = 0;
  size_t cursor = 0;  // in characters
  // The other end of the selection in a long text, in characters: the field
  // holds only a window of the text and cannot keep an end outside it.
  std::optional<size_t> anchor;
  // The undo and redo steps of a long text (see whole_text_edit.h).
  std::vector<TextStep> undo_steps, redo_steps;
  size_t highlighted = 0;
  std::optional<core::CellRef> point_cell;
  bool typed = false;
  bool in_formula_bar = false;
  bool focus_request = false;
  bool cursor_push = false;
};

// The window's entry mode is the engine's: one record that the status bar and
// every outside caller read.
using EditMode = engine::CellMode;

struct EditorReference {
  std::optional<std::string> sheet;
  size_t start = 0, end = 0;  // bytes, sheet part included
  core::RangeRef range;
  uint8_t color = 0;
};

bool editor_is_formula(std::string_view text);
bool editor_in_point_mode(const CellEdit& edit);
std::vector<EditorReference> formula_reference_spans(std::string_view text);
// An arrow key while the formula waits for a reference: the cell next to the
// one last pointed at goes in (with Shift, the range from the pointed
// range's far corner to it), replacing what the last pointing put in.
void point_mode_arrow(CellEdit& edit, int64_t row_step, int64_t col_step, bool extend);
// Inserts at the cursor, replacing the pointed span when the cursor stands at its end.
void editor_insert_text(CellEdit& edit, std::string_view inserted);
// One cell reference's next form under F4: A1, $A$1, A$1, $A1, A1 again.
std::string toggle_reference_part(std::string_view reference);
// Rewrites the reference at or around the cursor by its F4 cycle; false when there is none.
bool toggle_reference_at_cursor(CellEdit& edit);
std::optional<std::string> autocomplete_from_column(const model::Sheet& sheet, uint32_t row, uint32_t col,
                                                    std::string_view typed);
// Whether AutoComplete offers `suggestion` for `typed`: it begins with the
// typed text, letters of any script in any case, and goes on after it.
bool completes(std::string_view suggestion, std::string_view typed);
std::optional<std::string> suggestion_tail(std::string_view suggestion, std::string_view typed);
// (upper-cased function name, 0-based argument index) of the call around the cursor.
std::optional<std::pair<std::string, size_t>> function_call_at_cursor(const CellEdit& edit);
// The function names that start with the word before the cursor (at most 12).
void update_completion_list(CellEdit& edit, const std::vector<std::string>& function_names);
void accept_completion(CellEdit& edit);

size_t char_to_byte(std::string_view text, size_t chars);
size_t byte_to_char(std::string_view text, size_t bytes);

}  // namespace ui::grid
