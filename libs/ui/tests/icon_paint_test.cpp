/*
 * Checks the path from an icon's drawing commands to shapes on a layer: JSON is parsed into a
 * library, `paint_glyph` turns a named icon into shapes and texts for a size and pixel density,
 * and `draw_icon` places the result in a rectangle. Coordinates lie on a grid of 20 units, so at
 * size 16 each unit is 0.8 points. Later tests cover the paint cache, name aliases and the colours
 * for each state. The cache is shared between tests, so those that count its entries clear it
 * first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "toolkit/context.h"
#include "ui/icons/icon_paint.h"

namespace ui {
namespace {

using painter::Rect;
using painter::Vec2;

// Each role has its own red value, so comparing a shape's colour shows which role was picked.
const IconColors kColours{PaintColor{1, 0, 0, 255}, PaintColor{2, 0, 0, 255}, PaintColor{3, 0, 0, 255},
                          PaintColor{4, 0, 0, 255}, PaintColor{5, 0, 0, 255}};

// Both arguments are pasted into the JSON as they are: `commands` needs its own quotes and `extra`
// has to begin with a comma. For example, `, "small": []` adds an empty second drawing beside "d".
GlyphLibrary one_icon(const std::string& commands, const std::string& extra = "") {
  return parse_glyph_library(R"({"icons": {"x": {"d": [)" + commands + "]" + extra + "}}}");
}

TEST(IconPaint, LineSnappingAtDensities) {
  struct Case {
    float ppp;
    Vec2 a, b;
    float width;
  } cases[] = {
      {1, {5.5f, 8.5f}, {10.5f, 8.5f}, 1},
      {2, {5.75f, 8.25f}, {10.25f, 8.25f}, 1.5f},
      {1.25f, {5.6f, 8.0f}, {10.4f, 8.0f}, 1.6f},  // 2 pixels: edges, multiples of 0.8
  };
  GlyphLibrary lib = one_icon(R"("l 7 10 13 10")");
  for (const Case& c : cases) {
    GlyphPaint p = paint_glyph(lib, "x", 16, c.ppp, kColours);
    ASSERT_EQ(p.shapes.size(), 1u);
    const auto& s = std::get<painter::SegmentShape>(p.shapes[0].v);
    EXPECT_NEAR(s.a.x, c.a.x, 1e-5) << c.ppp;
    EXPECT_NEAR(s.a.y, c.a.y, 1e-5) << c.ppp;
    EXPECT_NEAR(s.b.x, c.b.x, 1e-5) << c.ppp;
    EXPECT_NEAR(s.b.y, c.b.y, 1e-5) << c.ppp;
    EXPECT_NEAR(s.stroke.width, c.width, 1e-5) << c.ppp;
    EXPECT_EQ(s.stroke.color, kColours.main);
  }
}

TEST(IconPaint, LineWidthsInPixels) {
  // Widths become whole pixels and never less than 1 here: 0.1 gives 1. Exactly 1.5 pixels goes
  // down to 1, while 1.875 goes up to 2.
  struct Case {
    float points, ppp, pixels;
  } cases[] = {{1.5f, 1, 1}, {1.5f, 2, 3}, {1.5f, 1.25f, 2}, {2.4f, 1, 2}, {2.4f, 2, 5}, {0.1f, 1, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(icon_line_pixels(c.points, c.ppp), c.pixels) << c.points << "@" << c.ppp;
  GlyphLibrary lib = one_icon(R"("!=l 1 1 5 5")");
  GlyphPaint p = paint_glyph(lib, "x", 20, 2, kColours);
  const auto& s = std::get<painter::SegmentShape>(p.shapes[0].v);
  EXPECT_EQ(s.stroke.width, 2.5f) << "heavy: 5 pixels";
  EXPECT_EQ(s.stroke.color, kColours.accent);
}

TEST(IconPaint, DrawingVariantBySize) {
  GlyphLibrary lib = one_icon(R"("l 1 1 5 5")", R"(, "small": ["c 5 5 2"], "big": ["d 5 5 2"])");
  // The small drawing still applies at 18 and "d" takes over by 18.5. "c" draws an outline and "d"
  // a filled disc, which is how the small and big drawings are told apart.
  struct Case {
    float size;
    bool circle, filled;
    float width;
  } cases[] = {{18, true, false, 1}, {18.5f, false, false, 2}, {28, true, true, 0}};
  for (const Case& c : cases) {
    GlyphPaint p = paint_glyph(lib, "x", c.size, 1, kColours);
    ASSERT_EQ(p.shapes.size(), 1u);
    EXPECT_EQ(std::holds_alternative<painter::CircleShape>(p.shapes[0].v), c.circle) << c.size;
    if (c.circle) {
      EXPECT_EQ(!std::get<painter::CircleShape>(p.shapes[0].v).fill.is_transparent(), c.filled);
    }
  }
  // stroke_big at 28 points: 1.75 rounds to 2 pixels.
  GlyphLibrary plain = one_icon(R"("l 1 1 5 5")");
  // This icon has no "big" list, so its "d" drawing is used at 28 and only the stroke follows the
  // larger size.
  EXPECT_EQ(
      std::get<painter::SegmentShape>(paint_glyph(plain, "x", 28, 1, kColours).shapes[0].v).stroke.width, 2);
  // A present, empty small drawing draws nothing.
  GlyphLibrary empty_small = one_icon(R"("l 1 1 5 5")", R"(, "small": [])");
  // An empty list counts as present, so there is no fallback to "d".
  EXPECT_TRUE(paint_glyph(empty_small, "x", 16, 1, kColours).shapes.empty());
}

TEST(IconPaint, ArcsHaveTheRightPointCount) {
  // The counts fit one segment per 7.5 degrees, with at least 4 and at most 48, plus the end
  // point: 180 degrees gives 24 + 1, 10 degrees gives 4 + 1, and 720 stops at 48 + 1. A backward
  // sweep counts like a forward one.
  struct Case {
    const char* cmd;
    size_t points;
  } cases[] = {{R"("a 15 13 2.2 180 360")", 25},
               {R"("a 1 1 1 0 10")", 5},
               {R"("a 1 1 1 0 720")", 49},
               {R"("a 1 1 1 90 -90")", 25}};
  for (const Case& c : cases) {
    GlyphPaint p = paint_glyph(one_icon(c.cmd), "x", 20, 1, kColours);
    const auto& s = std::get<painter::PolylineShape>(p.shapes[0].v);
    EXPECT_EQ(s.points.size(), c.points) << c.cmd;
    EXPECT_FALSE(s.closed);
  }
  GlyphPaint e = paint_glyph(one_icon(R"("e 10 10 4 2")"), "x", 20, 1, kColours);
  // 48 points, not 49: the ellipse doesn't repeat its starting point.
  EXPECT_EQ(std::get<painter::PolylineShape>(e.shapes[0].v).points.size(), 48u);
}

TEST(IconPaint, FilledRectangleRoundsToPixels) {
  GlyphPaint p = paint_glyph(one_icon(R"("f 7 2.5 6 3")"), "x", 16, 1, kColours);
  const auto& r = std::get<painter::RectShape>(p.shapes[0].v);
  // The edges are rounded, not the width: 5.6 to 10.4 becomes 6 to 10. Rounding the 4.8 width by
  // itself would give 5 and a right edge at 11.
  EXPECT_EQ(r.rect, (Rect{{6, 2}, {10, 4}}));
  EXPECT_EQ(r.radii, painter::CornerRadii::same(0));
  EXPECT_EQ(r.fill, kColours.main);
}

TEST(IconPaint, PolygonsConvexOrEarClipped) {
  GlyphPaint tri = paint_glyph(one_icon(R"("F 3 3 10 3 3 10")"), "x", 20, 1, kColours);
  EXPECT_TRUE(std::holds_alternative<painter::PolylineShape>(tri.shapes[0].v));
  // An arrow with one reflex corner: a mesh of n - 2 triangles.
  GlyphPaint arrow =
      paint_glyph(one_icon(R"("F 2 8 12 8 12 4 18 10 12 16 12 12 2 12")"), "x", 20, 1, kColours);
  const auto* mesh = std::get_if<painter::MeshShape>(&arrow.shapes[0].v);
  ASSERT_TRUE(mesh);
  // Five triangles share the seven outline points through indices; no vertex is added or repeated.
  EXPECT_EQ(mesh->mesh->indices.size(), 3u * 5);
  EXPECT_EQ(mesh->mesh->vertices.size(), 7u);
  // Clockwise and anticlockwise give the same number of triangles.
  std::vector<Vec2> l = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}};
  EXPECT_FALSE(polygon_is_convex(l));
  EXPECT_EQ(ear_clip(l).size(), 4u);
  std::reverse(l.begin(), l.end());
  EXPECT_EQ(ear_clip(l).size(), 4u);
  // A self-intersecting bow tie fills only the ears found.
  std::vector<Vec2> bow = {{0, 0}, {4, 4}, {4, 0}, {0, 4}};
  EXPECT_LE(ear_clip(bow).size(), 2u);
}

TEST(IconPaint, TextRunsAndSlots) {
  GlyphPaint p =
      paint_glyph(one_icon(R"("#t 6.75 11.75 6 b X", "$f 1 1 2 2", "~c 5 5 2")"), "x", 16, 1, kColours);
  // Texts are kept apart from shapes, so the rectangle is shape 0 although the text command comes
  // first. The text position is scaled but not snapped: 6.75 * 0.8 stays 5.4.
  ASSERT_EQ(p.texts.size(), 1u);
  EXPECT_EQ(p.texts[0].text, "X");
  EXPECT_NEAR(p.texts[0].anchor.x, 5.4f, 1e-5);
  EXPECT_NEAR(p.texts[0].size, 4.8f, 1e-5);
  EXPECT_EQ(p.texts[0].colour, kColours.muted);
  EXPECT_EQ(std::get<painter::RectShape>(p.shapes[0].v).fill, kColours.swatch);
  EXPECT_EQ(std::get<painter::CircleShape>(p.shapes[1].v).stroke.color, kColours.soft);
  EXPECT_TRUE(paint_glyph(one_icon(R"("l 1 1 2 2")"), "nosuch", 16, 1, kColours).shapes.empty());
}

// Draws into a fresh context's layer and returns what arrived.
std::vector<painter::ShapeWithClip> drawn(const GlyphLibrary& lib, Rect rect, std::string_view name) {
  tk::Context ctx;
  tk::RawInput in;
  in.time = 1;
  std::vector<painter::ShapeWithClip> out;
  ctx.run(in, [&](tk::Context& c) {
    // With an unlimited clip rectangle, an empty result can't be put down to clipping.
    tk::Painter p(c, tk::LayerId::background(), Rect::everything());
    draw_icon(lib, p, rect, name, kColours);
    out = c.layer_shapes_since_for_testing(tk::LayerId::background(), 0);
  });
  return out;
}

TEST(DrawIcon, CentresSnapsAndPlaceholders) {
  icon_cache_clear_for_testing();
  GlyphLibrary lib = one_icon(R"("f 0 0 20 20")");
  auto shapes = drawn(lib, {{0, 0}, {40, 24}}, "x");
  ASSERT_EQ(shapes.size(), 1u);
  // The icon takes the shorter side, 24, as its size and is centred: (40 - 24) / 2 = 8, so it
  // spans 8 to 32.
  EXPECT_EQ(std::get<painter::RectShape>(shapes[0].shape.v).rect, (Rect{{8, 0}, {32, 24}}));
  EXPECT_TRUE(drawn(lib, {{0, 0}, {0, 24}}, "x").empty());
  EXPECT_TRUE(drawn(lib, {{0, 0}, {NAN, 24}}, "x").empty());

  // An unknown name draws a box, 2.4 in from the edges here, and then the name's first letter in
  // upper case.
  auto ph = drawn(lib, {{0, 0}, {20, 20}}, "nosuch");
  ASSERT_EQ(ph.size(), 2u);
  const auto& box = std::get<painter::RectShape>(ph[0].shape.v);
  EXPECT_NEAR(box.rect.min.x, 2.4f, 1e-5);
  EXPECT_NEAR(box.rect.max.x, 17.6f, 1e-5);
  EXPECT_EQ(box.stroke.color, kColours.main);
  const auto& letter = std::get<painter::TextShape>(ph[1].shape.v);
  EXPECT_EQ(letter.galley->job->text, "N");
  EXPECT_EQ(letter.fallback_color, kColours.accent);
  // The one entry is "x" at size 24; the zero-width and NaN rectangles added none either.
  EXPECT_EQ(icon_cache_size_for_testing(), 1u) << "the placeholder is not cached";
}

// The limit is 4096 entries. Storing one more drops the whole cache before adding the new entry,
// which is why the size falls to 1 and "newer" can still be found.
TEST(IconCache, EmptiesWhenFull) {
  icon_cache_clear_for_testing();
  GlyphLibrary lib;
  auto paint = std::make_shared<const GlyphPaint>();
  for (size_t i = 0; i < 4095; ++i)
    icon_cache_store(make_icon_cache_key(lib, "i" + std::to_string(i), 16, 1, kColours), paint);
  EXPECT_EQ(icon_cache_size_for_testing(), 4095u);
  icon_cache_store(make_icon_cache_key(lib, "new", 16, 1, kColours), paint);
  EXPECT_EQ(icon_cache_size_for_testing(), 4096u);
  icon_cache_store(make_icon_cache_key(lib, "newer", 16, 1, kColours), paint);
  EXPECT_EQ(icon_cache_size_for_testing(), 1u);
  EXPECT_TRUE(icon_cache_find(make_icon_cache_key(lib, "newer", 16, 1, kColours)));
  EXPECT_EQ(make_icon_cache_key(lib, "a", 16, 0.1f, kColours).scale, 25u);
  // Sizes are keyed in eighths of a point, so 16.06 shares 128 with 16. A huge size stops at the
  // largest 32-bit value, as converting an out-of-range float to an integer is undefined.
  EXPECT_EQ(make_icon_cache_key(lib, "a", 16.06f, 1.234f, kColours).size, 128u);
  EXPECT_EQ(make_icon_cache_key(lib, "a", 1e30f, 1, kColours).size, 4294967295u);
  icon_cache_clear_for_testing();
}

TEST(IconLookup, AliasesSwatchesAndColours) {
  GlyphLibrary lib = parse_glyph_library(
      R"({"icons": {"copy": {"d": ["l 1 1 2 2"]}, "cut": {"d": ["l 1 1 2 2"], "small": ["$f 1 1 2 2"]}},
          "map": {"copy2": "copy", "cut": "copy"}})");
  EXPECT_EQ(resolve_icon_name(lib, "copy2"), "copy");
  EXPECT_EQ(resolve_icon_name(lib, "cut"), "copy") << "an alias hides an icon of its name";
  EXPECT_EQ(resolve_icon_name(lib, "nosuch"), std::nullopt);
  const GlyphLibrary& shared = glyph_library_lazy();
  EXPECT_TRUE(has_swatch(shared, "highlight"));
  EXPECT_FALSE(has_swatch(shared, "bold"));
  // The swatch command in the small drawing of "cut" doesn't count, because the alias leads to
  // "copy", which has none.
  EXPECT_FALSE(has_swatch(lib, "cut"));
  EXPECT_FALSE(has_swatch(shared, "nosuch"));

  const IconTheme& light = *shared.light;
  IconColors normal = colors_for_state(light, IconState::Normal);
  EXPECT_EQ(colors_for_state(light, IconState::Active).main, PaintColor::from_rgb(0x1F, 0x6F, 0xD1));
  EXPECT_EQ(colors_for_state(light, IconState::Hovered), normal);
  EXPECT_EQ(normal.swatch, normal.accent);
  EXPECT_EQ(colors_for_state(light, IconState::Normal, PaintColor{9, 9, 9, 255}).swatch,
            (PaintColor{9, 9, 9, 255}));
  // All four channels are scaled, alpha included. The numbers fit a main colour of (31, 111, 209)
  // at 0.4, giving alpha 102; doubling it below stops at 255 for blue and alpha.
  EXPECT_EQ(colors_for_state(light, IconState::Disabled).main, (PaintColor{12, 44, 84, 102}));
  EXPECT_EQ(icon_colors(normal, 1), normal);
  EXPECT_EQ(icon_colors(normal, 0).main, (PaintColor{0, 0, 0, 0}));
  EXPECT_EQ(icon_colors(normal, 2).main, (PaintColor{62, 222, 255, 255}));

  // Certain greys used for text select a ready set of icon colours, and which greys do so depends
  // on the theme. Any other colour, as with `other` below, becomes main and swatch itself, with
  // soft at 0.18 of it: 100 gives 18 and alpha 255 gives 46.
  EXPECT_EQ(colors_for_text_colour(light, false, PaintColor::from_rgb(0x24, 0x24, 0x24)), normal);
  EXPECT_EQ(colors_for_text_colour(light, false, PaintColor::from_rgb(0x61, 0x61, 0x61)).main, light.muted);
  EXPECT_EQ(colors_for_text_colour(light, false, PaintColor::from_rgb(0xB0, 0xB0, 0xB0)),
            colors_for_state(light, IconState::Disabled));
  EXPECT_EQ(colors_for_text_colour(*shared.dark, true, PaintColor::from_rgb(0x70, 0x70, 0x70)),
            colors_for_state(*shared.dark, IconState::Disabled));
  IconColors other = colors_for_text_colour(light, false, PaintColor{100, 0, 0, 255});
  EXPECT_EQ(other.main, (PaintColor{100, 0, 0, 255}));
  EXPECT_EQ(other.swatch, (PaintColor{100, 0, 0, 255}));
  EXPECT_EQ(other.soft, (PaintColor{18, 0, 0, 46}));

  // A library without themes still has to yield visible colours, so fixed greys are expected for
  // both values of the flag.
  GlyphLibrary no_themes;
  IconTheme fallback;
  EXPECT_EQ(icon_theme(no_themes, true, fallback).main, PaintColor::from_rgb(0xA0, 0xA0, 0xA0));
  EXPECT_EQ(icon_theme(no_themes, false, fallback).soft, PaintColor::from_rgb(0xC8, 0xC8, 0xC8));
}

}  // namespace
}  // namespace ui
