// Chart texts over the cells stay whole while the font atlas grows: text
// laid out after a chart was tessellated (a dialog, the cell editor, the
// page labels of Page Break Preview) makes the atlas taller, and the chart
// kept from that frame must still sample its own glyphs, at every zoom and
// pixel density.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "grid_render_support.h"
#include "model/chart.h"
#include "model/sheet_cells.h"

namespace ui::grid {
namespace {

using testing::GridWindow;

// A column chart titled and labelled in thousands, as the sales sample's.
void add_titled_chart(GridWindow& w) {
  const char* values[] = {"$48,200", "$39,150", "$55,300", "$61,020", "$28,740", "$112,840"};
  for (size_t i = 0; i < std::size(values); ++i) w.set("A" + std::to_string(i + 1), values[i]);
  auto book = std::make_shared<model::Workbook>(*w.doc().workbook);
  model::Chart c;
  c.id = 9;
  c.kind = model::ChartKind::ColumnClustered;
  c.title = "Revenue by Region";
  c.anchor.cell = {1, 2};
  c.anchor.width = 420;
  c.anchor.height = 260;
  model::Series s;
  s.values = "Sheet1!$A$1:$A$6";
  c.series.push_back(s);
  model::make_sheet_mut(book->sheets[0]).charts.push_back(std::move(c));
  w.doc().workbook = book;
  ++w.doc().version;
}

// A frame over every texture the window has made so far.
painter::PixelImage paint(GridWindow& w, const tk::FullOutput& out) {
  return testing::paint_grid_frame(w, out, w.textures_so_far);
}

size_t differing_pixels(const painter::PixelImage& a, const painter::PixelImage& b) {
  if (a.size != b.size) return std::max(a.pixels.size(), b.pixels.size());
  size_t n = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    const painter::PaintColor x = a.pixels[i], y = b.pixels[i];
    n += std::abs(x.r - y.r) > 2 || std::abs(x.g - y.g) > 2 || std::abs(x.b - y.b) > 2;
  }
  return n;
}

// Lays out texts in sizes no frame used before, as a dialog opening does.
void grow_font_atlas(tk::Ui& ui) {
  for (float size = 17.5f; size < 90; size += 2.5f)
    (void)ui.ctx().layout_text("Format Cells: Number, Alignment, Font, Border, Fill 0123456789",
                               painter::FontKey{size, painter::FontFamily::named("ui")},
                               painter::PaintColor::black(), INFINITY);
}

TEST(ChartTextAtlas, AKeptChartDrawsItsTextAfterTheAtlasGrew) {
  if (!testing::grid_gl_ready()) GTEST_SKIP() << "no offscreen GL context";
  for (auto [zoom, ppp] : {std::pair{75, 1.f}, {100, 1.f}, {150, 1.f}, {200, 1.f}, {100, 2.f}, {150, 2.f}}) {
    SCOPED_TRACE(std::to_string(zoom) + "% at " + std::to_string(ppp) + " pixels per point");
    GridWindow kept, fresh;
    for (GridWindow* w : {&kept, &fresh}) {
      w->keep_textures = true;
      w->size = {760, 420};
      w->ppp = ppp;
      add_titled_chart(*w);
      w->run("view.zoom", {{"percent", zoom}});
      w->frame();
      w->frame();
    }
    const painter::PixelImage reference = paint(fresh, fresh.frame());
    const std::array<size_t, 2> before = kept.ctx.fonts().system.atlas().size();
    // The chart is drawn from the meshes of the previous frame, then the
    // atlas grows in the same frame.
    const painter::PixelImage grown = paint(kept, kept.frame({}, grow_font_atlas));
    ASSERT_GT(kept.ctx.fonts().system.atlas().size()[1], before[1]) << "the atlas did not grow";
    EXPECT_EQ(differing_pixels(grown, reference), 0u) << "in the frame the atlas grew";
    EXPECT_EQ(differing_pixels(paint(kept, kept.frame()), reference), 0u) << "in the next frame";
  }
}

}  // namespace
}  // namespace ui::grid
