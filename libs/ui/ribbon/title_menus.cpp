#include "ui/ribbon/title_menus.h"

#include <nlohmann/json.hpp>

#include "toolkit/popup.h"
#include "ui/command_routing.h"
#include "ui/keytips/keytip_badges.h"
#include "ui/ribbon/ribbon_controls.h"
#include "ui/theme/language.h"
#include "ui/theme/palette.h"
#include "ui/ui_effects.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using Json = nlohmann::json;

void strip_keytip(GuiState& state, tk::Ui& ui, const tk::Response& r, std::string_view target) {
  const std::optional<std::string>& typed = state.keytips.typed;
  if (!typed) return;
  if (std::optional<std::string> keys = keytip_label(*typed, target))
    paint_keytip(ui.ctx(), typed, *keys, {r.rect.center().x, r.rect.max.y});
}

}  // namespace

std::string_view current_theme_choice(const GuiState& state) {
  if (state.ui.system_theme) return "system";
  return state.ui.dark ? "dark" : "light";
}

void share_menu(tk::Ui& ui, GuiState& state) {
  if (ui.button("Export as PDF\xE2\x80\xA6").clicked) {
    ui.close_menu();
    run_command(state, "file.exportPdf", Json::object());
  }
  static constexpr std::pair<std::string_view, std::string_view> kCopies[] = {
      {"Save a Copy as Doded Workbook (.xlsx)\xE2\x80\xA6", "xlsx"},
      {"Export as CSV\xE2\x80\xA6", "csv"},
      {"Export as Web Page (.html)\xE2\x80\xA6", "html"},
  };
  for (auto [label, format] : kCopies) {
    if (ui.button(label).clicked) {
      ui.close_menu();
      open_dialog(state, "saveCopy", Json{{"format", format}});
    }
  }
}

void theme_menu(GuiState& state, tk::Ui& ui) {
  static constexpr std::pair<std::string_view, std::string_view> kThemes[] = {
      {"system", "System"}, {"light", "Light"}, {"dark", "Dark"}};
  const std::string_view current = current_theme_choice(state);
  for (auto [value, label] : kThemes) {
    if (ui.selectable_label(value == current, tr(state.ui.language, label)).clicked) {
      run_command(state, "view.theme", Json{{"mode", value}});
      ui.close_menu();
    }
  }
}

void title_command_strip(GuiState& state, tk::Ui& ui, float height) {
  const PaintColor icon = ui_palette(ui.ctx()).text_muted;
  ui.add_space(8);
  tk::Response search =
      small_button(ui, Icon::Search, icon, "Search commands (\xE2\x8C\x98\xE2\x87\xA7Space)", 28, height);
  strip_keytip(state, ui, search, "commandSearch");
  if (search.clicked) open_dialog(state, "commandSearch", Json::object());

  tk::Response share = gallery_button(ui, Icon::Share, "Share", "Share: export or save a copy", false);
  dropdown_below(ui, share, false, [&](tk::Ui& body) { share_menu(body, state); });

  tk::Response comments = small_button(ui, Icon::ShowComments, icon, "Comments", 28, height);
  strip_keytip(state, ui, comments, "comments");
  if (comments.clicked) open_dialog(state, "comments", Json::object());

  tk::Response dark = small_button(ui, Icon::DarkMode, icon, "Dark Mode", 28, 26);
  if (dark.clicked) run_command(state, "view.darkMode", Json::object());
  tk::context_menu(dark, [&](tk::Ui& body) { theme_menu(state, body); });
}

}  // namespace ui
