/*
 * Derives new cell styles from stored ones. The functions that change a style pass a small
 * callback to edit_style, which runs it on a private copy and interns the result, so cells sharing
 * the old style are not affected. Callers must store the returned index in the cell, since nothing
 * here touches cells. Border presets also need the cell's place in the range, because one preset
 * gives different edges to different cells.
 */
#include "engine/cmd/format/style_edits.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "engine/cmd/cells/format_cells_style.h"

namespace engine {

// The copy is needed because other cells may use the same index; writing to the stored style would
// restyle them all. The callback runs exactly once, before interning.
uint32_t edit_style(model::StyleTable& styles, uint32_t index, StyleChange change) {
  model::Style copy = model::style_at(styles, index);
  change(copy);
  return model::intern_style(styles, std::move(copy));
}

// Moving from `code` inside the callback relies on edit_style calling it only once; a second run
// would find a moved-from text.
uint32_t style_with_number_format_owned(model::StyleTable& styles, uint32_t index, core::SharedText&& code) {
  return edit_style(styles, index, [&](model::Style& s) { s.num_fmt = std::move(code); });
}

// The borders are replaced, not merged: a line that is blank in `borders` also wipes the cell's
// existing one.
uint32_t style_for_paste_special(model::StyleTable& styles, uint32_t index, const model::Borders& borders) {
  return edit_style(styles, index, [&](model::Style& s) { s.borders = borders; });
}

// Only the horizontal alignment changes; the vertical one and the rest of the style are kept.
uint32_t style_with_checkbox(model::StyleTable& styles, uint32_t index) {
  return edit_style(styles, index, [](model::Style& s) {
    s.num_fmt = core::SharedText("checkbox");
    s.align.h = model::HAlign::Center;
  });
}

uint32_t style_with_link_look(model::StyleTable& styles, uint32_t index) {
  return edit_style(styles, index, [](model::Style& s) {
    s.font.color = model::Color::from_theme(10, 0);
    s.font.underline = model::Underline::Single;
  });
}

uint32_t style_with_bold(model::StyleTable& styles, uint32_t index) {
  return edit_style(styles, index, [](model::Style& s) { s.font.bold = true; });
}

uint32_t style_with_cell_style(model::StyleTable& styles, uint32_t index, const model::Style& named,
                               bool number_format_only) {
  return edit_style(styles, index, [&](model::Style& s) { apply_cell_style(s, named, number_format_only); });
}

uint32_t style_with_font_color(model::StyleTable& styles, uint32_t index, const model::Color& color) {
  return edit_style(styles, index, [&](model::Style& s) { apply_font_color(s, color); });
}

uint32_t style_with_rotation(model::StyleTable& styles, uint32_t index, int16_t rotation) {
  return edit_style(styles, index, [&](model::Style& s) { apply_orientation(s, rotation); });
}

uint32_t style_with_vertical_alignment(model::StyleTable& styles, uint32_t index, model::VAlign v) {
  return edit_style(styles, index, [&](model::Style& s) { apply_vertical_align(s, v); });
}

uint32_t style_with_font_name(model::StyleTable& styles, uint32_t index, std::string_view name) {
  return edit_style(styles, index, [&](model::Style& s) { apply_font_name(s, name); });
}

uint32_t style_with_font_size(model::StyleTable& styles, uint32_t index, float size) {
  return edit_style(styles, index, [&](model::Style& s) { apply_font_size(s, size); });
}

uint32_t style_with_underline(model::StyleTable& styles, uint32_t index, model::Underline underline) {
  return edit_style(styles, index, [&](model::Style& s) { apply_underline(s, underline); });
}

// This list and the branches in style_with_border_preset must be kept in step: a name present only
// in the list passes this check but draws nothing.
bool is_border_preset(std::string_view name) {
  return std::find(std::begin(kBorderPresets), std::end(kBorderPresets), name) != std::end(kBorderPresets);
}

// Works on one cell at a time, with `at` telling which sides of the range it lies on. In a
// single-cell range all four flags are true, so "outside" writes four edges and "inside" none; a
// cell in the middle gets the reverse.
uint32_t style_with_border_preset(model::StyleTable& styles, uint32_t index, std::string_view preset,
                                  model::BorderStyle line, const model::Color& color, CellEdges at) {
  using model::BorderStyle;
  const model::BorderLine drawn{line, color};
  auto with = [&](BorderStyle style) { return model::BorderLine{style, color}; };
  // Each preset names the edges it writes for a cell at `at`.
  auto apply = [&](model::Borders& b) -> bool {
    if (preset == "all") {
      // Position does not matter here, and the diagonals keep what they had.
      b.left = b.right = b.top = b.bottom = drawn;
    } else if (preset == "outside" || preset == "thickOutside") {
      // Thick and double presets override the caller's line style but keep its colour.
      const model::BorderLine edge = preset == "outside" ? drawn : with(BorderStyle::Thick);
      if (at.first_row) b.top = edge;
      if (at.last_row) b.bottom = edge;
      if (at.first_col) b.left = edge;
      if (at.last_col) b.right = edge;
    } else if (preset == "inside" || preset == "insideHorizontal" || preset == "insideVertical") {
      // Writes the edges that face another cell of the range. The top-left cell of a 3 by 3 range
      // gets bottom and right only. A line between two neighbours is written on both of them, as
      // the bottom of one and the top of the other.
      if (preset != "insideVertical") {
        if (!at.first_row) b.top = drawn;
        if (!at.last_row) b.bottom = drawn;
      }
      if (preset != "insideHorizontal") {
        if (!at.first_col) b.left = drawn;
        if (!at.last_col) b.right = drawn;
      }
    } else if (preset == "top") {
      if (at.first_row) b.top = drawn;
    } else if (preset == "bottom") {
      if (at.last_row) b.bottom = drawn;
    } else if (preset == "left") {
      if (at.first_col) b.left = drawn;
    } else if (preset == "right") {
      if (at.last_col) b.right = drawn;
    } else if (preset == "topBottom") {
      if (at.first_row) b.top = drawn;
      if (at.last_row) b.bottom = drawn;
    } else if (preset == "thickBottom" || preset == "doubleBottom") {
      if (at.last_row) b.bottom = with(preset == "thickBottom" ? BorderStyle::Thick : BorderStyle::Double);
    } else if (preset == "topThickBottom" || preset == "topDoubleBottom") {
      if (at.first_row) b.top = drawn;
      if (at.last_row) b.bottom = with(preset == "topThickBottom" ? BorderStyle::Thick : BorderStyle::Double);
    } else if (preset == "diagonalDown") {
      b.diag_down = drawn;
    } else if (preset == "diagonalUp") {
      b.diag_up = drawn;
    } else if (preset == "none") {
      // Resets the whole set, diagonals included, wherever the cell lies.
      b = model::Borders{};
    } else {
      return false;
    }
    return true;
  };
  // A trial run on blank borders tells whether the name is known before any style is copied or
  // interned. `apply` thus runs twice for a known name and must change nothing but its argument.
  model::Borders probe;
  if (!apply(probe)) return index;  // an unknown preset: the style stays
  return edit_style(styles, index, [&](model::Style& s) { apply(s.borders); });
}

uint32_t style_without_border_edge(model::StyleTable& styles, uint32_t index, int row_step, int col_step) {
  return edit_style(styles, index, [&](model::Style& s) {
    // The row step is tested first, so a column step counts only when the row step is neither -1
    // nor 1.
    model::BorderLine& edge = row_step == -1   ? s.borders.bottom
                              : row_step == 1  ? s.borders.top
                              : col_step == -1 ? s.borders.right
                                               : s.borders.left;
    edge = model::BorderLine{};
  });
}

}  // namespace engine
