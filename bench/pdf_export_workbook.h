/*
 * Builds the workbook anew on each call and returns it by value, so a benchmark may change its own
 * copy. The three styles are interned first and the cells then carry only their indexes. The
 * header goes to row 0 and the data to rows 1 to 50,000, so a whole export covers 50,001 rows.
 */
#pragma once

// The sheet the PDF export benchmarks print: 50,000 rows x 10 columns of
// numbers formatted "#,##0.00" and short texts, a fill on every tenth row
// and a bordered bold header.

#include <cstdint>
#include <string>

#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "model/workbook.h"

namespace bench_pdf {

inline model::Workbook export_book() {
  model::Workbook wb = model::new_workbook_model();
  model::Style number = model::style_default();
  number.num_fmt = core::SharedText("#,##0.00");
  model::Style filled = number;
  filled.fill = {model::PatternType::Solid, model::Color::from_rgb(0xDDEEFF), model::Color::automatic()};
  model::Style header = model::style_default();
  header.font.bold = true;
  header.borders.bottom = {model::BorderStyle::Medium, model::Color::automatic()};
  header.borders.top = {model::BorderStyle::Thin, model::Color::automatic()};
  const uint32_t number_style = model::intern_style(wb.styles.mut(), number);
  const uint32_t filled_style = model::intern_style(wb.styles.mut(), filled);
  const uint32_t header_style = model::intern_style(wb.styles.mut(), header);
  model::Sheet& s = model::make_sheet_mut(wb.sheets[0]);
  for (uint32_t c = 0; c < 10; ++c)
    model::sheet_set_cell(
        s, 0, c, model::Cell{core::Value::text("Column " + std::to_string(c + 1)), nullptr, header_style});
  for (uint32_t r = 1; r <= 50000; ++r) {
    // Row 10 is the first filled row and row 50,000 the last, 5,000 in all.
    const uint32_t style = r % 10 == 0 ? filled_style : number_style;
    for (uint32_t c = 0; c < 10; ++c) {
      // Columns 2, 5 and 8 hold text, the other seven numbers: row 10 has "Item 10" in column 2
      // and 10 * 1.25 + 3 = 15.5 in column 3.
      core::Value v = c % 3 == 2 ? core::Value::text("Item " + std::to_string(r % 97))
                                 : core::Value::number(double(r) * 1.25 + c);
      model::sheet_set_cell(s, r, c, model::Cell{std::move(v), nullptr, style});
    }
  }
  return wb;
}

}  // namespace bench_pdf
