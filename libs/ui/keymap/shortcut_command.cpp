#include "ui/keymap/shortcut_command.h"

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/engine.h"
#include "model/workbook.h"
#include "ui/clipboard.h"
#include "ui/command_routing.h"
#include "ui/keymap/object_keys.h"
#include "ui/keymap/shortcut_table.h"
#include "ui/ui_effects.h"

namespace ui {
namespace {

nlohmann::json shortcut_params(std::string_view text) {
  if (text.empty()) return nlohmann::json::object();
  return nlohmann::json::parse(text);  // table constants, checked by the tests
}

}  // namespace

void shortcut_command(GuiState& state, tk::Key logical, tk::Modifiers mods) {
  std::optional<ShortcutEntry> entry = shortcut_entry(logical, mods.shift);
  if (!entry) return;
  // A selected object hides the cells these keys would change.
  const bool object = state.grid.selected_object.has_value();
  switch (entry->kind) {
    case ShortcutEntry::Kind::Command:
      if (object && command_acts_on_cells(entry->id)) break;
      run_command(state, entry->id, shortcut_params(entry->params));
      break;
    case ShortcutEntry::Kind::Dialog:
      // With a chart or shape selected, Format Cells is its format pane:
      // the cells behind it are not what the person points at.
      if (entry->id == "formatCells" && open_selected_object_format(state)) break;
      if (object && dialog_acts_on_cells(entry->id)) break;
      open_dialog(state, entry->id, shortcut_params(entry->params));
      break;
    case ShortcutEntry::Kind::PrintJob:
      if (CommandOutcome printed = submit_print_job(state, nlohmann::json::object()); !printed)
        show_command_error(state, printed.error());
      break;
    case ShortcutEntry::Kind::DateEntry: {
      if (object) break;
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
