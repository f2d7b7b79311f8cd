/*
 * Checks where laid-out text is broken into rows, and how rows are then cut short, aligned,
 * justified and given their heights. Nearly every test builds a TextJob, lays it out with the
 * default fonts at scale 1 and reads the rows of the Galley. Wrap widths are mostly measured first
 * by laying out a piece of the text unwrapped, so the cases don't depend on the font's exact
 * advances. Two tests compare whole rows between layouts, to show that paragraphs and elision
 * don't disturb other rows.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "painter/layout.h"
#include "text_support.h"

namespace painter {
namespace row_breaking_test {

using testing::default_fonts;
using testing::format;
using testing::row_text;
using testing::simple_job;

std::vector<std::string> rows_of(const Galley& g) {
  std::vector<std::string> out;
  for (const RowPlacement& r : g.rows) out.push_back(row_text(*r.row));
  return out;
}

// The width of a text laid out without a wrap width. It reads the first row alone, so the text
// must not contain a newline.
float width_of(FontSystem& fonts, const std::string& s) {
  return layout_text(fonts, 1, simple_job(s)).rows[0].row->size.x;
}

TEST(RowBreaking, CandidateTable) {
  auto fonts = default_fonts();
  // Where first_row is shorter than fits, the row went back to an earlier break candidate. In the
  // NBSP case there is none, so the word is cut at the last glyph that fits.
  struct Case {
    std::string text;
    std::string fits;  // the longest start of the text that fits the wrap width
    std::string first_row;
  } cases[] = {
      {"hello world", "hello wor", "hello "},
      {"well-known", "well-kno", "well-"},
      {"example.com/path", "example.com/pa", "example.com/"},
      {"ab\u00A0cd ef", "ab\u00A0c", "ab\u00A0c"},  // NBSP is no space candidate
      {"\u65E5\u672C\u8A9E", "\u65E5\u672C", "\u65E5\u672C"},
      {"\u65E5\u672C\u3002", "\u65E5\u672C", "\u65E5"},        // no row starts with "。" after CJK
      {"\u65E5\u672C\u30FC", "\u65E5\u672C", "\u65E5\u672C"},  // "ー" is CJK: before-CJK allows it
      {"abc\u65E5", "abc", "abc"},                             // Latin may break before CJK
  };
  for (const Case& c : cases) {
    // Whole-pixel glyph positions may add up to a pixel to the measured width.
    float w = width_of(*fonts, c.fits) + 0.5f;
    Galley g = layout_text(*fonts, 1, simple_job(c.text, w));
    // Stops before the rows are read, and shows that the width really forced a break.
    ASSERT_GE(g.rows.size(), 2u) << c.text;
    EXPECT_EQ(row_text(*g.rows[0].row), c.first_row) << c.text;
  }
}

TEST(RowBreaking, ZeroWidthGivesOneGlyphPerRow) {
  auto fonts = default_fonts();
  auto job = std::make_shared<TextJob>(*simple_job("abc", 0));
  job->snap_to_ui_grid = false;
  Galley g = layout_text(*fonts, 1, job);
  // A row takes at least one glyph even when nothing fits; without that, the layout could not move
  // on.
  EXPECT_EQ(rows_of(g), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(RowBreaking, RowLimitAndElision) {
  auto fonts = default_fonts();
  auto job = std::make_shared<TextJob>(*simple_job("a\nb"));
  job->wrap.row_limit = 1;
  Galley g = layout_text(*fonts, 1, job);
  EXPECT_TRUE(g.elided);
  // The first paragraph fits whole, but it still gets the ellipsis because the second one was
  // dropped.
  EXPECT_EQ(rows_of(g), (std::vector<std::string>{"a\u2026"}));

  // Inside a wrapped paragraph the ellipsis replaces what no longer fits.
  auto wrapped = std::make_shared<TextJob>(*simple_job("aaaa bbbb cccc", width_of(*fonts, "aaaa bb")));
  wrapped->wrap.row_limit = 1;
  Galley w = layout_text(*fonts, 1, wrapped);
  ASSERT_EQ(w.rows.size(), 1u);
  EXPECT_TRUE(w.elided);
  EXPECT_EQ(row_text(*w.rows[0].row).substr(0, 4), "aaaa");
  // The ellipsis has to fit as well, so glyphs give way to it; the half pixel is the same
  // allowance for rounded positions as above.
  EXPECT_LE(w.rows[0].row->size.x, width_of(*fonts, "aaaa bb") + 0.5f);

  auto no_char = std::make_shared<TextJob>(*job);
  no_char->wrap.elision_char.reset();
  // Without an elision character the rows are cut at the limit and nothing is added.
  EXPECT_EQ(rows_of(layout_text(*fonts, 1, no_char)), (std::vector<std::string>{"a"}));
}

// Same glyphs, positions and quads, row-local.
void expect_same_row(const GalleyRow& a, const GalleyRow& b, const std::string& what) {
  // Counts are compared first because the loops index b by the size of a. A failed ASSERT leaves
  // just this helper, so the calling test goes on to its next row.
  ASSERT_EQ(a.glyphs.size(), b.glyphs.size()) << what;
  for (size_t i = 0; i < a.glyphs.size(); ++i) {
    EXPECT_EQ(a.glyphs[i].ch, b.glyphs[i].ch) << what << " glyph " << i;
    EXPECT_EQ(a.glyphs[i].pos, b.glyphs[i].pos) << what << " glyph " << i;
    EXPECT_EQ(a.glyphs[i].advance, b.glyphs[i].advance) << what << " glyph " << i;
    EXPECT_EQ(a.glyphs[i].first_quad, b.glyphs[i].first_quad) << what << " glyph " << i;
  }
  EXPECT_EQ(a.size, b.size) << what;
  ASSERT_EQ(a.mesh.quads.size(), b.mesh.quads.size()) << what;
  for (size_t q = 0; q < a.mesh.quads.size(); ++q) {
    const RowQuad &x = a.mesh.quads[q], &y = b.mesh.quads[q];
    EXPECT_TRUE(x.top_left_x == y.top_left_x && x.bottom_right_x == y.bottom_right_x && x.top == y.top &&
                x.bottom == y.bottom && x.min_texel[0] == y.min_texel[0] && x.max_texel[1] == y.max_texel[1])
        << what << " quad " << q;
  }
}

TEST(RowBreaking, EachParagraphIsLaidOutAsIfAlone) {
  auto fonts = default_fonts();
  const std::vector<std::string> paragraphs = {"north revenue Q3 12.5%", "", "x", "Überweisung 净利润 pending",
                                               "=SUM(B2:B9) 2026-12-18 Apples"};
  struct Case {
    // The widths run from no wrapping to 1, where nearly every glyph gets its own row. Alignment
    // and justification are included since they move glyphs after the breaks are chosen.
    float wrap;
    AxisAlign align;
    bool justified;
  } cases[] = {{INFINITY, AxisAlign::Start, false},
               {60, AxisAlign::Start, false},
               {60, AxisAlign::Center, false},
               {45, AxisAlign::End, true},
               {1, AxisAlign::Start, false}};
  for (const Case& c : cases) {
    auto job_for = [&](const std::string& text) {
      auto job = std::make_shared<TextJob>(*simple_job(text, c.wrap));
      job->align = c.align;
      job->justified = c.justified;
      return job;
    };
    std::string joined;
    // The newline is left out while joined is empty, so the list must begin with a paragraph that
    // has text. The empty one in second place still gets its own newline.
    for (const std::string& p : paragraphs) joined += (joined.empty() ? "" : "\n") + p;
    Galley whole = layout_text(*fonts, 1, job_for(joined));
    size_t row = 0;
    for (const std::string& p : paragraphs) {
      Galley alone = layout_text(*fonts, 1, job_for(p));
      for (const RowPlacement& r : alone.rows) {
        ASSERT_LT(row, whole.rows.size()) << p;
        // Only x is compared, since y depends on the rows above in the joined text.
        EXPECT_EQ(whole.rows[row].pos.x, r.pos.x) << p;
        expect_same_row(*whole.rows[row].row, *r.row, p + " at width " + std::to_string(c.wrap));
        ++row;
      }
    }
    // The joined text must not have rows beyond those of its paragraphs.
    EXPECT_EQ(row, whole.rows.size()) << c.wrap;
  }
}

TEST(RowBreaking, ElisionLeavesTheRowsAboveAlone) {
  auto fonts = default_fonts();
  const float width = width_of(*fonts, "aaaa bb");
  // The limit of two rows falls in the middle of a wrapped paragraph, then exactly at the end of
  // one, then among paragraphs of a single row.
  for (const char* text : {"aaaa bbbb cccc dddd", "aaaa bbbb\ncccc dddd", "aaaa\nbbbb\ncccc"}) {
    auto full = std::make_shared<TextJob>(*simple_job(text, width));
    auto limited = std::make_shared<TextJob>(*full);
    limited->wrap.row_limit = 2;
    Galley all = layout_text(*fonts, 1, full);
    Galley cut = layout_text(*fonts, 1, limited);
    ASSERT_EQ(cut.rows.size(), 2u) << text;
    EXPECT_TRUE(cut.elided) << text;
    expect_same_row(*cut.rows[0].row, *all.rows[0].row, text);
    // The ellipsis ends the last row and is drawn.
    const GalleyRow& last = *cut.rows[1].row;
    ASSERT_FALSE(last.glyphs.empty()) << text;
    EXPECT_EQ(last.glyphs.back().ch, U'\u2026') << text;
    // The ellipsis owns the last quad, so its index plus one is the number of quads.
    EXPECT_EQ(last.glyphs.back().first_quad + 1, last.mesh.quads.size()) << text;
    EXPECT_EQ(row_text(last).substr(0, 4), "bbbb") << text;
  }
}

TEST(RowBreaking, AlignmentIgnoresTrailingSpaces) {
  auto fonts = default_fonts();
  float w = width_of(*fonts, "hello wor");
  for (bool keep : {false, true}) {
    auto job = std::make_shared<TextJob>(*simple_job("hello world", w));
    job->align = AxisAlign::End;
    job->keep_trailing_spaces = keep;
    Galley g = layout_text(*fonts, 1, job);
    ASSERT_EQ(g.rows.size(), 2u);
    const GalleyRow& first = *g.rows[0].row;
    // The first row is "hello ", so glyph 4 is the "o" and glyph 5 the space after it.
    float ink_end = first.glyphs[4].pos.x + first.glyphs[4].advance;
    float space_end = first.glyphs[5].pos.x + first.glyphs[5].advance;
    // End-aligned rows end at x = 0.
    EXPECT_NEAR(g.rows[0].pos.x + (keep ? space_end : ink_end), 0, 1.01) << keep;
  }
}

TEST(RowBreaking, CenteredGalleyStillContainsOrigin) {
  auto fonts = default_fonts();
  auto job = std::make_shared<TextJob>(*simple_job("centred"));
  job->align = AxisAlign::Center;
  Galley g = layout_text(*fonts, 1, job);
  // x = 0 is the middle of a centred galley, so the row starts left of it and the rectangle
  // reaches to both sides.
  EXPECT_LT(g.rows[0].pos.x, 0);
  EXPECT_TRUE(g.rect.contains({0, 0}));
}

TEST(RowBreaking, JustifiedRowsFillTheWidth) {
  auto fonts = default_fonts();
  auto job = std::make_shared<TextJob>(*simple_job("aa bb cc dd ee ff gg", 60));
  job->justified = true;
  // Snapping could round the row's size, and the width must come out as exactly 60.
  job->snap_to_ui_grid = false;
  Galley g = layout_text(*fonts, 1, job);
  ASSERT_GE(g.rows.size(), 2u);
  EXPECT_FLOAT_EQ(g.rows[0].row->size.x, 60);
  EXPECT_LT(g.rows.back().row->size.x, 60);  // the last row keeps its width
}

TEST(RowBreaking, FirstRowMinimumAndEmptyParagraphHeight) {
  auto fonts = default_fonts();
  auto job = std::make_shared<TextJob>(*simple_job("a\nb"));
  job->first_row_height_min = 40;
  Galley g = layout_text(*fonts, 1, job);
  EXPECT_FLOAT_EQ(g.rows[0].row->size.y, 40);
  // The minimum applies to the first row alone, not to the paragraph after it.
  EXPECT_LT(g.rows[1].row->size.y, 40);
}

TEST(RowBreaking, VerticalAlignInTallRow) {
  auto fonts = default_fonts();
  // Alone in its row the small line fills it: its baseline sits where the
  // line's top is that row's top.
  auto alone = std::make_shared<TextJob>();
  text_job_add_span(*alone, "a", 0, format(10));
  Galley solo = layout_text(*fonts, 1, alone);
  const float baseline_below_top = solo.rows[0].row->glyphs[0].pos.y;
  const float line_height = solo.rows[0].row->size.y;
  for (AxisAlign va : {AxisAlign::Start, AxisAlign::End}) {
    auto job = std::make_shared<TextJob>();
    SpanFormat small = format(10);
    small.vertical_align = va;
    text_job_add_span(*job, "a", 0, small);
    text_job_add_span(*job, "B", 0, format(30));
    Galley g = layout_text(*fonts, 1, job);
    const GalleyRow& row = *g.rows[0].row;
    // The row must be clearly taller than the small line; otherwise top and bottom would lie
    // within the tolerance of 1 and the test could not tell them apart.
    ASSERT_GT(row.size.y, line_height + 5);
    // Turns the glyph's baseline back into the top of its line, using the distance measured in the
    // row where the line stood alone.
    float line_top = row.glyphs[0].pos.y - baseline_below_top;
    // Start puts the small line at the row's top, End at its bottom.
    float want = va == AxisAlign::Start ? 0 : row.size.y - line_height;
    EXPECT_NEAR(line_top, want, 1.0) << int(va);
  }
}

TEST(RowBreaking, IndentedFirstRowThatOverflowsStartsEmpty) {
  auto fonts = default_fonts();
  auto job = std::make_shared<TextJob>();
  // The word fits this width exactly, but not after an indent of 30.
  job->wrap.width = width_of(*fonts, "abcdef");
  job->snap_to_ui_grid = false;
  text_job_add_span(*job, "abcdef", 30, format());
  Galley g = layout_text(*fonts, 1, job);
  ASSERT_EQ(g.rows.size(), 2u);
  // The word moves down whole instead of being cut, which leaves the first row with the indent and
  // no glyphs. The indent isn't repeated, so the next row starts at 0.
  EXPECT_TRUE(g.rows[0].row->glyphs.empty());
  EXPECT_EQ(row_text(*g.rows[1].row), "abcdef");
  EXPECT_FLOAT_EQ(g.rows[1].row->glyphs[0].pos.x, 0);
}

}  // namespace row_breaking_test
}  // namespace painter
