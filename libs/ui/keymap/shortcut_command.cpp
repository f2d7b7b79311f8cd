#include "ui/keymap/shortcut_command.h"

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/engine.h"
#include "model/workbook.h"
#include "ui/clipboard.h"
#include "ui/command_routing.h"
#include "ui/grid/object_handles.h"
#include "ui/keymap/shortcut_table.h"
#include "ui/ui_effects.h"

namespace ui {
namespace {

const model::Sheet* active_sheet(const GuiState& state) {
  const engine::Document* doc = engine::active_document_or_null(state.engine);
  return doc ? model::sheet_at(*doc->workbook, doc->workbook->active_sheet) : nullptr;
}

nlohmann::json shortcut_params(std::string_view text) {
  if (text.empty()) return nlohmann::json::object();
  return nlohmann::json::parse(text);  // table constants, checked by the tests
}

}  // namespace

void shortcut_command(GuiState& state, tk::Key logical, tk::Modifiers mods) {
  std::optional<ShortcutEntry> entry = shortcut_entry(logical, mods.shift);
  if (!entry) return;
  switch (entry->kind) {
    case ShortcutEntry::Kind::Command:
      run_command(state, entry->id, shortcut_params(entry->params));
      break;
    case ShortcutEntry::Kind::Dialog:
      // With a chart or shape selected, Format Cells is its format pane:
      // the cells behind it are not what the person points at.
      if (entry->id == "formatCells" && state.grid.selected_object)
        if (const model::Sheet* sheet = active_sheet(state)) {
          if (grid::sheet_has_object(*sheet, *state.grid.selected_object)) {
            if (auto pane = grid::object_format_pane(*sheet, *state.grid.selected_object))
              state.task_pane = std::string(*pane);
            break;
          }
        }
      open_dialog(state, entry->id, shortcut_params(entry->params));
      break;
    case ShortcutEntry::Kind::PrintJob:
      if (CommandOutcome printed = submit_print_job(state, nlohmann::json::object()); !printed)
        show_command_error(state, printed.error());
      break;
    case ShortcutEntry::Kind::DateEntry: {
      // The editor opens with the date; the cell changes only when confirmed.
      const engine::Document* doc = engine::active_document_or_null(state.engine);
      engine::UiEffect effect;
      effect.kind = engine::UiEffect::Kind::BeginEdit;
      effect.text = doc ? today_text(*doc->workbook) : std::string();
      state.engine.ui_effects.push_back(std::move(effect));
      apply_ui_effects(state);
      break;
    }
  }
}

}  // namespace ui
