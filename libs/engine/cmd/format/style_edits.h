#pragma once

// Style-table edits: a format change never alters a stored style. Each edit
// copies the style at an index (style 0 past the table's end, the built-in
// default for an empty table), changes one thing in the copy and interns it,
// returning the index the cell then takes. An edit that changes nothing
// returns the index of the style it started from, and the table does not
// grow. None of them fails.

#include <cstdint>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/shared_text.h"
#include "engine/cmd/cells/format_transaction.h"
#include "model/style.h"
#include "model/style_number_format.h"
#include "model/style_table.h"

namespace engine {

// The generic edit the members below are made of.
uint32_t edit_style(model::StyleTable& styles, uint32_t index, StyleChange change);

// ---- Used by other command families ----
using model::style_with_number_format;
// The same, taking over the caller's reference to the code.
uint32_t style_with_number_format_owned(model::StyleTable& styles, uint32_t index, core::SharedText&& code);
// All six border lines replaced.
uint32_t style_for_paste_special(model::StyleTable& styles, uint32_t index, const model::Borders& borders);
// Number format "checkbox", centred.
uint32_t style_with_checkbox(model::StyleTable& styles, uint32_t index);
// Theme colour 10 (hyperlink) with no tint, single underline.
uint32_t style_with_link_look(model::StyleTable& styles, uint32_t index);
uint32_t style_with_bold(model::StyleTable& styles, uint32_t index);

// Where a cell lies in the range a border preset is drawn on.
struct CellEdges {
  bool first_row = false;
  bool last_row = false;
  bool first_col = false;
  bool last_col = false;
};
// The border presets by name; names are case-sensitive.
inline constexpr std::string_view kBorderPresets[] = {
    "bottom",   "top",         "left",           "right",           "none",
    "all",      "outside",     "thickOutside",   "thickBottom",     "doubleBottom",
    "topBottom", "topThickBottom", "topDoubleBottom", "insideHorizontal", "insideVertical",
    "inside",   "diagonalDown", "diagonalUp",
};
bool is_border_preset(std::string_view name);
// The edges the named preset gives a cell at that position; an unknown name
// changes nothing.
uint32_t style_with_border_preset(model::StyleTable& styles, uint32_t index, std::string_view preset,
                                  model::BorderStyle line, const model::Color& color, CellEdges at);
// The edge facing a cleared range one step away cleared: bottom for a row
// step of -1, top for +1, else right for a column step of -1, else left.
uint32_t style_without_border_edge(model::StyleTable& styles, uint32_t index, int row_step, int col_step);

// ---- One per format command ----
uint32_t style_with_cell_style(model::StyleTable& styles, uint32_t index, const model::Style& named,
                               bool number_format_only);
uint32_t style_with_font_color(model::StyleTable& styles, uint32_t index, const model::Color& color);
uint32_t style_with_rotation(model::StyleTable& styles, uint32_t index, int16_t rotation);
uint32_t style_with_vertical_alignment(model::StyleTable& styles, uint32_t index, model::VAlign v);
uint32_t style_with_font_name(model::StyleTable& styles, uint32_t index, std::string_view name);
uint32_t style_with_font_size(model::StyleTable& styles, uint32_t index, float size);
uint32_t style_with_underline(model::StyleTable& styles, uint32_t index, model::Underline underline);

}  // namespace engine
