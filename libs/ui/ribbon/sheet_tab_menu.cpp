#include "ui/ribbon/sheet_tab_menu.h"

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/engine.h"
#include "model/theme.h"
#include "ui/ribbon/ribbon_controls.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// One entry, drawn like the ribbon's menus; the labels stay in English.
bool sheet_tab_menu_row(tk::Ui& ui, std::string_view label) {
  const Palette pal = ui_palette(ui.ctx());
  auto galley = ui.painter().layout(std::string(label), ui_font(12.5f), pal.text);
  tk::Response r = ui.allocate_response({std::max(kSheetTabMenuWidth, galley->size().x + 24), 22},
                                        tk::Sense::click_only());
  ui.ctx().describe(r, tk::AccessRole::Button, label);
  if (r.hovered) ui.painter().rect_filled(r.rect, painter::CornerRadii::same(4), pal.hover_bg);
  ui.painter().galley({r.rect.min.x + 8, r.rect.center().y - galley->size().y / 2}, galley, pal.text);
  return r.clicked;
}

// The tab menu's own entries; the Tab Color entry's sub-menu is drawn beside
// them by the caller. True when that entry asks for its sub-menu.
bool sheet_tab_entries(const SheetTabsView& view, size_t sheet, std::string_view sheet_name, tk::Ui& ui,
                       bool colour_open) {
  auto entry = [&](std::string_view label) {
    if (!sheet_tab_menu_row(ui, label)) return false;
    ui.close_menu();
    return true;
  };
  if (entry("Insert Sheet")) view.commands.run("home.insertSheet", {{"before", sheet}});
  if (entry("Delete")) view.commands.run("home.deleteSheet", {{"sheet", sheet}});
  if (entry("Rename")) {
    if (std::optional<engine::EngineError> refused = view.commands.refusal({})) {
      view.commands.show_error(*refused);
    } else if (const engine::Document* doc = engine::active_document_or_null(view.engine)) {
      // The tab strip shows its in-place editor on this tab from the next frame.
      view.rename.sheet = sheet;
      view.rename.text = std::string(sheet_name);
      view.rename.original = view.rename.text;
      view.rename.document = doc->id;
    }
  }
  if (entry("Move or Copy\xE2\x80\xA6")) view.commands.open_dialog("moveSheet", {{"sheet", sheet}});
  if (entry("Duplicate"))
    view.commands.run("sheet.move", {{"sheet", sheet}, {"to", sheet + 1}, {"copy", true}});
  tk::Response colour = submenu_button(ui, "Tab Color", colour_open);
  menu_separator(ui);
  if (entry("Hide")) view.commands.run("sheet.hide", {{"sheet", sheet}});
  if (entry("Unhide\xE2\x80\xA6")) view.commands.run("sheet.unhide", Json::object());
  menu_separator(ui);
  // Opening the menu on a tab does not activate it, and the protection
  // dialogs work on the active sheet: that is the one whose state counts.
  const bool protected_now = active_sheet_protected(view.engine);
  if (entry(protected_now ? "Unprotect Sheet\xE2\x80\xA6" : "Protect Sheet\xE2\x80\xA6"))
    view.commands.open_dialog(protected_now ? "unprotectSheet" : "protectSheet", Json::object());
  // No command selects several sheets at once: the entry only closes the menu.
  (void)entry("Select All Sheets");
  return colour.hovered || colour.clicked;
}

}  // namespace

std::array<uint32_t, 12> tab_menu_theme_colours(const engine::Engine& engine) {
  std::array<uint32_t, 12> colours{};
  if (const engine::Document* doc = engine::active_document_or_null(engine))
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = doc->workbook->theme->colors[i] & 0xFFFFFF;
  return colours;
}

bool active_sheet_protected(const engine::Engine& engine) {
  const engine::Document* doc = engine::active_document_or_null(engine);
  if (!doc) return false;
  const model::Workbook& wb = *doc->workbook;
  return wb.active_sheet < wb.sheets.size() && wb.sheets[wb.active_sheet]->protection.has_value();
}

void sheet_tab_menu(const SheetTabsView& view, size_t sheet, std::string_view sheet_name, tk::Ui& ui) {
  menu_with_submenus(
      ui,
      [&](tk::Ui& main, std::optional<size_t> open) -> std::optional<size_t> {
        if (sheet_tab_entries(view, sheet, sheet_name, main, open.has_value())) return size_t{0};
        return std::nullopt;
      },
      [&](tk::Ui& sub, size_t) { tab_color_menu(view, sheet, sub); });
}

void tab_color_menu(const SheetTabsView& view, size_t sheet, tk::Ui& ui) {
  std::optional<model::Color> picked = color_palette(ui, tab_menu_theme_colours(view.engine), "No Color");
  if (!picked) return;
  view.commands.run("sheet.tabColor", {{"sheet", sheet}, {"color", color_param_of(*picked, "none")}});
  ui.close_menu();
}

void chart_fill_color_menu(const std::array<uint32_t, 12>& theme, const CommandRunner& commands,
                           uint32_t chart, size_t series, tk::Ui& ui) {
  std::optional<model::Color> picked = color_palette(ui, theme, "Automatic");
  if (!picked) return;
  // Automatic hands the series back to the chart's own colours.
  Json colour = picked->is_auto() ? Json(nullptr) : color_param_of(*picked, "auto");
  commands.run("chart.formatSelection", {{"chart", chart}, {"series", series}, {"color", std::move(colour)}});
  ui.close_menu();
}

}  // namespace ui
