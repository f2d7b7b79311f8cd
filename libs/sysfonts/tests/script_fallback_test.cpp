// Characters of scripts no fixed fallback names find an installed face
// through fontconfig, one face per script, and the set-up's families draw
// them with it instead of the replacement box.

#include "sysfonts/script_fallback.h"

#include <gtest/gtest.h>

#include "painter/font_system.h"
#include "painter/layout.h"
#include "sysfonts/install_fonts.h"

namespace sysfonts {
namespace {

struct ScriptCase {
  const char* script;
  char32_t first, second;  // two letters of it
};
constexpr ScriptCase kScripts[] = {
    {"Devanagari", 0x0915, 0x0916}, {"Bengali", 0x0995, 0x0996},  {"Tamil", 0x0B95, 0x0B99},
    {"Thai", 0x0E01, 0x0E02},       {"Hebrew", 0x05D0, 0x05D1},   {"Arabic", 0x0628, 0x062A},
    {"Armenian", 0x0531, 0x0532},   {"Georgian", 0x10D0, 0x10D1}, {"Ethiopic", 0x1200, 0x1208},
};

// Whether the face can draw the character, as the painter reads it.
bool draws(const std::shared_ptr<const painter::FontSource>& source, char32_t c) {
  painter::FontSetup setup;
  setup.fonts["face"] = source;
  setup.families[painter::FontFamily::proportional()] = {"face"};
  painter::FontSystem fonts({}, std::move(setup));
  painter::FamilyFonts& family = fonts.family(painter::FontFamily::proportional());
  painter::LoadedFace* face = fonts.face(fonts.face_for_char(family, c));
  return face && face->lookup(c).can_draw();
}

TEST(ScriptFallback, EveryScriptFindsAFaceThatDrawsIt) {
  if (!fallback_face_for_char(U'a')) GTEST_SKIP() << "fontconfig knows no fonts";
  for (const ScriptCase& c : kScripts) {
    SCOPED_TRACE(c.script);
    std::optional<FallbackFace> one = fallback_face_for_char(c.first), two = fallback_face_for_char(c.second);
    ASSERT_TRUE(one) << "no installed face has the script";
    EXPECT_EQ(one, two) << "two letters of one script take two faces";
    std::string key;
    std::shared_ptr<const painter::FontSource> source = fallback_font_source(c.first, key);
    ASSERT_TRUE(source);
    EXPECT_EQ(key, "fc:" + one->path + ":" + std::to_string(one->face_index));
    EXPECT_TRUE(draws(source, c.first));
    EXPECT_TRUE(draws(source, c.second));
    // The bytes are read once and shared.
    std::string again;
    EXPECT_EQ(fallback_font_source(c.second, again), source);
  }
}

TEST(ScriptFallback, NothingIsAskedForWhatNoFaceDraws) {
  for (char32_t c : {char32_t(0x0009), char32_t(' '), char32_t(0x00A0), char32_t(0x200B), char32_t(0xE000),
                     char32_t(0x0378), char32_t(0xFFFD), char32_t(0x110000)}) {
    EXPECT_FALSE(fallback_face_for_char(c)) << std::hex << uint32_t(c);
    std::string key;
    EXPECT_FALSE(fallback_font_source(c, key)) << std::hex << uint32_t(c);
  }
}

// The installed set-up's families draw every script with a face that has
// it: cells, the interface and the monospace family alike.
TEST(ScriptFallback, InstalledFamiliesDrawEveryScript) {
  if (!fallback_face_for_char(U'a')) GTEST_SKIP() << "fontconfig knows no fonts";
  painter::FontSystem fonts({}, install_fonts(false, {}));
  for (const char* name : {"cell", "ui", "serif-bold", "mono"}) {
    painter::FamilyFonts& family = fonts.family(painter::FontFamily::named(name));
    for (const ScriptCase& c : kScripts) {
      for (char32_t ch : {c.first, c.second}) {
        painter::LoadedFace* face = fonts.face(fonts.face_for_char(family, ch));
        ASSERT_TRUE(face) << name << " " << c.script;
        EXPECT_TRUE(face->lookup(ch).can_draw()) << name << " draws " << c.script << " as boxes";
      }
    }
    // One face for a word of one script.
    EXPECT_EQ(fonts.face_for_char(family, 0x0915), fonts.face_for_char(family, 0x093F)) << name;
  }
}

}  // namespace
}  // namespace sysfonts
