#pragma once

// Writes the pictures placed in cells, with the rich-value parts and the
// metadata part that the cells' "vm" numbers point into, in the shape the
// cell pictures reader follows back.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/cell.h"
#include "package/xlsx_error.h"
#include "xlsx/package_names.h"
#include "xlsx/save_package.h"

namespace xlsx {

inline constexpr size_t kMaxWrittenCellPictures = 100'000;

inline constexpr std::string_view kRichDataNamespace =
    "http://schemas.microsoft.com/office/spreadsheetml/2017/richdata";
inline constexpr std::string_view kRichValueRelNamespace =
    "http://schemas.microsoft.com/office/spreadsheetml/2022/richvaluerel";
inline constexpr std::string_view kDynamicArrayNamespace =
    "http://schemas.microsoft.com/office/spreadsheetml/2017/dynamicarray";
inline constexpr std::string_view kRichValueRelationship =
    "http://schemas.microsoft.com/office/2017/06/relationships/rdRichValue";
inline constexpr std::string_view kRichValueStructureRelationship =
    "http://schemas.microsoft.com/office/2017/06/relationships/rdRichValueStructure";
inline constexpr std::string_view kRichValueRelRelationship =
    "http://schemas.microsoft.com/office/2022/10/relationships/richValueRel";
inline constexpr std::string_view kRichValueTypesRelationship =
    "http://schemas.microsoft.com/office/2017/06/relationships/rdRichValueTypes";
inline constexpr std::string_view kRichValueContentType = "application/vnd.ms-excel.rdrichvalue+xml";
inline constexpr std::string_view kRichValueStructureContentType =
    "application/vnd.ms-excel.rdrichvaluestructure+xml";
inline constexpr std::string_view kRichValueRelContentType = "application/vnd.ms-excel.richvaluerel+xml";
inline constexpr std::string_view kRichValueTypesContentType =
    "application/vnd.ms-excel.rdrichvaluetypes+xml";
inline constexpr std::string_view kSheetMetadataContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheetMetadata+xml";

// The number (from 1) the cell's "vm" attribute takes. The same object
// always gets the same number; equal pictures held as separate objects do not.
uint32_t register_cell_picture(PackageWriter& writer, const model::CellPicturePtr& picture);

// The metadata part whose value-metadata number i + 1 names rich value
// `rich_values[i]`; with dynamic arrays, cell-metadata number 1 marks them.
std::string rich_value_metadata_xml(std::span<const uint32_t> rich_values, bool uses_dynamic_arrays);

// Adds the image, rich-value and metadata parts for every registered picture
// and empties the registration. `workbook_relationships` are the relationships
// later written for the workbook part. Fails, writing nothing usable, when a
// picture is not an accepted PNG/JPEG or the pictures are too many or too large.
XlsxStatus write_cell_pictures(PackageWriter& writer, RelationshipList& workbook_relationships);

}  // namespace xlsx
