/*
 * Shapes the same runs with AsciiShaper and with HarfBuzz and requires identical glyphs wherever
 * the fast path accepts a run. The fixture owns the fonts, one HarfBuzz buffer and a shaper per
 * face, and its compare() does the work for character pairs, typical cell texts and random
 * strings. The last test pins which runs the fast path takes and which it refuses.
 */
#include "painter/ascii_shaping.h"

#include <gtest/gtest.h>
#include <hb.h>

#include <map>
#include <random>
#include <string>

#include "painter/font_system.h"
#include "text_support.h"

namespace painter {
namespace {

// The fast path against HarfBuzz on every face of the default setup.
struct AsciiShapingFixture : ::testing::Test {
  std::unique_ptr<FontSystem> fonts = testing::default_fonts();
  hb_buffer_t* buffer = hb_buffer_create();
  // Filled on first use. The face alone is enough as key because compare() asks for the same
  // metrics each time.
  std::map<const LoadedFace*, std::unique_ptr<AsciiShaper>> shapers;
  ~AsciiShapingFixture() override { hb_buffer_destroy(buffer); }

  std::vector<LoadedFace*> faces() {
    std::vector<LoadedFace*> out;
    for (FaceId id : fonts->family(FontFamily::monospace()).fallback) out.push_back(fonts->face(id));
    return out;
  }
  LoadedFace& face(const char* name) {
    for (LoadedFace* f : faces())
      if (f->name() == name) return *f;
    throw std::runtime_error("no face");
  }
  // Shapes both ways; true when the fast path took the run.
  bool compare(LoadedFace& face, const std::string& run) {
    ScaledMetrics m = face.scaled_metrics(1, 11, {});
    std::vector<ShapedGlyph> general, fast;
    shape_with_harfbuzz(face.shaping_font(m), buffer, run, true, true, general);
    auto& shaper = shapers[&face];
    if (!shaper) shaper = std::make_unique<AsciiShaper>(face.shaping_font(m));
    bool took = shaper->shape(run, fast);
    // A refusal is no failure here; the return value lets a caller count how many runs were taken.
    if (took) {
      EXPECT_EQ(fast, general) << face.name() << " \"" << run << "\"";
    }
    // Through the face, with its own shaper and the edge flags of a middle run.
    face.shape(buffer, m, run, false, false, fast);
    shape_with_harfbuzz(face.shaping_font(m), buffer, run, false, false, general);
    EXPECT_EQ(fast, general) << face.name() << " \"" << run << "\"";
    return took;
  }
};

TEST_F(AsciiShapingFixture, EveryPairShapesAsHarfBuzzDoes) {
  for (LoadedFace* f : faces()) {
    size_t fast = 0;
    for (char a = 0x20; a < 0x7F; ++a)
      for (char b = 0x20; b < 0x7F; ++b) fast += compare(*f, std::string{a, b});
    // The loops make 95 * 95 = 9025 pairs, so these two faces may refuse at most 1024 of them;
    // other faces may refuse any number.
    if (f->name() == "Ubuntu-Light" || f->name() == "Hack") {
      EXPECT_GT(fast, 8000u) << f->name();
    }
  }
}

TEST_F(AsciiShapingFixture, CellLikeAndRandomRunsShapeAsHarfBuzzDoes) {
  const char* cases[] = {"Total revenue 12.5%", "=SUM(B2:B9)", "2026-12-18", "1,234.56", "#N/A",
                         "office fluff affine", "fi", "ffi", "AVATAR Type LTA", "pending", "i", " ",
                         "Wo Yo To", "lorem ipsum dolor sit amet, consectetur adipiscing elit"};
  for (LoadedFace* f : faces())
    for (const char* c : cases) compare(*f, c);
  // The fixed seed gives the same strings on each run, so a failure can be reproduced.
  std::mt19937 rng(7);
  const std::string letters = "aeiou fjlkTVAWYrstnv.,-";
  for (LoadedFace* f : faces()) {
    for (int k = 0; k < 3000; ++k) {
      std::string s(1 + rng() % 40, ' ');
      // Odd k draws from 0x20 to 0x7E, even k from the short list, whose letters therefore meet
      // far more often.
      for (char& ch : s) ch = k % 2 ? char(0x20 + rng() % 95) : letters[rng() % letters.size()];
      compare(*f, s);
    }
  }
}

TEST_F(AsciiShapingFixture, LigaturesAndNonAsciiRunsGoToHarfBuzz) {
  LoadedFace& ui = face("Ubuntu-Light");
  AsciiShaper shaper(ui.shaping_font(ui.scaled_metrics(1, 11, {})));
  ASSERT_TRUE(shaper.usable());
  std::vector<ShapedGlyph> out;
  EXPECT_TRUE(shaper.shape("Total 12.5%", out));
  EXPECT_TRUE(shaper.shape("pending", out));  // dotted i alters only before marks
  EXPECT_TRUE(shaper.shape("of", out));
  EXPECT_FALSE(shaper.shape("fi", out));  // a ligature
  // The literal is split because the hex escape would otherwise swallow the b and e as further
  // digits.
  EXPECT_FALSE(shaper.shape("\xC3\x9C" "berweisung", out));
  EXPECT_FALSE(shaper.shape("tab\there", out));
  EXPECT_FALSE(shaper.shape("", out));
}

}  // namespace
}  // namespace painter
