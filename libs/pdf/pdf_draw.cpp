#include "pdf/pdf_draw.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "pdf/pdf_values.h"

namespace pdf {
namespace {

using namespace std::string_view_literals;

bool finite(float v) { return std::isfinite(v); }

float line_width_value(float w) { return finite(w) ? std::fmax(w, 0.0f) : 0.0f; }

// Appends the operation's text unless the page's content is already full.
void emit(PdfPage& page, const std::string& text) {
  if (page.content.size() > kMaxPageContentBytes) {
    page.content_overflowed = true;
    return;
  }
  page.content += text;
  page.content += '\n';
}

void add_num(std::string& s, float v) { append_pdf_number(s, v); }

void add_point(std::string& s, PdfPage& page, PdfPoint p, const char* op) {
  add_num(s, p.x);
  s += ' ';
  add_num(s, page.height - p.y);
  s += op;
}

void add_path(std::string& s, PdfPage& page, std::span<const PdfPoint> points) {
  for (size_t i = 0; i < points.size(); ++i) add_point(s, page, points[i], i == 0 ? " m " : " l ");
}

bool all_finite(std::span<const PdfPoint> points) {
  for (auto p : points)
    if (!finite(p.x) || !finite(p.y)) return false;
  return true;
}

float stroke_width(const PdfStroke& s) { return finite(s.width) && s.width > 0 ? s.width : 0; }

const char* paint_operator(bool fill, bool stroke) { return fill && stroke ? " B" : fill ? " f" : " S"; }

void note_missing_char(PdfPage& page, char32_t c) {
  // A bounded list: it names examples, and a page of unknown script would
  // otherwise make each lookup slower.
  if (page.missing_chars.size() < 256 && page.missing_chars.find(c) == std::u32string::npos)
    page.missing_chars += c;
}

}  // namespace

void pdf_fill_rect(PdfPage& page, float x, float y, float width, float height, uint32_t color) {
  if (!finite(x) || !finite(y) || !finite(width) || !finite(height) || width <= 0 || height <= 0) return;
  std::string s = pdf_set_color(color, false);
  s += '\n';
  add_num(s, x), s += ' ', add_num(s, page.height - (y + height)), s += ' ';
  add_num(s, width), s += ' ', add_num(s, height), s += " re f";
  emit(page, s);
}

void pdf_stroke_rect(PdfPage& page, float x, float y, float width, float height, float line_width,
                     uint32_t color) {
  if (!finite(x) || !finite(y) || !finite(width) || !finite(height)) return;
  std::string s = pdf_set_color(color, true);
  s += '\n';
  add_num(s, line_width_value(line_width)), s += " w [] 0 d\n";
  add_num(s, x), s += ' ', add_num(s, page.height - (y + height)), s += ' ';
  add_num(s, width), s += ' ', add_num(s, height), s += " re S";
  emit(page, s);
}

void pdf_line(PdfPage& page, float x1, float y1, float x2, float y2, float line_width, uint32_t color,
              std::span<const float> dashes) {
  if (!finite(x1) || !finite(y1) || !finite(x2) || !finite(y2)) return;
  std::string s = pdf_set_color(color, true);
  s += '\n';
  add_num(s, line_width_value(line_width)), s += " w [" + pdf_dash_array(dashes) + "] 0 d\n";
  add_point(s, page, {x1, y1}, " m ");
  add_point(s, page, {x2, y2}, " l S");
  emit(page, s);
}

void pdf_polyline(PdfPage& page, std::span<const PdfPoint> points, float line_width, uint32_t color,
                  std::span<const float> dashes) {
  if (points.size() < 2 || !all_finite(points)) return;
  std::string s = pdf_set_color(color, true);
  s += '\n';
  add_num(s, line_width_value(line_width)), s += " w [" + pdf_dash_array(dashes) + "] 0 d 1 j\n";
  add_path(s, page, points);
  s += " S";
  emit(page, s);
}

void pdf_fill_polygon(PdfPage& page, std::span<const PdfPoint> points, std::optional<uint32_t> fill,
                      std::optional<PdfStroke> stroke) {
  if (points.size() < 2 || !all_finite(points) || (!fill && !stroke)) return;
  std::string s;
  if (fill) s += pdf_set_color(*fill, false) + "\n";
  if (stroke) {
    s += pdf_set_color(stroke->color, true) + "\n";
    add_num(s, stroke_width(*stroke));
    s += " w [] 0 d 1 j\n";
  }
  add_path(s, page, points);
  s += "h";
  s += paint_operator(bool(fill), bool(stroke));
  emit(page, s);
}

void pdf_circle(PdfPage& page, float cx, float cy, float r, std::optional<uint32_t> fill,
                std::optional<PdfStroke> stroke) {
  if (!finite(cx) || !finite(cy) || !finite(r) || r <= 0 || (!fill && !stroke)) return;
  std::string s;
  if (fill) s += pdf_set_color(*fill, false) + "\n";
  if (stroke) {
    s += pdf_set_color(stroke->color, true) + "\n";
    add_num(s, stroke_width(*stroke));
    s += " w [] 0 d\n";
  }
  const float k = 0.5522848f * r;
  const float Y = page.height - cy;
  auto put = [&](std::initializer_list<float> values, const char* op) {
    for (float v : values) add_num(s, v), s += ' ';
    s += op;
  };
  put({cx + r, Y}, "m ");
  put({cx + r, Y + k, cx + k, Y + r, cx, Y + r}, "c ");
  put({cx - k, Y + r, cx - r, Y + k, cx - r, Y}, "c ");
  put({cx - r, Y - k, cx - k, Y - r, cx, Y - r}, "c ");
  put({cx + k, Y - r, cx + r, Y - k, cx + r, Y}, "c h");
  s += paint_operator(bool(fill), bool(stroke));
  emit(page, s);
}

void pdf_clip_rect(PdfPage& page, float x, float y, float width, float height) {
  auto nonneg = [](float v) { return std::isnan(v) || v < 0 ? 0.0f : v; };
  width = nonneg(width), height = nonneg(height);
  std::string s;
  add_num(s, x), s += ' ', add_num(s, page.height - (y + height)), s += ' ';
  add_num(s, width), s += ' ', add_num(s, height), s += " re W n";
  emit(page, s);
}

void pdf_text(PdfPage& page, float x, float y, float size, int face, uint32_t color, std::u32string_view text,
              float angle) {
  if (text.empty() || !finite(x) || !finite(y) || !finite(size) || size <= 0) return;
  if (!finite(angle)) angle = 0;
  face = std::clamp(face, 0, kFaceCount - 1);
  const float s = std::fmin(size, 10000.0f), c = std::cos(angle), n = std::sin(angle);
  ResolvedFace resolved = page.fonts ? resolve_face(*page.fonts, face) : ResolvedFace{};
  const int standard = standard_face(face);
  // The records come first; the text is then written straight into the
  // content, the one place it ends up. Characters the face lacks are drawn
  // in a fallback font, so the text is shown in runs of one font each.
  thread_local std::vector<CharFont> char_fonts;
  char_fonts.clear();
  for (char32_t ch : text) {
    if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F)) ch = 0x20;
    const CharFont f = page.fonts ? font_for_char(*page.fonts, resolved, ch) : CharFont{};
    bool drawn = true;
    if (f.font) {
      const uint16_t glyph = glyph_for_char(*f.font, ch);
      page.glyphs_used[size_t(f.slot)].try_emplace(glyph, ch);
      drawn = glyph != 0;
    } else {
      page.standard_faces_used[size_t(standard)] = true;
      drawn = ch == '?' || winansi_code(ch) != '?';
    }
    if (!drawn) note_missing_char(page, ch);
    char_fonts.push_back(f);
  }
  if (page.content.size() > kMaxPageContentBytes) {
    page.content_overflowed = true;
    return;
  }
  std::string& out = page.content;
  const bool embedded = resolved.font != nullptr;
  if (embedded) out += "q\n"sv;
  out += "BT\n"sv;
  append_pdf_color(out, color, false);
  out += '\n';
  // Bold asked for is drawn bold in every run: a run in a font that is not
  // bold (the face's regular file, a fallback script's font) is stroked too.
  const bool bold = face & 1;
  auto stroked = [&](const CharFont& f) { return bold && f.font && (f.slot >= kFaceCount || f.slot % 2 == 0); };
  if (bold && embedded) {
    add_num(out, 0.03f * s);
    out += " w "sv;
    append_pdf_color(out, color, true);
    out += '\n';
  }
  bool stroking = false;
  auto select_font = [&](const CharFont& f) {
    out += f.font ? "/E"sv : "/F"sv;
    out += std::to_string((f.font ? f.slot : standard) + 1);
    out += ' ';
    add_num(out, s);
    out += " Tf\n"sv;
  };
  static constexpr char kHex[] = "0123456789ABCDEF";
  auto show = [&](const CharFont& f, size_t from, size_t to) {
    if (!f.font) {
      out += pdf_literal_string(text.substr(from, to - from));
      out += " Tj\n"sv;
      return;
    }
    out += '<';
    for (size_t i = from; i < to; ++i) {
      char32_t ch = text[i];
      if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F)) ch = 0x20;
      const uint16_t g = glyph_for_char(*f.font, ch);
      for (int shift : {12, 8, 4, 0}) out += kHex[(g >> shift) & 0xF];
    }
    out += "> Tj\n"sv;
  };
  const float skew = resolved.synthetic_italic ? 0.21f : 0.0f;
  for (size_t from = 0; from < text.size();) {
    size_t to = from + 1;
    while (to < text.size() && char_fonts[to].slot == char_fonts[from].slot) ++to;
    if (stroked(char_fonts[from]) != stroking) {
      stroking = !stroking;
      out += stroking ? "2 Tr\n"sv : "0 Tr\n"sv;
    }
    select_font(char_fonts[from]);
    if (from == 0) {
      for (float v : {c, -n, skew * c + n, c - skew * n, x, page.height - y}) add_num(out, v), out += ' ';
      out += "Tm\n"sv;
    }
    show(char_fonts[from], from, to);
    from = to;
  }
  out += "ET\n"sv;
  if (embedded) out += "Q\n"sv;
}

void pdf_text(PdfPage& page, float x, float y, float size, int face, uint32_t color, std::string_view utf8,
              float angle) {
  // Reused: a page draws thousands of texts, and no call reaches this one again.
  thread_local std::u32string scalars;
  utf8_to_u32_into(scalars, utf8);
  pdf_text(page, x, y, size, face, color, std::u32string_view(scalars), angle);
}

std::shared_ptr<const PdfImageData> pdf_image_from_rgba(std::span<const uint8_t> rgba, uint32_t pixel_width,
                                                        uint32_t pixel_height) {
  if (pixel_width == 0 || pixel_height == 0) return nullptr;
  const uint64_t pixels = uint64_t(pixel_width) * pixel_height;
  if (pixels > 40'000'000 || rgba.size() / 4 < pixels) return nullptr;
  auto img = std::make_shared<PdfImageData>();
  img->width = pixel_width;
  img->height = pixel_height;
  img->rgb.resize(pixels * 3);
  std::vector<uint8_t> alpha(pixels);
  bool opaque = true;
  for (uint64_t i = 0; i < pixels; ++i) {
    img->rgb[3 * i] = rgba[4 * i];
    img->rgb[3 * i + 1] = rgba[4 * i + 1];
    img->rgb[3 * i + 2] = rgba[4 * i + 2];
    alpha[i] = rgba[4 * i + 3];
    opaque = opaque && alpha[i] == 255;
  }
  if (!opaque) img->alpha = std::move(alpha);
  return img;
}

void pdf_place_image(PdfPage& page, float x, float y, float width, float height,
                     std::shared_ptr<const PdfImageData> image) {
  if (!image || !finite(x) || !finite(y) || !finite(width) || !finite(height) || width <= 0 || height <= 0)
    return;
  page.images.push_back(std::move(image));
  std::string s = "q ";
  add_num(s, width), s += " 0 0 ", add_num(s, height), s += ' ';
  add_num(s, x), s += ' ', add_num(s, page.height - (y + height));
  s += " cm /Im" + std::to_string(page.images.size()) + " Do Q";
  emit(page, s);
}

void pdf_save_state(PdfPage& page) {
  page.content += "q\n";
  if (page.save_depth < std::numeric_limits<uint32_t>::max()) ++page.save_depth;
}

void pdf_restore_state(PdfPage& page) {
  if (page.save_depth == 0) return;
  page.content += "Q\n";
  --page.save_depth;
}

}  // namespace pdf
