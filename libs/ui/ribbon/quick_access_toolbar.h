#pragma once

// The quick access toolbar at the left of the title bar (AutoSave, Home,
// Save, Undo with its history, Redo, More commands) and the document title
// centred on the bar.

#include "painter/geometry.h"
#include "ui/ribbon/ribbon_view.h"

namespace tk {
class Ui;
}  // namespace tk

namespace ui {

// Draws the toolbar from the left of `ui` and the title centred on `bar`.
void quick_access_toolbar(const RibbonView& view, tk::Ui& ui, painter::Rect bar);
// Bodies of the Undo list and More commands menus.
void undo_history_menu(const RibbonView& view, tk::Ui& ui);
void more_commands_menu(const RibbonView& view, tk::Ui& ui);

// The title: the active document's name, with " •" while it has unsaved
// changes; empty without a document.
std::string document_title_text(const engine::Engine& engine);
// The labels the Undo list shows: the newest 20 entries, newest first.
std::vector<std::string> undo_history_labels(const engine::Engine& engine);

}  // namespace ui
