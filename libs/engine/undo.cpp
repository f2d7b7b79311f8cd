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
  if (doc.undo.size() >= kMaxUndoEntries) doc.undo.erase(doc.undo.begin());
  doc.undo.push_back(std::move(entry));
  doc.redo.clear();
}

}  // namespace engine
