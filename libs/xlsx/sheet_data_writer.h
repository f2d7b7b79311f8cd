#pragma once

// The "sheetData" element of a worksheet part: one "row" per row that holds
// a written cell or carries settings, one "c" per written cell, streamed into
// the part's buffer. Values are normalised to what the file can hold; texts
// go to the package's shared strings; formulas carry their cached values.

#include <cstddef>
#include <map>
#include <string>

#include "core/cell_ref.h"
#include "model/sheet.h"
#include "xlsx/package_names.h"

namespace model {
struct Workbook;
}

namespace package {
class PartDeflater;
}  // namespace package

namespace xlsx {

struct PackageParts;

// What a cell shows beyond the stored cells, prepared by the worksheet
// writer before any text is written.
struct SheetOverlays {
  // Header cells of written tables -> the table's header name.
  std::map<core::CellRef, std::string> headers;
  // Cells covered by a spill and not stored with content -> the spilled value.
  model::SpilledValues spills;
};

// Appends the element. Cells written: the stored cells, the cells holding
// pictures and the overlay cells; rows written: theirs and every row entry
// with a setting. With a `deflater`, the part is handed to it as it grows,
// and `out` keeps only the text after the chunks it took.
void write_sheet_data(std::string& out, const model::Workbook& workbook, size_t sheet_index,
                      const SheetOverlays& overlays, PackageParts& package, PartDeflater* deflater = nullptr);

}  // namespace xlsx
