#pragma once

// Rich cell values the model does not hold (linked data types, web images
// and the like), kept from the file that was read so that a save writes them
// back: the rich-value parts go through the kept-part machinery of the
// workbook record, each cell keeps its value-metadata number, and the save
// writes a metadata part whose numbers lead to the same rich values.
//
// A number goes back only while the cell's band of 64 rows holds the same
// constants and formulas as when read (formula results aside): the model
// sees every such cell as the same #VALUE!, so an edit, sort or shift that
// moves cells cannot be told from one that leaves them, and a number put on
// the wrong cell would show another cell's value. A workbook whose model
// holds pictures in cells writes its own rich-value parts instead; the kept
// values are then saved as plain values, with a notice.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "model/band.h"
#include "model/cell_store.h"
#include "xlsx/passthrough.h"
#include "xlsx/package_names.h"
#include "xlsx/passthrough_capture.h"

namespace model {
struct Workbook;
struct Sheet;
}  // namespace model

namespace package {
class Package;
struct XmlElement;
}  // namespace package

namespace xlsx {

// A cell read with a value-metadata number the model does not hold.
struct ValueMetadataCell {
  uint32_t row = 0;
  uint32_t col = 0;
  uint32_t number = 0;
};

// Whether the relationship leads to a rich-value part.
bool is_rich_value_rel(const KeptRelationship& rel);

// Entry i: the rich value that value-metadata number i + 1 names. None when
// the part holds what a metadata part written from that list would lose
// (other metadata types, cube metadata, a record that names no rich value).
std::optional<std::vector<uint32_t>> rich_values_of_metadata(const XmlElement& metadata);

// The workbook record with the rich-value parts and the numbers' rich values
// added; the record with the rich-values notice when they cannot be kept.
PassthroughRecord keep_rich_values(PassthroughRecord record, SourceContentTypes& types, Package& package,
                                   std::string_view workbook_part, KeptNames& kept_names, NoticeList& notices);

// The sheet record with the cells (any order) and the sheet's cells as they
// are now added; numbers the workbook record does not know are left out.
PassthroughRecord with_value_metadata(PassthroughRecord record, const model::Sheet& sheet,
                                      std::span<const ValueMetadataCell> cells, size_t known_numbers);

// Whether a save writes the kept rich values: the workbook kept some and the
// model holds no picture in a cell.
bool kept_rich_values_writable(const model::Workbook& wb);

// The numbers a save writes on one sheet, asked cell by cell in row order.
class KeptValueMetadataLookup {
 public:
  explicit KeptValueMetadataLookup(const model::Sheet& sheet) : sheet_(sheet) {}
  // The cell's number, while its band holds what it was read with and, for
  // a formula, the formula still gives an error (the plain stand-in of a
  // rich result); none otherwise.
  std::optional<uint32_t> number(uint32_t row, uint32_t col, model::CellView cell);

 private:
  const model::Sheet& sheet_;
  uint32_t band_ = model::kNoBand;
  bool band_unchanged_ = false;
};

}  // namespace xlsx
