#pragma once

// Drawing on a PDF page: fills, strokes, lines, paths, circles, clips, text
// and images. Coordinates are points from the page's top-left corner with y
// growing downwards; each operation appends its own colour, width and dash,
// so none depends on the state another left. Invalid arguments draw nothing.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "pdf/pdf_document.h"

namespace pdf {

struct PdfPoint {
  float x = 0;
  float y = 0;
};
struct PdfStroke {
  uint32_t color = 0;
  float width = 1;
};

void pdf_fill_rect(PdfPage& page, float x, float y, float width, float height, uint32_t color);
void pdf_stroke_rect(PdfPage& page, float x, float y, float width, float height, float line_width,
                     uint32_t color);
void pdf_line(PdfPage& page, float x1, float y1, float x2, float y2, float line_width, uint32_t color,
              std::span<const float> dashes = {});
void pdf_polyline(PdfPage& page, std::span<const PdfPoint> points, float line_width, uint32_t color,
                  std::span<const float> dashes = {});
void pdf_fill_polygon(PdfPage& page, std::span<const PdfPoint> points, std::optional<uint32_t> fill,
                      std::optional<PdfStroke> stroke);
void pdf_circle(PdfPage& page, float cx, float cy, float radius, std::optional<uint32_t> fill,
                std::optional<PdfStroke> stroke);
void pdf_clip_rect(PdfPage& page, float x, float y, float width, float height);
// x is where the baseline starts, y the baseline's distance from the top;
// a positive angle (radians) turns the text clockwise. The text is one line
// in its bidirectional order, shaped where its script needs it (see
// lay_out_line). A `justify_width` wider than the text spreads the
// difference over its spaces.
void pdf_text(PdfPage& page, float x, float y, float size, int face, uint32_t color, std::u32string_view text,
              float angle = 0, float justify_width = 0);
void pdf_text(PdfPage& page, float x, float y, float size, int face, uint32_t color, std::string_view utf8,
              float angle = 0, float justify_width = 0);
// Places an image, which may be on other pages too (decoded once for
// several); nothing for a null image or a box that is empty or not finite.
void pdf_place_image(PdfPage& page, float x, float y, float width, float height,
                     std::shared_ptr<const PdfImageData> image);
// The image of RGBA pixels, its alpha kept apart unless every pixel is
// opaque; null past 40,000,000 pixels, without pixels or with fewer than 4
// bytes per pixel.
std::shared_ptr<const PdfImageData> pdf_image_from_rgba(std::span<const uint8_t> rgba, uint32_t pixel_width,
                                                        uint32_t pixel_height);
void pdf_save_state(PdfPage& page);
void pdf_restore_state(PdfPage& page);

}  // namespace pdf
