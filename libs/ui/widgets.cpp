/*
 * Draws buttons, a colour palette, a text field, a message box and a toast in immediate mode: a
 * call lays out, paints and reads the input of its widget for one frame. The buttons claim their
 * space first, since the response carries the rectangle and the pointer state used for painting;
 * backgrounds go down before icons and labels. What must outlast a frame lives outside the calls:
 * the palette cursor and the draft text in the context's temporary data, the message box and the
 * toast in optionals owned by the caller and reset here.
 */
#include "ui/widgets.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "model/color.h"
#include "toolkit/area.h"
#include "toolkit/text_edit.h"
#include "ui/icons/icon_paint.h"
#include "ui/ribbon/message_box_body.h"
#include "ui/theme/language.h"
#include "ui/theme/palette.h"

namespace ui {

using painter::Rect;
using painter::Vec2;

namespace {

// A square around a point: centre (50, 20) with side 16 runs from (42, 12) to (58, 28).
Rect centred(Vec2 c, float side) { return Rect::from_min_size(c - Vec2{side / 2, side / 2}, {side, side}); }

// The key is looked up in the interface language here, so callers pass it untranslated; an empty
// key attaches no tooltip.
void tooltip(tk::Response& r, tk::Context& ctx, std::string_view key) {
  if (!key.empty()) r.on_hover_text(tr(ui_language_or_english(ctx), key));
}

// Must run before the icon and label are painted, or the fill would cover them. The press is
// tested first because a pressed button is usually hovered too.
void hover_fill(tk::Ui& ui, const tk::Response& r, const Palette& p, uint8_t radius) {
  if (r.is_pointer_button_down_on) {
    ui.painter().rect_filled(r.rect, painter::CornerRadii::same(radius), p.pressed_bg);
  } else if (r.hovered) {
    ui.painter().rect_filled(r.rect, painter::CornerRadii::same(radius), p.hover_bg);
  }
}

// Bit 0 says whether a colour was chosen at all, which keeps "none" apart from black. Bits 32 to
// 63 hold the four components, lowest byte first: 0xFF0000FF00000001 gives {255, 0, 0, 255}.
std::optional<PaintColor> bar_colour(uint64_t option) {
  if (!(option & 1)) return std::nullopt;
  return PaintColor{uint8_t(option >> 32), uint8_t(option >> 40), uint8_t(option >> 48),
                    uint8_t(option >> 56)};
}

// An icon with a chosen colour: in the icon's own swatch when it has one,
// else in the text colour over a bar of the colour.
void icon_with_bar(tk::Painter& p, Rect icon_rect, Icon icon, uint64_t option, const Palette& pal,
                   std::optional<Rect> bar_rect) {
  auto bar = bar_colour(option);
  if (bar && has_swatch(icon_registry(), icon_name(icon))) {
    paint_icon_with_bar(p, icon_rect, icon, option);
    return;
  }
  paint_theme_icon(p, icon_rect, icon, pal.text);
  // Without a bar rectangle the chosen colour is not shown for an icon that has no swatch;
  // large_button relies on this.
  if (bar && bar_rect) p.rect_filled(*bar_rect, {}, *bar);
}

// A button's label follows whether its row takes input.
PaintColor label_colour(const tk::Ui& ui, const Palette& pal) {
  return ui.enabled() ? pal.text : pal.text_disabled;
}

}  // namespace

// The caller sets the clickable size, while the icon stays 16 points wide in its centre.
tk::Response small_button(tk::Ui& ui, Icon icon, PaintColor icon_colour, std::string_view tip, float width,
                          float height) {
  Palette pal = ui_palette(ui.ctx());
  tk::Response r = ui.allocate_response({width, height}, tk::Sense::click_only());
  // An icon has no text of its own: its tooltip names it.
  ui.ctx().describe(r, tk::AccessRole::Button, tip);
  hover_fill(ui, r, pal, 4);
  paint_theme_icon(ui.painter(), centred(r.rect.center(), 16), icon, icon_colour);
  tooltip(r, ui.ctx(), tip);
  return r;
}

tk::Response gallery_button(tk::Ui& ui, Icon icon, std::string_view label, std::string_view tip,
                            bool chevron) {
  Palette pal = ui_palette(ui.ctx());
  std::string_view shown = tr(ui_language_or_english(ui.ctx()), label);
  std::shared_ptr<const painter::Galley> g;
  // Room for the icon alone: 16 points centred 12 from the left edge, so 4 on either side.
  float width = 24;
  if (!label.empty()) {
    // Laid out before the space is claimed, because the text decides the width; its colour is
    // given only when it is painted. The text starts at 24, which leaves 6 of the 30 points after
    // it. A 50-point label with a chevron makes 50 + 30 + 12 = 92: text from 24 to 74, chevron
    // from 80 to 90.
    g = ui.painter().layout(std::string(shown), ui_font(12.5f), PaintColor::placeholder());
    width = g->size().x + 30;
  }
  if (chevron) width += 12;
  tk::Response r = ui.allocate_response({width, 23}, tk::Sense::click_only());
  ui.ctx().describe(r, tk::AccessRole::Button, label.empty() ? tip : shown);
  hover_fill(ui, r, pal, 4);
  paint_theme_icon(ui.painter(), centred({r.rect.min.x + 12, r.rect.center().y}, 16), icon, pal.text);
  if (g)
    ui.painter().galley({r.rect.min.x + 24, r.rect.center().y - g->size().y / 2}, g, label_colour(ui, pal));
  if (chevron)
    paint_theme_icon(ui.painter(), centred({r.rect.max.x - 7, r.rect.center().y + 1}, 10), Icon::ChevronDown,
                     pal.text_muted);
  tooltip(r, ui.ctx(), tip);
  return r;
}

namespace {

// The label a button shows after its icon, laid out in the row's font; none
// when it has no label.
std::shared_ptr<const painter::Galley> button_label(tk::Ui& ui, std::string_view label) {
  // A null galley stands for "no label"; label_room and paint_label both accept it, so their
  // callers need no test of their own.
  if (label.empty()) return nullptr;
  return ui.painter().layout(std::string(tr(ui_language_or_english(ui.ctx()), label)), ui_font(12.5f),
                             PaintColor::placeholder());
}

// How much wider a labelled button is than its icon alone.
float label_room(const std::shared_ptr<const painter::Galley>& label) {
  // The 6 points are 2 before the words and 4 after them: split_button's icon part is 25 wide, its
  // words start at 27, and 4 points remain to the arrow.
  return label ? label->size().x + 6 : 0;
}

void paint_label(tk::Ui& ui, const std::shared_ptr<const painter::Galley>& label, float x, float centre_y,
                 const Palette& pal) {
  if (label) ui.painter().galley({x, centre_y - label->size().y / 2}, label, label_colour(ui, pal));
}

}  // namespace

// Both halves take their ids from the tip, so split buttons shown in the same frame need different
// tips, or their interaction state would be shared.
std::pair<bool, tk::Response> split_button(tk::Ui& ui, Icon icon, uint64_t option, std::string_view tip,
                                           std::string_view label) {
  Palette pal = ui_palette(ui.ctx());
  // A label is part of the main button: a click on the words runs it, as
  // one on the icon does.
  const std::shared_ptr<const painter::Galley> words = button_label(ui, label);
  const float main_width = 25 + label_room(words);
  // One allocation is cut into two touching rectangles, so no point between them is dead. With a
  // 50-point label the main part is 25 + 56 = 81 wide and the whole 94.
  Rect area = ui.allocate_space({main_width + 13, 24});
  Rect main{area.min, {area.min.x + main_width, area.max.y}};
  Rect arrow{{area.min.x + main_width, area.min.y}, area.max};
  tk::Id id = tk::Id::make(tip);
  tk::Response m = ui.interact(main, id.with("main"), tk::Sense::click_only());
  tk::Response a = ui.interact(arrow, id.with("arrow"), tk::Sense::click_only());
  ui.ctx().describe(m, tk::AccessRole::Button, label.empty() ? tip : label);
  tk::Painter& p = ui.painter();
  // Hovering either half lights the whole button, and the line then shows where the two click
  // targets meet.
  if (m.hovered || a.hovered) {
    p.rect_filled(area, painter::CornerRadii::same(4), pal.hover_bg);
    p.line_segment({main.max.x, area.min.y + 3}, {main.max.x, area.max.y - 3}, {1, pal.separator});
  }
  // The icon sits 2 points above the middle to make room for the colour bar: in the 24-point
  // height it covers 2 to 18 and the bar 19 to 22.
  Rect icon_rect = centred({area.min.x + 12.5f, main.center().y - 2}, 16);
  Rect bar{{area.min.x + 4, area.max.y - 5}, {area.min.x + 21, area.max.y - 2}};
  icon_with_bar(p, icon_rect, icon, option, pal, bar);
  paint_label(ui, words, area.min.x + 27, main.center().y, pal);
  paint_theme_icon(p, centred(arrow.center(), 10), Icon::ChevronDown, pal.text_muted);
  tooltip(m, ui.ctx(), tip);
  // The main part is reduced to its click, while the arrow's whole response goes back, since what
  // the arrow opens is left to the caller.
  return {m.clicked, a};
}

// Only draws the state it is given: `on` comes in by value, so the caller flips it after a click
// and passes the new value in the next frame.
tk::Response toggle_icon_button(tk::Ui& ui, Icon icon, bool on, std::string_view tip,
                                std::string_view label) {
  Palette pal = ui_palette(ui.ctx());
  const std::shared_ptr<const painter::Galley> words = button_label(ui, label);
  tk::Response r = ui.allocate_response({26 + label_room(words), 24}, tk::Sense::click_only());
  ui.ctx().describe(r, tk::AccessRole::Button, label.empty() ? tip : label, on);
  Rect icon_rect = centred({r.rect.min.x + 13, r.rect.center().y}, 16);
  // The on state has its own fill and outline and ignores hovering, so a pointer resting on the
  // button does not hide that it is on.
  if (on) {
    ui.painter().rect_filled(r.rect, painter::CornerRadii::same(4), pal.pressed_bg);
    ui.painter().rect_stroke(r.rect, painter::CornerRadii::same(4), {1, pal.separator});
    paint_icon_with_state(ui.painter(), icon_rect, icon, 0);
  } else {
    if (r.hovered) ui.painter().rect_filled(r.rect, painter::CornerRadii::same(4), pal.hover_bg);
    paint_theme_icon(ui.painter(), icon_rect, icon, pal.text);
  }
  paint_label(ui, words, r.rect.min.x + 28, r.rect.center().y, pal);
  tooltip(r, ui.ctx(), tip);
  return r;
}

tk::Response large_button(tk::Ui& ui, Icon icon, uint64_t option, std::string_view label,
                          std::string_view tip, bool chevron) {
  Palette pal = ui_palette(ui.ctx());
  std::string_view shown = tr(ui_language_or_english(ui.ctx()), label);
  std::vector<std::shared_ptr<const painter::Galley>> lines;
  float width = 44;
  if (!label.empty()) {
    size_t start = 0;
    // The `<=` lets a label that ends in a newline produce an empty last line, which then carries
    // the chevron below the words. "A\nB" gives two lines, "A\n" gives "A" and "".
    while (start <= shown.size()) {
      size_t nl = shown.find('\n', start);
      std::string_view line =
          shown.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
      lines.push_back(ui.painter().layout(std::string(line), ui_font(11.5f), PaintColor::placeholder()));
      if (nl == std::string_view::npos) break;
      start = nl + 1;
    }
    float widest = 0;
    // Only the last line makes room for the chevron. Lines of 40 and 30 points need max(40, 30 +
    // 14) = 44 with it, so the button is 44 + 12 = 56 wide; without it, 52. Narrow labels still
    // get 44.
    for (size_t k = 0; k < lines.size(); ++k)
      widest = std::max(widest, lines[k]->size().x + (chevron && k + 1 == lines.size() ? 14.f : 0.f));
    width = std::max(widest + 12, 44.f);
  }
  tk::Response r = ui.allocate_response({width, 72}, tk::Sense::click_only());
  if (label.empty()) {
    ui.ctx().describe(r, tk::AccessRole::Button, tip);
  } else {
    // The label's lines read as one name.
    std::string name(shown);
    std::replace(name.begin(), name.end(), '\n', ' ');
    ui.ctx().describe(r, tk::AccessRole::Button, name);
  }
  if (r.is_pointer_button_down_on) {
    ui.painter().rect_filled(r.rect, painter::CornerRadii::same(5), pal.pressed_bg);
  } else if (r.hovered) {
    ui.painter().rect_filled(r.rect, painter::CornerRadii::same(5), pal.hover_bg);
  }
  // The 30-point icon covers 6 to 36 from the top; the label lines are centred at 46, 59 and so on
  // within the 72-point height.
  icon_with_bar(ui.painter(), centred({r.rect.center().x, r.rect.min.y + 21}, 30), icon, option, pal,
                std::nullopt);
  for (size_t k = 0; k < lines.size(); ++k) {
    Vec2 c{r.rect.center().x, r.rect.min.y + 46 + 13 * float(k)};
    ui.painter().galley(c - lines[k]->size() / 2, lines[k], label_colour(ui, pal));
    if (chevron && k + 1 == lines.size())
      paint_theme_icon(ui.painter(), centred({c.x + lines[k]->size().x / 2 + 9, c.y + 1}, 10),
                       Icon::ChevronDown, pal.text_muted);
  }
  // With no label there is no last line to follow, so the chevron goes under the icon, about where
  // the first line would be.
  if (chevron && lines.empty())
    paint_theme_icon(ui.painter(), centred({r.rect.center().x, r.rect.min.y + 47}, 10), Icon::ChevronDown,
                     pal.text_muted);
  tooltip(r, ui.ctx(), tip);
  return r;
}

// The automatic colour leaves the switch and takes the caller's word for it. Tints are stored in
// thousandths and sent as fractions, so -250 becomes -0.25; an RGB value is cut to 24 bits to keep
// it at six digits.
nlohmann::json color_param_of(const model::Color& colour, std::string_view automatic) {
  switch (colour.kind) {
    case model::Color::Kind::Auto:
      break;
    case model::Color::Kind::Rgb:
      return fmt::format("#{:06X}", colour.rgb & 0xFFFFFF);
    case model::Color::Kind::Theme:
      return nlohmann::json{{"theme", colour.theme}, {"tint", colour.tint / 1000.0}};
  }
  return std::string(automatic);
}

// Keys are handled before the swatches are drawn, so the highlight already shows the new position
// in this frame. The result starts empty and later picks overwrite earlier ones: a click wins over
// Enter. The cursor id is fixed, so every palette shares one cursor.
std::optional<model::Color> color_palette(tk::Ui& ui, const std::array<uint32_t, 12>& theme,
                                          std::string_view label) {
  // One entry per theme row, used both for the colour returned and for the swatch painted, so the
  // two agree: row 4 returns tint -250 and is painted with -0.25.
  static constexpr int16_t kTints[6] = {0, 800, 600, 400, -250, -500};  // thousandths
  tk::Context& ctx = ui.ctx();
  tk::Id cursor_id = tk::Id::make("__color_palette");
  ColorPaletteCursor cur = ctx.data().get_temp<ColorPaletteCursor>(cursor_id).value_or(ColorPaletteCursor{});
  std::optional<model::Color> result;

  auto theme_colour = [&](size_t row, size_t col) {
    return model::Color::from_theme(uint8_t(col), kTints[row]);
  };
  auto standard_colour = [](size_t col) {
    return model::Color::from_rgb(model::parse_hex_color(kStandardColours[col]).value_or(0));
  };
  // Used for painting only: the slot's current RGB with the row's tint applied. The pick itself
  // comes from theme_colour, which keeps slot and tint.
  auto theme_hex = [&](size_t row, size_t col) {
    model::Rgb c = model::apply_tint(model::Rgb::from_packed(theme[col] & 0xFFFFFF), kTints[row] / 1000.0);
    return fmt::format("#{:06X}", c.packed());
  };
  // Row 6 must be caught here, because kTints has entries for rows 0 to 5 only.
  auto at_cursor = [&]() -> model::Color {
    return cur.row == 6 ? standard_colour(cur.column) : theme_colour(cur.row, cur.column);
  };

  // The arrows walk the grid of swatches in two directions, not a menu's
  // column.
  ctx.menu_body_takes_keys();
  tk::InputState& in = ctx.input();
  for (tk::Key k : {tk::Key::ArrowUp, tk::Key::ArrowDown, tk::Key::ArrowLeft, tk::Key::ArrowRight}) {
    // A key may have been pressed several times since the last frame; each press is replayed as
    // one step.
    size_t n = in.consume_key(k, tk::Modifiers::none());
    for (size_t i = 0; i < n; ++i) {
      // The first arrow press only places the cursor in the top row: Left at column 9, Right at
      // column 1, Up and Down at column 0. The `continue` keeps that press from moving it as well.
      if (!cur.set) {
        cur = {true, 0, uint8_t(k == tk::Key::ArrowLeft ? 9 : k == tk::Key::ArrowRight ? 1 : 0)};
        continue;
      }
      // Rows stop at the top and bottom, while columns wrap round: Left from 0 gives (0 + 9) % 10
      // = 9, Right from 9 gives 0. Adding 9 rather than subtracting 1 keeps the remainder from
      // going negative.
      if (k == tk::Key::ArrowUp && cur.row > 0) --cur.row;
      if (k == tk::Key::ArrowDown && cur.row < 6) ++cur.row;
      if (k == tk::Key::ArrowLeft) cur.column = uint8_t((cur.column + 9) % 10);
      if (k == tk::Key::ArrowRight) cur.column = uint8_t((cur.column + 1) % 10);
    }
  }
  // Enter is consumed even while no cursor is set, because the key is tested first; it then picks
  // nothing.
  if (in.consume_key(tk::Key::Enter, tk::Modifiers::none()) > 0 && cur.set) result = at_cursor();
  ctx.data().insert_temp(cursor_id, cur);

  if (ui.button(tr(ui_language_or_english(ctx), label)).clicked) result = model::Color::automatic();
  const Palette pal = ui_palette(ctx);
  // Takes the painted colour and the returned colour from separate functions, since a theme swatch
  // is painted as plain RGB but picked as slot and tint. `row` has to be the cursor's own
  // numbering, or the highlight lands on the wrong swatch.
  auto cell_row = [&](tk::Ui& row_ui, size_t row, const std::function<std::string(size_t)>& hex_of,
                      const std::function<model::Color(size_t)>& colour_of) {
    for (size_t col = 0; col < 10; ++col) {
      std::string hex = hex_of(col);
      tk::Response cell = row_ui.allocate_response({16, 14}, tk::Sense::click_only());
      uint32_t rgb = model::parse_hex_color(hex).value_or(0);
      row_ui.painter().rect_filled(cell.rect, painter::CornerRadii::same(1),
                                   PaintColor::from_rgb(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)));
      row_ui.painter().rect_stroke(cell.rect, painter::CornerRadii::same(1),
                                   {1, PaintColor::from_rgb(0xC8, 0xC8, 0xC8)});
      bool keyed = cur.set && cur.row == row && cur.column == col;
      // The frame is drawn one point outside the swatch, so it does not hide the colour; hover and
      // keyboard position look alike.
      if (cell.hovered || keyed)
        row_ui.painter().rect_stroke(cell.rect.expand(1), painter::CornerRadii::same(2),
                                     {1.5f, PaintColor::from_rgb(0xE8, 0x7D, 0x2B)});
      if (cell.clicked) result = colour_of(col);
    }
  };
  ui.strong(tr(ui_language_or_english(ctx), "Theme Colors"));
  ui.vertical([&](tk::Ui& grid) {
    for (size_t row = 0; row < 6; ++row)
      grid.horizontal([&](tk::Ui& r) {
        cell_row(
            r, row, [&](size_t col) { return theme_hex(row, col); },
            [&](size_t col) { return theme_colour(row, col); });
      });
  });
  ui.strong(tr(ui_language_or_english(ctx), "Standard Colors"));
  ui.horizontal([&](tk::Ui& r) {
    // 6 is the row number at_cursor reads as the standard colours.
    cell_row(
        r, 6, [](size_t col) { return std::string(kStandardColours[col]); }, standard_colour);
  });
  (void)pal;
  return result;
}

// While the field has focus its text lives in temporary data, and changes to `current` do not
// show. With "12" as `current`, typing 15 and leaving returns "15"; pressing Escape returns
// nothing and the next frame shows "12" again. The text comes back even when it equals `current`.
std::optional<std::string> draft_text_edit(tk::Ui& ui, tk::Id id_source, const std::string& current,
                                           std::optional<float> width) {
  tk::Context& ctx = ui.ctx();
  tk::Id id = id_source.with("draft");
  auto draft = ctx.data().get_temp<std::string>(id);
  std::string text = draft ? *draft : current;
  // Read before the field runs, so the answer does not depend on what the field does with the key.
  bool escape = ctx.input().key_pressed(tk::Key::Escape);
  tk::TextEditOutput out =
      tk::TextEdit(text).id(id.with("field")).desired_width(width.value_or(200)).show(ui);
  // Stored in each focused frame; otherwise the next frame would start from `current` and lose the
  // typing.
  if (out.response.has_focus) {
    ctx.data().insert_temp<std::string>(id, text);
    return std::nullopt;
  }
  // Dropped as soon as focus is gone, so that the next edit starts from `current` and not from an
  // old draft.
  ctx.data().remove<std::string>(id);
  if (out.response.lost_focus && !escape) return text;
  return std::nullopt;
}

void tile_mark(tk::Ui& ui) {
  static constexpr uint32_t kColours[9] = {0x64D2FF, 0x0071E3, 0x4444A9, 0x0071E3, 0x64D2FF,
                                           0x0071E3, 0x4444A9, 0x0071E3, 0x64D2FF};
  // Three cells and two gaps fill the side: the gap is 3.2, a cell (40 - 6.4) / 3 = 11.2, and the
  // corner radius 0.22 * 11.2 = 2.46, rounded to 2.
  const float size = 40, gap = 0.08f * size, cell = (size - 2 * gap) / 3;
  uint8_t radius = uint8_t(std::max(1.f, std::round(0.22f * cell)));
  Rect r = ui.allocate_space({size, size});
  for (size_t i = 0; i < 9; ++i) {
    // The remainder gives the column and the quotient the row: tile 5 is column 2, row 1, at
    // (28.8, 14.4).
    Vec2 at = r.min + Vec2{float(i % 3) * (cell + gap), float(i / 3) * (cell + gap)};
    uint32_t c = kColours[i];
    ui.painter().rect_filled(Rect::from_min_size(at, {cell, cell}), painter::CornerRadii::same(radius),
                             PaintColor::from_rgb(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)));
  }
}

// Called every frame; does nothing while `box` is empty. The body reports through `dismissed`, and
// `box` is cleared only after the card is drawn, because the body reads its title and text.
void message_box_step(tk::Context& ctx, std::optional<std::pair<std::string, std::string>>& box) {
  if (!box) return;
  bool dismissed = false;
  Rect screen = ctx.screen_rect();
  // A backdrop that takes the pointer, so the card is modal.
  tk::Area(tk::Id::make("message_box_backdrop"))
      .order(tk::Order::Foreground)
      .fixed_pos(screen.min)
      .show(ctx, [&](tk::Ui& ui) {
        // The response is used only for its rectangle: a click beside the card is swallowed and
        // does not close the box.
        tk::Response blocker = ui.allocate_response(screen.size(), tk::Sense::click_only());
        ui.painter().rect_filled(blocker.rect, {}, PaintColor{0, 0, 0, 40});
      });
  // Begin and end must enclose the card and nothing else, so that the modal focus covers just its
  // controls.
  ctx.begin_modal_focus();
  tk::Area(tk::Id::make("message_box"))
      .order(tk::Order::Foreground)
      .fixed_pos(screen.center())
      .pivot(tk::Align2::center_center())
      .show(ctx, [&](tk::Ui& ui) {
        tk::Frame::popup(ui.style()).show(ui, [&](tk::Ui& card) {
          message_box_body(card, box->first, box->second, dismissed);
        });
      });
  ctx.end_modal_focus();
  // The backdrop has the same order as the card, so the card is raised above it anew in each
  // frame.
  ctx.move_to_top({tk::Order::Foreground, tk::Id::make("message_box")});
  // Modal focus is given up together with the box, and the repaint removes the card without
  // waiting for further input.
  if (dismissed) {
    box.reset();
    ctx.close_modal_focus();
    ctx.request_repaint();
  }
}

Vec2 toast_text(tk::Ui& ui, std::string_view text) {
  const PaintColor colour = ui.style().visuals.text_color();
  auto g = ui.painter().layout(std::string(text), ui.style().font(tk::TextStyle::Body), colour, kToastWidth);
  // Whole 1/32 points, so the label's area does not shift by a rounding
  // difference from frame to frame.
  const auto to_32nds = [](float v) { return std::round(v * 32) / 32; };
  const Vec2 size{to_32nds(g->size().x), to_32nds(g->size().y)};
  // Claims the rounded size, not the galley's own: a width of 100.01 becomes round(3200.32) / 32 =
  // 100.
  const Rect at = ui.allocate_space(size);
  ui.painter().galley(at.min, g, colour);
  return size;
}

// `now_ms` must come from the same clock as the time stored in the toast, since only their
// difference counts. At exactly 2500 ms the toast still shows; the first call after that clears
// it.
void toast_step(tk::Context& ctx, std::optional<std::pair<std::string, double>>& toast, double now_ms,
                Rect central) {
  if (!toast) return;
  if (now_ms - toast->second > kToastMilliseconds) {
    toast.reset();
    ctx.request_repaint();
    return;
  }
  // The pivot puts the toast's top edge 48 points above the bottom of `central`. It is not
  // interactable, so the pointer reaches what lies beneath.
  tk::Area(tk::Id::make("toast"))
      .order(tk::Order::Foreground)
      // Centred over the area, however wide its text made it.
      .fixed_pos({central.center().x, central.max.y - 48})
      .pivot(tk::Align2::center_top())
      .interactable(false)
      .constrain_to_screen(false)
      .show(ctx, [&](tk::Ui& ui) {
        tk::Frame::popup(ui.style()).show(ui, [&](tk::Ui& f) { toast_text(f, toast->first); });
      });
  // With no input nothing else would bring a new frame, and the toast would stay. Checking every
  // 0.2 s means it can outlast its time by about that much.
  ctx.request_repaint_after(0.2);
}

}  // namespace ui
