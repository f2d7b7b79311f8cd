// Pictures, shapes, sparklines and charts on printed pages.

#include "page_layout/page_objects.h"

#include <gtest/gtest.h>
#include <png.h>

#include "model/chart.h"
#include "model/drawing.h"
#include "model/sheet_cells.h"
#include "page_layout/page_render.h"
#include "pdf/testing/test_font_registries.h"

namespace {

// Encodes in two passes: with a null buffer libpng only reports the size it needs, and the second
// call fills a buffer of that size. Every byte is 200, alpha included, so the picture is one even,
// partly transparent grey.
std::vector<uint8_t> solid_png_bytes(uint32_t w, uint32_t h) {
  std::vector<uint8_t> pixels(size_t(w) * h * 4, 200);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = w;
  image.height = h;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::vector<uint8_t> out(size);
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
  out.resize(size);
  return out;
}

// Paginates and then renders with the standard faces only. A failed render is recorded here and
// gives an empty document, so the caller runs on and its own checks work on empty bytes.
page_layout::RenderedPdf render_with_objects(const model::Workbook& wb) {
  auto sheets = page_layout::paginate_sheets(wb, {});
  page_layout::RenderOptions options;
  options.fonts = pdf::test_fonts::standard_faces_only();
  auto result = page_layout::render_sheets_pdf(wb, sheets.sheets, options);
  EXPECT_TRUE(result.pdf) << result.error;
  return result.pdf ? *result.pdf : page_layout::RenderedPdf{};
}

// Moving on by one character counts overlapping matches too: "aa" occurs twice in "aaa".
size_t occurrences_in(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(PictureForBox, ReducesToThePaperResolutionOnly) {
  auto big =
      page_layout::picture_for_box(solid_png_bytes(2000, 1200), 100, 50, false, 60'000'000, 512ull << 20);
  ASSERT_TRUE(big);
  // The picture keeps its own proportions, not the box's 2:1: 175 * 1200 / 2000 = 105.
  EXPECT_EQ(big->width, 175u);
  EXPECT_EQ(big->height, 105u);
  auto small =
      page_layout::picture_for_box(solid_png_bytes(50, 50), 100, 50, false, 60'000'000, 512ull << 20);
  ASSERT_TRUE(small);
  // Fewer pixels than the box is wide stay as they are; nothing is enlarged.
  EXPECT_EQ(small->width, 50u);
  // Three bytes are shorter than a PNG signature, so no picture can come back.
  const std::vector<uint8_t> junk = {1, 2, 3};
  EXPECT_FALSE(page_layout::picture_for_box(junk, 100, 50, false, 60000000, 512ull << 20));
}

TEST(PageObjects, APictureOverTwoPagesIsEmbeddedOnce) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = *model::sheet_mut(wb, 0);
  model::set_cell_value(sheet, 0, 0, core::Value::number(1));
  model::set_cell_value(sheet, 99, 0, core::Value::number(2));
  model::Image picture;
  picture.anchor.cell = {40, 0};
  picture.anchor.width = 100;
  picture.anchor.height = 200;  // rows 41 to 50: across the first page break
  picture.data = solid_png_bytes(40, 80);
  sheet.images.push_back(picture);
  auto pdf = render_with_objects(wb);
  EXPECT_EQ(pdf.pages, 3u);
  // The colour space stands with the stored image and the /XObject entry with each page that uses
  // it: one copy, named by two of the three pages.
  EXPECT_EQ(occurrences_in(pdf.bytes, "/ColorSpace /DeviceRGB"), 1u);
  EXPECT_EQ(occurrences_in(pdf.bytes, "/XObject << /Im1"), 2u);
}

TEST(PageObjects, ShapesSparklinesAndCharts) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = *model::sheet_mut(wb, 0);
  for (uint32_t r = 0; r < 5; ++r) model::set_cell_value(sheet, r, 0, core::Value::number(r + 1));
  model::Sparkline spark;
  spark.cell = {0, 1};
  spark.source = "A1:A5";
  sheet.sparklines.push_back(spark);
  model::Shape box;
  box.kind = model::ShapeKind::Rectangle;
  box.anchor.cell = {2, 2};
  box.anchor.width = 100;
  box.anchor.height = 40;
  box.fill = model::Color::from_rgb(0x00FF00);
  box.text = "Note";
  sheet.shapes.push_back(box);
  model::Shape ink;
  ink.kind = model::ShapeKind::Ink;
  ink.anchor = box.anchor;
  // For ink the fill's red byte holds the pen width: 0x0C is 12 pixels, and at 0.75 points each
  // that gives the "9 w" looked for below.
  ink.fill = model::Color::from_rgb(0x0C0000);  // a 12-pixel pen: a highlighter
  ink.line = model::Color::from_rgb(0xFF0000);
  // The third entry is no pair of numbers; the stroke must still be drawn with it in the list.
  ink.text = "0,0;10,5;oops;20,10";
  sheet.shapes.push_back(ink);
  auto pdf = render_with_objects(wb);
  EXPECT_NE(pdf.bytes.find("0 1 0 rg\n"), std::string::npos);  // the rectangle's fill
  EXPECT_NE(pdf.bytes.find("(Note) Tj"), std::string::npos);
  // Pure red is lightened: its zero channels rise to 140 / 255 = 0.549.
  EXPECT_NE(pdf.bytes.find("1 0.549 0.549 RG\n9 w"), std::string::npos);  // the highlighter tint and width
  EXPECT_NE(pdf.bytes.find("0.082 0.376 0.51 RG"), std::string::npos);    // the sparkline's default colour
}

// Objects print in the order they lie over each other: the one added later,
// whatever its kind, is drawn after (over) the one added before it.
TEST(PageObjects, PrintedInStackingOrder) {
  // The chart is added to the sheet first in both cases, so only the ids differ, and drawing by
  // kind would fail the second case.
  struct Case {
    const char* name;
    uint32_t chart_id, shape_id;
  } cases[] = {{"a shape added over a chart", 1, 2}, {"a chart added over a shape", 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model::Workbook wb = model::new_workbook_model();
    model::Sheet& sheet = *model::sheet_mut(wb, 0);
    for (uint32_t r = 0; r < 5; ++r) model::set_cell_value(sheet, r, 0, core::Value::number(r + 1));
    model::Chart chart;
    chart.id = c.chart_id;
    chart.kind = model::ChartKind::ColumnClustered;
    chart.title = "Under";
    chart.anchor.cell = {1, 1};
    chart.anchor.width = 300;
    chart.anchor.height = 200;
    sheet.charts.push_back(chart);
    model::Shape box;
    box.id = c.shape_id;
    box.kind = model::ShapeKind::Rectangle;
    // At 64 by 20 pixels a cell, the box starts at 128, 60, inside the chart's area from 64, 20 to
    // 364, 220, so the two really overlap.
    box.anchor.cell = {3, 2};
    box.anchor.width = 100;
    box.anchor.height = 40;
    box.fill = model::Color::from_rgb(0x00FF00);
    box.text = "Over";
    sheet.shapes.push_back(box);
    const std::string bytes = render_with_objects(wb).bytes;
    // Later operators in a page's content paint over earlier ones, so byte offsets stand for the
    // stacking order.
    const size_t chart_at = bytes.find("(Under) Tj"), shape_at = bytes.find("(Over) Tj");
    // Both texts must be found before comparing: npos is the largest size_t, and a missing shape
    // would pass as drawn last.
    ASSERT_NE(chart_at, std::string::npos);
    ASSERT_NE(shape_at, std::string::npos);
    EXPECT_EQ(shape_at > chart_at, c.shape_id > c.chart_id);
  }
}

}  // namespace
