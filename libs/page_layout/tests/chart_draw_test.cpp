// Chart primitives on a PDF page.

#include "page_layout/chart_draw.h"

#include <gtest/gtest.h>

#include <numbers>
#include <regex>

#include "pdf/pdf_draw.h"
#include "pdf/testing/test_font_registries.h"

namespace {

struct Page {
  // The document is declared before the page pointer because members are initialised in that
  // order, and the pointer refers to a page added to this document.
  pdf::PdfDocument doc{pdf::test_fonts::standard_faces_only()};
  pdf::PdfPage* page = &pdf::pdf_add_page(doc, 200, 200);
};

// Moves on by one character after a match, so occurrences that overlap would be counted too.
size_t primitive_ops_in(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(ChartDraw, ColoursOverWhite) {
  // Red sits in the lowest byte. At alpha 128 the white paper gives 255 - 128 = 127 to green and
  // blue, while red stays at 255.
  EXPECT_EQ(page_layout::opaque_over_white({255, 0, 0, 128}), 255u | 127u << 8 | 127u << 16);
  EXPECT_EQ(page_layout::opaque_over_white({10, 20, 30, 0}), 0xFFFFFFu);
  EXPECT_EQ(page_layout::opaque_over_white({10, 20, 30, 255}), 10u | 20u << 8 | 30u << 16);
}

TEST(ChartDraw, WedgeStepsAndWidths) {
  Page p;
  chart::WedgePrim slice;
  slice.cx = 50, slice.cy = 50, slice.outer_radius = 40;
  slice.end_angle = float(std::numbers::pi / 2);
  slice.fill = chart::Rgba::hex(0x336699);
  page_layout::draw_chart_primitives_pdf(*p.page, {slice}, {0, 0, 1});
  // A quarter circle in steps of 5 degrees has 18 steps and so 19 points; the first is a move,
  // which leaves 18 lines plus the one to the centre.
  EXPECT_EQ(primitive_ops_in(p.page->content, " l "), 19u);  // 19 outer points and the centre: 20 points
  p.page->content.clear();
  chart::WedgePrim ring = slice;
  ring.start_angle = 0, ring.end_angle = float(2 * std::numbers::pi), ring.inner_radius = 20;
  page_layout::draw_chart_primitives_pdf(*p.page, {ring}, {0, 0, 1});
  // A full turn has 73 points on each rim, 146 in all, and the first is a move instead of a line.
  EXPECT_EQ(primitive_ops_in(p.page->content, " l "), 2u * 73 - 1);
  p.page->content.clear();
  chart::PolylinePrim line{{{0, 0}, {10, 10}}, chart::Rgba::hex(0), 0, true};
  page_layout::draw_chart_primitives_pdf(*p.page, {line}, {5, 5, 2});
  // Offset 5 and scale 2 take (10, 10) to (25, 25), which is 175 up from the bottom of the
  // 200-point page. The width 0 comes out as 0.1.
  EXPECT_EQ(p.page->content, "0 0 0 RG\n0.1 w [6 4] 0 d 1 j\n5 195 m 25 175 l  S\n");
}

TEST(ChartDraw, TextAlignment) {
  Page p;
  chart::TextPrim text;
  text.text = "Hello";  // 22.78 points wide at size 10
  text.x = 100, text.y = 50, text.size = 10;
  text.h_align = chart::HAlign::Center;
  page_layout::draw_chart_primitives_pdf(*p.page, {text}, {0, 0, 1});
  // Centring starts the text at 100 - 22.78 / 2 = 88.61; the baseline is 0.78 of the size below y,
  // so 200 - 57.8 = 142.2.
  EXPECT_NE(p.page->content.find("1 0 0 1 88.61 142.2 Tm"), std::string::npos) << p.page->content;
  p.page->content.clear();
  text.h_align = chart::HAlign::Right;
  text.angle = float(std::numbers::pi / 2);
  page_layout::draw_chart_primitives_pdf(*p.page, {text}, {0, 0, 1});
  // Starts at (X - 0.78 s, Y - w).
  EXPECT_NE(p.page->content.find(" 92.2 172.78 Tm"), std::string::npos) << p.page->content;
  p.page->content.clear();
  text.angle = NAN;
  page_layout::draw_chart_primitives_pdf(*p.page, {text}, {0, 0, 1});
  // With an angle that is not a number the text is drawn level, still aligned right: 100 - 22.78 =
  // 77.22.
  EXPECT_NE(p.page->content.find("1 0 0 1 77.22 142.2 Tm"), std::string::npos) << p.page->content;
}

}  // namespace
