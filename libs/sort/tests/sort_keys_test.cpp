// What the sort reads before it moves anything.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/sheet_geometry.h"
#include "model/tests/cell_builders.h"
#include "model/theme.h"
#include "sort/sort_keys.h"

using namespace testcells;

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
  sheet.rows.mut().entry(4).style = filled_index;
  put(wb, 0, "B5", number(1));

  const std::vector<sort::SortKey> keys = {{1, "cellColor"}, {1, "fontColor"}, {1, "values"}};
  const core::RangeRef range = rr("A3:C5");
  auto line0 = sort::sort_key_values(keys, 0, range, false, *wb.sheets[0], *wb.styles, *wb.theme);
  ASSERT_EQ(line0.size(), 3u);
  EXPECT_EQ(line0[0].value, core::Value::number(5));
  // The key carries the colour the theme slot resolves to, not a reference to the theme.
  EXPECT_EQ(line0[0].color, int32_t(wb.theme->colors[model::kThemeAccent1]));
  EXPECT_EQ(line0[1].color, 0x00FF00);
  // A key on values reports 0, which differs from the -1 of a colour key that finds no colour.
  EXPECT_EQ(line0[2].color, 0);
  auto line1 = sort::sort_key_values(keys, 1, range, false, *wb.sheets[0], *wb.styles, *wb.theme);
  EXPECT_EQ(line1[0].value, core::Value::text("x"));
  EXPECT_EQ(line1[0].color, -1);
  EXPECT_EQ(line1[1].color, -1);
  auto line2 = sort::sort_key_values(keys, 2, range, false, *wb.sheets[0], *wb.styles, *wb.theme);
  EXPECT_EQ(line2[0].color, -1);

  // Left to right: the key names a row and the line a column.
  const std::vector<sort::SortKey> row_key = {{2, "values"}};
  auto across = sort::sort_key_values(row_key, 1, rr("A3:C5"), true, *wb.sheets[0], *wb.styles, *wb.theme);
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
  // A negative width and a NaN height both count as no size, so the far corner stays at the
  // anchor's start.
  model::Anchor negative = at_b2;
  negative.width = -10;
  negative.height = NAN;
  model::Anchor inside = at_b2;
  inside.dx = 10;
  // One default column width from 10 into B ends 10 into C, and a height of 5 stays within row 2.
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
    auto got = sort::anchors_from_positions(std::span(&c.anchor, 1), sheet);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].cell, c.cell);
    EXPECT_EQ(got[0].dx, c.dx);
    EXPECT_EQ(got[0].dy, c.dy);
  }
  // The width reaches far past the starting column, yet the corner must stay in column 16383 with
  // a positive offset.
  auto far = sort::anchors_from_positions(std::span(&beyond, 1), sheet);
  EXPECT_EQ(far[0].cell.col, 16'383u);
  EXPECT_GT(far[0].dx, 0);
}
