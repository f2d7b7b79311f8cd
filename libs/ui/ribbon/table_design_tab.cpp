#include "ui/ribbon/table_design_tab.h"

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/engine.h"
#include "model/table.h"
#include "ui/command_routing.h"
#include "ui/ribbon/ribbon_controls.h"
#include "ui/ribbon/ribbon_frame.h"
#include "ui/ribbon/table_style_swatch.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using Json = nlohmann::json;

constexpr std::string_view kTableStyleKeytip[] = {"table.style"};

// A style option box: toggling runs `command` on the table with the new
// state. Its text is drawn as it stands.
void table_option_box(GuiState& state, tk::Ui& ui, bool shown, std::string_view text,
                      std::string_view command, const std::string& table) {
  ribbon_control(state, ui, command, [&](tk::Ui& c) {
    bool value = shown;
    if (c.checkbox(value, text).changed && c.enabled())
      run_command(state, command, Json{{"table", table}, {"on", value}});
  });
}

void table_large_button(GuiState& state, tk::Ui& ui, Icon icon, std::string_view label, std::string_view tip,
                        std::string_view command, const Json& params, bool keytip) {
  ribbon_control(state, ui, command, [&](tk::Ui& c) {
    tk::Response r = large_button(c, icon, 0, label, tip, false);
    if (keytip) keytip_badge(state.keytips, c, r, command);
    if (r.clicked) run_command(state, command, params);
  });
}

}  // namespace

std::optional<CurrentTable> current_table(const GuiState& state) {
  const engine::Document* doc = engine::active_document_or_null(state.engine);
  if (!doc) return std::nullopt;
  const model::Workbook& book = *doc->workbook;
  if (book.active_sheet >= book.sheets.size()) return std::nullopt;
  const core::CellRef active = doc->selection.active;
  for (const model::Table& t : book.sheets[book.active_sheet]->tables) {
    if (!t.range.contains(active)) continue;
    return CurrentTable{t.name,        t.header_row, t.totals_row, t.banded_rows,
                        t.banded_cols, t.first_col,  t.last_col,   t.filter_button};
  }
  return std::nullopt;
}

void table_name_group(GuiState& state, tk::Ui& ui, const std::string& name) {
  ui.label("Table Name:");
  // The draft is kept under the name, so after a rename it starts afresh.
  const tk::Id id = tk::Id::make("tessary.table_name").with(name);
  if (std::optional<std::string> text = draft_text_edit(ui, id, name, 120.f); text && *text != name)
    run_command(state, "table.rename", Json{{"table", name}, {"name", *text}});
}

void table_row_options_column(GuiState& state, tk::Ui& ui, const CurrentTable& table) {
  // Without filter buttons the header row shows unticked; ticking it brings both back.
  table_option_box(state, ui, table.header_row && table.filter_button, "Header Row", "table.headerRow",
                   table.name);
  table_option_box(state, ui, table.totals_row, "Total Row", "table.totalRow", table.name);
  table_option_box(state, ui, table.banded_rows, "Banded Rows", "table.bandedRows", table.name);
}

void table_column_options_column(GuiState& state, tk::Ui& ui, const CurrentTable& table) {
  table_option_box(state, ui, table.first_col, "First Column", "table.firstColumn", table.name);
  table_option_box(state, ui, table.last_col, "Last Column", "table.lastColumn", table.name);
  table_option_box(state, ui, table.banded_cols, "Banded Columns", "table.bandedColumns", table.name);
}

void table_design_tab(GuiState& state, tk::Ui& ui) {
  const std::optional<CurrentTable> table = current_table(state);
  if (!table) return;
  const Json named{{"table", table->name}};

  ui.vertical([&](tk::Ui& column) { table_name_group(state, column, table->name); });
  ribbon_group_separator(ui);

  // Remove Duplicates works on the selection, so the table is not named.
  table_large_button(state, ui, Icon::RemoveDuplicates, "Remove\nDuplicates", "Remove Duplicates",
                     "data.removeDuplicates", Json::object(), true);
  table_large_button(state, ui, Icon::ConvertToRange, "Convert\nto Range", "Convert to Range",
                     "table.convertToRange", named, true);
  ribbon_group_separator(ui);

  table_large_button(state, ui, Icon::Slicer, "Insert\nSlicer", "Insert Slicer", "table.insertSlicer", named,
                     false);
  ribbon_group_separator(ui);

  ui.vertical([&](tk::Ui& column) { table_row_options_column(state, column, *table); });
  ui.vertical([&](tk::Ui& column) { table_column_options_column(state, column, *table); });
  ribbon_group_separator(ui);

  ribbon_control(state, ui, "table.style", [&](tk::Ui& c) {
    tk::Response r = large_button(c, Icon::TableStyle, 0, "Table\nStyles", "Table Styles", true);
    keytip_badge_best(state.keytips, c, r, kTableStyleKeytip);
    dropdown_below(c, r, take_dropdown_request(state.dropdown_request, "table.style"),
                   [&](tk::Ui& body) { table_style_gallery(state, body, "table.style"); });
  });
}

}  // namespace ui
