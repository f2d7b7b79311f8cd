/*
 * Checks the layout cache through its entry count and the galleys it returns: what shares an
 * entry, how multi-paragraph text is split, and when entries go away. Most tests lay out through a
 * Fonts object, whose begin_pass ends one frame and starts the next. The budget test pairs a font
 * system with its own small cache instead.
 */
#include "painter/layout_cache.h"

#include <gtest/gtest.h>

#include "text_support.h"

namespace painter {
namespace {

using testing::format;

TextJob job(std::string text, float wrap = INFINITY) {
  return text_job_simple(std::move(text), {14, FontFamily::proportional()}, PaintColor::black(), wrap);
}

// 195.6 rounds to 196, so both jobs get one hash and the second call returns the first galley.
TEST(LayoutCache, WrapWidthIsRoundedBeforeHashing) {
  Fonts fonts({}, font_setup_default());
  auto [h1, g1] = fonts.cache.layout(fonts.system, job("abc", 195.6f), 1);
  auto [h2, g2] = fonts.cache.layout(fonts.system, job("abc", 196.0f), 1);
  EXPECT_EQ(h1, h2);
  EXPECT_EQ(g1, g2);
  EXPECT_FLOAT_EQ(g1->job->wrap.width, 196);
}

TEST(LayoutCache, SplitsIntoParagraphs) {
  Fonts fonts({}, font_setup_default());
  auto g = fonts.layout_job(job("a\nb\n"), 1);
  EXPECT_EQ(fonts.cache.size(), 3u);  // two paragraphs and the joined job
  ASSERT_EQ(g->rows.size(), 3u);
  EXPECT_TRUE(g->rows[0].newline_after);

  // The empty middle paragraph counts too: "a", "" and "b" plus the joined job make four entries.
  Fonts three({}, font_setup_default());
  three.layout_job(job("a\n\nb"), 1);
  EXPECT_EQ(three.cache.size(), 4u);

  // With a row limit set the text is laid out whole, leaving a single entry.
  Fonts limited({}, font_setup_default());
  TextJob j = job("a\nb");
  j.wrap.row_limit = 5;
  limited.layout_job(j, 1);
  EXPECT_EQ(limited.cache.size(), 1u);
}

// The span border falls inside "three", so the middle paragraph mixes two font sizes.
TEST(LayoutCache, SplitLayoutMatchesWholeLayout) {
  Fonts fonts({}, font_setup_default());
  TextJob j;
  text_job_add_span(j, "one two\nthr", 0, format());
  SpanFormat bold = format(20);
  text_job_add_span(j, "ee\nfour", 0, bold);
  auto split = fonts.cache.layout(fonts.system, j, 1, true).second;
  auto whole = fonts.cache.layout(fonts.system, j, 1, false).second;
  ASSERT_EQ(split->rows.size(), whole->rows.size());
  for (size_t i = 0; i < split->rows.size(); ++i) {
    EXPECT_EQ(testing::row_text(*split->rows[i].row), testing::row_text(*whole->rows[i].row));
    EXPECT_NEAR(split->rows[i].pos.y, whole->rows[i].pos.y, 1.0);
  }
}

// "dropped" goes unused in the second pass, while reusing the joined text must also keep its two
// paragraphs.
TEST(LayoutCache, EvictsWhatAFrameDidNotUse) {
  Fonts fonts({}, font_setup_default());
  fonts.layout_job(job("kept\nalso"), 1);
  fonts.layout_job(job("dropped"), 1);
  fonts.begin_pass({});
  fonts.layout_job(job("kept\nalso"), 1);
  fonts.begin_pass({});
  EXPECT_EQ(fonts.cache.size(), 3u);
}

// "x" was used in the pass just ended, so only the changed options can explain its removal.
TEST(LayoutCache, RebuildEmptiesTheCache) {
  Fonts fonts({}, font_setup_default());
  fonts.layout_job(job("x"), 1);
  TextRenderOptions other;
  other.hinting = false;
  fonts.begin_pass(other);
  EXPECT_EQ(fonts.cache.size(), 0u);
  EXPECT_EQ(fonts.cache.generation(), 1u);
}

// A galley too big for the budget is still returned to the caller.
TEST(LayoutCache, MemoryBudgetLaysOutWithoutStoring) {
  FontSystem system({}, font_setup_default());
  LayoutCache cache(4096);
  auto [h, g] = cache.layout(system, job(std::string(200, 'x')), 1);
  EXPECT_GT(g->rows.size(), 0u);
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_LE(cache.bytes(), 4096u);
}

}  // namespace
}  // namespace painter
