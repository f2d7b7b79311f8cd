#pragma once

// The formats a table's style gives its cells. A table stores only its style
// name and option flags; the colours of every name follow from a few rules
// over the theme colours, so changing the theme recolours every table and no
// colour table is kept anywhere.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "model/color.h"
#include "model/style.h"
#include "model/table.h"
#include "model/workbook.h"

namespace tables {

enum class TableStyleFamily : uint8_t { Light, Medium, Dark };

struct TableStyleName {
  TableStyleFamily family = TableStyleFamily::Medium;
  uint32_t number = 2;  // at least 1
  friend bool operator==(const TableStyleName&, const TableStyleName&) = default;
};

// "TableStyleLight9" -> (Light, 9), "Dark11" -> (Dark, 11); an unknown family
// gives (Medium, 2) and an unreadable number 2.
TableStyleName split_table_style_name(std::string_view name);

// The colour decisions of one style; an absent colour adds nothing.
struct TableStyleScheme {
  model::Color header_font;  // for header cells whose own font colour is automatic
  std::optional<model::Color> header_fill;
  std::optional<model::Color> band_fill;   // banded (even) rows or columns
  std::optional<model::Color> plain_fill;  // the other body cells
  // Thin line under the header; in "Light" styles also under the last body row.
  std::optional<model::Color> header_border;
  std::optional<model::Color> totals_border;  // double line above the total row
  bool header_bold = true;
  friend bool operator==(const TableStyleScheme&, const TableStyleScheme&) = default;
};

TableStyleScheme table_style_scheme(std::string_view name);

// The format of the cell at (row, col) of `table`: its own effective format
// (cell, row or column style) with the table style laid over it. Without a
// sheet at `sheet_index` the own format is the default cell style.
model::Style table_style_cell_format(const model::Workbook& wb, size_t sheet_index, const model::Table& table,
                                     uint32_t row, uint32_t col);

}  // namespace tables
