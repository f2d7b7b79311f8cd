/*
 * Builds a grid of paper pages for a sheet, then answers positions and hit tests over it.
 * paper_layout_for_sheet paginates once and stores page bands, line offsets and sizes in a
 * PaperLayout; the other functions read only that struct. In both directions page i begins at gap
 * + i * (page size + gap), with its lines after the start margin. line_start maps a line to a
 * position by that rule and line_at maps a position back.
 */
#include "page_layout/paper_layout.h"

#include <algorithm>
#include <cmath>

namespace page_layout {
namespace {

// Counts, so the last valid indices are 1048575 and 16383.
constexpr uint32_t kRowCount = 1048576;
constexpr uint32_t kColCount = 16384;

// Floors v into 0..n-1: with n = 3, 2.7 and 9 both give 2, and -0.4 gives 0. NaN and an empty list
// also give 0, so a caller must check for emptiness before indexing. The limit is applied before
// the cast because converting an out-of-range double is undefined.
uint64_t clampidx(double v, size_t n) {
  if (n == 0 || std::isnan(v)) return 0;
  const double f = std::floor(v);
  if (f <= 0) return 0;
  return uint64_t(std::min(f, double(n - 1)));
}

// One direction of the grid. It holds references into a PaperLayout, so it must not outlive it.
struct Axis {
  const std::vector<LineBand>& pages;
  const model::LineOffsetTable& offsets;
  double page_size, margin_start, margin_end;
};

std::pair<double, double> line_start(const Axis& a, double gap, uint32_t line) {
  size_t page = 0;
  uint32_t first = 0;
  if (!a.pages.empty()) {
    auto it = std::lower_bound(a.pages.begin(), a.pages.end(), line,
                               [](const LineBand& band, uint32_t l) { return band.second < l; });
    page = std::min<size_t>(size_t(it - a.pages.begin()), a.pages.size() - 1);
    first = a.pages[page].first;
  }
  const double within = model::offset_in_table(a.offsets, line) - model::offset_in_table(a.offsets, first);
  return {a.margin_start + (double(page) * (a.page_size + gap) + gap) + within, within};
}

uint32_t line_at(const Axis& a, double gap, double pos) {
  if (a.pages.empty()) return 0;
  // Half a gap is taken off so that the space between two pages is split at its middle, each half
  // going to the nearer page.
  const uint64_t page = clampidx((pos - gap / 2) / (a.page_size + gap), a.pages.size());
  const auto [first, last] = a.pages[page];
  const double rel = pos - (gap + (a.page_size + gap) * double(page)) - a.margin_start;
  if (rel <= 0) return first;
  // From page pixels to pixels from the sheet's first line, the measure the offset table uses.
  const double t = rel + model::offset_in_table(a.offsets, first);
  const auto& entries = a.offsets.entries;
  // Entry k - 1 is the last one starting at or before t; k = 0 means t lies before them all.
  const size_t k =
      size_t(std::upper_bound(entries.begin(), entries.end(), t,
                              [](double v, const model::LineOffsetTable::Entry& e) { return v < e.top; }) -
             entries.begin());
  // At least 1, so that count - 1 cannot wrap around.
  const uint32_t count = std::max<uint32_t>(a.offsets.line_count, 1);
  uint64_t line;
  if (k > 0 && t < entries[k - 1].top + entries[k - 1].size) {
    line = std::min<uint64_t>(entries[k - 1].index, count - 1);
  } else {
    const uint64_t base_index = k > 0 ? uint64_t(entries[k - 1].index) + 1 : 0;
    const double base_offset = k > 0 ? entries[k - 1].top + entries[k - 1].size : 0;
    if (a.offsets.default_size > 0) {
      const double steps = std::floor((t - base_offset) / a.offsets.default_size);
      line = std::min<uint64_t>(base_index + uint64_t(std::max(steps, 0.0)), count - 1);
    } else {
      line = std::min<uint64_t>(base_index, count - 1);
    }
  }
  // A point in the end margin or below a short page stays on this page's last line instead of
  // running into the next page's.
  return uint32_t(std::clamp<uint64_t>(line, first, last));
}

bool in_print(const PaperLayout& l, uint64_t pr, uint64_t pc) {
  return l.print_first_page_row <= pr && pr <= l.print_last_page_row && l.print_first_page_col <= pc &&
         pc <= l.print_last_page_col;
}

}  // namespace

std::optional<PaperLayout> paper_layout_for_sheet(const model::Workbook& wb, size_t sheet_index,
                                                  uint32_t min_last_row, uint32_t min_last_col) {
  const model::Sheet* sheet = model::sheet_at(wb, sheet_index);
  if (!sheet) return std::nullopt;
  auto p = paginate_sheet(wb, sheet_index, PrintArgs{}, std::nullopt);
  if (!p) return std::nullopt;
  PaperLayout l;
  // The bands are computed over a copy whose range starts at the first cell and is widened, so the
  // grid also covers cells that do not print. p keeps the real printed range for printed_pages
  // below.
  SheetPagination wide = *p;
  wide.print_range = {{0, 0},
                      {std::min<uint32_t>(std::max(min_last_row, p->print_range.end.row), kRowCount - 1),
                       std::min<uint32_t>(std::max(min_last_col, p->print_range.end.col), kColCount - 1)}};
  PageBreaks breaks = compute_page_breaks(*sheet, wide, kRowCount);
  l.row_pages = std::move(breaks.rows);
  l.col_pages = std::move(breaks.columns);
  // The lower bound keeps the divisions by s finite; l.scale still stores the scale as paginated.
  const double s = std::clamp(double(p->scale), 0.1, 4.0);
  // Cells keep their sheet pixel size, so the paper is resized instead: 612 points are 816 pixels
  // at scale 1 and 1632 at scale 0.5.
  auto px = [&](float points) { return double(points) / 0.75 / s; };
  l.page_width = px(p->page_width);
  l.page_height = px(p->page_height);
  l.margin_left = px(p->margin_left);
  l.margin_right = px(p->margin_right);
  l.margin_top = px(p->margin_top);
  l.margin_bottom = px(p->margin_bottom);
  l.margin_header = px(p->margin_header);
  l.margin_footer = px(p->margin_footer);
  l.gap = 14 / s;
  l.paper_width = p->page_width;
  l.paper_height = p->page_height;
  l.scale = p->scale;
  auto printed_pages = [](const std::vector<LineBand>& pages, uint32_t first, uint32_t last, uint64_t& lo,
                          uint64_t& hi) {
    lo = 0;
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i].second >= first) {
        lo = i;
        break;
      }
    hi = lo;
    for (size_t i = pages.size(); i-- > 0;)
      if (pages[i].first <= last) {
        hi = std::max<uint64_t>(i, lo);
        break;
      }
  };
  printed_pages(l.row_pages, p->print_range.start.row, p->print_range.end.row, l.print_first_page_row,
                l.print_last_page_row);
  printed_pages(l.col_pages, p->print_range.start.col, p->print_range.end.col, l.print_first_page_col,
                l.print_last_page_col);
  l.reaches_last_row = !l.row_pages.empty() && l.row_pages.back().second >= kRowCount - 1;
  l.reaches_last_col = !l.col_pages.empty() && l.col_pages.back().second >= kColCount - 1;
  // The tables span the whole sheet, not just the bands, so lines beyond the grid can be measured
  // too.
  l.row_offsets = model::line_offset_table(*sheet->rows, sheet->default_row_height, kRowCount);
  l.col_offsets = model::line_offset_table(*sheet->cols, sheet->default_col_width, kColCount);
  return l;
}

std::pair<double, double> paper_column_left(const PaperLayout& l, uint32_t col) {
  return line_start({l.col_pages, l.col_offsets, l.page_width, l.margin_left, l.margin_right}, l.gap, col);
}

std::pair<double, double> paper_row_top(const PaperLayout& l, uint32_t row) {
  return line_start({l.row_pages, l.row_offsets, l.page_height, l.margin_top, l.margin_bottom}, l.gap, row);
}

// Every x yields a column, even in a margin or gap; cell_at_point tells whether the point is
// really on cells.
uint32_t col_at_x(const PaperLayout& l, double x) {
  return line_at({l.col_pages, l.col_offsets, l.page_width, l.margin_left, l.margin_right}, l.gap, x);
}

uint32_t row_at_y(const PaperLayout& l, double y) {
  return line_at({l.row_pages, l.row_offsets, l.page_height, l.margin_top, l.margin_bottom}, l.gap, y);
}

bool cell_at_point(const PaperLayout& l, double x, double y) {
  if (l.col_pages.empty() || l.row_pages.empty()) return false;
  const uint64_t pc = clampidx((x - l.gap / 2) / (l.gap + l.page_width), l.col_pages.size());
  const uint64_t pr = clampidx((y - l.gap / 2) / (l.gap + l.page_height), l.row_pages.size());
  const double left = double(pc) * (l.gap + l.page_width) + l.gap;
  const double top = double(pr) * (l.gap + l.page_height) + l.gap;
  // Written as a negation so that NaN coordinates fail too. The far edges are exclusive.
  if (!(left <= x && x < left + l.page_width && top <= y && y < top + l.page_height)) return false;
  if (y < top + l.margin_top || x < left + l.margin_left) return false;
  const auto [c0, c1] = l.col_pages[pc];
  const auto [r0, r1] = l.row_pages[pr];
  // The offset of line c1 + 1 is the far edge of the last column. The smaller bound wins: a short
  // page ends at its cells, an overfull one at the end margin.
  const double cells_right =
      left + l.margin_left +
      (model::offset_in_table(l.col_offsets, c1 + 1) - model::offset_in_table(l.col_offsets, c0));
  const double area_right =
      left + l.margin_left + std::max(l.page_width - l.margin_left - l.margin_right, 1.0);
  if (!(x < std::min(cells_right, area_right))) return false;
  const double cells_bottom =
      top + l.margin_top +
      (model::offset_in_table(l.row_offsets, r1 + 1) - model::offset_in_table(l.row_offsets, r0));
  const double area_bottom =
      top + l.margin_top + std::max(l.page_height - l.margin_top - l.margin_bottom, 1.0);
  return y < std::min(cells_bottom, area_bottom);
}

// The page indices are filled in even on a miss, so callers must look at the band first.
HeaderFooterHit page_header_footer_hit(const PaperLayout& l, double x, double y) {
  HeaderFooterHit hit;
  hit.page_row = clampidx((y - l.gap / 2) / (l.gap + l.page_height), l.row_pages.size());
  hit.page_col = clampidx((x - l.gap / 2) / (l.gap + l.page_width), l.col_pages.size());
  const double left = double(hit.page_col) * (l.gap + l.page_width) + l.gap;
  const double top = double(hit.page_row) * (l.gap + l.page_height) + l.gap;
  if (!(x >= left && x < left + l.page_width && top <= y && y < top + l.page_height)) return hit;
  // The header is tested first and wins where the two margins overlap.
  if (y < top + l.margin_top)
    hit.band = HeaderFooterBand::Header;
  else if (y >= top + l.page_height - l.margin_bottom)
    hit.band = HeaderFooterBand::Footer;
  else
    return hit;
  // Thirds of the width between the margins: 600 pixels make sections of 200, so 410 falls in
  // section 2. Clamping gives the side margins to the outer sections.
  hit.section = clampidx(
      (x - left - l.margin_left) / (std::max(l.page_width - l.margin_left - l.margin_right, 3.0) / 3), 3);
  return hit;
}

std::optional<std::pair<uint64_t, uint64_t>> page_number_in_print(const PaperLayout& l, uint64_t pr,
                                                                  uint64_t pc) {
  if (!in_print(l, pr, pc)) return std::nullopt;
  const uint64_t rows = l.print_last_page_row - l.print_first_page_row + 1;
  const uint64_t cols = l.print_last_page_col - l.print_first_page_col + 1;
  // Counts down a column of pages before moving across. With 3 page rows and 2 page columns, the
  // top page of the second column is 0 + 1 * 3 + 1 = 4 of 6. The in_print check above keeps the
  // subtractions from wrapping.
  return std::pair{(pr - l.print_first_page_row) + (pc - l.print_first_page_col) * rows + 1, rows * cols};
}

bool page_in_print_range(const PaperLayout& l, uint64_t pr, uint64_t pc) { return in_print(l, pr, pc); }

}  // namespace page_layout
