// The drawing operations' byte forms on a page drawn with the standard fonts.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "pdf/pdf_draw.h"
#include "pdf/testing/test_font_registries.h"

namespace {

// A document with one page to draw on. The page pointer refers into this object's own doc, so a
// copy would still point at the first one's page. Height matters to the expected bytes because
// callers measure y from the top and PDF from the bottom.
struct Page {
  pdf::PdfDocument doc{pdf::test_fonts::standard_faces_only()};
  pdf::PdfPage* page;
  explicit Page(float height = 792) { page = &pdf::pdf_add_page(doc, 612, height); }
};

TEST(PdfDraw, FillAndStrokeRect) {
  Page p;
  // The lower left corner lands at 792 - 20 - 40 = 732.
  pdf::pdf_fill_rect(*p.page, 10, 20, 30, 40, 0);
  EXPECT_EQ(p.page->content, "0 0 0 rg\n10 732 30 40 re f\n");
  p.page->content.clear();
  // A fill with no area or a NaN coordinate must leave no bytes, not even the colour operator.
  pdf::pdf_fill_rect(*p.page, 10, 20, 0, 40, 0);
  pdf::pdf_fill_rect(*p.page, NAN, 20, 5, 40, 0);
  EXPECT_EQ(p.page->content, "");
  // A zero-width rectangle is still stroked, since its outline is a visible line. The negative
  // line width becomes 0, and 0xFF is red because red sits in the lowest byte.
  pdf::pdf_stroke_rect(*p.page, 10, 20, 0, 40, -2, 0xFF);
  EXPECT_EQ(p.page->content, "1 0 0 RG\n0 w [] 0 d\n10 732 0 40 re S\n");
}

TEST(PdfDraw, LinesAndDashes) {
  Page p(100);
  const float dash[] = {3, 2};
  pdf::pdf_line(*p.page, 0, 0, 10, 10, 1, 0, dash);
  EXPECT_EQ(p.page->content, "0 0 0 RG\n1 w [3 2] 0 d\n0 100 m 10 90 l S\n");
  p.page->content.clear();
  // One point has no segment to draw, so nothing is written.
  const pdf::PdfPoint one[] = {{0, 0}};
  pdf::pdf_polyline(*p.page, one, 1, 0);
  EXPECT_EQ(p.page->content, "");
  const pdf::PdfPoint two[] = {{0, 0}, {10, 10}};
  pdf::pdf_polyline(*p.page, two, 1, 0);
  // Unlike a single line, a polyline sets round joins with "1 j". The two spaces before S belong
  // to the exact bytes compared.
  EXPECT_EQ(p.page->content, "0 0 0 RG\n1 w [] 0 d 1 j\n0 100 m 10 90 l  S\n");
}

TEST(PdfDraw, PolygonsAndCircles) {
  Page p(100);
  const pdf::PdfPoint tri[] = {{0, 0}, {10, 0}, {10, 10}};
  pdf::pdf_fill_polygon(*p.page, tri, std::nullopt, std::nullopt);
  EXPECT_EQ(p.page->content, "");
  // With both colours given, "h B" closes, fills and strokes in one operator; a fill alone ends in
  // "h f", as the circle shows.
  pdf::pdf_fill_polygon(*p.page, tri, 0xFFFFFF, pdf::PdfStroke{0, 2});
  EXPECT_EQ(p.page->content, "1 1 1 rg\n0 0 0 RG\n2 w [] 0 d 1 j\n0 100 m 10 100 l 10 90 l h B\n");
  p.page->content.clear();
  // Four Bézier curves start at the rightmost point. Their control points lie 0.5523 of the radius
  // from the axes: 50 + 5.523 = 55.523 and 50 - 5.523 = 44.477.
  pdf::pdf_circle(*p.page, 50, 50, 10, 0, std::nullopt);
  EXPECT_EQ(
      p.page->content,
      "0 0 0 rg\n60 50 m 60 55.523 55.523 60 50 60 c 44.477 60 40 55.523 40 50 c 40 44.477 44.477 40 50 40 c "
      "55.523 40 60 44.477 60 50 c h f\n");
  p.page->content.clear();
  pdf::pdf_circle(*p.page, 50, 50, 0, 0, std::nullopt);
  EXPECT_EQ(p.page->content, "");
}

TEST(PdfDraw, ClipAndSaveRestore) {
  Page p(100);
  pdf::pdf_save_state(*p.page);
  // A negative width and a NaN height both become 0, but the clip is still written: leaving it out
  // would let later drawing show where nothing should.
  pdf::pdf_clip_rect(*p.page, 1, 2, -3, NAN);
  pdf::pdf_restore_state(*p.page);
  // The second restore has no matching save, so it writes no Q and the unsigned depth stays at 0
  // instead of wrapping.
  pdf::pdf_restore_state(*p.page);
  EXPECT_EQ(p.page->content, "q\n1 98 0 0 re W n\nQ\n");
  EXPECT_EQ(p.page->save_depth, 0u);
}

TEST(PdfDraw, StandardText) {
  Page p;
  pdf::pdf_text(*p.page, 10, 20, 12, 0, 0, std::string_view("a(b)"));
  EXPECT_EQ(p.page->content, "BT\n0 0 0 rg\n/F1 12 Tf\n1 0 0 1 10 772 Tm\n(a\\(b\\)) Tj\nET\n");
  EXPECT_TRUE(p.page->standard_faces_used[0]);
  p.page->content.clear();
  // The size is capped at 10000 and face 5 becomes /F6. A positive angle turns the text clockwise,
  // giving the matrix 0 -1 1 0; the tiny float cosine of a quarter turn prints as 0.
  pdf::pdf_text(*p.page, 0, 0, 20000, 5, 0, std::string_view("x"), float(std::numbers::pi / 2));
  EXPECT_EQ(p.page->content, "BT\n0 0 0 rg\n/F6 10000 Tf\n0 -1 1 0 0 792 Tm\n(x) Tj\nET\n");
  p.page->content.clear();
  pdf::pdf_text(*p.page, 0, 0, 0, 0, 0, std::string_view("x"));
  pdf::pdf_text(*p.page, 0, 0, 10, 0, 0, std::string_view(""));
  EXPECT_EQ(p.page->content, "");
}

TEST(PdfDraw, ImagesSplitAlphaAndRefuseHugeSizes) {
  Page p;
  std::vector<uint8_t> opaque = {1, 2, 3, 255, 4, 5, 6, 255};
  pdf::pdf_place_image(*p.page, 0, 0, 20, 10, pdf::pdf_image_from_rgba(opaque, 2, 1));
  ASSERT_EQ(p.page->images.size(), 1u);
  EXPECT_EQ(p.page->images[0]->rgb, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_FALSE(p.page->images[0]->alpha);
  // The matrix scales the unit square to 20 by 10 and puts its lower edge at 792 - 0 - 10 = 782.
  EXPECT_EQ(p.page->content, "q 20 0 0 10 0 782 cm /Im1 Do Q\n");
  // Byte 7 is the second pixel's alpha. One value below 255 is enough to keep the whole alpha
  // plane, including the opaque 255.
  opaque[7] = 10;
  pdf::pdf_place_image(*p.page, 0, 0, 20, 10, pdf::pdf_image_from_rgba(opaque, 2, 1));
  ASSERT_EQ(p.page->images.size(), 2u);
  EXPECT_EQ(*p.page->images[1]->alpha, (std::vector<uint8_t>{255, 10}));
  // Too few bytes, no pixels, too many pixels.
  pdf::pdf_place_image(*p.page, 0, 0, 20, 10, pdf::pdf_image_from_rgba(opaque, 3, 1));
  pdf::pdf_place_image(*p.page, 0, 0, 20, 10, pdf::pdf_image_from_rgba(opaque, 0, 1));
  EXPECT_EQ(pdf::pdf_image_from_rgba(opaque, 8000, 5001), nullptr);
  // Placing a refused image adds no entry to the page.
  EXPECT_EQ(p.page->images.size(), 2u);
}

TEST(PdfDraw, FullContentStopsGrowingAndSaysSo) {
  Page p;
  // Starts one byte over the limit, so the next drawing call is dropped whole and raises the flag.
  p.page->content.assign(pdf::kMaxPageContentBytes + 1, ' ');
  pdf::pdf_fill_rect(*p.page, 1, 1, 1, 1, 0);
  EXPECT_EQ(p.page->content.size(), pdf::kMaxPageContentBytes + 1);
  EXPECT_TRUE(p.page->content_overflowed);
  // Saves are still written when the page is full, so that q and Q stay paired: "q\n" adds two
  // bytes, from +1 to +3.
  pdf::pdf_save_state(*p.page);
  EXPECT_EQ(p.page->content.size(), pdf::kMaxPageContentBytes + 3);
}

}  // namespace
