/*
 * Splits a sheet's printable range into page-sized bands of rows and columns, and pairs those
 * bands into an ordered page list. Page setup comes first: paper, margins, print range, titles,
 * headings and scale are settled, and the band cutter then reads them all. Line sizes are in
 * pixels and paper in points, with 0.75 points to a pixel at full scale. When a fit is asked for,
 * the scale is estimated from total sizes and the cutting is repeated at smaller scales until the
 * page counts match. Across several sheets one page cap is shared, and a truncated flag reports
 * anything dropped.
 */
#include "page_layout/pagination.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "model/chart.h"
#include "model/drawing.h"
#include "model/sheet_cells.h"
#include "model/sheet_geometry.h"

namespace page_layout {
namespace {

// Zero-based, so the line counts are one higher; the calls to line_at_offset add that one.
constexpr uint32_t kLastRow = 1048575;
constexpr uint32_t kLastCol = 16383;

struct PaperEntry {
  const char* name;
  float width, height;
};
// Sizes in points. Names are stored in the form paper_size_points reduces its input to: lower
// case, with no spaces, hyphens or underscores. An entry written any other way would never match.
constexpr PaperEntry kPapers[] = {
    {"letter", 612, 792},      {"usletter", 612, 792},    {"legal", 612, 1008},     {"uslegal", 612, 1008},
    {"a4", 595.28f, 841.89f},  {"a3", 841.89f, 1190.55f}, {"a5", 419.53f, 595.28f}, {"b5", 498.9f, 708.66f},
    {"b4", 708.66f, 1000.63f}, {"tabloid", 792, 1224},    {"11x17", 792, 1224},     {"ledger", 1224, 792},
    {"executive", 522, 756}};

// Inches to points, held to 0 to 20 inches. The finite test has to come before the clamp, because
// NaN passes through std::clamp unchanged; such a margin becomes half an inch, 36 points.
float margin_points(float inches) {
  if (!std::isfinite(inches)) inches = 0.5f;
  return std::clamp(inches, 0.0f, 20.0f) * 72.0f;
}

// Scales two opposite margins by one factor so that 72 points stay between them, keeping their
// proportion. With an extent of 612 and margins of 400 each, the factor is 540 / 800 = 0.675, so
// each becomes 270 and 72 points remain.
void shrink_pair(float extent, float& a, float& b) {
  if (extent - a - b >= 72) return;
  const float factor = std::max(extent - 72, 0.0f) / std::max(a + b, 1.0f);
  a *= factor;
  b *= factor;
}

// Cuts a range covering whole rows or columns to the used range; a used
// range that ends before the start leaves only the start cell.
core::RangeRef cut_to_used(const model::Sheet& sheet, core::RangeRef range) {
  const bool whole_cols = range.start.row == 0 && range.end.row == kLastRow;
  const bool whole_rows = range.start.col == 0 && range.end.col == kLastCol;
  if (!whole_cols && !whole_rows) return range;
  auto used = model::used_range(sheet);
  if (!used || used->end.row < range.start.row || used->end.col < range.start.col)
    return {range.start, range.start};
  // Both ends are cut even when just one direction was whole: columns A:C over a used range of
  // A1:B20 become A1:B20. The start is left where the caller put it.
  range.end.row = std::min(range.end.row, used->end.row);
  range.end.col = std::min(range.end.col, used->end.col);
  return range;
}

// Accepts the pair in either order and drops a band that begins past the sheet. At most 500 lines
// are kept, which bounds the prefix sums page_bands builds from them. The sum is taken in 64 bits
// so that a large first line can't wrap.
std::optional<LineBand> title_band(const std::optional<std::pair<uint32_t, uint32_t>>& titles,
                                   uint32_t bound) {
  if (!titles) return std::nullopt;
  const uint32_t first = std::min(titles->first, titles->second);
  if (first > bound) return std::nullopt;
  const uint64_t last =
      std::min<uint64_t>({std::max(titles->first, titles->second), uint64_t(first) + 499, bound});
  return LineBand{first, uint32_t(last)};
}

// Sums line sizes over [first, last] from the line map's entries only, so the
// cost follows the lines with settings, not the range's length.
double sum_line_sizes(const model::LineMap& lines, double default_size, uint32_t first, uint32_t last) {
  if (last < first) return 0;
  // Starts as if all lines had the default size, then adds each entry's difference. Ten lines of
  // 20 with one set to 50 give 200 + 30 = 230.
  double total = double(last - first + 1) * default_size;
  for (auto it = lines.lower_bound(first); it != lines.end() && it->first <= last; ++it)
    total += model::line_effective_size(it->second, default_size) - default_size;
  return total;
}

// What page_bands needs for one direction, so rows and columns share the same code. The usable
// extent is already free of margins and headings but not of repeated titles, since those depend on
// where a page starts. A break value is the index of the line that opens a new page.
struct AxisPass {
  const model::LineMap* lines;
  double default_size;
  uint32_t first, last;
  double usable;  // pixels
  std::optional<LineBand> titles;
  std::vector<uint32_t> breaks;  // sorted
};

// One direction of the page breaks: bands of lines that fit the usable
// extent, each less the repeated titles it carries.
std::vector<LineBand> page_bands(const AxisPass& axis, size_t limit, bool& truncated) {
  std::vector<LineBand> out;
  if (limit == 0) {
    truncated = true;
    return out;
  }
  // Title sizes by page start: prefix sums over the title lines.
  std::vector<double> title_prefix;
  if (axis.titles) {
    title_prefix.push_back(0);
    for (uint32_t t = axis.titles->first; t <= axis.titles->second; ++t) {
      const model::LineInfo* info = axis.lines->find(t);
      title_prefix.push_back(title_prefix.back() + (info
                                                        ? model::line_effective_size(*info, axis.default_size)
                                                        : axis.default_size));
    }
  }
  auto title_size = [&](uint32_t start) -> double {
    if (!axis.titles || axis.titles->first >= start) return 0;
    const uint32_t end = std::min(start - 1, axis.titles->second);
    return title_prefix[end - axis.titles->first + 1];
  };
  // Large titles or headings can use up the whole page; the floor of one pixel keeps the extent
  // positive, and the page then takes one line of normal size.
  auto avail_for = [&](uint32_t start) { return std::max(axis.usable - title_size(start), 1.0); };

  auto entry = axis.lines->lower_bound(axis.first);
  // The cursor moves forward only, so this must be called with rising line numbers. That makes the
  // whole walk a single pass over the line map.
  auto size_of = [&](uint32_t j) {
    while (entry != axis.lines->end() && entry->first < j) ++entry;
    if (entry != axis.lines->end() && entry->first == j)
      return model::line_effective_size(entry->second, axis.default_size);
    return axis.default_size;
  };
  // A break at or before the first line is skipped, since that line opens a page anyway.
  auto next_break = std::upper_bound(axis.breaks.begin(), axis.breaks.end(), axis.first);

  uint32_t start = axis.first;
  double running = 0, avail = avail_for(start);
  // The counter is 64 bits wide so that the loop ends even if the last line is the largest 32-bit
  // value.
  for (uint64_t j = axis.first; j <= axis.last; ++j) {
    const double h = size_of(uint32_t(j));
    // The first line of a band is taken without a size check. A line taller or wider than the page
    // therefore gets a band of its own, and no band is empty.
    if (j != start) {
      while (next_break != axis.breaks.end() && *next_break < j) ++next_break;
      const bool manual = next_break != axis.breaks.end() && *next_break == j;
      // The 0.01 tolerance keeps rounding in the summed sizes from pushing a line that exactly
      // fits onto the next page.
      if (manual || running + h > avail + 0.01) {
        if (out.size() + 1 == limit) {
          // The last allowed band would hold the rest: stop short instead.
          out.emplace_back(start, uint32_t(j - 1));
          truncated = true;
          return out;
        }
        out.emplace_back(start, uint32_t(j - 1));
        start = uint32_t(j);
        running = 0;
        avail = avail_for(start);
      }
    }
    running += h;
  }
  out.emplace_back(start, axis.last);
  return out;
}

// Orders pages down the rows first, then across: with three row bands and two column bands, the
// fourth page is row band 0 of column band 1. The limit is tested before each page is added, so a
// list that exactly fills it is not marked truncated. The flag is only raised here, and
// refresh_page_list sets its starting value.
void fill_pages(SheetPagination& p, size_t limit) {
  p.page_list.clear();
  for (size_t c = 0; c < p.column_ranges.size(); ++c)
    for (size_t r = 0; r < p.row_ranges.size(); ++r) {
      if (p.page_list.size() >= limit) {
        p.truncated = true;
        return;
      }
      p.page_list.emplace_back(r, c);
    }
}

}  // namespace

double rows_total_height(const model::Sheet& sheet, uint32_t first, uint32_t last) {
  return sum_line_sizes(*sheet.rows, sheet.default_row_height, first, last);
}

double columns_total_width(const model::Sheet& sheet, uint32_t first, uint32_t last) {
  return sum_line_sizes(*sheet.cols, sheet.default_col_width, first, last);
}

// Ignores ASCII case, spaces, hyphens and underscores, so "US Letter" finds usletter. An unknown
// name gives nullopt and leaves the fallback to the caller.
std::optional<std::pair<float, float>> paper_size_points(std::string_view name) {
  std::string key;
  for (char c : name) {
    if (c == ' ' || c == '-' || c == '_') continue;
    key += (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
  }
  for (const PaperEntry& e : kPapers)
    if (key == e.name) return std::pair{e.width, e.height};
  return std::nullopt;
}

// A set print area wins outright, and drawings outside it don't widen it. Otherwise the used range
// grows to take in charts, images, shapes and sparklines; nullopt means the sheet has none of
// these and no used cells.
std::optional<core::RangeRef> print_extent(const model::Sheet& sheet) {
  if (sheet.print.print_area) return cut_to_used(sheet, *sheet.print.print_area);
  std::optional<core::RangeRef> extent = model::used_range(sheet);
  auto add = [&](const core::RangeRef& r) {
    if (!extent) {
      extent = r;
      return;
    }
    extent->start.row = std::min(extent->start.row, r.start.row);
    extent->start.col = std::min(extent->start.col, r.start.col);
    extent->end.row = std::max(extent->end.row, r.end.row);
    extent->end.col = std::max(extent->end.col, r.end.col);
  };
  auto add_anchor = [&](const model::Anchor& a) {
    const double right = model::column_left(sheet, a.cell.col) + a.dx + std::max(a.width, 0.0f);
    const double bottom = model::row_top(sheet, a.cell.row) + a.dy + std::max(a.height, 0.0f);
    const uint32_t col = model::line_at_offset(right, sheet.default_col_width, *sheet.cols, kLastCol + 1);
    const uint32_t row = model::line_at_offset(bottom, sheet.default_row_height, *sheet.rows, kLastRow + 1);
    // A negative offset can put the far edge before the anchor cell, so the corners are ordered
    // here before they are merged.
    add({{std::min(a.cell.row, row), std::min(a.cell.col, col)},
         {std::max(a.cell.row, row), std::max(a.cell.col, col)}});
  };
  for (const auto& c : sheet.charts) add_anchor(c.anchor);
  for (const auto& i : sheet.images) add_anchor(i.anchor);
  for (const auto& s : sheet.shapes) add_anchor(s.anchor);
  // A sparkline fills a cell that usually holds nothing else.
  for (const auto& line : sheet.sparklines) add({line.cell, line.cell});
  return extent;
}

// Needs the scale, margins, print range, titles and heading sizes already set in `p`. The limit
// applies to each direction separately; fill_pages caps their product.
PageBreaks compute_page_breaks(const model::Sheet& sheet, const SheetPagination& p, size_t limit) {
  PageBreaks out;
  // Points per sheet pixel at this scale. Dividing paper space by it gives sheet pixels: 720
  // points hold 960 pixels at scale 1 and 1920 at scale 0.5. Headings are subtracted after the
  // division because they are in sheet pixels too.
  const double px = double(p.scale) * 0.75;
  AxisPass rows{
      &*sheet.rows,
      sheet.default_row_height,
      p.print_range.start.row,
      p.print_range.end.row,
      std::max(double(p.page_height) - p.margin_top - p.margin_bottom, 36.0) / px - p.heading_height,
      p.title_rows,
      {}};
  AxisPass cols{&*sheet.cols,
                sheet.default_col_width,
                p.print_range.start.col,
                p.print_range.end.col,
                std::max(double(p.page_width) - p.margin_left - p.margin_right, 36.0) / px - p.heading_width,
                p.title_columns,
                {}};
  if (p.use_manual_breaks) {
    rows.breaks = p.settings.row_breaks;
    cols.breaks = p.settings.col_breaks;
    // page_bands searches the breaks by bisection and then walks them forward, so they must be in
    // order. The settings keep their own order, as these are copies.
    std::sort(rows.breaks.begin(), rows.breaks.end());
    std::sort(cols.breaks.begin(), cols.breaks.end());
  }
  out.rows = page_bands(rows, limit, out.truncated);
  out.columns = page_bands(cols, limit, out.truncated);
  return out;
}

// Rebuilds bands, page list and truncated flag together from the current scale. Call it again
// after changing anything the breaks depend on, or the page list no longer matches.
void refresh_page_list(const model::Sheet& sheet, SheetPagination& p, bool honour_breaks) {
  p.use_manual_breaks = honour_breaks;
  PageBreaks breaks = compute_page_breaks(sheet, p, kMaxPrintPages);
  p.row_ranges = std::move(breaks.rows);
  p.column_ranges = std::move(breaks.columns);
  p.truncated = breaks.truncated;
  fill_pages(p, kMaxPrintPages);
}

std::optional<SheetPagination> paginate_sheet(const model::Workbook& wb, size_t sheet_index,
                                              const PrintArgs& args,
                                              const std::optional<core::RangeRef>& range_override) {
  const model::Sheet* sheet = model::sheet_at(wb, sheet_index);
  if (!sheet) return std::nullopt;
  SheetPagination p;
  p.settings = sheet->print;
  p.sheet_index = sheet_index;
  const auto paper = paper_size_points(p.settings.paper).value_or(std::pair{612.0f, 792.0f});
  const bool landscape = p.settings.orientation == model::Orientation::Landscape;
  p.page_width = landscape ? paper.second : paper.first;
  p.page_height = landscape ? paper.first : paper.second;

  const model::Margins& m = p.settings.margins;
  p.margin_left = margin_points(m.left);
  p.margin_right = margin_points(m.right);
  p.margin_top = margin_points(m.top);
  p.margin_bottom = margin_points(m.bottom);
  p.margin_header = margin_points(m.header);
  p.margin_footer = margin_points(m.footer);
  shrink_pair(p.page_width, p.margin_left, p.margin_right);
  shrink_pair(p.page_height, p.margin_top, p.margin_bottom);

  std::optional<core::RangeRef> range =
      range_override ? std::optional(cut_to_used(*sheet, *range_override)) : print_extent(*sheet);
  // An empty sheet still prints one cell, A1, so it yields a page rather than none.
  p.print_range = range.value_or(core::RangeRef{{0, 0}, {0, 0}});
  p.title_rows = title_band(p.settings.title_rows, kLastRow);
  p.title_columns = title_band(p.settings.title_cols, kLastCol);
  if (p.settings.headings) {
    // The width follows the longest row number to be shown, so the print range must be known
    // first. A range ending at row 1000 has four digits and gives 7 * 4 + 10 = 38 pixels.
    const uint64_t last_row_number = uint64_t(p.print_range.end.row) + 1;
    p.heading_width = float(7 * std::to_string(last_row_number).size() + 10);
    p.heading_height = std::clamp(sheet->default_row_height, 10.0f, 60.0f);
  }
  p.scale = float(std::clamp<int>(p.settings.scale, 10, 400)) / 100.0f;

  // Pages wide, then pages tall; zero leaves that direction free. A fit of zero by zero in the
  // page setup counts as no fit, so the sheet's own scale and manual breaks apply.
  std::optional<std::pair<uint16_t, uint16_t>> fit;
  switch (args.fit) {
    case FitMode::PageSetup:
      if (p.settings.fit_to && (p.settings.fit_to->first || p.settings.fit_to->second))
        fit = p.settings.fit_to;
      break;
    case FitMode::None:
      break;
    case FitMode::Sheet:
      fit = std::pair<uint16_t, uint16_t>{1, 1};
      break;
    case FitMode::Columns:
      fit = std::pair<uint16_t, uint16_t>{1, 0};
      break;
    case FitMode::Rows:
      fit = std::pair<uint16_t, uint16_t>{0, 1};
      break;
  }
  if (!fit) {
    refresh_page_list(*sheet, p, true);
    return p;
  }
  const auto [w, h] = *fit;
  const double content_w = p.heading_width + sum_line_sizes(*sheet->cols, sheet->default_col_width,
                                                            p.print_range.start.col, p.print_range.end.col);
  // Summed from the row map's entries, so a million-row range costs no more
  // than its rows with settings.
  const double content_h = p.heading_height + sum_line_sizes(*sheet->rows, sheet->default_row_height,
                                                             p.print_range.start.row, p.print_range.end.row);
  const double inf = std::numeric_limits<double>::infinity();
  // Largest scale at which the summed widths fill `w` pages. For one page with 540 usable points
  // and 1600 pixels of content, that is 540 / 1200 = 0.45. A free direction gives infinity, so the
  // min below ignores it.
  const double sw = w ? w * std::max(double(p.page_width) - p.margin_left - p.margin_right, 36.0) /
                            std::max(content_w * 0.75, 1.0)
                      : inf;
  const double sh = h ? h * std::max(double(p.page_height) - p.margin_top - p.margin_bottom, 36.0) /
                            std::max(content_h * 0.75, 1.0)
                      : inf;
  // A fit replaces the sheet's scale setting and never enlarges: small content stays at 1.
  p.scale = float(std::clamp(std::min(sw, sh), 0.1, 1.0));
  // The estimate leaves out repeated titles and the space lost where a line doesn't fit a page's
  // end, so the real cut may need more pages. Each retry shrinks the scale by 3 percent, without
  // manual breaks, since those could force extra pages at any scale.
  for (int attempt = 0; attempt < 40; ++attempt) {
    refresh_page_list(*sheet, p, false);
    if ((w == 0 || p.column_ranges.size() <= w) && (h == 0 || p.row_ranges.size() <= h)) break;
    // Leaves before the scale is lowered again, so that the bands kept are those cut at the final
    // p.scale. The requested page count may then still be exceeded.
    if (p.scale <= 0.1f || attempt == 39) break;
    p.scale = std::max(p.scale * 0.97f, 0.1f);
  }
  return p;
}

PaginatedSheets paginate_sheets(const model::Workbook& wb, const PrintArgs& args) {
  PaginatedSheets out;
  auto take = [&](SheetPagination p) {
    // Can't wrap, because each sheet's list is cut to the room left before it is added to the
    // count.
    const size_t room = kMaxPrintPages - out.page_count;
    if (p.page_list.size() > room) {
      p.page_list.resize(room);
      p.truncated = true;
    }
    out.truncated = out.truncated || p.truncated;
    out.page_count += p.page_list.size();
    out.sheets.push_back(std::move(p));
  };
  if (!args.all_sheets) {
    if (auto p = paginate_sheet(wb, wb.active_sheet, args, args.range)) take(std::move(*p));
    return out;
  }
  for (size_t i = 0; i < wb.sheets.size(); ++i) {
    const model::Sheet& sheet = *wb.sheets[i];
    if (sheet.visibility != model::Visibility::Visible) continue;
    const bool active = i == wb.active_sheet;
    // The caller's range belongs to the active sheet; other sheets use their own extent.
    const std::optional<core::RangeRef> range = active ? args.range : std::nullopt;
    // Skips sheets with nothing to print, which would otherwise each add a page holding just A1.
    // An explicit range on the active sheet prints even if it is empty.
    if (!print_extent(sheet) && !(active && range)) continue;
    // Tested after the skips, so the flag is set only when a sheet with something to print is left
    // out.
    if (out.page_count >= kMaxPrintPages) {
      out.truncated = true;
      break;
    }
    if (auto p = paginate_sheet(wb, i, args, range)) take(std::move(*p));
  }
  // With no sheet taken, the active one is paginated even if it is hidden or empty, so the result
  // has a page as long as that sheet exists.
  if (out.sheets.empty()) {
    PrintArgs plain = args;
    plain.range.reset();
    if (auto p = paginate_sheet(wb, wb.active_sheet, plain, std::nullopt)) take(std::move(*p));
  }
  return out;
}

}  // namespace page_layout
