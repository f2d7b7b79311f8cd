// Text of several scripts laid out in the installed faces, as the desktop
// lays out cells and its interface: kana and kanji in one face, and Latin
// letters beside them on the same baseline.

#include <gtest/gtest.h>

#include <algorithm>

#include "painter/layout.h"
#include "sysfonts/install_fonts.h"

namespace sysfonts {
namespace {

using painter::FontFamily;

bool has_cjk_face(const painter::FontSetup& s) {
  return s.fonts.count("sys-cjk-han-ja") || s.fonts.count("sys-cjk-han-zh");
}

// Of the interface's texts, "ウィンドウ枠の固定" and "简体中文": の and 中 are
// also in the embedded symbol face, which must not draw them.
TEST(ScriptRuns, KanaAndKanjiComeFromOneFace) {
  for (bool japanese : {true, false}) {
    painter::FontSystem fonts({}, install_fonts(japanese, {}));
    if (!has_cjk_face(fonts.setup())) GTEST_SKIP() << "no CJK face is installed";
    for (const char* name : {"ui", "ui-bold", "cell", "mono"}) {
      painter::FamilyFonts& family = fonts.family(FontFamily::named(name));
      const painter::FaceId cjk = fonts.face_for_char(family, U'\u30A6');
      for (char32_t c : std::u32string_view(U"\u30A6\u30A3\u30F3\u30C9\u30A6\u67A0\u306E\u56FA\u5B9A"
                                            U"\u7B80\u4F53\u4E2D\u6587\u30CE\u30FC\u30C8"))
        EXPECT_EQ(fonts.face_for_char(family, c), cjk) << name << " U+" << std::hex << uint32_t(c);
    }
  }
}

// The lowest ink of the row's glyphs whose character is in `chars`.
float ink_bottom(const painter::GalleyRow& row, std::u32string_view chars) {
  float bottom = -1e9f;
  for (const painter::PlacedGlyph& g : row.glyphs)
    if (chars.find(g.ch) != std::u32string_view::npos && g.first_quad < row.mesh.quads.size())
      bottom = std::max(bottom, row.mesh.quads[g.first_quad].bottom);
  return bottom;
}

// "ノートPC" in the cell face and the interface face: one baseline for every
// glyph, and the bottoms of PC and of ト within a pixel.
TEST(ScriptRuns, LatinBesideKanaSharesItsBaseline) {
  painter::FontSystem fonts({}, install_fonts(true, {}));
  if (!has_cjk_face(fonts.setup())) GTEST_SKIP() << "no CJK face is installed";
  for (const char* name : {"cell", "ui"}) {
    for (float ppp : {1.0f, 1.25f, 2.0f}) {
      auto job = std::make_shared<painter::TextJob>(
          painter::text_job_simple("\u30CE\u30FC\u30C8PC", {14.67f, FontFamily::named(name)},
                                   painter::PaintColor::black(), INFINITY));
      painter::Galley g = painter::layout_text(fonts, ppp, job);
      ASSERT_EQ(g.rows.size(), 1u);
      const painter::GalleyRow& row = *g.rows[0].row;
      ASSERT_EQ(row.glyphs.size(), 5u);
      for (const painter::PlacedGlyph& gl : row.glyphs)
        EXPECT_EQ(gl.pos.y, row.glyphs[0].pos.y) << name << " at " << ppp << ": U+" << std::hex << uint32_t(gl.ch);
      // ト reaches below the baseline by a fifteenth of an em in its design,
      // ノ further: at one pixel a point that is less than a pixel.
      if (ppp != 1) continue;
      const float latin = ink_bottom(row, U"PC"), kana = ink_bottom(row, U"\u30C8");
      EXPECT_LE(std::abs(kana - latin), 1) << name << ": PC ends at " << latin << ", \u30C8 at " << kana;
    }
  }
}

}  // namespace
}  // namespace sysfonts
