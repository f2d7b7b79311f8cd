#pragma once

// Drawing paginated sheets into a PDF: per page the repeated titles and the
// page's own cells (gridlines, fills, conditional data bars and icons,
// borders, text), the row and column headings, and the header and footer.

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "cf/cf_eval.h"
#include "model/workbook.h"
#include "page_layout/page_block.h"
#include "page_layout/pagination.h"
#include "pdf/pdf_document.h"

namespace page_layout {

struct RenderedPdf {
  std::string bytes;
  size_t pages = 0;
  // Characters no installed font draws: the reader shows empty boxes.
  std::u32string missing_chars;
  // How many cells' text is cut off at the cell's bottom, and the first of
  // them as Sheet!A1.
  size_t cut_cell_count = 0;
  std::vector<std::string> cut_cells;
};
inline constexpr size_t kNamedCutCells = 8;

struct RenderOptions {
  std::string display_name;  // the file name, else the document title
  std::string path;          // empty when the document has no file
  std::shared_ptr<pdf::FontRegistry> fonts = pdf::shared_font_registry();
};

// Whole documents past this size are refused, as are pages whose drawing
// would pass the writer's limit: neither is cut short silently.
inline constexpr size_t kMaxPdfBytes = size_t(1) << 30;

struct RenderResult {
  std::optional<RenderedPdf> pdf;
  std::string error;  // the reason when there is no PDF
};

RenderResult render_sheets_pdf(const model::Workbook& wb, std::span<const SheetPagination> sheets,
                               const RenderOptions& options);

// Draws one block of cells on a page; exposed for the tests. The cells whose
// lines run past the bottom of their cell.
std::vector<core::CellRef> render_page_cells(pdf::PdfPage& page, const PageBlock& block, bool gridlines,
                                             cf::CfEvalCache* cache);

// Points the text of the cell at (row, col) may run into the empty cells
// beside it in direction -1 (left) or +1 (right), for `needed` points.
float overflow_extent(const PageBlock& block, std::span<const core::RangeRef> merges, uint32_t row,
                      uint32_t col, int direction, float needed);

}  // namespace page_layout
