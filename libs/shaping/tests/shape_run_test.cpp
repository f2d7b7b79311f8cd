#include "shaping/shape_run.h"

#include <gtest/gtest.h>
#include <hb.h>

#include <filesystem>

namespace shaping {
namespace {

// The face the tests' font folder and every desktop install here have.
constexpr const char* kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Font {
  hb_blob_t* blob = hb_blob_create_from_file(kFace);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_font_t* font = hb_font_create(face);
  hb_buffer_t* buffer = hb_buffer_create();
  ~Font() {
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
  }
};

std::vector<uint32_t> clusters(const std::vector<ShapedGlyph>& glyphs) {
  std::vector<uint32_t> out;
  for (const ShapedGlyph& g : glyphs) out.push_back(g.cluster);
  return out;
}

TEST(ShapeRun, RightToLeftRunsComeBackInLogicalOrder) {
  if (!std::filesystem::exists(kFace)) GTEST_SKIP() << "DejaVu Sans is not installed";
  Font f;
  std::vector<ShapedGlyph> ltr, rtl, guessed;
  // א ב ג in UTF-8: clusters at bytes 0, 2, 4.
  const std::string hebrew = "\u05D0\u05D1\u05D2";
  shape_run(f.font, f.buffer, hebrew, RunDirection::RightToLeft, true, true, rtl);
  EXPECT_EQ(clusters(rtl), (std::vector<uint32_t>{0, 2, 4}));
  // HarfBuzz's own right-to-left answer is the same glyphs, right to left.
  shape_run(f.font, f.buffer, hebrew, RunDirection::LeftToRight, true, true, ltr);
  ASSERT_EQ(ltr.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(rtl[i].glyph, ltr[i].glyph);
  // Guessed from its script, the run reads right to left too.
  shape_run(f.font, f.buffer, hebrew, RunDirection::Guessed, true, true, guessed);
  EXPECT_EQ(guessed, rtl);
}

TEST(ShapeRun, ArabicTakesItsJoiningFormsAndKeepsMarksWithTheirLetter) {
  if (!std::filesystem::exists(kFace)) GTEST_SKIP() << "DejaVu Sans is not installed";
  Font f;
  // ب ب ب: initial, medial and final forms, all different glyphs.
  std::vector<ShapedGlyph> out;
  shape_run(f.font, f.buffer, std::u32string_view(U"\u0628\u0628\u0628"), RunDirection::RightToLeft, true,
            true, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(clusters(out), (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_NE(out[0].glyph, out[1].glyph);
  EXPECT_NE(out[1].glyph, out[2].glyph);
  // بَ: the mark shares its letter's cluster and comes right after its glyph.
  shape_run(f.font, f.buffer, std::u32string_view(U"\u0628\u064E\u0628"), RunDirection::RightToLeft, true,
            true, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(clusters(out), (std::vector<uint32_t>{0, 0, 2}));
}

}  // namespace
}  // namespace shaping
