/*
 * Keeps the undo stack bounded and folds a gesture's entries together, using serial numbers to
 * tell which entries belong to the run.
 */
#include "engine/undo.h"

namespace engine {

std::string_view undo_label(std::string_view label) {
  constexpr std::string_view kEllipsis = "\u2026";
  while (label.size() >= kEllipsis.size() && label.substr(label.size() - kEllipsis.size()) == kEllipsis) {
    label.remove_suffix(kEllipsis.size());
  }
  return label;
}

void record_undo(Document& doc, UndoEntry entry) {
  // Holds at most the entry dropped by the latest push, which is the one coalesce_live_undo may
  // put back.
  doc.evicted_undo.reset();
  if (doc.undo.size() >= kMaxUndoEntries) {
    doc.evicted_undo = std::move(doc.undo.front());
    doc.undo.erase(doc.undo.begin());
  }
  entry.serial = ++doc.undo_pushes;
  doc.undo.push_back(std::move(entry));
  doc.redo.clear();
}

LiveUndoRun live_undo_run(const Document& doc) { return LiveUndoRun{doc.id, doc.undo_pushes, 0}; }

void coalesce_live_undo(Document& doc, LiveUndoRun& run) {
  if (doc.id != run.document || doc.undo.empty()) return;
  const UndoEntry& newest = doc.undo.back();
  // Nothing to fold: the newest entry is older than the run, or is its first entry. With 7 pushes
  // at the start, entry 8 becomes first, and 9 and later 10 are each folded into it.
  if (newest.serial <= run.start || newest.serial == run.first) return;
  if (run.first == 0) {
    run.first = newest.serial;
    return;
  }
  if (doc.undo.size() < 2) return;
  const UndoEntry& before = doc.undo[doc.undo.size() - 2];
  if (before.serial != run.first || before.label != newest.label) return;
  // The folded entry takes back both changes, and so moves the cells of both.
  UndoEntry& kept = doc.undo[doc.undo.size() - 2];
  kept.moved.insert(kept.moved.end(), doc.undo.back().moved.begin(), doc.undo.back().moved.end());
  doc.undo.pop_back();
  // Folding freed a place, so the entry pushed out at 100 returns to the front as the oldest.
  if (doc.evicted_undo) {
    doc.undo.insert(doc.undo.begin(), std::move(*doc.evicted_undo));
    doc.evicted_undo.reset();
  }
}

}  // namespace engine
