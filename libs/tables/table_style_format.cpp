/*
 * Turns a table's style name into cell formats in three steps: the name is split into family and
 * number, a colour scheme is derived from the two, and the scheme is laid over the cell's own
 * format. Nothing is kept between calls, so the name is parsed again for every cell asked about. A
 * fill or font colour the cell has itself wins over the scheme, bold is only ever added, and
 * scheme borders replace the cell's own on that edge.
 */
#include "tables/table_style_format.h"

#include "model/sheet_cells.h"
#include "model/style_table.h"

namespace tables {

namespace {

using model::Color;

constexpr std::string_view kPrefix = "TableStyle";

// "+"? digits, as an unsigned 32-bit number; 0 reads as 1 and anything else
// unreadable as 2.
uint32_t style_number(std::string_view rest) {
  constexpr uint32_t kFallback = 2;
  if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
  if (rest.empty()) return kFallback;
  uint64_t value = 0;
  for (char ch : rest) {
    if (ch < '0' || ch > '9') return kFallback;
    value = value * 10 + uint64_t(ch - '0');
    // Checking after each digit keeps the 64-bit value from overflowing, as it is at most
    // UINT32_MAX before the next multiplication by ten.
    if (value > UINT32_MAX) return kFallback;
  }
  return value == 0 ? 1 : uint32_t(value);
}

Color theme(uint8_t slot, int16_t tint) { return Color::from_theme(slot, tint); }

void fill_with(model::Fill& fill, const Color& color) {
  fill.pattern = model::PatternType::Solid;
  fill.fg = color;
  fill.bg = Color::automatic();
}

model::Style own_format(const model::Workbook& wb, size_t sheet_index, uint32_t row, uint32_t col) {
  const model::Sheet* sheet = model::sheet_at(wb, sheet_index);
  if (!sheet) return model::style_default();
  return model::style_at(*wb.styles, model::cell_style_index(*sheet, row, col));
}

}  // namespace

TableStyleName split_table_style_name(std::string_view name) {
  if (name.starts_with(kPrefix)) name.remove_prefix(kPrefix.size());
  static constexpr std::pair<std::string_view, TableStyleFamily> kFamilies[] = {
      {"Light", TableStyleFamily::Light},
      {"Medium", TableStyleFamily::Medium},
      {"Dark", TableStyleFamily::Dark},
  };
  // Letter case counts: "light9" matches no word and ends up as the default.
  for (const auto& [word, family] : kFamilies)
    if (name.starts_with(word)) return TableStyleName{family, style_number(name.substr(word.size()))};
  return TableStyleName{};
}

TableStyleScheme table_style_scheme(std::string_view name) {
  const TableStyleName split = split_table_style_name(name);
  const uint32_t n = split.number;
  // The number is at least 1, so n - 1 cannot wrap. Number 9 gives c = 1 and slot 4, the same
  // colour as numbers 2 and 16.
  const uint32_t c = (n - 1) % 7;
  // Every seventh style is neutral (dk1); the others take accent1..accent6.
  const uint8_t a = c == 0 ? uint8_t(model::kThemeDk1) : uint8_t(c + 3);
  const Color light_band = c == 0 ? theme(model::kThemeLt1, -33) : theme(a, 800);

  TableStyleScheme s;
  s.header_bold = true;
  switch (split.family) {
    case TableStyleFamily::Dark:
      s.header_font = theme(model::kThemeLt1, 0);
      s.header_fill = theme(model::kThemeDk1, 0);
      s.band_fill = theme(a, -250);
      s.plain_fill = theme(a, 0);
      s.totals_border = theme(model::kThemeLt1, 0);
      break;
    case TableStyleFamily::Light:
      // Light leaves header_fill unset, so its header cells get no fill; numbers 1 to 7 colour the
      // text and higher ones leave it automatic.
      s.header_font = n <= 7 ? theme(a, -250) : Color::automatic();
      s.band_fill = light_band;
      s.header_border = theme(a, 0);
      s.totals_border = theme(a, 0);
      break;
    case TableStyleFamily::Medium:
      s.header_font = theme(model::kThemeLt1, 0);
      s.header_fill = theme(a, 0);
      s.band_fill = light_band;
      if (n >= 8) s.header_border = theme(a, 400);
      s.totals_border = theme(a, 0);
      break;
  }
  return s;
}

model::Style table_style_cell_format(const model::Workbook& wb, size_t sheet_index, const model::Table& table,
                                     uint32_t row, uint32_t col) {
  model::Style style = own_format(wb, sheet_index, row, col);
  const TableStyleScheme scheme = table_style_scheme(table.style);
  const core::RangeRef& range = table.range;

  const bool header = table.header_row && row == range.start.row;
  // In a one-row table with both flags set the row counts as the header, never as both.
  const bool total = table.totals_row && !header && row == range.end.row;
  const bool own_fill = style.fill.pattern != model::PatternType::None;
  const bool auto_font = style.font.color.is_auto();

  if (header) {
    if (!own_fill && scheme.header_fill) fill_with(style.fill, *scheme.header_fill);
    if (auto_font) style.font.color = scheme.header_font;
    style.font.bold = style.font.bold || scheme.header_bold;
    if (scheme.header_border) style.borders.bottom = {model::BorderStyle::Thin, *scheme.header_border};
  } else if (total) {
    style.font.bold = true;
    if (scheme.totals_border) style.borders.top = {model::BorderStyle::Double, *scheme.totals_border};
  } else {
    // Offsets count from the first body row. With a header at row 4, row 5 gives 0 and is banded,
    // while row 6 gives 1 and is not.
    const int64_t data_row = int64_t(row) - range.start.row - (table.header_row ? 1 : 0);
    const int64_t data_col = int64_t(col) - range.start.col;
    if (!own_fill) {
      // Row bands are tried first, and column bands reach just the rows these leave over. With
      // both options on, a cell is plain where both offsets are odd.
      const std::optional<Color>* chosen = &scheme.plain_fill;
      if (table.banded_rows && data_row % 2 == 0)
        chosen = &scheme.band_fill;
      else if (table.banded_cols && data_col % 2 == 0)
        chosen = &scheme.band_fill;
      // Dark alone sets plain_fill; in the other families a cell off the bands gets no fill.
      if (*chosen) fill_with(style.fill, **chosen);
    }
    // Light styles close the table with a line under the last body row; a
    // total row, when there is one, takes that row instead.
    if (scheme.header_border && table.style.find("Light") != std::string::npos && row == range.end.row)
      style.borders.bottom = {model::BorderStyle::Thin, *scheme.header_border};
  }

  // Stands outside the branches above, so the first and last columns are bold in header and total
  // rows too.
  if ((table.first_col && col == range.start.col) || (table.last_col && col == range.end.col))
    style.font.bold = true;

  // Dark styles print their body in light text; only the full style name
  // counts here, not a name without the prefix.
  if (!header && auto_font && std::string_view(table.style).starts_with("TableStyleDark"))
    style.font.color = theme(model::kThemeLt1, 0);
  return style;
}

}  // namespace tables
