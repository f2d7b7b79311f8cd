/*
 * Checks how interface texts, the interface language and the colours behave as seen from outside.
 * Texts and language codes are run through small tables of input and expected result, with the
 * input streamed so that a failure names its row. Tests that need a toolkit context build their
 * own, so no stored language or style passes from one test to the next. The palette tests first
 * fix the raw colours of both themes, then check that install_visuals writes them into a context's
 * styles and that ui_palette follows the style in use.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ui/l10n/lookup.h"
#include "ui/theme/language.h"
#include "ui/theme/palette.h"

namespace ui {
namespace {

// The context ends at the first bar, and later bars belong to the text: "A|B|C" shows "B|C". A key
// that ends in its bar shows nothing, and a key without a bar comes back whole, line breaks and
// multi-byte characters included.
TEST(Tr, EnglishDropsTheContext) {
  struct Case {
    const char* key;
    const char* shown;
  } cases[] = {{"Options|General", "General"},
               {"A|B|C", "B|C"},
               {"|X", "X"},
               {"X|", ""},
               {"", ""},
               {"Freeze\nPanes", "Freeze\nPanes"},
               {"Page {page} of {pages}", "Page {page} of {pages}"},
               {"Bold (⌘B)", "Bold (⌘B)"}};
  for (const Case& c : cases) {
    EXPECT_EQ(tr(Language::en, c.key), c.shown) << c.key;
    // Languages without a text for the key show the English one.
    EXPECT_EQ(tr(Language::de, c.key), l10n::lookup(Language::de, c.key).value_or(c.shown)) << c.key;
  }
}

TEST(Tr, ReturnsAViewIntoTheKey) {
  std::string key = "Tab|Insert";
  std::string_view shown = tr(Language::fr, key);
  // The bar is at index 3, so the shown text starts at key.data() + 4. Comparing pointers rather
  // than characters proves that the fallback is not a copy, which also means the view lasts no
  // longer than the key's buffer.
  EXPECT_EQ(shown.data(), key.data() + 4);
}

// Spaces around the code, letter case and a region or script after '-' or '_' are ignored, so "
// PT-br " gives pt. What is left must match whole: "eng" is not cut down to en, and "-en" has
// nothing before its separator.
TEST(Language, CodesAndNames) {
  struct Case {
    const char* code;
    std::optional<Language> lang;
  } cases[] = {{"de", Language::de}, {" PT-br ", Language::pt}, {"zh_Hans", Language::zh},
               {"JA", Language::ja}, {"sr", Language::sr},      {"xx", std::nullopt},
               {"", std::nullopt},   {"-en", std::nullopt},     {"eng", std::nullopt},
               {"C", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(parse_language_code(c.code), c.lang) << c.code;
}

// Anything but an object whose "language" is a string with a known code reads as none, without an
// exception, so a damaged state cannot stop the caller. nlohmann turns the braced pair into an
// object, which is why the array case has to spell out json::array.
TEST(Language, SavedState) {
  using nlohmann::json;
  EXPECT_EQ(language_from_saved_state(json{{"language", "fr"}}), Language::fr);
  EXPECT_EQ(language_from_saved_state(json{{"language", "klingon"}}), std::nullopt);
  EXPECT_EQ(language_from_saved_state(json{{"language", 3}}), std::nullopt);
  EXPECT_EQ(language_from_saved_state(json::array({"fr"})), std::nullopt);
  EXPECT_EQ(language_from_saved_state(json::object()), std::nullopt);
}

TEST(Language, CurrentLanguageLivesInTheContext) {
  tk::Context ctx;
  // A context with nothing stored is told apart from one set to English: current_language gives
  // none, while ui_language_or_english fills in the default.
  EXPECT_EQ(current_language(ctx), std::nullopt);
  EXPECT_EQ(ui_language_or_english(ctx), Language::en);
  set_current_language(ctx, Language::ja);
  EXPECT_EQ(current_language(ctx), Language::ja);
  set_current_language(ctx, Language::cs);
  EXPECT_EQ(ui_language_or_english(ctx), Language::cs);
  // Another type under the same id reads as none.
  tk::Context other;
  other.data_insert_temp<int>(language_memory_id(), 3);
  EXPECT_EQ(current_language(other), std::nullopt);
}

// Writes a colour as six hex digits, a slash and the decimal alpha, such as "F3F3F3/255", so a
// mismatch can be read in the failure text.
std::string hex(PaintColor c) {
  char buf[16];
  snprintf(buf, sizeof buf, "%02X%02X%02X/%u", c.r, c.g, c.b, c.a);
  return buf;
}

TEST(Palette, BothColumns) {
  Palette l = light_palette(), d = dark_palette();
  const PaintColor* lf = &l.chrome_bg;
  const PaintColor* df = &d.chrome_bg;
  // Both lists follow the order of the palette's colour fields from chrome_bg on, so a field added
  // or moved there needs the same change in each list and in the indexes tested below.
  const char* light[36] = {"F3F3F3", "FFFFFF", "E3E3E3", "242424", "616161", "B0B0B0", "107C41", "0B5E31",
                           "DFF1E6", "EBEBEB", "DDDDDD", "E0E0E0", "FFFFFF", "DEDEDE", "E1E1E1", "F8F8F8",
                           "424242", "D6D6D6", "E1E1E1", "107C41", "C8E6D3", "020E07", "107C41", "FFFFFF",
                           "D1D1D1", "F3F3F3", "FFFFFF", "F3F3F3", "000000", "FFFFFF", "000000", "C42B1C",
                           "FFF4CE", "F0C36E", "EAF2FB", "B9D2EC"};
  const char* dark[36] = {"292929", "333333", "404040", "EEEEEE", "B0B0B0", "707070", "5CC587", "3FA86C",
                          "234531", "424242", "4D4D4D", "484848", "FFFFFF", "3A3A3A", "E1E1E1", "303030",
                          "CCCCCC", "454545", "454545", "5CC587", "2E553E", "021209", "107C41", "1F1F1F",
                          "505050", "292929", "3A3A3A", "292929", "000000", "303030", "000000", "F1705F",
                          "4A3F1E", "7A6730", "243344", "3B5572"};
  for (size_t i = 0; i < 36; ++i) {
    // Entries 21 and 30 are translucent and the rest opaque. The colour channels are already
    // scaled by alpha: entry 21 matches 107C41 at alpha 28, where green 124 * 28 / 255 is 13.6,
    // rounded to 14, hence the 0E in 020E07.
    uint8_t la = i == 21 ? 28 : i == 30 ? 40 : 255;
    uint8_t da = i == 21 ? 36 : i == 30 ? 90 : 255;
    EXPECT_EQ(hex(lf[i]), std::string(light[i]) + "/" + std::to_string(la)) << "light " << i;
    EXPECT_EQ(hex(df[i]), std::string(dark[i]) + "/" + std::to_string(da)) << "dark " << i;
  }
  EXPECT_FALSE(l.dark);
  EXPECT_TRUE(d.dark);
  // The cell area stays a white sheet in the dark theme.
  EXPECT_EQ(d.sheet_bg, l.sheet_bg);
  EXPECT_EQ(d.gridline, l.gridline);
  EXPECT_EQ(d.selection_border, l.selection_border);
}

TEST(Palette, FollowsTheStyleTheContextUses) {
  tk::Context ctx;
  install_visuals(ctx, true);
  EXPECT_TRUE(ui_palette(ctx).dark);
  EXPECT_EQ(ui_palette(ctx).header_bg, dark_palette().header_bg);
  install_visuals(ctx, false);
  EXPECT_FALSE(ui_palette(ctx).dark);
  // The preference alone is enough because install_visuals has filled the light and the dark style
  // alike, whichever one it was told to select.
  ctx.set_theme_preference(tk::ThemePreference::Dark);
  EXPECT_TRUE(ui_palette(ctx).dark) << "switching needs no new install";
  ctx.set_theme_preference(tk::ThemePreference::System);
  EXPECT_FALSE(ui_palette(ctx).dark) << "no system theme: the fallback, light";
  tk::RawInput dark;
  dark.system_theme = tk::Theme::Dark;
  // The system theme arrives with a frame's input, so an empty frame has to run before the palette
  // can follow it.
  ctx.run(std::move(dark), [](tk::Context&) {});
  EXPECT_TRUE(ui_palette(ctx).dark);
}

TEST(Visuals, MatchThePalette) {
  tk::Context ctx;
  install_visuals(ctx, false);
  // One install call must have written both styles, although it selected light, so each is
  // compared with its own palette.
  for (tk::Theme t : {tk::Theme::Light, tk::Theme::Dark}) {
    const tk::Style& s = *ctx.style_of(t);
    Palette p = t == tk::Theme::Dark ? dark_palette() : light_palette();
    EXPECT_EQ(s.visuals.dark, p.dark);
    EXPECT_EQ(s.visuals.panel_fill, p.chrome_bg);
    EXPECT_EQ(s.visuals.window_fill, p.window_bg);
    EXPECT_EQ(s.visuals.extreme_bg_color, p.input_bg);
    EXPECT_EQ(s.visuals.selection.bg_fill, p.accent_soft);
    EXPECT_EQ(s.visuals.selection.stroke.color, p.accent);
    EXPECT_EQ(s.visuals.hyperlink_color, p.accent);
    EXPECT_EQ(s.visuals.widgets.hovered.weak_bg_fill, p.hover_bg);
    EXPECT_EQ(s.visuals.widgets.active.weak_bg_fill, p.pressed_bg);
    EXPECT_TRUE(s.visuals.widgets.inactive.weak_bg_fill.is_transparent()) << "idle buttons draw no fill";
    EXPECT_EQ(s.visuals.widgets.inactive.bg_stroke.color, p.input_border);
    EXPECT_EQ(s.visuals.widgets.inactive.fg_stroke.color, p.text);
    EXPECT_EQ(s.visuals.widgets.noninteractive.fg_stroke.color, p.text);
    EXPECT_EQ(s.visuals.popup_shadow.color, p.shadow);
    EXPECT_EQ(s.visuals.popup_shadow.offset, (painter::Vec2{0, 4}));
    EXPECT_EQ(s.visuals.popup_shadow.blur, 16);
    EXPECT_EQ(s.visuals.window_corner_radius, painter::CornerRadii::same(10));
    EXPECT_EQ(s.visuals.menu_corner_radius, painter::CornerRadii::same(8));
    EXPECT_EQ(s.font(tk::TextStyle::Heading).size, 18);
    EXPECT_EQ(s.font(tk::TextStyle::Heading).family.name_view(), "ui-bold");
    EXPECT_EQ(s.font(tk::TextStyle::Small).size, 11);
    EXPECT_EQ(s.font(tk::TextStyle::Monospace).family.name_view(), "mono");
    EXPECT_EQ(s.spacing.item_spacing, (painter::Vec2{6, 4}));
    EXPECT_EQ(s.spacing.button_padding, (painter::Vec2{6, 3}));
    EXPECT_EQ(s.spacing.interact_size.y, 22);
    // The install changes just the height here; the width must still be the toolkit's own, in both
    // themes.
    EXPECT_EQ(s.spacing.interact_size.x, tk::Style::light().spacing.interact_size.x);
  }
  // The widgets' other fill keeps the toolkit default.
  EXPECT_EQ(ctx.style_of(tk::Theme::Light)->visuals.widgets.inactive.bg_fill,
            tk::Visuals::light().widgets.inactive.bg_fill);
}

}  // namespace
}  // namespace ui
