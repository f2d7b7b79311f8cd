#include "painter/tessellator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "painter/log.h"

namespace painter {
namespace {

const Rect kClip{{0, 0}, {100, 100}};

Tessellator make(float ppp = 1, TessellatorConfig config = {}) {
  TextureAtlas atlas({1024, 32}, {});
  return Tessellator(ppp, config, atlas.size(), atlas.prepared_discs());
}

CircleShape circle(Vec2 c, float r) { return CircleShape{c, r, PaintColor::white(), {}}; }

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
      {"other clip", {{kClip, circle({10, 10}, 5)}, {{{0, 0}, {100, 99}}, circle({20, 20}, 5)}}, 2},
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
    t.set_clip(kClip);
    Mesh m;
    t.segment_to_mesh({10.2f, 0}, {10.2f, 10}, {c.width, PaintColor::black()}, m);
    Rect b = m.bounds();
    EXPECT_NEAR((b.min.x + b.max.x) / 2, c.want_x, 1e-4) << c.width;
  }
  Tessellator t = make();
  t.set_clip(kClip);
  Mesh m;
  t.segment_to_mesh({10.2f, 0}, {10.2f, 10}, {1, PaintColor::black()}, m);
  // Ends are pulled in by a quarter of the fringe and snapped to pixel centres.
  EXPECT_NEAR(m.vertices[1].pos.y + 0.5f, 0.5f, 1.01f);
}

TEST(Tessellator, OpenPolylineIsNeverFilled) {
  Tessellator t = make();
  t.set_clip(kClip);
  Mesh filled, outline;
  PolylineShape p{{{10, 10}, {50, 10}, {50, 50}},
                  false,
                  PaintColor::white(),
                  {2, StrokeColor(PaintColor::black()), StrokePlacement::Middle}};
  t.polyline_to_mesh(p, filled);
  p.fill = PaintColor::transparent();
  t.polyline_to_mesh(p, outline);
  EXPECT_EQ(filled.vertices.size(), outline.vertices.size());
}

TEST(Tessellator, RectangleRules) {
  TessellatorConfig cfg;
  {
    // Outline of width 5 inside a 10 x 10 rectangle covers it: one fill in the outline colour.
    Tessellator t = make(1, cfg);
    t.set_clip(kClip);
    RectShape r;
    r.rect = {{10, 10}, {20, 20}};
    r.fill = PaintColor::white();
    r.stroke = {5, PaintColor::black()};
    Mesh m;
    t.rectangle_to_mesh(r, m);
    for (const MeshVertex& v : m.vertices)
      EXPECT_TRUE(v.color == PaintColor::black() || v.color.is_transparent());
    r.stroke.width = 4;
    Mesh kept;
    t.rectangle_to_mesh(r, kept);
    bool has_white = false;
    for (const MeshVertex& v : kept.vertices) has_white |= v.color == PaintColor::white();
    EXPECT_TRUE(has_white);
  }
  {
    // A 1 x 20 filled rectangle becomes a vertical segment through its centre.
    Tessellator t = make(1, cfg);
    t.set_clip(kClip);
    RectShape r;
    r.rect = {{10, 10}, {11, 30}};
    r.fill = PaintColor::white();
    Mesh m;
    t.rectangle_to_mesh(r, m);
    Rect b = m.bounds();
    EXPECT_NEAR((b.min.x + b.max.x) / 2, 10.5f, 1e-4);
  }
  {
    // Blur widens the feathering for that rectangle only.
    Tessellator t = make(1, cfg);
    t.set_clip(kClip);
    RectShape r;
    r.rect = {{10, 10}, {30, 30}};
    r.fill = PaintColor::white();
    r.blur = 4;
    Mesh m;
    t.rectangle_to_mesh(r, m);
    EXPECT_NEAR(m.bounds().min.x, 8, 1e-3);  // half of a 4-point fringe outside
    EXPECT_FLOAT_EQ(t.feathering(), 1);
  }
  {
    // An infinite rectangle is clamped and still tessellates.
    Tessellator t = make(1, cfg);
    t.set_clip(kClip);
    RectShape r;
    r.rect = {{-INFINITY, -INFINITY}, {INFINITY, INFINITY}};
    r.fill = PaintColor::white();
    Mesh m;
    t.rectangle_to_mesh(r, m);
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
  bad->vertices.resize(3);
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

std::shared_ptr<const Galley> one_row_galley(float ppp, PaintColor glyph_color) {
  auto g = std::make_shared<Galley>();
  auto job = std::make_shared<TextJob>();
  job->text = "x";
  job->spans.push_back({0, {0, 1}, SpanFormat{}});
  g->job = job;
  g->pixels_per_point = ppp;
  auto row = std::make_shared<GalleyRow>();
  Mesh& m = row->mesh.mesh;
  // A background quad, then a glyph quad.
  for (PaintColor c : {PaintColor{0, 0, 200, 255}, glyph_color}) {
    uint32_t v = uint32_t(m.vertices.size());
    m.vertices.push_back({{0, 0}, {0, 0}, c});
    m.vertices.push_back({{10, 0}, {8, 0}, c});
    m.vertices.push_back({{0, 10}, {0, 8}, c});
    m.vertices.push_back({{10, 10}, {8, 8}, c});
    m.add_triangle(v, v + 1, v + 2);
    m.add_triangle(v + 2, v + 1, v + 3);
  }
  row->mesh.glyph_vertices = {4, 8};
  row->mesh.first_glyph_index = 6;
  row->mesh.mesh_bounds = m.bounds();
  row->size = {10, 10};
  g->rows.push_back({row, {0, 0}, false});
  g->mesh_bounds = m.bounds();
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
  t.set_clip(kClip);
  {
    Mesh m;
    TextShape s = text(one_row_galley(1, PaintColor::placeholder()));
    s.fallback_color = PaintColor{255, 0, 0, 255};
    t.text_to_mesh(s, m);
    ASSERT_EQ(m.vertices.size(), 8u);
    EXPECT_EQ(m.vertices[4].color, (PaintColor{255, 0, 0, 255}));
    EXPECT_EQ(m.vertices[0].color, (PaintColor{0, 0, 200, 255}));
    EXPECT_FLOAT_EQ(m.vertices[5].uv.x, 8.f / 1024);
  }
  {
    Mesh m;
    TextShape s = text(one_row_galley(1, PaintColor::black()));
    s.override_color = PaintColor{0, 255, 0, 255};
    t.text_to_mesh(s, m);
    EXPECT_EQ(m.vertices[0].color, (PaintColor{0, 0, 200, 255}));  // background keeps its colour
    EXPECT_EQ(m.vertices[4].color, (PaintColor{0, 255, 0, 255}));
  }
  {
    Mesh m;
    TextShape s = text(one_row_galley(1, PaintColor::black()));
    s.opacity = 0;
    t.text_to_mesh(s, m);
    EXPECT_TRUE(m.is_empty());
    s.opacity = 0.5f;
    t.text_to_mesh(s, m);
    EXPECT_EQ(m.vertices[0].color, (PaintColor{0, 0, 100, 128}));
  }
  {
    Mesh m;
    TextShape s = text(one_row_galley(1, PaintColor::black()));
    s.angle = float(M_PI / 2);
    t.text_to_mesh(s, m);
    EXPECT_NEAR(m.vertices[1].pos.x, 20, 1e-4);  // (10, 0) rotated by 90 degrees
    EXPECT_NEAR(m.vertices[1].pos.y, 30, 1e-4);
  }
}

// Texts clipped to their own cells join the mesh before them when the clip
// changes nothing; one that reaches past its clip keeps its own mesh.
TEST(Tessellator, TextsInsideTheirClipsShareOneMesh) {
  struct Case {
    const char* name;
    Rect own_clip;
    size_t meshes;
  };
  const Rect screen{{0, 0}, {400, 300}};
  const Case cases[] = {
      {"inside its cell", {{15, 15}, {40, 40}}, 1},
      {"cut by its cell", {{15, 15}, {25, 40}}, 2},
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
  t.set_clip(kClip);
  Mesh m;
  TextShape s = text(one_row_galley(2, PaintColor::black()));
  t.text_to_mesh(s, m);
  t.text_to_mesh(s, m);
  set_log_sink(previous);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("pixels_per_point (dpi scale) have changed"), std::string::npos);
  EXPECT_FALSE(m.is_empty());
}

}  // namespace
}  // namespace painter
