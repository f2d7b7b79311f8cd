// Variable faces: axis values normalised through the axis map, the
// coordinates' hash, and outlines and advances that follow the coordinates.

#include <gtest/gtest.h>

#include "painter/font_system.h"
#include "painter/layout.h"
#include "text_support.h"
#include "variable_font.h"

namespace painter {
namespace {

// An OpenType tag: four characters, big-endian.
constexpr uint32_t ot_tag(const char (&t)[5]) {
  return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 |
         uint32_t(uint8_t(t[3]));
}

constexpr uint32_t kWeight = ot_tag("wght");

struct VariableFace : ::testing::Test {
  std::unique_ptr<FontSystem> fonts;

  VariableFace() {
    FontSetup setup;
    FontAdjust plain;
    plain.hinting = Tristate::Off;  // outlines exactly as the variation deltas leave them
    FontAdjust heavy = plain;
    heavy.variations = {{kWeight, 900}};
    std::vector<uint8_t> bytes = testing::VariableFontWriter::font();
    setup.fonts["Tiny-Var"] = FontSource::from_owned(bytes, 0, plain);
    setup.fonts["Tiny-Var-Heavy"] = FontSource::from_owned(bytes, 0, heavy);
    setup.families[FontFamily::named("Var")] = {"Tiny-Var"};
    setup.families[FontFamily::named("VarHeavy")] = {"Tiny-Var-Heavy"};
    fonts = std::make_unique<FontSystem>(TextRenderOptions{}, std::move(setup));
  }
  LoadedFace& face(const char* family = "Var") {
    FamilyFonts& f = fonts->family(FontFamily::named(family));
    EXPECT_EQ(f.fallback.size(), 1u) << "the generated font did not load";
    return *fonts->face(f.fallback.at(0));
  }
  ScaledMetrics at(float weight, LoadedFace* f = nullptr) {
    std::vector<VariationCoord> v{{kWeight, weight}};
    return (f ? *f : face()).scaled_metrics(1, 100, v);
  }
};

TEST_F(VariableFace, AxisValuesAreNormalisedThroughTheAxisMap) {
  LoadedFace& f = face();
  ASSERT_TRUE(f.has_variations_for_testing());
  struct Case {
    float weight;
    int16_t coord;
  } cases[] = {
      {400, 0},    {900, 16384}, {100, -16384}, {2000, 16384},
      {0, -16384}, {650, 4096},  // half way maps to a quarter, where a straight line would give 8192
      {525, 2048},               // a quarter of the way lies on the map's first segment
  };
  for (const Case& c : cases) {
    ScaledMetrics m = at(c.weight);
    ASSERT_EQ(m.coords.size(), 1u);
    EXPECT_EQ(m.coords[0], c.coord) << c.weight;
  }
  EXPECT_EQ(f.scaled_metrics(1, 100, {}).coords, std::vector<int16_t>{0});
  std::vector<VariationCoord> unknown{{ot_tag("wdth"), 50}};
  EXPECT_EQ(f.scaled_metrics(1, 100, unknown).coords, std::vector<int16_t>{0});

  // The font's own adjustment applies unless the text's variations override it.
  LoadedFace& heavy = face("VarHeavy");
  EXPECT_EQ(heavy.scaled_metrics(1, 100, {}).coords, std::vector<int16_t>{16384});
  EXPECT_EQ(at(400, &heavy).coords, std::vector<int16_t>{0});
}

TEST_F(VariableFace, CoordinatesHashFollowsTheNormalisedCoordinates) {
  uint64_t base = at(400).coords_hash, heavy = at(900).coords_hash;
  EXPECT_NE(base, 0u);  // zero is kept for faces without axes
  EXPECT_NE(base, heavy);
  EXPECT_NE(at(650).coords_hash, base);
  EXPECT_NE(at(650).coords_hash, heavy);
  EXPECT_EQ(at(2000).coords_hash, heavy);  // clamped to the same coordinate
  EXPECT_EQ(face().scaled_metrics(1, 100, {}).coords_hash, base);
  EXPECT_EQ(face().scaled_metrics(2, 50, {}).coords_hash, base);  // size plays no part
}

TEST_F(VariableFace, CoordinatesChangeTheOutlineAndTheAdvance) {
  LoadedFace& f = face();
  GlyphLookup a = f.lookup(U'A');
  ASSERT_EQ(a.kind, GlyphLookup::Kind::Found);
  // The square is 500 units wide by default and 800 at the axis maximum;
  // 650 is a quarter of the way after the axis map, so 575 units.
  struct Case {
    float weight;
    float width;
  } cases[] = {{400, 50}, {900, 80}, {650, 58}};
  std::vector<AtlasGlyph> drawn;
  for (const Case& c : cases) {
    ScaledMetrics m = at(c.weight);
    AtlasGlyph g = f.rasterize(fonts->atlas(), m, a.glyph, 0, true).first;
    EXPECT_FLOAT_EQ(g.size.x, c.width) << c.weight;
    EXPECT_FLOAT_EQ(g.size.y, 50) << c.weight;
    for (const AtlasGlyph& other : drawn) EXPECT_NE(g.min, other.min) << "each instance has its own image";
    drawn.push_back(g);
  }
  // Drawing at the first coordinates again finds the same image.
  EXPECT_EQ(f.rasterize(fonts->atlas(), at(400), a.glyph, 0, true).first.min, drawn[0].min);

  // Shaping follows the coordinates too: the advance grows from 600 units to 900.
  for (auto [weight, advance] : {std::pair{400.f, 60.f}, {900.f, 90.f}}) {
    SpanFormat format = testing::format(100, FontFamily::named("Var"));
    format.variations = {{kWeight, weight}};
    auto job = std::make_shared<TextJob>();
    text_job_add_span(*job, "AA", 0, format);
    Galley g = layout_text(*fonts, 1, job);
    ASSERT_EQ(g.rows.size(), 1u);
    const std::vector<PlacedGlyph>& glyphs = g.rows[0].row->glyphs;
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(glyphs[0].advance, advance) << weight;
    EXPECT_FLOAT_EQ(glyphs[1].pos.x - glyphs[0].pos.x, advance) << weight;
  }
}

}  // namespace
}  // namespace painter
