// The small list-to-list routines of the sort, the fill and the scenario store.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cell_fixture.h"
#include "engine/fill/source_routines.h"
#include "engine/scenario_quoted_text.h"
#include "engine/sort_routines.h"
#include "model/sheet_geometry.h"
#include "model/theme.h"

using namespace testcells;

TEST(SourceRoutines, CustomListPositionsMatchWholeTextsIgnoringAsciiCase) {
  // The list has "Mon" at 0 and "mon" at 4, which are equal once case is ignored, and the first
  // one wins. "Mo" shows that a mere beginning does not match, and the empty text matches nothing.
  const std::vector<std::string> list = {"Mon", "Tue", "Wed", "Ärger", "mon"};
  const std::vector<std::string_view> texts = {"mon", "Mo", "WED", "ärger", "ÄRGER", "Ärger", ""};
  const auto got = engine::custom_list_positions(texts, list);
  // Only ASCII letters fold: "ärger" misses "Ärger", "ÄRGER" finds it.
  const std::vector<std::optional<size_t>> want = {0, std::nullopt, 2, std::nullopt, 3, 3, std::nullopt};
  EXPECT_EQ(got, want);
}

// Names are cut to three bytes if a character starts right after them. In the last name "é" begins
// at the fourth byte, so the cut leaves "Jun". Names of three bytes or fewer stay as they are.
TEST(SourceRoutines, AbbreviateNamesCutsOnlyAtACharacterStart) {
  const std::vector<std::string_view> names = {"September", "May",  "Mon",        "Ab",
                                               "Maéxy",     "Mäxz", "Jun\xC3\xA9"};
  // "Maéxy": the fourth byte is the second byte of "é", so the name stays
  // whole; "Mäxz" cuts after "ä", its first three bytes.
  const std::vector<std::string> want = {"Sep", "May", "Mon", "Ab", "Maéxy", "Mä", "Jun"};
  EXPECT_EQ(engine::abbreviate_names(names), want);
}

TEST(SourceRoutines, SourceValuesAndPerSourcePlans) {
  model::Workbook wb = model::new_workbook_model();
  const uint32_t date_style = format_style(wb, "yyyy-mm-dd");
  // The results are matched to these items by index, so the item with nothing stored must still
  // yield an entry, an empty value and no series, or the later ones would shift.
  std::vector<engine::FillSourceItem> items = {
      {0, 0, number(7)},                  // General: copied
      {1, 0, number(45000, date_style)},  // a date: steps by a day
      {2, 0, std::nullopt},               // nothing stored
      {3, 0, text("Item 4")},
      {4, 0, number(1, 999)},  // an index past the table reads style 0
  };
  const auto values = engine::collect_source_values(items);
  ASSERT_EQ(values.size(), 5u);
  EXPECT_EQ(values[0], core::Value::number(7));
  EXPECT_TRUE(values[2].is_empty());
  EXPECT_EQ(values[3], core::Value::text("Item 4"));

  const auto plans = engine::fill_series_per_source(items, {}, wb.date_system, *wb.styles);
  ASSERT_EQ(plans.size(), 5u);
  // The empty alternative of the variant means that the source has no series and is copied.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(plans[0]));
  // The alternative is asserted first because std::get throws on any other one, which would end
  // the test before its remaining checks.
  ASSERT_TRUE(std::holds_alternative<engine::LinearSeries>(plans[1]));
  EXPECT_EQ(std::get<engine::LinearSeries>(plans[1]).step, 1);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(plans[2]));
  ASSERT_TRUE(std::holds_alternative<engine::TextNumberSeries>(plans[3]));
  // The series continues from the number at the end of the text, the 4 of "Item 4".
  EXPECT_EQ(std::get<engine::TextNumberSeries>(plans[3]).last, 4);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(plans[4]));
}

TEST(SortRoutines, KeyValuesAndColourKeys) {
  model::Workbook wb = model::new_workbook_model();
  model::Style filled = model::style_default();
  // The fill takes its colour from the theme and the font has a direct RGB colour, so the two
  // colour keys cover both ways to name a colour.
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

  const std::vector<engine::SortKey> keys = {{1, "cellColor"}, {1, "fontColor"}, {1, "values"}};
  const core::RangeRef range = rr("A3:C5");
  auto line0 = engine::sort_key_values(keys, 0, range, false, *wb.sheets[0], *wb.styles, *wb.theme);
  ASSERT_EQ(line0.size(), 3u);
  EXPECT_EQ(line0[0].value, core::Value::number(5));
  // The theme colour has to come back resolved to the RGB number of this workbook's theme.
  EXPECT_EQ(line0[0].color, int32_t(wb.theme->colors[model::kThemeAccent1]));
  EXPECT_EQ(line0[1].color, 0x00FF00);
  // A key that sorts by values leaves the colour at 0, whereas a colour key that finds no colour
  // set gives -1, as the plain B4 shows.
  EXPECT_EQ(line0[2].color, 0);
  auto line1 = engine::sort_key_values(keys, 1, range, false, *wb.sheets[0], *wb.styles, *wb.theme);
  EXPECT_EQ(line1[0].value, core::Value::text("x"));
  EXPECT_EQ(line1[0].color, -1);
  EXPECT_EQ(line1[1].color, -1);
  auto line2 = engine::sort_key_values(keys, 2, range, false, *wb.sheets[0], *wb.styles, *wb.theme);
  EXPECT_EQ(line2[0].color, -1);

  // Left to right: the key names a row and the line a column.
  const std::vector<engine::SortKey> row_key = {{2, "values"}};
  auto across = engine::sort_key_values(row_key, 1, rr("A3:C5"), true, *wb.sheets[0], *wb.styles, *wb.theme);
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
  // A negative size and one that is not a number both count as 0, so the far corner falls on the
  // anchor's own cell.
  model::Anchor negative = at_b2;
  negative.width = -10;
  negative.height = NAN;
  model::Anchor inside = at_b2;
  // The anchor starts 10 into column B and is one default column wide, so it ends 10 into C. Its
  // height of 5 stays within row 2.
  inside.dx = 10;
  inside.width = float(sheet.default_col_width);  // ends 10 into C
  inside.height = 5;
  model::Anchor beyond;
  // Index 16,383 is the last column of a sheet. An anchor far wider than that column must stay in
  // it and keep an offset, and not run on to a column that does not exist.
  beyond.cell = core::CellRef{0, 16'383};
  beyond.width = 1e6f;
  for (const Case& c : std::initializer_list<Case>{
           {at_b2, at("B2"), 0, 0},
           {negative, at("B2"), 0, 0},
           {inside, at("C2"), 10, 5},
       }) {
    auto got = engine::anchors_from_positions(std::span(&c.anchor, 1), sheet);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].cell, c.cell);
    EXPECT_EQ(got[0].dx, c.dx);
    EXPECT_EQ(got[0].dy, c.dy);
  }
  auto far = engine::anchors_from_positions(std::span(&beyond, 1), sheet);
  EXPECT_EQ(far[0].cell.col, 16'383u);
  EXPECT_GT(far[0].dx, 0);
}

TEST(ScenarioPieces, CutsByCharactersAndDoublesQuotes) {
  const std::string long_text(600, 'a');
  auto pieces = engine::quoted_text_pieces(long_text, 250);
  // 600 characters in pieces of 250 make 250, 250 and 100. The surrounding quotes are not counted
  // in the limit.
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0], "\"" + std::string(250, 'a') + "\"");
  EXPECT_EQ(pieces[2], "\"" + std::string(100, 'a') + "\"");

  auto json_piece = engine::quoted_text_pieces(R"({"a":"b"})", 250);
  ASSERT_EQ(json_piece.size(), 1u);
  // Each quote inside the text is doubled, and one more pair goes around the piece, as in a
  // formula's text literal.
  EXPECT_EQ(json_piece[0], R"("{""a"":""b""}")");

  // An empty text gives no pieces at all, not a single pair of quotes, so a caller has to expect
  // an empty list.
  EXPECT_TRUE(engine::quoted_text_pieces("", 250).empty());
  // Characters, not bytes: three two-byte letters cut two and one.
  auto wide = engine::quoted_text_pieces("äöü", 2);
  ASSERT_EQ(wide.size(), 2u);
  EXPECT_EQ(wide[0], "\"äö\"");
  EXPECT_EQ(wide[1], "\"ü\"");
}
