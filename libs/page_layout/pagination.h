#pragma once

// Pagination: a sheet and its print settings turned into pages. The page
// size after orientation, the effective margins, the printed range, the
// repeated titles, the heading sizes, the scale (fitted when asked), the
// bands of rows and columns and the pages in print order. Reads only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/cell_ref.h"
#include "model/print_settings.h"
#include "model/workbook.h"

namespace page_layout {

// Pages in one print job; more is refused rather than cut silently.
inline constexpr size_t kMaxPrintPages = 2000;

enum class FitMode : uint8_t { PageSetup, None, Sheet, Columns, Rows };

struct PrintArgs {
  std::optional<core::RangeRef> range;  // replaces the active sheet's print range
  bool all_sheets = false;
  FitMode fit = FitMode::PageSetup;
};

using LineBand = std::pair<uint32_t, uint32_t>;  // first and last line, inclusive

struct SheetPagination {
  model::PrintSettings settings;
  std::vector<LineBand> row_ranges;
  std::vector<LineBand> column_ranges;
  std::vector<std::pair<size_t, size_t>> page_list;  // (row band, column band), down then across
  size_t sheet_index = 0;
  float margin_left = 0, margin_right = 0, margin_top = 0, margin_bottom = 0;  // points
  float margin_header = 0, margin_footer = 0;
  core::RangeRef print_range;
  std::optional<LineBand> title_rows;
  std::optional<LineBand> title_columns;
  float page_width = 612, page_height = 792;  // points, orientation applied
  float scale = 1;
  float heading_width = 0, heading_height = 0;  // pixels
  bool use_manual_breaks = true;
  // The bands or pages reached a limit and the rest was left out.
  bool truncated = false;
};

// Letter, Legal, A3-A5, B4, B5, Tabloid, Ledger, Executive; names compared
// without letter case, spaces, hyphens and underscores. Portrait sizes.
std::optional<std::pair<float, float>> paper_size_points(std::string_view name);

// What a sheet prints without a given range: its print area, else its used
// range grown to hold its charts, pictures and shapes; none when empty.
std::optional<core::RangeRef> print_extent(const model::Sheet& sheet);

std::optional<SheetPagination> paginate_sheet(const model::Workbook& wb, size_t sheet_index,
                                              const PrintArgs& args,
                                              const std::optional<core::RangeRef>& range_override);

struct PageBreaks {
  std::vector<LineBand> rows;
  std::vector<LineBand> columns;
  bool truncated = false;  // a direction reached `limit` bands before its last line
};
// Exactly `limit` bands at most along each direction.
PageBreaks compute_page_breaks(const model::Sheet& sheet, const SheetPagination& pagination, size_t limit);

// Computes the bands with or without manual breaks and lists the pages.
void refresh_page_list(const model::Sheet& sheet, SheetPagination& pagination, bool honour_breaks);

struct PaginatedSheets {
  std::vector<SheetPagination> sheets;
  size_t page_count = 0;
  // More than kMaxPrintPages pages were asked for.
  bool truncated = false;
};
PaginatedSheets paginate_sheets(const model::Workbook& wb, const PrintArgs& args);

// Pixels of the lines first..last (hidden ones 0), from the lines with settings.
double rows_total_height(const model::Sheet& sheet, uint32_t first, uint32_t last);
double columns_total_width(const model::Sheet& sheet, uint32_t first, uint32_t last);

}  // namespace page_layout
