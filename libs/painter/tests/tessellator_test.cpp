#include "painter/tessellator.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>

#include "painter/log.h"
#include "painter/mesh_crop.h"

namespace painter {
namespace {

const Rect kClip{{0, 0}, {100, 100}};

Tessellator make(float ppp = 1, TessellatorConfig config = {}) {
  TextureAtlas atlas({1024, 32}, {});
  return Tessellator(ppp, config, atlas.size(), atlas.prepared_discs());
}

CircleShape circle(Vec2 c, float r) { return CircleShape{c, r, PaintColor::white(), {}}; }

// The one mesh that shapes tessellated one after another under one clip
// make, as a frame's shapes are; empty when they draw nothing.
Mesh tessellated(Tessellator& t, std::vector<Shape> shapes, Rect clip = kClip) {
  std::vector<ClippedMesh> out;
  for (Shape& s : shapes) t.tessellate_item({clip, std::move(s)}, out);
  EXPECT_LE(out.size(), 1u);
  const Mesh* m = out.empty() ? nullptr : out[0].mesh();
  return m ? *m : Mesh{};
}

TEST(Tessellator, BatchesByClipAndTexture) {
  struct Case {
    const char* name;
    std::vector<ShapeWithClip> shapes;
    size_t entries;
  };
  Shape image = shape_image(TextureId::user(1), {{10, 10}, {20, 20}}, {{0, 0}, {1, 1}}, PaintColor::white());
  struct Cb : PaintCallbackObject {};
  CallbackShape cb{{{0, 0}, {10, 10}}, std::make_shared<Cb>()};
  ListShape list;
  list.shapes = {circle({10, 10}, 5), cb, circle({20, 20}, 5)};
  Case cases[] = {
      {"same clip", {{kClip, circle({10, 10}, 5)}, {kClip, circle({20, 20}, 5)}}, 1},
      {"other clip cutting the shape", {{kClip, circle({10, 10}, 5)}, {{{0, 0}, {100, 18}}, circle({20, 20}, 5)}}, 2},
      {"other clip holding the shape", {{kClip, circle({10, 10}, 5)}, {{{0, 0}, {100, 99}}, circle({20, 20}, 5)}}, 1},
      {"wider clip, shape inside both", {{{{0, 0}, {50, 50}}, circle({10, 10}, 5)}, {kClip, circle({20, 20}, 5)}}, 1},
      {"wider clip, shape past the first", {{{{0, 0}, {50, 50}}, circle({10, 10}, 5)}, {kClip, circle({48, 20}, 5)}}, 2},
      {"user texture between",
       {{kClip, circle({10, 10}, 5)}, {kClip, image}, {kClip, circle({20, 20}, 5)}},
       3},
      {"callback between", {{kClip, circle({10, 10}, 5)}, {kClip, cb}, {kClip, circle({20, 20}, 5)}}, 3},
      {"list with callback", {{kClip, list}}, 3},
      {"zero-width clip", {{{{5, 0}, {5, 100}}, circle({10, 10}, 5)}}, 0},
      {"culled shape", {{kClip, circle({500, 500}, 5)}}, 0},
  };
  for (Case& c : cases) {
    Tessellator t = make();
    EXPECT_EQ(t.tessellate_all(std::move(c.shapes)).size(), c.entries) << c.name;
  }
}

TEST(Tessellator, CircleAndEllipseEdgeCases) {
  Tessellator t = make();
  Mesh m;
  t.circle_to_mesh(circle({10, 10}, 0), m);
  t.ellipse_to_mesh(EllipseShape{{10, 10}, {0, 5}, 0, PaintColor::white(), {}}, m);
  EXPECT_TRUE(m.is_empty());
  // A small filled circle is one textured quad from the atlas's discs.
  t.circle_to_mesh(circle({10, 10}, 3), m);
  EXPECT_EQ(m.vertices.size(), 4u);
  EXPECT_GT(m.vertices[0].uv.x, 0);
  // One too large for every disc is a polygon.
  Mesh big;
  t.circle_to_mesh(circle({50, 50}, 40), big);
  EXPECT_GT(big.vertices.size(), 4u);
}

TEST(Tessellator, EllipsePointCounts) {
  struct Case {
    Vec2 r;
    size_t points;
  } cases[] = {{{300, 100}, 72}, {{50, 20}, 32}, {{1e9f, 1e9f}, 4 * kMaxEllipseQuarterPoints}};
  for (const Case& c : cases) {
    TessellatorConfig cfg;
    cfg.anti_alias = false;
    cfg.cull_offscreen = false;
    Tessellator t = make(1, cfg);
    Mesh m;
    t.ellipse_to_mesh(EllipseShape{{0, 0}, c.r, 0, PaintColor::white(), {}}, m);
    EXPECT_EQ(m.vertices.size(), c.points);
  }
}

TEST(Tessellator, SegmentSnapping) {
  struct Case {
    float width;
    float want_x;
  } cases[] = {{1, 10.5f}, {2, 10}};
  for (const Case& c : cases) {
    TessellatorConfig cfg;
    Tessellator t = make(1, cfg);
    Mesh m = tessellated(t, {SegmentShape{{10.2f, 0}, {10.2f, 10}, {c.width, PaintColor::black()}}});
    Rect b = m.bounds();
    EXPECT_NEAR((b.min.x + b.max.x) / 2, c.want_x, 1e-4) << c.width;
  }
  Tessellator t = make();
  Mesh m = tessellated(t, {SegmentShape{{10.2f, 0}, {10.2f, 10}, {1, PaintColor::black()}}});
  // Ends are pulled in by a quarter of the fringe and snapped to pixel centres.
  EXPECT_NEAR(m.vertices[1].pos.y + 0.5f, 0.5f, 1.01f);
}

// Lines of whole pixels along the grid and rectangles on whole pixels are
// drawn as one rectangle without a fringe, which draws the same pixels (the
// offscreen renderer's tests compare them); anything else keeps its fringe.
TEST(Tessellator, ShapesOnWholePixelsDropTheirFringe) {
  struct Case {
    const char* name;
    float ppp;
    TessellatorConfig config;
    Shape shape;
    size_t vertices;
    Rect bounds;  // when not nothing
  };
  TessellatorConfig no_aa;
  no_aa.anti_alias = false;
  TessellatorConfig wide_fringe;
  wide_fringe.fringe_px = 2;
  const LineStyle one{1, PaintColor::black()};
  auto rect = [](Rect r, auto&& edit) {
    RectShape s;
    s.rect = r;
    s.fill = PaintColor{0, 0, 100, 128};
    edit(s);
    return s;
  };
  auto plain = [](RectShape&) {};
  const Rect none = Rect::nothing();
  const Case cases[] = {
      {"one-pixel line off the grid",
       1,
       {},
       SegmentShape{{10.2f, 5.3f}, {40.7f, 5.3f}, one},
       4,
       {{10, 5}, {41, 6}}},
      {"reversed vertical line", 1, {}, SegmentShape{{7, 40}, {7, 12}, one}, 4, {{7, 12}, {8, 40}}},
      {"two-pixel line",
       1,
       {},
       SegmentShape{{3, 8.4f}, {20, 8.4f}, {2, PaintColor::black()}},
       4,
       {{3, 7}, {20, 9}}},
      {"one point at two pixels per point",
       2,
       {},
       SegmentShape{{3, 8.3f}, {20, 8.3f}, one},
       4,
       {{3, 8}, {20, 9}}},
      {"line and a half", 1, {}, SegmentShape{{3, 8}, {20, 8}, {1.5f, PaintColor::black()}}, 8, none},
      {"one point at 1.5 pixels per point", 1.5f, {}, SegmentShape{{3, 8}, {20, 8}, one}, 8, none},
      {"diagonal line", 1, {}, SegmentShape{{3, 8}, {20, 9}, one}, 8, none},
      {"line without anti-aliasing",
       1,
       no_aa,
       SegmentShape{{10.2f, 5.3f}, {40.7f, 5.3f}, one},
       4,
       {{10.5f, 5}, {40.5f, 6}}},
      {"line with a wider fringe", 1, wide_fringe, SegmentShape{{3, 8}, {20, 8}, one}, 6, none},
      {"line of zero length", 1, {}, SegmentShape{{3.3f, 8}, {3.4f, 8}, one}, 8, none},
      {"rectangle on whole pixels", 1, {}, rect({{10, 10}, {30, 20}}, plain), 4, {{10, 10}, {30, 20}}},
      {"rectangle snapped to whole pixels",
       1,
       {},
       rect({{10.3f, 10.6f}, {30.2f, 20.4f}}, plain),
       4,
       {{10, 11}, {30, 20}}},
      {"rectangle at 1.5 pixels per point",
       1.5f,
       {},
       rect({{10.5f, 10}, {30, 20}}, plain),
       4,
       {{16 / 1.5f, 10}, {30, 20}}},
      {"rectangle left off the grid",
       1,
       {},
       rect({{10.3f, 10}, {30, 20}}, [](RectShape& s) { s.round_to_pixels = false; }),
       8,
       none},
      {"rounded rectangle",
       1,
       {},
       rect({{10, 10}, {30, 20}}, [](RectShape& s) { s.radii = CornerRadii::same(2); }),
       0,
       none},
      {"outlined rectangle",
       1,
       {},
       rect({{10, 10}, {30, 20}},
            [](RectShape& s) {
              s.stroke = {1, PaintColor::black()};
            }),
       16,
       none},
      {"blurred rectangle", 1, {}, rect({{10, 10}, {30, 20}}, [](RectShape& s) { s.blur = 4; }), 0, none},
      {"turned rectangle", 1, {}, rect({{10, 10}, {30, 20}}, [](RectShape& s) { s.angle = 0.5f; }), 8, none},
      {"rectangle under a wider fringe", 1, wide_fringe, rect({{10, 10}, {30, 20}}, plain), 8, none},
  };
  for (const Case& c : cases) {
    Tessellator t = make(c.ppp, c.config);
    Mesh m = tessellated(t, {c.shape});
    if (c.vertices == 4) {
      ASSERT_EQ(m.vertices.size(), 4u) << c.name;
      EXPECT_EQ(m.bounds(), c.bounds) << c.name;
      EXPECT_EQ(m.indices, (MeshVector<uint32_t>{0, 1, 2, 2, 1, 3})) << c.name;
    } else {
      EXPECT_GT(m.vertices.size(), 4u) << c.name;
      if (c.vertices) {
        EXPECT_EQ(m.vertices.size(), c.vertices) << c.name;
      }
    }
  }
}

TEST(Tessellator, OpenPolylineIsNeverFilled) {
  Tessellator t = make();
  PolylineShape p{{{10, 10}, {50, 10}, {50, 50}},
                  false,
                  PaintColor::white(),
                  {2, StrokeColor(PaintColor::black()), StrokePlacement::Middle}};
  Mesh filled = tessellated(t, {p});
  p.fill = PaintColor::transparent();
  Mesh outline = tessellated(t, {p});
  EXPECT_EQ(filled.vertices.size(), outline.vertices.size());
}

TEST(Tessellator, RectangleRules) {
  TessellatorConfig cfg;
  {
    // Outline of width 5 inside a 10 x 10 rectangle covers it: one fill in the outline colour.
    Tessellator t = make(1, cfg);
    RectShape r;
    r.rect = {{10, 10}, {20, 20}};
    r.fill = PaintColor::white();
    r.stroke = {5, PaintColor::black()};
    Mesh m = tessellated(t, {r});
    ASSERT_FALSE(m.is_empty());
    for (const MeshVertex& v : m.vertices)
      EXPECT_TRUE(v.color == PaintColor::black() || v.color.is_transparent());
    r.stroke.width = 4;
    Mesh kept = tessellated(t, {r});
    bool has_white = false;
    for (const MeshVertex& v : kept.vertices) has_white |= v.color == PaintColor::white();
    EXPECT_TRUE(has_white);
  }
  {
    // A 1 x 20 filled rectangle becomes a vertical segment through its centre.
    Tessellator t = make(1, cfg);
    RectShape r;
    r.rect = {{10, 10}, {11, 30}};
    r.fill = PaintColor::white();
    Mesh m = tessellated(t, {r});
    Rect b = m.bounds();
    EXPECT_NEAR((b.min.x + b.max.x) / 2, 10.5f, 1e-4);
  }
  {
    // Blur widens the feathering for that rectangle only.
    Tessellator t = make(1, cfg);
    RectShape r;
    r.rect = {{10, 10}, {30, 30}};
    r.fill = PaintColor::white();
    r.blur = 4;
    Mesh m = tessellated(t, {r});
    EXPECT_NEAR(m.bounds().min.x, 8, 1e-3);  // half of a 4-point fringe outside
    EXPECT_FLOAT_EQ(t.feathering(), 1);
  }
  {
    // An infinite rectangle is clamped and still tessellates.
    Tessellator t = make(1, cfg);
    RectShape r;
    r.rect = {{-INFINITY, -INFINITY}, {INFINITY, INFINITY}};
    r.fill = PaintColor::white();
    Mesh m = tessellated(t, {r});
    EXPECT_FALSE(m.is_empty());
    EXPECT_LE(m.bounds().max.x, 1.1e7f);
  }
}

TEST(Tessellator, NanRectangleAndInvalidMeshNeverCrash) {
  TessellatorConfig cfg;
  cfg.check_meshes = true;
  Tessellator t = make(1, cfg);
  float nan = std::nanf("");
  RectShape r;
  r.rect = {{nan, 0}, {10, nan}};
  r.fill = PaintColor::white();
  r.stroke = {1, PaintColor::black()};
  auto bad = std::make_shared<Mesh>();
  bad->vertices.assign(3, MeshVertex{});
  bad->indices = {0, 1, 7};
  std::vector<ShapeWithClip> shapes{{kClip, r}, {kClip, MeshShape{bad}}};
  auto out = t.tessellate_all(std::move(shapes));
  for (const ClippedMesh& c : out) {
    if (c.mesh()) {
      EXPECT_TRUE(mesh_is_valid(*c.mesh()));
    }
  }
}

// A large mesh goes on as the same shared mesh, in its place between the
// batches around it; a small one is copied into the batch.
TEST(Tessellator, LargeMeshesPassSharedInOrderSmallOnesAreCopied) {
  auto mesh_of = [](size_t quads) {
    auto m = std::make_shared<Mesh>();
    for (size_t i = 0; i < quads; ++i) {
      const auto base = uint32_t(m->vertices.size());
      for (Vec2 v : {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}})
        m->add_colored_vertex(v + Vec2{float(i % 90), 5}, PaintColor::white());
      m->add_triangle(base, base + 1, base + 2);
      m->add_triangle(base, base + 2, base + 3);
    }
    return m;
  };
  auto large = mesh_of(kSharedMeshVertices / 4);
  auto small = mesh_of(3);
  Tessellator t = make();
  auto out = t.tessellate_all({{kClip, circle({10, 10}, 5)},
                               {kClip, MeshShape{large}},
                               {kClip, circle({20, 20}, 5)},
                               {kClip, MeshShape{small}}});
  ASSERT_EQ(out.size(), 3u);
  EXPECT_NE(std::get_if<Mesh>(&out[0].content), nullptr);
  EXPECT_EQ(out[1].mesh(), large.get());
  EXPECT_EQ(out[1].clip, kClip);
  ASSERT_NE(std::get_if<Mesh>(&out[2].content), nullptr);
  EXPECT_EQ(out[2].mesh()->vertices.size() - small->vertices.size(),
            out[0].mesh()->vertices.size());  // the circle after the large mesh, then the small mesh
}

// A mesh kept from before the atlas grew samples the same texels: its
// texture coordinates are rescaled to the taller atlas, shared or copied,
// and left alone when they are for the atlas as it is, or name no atlas.
TEST(Tessellator, KeptMeshesFollowTheAtlasGrowth) {
  auto glyph_mesh = [](size_t quads, TextureId texture) {
    auto m = std::make_shared<Mesh>();
    m->texture = texture;
    for (size_t i = 0; i < quads; ++i) {
      const auto base = uint32_t(m->vertices.size());
      // A glyph at texels (64, 16)..(72, 24) of a 1024 x 32 atlas.
      for (Vec2 v : {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}})
        m->vertices.push_back(
            {v + Vec2{float(i % 90), 5}, {(64 + 8 * v.x) / 1024, (16 + 8 * v.y) / 32}, PaintColor::white()});
      m->add_triangle(base, base + 1, base + 2);
      m->add_triangle(base, base + 2, base + 3);
    }
    return m;
  };
  struct Case {
    const char* name;
    size_t quads;
    std::array<size_t, 2> made_for;
    TextureId texture;
    float bottom_v;  // of the first quad, after tessellation
  } cases[] = {
      {"copied", 3, {1024, 32}, TextureId::managed(0), 24.f / 128},
      {"shared", kSharedMeshVertices / 4, {1024, 32}, TextureId::managed(0), 24.f / 128},
      {"current", 3, {1024, 128}, TextureId::managed(0), 24.f / 32},
      {"no size", kSharedMeshVertices / 4, {0, 0}, TextureId::managed(0), 24.f / 32},
      {"a picture", 3, {1024, 32}, TextureId::user(1), 24.f / 32},
  };
  for (const Case& c : cases) {
    TextureAtlas atlas({1024, 128}, {});
    Tessellator t(1, {}, atlas.size(), atlas.prepared_discs());
    auto mesh = glyph_mesh(c.quads, c.texture);
    auto out = t.tessellate_all({{kClip, MeshShape{mesh, c.made_for}}});
    ASSERT_EQ(out.size(), 1u) << c.name;
    const Mesh& drawn = *out[0].mesh();
    ASSERT_EQ(drawn.vertices.size(), mesh->vertices.size()) << c.name;
    EXPECT_FLOAT_EQ(drawn.vertices[2].uv.y, c.bottom_v) << c.name;
    EXPECT_FLOAT_EQ(drawn.vertices[2].uv.x, 72.f / 1024) << c.name;
    EXPECT_FLOAT_EQ(mesh->vertices[2].uv.y, 24.f / 32) << c.name << ": the kept mesh itself is untouched";
  }
}

std::shared_ptr<const Galley> one_row_galley(float ppp, PaintColor glyph_color) {
  auto g = std::make_shared<Galley>();
  auto job = std::make_shared<TextJob>();
  job->text = "x";
  job->spans.push_back({0, {0, 1}, SpanFormat{}});
  g->job = job;
  g->pixels_per_point = ppp;
  auto row = std::make_shared<GalleyRow>();
  // A background quad, then a glyph quad.
  for (PaintColor c : {PaintColor{0, 0, 200, 255}, glyph_color}) {
    RowQuad q;
    q.top_left_x = q.bottom_left_x = 0;
    q.top_right_x = q.bottom_right_x = 10;
    q.top = 0;
    q.bottom = 10;
    q.max_texel[0] = q.max_texel[1] = 8;
    q.color = c;
    row->mesh.quads.push_back(q);
  }
  row->mesh.first_glyph_quad = 1;
  row->mesh.mesh_bounds = {{0, 0}, {10, 10}};
  row->size = {10, 10};
  g->rows.push_back({row, {0, 0}, false});
  g->mesh_bounds = row->mesh.mesh_bounds;
  g->rect = {{0, 0}, {10, 10}};
  g->vertex_count = 8;
  g->index_count = 12;
  return g;
}

TextShape text(std::shared_ptr<const Galley> g) {
  TextShape s;
  s.galley = std::move(g);
  s.pos = {20, 20};
  return s;
}

TEST(Tessellator, TextColoursOpacityAndRotation) {
  Tessellator t = make();
  {
    TextShape s = text(one_row_galley(1, PaintColor::placeholder()));
    s.fallback_color = PaintColor{255, 0, 0, 255};
    Mesh m = tessellated(t, {s});
    ASSERT_EQ(m.vertices.size(), 8u);
    EXPECT_EQ(m.vertices[4].color, (PaintColor{255, 0, 0, 255}));
    EXPECT_EQ(m.vertices[0].color, (PaintColor{0, 0, 200, 255}));
    EXPECT_FLOAT_EQ(m.vertices[5].uv.x, 8.f / 1024);
  }
  {
    TextShape s = text(one_row_galley(1, PaintColor::black()));
    s.override_color = PaintColor{0, 255, 0, 255};
    Mesh m = tessellated(t, {s});
    EXPECT_EQ(m.vertices[0].color, (PaintColor{0, 0, 200, 255}));  // background keeps its colour
    EXPECT_EQ(m.vertices[4].color, (PaintColor{0, 255, 0, 255}));
  }
  {
    TextShape s = text(one_row_galley(1, PaintColor::black()));
    s.opacity = 0;
    EXPECT_TRUE(tessellated(t, {s}).is_empty());
    s.opacity = 0.5f;
    Mesh m = tessellated(t, {s});
    EXPECT_EQ(m.vertices[0].color, (PaintColor{0, 0, 100, 128}));
  }
  {
    TextShape s = text(one_row_galley(1, PaintColor::black()));
    s.angle = float(M_PI / 2);
    Mesh m = tessellated(t, {s});
    EXPECT_NEAR(m.vertices[1].pos.x, 20, 1e-4);  // (10, 0) rotated by 90 degrees
    EXPECT_NEAR(m.vertices[1].pos.y, 30, 1e-4);
  }
}

// Texts clipped to their own cells join the mesh before them, cropped; one
// that reaches past the mesh's tighter clip keeps its own mesh.
TEST(Tessellator, TextsInsideTheirClipsShareOneMesh) {
  struct Case {
    const char* name;
    Rect own_clip;
    size_t meshes;
  };
  const Rect screen{{0, 0}, {400, 300}};
  const Case cases[] = {
      {"inside its cell", {{15, 15}, {40, 40}}, 1},
      {"cut by its cell", {{15, 15}, {25, 40}}, 1},
      {"cell reaching past the screen", {{15, 15}, {500, 40}}, 1},
  };
  for (const Case& c : cases) {
    Tessellator t = make();
    std::vector<ShapeWithClip> shapes;
    RectShape r;
    r.rect = {{0, 0}, {10, 10}};
    r.fill = PaintColor::white();
    shapes.push_back({screen, r});
    shapes.push_back({c.own_clip, text(one_row_galley(1, PaintColor::black()))});
    auto out = t.tessellate_all(std::move(shapes));
    EXPECT_EQ(out.size(), c.meshes) << c.name;
  }
  // A text outside the screen's clip never joins it.
  Tessellator t = make();
  std::vector<ShapeWithClip> shapes;
  RectShape r;
  r.rect = {{0, 0}, {10, 10}};
  r.fill = PaintColor::white();
  shapes.push_back({Rect{{0, 0}, {25, 25}}, r});
  shapes.push_back({Rect{{15, 15}, {40, 40}}, text(one_row_galley(1, PaintColor::black()))});
  EXPECT_EQ(t.tessellate_all(std::move(shapes)).size(), 2u);
}

TEST(Tessellator, ScaleChangeWarnsEveryTime) {
  std::vector<std::string> lines;
  LogSink previous = set_log_sink([&](std::string_view, std::string_view t) { lines.emplace_back(t); });
  Tessellator t = make(1);
  TextShape s = text(one_row_galley(2, PaintColor::black()));
  Mesh m = tessellated(t, {s, s});
  set_log_sink(previous);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("pixels_per_point (dpi scale) have changed"), std::string::npos);
  EXPECT_FALSE(m.is_empty());
}

// A one-row galley of upright quads given in row coordinates, each with
// texture coordinates in texels equal to its own row coordinates.
std::shared_ptr<const Galley> quads_galley(const std::vector<Rect>& quads, bool lean = false) {
  auto g = std::make_shared<Galley>();
  auto job = std::make_shared<TextJob>();
  job->text = "x";
  job->spans.push_back({0, {0, 1}, SpanFormat{}});
  g->job = job;
  auto row = std::make_shared<GalleyRow>();
  Rect bounds = Rect::nothing();
  for (const Rect& r : quads) {
    RowQuad q;
    float l = lean ? 2 : 0;
    q.top_left_x = r.min.x + l;
    q.top_right_x = r.max.x + l;
    q.bottom_left_x = r.min.x;
    q.bottom_right_x = r.max.x;
    q.top = r.min.y;
    q.bottom = r.max.y;
    q.min_texel[0] = uint16_t(r.min.x);
    q.min_texel[1] = uint16_t(r.min.y);
    q.max_texel[0] = uint16_t(r.max.x);
    q.max_texel[1] = uint16_t(r.max.y);
    q.color = PaintColor::black();
    row->mesh.quads.push_back(q);
    bounds = bounds.union_with({{r.min.x, r.min.y}, {r.max.x + l, r.max.y}});
  }
  row->mesh.mesh_bounds = bounds;
  g->rows.push_back({row, {0, 0}, false});
  g->mesh_bounds = bounds;
  g->rect = bounds;
  g->vertex_count = 4 * quads.size();
  g->index_count = 6 * quads.size();
  return g;
}

// A text whose clip differs from the mesh before it joins that mesh with
// its glyph quads cropped on the processor to the pixels its own clip
// would have shown; texture coordinates are cut in proportion.
TEST(Tessellator, TextsCroppedToTheirClipsJoinTheMeshBefore) {
  struct Case {
    const char* name;
    Rect clip;
    float ppp;
    std::vector<Rect> expected;  // the quads left, in points and texels (atlas 1024 x 32)
  };
  // Glyphs at x 20..30 and 32..42, y 20..30 once placed at (20, 20).
  const Case cases[] = {
      {"inside", {{15, 15}, {50, 40}}, 1, {{{20, 20}, {30, 30}}, {{32, 20}, {42, 30}}}},
      {"cut on the left", {{25, 15}, {50, 40}}, 1, {{{25, 20}, {30, 30}}, {{32, 20}, {42, 30}}}},
      {"cut on the right", {{15, 15}, {36, 40}}, 1, {{{20, 20}, {30, 30}}, {{32, 20}, {36, 30}}}},
      {"cut at the top", {{15, 22}, {50, 40}}, 1, {{{20, 22}, {30, 30}}, {{32, 22}, {42, 30}}}},
      {"cut at the bottom", {{15, 15}, {50, 27}}, 1, {{{20, 20}, {30, 27}}, {{32, 20}, {42, 27}}}},
      {"one glyph dropped", {{15, 15}, {31, 40}}, 1, {{{20, 20}, {30, 30}}}},
      {"one glyph dropped at an edge it touches", {{15, 15}, {32, 40}}, 1, {{{20, 20}, {30, 30}}}},
      {"cut on every side", {{22, 21}, {40, 29}}, 1, {{{22, 21}, {30, 29}}, {{32, 21}, {40, 29}}}},
      // The renderer's scissor covers whole pixels: the crop rounds alike.
      {"clip off the pixel grid", {{15, 15}, {35.4f, 40}}, 1, {{{20, 20}, {30, 30}}, {{32, 20}, {35, 30}}}},
      {"two pixels per point", {{15, 15}, {35.3f, 40}}, 2, {{{20, 20}, {30, 30}}, {{32, 20}, {35.5f, 30}}}},
  };
  for (const Case& c : cases) {
    Tessellator t = make(c.ppp);
    RectShape r;
    r.rect = {{0, 0}, {10, 10}};
    r.fill = PaintColor::white();
    TextShape text;
    text.galley = quads_galley({{{0, 0}, {10, 10}}, {{12, 0}, {22, 10}}});
    text.pos = {20, 20};
    auto out = t.tessellate_all({{{{0, 0}, {400, 300}}, r}, {c.clip, text}});
    ASSERT_EQ(out.size(), 1u) << c.name;
    const Mesh& m = *out[0].mesh();
    const Mesh rect_only = tessellated(t, {r}, {{0, 0}, {400, 300}});
    const size_t v0 = rect_only.vertices.size(), i0 = rect_only.indices.size();
    ASSERT_EQ(m.vertices.size() - v0, 4 * c.expected.size()) << c.name;
    ASSERT_EQ(m.indices.size() - i0, 6 * c.expected.size()) << c.name;
    for (size_t k = 0; k < c.expected.size(); ++k) {
      const MeshVertex* q = m.vertices.data() + v0 + 4 * k;
      const Rect& e = c.expected[k];
      EXPECT_EQ(q[0].pos, e.min) << c.name << " quad " << k;
      EXPECT_EQ(q[3].pos, e.max) << c.name << " quad " << k;
      // Texels equal row coordinates, 20 points before the placed ones.
      EXPECT_FLOAT_EQ(q[0].uv.x * 1024, e.min.x - 20) << c.name << " quad " << k;
      EXPECT_FLOAT_EQ(q[3].uv.x * 1024, e.max.x - 20) << c.name << " quad " << k;
      EXPECT_FLOAT_EQ(q[0].uv.y * 32, e.min.y - 20) << c.name << " quad " << k;
      EXPECT_FLOAT_EQ(q[3].uv.y * 32, e.max.y - 20) << c.name << " quad " << k;
      const uint32_t pattern[6] = {0, 1, 2, 2, 1, 3};
      for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(m.indices[i0 + 6 * k + i], uint32_t(v0 + 4 * k) + pattern[i]);
    }
    EXPECT_TRUE(mesh_is_valid(m));
  }
}

// A row whose bounds the crop holds skips the per-quad tests for dropping;
// the same row with bounds reaching far past the clip takes every test.
// Both must give the same meshes, also for a corner that is NaN (bounds
// leave it out) or a quad lying beyond the clip.
TEST(Tessellator, RowsTheCropHoldsMatchTheQuadByQuadPath) {
  const float nan = std::nanf("");
  struct Case {
    const char* name;
    Rect clip;
    std::vector<Rect> quads;
    float nan_corner;  // row x of the first quad's top right corner, or 0 to keep it
  };
  const Case cases[] = {
      {"inside", {{15, 15}, {50, 40}}, {{{0, 0}, {10, 10}}, {{12, 0}, {22, 10}}}, 0},
      {"cut on the right", {{15, 15}, {36, 40}}, {{{0, 0}, {10, 10}}, {{12, 0}, {22, 10}}}, 0},
      {"cut at the bottom", {{15, 15}, {50, 27}}, {{{0, 0}, {10, 10}}, {{12, 0}, {22, 10}}}, 0},
      {"one beyond the right", {{15, 15}, {31, 40}}, {{{0, 0}, {10, 10}}, {{12, 0}, {22, 10}}}, 0},
      {"NaN corner inside", {{15, 15}, {50, 40}}, {{{0, 0}, {10, 10}}, {{12, 0}, {22, 10}}}, nan},
  };
  auto galley = [](const Case& c, bool wide_row) {
    auto g = std::make_shared<Galley>(*quads_galley(c.quads));
    auto row = std::make_shared<GalleyRow>(*g->rows[0].row);
    if (c.nan_corner != 0) row->mesh.quads[0].top_right_x = c.nan_corner;
    if (wide_row) row->mesh.mesh_bounds.max.x += 1000;
    g->rows[0].row = row;
    return std::shared_ptr<const Galley>(g);
  };
  for (const Case& c : cases) {
    std::vector<ClippedMesh> outs[2];
    for (int wide = 0; wide < 2; ++wide) {
      Tessellator t = make();
      RectShape r;
      r.rect = {{0, 0}, {10, 10}};
      r.fill = PaintColor::white();
      TextShape text;
      text.galley = galley(c, wide == 1);
      text.pos = {20, 20};
      outs[wide] = t.tessellate_all({{{{0, 0}, {400, 300}}, r}, {c.clip, text}});
    }
    ASSERT_EQ(outs[0].size(), outs[1].size()) << c.name;
    for (size_t k = 0; k < outs[0].size(); ++k) {
      EXPECT_EQ(outs[0][k].clip, outs[1][k].clip) << c.name;
      const Mesh &a = *outs[0][k].mesh(), &b = *outs[1][k].mesh();
      EXPECT_EQ(a.indices, b.indices) << c.name;
      ASSERT_EQ(a.vertices.size(), b.vertices.size()) << c.name;
      for (size_t v = 0; v < a.vertices.size(); ++v) {
        using Bits = std::array<uint32_t, 5>;
        EXPECT_EQ(std::bit_cast<Bits>(a.vertices[v]), std::bit_cast<Bits>(b.vertices[v]))
            << c.name << " vertex " << v;
      }
    }
  }
}

// What cannot be cropped exactly where its clip cuts it gets a mesh of its
// own under its own clip, drawn as before; wholly inside, it joins.
TEST(Tessellator, ShapesThatCannotBeCroppedKeepTheirOwnClip) {
  struct Case {
    const char* name;
    Shape shape;
    Rect clip;
    size_t meshes;
  };
  TextShape rotated;
  rotated.galley = quads_galley({{{0, 0}, {10, 10}}});
  rotated.pos = {20, 20};
  rotated.angle = 0.3f;
  TextShape leaning;
  leaning.galley = quads_galley({{{0, 0}, {10, 10}}}, true);
  leaning.pos = {20, 20};
  TextShape underlined;
  underlined.galley = quads_galley({{{0, 0}, {10, 10}}});
  underlined.pos = {20, 20};
  underlined.underline = {1, PaintColor::black()};
  RectShape blurred;
  blurred.rect = {{20, 20}, {30, 30}};
  blurred.fill = PaintColor::black();
  blurred.blur = 4;
  const Rect cutting{{15, 15}, {25, 40}}, holding{{10, 10}, {60, 60}};
  Case cases[] = {
      {"rotated text cut", rotated, cutting, 2},
      {"rotated text inside", rotated, holding, 1},
      {"leaning glyph cut", leaning, cutting, 2},
      {"leaning glyph inside", leaning, holding, 1},
      {"underline cut", underlined, cutting, 2},
      {"underline inside", underlined, holding, 1},
      {"blurred rectangle cut", blurred, cutting, 2},
      {"blurred rectangle inside", blurred, holding, 1},
      {"segment cut", SegmentShape{{20, 30}, {40, 30}, {1, PaintColor::black()}}, cutting, 2},
      {"polyline inside", PolylineShape{{{20, 20}, {40, 30}}, false, {}, {1, PaintColor::black()}}, holding,
       1},
  };
  for (Case& c : cases) {
    Tessellator t = make();
    RectShape r;
    r.rect = {{0, 0}, {10, 10}};
    r.fill = PaintColor::white();
    auto out = t.tessellate_all({{{{0, 0}, {400, 300}}, r}, {c.clip, c.shape}});
    ASSERT_EQ(out.size(), c.meshes) << c.name;
    if (c.meshes == 2) {
      EXPECT_EQ(out[1].clip, c.clip) << c.name;
      // Taken back whole from the shared mesh.
      const Mesh rect_only = tessellated(t, {r}, {{0, 0}, {400, 300}});
      EXPECT_EQ(out[0].mesh()->vertices.size(), rect_only.vertices.size()) << c.name;
      EXPECT_EQ(out[0].mesh()->indices.size(), rect_only.indices.size()) << c.name;
    }
  }
}

// Triangles wholly beyond an edge where the shape's own clip is the tighter
// are dropped; one cut by that edge, or reaching past an edge where the
// mesh's clip is the tighter, cannot stay.
TEST(MeshCrop, TrianglesInsideBeyondAndCut) {
  const ClipCrop crop = clip_crop_in_pixels({{10, 0}, {50, 50}}, scissor_pixels({{0, 0}, {40, 100}}, 1), 1);
  EXPECT_EQ(crop.rect, (Rect{{10, 0}, {40, 50}}));
  EXPECT_FALSE(crop.same);
  struct Case {
    const char* name;
    Vec2 a, b, c;
    bool ok;
    size_t left;
  } cases[] = {
      {"inside", {12, 5}, {20, 5}, {12, 20}, true, 3},
      {"beyond the own left edge", {2, 5}, {10, 5}, {2, 20}, true, 0},
      {"beyond the own bottom edge", {12, 50}, {20, 60}, {12, 70}, true, 0},
      {"cut by the own left edge", {5, 5}, {20, 5}, {5, 20}, false, 0},
      {"past the mesh's right edge", {42, 5}, {45, 5}, {42, 20}, false, 0},
      {"not a number", {std::nanf(""), 5}, {20, 5}, {12, 20}, false, 0},
  };
  for (const Case& c : cases) {
    Mesh m;
    for (Vec2 p : {c.a, c.b, c.c}) m.add_colored_vertex(p, PaintColor::white());
    m.add_triangle(0, 1, 2);
    EXPECT_EQ(crop_triangles(m, 0, crop), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(m.indices.size(), c.left) << c.name;
    }
  }
  Mesh bad;
  bad.add_colored_vertex({12, 5}, PaintColor::white());
  bad.add_triangle(0, 0, 3);
  EXPECT_FALSE(crop_triangles(bad, 0, crop));
  EXPECT_TRUE(clip_crop_in_pixels({{0.2f, 0}, {10, 10}}, scissor_pixels({{0, 0}, {10.3f, 10}}, 1), 1).same);
}

}  // namespace
}  // namespace painter
