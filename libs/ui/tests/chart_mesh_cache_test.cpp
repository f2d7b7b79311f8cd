// Charts over the cells drawn from kept meshes: a kept chart draws as a
// freshly tessellated one, also after scrolling moved it; a new version,
// zoom, size or pixel scale tessellates it again; the cache stays bounded.

#include <gtest/gtest.h>

#include <cmath>

#include "grid_test_support.h"
#include "model/chart.h"
#include "model/sheet_cells.h"
#include "ui/chartview/chart_mesh_cache.h"
#include "ui/chartview/sheet_objects.h"
#include "ui/grid/grid_state.h"

namespace ui::chartview {
namespace {

using grid::testing::GridWindow;

// A column chart of 3,000 values (a mesh the tessellator passes on shared)
// and a line chart of three (a mesh it copies), both from column A.
void add_mesh_test_charts(GridWindow& w) {
  auto book = std::make_shared<model::Workbook>(*w.doc().workbook);
  model::Sheet& sheet = model::make_sheet_mut(book->sheets[0]);
  for (uint32_t r = 0; r < 3000; ++r) model::set_cell_value(sheet, r, 0, core::Value::number(r % 17 + 1));
  for (uint32_t i = 0; i < 2; ++i) {
    model::Chart c;
    c.id = 40 + i;
    c.kind = i == 0 ? model::ChartKind::ColumnClustered : model::ChartKind::Line;
    c.anchor.cell = {2 + 10 * i, 2};
    c.anchor.width = 260;
    c.anchor.height = 170;
    model::Series s;
    s.values = i == 0 ? "Sheet1!$A$1:$A$3000" : "Sheet1!$A$1:$A$3";
    c.series.push_back(s);
    sheet.charts.push_back(std::move(c));
  }
  w.doc().workbook = book;
  ++w.doc().version;
}

uint64_t mesh_test_tessellations(GridWindow& w) {
  return sheet_object_cache_stats_for_testing(w.ctx).chart_tessellations;
}

void expect_same_frame_meshes(const tk::FullOutput& a, const tk::FullOutput& b, const std::string& what) {
  ASSERT_EQ(a.meshes.size(), b.meshes.size()) << what;
  for (size_t i = 0; i < a.meshes.size(); ++i) {
    EXPECT_EQ(a.meshes[i].clip, b.meshes[i].clip) << what << " mesh " << i;
    const painter::Mesh* ma = a.meshes[i].mesh();
    const painter::Mesh* mb = b.meshes[i].mesh();
    ASSERT_EQ(ma == nullptr, mb == nullptr) << what << " mesh " << i;
    if (!ma) continue;
    ASSERT_EQ(ma->indices, mb->indices) << what << " mesh " << i;
    ASSERT_EQ(ma->vertices.size(), mb->vertices.size()) << what << " mesh " << i;
    EXPECT_EQ(ma->texture, mb->texture);
    size_t off = 0;
    for (size_t v = 0; v < ma->vertices.size(); ++v) {
      const painter::MeshVertex &x = ma->vertices[v], &y = mb->vertices[v];
      if (std::fabs(x.pos.x - y.pos.x) > 1e-3f || std::fabs(x.pos.y - y.pos.y) > 1e-3f || !(x.uv == y.uv) ||
          !(x.color == y.color))
        ++off;
    }
    EXPECT_EQ(off, 0u) << what << " mesh " << i << " of " << ma->vertices.size() << " vertices";
  }
}

// Two windows go through the same frames; before each compared frame the
// second is given a new version, so it tessellates its charts afresh while
// the first draws from its kept meshes, moved when the step scrolled whole pixels.
TEST(ChartMeshCache, AKeptChartDrawsAsAFreshlyTessellatedOne) {
  GridWindow kept, fresh;
  for (GridWindow* w : {&kept, &fresh}) {
    add_mesh_test_charts(*w);
    w->frame();
    w->frame();
  }
  struct Step {
    grid::ScrollOffset scroll;
    bool kept_tessellates;
  };
  const Step steps[] = {
      {{0, 0}, false},   // the same place
      {{0, 40}, false},  // scrolled two rows down: moved
      {{64, 40}, false},
      {{64, 47.5}, true},  // half a pixel: tessellated again
  };
  const size_t charts = kept.sheet().charts.size();
  for (const Step& step : steps) {
    const std::string what = std::to_string(step.scroll.x) + "," + std::to_string(step.scroll.y);
    for (GridWindow* w : {&kept, &fresh}) *grid::sheet_scroll_offset_mut(w->grid, w->engine) = step.scroll;
    ++fresh.doc().version;
    const uint64_t kept_before = mesh_test_tessellations(kept), fresh_before = mesh_test_tessellations(fresh);
    const tk::FullOutput a = kept.frame();
    const tk::FullOutput b = fresh.frame();
    EXPECT_EQ(mesh_test_tessellations(kept) - kept_before, step.kept_tessellates ? charts : 0u) << what;
    EXPECT_EQ(mesh_test_tessellations(fresh) - fresh_before, charts) << what;
    expect_same_frame_meshes(a, b, what);
  }
}

TEST(ChartMeshCache, ANewVersionZoomSizeOrPixelScaleTessellatesAgain) {
  struct Case {
    const char* name;
    std::function<void(GridWindow&)> change;
  };
  const Case cases[] = {
      {"version", [](GridWindow& w) { w.set("A2", "40"); }},
      {"zoom", [](GridWindow& w) { w.run("view.zoom", {{"percent", 150}}); }},
      {"size",
       [](GridWindow& w) {
         auto book = std::make_shared<model::Workbook>(*w.doc().workbook);
         for (model::Chart& c : model::make_sheet_mut(book->sheets[0]).charts) c.anchor.width += 30;
         w.doc().workbook = book;  // the version stays: the size alone tells
       }},
      {"pixel scale", [](GridWindow& w) { w.ppp = 2; }},
  };
  for (const Case& c : cases) {
    GridWindow w;
    add_mesh_test_charts(w);
    w.frame();
    w.frame();
    const uint64_t before = mesh_test_tessellations(w);
    w.frame();
    EXPECT_EQ(mesh_test_tessellations(w), before) << c.name;
    c.change(w);
    w.frame();
    w.frame();
    EXPECT_EQ(mesh_test_tessellations(w), before + w.sheet().charts.size()) << c.name;
    EXPECT_EQ(sheet_object_cache_stats_for_testing(w.ctx).chart_mesh_entries, w.sheet().charts.size())
        << c.name;
  }
}

TEST(ChartMeshCache, KeepsAtMostItsCountAndBytesAndOnlyChartsDrawnLastFrame) {
  GridWindow w;
  w.frame({}, [&](tk::Ui& ui) {
    ChartMeshCache cache;
    chart_mesh_cache_begin_frame(cache, 10);
    auto paint_bars = [](size_t bars) {
      return [bars](tk::Painter& p) {
        for (size_t i = 0; i < bars; ++i)
          p.rect_filled(painter::Rect::from_min_size({10 + float(i), 10}, {0.5f, 30}), {},
                        painter::PaintColor::from_rgb(20, 90, 200));
      };
    };
    const painter::Rect box = painter::Rect::from_min_size({0, 0}, {200, 100});
    ChartMeshes one = chart_meshes(ui.painter(), cache, {1, 1, 0, 1, 1, 1, 0, box.size()}, box, paint_bars(50));
    ASSERT_FALSE(one.empty());
    const size_t one_bytes = cache.bytes;
    EXPECT_GT(one_bytes, 0u);
    // Shapes painted for the tessellation do not stay in the frame.
    const size_t shapes = ui.painter().shape_count();
    cache.max_bytes = one_bytes * 3;
    for (uint32_t id = 2; id < 200; ++id)
      chart_meshes(ui.painter(), cache, {1, 1, 0, id, 1, 1, 0, box.size()}, box, paint_bars(50));
    EXPECT_EQ(ui.painter().shape_count(), shapes);
    EXPECT_EQ(cache.entries.size(), 3u);
    EXPECT_LE(cache.bytes, cache.max_bytes);
    // A chart larger than the whole budget is drawn but not kept.
    ChartMeshes big =
        chart_meshes(ui.painter(), cache, {1, 1, 0, 500, 1, 1, 0, box.size()}, box, paint_bars(180));
    EXPECT_FALSE(big.empty());
    EXPECT_EQ(cache.entries.size(), 3u);
    cache.max_bytes = size_t(1) << 30;
    for (uint32_t id = 1000; id < 1100; ++id)
      chart_meshes(ui.painter(), cache, {1, 1, 0, id, 1, 1, 0, box.size()}, box, paint_bars(2));
    EXPECT_EQ(cache.entries.size(), ChartMeshCache::kMaxEntries);
    chart_mesh_cache_begin_frame(cache, 11);
    EXPECT_EQ(cache.entries.size(), ChartMeshCache::kMaxEntries);
    chart_mesh_cache_begin_frame(cache, 12);
    EXPECT_TRUE(cache.entries.empty());
    EXPECT_EQ(cache.bytes, 0u);
  });
}

}  // namespace
}  // namespace ui::chartview
