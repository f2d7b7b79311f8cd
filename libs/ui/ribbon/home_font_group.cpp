/*
 * Draws the font controls in two rows: name, size and grow/shrink above; bold, italic, underline,
 * strikethrough, borders and the two colour buttons below. A click becomes a command name with
 * JSON parameters, passed to view.commands. The split buttons for borders and colours share
 * view.picks with their menus: a menu writes the last choice there, and the button's main part
 * sends that choice again. Menus can also be opened by a pending view.dropdown_request, and the
 * borders menu by typed key tips too.
 */
#include <algorithm>

#include <nlohmann/json.hpp>

#include "model/color.h"
#include "painter/shape.h"
#include "toolkit/popup.h"
#include "ui/grid/decorations.h"
#include "ui/keymap/shown_shortcuts.h"
#include "ui/keytips/keytip_badges.h"
#include "ui/ribbon/combo_box.h"
#include "ui/ribbon/home_tab.h"
#include "ui/ribbon/ribbon_frame.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// A remembered theme colour is shown in the active workbook's theme.
uint64_t remembered_colour_bar(const RibbonView& view, const model::Color& colour) {
  // With no document open the colour is resolved against the default theme, so the bar can still
  // be drawn.
  const engine::Document* doc = engine::active_document_or_null(view.engine);
  const std::optional<model::Rgb> rgb =
      model::resolve_color(colour, doc ? *doc->workbook->theme : model::theme_default());
  // A colour that resolves to no RGB value is passed on as "no colour" instead of being replaced
  // by black.
  if (!rgb) return icon_bar_option(std::nullopt);
  return icon_bar_option(painter::PaintColor::from_rgb(rgb->red, rgb->green, rgb->blue));
}

// Packs each theme colour as 0x00RRGGBB, the form color_palette is given; alpha is dropped. For
// example r=0x12, g=0x34, b=0x56 becomes 0x123456.
std::array<uint32_t, 12> packed_theme_colours(const RibbonView& view) {
  std::array<painter::PaintColor, 12> colours = active_theme_colors(view.engine);
  std::array<uint32_t, 12> packed{};
  // The channels are widened to 32 bits before shifting, so red and green land in their own bytes
  // and the top byte stays zero.
  for (size_t i = 0; i < packed.size(); ++i)
    packed[i] = uint32_t(colours[i].r) << 16 | uint32_t(colours[i].g) << 8 | colours[i].b;
  return packed;
}

// One command name serves as the key for ribbon_control, the key tip and the click. The pressed
// look comes from `on`, which the caller reads from the cell's style; nothing is toggled here, so
// the look changes once the command has changed that style.
void font_toggle(const RibbonView& view, tk::Ui& ui, Icon icon, bool on, std::string_view tip,
                 std::string_view command) {
  ribbon_control(view, ui, command, [&](tk::Ui& c) {
    tk::Response r = toggle_icon_button(c, icon, on, tip);
    keytip_badge(view.keytips, c, r, command);
    if (r.clicked) view.commands.run(command, Json::object());
  });
}

// Shared by the preset rows and the key tip position, so that badges line up in one column
// whatever the width of the entry.
constexpr float kBorderEntryWidth = 254;

// Paints one preset row by hand: a 20 by 16 preview centred 16 from the left edge, so it spans x 6
// to 26, then the label from x 36. The caller handles the click.
tk::Response border_preset_item(tk::Ui& ui, const BorderPreset& preset) {
  const Palette pal = ui_palette(ui.ctx());
  tk::Response r = ui.allocate_response({kBorderEntryWidth, 26}, tk::Sense::click_only());
  if (r.hovered) ui.painter().rect_filled(r.rect, painter::CornerRadii::same(4), pal.hover_bg);
  const float cx = r.rect.min.x + 16, cy = r.rect.center().y;
  const float l = cx - 10, rr = cx + 10, t = cy - 8, b = cy + 8;
  // Same order as BorderPreset::lines: top, bottom, left, right, inner horizontal, inner vertical.
  // The loop below pairs the two by index, so neither may be reordered alone.
  const grid::BorderSegment lines[6] = {{{l, t}, {rr, t}},  {{l, b}, {rr, b}},   {{l, t}, {l, b}},
                                        {{rr, t}, {rr, b}}, {{l, cy}, {rr, cy}}, {{cx, t}, {cx, b}}};
  const painter::PaintColor guide = pal.dark ? painter::PaintColor::from_rgb(0x70, 0x70, 0x70)
                                             : painter::PaintColor::from_rgb(0xB0, 0xB0, 0xB0);
  for (size_t i = 0; i < 6; ++i) {
    // A line the preset leaves out is drawn as a faint dotted guide, so the cell's outline stays
    // readable; "No Border" shows six guides.
    if (preset.lines[i] != model::BorderStyle::None) {
      grid::paint_border_line(ui.painter(), lines[i], preset.lines[i], pal.text);
    } else {
      std::vector<painter::Shape> dots;
      painter::dotted_line({lines[i].a, lines[i].b}, 3, 0.45f, guide, dots);
      for (painter::Shape& s : dots) ui.painter().add(std::move(s));
    }
  }
  auto galley = ui.painter().layout(std::string(preset.label), ui_font(12.5f), pal.text);
  ui.painter().galley({r.rect.min.x + 36, cy - galley->size().y / 2}, galley, pal.text);
  // The row is painted directly rather than built from a labelled widget, so its role and name are
  // given to accessibility here.
  ui.ctx().describe(r, tk::AccessRole::Button, preset.label);
  return r;
}

// More Borders opens Format Cells on its Border page; the key tips reach it
// through the command that does the same.
constexpr std::string_view kMoreBordersParams = R"({"tab":"Border"})";

// Yields compact text such as {"preset":"top"}, used to match key tip rows against menu entries.
std::string preset_params(std::string_view preset) { return Json{{"preset", preset}}.dump(); }

// Tells whether a key tip row does the same as some entry of the borders menu. split_with_menu
// uses it to decide when typed keys should open that menu.
bool borders_menu_entry(const KeyTipRow& row) {
  if (keytip_row_runs(row, "home.formatCells", kMoreBordersParams) ||
      keytip_row_runs(row, "dialog:formatCells", kMoreBordersParams))
    return true;
  return std::ranges::any_of(border_presets(), [&](const BorderPreset& p) {
    return keytip_row_runs(row, "home.borders", preset_params(p.preset));
  });
}

// An entry's badge, at the menu's right edge on the entry's row (More
// Borders is only as wide as its label), for the row that does what it does.
void border_entry_keytip(const RibbonView& view, tk::Ui& ui, const tk::Response& entry,
                         std::string_view command, std::string_view params) {
  // Without key tips in progress there is nothing to paint; an entry with no matching key is
  // skipped as well.
  const std::optional<std::string>& typed = view.keytips.typed;
  if (!typed) return;
  if (std::optional<std::string_view> keys = menu_item_keytip(*typed, command, params))
    paint_keytip(ui.ctx(), typed, *keys, {entry.rect.min.x + kBorderEntryWidth - 10, entry.rect.center().y});
}

void borders_menu(const RibbonView& view, tk::Ui& ui) {
  for (const BorderPreset& preset : border_presets()) {
    tk::Response entry = border_preset_item(ui, preset);
    // Checked here too, so the parameter text is not built for each preset while key tips are off.
    if (view.keytips.typed)
      border_entry_keytip(view, ui, entry, "home.borders", preset_params(preset.preset));
    if (entry.clicked) {
      // Remembered before the command runs; the button's main part sends this preset the next time
      // it is clicked.
      view.picks.border_position = std::string(preset.preset);
      ui.close_menu();
      view.commands.run("home.borders", Json{{"preset", preset.preset}});
    }
  }
  menu_separator(ui);
  tk::Response more = ui.button("More Borders\xE2\x80\xA6");
  border_entry_keytip(view, ui, more, "home.formatCells", kMoreBordersParams);
  if (more.clicked) {
    ui.close_menu();
    view.commands.open_dialog("formatCells", Json::parse(kMoreBordersParams));
  }
}

// Fill Color and Font Color: the palette, then the command with the pick.
void colour_menu(const RibbonView& view, tk::Ui& ui, bool fill) {
  // Empty until a colour is chosen, so in other draws the menu stays open and nothing runs.
  std::optional<model::Color> pick =
      color_palette(ui, packed_theme_colours(view), fill ? "No Fill" : "Automatic");
  if (!pick) return;
  ui.close_menu();
  // An automatic pick is run but not remembered. After red and then "No Fill", the main part still
  // applies red and the bar stays red.
  if (!pick->is_auto()) (fill ? view.picks.fill : view.picks.font_colour) = *pick;
  view.commands.run(fill ? "home.fillColor" : "home.fontColor",
                    Json{{"color", color_param_of(*pick, fill ? "none" : "auto")}});
}

// A split button: its main part runs `command` with `params`; its arrow
// opens `body` below it, also when key tips arrive at the keys of the
// entries `is_entry` tells.
void split_with_menu(const RibbonView& view, tk::Ui& ui, Icon icon, uint64_t bar, std::string_view tip,
                     std::string_view command, const std::function<Json()>& params, bool open_now,
                     const std::function<void(tk::Ui&)>& body, std::string_view arrow_name = {},
                     const std::function<bool(const KeyTipRow&)>& is_entry = {}) {
  // `params` is a function so that the main part reads the remembered pick at the moment of the
  // click.
  ribbon_control(view, ui, command, [&](tk::Ui& c) {
    auto [main_clicked, arrow] = split_button(c, icon, bar, tip);
    if (!arrow_name.empty()) c.ctx().describe(arrow, tk::AccessRole::Button, arrow_name);
    keytip_badge(view.keytips, c, arrow, command);
    if (main_clicked) view.commands.run(command, params());
    // An empty `is_entry` tests false, so a button without one is not opened by key tips here.
    const bool keyed = is_entry && keytips_open_menu(view.keytips, c, arrow, is_entry);
    dropdown_below(c, arrow, open_now || keyed, body);
  });
}

}  // namespace

void home_font_group(const RibbonView& view, const model::Style& style, painter::PaintColor icon_colour,
                     tk::Ui& ui) {
  ui.vertical([&](tk::Ui& col) {
    col.horizontal_centered([&](tk::Ui& row) {
      font_name_combo(view, row, style.font.name);
      font_size_combo(view, row, style);
      for (auto [icon, tip, command] :
           {std::tuple{Icon::FontGrow, "Increase Font Size", "home.increaseFontSize"},
            std::tuple{Icon::FontShrink, "Decrease Font Size", "home.decreaseFontSize"}}) {
        ribbon_control(view, row, command, [&](tk::Ui& c) {
          tk::Response r = small_button(c, icon, icon_colour, tip, 22, 23);
          keytip_badge(view.keytips, c, r, command);
          if (r.clicked) view.commands.run(command, Json::object());
        });
      }
    });
    col.horizontal_centered([&](tk::Ui& row) {
      font_toggle(view, row, Icon::Bold, style.font.bold, tip_with_shortcut("Bold"), "home.bold");
      font_toggle(view, row, Icon::Italic, style.font.italic, tip_with_shortcut("Italic"), "home.italic");
      // The main part sends no style; the menu entries send "single" or "double".
      split_with_menu(
          view, row, Icon::Underline, 0, tip_with_shortcut("Underline"), "home.underline",
          [] { return Json::object(); }, false,
          [&](tk::Ui& body) { command_menu_items(view, body, underline_menu_items()); });
      font_toggle(view, row, Icon::Strike, style.font.strike, "Strikethrough", "home.strikethrough");
      split_with_menu(
          view, row, Icon::Borders, 0, "Borders", "home.borders",
          [&] {
            return Json{{"preset", view.picks.border_position}};
          },
          take_dropdown_request(view.dropdown_request, "home.borders"),
          [&](tk::Ui& body) { borders_menu(view, body); }, "Border presets", borders_menu_entry);
      // Asked for before split_with_menu, so a pending request is looked at whether or not
      // ribbon_control runs the button's callback.
      const bool open_fill = take_dropdown_request(view.dropdown_request, "home.fillColor");
      split_with_menu(
          view, row, Icon::FillColor, remembered_colour_bar(view, view.picks.fill), "Fill Color",
          "home.fillColor",
          [&] {
            return Json{{"color", color_param_of(view.picks.fill, "none")}};
          },
          open_fill, [&](tk::Ui& body) { colour_menu(view, body, true); });
      const bool open_font = take_dropdown_request(view.dropdown_request, "home.fontColor");
      split_with_menu(
          view, row, Icon::FontColor, remembered_colour_bar(view, view.picks.font_colour), "Font Color",
          "home.fontColor",
          [&] {
            return Json{{"color", color_param_of(view.picks.font_colour, "auto")}};
          },
          open_font, [&](tk::Ui& body) { colour_menu(view, body, false); });
    });
  });
}

}  // namespace ui
