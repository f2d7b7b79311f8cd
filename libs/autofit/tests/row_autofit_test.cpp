/*
 * Checks the width estimate, the wrapped line count and the stored row heights against each other
 * and against worked numbers. Each row test builds a fresh workbook, places cells directly in its
 * first sheet, runs the autofit and reads the row entry back. A missing size stands for the
 * default height, so many expectations are "no value" rather than a number. The expected heights
 * assume the new workbook's defaults: an 11 point font, rows of 20 pixels and columns that leave
 * 58 pixels for text.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "autofit/row_autofit.h"
#include "autofit/text_width.h"
#include "model/formula_tree.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "model/workbook.h"

namespace {

struct Fixture {
  model::Workbook wb = model::new_workbook_model();

  // Goes through make_sheet_mut on each call, so tests ask again for the sheet instead of keeping
  // a reference that a later copy could leave behind.
  model::Sheet& sheet() { return model::make_sheet_mut(wb.sheets[0]); }
  uint32_t style(float size, bool wrap = false, bool bold = false) {
    model::Style s = model::style_default();
    s.font.size = size;
    s.font.bold = bold;
    s.align.wrap = wrap;
    return model::intern_style(wb.styles.mut(), s);
  }
  void text(uint32_t row, uint32_t col, std::string_view t, uint32_t style = 0) {
    model::sheet_set_cell(sheet(), row, col, model::Cell{core::Value::text(t), nullptr, style});
  }
  const model::LineInfo* row(uint32_t r) const { return wb.sheets[0]->rows->find(r); }
  // Gives no value both for a row without an entry and for an entry without a size; tests that
  // must tell these apart use row() as well.
  std::optional<float> height(uint32_t r) const {
    const model::LineInfo* info = row(r);
    return info ? info->size : std::nullopt;
  }
};

}  // namespace

TEST(TextWidth, CharacterTable) {
  // M is 0.85 em and i is 0.28, so 10 points give 1.13 * 10 * 96 / 72 = 15.07 pixels.
  EXPECT_FLOAT_EQ(autofit::estimate_text_width("Mi", 10, false), (0.85f + 0.28f) * 10 * 96 / 72);
  EXPECT_FLOAT_EQ(autofit::estimate_text_width("Mi", 10, true), (0.85f + 0.28f) * 10 * 1.07f * 96 / 72);
  EXPECT_FLOAT_EQ(autofit::estimate_text_width("\xC3\xA9", 12, false), 1.0f * 12 * 96 / 72);  // é counts 1.0
  EXPECT_FLOAT_EQ(autofit::estimate_text_width("A0a ", 12, false),
                  (0.65f + 0.56f + 0.52f + 0.38f) * 12 * 96 / 72);
  EXPECT_FLOAT_EQ(autofit::estimate_text_width("", 12, false), 0.0f);
  // A column of the three letters abc at 11 points needs 29 pixels.
  EXPECT_EQ(std::ceil(6 + autofit::estimate_text_width("abc", 11, false)), 29);
  // Malformed bytes still advance and count.
  EXPECT_GT(autofit::estimate_text_width("\xFF\xFE", 10, false), 0.0f);
}

TEST(RowAutofit, LineBreaksGrowAndShrinkTheRow) {
  Fixture f;
  f.text(0, 0, "a\nb");
  autofit::autofit_row_height(f.wb, 0, 0);
  ASSERT_TRUE(f.height(0));
  EXPECT_EQ(*f.height(0), 41.0f);  // ceil(11 * 96/72 * 1.22 * 2 + 5)

  // The same row now holds one line, so the size stored a moment ago has to be cleared, not merely
  // left unraised.
  f.text(0, 0, "ab");
  autofit::autofit_row_height(f.wb, 0, 0);
  EXPECT_EQ(f.row(0), nullptr);  // back to the default, entry gone
}

TEST(RowAutofit, HeightsByCase) {
  struct Case {
    const char* what;
    float font;
    bool wrap;
    std::string text;
    std::optional<float> expected;
  };
  // 200 letters at 0.52 em and 11 points are about 1525 pixels, or 27 lines of 58. That needs 489
  // pixels, which stays below the cap of 546, so the case tests wrapping and not the cap.
  const std::string long_line(200, 'a');
  const Case cases[] = {
      {"plain short text", 11, false, "abc", std::nullopt},
      {"final line feed adds no line", 11, false, "abc\n", std::nullopt},
      {"three lines", 11, false, "a\nb\nc", std::ceil(11.0f * 96 / 72 * 1.22f * 3 + 5)},
      {"CRLF lines", 11, false, "a\r\nb", 41.0f},
      {"larger font", 20, false, "x", std::max(std::round(20 * 1.8f), 20.0f * 20 / 11)},
      {"huge font is capped", 400, false, "x", 546.0f},
      {"wrapped long line", 11, true, long_line,
       std::ceil(11.0f * 96 / 72 * 1.22f *
                     std::ceil(autofit::estimate_text_width(long_line, 11, false) / 58.0f) +
                 5)},
      {"wrapped short line", 11, true, "abc", std::nullopt},
      {"within half a pixel of the default", 11.2f, false, "x", std::nullopt},
  };
  for (const Case& c : cases) {
    Fixture f;
    // Row 3 and column 1 are used so that a mix-up of row and column, or a fixed index 0, would
    // show.
    f.text(3, 1, c.text, f.style(c.font, c.wrap));
    autofit::autofit_row_height(f.wb, 0, 3);
    EXPECT_EQ(f.height(3), c.expected) << c.what;
  }
}

TEST(RowAutofit, UserHeightsAndFlagsSurvive) {
  Fixture f;
  f.text(0, 0, "a\nb\nc\nd");
  // The last field sets custom. Four lines would ask for 77 pixels, so a height still at 12 proves
  // the row was left alone.
  f.sheet().rows.mut().entry(0) = model::LineInfo{12.0f, false, 0, false, std::nullopt, true};
  autofit::autofit_row_height(f.wb, 0, 0);
  EXPECT_EQ(f.height(0), 12.0f);  // custom: kept whatever the cells hold

  f.text(1, 0, "a\nb");
  // Only the hidden flag is set, with custom left off, so the row is still measured; the flag must
  // come through the change of size.
  f.sheet().rows.mut().entry(1).hidden = true;
  autofit::autofit_row_height(f.wb, 0, 1);
  ASSERT_NE(f.row(1), nullptr);
  EXPECT_TRUE(f.row(1)->hidden);
  EXPECT_EQ(f.height(1), 41.0f);

  f.text(1, 0, "b");
  autofit::autofit_row_height(f.wb, 0, 1);
  ASSERT_NE(f.row(1), nullptr);  // still hidden, so the entry stays
  EXPECT_EQ(f.height(1), std::nullopt);
}

TEST(RowAutofit, EmptyCellsCountOnlyForLargerFonts) {
  Fixture f;
  // At 30 points the base height is the larger of 54 and 20 * 30 / 11 = 54.5, even though the cell
  // has no text.
  model::sheet_set_cell(f.sheet(), 0, 0, model::Cell{core::Value(), nullptr, f.style(30)});
  autofit::autofit_row_height(f.wb, 0, 0);
  EXPECT_EQ(f.height(0), std::max(std::round(30 * 1.8f), 20.0f * 30 / 11));

  // Wrap gets this cell past the first scan, but the measuring loop skips it because it is empty
  // and its font is no larger than the default.
  model::sheet_set_cell(f.sheet(), 1, 0, model::Cell{core::Value(), nullptr, f.style(11, true)});
  autofit::autofit_row_height(f.wb, 0, 1);
  EXPECT_EQ(f.row(1), nullptr);
}

TEST(RowAutofit, WrapUsesTheColumnWidth) {
  Fixture f;
  const std::string text(40, 'a');
  const uint32_t wrap = f.style(11, true);
  // One text in three columns, each in a row of its own, so that only the column width differs.
  // The text is about 305 pixels wide: 6 lines in the default column, one line in the 394 pixels
  // that a width of 400 leaves, and 306 lines at the 1 pixel left by the hidden column, which the
  // cap cuts to 546.
  f.text(0, 0, text, wrap);
  f.text(1, 1, text, wrap);
  f.text(2, 2, text, wrap);
  f.sheet().cols.mut().entry(1).size = 400.0f;  // wide enough for one line
  f.sheet().cols.mut().entry(2).hidden = true;  // width 0: every line costs ceil(w / 1)
  for (uint32_t r = 0; r < 3; ++r) autofit::autofit_row_height(f.wb, 0, r);
  const float w = autofit::estimate_text_width(text, 11, false);
  EXPECT_EQ(f.height(0), std::ceil(11.0f * 96 / 72 * 1.22f * std::ceil(w / 58.0f) + 5));
  EXPECT_EQ(f.height(1), std::nullopt);
  EXPECT_EQ(f.height(2), std::min(546.0f, std::ceil(11.0f * 96 / 72 * 1.22f * std::ceil(w / 1.0f) + 5)));
}

// CJK text wraps between any two characters but never inside one: in a
// default column (58 pixels for text) a line of 11-point kanji holds three
// of them, not the 3.95 their widths add up to, and a word of other letters
// moves whole to the next line.
TEST(RowAutofit, WrappedCjkTextCountsWholeCharactersALine) {
  const std::string kanji = "\xE6\x9C\xAC";  // 本, one em wide
  auto repeated = [](const std::string& s, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    const char* what;
    std::string text;
    float lines;
  };
  // One kanji is 14.67 pixels at 11 points, so three take 44 of the 58. "PC" adds 19.1 and no
  // longer fits beside them. "Notebook" is 60.9 pixels, wider than a whole line, so it takes two
  // lines after the one with the kanji.
  const Case cases[] = {
      {"57 kanji, three a line", repeated(kanji, 57), 19},
      {"three kanji fill one line", repeated(kanji, 3), 1},
      {"four kanji take two", repeated(kanji, 4), 2},
      {"a word after three kanji moves whole to the next line", repeated(kanji, 3) + "PC", 2},
      {"a word wider than a line is cut after the kanji's line", repeated(kanji, 2) + "Notebook", 3},
      // 東京 / 都。大 / 阪府、 / 京都 / 府。 as the grid and the page break it
      {"a line never begins with 。 or 、, which take the kanji before them along",
       "\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD\xE3\x80\x82\xE5\xA4\xA7\xE9\x98\xAA"
       "\xE5\xBA\x9C\xE3\x80\x81\xE4\xBA\xAC\xE9\x83\xBD\xE5\xBA\x9C\xE3\x80\x82",
       5},
  };
  for (const Case& c : cases) {
    // The line count is checked on its own first, so a failure shows whether the breaking or the
    // height formula is off.
    EXPECT_EQ(autofit::estimate_wrapped_lines(c.text, 11, false, 58), c.lines) << c.what;
    Fixture f;
    f.text(0, 0, c.text, f.style(11, true));
    autofit::autofit_row_height(f.wb, 0, 0);
    const float want = c.lines > 1 ? std::ceil(11.0f * 96 / 72 * 1.22f * c.lines + 5) : 0;
    if (c.lines > 1)
      EXPECT_EQ(f.height(0), want) << c.what;
    else
      EXPECT_EQ(f.height(0), std::nullopt) << c.what;
  }
  // Text of Latin letters only keeps the estimate of its whole width.
  const std::string latin(40, 'a');
  EXPECT_EQ(autofit::estimate_wrapped_lines(latin, 11, false, 58),
            std::ceil(autofit::estimate_text_width(latin, 11, false) / 58));
}

TEST(RowAutofit, ShownFormulasAreMeasured) {
  Fixture f;
  model::Formula formula = model::formula_from_text("=\"a\"&CHAR(10)&\"b\"");
  // The stored value has a line feed, while the formula's own text only spells CHAR(10). The two
  // therefore differ in line count, and the height tells which one was measured.
  model::sheet_set_cell(f.sheet(), 0, 0,
                        model::Cell{core::Value::text("a\nb"), model::make_formula(formula), 0});
  autofit::autofit_row_height(f.wb, 0, 0);
  EXPECT_EQ(f.height(0), 41.0f);  // the value's two lines
  f.sheet().show_formulas = true;
  autofit::autofit_row_height(f.wb, 0, 0);
  EXPECT_EQ(f.height(0), std::nullopt);  // the formula text is one short line
}

TEST(RowAutofit, NoWriteWhenNothingChanges) {
  Fixture f;
  f.text(0, 0, "plain");
  // The copy shares its sheets with the original until one is written, so a sheet still shared
  // afterwards proves that nothing was stored.
  model::Workbook copy = f.wb;
  autofit::autofit_row_height(copy, 0, 0);
  EXPECT_TRUE(copy.sheets[0].shares_with(f.wb.sheets[0]));
  autofit::autofit_row_height(copy, 7, 0);  // no such sheet: ignored
}
