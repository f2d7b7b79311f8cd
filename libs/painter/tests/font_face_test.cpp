/*
 * Takes characters through lookup, scaled metrics and rasterising into the atlas, and checks the
 * font system that owns the faces and that atlas. Drawing needs those steps in order: lookup gives
 * the glyph id, scaled_metrics the pixel scale, and rasterize returns the atlas block with the
 * whole pixel to place it at. The fraction of a pixel becomes one of four quarter bins, and
 * results are cached by bin, so tests that count cache entries or compare first draws start from a
 * fresh font system. The raster hook outlives the test that installs it, so a global flag switches
 * it off again.
 */
#include "painter/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "painter/font_system.h"
#include "painter/log.h"
#include "painter/text_hooks.h"
#include "text_support.h"

namespace painter {
namespace {

TEST(Glyphs, SubpixelPositions) {
  struct Case {
    float x;
    int32_t pos;
    uint32_t bin;
  } cases[] = {{10.3f, 10, 1}, {10.9f, 11, 0}, {-0.3f, -1, 3}, {0.125f, 0, 1}, {-0.125f, -1, 3},
               {0.0f, 0, 0},   {-0.0f, 0, 0},  {2.5f, 2, 2},   {-2.6f, -3, 2}, {-2.9f, -3, 0}};
  // Position plus bin / 4 approximates x: -0.3 gives -1 + 3/4 = -0.25, and 10.9 rounds up to 11
  // with bin 0. Ties go away from zero, so 0.125 gives bin 1 and -0.125 gives -1 with bin 3.
  for (const Case& c : cases) EXPECT_EQ(subpixel_position(c.x), std::make_pair(c.pos, c.bin)) << c.x;
  // NaN becomes 0, halves round up here, and values too large for the type stop at its limit,
  // since a plain cast of them would be undefined.
  EXPECT_EQ(round_to_i32(NAN), 0);
  EXPECT_EQ(round_to_i32(2.5f), 3);
  EXPECT_EQ(round_to_i32(1e20f), INT32_MAX);
}

// The quarter bins as a chain of tests, the form the counted one must match.
std::pair<int32_t, uint32_t> subpixel_position_by_tests(float x) {
  float tf = std::trunc(x);
  // The range is checked before the cast, because converting NaN or an out-of-range float to an
  // integer is undefined. The limits are the floats 2^31 and -2^31, as INT32_MAX itself has no
  // exact float.
  int32_t t = std::isnan(tf) ? 0 : tf >= 2147483647.f ? INT32_MAX : tf <= -2147483648.f ? INT32_MIN : int32_t(tf);
  float f = x - float(t);
  // The step to the neighbouring pixel is taken in 64 bits and then cut down, so it wraps instead
  // of overflowing. Infinity shows it: t is INT32_MAX, every test on f fails, and the result is
  // INT32_MIN with bin 0.
  auto wrap = [](int64_t v) { return int32_t(uint32_t(uint64_t(v))); };
  // The sign bit decides, not x < 0, so that NaN also gets a definite side: it fails every
  // comparison and ends as {1, 0}, or as {-1, 0} with the sign set.
  if (!std::signbit(x)) {
    if (f < 0.125f) return {t, 0};
    if (f < 0.375f) return {t, 1};
    if (f < 0.625f) return {t, 2};
    if (f < 0.875f) return {t, 3};
    return {wrap(int64_t(t) + 1), 0};
  }
  if (f > -0.125f) return {t, 0};
  // For x = -0.3, t is 0 and f is -0.3, which lands here: one pixel to the left with bin 3,
  // meaning -0.25.
  if (f > -0.375f) return {wrap(int64_t(t) - 1), 3};
  if (f > -0.625f) return {wrap(int64_t(t) - 1), 2};
  if (f > -0.875f) return {wrap(int64_t(t) - 1), 1};
  return {wrap(int64_t(t) - 1), 0};
}

TEST(Glyphs, SubpixelBinsMatchTheChainOfTests) {
  std::vector<float> xs = {NAN, -NAN, INFINITY, -INFINITY, 3e9f, -3e9f, 2147483520.f, -2147483648.f, 0.f, -0.f};
  for (float base : {0.f, 1.f, -1.f, 37.f, -37.f, 1000.f, 65536.f, -65536.f, 8388607.f})
    for (float q : {0.125f, 0.375f, 0.625f, 0.875f, 0.f, 0.5f, 1.f})
      for (float x : {base + q, base - q}) {
        // Each threshold is tried together with the nearest float on either side, where a wrong <
        // or <= would show.
        xs.push_back(x);
        xs.push_back(std::nextafter(x, INFINITY));
        xs.push_back(std::nextafter(x, -INFINITY));
      }
  // Steps of 1/1024 are exact in a float, so this sweep from about -39 to 39 hits the bin edges
  // themselves.
  for (int i = -40000; i <= 40000; ++i) xs.push_back(float(i) / 1024.f);
  for (float x : xs) EXPECT_EQ(subpixel_position(x), subpixel_position_by_tests(x)) << x;
}

// The test framework builds a new fixture for each test, so each one starts with its own font
// system, an unused atlas and empty raster caches.
struct FaceFixture : ::testing::Test {
  std::unique_ptr<FontSystem> fonts = testing::default_fonts();
  LoadedFace& face(const char* name) {
    FamilyFonts& fam = fonts->family(FontFamily::monospace());
    for (FaceId id : fam.fallback)
      if (fonts->face(id)->name() == name) return *fonts->face(id);
    // An unknown name throws, which fails the test instead of returning a dangling reference.
    throw std::runtime_error("no face");
  }
};

TEST_F(FaceFixture, Lookups) {
  LoadedFace& hack = face("Hack");
  LoadedFace& ui = face("Ubuntu-Light");
  EXPECT_EQ(hack.lookup(U'A').kind, GlyphLookup::Kind::Found);
  EXPECT_EQ(hack.lookup(U'\u200D').kind, GlyphLookup::Kind::Invisible);
  // A tab shares the glyph of the space, yet its advance is four spaces in the next test, so the
  // advance has to depend on the character and not on the glyph alone.
  EXPECT_EQ(hack.lookup(U'\t'), hack.lookup(U' '));
  EXPECT_EQ(hack.lookup(U'\u534D').kind, GlyphLookup::Kind::Missing);  // withheld in the default faces
  EXPECT_EQ(ui.lookup(U'\U000F0001').kind, GlyphLookup::Kind::Missing);
}

TEST_F(FaceFixture, AdvancesFollowTheAdjustFactors) {
  LoadedFace& ui = face("Ubuntu-Light");
  ScaledMetrics m = ui.scaled_metrics(1, 14, {});
  float space = ui.char_advance(U' ', m);
  EXPECT_GT(space, 0);
  EXPECT_FLOAT_EQ(ui.char_advance(U'\t', m), 4 * space);
  EXPECT_FLOAT_EQ(ui.char_advance(U'\u2009', m), 0.5f * space);
  EXPECT_FLOAT_EQ(ui.char_advance(U'\u200D', m), 0);
}

TEST_F(FaceFixture, ScaledMetricsRoundToThirtySeconds) {
  LoadedFace& hack = face("Hack");
  ScaledMetrics m = hack.scaled_metrics(1.5f, 11, {});
  EXPECT_FLOAT_EQ(m.pixel_size, 16.5f);
  EXPECT_FLOAT_EQ(m.pixel_scale, 16.5f / hack.units_per_em());
  // A multiple of 1/32 times 32 is a whole number, so rounding it must change nothing.
  EXPECT_FLOAT_EQ(m.ascent * 32, std::round(m.ascent * 32));
  EXPECT_FLOAT_EQ(m.row_height * 32, std::round(m.row_height * 32));
  EXPECT_GT(m.row_height, 11);
  EXPECT_TRUE(m.coords.empty());
  EXPECT_EQ(m.coords_hash, 0u);
  // The emoji face is scaled by 0.81.
  ScaledMetrics e = face("NotoEmoji-Regular").scaled_metrics(1, 10, {});
  EXPECT_FLOAT_EQ(e.pixel_size, 8.1f);
}

TEST_F(FaceFixture, GlyphZeroAndSpaceDrawNothing) {
  LoadedFace& hack = face("Hack");
  ScaledMetrics m = hack.scaled_metrics(1, 14, {});
  (void)fonts->take_atlas_update();
  // The update pending from construction was taken just before, so the last check of this test
  // sees only what these two calls did.
  auto [zero, x0] = hack.rasterize(fonts->atlas(), m, 0, 2.5f, false);
  EXPECT_TRUE(zero.is_empty());
  // Glyph 0 gets plain rounding, 2.5 to 3, where the quarter bins would have split it into 2 and
  // bin 2. It also leaves no cache entry, while the space below is cached even though its block is
  // empty.
  EXPECT_EQ(x0, 3);
  EXPECT_EQ(hack.raster_cache_size_for_testing(), 0u);
  auto [space, xs] = hack.rasterize(fonts->atlas(), m, hack.lookup(U' ').glyph, 0, false);
  EXPECT_TRUE(space.is_empty());
  EXPECT_EQ(hack.raster_cache_size_for_testing(), 1u);
  EXPECT_FALSE(fonts->take_atlas_update());
}

TEST_F(FaceFixture, BinsAreCachedSeparately) {
  LoadedFace& hack = face("Hack");
  ScaledMetrics m = hack.scaled_metrics(1, 14, {});
  uint32_t a = hack.lookup(U'a').glyph;
  // 10.3 and 20.3 both fall in bin 1 and differ only in the whole pixel returned, so they share a
  // block; 10.5 falls in bin 2 and needs its own.
  auto [g1, p1] = hack.rasterize(fonts->atlas(), m, a, 10.3f, false);
  auto [g2, p2] = hack.rasterize(fonts->atlas(), m, a, 20.3f, false);
  auto [g3, p3] = hack.rasterize(fonts->atlas(), m, a, 10.5f, false);
  EXPECT_EQ(g1.min, g2.min);  // same bin: one atlas block
  EXPECT_NE(g1.min, g3.min);
  EXPECT_EQ(p2, 20);
  auto [g4, p4] = hack.rasterize(fonts->atlas(), m, a, 10.3f, true);  // no sub-pixel: bin 0
  EXPECT_EQ(p4, 10);
  // One entry each for bins 1, 2 and 0. The second draw in bin 1 added none.
  EXPECT_EQ(hack.raster_cache_size_for_testing(), 3u);
  (void)g4;
}

// A glyph drawn at one bin after its other bins and sizes (from the kept
// outline) has the box and the pixels of the same bin drawn first.
TEST(Glyphs, LaterBinsDrawAsFirstOnes) {
  // Copies the alpha values of a glyph's block row by row, so blocks at different places in two
  // atlases can be compared.
  auto block = [](FontSystem& fonts, const AtlasGlyph& g) {
    std::vector<uint8_t> out;
    for (uint16_t y = g.min[1]; y < g.max[1]; ++y)
      for (uint16_t x = g.min[0]; x < g.max[0]; ++x) out.push_back(fonts.atlas().image().at(x, y).a);
    return out;
  };
  auto face_of = [](FontSystem& fonts) -> LoadedFace& {
    return *fonts.face(fonts.family(FontFamily::proportional()).fallback.front());
  };
  auto together = testing::default_fonts();
  LoadedFace& face = face_of(*together);
  for (char32_t c : {U'a', U'W', U'g', U'%', U'\u00DC'}) {
    const uint32_t glyph = face.lookup(c).glyph;
    for (float size : {11.f, 13.5f}) {
      ScaledMetrics m = face.scaled_metrics(1, size, {});
      // 3 falls in bin 0 again, so it is asked for after all the other bins have been drawn and
      // must still match a first draw.
      for (float x : {0.f, 0.25f, 0.5f, 0.75f, 3.f}) {
        auto [g, px] = face.rasterize(together->atlas(), m, glyph, x, false);
        // A new font system for every draw guarantees that nothing kept from an earlier bin or
        // size can affect the reference.
        auto alone = testing::default_fonts();
        LoadedFace& first = face_of(*alone);
        auto [h, qx] = first.rasterize(alone->atlas(), first.scaled_metrics(1, size, {}), glyph, x, false);
        EXPECT_EQ(g.offset, h.offset) << char(c) << " " << size << " " << x;
        EXPECT_EQ(g.size, h.size) << char(c) << " " << size << " " << x;
        EXPECT_EQ(px, qx);
        EXPECT_EQ(block(*together, g), block(*alone, h)) << char(c) << " " << size << " " << x;
      }
    }
  }
}

// The built-in path is FreeType's own rasteriser: coverage matches a plain
// FreeType render of the same glyph.
TEST_F(FaceFixture, CoverageMatchesFreeTypeRender) {
  LoadedFace& hack = face("Hack");
  for (char32_t c : {U'A', U'g', U'@', U'%'}) {
    ScaledMetrics m = hack.scaled_metrics(1, 20, {});
    uint32_t gid = hack.lookup(c).glyph;
    // Sub-pixel placement is off, which forces bin 0; the plain FreeType render below has no
    // horizontal shift to match any other bin.
    auto [g, px] = hack.rasterize(fonts->atlas(), m, gid, 0, true);
    ASSERT_FALSE(g.is_empty());

    FT_Library lib;
    FT_Init_FreeType(&lib);
    FT_Face ft;
    auto bytes = hack.font_bytes();
    ASSERT_EQ(FT_New_Memory_Face(lib, bytes.data(), FT_Long(bytes.size()), 0, &ft), 0);
    // Sizes are in 1/64 point, and at 72 dpi a point is a pixel, so this is 20 pixels per em, the
    // same as the metrics above.
    FT_Set_Char_Size(ft, 0, 20 * 64, 72, 72);
    FT_Load_Glyph(ft, gid, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT);
    FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL);
    const FT_Bitmap& bm = ft->glyph->bitmap;
    long total_ours = 0, total_ft = 0, max_diff = 0;
    int left = int(std::lround(g.offset.x)), top = int(std::lround(g.offset.y));
    int w = g.max[0] - g.min[0], h = g.max[1] - g.min[1];
    // The scan reaches 4 pixels beyond our box, so that ink FreeType draws outside it counts as a
    // difference instead of being missed.
    for (int y = -4; y < h + 4; ++y) {
      for (int x = -4; x < w + 4; ++x) {
        int ours = 0, theirs = 0;
        if (x >= 0 && y >= 0 && x < w && y < h)
          ours = fonts->atlas().image().at(g.min[0] + x, g.min[1] + y).a;
        // bitmap_top counts upwards from the baseline while rows count downwards, hence the plus
        // sign: with top = -15 and bitmap_top = 15, y = 0 reads row 0.
        int fx = left + x - ft->glyph->bitmap_left, fy = top + y + ft->glyph->bitmap_top;
        if (fx >= 0 && fy >= 0 && fx < int(bm.width) && fy < int(bm.rows))
          theirs = bm.buffer[fy * bm.pitch + fx];
        total_ours += ours;
        total_ft += theirs;
        max_diff = std::max<long>(max_diff, std::abs(ours - theirs));
      }
    }
    EXPECT_LE(max_diff, 8) << char(c);
    // The relative limit catches a small bias spread over many pixels, which the limit per pixel
    // would let through; the constant keeps light glyphs from failing on rounding.
    EXPECT_NEAR(double(total_ours), double(total_ft), 0.01 * double(total_ft) + 64) << char(c);
    FT_Done_Face(ft);
    FT_Done_FreeType(lib);
  }
}

TEST_F(FaceFixture, HugeGlyphIsReducedButKeepsItsSize) {
  LoadedFace& hack = face("Hack");
  // 409 points at 400 % zoom on a 2x screen.
  ScaledMetrics m = hack.scaled_metrics(8, 409, {});
  auto [g, px] = hack.rasterize(fonts->atlas(), m, hack.lookup(U'W').glyph, 0, false);
  ASSERT_FALSE(g.is_empty());
  size_t side = fonts->atlas().size()[0];
  // At 8 * 409 = 3272 pixels per em the glyph is stored at reduced resolution, within a quarter of
  // the atlas side each way. Its size in points stays full, so it is drawn enlarged.
  EXPECT_LE(size_t(g.max[0] - g.min[0]), side / 4);
  EXPECT_LE(size_t(g.max[1] - g.min[1]), side / 4);
  EXPECT_GT(g.size.y, 250);  // points: a capital of a 409-point font
  EXPECT_FALSE(fonts->atlas().overflowed());
}

// The hook stays installed for the rest of the process. While this flag is off it answers nullopt,
// which leaves the drawing to the built-in path.
std::atomic<bool> g_hook_enabled{false};
std::atomic<int> g_hook_calls{0};
GlyphRasterRequest g_last_request;

TEST_F(FaceFixture, RasterHookContract) {
  EXPECT_TRUE(set_raster_hook([](const GlyphRasterRequest& r) -> std::optional<std::vector<uint8_t>> {
    if (!g_hook_enabled) return std::nullopt;
    ++g_hook_calls;
    g_last_request = r;
    // 223 is prime and both sides of the requested box are at least 5, so no box can have this
    // many pixels.
    return std::vector<uint8_t>(223, 255);  // wrong length: dropped
  }));
  // Only the first hook is accepted; a second call returns false.
  EXPECT_FALSE(set_raster_hook([](const GlyphRasterRequest&) { return std::nullopt; }));
  LoadedFace& hack = face("Hack");
  ScaledMetrics m = hack.scaled_metrics(1, 17, {});
  uint32_t gid = hack.lookup(U'B').glyph;
  g_hook_enabled = true;
  auto [g, px] = hack.rasterize(fonts->atlas(), m, gid, 0.25f, false);
  auto [again, px2] = hack.rasterize(fonts->atlas(), m, gid, 5.25f, false);
  g_hook_enabled = false;
  // 0.25 and 5.25 share a bin, so the second draw comes from the cache, although the hook's answer
  // was dropped and the built-in path had to fill the block.
  EXPECT_EQ(g_hook_calls.load(), 1);  // cached after the first answer
  ASSERT_FALSE(g.is_empty());
  uint16_t w = g.max[0] - g.min[0], h = g.max[1] - g.min[1];
  // The requested box has a margin of 2 pixels on each side of the final block, which is why x
  // below starts 2 further left.
  EXPECT_EQ(g_last_request.width, w + 4);
  EXPECT_EQ(g_last_request.height, h + 4);
  EXPECT_FLOAT_EQ(g_last_request.subpixel_offset, 0.25f);
  EXPECT_EQ(g_last_request.x, int32_t(std::lround(g.offset.x)) - 2);
  EXPECT_EQ(g_last_request.glyph_id, gid);
  // Equal pointers show that the hook is given the face's own bytes and not a copy.
  EXPECT_EQ(g_last_request.font_bytes.data(), hack.font_bytes().data());
  (void)again;
}

TEST(FontSystem, RebuildConditions) {
  TextRenderOptions base;
  struct Case {
    const char* name;
    void (*change)(TextRenderOptions&);
    bool rebuild;
  } cases[] = {
      {"nothing", [](TextRenderOptions&) {}, false},
      {"texture side", [](TextRenderOptions& o) { o.max_texture_side = 2048; }, true},
      {"hinting", [](TextRenderOptions& o) { o.hinting = !o.hinting; }, true},
      {"sub-pixel", [](TextRenderOptions& o) { o.subpixel_positioning = !o.subpixel_positioning; }, true},
      {"coverage mode", [](TextRenderOptions& o) { o.coverage = CoverageMode::DoubleMinusSquare; }, true},
      {"power while linear", [](TextRenderOptions& o) { o.power = 2; }, false},
  };
  for (const Case& c : cases) {
    // Each case gets a new font system, so one case's rebuild cannot hide or cause the next one's.
    FontSystem fonts(base, font_setup_default());
    TextRenderOptions o = base;
    c.change(o);
    EXPECT_EQ(fonts.rebuild_if_needed(o), c.rebuild) << c.name;
  }
  TextRenderOptions power = base;
  power.coverage = CoverageMode::Power;
  power.power = NAN;
  FontSystem fonts(power, font_setup_default());
  EXPECT_TRUE(fonts.rebuild_if_needed(power));  // a NaN power always differs
}

TEST(FontSystem, AtlasSideIsCapped) {
  TextRenderOptions o;
  o.max_texture_side = 16384;
  FontSystem fonts(o, font_setup_default());
  EXPECT_EQ(fonts.atlas().size()[0], 4096u);
}

TEST(FontSystem, FallbackOrderAndReplacement) {
  auto fonts = testing::default_fonts();
  FamilyFonts& mono = fonts->family(FontFamily::monospace());
  ASSERT_EQ(mono.fallback.size(), 4u);
  EXPECT_EQ(fonts->face_for_char(mono, U'a'), mono.fallback[0]);
  // The emoji face is only reached for what the text faces lack.
  FaceId smiley = fonts->face_for_char(mono, U'\U0001F600');
  EXPECT_NE(smiley, mono.fallback[0]);
  EXPECT_TRUE(fonts->face(smiley)->lookup(U'\U0001F600').can_draw());
  EXPECT_EQ(fonts->face_for_char(mono, U'\U000F0001'), mono.replacement_face);
  // No face has this character, yet the result still carries a glyph: the replacement face
  // supplies one, so unknown text stays visible.
  ResolvedGlyph r =
      fonts->family_glyph(mono, U'\U000F0001', fonts->face(mono.replacement_face)->scaled_metrics(1, 14, {}));
  EXPECT_TRUE(r.has_glyph);
}

TEST(FontSystemDeathTest, UnboundFamilyStops) {
  auto fonts = testing::default_fonts();
  // The pattern is a regular expression, hence the escaped brackets. The call runs in a child
  // process, and the DeathTest suffix makes the framework run this suite before the others.
  EXPECT_DEATH(fonts->family(FontFamily::named("Nowhere")),
               "FontFamily::Name\\(\"Nowhere\"\\) is not bound to any fonts");
}

TEST(FontSystem, UnreadableFontActsAsMissing) {
  std::vector<std::string> lines;
  LogSink previous = set_log_sink([&](std::string_view, std::string_view t) { lines.emplace_back(t); });
  FontSetup setup = font_setup_default();
  setup.fonts["Broken"] = FontSource::from_owned({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'});
  setup.families[FontFamily::named("Odd")] = {"Broken", "Hack"};
  setup.families[FontFamily::named("OnlyBroken")] = {"Broken"};
  FontSystem fonts({}, setup);
  // The sink writes to a local vector, so the earlier one is put back before the first ASSERT,
  // which could return and leave a dangling reference behind.
  set_log_sink(previous);
  ASSERT_FALSE(lines.empty());
  // rfind from position 0 can match only at the start, so this checks the prefix and leaves the
  // parser's own wording open.
  EXPECT_EQ(lines[0].rfind("Error parsing \"Broken\" TTF/OTF font file: ", 0), 0u);
  FamilyFonts& odd = fonts.family(FontFamily::named("Odd"));
  EXPECT_EQ(odd.fallback.size(), 1u);
  auto job = std::make_shared<TextJob>();
  SpanFormat f = testing::format(14, FontFamily::named("OnlyBroken"));
  text_job_add_span(*job, "still lays out", 0, f);
  Galley g = layout_text(fonts, 1, job);
  EXPECT_EQ(g.rows.size(), 1u);  // no faces: rows without glyphs
}

}  // namespace
}  // namespace painter
