/*
 * Checks the fill and style a cell ends up with in print, once its own, row, column or table
 * formatting and the conditional rules are combined. Each test builds a PrintFixture, stores
 * styles, cells, rules or a table in its workbook, and reads the outcome through at_cell, which
 * calls resolved_cell_format. The fixture's evaluation cache lives across those calls, so a test
 * that adds a rule after a lookup starts a new cache first. The overlay of a rule's style is also
 * tested directly on plain styles, without a workbook.
 */
#include "page_layout/printed_cell_format.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "model/table.h"
#include "model/tests/cell_builders.h"
#include "model/workbook.h"

namespace printed_cell_format_test {

using cf::CfEvalCache;
using model::BorderStyle;
using model::Color;
using model::PatternType;
using model::Rgb;
using page_layout::resolved_cell_format;
using testcells::at;
using testcells::rr;

// Leaves everything but the fill at the default style, so a resolved difference can only come from
// the pattern or its two colours.
model::Style filled(PatternType pattern, Color fg, Color bg = Color::automatic()) {
  model::Style s = model::style_default();
  s.fill = {pattern, fg, bg};
  return s;
}

// One workbook with a single sheet, and one cache that is kept between lookups. Tests that need
// independent results make a fixture of their own.
struct PrintFixture {
  model::Workbook wb = model::new_workbook_model();
  CfEvalCache cache;

  model::Sheet& sheet() { return model::make_sheet_mut(wb.sheets[0]); }
  // Cells refer to styles by index, so the style is interned in this workbook's table first and
  // the cell stores the index.
  void put(std::string_view a1, double v, const model::Style& s) {
    testcells::put(wb, 0, a1, testcells::number(v, testcells::intern(wb, s)));
  }
  void add_rule(std::string_view range, model::CfRule rule, uint32_t priority = 1) {
    sheet().cond_formats.push_back({{rr(range)}, std::move(rule), priority, false});
  }
  // With with_cache false a null cache is passed, which leaves conditional formats out of the
  // result.
  page_layout::ResolvedCellFormat at_cell(std::string_view a1, bool with_cache = true) {
    const core::CellRef c = at(a1);
    return resolved_cell_format(wb, 0, *wb.sheets[0], c.row, c.col, with_cache ? &cache : nullptr);
  }
};

TEST(ResolvedCellFormat, FillColourOfOwnFills) {
  const Color red = Color::from_rgb(0xFF0000);
  struct Case {
    const char* what;
    model::Style style;
    std::optional<Rgb> want;
  };
  // Patterns other than solid become one flat colour, a quarter foreground and three quarters
  // background, whatever their density. An automatic foreground counts as black and an automatic
  // background as white. Red on white gives 255 / 4 + 255 * 3 / 4 = 255 for red and 191 for the
  // other channels; red on blue gives 63, 0, 191, fractions dropped. A solid automatic fill counts
  // as no fill. Theme tints are stored in thousandths, so 800 means 0.8.
  const std::vector<Case> cases = {
      {"no pattern", model::style_default(), std::nullopt},
      {"solid yellow", filled(PatternType::Solid, Color::from_rgb(0xFFFF00)), Rgb{255, 255, 0}},
      {"solid automatic", filled(PatternType::Solid, Color::automatic()), std::nullopt},
      {"pattern red on automatic", filled(PatternType::Gray50, red), Rgb{255, 191, 191}},
      {"pattern automatic on automatic", filled(PatternType::DarkGrid, Color::automatic()),
       Rgb{191, 191, 191}},
      {"pattern red on blue", filled(PatternType::Gray125, red, Color::from_rgb(0x0000FF)), Rgb{63, 0, 191}},
      {"solid theme with tint", filled(PatternType::Solid, Color::from_theme(model::kThemeAccent1, 800)),
       model::apply_tint(Rgb::from_packed(model::theme_default().colors[model::kThemeAccent1]), 0.8)},
      {"solid theme slot 12", filled(PatternType::Solid, Color::from_theme(12, 0)), Rgb{0, 0, 0}},
  };
  // A new fixture for each case keeps the styles and cached results of one from reaching the next.
  for (const Case& c : cases) {
    PrintFixture f;
    f.put("B2", 1, c.style);
    EXPECT_EQ(f.at_cell("B2").fill, c.want) << c.what;
  }
}

TEST(ResolvedCellFormat, ConditionalFillAndColourScale) {
  PrintFixture f;
  f.put("A1", 1, filled(PatternType::Solid, Color::from_rgb(0xFFFF00)));
  f.put("A2", 3, model::style_default());
  // The rule matches both cells, as neither is blank. A1 has a yellow fill of its own, so red
  // there proves that the rule replaces it.
  f.add_rule("A1:A2", {model::CfRule::NoBlanks{filled(PatternType::Solid, Color::from_rgb(0xFF0000))}});

  const page_layout::ResolvedCellFormat red = f.at_cell("A1");
  ASSERT_TRUE(red.conditional.has_value());
  EXPECT_EQ(red.fill, (Rgb{255, 0, 0}));
  EXPECT_EQ(red.style.fill.fg, Color::from_rgb(0xFF0000));

  // Without a cache no rule is evaluated.
  const page_layout::ResolvedCellFormat plain = f.at_cell("A1", false);
  EXPECT_FALSE(plain.conditional.has_value());
  EXPECT_EQ(plain.fill, (Rgb{255, 255, 0}));

  // A colour scale wins over the own and the conditional fill.
  model::CfRule::ColorScale scale;
  // The range holds just 1 and 3, so A1 sits exactly on the minimum and A2 on the maximum: pure
  // blue and pure green, with no blending to round.
  scale.stops = {{{model::CfValueKind::Min{}}, Color::from_rgb(0x0000FF)},
                 {{model::CfValueKind::Max{}}, Color::from_rgb(0x00FF00)}};
  // Priority 2 puts the scale behind the red rule, yet it still decides the fill.
  f.add_rule("A1:A2", {scale}, 2);
  // The cache has already served a lookup with the red rule alone. Starting afresh keeps those
  // results out of the checks with both rules.
  f.cache = CfEvalCache{};
  EXPECT_EQ(f.at_cell("A1").fill, (Rgb{0, 0, 255}));
  EXPECT_EQ(f.at_cell("A2").fill, (Rgb{0, 255, 0}));
}

TEST(ResolvedCellFormat, DifferentialStyleOverlay) {
  model::Style base = model::style_default();
  base.font.bold = true;
  base.font.color = Color::from_rgb(0x112233);
  // Right is set only here and bottom in both styles, while left is set only in the overlay, so
  // the three edges cover keeping, replacing and adding.
  base.borders.right = {BorderStyle::Thick, Color::automatic()};
  base.borders.bottom = {BorderStyle::Thick, Color::automatic()};

  // Italic, no font colour, a left edge and a bottom edge but no right edge.
  model::Style dxf = model::style_default();
  dxf.font.italic = true;
  dxf.font.underline = model::Underline::Single;
  dxf.borders.left = {BorderStyle::Thin, Color::from_rgb(0xFF0000)};
  dxf.borders.bottom = {BorderStyle::Dashed, Color::from_rgb(0xFF0000)};

  // Works on a copy, because base is stored unchanged in C3 further down.
  model::Style got = base;
  page_layout::overlay_differential_style(got, dxf);
  EXPECT_TRUE(got.font.bold);  // switched on stays on
  EXPECT_TRUE(got.font.italic);
  EXPECT_EQ(got.font.underline, model::Underline::Single);
  EXPECT_EQ(got.font.color, Color::from_rgb(0x112233));
  EXPECT_EQ(got.borders.left, dxf.borders.left);
  EXPECT_EQ(got.borders.right.style, BorderStyle::Thick);  // an edge the rule leaves unset stays
  EXPECT_EQ(got.borders.bottom, dxf.borders.bottom);       // though an edge before it was unset
  EXPECT_EQ(got.fill.pattern, PatternType::None);

  // Through a rule: the conditional font colour replaces the own one.
  PrintFixture f;
  f.put("C3", 5, base);
  model::Style blue = model::style_default();
  blue.font.color = Color::from_rgb(0x0000FF);
  f.add_rule("C3", {model::CfRule::NoBlanks{blue}});
  const page_layout::ResolvedCellFormat r = f.at_cell("C3");
  EXPECT_EQ(r.style.font.color, Color::from_rgb(0x0000FF));
  // The rule's style is not bold, but that does not switch off the cell's own bold.
  EXPECT_TRUE(r.style.font.bold);
  EXPECT_EQ(r.fill, std::nullopt);
}

TEST(ResolvedCellFormat, RowAndColumnStylesWithoutStoredCell) {
  PrintFixture f;
  const uint32_t green = testcells::intern(f.wb, filled(PatternType::Solid, Color::from_rgb(0x00FF00)));
  const uint32_t blue = testcells::intern(f.wb, filled(PatternType::Solid, Color::from_rgb(0x0000FF)));
  // Row and column entries count from 0 and hold a style index, like cells do. No cell is stored
  // in A5, D1 or D5, so their fills can only come from these entries.
  f.sheet().rows.mut().entry(4).style = green;  // row 5
  f.sheet().cols.mut().entry(3).style = blue;   // column D
  EXPECT_EQ(f.at_cell("A5").fill, (Rgb{0, 255, 0}));
  EXPECT_EQ(f.at_cell("D1").fill, (Rgb{0, 0, 255}));
  EXPECT_EQ(f.at_cell("D5").fill, (Rgb{0, 255, 0}));  // the row wins
  // A stored cell with style 0 in a formatted row keeps style 0.
  testcells::put(f.wb, 0, "B5", testcells::number(1, 0));
  EXPECT_EQ(f.at_cell("B5").fill, std::nullopt);
  // An index beyond the style table reads as the first style.
  testcells::put(f.wb, 0, "B6", testcells::number(1, 500));
  EXPECT_EQ(f.at_cell("B6").fill, std::nullopt);
}

TEST(ResolvedCellFormat, TableCellsTakeTheTableStyle) {
  PrintFixture f;
  model::Table t;
  t.name = "T";
  t.range = rr("B2:C4");
  t.header_row = true;
  t.style = "TableStyleMedium2";
  f.sheet().tables.push_back(t);
  const model::Theme theme = model::theme_default();
  // B2 is the table's header row and has no stored cell: the accent fill and the bold font both
  // come from the table style.
  EXPECT_EQ(f.at_cell("B2").fill, Rgb::from_packed(theme.colors[model::kThemeAccent1]));
  EXPECT_TRUE(f.at_cell("B2").style.font.bold);
  // D2 lies one column right of the table, so the style must stop at the range's edge.
  EXPECT_EQ(f.at_cell("D2").fill, std::nullopt);
}

}  // namespace printed_cell_format_test
