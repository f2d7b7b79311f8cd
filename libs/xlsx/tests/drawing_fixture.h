#pragma once

// Drawing parts as files give them: anchors of a sheet's drawing, and a
// package whose pictures come without a content type, as some producers
// write them, so that the drawing cannot be kept as it is although the model
// reads its pictures.

#include <string>

#include "passthrough_fixture.h"

namespace xlsx_test {

inline constexpr const char* kXdrNs = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";

// A PNG signature and filler: the bytes of a picture part.
inline const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(2000, '\x07');

// A picture of the model, in an anchor of its own, behind relationship rId2.
inline constexpr const char* kPlainPicture =
    "<xdr:pic><xdr:blipFill><a:blip r:embed=\"rId2\"/></xdr:blipFill></xdr:pic>";

inline std::string anchor(int col, int row, int col2, int row2, const std::string& body,
                          const std::string& edit_as = "") {
  return "<xdr:twoCellAnchor" + (edit_as.empty() ? std::string() : " editAs=\"" + edit_as + "\"") +
         "><xdr:from><xdr:col>" + std::to_string(col) + "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>" +
         std::to_string(row) + "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>" +
         std::to_string(col2) + "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>" + std::to_string(row2) +
         "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>" + body + "<xdr:clientData/></xdr:twoCellAnchor>";
}

inline std::string drawing_xml(const std::string& anchors) {
  return std::string(
             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<xdr:wsDr xmlns:xdr=\"") +
         kXdrNs + "\" xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" xmlns:r=\"" + kRelNs +
         "\">" + anchors + "</xdr:wsDr>";
}

// Sheet "Data" with one cell and a drawing of `anchors`, whose rId2 is
// xl/media/image1.png, a part the package gives no content type.
inline TypedPackage untyped_picture_package(const std::string& anchors) {
  TypedPackage pkg;
  pkg.set("xl/worksheets/sheet1.xml",
          std::string("<worksheet xmlns=\"") + kMainNs + "\" xmlns:r=\"" + kRelNs +
              "\"><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>"
              "<drawing r:id=\"rId7\"/></worksheet>",
          kWorksheetType);
  pkg.set("xl/worksheets/_rels/sheet1.xml.rels", rels_of({{"rId7", "drawing", "../drawings/drawing1.xml"}}));
  pkg.set("xl/drawings/drawing1.xml", drawing_xml(anchors), kDrawingType);
  pkg.set("xl/drawings/_rels/drawing1.xml.rels", rels_of({{"rId2", "image", "../media/image1.png"}}));
  pkg.set("xl/media/image1.png", kPng);
  return pkg;
}

}  // namespace xlsx_test
