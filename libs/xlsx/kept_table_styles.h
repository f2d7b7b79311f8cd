#pragma once

// The table and pivot styles a received file defines, which the model does
// not hold: kept with the differential format each element names, so that
// a save writes them back with the formats numbered anew and the tables
// that wear them keep their look.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/style.h"

namespace package {
struct XmlElement;
}
namespace model {
struct Workbook;
}

namespace xlsx {

struct KeptTableStyleElement {
  std::string attributes;              // "type" and "size", each with a leading space
  std::optional<model::Style> format;  // the differential format it names
  friend bool operator==(const KeptTableStyleElement&, const KeptTableStyleElement&) = default;
};

struct KeptTableStyle {
  std::string attributes;  // "name", "pivot" and "table", each with a leading space
  std::vector<KeptTableStyleElement> elements;
  friend bool operator==(const KeptTableStyle&, const KeptTableStyle&) = default;
};

struct KeptTableStyles {
  std::string defaults;  // "defaultTableStyle" and "defaultPivotStyle", each with a leading space
  std::vector<KeptTableStyle> styles;
  friend bool operator==(const KeptTableStyles&, const KeptTableStyles&) = default;
};

// The styles part's "tableStyles"; `dxfs` are the part's differential
// formats, which "dxfId" indexes. None when it defines no style.
std::optional<KeptTableStyles> read_table_styles(const package::XmlElement& table_styles,
                                                 std::span<const model::Style> dxfs);

// The "tableStyles" element of a save: the workbook's kept styles with
// their formats added to `dxfs`, or the built-in defaults when it kept none.
std::string table_styles_xml(const model::Workbook& workbook, std::vector<model::Style>& dxfs);

}  // namespace xlsx
