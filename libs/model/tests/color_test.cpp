/*
 * Checks tinting, theme lookup, hex output and input, and colour equality. A colour is either
 * automatic, a fixed RGB value or a theme slot with a tint; resolving it looks the slot up in the
 * given theme and then applies the tint. The default theme's slot values are the base for most
 * expected results, so changing a slot there shifts the cases of several tests.
 */
#include "model/color.h"

#include <gtest/gtest.h>

#include "model/theme.h"

namespace {

using model::Color;
using model::Rgb;

// A positive tint moves towards white and a negative one towards black, with 1.0 and -1.0 reaching
// them fully. Channels round to the nearest step: black at 0.5 gives 127.5, hence 0x80, and white
// at -0.15 gives 216.75, hence 0xD9.
TEST(ApplyTint, MatchesReferenceColours) {
  struct Case {
    uint32_t in;
    double tint;
    uint32_t out;
  } cases[] = {
      {0x000000, 0.5, 0x808080},  {0xFFFFFF, -0.15, 0xD9D9D9}, {0x156082, 0.4, 0x46B1E1},
      {0x156082, 0.8, 0xC1E5F5},  {0xE97132, -0.25, 0xC04F15}, {0x0E2841, 0.9, 0xDCEAF7},
      {0x123456, 0.0, 0x123456},  {0xFFFFFF, 1.0, 0xFFFFFF},   {0x156082, -1.0, 0x000000},
      {0x000000, 1.0, 0xFFFFFF},  {0x808080, -0.5, 0x404040},  {0x00FF00, 0.5, 0x80FF80},
      {0x0000FF, -0.5, 0x000080}, {0xFF0000, 0.25, 0xFF4040},
  };
  for (const auto& c : cases) {
    Rgb got = model::apply_tint(Rgb::from_packed(c.in), c.tint);
    EXPECT_EQ(got.packed(), c.out) << std::hex << c.in << " tint " << c.tint << " gave " << got.packed();
  }
}

// A zero tint must not lose anything to rounding, even in channels next to the limits such as 0x01
// and 0xFE.
TEST(ApplyTint, ZeroTintReturnsEveryColourUnchanged) {
  for (uint32_t packed : {0x000000u, 0xFFFFFFu, 0x010203u, 0xFE7F01u, 0x156082u})
    EXPECT_EQ(model::apply_tint(Rgb::from_packed(packed), 0.0).packed(), packed);
}

// Theme tints are whole thousandths, so 400 means 0.4 and slot 4 gives the same 0x46B1E1 as in the
// tint table above. Slots past 11 resolve as black and still take the tint: slot 255 at 500 gives
// 0x808080.
TEST(ResolveColor, ThemeSlotsWithTints) {
  const model::Theme theme = model::theme_default();
  struct Case {
    Color color;
    std::optional<uint32_t> rgb;
  } cases[] = {
      {Color::from_theme(4, 400), 0x46B1E1},   {Color::from_theme(4, 800), 0xC1E5F5},
      {Color::from_theme(5, -250), 0xC04F15},  {Color::from_theme(3, 900), 0xDCEAF7},
      {Color::from_theme(0, -150), 0xD9D9D9},  {Color::from_theme(1, 500), 0x808080},
      {Color::from_theme(11, 0), 0x96607D},    {Color::from_theme(12, 0), 0x000000},
      {Color::from_theme(255, 500), 0x808080}, {Color::from_rgb(0x0A0B0C), 0x0A0B0C},
      {Color::automatic(), std::nullopt},
  };
  for (const auto& c : cases) {
    std::optional<Rgb> got = model::resolve_color(c.color, theme);
    // Stops here on a mismatch, since the expected value is dereferenced below whenever a colour
    // was found.
    ASSERT_EQ(got.has_value(), c.rgb.has_value());
    if (got) {
      EXPECT_EQ(got->packed(), *c.rgb) << int(c.color.theme) << " " << c.color.tint;
    }
  }
}

TEST(ResolveColor, FollowsTheThemeItIsGiven) {
  model::Theme theme = model::theme_default();
  theme.colors[4] = 0x112233;
  EXPECT_EQ(model::resolve_color(Color::from_theme(4, 0), theme)->packed(), 0x112233u);
}

TEST(ColorToHex, UpperCaseHashForm) {
  const model::Theme theme = model::theme_default();
  EXPECT_EQ(model::color_to_hex(Color::from_rgb(0x0A0B0C), theme), "#0A0B0C");
  EXPECT_EQ(model::color_to_hex(Color::from_theme(4, 400), theme), "#46B1E1");
  EXPECT_EQ(model::color_to_hex(Color::from_rgb(0xABCDEF), theme), "#ABCDEF");
  EXPECT_EQ(model::color_to_hex(Color::automatic(), theme), std::nullopt);
}

// Length is counted in characters after trimming spaces and leading "#" signs, and must be six or
// eight. Of eight, the first two are dropped unchecked, which is why "0x1F4E79" and two accented
// letters pass. One accented letter plus four digits is six bytes but five characters, so it is
// rejected. A single "+" may take the place of the first digit.
TEST(ParseHexColor, AcceptedAndRejectedForms) {
  struct Case {
    const char* text;
    std::optional<uint32_t> packed;
  } cases[] = {
      {"#1f4e79", 0x1F4E79},
      {"1F4E79", 0x1F4E79},
      {" ##1F4E79 ", 0x1F4E79},
      {"FF1F4E79", 0x1F4E79},
      {"#001F4E79", 0x1F4E79},
      {"\t#abcdef\n", 0xABCDEF},
      {"+12345", 0x12345},
      {"000000", 0},
      {"\u00A0#123456\u3000", 0x123456},
      {"\u00e9\u00e9123456", 0x123456},
      {"#FFF", std::nullopt},
      {"#1F4E7", std::nullopt},
      {"#GGGGGG", std::nullopt},
      {"", std::nullopt},
      {"#", std::nullopt},
      {"-12345", std::nullopt},
      {"++1234", std::nullopt},
      {"12 456", std::nullopt},
      {"1F4E79A", std::nullopt},
      {"\u00e91234", std::nullopt},
      {"0x1F4E79", 0x1F4E79},
  };
  for (const auto& c : cases) EXPECT_EQ(model::parse_hex_color(c.text), c.packed) << '"' << c.text << '"';
}

TEST(ColorEquality, ComparesOnlyTheActiveKind) {
  Color a = Color::from_rgb(0x102030);
  Color b = a;
  b.tint = 77;  // not meaningful for an RGB colour
  EXPECT_EQ(a, b);
  // Equal colours must hash alike, so the hash has to skip the unused tint as well.
  EXPECT_EQ(model::color_hash(a), model::color_hash(b));
  EXPECT_NE(Color::from_theme(4, 0), Color::from_theme(4, 1));
  EXPECT_NE(Color::from_theme(4, 0), Color::from_theme(5, 0));
  EXPECT_NE(Color::from_rgb(0), Color::automatic());
  EXPECT_EQ(Color::automatic(), Color{});
}

TEST(Theme, DefaultSlotsAndFonts) {
  model::Theme t = model::theme_default();
  EXPECT_EQ(t.name, "Quorlin");
  EXPECT_EQ(t.major_font, "Calibri");
  EXPECT_EQ(t.minor_font, "Calibri");
  const uint32_t expected[12] = {0xFFFFFF, 0x000000, 0xE8E8E8, 0x0E2841, 0x156082, 0xE97132,
                                 0x196B24, 0x0F9ED5, 0xA02B93, 0x4EA72E, 0x467886, 0x96607D};
  // The index is the slot number that from_theme takes.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(t.colors[i], expected[i]) << "slot " << i;
}

}  // namespace
