// Pictures in cells: fitted and centred in their cell, decoded once per
// shared buffer, refused past the size limits or in other formats (the grey
// icon, not retried), and a cache that never evicts what is on screen.

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>

#include "grid_test_support.h"
#include "model/sheet_cells.h"
#include "ui/chartview/sheet_objects.h"
#include "ui/grid/cell_pictures.h"

namespace ui::grid {
namespace {

using testing::GridWindow;

std::vector<uint8_t> png_of(uint32_t w, uint32_t h) {
  // Four bytes a pixel, each 200, so the picture is an even, partly transparent grey.
  std::vector<uint8_t> pixels(size_t(w) * h * 4, 200);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = w;
  image.height = h;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With a null buffer libpng just reports the size needed. The second call writes into a buffer
  // of that size.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::vector<uint8_t> out(size);
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
  // `size` now holds the number of bytes written, and the buffer is cut to it.
  out.resize(size);
  return out;
}

// A PNG header announcing a size, with nothing after it.
std::vector<uint8_t> png_header(uint32_t w, uint32_t h) {
  std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // Width and height are written high byte first: 8193 becomes 0, 0, 32, 1.
  for (uint32_t v : {w, h})
    for (int shift : {24, 16, 8, 0}) b.push_back(uint8_t(v >> shift));
  // Five of these bytes complete the 13 announced in the header after the 8 of the size, and four
  // stand in the checksum's place.
  for (int i = 0; i < 9; ++i) b.push_back(0);
  return b;
}

// The mime type says PNG whatever the bytes are, also for the GIF, WebP and JPEG cases below.
model::CellPicturePtr picture_of(std::vector<uint8_t> data) {
  auto p = std::make_shared<model::CellPicture>();
  p->data = std::move(data);
  p->mime = "image/png";
  return p;
}

// Works on a copy of the workbook and swaps it in, so holders of the old pointer keep their
// unchanged book. The version is raised by hand because no command does it here.
void put_picture(GridWindow& w, core::CellRef at, model::CellPicturePtr picture) {
  auto book = std::make_shared<model::Workbook>(*w.doc().workbook);
  model::set_cell_picture(model::make_sheet_mut(book->sheets[0]), at.row, at.col, std::move(picture));
  w.doc().workbook = book;
  ++w.doc().version;
}

// The rectangles of the frame's textured quads that show a managed texture.
std::vector<Rect> drawn_pictures(GridWindow& w) {
  std::vector<Rect> out;
  // This runs a frame of its own, so calling it also gives the picture cache one more frame in
  // which it could decode or evict.
  w.frame({}, [&](tk::Ui& ui) {
    // A picture counts when its quad has four vertices and its texture runs from u = 0 to u = 1;
    // vertices 0 and 3 are then opposite corners. Managed texture number 0 is not counted as a
    // picture.
    for (const painter::ShapeWithClip& s : ui.ctx().layers().list(ui.layer()))
      if (auto* m = std::get_if<painter::MeshShape>(&s.shape.v);
          m && m->mesh->texture.kind == painter::TextureKind::Managed && m->mesh->texture.number != 0 &&
          m->mesh->vertices.size() == 4 && m->mesh->vertices[0].uv.x == 0 && m->mesh->vertices[3].uv.x == 1)
        out.push_back({m->mesh->vertices[0].pos, m->mesh->vertices[3].pos});
  });
  return out;
}

// What paint_cell_picture adds for a picture in `rect`: the bounds of its
// shapes and whether one of them shows a picture texture.
struct Painted {
  std::optional<Rect> bounds;
  bool textured = false;
};

// Calls `paint_cell_picture` directly and looks only at the shapes added after `first`, so grid
// lines and other cells cannot enter the bounds.
Painted paint_into(GridWindow& w, const Rect& rect, const model::CellPicturePtr& picture) {
  Painted out;
  // Widens the bounds to take in another rectangle. The first one is taken as it is, so no made-up
  // start value such as 0, 0 gets in.
  auto grow = [&](Rect r) {
    out.bounds = out.bounds
                     ? Rect{{std::min(out.bounds->min.x, r.min.x), std::min(out.bounds->min.y, r.min.y)},
                            {std::max(out.bounds->max.x, r.max.x), std::max(out.bounds->max.y, r.max.y)}}
                     : r;
  };
  w.frame({}, [&](tk::Ui& ui) {
    tk::Painter p = ui.painter().with_clip_rect(Rect{{0, 0}, w.size});
    const size_t first = p.shape_count();
    paint_cell_picture(p, rect, picture);
    const auto& list = ui.ctx().layers().list(p.layer());
    for (size_t i = first; i < list.size(); ++i) {
      const painter::Shape& s = list[i].shape;
      if (auto* m = std::get_if<painter::MeshShape>(&s.v)) {
        // A mesh without vertices has no extent and must not stretch the bounds.
        if (m->mesh->vertices.empty()) continue;
        grow(m->mesh->bounds());
        if (m->mesh->texture.kind == painter::TextureKind::Managed && m->mesh->texture.number != 0)
          out.textured = true;
      } else if (auto* l = std::get_if<painter::PolylineShape>(&s.v)) {
        // Each point enters as an empty rectangle, so the line's width is not part of the bounds.
        for (Vec2 q : l->points) grow({q, q});
      } else if (auto* r = std::get_if<painter::RectShape>(&s.v)) {
        grow(r->rect);
      } else if (auto* c = std::get_if<painter::CircleShape>(&s.v)) {
        // The centre as an empty rectangle, grown by the radius on its four sides.
        grow(Rect{c->center, c->center}.expand(c->radius));
      }
    }
  });
  return out;
}

// The commands take ranges, so a single column or row is given as "B:B" or "2:2".
void size_cell(GridWindow& w, std::string col, std::string row, double width, double height) {
  w.run("home.columnWidth", {{"cols", col + ":" + col}, {"width", width}});
  w.run("home.rowHeight", {{"rows", row + ":" + row}, {"height", height}});
}

TEST(GridCellPictures, FitsCentredKeepingItsShape) {
  struct Case {
    uint32_t px_w, px_h;
    double cell_w, cell_h;
    float draw_w, draw_h;
  };
  // The scale is the smaller of the two ratios. For 100 by 50 in 200 by 200 these are 2 and 4,
  // giving 200 by 100; for 400 by 400 in 100 by 50 they are 0.25 and 0.125, giving 50 by 50.
  const Case cases[] = {
      {100, 50, 200, 200, 200, 100},  // grows to the width, 50 free above and below
      {50, 100, 200, 100, 50, 100},   // limited by the height
      {400, 400, 100, 50, 50, 50},    // shrinks
  };
  for (const Case& c : cases) {
    GridWindow w;
    size_cell(w, "B", "2", c.cell_w, c.cell_h);
    put_picture(w, {1, 1}, picture_of(png_of(c.px_w, c.px_h)));
    w.frame();
    auto drawn = drawn_pictures(w);
    ASSERT_EQ(drawn.size(), 1u) << c.px_w << "x" << c.px_h;
    const Rect cell = grid_cell_rect(*w.grid.viewport, w.sheet(), 1, 1);
    EXPECT_NEAR(drawn[0].width(), c.draw_w, 0.01f);
    EXPECT_NEAR(drawn[0].height(), c.draw_h, 0.01f);
    EXPECT_NEAR(drawn[0].center().x, cell.center().x, 0.01f);
    EXPECT_NEAR(drawn[0].center().y, cell.center().y, 0.01f);
    // What the height leaves free is split evenly: (200 - 100) / 2 = 50 above the first picture.
    EXPECT_NEAR(drawn[0].min.y - cell.min.y, (cell.height() - c.draw_h) / 2, 0.01f);
  }
}

TEST(GridCellPictures, PicturesThatCannotBeShownDrawTheIconOnceDecided) {
  std::vector<uint8_t> corrupt_jpeg = {0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0, 5, 0, 7, 3, 1, 0x22, 0};
  // The product wraps at 256, so i = 7 gives 259 - 256 = 3. The filler is the same on each run.
  for (int i = 0; i < 200; ++i) corrupt_jpeg.push_back(uint8_t(i * 37));
  std::vector<uint8_t> too_long = png_of(4, 4);
  // A good 4 by 4 PNG padded to one byte more than 16 * 1024 * 1024 = 16777216, so it is the
  // length that gets it refused.
  too_long.resize(16777217, 0);
  // The sizes are picked so that one limit at a time is passed: 8193 is one more than 8192, while
  // 5000 by 4000 keeps both sides below that and has 20 million pixels.
  const std::pair<const char*, std::vector<uint8_t>> cases[] = {
      {"gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}},
      {"webp", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'}},
      {"too wide", png_header(8193, 10)},
      {"too many pixels", png_header(5000, 4000)},
      {"zero height", png_header(10, 0)},
      {"corrupt jpeg", corrupt_jpeg},
      {"truncated png",
       [] {
         auto b = png_of(30, 30);
         b.resize(b.size() / 2);
         return b;
       }()},
      {"too long", too_long},
      {"empty", {}},
  };
  for (const auto& [name, bytes] : cases) {
    GridWindow w;
    size_cell(w, "B", "2", 100, 60);
    put_picture(w, {1, 1}, picture_of(bytes));
    w.frame();
    EXPECT_TRUE(drawn_pictures(w).empty()) << name;
    const Rect cell = grid_cell_rect(*w.grid.viewport, w.sheet(), 1, 1);
    // The picture pointer comes from the sheet itself, so this paints the very picture the frame
    // above has already decided on.
    const Painted painted = paint_into(w, cell, w.sheet().cell_pictures->at({1, 1}));
    EXPECT_FALSE(painted.textured) << name;
    const std::optional<Rect> icon = painted.bounds;
    ASSERT_TRUE(icon) << name;
    // A negative `expand` shrinks: the icon must stay 2 points inside the cell on its four sides.
    const Rect inset = cell.expand(-2);
    EXPECT_GE(icon->min.x, inset.min.x - 0.01f) << name;
    EXPECT_GE(icon->min.y, inset.min.y - 0.01f) << name;
    EXPECT_LE(icon->max.x, inset.max.x + 0.01f) << name;
    EXPECT_LE(icon->max.y, inset.max.y + 0.01f) << name;
    auto cache = cell_picture_cache(w.ctx);
    // Taken after the picture has been decided, so a rise in the next three frames would mean
    // another try.
    const uint64_t decodes = cache->decodes;
    for (int i = 0; i < 3; ++i) w.frame();
    EXPECT_EQ(cache->decodes, decodes) << name << " was decoded again";
    // The refusal is remembered as an entry without a texture. That entry is what tells later
    // frames not to decode again, and it costs no bytes.
    ASSERT_EQ(cache->entries.size(), 1u) << name;
    EXPECT_FALSE(cache->entries.begin()->second.texture) << name;
    EXPECT_EQ(cache->total_bytes, 0u) << name;
  }
}

TEST(GridCellPictures, APictureInAMergedCellFillsTheMergedArea) {
  GridWindow w;
  put_picture(w, {1, 1}, picture_of(png_of(40, 40)));
  auto book = std::make_shared<model::Workbook>(*w.doc().workbook);
  // B2:C5 in zero-based cells; the picture itself stays stored at B2.
  model::make_sheet_mut(book->sheets[0]).merges.push_back({{1, 1}, {4, 2}});
  w.doc().workbook = book;
  ++w.doc().version;
  w.frame();
  const std::vector<Rect> drawn = drawn_pictures(w);
  ASSERT_EQ(drawn.size(), 1u);
  const Rect area = grid_range_rect(*w.grid.viewport, w.sheet(), {{1, 1}, {4, 2}});
  // The picture is square, so it grows until it meets the shorter side of the merged area.
  const float side = std::min(area.width(), area.height());
  EXPECT_NEAR(drawn[0].height(), side, 0.01f) << "fitted to the merged area, not to B2 alone";
  EXPECT_NEAR(drawn[0].center().x, area.center().x, 0.01f);
  EXPECT_NEAR(drawn[0].center().y, area.center().y, 0.01f);
}

TEST(GridCellPictures, SharedBufferDecodesOnceAndHiddenCellsAreNotLookedUp) {
  GridWindow w;
  auto shared = picture_of(png_of(20, 10));
  // A1 and C4 hold the same `CellPicturePtr`, and with it one cache entry serves two drawn quads.
  put_picture(w, {0, 0}, shared);
  put_picture(w, {3, 2}, shared);
  put_picture(w, {5000, 0}, picture_of(png_of(8, 8)));  // far below the window
  w.frame();
  EXPECT_EQ(drawn_pictures(w).size(), 2u);
  auto cache = cell_picture_cache(w.ctx);
  // The picture in row 5001 would make this 2 if cells out of view were looked up.
  EXPECT_EQ(cache->decodes, 1u);
  EXPECT_EQ(cache->entries.size(), 1u);
  // Decoded size at four bytes a pixel, 20 * 10 * 4 = 800, whatever the length of the PNG.
  EXPECT_EQ(cache->total_bytes, 20u * 10 * 4);
}

// The cache on its own, frame by frame, with room for two 10 by 10 pictures.
TEST(GridCellPictures, EvictsOnlyPicturesNotDrawnInTheLastTwoFrames) {
  tk::Context ctx{ui::testing::interface_test_fonts()};
  PictureTextureCache cache;
  // Room for 800 bytes: a 10 by 10 picture takes 400.
  cache.limits.max_total_bytes = 2 * 10 * 10 * 4;
  // The pixels are equal but the keys come from the pointers, so these are three pictures to the
  // cache.
  auto a = picture_of(png_of(10, 10)), b = picture_of(png_of(10, 10)), c = picture_of(png_of(10, 10));
  // One call is one frame of the context, and the pictures are asked for in the order given. In
  // {a, b, c} the first two are therefore marked as drawn before C looks for room.
  auto frame = [&](std::initializer_list<model::CellPicturePtr> shown) {
    std::vector<bool> textured;
    tk::RawInput in;
    in.screen_rect = painter::Rect{{0, 0}, {100, 100}};
    (void)ctx.run(in, [&](tk::Context& cx) {
      for (const auto& p : shown)
        textured.push_back(
            picture_texture(cache, cx, picture_key(p.get()), p, p->data, "t").texture.has_value());
    });
    return textured;
  };
  EXPECT_EQ(frame({a, b}), (std::vector<bool>{true, true}));
  // A and B are on screen: C waits, uncached, with the icon.
  EXPECT_EQ(frame({a, b, c}), (std::vector<bool>{true, true, false}));
  // Being turned away for lack of room leaves no entry, unlike a refused format, so C can be tried
  // again in a later frame.
  EXPECT_EQ(cache.entries.size(), 2u);
  // A and B were drawn in the previous frame: still no room.
  EXPECT_EQ(frame({c}), std::vector<bool>{false});
  // B is two frames old now and gives its place to C; A, drawn again, stays.
  EXPECT_EQ(frame({a, c}), (std::vector<bool>{true, true}));
  EXPECT_EQ(cache.entries.count(picture_key(a.get())), 1u);
  EXPECT_EQ(cache.entries.count(picture_key(b.get())), 0u);
  // Evicting B took its 400 bytes off the total before C's were added.
  EXPECT_EQ(cache.total_bytes, 2u * 400);
}

TEST(GridCellPictures, LargePicturesShrinkWhenTheCacheAllowsIt) {
  tk::Context ctx{ui::testing::interface_test_fonts()};
  // Two caches with different limits. Both are asked under key 1 below, which is fine because they
  // share no entries.
  PictureTextureCache strict, shrinking;
  shrinking.limits.downscale_large = true;
  shrinking.limits.max_decode_bytes = 256ull << 20;
  // The width of 9000 is over the 8192 limit, while 9000 * 10 * 4 = 360000 bytes is far from the
  // decode limit.
  auto wide = picture_of(png_of(9000, 10));
  PictureLookup refused, shrunk;
  tk::RawInput in;
  in.screen_rect = painter::Rect{{0, 0}, {100, 100}};
  (void)ctx.run(in, [&](tk::Context& cx) {
    refused = picture_texture(strict, cx, 1, {}, wide->data, "t");
    shrunk = picture_texture(shrinking, cx, 1, {}, wide->data, "t");
  });
  EXPECT_FALSE(refused.texture);
  ASSERT_TRUE(shrunk.texture);
  EXPECT_EQ(shrunk.size[0], 8192u);
  // The height shrinks by the same factor: 10 * 8192 / 9000 is about 9.1, giving 9.
  EXPECT_EQ(shrunk.size[1], 9u);
}

}  // namespace
}  // namespace ui::grid

namespace ui::grid {
namespace {

// Real files with pictures in cells and over the cells show them decoded.
TEST(GridCellPictures, RealFilesShowTheirPictures) {
  namespace fs = std::filesystem;
  const fs::path root(VARNELL_CORPUS_DIR);
  struct Case {
    const char* file;
    bool in_cells, over_cells;
  };
  const Case cases[] = {{"xlsxwriter/embed_image06.xlsx", true, false},
                        {"calamine/picture_richdata.xlsx", true, false},
                        {"calamine/pictures_in_cell_and_over_cell.xlsx", true, true}};
  for (const Case& c : cases) {
    const fs::path path = root / c.file;
    // The skip returns from the test, so the first file that is not there also ends the check of
    // those after it.
    if (!fs::exists(path)) GTEST_SKIP() << "corpus not present";
    GridWindow w;
    auto opened =
        engine::engine_execute_text(w.engine, "file.open", {{"path", path.string()}, {"password", nullptr}});
    ASSERT_TRUE(opened) << c.file << ": " << opened.error();
    w.frame();
    w.frame();
    const model::Sheet& sheet = w.sheet();
    if (c.in_cells) {
      ASSERT_FALSE(sheet.cell_pictures->empty()) << c.file;
      auto cache = cell_picture_cache(w.ctx);
      // Entries with a texture are counted, since refused pictures have entries too and the size
      // of the cache would prove nothing.
      size_t shown = 0;
      for (const auto& [key, entry] : cache->entries) shown += entry.texture.has_value();
      EXPECT_GT(shown, 0u) << c.file;
      EXPECT_FALSE(drawn_pictures(w).empty()) << c.file;
    }
    if (c.over_cells) {
      ASSERT_FALSE(sheet.images.empty()) << c.file;
      // Pictures lying over the cells are kept by the chart view's object cache and not by the
      // cell picture cache, so they are checked there.
      const chartview::SheetObjectCacheStats stats = chartview::sheet_object_cache_stats_for_testing(w.ctx);
      EXPECT_GT(stats.picture_bytes, 0u) << c.file;
    }
  }
}

}  // namespace
}  // namespace ui::grid
