// Chart slices and sparklines as they come out of a PDF viewer: the page is
// rasterised with pdftoppm and pixels are read at the positions the chart
// layout put them. Skipped when pdftoppm is not installed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "chart/layout.h"
#include "chart/series_data.h"
#include "chart/sparkline.h"
#include "model/sheet_cells.h"
#include "page_layout/chart_draw.h"
#include "page_layout/page_render.h"
#include "pdf/font_registry.h"
#include "pdf/testing/test_font_registries.h"

namespace fs = std::filesystem;

namespace {

// Two device pixels to a point, as a point is 1/72 inch.
constexpr int kDpi = 144;
// In points, and tied to the one-inch margins that margined_workbook sets: change one and the
// sampled positions miss the drawing.
constexpr double kMargin = 72;  // one inch on every side
// Sheet and chart positions are in pixels of 1/96 inch, so 96 of them make 72 points.
constexpr double kPointsPerPixel = 0.75;

using Rgb = std::array<int, 3>;

// The shell prints the program's path when it finds it and nothing otherwise, so one line of
// output is enough to tell. A pipe that cannot be opened counts as not installed, which skips the
// tests.
bool pdftoppm_installed() {
  FILE* p = popen("command -v pdftoppm 2>/dev/null", "r");
  if (!p) return false;
  char buf[256];
  const bool found = fgets(buf, sizeof buf, p) != nullptr;
  pclose(p);
  return found;
}

// Pixels are stored row by row from the top, three bytes each and no padding, as the binary PPM
// format has them.
struct Raster {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;

  // A point of the page (origin top-left, y down) to its device pixel.
  Rgb at_points(double x, double y) const {
    // Rounds down instead of towards zero, so a point just left of or above the page gets a
    // negative index and not pixel 0. For example, x = 72.3 gives 144.6 and so pixel 144.
    const int px = int(std::floor(x * kDpi / 72)), py = int(std::floor(y * kDpi / 72));
    // A point off the raster gives -1 in each channel, which keeps the index below within the
    // bytes that were read.
    if (px < 0 || py < 0 || px >= width || py >= height) return {-1, -1, -1};
    const size_t i = (size_t(py) * width + px) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

// The first page of the sheet's PDF at kDpi.
Raster rasterise(const model::Workbook& wb, const std::shared_ptr<pdf::FontRegistry>& fonts) {
  auto sheets = page_layout::paginate_sheets(wb, {});
  page_layout::RenderOptions options;
  // The caller measures chart text with this same registry, so the layout it computes for itself
  // and the one on the page use the same widths.
  options.fonts = fonts;
  auto result = page_layout::render_sheets_pdf(wb, sheets.sheets, options);
  EXPECT_TRUE(result.pdf) << result.error;
  Raster raster;
  // An empty raster tells the caller that nothing was rendered; both tests assert a width above 0
  // before they read pixels.
  if (!result.pdf) return raster;
  // The process id keeps test processes that run at the same time from overwriting each other's
  // files.
  const fs::path pdf =
      fs::temp_directory_path() / ("varnell_object_pixels_" + std::to_string(getpid()) + ".pdf");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before pdftoppm opens it.
  std::ofstream(pdf, std::ios::binary) << result.pdf->bytes;
  // With -singlefile, pdftoppm adds just .ppm to this stem and no page number, which gives the
  // name that is opened below.
  const std::string stem = pdf.string() + "_img";
  const std::string command =
      "pdftoppm -r " + std::to_string(kDpi) + " -f 1 -l 1 -singlefile '" + pdf.string() + "' '" + stem + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(stem + ".ppm", std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> raster.width >> raster.height >> maxval;
  // Exactly one whitespace byte separates the header from the pixels. Skipping whitespace with >>
  // here could swallow pixel bytes that happen to have such values.
  in.get();
  raster.rgb.resize(size_t(raster.width) * raster.height * 3);
  in.read(reinterpret_cast<char*>(raster.rgb.data()), std::streamsize(raster.rgb.size()));
  fs::remove(stem + ".ppm");
  fs::remove(pdf);
  // P6 with a maximum of 255 means binary data with one byte per channel, which the size and the
  // indexing above rely on.
  EXPECT_EQ(magic, "P6");
  EXPECT_EQ(maxval, 255);
  return raster;
}

// Unpacks the colour with red in the lowest byte. A translucent fill is compared as it looks on
// white paper.
Rgb expected_rgb(chart::Rgba c) {
  const uint32_t v = page_layout::opaque_over_white(c);
  return {int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF)};
}

// The tolerance holds for each channel on its own, not for the sum of the differences.
bool near(const Rgb& a, const Rgb& b, int tolerance) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(a[i] - b[i]) > tolerance) return false;
  return true;
}

std::string describe(const Rgb& c) {
  return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")";
}

model::Workbook margined_workbook() {
  model::Workbook wb = model::new_workbook_model();
  // The four ones are inches and have to agree with kMargin.
  model::sheet_mut(wb, 0)->print.margins = {1, 1, 1, 1, 0.3f, 0.3f};
  return wb;
}

// Keeps the order of the drawing list, so the tests can use a slice's index to look up its wedge.
std::vector<chart::WedgePrim> wedges_of(const chart::PrimitiveList& prims) {
  std::vector<chart::WedgePrim> out;
  for (const auto& p : prims)
    if (auto* w = std::get_if<chart::WedgePrim>(&p)) out.push_back(*w);
  return out;
}

// A point of a wedge in chart units: angles clockwise from 12 o'clock.
std::pair<double, double> polar(const chart::WedgePrim& w, double angle, double radius) {
  // The cosine is subtracted because y grows downwards: angle 0 gives the point straight above the
  // centre, and a quarter turn the point to its right.
  return {w.cx + radius * std::sin(angle), w.cy - radius * std::cos(angle)};
}

struct SliceCase {
  model::ChartKind kind;
  std::vector<double> values;
  // Directions from the centre, in degrees clockwise from 12 o'clock, and the
  // slice expected there: pins the start and the turning sense.
  std::vector<std::pair<double, size_t>> directions;
};

TEST(ObjectPixels, PieAndDoughnutSlicesLandOnTheirPixels) {
  if (!pdftoppm_installed()) GTEST_SKIP() << "pdftoppm is not installed";
  // Values 3 and 1 split the circle at 270 degrees, so 260 is still in the first slice and 315 in
  // the second. With 1, 1 and 2 the borders lie at 90 and 180.
  const SliceCase cases[] = {
      {model::ChartKind::Pie, {3, 1}, {{90, 0}, {180, 0}, {260, 0}, {315, 1}, {355, 1}}},
      {model::ChartKind::Pie, {1, 1, 2}, {{45, 0}, {135, 1}, {270, 2}}},
      {model::ChartKind::Doughnut, {1, 1}, {{10, 0}, {170, 0}, {190, 1}, {350, 1}}},
  };
  auto fonts = pdf::test_fonts::standard_faces_only();
  for (const SliceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "slices of " << c.values.size()
                                    << (c.kind == model::ChartKind::Pie ? " pie" : " doughnut"));
    model::Workbook wb = margined_workbook();
    model::Sheet& sheet = *model::sheet_mut(wb, 0);
    for (size_t i = 0; i < c.values.size(); ++i)
      model::set_cell_value(sheet, uint32_t(i), 0, core::Value::number(c.values[i]));
    model::Chart pie;
    pie.kind = c.kind;
    pie.anchor.cell = {0, 2};  // C1: 128 pixels from the left edge of the sheet
    // The size has to match the 400 by 300 passed to layout_chart below, or the expected wedges
    // differ from the printed ones.
    pie.anchor.width = 400;
    pie.anchor.height = 300;
    model::Series series;
    series.values = "Sheet1!$A$1:$A$" + std::to_string(c.values.size());
    pie.series.push_back(series);
    sheet.charts.push_back(pie);

    const chart::ChartSeriesData data = chart::collect_series_data(wb, 0, pie);
    // Stands in for the text measuring that the layout asks of its caller, with face 1 for bold
    // and face 0 for the rest.
    auto measure = [&fonts](std::string_view text, float size, bool bold) {
      return pdf::face_text_width(*fonts, bold ? 1 : 0, size, text);
    };
    const auto wedges = wedges_of(chart::layout_chart(pie, data, 400, 300, measure));
    // Stops here on a mismatch, because the slice numbers in the cases are used as indices into
    // wedges.
    ASSERT_EQ(wedges.size(), c.values.size());
    const Raster raster = rasterise(wb, fonts);
    ASSERT_GT(raster.width, 0);
    // Takes chart pixels to page points. The chart's left edge is at 72 + 128 * 0.75 = 168 points,
    // which is device pixel 336; its top is the top margin, as it is anchored in row 1.
    auto page_point = [](std::pair<double, double> chart_point) {
      return std::pair<double, double>{kMargin + (128 + chart_point.first) * kPointsPerPixel,
                                       kMargin + chart_point.second * kPointsPerPixel};
    };
    // Halfway across the band of a ring, and at 0.6 of the radius in a pie, well away from the
    // rims and the centre where colours meet.
    auto middle_radius = [](const chart::WedgePrim& w) {
      return w.inner_radius > 0 ? (w.inner_radius + w.outer_radius) / 2 : w.outer_radius * 0.6;
    };
    // The middle of every slice.
    for (size_t i = 0; i < wedges.size(); ++i) {
      const auto& w = wedges[i];
      const auto [x, y] = page_point(polar(w, (w.start_angle + w.end_angle) / 2, middle_radius(w)));
      const Rgb got = raster.at_points(x, y);
      EXPECT_TRUE(near(got, expected_rgb(w.fill), 3)) << "slice " << i << ": " << describe(got);
    }
    // Fixed directions from the centre.
    for (auto [degrees, slice] : c.directions) {
      // The loop above takes its angles from the layout itself, so it would still pass if the
      // whole chart were turned. These angles are fixed numbers and would not.
      const auto& w = wedges[slice];
      const auto [x, y] = page_point(polar(w, degrees * std::numbers::pi / 180, middle_radius(w)));
      const Rgb got = raster.at_points(x, y);
      EXPECT_TRUE(near(got, expected_rgb(w.fill), 3)) << degrees << " degrees: " << describe(got);
    }
    // Outside the slices, and in a doughnut's hole, none of their colours.
    const auto& first = wedges.front();
    // One radian round from the top and 8 percent beyond the rim, where no slice may show. A pie
    // has no hole, so its centre is not tested.
    std::vector<std::pair<double, double>> empty = {polar(first, 1.0, first.outer_radius * 1.08)};
    if (first.inner_radius > 0) empty.push_back({first.cx, first.cy});
    for (auto point : empty) {
      const auto [x, y] = page_point(point);
      const Rgb got = raster.at_points(x, y);
      for (const auto& w : wedges) EXPECT_FALSE(near(got, expected_rgb(w.fill), 3)) << describe(got);
    }
  }
}

struct SparkCase {
  model::SparklineKind kind;
  std::vector<double> values;
};

TEST(ObjectPixels, SparklinesLandInTheirCell) {
  if (!pdftoppm_installed()) GTEST_SKIP() << "pdftoppm is not installed";
  // The values include negative ones and a zero, so bars below the axis and a missing win or loss
  // are covered too.
  const SparkCase cases[] = {
      {model::SparklineKind::Column, {1, 4, 2, -3, 5}},
      {model::SparklineKind::WinLoss, {1, -1, 2, 0, -5}},
      {model::SparklineKind::Line, {1, 5, 2, 8, 3}},
  };
  // The sparkline's cell: C2, widened to 240 and heightened to 80 pixels.
  constexpr float kWidth = 240, kHeight = 80;
  // Two columns of 64 pixels lie left of C and one row of 20 above row 2. Widening C and
  // heightening row 2 moves neither edge.
  constexpr double kLeft = 64 * 2, kTop = 20;
  auto fonts = pdf::test_fonts::standard_faces_only();
  for (const SparkCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "sparkline kind " << int(c.kind));
    model::Workbook wb = margined_workbook();
    model::Sheet& sheet = *model::sheet_mut(wb, 0);
    for (size_t i = 0; i < c.values.size(); ++i)
      model::set_cell_value(sheet, uint32_t(i), 0, core::Value::number(c.values[i]));
    // The printed range is the used range: a value in D6 takes in C2.
    model::set_cell_value(sheet, 5, 3, core::Value::number(0));
    // Indices count from 0: column entry 2 is C and row entry 1 is row 2, the same cell as
    // spark.cell {1, 2}, which gives the row first.
    sheet.cols.mut().entry(2).size = kWidth;
    sheet.cols.mut().entry(2).custom = true;
    sheet.rows.mut().entry(1).size = kHeight;
    sheet.rows.mut().entry(1).custom = true;
    model::Sparkline spark;
    spark.cell = {1, 2};
    spark.kind = c.kind;
    spark.color = model::Color::from_rgb(0x2040C0);
    spark.source = "A1:A" + std::to_string(c.values.size());
    sheet.sparklines.push_back(spark);

    // Computes the geometry straight from the values, with the colour and cell size set on the
    // sheet, so the page is checked against positions that did not pass through the PDF code.
    const chart::PrimitiveList prims =
        chart::sparkline_geometry(c.kind, c.values, chart::Rgba::hex(0x2040C0), false, kWidth, kHeight);
    ASSERT_FALSE(prims.empty());
    const Raster raster = rasterise(wb, fonts);
    ASSERT_GT(raster.width, 0);
    auto page_point = [&](double x, double y) {
      return std::pair<double, double>{kMargin + (kLeft + x) * kPointsPerPixel,
                                       kMargin + (kTop + y) * kPointsPerPixel};
    };
    size_t checked = 0;
    for (const auto& p : prims) {
      // Smaller bars are passed over. Four sheet pixels are six device pixels, which keeps the
      // sampled centre clear of blended edges.
      if (auto* r = std::get_if<chart::RectPrim>(&p); r && r->fill && r->w >= 4 && r->h >= 4) {
        const auto [x, y] = page_point(r->x + r->w / 2, r->y + r->h / 2);
        const Rgb got = raster.at_points(x, y);
        EXPECT_TRUE(near(got, expected_rgb(*r->fill), 3)) << "bar at " << r->x << ": " << describe(got);
        // Just beside the bar, in the gap to the next one, the paper shows.
        const auto [gx, gy] = page_point(r->x + r->w + 1.5, r->y + r->h / 2);
        EXPECT_TRUE(near(raster.at_points(gx, gy), {255, 255, 255}, 3)) << "gap after " << r->x;
        ++checked;
      } else if (auto* l = std::get_if<chart::PolylinePrim>(&p)) {
        // Samples halfway along a segment, away from the joins. Writing i + 1 < size, and not i <
        // size - 1, keeps an empty list from wrapping round.
        for (size_t i = 0; i + 1 < l->points.size(); ++i) {
          const chart::Point a = l->points[i], b = l->points[i + 1];
          const auto [x, y] = page_point((a.x + b.x) / 2, (a.y + b.y) / 2);
          const Rgb got = raster.at_points(x, y);
          // A thin line is blended with the paper at its edges, so the tolerance is far wider than
          // the 3 used for filled bars.
          EXPECT_TRUE(near(got, expected_rgb(l->color), 60)) << "segment " << i << ": " << describe(got);
          ++checked;
        }
      }
    }
    // Guards against a loop that passes because it sampled nothing. Five points make four
    // segments, and the same bound lets one bar be absent or too small.
    EXPECT_GE(checked, c.values.size() - 1);
    // Far from the drawing, in the cell's corner, the paper shows.
    const auto [cx, cy] = page_point(1, 1);
    // A line chart is sampled near the bottom left corner, 1.5 pixels above the cell's edge, and
    // the bar kinds near the top left one.
    if (c.kind == model::SparklineKind::Line)
      EXPECT_TRUE(
          near(raster.at_points(cx, kMargin + (kTop + kHeight - 1.5) * kPointsPerPixel), {255, 255, 255}, 3));
    else
      EXPECT_TRUE(near(raster.at_points(cx, cy), {255, 255, 255}, 3));
  }
}

}  // namespace
