#pragma once

// The undo and redo stacks of a document. An entry holds the workbook pointer
// from before a command, so it costs only what the command changed: sheets
// and bands still shared with later workbooks are not copied.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/document.h"

namespace engine {

inline constexpr size_t kMaxUndoEntries = 100;

// The command's label without its trailing "…" characters.
std::string_view undo_label(std::string_view label);

// Pushes the entry, drops the oldest when the stack held 100 or more, and
// empties the redo stack: a new change ends the redo history.
void record_undo(Document& doc, UndoEntry entry);

// A live gesture (dragging a header border, a wheel zoom) runs one command
// per frame. Its run folds their undo entries into the first one, which holds
// the workbook from before the gesture, so one undo takes the gesture back.
struct LiveUndoRun {
  uint64_t document = 0;
  uint64_t start = 0;  // the document's push count when the gesture began
  uint64_t first = 0;  // serial of the gesture's first entry; 0 until it has one
};

// Opens a run at the document's current undo position: entries pushed before
// it are never folded.
LiveUndoRun live_undo_run(const Document& doc);

// Call after each command of the gesture. The newest entry is removed when it
// was pushed during the run, directly follows the run's first entry and has
// its label; an entry a full stack dropped for it comes back. An undo, or a
// different command in between, ends the folding.
void coalesce_live_undo(Document& doc, LiveUndoRun& run);

}  // namespace engine
