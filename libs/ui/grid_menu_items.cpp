#include "ui/grid_menu_items.h"

#include <nlohmann/json.hpp>

#include "core/cell_ref.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "model/sheet_cells.h"
#include "model/table.h"
#include "numfmt/cell_display.h"
#include "ui/clipboard.h"
#include "ui/command_routing.h"
#include "ui/gui_state.h"
#include "ui/ui_effects.h"

namespace ui {
namespace {

// Filters the active cell's column to the active cell's shown text, turning
// the AutoFilter on first when the sheet has none. In a table the filter
// command would toggle the table's buttons instead: filtering by value gives
// the sheet its filter over the table by itself.
void filter_by_active_value(GuiState& state) {
  const engine::Document* doc = engine::active_document_or_null(state.engine);
  if (!doc) return;
  const core::CellRef cell = doc->selection.active;
  const model::Workbook& wb = *doc->workbook;
  const model::Sheet* sheet = wb.active_sheet < wb.sheets.size() ? &*wb.sheets[wb.active_sheet] : nullptr;
  const std::string text = sheet ? numfmt::cell_view_text(wb, *sheet, cell.row, cell.col) : std::string();
  if (sheet && !sheet->autofilter && !model::table_at(*sheet, cell.row, cell.col))
    (void)execute_gui_command(state, "data.filter", nlohmann::json::object());
  run_command(state, "data.filterBy", {{"column", core::column_letters(cell.col)}, {"values", {text}}});
}

}  // namespace

void run_grid_menu_item(GuiState& state, std::string_view id) {
  if (id == "edit.cut" || id == "edit.copy") return copy_to_clipboard(state, id);
  if (id == "edit.paste") return paste_clipboard(state);
  if (id == "ui:newComment") return open_dialog(state, "comment", {{"threaded", true}});
  if (id == "ui:newNote") return open_dialog(state, "comment", {{"threaded", false}});
  if (id == "ui:filterValue") return filter_by_active_value(state);
  if (id.substr(0, 3) == "ui:") return open_dialog(state, id.substr(3), nlohmann::json::object());
  run_command(state, id, nlohmann::json::object());
}

}  // namespace ui
