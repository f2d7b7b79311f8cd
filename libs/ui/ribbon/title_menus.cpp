/*
 * Draws the title bar's command buttons and the Share and theme menus that hang from them. The
 * buttons and menu entries do no work themselves: each runs a command or opens a dialog through
 * the command runner, with its choice as a JSON parameter. The marked theme is worked out from the
 * settings on each draw, so the menu keeps no selection of its own.
 */
#include "ui/ribbon/title_menus.h"

#include <nlohmann/json.hpp>

#include "toolkit/popup.h"
#include "ui/keytips/keytip_badges.h"
#include "ui/ribbon/ribbon_controls.h"
#include "ui/theme/language.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// Draws nothing while `typed` is unset, or when keytip_label gives no label for this target and
// what has been typed so far. Otherwise the badge is placed at the middle of the button's lower
// edge.
void strip_keytip(const RibbonView& view, tk::Ui& ui, const tk::Response& r, std::string_view target) {
  const std::optional<std::string>& typed = view.keytips.typed;
  if (!typed) return;
  if (std::optional<std::string> keys = keytip_label(*typed, target))
    paint_keytip(ui.ctx(), typed, *keys, {r.rect.center().x, r.rect.max.y});
}

}  // namespace

std::string_view current_theme_choice(const desktop::UiState& settings) {
  // Following the system wins over the dark flag: with both set the result is "system", not
  // "dark".
  if (settings.system_theme) return "system";
  return settings.dark ? "dark" : "light";
}

void share_menu(tk::Ui& ui, const CommandRunner& commands) {
  if (ui.button("Export as PDF\xE2\x80\xA6").clicked) {
    ui.close_menu();
    commands.run("file.exportPdf", Json::object());
  }
  // Each label is paired with the format handed to the shared `saveCopy` dialog. PDF is not in the
  // list because it has a command of its own.
  static constexpr std::pair<std::string_view, std::string_view> kCopies[] = {
      {"Save a Copy as Doded Workbook (.xlsx)\xE2\x80\xA6", "xlsx"},
      {"Export as CSV\xE2\x80\xA6", "csv"},
      {"Export as Web Page (.html)\xE2\x80\xA6", "html"},
  };
  for (auto [label, format] : kCopies) {
    if (ui.button(label).clicked) {
      ui.close_menu();
      commands.open_dialog("saveCopy", Json{{"format", format}});
    }
  }
}

void theme_menu(const RibbonView& view, tk::Ui& ui) {
  static constexpr std::pair<std::string_view, std::string_view> kThemes[] = {
      {"system", "System"}, {"light", "Light"}, {"dark", "Dark"}};
  // The mark compares the stored values, not the labels, so translating the labels cannot affect
  // it.
  const std::string_view current = current_theme_choice(view.settings);
  for (auto [value, label] : kThemes) {
    if (ui.selectable_label(value == current, tr(view.settings.language, label)).clicked) {
      view.commands.run("view.theme", Json{{"mode", value}});
      ui.close_menu();
    }
  }
}

// The call order is the layout order: in a right-to-left row, search lands nearest the right edge
// and Dark Mode farthest from it. Moving a block moves its button.
void title_command_strip(const RibbonView& view, tk::Ui& ui, float height) {
  const PaintColor icon = ui_palette(ui.ctx()).text_muted;
  ui.add_space(8);
  tk::Response search = small_button(ui, Icon::Search, icon, "Search commands", 28, height);
  strip_keytip(view, ui, search, "commandSearch");
  if (search.clicked) view.commands.open_dialog("commandSearch", Json::object());

  tk::Response share = gallery_button(ui, Icon::Share, "Share", "Share: export or save a copy", false);
  // The `false` means nothing but the button itself asks for this menu to open; Share gets no key
  // tip here either.
  dropdown_below(ui, share, false, [&](tk::Ui& body) { share_menu(body, view.commands); });

  tk::Response comments = small_button(ui, Icon::ShowComments, icon, "Comments", 28, height);
  strip_keytip(view, ui, comments, "comments");
  if (comments.clicked) view.commands.open_dialog("comments", Json::object());

  tk::Response dark = small_button(ui, Icon::DarkMode, icon, "Dark Mode", 28, 26);
  // A plain click sends no mode and leaves the outcome to the command, while the context menu on
  // the same button names one of the three modes outright.
  if (dark.clicked) view.commands.run("view.darkMode", Json::object());
  tk::context_menu(dark, [&](tk::Ui& body) { theme_menu(view, body); });
}

}  // namespace ui
