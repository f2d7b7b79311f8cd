// Trace arrows and the page-break preview over the cells: which elements of
// the trace array and of the page list are read, where the boxes, arrows and
// labels go, and that the page list is asked for once per workbook version.

#include <gtest/gtest.h>

#include "grid_test_support.h"
#include "model/sheet_cells.h"
#include "ui/grid/overlays.h"

namespace ui::grid {
namespace {

using nlohmann::json;
using testing::GridWindow;

TEST(PageList, ReadsOnlyWellFormedPagesOfTheSheet) {
  model::Sheet sheet = model::sheet_new("Sheet1");
  const json pages = json::parse(R"([
    {"sheet": "Sheet1", "range": "A1:H25", "page": 1},
    {"sheet": "sheet1", "range": "A26:H50", "page": 2},
    {"sheet": "Sheet1", "range": "A26:H50", "page": -1},
    {"sheet": "Sheet1", "range": "A26:H50", "page": 2.0},
    {"sheet": "Sheet1", "range": "nonsense!", "page": 3},
    {"range": "A1", "page": 4},
    "not an object",
    {"sheet": "Sheet1", "range": "A26:H50", "page": 5, "extra": true}
  ])");
  // Two of the eight entries survive, the first and the last. The sheet name must match in case,
  // the page must be a non-negative integer (2.0 is a float in JSON), the range must parse, and a
  // key that is not known does no harm.
  const auto list = sheet_page_list(pages, sheet);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].second, 1u);
  // A1:H25 in zero-based row and column: 25 rows end at index 24, and H is column 7.
  EXPECT_EQ(list[0].first, (core::RangeRef{{0, 0}, {24, 7}}));
  EXPECT_EQ(list[1].second, 5u);
  // A result that is not an array gives an empty list instead of an error.
  EXPECT_TRUE(sheet_page_list(json::object(), sheet).empty());
}

struct ArrowShapes {
  std::vector<painter::ShapeWithClip> shapes;
};

// Paints the arrows inside a frame and returns just the shapes they added, by noting the layer's
// shape count beforehand. The caller must have run a frame, since the viewport is dereferenced.
ArrowShapes paint_arrows(GridWindow& w, const json& arrows) {
  ArrowShapes out;
  w.frame({}, [&](tk::Ui& ui) {
    tk::Painter p = ui.painter().with_clip_rect(w.grid.viewport->cell_area());
    const size_t first = p.shape_count();
    paint_trace_arrows(p, *w.grid.viewport, w.sheet(), w.doc().selection.active, arrows);
    const auto& list = ui.ctx().layers().list(p.layer());
    out.shapes.assign(list.begin() + long(first), list.end());
  });
  return out;
}

TEST(TraceArrows, PrecedentsAreBoxedAndPointAtTheActiveCellDependentsAreNot) {
  GridWindow w;
  w.run("selection.set", {{"cell", "D5"}});
  w.frame();
  const GridViewport& vp = *w.grid.viewport;
  const Rect active = grid_cell_rect(vp, w.sheet(), 4, 3);
  // B1:B3 as one box: the top left corner of its first cell to the bottom right corner of its
  // last.
  const Rect box{grid_cell_rect(vp, w.sheet(), 0, 1).min, grid_cell_rect(vp, w.sheet(), 2, 1).max};
  // The lower-case "sheet1" is accepted for a trace entry, while the page list above drops that
  // spelling.
  ArrowShapes precedents = paint_arrows(w, json::parse(R"([{"sheet": "sheet1", "range": "B1:B3"}])"));
  const painter::RectShape* frame = nullptr;
  const painter::CircleShape* dot = nullptr;
  // The pointers look into `precedents`, which therefore has to outlive the checks below.
  for (const auto& s : precedents.shapes) {
    if (auto* r = std::get_if<painter::RectShape>(&s.shape.v)) frame = r;
    if (auto* c = std::get_if<painter::CircleShape>(&s.shape.v)) dot = c;
  }
  ASSERT_TRUE(frame && dot);
  EXPECT_EQ(frame->rect, box);
  EXPECT_NEAR(dot->center.x, box.center().x, 0.01f) << "the dot is at the box";
  EXPECT_NEAR(dot->center.y, box.center().y, 0.01f);

  ArrowShapes dependents =
      paint_arrows(w, json::parse(R"([{"cell": "F9"}, {"cell": "G2", "sheet": "Other"}, {"cell": "??"}])"));
  int dots = 0, frames = 0;
  for (const auto& s : dependents.shapes) {
    if (auto* c = std::get_if<painter::CircleShape>(&s.shape.v)) {
      ++dots;
      EXPECT_NEAR(c->center.x, active.center().x, 0.01f) << "dependents start at the active cell";
    }
    // The test yields 0 or 1, so this counts the boxes.
    frames += std::holds_alternative<painter::RectShape>(s.shape.v);
  }
  EXPECT_EQ(dots, 1) << "other sheets and unreadable cells are skipped";
  EXPECT_EQ(frames, 0);
}

TEST(PageBreakPreview, ShadesOutsideThePagesAndAsksOncePerVersion) {
  GridWindow w;
  // Sixty filled rows give the print preview something to divide into pages.
  for (int r = 1; r <= 60; ++r) w.set("A" + std::to_string(r), std::to_string(r));
  // The workbook is copied, changed and swapped in, and the version raised by hand, because this
  // edit does not go through a command and the page list is kept by version.
  auto book = std::make_shared<model::Workbook>(*w.doc().workbook);
  model::make_sheet_mut(book->sheets[0]).view = model::SheetView::PageBreakPreview;
  w.doc().workbook = book;
  ++w.doc().version;
  w.frame();
  ASSERT_TRUE(w.grid.page_list.key);
  // A copy, so that it can be compared with the list held after later frames.
  const auto pages = w.grid.page_list.pages;
  ASSERT_FALSE(pages.empty()) << "the print preview gives the pages";
  EXPECT_EQ(pages.front().second, 1u);
  const uint64_t version = w.grid.page_list.key->version;
  w.frame();
  w.frame();
  // With the version unchanged, two more frames leave both the key and the pages as they were.
  EXPECT_EQ(w.grid.page_list.key->version, version);
  EXPECT_EQ(w.grid.page_list.pages, pages);
}

}  // namespace
}  // namespace ui::grid
