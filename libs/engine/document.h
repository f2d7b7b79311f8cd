#pragma once

// Document: one open workbook. It holds the published, immutable workbook
// and the one last opened or saved (dirty exactly when the two pointers
// differ), the selection, the undo and redo history, the calculation state,
// and its title, path and change counter.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calc/calc_state.h"
#include "core/cell_ref.h"
#include "engine/file/file_identity.h"
#include "model/workbook.h"
#include "structure/cells_moved.h"

namespace engine {

using WorkbookPtr = std::shared_ptr<const model::Workbook>;

struct Selection {
  std::vector<core::RangeRef> ranges;
  core::CellRef active;
  core::CellRef anchor;
  friend bool operator==(const Selection&, const Selection&) = default;
};

// The one-cell selection at `cell`, which is also its active cell and anchor.
Selection selection_at(core::CellRef cell);

// What undo puts back: the workbook and selections from before a command.
struct UndoEntry {
  std::string label;
  Selection selection;
  WorkbookPtr workbook;
  // Follows the sheets of `workbook`: a command that adds, deletes or moves
  // sheets reorders them too.
  std::vector<Selection> sheet_selections = {};
  // Which push made the entry (the document's count of pushes then); 0 for
  // entries that undo and redo moved between the stacks.
  uint64_t serial = 0;
  // Where the command moved cells: undoing it, or redoing it, moves the same
  // cells back or again.
  std::vector<structure::CellsMoved> moved = {};
};

// Code of the save dispatch's file formats; none when no format was chosen.
inline constexpr uint8_t kNoSaveFormat = 255;

struct Document {
  calc::CalcState calc;
  WorkbookPtr workbook;
  WorkbookPtr saved;
  Selection selection;
  std::vector<Selection> sheet_selections;  // by sheet index, kept when leaving a sheet
  std::vector<UndoEntry> undo;
  std::vector<UndoEntry> redo;
  uint64_t undo_pushes = 0;
  // Where the command running now moved cells of this workbook, for its
  // undo entry.
  std::vector<structure::CellsMoved> moved_by_command;
  // The oldest entry the last push dropped from a full stack, kept so that
  // folding that push away gives it back.
  std::optional<UndoEntry> evicted_undo;
  std::string title;
  std::optional<std::filesystem::path> path;
  // The file at `path` as this document last read or wrote it: a save over
  // a file changed since then asks first.
  std::optional<FileIdentity> disk_identity;
  // 0 for a workbook's first window; n for the n-th window New Window
  // opened on it, whose title ends in ":n".
  uint32_t window_number = 0;
  // (sheet name, range title) pairs unlocked by password since opening.
  std::vector<std::pair<std::string, std::string>> unlocked_ranges;
  uint64_t version = 1;
  uint64_t id = 0;
  uint8_t save_format = kNoSaveFormat;

  bool dirty() const { return workbook != saved; }
};

// Runs the first calculation of the workbook before it is shared, so its
// results are stored in it; the new document is clean, selects the active
// sheet's saved active cell and takes the next process-wide id.
Document document_new(model::Workbook workbook, std::optional<std::filesystem::path> path, std::string title);

// Makes sheet n the active one, remembering the selection of the sheet left
// and restoring the one remembered for n (A1 for a sheet never visited). A
// clean document stays clean; the version is not changed. Nothing happens for
// the active sheet or an index past the sheets.
void activate_sheet(Document& doc, size_t n);

// The sheet a command that inserts sheets may leave for one of them, with
// its selection, taken before the command changes the selection.
struct LeftSheet {
  size_t sheet = 0;
  Selection selection;
};
LeftSheet sheet_being_left(const Document& doc);

// After `count` sheets were inserted at `at`: remembers `left`'s selection
// for its sheet, as leaving it by activation would, and gives each new sheet
// A1.
void note_inserted_sheets(Document& doc, const LeftSheet& left, size_t at, size_t count = 1);

struct SheetView {
  size_t sheet;
  core::CellRef top_left;
};

// Writes each listed sheet's top-left visible cell, and the document's active
// cell into the active sheet, so they are saved with the file. Changes
// nothing when nothing differs; else keeps a clean document clean and counts
// one version.
void store_view_state(Document& doc, const std::vector<SheetView>& views);

// The file name of the path (invalid UTF-8 replaced), or the title.
std::string document_display_name(const Document& doc);
// The display name, with ":n" for a workbook's n-th window: what title bars
// and window lists show, so that two windows of one workbook differ.
std::string document_window_title(const Document& doc);

// Publishes a changed copy of the workbook for an edit of what the user
// looks at (active sheet, view mode, grid position), never of content: a
// clean document stays clean.
void publish_view_workbook(Document& doc, model::Workbook changed);

}  // namespace engine
