#include "ui/ribbon/view_tab.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "core/ascii.h"
#include "core/number_locale.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "ui/command_routing.h"
#include "ui/grid/grid_state.h"
#include "ui/ribbon/ribbon_frame.h"
#include "ui/theme/language.h"
#include "ui/theme/palette.h"
#include "ui/ui_effects.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using Json = nlohmann::json;

constexpr MenuItem kFreezePanesMenu[] = {
    {"Freeze Panes", "view.freezePanes"},
    {"Freeze Top Row", "view.freezeTopRow"},
    {"Freeze First Column", "view.freezeFirstColumn"},
    {"Unfreeze Panes", "view.unfreezePanes"},
};

constexpr std::string_view kFreezeTargets[] = {"view.freezePanes", "view.freezeTopRow",
                                               "view.freezeFirstColumn"};

constexpr std::pair<std::string_view, std::string_view> kThemeModes[] = {
    {"system", "System"}, {"light", "Light"}, {"dark", "Dark"}};

constexpr uint16_t kInterfaceScales[] = {100, 75, 90, 110, 125, 150, 175, 200};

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

void view_large_button(GuiState& state, tk::Ui& ui, Icon icon, std::string_view label, std::string_view tip,
                       std::string_view command, std::string_view keytip,
                       const std::function<Json()>& params) {
  ribbon_control(state, ui, command, [&](tk::Ui& c) {
    tk::Response r = large_button(c, icon, 0, label, tip, false);
    keytip_badge(state.keytips, c, r, keytip);
    if (r.clicked) run_ribbon_target(state, command, params());
  });
}

// A box that runs `command` with the new state when toggled; `enabled` false
// draws it greyed while its tick still shows `shown`.
bool view_checkbox(GuiState& state, tk::Ui& ui, bool shown, std::string_view text, std::string_view command,
                   std::string_view keytip, bool enabled = true) {
  bool changed = false;
  ribbon_control(state, ui, command, [&](tk::Ui& c) {
    if (!enabled) c.set_enabled(false);
    bool value = shown;
    tk::Response r = c.checkbox(value, tr(state.ui.language, text));
    if (!keytip.empty()) keytip_badge(state.keytips, c, r, keytip);
    if (r.changed && c.enabled()) {
      changed = true;
      run_command(state, command, Json{{"on", value}});
    }
  });
  return changed;
}

}  // namespace

void view_combo(tk::Ui& ui, std::string_view salt, float width, std::string_view shown,
                const std::function<void(tk::Ui&)>& body) {
  const Palette pal = ui_palette(ui.ctx());
  tk::Response box = ui.interact(ui.allocate_space({width, 24}), ui.make_id(salt), tk::Sense::click_only());
  if (box.hovered) ui.painter().rect_filled(box.rect, painter::CornerRadii::same(4), pal.hover_bg);
  ui.painter().rect_stroke(box.rect.expand(-0.5f), painter::CornerRadii::same(4), {1, pal.input_border});
  ui.painter().text({box.rect.min.x + 8, box.rect.center().y}, tk::Align2::left_center(), std::string(shown),
                    ui_font(12.5f), pal.text);
  const painter::Vec2 arrow{box.rect.max.x - 12, box.rect.center().y};
  paint_theme_icon(ui.painter(), {{arrow.x - 5, arrow.y - 5}, {arrow.x + 5, arrow.y + 5}}, Icon::ChevronDown,
                   pal.text_muted);
  dropdown_below(ui, box, false, body);
}

namespace {

void group_caption(GuiState& state, tk::Ui& ui, std::string_view text) {
  const Palette pal = ui_palette(ui.ctx());
  auto galley = ui.painter().layout(std::string(tr(state.ui.language, text)), ui_font(11.5f), pal.text_muted);
  painter::Rect at = ui.allocate_space(galley->size());
  ui.painter().galley(at.min, galley, pal.text_muted);
}

}  // namespace

std::span<const MenuItem> freeze_panes_menu_items() { return kFreezePanesMenu; }
std::span<const uint16_t> interface_scales() { return kInterfaceScales; }
std::span<const std::pair<std::string_view, std::string_view>> interface_languages() {
  return kInterfaceLanguages;
}

SheetViewFlags active_sheet_view_flags(const GuiState& state) {
  SheetViewFlags flags;
  const engine::Document* doc = engine::active_document_or_null(state.engine);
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

std::string interface_scale_text(uint16_t percent) {
  if (percent == 100) return "Auto";
  return std::to_string(percent) + "%";
}

Json zoom_to_selection_params(const GuiState& state) {
  const painter::Rect rect = state.grid.grid_rect.value_or(painter::Rect{{0, 0}, {1200, 700}});
  auto number = [](float v) { return std::isfinite(v) ? Json(double(v)) : Json(nullptr); };
  return Json{{"viewWidth", number(rect.max.x - rect.min.x)},
              {"viewHeight", number(rect.max.y - rect.min.y)}};
}

void freeze_panes_menu(GuiState& state, tk::Ui& ui) { command_menu_items(state, ui, kFreezePanesMenu); }

void theme_mode_menu(std::string_view current_mode, desktop::Language language, GuiState& state, tk::Ui& ui) {
  for (const auto& [value, label] : kThemeModes)
    if (list_entry(ui, value == current_mode, tr(language, label)))
      run_command(state, "view.theme", Json{{"mode", value}});
}

void interface_scale_menu(uint16_t current, desktop::Language language, GuiState& state, tk::Ui& ui) {
  for (uint16_t percent : kInterfaceScales) {
    const std::string text = interface_scale_text(percent);
    if (list_entry(ui, percent == current, percent == 100 ? tr(language, text) : std::string_view(text)))
      run_command(state, "view.interfaceScale", Json{{"percent", percent}});
  }
}

void interface_language_menu(desktop::Language current, GuiState& state, tk::Ui& ui) {
  // Each language is named in itself, whatever the interface language.
  for (size_t i = 0; i < std::size(kInterfaceLanguages); ++i) {
    const auto& [code, name] = kInterfaceLanguages[i];
    if (list_entry(ui, i == size_t(current), name))
      run_command(state, "app.language.set", Json{{"language", code}});
  }
}

void number_style_region_menu(std::span<const std::pair<std::string, std::string>> regions,
                              std::string_view current, bool show_selection, GuiState& state, tk::Ui& ui) {
  for (const auto& [tag, label] : regions) {
    const bool selected = show_selection && core::ascii_iequals(tag, current);
    if (list_entry(ui, selected, label))
      run_command(state, "app.region.set", Json{{"region", tag}, {"useSystemSeparators", true}});
  }
}

std::string region_preset_label(size_t preset) {
  const core::LocalePreset& p = core::locale_presets()[preset];
  std::string label(p.english_name);
  label += " \xE2\x80\x94 ";
  label += p.native_name;
  return label;
}

void region_menu(std::string_view current, std::string_view auto_label, std::string_view system_label,
                 GuiState& state, tk::Ui& ui) {
  if (list_entry(ui, current == "auto", auto_label))
    run_command(state, "app.region.set", Json{{"region", "auto"}});
  if (list_entry(ui, current == "system", system_label))
    run_command(state, "app.region.set", Json{{"region", "system"}});
  const auto presets = core::locale_presets();
  for (size_t i = 0; i < presets.size(); ++i)
    if (list_entry(ui, current == presets[i].tag, region_preset_label(i)))
      run_command(state, "app.region.set", Json{{"region", presets[i].tag}});
}

void ruler_gridlines_column(GuiState& state, tk::Ui& ui, const SheetViewFlags& flags) {
  // Only the Page Layout view draws rulers, so the box is live only there.
  view_checkbox(state, ui, !state.engine.rulers_hidden, "Ruler", "view.ruler", "view.ruler",
                flags.page_layout);
  view_checkbox(state, ui, flags.gridlines, "Gridlines", "view.gridlines", "view.gridlines");
}

void formula_bar_headings_column(GuiState& state, tk::Ui& ui, const SheetViewFlags& flags) {
  const bool bar = state.engine.prefs.formula_bar;
  const bool changed = view_checkbox(state, ui, bar, "Formula Bar", "view.formulaBar", "view.formulaBar");
  if (!changed && take_dropdown_request(state.dropdown_request, "view.formulaBar"))
    run_command(state, "view.formulaBar", Json{{"on", !bar}});
  view_checkbox(state, ui, flags.headings, "Headings", "view.headings", "view.headings");
}

void display_theme_group(GuiState& state, tk::Ui& ui) {
  group_caption(state, ui, "Display theme");
  const std::string_view mode = current_theme_mode(state.ui);
  const std::string_view shown = mode == "system" ? "System" : mode == "dark" ? "Dark" : "Light";
  view_combo(ui, "display_theme", 88, tr(state.ui.language, shown),
             [&](tk::Ui& body) { theme_mode_menu(mode, state.ui.language, state, body); });
  bool animations = state.ui.animations;
  tk::Response r = ui.checkbox(animations, tr(state.ui.language, "Animations"));
  r.on_hover_text(
      tr(state.ui.language, "Glide the selection outline to the cell you move to instead of jumping there"));
  if (r.changed) run_command(state, "view.animations", Json{{"on", animations}});
}

void interface_size_group(GuiState& state, tk::Ui& ui) {
  group_caption(state, ui, "Interface size");
  const uint16_t scale = state.ui.interface_scale;
  const std::string text = interface_scale_text(scale);
  view_combo(ui, "ui_interface_size", 120,
             scale == 100 ? tr(state.ui.language, text) : std::string_view(text),
             [&](tk::Ui& body) { interface_scale_menu(scale, state.ui.language, state, body); });
}

void interface_language_group(GuiState& state, tk::Ui& ui) {
  group_caption(state, ui, "Interface language");
  const size_t code = std::min(size_t(state.ui.language), std::size(kInterfaceLanguages) - 1);
  view_combo(ui, "ui_language", 120, kInterfaceLanguages[code].second,
             [&](tk::Ui& body) { interface_language_menu(state.ui.language, state, body); });
}

void view_tab(GuiState& state, tk::Ui& ui) {
  const SheetViewFlags flags = active_sheet_view_flags(state);
  const auto no_params = [] { return Json::object(); };
  view_large_button(state, ui, Icon::ViewNormal, "Normal", "Normal", "view.normal", "view.normal", no_params);
  view_large_button(state, ui, Icon::ViewPageBreak, "Page Break\nPreview", "Page Break\nPreview",
                    "view.pageBreakPreview", "view.pageBreakPreview", no_params);
  view_large_button(state, ui, Icon::ViewPageLayout, "Page\nLayout", "Page\nLayout", "view.pageLayout",
                    "view.pageLayout", no_params);
  ribbon_group_separator(ui);

  ui.vertical([&](tk::Ui& column) { ruler_gridlines_column(state, column, flags); });
  ui.add_space(6);
  ui.vertical([&](tk::Ui& column) { formula_bar_headings_column(state, column, flags); });
  ribbon_group_separator(ui);

  ribbon_control(state, ui, "dialog:zoom", [&](tk::Ui& c) {
    tk::Response r = large_button(c, Icon::Zoom, 0, "Zoom", "Zoom\xE2\x80\xA6", false);
    keytip_badge(state.keytips, c, r, "dialog:zoom");
    if (r.clicked) open_dialog(state, "zoom", Json::object());
  });
  ribbon_control(state, ui, "view.zoom", [&](tk::Ui& c) {
    tk::Response r = large_button(c, Icon::Zoom100, 0, "100%", "Zoom to 100%", false);
    keytip_badge(state.keytips, c, r, "view.zoom");
    // A key tip may ask for it the way it opens menus.
    if (r.clicked || take_dropdown_request(state.dropdown_request, "view.zoom"))
      run_command(state, "view.zoom", Json{{"percent", 100}});
  });
  view_large_button(state, ui, Icon::ZoomSelection, "Zoom to\nSelection", "Zoom to Selection",
                    "view.zoomToSelection", "view.zoomToSelection",
                    [&] { return zoom_to_selection_params(state); });
  ribbon_group_separator(ui);

  {
    tk::Response r = large_button(ui, Icon::FreezePanes, 0, "Freeze\nPanes", "Freeze Panes", true);
    keytip_badge_prefixes(state.keytips, ui, r, kFreezeTargets);
    dropdown_below(ui, r, false, [&](tk::Ui& body) { freeze_panes_menu(state, body); });
  }
  ui.vertical([&](tk::Ui& column) { display_theme_group(state, column); });
  ribbon_group_separator(ui);

  ui.vertical([&](tk::Ui& column) { interface_size_group(state, column); });
  ui.vertical([&](tk::Ui& column) { interface_language_group(state, column); });
}

}  // namespace ui
