#pragma once

// The undo and redo stacks of a document. An entry holds the workbook pointer
// from before a command, so it costs only what the command changed: sheets
// and bands still shared with later workbooks are not copied.

#include <cstddef>
#include <string_view>

#include "engine/document.h"

namespace engine {

inline constexpr size_t kMaxUndoEntries = 100;

// The command's label without its trailing "…" characters.
std::string_view undo_label(std::string_view label);

// Pushes the entry, drops the oldest when the stack held 100 or more, and
// empties the redo stack: a new change ends the redo history.
void record_undo(Document& doc, UndoEntry entry);

}  // namespace engine
