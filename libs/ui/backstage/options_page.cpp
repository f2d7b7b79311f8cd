/*
 * Draws the Options page from the settings, the engine's preferences and the active workbook. Most
 * controls run a command and then show whatever is stored in the next frame, while autosave and
 * the AutoRecover minutes are changed directly in the settings. The number settings are copied
 * once per frame and resolved to one effective locale, which feeds the region box, the separator
 * fields and the sample line. The calculation section at the end appears only while a document is
 * open.
 */
#include "ui/backstage/options_page.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>

#include "core/unicode_text.h"
#include "engine/cmd/format/format_commands.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "numfmt/format_code.h"
#include "numfmt/format_value.h"
#include "toolkit/drag_number.h"
#include "toolkit/grid_layout.h"
#include "toolkit/text_edit.h"
#include "ui/backstage/backstage_lists.h"
#include "ui/backstage/backstage_nav.h"
#include "ui/backstage/file_screen_view.h"
#include "ui/command_routing.h"
#include "ui/ribbon/font_size_text.h"
#include "ui/ribbon/view_tab.h"
#include "ui/theme/language.h"
#include "ui/widgets/font_name_rows.h"
#include "ui/widgets/separators_grid.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// Ties a calculation mode to the word sent as the command's "mode" and to its label. Only the
// label is translated, so `param` has to stay the same in every language.
struct CalcModeChoice {
  model::CalcMode mode;
  std::string_view param, label;
};
constexpr std::array<CalcModeChoice, 3> kCalcModes = {{
    {model::CalcMode::Automatic, "automatic", "Automatic"},
    {model::CalcMode::AutomaticExceptTables, "automaticExceptTables", "Automatic Except for Data Tables"},
    {model::CalcMode::Manual, "manual", "Manual"},
}};

std::string utf8_char(char32_t c) {
  std::string out;
  core::append_utf8(out, c);
  return out;
}

// The first character of a UTF-8 text, if it has one that reads.
std::optional<char32_t> first_char(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto b = static_cast<unsigned char>(text[0]);
  // The lead byte tells the length: below 0x80 one byte, then 110xxxxx two, 1110xxxx three and
  // 11110xxx four. Anything else, such as a stray continuation byte, gives 0 and is turned down,
  // as is a text that ends too early.
  const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (n == 0 || text.size() < n) return std::nullopt;
  // The shifted mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four. A no-break space, C2 A0, starts as 2; the loop then makes (2 << 6) | 0x20 = 0xA0.
  char32_t c = n == 1 ? b : b & (0x7F >> n);
  for (size_t i = 1; i < n; ++i) {
    const auto cont = static_cast<unsigned char>(text[i]);
    if ((cont & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (cont & 0x3F);
  }
  return c;
}

// A label level with the 24-high box beside it.
void grid_label(tk::GridLayout::Row& row, std::string_view text) {
  row.cell([&](tk::Ui& c) {
    c.add_space(4);
    c.label(text);
  });
}

// A check box that shows `stored` and runs `command` with {"on": new state}
// when flipped; the stored setting is what the next frame shows, so a
// refused command leaves the box as it was.
void command_checkbox(const FileScreenView& view, tk::Ui& ui, bool stored, std::string_view text,
                      std::string_view command) {
  bool shown = stored;
  if (ui.checkbox(shown, text).changed) view.commands.run(command, Json{{"on", shown}});
}

// A one-character field: typed text is kept while it has the keyboard;
// otherwise it shows the separator in force.
void separator_field(const FileScreenView& view, tk::Ui& ui, std::string_view param, char32_t effective) {
  const tk::Id id = tk::Id::make("backstage_separator").with(param);
  tk::Context& ctx = ui.ctx();
  // Text kept from the last frame counts only while the field has the focus. Without it the field
  // follows the locale, so a newly picked region shows up here by itself.
  std::string text = ctx.has_focus(id) ? ctx.data().get_temp<std::string>(id).value_or(utf8_char(effective))
                                       : utf8_char(effective);
  tk::TextEditOutput out = tk::TextEdit(text).id(id).desired_width(28).show(ui);
  ctx.data().insert_temp(id, text);
  if (!out.response.changed) return;
  // Only the first character counts. With "," in force, typing "." in front of it gives ".," and
  // sends ".", while typing it behind gives ",." and sends nothing. An emptied field sends nothing
  // either and shows the separator in force again once the focus leaves.
  const std::optional<char32_t> c = first_char(text);
  if (!c || *c == effective) return;
  // The switch goes along with the character, so a typed separator and the end of the system
  // separators arrive in one command.
  view.commands.run("app.region.set",
                    Json{{"useSystemSeparators", false}, {std::string(param), utf8_char(*c)}});
}

}  // namespace

void options_general_rows(const FileScreenView& view, tk::Ui& ui, desktop::Language lang) {
  const std::string_view mode = current_theme_mode(view.settings);
  // Any mode other than "system" and "dark" is shown as "Light".
  const std::string_view theme = mode == "system" ? "System" : mode == "dark" ? "Dark" : "Light";
  const auto languages = interface_languages();
  // The language's number serves as an index into the list, so the two orders must agree. A number
  // past the end is cut to the last entry; the list must not be empty, or size() - 1 would wrap.
  const size_t code = std::min(size_t(view.settings.language), languages.size() - 1);
  const model::Style style = engine::default_style(view.engine.prefs);
  const std::string font = style.font.name;
  const float size = style.font.size;
  tk::GridLayout(ui.make_id("backstage_options_general"), {18, 10})
      .show(ui, 4, [&](tk::GridLayout::Row& row, size_t i) {
        // The cases have to match the row count of 4 given to show: a new row needs both a higher
        // count and a case of its own, since the default draws the font size.
        switch (i) {
          case 0:
            grid_label(row, tr(lang, "Display theme"));
            row.cell([&](tk::Ui& c) {
              view_combo(c, "backstage_theme", 160, tr(lang, theme),
                         [&](tk::Ui& body) { theme_mode_menu(mode, lang, view.commands, body); });
            });
            break;
          case 1:
            grid_label(row, tr(lang, "Interface language"));
            row.cell([&](tk::Ui& c) {
              view_combo(c, "backstage_language", 160, languages[code].second, [&](tk::Ui& body) {
                interface_language_menu(view.settings.language, view.commands, body);
              });
            });
            break;
          case 2:
            grid_label(row, tr(lang, "Use this as the default font"));
            row.cell([&](tk::Ui& c) {
              view_combo(c, "backstage_standard_font", 160, font,
                         [&](tk::Ui& body) { standard_font_list(body, view, font, offered_font_names()); });
            });
            break;
          default:
            grid_label(row, tr(lang, "Font size"));
            row.cell([&](tk::Ui& c) {
              view_combo(c, "backstage_standard_size", 60, font_size_text(size),
                         [&](tk::Ui& body) { standard_size_list(body, view, size); });
            });
            break;
        }
      });
}

// For "auto" and "system" the box names the setting and, in brackets, the region it stands for at
// the moment, each looked up by its own numfmt call: a preset called "Germany" would read
// "Automatic (Germany)". Any other setting shows `region_name`, which options_page fills from the
// effective locale.
std::string region_box_text(const RegionRowContext& context) {
  if (context.settings.region == "auto")
    return std::string(tr(context.language, "Automatic")) + " (" +
           std::string(numfmt::detect_system_region().preset->english_name) + ")";
  if (context.settings.region == "system")
    return std::string(tr(context.language, "System")) + " (" +
           std::string(numfmt::system_number_locale().preset->english_name) + ")";
  return context.region_name;
}

void region_row(const RegionRowContext& context, const FileScreenView& view, tk::Ui& ui) {
  tk::GridLayout(ui.make_id("backstage_options_region"), {18, 8})
      .show(ui, 1, [&](tk::GridLayout::Row& row, size_t) {
        grid_label(row, tr(context.language, "Region (number, date and currency format)"));
        row.cell([&](tk::Ui& c) {
          // The box gets the composed text, while the menu gets the raw setting, so that "auto"
          // stays distinct from the region it resolves to.
          view_combo(c, "backstage_region", 240, region_box_text(context), [&](tk::Ui& body) {
            region_menu(context.settings.region, tr(context.language, "Automatic"),
                        tr(context.language, "System"), view.commands, body);
          });
        });
      });
}

void separator_rows(const SeparatorRowsContext& context, bool enabled, const FileScreenView& view,
                    tk::Ui& ui) {
  // The first text is translated into the label. The second is the parameter name in
  // "app.region.set" and also part of the field's id, so it must stay untranslated and differ
  // between the rows.
  const std::pair<std::string_view, std::string_view> rows[] = {{"Decimal separator", "decimal"},
                                                                {"Thousands separator", "thousands"}};
  separators_grid_slot(ui, enabled, 2, [&](tk::GridLayout::Row& row, size_t i) {
    grid_label(row, tr(context.language, rows[i].first));
    row.cell([&](tk::Ui& c) {
      separator_field(view, c, rows[i].second, i == 0 ? context.decimal : context.thousands);
    });
  });
}

// Zero minutes means off, so one number holds both the switch and the interval. The interval isn't
// remembered: switching off at 25 stores 0, and switching on again gives 10.
void autorecover_row(uint32_t& minutes, desktop::Language lang, tk::Ui& ui) {
  ui.horizontal_centered([&](tk::Ui& row) {
    bool on = minutes != 0;
    if (row.checkbox(on, tr(lang, "Save AutoRecover information every")).changed) minutes = on ? 10 : 0;
    uint32_t shown = minutes == 0 ? 1 : minutes;
    tk::enabled_scope(row, minutes != 0, [&](tk::Ui& field) {
      // Stored only while AutoRecover is on; otherwise the 1 shown in the disabled field could
      // switch it on.
      if (tk::drag_number(field, field.make_id("backstage_autorecover"), shown, 1, 120, 56,
                          tk::TypedNumber::OnCommit) &&
          minutes != 0)
        minutes = shown;
    });
    row.label(tr(lang, "minutes"));
  });
}

std::string region_sample_text(desktop::Language lang, const core::NumberLocale& locale,
                               std::optional<bool> date1904) {
  // Without a document there is no date system to format with, so all three samples come out
  // empty, the plain numbers included; a code that yields no format does the same. The label and
  // the formula still appear.
  auto shown = [&](double x, const std::string& code) -> std::string {
    const numfmt::SharedFormat format = date1904 ? numfmt::compile_format_code(code) : nullptr;
    return format ? numfmt::format_with_code(*format, x, *date1904, locale).value.text : std::string();
  };
  const char32_t decimal = locale.decimal_separator;
  std::string text(tr(lang, "Sample:"));
  text += ' ';
  text += shown(1234567.891, "#,##0.00");
  text += "   ";
  // The same serial falls four years and one day later in a workbook that counts from 1904, so the
  // date system has to be the document's own.
  text += shown(46341, "m/d/yyyy");
  text += "   ";
  text += shown(1000, engine::preset_format_code("Currency"));
  text += "   =SUM(1";
  core::append_utf8(text, decimal);
  text += "5";
  // A decimal comma can't also part the arguments: the sample reads "=SUM(1.5,2)" with a point and
  // "=SUM(1,5;2)" with a comma.
  text += decimal == U',' ? ";" : ",";
  text += "2)";
  return text;
}

void options_page(const FileScreenView& view, tk::Ui& ui, desktop::Language lang) {
  backstage_heading(ui, lang, "Options|General");
  options_general_rows(view, ui, lang);
  backstage_label(ui, tr(lang, "Used for new workbooks."));
  ui.add_space(6);
  command_checkbox(view, ui, view.engine.prefs.formula_bar, tr(lang, "Show formula bar"), "view.formulaBar");

  ui.add_space(18);
  backstage_heading(ui, lang, "Options|Editing");
  command_checkbox(view, ui, view.settings.autocomplete, tr(lang, "Enable AutoComplete for cell values"),
                   "options.autoComplete");
  ui.add_space(8);
  // A copy, so a command run by the rows below doesn't change what the rest of this frame shows;
  // the new settings appear in the next one.
  const numfmt::NumberSettings settings = view.settings.number_format;
  const core::NumberLocale effective = numfmt::apply_number_settings(settings);
  region_row({lang, std::string(effective.preset->english_name), settings}, view, ui);
  bool system_separators = settings.use_system_separators;
  if (ui.checkbox(system_separators, tr(lang, "Use system separators")).changed) {
    Json params{{"useSystemSeparators", system_separators}};
    // The separators start from what the user saw.
    if (!system_separators) {
      params["decimal"] = utf8_char(effective.decimal_separator);
      params["thousands"] = utf8_char(effective.group_separator);
    }
    view.commands.run("app.region.set", std::move(params));
  }
  // Enabled by the stored setting, not by the box just clicked: the fields open up only in a frame
  // that finds the change stored, and stay closed if the command was refused.
  separator_rows({effective.decimal_separator, effective.group_separator, lang},
                 !settings.use_system_separators, view, ui);
  const engine::Document* doc = engine::active_document_or_null(view.engine);
  // Three states: empty without a document, otherwise whether the workbook counts its dates from
  // 1904.
  std::optional<bool> date1904;
  if (doc) date1904 = doc->workbook->date_system == core::DateSystem::D1904;
  backstage_label(ui, region_sample_text(lang, effective, date1904));

  ui.add_space(18);
  backstage_heading(ui, lang, "Options|Save");
  ui.checkbox(view.settings.autosave, tr(lang, "Save .xlsx workbooks automatically after every change"));
  autorecover_row(view.settings.autorecover_minutes, lang, ui);

  // Looked up again, since controls above may have run commands after the first pointer was taken.
  doc = engine::active_document_or_null(view.engine);
  if (!doc) return;
  ui.add_space(18);
  backstage_heading(ui, lang, "Formulas");
  ui.label(tr(lang, "Workbook calculation"));
  // Copied, so the radio buttons and the check box all compare with the state at the start of the
  // section.
  const model::CalcSettings calc = doc->workbook->calc;
  const CalcModeChoice* picked = nullptr;
  // A click on the mode already in force is ignored, so it runs no command. `picked` points into
  // the constant table and stays valid after the loop.
  for (const CalcModeChoice& choice : kCalcModes)
    if (ui.radio(calc.mode == choice.mode, tr(lang, choice.label)).clicked && calc.mode != choice.mode)
      picked = &choice;
  ui.add_space(4);
  bool iterative = calc.iterative;
  const bool flipped = ui.checkbox(iterative, tr(lang, "Enable iterative calculation")).changed;
  // Both commands wait until the widgets that read the workbook's calculation state are drawn.
  // Each sends only its own key, so changing the mode doesn't send the iteration flag along, nor
  // the other way round.
  if (picked) view.commands.run("formulas.calculationOptions", Json{{"mode", picked->param}});
  if (flipped) view.commands.run("formulas.calculationOptions", Json{{"iterative", iterative}});
  ui.add_space(6);
  backstage_label(ui, tr(lang, "Calculation settings are saved with the workbook."));
}

}  // namespace ui
