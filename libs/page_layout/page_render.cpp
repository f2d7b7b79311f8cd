/*
 * Turns paginated sheets into a PDF: cells, headings, objects, headers and footers.
 * render_sheets_pdf splits each page into blocks, the repeated titles and the page's own cells,
 * and places each from the edge where the previous one ended. render_page_cells draws a block in
 * three passes over one cell list, fills, then borders, then contents, so that no fill covers a
 * border or a neighbour's text. The functions below it share a BlockContext, which caches the last
 * font and collects the cells whose text is cut off. Lengths come from sheet pixels multiplied by
 * s, the points per pixel with the page scale included.
 */
#include "page_layout/page_render.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "cf/icon_set_icons.h"
#include "image/image_decode.h"
#include "model/sheet_cells.h"
#include "model/sheet_geometry.h"
#include "model/theme.h"
#include "numfmt/cell_display.h"
#include "numfmt/format_cache.h"
#include "numfmt/format_value.h"
#include "numfmt/general_format.h"
#include "page_layout/cell_text_layout.h"
#include "page_layout/header_footer.h"
#include "page_layout/page_cells.h"
#include "page_layout/page_objects.h"
#include "page_layout/printed_lines.h"
#include "pdf/pdf_draw.h"
#include "pdf/pdf_values.h"
#include "shaping/bidi_levels.h"

namespace page_layout {
namespace {

// Zero-based, the last of a sheet's 16,384 columns.
constexpr uint32_t kLastColumn = 16383;

// The PDF writer's colours hold red in the low byte.
uint32_t pdf_color(uint32_t packed_rgb) {
  return ((packed_rgb >> 16) & 0xFF) | (packed_rgb & 0xFF00) | ((packed_rgb & 0xFF) << 16);
}
uint32_t pdf_color(model::Rgb c) { return pdf_color(c.packed()); }

constexpr uint32_t kGridColor = 0xB0B0B0;
constexpr uint32_t kHeadingFill = 0xF2F2F2;
constexpr uint32_t kHeadingLine = 0xA0A0A0;
constexpr uint32_t kHeadingText = 0x404040;

// In points: 0.35 at full scale, held between 0.1 and 0.5 so lines neither vanish on a shrunken
// page nor grow heavy on an enlarged one.
float gridline_width(double scale) { return float(std::clamp(scale * 0.35, 0.1, 0.5)); }

enum class HClass { Left, Center, Right };

// `text` is what the cell prints: under General a text that reads right to
// left begins at the right, as in the window.
HClass horizontal_class(model::HAlign h, const core::Value& v, std::string_view text) {
  // Reduces the alignments to the three ways a line can be placed. Fill and Justify start at the
  // left and Distributed is centred; the spreading of justified lines is done in draw_cell_text.
  switch (h) {
    case model::HAlign::General:
      if (v.is_text() && shaping::paragraph_right_to_left(text)) return HClass::Right;
      return v.is_number() ? HClass::Right : (v.is_bool() || v.is_error()) ? HClass::Center : HClass::Left;
    case model::HAlign::Left:
    case model::HAlign::Fill:
    case model::HAlign::Justify:
      return HClass::Left;
    case model::HAlign::Center:
    case model::HAlign::CenterAcross:
    case model::HAlign::Distributed:
      return HClass::Center;
    case model::HAlign::Right:
      return HClass::Right;
  }
  return HClass::Left;
}

// Colours are packed with red in the high byte here, like model colours, and are converted by
// pdf_color later. A tag without a case of its own gives black.
uint32_t section_rgb(numfmt::SectionColor color) {
  using numfmt::ColorTag;
  switch (color.tag) {
    case ColorTag::Blue:
      return 0x0000FF;
    case ColorTag::Cyan:
      return 0x00FFFF;
    case ColorTag::Green:
      return 0x008000;
    case ColorTag::Magenta:
      return 0xFF00FF;
    case ColorTag::Red:
      return 0xFF0000;
    case ColorTag::White:
      return 0xFFFFFF;
    case ColorTag::Yellow:
      return 0xFFFF00;
    default:
      return 0;
  }
}

bool in_any(std::span<const core::RangeRef> merges, uint32_t row, uint32_t col) {
  for (const auto& m : merges)
    if (m.contains({row, col})) return true;
  return false;
}

bool position_has_value(const model::Sheet& sheet, uint32_t row, uint32_t col) {
  const core::Value* v = model::value_ref_at(sheet, row, col);
  return v && !v->is_empty();
}

// Everything one block's drawing needs about the sheet, read once.
struct BlockContext {
  // The context borrows the page, block and workbook by reference, so it must not outlive the
  // block it was built for.
  pdf::PdfPage& page;
  const PageBlock& block;
  const model::Workbook& wb;
  const model::Sheet& sheet;
  const model::Theme& theme;
  pdf::FontRegistry& fonts;
  // May be left empty by code that draws only headings, which does not read it.
  std::vector<core::RangeRef> merges;
  // Points per sheet pixel, with the page scale already in it.
  float s;
  // Cells of a block mostly share one font: its family is looked up once.
  std::string last_font_name = {};
  int last_font_regular = 0;  // the face of the font's family, neither bold nor italic
  // Cells whose lines run past the bottom of their cell.
  std::vector<core::CellRef> cut = {};
};

void draw_icon(BlockContext& c, const cf::CfIcon& icon, float x, float y, float w, float h) {
  const float s = c.s;
  // The icon is 12 pixels, or less when the cell leaves under 2 pixels around it; at half a point
  // or below it is not drawn.
  float size = std::min({12 * s, h - 2 * s, w - 2 * s});
  if (std::isnan(size)) size = 12 * s;
  if (!(size > 0.5f)) return;
  const float left = x + 2 * s, top = y + (h - size) / 2;
  const cf::IconColor ic = cf::icon_set_color(icon.set, icon.index);
  // Built with red in the low byte already, so it must not go through pdf_color.
  const uint32_t color = uint32_t(ic.red) | uint32_t(ic.green) << 8 | uint32_t(ic.blue) << 16;
  if (cf::is_arrow_icon_set(icon.set)) {
    const cf::ArrowIcon arrow = cf::arrow_icon_geometry(icon.set, icon.index);
    // The arrow's points are relative to the icon and are stretched by size from its top-left
    // corner.
    auto polygon = [&](auto points) {
      std::vector<pdf::PdfPoint> pts;
      for (auto p : points) pts.push_back({left + p.x * size, top + p.y * size});
      pdf::pdf_fill_polygon(c.page, pts, color, std::nullopt);
    };
    polygon(arrow.shaft);
    polygon(arrow.head);
  } else {
    pdf::pdf_circle(c.page, left + size / 2, top + size / 2, size / 2, color, std::nullopt);
  }
}

// Extra width to the right over which a centred-across text is centred. It adds up the following
// columns while they are empty, unmerged and centred across themselves: two such columns of 64
// pixels at 0.75 give 96 points. A hidden column adds nothing but does not end the run.
float centre_across_extension(const BlockContext& c, uint32_t row, uint32_t col) {
  double pixels = 0;
  for (uint32_t k = col + 1; k <= kLastColumn; ++k) {
    if (position_has_value(c.sheet, row, k) || in_any(c.merges, row, k)) break;
    if (numfmt::effective_style(c.wb, c.sheet, row, k).align.h != model::HAlign::CenterAcross) break;
    pixels += model::column_width(c.sheet, k) * (model::is_column_hidden(c.sheet, k) ? 0 : 1);
    // Bounds the walk, which could otherwise look at every column of the sheet.
    if (pixels >= 20000) break;
  }
  return float(pixels * c.s);
}

void draw_text_decorations(BlockContext& c, const model::Font& font, float x, float baseline, float width,
                           float size, uint32_t color) {
  // All offsets follow the font size. At size 10 the lines are 0.6 thick, the underlines lie 1.2
  // and 2.4 below the baseline and the strike 3 above it.
  const float lw = std::max(0.06f * size, 0.2f);
  if (font.underline != model::Underline::None) {
    pdf::pdf_line(c.page, x, baseline + 0.12f * size, x + width, baseline + 0.12f * size, lw, color);
    if (font.underline == model::Underline::Double || font.underline == model::Underline::DoubleAccounting)
      pdf::pdf_line(c.page, x, baseline + 0.24f * size, x + width, baseline + 0.24f * size, lw, color);
  }
  if (font.strike)
    pdf::pdf_line(c.page, x, baseline - 0.3f * size, x + width, baseline - 0.3f * size, lw, color);
}

// Where the last of n lines that start at the cell's top reaches down to.
float lines_bottom_from_top(const PageRect& r, float s, float size, float line_height, size_t n) {
  return r.y + 2 * s + 0.8f * size + float(n - 1) * line_height + 0.22f * size;
}

void draw_cell_text(BlockContext& c, const CellPaint& cell, const PageRect& r, const core::Value& value) {
  const model::Style& style = cell.style;
  const float s = c.s;
  const float scale = float(c.block.scale);
  // The rule's bar or icon was drawn in the earlier pass, so leaving here hides the value alone.
  if (cell.conditional && cell.conditional->hide_value) return;
  if (!c.sheet.show_zeros && value.is_number() && value.as_number() == 0) return;

  const model::Font& font = style.font;
  const model::Alignment& align = style.align;
  float size = std::clamp(font.size, 1.0f, 409.0f) * scale;
  // A NaN size fails both comparisons of the clamp and comes out unchanged, so it is replaced
  // here.
  if (!std::isfinite(size)) size = 11 * scale;
  if (font.name != c.last_font_name) {
    c.last_font_name = font.name;
    c.last_font_regular = pdf::face_for_font(font.name, false, false);
  }
  // The family's regular face plus an offset for bold and italic; this relies on the faces of a
  // family standing next to each other in the order face_of uses.
  const int face = c.last_font_regular + pdf::face_of(0, font.bold, font.italic);
  const float indent = float(align.indent) * 9 * s;
  // The cell less 2 pixels on each side and 9 pixels per indent level: a width of 48 points at
  // 0.75 with one level leaves 48 - 3 - 6.75 = 38.25.
  const float available = std::max(r.width - 4 * s - indent, 0.0f);
  // Justified text wraps, as it does on screen.
  const bool wrap = align.wrap || align.h == model::HAlign::Justify;
  // 0 is horizontal and 255 stacks the characters upright; other values are degrees, positive ones
  // rising.
  const int rotation = align.rotation;
  auto measure = [&](std::string_view t, float sz) { return pdf::face_text_width(c.fonts, face, sz, t); };

  // Colour: the number format's section colour, else the font's; a
  // conditional font colour wins over both.
  uint32_t rgb = 0;
  const std::string_view code = style.num_fmt.view();
  bool section_coloured = false;
  // A section colour is written in square brackets, so codes without one skip the formatting.
  if (code.find('[') != std::string_view::npos) {
    auto formatted =
        numfmt::format_value(value, numfmt::cached_format(code), c.wb.date_system == core::DateSystem::D1904);
    if (formatted.color.present()) rgb = section_rgb(formatted.color), section_coloured = true;
  }
  if (!section_coloured && !font.color.is_auto())
    if (auto resolved = model::resolve_color(font.color, c.theme)) rgb = resolved->packed();
  // Tested last so that it overrides both earlier choices. A conditional style with an automatic
  // font colour leaves them in force.
  if (cell.conditional && cell.conditional->style && !cell.conditional->style->font.color.is_auto())
    if (auto resolved = model::resolve_color(cell.conditional->style->font.color, c.theme))
      rgb = resolved->packed();
  const uint32_t color = pdf_color(rgb);

  PrintedLines printed = printed_lines(c.fonts, c.wb, c.sheet, cell.row, cell.col, style, value, face, size,
                                       available, r.height - 4 * s);
  // The lines may have been set in another size to fit, so everything after this has to use the
  // returned one.
  size = printed.size;
  const float tw = printed.width;
  const std::vector<std::string>& lines = printed.lines;
  // Counts at least one line, which keeps n - 1 from wrapping below zero.
  const size_t n = std::max<size_t>(lines.size(), 1);
  // Horizontal lines are spaced as the grid spaces them, in the face's own
  // line spacing; lines taller together than the cell start at its top, as
  // on screen, so what is cut off is the end and never the beginning.
  const float line_height = (rotation == 0 ? pdf::face_line_spacing(c.fonts, face) : 1.2f) * size;
  // The padding is part of this test but not of the next, so a cell can start at the top without
  // being reported as cut. Three lines of 12 in a cell 36 high need 39 with padding at 0.75, yet
  // at size 10 their last line ends at 35.7, inside the cell.
  const bool overflows = rotation == 0 && n > 1 && float(n) * line_height + 4 * s > r.height;
  if (overflows && lines_bottom_from_top(r, s, size, line_height, n) > r.y + r.height)
    c.cut.push_back({cell.row, cell.col});

  float first_baseline;
  switch (overflows ? model::VAlign::Top : align.v) {
    case model::VAlign::Top:
      first_baseline = r.y + 2 * s + 0.8f * size;
      break;
    case model::VAlign::Center:
    case model::VAlign::Justify:
    case model::VAlign::Distributed:
      // Centres the stack of lines, then goes to the middle of the first line and 0.33 of the size
      // down to its baseline. One line of 12 at size 10 in a cell 30 high gives 9 + 6 + 3.3 =
      // 18.3.
      first_baseline = r.y + (r.height - float(n) * line_height) / 2 + line_height / 2 + 0.33f * size;
      break;
    default:
      // Counted up from the bottom, so the last line rests just above the padding and earlier ones
      // stack over it.
      first_baseline = r.y + r.height - 2 * s - 0.22f * size - float(n - 1) * line_height;
      break;
  }

  // The first printed line decides the direction for the whole cell, so all its lines share one
  // alignment.
  const HClass hclass = horizontal_class(align.h, value, lines.empty() ? std::string_view() : lines[0]);
  const bool anchor = cell.merge.has_value();
  float across = 0;
  if (align.h == model::HAlign::CenterAcross && !anchor && !wrap && rotation == 0)
    across = centre_across_extension(c, cell.row, cell.col);
  float left_ext = 0, right_ext = 0;
  // Text may run into empty neighbours; numbers, merged cells, wrapped text and upright rotations
  // stay within their own cell. Text already widened by centring across is not extended again.
  if (!value.is_number() && !anchor && !wrap && rotation != 90 && rotation != -90 && across == 0 &&
      tw + 4 * s + indent > r.width) {
    // A text 80 wide with padding 3 in a cell 48 wide needs 35 more. Left and right alignment look
    // for all of it on one side, centred text for 17.5 on each.
    const float needed = tw + 4 * s + indent - r.width;
    if (hclass == HClass::Right) {
      left_ext = overflow_extent(c.block, c.merges, cell.row, cell.col, -1, needed);
    } else if (hclass == HClass::Center) {
      left_ext = overflow_extent(c.block, c.merges, cell.row, cell.col, -1, needed / 2);
      right_ext = overflow_extent(c.block, c.merges, cell.row, cell.col, +1, needed / 2);
    } else {
      right_ext = overflow_extent(c.block, c.merges, cell.row, cell.col, +1, needed);
    }
  }

  // Extensions are measured on the sheet and may pass the block's edge, so the clip is held inside
  // the block to keep text out of headings and neighbouring blocks.
  const float block_left = c.block.col_edges.front(), block_right = c.block.col_edges.back();
  const float clip_left = std::max(r.x - left_ext, block_left);
  const float clip_right = std::min(r.x + r.width + across + right_ext, block_right);
  // The start is not held to the cell: a right-aligned or centred line wider than its cell begins
  // left of it, and the clip decides how much shows.
  auto line_x = [&](float lw) {
    if (hclass == HClass::Right) return r.x + r.width - 2 * s - lw - indent;
    if (hclass == HClass::Center) return r.x + (r.width + across - lw) / 2;
    return r.x + 2 * s + indent;
  };
  // Most cells hold one line that lies well inside its clip: drawing it
  // unclipped puts the same marks on the page with a third of the bytes.
  bool needs_clip = true;
  if (rotation == 0 && lines.size() == 1) {
    const float x = line_x(tw);
    // The line is taken to reach from one size above its baseline to 0.3 of the size below. That
    // lower margin also takes in a double underline, whose second line sits at 0.24.
    needs_clip = !(x >= clip_left && x + tw <= clip_right && first_baseline - size >= r.y &&
                   first_baseline + 0.3f * size <= r.y + r.height);
  }
  if (needs_clip) {
    // Paired with the restore at the end of the function, so no path in between may return early.
    pdf::pdf_save_state(c.page);
    pdf::pdf_clip_rect(c.page, clip_left, r.y, std::max(clip_right - clip_left, 0.0f), r.height);
  }

  if (rotation == 0) {
    for (size_t i = 0; i < lines.size(); ++i) {
      const float baseline = first_baseline + float(i) * line_height;
      // Lines wholly above or below the cell are clipped away in any case, and skipping them keeps
      // long texts from filling the page's content.
      if (baseline < r.y - line_height || baseline - size > r.y + r.height) continue;
      // A justified line but a paragraph's last reaches across the text area.
      const float natural = lines.size() == 1 ? tw : measure(lines[i], size);
      // Stretching applies only to a line narrower than the text area; a wider one keeps its
      // natural width and is never squeezed.
      const bool stretched = printed.justified[i] && natural < available;
      const float lw = stretched ? available : natural;
      const float x = line_x(lw);
      // The last argument is the width to fill, with 0 for natural spacing. Decorations use the
      // same lw, so an underline spans the stretched line.
      pdf::pdf_text(c.page, x, baseline, size, face, color, std::string_view(lines[i]), 0,
                    stretched ? lw : 0);
      draw_text_decorations(c, font, x, baseline, lw, size, color);
    }
  } else if (rotation == 255) {
    // Stacked text runs down one column, so the lines are joined without a break between them. It
    // is decoded to code points first, because each one is placed on its own.
    std::u32string joined;
    for (const auto& l : lines) joined += pdf::utf8_to_u32(l);
    if (joined.size() > 500) joined.resize(500);
    float baseline = r.y + 2 * s + 0.8f * size;
    for (size_t i = 0; i < joined.size(); ++i, baseline += line_height) {
      // The first character is drawn however low the cell is; later ones stop once they are more
      // than a line below it.
      if (i > 0 && baseline > r.y + r.height + line_height) break;
      const std::u32string_view ch(&joined[i], 1);
      const float cw = pdf::face_text_width(c.fonts, face, size, ch);
      pdf::pdf_text(c.page, r.x + (r.width - cw) / 2, baseline, size, face, color, ch);
    }
  } else {
    // The value is read as a signed 16-bit number, so 65491 counts as -45, and is then held to a
    // quarter turn either way.
    const float degrees = std::clamp(float(int16_t(rotation)), -90.0f, 90.0f);
    const float angle = degrees * 3.14159265f / 180.0f;
    float x0 = r.x + 2 * s;
    // Turning text upwards swings its ascent to the left, so the start moves right by as much: 0.8
    // of the size at 90 degrees.
    if (degrees > 0) x0 += std::sin(angle) * 0.8f * size;
    // Rising text starts at the bottom of the cell and falling text at the top, so each runs into
    // the cell.
    const float baseline = degrees > 0 ? r.y + r.height - 2 * s : r.y + 2 * s + 0.8f * size;
    for (size_t i = 0; i < lines.size(); ++i) {
      // Lines follow each other sideways. Rising text puts its first line leftmost and falling
      // text rightmost: with three lines at -90 degrees the first stands two line heights to the
      // right of the last.
      const float x = degrees > 0 ? x0 + line_height * float(i) : x0 + line_height * float(n - 1 - i);
      // The writer turns positive angles clockwise; these rise to the right.
      pdf::pdf_text(c.page, x, baseline, size, face, color, std::string_view(lines[i]), -angle);
    }
  }
  if (needs_clip) pdf::pdf_restore_state(c.page);
}

void draw_headings(BlockContext& c, float x0, float y0, const SheetPagination& p, bool column_headings,
                   bool row_headings) {
  const float s = c.s;
  const float lw = gridline_width(c.block.scale);
  const float size = std::max(float(c.block.scale), 0.1f) * 9;
  const PageBlock& b = c.block;
  if (column_headings) {
    const float h = p.heading_height * s;
    for (uint32_t col = b.first_col; col <= b.last_col; ++col) {
      // The edges are indexed from the block's first column and hold one more entry than there are
      // columns, so the + 1 is valid for the last one too.
      const float left = b.col_edges[col - b.first_col], width = b.col_edges[col - b.first_col + 1] - left;
      // A column without width, such as a hidden one, gets no heading, so the letters skip it.
      if (width <= 0) continue;
      pdf::pdf_fill_rect(c.page, left, y0, width, h, pdf_color(kHeadingFill));
      pdf::pdf_stroke_rect(c.page, left, y0, width, h, lw, pdf_color(kHeadingLine));
      const std::string letters = core::column_letters(col);
      const float tw = pdf::face_text_width(c.fonts, 0, size, std::string_view(letters));
      pdf::pdf_text(c.page, left + (width - tw) / 2, y0 + h / 2 + 0.35f * size, size, 0,
                    pdf_color(kHeadingText), std::string_view(letters));
    }
  }
  if (row_headings) {
    const float w = p.heading_width * s;
    for (uint32_t row = b.first_row; row <= b.last_row; ++row) {
      const float top = b.row_edges[row - b.first_row], height = b.row_edges[row - b.first_row + 1] - top;
      if (height <= 0) continue;
      pdf::pdf_fill_rect(c.page, x0, top, w, height, pdf_color(kHeadingFill));
      pdf::pdf_stroke_rect(c.page, x0, top, w, height, lw, pdf_color(kHeadingLine));
      // Rows are zero-based inside and numbered from 1 on paper; the sum is taken in 64 bits so it
      // cannot wrap.
      const std::string number = std::to_string(uint64_t(row) + 1);
      const float tw = pdf::face_text_width(c.fonts, 0, size, std::string_view(number));
      pdf::pdf_text(c.page, x0 + (w - tw) / 2, top + height / 2 + 0.35f * size, size, 0,
                    pdf_color(kHeadingText), std::string_view(number));
    }
  }
}

// Sizes and margins are used as they stand, without the page scale, so headers look the same on a
// shrunken sheet.
void draw_header_footer(pdf::PdfPage& page, pdf::FontRegistry& fonts, const SheetPagination& p,
                        const std::string& text, const HeaderFooterContext& ctx, bool header) {
  if (text.empty()) return;
  const PrintedHeaderFooter parsed = parse_header_footer_runs(text, ctx);
  const std::pair<const PrintedSection*, int> sections[] = {
      {&parsed.left, -1}, {&parsed.center, 0}, {&parsed.right, 1}};
  for (auto [section, where] : sections) {
    // A section of nothing but spaces and line breaks draws nothing.
    const auto first = section->text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) continue;
    const float size = std::clamp(section->size.value_or(10.0f), 1.0f, 72.0f);
    // Face index within the first family: bold adds 1 and italic 2.
    const int face = int(section->italic) * 2 + int(section->bold);
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
      size_t nl = section->text.find('\n', start);
      // Empty lines are kept, so a line break at the end still takes up a line and lifts a footer
      // by one.
      lines.push_back(section->text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
    const size_t n = lines.size();
    for (size_t i = 0; i < n; ++i) {
      // A header grows downwards from its margin and a footer upwards from its own. For a two-line
      // footer at size 10 the last baseline is 2.2 above the margin and the first 12 higher.
      const float baseline =
          header ? p.margin_header + 0.8f * size + float(i) * 1.2f * size
                 : p.page_height - p.margin_footer - 0.22f * size - float(n - 1 - i) * 1.2f * size;
      const float w = pdf::face_text_width(fonts, face, size, std::string_view(lines[i]));
      const float x = where < 0    ? p.margin_left
                      : where == 0 ? (p.page_width - w) / 2
                                   : p.page_width - p.margin_right - w;
      pdf::pdf_text(page, x, baseline, size, face, 0, std::string_view(lines[i]));
    }
  }
}

void draw_cell_picture(BlockContext& c, const std::vector<uint8_t>& bytes, const PageRect& r) {
  const float s = c.s;
  const float ix = r.x + 2 * s, iy = r.y + 2 * s, iw = r.width - 4 * s, ih = r.height - 4 * s;
  // The negated tests turn away NaN as well as cells too small for the padding.
  if (!(iw > 0) || !(ih > 0) || bytes.size() > (16u << 20)) return;
  auto size = image::image_dimensions(bytes);
  if (!size || size->width < 1 || size->height < 1 || size->width > 8192 || size->height > 8192 ||
      uint64_t(size->width) * size->height > 16'000'000)
    return;
  // Enlarging is asked for here, so a small picture is scaled up to its cell.
  auto pixels = picture_for_box(bytes, iw, ih, true, 16'000'000, 64ull << 20);
  if (!pixels) return;
  // The drawn size comes from the picture's own dimensions and not the resampled ones, whose
  // rounding could distort it. A 100 by 50 picture in a space of 60 by 60 has k 0.6, so it is
  // drawn 60 by 30 with 15 free above and below.
  const float k = std::min(iw / float(size->width), ih / float(size->height));
  const float dw = float(size->width) * k, dh = float(size->height) * k;
  pdf::pdf_place_image(c.page, ix + (iw - dw) / 2, iy + (ih - dh) / 2, dw, dh, std::move(pixels));
}

// Returns one edge more than there are lines: columns 3 to 5 give four, beginning with `start`.
// `first` must not be greater than `last`.
std::vector<float> line_edges(const model::Sheet& sheet, bool rows, uint32_t first, uint32_t last,
                              float start, float s) {
  std::vector<float> edges;
  edges.reserve(size_t(last - first) + 2);
  // The position is summed as a double and rounded for each edge, so errors do not build up along
  // a long block.
  double at = start;
  edges.push_back(float(at));
  const model::LineMap& lines = rows ? *sheet.rows : *sheet.cols;
  const double def = rows ? sheet.default_row_height : sheet.default_col_width;
  // The stored lines are walked in step with k, so the map is searched once; a line without an
  // entry takes the default size.
  auto it = lines.lower_bound(first);
  for (uint64_t k = first; k <= last; ++k) {
    while (it != lines.end() && it->first < k) ++it;
    const double size =
        it != lines.end() && it->first == k ? model::line_effective_size(it->second, def) : def;
    at += size * s;
    edges.push_back(float(at));
  }
  return edges;
}

}  // namespace

// Adds up empty neighbours in one direction until the needed width is reached. The last column
// counts in full, so 35 needed beside an empty 48-point column gives 48; a value or merge right
// next to the cell gives 0.
float overflow_extent(const PageBlock& block, std::span<const core::RangeRef> merges, uint32_t row,
                      uint32_t col, int direction, float needed) {
  if (!block.sheet) return 0;
  const model::Sheet& sheet = *block.sheet;
  const double s = block.points_per_pixel;
  double sum = 0;
  // A signed 64-bit counter lets a walk to the left step below column 0 and end.
  for (int64_t k = int64_t(col) + direction; k >= 0 && k <= kLastColumn; k += direction) {
    const uint32_t c = uint32_t(k);
    if (position_has_value(sheet, row, c) || in_any(merges, row, c)) break;
    sum += (model::is_column_hidden(sheet, c) ? 0.0 : double(model::column_width(sheet, c))) * s;
    if (sum > 20000 || sum >= needed) break;
  }
  return float(sum);
}

std::vector<core::CellRef> render_page_cells(pdf::PdfPage& page, const PageBlock& block, bool gridlines,
                                             cf::CfEvalCache* cache) {
  // Two edges on each axis are the least that enclose a cell, and front() and back() below depend
  // on them.
  if (!block.sheet || !block.workbook || block.col_edges.size() < 2 || block.row_edges.size() < 2) return {};
  const float x0 = block.col_edges.front(), y0 = block.row_edges.front();
  const float W = block.col_edges.back() - x0, H = block.row_edges.back() - y0;
  // Also leaves for a NaN size, and for a block whose rows or columns are all hidden.
  if (!(W > 0) || !(H > 0)) return {};
  BlockContext c{page,
                 block,
                 *block.workbook,
                 *block.sheet,
                 *block.workbook->theme,
                 *page.fonts,
                 {},
                 float(block.points_per_pixel)};
  // Unlike the cell list, this holds each merge that meets the block, also those with nothing to
  // show, since text must not run into them either.
  c.merges = page_cell_context(block).merges;
  const std::vector<CellPaint> cells = page_cells_to_draw(block, cache);

  pdf::pdf_save_state(page);
  pdf::pdf_clip_rect(page, x0, y0, W, H);
  const float grid_w = gridline_width(block.scale);
  const uint32_t grid_color = pdf_color(kGridColor);
  // Gridlines go down first so that fills and merged areas cover them.
  if (gridlines) {
    for (float x : block.col_edges) pdf::pdf_line(page, x, y0, x, y0 + H, grid_w, grid_color);
    for (float y : block.row_edges) pdf::pdf_line(page, x0, y, x0 + W, y, grid_w, grid_color);
  }
  auto rect_of = [&](const CellPaint& cell) {
    return block_range_rect(
        block, cell.merge ? *cell.merge : core::RangeRef{{cell.row, cell.col}, {cell.row, cell.col}});
  };
  // Kept parallel to `cells`: the three passes use the same index for both lists.
  std::vector<PageRect> rects;
  rects.reserve(cells.size());
  for (const CellPaint& cell : cells) rects.push_back(rect_of(cell));

  for (size_t i = 0; i < cells.size(); ++i) {
    const CellPaint& cell = cells[i];
    const PageRect& r = rects[i];
    if (r.width <= 0 || r.height <= 0) continue;
    if (cell.fill) {
      pdf::pdf_fill_rect(page, r.x, r.y, r.width, r.height, pdf_color(*cell.fill));
      // The fill hides the gridlines around the merge as well as those inside it, so its outline
      // is drawn again.
      if (cell.merge && gridlines)
        pdf::pdf_stroke_rect(page, r.x, r.y, r.width, r.height, grid_w, grid_color);
    } else if (cell.merge && gridlines) {
      // White covers the gridlines that cross the merged area, leaving it to look like one cell.
      pdf::pdf_fill_rect(page, r.x, r.y, r.width, r.height, pdf_color(0xFFFFFF));
      pdf::pdf_stroke_rect(page, r.x, r.y, r.width, r.height, grid_w, grid_color);
    }
    if (cell.conditional && cell.conditional->data_bar) {
      // The bar's length is a share of the cell less 1.5 pixels on each side: in a cell 48 wide at
      // 0.75 a length of 0.5 gives (48 - 2.25) / 2 = 22.875 points.
      const float f = std::clamp(cell.conditional->data_bar->length, 0.0f, 1.0f);
      const float s = c.s;
      pdf::pdf_fill_rect(page, r.x + 1.5f * s, r.y + 1.5f * s, std::max((r.width - 3 * s) * f, 0.0f),
                         std::max(r.height - 3 * s, 0.0f), pdf_color(cell.conditional->data_bar->color));
    }
    if (cell.conditional && cell.conditional->icon)
      draw_icon(c, *cell.conditional->icon, r.x, r.y, r.width, r.height);
  }

  // Borders on the block's outer edges reach past it (a double bottom line
  // lies one unit below the last row): only they get the wider clip.
  pdf::pdf_restore_state(page);
  pdf::pdf_save_state(page);
  const float reach = border_line_reach(c.s);
  pdf::pdf_clip_rect(page, x0 - reach, y0 - reach, W + 2 * reach, H + 2 * reach);
  // Borders wait until all fills are down, otherwise the next cell's fill would cover half of a
  // shared edge.
  for (size_t i = 0; i < cells.size(); ++i) {
    const CellPaint& cell = cells[i];
    const PageRect& r = rects[i];
    if (r.width <= 0 || r.height <= 0) continue;
    const model::Borders& b = cell.style.borders;
    model::BorderLine right = b.right, bottom = b.bottom;
    // The anchor supplies the top and left lines of a merge, but its right line belongs to the
    // cell in the top-right corner and its bottom line to the one in the bottom-left.
    if (cell.merge) {
      right =
          numfmt::effective_style(c.wb, c.sheet, cell.merge->start.row, cell.merge->end.col).borders.right;
      bottom =
          numfmt::effective_style(c.wb, c.sheet, cell.merge->end.row, cell.merge->start.col).borders.bottom;
    }
    const float s = c.s;
    // A double edge's gap shows the cell's background, as on screen.
    const uint32_t background = cell.fill ? cell.fill->packed() : 0xFFFFFF;
    auto edge = [&](const model::BorderLine& line, float ax, float ay, float bx, float by) {
      draw_border_line_pdf(page, line.color, line.style, c.theme, ax, ay, bx, by, s, background);
    };
    const float x = r.x, y = r.y, w = r.width, h = r.height;
    edge(b.top, x, y, x + w, y);
    edge(bottom, x, y + h, x + w, y + h);
    edge(b.left, x, y, x, y + h);
    edge(right, x + w, y, x + w, y + h);
    edge(b.diag_down, x, y, x + w, y + h);
    edge(b.diag_up, x, y + h, x + w, y);
  }
  // Contents go back to the narrow clip, so text cannot reach into the margin the borders were
  // allowed.
  pdf::pdf_restore_state(page);
  pdf::pdf_save_state(page);
  pdf::pdf_clip_rect(page, x0, y0, W, H);

  // Text comes last because it may run over neighbouring cells, whose fills and borders would
  // otherwise cover it.
  for (size_t i = 0; i < cells.size(); ++i) {
    const CellPaint& cell = cells[i];
    const PageRect& r = rects[i];
    if (r.width <= 0 || r.height <= 0) continue;
    if (auto pic = c.sheet.cell_pictures->find({cell.row, cell.col}); pic != c.sheet.cell_pictures->end()) {
      // A picture hides the cell's text, also when it cannot be drawn.
      if (pic->second) draw_cell_picture(c, pic->second->data, r);
      continue;
    }
    const core::Value value = model::cell_value(c.sheet, cell.row, cell.col);
    // A cell kept for its fill, border or format alone has nothing to write.
    if (value.is_empty()) continue;
    draw_cell_text(c, cell, r, value);
  }
  pdf::pdf_restore_state(page);
  return std::move(c.cut);
}

RenderResult render_sheets_pdf(const model::Workbook& wb, std::span<const SheetPagination> sheets,
                               const RenderOptions& options) {
  RenderResult result;
  RenderedPdf out;
  pdf::PdfDocument doc(options.fonts);
  doc.title = wb.props.title.empty() ? options.display_name : wb.props.title;
  doc.author = wb.props.author;
  // Counted before any page is made, so an oversized job is refused at once; the headers and
  // footers use the same total.
  size_t total = 0;
  for (const auto& p : sheets) total += p.page_list.size();
  if (total > kMaxPrintPages) {
    result.error =
        "The print job would have more than 2000 pages. Set a print area or fit the sheet to fewer pages.";
    return result;
  }
  const auto [date_text, time_text] = header_footer_date_time(wb);
  // Runs on across the sheets and is not restarted for each one.
  size_t page_number = 0;
  size_t content_bytes = 0;
  for (const SheetPagination& p : sheets) {
    const model::Sheet* sheet = model::sheet_at(wb, p.sheet_index);
    if (!sheet) continue;
    // Made only for sheets with conditional formats; the others pass a null cache to the cell
    // code.
    std::optional<cf::CfEvalCache> cache;
    if (!sheet->cond_formats.empty()) cache.emplace();
    // Lives as long as one sheet, whose pages share the pictures in it.
    PictureCache pictures;
    // At full scale a sheet pixel is 0.75 points, which is 96 pixels to the inch.
    const float s = p.scale * 0.75f;
    // Margins that use up the paper still leave 36 points, so the centring below works with a
    // positive size.
    const float printable_w = std::max(p.page_width - p.margin_left - p.margin_right, 36.0f);
    const float printable_h = std::max(p.page_height - p.margin_top - p.margin_bottom, 36.0f);
    for (size_t index = 0; index < p.page_list.size(); ++index) {
      ++page_number;
      const auto [row_band, col_band] = p.page_list[index];
      const LineBand rows = p.row_ranges[row_band], cols = p.column_ranges[col_band];
      std::vector<LineBand> row_segments, col_segments;
      // Titles repeat only as far as they lie above the page's own rows. With titles in rows 0 to
      // 4, a page starting at row 3 repeats 0 to 2 and a page starting at row 0 repeats none, so
      // no row prints twice on a page.
      if (p.title_rows && rows.first > p.title_rows->first)
        row_segments.emplace_back(p.title_rows->first, std::min(p.title_rows->second, rows.first - 1));
      row_segments.push_back(rows);
      if (p.title_columns && cols.first > p.title_columns->first)
        col_segments.emplace_back(p.title_columns->first, std::min(p.title_columns->second, cols.first - 1));
      col_segments.push_back(cols);
      // Measured in sheet pixels, with headings and repeated titles included, so that everything
      // printed is centred as one piece.
      double content_w = p.heading_width, content_h = p.heading_height;
      for (auto [a, b] : col_segments) content_w += columns_total_width(*sheet, a, b);
      for (auto [a, b] : row_segments) content_h += rows_total_height(*sheet, a, b);
      // Content wider than the printable area starts at the margin and is not shifted off to the
      // left.
      const float off_x =
          p.settings.center_h ? std::max((printable_w - float(content_w) * s) * 0.5f, 0.0f) : 0;
      const float off_y =
          p.settings.center_v ? std::max((printable_h - float(content_h) * s) * 0.5f, 0.0f) : 0;

      pdf::PdfPage& page = pdf::pdf_add_page(doc, p.page_width, p.page_height);
      const float x0 = p.margin_left + off_x, y0 = p.margin_top + off_y;
      const float cells_x = x0 + p.heading_width * s;
      float y = y0 + p.heading_height * s;
      PageBlock main_block;
      // One or two row segments by one or two column segments make up to four blocks, drawn from
      // the top left; the last one holds the page's own cells.
      for (size_t ri = 0; ri < row_segments.size(); ++ri) {
        float x = cells_x;
        float seg_h = 0;
        for (size_t ci = 0; ci < col_segments.size(); ++ci) {
          PageBlock block;
          block.workbook = &wb;
          block.sheet = sheet;
          block.sheet_index = p.sheet_index;
          block.first_row = row_segments[ri].first, block.last_row = row_segments[ri].second;
          block.first_col = col_segments[ci].first, block.last_col = col_segments[ci].second;
          block.col_edges = line_edges(*sheet, false, block.first_col, block.last_col, x, s);
          block.row_edges = line_edges(*sheet, true, block.first_row, block.last_row, y, s);
          block.points_per_pixel = s;
          block.scale = p.scale;
          // Cut cells are all counted, but names are kept only up to kNamedCutCells. A cell in a
          // repeated title is counted on each page that cuts it.
          for (const core::CellRef& ref :
               render_page_cells(page, block, p.settings.gridlines, cache ? &*cache : nullptr))
            if (++out.cut_cell_count <= kNamedCutCells)
              out.cut_cells.push_back(sheet->name + "!" + core::cell_ref_text(ref));
          if (p.settings.headings) {
            BlockContext c{page, block, wb, *sheet, *wb.theme, *doc.fonts, {}, s};
            // Column headings stand only above the first row segment and row headings only beside
            // the first column segment, each covering that block's own lines.
            draw_headings(c, x0, y0, p, ri == 0, ci == 0);
          }
          // The next block starts on this one's stored edge, so no gap can open between them.
          x = block.col_edges.back();
          seg_h = block.row_edges.back() - y;
          // The block is moved from, so this has to come after its edges have been read for x and
          // seg_h.
          if (ri + 1 == row_segments.size() && ci + 1 == col_segments.size()) main_block = std::move(block);
        }
        y += seg_h;
      }
      // Objects over the page's own cells, cut at its edges.
      pdf::pdf_save_state(page);
      pdf::pdf_clip_rect(page, main_block.col_edges.front(), main_block.row_edges.front(),
                         main_block.col_edges.back() - main_block.col_edges.front(),
                         main_block.row_edges.back() - main_block.row_edges.front());
      draw_page_objects(page, main_block, pictures);
      pdf::pdf_restore_state(page);
      // The corner where both kinds of heading meet belongs to no block, so it is filled here once
      // per page.
      if (p.settings.headings) {
        pdf::pdf_fill_rect(page, x0, y0, p.heading_width * s, p.heading_height * s, pdf_color(kHeadingFill));
        pdf::pdf_stroke_rect(page, x0, y0, p.heading_width * s, p.heading_height * s, 0.3f,
                             pdf_color(kHeadingLine));
      }

      HeaderFooterContext ctx{sheet->name, options.display_name, options.path,   date_text,
                              time_text,   int64_t(page_number), uint64_t(total)};
      const model::PrintSettings& ps = p.settings;
      // The first page is counted within the sheet, but odd and even follow the number in the
      // whole job. A sheet starting at page 4 uses its first-page header there, if it has one set
      // apart, and the odd one on page 5.
      const bool first = index == 0 && ps.different_first;
      const bool even = !first && ps.different_odd_even && page_number % 2 == 0;
      const std::string& header = first ? ps.first_header : even ? ps.even_header : ps.header;
      const std::string& footer = first ? ps.first_footer : even ? ps.even_footer : ps.footer;
      draw_header_footer(page, *doc.fonts, p, header, ctx, true);
      draw_header_footer(page, *doc.fonts, p, footer, ctx, false);

      // Checked after the page's last drawing call, so it takes in cells, objects and headers
      // alike.
      if (page.content_overflowed) {
        result.error =
            "Page " + std::to_string(page_number) +
            " of the print job would hold more than 64 MiB of drawing. Set a print area or fit the sheet "
            "to fewer pages.";
        return result;
      }
      // This running sum covers the pages' drawing content only, and the job stops at the page
      // that passes the limit.
      content_bytes += page.content.size();
      if (content_bytes > kMaxPdfBytes) {
        result.error =
            "The print job would be larger than 1 GiB. Set a print area or fit the sheet to fewer pages.";
        return result;
      }
    }
  }
  out.pages = page_number;
  // Must be read before pdf_finish, which takes the document over.
  out.missing_chars = pdf::pdf_missing_chars(doc);
  out.bytes = pdf::pdf_finish(std::move(doc));
  result.pdf = std::move(out);
  return result;
}

}  // namespace page_layout
