/*
 * Draws the alignment and number groups of the Home tab and the AutoSum split button. What is lit
 * or captioned comes from the style passed in, and a click only sends a command, so a button shows
 * its new state once a later frame brings the changed style. The number-format list is built from
 * the active cell's value, formatted once per preset. Key tips and menus share the same item lists
 * and parameters, which lets typed keys find the rows that are shown.
 */
#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/unicode_text.h"
#include "engine/cmd/format/format_commands.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "model/sheet_cells.h"
#include "numfmt/format_cache.h"
#include "numfmt/format_value.h"
#include "toolkit/elided_text.h"
#include "ui/keymap/shown_shortcuts.h"
#include "ui/keytips/keytip_badges.h"
#include "ui/keytips/keytip_table.h"
#include "ui/ribbon/combo_box.h"
#include "ui/ribbon/home_tab.h"
#include "ui/ribbon/ribbon_tabs.h"
#include "ui/theme/language.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// `command` has three uses: it names the control, finds its key tip and is what a click runs. `on`
// affects only the drawing; the command is sent without the wanted state.
void alignment_toggle(const RibbonView& view, tk::Ui& ui, Icon icon, bool on, std::string_view tip,
                      std::string_view command, std::string_view label = {}) {
  ribbon_control(view, ui, command, [&](tk::Ui& c) {
    tk::Response r = toggle_icon_button(c, icon, on, tip, label);
    keytip_badge(view.keytips, c, r, command);
    if (r.clicked) view.commands.run(command, Json::object());
  });
}

// Horizontal alignment toggles show every key tip of their command that
// extends what was typed, side by side.
void alignment_toggle_all_badges(const RibbonView& view, tk::Ui& ui, Icon icon, bool on, std::string_view tip,
                                 std::string_view command) {
  ribbon_control(view, ui, command, [&](tk::Ui& c) {
    tk::Response r = toggle_icon_button(c, icon, on, tip);
    // Right after Alt only the tabs show their keys, as with every control.
    const std::optional<std::string>& typed = view.keytips.typed;
    // `typed` has no value while key tips are off and is empty right after Alt; neither paints a
    // badge. The point tested for being hidden is the bottom centre of the button, where the first
    // badge goes.
    if (typed && !typed->empty() && !hidden_in_ribbon_row(c.ctx(), {r.rect.center().x, r.rect.max.y})) {
      float x = r.rect.center().x;
      for (std::string_view keys : keytips_for_target(command)) {
        // Only keys that are longer than the typed text and begin with it get a badge: after "HA",
        // a key "HAL" is shown but "HA" itself is not. `x` moves on just for painted badges, so
        // skipped keys leave no gap.
        if (keys.size() > typed->size() && keys.starts_with(*typed)) {
          paint_keytip(c.ctx(), typed, keys, {x, r.rect.max.y});
          x += 22;
        }
      }
    }
    if (r.clicked) view.commands.run(command, Json::object());
  });
}

void icon_command_button(const RibbonView& view, tk::Ui& ui, Icon icon, painter::PaintColor colour,
                         std::string_view tip, std::string_view command, float width) {
  ribbon_control(view, ui, command, [&](tk::Ui& c) {
    tk::Response r = small_button(c, icon, colour, tip, width, 23);
    keytip_badge(view.keytips, c, r, command);
    if (r.clicked) view.commands.run(command, Json::object());
  });
}

// The main part runs the command with no parameters, while the arrow opens `items`. The badge
// belongs to the arrow, and the same `items` decide whether typed keys open the menu and which
// rows it shows.
void split_menu(const RibbonView& view, tk::Ui& ui, Icon icon, std::string_view tip, std::string_view command,
                std::span<const MenuItem> items, std::string_view label = {}) {
  ribbon_control(view, ui, command, [&](tk::Ui& c) {
    auto [main_clicked, arrow] = split_button(c, icon, 0, tip, label);
    keytip_badge(view.keytips, c, arrow, command);
    if (main_clicked) view.commands.run(command, Json::object());
    dropdown_below(c, arrow, keytips_open_menu(view.keytips, c, arrow, items),
                   [&](tk::Ui& body) { command_menu_items(view, body, items); });
  });
}

// These names are more than labels: each is the entry's key, the text to translate, the argument
// of `preset_format_code` and the "format" parameter sent on a choice. Their order is the menu
// order.
constexpr std::string_view kNumberPresets[] = {"General",    "Number",     "Currency", "Accounting",
                                               "Short Date", "Long Date",  "Time",     "Percentage",
                                               "Fraction",   "Scientific", "Text"};

// Counts characters, not bytes, by skipping UTF-8 continuation bytes (binary 10xxxxxx). "Número"
// is 7 bytes but 6 characters, so a width of 12 adds 6 spaces.
std::string padded_right(std::string text, size_t width) {
  size_t chars = 0;
  for (char ch : text)
    if ((uint8_t(ch) & 0xC0) != 0x80) ++chars;
  // Text already at or past the width is returned unchanged; without this test the unsigned
  // subtraction would wrap to a huge count.
  if (chars < width) text.append(width - chars, ' ');
  return text;
}

// Counts like `padded_right` but puts the spaces in front.
std::string padded_left(std::string text, size_t width) {
  size_t chars = 0;
  for (char ch : text)
    if ((uint8_t(ch) & 0xC0) != 0x80) ++chars;
  if (chars < width) text.insert(0, width - chars, ' ');
  return text;
}

// More characters of a text sample than a menu row is wide.
constexpr size_t kSampleTextChars = 64;

}  // namespace

// The caption comes from the given format code, the samples from the active cell. Without a
// document, or with an active sheet index past the end, the samples are empty but every preset is
// still listed.
NumberFormatChoices number_format_choices(const RibbonView& view, std::string_view code) {
  NumberFormatChoices model;
  model.caption =
      std::string(numfmt::format_category_name(numfmt::format_category(*numfmt::compiled_format(code))));
  const engine::Document* doc = engine::active_document_or_null(view.engine);
  std::optional<core::Value> value;
  bool date1904 = false;
  if (doc && doc->workbook->active_sheet < doc->workbook->sheets.size()) {
    const model::Sheet& sheet = *doc->workbook->sheets[doc->workbook->active_sheet];
    // The cut below tests bytes, which are never fewer than characters, so no text of more than 64
    // characters can slip past it uncut.
    value = model::cell_value(sheet, doc->selection.active.row, doc->selection.active.col);
    // A row shows a sample's first characters only: a cell's long text is
    // cut before the presets format it, not copied whole into each row.
    if (value && value->is_text() && value->as_text().size() > kSampleTextChars)
      value = core::Value::text(core::utf8_prefix(value->as_text(), kSampleTextChars));
    // The same serial number means dates 1462 days apart in the two date systems, so the date
    // samples need to know which one the workbook uses.
    date1904 = doc->workbook->date_system == core::DateSystem::D1904;
  }
  for (std::string_view name : kNumberPresets) {
    std::string sample;
    if (value)
      sample =
          numfmt::format_value(*value, numfmt::compiled_format(engine::preset_format_code(name)), date1904)
              .text;
    // The key stays English while the label is translated. A label of up to 12 characters is
    // filled to 12 and followed by 3 spaces, so the sample starts after 15: "Currency" gets 4
    // spaces of fill, then 3.
    model.entries.push_back(
        {std::string(name),
         padded_right(std::string(tr(view.settings.language, name)), 12) + "   " + sample});
  }
  // "__more" is not a preset but a marker that `home_number_group` checks for. In English the
  // label already has 20 characters, so the padding to 12 adds nothing.
  model.entries.push_back(
      {"__more",
       padded_left(std::string(tr(view.settings.language, "More Number Formats\xE2\x80\xA6")), 12)});
  return model;
}

// Each toggle is lit by comparing the style with its own value, so at most one per direction is
// lit, and none when the style holds some other alignment.
void home_alignment_group(const RibbonView& view, const model::Style& style, tk::Ui& ui) {
  const painter::PaintColor icon_colour = ui_palette(ui.ctx()).text;
  ui.vertical([&](tk::Ui& col) {
    col.horizontal_centered([&](tk::Ui& row) {
      using V = model::VAlign;
      alignment_toggle(view, row, Icon::AlignTop, style.align.v == V::Top, "Top Align", "home.alignTop");
      alignment_toggle(view, row, Icon::AlignMiddle, style.align.v == V::Center, "Middle Align",
                       "home.alignMiddle");
      alignment_toggle(view, row, Icon::AlignBottom, style.align.v == V::Bottom, "Bottom Align",
                       "home.alignBottom");
      ribbon_control(view, row, "home.orientation", [&](tk::Ui& c) {
        tk::Response r = gallery_button(c, Icon::TextOrientation, "", "Orientation", true);
        keytip_badge(view.keytips, c, r, "home.orientation");
        // Taken ahead of the drop-down call, so a pending request opens the menu without a click
        // on the button.
        const bool open_now = take_dropdown_request(view.dropdown_request, "home.orientation");
        dropdown_below(c, r, open_now,
                       [&](tk::Ui& body) { command_menu_items(view, body, text_orientation_menu_items()); });
      });
      alignment_toggle(view, row, Icon::WrapText, style.align.wrap, "Wrap Text", "home.wrapText",
                       "Wrap Text");
    });
    col.horizontal_centered([&](tk::Ui& row) {
      using H = model::HAlign;
      alignment_toggle_all_badges(view, row, Icon::AlignLeft, style.align.h == H::Left, "Align Left",
                                  "home.alignLeft");
      alignment_toggle_all_badges(view, row, Icon::AlignCenter, style.align.h == H::Center, "Center",
                                  "home.alignCenter");
      alignment_toggle_all_badges(view, row, Icon::AlignRight, style.align.h == H::Right, "Align Right",
                                  "home.alignRight");
      icon_command_button(view, row, Icon::IndentLess, icon_colour, "Decrease Indent", "home.decreaseIndent",
                          24);
      icon_command_button(view, row, Icon::IndentMore, icon_colour, "Increase Indent", "home.increaseIndent",
                          24);
      split_menu(view, row, Icon::MergeCenter, "Merge & Center", "home.mergeCenter", merge_menu_items(),
                 "Merge & Center");
    });
  });
}

void home_number_group(const RibbonView& view, const model::Style& style, painter::PaintColor icon_colour,
                       tk::Ui& ui) {
  ui.vertical([&](tk::Ui& col) {
    ribbon_control(view, col, "home.numberFormat", [&](tk::Ui& c) {
      // Runs each time the group is drawn, open or not, and formats the cell once for each of the
      // eleven presets; the limit on sample text keeps that cost small.
      NumberFormatChoices model = number_format_choices(view, std::string_view(style.num_fmt));
      const Palette pal = ui_palette(c.ctx());
      tk::Response r = c.allocate_response({150, 24}, tk::Sense::click_only());
      c.painter().rect_filled(r.rect, painter::CornerRadii::same(4), r.hovered ? pal.hover_bg : pal.input_bg);
      // Moving the outline in by half its width of 1 keeps the border within the control's
      // rectangle.
      c.painter().rect_stroke(r.rect.expand(-0.5f), painter::CornerRadii::same(4), {1, pal.input_border});
      // The 12 taken off the width is a margin of 6 on each side, leaving 138 of the 150 for the
      // caption before it is shortened.
      auto caption = tk::elided_galley(c, tr(view.settings.language, model.caption), ui_font(12.5f), pal.text,
                                       r.rect.width() - 12);
      c.painter().galley({r.rect.min.x + 6, r.rect.center().y - caption->size().y / 2}, caption, pal.text);
      keytip_badge(view.keytips, c, r, "home.numberFormat");
      const bool open_now = take_dropdown_request(view.dropdown_request, "home.numberFormat");
      if (auto key = combo_box(c, r, "numfmt", "", model.entries, open_now)) {
        // The marker has to be caught before the general case, which sends the key on as a format
        // name.
        if (*key == "__more")
          view.commands.open_dialog("formatCells", Json{{"tab", "Number"}});
        else
          view.commands.run("home.numberFormat", Json{{"format", *key}});
      }
    });
    col.horizontal_centered([&](tk::Ui& row) {
      split_menu(view, row, Icon::Accounting, "Accounting Number Format", "home.accounting",
                 accounting_format_menu_items());
      icon_command_button(view, row, Icon::Percent, icon_colour, "Percent Style", "home.percent", 24);
      icon_command_button(view, row, Icon::Comma, icon_colour, "Comma Style", "home.comma", 24);
      icon_command_button(view, row, Icon::DecimalMore, icon_colour, "Increase Decimal",
                          "home.increaseDecimal", 26);
      icon_command_button(view, row, Icon::DecimalLess, icon_colour, "Decrease Decimal",
                          "home.decreaseDecimal", 26);
    });
  });
}

// Gives the menu its rows and `autosum_menu_entry` its candidates, so a function added here gets
// both.
constexpr std::string_view kAutoSumFunctions[] = {"SUM", "AVERAGE", "COUNT", "MAX", "MIN"};

// Gives compact JSON text, for example {"function":"SUM"}. Key-tip lookups use it, and it must
// describe the same parameters that a click on the row sends.
std::string autosum_params(std::string_view function) { return Json{{"function", function}}.dump(); }

// Tells whether a key-tip row runs AutoSum with one of the listed functions. `keytips_open_menu`
// takes it as a test in place of a list of menu items, which this menu does not have.
bool autosum_menu_entry(const KeyTipRow& row) {
  return std::ranges::any_of(kAutoSumFunctions, [&](std::string_view fn) {
    return keytip_row_runs(row, "formulas.autoSum", autosum_params(fn));
  });
}

// The main part sends no function and leaves the choice to the command; a menu row names its
// function in the parameters.
void autosum_split_button(const RibbonView& view, tk::Ui& ui) {
  ribbon_control(view, ui, "formulas.autoSum", [&](tk::Ui& c) {
    auto [main_clicked, arrow] = split_button(c, Icon::AutoSum, 0, tip_with_shortcut("AutoSum"));
    keytip_badge(view.keytips, c, arrow, "formulas.autoSum");
    if (main_clicked) view.commands.run("formulas.autoSum", Json::object());
    const std::optional<std::string>& typed = view.keytips.typed;
    dropdown_below(
        c, arrow, keytips_open_menu(view.keytips, c, arrow, autosum_menu_entry), [&](tk::Ui& body) {
          for (std::string_view fn : kAutoSumFunctions) {
            tk::Response entry = body.button(fn);
            // Beside the button, which is only as wide as its name.
            if (typed)
              if (std::optional<std::string_view> keys =
                      menu_item_keytip(*typed, "formulas.autoSum", autosum_params(fn)))
                paint_keytip(body.ctx(), typed, *keys, {entry.rect.max.x + 14, entry.rect.center().y});
            // The menu is closed first and the command run after it, the same order as in the
            // entry below that opens the dialog.
            if (entry.clicked) {
              body.close_menu();
              view.commands.run("formulas.autoSum", Json{{"function", fn}});
            }
          }
          menu_separator(body);
          if (body.button("More Functions\xE2\x80\xA6").clicked) {
            body.close_menu();
            view.commands.open_dialog("insertFunction", Json::object());
          }
        });
  });
}

}  // namespace ui
