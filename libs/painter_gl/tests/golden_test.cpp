// Frames painted offscreen and compared with reference images, per channel
// with a small tolerance. Run with VARNELL_UPDATE_GOLDENS=1 to rewrite them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "painter/layout_cache.h"
#include "painter/tessellator.h"
#include "painter/texture_registry.h"
#include "painter_gl/offscreen_context.h"
#include "painter_gl/png_image.h"
#include "painter_gl/renderer.h"

#include <epoxy/gl.h>

// Mesa's software driver keeps a few small blocks unreachable; the shared
// context below keeps it loaded so that the suppression can name it.
extern "C" const char* __lsan_default_suppressions() {
  // LeakSanitizer calls this hook by name and ignores a leak whose stack matches one of the
  // patterns, here parts of library names.
  return "leak:swrast_dri.so\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa.so\n";
}

namespace painter_gl {
namespace {

using namespace painter;

std::filesystem::path golden_dir() {
  return std::filesystem::path(VARNELL_SOURCE_DIR) / "libs/painter_gl/tests/data";
}

// What the toolkit does once per frame, in miniature.
class Frame {
 public:
  Frame() : fonts_({}, font_setup_default()) {}

  std::shared_ptr<const Galley> text(const std::string& s, float size, FontFamily family, PaintColor color,
                                     float wrap = INFINITY, AxisAlign align = AxisAlign::Start) {
    TextJob job = text_job_simple(s, {size, std::move(family)}, color, wrap);
    job.align = align;
    return fonts_.layout_job(std::move(job), ppp_);
  }
  std::shared_ptr<const Galley> layout(TextJob job) { return fonts_.layout_job(std::move(job), ppp_); }

  // `mesh_per_shape` tessellates each shape alone, so that each is drawn
  // under its own clip by the renderer's scissor.
  PixelImage render(float ppp, Vec2 size_pt,
                    const std::function<void(Frame&, std::vector<ShapeWithClip>&)>& scene,
                    size_t* atlas_bytes = nullptr, bool mesh_per_shape = false) {
    // Set before the scene runs, because text() and layout() lay out at this scale.
    ppp_ = ppp;
    fonts_.begin_pass({});
    std::vector<ShapeWithClip> shapes;
    scene(*this, shapes);
    size_t uploaded = 0;
    // Taken after the scene has laid out its text, so that what the layouts added to the atlas
    // reaches the texture in this same frame.
    if (auto update = fonts_.system.take_atlas_update()) {
      uploaded = update->image->pixels.size() * 4;
      // The first update goes through alloc, which queues it as a whole image. Nothing else is
      // allocated in this registry, so the font atlas gets managed(0), the id opaque_fill looks
      // for. Later updates keep that id and may cover only a region.
      if (!font_texture_) {
        font_texture_ = registry_.alloc("font", update->image, update->options);
      } else {
        registry_.set(*font_texture_, std::move(*update));
      }
    }
    if (atlas_bytes) *atlas_bytes = uploaded;
    Tessellator t(ppp, {}, fonts_.system.atlas().size(), fonts_.system.atlas().prepared_discs());
    std::vector<ClippedMesh> meshes;
    if (mesh_per_shape) {
      for (ShapeWithClip& shape : shapes)
        for (ClippedMesh& m : t.tessellate_all({std::move(shape)})) meshes.push_back(std::move(m));
    } else {
      meshes = t.tessellate_all(std::move(shapes));
    }
    last_mesh_count_ = meshes.size();
    // Rounded, not cut off: a size such as 72 / ppp times ppp may come out just below 72, which a
    // plain cast would turn into 71.
    std::array<uint32_t, 2> px{uint32_t(std::lround(size_pt.x * ppp)),
                               uint32_t(std::lround(size_pt.y * ppp))};
    OffscreenTarget target(px[0], px[1]);
    EXPECT_TRUE(target.complete());
    target.bind();
    // Uploads come before painting, because paint skips text whose atlas texture does not exist
    // yet.
    renderer_->apply_changes(registry_.take_changes());
    renderer_->paint(meshes, ppp, px, PaintColor::white());
    return Renderer::read_pixels(px);
  }

  // Must succeed before render, which uses renderer_ without a check. The context is shared by the
  // whole process, while each Frame gets its own renderer, with its own textures and buffers.
  bool init() {
    // One context for the whole test process, never torn down.
    static OffscreenContext* shared = [] {
      auto ctx = OffscreenContext::create();
      return ctx ? std::move(*ctx).release() : nullptr;
    }();
    // The lambda above keeps only the pointer, so after a failure a second attempt is made just to
    // obtain its message.
    static std::string shared_error = shared ? "" : OffscreenContext::create().error();
    if (!shared) {
      error_ = shared_error;
      return false;
    }
    shared->make_current();
    auto r = Renderer::create();
    if (!r) {
      error_ = r.error();
      return false;
    }
    renderer_ = std::move(*r);
    return true;
  }
  const std::string& error() const { return error_; }
  size_t last_mesh_count() const { return last_mesh_count_; }

 private:
  Fonts fonts_;
  TextureRegistry registry_;
  std::optional<TextureId> font_texture_;
  // Its destructor makes GL calls, which works because the shared context outlives every Frame.
  std::unique_ptr<Renderer> renderer_;
  std::string error_;
  float ppp_ = 1;
  size_t last_mesh_count_ = 0;
};

// With the variable set to something non-empty, writes the image and passes. A missing reference
// is written too, but that run fails, and the next one compares with it. Otherwise each pixel
// counts by its worst channel: differences of 3, 0, 13 and 0 give 13, over the default tolerance
// of 12. A fatal failure here leaves only this function, so the calling test goes on.
void compare_with_golden(const PixelImage& img, const std::string& name, int tolerance = 12) {
  std::filesystem::path path = golden_dir() / (name + ".png");
  const char* update = std::getenv("VARNELL_UPDATE_GOLDENS");
  if ((update && *update) || !std::filesystem::exists(path)) {
    auto png = encode_png(img);
    ASSERT_TRUE(png.ok());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
    if (!(update && *update)) FAIL() << "reference image written: " << path;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto golden = decode_png(bytes);
  ASSERT_TRUE(golden.ok()) << golden.error();
  ASSERT_EQ(golden->size, img.size) << name;
  int worst = 0;
  size_t off = 0;
  for (size_t i = 0; i < img.pixels.size(); ++i) {
    PaintColor a = img.pixels[i], b = golden->pixels[i];
    int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
    worst = std::max(worst, d);
    if (d > tolerance) ++off;
  }
  EXPECT_EQ(off, 0u) << name << ": " << off << " pixels differ by more than " << tolerance << " (worst "
                     << worst << ")";
}

// gtest builds a new fixture for each test, so fonts, atlas and renderer start fresh. Skipping in
// SetUp keeps the test body from running without a renderer.
struct GoldenTest : ::testing::Test {
  Frame frame;
  void SetUp() override {
    if (!frame.init()) GTEST_SKIP() << "no offscreen OpenGL: " << frame.error();
  }
};

void text_scene(Frame& f, std::vector<ShapeWithClip>& out) {
  Rect clip{{0, 0}, {220, 64}};
  TextShape a;
  a.galley = f.text("Varnell 1.5 \u00D7 \u00C4g \u2014 fi \u2603", 14, FontFamily::proportional(),
                    PaintColor::black());
  a.pos = {6, 4};
  out.push_back({clip, a});
  TextShape b;
  b.galley = f.text("=SUM(A1:B2) 0O1l", 12, FontFamily::monospace(), PaintColor{0, 0, 160, 255});
  b.pos = {6, 26};
  out.push_back({clip, b});
  TextShape c;
  // The galley carries the placeholder colour, leaving the visible one to fallback_color, the same
  // red as the underline.
  c.galley = f.text("underlined", 11, FontFamily::proportional(), PaintColor::placeholder());
  c.pos = {6, 44};
  c.fallback_color = PaintColor{170, 0, 0, 255};
  c.underline = {1, PaintColor{170, 0, 0, 255}};
  out.push_back({clip, c});
}

TEST_F(GoldenTest, TextAtThreeScales) {
  for (float ppp : {1.0f, 1.5f, 2.0f}) {
    PixelImage img = frame.render(ppp, {220, 64}, text_scene);
    // Ten times the scale keeps the point out of the name: text_10, text_15, text_20.
    compare_with_golden(img, "text_" + std::to_string(int(ppp * 10)));
  }
}

TEST_F(GoldenTest, OnePixelLines) {
  PixelImage img = frame.render(1, {64, 64}, [](Frame&, std::vector<ShapeWithClip>& out) {
    Rect clip{{0, 0}, {64, 64}};
    LineStyle one{1, PaintColor::black()};
    out.push_back({clip, SegmentShape{{4, 10}, {60, 10}, one}});
    out.push_back({clip, SegmentShape{{10, 4}, {10, 60}, one}});
    out.push_back({clip, SegmentShape{{20, 20}, {60, 60}, one}});
    RectShape r;
    r.rect = {{30, 4}, {58, 16}};
    r.stroke = {1, PaintColor{200, 0, 0, 255}};
    out.push_back({clip, r});
  });
  // Horizontal and vertical hairlines land on whole pixels.
  EXPECT_EQ(img.at(22, 10), PaintColor::black());
  // Unsnapped, a line one pixel wide centred on y = 10 would lie half on row 9 and half on row 10
  // and leave both grey.
  EXPECT_EQ(img.at(22, 9), PaintColor::white());
  EXPECT_EQ(img.at(10, 30), PaintColor::black());
  compare_with_golden(img, "lines");
}

TEST_F(GoldenTest, BlurredRoundedRectangle) {
  PixelImage img = frame.render(1, {120, 80}, [](Frame&, std::vector<ShapeWithClip>& out) {
    Rect clip{{0, 0}, {120, 80}};
    // Pushed first, so the card covers it. It has the card's size, 76 x 46, moved by 6 points
    // right and down, so its right and lower edges stand out from behind.
    RectShape shadow;
    shadow.rect = {{24, 20}, {100, 66}};
    shadow.radii = CornerRadii::same(8);
    shadow.fill = PaintColor{0, 0, 0, 96};
    shadow.blur = 12;
    out.push_back({clip, shadow});
    RectShape card;
    card.rect = {{18, 14}, {94, 60}};
    card.radii = CornerRadii::same(8);
    card.fill = PaintColor{240, 244, 255, 255};
    card.stroke = {1, PaintColor{60, 90, 200, 255}};
    out.push_back({clip, card});
    out.push_back({clip, CircleShape{{56, 37}, 6, PaintColor{220, 60, 60, 255}, {}}});
  });
  compare_with_golden(img, "blurred_rect");
}

void grid_scene(Frame& f, std::vector<ShapeWithClip>& out) {
  Rect clip{{0, 0}, {250, 100}};
  RectShape header;
  header.rect = {{0, 0}, {250, 20}};
  header.fill = PaintColor{235, 235, 235, 255};
  out.push_back({clip, header});
  LineStyle grid{1, PaintColor{200, 200, 200, 255}};
  for (float x = 40; x < 250; x += 70) out.push_back({clip, SegmentShape{{x, 0}, {x, 100}, grid}});
  for (float y = 20; y < 100; y += 20) out.push_back({clip, SegmentShape{{0, y}, {250, y}, grid}});
  const char* heads[] = {"A", "B", "C"};
  for (int c = 0; c < 3; ++c) {
    TextShape t;
    t.galley =
        f.text(heads[c], 11, FontFamily::proportional(), PaintColor::black(), INFINITY, AxisAlign::Center);
    // With centred alignment the position is the middle of the column: for c = 1, 40 + 70 + 35 =
    // 145, between 110 and 180.
    t.pos = {40 + 70 * c + 35.f, 4};
    out.push_back({clip, t});
  }
  const char* cells[4][3] = {
      {"Item", "Qty", "Price"}, {"Apples", "12", "3.50"}, {"Pears", "7", "12.25"}, {"Total", "19", "=B2*C2"}};
  for (int r = 0; r < 4; ++r) {
    TextShape row_head;
    row_head.galley =
        f.text(std::to_string(r + 1), 11, FontFamily::proportional(), PaintColor{80, 80, 80, 255});
    row_head.pos = {14, 24 + 20.f * r};
    out.push_back({clip, row_head});
    for (int c = 0; c < 3; ++c) {
      bool number = c > 0 && r > 0;
      TextShape t;
      t.galley = f.text(cells[r][c], 11, FontFamily::proportional(), PaintColor::black(), INFINITY,
                        number ? AxisAlign::End : AxisAlign::Start);
      // The position is the edge the text is aligned to, 3 points inside the cell. For c = 1 a
      // number ends at 40 + 140 - 3 = 177 and a text starts at 40 + 70 + 3 = 113.
      t.pos = {number ? 40 + 70.f * (c + 1) - 3 : 40 + 70.f * c + 3, 24 + 20.f * r};
      Rect cell{{40 + 70.f * c, 20 + 20.f * r}, {40 + 70.f * (c + 1), 40 + 20.f * r}};
      out.push_back({cell, t});
    }
  }
}

TEST_F(GoldenTest, SmallCellGrid) {
  PixelImage img = frame.render(1, {250, 100}, grid_scene);
  compare_with_golden(img, "cell_grid");
}

// Cells narrower and shorter than their texts, texts starting before their
// cells, and texts that cannot be cropped exactly (rotated, underlined,
// italic), over a background under the whole view's clip.
void cut_cells_scene(Frame& f, std::vector<ShapeWithClip>& out) {
  const Rect view{{0, 0}, {240, 90}};
  RectShape back;
  back.rect = {{2, 2}, {238, 88}};
  back.fill = PaintColor{250, 250, 235, 255};
  out.push_back({view, back});
  const char* texts[] = {"Überweisung 1,234.56", "=SUM(B2:B9) pending", "净利润 Apples", "#N/A north 12.5%"};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) {
      // Fractional steps put the cells at different places within a pixel, so that crops begin and
      // end at varied fractions.
      const float x = 8 + 76.3f * c, y = 6 + 19.7f * r;
      // A little shorter than the text and off the pixel grid.
      Rect cell{{x + 0.4f, y + 2.6f + 0.5f * c}, {x + 55.3f + 3 * r, y + 12.2f + 0.3f * r}};
      TextShape t;
      t.galley = f.text(texts[(r + c) % 4], 11 + c, FontFamily::proportional(), PaintColor::black());
      // Texts in column 2 start 6 points left of x, and 6.4 left of their clip, so part of them
      // has to be cut away on that side.
      t.pos = {x - 3.f * c, y};
      if (r == 1 && c == 1) t.angle = 0.2f;
      if (r == 2 && c == 0) t.underline = {1, PaintColor{170, 0, 0, 255}};
      if (r == 3 && c == 2) t.fallback_color = PaintColor{0, 0, 160, 255};
      out.push_back({cell, t});
    }
  }
  TextJob italic =
      text_job_simple("italic cut", {12, FontFamily::proportional()}, PaintColor::black(), INFINITY);
  italic.spans[0].format.italic = true;
  TextShape t;
  t.galley = f.layout(std::move(italic));
  t.pos = {150, 70};
  out.push_back({{{152, 72}, {190, 82}}, t});
}

// Cropping texts to their clips on the processor, so that they share one
// mesh, draws exactly the pixels the renderer's scissor drew when each had
// a mesh of its own.
TEST_F(GoldenTest, CroppedTextsDrawWhatTheirClipsShowed) {
  for (float ppp : {1.0f, 1.5f, 2.0f}) {
    PixelImage alone = frame.render(ppp, {240, 90}, cut_cells_scene, nullptr, true);
    const size_t alone_meshes = frame.last_mesh_count();
    PixelImage shared = frame.render(ppp, {240, 90}, cut_cells_scene);
    // Equal pixels alone would also pass if nothing were merged, so the count has to show that the
    // texts share meshes. The scene pushes 14 shapes.
    EXPECT_LT(frame.last_mesh_count(), alone_meshes / 2) << ppp;
    ASSERT_EQ(alone.size, shared.size);
    size_t off = 0;
    for (size_t i = 0; i < alone.pixels.size(); ++i) off += !(alone.pixels[i] == shared.pixels[i]);
    EXPECT_EQ(off, 0u) << "pixels differing at " << ppp << " pixels per point";
  }
}

// Lines of whole pixels along the grid and rectangles with edges on whole
// pixels are drawn without their fringe; they must draw exactly what the
// general outline with its fringe drew. Coordinates are given in pixels on
// the positions snapping keeps, so that the general outline can be built
// from them directly.
TEST_F(GoldenTest, ShapesWithoutFringeDrawWhatTheFringedOutlineDrew) {
  struct Line {
    Vec2 a, b;  // pixels
    float width_px;
    PaintColor color;
  };
  const PaintColor grey{200, 200, 200, 255}, glass{0, 0, 100, 128};
  // Strokes are centred, so odd widths sit on half pixels and even ones on whole pixels: width 1
  // at 10.5 covers 10 to 11, width 2 at 20 covers 19 to 21, width 3 at 26.5 covers 25 to 28. Some
  // run backwards and two are only one pixel long.
  const Line lines[] = {
      {{3.5f, 10.5f}, {60.5f, 10.5f}, 1, grey},  {{60.5f, 14.5f}, {3.5f, 14.5f}, 1, glass},
      {{8.5f, 2.5f}, {8.5f, 70.5f}, 1, grey},    {{12.5f, 70.5f}, {12.5f, 30.5f}, 1, glass},
      {{3.5f, 20}, {60.5f, 20}, 2, grey},        {{20, 3.5f}, {20, 60.5f}, 2, glass},
      {{3.5f, 26.5f}, {40.5f, 26.5f}, 3, glass}, {{30.5f, 40.5f}, {31.5f, 40.5f}, 1, grey},
      {{44, 40.5f}, {44, 41.5f}, 2, glass},      {{50, 3.5f}, {50, 60.5f}, 4, grey},
  };
  const Rect rects[] = {
      {{2, 44}, {30, 60}},
      {{24, 50}, {70, 58}},
      {{40, 4}, {43, 30}},
      {{5, 62}, {66, 65}},
  };
  // Matched to rects by index. Where translucent fills overlap other shapes, a pixel covered twice
  // or missed would change colour, so the comparison notices it.
  const PaintColor fills[] = {{250, 250, 235, 255}, glass, {180, 0, 0, 255}, {0, 60, 0, 60}};
  for (float ppp : {1.0f, 1.5f, 2.0f}) {
    // Pixel coordinates divided by the scale: the picture is 72 pixels square each time, 48 points
    // at 1.5.
    const Rect clip{{0, 0}, {72 / ppp, 72 / ppp}};
    auto fast = [&](Frame&, std::vector<ShapeWithClip>& out) {
      for (const Line& l : lines)
        out.push_back({clip, SegmentShape{l.a / ppp, l.b / ppp, {l.width_px / ppp, l.color}}});
      for (size_t k = 0; k < std::size(rects); ++k) {
        RectShape r;
        r.rect = {rects[k].min / ppp, rects[k].max / ppp};
        r.fill = fills[k];
        out.push_back({clip, r});
      }
    };
    // Draws the shapes in the same order as fast, lines then rectangles, since the translucent
    // ones blend with what lies beneath.
    auto fringed = [&](Frame&, std::vector<ShapeWithClip>& out) {
      auto mesh = std::make_shared<Mesh>();
      const float f = 1 / ppp;
      Path path;
      for (const Line& l : lines) {
        path.clear();
        outline_segment(path, l.a / ppp, l.b / ppp);
        PathLineStyle style{l.width_px / ppp, StrokeColor(l.color), StrokePlacement::Middle};
        stroke_with_fill(f, path, false, style, PaintColor::transparent(), *mesh);
      }
      std::vector<Vec2> points;
      for (size_t k = 0; k < std::size(rects); ++k) {
        rounded_rect_points(points, {rects[k].min / ppp, rects[k].max / ppp}, 0, 0, 0, 0);
        path.clear();
        outline_closed(path, points);
        fill_convex(f, path, fills[k], *mesh);
      }
      // A finished mesh goes in as one shape, so the shortcuts for segments and rectangles are not
      // taken.
      out.push_back({clip, MeshShape{mesh}});
    };
    const Vec2 size{72 / ppp, 72 / ppp};
    PixelImage a = frame.render(ppp, size, fast), b = frame.render(ppp, size, fringed);
    ASSERT_EQ(a.size, b.size);
    size_t off = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) off += !(a.pixels[i] == b.pixels[i]);
    EXPECT_EQ(off, 0u) << "pixels differing at " << ppp << " pixels per point";
    EXPECT_EQ(a.at(30, 10), grey) << ppp;  // the lines are drawn at all
  }
}

TEST_F(GoldenTest, SteadyFramesUploadNoAtlasBytes) {
  // Both frames use the same fonts and scale, so the second finds its glyphs in the atlas; render
  // then reports 0 because no update is taken.
  size_t first = 0, second = 0;
  (void)frame.render(1, {250, 100}, grid_scene, &first);
  (void)frame.render(1, {250, 100}, grid_scene, &second);
  EXPECT_GT(first, 0u);
  EXPECT_EQ(second, 0u);
}

// Paints its whole viewport, within the clip the renderer set, in one colour.
struct FillCallback : GlPaintCallback {
  void paint(const PixelViewport& vp, float) const override {
    GLint clip[4];
    // glClear obeys the scissor but not the viewport, so the two have to be intersected by hand.
    // In the test below, at 2 pixels per point, the clip spans x 0 to 30 and the viewport 10 to
    // 60, which leaves 10 to 30.
    glGetIntegerv(GL_SCISSOR_BOX, clip);
    GLint x0 = std::max(clip[0], vp.left_px), y0 = std::max(clip[1], vp.from_bottom_px);
    GLint x1 = std::min(clip[0] + clip[2], vp.left_px + vp.width_px);
    GLint y1 = std::min(clip[1] + clip[3], vp.from_bottom_px + vp.height_px);
    if (x1 <= x0 || y1 <= y0) return;
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glClearColor(0, 0.5f, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
};

TEST_F(GoldenTest, CallbackPaintsInsideItsClip) {
  PixelImage img = frame.render(2, {40, 20}, [](Frame&, std::vector<ShapeWithClip>& out) {
    // The callback's rectangle reaches beyond its clip; the clip wins.
    out.push_back({{{0, 0}, {15, 20}}, CallbackShape{{{5, 5}, {30, 15}}, std::make_shared<FillCallback>()}});
    out.push_back({{{0, 0}, {40, 20}}, CircleShape{{35, 10}, 3, PaintColor{200, 0, 0, 255}, {}}});
  });
  EXPECT_EQ(img.at(20, 20), (PaintColor{0, 128, 0, 255}));  // inside rectangle and clip (2 px per point)
  EXPECT_EQ(img.at(40, 20), PaintColor::white());           // beyond the clip at x = 15 points
  EXPECT_EQ(img.at(5, 5), PaintColor::white());             // outside the rectangle
  EXPECT_EQ(img.at(70, 20), (PaintColor{200, 0, 0, 255}));  // the renderer's state is restored afterwards
}

// One-colour opaque rectangles, each a mesh of its own as a panel's
// background is, are filled without shading; the pixels are those the shaded
// rectangle covers, at fractions of a pixel, under clips and off the edges.
TEST_F(GoldenTest, OpaqueRectanglesFillTheSamePixelsAsShadedOnes) {
  // `spare` adds an unused vertex, which sends the mesh through the shader.
  auto quad = [](Rect r, PaintColor c, bool spare) {
    auto mesh = std::make_shared<Mesh>();
    // Corners run round the rectangle, so triangles 0 1 2 and 0 2 3 share the diagonal. The
    // texture coordinate (0, 0) is required by opaque_fill.
    for (Vec2 p : {r.min, Vec2{r.max.x, r.min.y}, r.max, Vec2{r.min.x, r.max.y}})
      mesh->vertices.push_back({p, {0, 0}, c});
    if (spare) mesh->vertices.push_back({r.min, {0, 0}, c});
    mesh->indices = {0, 1, 2, 0, 2, 3};
    return Shape(MeshShape{std::move(mesh)});
  };
  auto scene = [&](bool spare) {
    return [&, spare](Frame&, std::vector<ShapeWithClip>& out) {
      const Rect all{{0, 0}, {64, 48}};
      // At 1 pixel per point this covers columns 3 to 40 and rows 5 to 29, the pixels whose
      // centres lie inside.
      out.push_back({all, quad({{3.2f, 4.7f}, {40.6f, 30.3f}}, PaintColor{200, 30, 30, 255}, spare)});
      out.push_back({{{10, 10}, {30, 25}}, quad({{5, 5}, {50, 50}}, PaintColor{30, 160, 30, 255}, spare)});
      // At 2 pixels per point the left edge falls on 88.5, a pixel centre, so opaque_fill declines
      // and the quad is shaded in both renders.
      out.push_back({all, quad({{44.25f, 2}, {60, 20.75f}}, PaintColor{30, 30, 200, 255}, spare)});
      out.push_back({all, quad({{-5, -5}, {8.4f, 8.4f}}, PaintColor{90, 90, 90, 255}, spare)});
      out.push_back({all, quad({{20, 36}, {70, 60}}, PaintColor{0, 0, 0, 255}, spare)});
      // Translucent: always shaded, over the others.
      out.push_back({all, quad({{30, 20}, {50, 40}}, PaintColor{0, 0, 100, 128}, spare)});
    };
  };
  for (float ppp : {1.0f, 1.5f, 2.0f}) {
    // One mesh per shape matters here: merged quads would have more than four vertices, and
    // opaque_fill would decline them.
    const PixelImage filled = frame.render(ppp, {64, 48}, scene(false), nullptr, true);
    const PixelImage shaded = frame.render(ppp, {64, 48}, scene(true), nullptr, true);
    ASSERT_EQ(filled.size, shaded.size);
    size_t differ = 0;
    for (size_t i = 0; i < filled.pixels.size(); ++i) differ += filled.pixels[i] != shaded.pixels[i];
    EXPECT_EQ(differ, 0u) << "at " << ppp << " pixels per point";
    // Two blank images would agree as well. The point (20, 15) lies in the green quad, which
    // covers the red one within its clip.
    EXPECT_EQ(filled.at(size_t(20 * ppp), size_t(15 * ppp)), (PaintColor{30, 160, 30, 255})) << ppp;
  }
}

TEST(Png, RoundTripAndBadInput) {
  // Premultiplied red at half alpha: the file holds (128 * 255 + 64) / 128 = 255, and reading
  // multiplies it back to 128.
  PixelImage img = PixelImage::filled(3, 2, PaintColor{128, 0, 0, 128});
  img.at(1, 1) = PaintColor::white();
  img.at(2, 1) = PaintColor::transparent();
  img.at(0, 1) = PaintColor{10, 200, 30, 255};
  for (PngSpeed speed : {PngSpeed::Small, PngSpeed::Fast}) {
    auto png = encode_png(img, speed);
    ASSERT_TRUE(png.ok());
    auto back = decode_png(*png);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->pixels, img.pixels) << int(speed);
  }
  // Shorter than the 8-byte PNG signature, so libpng refuses it before any pixel is read.
  std::vector<uint8_t> junk{1, 2, 3, 4};
  EXPECT_FALSE(decode_png(junk).ok());
  // A default image has no pixels and is refused before libpng is called.
  EXPECT_FALSE(encode_png(PixelImage{}).ok());
}

}  // namespace
}  // namespace painter_gl
