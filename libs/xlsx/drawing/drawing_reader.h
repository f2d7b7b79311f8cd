#pragma once

// Reads a worksheet's drawing part into the sheet's pictures and shapes.
// Anchors whose objects the model cannot hold (charts for now, groups,
// SmartArt, embedded objects, content parts) are left to the passthrough,
// which keeps them in the drawing it writes back.

#include <cstdint>
#include <optional>
#include <string_view>

#include "model/drawing.h"
#include "model/sheet.h"
#include "package/xml/xml_element.h"
#include "xlsx/import_context.h"
#include "xlsx/package_names.h"

namespace xlsx {

struct AnchorMarker {
  uint32_t row = 0;
  uint32_t col = 0;
  float col_offset = 0;  // pixels
  float row_offset = 0;
};

// A "from" or "to" element: column clamped to the sheet, offsets in pixels, never negative.
AnchorMarker read_anchor_marker(const XmlElement& marker);

// The anchor of a twoCellAnchor, oneCellAnchor or absoluteAnchor element;
// none when a cell anchor has no "from".
std::optional<model::Anchor> read_anchor(const XmlElement& anchor, const model::Sheet& sheet);

// The MIME type of a picture part, by the extension of its name.
std::string_view picture_mime(std::string_view part_name);

// Appends the drawing's pictures and shapes to the sheet, each with the next
// object id of the import, and notes in the context which anchors went into
// the model. Only size caps of the package end the import.
XlsxStatus read_drawing(ImportContext& context, std::string_view part_name, model::Sheet& sheet);

// Reads every drawing the worksheet part links to.
XlsxStatus read_sheet_drawings(ImportContext& context, const std::vector<Relationship>& sheet_relationships,
                               model::Sheet& sheet);

}  // namespace xlsx
