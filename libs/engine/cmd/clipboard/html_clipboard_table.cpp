/*
 * Builds the HTML table for a copied range, or gives none when a size limit is passed.
 * write_html_clipboard_table tests the limits it can know beforehand, then walks the range row by
 * row, assembling each td in a scratch string and handing it to BoundedText. The walk ignores
 * refused writes; failure is read once, at the end. model::is_row_hidden decides both which rows
 * are left out and, through the two row helpers, where a merge's td goes and how many rows it
 * spans.
 */
#include "engine/cmd/clipboard/html_clipboard_table.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/file/html_cells.h"
#include "model/sheet_cells.h"
#include "model/sheet_geometry.h"
#include "numfmt/cell_display.h"

namespace engine {
namespace {

constexpr uint64_t kCutAboveCells = 2'000'000;
constexpr uint32_t kCutRows = 2000;
constexpr uint32_t kCutCols = 1000;

// Refuses any write that would take the text past the cap; once one is
// refused the table is abandoned.
class BoundedText {
 public:
  // Failure is sticky: after one refusal even a piece that would fit is refused, so the text never
  // continues past a gap.
  bool write(std::string_view piece) {
    if (failed_ || out_.size() + piece.size() > kHtmlClipboardMaxBytes) {
      failed_ = true;
      return false;
    }
    out_ += piece;
    return true;
  }
  bool failed() const { return failed_; }
  // Moves the text out, so it is good for one call, after failed() has been checked.
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
  bool failed_ = false;
};

// Both ends are included, and the loop stops only on reaching `to`, so `from` must not lie below
// it.
uint32_t visible_rows(const model::Sheet& sheet, uint32_t from, uint32_t to) {
  uint32_t n = 0;
  for (uint32_t r = from;; ++r) {
    n += !model::is_row_hidden(sheet, r);
    if (r == to) break;
  }
  return n;
}

// None when every row from `from` to `to` is hidden; the same order of arguments is required.
std::optional<uint32_t> first_visible_row(const model::Sheet& sheet, uint32_t from, uint32_t to) {
  for (uint32_t r = from;; ++r) {
    if (!model::is_row_hidden(sheet, r)) return r;
    if (r == to) break;
  }
  return std::nullopt;
}

void append_cell_text(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    switch (ch) {
      case '\n':
        out += "<br>";
        break;
      case '\r':
        out += "<br>";
        // A CR LF pair is one line end: "a\r\nb" becomes a<br>b, with a single break.
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        break;
      case '"':
        out += "&quot;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out.push_back(ch);
    }
  }
}

}  // namespace

std::optional<std::string> write_html_clipboard_table(const model::Workbook& wb, size_t sheet_index,
                                                      const core::RangeRef& range, size_t text_bytes) {
  core::RangeRef r = range;
  if (r.rows() * r.cols() > kCutAboveCells) {
    // Counted as the top-left block, which may reach past a narrow range:
    // such a copy never qualifies.
    r.end.row = std::min<uint32_t>(r.start.row + (kCutRows - 1), core::kLastRow);
    // Near the sheet's edge the block is narrower: a start at zero-based column 16,382 leaves two
    // columns, not 1,000.
    r.end.col = std::min<uint32_t>(r.start.col + (kCutCols - 1), core::kLastCol);
  }
  if (text_bytes > kHtmlClipboardMaxBytes) return std::nullopt;
  if (r.rows() * r.cols() > kHtmlClipboardMaxCells) return std::nullopt;
  const model::Sheet* sheet = model::sheet_at(wb, sheet_index);
  if (!sheet) return std::nullopt;

  // Only the merges that touch the range matter, in the sheet's order.
  std::vector<core::RangeRef> merges;
  for (const core::RangeRef& m : sheet->merges) {
    if (core::range_intersection(m, r)) merges.push_back(m);
  }

  BoundedText out;
  out.write(
      R"(<table style="border-collapse:collapse;font-family:Calibri,Carlito,Arial,sans-serif;font-size:11pt">)");
  std::string cell;
  for (uint32_t row = r.start.row;; ++row) {
    if (!model::is_row_hidden(*sheet, row)) {
      out.write("<tr>");
      for (uint32_t col = r.start.col;; ++col) {
        std::string span;
        bool writes = true;
        for (const core::RangeRef& m : merges) {
          if (!m.contains({row, col})) continue;
          // Never empty here: the current cell lies in both the merge and the range.
          const core::RangeRef cut = *core::range_intersection(m, r);
          const std::optional<uint32_t> top = first_visible_row(*sheet, cut.start.row, cut.end.row);
          // One cell of the merge writes the td and the others write nothing. With A1:C3 copied,
          // B2:C4 merged and row 2 hidden, the visible part is B2:C3, so B3 writes it with rowspan
          // 1 and colspan 2, and C3 is skipped.
          writes = top && *top == row && col == cut.start.col;
          if (writes) {
            span = " rowspan=\"" + std::to_string(visible_rows(*sheet, row, cut.end.row)) + "\" colspan=\"" +
                   std::to_string(cut.end.col - col + 1) + "\"";
          }
          break;
        }
        if (writes) {
          // The style attribute stays open so that append_cell_css can add to it; the quote that
          // closes it comes right after.
          cell = R"(<td style="border:1px solid #d4d4d4;padding:2px 4px;white-space:pre-wrap;)";
          append_cell_css(cell, wb, *sheet, row, col);
          cell += '"';
          cell += span;
          cell += '>';
          append_cell_text(cell, numfmt::cell_view_text(wb, *sheet, row, col));
          cell += "</td>";
          out.write(cell);
        }
        if (col == r.end.col) break;
      }
      out.write("</tr>");
    }
    if (row == r.end.row) break;
  }
  out.write("</table>");
  // A refused write leaves the table cut short, so nothing is returned rather than a part of it.
  if (out.failed()) return std::nullopt;
  return out.take();
}

}  // namespace engine
