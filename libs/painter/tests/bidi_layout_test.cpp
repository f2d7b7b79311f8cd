// Right-to-left and mixed text laid out in its bidirectional order: glyphs
// stay in logical order (one per character), their positions are visual,
// rows break in logical order, and carets stand at the reading edge.

#include <gtest/gtest.h>

#include "painter/galley.h"
#include "painter/layout.h"
#include "text_support.h"

namespace painter {
namespace {

using testing::default_fonts;
using testing::row_text;
using testing::simple_job;

// The x of each character's glyph in the first row, in logical order.
std::vector<float> xs(const Galley& g) {
  std::vector<float> out;
  for (const PlacedGlyph& p : g.rows.at(0).row->glyphs) out.push_back(p.pos.x);
  return out;
}

// Hebrew is שלום עולם ("hello world"), Arabic باب ("door").
const std::string kAlef = "\u05D0", kBet = "\u05D1";
const std::string kShalom = "\u05E9\u05DC\u05D5\u05DD", kOlam = "\u05E2\u05D5\u05DC\u05DD";
const std::string kBab = "\u0628\u0627\u0628";

TEST(BidiLayout, RightToLeftWordsReadFromTheRight) {
  auto fonts = default_fonts();
  struct Case {
    std::string text;
    // Pairs of logical indices: the first character's glyph lies right of the second's.
    std::vector<std::pair<size_t, size_t>> right_of;
  } cases[] = {
      {kAlef + kBet, {{0, 1}}},
      {kShalom + " " + kOlam, {{0, 3}, {0, 5}, {3, 4}, {4, 5}, {5, 8}}},
      {kBab, {{0, 1}, {1, 2}}},
      // Latin in a Hebrew sentence keeps its own order, at the sentence's left.
      {kShalom + " abc", {{0, 5}, {6, 5}, {7, 6}}},
      // A Hebrew word in a Latin sentence reads from its right, in place.
      {"ab " + kAlef + kBet + " cd", {{3, 4}, {3, 1}, {6, 3}}},
      // Numbers after a Hebrew word in a Latin sentence join it: ab 12 בא.
      {"ab " + kAlef + kBet + " 12", {{3, 4}, {4, 6}, {6, 1}}},
  };
  for (const Case& c : cases) {
    Galley g = layout_text(*fonts, 1, simple_job(c.text));
    ASSERT_EQ(g.rows.size(), 1u) << c.text;
    EXPECT_EQ(row_text(*g.rows[0].row), c.text) << "one glyph per character, in logical order";
    const std::vector<float> x = xs(g);
    for (auto [a, b] : c.right_of) EXPECT_GT(x.at(a), x.at(b)) << c.text << ": " << a << " right of " << b;
    // Nothing overlaps: the glyphs fill the row's width once.
    float sum = 0;
    for (const PlacedGlyph& p : g.rows[0].row->glyphs) sum += p.advance;
    EXPECT_NEAR(sum, g.rows[0].row->size.x, 1.5f) << c.text;
  }
}

TEST(BidiLayout, LeftToRightTextKeepsItsPlaces) {
  auto fonts = default_fonts();
  Galley g = layout_text(*fonts, 1, simple_job("abc 123"));
  const std::vector<float> x = xs(g);
  for (size_t i = 1; i < x.size(); ++i) EXPECT_GT(x[i], x[i - 1]);
  for (const PlacedGlyph& p : g.rows[0].row->glyphs) EXPECT_FALSE(p.right_to_left);
}

TEST(BidiLayout, WrappedRightToLeftRowsBreakInReadingOrder) {
  auto fonts = default_fonts();
  const std::string text = kShalom + " " + kOlam;
  const float one_word = layout_text(*fonts, 1, simple_job(kShalom + " ")).rect.width() + 2;
  Galley g = layout_text(*fonts, 1, simple_job(text, one_word));
  ASSERT_EQ(g.rows.size(), 2u);
  EXPECT_EQ(row_text(*g.rows[0].row), kShalom + " ");
  EXPECT_EQ(row_text(*g.rows[1].row), kOlam);
}

TEST(BidiLayout, CaretsStandAtTheReadingEdge) {
  auto fonts = default_fonts();
  Galley g = layout_text(*fonts, 1, simple_job(kAlef + kBet));
  const float width = g.rows[0].row->size.x;
  // Before the first letter: at the right end; after the last: at the left.
  EXPECT_NEAR(galley_cursor_rect(g, {0, false}).min.x, width, 1.0f);
  EXPECT_NEAR(galley_cursor_rect(g, {2, false}).min.x, 0, 1.0f);
  const float between = galley_cursor_rect(g, {1, false}).min.x;
  EXPECT_GT(between, 1);
  EXPECT_LT(between, width - 1);
  // A click near the right end puts the caret before the first letter, one
  // near the left end after the last.
  EXPECT_EQ(galley_cursor_at(g, {width - 1, 5}).index, 0u);
  EXPECT_EQ(galley_cursor_at(g, {1, 5}).index, 2u);
  EXPECT_EQ(galley_cursor_at(g, {width + 20, 5}).index, 0u);
  EXPECT_EQ(galley_cursor_at(g, {-20, 5}).index, 2u);
}

// Selecting the Hebrew word of "ab אב" from its first letter: the piece
// drawn is the word's right half, where its first letter stands, not a
// span from right to left that covers nothing.
TEST(BidiLayout, SelectionsCoverTheSelectedGlyphs) {
  auto fonts = default_fonts();
  Galley g = layout_text(*fonts, 1, simple_job("ab " + kAlef + kBet));
  const std::vector<PlacedGlyph>& glyphs = g.rows[0].row->glyphs;
  std::vector<Rect> rects;
  galley_selection_rects(g, 3, 4, rects);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_NEAR(rects[0].min.x, glyphs[3].pos.x, 0.01f);
  EXPECT_NEAR(rects[0].max.x, glyphs[3].pos.x + glyphs[3].advance, 0.01f);
  EXPECT_GT(rects[0].min.x, glyphs[4].pos.x) << "alef lies right of bet";
  // The whole text: one piece from the left end to the right end.
  galley_selection_rects(g, 0, 5, rects);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_NEAR(rects[0].min.x, 0, 0.5f);
  EXPECT_NEAR(rects[0].max.x, g.rows[0].row->size.x, 1.0f);
  // Left-to-right text keeps its caret-to-caret pieces.
  Galley latin = layout_text(*fonts, 1, simple_job("abcd"));
  galley_selection_rects(latin, 1, 3, rects);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].min.x, galley_cursor_rect(latin, {1, false}).min.x);
  EXPECT_EQ(rects[0].max.x, galley_cursor_rect(latin, {3, false}).min.x);
}

}  // namespace
}  // namespace painter
