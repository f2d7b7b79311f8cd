#include "textengine/text_engine.h"

#include <gtest/gtest.h>

#include <cmath>

#include "painter/font_face.h"
#include "painter/font_system.h"
#include "painter/layout.h"

// Fontconfig keeps a few hundred bytes of its one-time initialisation
// unreachable until the process ends; that is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace textengine {
namespace {

std::span<const uint8_t> hack_bytes() {
  static const painter::FontSetup setup = painter::font_setup_default();
  return setup.fonts.at("Hack")->bytes;
}

uint32_t glyph_of(char32_t c) {
  static painter::FontSystem fonts({}, painter::font_setup_default());
  painter::FamilyFonts& mono = fonts.family(painter::FontFamily::monospace());
  return fonts.face(mono.fallback[0])->lookup(c).glyph;
}

TEST(TextEngine, Size64) {
  struct Case {
    float size;
    uint32_t want;
  } cases[] = {{12.0f, 768}, {12.01f, 769}, {NAN, 0}, {-3, 0}, {1e12f, 4294967295u}};
  for (const Case& c : cases) EXPECT_EQ(size64(c.size), c.want) << c.size;
}

TEST(TextEngine, Fingerprints) {
  std::vector<uint8_t> five{1, 2, 3, 4, 5};
  auto fp = font_fingerprint(five);
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(fp[8 * k], 1);
    EXPECT_EQ(fp[8 * k + 4], 5);
    EXPECT_EQ(fp[8 * k + 5], 0);
  }
  std::vector<uint8_t> sixteen(16);
  for (int i = 0; i < 16; ++i) sixteen[i] = uint8_t(i);
  auto f16 = font_fingerprint(sixteen);
  int starts[] = {0, 2, 4, 6, 8, 8, 8, 8};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(f16[8 * k], starts[k]) << k;
  EXPECT_EQ(font_fingerprint({}), (std::array<uint8_t, 64>{}));
}

TEST(TextEngine, Guards) {
  auto font = hack_bytes();
  EXPECT_FALSE(engine_advance_callback(font, 0, 70000, 12));
  painter::GlyphRasterRequest r{font, 0, 70000, 12, 0, 0, -10, 8, 12};
  EXPECT_FALSE(engine_raster_callback(r));
  for (float bad : {0.0f, -3.0f, INFINITY, NAN})
    EXPECT_FALSE(engine_advance_callback(font, 0, 36, bad)) << bad;
  EXPECT_TRUE(engine_advance_callback(font, 0, glyph_of(U'M'), 0.01f));
}

TEST(TextEngine, AdvancesAreWholePixels) {
  auto font = hack_bytes();
  for (float size : {11.0f, 13.5f, 16.0f}) {
    auto a = engine_advance_callback(font, 0, glyph_of(U'M'), size);
    ASSERT_TRUE(a);
    EXPECT_EQ(*a, std::round(*a));
    EXPECT_NEAR(*a, size * 0.6f, 1.5f);  // Hack's advance is 0.6 em
  }
}

TEST(TextEngine, RemembersFailuresAndCopiesBytes) {
  std::vector<uint8_t> junk{1, 2, 3, 4, 5};
  EngineStats before = engine_stats_for_testing();
  EXPECT_FALSE(engine_advance_callback(junk, 0, 1, 12));
  EXPECT_FALSE(engine_advance_callback(junk, 0, 1, 12));
  EXPECT_EQ(engine_stats_for_testing().face_failures, before.face_failures + 1);
  // Equal bytes at another address are another face.
  std::vector<uint8_t> copy(hack_bytes().begin(), hack_bytes().end());
  size_t faces = engine_stats_for_testing().faces;
  EXPECT_TRUE(engine_advance_callback(copy, 0, glyph_of(U'A'), 12));
  EXPECT_EQ(engine_stats_for_testing().faces, faces + 1);
  // A face index beyond the file's faces fails and is remembered.
  EXPECT_FALSE(engine_advance_callback(hack_bytes(), 1, glyph_of(U'A'), 12));
}

TEST(TextEngine, FaceCacheIsBounded) {
  // Seventy copies of one font at seventy addresses: at most 64 faces stay.
  std::vector<std::vector<uint8_t>> copies(70,
                                           std::vector<uint8_t>(hack_bytes().begin(), hack_bytes().end()));
  for (auto& c : copies) EXPECT_TRUE(engine_advance_callback(c, 0, glyph_of(U'x'), 12));
  EngineStats st = engine_stats_for_testing();
  EXPECT_LE(st.faces + st.face_failures, 64u);
  // A freed buffer's face was built from the engine's own copy, so a new
  // buffer at a reused address is harmless.
  copies.clear();
  std::vector<uint8_t> again(hack_bytes().begin(), hack_bytes().end());
  EXPECT_TRUE(engine_advance_callback(again, 0, glyph_of(U'x'), 12));
}

TEST(TextEngine, RasterPlacesTheOriginAsRequested) {
  auto font = hack_bytes();
  uint32_t g = glyph_of(U'I');
  // Box of a Hack "I" at 20 px: a vertical stem centred in a 12-pixel advance.
  painter::GlyphRasterRequest r{font, 0, g, 20, 0, -2, -18, 16, 24};
  auto cov = engine_raster_callback(r);
  ASSERT_TRUE(cov);
  ASSERT_EQ(cov->size(), 16u * 24u);
  long ink = 0, weighted_x = 0, top_ink_row = -1;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 16; ++x) {
      int c = (*cov)[y * 16 + x];
      ink += c;
      weighted_x += long(c) * x;
      if (c > 128 && top_ink_row < 0) top_ink_row = y;
    }
  ASSERT_GT(ink, 0);
  // The pen sits at column 2, so the stem's centre is near 2 + 6.
  EXPECT_NEAR(double(weighted_x) / double(ink), 8.0, 1.5);
  EXPECT_GE(top_ink_row, 1);  // the cap height lies below the box top (18 px above the baseline)
}

TEST(TextEngine, SecondInstallReturnsFalse) {
  // Another test binary may have filled the slots; within this one the first
  // call stores both hooks and every later call stores nothing.
  bool first = install_text_hooks();
  EXPECT_FALSE(install_text_hooks());
  (void)first;
  EXPECT_NE(painter::raster_hook(), nullptr);
  EXPECT_NE(painter::advance_hook(), nullptr);
}

}  // namespace
}  // namespace textengine

namespace textengine {
namespace {

// With the engine installed, the painter's glyphs and advances come from it.
TEST(TextEngine, PainterUsesTheInstalledEngine) {
  (void)install_text_hooks();
  painter::FontSystem fonts({}, painter::font_setup_default());
  auto job = std::make_shared<painter::TextJob>(painter::text_job_simple(
      "Hinted text", {13, painter::FontFamily::proportional()}, painter::PaintColor::black(), INFINITY));
  painter::Galley g = painter::layout_text(fonts, 1, job);
  ASSERT_EQ(g.rows.size(), 1u);
  const auto& glyphs = g.rows[0].row->glyphs;
  ASSERT_EQ(glyphs.size(), 11u);
  for (const painter::PlacedGlyph& gl : glyphs)
    EXPECT_EQ(gl.advance, std::round(gl.advance)) << char(gl.ch);  // whole-pixel advances from the engine
  const painter::RowMesh& mesh = g.rows[0].row->mesh;
  ASSERT_EQ(mesh.quads.size() - mesh.first_glyph_quad, 10u);  // a quad for all but the space
  for (size_t q = mesh.first_glyph_quad; q < mesh.quads.size(); ++q) {
    // Boxes from the engine are grown by two pixels on every side.
    EXPECT_GE(mesh.quads[q].max_texel[0] - mesh.quads[q].min_texel[0], 5) << q;
  }
}

}  // namespace
}  // namespace textengine
