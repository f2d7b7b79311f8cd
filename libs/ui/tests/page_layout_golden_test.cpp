// A sheet in the Page Layout view painted offscreen and compared with
// reference images at 1 and 2 pixels per point, light and dark: pages on
// the desk with their rulers, a header with a field, cells and the
// selection, and a page beyond the printed range. Run with
// VARNELL_UPDATE_GOLDENS=1 to rewrite them.

#include <gtest/gtest.h>

#include "golden_images.h"
#include "grid_render_support.h"

namespace ui::grid {
namespace {

using testing::GridWindow;
using testing::grid_gl_ready;
using testing::render_grid_window;

struct PageLayoutGoldens : ::testing::TestWithParam<std::tuple<float, bool>> {
  void SetUp() override {
    if (!grid_gl_ready()) GTEST_SKIP() << "no offscreen OpenGL";
  }
};

TEST_P(PageLayoutGoldens, PagesWithRulersAndAHeader) {
  const auto [ppp, dark] = GetParam();
  GridWindow w;
  w.size = {760, 460};
  w.ppp = ppp;
  install_visuals(w.ctx, dark);
  w.set("A1", "Region");
  w.set("B1", "Sales");
  w.set("A2", "North");
  w.set("B2", "1250");
  w.set("C4", "A longer text");
  w.run("pageLayout.headerFooter", {{"sheet", 0}, {"header", "&LQuarterly&CPage &P of &N&R&A"}});
  w.run("view.zoom", {{"percent", 60}});
  w.run("view.pageLayout", nlohmann::json::object());
  w.run("selection.set", {{"range", "B2"}, {"active", "B2"}});
  const std::string name = std::string("page_layout") + (dark ? "_dark" : "") + (ppp == 1 ? "_1x" : "_2x");
  ui::testing::compare_with_golden(render_grid_window(w), name);
}

INSTANTIATE_TEST_SUITE_P(ScalesAndThemes, PageLayoutGoldens,
                         ::testing::Combine(::testing::Values(1.0f, 2.0f), ::testing::Bool()));

}  // namespace
}  // namespace ui::grid
