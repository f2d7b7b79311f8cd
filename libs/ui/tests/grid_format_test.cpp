// The format a cell shows with: own, row or column style, table style and
// conditional formats over it, reduced to fill and font colours.

#include <gtest/gtest.h>

#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "model/workbook.h"
#include "ui/grid/effective_format.h"

namespace ui::grid {
namespace {

using painter::PaintColor;

// Builds a small workbook, gives it styles and rules, and checks the format that comes out for
// single cells. Styles are interned first and then referred to by index from cells, rows or
// columns, while conditional formats are pushed onto the sheet with their style inside. Reading a
// cell combines these layers, so each test sets up two or more that disagree, or one odd value,
// and looks at which result wins.
struct Book {
  model::Workbook wb = model::new_workbook_model();
  // Writes go through the mutable sheet obtained here; reading in at() uses the shared one.
  model::Sheet& sheet() { return model::make_sheet_mut(wb.sheets[0]); }
  uint32_t style(const model::Style& s) { return model::intern_style(wb.styles.mut(), s); }
  EffectiveCellFormat at(uint32_t row, uint32_t col) {
    // A new cache for each read keeps results from before a rule was added out of the next answer,
    // so a test may add a rule and read the same cell again.
    cf::CfEvalCache cache;
    return effective_cell_format(wb, 0, *wb.sheets[0], row, col, &cache);
  }
};

model::Style bold_style() {
  model::Style s = model::style_default();
  s.font.bold = true;
  return s;
}

model::Style filled(model::PatternType pattern, model::Color fg, model::Color bg = {}) {
  model::Style s = model::style_default();
  s.fill = {pattern, fg, bg};
  return s;
}

TEST(GridFormat, RowWinsOverColumnAndAStoredCellKeepsItsOwn) {
  Book b;
  uint32_t bold = b.style(bold_style());
  uint32_t red = b.style(filled(model::PatternType::Solid, model::Color::from_rgb(0xFF0000)));
  b.sheet().rows.mut().entry(1).style = bold;
  b.sheet().cols.mut().entry(2).style = red;
  b.sheet().cols.mut().entry(3).style = red;
  // D2 lies on both the bold row and a red column. Because the cell is stored, its style index 0
  // counts as its own choice and neither of the others shows through.
  model::sheet_set_cell(b.sheet(), 1, 3, model::Cell{core::Value::text("x"), nullptr, 0});

  EXPECT_TRUE(b.at(1, 0).style.font.bold);  // the row's style
  EXPECT_TRUE(b.at(0, 2).has_fill);         // the column's fill
  EXPECT_EQ(b.at(0, 2).fill, PaintColor::from_rgb(255, 0, 0));
  EXPECT_TRUE(b.at(1, 2).style.font.bold);  // both: the row wins
  EXPECT_FALSE(b.at(1, 2).has_fill);
  EXPECT_FALSE(b.at(1, 3).style.font.bold);  // stored with style 0
  EXPECT_FALSE(b.at(1, 3).has_fill);
}

TEST(GridFormat, FillsAndColoursFromPatternsAndTheme) {
  // A pattern is reduced to one colour. Gray50 takes a quarter of the foreground and three
  // quarters of the background: red on white gives green and blue of 255 * 0.75 = 191. With no
  // background colour white is used, so black gives 191 in all three channels. A solid fill whose
  // colour is automatic counts as no fill.
  struct Case {
    model::Style style;
    bool has_fill;
    PaintColor fill;
  } cases[] = {
      {filled(model::PatternType::Gray50, model::Color::from_rgb(0xFF0000), model::Color::from_rgb(0xFFFFFF)),
       true, PaintColor::from_rgb(255, 191, 191)},
      {filled(model::PatternType::Gray50, model::Color::from_rgb(0x000000)), true,
       PaintColor::from_rgb(191, 191, 191)},
      {filled(model::PatternType::Solid, model::Color::automatic()), false, PaintColor::white()},
      {filled(model::PatternType::Solid, model::Color::from_theme(12, 0)), true, PaintColor::black()},
      {filled(model::PatternType::None, model::Color::from_rgb(0x123456)), false, PaintColor::white()},
  };
  for (const Case& c : cases) {
    Book b;
    model::set_cell_style(b.sheet(), 0, 0, b.style(c.style));
    EffectiveCellFormat f = b.at(0, 0);
    EXPECT_EQ(f.has_fill, c.has_fill);
    // Without a fill the colour is not compared, so the white in those rows of the table is not an
    // expectation.
    if (c.has_fill) {
      EXPECT_EQ(f.fill, c.fill);
    }
  }
  Book b;
  model::Style s = model::style_default();
  s.font.color = model::Color::from_theme(12, 0);
  model::set_cell_style(b.sheet(), 0, 0, b.style(s));
  EXPECT_EQ(b.at(0, 0).font_color, PaintColor::black());
  EXPECT_EQ(b.at(5, 5).font_color, PaintColor::black());  // automatic
}

TEST(GridFormat, AStyleIndexPastTheTablePaintsWithStyleZero) {
  Book b;
  model::Cell cell;
  cell.value = core::Value::number(1);
  // The index is written straight into the cell without interning a style, so nothing in the table
  // stands behind it. Reading must fall back to style 0.
  cell.style = 500;
  model::sheet_set_cell(b.sheet(), 0, 0, cell);
  EffectiveCellFormat f = b.at(0, 0);
  EXPECT_EQ(f.style.font.name, model::style_at(*b.wb.styles, 0).font.name);
  EXPECT_FALSE(f.has_fill);
}

// The expression is constantly true, so the rule applies whatever A1 holds and the tests see only
// how its style is merged.
model::CondFormat rule_over_a1(model::Style style) {
  return model::CondFormat{
      {{{0, 0}, {0, 0}}}, model::CfRule{model::CfRule::Expression{"TRUE", std::move(style)}}, 1, false};
}

// A rule that only draws a line under its cells shows it: no absent edge
// before it stops the others.
TEST(GridFormat, ConditionalBordersApplyEveryEdgeTheRuleSets) {
  Book b;
  model::set_cell_value(b.sheet(), 0, 0, core::Value::number(3));
  model::Style bottom_only;
  bottom_only.borders.bottom = {model::BorderStyle::Thin, model::Color::from_rgb(0xFF0000)};
  b.sheet().cond_formats.push_back(rule_over_a1(bottom_only));
  EffectiveCellFormat f = b.at(0, 0);
  EXPECT_EQ(f.style.borders.bottom.style, model::BorderStyle::Thin);
  // An edge the rule leaves unset keeps what the cell had, here no line.
  EXPECT_EQ(f.style.borders.left.style, model::BorderStyle::None);
}

TEST(GridFormat, ConditionalBoldOnlySwitchesOnAndAScaleColourWins) {
  Book b;
  model::Style red_bold = filled(model::PatternType::Solid, model::Color::from_rgb(0xFF0000));
  red_bold.font.bold = true;
  model::Cell cell;
  cell.value = core::Value::number(5);
  cell.style = b.style(red_bold);
  model::sheet_set_cell(b.sheet(), 0, 0, cell);
  // This style has bold off, but in a rule that means "not set": the cell's own bold stays and the
  // italic is added to it.
  model::Style not_bold;
  not_bold.font.italic = true;
  b.sheet().cond_formats.push_back(rule_over_a1(not_bold));
  EffectiveCellFormat f = b.at(0, 0);
  EXPECT_TRUE(f.style.font.bold);
  EXPECT_TRUE(f.style.font.italic);

  // Both ends have the same colour, so the result is green wherever the value falls. That matters
  // with a single cell, whose 5 is the least and the greatest value at once.
  model::CfRule::ColorScale green{
      {{model::CfValueKind{model::CfValueKind::Min{}}, model::Color::from_rgb(0x00FF00)},
       {model::CfValueKind{model::CfValueKind::Max{}}, model::Color::from_rgb(0x00FF00)}}};
  b.sheet().cond_formats.push_back(model::CondFormat{{{{0, 0}, {0, 0}}}, model::CfRule{green}, 2, false});
  f = b.at(0, 0);
  EXPECT_TRUE(f.has_fill);
  // The scale's green replaces the cell's own solid red.
  EXPECT_EQ(f.fill, PaintColor::from_rgb(0, 255, 0));
}

}  // namespace
}  // namespace ui::grid
