#include "painter/latin1_shaping.h"

#include <gtest/gtest.h>
#include <hb.h>

#include <map>
#include <random>
#include <string>

#include "painter/font_system.h"
#include "sfnt_writer.h"
#include "text_support.h"

namespace painter {
namespace {

// The fast path against HarfBuzz on every face of the default setup.
struct Latin1ShapingFixture : ::testing::Test {
  std::unique_ptr<FontSystem> fonts = testing::default_fonts();
  hb_buffer_t* buffer = hb_buffer_create();
  std::map<const LoadedFace*, std::unique_ptr<Latin1Shaper>> shapers;
  ~Latin1ShapingFixture() override { hb_buffer_destroy(buffer); }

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
    shaping::shape_run(face.shaping_font(m), buffer, run, shaping::RunDirection::Guessed, true, true,
                       general);
    auto& shaper = shapers[&face];
    if (!shaper) shaper = std::make_unique<Latin1Shaper>(face.shaping_font(m));
    bool took = shaper->shape(run, fast);
    if (took) {
      EXPECT_EQ(fast, general) << face.name() << " \"" << run << "\"";
    }
    // Through the face, with its own shaper and the edge flags of a middle run.
    face.shape(buffer, m, run, false, false, fast);
    shaping::shape_run(face.shaping_font(m), buffer, run, shaping::RunDirection::Guessed, false, false,
                       general);
    EXPECT_EQ(fast, general) << face.name() << " \"" << run << "\"";
    return took;
  }
};

// The characters the fast path knows, and a few beyond it on either side.
std::vector<char32_t> chars_around_the_range() {
  std::vector<char32_t> out;
  for (char32_t c = 0x1F; c <= 0x100; ++c)
    if (c < 0x80 || c >= 0x9F) out.push_back(c);
  return out;
}

std::string utf8(std::initializer_list<char32_t> chars) {
  std::string s;
  for (char32_t c : chars) {
    if (c < 0x80) {
      s += char(c);
    } else if (c < 0x800) {
      s += char(0xC0 | (c >> 6));
      s += char(0x80 | (c & 0x3F));
    } else {
      s += char(0xE0 | (c >> 12));
      s += char(0x80 | ((c >> 6) & 0x3F));
      s += char(0x80 | (c & 0x3F));
    }
  }
  return s;
}

// Ideographs at the ends of the unified block and in it, withheld symbols
// among them, and characters just outside it.
const char32_t kIdeographsAndNeighbours[] = {0x4DFF, 0x4E00, 0x4E01, 0x51C0, 0x5229, 0x6DA6, 0x534D,
                                             0x5350, 0x9FA5, 0x9FFF, 0xA000, 0x3000, 0xFF10};

TEST_F(Latin1ShapingFixture, EveryPairShapesAsHarfBuzzDoes) {
  const std::vector<char32_t> chars = chars_around_the_range();
  for (LoadedFace* f : faces()) {
    size_t fast = 0;
    for (char32_t a : chars)
      for (char32_t b : chars) fast += compare(*f, utf8({a, b}));
    if (f->name() == "Ubuntu-Light" || f->name() == "Hack") {
      EXPECT_GT(fast, 30000u) << f->name();
    }
  }
}

TEST_F(Latin1ShapingFixture, PairsWithIdeographsShapeAsHarfBuzzDoes) {
  const std::vector<char32_t> chars = chars_around_the_range();
  for (LoadedFace* f : faces()) {
    size_t fast = 0;
    for (char32_t a : kIdeographsAndNeighbours) {
      for (char32_t b : chars) fast += compare(*f, utf8({a, b})) + compare(*f, utf8({b, a}));
      for (char32_t b : kIdeographsAndNeighbours) fast += compare(*f, utf8({a, b}));
    }
    if (f->name() == "Ubuntu-Light" || f->name() == "Hack") {
      EXPECT_GT(fast, 3000u) << f->name();
    }
  }
}

TEST_F(Latin1ShapingFixture, CellLikeAndRandomRunsShapeAsHarfBuzzDoes) {
  const char* cases[] = {"Total revenue 12.5%",
                         "=SUM(B2:B9)",
                         "2026-12-18",
                         "1,234.56",
                         "#N/A",
                         "\xC3\x9C"
                         "berweisung",
                         "Caf\xC3\xA9 \xC2\xBB"
                         "10\xC2\xA0%\xC2\xAB",
                         "\xC2\xAD",
                         "office fluff affine",
                         "fi",
                         "ffi",
                         "AVATAR Type LTA",
                         "pending",
                         "i",
                         " ",
                         "Wo Yo To",
                         "lorem ipsum dolor sit amet, consectetur adipiscing elit",
                         "Total \u51C0\u5229\u6DA6",
                         "\u51C0\u5229\u6DA6 12.5%",
                         "12 \u51C0 AV",
                         "\u51C0",
                         "AV\u51C0VA",
                         "\u4E00\u9FFF",
                         "fi\u51C0fi",
                         "\u534D x"};
  for (LoadedFace* f : faces())
    for (const char* c : cases) compare(*f, c);
  std::mt19937 rng(7);
  const std::u32string letters =
      U"aeiou fjlkTVAWYrstnv.,-\u00DC\u00E9\u00E8\u00C0\u00D6\u00DF\u00A0\u00AB\u00BB";
  const std::vector<char32_t> chars = chars_around_the_range();
  for (LoadedFace* f : faces()) {
    for (int k = 0; k < 3000; ++k) {
      std::string s;
      for (size_t n = 1 + rng() % 40; n > 0; --n) {
        char32_t c = k % 2 ? chars[rng() % chars.size()] : letters[rng() % letters.size()];
        if (k % 3 == 0 && rng() % 8 == 0)
          c = kIdeographsAndNeighbours[rng() % std::size(kIdeographsAndNeighbours)];
        s += utf8({c});
      }
      compare(*f, s);
    }
  }
}

TEST_F(Latin1ShapingFixture, LigaturesAndOtherCharactersGoToHarfBuzz) {
  LoadedFace& ui = face("Ubuntu-Light");
  Latin1Shaper shaper(ui.shaping_font(ui.scaled_metrics(1, 11, {})));
  ASSERT_TRUE(shaper.usable());
  std::vector<ShapedGlyph> out;
  EXPECT_TRUE(shaper.shape("Total 12.5%", out));
  EXPECT_TRUE(shaper.shape("pending", out));  // dotted i alters only before marks
  EXPECT_TRUE(shaper.shape("of", out));
  EXPECT_FALSE(shaper.shape("fi", out));  // a ligature
  EXPECT_TRUE(
      shaper.shape("\xC3\x9C"
                   "berweisung",
                   out));
  EXPECT_FALSE(shaper.shape("\xC4\x80", out));                 // U+0100, past the range
  EXPECT_FALSE(shaper.shape("soft\xC2\xADhyphen", out));       // ignorable, HarfBuzz hides it
  EXPECT_TRUE(shaper.shape("Total \u51C0\u5229\u6DA6", out));  // ideographs the face lacks
  EXPECT_FALSE(shaper.shape("\u3000", out));                   // an ideographic space
  EXPECT_FALSE(shaper.shape("\xE5\x87", out));                 // a cut ideograph
  EXPECT_FALSE(shaper.shape("\xC3", out));                     // a cut character
  EXPECT_FALSE(shaper.shape("tab\there", out));
  EXPECT_FALSE(shaper.shape("", out));
}

// A font whose square glyph stands for the space, 'A' and the no-break space,
// with a kerning lookup that widens it by 100 units wherever it stands.
std::vector<uint8_t> shared_glyph_font() {
  using testing::sfnt::put16;
  namespace sfnt = testing::sfnt;
  std::map<std::string, std::vector<uint8_t>> tables;
  sfnt::add_square_glyph_tables(tables);
  tables["hmtx"] = {0x02, 0x58, 0, 0, 0x02, 0x58, 0, 0};  // 600 / 0 for both glyphs
  std::vector<uint8_t> cmap;
  for (uint16_t x : {0, 1, 3, 1, 0, 12}) put16(cmap, x);
  // Format 4, four segments: U+0020, U+0041 and U+00A0 to glyph 1, then the closing one.
  for (uint16_t x : {4, 48, 0, 8, 8, 2, 0})  // format, length, language, segments and their search
    put16(cmap, x);
  for (uint16_t x : {0x20, 0x41, 0xA0, 0xFFFF, 0, 0x20, 0x41, 0xA0, 0xFFFF})  // ends, a pad, starts
    put16(cmap, x);
  for (uint16_t x : {0xFFE1, 0xFFC0, 0xFF61, 1, 0, 0, 0, 0})  // deltas to glyph 1, no range offsets
    put16(cmap, x);
  tables["cmap"] = cmap;
  std::vector<uint8_t> gpos;
  for (uint16_t x : {1, 0, 10, 30, 44}) put16(gpos, x);  // version, script, feature and lookup lists
  put16(gpos, 1);                                        // one script: DFLT
  sfnt::tag(gpos, "DFLT");
  for (uint16_t x : {8, 4, 0, 0, 0xFFFF, 1, 0}) put16(gpos, x);  // its default language: feature 0
  put16(gpos, 1);                                                // one feature: kern
  sfnt::tag(gpos, "kern");
  for (uint16_t x : {8, 0, 1, 0}) put16(gpos, x);                  // lookup 0
  for (uint16_t x : {1, 4, 1, 0, 1, 8}) put16(gpos, x);            // one single adjustment lookup
  for (uint16_t x : {1, 8, 0x0004, 100, 1, 1, 1}) put16(gpos, x);  // x advance +100 for glyph 1
  tables["GPOS"] = gpos;
  return sfnt::assemble(tables);
}

TEST(Latin1SharedGlyphTest, ALookupOnAGlyphKeepsEveryCharacterOfItFromTheFastPath) {
  const std::vector<uint8_t> bytes = shared_glyph_font();
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(bytes.data()), unsigned(bytes.size()),
                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_font_t* font = hb_font_create(face);
  hb_buffer_t* buffer = hb_buffer_create();
  {
    Latin1Shaper shaper(font);
    EXPECT_TRUE(shaper.usable());
    for (const char* run : {" ", "A", "\xC2\xA0", "A\xC2\xA0 "}) {
      std::vector<ShapedGlyph> general, fast;
      shaping::shape_run(font, buffer, run, shaping::RunDirection::Guessed, true, true, general);
      ASSERT_FALSE(general.empty());
      EXPECT_EQ(general[0].glyph, 1u);
      EXPECT_EQ(general[0].x_advance, 700) << run;  // the lookup applies
      EXPECT_FALSE(shaper.shape(run, fast)) << run;
    }
  }
  hb_buffer_destroy(buffer);
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
}

}  // namespace
}  // namespace painter
