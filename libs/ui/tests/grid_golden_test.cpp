// The grid painted offscreen through the GPU renderer and compared with
// reference images at 1 and 2 pixels per point: frozen panes, merged areas,
// conditional formats, borders, sparklines and a right-to-left sheet. Run with
// VARNELL_UPDATE_GOLDENS=1 to rewrite them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "golden_images.h"
#include "grid_render_support.h"
#include "model/chart.h"
#include "model/rules.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "painter_gl/offscreen_context.h"
#include "painter_gl/png_image.h"
#include "painter_gl/renderer.h"

namespace ui::grid {
namespace {

using testing::GridWindow;

using testing::grid_gl_ready;
using testing::render_grid_window;

// Renders prepared grids offscreen and checks the pixels. The fixture's parameter is the number of
// pixels per point; it sets the window's density and picks the reference image through the suffix.
// Each golden test fills cells by commands, lays styles and rules into a copy of the workbook,
// then renders and compares. The last test has no reference image and measures the pixels of a
// gradient itself. Without offscreen OpenGL the tests are skipped.
struct GridGoldens : ::testing::TestWithParam<float> {
  void SetUp() override {
    if (!grid_gl_ready()) GTEST_SKIP() << "no offscreen OpenGL";
  }
  // Every density other than 1 gets the 2x suffix, so another scale in the list at the end would
  // be compared with the 2x images.
  std::string suffix() const { return GetParam() == 1 ? "_1x" : "_2x"; }
};

// Styles and rules laid straight into the active workbook.
void edit_book(GridWindow& w, const std::function<void(model::Workbook&, model::Sheet&)>& change) {
  // The change is made on a copy, which then takes the place of the document's workbook. Pointers
  // to the earlier workbook, such as those an undo entry holds, keep their content.
  auto book = std::make_shared<model::Workbook>(*w.doc().workbook);
  change(*book, model::make_sheet_mut(book->sheets[0]));
  w.doc().workbook = book;
  // The version goes up with the swap so that nothing kept for the earlier one is used again.
  ++w.doc().version;
}

// A data bar from the column's least to its greatest value.
model::CfRule::DataBar blue_data_bar(bool gradient) {
  model::CfRule::DataBar bar;
  bar.min.form = model::CfValueKind::Min{};
  bar.max.form = model::CfValueKind::Max{};
  bar.color = model::Color::from_rgb(0x638EC6);
  bar.gradient = gradient;
  return bar;
}

TEST_P(GridGoldens, FrozenPanesMergesBordersAndConditionalFormats) {
  GridWindow w;
  w.size = {520, 300};
  w.ppp = GetParam();
  w.set("A1", "Region");
  w.set("B1", "Sales");
  w.set("C1", "Share");
  const char* regions[] = {"North", "South", "East", "West", "Central", "Islands", "Overseas", "Online"};
  for (int i = 0; i < 8; ++i) {
    std::string row = std::to_string(i + 2);
    w.set("A" + row, regions[i]);
    // Gives 10, 47, 84, 21, 58, 95, 32 and 69: spread out and unsorted, so the colour scale shows
    // a different shade in each row.
    w.set("B" + row, std::to_string((i * 37) % 100 + 10));
    w.set("C" + row, std::to_string(i * 12.5));
  }
  w.set("E3", "Merged and centred");
  w.set("E7", "A long note that runs over the empty cells");
  edit_book(w, [](model::Workbook& wb, model::Sheet& sheet) {
    // Rows come first and columns second: the heading row and column A stay in place.
    sheet.freeze = std::make_pair(1u, 1u);
    // The merged area is E3:F5. Its text and style are both set on E3, the top left cell.
    sheet.merges.push_back({{2, 4}, {4, 5}});
    model::Style header = model::style_default();
    header.font.bold = true;
    header.fill = {model::PatternType::Solid, model::Color::from_theme(4, 400), {}};
    header.borders.bottom = {model::BorderStyle::Double, model::Color::automatic()};
    uint32_t h = model::intern_style(wb.styles.mut(), header);
    for (uint32_t c = 0; c < 3; ++c) model::set_cell_style(sheet, 0, c, h);
    model::Style centred = model::style_default();
    centred.align.h = model::HAlign::Center;
    centred.align.v = model::VAlign::Center;
    centred.borders.top = {model::BorderStyle::Medium, model::Color::from_rgb(0xC00000)};
    model::set_cell_style(sheet, 2, 4, model::intern_style(wb.styles.mut(), centred));
    model::CfRule::ColorScale scale{
        {{model::CfValueKind{model::CfValueKind::Min{}}, model::Color::from_rgb(0xF8696B)},
         {model::CfValueKind{model::CfValueKind::Max{}}, model::Color::from_rgb(0x63BE7B)}}};
    // The scale covers the figures in B2:B9 and the bars those in C2:C9; the heading row is left
    // out, as it holds text.
    sheet.cond_formats.push_back(model::CondFormat{{{{1, 1}, {8, 1}}}, model::CfRule{scale}, 1, false});
    model::CfRule::DataBar bar = blue_data_bar(false);
    bar.show_value = true;
    sheet.cond_formats.push_back(model::CondFormat{{{{1, 2}, {8, 2}}}, model::CfRule{bar}, 2, false});
  });
  w.run("selection.set", {{"range", "B3:C5"}, {"active", "B3"}});
  // The offset is kept per document and sheet. At 20 points a row, 40 hides rows 2 and 3, so the
  // selection's first row lies under the frozen heading and its outline has to be cut off there.
  w.grid.scroll_offsets[{w.doc().id, 0}] = {0, 40};  // two rows scrolled under the frozen header
  ui::testing::compare_with_golden(render_grid_window(w), "grid_panes" + suffix());
}

TEST_P(GridGoldens, RightToLeftWorkbook) {
  GridWindow w;
  w.size = {520, 300};
  w.ppp = GetParam();
  std::filesystem::path file = std::filesystem::path(VARNELL_CORPUS_DIR) / "poi/xlsx/right-to-left.xlsx";
  // The workbook comes from a separate corpus directory, so its absence skips the test and is no
  // failure.
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "corpus not present";
  auto opened =
      engine::engine_execute_text(w.engine, "file.open", {{"path", file.string()}, {"password", nullptr}});
  ASSERT_TRUE(opened) << opened.error();
  ui::testing::compare_with_golden(render_grid_window(w), "grid_rtl_text" + suffix());
}

TEST_P(GridGoldens, MirroredSheetWithFrozenColumn) {
  GridWindow w;
  w.size = {420, 200};
  w.ppp = GetParam();
  w.set("A1", "First");
  w.set("B2", "1234.5");
  w.set("C3", "A text that spills to the left side");
  edit_book(w, [](model::Workbook&, model::Sheet& sheet) {
    sheet.right_to_left = true;
    // No frozen row and one frozen column, which a mirrored sheet shows at its right side.
    sheet.freeze = std::make_pair(0u, 1u);
  });
  w.run("selection.set", {{"range", "B2:C3"}, {"active", "B2"}});
  ui::testing::compare_with_golden(render_grid_window(w), "grid_mirrored" + suffix());
}

TEST_P(GridGoldens, SparklinesInTheirCells) {
  GridWindow w;
  w.size = {560, 110};
  w.ppp = GetParam();
  // One row for each kind of sparkline: positive values for the line, mixed signs for the columns,
  // and only 1 and -1 for win and loss.
  const char* rows[][6] = {{"3", "5", "2", "8", "6", "9"}, {"4", "-2", "3", "-5", "1", "2"},
                           {"1", "-1", "1", "1", "-1", "1"}};
  const char* columns = "ABCDEF";
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 6; ++c) w.set(std::string(1, columns[c]) + std::to_string(r + 1), rows[r][c]);
  edit_book(w, [](model::Workbook&, model::Sheet& sheet) {
    const model::SparklineKind kinds[] = {model::SparklineKind::Line, model::SparklineKind::Column,
                                          model::SparklineKind::WinLoss};
    for (uint32_t r = 0; r < 3; ++r) {
      model::Sparkline s;
      // Column index 6 is G, directly beside the data in A to F. For r = 0 the source becomes
      // "Sheet1!A1:F1".
      s.cell = {r, 6};
      s.source = "Sheet1!A" + std::to_string(r + 1) + ":F" + std::to_string(r + 1);
      s.kind = kinds[r];
      s.color = model::Color::from_rgb(0x376092);
      s.markers = r == 0;
      sheet.sparklines.push_back(std::move(s));
    }
  });
  ui::testing::compare_with_golden(render_grid_window(w), "grid_sparklines" + suffix());
}

// A gradient bar lightens steadily from its left edge to its right: no
// lighter seams between parts of it, at pixel densities and sheet zooms that
// put its edges between pixels.
TEST(GridPainting, GradientDataBarsLightenWithoutSeams) {
  // This is a plain test outside the fixture, so it has to make the OpenGL check itself.
  if (!grid_gl_ready()) GTEST_SKIP() << "no offscreen OpenGL";
  for (float ppp : {1.0f, 1.25f, 1.5f, 2.0f})
    for (int percent : {100, 130, 75}) {
      GridWindow w;
      w.size = {420, 160};
      w.ppp = ppp;
      w.set("B2", "1");
      w.set("B3", "4");
      w.set("B4", "10");
      // A wide column gives bars long enough to follow a run of colours along them.
      w.run("home.columnWidth", {{"cols", "B:B"}, {"chars", 30}});
      edit_book(w, [](model::Workbook&, model::Sheet& sheet) {
        sheet.cond_formats.push_back(
            model::CondFormat{{{{1, 1}, {3, 1}}}, model::CfRule{blue_data_bar(true)}, 1, false});
      });
      w.run("view.zoom", {{"percent", percent}});
      const painter::PixelImage image = render_grid_window(w);
      ASSERT_TRUE(w.grid.viewport);
      for (uint32_t row : {1u, 2u, 3u}) {
        const painter::Rect cell = grid_cell_rect(*w.grid.viewport, w.sheet(), row, 1);
        // Inside the bar's 1-point outline, along its middle row; the bar ends
        // where its blue does.
        const size_t y = size_t(std::lround(cell.center().y * ppp));
        const size_t x0 = size_t(std::ceil((cell.min.x + 4) * ppp));
        // A pixel belongs to the bar while its blue exceeds its red by more than 8. White and grey
        // have equal channels and fail this.
        auto blue = [&](size_t x) { return image.at(x, y).b > image.at(x, y).r + 8; };
        size_t end = x0;
        // Looking two pixels ahead lets the search step over a single pixel that is not blue.
        // Without that, a seam would pass for the end of the bar and never be counted.
        while (end + 1 < image.width() && (blue(end + 1) || (end + 2 < image.width() && blue(end + 2))))
          ++end;
        if (end < x0 + size_t(8 * ppp)) continue;  // too short to show a run of colours
        // Two points are taken off the right end to stay clear of the outline, as four were
        // skipped on the left.
        const size_t x1 = end - size_t(std::ceil(2 * ppp));
        const std::string where = fmt::format("{}x, {}%, row {}", ppp, percent, row + 1);
        const painter::PaintColor first = image.at(x0, y), last = image.at(x1, y);
        EXPECT_LT(first.r, last.r) << where << ": the bar lightens";
        int seams = 0;
        for (size_t x = x0 + 1; x <= x1; ++x) {
          const int left = image.at(x - 1, y).r, here = image.at(x, y).r;
          // Red is the bar colour's lowest channel, so it rises most as the bar lightens. A fall
          // of 1 is allowed as rounding; from 150 to 148 counts as a seam, and so does a jump from
          // 150 to 163, which is more than 12 in one pixel.
          if (left > here + 1 || here - left > 12) ++seams;
        }
        EXPECT_EQ(seams, 0) << where;
      }
    }
}

// Each test of the fixture runs once per value. The densities in between are covered by the
// gradient test alone, which needs no reference images.
INSTANTIATE_TEST_SUITE_P(Scales, GridGoldens, ::testing::Values(1.0f, 2.0f));

}  // namespace
}  // namespace ui::grid
