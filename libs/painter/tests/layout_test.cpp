#include "painter/layout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "testsupport/testing/thread_cpu_time.h"
#include "text_support.h"

namespace painter {
namespace {

using testing::default_fonts;
using testing::format;
using testing::row_text;
using testing::simple_job;

std::vector<std::string> rows_of(const Galley& g) {
  std::vector<std::string> out;
  for (const RowPlacement& r : g.rows) out.push_back(row_text(*r.row));
  return out;
}

TEST(Layout, SimpleLineHasOneGlyphPerCharacter) {
  auto fonts = default_fonts();
  Galley g = layout_text(*fonts, 1, simple_job("Hello, world"));
  ASSERT_EQ(g.rows.size(), 1u);
  EXPECT_EQ(row_text(*g.rows[0].row), "Hello, world");
  EXPECT_GT(g.rect.width(), 50);
  EXPECT_GT(g.rect.height(), 10);
  EXPECT_FALSE(g.elided);
  EXPECT_GT(g.vertex_count, 0u);
  EXPECT_EQ(g.rows[0].row->first_span, kNoSpan);
}

TEST(Layout, RowLimitZeroIsElidedAndEmpty) {
  auto fonts = default_fonts();
  auto job = std::make_shared<TextJob>(*simple_job("abc"));
  job->wrap.row_limit = 0;
  Galley g = layout_text(*fonts, 1, job);
  EXPECT_TRUE(g.elided);
  EXPECT_TRUE(g.rows.empty());
  EXPECT_EQ(g.rect, Rect{});
}

TEST(Layout, Paragraphs) {
  auto fonts = default_fonts();
  struct Case {
    std::string text;
    bool newline_starts_row;
    std::vector<std::string> rows;
  } cases[] = {
      {"a\n", true, {"a", ""}},
      {"\n\n", true, {"", "", ""}},
      {"a\n", false, {"a\n"}},
      {"ab\ncd", true, {"ab", "cd"}},
  };
  for (const Case& c : cases) {
    auto job = std::make_shared<TextJob>(*simple_job(c.text));
    job->newline_starts_row = c.newline_starts_row;
    Galley g = layout_text(*fonts, 1, job);
    EXPECT_EQ(rows_of(g), c.rows) << c.text;
    if (c.newline_starts_row && g.rows.size() > 1) {
      EXPECT_TRUE(g.rows[0].newline_after);
    }
  }
}

TEST(Layout, EmptyTextHasLineHeight) {
  auto fonts = default_fonts();
  Galley g = layout_text(*fonts, 1, simple_job(""));
  ASSERT_EQ(g.rows.size(), 1u);
  EXPECT_GT(g.natural_size.y, 10);
  EXPECT_EQ(g.natural_size.x, 0);
  EXPECT_FLOAT_EQ(g.rows[0].row->size.y, g.natural_size.y);
}

TEST(Layout, IndentAndLetterSpacing) {
  auto fonts = default_fonts();
  auto plain = layout_text(*fonts, 2, simple_job("abc"));
  auto spaced_job = std::make_shared<TextJob>();
  SpanFormat f = format();
  f.letter_spacing = 2;
  text_job_add_span(*spaced_job, "abc", 0, f);
  auto spaced = layout_text(*fonts, 2, spaced_job);
  EXPECT_NEAR(spaced.natural_size.x - plain.natural_size.x, 4, 0.01);

  auto indented = std::make_shared<TextJob>();
  text_job_add_span(*indented, "a\nb", 10, format());
  Galley g = layout_text(*fonts, 2, indented);
  ASSERT_EQ(g.rows.size(), 2u);
  EXPECT_NEAR(g.rows[0].row->glyphs[0].pos.x, 10, 0.5);
  EXPECT_NEAR(g.rows[1].row->glyphs[0].pos.x, 0, 0.5);
}

TEST(Layout, TabAndThinSpaceAdvances) {
  auto fonts = default_fonts();
  auto adv = [&](std::string s) {
    return layout_text(*fonts, 1, simple_job(s)).rows[0].row->glyphs[0].advance;
  };
  float space = adv(" ");
  EXPECT_NEAR(adv("\t"), 4 * space, 0.01);
  EXPECT_NEAR(adv("\u2009"), 0.5f * space, 0.01);
  EXPECT_NEAR(adv("\u202F"), 0.5f * space, 0.01);
}

TEST(Layout, LigatureClusterKeepsAGlyphPerCharacter) {
  auto fonts = default_fonts();
  // DejaVu Sans shapes "fi" as one ligature glyph.
  Galley g = layout_text(*fonts, 1, simple_job("fi"));
  ASSERT_EQ(g.rows[0].row->glyphs.size(), 2u);
  EXPECT_EQ(row_text(*g.rows[0].row), "fi");
}

TEST(Layout, CombiningMarkStaysAttached) {
  auto fonts = default_fonts();
  Galley g = layout_text(*fonts, 1, simple_job("e\u0301x"));
  EXPECT_EQ(g.rows[0].row->glyphs.size(), 3u);
}

TEST(Layout, FallbackFaceAndReplacementGlyph) {
  auto fonts = default_fonts();
  // U+1F600 is not in DejaVu Sans but is in the embedded emoji face.
  Galley g = layout_text(*fonts, 1, simple_job("a\U0001F600"));
  ASSERT_EQ(g.rows[0].row->glyphs.size(), 2u);
  EXPECT_GT(g.rows[0].row->glyphs[1].advance, 0);
  // A private-use character no face has is drawn with the replacement glyph.
  Galley r = layout_text(*fonts, 1, simple_job("\U000F0001"));
  ASSERT_EQ(r.rows[0].row->glyphs.size(), 1u);
  EXPECT_GT(r.rows[0].row->glyphs[0].advance, 0);
}

// Glyphs a span's first face lacks sit on the span's baseline, whatever
// the ascent and size of the face that draws them: Latin letters beside
// kanji (drawn here by the embedded symbol face) are no superscripts.
TEST(Layout, FallbackGlyphsShareTheSpansBaseline) {
  auto fonts = default_fonts();
  for (float ppp : {1.0f, 1.5f, 2.0f}) {
    for (const char* text : {"PC\u4E2D\u306E", "\u306E\u4E2DPC", "Ab \u4E2D x"}) {
      Galley g = layout_text(*fonts, ppp, simple_job(text, INFINITY, 11));
      ASSERT_EQ(g.rows.size(), 1u);
      const auto& glyphs = g.rows[0].row->glyphs;
      for (const PlacedGlyph& gl : glyphs)
        EXPECT_EQ(gl.pos.y, glyphs[0].pos.y) << text << " at " << ppp << ": U+" << std::hex << uint32_t(gl.ch);
    }
  }
}

// The advance of U+203B (reference mark) as a family of these faces lays it
// out after `before` and before `after`.
float reference_mark_advance(const std::vector<std::string>& chain, const std::string& before,
                             const std::string& after) {
  FontSetup setup = font_setup_default();
  setup.families[FontFamily::named("t")] = chain;
  FontSystem fonts({}, setup);
  Galley g = layout_text(fonts, 1, simple_job(before + "\u203B" + after, INFINITY, 14, FontFamily::named("t")));
  for (const PlacedGlyph& gl : g.rows[0].row->glyphs)
    if (gl.ch == 0x203B) return gl.advance;
  return -1;
}

// A character the first face lacks is drawn in the face of its neighbours
// when that face has it, rather than in the first fallback that has it: the
// mark beside a kanji comes from the face of the kanji. Hack has neither,
// DejaVu Sans only the mark, the embedded symbol face both.
TEST(Layout, FallbackPrefersTheFaceOfItsNeighbours) {
  const std::vector<std::string> chain = {"Hack", "Ubuntu-Light", "NotoEmoji-Regular"};
  const float dejavu = reference_mark_advance({"Hack", "Ubuntu-Light"}, "", "");
  const float symbols = reference_mark_advance({"Hack", "NotoEmoji-Regular"}, "", "");
  ASSERT_GT(dejavu, 0);
  ASSERT_GT(symbols, 0);
  ASSERT_NE(dejavu, symbols);
  EXPECT_EQ(reference_mark_advance(chain, "", ""), dejavu);
  EXPECT_EQ(reference_mark_advance(chain, "a", "b"), dejavu);  // neighbours in the first face do not count
  EXPECT_EQ(reference_mark_advance(chain, "\u4E2D", ""), symbols);
  EXPECT_EQ(reference_mark_advance(chain, "", "\u4E2D"), symbols);
  EXPECT_EQ(reference_mark_advance(chain, "", "\u203B\u4E2D"), symbols);
  EXPECT_EQ(reference_mark_advance(chain, "\u4E2D ", ""), dejavu);  // a space between ends the run
}

TEST(Layout, CjkGlyphsGetWholePixelPositions) {
  auto fonts = default_fonts();
  EXPECT_TRUE(is_cjk_char(U'\u4E00'));
  EXPECT_FALSE(is_cjk_char(U'\uAC00'));
  Galley g = layout_text(*fonts, 1.5f, simple_job("a\u3042\u3044"));
  for (const PlacedGlyph& gl : g.rows[0].row->glyphs) {
    if (is_cjk_char(gl.ch)) {
      EXPECT_FLOAT_EQ(gl.pos.x * 1.5f, std::round(gl.pos.x * 1.5f));
    }
  }
}

// Paragraphs of laid-out text: a cursor right after a newline starts its
// own paragraph, one on the newline belongs to the paragraph it ends, and
// indices count characters, not bytes.
TEST(Layout, ParagraphBoundsOfLaidOutText) {
  auto fonts = default_fonts();
  struct Case {
    std::string text;
    size_t n, start, end;
  } cases[] = {{"ab\ncd", 4, 3, 5}, {"ab\ncd", 3, 3, 5}, {"ab\ncd", 2, 0, 2},    {"ab\n", 3, 3, 3},
               {"abc", 2, 0, 3},    {"abc", 9, 0, 3},    {"\u00e9\ncd", 3, 2, 4}};
  for (const Case& c : cases) {
    Galley g = layout_text(*fonts, 1, simple_job(c.text));
    EXPECT_EQ(galley_paragraph_start(g, {c.n, false}).index, c.start) << c.text << " " << c.n;
    EXPECT_EQ(galley_paragraph_end(g, {c.n, false}).index, c.end) << c.text << " " << c.n;
  }
  // A paragraph wrapped over two rows is one paragraph.
  const float narrower = layout_text(*fonts, 1, simple_job("alpha beta")).size().x - 1;
  Galley wrapped = layout_text(*fonts, 1, simple_job("alpha beta\ngamma", narrower));
  ASSERT_EQ(wrapped.rows.size(), 3u);
  EXPECT_EQ(galley_paragraph_start(wrapped, {8, false}).index, 0u);
  EXPECT_EQ(galley_paragraph_end(wrapped, {1, false}).index, 10u);
  EXPECT_EQ(galley_paragraph_start(wrapped, {12, false}).index, 11u);
}

TEST(LayoutDeathTest, SpanOffCharacterBoundaryStops) {
  auto fonts = default_fonts();
  auto job = std::make_shared<TextJob>();
  job->text = "\u00E9";
  job->spans.push_back({0, {0, 1}, format()});
  EXPECT_DEATH(layout_text(*fonts, 1, job), "char boundary");
}

TEST(Layout, LongTextIsLinear) {
  auto fonts = default_fonts();
  auto text_of = [](size_t n) {
    std::string text;
    while (text.size() < n) text += "lorem ipsum dolor sit amet ";
    text.resize(n);
    return text;
  };
  // Thread CPU time, so that a busy machine's preemption does not count.
  auto cpu_now = testsupport::thread_cpu_seconds;
  auto best_time = [&](const std::string& text) {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
      double t0 = cpu_now();
      Galley g = layout_text(*fonts, 1, simple_job(text, 300));
      best = std::min(best, cpu_now() - t0);
    }
    return best;
  };
  std::string full = text_of(32767);
  Galley g = layout_text(*fonts, 1, simple_job(full, 300));
  size_t glyphs = 0;
  for (auto& r : g.rows) glyphs += r.row->glyphs.size() + (r.newline_after ? 1 : 0);
  EXPECT_EQ(glyphs, 32767u);
  EXPECT_GT(g.rows.size(), 100u);
  // Four times the text takes about four times as long; quadratic work would
  // take sixteen times.
  double small = best_time(text_of(8192)), large = best_time(full);
  EXPECT_LT(large, 10 * small) << small << " s vs " << large << " s";
}

}  // namespace
}  // namespace painter
