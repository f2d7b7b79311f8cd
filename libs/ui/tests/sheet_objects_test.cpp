// Floating objects over the cells: what is hit (topmost first, with the
// tolerances of each kind), the slicer layout and its buttons, painting
// order, culling, pictures decoded once and shown as a grey box when broken,
// charts laid out once per version, zoom and region, and right-to-left sheets.

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>

#include "core/number_locale.h"
#include "grid_test_support.h"
#include "model/chart.h"
#include "model/sheet_cells.h"
#include "model/table.h"
#include "ui/chartview/object_hits.h"
#include "ui/chartview/sheet_objects.h"
#include "ui/grid/object_handles.h"

namespace ui::chartview {
namespace {

using grid::testing::GridWindow;
using painter::Rect;
using painter::Vec2;

// The cell is given as row, then column, from 0. dx and dy shift the object from that cell's top
// left corner and may be negative, which the culling test uses to place shapes left of column A.
model::Anchor anchor_at(core::CellRef cell, float dx, float dy, float w, float h) {
  model::Anchor a;
  a.cell = cell;
  a.dx = dx;
  a.dy = dy;
  a.width = w;
  a.height = h;
  return a;
}

// Changes the first sheet on a copy of the workbook and then puts the copy in place, without
// running a command. Objects therefore reach the sheet exactly as the test built them, odd sizes
// and missing links included.
void edit_sheet(GridWindow& w, const std::function<void(model::Sheet&)>& change) {
  auto book = std::make_shared<model::Workbook>(*w.doc().workbook);
  change(model::make_sheet_mut(book->sheets[0]));
  w.doc().workbook = book;
  // Chart layouts and slicer item lists are kept per version, so an edit without this step could
  // be painted from the lists of the workbook before it.
  ++w.doc().version;
}

// Encodes a one-colour RGBA picture in memory. libpng is called twice: without a buffer it only
// reports the space needed, then it writes into a buffer of that size.
std::vector<uint8_t> png_of(uint32_t w, uint32_t h) {
  // The cast comes first so that the product is computed in size_t and not in 32 bits.
  std::vector<uint8_t> pixels(size_t(w) * h * 4, 90);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = w;
  image.height = h;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::vector<uint8_t> out(size);
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
  // The second call sets size to the number of bytes really written, which may be less than was
  // asked for.
  out.resize(size);
  return out;
}

// The rotation is in degrees. Mirroring is left off; tests that need it set flip_h or flip_v
// afterwards.
model::Shape shape_of(uint32_t id, model::ShapeKind kind, model::Anchor a, float rotation = 0) {
  model::Shape s;
  s.id = id;
  s.kind = kind;
  s.anchor = a;
  s.format.rotation = rotation;
  return s;
}

TEST(SheetObjectHits, TopmostFirstWithEachKindsTolerance) {
  GridWindow w;
  edit_sheet(w, [](model::Sheet& s) {
    model::Chart chart;
    chart.id = 1;
    chart.anchor = anchor_at({2, 2}, 0, 0, 200, 100);
    s.charts.push_back(chart);
    model::Slicer slicer;
    slicer.id = 2;
    slicer.anchor = anchor_at({3, 3}, 0, 0, 100, 100);  // over the chart
    s.slicers.push_back(slicer);
    model::Image image;
    image.id = 3;
    image.anchor = anchor_at({12, 2}, 0, 0, 80, 40);
    s.images.push_back(image);
    // A level line has a box of height 0, so a press beside it can hit only through the tolerance:
    // 4 points below still counts, 6 does not.
    s.shapes.push_back(shape_of(4, model::ShapeKind::Line, anchor_at({20, 1}, 0, 0, 100, 0)));
    // Turned by 45 degrees, the square reaches 30 * 1.41 = 42 points to each side of its centre
    // but no longer fills its own corners. A point 40 to the right is therefore inside, and one 2
    // points in from the unturned corner is outside.
    s.shapes.push_back(shape_of(5, model::ShapeKind::Rectangle, anchor_at({25, 3}, 0, 0, 60, 60), 45));
    s.shapes.push_back(shape_of(6, model::ShapeKind::Ellipse, anchor_at({0, 0}, 0, 0, 300, 40)));
    // Mirrored, so it runs from the top right corner to the bottom left.
    model::Shape mirrored = shape_of(7, model::ShapeKind::Line, anchor_at({14, 6}, 0, 0, 100, 60));
    mirrored.format.flip_h = true;
    s.shapes.push_back(mirrored);
  });
  // The viewport is that of a drawn frame, so one must run after the edit before any box can be
  // computed.
  w.frame();
  const grid::GridViewport& vp = *w.grid.viewport;
  const model::Sheet& sheet = w.sheet();
  // Test points are derived from the boxes on screen, so they do not depend on header sizes or
  // column widths.
  auto box = [&](const model::Anchor& a) { return grid::object_screen_box(vp, a); };
  const Rect chart = box(sheet.charts[0].anchor), slicer = box(sheet.slicers[0].anchor),
             image = box(sheet.images[0].anchor), line = box(sheet.shapes[0].anchor),
             turned = box(sheet.shapes[1].anchor), mirrored = box(sheet.shapes[3].anchor);
  struct Case {
    const char* name;
    Vec2 at;
    const char* kind;  // nullptr: nothing
    uint32_t id;
  };
  const Vec2 tc = turned.center();
  // The tolerance depends on the kind: 3 points outside a chart still hits it, while the same
  // distance from a picture misses. The last two points lie 10 apart across the lower edge of the
  // headers; above it no object is found, below it the ellipse is.
  const Case cases[] = {
      {"slicer over chart", slicer.center(), "slicer", 2},
      {"chart body", {chart.min.x + 10, chart.min.y + 10}, "chart", 1},
      {"3 right of chart", {chart.max.x + 3, chart.center().y}, "chart", 1},
      {"5 right of chart", {chart.max.x + 5, chart.center().y}, nullptr, 0},
      {"picture", image.center(), "image", 3},
      {"3 right of picture", {image.max.x + 3, image.center().y}, nullptr, 0},
      {"4 below line", {line.center().x, line.min.y + 4}, "shape", 4},
      {"6 below line", {line.center().x, line.min.y + 6}, nullptr, 0},
      {"turned corner of box", {turned.min.x + 2, turned.min.y + 2}, nullptr, 0},
      {"turned point", {tc.x + 40, tc.y}, "shape", 5},
      {"mirrored line near its top right end", {mirrored.max.x - 2, mirrored.min.y + 2}, "shape", 7},
      {"mirrored line at its middle", mirrored.center(), "shape", 7},
      {"top left corner off the mirrored line", {mirrored.min.x + 2, mirrored.min.y + 2}, nullptr, 0},
      {"over the headers", {vp.origin.x + 20, vp.origin.y - 5}, nullptr, 0},
      {"shape under header edge", {vp.origin.x + 20, vp.origin.y + 5}, "shape", 6},
  };
  for (const Case& c : cases) {
    auto hit = sheet_object_at_point(vp, sheet, c.at);
    // Cases without a kind must find nothing, and there is no hit to look into afterwards.
    if (!c.kind) {
      EXPECT_FALSE(hit) << c.name << " hit " << (hit ? hit->kind : "");
      continue;
    }
    ASSERT_TRUE(hit) << c.name;
    EXPECT_EQ(hit->kind, c.kind) << c.name;
    EXPECT_EQ(hit->id, c.id) << c.name;
  }
}

TEST(SlicerLayout, ItemsFillRowsOfColumns) {
  const Rect box{{100, 100}, {400, 300}};
  const SlicerLayout l = slicer_layout(box, 1, 7, 3);
  ASSERT_EQ(l.items.size(), 7u);
  // The padding takes 6 on each side and two gaps of 3 lie between three columns: (300 - 18) / 3 =
  // 94.
  const float w = (300 - 12 - 6) / 3.0f;
  EXPECT_NEAR(l.items[0].min.x, 106, 0.01f);
  // The 26 high header and 6 of padding put the first row at 100 + 26 + 6 = 132.
  EXPECT_NEAR(l.items[0].min.y, 132, 0.01f);
  EXPECT_NEAR(l.items[0].width(), w, 0.01f);
  // One column further is 94 + 3 = 97 points, so the third item starts at 106 + 194 = 300.
  EXPECT_NEAR(l.items[2].min.x, 106 + 2 * (w + 3), 0.01f);
  EXPECT_NEAR(l.items[6].min.x, 106, 0.01f);
  // Item 6 opens the third row (6 / 3 = 2) in column 0. Rows are 25 apart, which gives 182.
  EXPECT_NEAR(l.items[6].min.y, 132 + 2 * 25, 0.01f);
  EXPECT_EQ(l.header, (Rect{{100, 100}, {400, 126}}));
  // A 16 point square, 6 from the right edge and centred in the header with 5 above and 5 below.
  EXPECT_EQ(l.clear_button, (Rect{{378, 105}, {394, 121}}));
  // No columns counts as one; a box narrower than its padding keeps items 1 wide.
  EXPECT_NEAR(slicer_layout(box, 1, 2, 0).items[1].min.y, 157, 0.01f);
  // 5 - 12 would give a width of -7, which is raised to 1.
  EXPECT_NEAR(slicer_layout({{0, 0}, {5, 50}}, 1, 1, 1).items[0].width(), 1, 0.01f);
}

TEST(SlicerHits, ClearButtonItemsAndOverflow) {
  GridWindow w;
  w.set("B2", "Kind");
  // B3 to B8 become 0, odd, 2, odd, 4, odd. The repeated text is listed once, so six cells give
  // four items in the order of their first appearance.
  for (int i = 0; i < 6; ++i) w.set("B" + std::to_string(3 + i), i % 2 ? "odd" : std::to_string(i));
  edit_sheet(w, [](model::Sheet& s) {
    model::Table t;
    t.name = "T";
    // B2:B8, the header and the six values.
    t.range = core::RangeRef{{1, 1}, {7, 1}};
    t.header_row = true;
    t.columns.resize(1);
    t.columns[0].name = "Kind";
    s.tables.push_back(t);
    model::Slicer slicer;
    slicer.id = 9;
    slicer.table = "T";
    slicer.column = "Kind";
    // Unzoomed, the items start 32, 57, 82 and 107 points below the box's top. At a height of 90
    // the third is cut off and the fourth lies wholly outside.
    slicer.anchor = anchor_at({10, 3}, 0, 0, 150, 90);  // room for two rows of items
    s.slicers.push_back(slicer);
  });
  w.frame();
  const grid::GridViewport& vp = *w.grid.viewport;
  const Rect box = grid::object_screen_box(vp, w.sheet().slicers[0].anchor);
  // The layout must be asked with the zoom, item count and column count the slicer itself has, or
  // the points below would miss its items.
  const SlicerLayout l = slicer_layout(box, vp.zoom, 4, 1);  // "0", "odd", "2", "4"
  auto hit = [&](Vec2 p) { return slicer_item_at_point(vp, w.sheet(), *w.doc().workbook, 0, p); };
  EXPECT_EQ(hit(l.clear_button.center()).kind, SlicerHit::Kind::ClearButton);
  SlicerHit second = hit(l.items[1].center());
  EXPECT_EQ(second.kind, SlicerHit::Kind::Item);
  EXPECT_EQ(second.slicer, 9u);
  EXPECT_EQ(second.item, "odd");
  // A press on the header beside the clear button is neither the button nor an item.
  EXPECT_EQ(hit({l.header.min.x + 3, l.header.center().y}).kind, SlicerHit::Kind::None);
  // The third item starts below the box: not painted, not hit.
  ASSERT_FALSE(box.contains(l.items[3].min));
  // The last row of points in the box may still belong to the cut third item, so the expected
  // answer is taken from the layout. What must not come back is the fourth item.
  EXPECT_EQ(hit({l.items[3].center().x, box.max.y - 1}).kind,
            box.contains(l.items[2].min) && l.items[2].contains({l.items[3].center().x, box.max.y - 1})
                ? SlicerHit::Kind::Item
                : SlicerHit::Kind::None);
  EXPECT_EQ(hit({box.min.x - 30, box.min.y}).kind, SlicerHit::Kind::None);
}

struct ObjectFrame {
  // Each entry's first and end give the half-open range of its shapes in the vector below; equal
  // values mean that nothing was drawn for it.
  std::vector<PaintedObject> painted;
  std::vector<painter::ShapeWithClip> shapes;
};

// Paints the sheet's objects through a painter clipped to the cell area.
ObjectFrame paint_objects(GridWindow& w, std::optional<uint32_t> selected = std::nullopt) {
  ObjectFrame out;
  // The grid draws its own frame and the callback then paints the objects once more, so one call
  // here goes through the painting twice. The cache counts in the tests below include both.
  w.frame({}, [&](tk::Ui& ui) {
    const grid::GridViewport& vp = *w.grid.viewport;
    tk::Painter p = ui.painter().with_clip_rect(vp.cell_area());
    // The layer's list already holds what was painted before. Remembering its length lets the copy
    // start at the first object's shape.
    const size_t first = p.shape_count();
    out.painted = paint_sheet_objects(
        p, {vp, *w.doc().workbook, 0, w.sheet(), w.doc().id, w.doc().version, {selected, std::nullopt}});
    const auto& list = ui.ctx().layers().list(p.layer());
    out.shapes.assign(list.begin() + long(first), list.end());
    for (PaintedObject& o : out.painted) {
      // The positions refer to the whole layer list and are shifted to fit the copy, which starts
      // at 0.
      o.first -= first;
      o.end -= first;
    }
  });
  return out;
}

TEST(SheetObjectPainting, ShapesCulledWithAMarginPicturesByTheirBox) {
  GridWindow w;
  edit_sheet(w, [&](model::Sheet& s) {
    // 60 wide shapes whose right edges end 20 and 30 points left of the cells.
    s.shapes.push_back(shape_of(1, model::ShapeKind::Rectangle, anchor_at({2, 0}, -80, 0, 60, 30)));
    s.shapes.push_back(shape_of(2, model::ShapeKind::Rectangle, anchor_at({2, 0}, -90, 0, 60, 30)));
    model::Image zero_w, zero_h;
    zero_w.id = 3;
    zero_w.anchor = anchor_at({5, 2}, 0, 0, 0, 40);
    zero_w.data = png_of(4, 4);
    zero_h.id = 4;
    zero_h.anchor = anchor_at({5, 4}, 0, 0, 40, 0);
    zero_h.data = png_of(4, 4);
    s.images = {zero_w, zero_h};
  });
  w.frame();
  ObjectFrame f = paint_objects(w);
  // Two of the four objects remain. The shape ending 20 points left of the cells is kept by the
  // margin, and the one ending 30 points left is not.
  ASSERT_EQ(f.painted.size(), 2u);
  const grid::GridViewport& vp = *w.grid.viewport;
  EXPECT_NEAR(f.painted[0].box.max.x, vp.origin.x - 20, 0.01f);
  // The picture of height 0 is painted 1 high; the one of width 0 not at all.
  EXPECT_NEAR(f.painted[1].box.height(), 1 * vp.zoom, 0.01f);
  EXPECT_NEAR(f.painted[1].box.width(), 40 * vp.zoom, 0.01f);
}

TEST(SheetObjectPainting, PicturesDecodeOnceBrokenOnesShowAGreyBoxAndAreNotRetried) {
  GridWindow w;
  edit_sheet(w, [](model::Sheet& s) {
    model::Image good, broken, wide;
    good.id = 1;
    good.anchor = anchor_at({1, 1}, 0, 0, 60, 30);
    good.data = png_of(20, 10);
    broken.id = 2;
    broken.anchor = anchor_at({1, 4}, 0, 0, 60, 30);
    broken.data = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
    wide.id = 3;
    wide.anchor = anchor_at({8, 1}, 0, 0, 300, 10);
    // The height shrinks in the same ratio: 4 * 8192 / 9000 = 3.6, cut to 3 rows, which is where
    // the 3 in the byte count below comes from.
    wide.data = png_of(9000, 4);  // shrinks to 8,192 pixels wide
    s.images = {good, broken, wide};
  });
  w.frame();
  ObjectFrame f = paint_objects(w);
  ASSERT_EQ(f.painted.size(), 3u);
  // A picture shows up as a mesh with a texture number other than 0, which tells it from plain
  // filled shapes.
  auto textured = [&](const PaintedObject& o) {
    for (size_t i = o.first; i < o.end; ++i)
      if (auto* m = std::get_if<painter::MeshShape>(&f.shapes[i].shape.v); m && m->mesh->texture.number != 0)
        return true;
    return false;
  };
  EXPECT_TRUE(textured(f.painted[0]));
  EXPECT_TRUE(textured(f.painted[2]));
  ASSERT_FALSE(textured(f.painted[1]));
  // For the broken picture the grey box is the first shape in its range.
  auto* grey = std::get_if<painter::RectShape>(&f.shapes[f.painted[1].first].shape.v);
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey->fill, painter::PaintColor::from_rgb(0xE6, 0xE6, 0xE6));
  const SheetObjectCacheStats first = sheet_object_cache_stats_for_testing(w.ctx);
  EXPECT_EQ(first.picture_decodes, 2u) << "a GIF is refused from its first bytes";
  // Decoded pixels take 4 bytes each: 20 * 10 * 4 = 800 for the small picture and 98,304 for the
  // shrunk one. The refused picture adds nothing.
  EXPECT_EQ(first.picture_bytes, 20u * 10 * 4 + 8192u * 3 * 4);
  // Neither the two decoded pictures nor the refused one may raise the count when painted again.
  for (int i = 0; i < 3; ++i) paint_objects(w);
  // A new version of the workbook with the same bytes decodes nothing either.
  edit_sheet(w, [](model::Sheet& s) { s.name = "Renamed"; });
  paint_objects(w);
  EXPECT_EQ(sheet_object_cache_stats_for_testing(w.ctx).picture_decodes, 2u);
}

// Chart 7 of the values in A1:A2, over C2.
void add_chart_of_a1_a2(GridWindow& w) {
  edit_sheet(w, [](model::Sheet& s) {
    model::Chart chart;
    chart.id = 7;
    chart.anchor = anchor_at({1, 2}, 0, 0, 240, 160);
    model::Series series;
    // The absolute, sheet-qualified form of the reference. The chart reads cells, so changing A1
    // or A2 has to show in it.
    series.values = "Sheet1!$A$1:$A$2";
    chart.series.push_back(series);
    s.charts.push_back(chart);
  });
}

TEST(SheetObjectPainting, ChartsAreLaidOutOncePerVersionAndZoom) {
  GridWindow w;
  w.set("A1", "1");
  w.set("A2", "3");
  add_chart_of_a1_a2(w);
  w.frame();
  // Read after a frame, because the grid has painted the chart by then. The count is compared with
  // this mark and not with 0.
  const uint64_t start = sheet_object_cache_stats_for_testing(w.ctx).chart_layouts;
  for (int i = 0; i < 4; ++i) paint_objects(w);
  EXPECT_EQ(sheet_object_cache_stats_for_testing(w.ctx).chart_layouts, start);
  w.set("A2", "5");
  paint_objects(w);
  // One edit costs one new layout, although the frame paints the chart both in the grid and in the
  // callback.
  EXPECT_EQ(sheet_object_cache_stats_for_testing(w.ctx).chart_layouts, start + 1);
  w.run("view.zoom", {{"percent", 150}});
  paint_objects(w);
  paint_objects(w);
  // The zoom adds the second one; the second paint at 150 percent finds it and adds none.
  EXPECT_EQ(sheet_object_cache_stats_for_testing(w.ctx).chart_layouts, start + 2);
}

// The axis and label texts carry the region's separators: a region with
// other ones lays the chart out and tessellates it again at once, and keeps
// it while the region stays.
TEST(SheetObjectPainting, ChartsAreLaidOutAgainWhenTheSeparatorsChange) {
  GridWindow w;
  // Values this large bring group separators into the axis texts, where a change of region can be
  // seen.
  w.set("A1", "48200");
  w.set("A2", "120000");
  add_chart_of_a1_a2(w);
  w.frame();
  paint_objects(w);
  const SheetObjectCacheStats before = sheet_object_cache_stats_for_testing(w.ctx);
  const core::LocalePreset& de = *core::parse_locale_tag("de-DE");
  {
    // The override lasts until the end of this block. Of the two characters the first is the
    // decimal and the second the group separator.
    core::ScopedLocaleOverride german({&de, U',', U'.'});
    paint_objects(w);
    paint_objects(w);
    const SheetObjectCacheStats after = sheet_object_cache_stats_for_testing(w.ctx);
    EXPECT_EQ(after.chart_layouts, before.chart_layouts + 1);
    // Layout and tessellation are counted apart; both must be done again, and both only once for
    // the two paints.
    EXPECT_EQ(after.chart_tessellations, before.chart_tessellations + 1);
  }
  // Only the separators differ from the first region: that is a change too.
  core::ScopedLocaleOverride swapped({&core::en_us_preset(), U',', U'.'});
  paint_objects(w);
  // Counted from the reading at the start: one layout for the German block and one for this
  // region.
  EXPECT_EQ(sheet_object_cache_stats_for_testing(w.ctx).chart_layouts, before.chart_layouts + 2);
}

// Table T over B2 down to row `last_row` (zero-based), its one column
// `column`, and a slicer of that column.
void add_column_slicer(GridWindow& w, const std::string& column, uint32_t last_row) {
  edit_sheet(w, [&](model::Sheet& s) {
    model::Table t;
    t.name = "T";
    // A last_row of 3 gives B2:B4, the header and two values.
    t.range = core::RangeRef{{1, 1}, {last_row, 1}};
    t.header_row = true;
    t.columns.resize(1);
    t.columns[0].name = column;
    s.tables.push_back(t);
    model::Slicer slicer;
    slicer.id = 9;
    // The slicer finds its data by name: this must equal the table's name, and the column below
    // must equal the name of one of its columns.
    slicer.table = "T";
    slicer.column = column;
    slicer.anchor = anchor_at({10, 3}, 0, 0, 150, 200);
    s.slicers.push_back(slicer);
  });
}

// A slicer is painted every frame; its items are listed once per version,
// and an edit of its column shows at once.
TEST(SheetObjectPainting, SlicerItemsAreListedOncePerVersion) {
  GridWindow w;
  w.set("B2", "Kind");
  w.set("B3", "pear");
  w.set("B4", "apple");
  add_column_slicer(w, "Kind", 3);
  w.frame();  // the grid paints the slicer, listing its items
  const uint64_t start = sheet_object_cache_stats_for_testing(w.ctx).slicer_item_lists;
  // Only a lower bound, as what matters is that the later paints do not add to it.
  EXPECT_GE(start, 1u);
  for (int i = 0; i < 4; ++i) paint_objects(w);
  EXPECT_EQ(sheet_object_cache_stats_for_testing(w.ctx).slicer_item_lists, start);
  const auto item_texts = [&] {
    std::vector<std::string> texts;
    // The loop binds to a member of the returned temporary, which keeps the whole ObjectFrame
    // alive until the loop ends. The texts include any others painted with the objects, so the
    // checks look for one item and do not compare the full list.
    for (const painter::ShapeWithClip& shape : paint_objects(w).shapes)
      if (const auto* text = std::get_if<painter::TextShape>(&shape.shape.v);
          text && text->galley && text->galley->job)
        texts.push_back(text->galley->job->text);
    return texts;
  };
  std::vector<std::string> before = item_texts();
  EXPECT_NE(std::find(before.begin(), before.end(), "apple"), before.end());
  w.set("B4", "plum");
  std::vector<std::string> after = item_texts();
  // The second call of item_texts paints with the new version and lists the items once more; the
  // further paint in that frame reuses them.
  EXPECT_EQ(sheet_object_cache_stats_for_testing(w.ctx).slicer_item_lists, start + 1);
  EXPECT_EQ(std::find(after.begin(), after.end(), "apple"), after.end());
  EXPECT_NE(std::find(after.begin(), after.end(), "plum"), after.end());
}

// A slicer's numbers are shown with the region's decimal separator, also
// right after the region changes and with no edit in between.
TEST(SheetObjectPainting, SlicerItemsFollowTheRegionsSeparators) {
  GridWindow w;
  w.set("B2", "Price");
  w.set("B3", "2.5");
  add_column_slicer(w, "Price", 2);
  w.frame();
  // Paints a new frame on each call and wants the whole text to match, so "2.5" is not found
  // inside a longer one.
  const auto shows = [&](const std::string& item) {
    for (const painter::ShapeWithClip& shape : paint_objects(w).shapes)
      if (const auto* text = std::get_if<painter::TextShape>(&shape.shape.v);
          text && text->galley && text->galley->job && text->galley->job->text == item)
        return true;
    return false;
  };
  // Has to run before the override below, so that the items are first listed with a decimal point
  // and the later check must see them change.
  EXPECT_TRUE(shows("2.5"));
  const core::LocalePreset& de = *core::parse_locale_tag("de-DE");
  core::ScopedLocaleOverride german({&de, U',', U'.'});
  EXPECT_TRUE(shows("2,5"));
  EXPECT_FALSE(shows("2.5"));
}

TEST(SheetObjectPainting, SelectedChartOutlinesSeriesOfThisSheetOnly) {
  // A reference without a sheet name belongs to the sheet the chart stands on, so it is outlined
  // like the one naming Sheet1. The same cells on Other must leave no frame on this sheet.
  for (const auto& [values, outlined] : std::vector<std::pair<std::string, bool>>{
           {"$A$1:$A$3", true}, {"Other!$A$1:$A$3", false}, {"Sheet1!A1:A3", true}}) {
    GridWindow w;
    w.run("home.insertSheet", {{"name", "Other"}});
    // edit_sheet puts the chart on the first sheet, and the paint below uses the window's current
    // sheet, so Sheet1 has to be the active one.
    w.run("sheet.activate", {{"sheet", "Sheet1"}});
    edit_sheet(w, [&](model::Sheet& s) {
      model::Chart chart;
      chart.id = 7;
      chart.anchor = anchor_at({4, 3}, 0, 0, 200, 120);
      model::Series series;
      series.values = values;
      chart.series.push_back(series);
      s.charts.push_back(chart);
    });
    w.frame();
    ObjectFrame f = paint_objects(w, 7);
    // Rows 0 to 2 of column 0, that is A1:A3.
    const Rect range = grid::grid_range_rect(*w.grid.viewport, w.sheet(), {{0, 0}, {2, 0}});
    bool found = false;
    // An outline is known by its colour and by top and bottom edges within half a point of the
    // range; its left and right edges are not compared.
    for (const auto& s : f.shapes)
      if (auto* r = std::get_if<painter::RectShape>(&s.shape.v);
          r && r->stroke.color == painter::PaintColor::from_rgb(0x2E, 0x6F, 0xD8) &&
          std::fabs(r->rect.min.y - range.min.y) < 0.5f && std::fabs(r->rect.max.y - range.max.y) < 0.5f)
        found = true;
    EXPECT_EQ(found, outlined) << values;
  }
}

TEST(SheetObjectPainting, RightToLeftSheetsMoveObjectsWithoutMirroringThem) {
  GridWindow w;
  edit_sheet(w, [](model::Sheet& s) {
    s.right_to_left = true;
    model::Image image;
    image.id = 1;
    image.anchor = anchor_at({2, 1}, 5, 0, 80, 40);
    image.data = png_of(8, 4);
    s.images.push_back(image);
  });
  w.frame();
  std::optional<std::array<painter::MeshVertex, 4>> quad;
  // Reads what the grid itself has painted so far in this frame instead of calling paint_objects.
  // A textured mesh of four corners is the picture, and its corners are copied out because they
  // are needed after the frame.
  w.frame({}, [&](tk::Ui& ui) {
    for (const auto& s : ui.ctx().layers().list(ui.layer()))
      if (auto* m = std::get_if<painter::MeshShape>(&s.shape.v);
          m && m->mesh->texture.number != 0 && m->mesh->vertices.size() == 4)
        quad = std::array<painter::MeshVertex, 4>{m->mesh->vertices[0], m->mesh->vertices[1],
                                                  m->mesh->vertices[2], m->mesh->vertices[3]};
  });
  ASSERT_TRUE(quad);
  const grid::GridViewport& vp = *w.grid.viewport;
  const Rect box = grid::object_screen_box(vp, w.sheet().images[0].anchor);
  // Mirroring maps x to axis - x. With a grid from 0 to 800, a box from 100 to 180 lands at 620 to
  // 700: its right edge gives the new left edge, which is why max.x is used for the first corner.
  const float axis = vp.grid.min.x + vp.grid.max.x;
  // The left texture edge stays on the left, at the mirrored box's left.
  EXPECT_EQ((*quad)[0].uv.x, 0);
  EXPECT_NEAR((*quad)[0].pos.x, axis - box.max.x, 0.01f);
  EXPECT_NEAR((*quad)[3].pos.x, axis - box.min.x, 0.01f);
  EXPECT_LT((*quad)[0].pos.x, (*quad)[3].pos.x);
}

TEST(ShapePainting, IconNamesInkWidthsAndTextPlacement) {
  GridWindow w;
  edit_sheet(w, [](model::Sheet& s) {
    model::Shape thick = shape_of(1, model::ShapeKind::Ink, anchor_at({1, 1}, 0, 0, 100, 100));
    // Points are separated by semicolons. "bad" and "x,1" are no pairs of numbers, so three of the
    // five pieces remain.
    thick.text = "0,0;50,50;bad;x,1;100,0";
    // The pen width sits in the red byte of the fill colour, 0x0C = 12. The ink itself takes its
    // colour from the line.
    thick.fill = model::Color::from_rgb(0x0C0000);  // width 12: a highlighter
    thick.line = model::Color::from_rgb(0xFF0000);
    model::Shape thin = thick;
    thin.id = 2;
    thin.anchor.cell = {10, 1};
    // Width 8 is drawn opaque while 12 is drawn see-through, so the change to a highlighter lies
    // between the two.
    thin.fill = model::Color::from_rgb(0x080000);
    model::Shape single = thick;
    single.id = 3;
    single.text = "1,1";
    model::Shape box = shape_of(4, model::ShapeKind::TextBox, anchor_at({15, 1}, 0, 0, 200, 60));
    box.text = "Hello";
    // An icon shape names its icon by the picker's keyword, in any case.
    model::Shape icon = shape_of(5, model::ShapeKind::Icon, anchor_at({20, 1}, 0, 0, 48, 48));
    icon.text = "LINE Chart";
    model::Shape unknown = icon;
    unknown.id = 6;
    unknown.anchor.cell = {24, 1};
    // The keyword has a blank. Case is ignored, but the blank is not.
    unknown.text = "linechart";
    s.shapes = {thick, thin, single, box, icon, unknown};
  });
  w.frame();
  ObjectFrame f = paint_objects(w);
  // Shapes that draw nothing still get an entry, so the index here matches the order in s.shapes.
  ASSERT_EQ(f.painted.size(), 6u);
  EXPECT_LT(f.painted[4].first, f.painted[4].end) << "a keyword draws its icon";
  EXPECT_EQ(f.painted[5].first, f.painted[5].end) << "an unknown name draws nothing";
  auto stroke_of = [&](const PaintedObject& o) -> const painter::PolylineShape* {
    for (size_t i = o.first; i < o.end; ++i)
      if (auto* l = std::get_if<painter::PolylineShape>(&f.shapes[i].shape.v)) return l;
    return nullptr;
  };
  const painter::PolylineShape* thick = stroke_of(f.painted[0]);
  ASSERT_TRUE(thick);
  EXPECT_EQ(thick->points.size(), 3u) << "unreadable pieces are skipped";
  EXPECT_NEAR(thick->stroke.width, 12, 0.01f);
  // The colour is stored multiplied by its alpha: full red at 115 of 255, about 45 percent, has
  // 115 in the red channel too.
  EXPECT_EQ(thick->stroke.color.solid, (painter::PaintColor{115, 0, 0, 115}));
  const painter::PolylineShape* thin = stroke_of(f.painted[1]);
  ASSERT_TRUE(thin);
  EXPECT_EQ(thin->stroke.color.solid, painter::PaintColor::from_rgb(0xFF, 0, 0));
  EXPECT_EQ(f.painted[2].first, f.painted[2].end) << "one point draws nothing";
  const PaintedObject& text_box = f.painted[3];
  bool text_found = false;
  for (size_t i = text_box.first; i < text_box.end; ++i)
    if (auto* t = std::get_if<painter::TextShape>(&f.shapes[i].shape.v)) {
      text_found = true;
      // The text's own rectangle need not begin at its position, so its offset is added before
      // comparing. The text starts 4 points in from the box's left and top.
      EXPECT_NEAR(t->pos.x + t->galley->rect.min.x, text_box.box.min.x + 4, 0.6f);
      EXPECT_NEAR(t->pos.y + t->galley->rect.min.y, text_box.box.min.y + 4, 0.6f);
    }
  EXPECT_TRUE(text_found);
}

// A turned or mirrored shape is drawn where a press finds it: the painted
// line and outline lie where the model places them, and hit-testing agrees.
TEST(ShapePainting, TurnedShapesDrawWhereTheyAreHit) {
  GridWindow w;
  edit_sheet(w, [](model::Sheet& s) {
    model::Shape mirrored = shape_of(1, model::ShapeKind::Line, anchor_at({2, 1}, 0, 0, 120, 60));
    mirrored.format.flip_h = true;
    // Turned by 90 degrees and mirrored top to bottom, the triangle checks that painting and
    // hit-testing apply both in the same order.
    model::Shape turned = shape_of(2, model::ShapeKind::Triangle, anchor_at({12, 2}, 0, 0, 80, 40), 90);
    turned.format.flip_v = true;
    s.shapes = {mirrored, turned};
  });
  w.frame();
  ObjectFrame f = paint_objects(w);
  ASSERT_EQ(f.painted.size(), 2u);
  const grid::GridViewport& vp = *w.grid.viewport;
  const model::Sheet& sheet = w.sheet();

  const Rect line_box = f.painted[0].box;
  const painter::SegmentShape* segment = nullptr;
  // Stops at the first segment in this object's range, so shapes of the neighbouring object are
  // not taken for it.
  for (size_t i = f.painted[0].first; i < f.painted[0].end && !segment; ++i)
    segment = std::get_if<painter::SegmentShape>(&f.shapes[i].shape.v);
  ASSERT_TRUE(segment);
  // Mirrored: from the top right corner to the bottom left one.
  EXPECT_NEAR(segment->a.x, line_box.max.x, 0.01f);
  EXPECT_NEAR(segment->a.y, line_box.min.y, 0.01f);
  EXPECT_NEAR(segment->b.x, line_box.min.x, 0.01f);
  EXPECT_NEAR(segment->b.y, line_box.max.y, 0.01f);
  const Vec2 on_line{(segment->a.x + segment->b.x) / 2, (segment->a.y + segment->b.y) / 2};
  auto hit = sheet_object_at_point(vp, sheet, on_line);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->id, 1u);

  const Rect tri_box = f.painted[1].box;
  const painter::PolylineShape* outline = nullptr;
  for (size_t i = f.painted[1].first; i < f.painted[1].end && !outline; ++i)
    outline = std::get_if<painter::PolylineShape>(&f.shapes[i].shape.v);
  ASSERT_TRUE(outline);
  // The outline before turning, in points from the box's corner. shape_to_box turns and mirrors
  // each of them, and the painted point must lie at the result.
  const std::vector<model::ShapePoint> own =
      model::shape_outline_path(model::ShapeKind::Triangle, tri_box.width(), tri_box.height());
  // An ASSERT, because the loop below indexes both lists by the same i.
  ASSERT_EQ(outline->points.size(), own.size());
  for (size_t i = 0; i < own.size(); ++i) {
    const model::ShapePoint at =
        model::shape_to_box(sheet.shapes[1].format, tri_box.width(), tri_box.height(), own[i]);
    EXPECT_NEAR(outline->points[i].x, tri_box.min.x + at.x, 0.01f) << i;
    EXPECT_NEAR(outline->points[i].y, tri_box.min.y + at.y, 0.01f) << i;
  }
  // Turned a quarter and mirrored, the bottom right corner ends up below the
  // unturned box, and a press just inside it still finds the shape.
  const Vec2 corner = outline->points[1];
  // The box is 80 by 40. Turned a quarter about its centre, the shape reaches 40 below the centre
  // instead of 20, so the corner lies about 20 points under the box.
  EXPECT_GT(corner.y, tri_box.max.y + 10);
  hit = sheet_object_at_point(vp, sheet, {corner.x - 1, corner.y - 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->id, 2u);
}

// Anchors past the last row or column and sizes that are 0, NaN, infinite or
// huge: each object is drawn clipped to the cells or not at all, the frame's
// geometry stays finite, and a press over them hits only what is drawn.
TEST(SheetObjectPainting, DamagedAnchorsDrawClippedOrNotAtAll) {
  const float nan = std::nanf(""), inf = INFINITY;
  struct Case {
    const char* what;
    model::Anchor anchor;
  };
  // The first two lie past the XLSX limits of 1,048,576 rows and 16,384 columns. 3e38 is still a
  // finite float, but doubling it exceeds the largest one, about 3.4e38, and would turn into
  // infinity.
  const Case cases[] = {
      {"below the last row", anchor_at({2000000, 3}, 0, 0, 100, 50)},
      {"right of the last column", anchor_at({3, 20000}, 0, 0, 100, 50)},
      {"no number anywhere", anchor_at({1, 1}, nan, nan, nan, nan)},
      {"unbounded", anchor_at({1, 1}, 0, 0, inf, inf)},
      {"finite but past any screen", anchor_at({1, 1}, 0, 0, 3e38f, 3e38f)},
      {"far above and left", anchor_at({1, 1}, -1e30f, -1e30f, 50, 50)},
      {"empty", anchor_at({1, 1}, 0, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    // A new window for each kind keeps one damaged object per frame, so a failure names its case
    // and kind.
    for (int kind = 0; kind < 4; ++kind) {
      GridWindow w;
      edit_sheet(w, [&](model::Sheet& s) {
        if (kind == 0) {
          // The 30 degree turn sends the damaged box through the rotation as well, and the text
          // through text layout.
          s.shapes.push_back(shape_of(1, model::ShapeKind::TextBox, c.anchor, 30));
          s.shapes.back().text = "some text";
        } else if (kind == 1) {
          model::Image image;
          image.id = 2;
          image.anchor = c.anchor;
          image.data = png_of(4, 4);
          s.images.push_back(image);
        } else if (kind == 2) {
          model::Chart chart;
          chart.id = 3;
          chart.anchor = c.anchor;
          // Neither this chart nor the slicer below has any data; they must cope with an odd
          // anchor and no content at once.
          s.charts.push_back(chart);
        } else {
          model::Slicer slicer;
          slicer.id = 4;
          slicer.anchor = c.anchor;
          s.slicers.push_back(slicer);
        }
      });
      // More pixels per point make the coordinates larger, so a number that stays finite at 1
      // could still overflow at 4.
      for (float ppp : {1.0f, 4.0f}) {
        w.ppp = ppp;
        tk::FullOutput out = w.frame();
        size_t bad_vertices = 0;
        // Looks at the finished meshes of the whole frame, after layout, clipping and
        // tessellation. Each vertex with a NaN or infinite coordinate adds one to the count.
        for (const painter::ClippedMesh& m : out.meshes)
          if (const painter::Mesh* mesh = m.mesh())
            for (const painter::MeshVertex& v : mesh->vertices)
              bad_vertices += !std::isfinite(v.pos.x) || !std::isfinite(v.pos.y);
        EXPECT_EQ(bad_vertices, 0u) << c.what << ", kind " << kind << ", " << ppp << " px/pt";
      }
      // The box is checked by itself because hit-testing works from it too, and an object that is
      // not drawn leaves no vertices to show a bad one.
      const Rect box = grid::object_screen_box(*w.grid.viewport, c.anchor);
      EXPECT_TRUE(std::isfinite(box.min.x) && std::isfinite(box.min.y) && std::isfinite(box.max.x) &&
                  std::isfinite(box.max.y))
          << c.what;
    }
  }
}

}  // namespace
}  // namespace ui::chartview
