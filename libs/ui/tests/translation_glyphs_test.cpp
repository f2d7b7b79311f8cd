// Every character of every translation can be drawn: the interface family
// built from the installed fonts (with the script fallbacks, Japanese ones
// first for Japanese) has a glyph for it.

#include <gtest/gtest.h>

#include <string>

#include "core/unicode_text.h"
#include "painter/font_system.h"
#include "sysfonts/install_fonts.h"
#include "ui/l10n/lookup.h"

namespace ui {
namespace translation_glyphs_test {
namespace {

using desktop::Language;

TEST(TranslationGlyphs, EveryCharacterHasAGlyphInItsInterfaceFonts) {
  for (Language l : {Language::es, Language::zh, Language::ja, Language::ko, Language::ru, Language::pt,
                     Language::de, Language::cs, Language::fr, Language::sr}) {
    SCOPED_TRACE(std::string(desktop::language_code(l)));
    painter::FontSystem fonts({}, sysfonts::install_fonts(l == Language::ja, {}));
    painter::FamilyFonts& family = fonts.family(painter::FontFamily::named("ui"));
    if (family.fallback.empty()) GTEST_SKIP() << "no interface font is installed";
    std::u32string missing;
    for (const auto& [key, text] : l10n::translation_table(l).pairs) {
      for (size_t pos = 0; pos < text.size();) {
        const char32_t c = core::utf8_next(text, pos);
        if (c == '\n' || missing.find(c) != std::u32string::npos) continue;
        if (!fonts.find_face_for_char(family.fallback, c)) {
          missing.push_back(c);
          ADD_FAILURE() << "no glyph for U+" << std::hex << uint32_t(c) << " in " << text;
        }
      }
    }
  }
}

}  // namespace
}  // namespace translation_glyphs_test
}  // namespace ui
