// The Cell Styles drop-down's tiles, read from what they paint: each name in
// its style's own font, colour and size held to 10 to 15 points, the fill or
// white behind it, the bottom border as one solid line 1 to 3 wide, and the
// outline of the tile under the pointer.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/cmd/format/cell_style_commands.h"
#include "engine/document.h"
#include "ribbon_frames.h"
#include "sysfonts/cell_fonts.h"
#include "ui/ribbon/table_style_swatch.h"

namespace ui {
namespace {

using painter::PaintColor;
using painter::Rect;

// Takes 0xRRGGBB: 0xC6EFCE gives C6, EF and CE. The casts drop higher bits, so a packed colour's
// top byte makes no difference.
PaintColor rgb(uint32_t hex) {
  return PaintColor::from_rgb(uint8_t(hex >> 16), uint8_t(hex >> 8), uint8_t(hex));
}

// Frames tessellated without anti-aliasing or snapping, so that a shape's
// vertices lie exactly on its edges.
struct TileFrames : testing::RibbonTestFrames {
  TileFrames() {
    painter::TessellatorConfig& tess = ctx.tessellator_config();
    // Anti-aliasing would add faded vertices beyond the edges and snapping would shift the edges
    // towards whole pixels. Either would upset the exact colour match in painted_bounds or the
    // 0.01 tolerance.
    tess.anti_alias = false;
    tess.snap_segments = false;
    tess.snap_rectangles = false;
    ctx.set_recording_drawn_texts(true);
  }
  const model::Theme& theme() const {
    return *engine::active_document_or_null(state.engine)->workbook->theme;
  }
  // Resolves against the document's own theme, so expected colours follow the theme and aren't
  // written out. The slot must resolve, as the result is dereferenced unchecked.
  PaintColor theme_colour(uint8_t slot, int16_t tint) const {
    return rgb(model::resolve_color(model::Color::from_theme(slot, tint), theme())->packed());
  }
  // Gives the first record with exactly this text, or nothing if it wasn't drawn. It is a copy, so
  // it outlasts the next frame.
  std::optional<painter::DrawnText> drawn(const std::string& text) const {
    for (const painter::DrawnText& d : ctx.drawn_texts())
      if (d.text == text) return d;
    return std::nullopt;
  }
};

// Where the frame painted `colour`: the bounds of its vertices, or nothing.
Rect painted_bounds(const tk::FullOutput& out, PaintColor colour) {
  // Starts as the empty rectangle and grows by a point for each vertex of exactly this colour;
  // with no match it stays empty, which callers test with is_positive(). Two shapes of one colour
  // merge into one box, so a test has to measure a colour that nothing else in the frame uses.
  Rect r = Rect::nothing();
  for (const painter::ClippedMesh& clipped : out.meshes)
    if (const painter::Mesh* mesh = clipped.mesh())
      for (const painter::MeshVertex& v : mesh->vertices)
        if (v.color == colour) r = r.union_with(Rect{v.pos, v.pos});
  return r;
}

void expect_rect_near(const Rect& got, const Rect& want, const char* what) {
  EXPECT_NEAR(got.min.x, want.min.x, 0.01) << what;
  EXPECT_NEAR(got.min.y, want.min.y, 0.01) << what;
  EXPECT_NEAR(got.max.x, want.max.x, 0.01) << what;
  EXPECT_NEAR(got.max.y, want.max.y, 0.01) << what;
}

model::Style with(const std::function<void(model::Style&)>& edit) {
  model::Style s = model::style_default();
  edit(s);
  return s;
}

// Sets pattern and colour together, because a colour without a pattern doesn't count as a fill; a
// case below checks just that.
void solid(model::Style& s, model::Color c) {
  s.fill.pattern = model::PatternType::Solid;
  s.fill.fg = c;
}

TEST(CellStyleTiles, EachTilePaintsItsStylesFillBorderAndFont) {
  TileFrames f;
  const Rect tile{{20, 20}, {102, 44}};
  const PaintColor black = PaintColor::black(), white = PaintColor::white();
  // A theme slot with a tint, so the tile has to resolve it with the theme it is given; the
  // expected fill uses the same slot and tint.
  const model::Color accent = model::Color::from_theme(model::kThemeAccent1, 400);
  struct Case {
    const char* what;
    model::Style style;
    PaintColor fill;
    float line_width;  // 0: no bottom line
    PaintColor line;
    float text_size;
    PaintColor text;
  };
  const Case cases[] = {
      {"plain", model::style_default(), white, 0, black, 11, black},
      {"solid fill, own font colour", with([](model::Style& s) {
         solid(s, model::Color::from_rgb(0xC6EFCE));
         s.font.color = model::Color::from_rgb(0x006100);
       }),
       rgb(0xC6EFCE), 0, black, 11, rgb(0x006100)},
      {"a colour without a pattern is no fill",
       with([](model::Style& s) { s.fill.fg = model::Color::from_rgb(0xFF0000); }), white, 0, black, 11,
       black},
      {"theme colours tinted", with([&](model::Style& s) {
         solid(s, accent);
         s.font.color = model::Color::from_theme(model::kThemeDk2, 0);
       }),
       f.theme_colour(model::kThemeAccent1, 400), 0, black, 11, f.theme_colour(model::kThemeDk2, 0)},
      {"large size held to 15", with([](model::Style& s) { s.font.size = 20; }), white, 0, black, 15, black},
      {"small size held to 10", with([](model::Style& s) { s.font.size = 8; }), white, 0, black, 10, black},
      {"size within the range kept", with([](model::Style& s) { s.font.size = 12.5f; }), white, 0, black,
       12.5f, black},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tk::FullOutput out =
        f.frame({}, [&](tk::Ui& ui) { cell_style_tile(ui.painter(), tile, c.style, f.theme(), "Tile"); });
    // A style without a fill still paints white over the whole tile, so the white cases are
    // measured just like the coloured ones.
    expect_rect_near(painted_bounds(out, c.fill), tile, "fill");
    const std::optional<painter::DrawnText> name = f.drawn("Tile");
    ASSERT_TRUE(name);
    // Only the size is held to the range. The family is looked up by the style's own font name,
    // bold and italic, so the expected key joins the two.
    const model::Font& font = c.style.font;
    EXPECT_EQ(name->font, (painter::FontKey{c.text_size, sysfonts::font_family_for(
                                                             f.ctx.fonts().system.setup(), font.name,
                                                             font.bold, font.italic)}));
    EXPECT_EQ(name->color, c.text);
    EXPECT_NEAR(name->rect.min.x, tile.min.x + 4, 0.01);
    EXPECT_NEAR(name->rect.center().y, tile.center().y, 0.5) << "centred in the tile";
  }
}

// The line shows the weight of a border and not its pattern: Hair and Dotted come out like Thin,
// MediumDashDot like Medium, and Double as wide as Thick. None draws nothing, even with a colour
// set.
TEST(CellStyleTiles, TheBottomBorderIsOneSolidLineAsWideAsItsStyle) {
  TileFrames f;
  const Rect tile{{20, 20}, {102, 44}};
  // Differs from the white fill and the black name, so painted_bounds finds the line alone.
  const PaintColor line = rgb(0x123456);
  using B = model::BorderStyle;
  struct Case {
    B style;
    float width;
  };
  const Case cases[] = {{B::None, 0},       {B::Thin, 1},   {B::Hair, 1},          {B::Dotted, 1},
                        {B::DashDotDot, 1}, {B::Medium, 2}, {B::MediumDashDot, 2}, {B::SlantDashDot, 2},
                        {B::Thick, 3},      {B::Double, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.style));
    const model::Style style = with([&](model::Style& s) {
      s.borders.bottom = {c.style, model::Color::from_rgb(0x123456)};
    });
    tk::FullOutput out =
        f.frame({}, [&](tk::Ui& ui) { cell_style_tile(ui.painter(), tile, style, f.theme(), "Tile"); });
    const Rect drawn = painted_bounds(out, line);
    if (c.width == 0) {
      EXPECT_FALSE(drawn.is_positive()) << "a style without a bottom border draws no line";
      continue;
    }
    // The line is centred 1.5 above the tile's bottom, here at y = 42.5. Thin covers 42 to 43,
    // Medium 41.5 to 43.5 and Thick 41 to 44, so the widest ends flush with the tile's edge.
    const float y = tile.max.y - 1.5f;
    expect_rect_near(drawn, Rect{{tile.min.x, y - c.width / 2}, {tile.max.x, y + c.width / 2}}, "line");
  }
  // An automatic colour draws black (the name is in green, to tell them apart).
  const model::Style automatic = with([](model::Style& s) {
    s.borders.bottom = {B::Thin, model::Color::automatic()};
    s.font.color = model::Color::from_rgb(0x00AA00);
  });
  tk::FullOutput out =
      f.frame({}, [&](tk::Ui& ui) { cell_style_tile(ui.painter(), tile, automatic, f.theme(), "Tile"); });
  expect_rect_near(painted_bounds(out, PaintColor::black()),
                   Rect{{tile.min.x, tile.max.y - 2}, {tile.max.x, tile.max.y - 1}}, "automatic line");
}

TEST(CellStyleTiles, NamedStylesShowInTheirOwnFontAndTheTileUnderThePointerIsOutlined) {
  TileFrames f;
  const std::vector<std::string> names = {"Title",     "Heading 1", "Heading 2",
                                          "Heading 3", "Normal",    "My Own Style"};
  std::optional<std::string> picked;
  // Each frame drawn with this overwrites picked, so it has to be read straight after the frame
  // that carries the click.
  auto draw = [&](tk::Ui& ui) {
    ui.vertical([&](tk::Ui& col) { picked = cell_style_tiles(col, names, f.theme()); });
  };
  f.frame({}, draw);
  struct Expected {
    const char* name;
    float size;
    bool bold;
  };
  // Title is 18 points and shows at 15; the headings step down.
  const Expected expected[] = {{"Title", 15, false},    {"Heading 1", 15, true}, {"Heading 2", 13, true},
                               {"Heading 3", 11, true}, {"Normal", 11, false},   {"My Own Style", 11, false}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    const std::optional<painter::DrawnText> d = f.drawn(e.name);
    ASSERT_TRUE(d);
    // "My Own Style" isn't built in, so it falls back to the default style and is expected at 11
    // points, not bold and black.
    const model::Style style = engine::builtin_cell_style(e.name, f.theme()).value_or(model::style_default());
    EXPECT_EQ(style.font.bold, e.bold);
    EXPECT_EQ(d->font, (painter::FontKey{e.size, sysfonts::font_family_for(
                                                     f.ctx.fonts().system.setup(), style.font.name, e.bold,
                                                     style.font.italic)}));
  }
  EXPECT_EQ(f.drawn("Heading 1")->color, f.theme_colour(model::kThemeDk2, 0));
  EXPECT_EQ(f.drawn("My Own Style")->color, PaintColor::black());

  // The last tile: outlined while the pointer rests on it, picked by a click.
  const std::vector<painter::Rect> tiles = f.clickable();
  // One clickable area for each name, in the order given, makes back() the tile of "My Own Style".
  ASSERT_EQ(tiles.size(), names.size());
  const Rect last = tiles.back();
  const PaintColor orange = rgb(0xE87D2B);
  // Drawn before the pointer moves, this shows that nothing else is orange, so the bounds measured
  // in the next frame belong to the outline alone.
  EXPECT_FALSE(painted_bounds(f.frame({}, draw), orange).is_positive()) << "nothing hovered yet";
  tk::FullOutput hovered = f.frame({tk::PointerMovedEvent{last.center()}}, draw);
  // The outline's outer edge lies 2.5 outside the tile on each side, so it measures 5 more than
  // the tile in width and in height.
  expect_rect_near(painted_bounds(hovered, orange), last.expand(2.5f), "hover outline");
  f.frame(testing::RibbonTestFrames::click(last.center()), draw);
  EXPECT_EQ(picked, "My Own Style");
}

}  // namespace
}  // namespace ui
