/*
 * Draws the View tab and supplies the menus, labels and tables its combos use. view_tab reads the
 * active sheet's flags once per frame and passes them to the column functions; theme, scale and
 * language come from the settings in the view. Apart from the window group, which is only placed
 * here, controls act by sending a command or opening a dialog, and they show the stored state
 * again on the next draw. Several helpers take just the current value and a command runner, so
 * they can be used without a RibbonView.
 */
#include "ui/ribbon/view_tab.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "core/ascii.h"
#include "core/number_locale.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "toolkit/elided_text.h"
#include "ui/grid/grid_state.h"
#include "ui/ribbon/ribbon_frame.h"
#include "ui/ribbon/window_group.h"
#include "ui/theme/language.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// Used twice: to draw the menu and, through keytips_open_menu, to decide whether typed keys should
// open it.
constexpr MenuItem kFreezePanesMenu[] = {
    {"Freeze Panes", "view.freezePanes"},
    {"Freeze Top Row", "view.freezeTopRow"},
    {"Freeze First Column", "view.freezeFirstColumn"},
    {"Unfreeze Panes", "view.unfreezePanes"},
};

// The commands whose key tips give the Freeze Panes button its badge. Unfreeze Panes is in the
// menu but does not count towards the badge.
constexpr std::string_view kFreezeTargets[] = {"view.freezePanes", "view.freezeTopRow",
                                               "view.freezeFirstColumn"};

constexpr std::pair<std::string_view, std::string_view> kThemeModes[] = {
    {"system", "System"}, {"light", "Light"}, {"dark", "Dark"}};

// 100 stands first and out of order because the menu shows it as "Auto"; the others rise from 75
// to 200.
constexpr uint16_t kInterfaceScales[] = {100, 75, 90, 110, 125, 150, 175, 200};

// The order is part of the data: a desktop::Language value is used as an index into this table, so
// entries must keep the order of that enum. Some names are split into two literals because a hex
// escape swallows every hex digit after it, and a following "e" or "a" would become part of the
// escape.
constexpr std::pair<std::string_view, std::string_view> kInterfaceLanguages[] = {
    {"en", "English"},
    {"es", "Espa\xC3\xB1ol"},
    {"zh", "\xE7\xAE\x80\xE4\xBD\x93\xE4\xB8\xAD\xE6\x96\x87"},
    {"ja", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
    {"ko", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4"},
    {"ru", "\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9"},
    {"pt", "Portugu\xC3\xAAs (Brasil)"},
    {"de", "Deutsch"},
    {"cs",
     "\xC4\x8C"
     "e\xC5\xA1tina"},
    {"fr",
     "Fran\xC3\xA7"
     "ais"},
    {"sr", "Srpski"},
};

// `params` is a function so that the parameters are worked out at the click and not on every
// frame. `command` and `keytip` are separate, though the callers here pass the same name for both.
void view_large_button(const RibbonView& view, tk::Ui& ui, Icon icon, std::string_view label,
                       std::string_view tip, std::string_view command, std::string_view keytip,
                       const std::function<Json()>& params) {
  ribbon_control(view, ui, command, [&](tk::Ui& c) {
    tk::Response r = large_button(c, icon, 0, label, tip, false);
    keytip_badge(view.keytips, c, r, keytip);
    if (r.clicked) run_ribbon_target(view, command, params());
  });
}

// A box that runs `command` with the new state when toggled; `enabled` false
// draws it greyed while its tick still shows `shown`.
bool view_checkbox(const RibbonView& view, tk::Ui& ui, bool shown, std::string_view text,
                   std::string_view command, std::string_view keytip, bool enabled = true) {
  // Becomes true only when the command was run in this call, so a caller can tell whether the
  // toggle has already been handled.
  bool changed = false;
  ribbon_control(view, ui, command, [&](tk::Ui& c) {
    if (!enabled) c.set_enabled(false);
    // A local copy for the checkbox to write to. The stored state changes only through the
    // command, which gets the new value as `on`.
    bool value = shown;
    tk::Response r = c.checkbox(value, tr(view.settings.language, text));
    if (!keytip.empty()) keytip_badge(view.keytips, c, r, keytip);
    if (r.changed && c.enabled()) {
      changed = true;
      view.commands.run(command, Json{{"on", value}});
    }
  });
  return changed;
}

}  // namespace

// A drop-down box drawn by hand: `shown` is the text in the closed box and `body` fills the open
// menu. `salt` makes the box's id, so combos under the same parent need different ones.
void view_combo(tk::Ui& ui, std::string_view salt, float width, std::string_view shown,
                const std::function<void(tk::Ui&)>& body) {
  const Palette pal = ui_palette(ui.ctx());
  tk::Response box = ui.interact(ui.allocate_space({width, 24}), ui.make_id(salt), tk::Sense::click_only());
  // The box is painted rather than built from a stock widget, so its role and value have to be
  // given to accessibility tools explicitly.
  ui.ctx().describe(box, tk::AccessRole::ComboBox, shown);
  if (box.hovered) ui.painter().rect_filled(box.rect, painter::CornerRadii::same(4), pal.hover_bg);
  ui.painter().rect_stroke(box.rect.expand(-0.5f), painter::CornerRadii::same(4), {1, pal.input_border});
  // The arrow's centre is 12 from the right edge, and the text starts 8 from the left and stops 8
  // short of that centre. A box 88 wide therefore leaves 76 - 8 - 8 = 60 for the text.
  const painter::Vec2 arrow{box.rect.max.x - 12, box.rect.center().y};
  // The text keeps clear of the arrow: a longer one ends in an ellipsis.
  auto text = tk::elided_galley(ui, shown, ui_font(12.5f), pal.text, arrow.x - 8 - (box.rect.min.x + 8));
  ui.painter().galley({box.rect.min.x + 8, box.rect.center().y - text->size().y / 2}, text, pal.text);
  paint_theme_icon(ui.painter(), {{arrow.x - 5, arrow.y - 5}, {arrow.x + 5, arrow.y + 5}}, Icon::ChevronDown,
                   pal.text_muted);
  dropdown_below(ui, box, false, body);
}

namespace {

void group_caption(const RibbonView& view, tk::Ui& ui, std::string_view text) {
  const Palette pal = ui_palette(ui.ctx());
  auto galley =
      ui.painter().layout(std::string(tr(view.settings.language, text)), ui_font(11.5f), pal.text_muted);
  painter::Rect at = ui.allocate_space(galley->size());
  ui.painter().galley(at.min, galley, pal.text_muted);
}

}  // namespace

// This and the next two functions return views of constant arrays, which stay valid for the whole
// run of the program.
std::span<const MenuItem> freeze_panes_menu_items() { return kFreezePanesMenu; }
std::span<const uint16_t> interface_scale_entries() { return kInterfaceScales; }
std::span<const std::pair<std::string_view, std::string_view>> interface_languages() {
  return kInterfaceLanguages;
}

// Without a document or a valid active sheet the caller gets the default flags, so the tab can
// still be drawn.
SheetViewFlags active_sheet_view_flags(const engine::Engine& engine) {
  SheetViewFlags flags;
  const engine::Document* doc = engine::active_document_or_null(engine);
  if (!doc) return flags;
  const model::Workbook& book = *doc->workbook;
  if (book.active_sheet >= book.sheets.size()) return flags;
  const model::Sheet& sheet = *book.sheets[book.active_sheet];
  flags.gridlines = sheet.show_gridlines;
  flags.headings = sheet.show_headings;
  flags.page_layout = sheet.view == model::SheetView::PageLayout;
  return flags;
}

std::string_view current_theme_mode(const desktop::UiState& ui_state) {
  if (ui_state.system_theme) return "system";
  return ui_state.dark ? "dark" : "light";
}

// 100 gives the untranslated word "Auto", 125 gives "125%". Callers translate only the first.
std::string interface_scale_text(uint16_t percent) {
  if (percent == 100) return "Auto";
  return std::to_string(percent) + "%";
}

// The size of the visible grid, from which the command can work out a zoom. Until the grid has
// reported its rectangle, 1200 by 700 stands in for it.
Json zoom_to_selection_params(const RibbonView& view) {
  const painter::Rect rect = view.grid.grid_rect.value_or(painter::Rect{{0, 0}, {1200, 700}});
  // JSON has no infinity or NaN, so a size that is not finite is sent as an explicit null.
  auto number = [](float v) { return std::isfinite(v) ? Json(double(v)) : Json(nullptr); };
  return Json{{"viewWidth", number(rect.max.x - rect.min.x)},
              {"viewHeight", number(rect.max.y - rect.min.y)}};
}

void freeze_panes_menu(const RibbonView& view, tk::Ui& ui) { command_menu_items(view, ui, kFreezePanesMenu); }

void theme_mode_menu(std::string_view current_mode, desktop::Language language, const CommandRunner& commands,
                     tk::Ui& ui) {
  for (const auto& [value, label] : kThemeModes)
    if (list_entry(ui, value == current_mode, tr(language, label)))
      commands.run("view.theme", Json{{"mode", value}});
}

void interface_scale_menu(uint16_t current, desktop::Language language, const CommandRunner& commands,
                          tk::Ui& ui) {
  for (uint16_t percent : kInterfaceScales) {
    const std::string text = interface_scale_text(percent);
    // Only the word for 100 goes through translation. The other labels are views of `text`, which
    // lives until the end of this pass of the loop.
    if (list_entry(ui, percent == current, percent == 100 ? tr(language, text) : std::string_view(text)))
      commands.run("view.interfaceScale", Json{{"percent", percent}});
  }
}

void interface_language_menu(desktop::Language current, const CommandRunner& commands, tk::Ui& ui) {
  // Each language is named in itself, whatever the interface language.
  for (size_t i = 0; i < std::size(kInterfaceLanguages); ++i) {
    const auto& [code, name] = kInterfaceLanguages[i];
    // The mark goes by position and the command by code, which is why the table's order matters. A
    // language value past the table's end marks no entry.
    if (list_entry(ui, i == size_t(current), name))
      commands.run("app.language.set", Json{{"language", code}});
  }
}

// Joins the English and the native name with a spaced dash. `preset` is not checked and must be
// below the size of core::locale_presets().
std::string region_preset_label(size_t preset) {
  const core::LocalePreset& p = core::locale_presets()[preset];
  std::string label(p.english_name);
  label += " \xE2\x80\x94 ";
  label += p.native_name;
  return label;
}

// `current` is "auto", "system" or a preset's tag, and the same strings are sent back as `region`.
// The labels for the first two come from the caller; the presets build their own.
void region_menu(std::string_view current, std::string_view auto_label, std::string_view system_label,
                 const CommandRunner& commands, tk::Ui& ui) {
  if (list_entry(ui, current == "auto", auto_label)) commands.run("app.region.set", Json{{"region", "auto"}});
  if (list_entry(ui, current == "system", system_label))
    commands.run("app.region.set", Json{{"region", "system"}});
  const auto presets = core::locale_presets();
  for (size_t i = 0; i < presets.size(); ++i)
    if (list_entry(ui, current == presets[i].tag, region_preset_label(i)))
      commands.run("app.region.set", Json{{"region", presets[i].tag}});
}

// The engine stores whether rulers are hidden while the box shows whether they are visible, hence
// the negation; the command gets the visible sense in `on`.
void ruler_gridlines_column(const RibbonView& view, tk::Ui& ui, const SheetViewFlags& flags) {
  // Only the Page Layout view draws rulers, so the box is live only there.
  view_checkbox(view, ui, !view.engine.rulers_hidden, "Ruler", "view.ruler", "view.ruler", flags.page_layout);
  view_checkbox(view, ui, flags.gridlines, "Gridlines", "view.gridlines", "view.gridlines");
}

void formula_bar_headings_column(const RibbonView& view, tk::Ui& ui, const SheetViewFlags& flags) {
  const bool bar = view.engine.prefs.formula_bar;
  const bool changed = view_checkbox(view, ui, bar, "Formula Bar", "view.formulaBar", "view.formulaBar");
  // A key tip request toggles the bar as a click would. Testing `changed` first keeps one frame
  // from sending the command twice when a click has already done so.
  if (!changed && take_dropdown_request(view.dropdown_request, "view.formulaBar"))
    view.commands.run("view.formulaBar", Json{{"on", !bar}});
  view_checkbox(view, ui, flags.headings, "Headings", "view.headings", "view.headings");
}

void display_theme_group(const RibbonView& view, tk::Ui& ui) {
  group_caption(view, ui, "Display theme");
  const std::string_view mode = current_theme_mode(view.settings);
  // Turns the mode into its English label, which tr then translates; a mode that is neither system
  // nor dark shows as Light.
  const std::string_view shown = mode == "system" ? "System" : mode == "dark" ? "Dark" : "Light";
  view_combo(ui, "display_theme", 88, tr(view.settings.language, shown),
             [&](tk::Ui& body) { theme_mode_menu(mode, view.settings.language, view.commands, body); });
  bool animations = view.settings.animations;
  tk::Response r = ui.checkbox(animations, tr(view.settings.language, "Animations"));
  r.on_hover_text(tr(view.settings.language,
                     "Glide the selection outline to the cell you move to instead of jumping there"));
  if (r.changed) view.commands.run("view.animations", Json{{"on", animations}});
}

void interface_size_group(const RibbonView& view, tk::Ui& ui) {
  group_caption(view, ui, "Interface size");
  // `scale` and `text` are locals that the combo's label and menu callback refer to, so they must
  // outlive the view_combo call.
  const uint16_t scale = view.settings.interface_scale;
  const std::string text = interface_scale_text(scale);
  view_combo(ui, "ui_interface_size", 120,
             scale == 100 ? tr(view.settings.language, text) : std::string_view(text),
             [&](tk::Ui& body) { interface_scale_menu(scale, view.settings.language, view.commands, body); });
}

void interface_language_group(const RibbonView& view, tk::Ui& ui) {
  group_caption(view, ui, "Interface language");
  // The clamp keeps the index inside the table: with eleven names, a value of 11 or more shows the
  // last one instead of reading past the end.
  const size_t code = std::min(size_t(view.settings.language), std::size(kInterfaceLanguages) - 1);
  view_combo(ui, "ui_language", 120, kInterfaceLanguages[code].second,
             [&](tk::Ui& body) { interface_language_menu(view.settings.language, view.commands, body); });
}

void view_tab(const RibbonView& view, tk::Ui& ui) {
  // Read once, so both check box columns show the same state even if a command run by the first
  // changes the sheet.
  const SheetViewFlags flags = active_sheet_view_flags(view.engine);
  const auto no_params = [] { return Json::object(); };
  view_large_button(view, ui, Icon::ViewNormal, "Normal", "Normal", "view.normal", "view.normal", no_params);
  view_large_button(view, ui, Icon::ViewPageBreak, "Page Break\nPreview", "Page Break\nPreview",
                    "view.pageBreakPreview", "view.pageBreakPreview", no_params);
  view_large_button(view, ui, Icon::ViewPageLayout, "Page\nLayout", "Page\nLayout", "view.pageLayout",
                    "view.pageLayout", no_params);
  ribbon_group_separator(ui);

  ui.vertical([&](tk::Ui& column) { ruler_gridlines_column(view, column, flags); });
  ui.add_space(6);
  ui.vertical([&](tk::Ui& column) { formula_bar_headings_column(view, column, flags); });
  ribbon_group_separator(ui);

  // The target name "dialog:zoom" serves the control and its key tip; the click itself opens the
  // dialog by its plain name, "zoom".
  ribbon_control(view, ui, "dialog:zoom", [&](tk::Ui& c) {
    tk::Response r = large_button(c, Icon::Zoom, 0, "Zoom", "Zoom\xE2\x80\xA6", false);
    keytip_badge(view.keytips, c, r, "dialog:zoom");
    if (r.clicked) view.commands.open_dialog("zoom", Json::object());
  });
  ribbon_control(view, ui, "view.zoom", [&](tk::Ui& c) {
    tk::Response r = large_button(c, Icon::Zoom100, 0, "100%", "Zoom to 100%", false);
    keytip_badge(view.keytips, c, r, "view.zoom");
    // A key tip may ask for it the way it opens menus.
    if (r.clicked || take_dropdown_request(view.dropdown_request, "view.zoom"))
      view.commands.run("view.zoom", Json{{"percent", 100}});
  });
  // The lambda delays measuring the grid until the click, so the command gets the size at that
  // moment.
  view_large_button(view, ui, Icon::ZoomSelection, "Zoom to\nSelection", "Zoom to Selection",
                    "view.zoomToSelection", "view.zoomToSelection",
                    [&] { return zoom_to_selection_params(view); });
  ribbon_group_separator(ui);

  {
    // This button stands for four commands, so it is not wrapped in a ribbon_control for any
    // single one.
    tk::Response r = large_button(ui, Icon::FreezePanes, 0, "Freeze\nPanes", "Freeze Panes", true);
    keytip_badge_prefixes(view.keytips, ui, r, kFreezeTargets);
    // The menu opens by a click or when the typed keys call for one of its items, so that the
    // items can then show their own key tips.
    dropdown_below(ui, r, keytips_open_menu(view.keytips, ui, r, kFreezePanesMenu),
                   [&](tk::Ui& body) { freeze_panes_menu(view, body); });
  }
  ui.vertical([&](tk::Ui& column) { display_theme_group(view, column); });
  ribbon_group_separator(ui);

  window_group(view, ui);
  ribbon_group_separator(ui);

  ui.vertical([&](tk::Ui& column) { interface_size_group(view, column); });
  ui.vertical([&](tk::Ui& column) { interface_language_group(view, column); });
}

}  // namespace ui
