/*
 * Draws a sheet's sparklines, pictures, shapes and charts onto one page of the PDF.
 * draw_page_objects paints the sparklines first and then the drawing stack in its order, so later
 * objects cover earlier ones. Pictures, shapes and charts pass through object_box, which turns a
 * sheet anchor into page points and drops objects that miss the block; sparklines take their
 * cell's rectangle instead. Nothing here clips, so the caller sets a clip for objects that reach
 * past the block. Decoded pictures are kept in the caller's PictureCache.
 */
#include "page_layout/page_objects.h"

#include <algorithm>
#include <cmath>

#include "chart/layout.h"
#include "chart/series_data.h"
#include "chart/sparkline.h"
#include "image/image_decode.h"
#include "model/drawing.h"
#include "model/drawing_stack.h"
#include "model/ink_stroke.h"
#include "model/sheet_geometry.h"
#include "model/theme.h"
#include "page_layout/cell_text_layout.h"
#include "page_layout/chart_draw.h"
#include "pdf/pdf_draw.h"

namespace page_layout {
namespace {

// Swaps the red and blue bytes, since the PDF side holds red in the low byte: 0x156082 becomes
// 0x826015.
uint32_t to_pdf_color(uint32_t packed_rgb) {
  return ((packed_rgb >> 16) & 0xFF) | (packed_rgb & 0xFF00) | ((packed_rgb & 0xFF) << 16);
}

// Nothing comes back for an automatic colour or one the theme cannot resolve; each caller chooses
// its own fallback.
std::optional<uint32_t> object_color(const model::Color& c, const model::Theme& theme) {
  if (c.is_auto()) return std::nullopt;
  auto rgb = model::resolve_color(c, theme);
  if (!rgb) return std::nullopt;
  return rgb->packed();
}

struct ObjectBox {
  float X, Y, W, H;
};

// The object's box on the page, when it reaches into the block's own cells.
std::optional<ObjectBox> object_box(const PageBlock& b, const model::Anchor& a) {
  const model::Sheet& sheet = *b.sheet;
  // Positions are compared in sheet pixels and only then scaled. With 0.75 points per pixel and
  // the block starting at 36 points, an object 40 pixels left of the first column gets X = 36 - 30
  // = 6, and the part before 36 is left to the clip.
  const double x = model::column_left(sheet, a.cell.col) + a.dx, y = model::row_top(sheet, a.cell.row) + a.dy;
  const double w = std::max(a.width, 0.0f), h = std::max(a.height, 0.0f);
  const double left = model::column_left(sheet, b.first_col), top = model::row_top(sheet, b.first_row);
  // Written as a negated conjunction so that a NaN coordinate is rejected too. An object that
  // merely touches the block's edge does not count as reaching it.
  if (!(w > 0 && h > 0 && y + h > top && y < model::row_top(sheet, b.last_row + 1) && x + w > left &&
        x < model::column_left(sheet, b.last_col + 1)))
    return std::nullopt;
  const double s = b.points_per_pixel;
  return ObjectBox{float((x - left) * s + b.col_edges.front()), float((y - top) * s + b.row_edges.front()),
                   float(w * s), float(h * s)};
}

// Pixels for a length on paper at 150 per inch: 144 points are 2 inches, so 300 pixels. Lengths
// above 1920 points stay at 4000, and a length that is not finite gives 1.
uint32_t target_side(float points) {
  const double px = std::ceil(double(points) / 72.0 * 150.0);
  return uint32_t(std::clamp(std::isfinite(px) ? px : 1.0, 1.0, 4000.0));
}

void draw_sparklines(pdf::PdfPage& page, const PageBlock& b) {
  for (const model::Sparkline& sp : b.sheet->sparklines) {
    if (sp.cell.row < b.first_row || sp.cell.row > b.last_row || sp.cell.col < b.first_col ||
        sp.cell.col > b.last_col)
      continue;
    const std::vector<double> values = chart::sparkline_values(*b.workbook, b.sheet_index, sp.source, 10000);
    const uint32_t rgb = object_color(sp.color, *b.workbook->theme).value_or(0x156082);
    const PageRect r = block_range_rect(b, {sp.cell, sp.cell});
    const float s = float(b.points_per_pixel);
    // The geometry is built in unscaled pixels, hence the division by s; drawing multiplies by s
    // again.
    const chart::PrimitiveList prims = chart::sparkline_geometry(sp.kind, values, chart::Rgba::hex(rgb),
                                                                 sp.markers, r.width / s, r.height / s);
    draw_chart_primitives_pdf(page, prims, {r.x, r.y, s});
  }
}

void draw_picture(pdf::PdfPage& page, const PageBlock& b, PictureCache& cache, const model::Image& img) {
  auto box = object_box(b, img.anchor);
  if (!box) return;
  // The key joins the address of the picture's bytes with both target sides, so one picture at two
  // sizes gets two entries. The bytes must stay where they are while the cache lives.
  const uint64_t key = uint64_t(target_side(box->W)) << 32 | target_side(box->H);
  auto [it, fresh] = cache.entries.try_emplace({img.data.data(), key});
  // A null result is stored as well, so a picture that cannot be decoded is tried once for each
  // key and not again on every page.
  if (fresh) it->second = picture_for_box(img.data, box->W, box->H, false, 60'000'000, 512ull << 20);
  if (it->second) pdf::pdf_place_image(page, box->X, box->Y, box->W, box->H, it->second);
}

void draw_shape_text(pdf::PdfPage& page, const PageBlock& b, const model::Shape& shape,
                     const ObjectBox& box) {
  const model::ShapeFormat& f = shape.format;
  const float s = float(b.points_per_pixel);
  const float size = std::clamp(f.font_size > 0 ? f.font_size : 11.0f, 1.0f, 4000.0f) * float(b.scale);
  const int face = pdf::face_for_font(f.font.value_or(""), f.bold, f.italic);
  uint32_t color = 0;
  if (f.text_color)
    if (auto c = object_color(*f.text_color, *b.workbook->theme)) color = to_pdf_color(*c);
  const bool text_box = shape.kind == model::ShapeKind::TextBox;
  const model::TextAlign align =
      f.align.value_or(text_box ? model::TextAlign::Left : model::TextAlign::Center);
  const model::TextAnchor anchor =
      f.anchor.value_or(text_box ? model::TextAnchor::Top : model::TextAnchor::Middle);
  // The wrap width is the box less 2 pixels on each side and 2 more in all to spare... at least
  // one font size, so a very narrow box still gives the layout a positive width.
  std::vector<std::string> lines =
      layout_cell_text(*page.fonts, shape.text, face, size, std::max(box.W - 4 * s, size));
  if (lines.size() > 500) lines.resize(500);
  const float total = float(lines.size()) * 1.2f * size;
  // Middle text taller than its box gives a negative top, so it runs over equally above and below.
  // Three lines at size 10 total 36; in a box 60 high the top is 12 and the first baseline 12 + 8
  // = 20.
  const float top = anchor == model::TextAnchor::Top      ? 2 * s
                    : anchor == model::TextAnchor::Middle ? (box.H - total) / 2
                                                          : box.H - 2 * s - total;
  const float angle = f.rotation * 3.14159265f / 180.0f;
  const float cs = std::cos(angle), sn = std::sin(angle);
  for (size_t i = 0; i < lines.size(); ++i) {
    const float lw = pdf::face_text_width(*page.fonts, face, size, std::string_view(lines[i]));
    const float x = align == model::TextAlign::Left    ? 2 * s
                    : align == model::TextAlign::Right ? box.W - 2 * s - lw
                                                       : (box.W - lw) / 2;
    const float y = top + 0.8f * size + float(i) * 1.2f * size;
    if (f.rotation == 0) {
      pdf::pdf_text(page, box.X + x, box.Y + y, size, face, color, std::string_view(lines[i]));
    } else {
      // Each line's start is turned about the centre of the box, and the line itself is drawn at
      // the same angle, so the lines keep their spacing as one rotated block.
      const float u = x - box.W / 2, v = y - box.H / 2;
      pdf::pdf_text(page, box.X + box.W / 2 + u * cs - v * sn, box.Y + box.H / 2 + u * sn + v * cs, size,
                    face, color, std::string_view(lines[i]), angle);
    }
  }
}

void draw_shape(pdf::PdfPage& page, const PageBlock& b, const model::Shape& shape) {
  const model::Theme& theme = *b.workbook->theme;
  const float s = float(b.points_per_pixel);
  auto box = object_box(b, shape.anchor);
  if (!box) return;
  const model::ShapeFormat& f = shape.format;
  // Takes a point in page points relative to the box and returns its place on the page;
  // shape_to_box applies the shape's own format first.
  auto transform = [&](float px, float py) {
    const model::ShapePoint q = model::shape_to_box(f, box->W, box->H, {px, py});
    return pdf::PdfPoint{q.x + box->X, q.y + box->Y};
  };
  const std::optional<uint32_t> fill = object_color(shape.fill, theme);
  std::optional<pdf::PdfStroke> outline;
  if (!shape.line.is_auto() && !f.no_line)
    if (auto c = object_color(shape.line, theme))
      outline = pdf::PdfStroke{to_pdf_color(*c), std::max(0.75f * s, 0.25f)};
  switch (shape.kind) {
    case model::ShapeKind::Ink: {
      if (f.no_line) break;
      // Ink keeps its pen width in the red byte of the fill colour: a fill of 0x0C0000 means a pen
      // of 12. Without an RGB fill the width is 2.
      const float pen =
          shape.fill.is_rgb() ? std::max<float>(float((shape.fill.rgb >> 16) & 0xFF), 1.0f) : 2.0f;
      uint32_t rgb = object_color(shape.line, theme).value_or(0);
      // Pens wider than 8 are drawn lighter, each channel mixed 45 to 55 with white: 0 becomes 140
      // and 255 stays 255, so black ink prints as 0x8C8C8C.
      if (pen > 8) {
        auto light = [](uint32_t c) {
          return uint32_t(std::clamp(std::lround(c * 0.45 + 140.25), 0L, 255L));
        };
        rgb = light((rgb >> 16) & 0xFF) << 16 | light((rgb >> 8) & 0xFF) << 8 | light(rgb & 0xFF);
      }
      std::vector<pdf::PdfPoint> points;
      // Stroke points are scaled by s first, because transform expects lengths in page points.
      for (const model::ShapePoint& p : model::ink_stroke_points(shape.text))
        points.push_back(transform(p.x * s, p.y * s));
      pdf::pdf_polyline(page, points, std::max(pen * s, 0.3f), to_pdf_color(rgb));
      return;  // ink has no text
    }
    case model::ShapeKind::Line:
    case model::ShapeKind::Arrow: {
      // A line without an outline colour borrows the fill colour, and without either it is black.
      const uint32_t color = outline ? outline->color : fill ? to_pdf_color(*fill) : 0;
      const pdf::PdfPoint a = transform(0, 0), e = transform(box->W, box->H);
      pdf::pdf_line(page, a.x, a.y, e.x, e.y, std::max(s, 0.3f), color);
      if (shape.kind == model::ShapeKind::Arrow) {
        // The head is a triangle with its tip on the line's end and two corners 8 pixels back, 0.4
        // radians to either side. The direction comes from the transformed ends, so it follows a
        // rotated or flipped shape.
        const float dir = std::atan2(e.y - a.y, e.x - a.x);
        const pdf::PdfPoint head[] = {
            e,
            {e.x - 8 * s * std::cos(dir + 0.4f), e.y - 8 * s * std::sin(dir + 0.4f)},
            {e.x - 8 * s * std::cos(dir - 0.4f), e.y - 8 * s * std::sin(dir - 0.4f)}};
        pdf::pdf_fill_polygon(page, head, color, std::nullopt);
      }
      break;
    }
    default: {
      std::vector<model::ShapePoint> outline_points = model::shape_outline_path(shape.kind, box->W, box->H);
      // A kind without an outline path of its own is drawn as its full box.
      if (outline_points.empty()) outline_points = {{0, 0}, {box->W, 0}, {box->W, box->H}, {0, box->H}};
      std::vector<pdf::PdfPoint> points;
      for (auto p : outline_points) points.push_back(transform(p.x, p.y));
      std::optional<uint32_t> pdf_fill;
      if (fill) pdf_fill = to_pdf_color(*fill);
      pdf::pdf_fill_polygon(page, points, pdf_fill, outline);
      break;
    }
  }
  if (!shape.text.empty()) draw_shape_text(page, b, shape, *box);
}

void draw_chart(pdf::PdfPage& page, const PageBlock& b, const model::Chart& c) {
  auto box = object_box(b, c.anchor);
  if (!box) return;
  const chart::ChartSeriesData data = chart::collect_series_data(*b.workbook, b.sheet_index, c);
  pdf::FontRegistry& fonts = *page.fonts;
  auto measure = [&fonts](std::string_view text, float size, bool bold) {
    return pdf::face_text_width(fonts, bold ? 1 : 0, size, text);
  };
  const float s = float(b.points_per_pixel);
  // The chart is laid out at its unscaled anchor size and scaled when drawn, so its layout does
  // not depend on the page scale. Sizes below zero are raised to zero.
  const chart::PrimitiveList prims =
      chart::layout_chart(c, data, std::max(c.anchor.width, 0.0f), std::max(c.anchor.height, 0.0f), measure);
  draw_chart_primitives_pdf(page, prims, {box->X, box->Y, s});
}

}  // namespace

std::shared_ptr<const pdf::PdfImageData> picture_for_box(std::span<const uint8_t> bytes, float box_w,
                                                         float box_h, bool enlarge, uint64_t max_pixels,
                                                         uint64_t max_memory) {
  auto size = image::image_dimensions(bytes);
  // The dimensions are checked before decoding, so a picture over the pixel limit is refused
  // without its pixels being unpacked. The product is taken in 64 bits to avoid overflow.
  if (!size || size->width == 0 || size->height == 0 || uint64_t(size->width) * size->height > max_pixels)
    return nullptr;
  image::DecodeLimits limits;
  limits.max_side = enlarge ? 8192 : 65535;
  limits.max_bytes = max_memory;
  auto decoded = image::decode_image(bytes, limits);
  if (!decoded) return nullptr;
  const uint32_t tw = target_side(box_w), th = target_side(box_h);
  if (enlarge || decoded->width > tw || decoded->height > th) {
    // The smaller ratio keeps the proportions: a 600 by 300 picture in a box of 144 by 144 points
    // has a target of 300 by 300, so k is 0.5 and the result 300 by 150. A very thin side is kept
    // at one pixel or more.
    const double k = std::min(double(tw) / decoded->width, double(th) / decoded->height);
    const auto side = [&](uint32_t v) { return uint32_t(std::max(std::lround(v * k), 1L)); };
    decoded = image::resample_area_average(*decoded, side(decoded->width), side(decoded->height));
  }
  return pdf::pdf_image_from_rgba(decoded->rgba, decoded->width, decoded->height);
}

void draw_page_objects(pdf::PdfPage& page, const PageBlock& b, PictureCache& pictures) {
  // Two edges are the least that describe one column or row; the code below reads front() without
  // checking again.
  if (!b.sheet || !b.workbook || b.col_edges.size() < 2 || b.row_edges.size() < 2) return;
  draw_sparklines(page, b);
  for (const model::DrawingRef& object : model::drawing_stack(*b.sheet)) {
    switch (object.kind) {
      case model::DrawingKind::Image:
        draw_picture(page, b, pictures, b.sheet->images[object.index]);
        break;
      case model::DrawingKind::Shape:
        draw_shape(page, b, b.sheet->shapes[object.index]);
        break;
      case model::DrawingKind::Chart:
        draw_chart(page, b, b.sheet->charts[object.index]);
        break;
    }
  }
}

}  // namespace page_layout
