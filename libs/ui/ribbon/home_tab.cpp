/*
 * Lays out the Home tab from left to right each time it is drawn. The active cell's style is read
 * once at the start and handed to the groups that show it. A button typically draws itself, adds
 * its key tip badge, then runs a command or shows a menu. Menus open on a click, for a pending
 * view.dropdown_request or for typed key tips. The few facts that must last between draws are kept
 * in the context's temporary data, under ids derived from the button's own id.
 */
#include "ui/ribbon/home_tab.h"

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/engine.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "toolkit/popup.h"
#include "ui/keymap/shown_shortcuts.h"
#include "ui/ribbon/combo_box.h"
#include "ui/ribbon/conditional_formatting_menu.h"
#include "ui/ribbon/ribbon_frame.h"
#include "ui/ribbon/table_style_swatch.h"
#include "ui/theme/language.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// A column of a group: items top to bottom, centred across.
void group_column(tk::Ui& ui, const std::function<void(tk::Ui&)>& add) {
  // Centring is set before `add` runs, so it is in force when the items are placed.
  ui.vertical([&](tk::Ui& col) {
    col.set_center_cross(true);
    add(col);
  });
}

// A large button with its drop-down chevron that opens `items` below it.
void large_menu_button(const RibbonView& view, tk::Ui& ui, Icon icon, std::string_view label,
                       std::string_view tip, std::span<const MenuItem> items, bool open_now) {
  // The targets give the button its badge, while the full entries, parameters included, decide
  // whether typed keys open the menu. Either that or `open_now` opens it.
  tk::Response r = large_button(ui, icon, 0, label, tip, true);
  std::vector<std::string_view> targets = menu_targets(items);
  keytip_badge_prefixes(view.keytips, ui, r, targets);
  const bool keyed = keytips_open_menu(view.keytips, ui, r, items);
  dropdown_below(ui, r, open_now || keyed, [&](tk::Ui& body) { command_menu_items(view, body, items); });
}

// Follows the same steps as large_menu_button with the smaller gallery button, as used in the
// cells and editing columns.
void gallery_menu_button(const RibbonView& view, tk::Ui& ui, Icon icon, std::string_view label,
                         std::string_view tip, std::span<const MenuItem> items, bool open_now) {
  tk::Response r = gallery_button(ui, icon, label, tip, true);
  std::vector<std::string_view> targets = menu_targets(items);
  keytip_badge_prefixes(view.keytips, ui, r, targets);
  const bool keyed = keytips_open_menu(view.keytips, ui, r, items);
  dropdown_below(ui, r, open_now || keyed, [&](tk::Ui& body) { command_menu_items(view, body, items); });
}

// The main part pastes at once. The menu has two ways in: a right click shows it as a context
// menu, and key tips show it fixed below the button. A stored flag remembers which of the two
// applies.
void paste_button(const RibbonView& view, tk::Ui& ui) {
  tk::Response r = large_button(ui, Icon::Paste, 0, "Paste", tip_with_shortcut("Paste"), true);
  // Screen readers hear the English name whatever the interface language.
  ui.ctx().describe(r, tk::AccessRole::Button, "Paste");
  // The distinct targets of paste_menu_items(), listed by hand instead of through menu_targets,
  // which would repeat "edit.pasteSpecial".
  static constexpr std::string_view kTargets[] = {"edit.paste", "edit.pasteSpecial", "dialog:pasteSpecial"};
  keytip_badge_prefixes(view.keytips, ui, r, kTargets);
  if (r.clicked) run_ribbon_target(view, "edit.paste", Json::object());

  tk::Context& ctx = ui.ctx();
  const tk::Id menu_id = r.id.with("context");
  const tk::Id anchor_id = r.id.with("keytip_anchor");
  // Carries the choice over from the previous draw; before the first one nothing is stored and the
  // flag is false.
  bool anchored = ctx.data().get_temp<bool>(anchor_id).value_or(false);
  const std::optional<std::string>& typed = view.keytips.typed;
  // The keys must match exactly. Once set, the flag outlasts them, so the menu keeps its place
  // below the button when `typed` moves on.
  if (typed && (*typed == "HV" || *typed == "E")) {
    anchored = true;
    ctx.open_popup(menu_id);
  } else if (r.secondary_clicked) {
    // A right click hands the menu back to the context menu path.
    anchored = false;
  }
  // Stored on each draw, because the next one knows the flag from here alone.
  ctx.data().insert_temp(anchor_id, anchored);
  if (anchored) {
    // The popup's corner is the button's bottom left: for a button from (10, 5) to (50, 70) that
    // is (10, 70).
    tk::show_popup(ctx, menu_id, {r.rect.min.x, r.rect.max.y}, r.rect, tk::PopupClose::OnClickOutside,
                   [&](tk::Ui& body) { command_menu_items(view, body, paste_menu_items()); });
  } else {
    tk::context_menu(r, [&](tk::Ui& body) { command_menu_items(view, body, paste_menu_items()); });
  }
}

// The pressed look mirrors engine.format_painter: holding a value means on.
void format_painter_toggle(const RibbonView& view, tk::Ui& ui) {
  const bool on = view.engine.format_painter.has_value();
  tk::Response r =
      toggle_icon_button(ui, Icon::FormatPainter, on, "Format Painter (double-click to keep it on)");
  keytip_badge(view.keytips, ui, r, "edit.formatPainter");
  // Tested before the single click, so a response that reports both sends just the sticky command.
  // This branch ignores `on`: if the first click of the pair picked the painter up, the second
  // makes it sticky instead of dropping it.
  if (r.double_clicked) {
    view.commands.run("edit.formatPainter", Json{{"sticky", true}});
  } else if (r.clicked) {
    // Switching off clears the engine's state directly; switching on goes through the command.
    if (on)
      view.engine.format_painter.reset();
    else
      view.commands.run("edit.formatPainter", Json::object());
  }
}

}  // namespace

void home_styles_group(const RibbonView& view, tk::Ui& ui) {
  static constexpr std::string_view kCfTargets[] = {"home.conditionalFormat", "dialog:manageRules",
                                                    "home.clearRules"};
  tk::Response cf = large_button(ui, Icon::ConditionalFormatting, 0, "Conditional\nFormatting",
                                 "Conditional Formatting", true);
  keytip_badge_best(view.keytips, ui, cf, kCfTargets);
  bool open_cf = take_dropdown_request(view.dropdown_request, "home.conditionalFormat");
  // Which submenu to show, set just in the draw that takes the request. Index 0 is a valid
  // submenu, so the test is whether there is a value, not what it is.
  std::optional<size_t> keyed;
  if (view.dropdown_request)
    if ((keyed = conditional_formatting_submenu(*view.dropdown_request))) {
      // Cleared once recognised, so the next draw does not open the menu again. A request this
      // menu does not know is left for the controls below.
      view.dropdown_request.reset();
      open_cf = true;
    }
  // The menu's group keys open it, so its entries show the badges that go
  // on from there; only on arriving there, so a menu Escape closed stays
  // closed while key tips go on.
  const tk::Id at_group_id = cf.id.with("keytips_at_group");
  const bool at_group = view.keytips.typed == kConditionalFormattingKeys;
  // Opens only on the change from "not at these keys" to "at these keys". On the first such draw
  // the stored value is false and the menu opens; on the next it is true and nothing is forced.
  if (at_group && !ui.ctx().data().get_temp<bool>(at_group_id).value_or(false)) open_cf = true;
  // Written after the test, which needs the previous value. Leaving the keys stores false, so
  // coming back opens the menu again.
  ui.ctx().data().insert_temp(at_group_id, at_group);
  dropdown_below(ui, cf, open_cf, [&](tk::Ui& body) { conditional_formatting_menu(view, body, keyed); });
  static constexpr std::string_view kTableTargets[] = {"table.style"};
  // The control is keyed by "home.formatAsTable", but its key tip and its drop-down request go by
  // "table.style". The cell styles button below is split the same way between "home.cellStyle" and
  // "home.newCellStyle".
  ribbon_control(view, ui, "home.formatAsTable", [&](tk::Ui& c) {
    tk::Response r = large_button(c, Icon::FormatAsTable, 0, "Format\nas Table", "Format as Table", true);
    keytip_badge_best(view.keytips, c, r, kTableTargets);
    dropdown_below(c, r, take_dropdown_request(view.dropdown_request, "table.style"),
                   [&](tk::Ui& body) { table_style_gallery(view, body, "home.formatAsTable"); });
  });
  static constexpr std::string_view kCellStyleTargets[] = {"home.newCellStyle"};
  ribbon_control(view, ui, "home.cellStyle", [&](tk::Ui& c) {
    tk::Response r = large_button(c, Icon::CellStyles, 0, "Cell\nStyles", "Cell Styles", true);
    keytip_badge_best(view.keytips, c, r, kCellStyleTargets);
    dropdown_below(c, r, take_dropdown_request(view.dropdown_request, "home.newCellStyle"),
                   [&](tk::Ui& body) { cell_style_gallery(view, body); });
  });
}

// Returned by value, so a command run by an early button in the same draw does not change the
// style that later groups are given.
model::Style current_cell_style(const engine::Engine& engine) {
  const engine::Document* doc = engine::active_document_or_null(engine);
  if (!doc) return model::style_default();
  const model::Workbook& book = *doc->workbook;
  // Also covers a workbook without sheets: with a size of 0, even index 0 is out of range.
  if (book.active_sheet >= book.sheets.size()) return model::style_default();
  const model::Sheet& sheet = *book.sheets[book.active_sheet];
  const core::CellRef active = doc->selection.active;
  const uint32_t index = model::cell_style_index(sheet, active.row, active.col);
  // With an empty style table there is no entry to look up, not even style 0.
  if (book.styles->styles.empty()) return model::style_default();
  return model::style_at(*book.styles, index);
}

void home_clipboard_group(const RibbonView& view, painter::PaintColor icon_colour, tk::Ui& ui) {
  group_column(ui, [&](tk::Ui& col) {
    ribbon_control(view, col, "edit.cut", [&](tk::Ui& c) {
      tk::Response r = small_button(c, Icon::Cut, icon_colour, tip_with_shortcut("Cut"), 26, 23);
      keytip_badge(view.keytips, c, r, "edit.cut");
      // Cut and copy go through the clipboard routine rather than commands.run; the command name
      // tells it which of the two to do.
      if (r.clicked) view.commands.copy_to_clipboard("edit.cut");
    });
    ribbon_control(view, col, "edit.copy", [&](tk::Ui& c) {
      tk::Response r = small_button(c, Icon::Copy, icon_colour, tip_with_shortcut("Copy"), 26, 23);
      keytip_badge(view.keytips, c, r, "edit.copy");
      if (r.clicked) view.commands.copy_to_clipboard("edit.copy");
    });
    ribbon_control(view, col, "edit.formatPainter", [&](tk::Ui& c) { format_painter_toggle(view, c); });
  });
}

void home_cells_group(const RibbonView& view, tk::Ui& ui) {
  group_column(ui, [&](tk::Ui& col) {
    gallery_menu_button(view, col, Icon::InsertCells, "Insert", "Insert", insert_cells_menu_items(), false);
    gallery_menu_button(view, col, Icon::DeleteCells, "Delete", "Delete", delete_cells_menu_items(), false);
    const std::optional<std::string>& typed = view.keytips.typed;
    // Opens the Format menu while exactly these keys are typed, in addition to what
    // gallery_menu_button finds itself. Insert and Delete rely on that alone.
    const bool open_format = typed && (*typed == "HO" || *typed == "OC");
    gallery_menu_button(view, col, Icon::FormatCells, "Format", "Format", cells_format_menu_items(),
                        open_format);
  });
}

void home_editing_group(const RibbonView& view, tk::Ui& ui) {
  group_column(ui, [&](tk::Ui& col) {
    col.horizontal([&](tk::Ui& row) { autosum_split_button(view, row); });
    gallery_menu_button(view, col, Icon::Fill, "", "Fill", fill_menu_items(), false);
    gallery_menu_button(view, col, Icon::ClearMenu, "", "Clear", clear_menu_items(), false);
  });
}

// Call order is screen order. Paste and the clipboard column have no separator between them, so
// they read as one group.
void home_tab(const RibbonView& view, tk::Ui& ui) {
  const model::Style style = current_cell_style(view.engine);
  const painter::PaintColor icon_colour = ui_palette(ui.ctx()).text;
  paste_button(view, ui);
  home_clipboard_group(view, icon_colour, ui);
  ribbon_group_separator(ui);
  home_font_group(view, style, icon_colour, ui);
  ribbon_group_separator(ui);
  home_alignment_group(view, style, ui);
  ribbon_group_separator(ui);
  home_number_group(view, style, icon_colour, ui);
  ribbon_group_separator(ui);
  home_styles_group(view, ui);
  ribbon_group_separator(ui);
  home_cells_group(view, ui);
  ribbon_group_separator(ui);
  home_editing_group(view, ui);
  // Sort & Filter and Find & Select follow the editing column without a separator and so appear as
  // part of that group.
  large_menu_button(view, ui, Icon::SortFilter, "Sort &\nFilter", "Sort & Filter", sort_filter_menu_items(),
                    false);
  large_menu_button(view, ui, Icon::FindSelect, "Find &\nSelect", "Find & Select", find_select_menu_items(),
                    false);
}

}  // namespace ui
