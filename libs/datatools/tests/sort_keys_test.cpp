// What the sort reads before it moves anything.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "datatools/sort_keys.h"
#include "model/sheet_geometry.h"
#include "model/tests/cell_builders.h"
#include "model/theme.h"

using namespace testcells;

// One filled cell, one plain cell and one cell in a styled row are read through a cellColor key, a
// fontColor key and a key left on its default. Each call to values_of returns one entry per key,
// in key order, for a single line of the range.
TEST(SortRoutines, KeyValuesAndColourKeys) {
  model::Workbook wb = model::new_workbook_model();
  model::Style filled = model::style_default();
  filled.fill = {model::PatternType::Solid, model::Color::from_theme(model::kThemeAccent1, 0),
                 model::Color::automatic()};
  filled.font.color = model::Color::from_rgb(0x00FF00);
  const uint32_t filled_index = intern(wb, filled);
  put(wb, 0, "B3", number(5, filled_index));
  put(wb, 0, "B4", text("x"));
  // Row 5 is filled, but the stored cell with style 0 wins over the row.
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  // Row entries count from 0, so entry 4 is row 5.
  sheet.rows.mut().entry(4).style = filled_index;
  put(wb, 0, "B5", number(1));

  std::vector<datatools::SortKey> keys(3);
  // Index 1 is column B. A3:C5 starts at column A, so these keys can't tell a sheet column from a
  // column of the range; the row key further down can.
  for (auto& k : keys) k.index = 1;
  keys[0].by = "cellColor";
  keys[1].by = "fontColor";
  auto values_of = [&](const std::vector<datatools::SortKey>& ks, uint32_t line, const core::RangeRef& range,
                       bool across) {
    std::vector<datatools::SortKeyValue> out;
    datatools::append_sort_key_values(ks, line, range, across, *wb.sheets[0], *wb.styles, *wb.theme, out);
    return out;
  };
  const core::RangeRef range = rr("A3:C5");
  auto line0 = values_of(keys, 0, range, false);
  // The lines below index into the result, so a wrong size has to stop the test here.
  ASSERT_EQ(line0.size(), 3u);
  EXPECT_EQ(line0[0].value, core::Value::number(5));
  // The expected colour is looked up in the theme, because the fill names a theme slot and the key
  // must arrive already resolved to RGB.
  EXPECT_EQ(line0[0].colour, wb.theme->colors[model::kThemeAccent1]);
  EXPECT_EQ(line0[1].colour, 0x00FF00u);
  EXPECT_EQ(line0[2].colour, 0u);
  auto line1 = values_of(keys, 1, range, false);
  EXPECT_EQ(line1[0].value, core::Value::text("x"));
  EXPECT_EQ(line1[0].colour, datatools::kNoColour);
  EXPECT_EQ(line1[1].colour, datatools::kNoColour);
  auto line2 = values_of(keys, 2, range, false);
  EXPECT_EQ(line2[0].colour, datatools::kNoColour);

  // Left to right: the key names a row and the line a column.
  std::vector<datatools::SortKey> row_key(1);
  row_key[0].index = 2;
  auto across = values_of(row_key, 1, rr("A3:C5"), true);
  EXPECT_EQ(across[0].value, core::Value::number(5));
}

TEST(SortRoutines, FarCornersOfAnchors) {
  model::Sheet sheet = model::sheet_new("S");
  struct Case {
    model::Anchor anchor;
    core::CellRef cell;
    double dx, dy;
  };
  model::Anchor at_b2;
  at_b2.cell = at("B2");
  model::Anchor negative = at_b2;
  negative.width = -10;
  // A negative width and a NaN height both count as no size, so the far corner stays on the start
  // at B2 with zero offsets.
  negative.height = NAN;
  model::Anchor inside = at_b2;
  inside.dx = 10;
  // The start is 10 into B and the width is one whole column, so the end is 10 into C, with the
  // height of 5 carried into dy.
  inside.width = float(sheet.default_col_width);  // ends 10 into C
  inside.height = 5;
  model::Anchor beyond;
  beyond.cell = core::CellRef{0, 16'383};
  beyond.width = 1e6f;
  for (const Case& c : std::initializer_list<Case>{
           {at_b2, at("B2"), 0, 0},
           {negative, at("B2"), 0, 0},
           {inside, at("C2"), 10, 5},
       }) {
    auto got = datatools::anchors_from_positions(std::span(&c.anchor, 1), sheet);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].cell, c.cell);
    EXPECT_EQ(got[0].dx, c.dx);
    EXPECT_EQ(got[0].dy, c.dy);
  }
  // Checked apart from the table because the exact dx isn't pinned: the column must stay at 16,383
  // and the excess width must remain as a positive offset.
  auto far = datatools::anchors_from_positions(std::span(&beyond, 1), sheet);
  EXPECT_EQ(far[0].cell.col, 16'383u);
  EXPECT_GT(far[0].dx, 0);
}
