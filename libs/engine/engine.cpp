/*
 * Maintains the list of open documents together with the indices that point into it. New documents
 * enter through add_document, which also makes them active, and remove_document shifts the active
 * index and the hidden-window list after an erase. Pointers handed out by the active_document
 * functions point into that vector, so adding or removing a document can invalidate them.
 */
#include "engine/engine.h"

#include <algorithm>
#include <string_view>

#include <fmt/format.h>

#include "model/style_table.h"

namespace engine {

Engine engine_new() { return Engine{}; }

void queue_own_command_effect(Engine& engine, UiEffect::Kind kind, uint32_t chart) {
  // The count includes the command now running, so 1 is the outermost one; at 2 a nested command's
  // effect is dropped.
  if (engine.running_commands != 1) return;
  UiEffect effect;
  effect.kind = kind;
  effect.chart = chart;
  engine.ui_effects.push_back(std::move(effect));
}

Outcome<Document*> active_document(Engine& engine) {
  if (!engine.has_active_document()) return no_workbook_error();
  return &engine.documents[engine.active];
}

Document* active_document_or_null(Engine& engine) {
  return engine.has_active_document() ? &engine.documents[engine.active] : nullptr;
}

const Document* active_document_or_null(const Engine& engine) {
  return active_document_or_null(const_cast<Engine&>(engine));
}

size_t add_document(Engine& engine, Document doc) {
  engine.documents.push_back(std::move(doc));
  engine.active = engine.documents.size() - 1;
  return engine.active;
}

model::Style default_style(const Prefs& prefs) {
  model::Style style = model::style_default();
  style.font.name = effective_standard_font(prefs);
  style.font.size = effective_standard_font_size(prefs);
  style.num_fmt = model::general_format_code();
  return style;
}

size_t create_blank_document(Engine& engine) {
  std::string title;
  for (uint64_t n = 1;; ++n) {
    title = fmt::format("Book{}", n);
    // Only documents without a path compete for a title: with unsaved Book1 and Book3 open, the
    // result is Book2.
    bool taken = std::any_of(engine.documents.begin(), engine.documents.end(),
                             [&](const Document& d) { return !d.path && d.title == title; });
    if (!taken) break;
  }

  model::Workbook wb = model::new_workbook_model();
  wb.styles = model::Cow<model::StyleTable>(model::style_table_new(default_style(engine.prefs)));
  uint32_t count = effective_sheets_in_new_workbook(engine.prefs);
  // Starts at 1, so a count of 3 appends two sheets to those the model came with.
  for (uint32_t i = 1; i < count; ++i) {
    std::string name = model::unique_sheet_name(wb);
    wb.sheets.push_back(model::SheetSlot(model::sheet_new(std::move(name))));
  }
  return add_document(engine, document_new(std::move(wb), std::nullopt, std::move(title)));
}

void remove_document(Engine& engine, size_t index) {
  if (index >= engine.documents.size()) return;
  engine.documents.erase(engine.documents.begin() + ptrdiff_t(index));

  // Hidden windows name documents by index: the removed one is gone, those
  // after it moved down by one.
  auto& hidden = engine.hidden_windows;
  // Erasing must precede the shift: removing 1 from {1, 2} leaves {2}, then {1}; shifted first,
  // the entry for 2 would be erased too.
  hidden.erase(std::remove(hidden.begin(), hidden.end(), index), hidden.end());
  for (size_t& h : hidden) {
    if (h > index) --h;
  }

  // The active document stays active when one before it goes; when it is the
  // one removed, the next takes its place (the new last one at the end).
  if (engine.active > index) --engine.active;
  size_t count = engine.documents.size();
  // With three documents and the last one active, removing it leaves active 2 against count 2, so
  // it becomes 1.
  if (engine.active >= count) engine.active = count == 0 ? 0 : count - 1;
}

}  // namespace engine
