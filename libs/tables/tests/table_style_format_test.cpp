/*
 * Checks how a table style name becomes a set of colours and how those merge with a cell's own
 * format. A name is split into family and number, mapped to a scheme, and then applied to single
 * cells according to their place in the table. The formatting tests each start from a fresh
 * fixture, alter its table or workbook and read cells back, so a change made midway holds for the
 * later reads in that test. A cell's own fill or font colour wins over the style.
 */
#include "tables/table_style_format.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "model/tests/cell_builders.h"
#include "model/workbook.h"

namespace {

using model::BorderStyle;
using model::Color;
using model::PatternType;
using tables::split_table_style_name;
using tables::table_style_cell_format;
using tables::table_style_scheme;
using tables::TableStyleFamily;
using testcells::at;
using testcells::rr;

Color th(uint8_t slot, int16_t tint) { return Color::from_theme(slot, tint); }

TEST(SplitTableStyleName, ReadsFamilyAndNumber) {
  struct Case {
    std::string name;
    TableStyleFamily family;
    uint32_t number;
  };
  // A number that is missing, malformed or too big for 32 bits reads as 2, and 0 is raised to 1:
  // 4294967295 is kept, but 4294967296 gives 2. A plus sign is accepted when digits follow it. The
  // prefix may be absent, as in Dark11, but a name with no known family reads as Medium 2.
  const std::vector<Case> cases = {
      {"TableStyleLight9", TableStyleFamily::Light, 9},
      {"Dark11", TableStyleFamily::Dark, 11},
      {"TableStyleDark", TableStyleFamily::Dark, 2},
      {"TableStyleMedium", TableStyleFamily::Medium, 2},
      {"TableStyleMediumX", TableStyleFamily::Medium, 2},
      {"MyStyle", TableStyleFamily::Medium, 2},
      {"", TableStyleFamily::Medium, 2},
      {"TableStyle", TableStyleFamily::Medium, 2},
      {"TableStyleLight0", TableStyleFamily::Light, 1},
      {"TableStyleLight+5", TableStyleFamily::Light, 5},
      {"TableStyleLight+", TableStyleFamily::Light, 2},
      {"TableStyleLight-3", TableStyleFamily::Light, 2},
      {"TableStyleLight4294967295", TableStyleFamily::Light, 4294967295u},
      {"TableStyleLight4294967296", TableStyleFamily::Light, 2},
      {"TableStyleLight99999999999999999999", TableStyleFamily::Light, 2},
      {"tablestylelight9", TableStyleFamily::Medium, 2},  // letter case counts
      {"TableStyleMedium 3", TableStyleFamily::Medium, 2},
  };
  for (const Case& c : cases) {
    const tables::TableStyleName got = split_table_style_name(c.name);
    EXPECT_EQ(got.family, c.family) << c.name;
    EXPECT_EQ(got.number, c.number) << c.name;
  }
}

TEST(TableStyleScheme, ColoursByFamilyAndNumber) {
  using Opt = std::optional<Color>;
  struct Case {
    std::string name;
    tables::TableStyleScheme want;
  };
  const Color autoc = Color::automatic();
  // As the cell tests below show, the colours are, in order: header text, header fill, banded body
  // fill, other body fill, line under the header and line over the total. An empty optional means
  // that nothing is drawn. Cases seven or fourteen numbers apart share a theme slot: Medium2 and
  // Medium9 use slot 4, Medium1 and Medium15 slot 1. The empty name gives the same scheme as
  // Medium2.
  const std::vector<Case> cases = {
      {"TableStyleMedium2", {th(0, 0), th(4, 0), th(4, 800), Opt(), Opt(), th(4, 0), true}},
      {"TableStyleMedium9", {th(0, 0), th(4, 0), th(4, 800), Opt(), th(4, 400), th(4, 0), true}},
      {"TableStyleMedium1", {th(0, 0), th(1, 0), th(0, -33), Opt(), Opt(), th(1, 0), true}},
      {"TableStyleMedium15", {th(0, 0), th(1, 0), th(0, -33), Opt(), th(1, 400), th(1, 0), true}},
      {"TableStyleLight1", {th(1, -250), Opt(), th(0, -33), Opt(), th(1, 0), th(1, 0), true}},
      {"TableStyleLight7", {th(9, -250), Opt(), th(9, 800), Opt(), th(9, 0), th(9, 0), true}},
      {"TableStyleLight8", {autoc, Opt(), th(0, -33), Opt(), th(1, 0), th(1, 0), true}},
      {"TableStyleDark2", {th(0, 0), th(1, 0), th(4, -250), th(4, 0), Opt(), th(0, 0), true}},
      {"TableStyleDark8", {th(0, 0), th(1, 0), th(1, -250), th(1, 0), Opt(), th(0, 0), true}},
      {"", {th(0, 0), th(4, 0), th(4, 800), Opt(), Opt(), th(4, 0), true}},
  };
  for (const Case& c : cases) EXPECT_EQ(table_style_scheme(c.name), c.want) << c.name;
}

// A table over B2:E7: header row 2, body rows 3 to 6, total row 7.
struct StyledTableFixture {
  model::Workbook wb = model::new_workbook_model();
  model::Table table;

  StyledTableFixture() {
    table.name = "T";
    table.range = rr("B2:E7");
    table.header_row = true;
    table.totals_row = true;
    table.banded_rows = true;
    table.style = "TableStyleMedium2";
  }
  // The format is worked out anew from the current workbook and table on each call, so a test may
  // change either between two reads.
  model::Style at_cell(std::string_view a1) const {
    const core::CellRef c = at(a1);
    return table_style_cell_format(wb, 0, table, c.row, c.col);
  }
  // The style is interned in the workbook first because the cell refers to it by index.
  void style_cell(std::string_view a1, const model::Style& s) {
    testcells::put(wb, 0, a1, testcells::number(1, testcells::intern(wb, s)));
  }
};

std::optional<Color> solid_fill(const model::Style& s) {
  // No pattern at all maps to nullopt, so comparing with nullopt proves that the cell is unfilled.
  // The expectations below report a pattern other than solid, or a background that is not
  // automatic, without ending the test.
  if (s.fill.pattern == PatternType::None) return std::nullopt;
  EXPECT_EQ(s.fill.pattern, PatternType::Solid);
  EXPECT_TRUE(s.fill.bg.is_auto());
  return s.fill.fg;
}

TEST(TableStyleCellFormat, Medium2HeaderBandsAndTotal) {
  StyledTableFixture f;
  const model::Style header = f.at_cell("C2");
  EXPECT_EQ(solid_fill(header), th(4, 0));
  EXPECT_EQ(header.font.color, th(0, 0));
  EXPECT_TRUE(header.font.bold);
  EXPECT_EQ(header.borders.bottom.style, BorderStyle::None);

  // Bands count from the first body row: rows 3 and 5 have offsets 0 and 2 and are filled, rows 4
  // and 6 have offsets 1 and 3 and are not.
  EXPECT_EQ(solid_fill(f.at_cell("C3")), th(4, 800));  // data offset 0
  EXPECT_EQ(solid_fill(f.at_cell("C4")), std::nullopt);
  EXPECT_EQ(solid_fill(f.at_cell("C5")), th(4, 800));
  EXPECT_EQ(solid_fill(f.at_cell("E6")), std::nullopt);
  EXPECT_FALSE(f.at_cell("C3").font.bold);
  EXPECT_TRUE(f.at_cell("C3").font.color.is_auto());

  const model::Style total = f.at_cell("D7");
  EXPECT_TRUE(total.font.bold);
  EXPECT_EQ(total.borders.top, (model::BorderLine{BorderStyle::Double, th(4, 0)}));
  // Row 7 would have offset 4, and so a band, if it counted as body; the total row must stay out
  // of the banding.
  EXPECT_EQ(solid_fill(total), std::nullopt);
  EXPECT_EQ(total.borders.bottom.style, BorderStyle::None);
}

TEST(TableStyleCellFormat, Medium9AddsHeaderBorder) {
  StyledTableFixture f;
  f.table.style = "TableStyleMedium9";
  const model::Style header = f.at_cell("B2");
  EXPECT_EQ(header.borders.bottom, (model::BorderLine{BorderStyle::Thin, th(4, 400)}));
  EXPECT_EQ(solid_fill(header), th(4, 0));
  // Only Light styles close the last body row.
  f.table.totals_row = false;
  EXPECT_EQ(f.at_cell("B7").borders.bottom.style, BorderStyle::None);
}

TEST(TableStyleCellFormat, Light1AndLight8) {
  StyledTableFixture f;
  f.table.style = "TableStyleLight1";
  // Without a total row, row 7 becomes the last body row, which the closing-line checks on C7 and
  // C6 depend on.
  f.table.totals_row = false;
  const model::Style header = f.at_cell("B2");
  EXPECT_EQ(solid_fill(header), std::nullopt);
  EXPECT_TRUE(header.font.bold);
  EXPECT_EQ(header.font.color, th(1, -250));
  EXPECT_EQ(header.borders.bottom, (model::BorderLine{BorderStyle::Thin, th(1, 0)}));
  EXPECT_EQ(solid_fill(f.at_cell("B3")), th(0, -33));
  EXPECT_EQ(solid_fill(f.at_cell("B4")), std::nullopt);
  // The last body row gets the closing line; the rows above do not.
  EXPECT_EQ(f.at_cell("C7").borders.bottom, (model::BorderLine{BorderStyle::Thin, th(1, 0)}));
  EXPECT_EQ(f.at_cell("C6").borders.bottom.style, BorderStyle::None);

  f.table.style = "TableStyleLight8";
  EXPECT_TRUE(f.at_cell("B2").font.color.is_auto());
  EXPECT_TRUE(f.at_cell("B2").font.bold);
  EXPECT_EQ(f.at_cell("B2").borders.bottom, (model::BorderLine{BorderStyle::Thin, th(1, 0)}));

  // With a total row, the last row is the total cell and keeps its double line only.
  f.table.totals_row = true;
  const model::Style total = f.at_cell("C7");
  EXPECT_EQ(total.borders.bottom.style, BorderStyle::None);
  EXPECT_EQ(total.borders.top, (model::BorderLine{BorderStyle::Double, th(1, 0)}));
}

TEST(TableStyleCellFormat, Dark2) {
  StyledTableFixture f;
  f.table.style = "TableStyleDark2";
  const model::Style header = f.at_cell("B2");
  EXPECT_EQ(solid_fill(header), th(1, 0));
  EXPECT_EQ(header.font.color, th(0, 0));
  EXPECT_EQ(solid_fill(f.at_cell("B3")), th(4, -250));
  // Dark styles fill the rows between the bands too, so an odd offset gives the second body colour
  // here instead of no fill.
  EXPECT_EQ(solid_fill(f.at_cell("B4")), th(4, 0));
  EXPECT_EQ(f.at_cell("B3").font.color, th(0, 0));
  EXPECT_EQ(f.at_cell("B4").font.color, th(0, 0));
  const model::Style total = f.at_cell("B7");
  EXPECT_EQ(total.borders.top, (model::BorderLine{BorderStyle::Double, th(0, 0)}));
  EXPECT_EQ(total.font.color, th(0, 0));

  // A cell's own font colour stays.
  model::Style red = model::style_default();
  red.font.color = Color::from_rgb(0xFF0000);
  f.style_cell("C4", red);
  EXPECT_EQ(f.at_cell("C4").font.color, Color::from_rgb(0xFF0000));

  // Without the prefix the colours are Dark but the text keeps its colour.
  f.table.style = "Dark2";
  EXPECT_EQ(solid_fill(f.at_cell("B4")), th(4, 0));
  EXPECT_TRUE(f.at_cell("B4").font.color.is_auto());
}

TEST(TableStyleCellFormat, OwnFillWinsEverywhere) {
  StyledTableFixture f;
  model::Style yellow = model::style_default();
  yellow.fill = {PatternType::Solid, Color::from_rgb(0xFFFF00), Color::automatic()};
  // These cells cover the header, a banded row, an unbanded row and the total row, so a style fill
  // that overrode the cell's own in one of those places would show up.
  for (const char* cell : {"B2", "C3", "C4", "D7"}) f.style_cell(cell, yellow);
  for (const char* name : {"TableStyleMedium2", "TableStyleLight1", "TableStyleDark2", "TableStyleMedium9"}) {
    f.table.style = name;
    for (const char* cell : {"B2", "C3", "C4", "D7"})
      EXPECT_EQ(f.at_cell(cell).fill, yellow.fill) << name << " " << cell;
  }
}

TEST(TableStyleCellFormat, BandedRowsAndColumnsTogether) {
  StyledTableFixture f;
  f.table.banded_cols = true;
  f.table.style = "TableStyleDark2";
  // With both bandings on, a body cell takes the band colour when its row offset or its column
  // offset is even. B4 has row offset 1 but column offset 0, so it is banded; C4 is odd in both,
  // so it is plain.
  const Color band = th(4, -250), plain = th(4, 0);
  // Row 3 (offset 0) is banded across the whole row; row 4 alternates by column.
  for (const char* cell : {"B3", "C3", "D3", "E3", "B5", "C5"})
    EXPECT_EQ(solid_fill(f.at_cell(cell)), band) << cell;
  EXPECT_EQ(solid_fill(f.at_cell("B4")), band);
  EXPECT_EQ(solid_fill(f.at_cell("C4")), plain);
  EXPECT_EQ(solid_fill(f.at_cell("D4")), band);
  EXPECT_EQ(solid_fill(f.at_cell("E4")), plain);

  // Now the column alone decides: C3 has column offset 1 and turns plain although its row offset
  // is 0, while D3 has column offset 2 and stays banded.
  f.table.banded_rows = false;
  EXPECT_EQ(solid_fill(f.at_cell("C3")), plain);
  EXPECT_EQ(solid_fill(f.at_cell("D3")), band);
}

TEST(TableStyleCellFormat, WithoutHeaderRowFirstRowIsBody) {
  StyledTableFixture f;
  f.table.header_row = false;
  const model::Style first = f.at_cell("B2");
  EXPECT_EQ(solid_fill(first), th(4, 800));  // data offset 0
  EXPECT_FALSE(first.font.bold);
  EXPECT_TRUE(first.font.color.is_auto());
  // The first body row is now row 2, so row 3 moves to offset 1 and loses the fill it has under a
  // header row.
  EXPECT_EQ(solid_fill(f.at_cell("B3")), std::nullopt);
}

TEST(TableStyleCellFormat, FirstAndLastColumnBold) {
  StyledTableFixture f;
  f.table.first_col = true;
  f.table.last_col = true;
  // Row 4 is a body row, which this style leaves unbolded, so the bold in B and E comes from the
  // column flags alone.
  EXPECT_TRUE(f.at_cell("B4").font.bold);
  EXPECT_FALSE(f.at_cell("C4").font.bold);
  EXPECT_TRUE(f.at_cell("E4").font.bold);
}

TEST(TableStyleCellFormat, BaseFormatFromRowColumnAndMissingSheet) {
  StyledTableFixture f;
  model::Style italic = model::style_default();
  italic.font.italic = true;
  italic.num_fmt = core::SharedText("0.00");
  const uint32_t idx = testcells::intern(f.wb, italic);
  // Rows are keyed from zero, hence 3. No cell is put at C4, so its base format has to come from
  // this row style.
  model::make_sheet_mut(f.wb.sheets[0]).rows.mut().entry(3).style = idx;  // row 4
  const model::Style s = f.at_cell("C4");
  EXPECT_TRUE(s.font.italic);
  EXPECT_EQ(std::string_view(s.num_fmt), "0.00");

  // An index beyond the table reads as the first style.
  testcells::put(f.wb, 0, "D4", testcells::number(1, 999));
  EXPECT_FALSE(f.at_cell("D4").font.italic);

  // Without a sheet the base is the default cell style.
  const core::CellRef c = at("C2");
  // The workbook has a single sheet, so index 7 finds none; the header fill is still laid over the
  // default style.
  const model::Style none = table_style_cell_format(f.wb, 7, f.table, c.row, c.col);
  EXPECT_EQ(none.font.name, "Calibri");
  EXPECT_EQ(none.font.size, 11.0f);
  EXPECT_EQ(solid_fill(none), th(4, 0));
}

}  // namespace
