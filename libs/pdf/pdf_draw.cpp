#include "pdf/pdf_draw.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "pdf/line_layout.h"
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

// Records what the glyphs of one cluster stand for in their fonts' ToUnicode
// maps, and whether reading the glyphs back gives the cluster's characters
// in their order. A reader takes a line's characters left to right and
// turns right-to-left stretches around, so the characters of a glyph in
// right-to-left text are listed in the order they lie from the left. A
// cluster of one glyph stands for all its characters (a letter, a joining
// form, a ligature); in a cluster of several, a glyph stands for the
// character whose own glyph it is, else for the cluster's first. A glyph
// stands for the same characters wherever it is drawn: a cluster whose
// glyphs do not read back as it (a vowel sign drawn before its consonant, a
// conjunct, a glyph first drawn for other characters) is marked with its
// text instead.
bool cluster_reads_as_drawn(PdfPage& page, const std::vector<LineGlyph>& glyphs, size_t k, size_t end,
                            std::u32string_view text, std::u32string& actual) {
  const LineGlyph& head = glyphs[k];
  if (end - k == 1 && head.count == 1) {
    // One glyph for one character, as in most text: it stands for it.
    if (head.slot < 0) return true;
    const char32_t c = text[head.first];
    const uint32_t key = (uint32_t(head.slot) << 16 | head.glyph) + 1;
    std::pair<uint32_t, char32_t>& recent =
        page.single_char_glyphs[(key ^ (key >> 7)) % page.single_char_glyphs.size()];
    if (recent.first == key && recent.second == c) return true;
    const std::u32string& known =
        page.glyphs_used[size_t(head.slot)].try_emplace(head.glyph, 1, c).first->second;
    if (known.size() == 1 && known[0] == c) {
      recent = {key, c};
      return true;
    }
    actual.assign(1, c);
    return false;
  }
  const std::u32string_view chars = text.substr(head.first, head.count);
  const bool rtl = head.right_to_left;
  auto visual = [&](std::u32string v) {
    if (rtl) std::reverse(v.begin(), v.end());
    return v;
  };
  std::u32string reading;
  for (size_t i = k; i < end; ++i) {
    const LineGlyph& g = glyphs[i];
    if (g.slot < 0) {
      reading += g.ch;
      continue;
    }
    std::u32string wanted;
    if (end - k == 1) {
      wanted = visual(std::u32string(chars));
    } else {
      const std::shared_ptr<const TrueTypeFont> font = slot_font(*page.fonts, g.slot);
      for (char32_t c : chars)
        if (font && glyph_for_char(*font, c) == g.glyph) wanted = std::u32string(1, c);
      if (wanted.empty() && !chars.empty()) wanted = std::u32string(1, chars[0]);
    }
    reading += page.glyphs_used[size_t(g.slot)].try_emplace(g.glyph, std::move(wanted)).first->second;
  }
  actual = visual(std::u32string(chars));
  return visual(std::move(reading)) == chars;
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
              float angle, float justify_width) {
  if (text.empty() || !finite(x) || !finite(y) || !finite(size) || size <= 0) return;
  if (!finite(angle)) angle = 0;
  face = std::clamp(face, 0, kFaceCount - 1);
  const float s = std::fmin(size, 10000.0f), c = std::cos(angle), n = std::sin(angle);
  thread_local LineLayout line;
  if (page.fonts) {
    lay_out_line(*page.fonts, face, text, line);
  } else {
    // No registry: every character in the standard face.
    line.face = {};
    line.standard = standard_face(face);
    line.glyphs.clear();
    line.shaped = false;
    for (uint32_t i = 0; i < text.size(); ++i) {
      char32_t ch = text[i] < 0x20 || (text[i] >= 0x7F && text[i] <= 0x9F) ? U' ' : text[i];
      line.glyphs.push_back({-1, 0, ch, standard_char_width(line.standard, ch), 0, 0, i, 1, false});
    }
  }
  const int standard = line.standard;
  const ResolvedFace& resolved = line.face;
  // A justified line spreads what it lacks of the width over its spaces.
  float space_extra = 0;
  if (justify_width > 0 && finite(justify_width) && page.fonts) {
    size_t spaces = 0;
    for (const LineGlyph& g : line.glyphs) spaces += g.count > 0 && text[g.first] == U' ';
    const float natural = float(double(s) * double(line.width) / 1000.0);
    if (spaces > 0 && justify_width > natural)
      space_extra = (justify_width - natural) / s * 1000 / float(spaces);
  }
  // The records come first; the text is then written straight into the
  // content, the one place it ends up.
  for (const LineGlyph& g : line.glyphs) {
    bool drawn = true;
    if (g.slot >= 0) {
      if (page.glyphs_used.size() <= size_t(g.slot)) page.glyphs_used.resize(size_t(g.slot) + 1);
      drawn = g.glyph != 0;
    } else {
      page.standard_faces_used[size_t(standard)] = true;
      drawn = g.ch == '?' || winansi_code(g.ch) != '?';
    }
    if (!drawn) note_missing_char(page, g.ch);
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
  auto stroked = [&](int slot) { return bold && slot >= 0 && (slot >= kFaceCount || slot % 2 == 0); };
  if (bold && embedded) {
    add_num(out, 0.03f * s);
    out += " w "sv;
    append_pdf_color(out, color, true);
    out += '\n';
  }
  const float skew = resolved.synthetic_italic ? 0.21f : 0.0f;

  // Each font's glyphs are shown in one string, or in a TJ array whose
  // numbers move the next glyph left by thousandths of an em where the
  // shaped advances and offsets differ from the font's own widths.
  static constexpr char kHex[] = "0123456789ABCDEF";
  bool stroking = false, placed = false;
  int font_slot = -2;
  float pending = 0;  // thousandths to move right before the next glyph
  float rise = 0;
  // Kept per thread: a page draws thousands of texts.
  thread_local std::string shown;       // the strings and numbers of the glyphs not yet written
  thread_local std::u32string literal;  // standard-face characters of the string being built
  shown.clear();
  literal.clear();
  // A line without shaped glyphs or stretched spaces needs no numbers: its
  // strings go straight into the content, one per font.
  const bool arrays = line.shaped || space_extra != 0;
  std::string& strings_to = arrays ? shown : out;
  bool hex_open = false, numbers = false;
  size_t strings = 0;
  auto end_string = [&] {
    if (hex_open) strings_to += '>', hex_open = false;
    if (!literal.empty()) strings_to += pdf_literal_string(literal), literal.clear();
  };
  auto write_shown = [&] {
    end_string();
    if (!arrays) {
      if (strings > 0) out += " Tj\n"sv;
      strings = 0;
      return;
    }
    if (shown.empty()) return;
    if (numbers || strings > 1) {
      out += '[';
      out += shown;
      out += "] TJ\n"sv;
    } else {
      out += shown;
      out += " Tj\n"sv;
    }
    shown.clear();
    numbers = false;
    strings = 0;
  };
  auto move = [&] {
    if (!arrays || std::fabs(pending) < 0.01f) return;
    end_string();
    add_num(shown, -pending);
    shown += ' ';
    numbers = true;
    pending = 0;
  };
  auto use_font = [&](int slot) {
    if (slot == font_slot) return;
    write_shown();
    if (stroked(slot) != stroking) {
      stroking = !stroking;
      out += stroking ? "2 Tr\n"sv : "0 Tr\n"sv;
    }
    out += slot >= 0 ? "/E"sv : "/F"sv;
    out += std::to_string((slot >= 0 ? slot : standard) + 1);
    out += ' ';
    add_num(out, s);
    out += " Tf\n"sv;
    font_slot = slot;
    if (!placed) {
      for (float v : {c, -n, skew * c + n, c - skew * n, x, page.height - y}) add_num(out, v), out += ' ';
      out += "Tm\n"sv;
      placed = true;
    }
  };
  auto set_rise = [&](float wanted) {
    if (wanted == rise) return;
    write_shown();
    add_num(out, wanted);
    out += " Ts\n"sv;
    rise = wanted;
  };
  auto show_glyph = [&](const LineGlyph& g) {
    if (g.slot >= 0) {
      if (!literal.empty()) end_string();
      if (!hex_open) strings_to += '<', hex_open = true, ++strings;
      const char hex[4] = {kHex[g.glyph >> 12], kHex[(g.glyph >> 8) & 0xF], kHex[(g.glyph >> 4) & 0xF],
                           kHex[g.glyph & 0xF]};
      strings_to.append(hex, 4);
    } else {
      if (hex_open) end_string();
      if (literal.empty()) ++strings;
      literal += g.ch;
    }
  };
  std::shared_ptr<const TrueTypeFont> width_font;  // of the slot last asked
  int width_slot = -1;
  auto own_width = [&](const LineGlyph& g) -> float {
    if (g.slot < 0) return float(standard_char_width(standard, g.ch));
    if (g.slot != width_slot) width_font = slot_font(*page.fonts, g.slot), width_slot = g.slot;
    return width_font && g.glyph < width_font->advances.size() ? float(width_font->advances[g.glyph]) : 0;
  };
  for (size_t k = 0; k < line.glyphs.size();) {
    // One cluster: the glyphs up to the next that starts one.
    size_t end = k + 1;
    while (end < line.glyphs.size() && line.glyphs[end].count == 0) ++end;
    const LineGlyph& head = line.glyphs[k];
    thread_local std::u32string actual;
    const bool own_text = !page.fonts || cluster_reads_as_drawn(page, line.glyphs, k, end, text, actual);
    if (!own_text) {
      use_font(head.slot);
      move();
      write_shown();
      out += "/Span << /ActualText "sv;
      out += pdf_text_string(std::u32string_view(actual));
      out += " >> BDC\n"sv;
    }
    for (size_t i = k; i < end; ++i) {
      const LineGlyph& g = line.glyphs[i];
      use_font(g.slot);
      set_rise(float(g.y_offset) * s / 1000);
      pending += float(g.x_offset);
      move();
      show_glyph(g);
      // Unshaped glyphs advance by their fonts' own widths.
      if (line.shaped) pending += float(g.advance) - float(g.x_offset) - own_width(g);
      if (g.count > 0 && text[g.first] == U' ') pending += space_extra;
    }
    if (!own_text) {
      write_shown();
      out += "EMC\n"sv;
    }
    k = end;
  }
  write_shown();
  if (rise != 0) out += "0 Ts\n"sv;
  out += "ET\n"sv;
  if (embedded) out += "Q\n"sv;
}

void pdf_text(PdfPage& page, float x, float y, float size, int face, uint32_t color, std::string_view utf8,
              float angle, float justify_width) {
  // Reused: a page draws thousands of texts, and no call reaches this one again.
  thread_local std::u32string scalars;
  utf8_to_u32_into(scalars, utf8);
  pdf_text(page, x, y, size, face, color, std::u32string_view(scalars), angle, justify_width);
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
