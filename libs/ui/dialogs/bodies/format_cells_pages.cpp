/*
 * Draws the dialog pages for alignment, font, borders, fill and protection, and a row for the
 * regional number style. Each page holds a reference to one part of the caller's working style and
 * writes widget results into it in the same frame, without touching the sheet. The region row
 * differs: it runs a command as soon as an entry is picked. Radio and border rows turn a label's
 * index into an enum value, so the order of their labels is part of the logic.
 */
#include "ui/dialogs/bodies/format_cells_pages.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/ascii.h"
#include "core/number_locale.h"
#include "desktop/ui_state.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "model/color.h"
#include "model/workbook.h"
#include "numfmt/format_cache.h"
#include "numfmt/format_value.h"
#include "numfmt/number_settings.h"
#include "toolkit/combo_box.h"
#include "toolkit/drag_number.h"
#include "toolkit/popup.h"
#include "ui/command_routing.h"
#include "ui/dialogs/bodies/format_cells.h"
#include "ui/dialogs/dialog_view.h"
#include "ui/grid/decorations.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"
#include "ui/widgets/dialog_lists.h"
#include "ui/widgets/font_name_rows.h"

namespace ui {

namespace {

using Json = nlohmann::json;

std::string page_tr(const DialogView& view, std::string_view text) {
  return translate_owned(view.settings.language, text);
}

// Trims the six decimals that std::to_string writes: 10.5 goes from "10.500000" to "10.5", and 11
// from "11.000000" through "11." to "11". The decimal mark is replaced last, since the trimming
// looks for a point.
std::string format_number_text(double value) {
  std::string text = std::to_string(value);
  // Without this test, text that has no point could lose zeros that belong to the number.
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return tk::with_decimal_mark(std::move(text));
}

// "Label  [−] value [+]"; returns the new value when a step was taken or a
// value typed or dragged, held to the range. Typing reaches the values
// between the steps (a font size of 10.5).
std::optional<double> stepper_row(tk::Ui& ui, const DialogView& view, std::string_view label, double value,
                                  double min, double max, double step) {
  // Stays empty in a frame without input, so callers leave the stored value alone, even one
  // outside the range.
  std::optional<double> out;
  ui.horizontal([&](tk::Ui& row) {
    row.label(page_tr(view, label));
    if (row.small_button("\xE2\x88\x92").clicked) out = stepped_value(value, min, max, -step);
    // The id comes from the untranslated label, so it does not depend on the language. NaN has to
    // be dropped before std::clamp, which would pass it through.
    if (std::optional<double> typed =
            tk::drag_number(row, row.make_id(label), format_number_text(value), value, 44))
      if (std::isfinite(*typed)) out = std::clamp(*typed, min, max);
    if (row.small_button("+").clicked) out = stepped_value(value, min, max, step);
  });
  return out;
}

// Label i stands for Enum(i), so the labels must follow the enum's order from zero without gaps.
// Reordering either one alone would store the wrong setting.
template <typename Enum, size_t N>
void radio_row(tk::Ui& ui, const DialogView& view, const std::array<std::string_view, N>& labels,
               Enum& field) {
  ui.horizontal([&](tk::Ui& row) {
    for (size_t i = 0; i < N; ++i)
      if (row.radio(field == Enum(i), page_tr(view, labels[i])).clicked) field = Enum(i);
  });
}

std::array<uint32_t, 12> page_theme_colours(const DialogView& view) {
  // Stays all zero without a workbook theme. Otherwise each entry keeps its low 24 bits:
  // 0xFF112233 becomes 0x112233.
  std::array<uint32_t, 12> colours{};
  if (const engine::Document* doc = engine::active_document_or_null(view.engine))
    if (doc->workbook && doc->workbook->theme)
      for (size_t i = 0; i < colours.size(); ++i) colours[i] = doc->workbook->theme->colors[i] & 0xFFFFFF;
  return colours;
}

// Falls back to the default theme, unlike page_theme_colours, so colours can be resolved for
// display even without a document.
model::Theme page_theme(const DialogView& view) {
  if (const engine::Document* doc = engine::active_document_or_null(view.engine))
    if (doc->workbook && doc->workbook->theme) return *doc->workbook->theme;
  return model::theme_default();
}

// What a colour button shows: the none-entry's label, or the colour as hex.
std::string colour_button_text(const DialogView& view, const model::Color& colour, std::string_view none) {
  if (colour.is_auto()) return page_tr(view, none);
  // A theme colour is resolved here for display only; the stored colour keeps its own form.
  // Components 255, 128 and 0 give "#FF8000".
  painter::PaintColor c = grid::border_color(colour, page_theme(view));
  return fmt::format("#{:02X}{:02X}{:02X}", c.r, c.g, c.b);
}

// The palette opens from a button: shown in the page itself it would widen
// the dialog past its frame and take the arrow keys and Enter from it.
std::optional<model::Color> colour_button(tk::Ui& row, const DialogView& view, const std::string& shown,
                                          std::string_view none) {
  // Empty means nothing was picked in this frame. The none entry is a pick of its own, which
  // callers such as picked_fill receive as an automatic colour.
  std::optional<model::Color> picked;
  tk::menu_button(row, shown, [&](tk::Ui& menu) {
    picked = color_palette(menu, page_theme_colours(view), page_tr(view, none));
    if (picked) menu.close_menu();
  });
  return picked;
}

// The index is cast to BorderStyle, so this order must match the enum's. The same strings are
// translated for the labels.
constexpr std::array<std::string_view, 7> kBorderKeys = {"none",   "thin",   "medium", "thick",
                                                         "dashed", "dotted", "double"};

// Only the style changes on a click; the line keeps its colour, even when "none" is chosen.
void border_side_row(tk::Ui& ui, const DialogView& view, std::string_view label, model::BorderLine& line) {
  ui.horizontal([&](tk::Ui& row) {
    row.label(page_tr(view, label) + ":");
    for (size_t i = 0; i < kBorderKeys.size(); ++i)
      if (row.selectable_label(line.style == model::BorderStyle(i), page_tr(view, kBorderKeys[i])).clicked)
        line.style = model::BorderStyle(i);
  });
}

// 1234567.89 shown in a locale, for the number style labels.
std::string locale_sample_text(const core::NumberLocale& locale) {
  // The override lasts until the function returns, so it has to be in place before format_value
  // runs.
  core::ScopedLocaleOverride scoped(locale);
  // The code is a stored one, as a cell's is; the TEXT function's path would
  // read it in the locale's own code syntax.
  return numfmt::format_value(core::Value::number(1234567.89), numfmt::compiled_format("#,##0.00"), false)
      .text;
}

// The six sides on a sample cell; sides without a line get a dotted guide.
void border_preview(tk::Ui& ui, const DialogView& view, const model::Borders& borders) {
  ui.add_space(8);
  ui.label("Preview");
  tk::Response area = ui.allocate_response({248, 104}, tk::Sense::hover());
  const Palette palette = ui_palette(ui.ctx());
  tk::Painter& p = ui.painter();
  p.rect_filled(area.rect, painter::CornerRadii::same(4), palette.input_bg);
  p.rect_stroke(area.rect, painter::CornerRadii::same(4), painter::LineStyle{1, palette.input_border});
  // The inset of 30 and 20 on each side leaves a sample cell of 188 by 64 within the 248 by 104
  // area.
  tk::Rect cell{{area.rect.min.x + 30, area.rect.min.y + 20}, {area.rect.max.x - 30, area.rect.max.y - 20}};
  const tk::Vec2 tl = cell.min, br = cell.max, tr{cell.max.x, cell.min.y}, bl{cell.min.x, cell.max.y};
  const painter::PaintColor guide = painter::PaintColor::from_rgb(190, 190, 190);
  // Places a dot every 4 units, with t as the fraction of the way from a to b. A side 188 long
  // gets 48 dots, at 0, 4 and so on up to 188. The length test avoids a division by zero when both
  // ends coincide.
  auto dotted = [&](tk::Vec2 a, tk::Vec2 b) {
    float length = std::hypot(b.x - a.x, b.y - a.y);
    for (float at = 0; at <= length; at += 4) {
      float t = length > 0 ? at / length : 0;
      p.circle_filled({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}, 0.5f, guide);
    }
  };
  const model::Theme theme = page_theme(view);
  // Holds a reference into borders, so a Side must not outlive the argument.
  struct Side {
    const model::BorderLine& line;
    tk::Vec2 a, b;
    bool outer;
  };
  // Diagonals come last and are painted over the sides. They are not outer, so without a line they
  // get no guide and the sample cell stays empty inside.
  const Side sides[] = {{borders.left, tl, bl, true},       {borders.right, tr, br, true},
                        {borders.top, tl, tr, true},        {borders.bottom, bl, br, true},
                        {borders.diag_down, tl, br, false}, {borders.diag_up, bl, tr, false}};
  for (const Side& side : sides) {
    if (side.line.style == model::BorderStyle::None) {
      if (side.outer) dotted(side.a, side.b);
      continue;
    }
    grid::paint_border_line(p, {side.a, side.b}, side.line.style, grid::border_color(side.line.color, theme));
  }
}

}  // namespace

// Clamps before and after the step. A size of 100 in the range 6 to 72, stepped by -1, starts at
// 72 and gives 71; clamping only the result would turn 99 into 72. The second clamp stops 72 + 1
// at 72. A value that is not finite starts from min.
double stepped_value(double value, double min, double max, double step) {
  double start = std::isfinite(value) ? std::clamp(value, min, max) : min;
  return std::clamp(start + step, min, max);
}

model::Fill picked_fill(const model::Color& picked) {
  // Starts from a fresh Fill, so a caller that assigns the result keeps nothing of the earlier
  // pattern.
  model::Fill fill;
  if (picked.is_auto()) return fill;
  fill.pattern = model::PatternType::Solid;
  fill.fg = picked;
  return fill;
}

// Replaces the whole struct, so the colours of the lines are reset along with their styles.
void clear_all_borders(model::Borders& borders) { borders = model::Borders(); }

// Existing styles and colours on the four outer sides are overwritten, not only the empty ones
// filled in.
void outline_borders(model::Borders& borders) {
  const model::BorderLine pen{model::BorderStyle::Thin, model::Color()};
  borders.left = borders.right = borders.top = borders.bottom = pen;
}

void alignment_page(tk::Ui& ui, const DialogView& view, model::Alignment& align) {
  ui.label(page_tr(view, "Horizontal"));
  radio_row(ui, view,
            std::array<std::string_view, 8>{"General", "Left", "Center", "Right", "Fill", "Justify",
                                            "Center Across Selection", "Distributed"},
            align.h);
  ui.label(page_tr(view, "Vertical"));
  radio_row(ui, view, std::array<std::string_view, 5>{"Top", "Center", "Bottom", "Justify", "Distributed"},
            align.v);
  // The range 0 to 15 fits uint8_t, and the cast drops a typed fraction: 2.7 becomes 2.
  if (std::optional<double> indent = stepper_row(ui, view, "Indent", align.indent, 0, 15, 1))
    align.indent = uint8_t(*indent);
  // Vertical text (255) has no place on the -90..90 range: it stays until stepped.
  double shown = align.rotation == kVerticalTextRotation ? 0 : align.rotation;
  // Vertical text is shown as 0, so its first "+" stores 5 and ends the vertical setting. With no
  // input the 255 is left in place. A typed -12.5 is cut to -12.
  if (std::optional<double> degrees = stepper_row(ui, view, "Orientation (degrees)", shown, -90, 90, 5))
    align.rotation = int16_t(*degrees);
  ui.checkbox(align.wrap, page_tr(view, "Wrap text"));
  ui.checkbox(align.shrink, page_tr(view, "Shrink to fit"));
}

void font_page(tk::Ui& ui, const DialogView& view, model::Font& font) {
  ui.horizontal([&](tk::Ui& row) {
    row.label(page_tr(view, "Font"));
    // The list callback gets font.name by reference and changes the working font directly, so no
    // result is read here.
    tk::combo_box(row, row.make_id("fc_font"), font.name, 220,
                  [&](tk::Ui& list) { dialog_font_list(list, font.name, offered_font_names()); });
  });
  // The stored size is passed unclamped, so a size of 100 is shown as it is and stays until the
  // user changes it. A fraction such as 10.5 is kept in the float.
  if (std::optional<double> size = stepper_row(ui, view, "Size", font.size, 6, 72, 1))
    font.size = float(*size);
  ui.horizontal([&](tk::Ui& row) {
    row.checkbox(font.bold, page_tr(view, "Bold"));
    row.checkbox(font.italic, page_tr(view, "Italic"));
    row.checkbox(font.strike, page_tr(view, "Strikethrough"));
  });
  // These five labels are indexes into the underline enum, as in radio_row, and the three below
  // into the vertical position enum.
  radio_row(
      ui, view,
      std::array<std::string_view, 5>{"None", "Single", "Double", "Single Accounting", "Double Accounting"},
      font.underline);
  radio_row(ui, view, std::array<std::string_view, 3>{"Normal", "Superscript", "Subscript"}, font.vert);
  ui.horizontal([&](tk::Ui& row) {
    row.label(page_tr(view, "Color:"));
    // The button text is built before the pick is known, so a new colour appears on the button in
    // the next frame.
    if (std::optional<model::Color> picked =
            colour_button(row, view, colour_button_text(view, font.color, "Automatic"), "Automatic"))
      font.color = *picked;
  });
}

// The two buttons come first so that the rows and the preview below already show their effect in
// the same frame.
void border_page(tk::Ui& ui, const DialogView& view, model::Borders& borders) {
  ui.horizontal([&](tk::Ui& row) {
    if (row.button(page_tr(view, "None")).clicked) clear_all_borders(borders);
    if (row.button(page_tr(view, "Outline")).clicked) outline_borders(borders);
  });
  border_side_row(ui, view, "Top", borders.top);
  border_side_row(ui, view, "Bottom", borders.bottom);
  border_side_row(ui, view, "Left", borders.left);
  border_side_row(ui, view, "Right", borders.right);
  border_side_row(ui, view, "Diagonal \xE2\x86\x98", borders.diag_down);
  border_side_row(ui, view, "Diagonal \xE2\x86\x97", borders.diag_up);
  // Drawn after all rows, so it includes a click made on any of them in this frame.
  border_preview(ui, view, borders);
}

void fill_page(tk::Ui& ui, const DialogView& view, model::Fill& fill) {
  ui.horizontal([&](tk::Ui& row) {
    row.label(page_tr(view, "Background Color:"));
    // A fill without a pattern is shown as "No Color", whatever its foreground still holds.
    model::Color shown = fill.pattern == model::PatternType::None ? model::Color() : fill.fg;
    if (std::optional<model::Color> picked =
            colour_button(row, view, colour_button_text(view, shown, "No Color"), "No Color"))
      fill = picked_fill(*picked);
  });
}

void protection_page(tk::Ui& ui, const DialogView& view, model::Protection& protection) {
  ui.checkbox(protection.locked, page_tr(view, "Locked"));
  ui.checkbox(protection.hidden, page_tr(view, "Hidden"));
  ui.label_wrapped(page_tr(view,
                           "Locking cells or hiding formulas has no effect until you protect the "
                           "worksheet (Review \xE2\x80\xBA Protect Sheet)."));
}

// Shows the current region setting with a formatted sample for each choice. It takes no style,
// since a pick affects the application and not the cells being edited.
void number_style_row(tk::Ui& ui, const DialogView& view) {
  struct Entry {
    std::string tag;
    std::string label;
  };
  // preset_label reads through these pointers, so both tags must name known presets.
  const core::LocalePreset* vi = core::parse_locale_tag("vi-VN");
  const core::LocalePreset* us = core::parse_locale_tag("en-US");
  auto preset_label = [](const core::LocalePreset* p) {
    core::NumberLocale locale{p, p->decimal_separator, p->group_separator};
    return std::string(p->english_name) + " (" + locale_sample_text(locale) + ")";
  };
  core::NumberLocale detected = numfmt::detect_system_region();
  core::NumberLocale os = numfmt::read_os_locale();
  std::vector<Entry> entries = {
      {"auto", page_tr(view, "Automatic") + " \xE2\x80\x94 " + std::string(detected.preset->english_name) +
                   " (" + locale_sample_text(detected) + ")"},
      {"vi-VN", preset_label(vi)},
      {"en-US", preset_label(us)},
      {"system", page_tr(view, "System") + " \xE2\x80\x94 " + std::string(os.preset->english_name) + " (" +
                     locale_sample_text(os) + ")"}};
  const numfmt::NumberSettings& settings = view.settings.number_format;
  std::string shown;
  // The region is matched to a tag without regard to ASCII case, so "VI-vn" finds "vi-VN". Custom
  // separators or an unknown region leave shown empty, and the "Custom" text with its own sample
  // takes over.
  if (settings.use_system_separators)
    for (const Entry& e : entries)
      if (core::ascii_iequals(e.tag, settings.region)) shown = e.label;
  if (shown.empty())
    shown =
        page_tr(view, "Custom") + " (" + locale_sample_text(numfmt::apply_number_settings(settings)) + ")";
  // These are views of the strings in entries, which must stay unchanged while the combo box uses
  // them. Both lists share one order, so the picked index also finds the tag.
  std::vector<std::string_view> labels;
  for (const Entry& e : entries) labels.push_back(e.label);
  ui.horizontal([&](tk::Ui& row) {
    row.label(page_tr(view, "Number style:"));
    // The command also sets useSystemSeparators, the flag the lookup above requires before it
    // shows an entry's label instead of "Custom".
    if (std::optional<size_t> picked = tk::combo_box(row, row.make_id("fc_region"), shown, labels, 300))
      view.commands.run("app.region.set",
                        Json{{"region", entries[*picked].tag}, {"useSystemSeparators", true}});
  });
}

}  // namespace ui
