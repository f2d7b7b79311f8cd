#pragma once

// A shape drawn as a free path, as drawing programs write one: a line and a
// curve closed into an outline, filled, with a theme style beside its own
// colours. The path is written in the form the reader keeps it.

#include <string>

#include "passthrough_fixture.h"

namespace xlsx_test {

inline constexpr const char* kFreeformPath =
    "<a:custGeom><a:avLst/><a:gdLst><a:gd name=\"g1\" fmla=\"*/ w 1 2\"/></a:gdLst><a:ahLst/><a:cxnLst/>"
    "<a:rect l=\"l\" t=\"t\" r=\"r\" b=\"b\"/><a:pathLst><a:path w=\"1000\" h=\"1000\">"
    "<a:moveTo><a:pt x=\"0\" y=\"1000\"/></a:moveTo><a:lnTo><a:pt x=\"500\" y=\"0\"/></a:lnTo>"
    "<a:cubicBezTo><a:pt x=\"700\" y=\"200\"/><a:pt x=\"900\" y=\"600\"/><a:pt x=\"1000\" y=\"1000\"/>"
    "</a:cubicBezTo><a:close/></a:path></a:pathLst></a:custGeom>";

inline constexpr const char* kFreeformStyle =
    "<xdr:style><a:lnRef idx=\"2\"><a:schemeClr val=\"accent1\"><a:shade val=\"50000\"/></a:schemeClr>"
    "</a:lnRef><a:fillRef idx=\"1\"><a:schemeClr val=\"accent1\"/></a:fillRef><a:effectRef idx=\"0\">"
    "<a:schemeClr val=\"accent1\"/></a:effectRef><a:fontRef idx=\"minor\"><a:schemeClr val=\"lt1\"/>"
    "</a:fontRef></xdr:style>";

// An "xdr:sp" whose shape properties are the size, `geometry`, and a fill
// and outline; 192 by 100 pixels.
inline std::string freeform_sp(const std::string& geometry = kFreeformPath) {
  return std::string(
             "<xdr:sp macro=\"\" textlink=\"\"><xdr:nvSpPr><xdr:cNvPr id=\"2\" name=\"Freeform 1\"/>"
             "<xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
             "<a:ext cx=\"1828800\" cy=\"952500\"/></a:xfrm>") +
         geometry +
         "<a:solidFill><a:srgbClr val=\"4472C4\"/></a:solidFill><a:ln w=\"12700\"><a:solidFill>"
         "<a:srgbClr val=\"2F528F\"/></a:solidFill></a:ln></xdr:spPr>" +
         kFreeformStyle + "</xdr:sp>";
}

// A one-sheet package whose sheet "Data" shows `object` from B2 to D6 (at
// the default 64 by 20 pixel cells, the shape's own size).
inline TypedPackage freeform_package(const std::string& object = freeform_sp()) {
  TypedPackage pkg;
  pkg.set("xl/worksheets/sheet1.xml",
          std::string("<worksheet xmlns=\"") + kMainNs +
              "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
              "<sheetData/><drawing r:id=\"rId1\"/></worksheet>",
          kWorksheetType);
  pkg.set("xl/worksheets/_rels/sheet1.xml.rels", rels_of({{"rId1", "drawing", "../drawings/drawing1.xml"}}));
  pkg.set("xl/drawings/drawing1.xml",
          "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\""
          " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><xdr:twoCellAnchor>"
          "<xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>1</xdr:row><xdr:rowOff>0"
          "</xdr:rowOff></xdr:from><xdr:to><xdr:col>4</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>6</xdr:row>"
          "<xdr:rowOff>0</xdr:rowOff></xdr:to>" +
              object + "<xdr:clientData/></xdr:twoCellAnchor></xdr:wsDr>",
          kDrawingType);
  return pkg;
}

}  // namespace xlsx_test
