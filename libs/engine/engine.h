#pragma once

// Engine: the one object every command works on. It owns the open documents
// and the index of the active one, the editing preferences, the action
// journal, the interface effects queued by handlers, and what one command
// leaves for a later one (the copied range, the format painter, the last
// search, an action recording, hidden windows, the ink tool, the cell mode),
// and where the word lists for spelling are.
// It lives on one thread and takes no locks.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/cell_ref.h"
#include "engine/document.h"
#include "engine/engine_error.h"
#include "engine/entry_mode.h"
#include "engine/journal.h"
#include "engine/prefs.h"
#include "model/style.h"

namespace engine {

// An interface action a handler cannot perform itself; the interface takes
// the queue and performs the effects in order.
struct UiEffect {
  // BeginEdit: open the in-cell editor on the active cell with the cell's
  // content, or with `text` in its place when that is not empty. OpenLink:
  // `text` goes to the host, which opens only external links. SelectChart:
  // the chart `chart` (its id) becomes the selected object. Copied, Cut: the
  // command's value holds the range's text for the system clipboard.
  // SavePdf: the command's value holds a PDF (base64) for the host to save.
  enum class Kind : uint8_t { OpenDialog, Message, BeginEdit, OpenLink, SelectChart, Copied, Cut, SavePdf };
  Kind kind = Kind::Message;
  std::string dialog;     // OpenDialog: the dialog id
  nlohmann::json params;  // OpenDialog: its parameters
  std::string text;       // Message: the text shown; BeginEdit: the initial text; OpenLink: the link
  uint32_t chart = 0;     // SelectChart: the chart's id
};

// The last copy or cut: a snapshot of the source workbook, so that later
// edits of the source never change what a paste delivers. A cut moves its
// cells only when pasted.
struct CopiedRange {
  uint64_t document_id = 0;  // the source document's unique id
  // The source sheet in the live document: sheet commands renumber it as
  // sheets are inserted, deleted or moved.
  size_t sheet = 0;
  core::RangeRef range;  // the copied block, after clipping or joining
  bool cut = false;
  // The document's workbook at the time of the copy, or for several areas a
  // private copy holding them joined into `range`.
  WorkbookPtr workbook;
  // The first area as given, before clipping (A1 when none was given).
  core::RangeRef source_range;
  // Every area after clipping when several were joined; empty for one area.
  std::vector<core::RangeRef> areas;
  // The tab-separated text the copy returned.
  std::string text;
  // The source sheet in `workbook`, where the cells are read; unlike `sheet`
  // it never changes.
  size_t snapshot_sheet = 0;
};

// The formats picked up by the format painter.
struct FormatPainter {
  WorkbookPtr source;
  size_t sheet = 0;
  core::RangeRef range;
  bool sticky = false;
};

// A file a window read on its own thread for the command it runs next.
struct FileReadAhead {
  std::string path;
  std::string bytes;
};

struct Engine {
  std::vector<Document> documents;
  // The active document; not below the count means no workbook is open.
  size_t active = 0;
  Prefs prefs;
  Journal journal;
  std::vector<UiEffect> ui_effects;
  std::optional<CopiedRange> clipboard;
  std::optional<FormatPainter> format_painter;
  std::optional<nlohmann::json> last_find;
  // Journal position where an action recording began.
  std::optional<uint64_t> recording;
  // Commands running now, and how many of them carry the undo flag: a
  // command run by another is part of it, one step to undo and a nested
  // journal entry.
  uint32_t running_commands = 0;
  uint32_t running_undoable_commands = 0;
  // While a script runs: the count of running commands at which its steps
  // start. Each step is the user's own action replayed, so its journal
  // entry is not nested; commands the step runs in turn still are.
  uint32_t script_step_depth = 0;
  // Indices into `documents` of the windows that are hidden.
  std::vector<size_t> hidden_windows;
  // Page Layout view draws no rulers; an application option, not saved with
  // a workbook.
  bool rulers_hidden = false;
  std::string ink_tool;
  std::string ink_color;
  double ink_width = 0;
  // The window's cell entry (engine/entry_mode.h): its editor sets both.
  CellMode mode = CellMode::Ready;
  std::optional<CellBeingEdited> cell_being_edited;
  // Set by the window before each outside request: what it has open.
  std::optional<OpenInWindow> open_in_window;
  // Set while another caller than the person runs commands: the edited cell
  // stays in view (engine/edit_in_view.h).
  bool edit_view_held = false;
  // Display switches the interface reads every frame: the Comments pane,
  // and every note drawn on the grid rather than only the pinned ones.
  bool comments_pane_visible = false;
  bool all_notes_visible = false;
  // The word-list files that spelling and the thesaurus read, the first
  // readable one winning; the operating system's lists unless set otherwise.
  std::vector<std::string> word_list_paths = {"/usr/share/dict/words", "/usr/share/dict/american-english",
                                              "/usr/share/dict/british-english"};

  // Read ahead for the command running now (cmd/file/read_job.h).
  std::optional<FileReadAhead> read_ahead;

  bool has_active_document() const { return active < documents.size(); }
};

Engine engine_new();

Outcome<Document*> active_document(Engine& engine);
const Document* active_document_or_null(const Engine& engine);
Document* active_document_or_null(Engine& engine);

// Queues an effect of `kind` (SelectChart: of `chart`) when the running
// command is the caller's own, not one another command runs inside itself.
void queue_own_command_effect(Engine& engine, UiEffect::Kind kind, uint32_t chart = 0);

// Appends the document, makes it active and returns its index.
size_t add_document(Engine& engine, Document doc);
// A new workbook titled Book{n}, with the preferences' font and sheet count.
size_t create_blank_document(Engine& engine);
// Removes one document. Indices into the list follow the documents that move
// down: the active document stays active unless it is the one removed (then
// the next, or the new last, becomes active), and a hidden window of the
// removed document is forgotten. Out of range: nothing happens.
void remove_document(Engine& engine, size_t index);

// The default style of new workbooks: the model's default with the
// preferences' font name and size.
model::Style default_style(const Prefs& prefs);

}  // namespace engine
