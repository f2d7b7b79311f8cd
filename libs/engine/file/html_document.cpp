/*
 * Writes one sheet as a complete web page held in a string: a fixed head with the sheet's name as
 * title, then a table row for each visible row of the used range. A helper tracks the merged areas
 * that reach the current row, and the writer moves it to a row before asking about positions
 * there. Two limits stop the work: the row count is tested before any row is written, the size
 * after each written one.
 */
#include "engine/file/html_document.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "engine/file/html_cells.h"
#include "model/sheet_cells.h"
#include "model/sheet_geometry.h"
#include "numfmt/cell_display.h"

namespace engine {
namespace {

constexpr std::string_view kHeadStart = "<!doctype html><html><head><meta charset=\"utf-8\"><title>";
constexpr std::string_view kHeadEnd =
    "</"
    "title><style>table{border-collapse:collapse;font-family:Calibri,Carlito,Arial,sans-serif;font-size:11pt}"
    "td{border:1px solid #d4d4d4;padding:2px 4px;white-space:nowrap}</style></head><body><table>";
constexpr std::string_view kTail = "</table></body></html>";

// The merged areas over the row being written, kept in the sheet's order:
// areas are added as the rows reach them and dropped once passed, so a
// sheet with many areas costs little per row.
class MergesOnRow {
 public:
  // Keeps a reference to the merge list, which must outlive this object unchanged, since both
  // index vectors point into it. Areas outside the used range are dropped here.
  MergesOnRow(const std::vector<core::RangeRef>& merges, const core::RangeRef& used) : merges_(merges) {
    for (uint32_t i = 0; i < merges.size(); ++i) {
      if (core::range_intersection(merges[i], used)) by_top_.push_back(i);
    }
    std::stable_sort(by_top_.begin(), by_top_.end(),
                     [&](uint32_t a, uint32_t b) { return merges[a].start.row < merges[b].start.row; });
  }

  // Rows must be given in ascending order: `next_` moves only forward and a dropped area does not
  // come back. An area over rows 3 to 5 enters at row 3 and is erased at row 6.
  void move_to(uint32_t row) {
    std::erase_if(active_, [&](uint32_t i) { return merges_[i].end.row < row; });
    for (; next_ < by_top_.size() && merges_[by_top_[next_]].start.row <= row; ++next_) {
      const uint32_t i = by_top_[next_];
      // Inserting at the lower bound keeps the indexes ascending, so starting_at finds the first
      // area in the sheet's order, not the one with the highest top.
      if (merges_[i].end.row >= row) active_.insert(std::lower_bound(active_.begin(), active_.end(), i), i);
    }
  }

  // Whether some area covers the position without starting there.
  bool covered(uint32_t row, uint32_t col) const {
    for (uint32_t i : active_) {
      const core::RangeRef& m = merges_[i];
      if (m.contains({row, col}) && !(m.start.row == row && m.start.col == col)) return true;
    }
    return false;
  }

  // The first area that starts at the position.
  const core::RangeRef* starting_at(uint32_t row, uint32_t col) const {
    for (uint32_t i : active_) {
      if (merges_[i].start.row == row && merges_[i].start.col == col) return &merges_[i];
    }
    return nullptr;
  }

  bool empty() const { return active_.empty(); }

 private:
  const std::vector<core::RangeRef>& merges_;
  std::vector<uint32_t> by_top_;
  size_t next_ = 0;
  std::vector<uint32_t> active_;
};

}  // namespace

Outcome<std::string> write_html_document(const model::Workbook& wb, size_t sheet_index, uint64_t max_bytes) {
  const model::Sheet* sheet = model::sheet_at(wb, sheet_index);
  if (!sheet) return std::string();

  std::string out;
  out += kHeadStart;
  append_html_escaped(out, sheet->name);
  out += kHeadEnd;

  // A sheet without a used range still gives a full page, with an empty table.
  if (const std::optional<core::RangeRef> used = model::used_range(*sheet)) {
    if (used->rows() > kHtmlDocumentMaxRows) {
      return failed_error(fmt::format(
          "the sheet is too tall for a web page ({} rows, at most {}). Save as .xlsx or CSV instead.",
          used->rows(), kHtmlDocumentMaxRows));
    }
    MergesOnRow merges(sheet->merges, *used);
    // The end is tested at the bottom of the loop, here and for columns, so that an end at the
    // largest uint32_t value cannot wrap the counter round.
    for (uint32_t row = used->start.row;; ++row) {
      merges.move_to(row);
      if (!model::is_row_hidden(*sheet, row)) {
        out += "<tr>";
        for (uint32_t col = used->start.col;; ++col) {
          const core::RangeRef* span = nullptr;
          // Covered positions write no cell at all, because the rowspan and colspan of the area's
          // first cell already fill their place.
          const bool skip = !merges.empty() && merges.covered(row, col);
          if (!skip) {
            if (!merges.empty()) span = merges.starting_at(row, col);
            out += "<td style=\"";
            append_cell_css(out, wb, *sheet, row, col);
            out += '"';
            if (span)
              fmt::format_to(std::back_inserter(out), " rowspan=\"{}\" colspan=\"{}\"", span->rows(),
                             span->cols());
            out += '>';
            append_html_escaped(out, numfmt::cell_view_text(wb, *sheet, row, col));
            out += "</td>";
          }
          if (col == used->end.col) break;
        }
        out += "</tr>";
        // The page may pass the limit by up to one row before it stops. The message counts rows
        // from 1, hence row + 1.
        if (out.size() > max_bytes) {
          return failed_error(
              fmt::format("the file is too large: the web page would be more than {} MiB (stopped at row "
                          "{}); export a smaller "
                          "range",
                          max_bytes / 1'048'576, row + 1));
        }
      }
      if (row == used->end.row) break;
    }
  }
  out += kTail;
  return out;
}

}  // namespace engine
