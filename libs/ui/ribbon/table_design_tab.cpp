/*
 * Draws the ribbon controls for the table under the active cell. Each frame table_design_tab takes
 * a fresh copy of that table's name and flags through current_table, and the group functions draw
 * from the copy, so nothing here points into the workbook between frames. The controls never write
 * to the model: a click, toggle or edited name becomes a named command with JSON parameters handed
 * to view.commands.
 */
#include "ui/ribbon/table_design_tab.h"

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/engine.h"
#include "model/table.h"
#include "ui/ribbon/ribbon_controls.h"
#include "ui/ribbon/ribbon_frame.h"
#include "ui/ribbon/table_style_swatch.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// An array of one, because keytip_badge_best takes a list of targets.
constexpr std::string_view kTableStyleKeytip[] = {"table.style"};

// A style option box: toggling runs `command` on the table with the new
// state. Its text is drawn as it stands.
void table_option_box(const RibbonView& view, tk::Ui& ui, bool shown, std::string_view text,
                      std::string_view command, const std::string& table) {
  ribbon_control(view, ui, command, [&](tk::Ui& c) {
    // The checkbox writes into its argument, so it gets a local copy of `shown`. After a change
    // `value` is the new state: a box shown unticked sends `on` = true.
    bool value = shown;
    // The second test drops a change reported while the control is disabled, so a greyed box never
    // runs its command.
    if (c.checkbox(value, text).changed && c.enabled())
      view.commands.run(command, Json{{"table", table}, {"on", value}});
  });
}

// A button that runs `command` with `params` as given. With `keytip` false no badge is drawn, as
// for Insert Slicer.
void table_large_button(const RibbonView& view, tk::Ui& ui, Icon icon, std::string_view label,
                        std::string_view tip, std::string_view command, const Json& params, bool keytip) {
  ribbon_control(view, ui, command, [&](tk::Ui& c) {
    tk::Response r = large_button(c, icon, 0, label, tip, false);
    if (keytip) keytip_badge(view.keytips, c, r, command);
    if (r.clicked) view.commands.run(command, params);
  });
}

}  // namespace

// Gives nullopt without a document, without a valid active sheet or when the active cell lies in
// no table. The flags are copied by value, so the result stays usable even if a command run later
// in the frame changes the table.
std::optional<CurrentTable> current_table(const engine::Engine& engine) {
  const engine::Document* doc = engine::active_document_or_null(engine);
  if (!doc) return std::nullopt;
  const model::Workbook& book = *doc->workbook;
  // Guards the index below; a workbook with no sheets fails it too, since 0 >= 0.
  if (book.active_sheet >= book.sheets.size()) return std::nullopt;
  const core::CellRef active = doc->selection.active;
  for (const model::Table& t : book.sheets[book.active_sheet]->tables) {
    if (!t.range.contains(active)) continue;
    // The values are matched to CurrentTable by position. Seven of them are bools, so reordering
    // the fields there without reordering them here would still compile and swap the flags.
    return CurrentTable{t.name,        t.header_row, t.totals_row, t.banded_rows,
                        t.banded_cols, t.first_col,  t.last_col,   t.filter_button};
  }
  return std::nullopt;
}

void table_name_group(const RibbonView& view, tk::Ui& ui, const std::string& name) {
  ui.label("Table Name:");
  // The draft is kept under the name, so after a rename it starts afresh.
  const tk::Id id = tk::Id::make("tessary.table_name").with(name);
  // A text equal to the present name runs no command, so leaving the box unedited is no rename.
  if (std::optional<std::string> text = draft_text_edit(ui, id, name, 120.f); text && *text != name)
    view.commands.run("table.rename", Json{{"table", name}, {"name", *text}});
}

// The Header Row tick needs both flags: with header_row true and filter_button false it shows
// unticked, and a click sends `on` = true rather than false.
void table_row_options_column(const RibbonView& view, tk::Ui& ui, const CurrentTable& table) {
  // Without filter buttons the header row shows unticked; ticking it brings both back.
  table_option_box(view, ui, table.header_row && table.filter_button, "Header Row", "table.headerRow",
                   table.name);
  table_option_box(view, ui, table.totals_row, "Total Row", "table.totalRow", table.name);
  table_option_box(view, ui, table.banded_rows, "Banded Rows", "table.bandedRows", table.name);
}

void table_column_options_column(const RibbonView& view, tk::Ui& ui, const CurrentTable& table) {
  table_option_box(view, ui, table.first_col, "First Column", "table.firstColumn", table.name);
  table_option_box(view, ui, table.last_col, "Last Column", "table.lastColumn", table.name);
  table_option_box(view, ui, table.banded_cols, "Banded Columns", "table.bandedColumns", table.name);
}

// `table` lives to the end of the function, so the column callbacks can refer to it instead of
// copying it.
void table_design_tab(const RibbonView& view, tk::Ui& ui) {
  const std::optional<CurrentTable> table = current_table(view.engine);
  if (!table) return;
  // A pair that starts with a string makes the JSON library build an object here, {"table": name},
  // and not an array.
  const Json named{{"table", table->name}};

  ui.vertical([&](tk::Ui& column) { table_name_group(view, column, table->name); });
  ribbon_group_separator(ui);

  // Remove Duplicates works on the selection, so the table is not named.
  table_large_button(view, ui, Icon::RemoveDuplicates, "Remove\nDuplicates", "Remove Duplicates",
                     "data.removeDuplicates", Json::object(), true);
  table_large_button(view, ui, Icon::ConvertToRange, "Convert\nto Range", "Convert to Range",
                     "table.convertToRange", named, true);
  ribbon_group_separator(ui);

  table_large_button(view, ui, Icon::Slicer, "Insert\nSlicer", "Insert Slicer", "table.insertSlicer", named,
                     false);
  ribbon_group_separator(ui);

  ui.vertical([&](tk::Ui& column) { table_row_options_column(view, column, *table); });
  ui.vertical([&](tk::Ui& column) { table_column_options_column(view, column, *table); });
  ribbon_group_separator(ui);

  ribbon_control(view, ui, "table.style", [&](tk::Ui& c) {
    tk::Response r = large_button(c, Icon::TableStyle, 0, "Table\nStyles", "Table Styles", true);
    keytip_badge_best(view.keytips, c, r, kTableStyleKeytip);
    // The request is a second way to open the gallery besides clicking the button. The gallery
    // sends only the style name with `table.style`, no table name, unlike the option boxes.
    dropdown_below(c, r, take_dropdown_request(view.dropdown_request, "table.style"),
                   [&](tk::Ui& body) { table_style_gallery(view, body, "table.style"); });
  });
}

}  // namespace ui
