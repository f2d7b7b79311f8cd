/*
 * Builds small xlsx packages in memory as zip bytes, so that a test can state the parts, content
 * types and relationships it needs. A TypedPackage starts as a workbook with one empty worksheet;
 * sheets() replaces the workbook part together with its relationships, set() adds or replaces a
 * single part, and zip() turns the collected maps into bytes. Relationship parts are plain entries
 * in the same map, with their XML made by rels_of().
 */
#pragma once

// Packages with content the model does not represent, for the capture and
// write-back tests: every part carries the content type a real file gives it,
// and relationships may be external.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "package/zip/zip_writer.h"
#include "workbook_fixture.h"
#include "xlsx/save_package.h"

namespace xlsx_test {

inline constexpr const char* kVmlType = "application/vnd.openxmlformats-officedocument.vmlDrawing";
inline constexpr const char* kWorksheetType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
inline constexpr const char* kItemPropsType =
    "application/vnd.openxmlformats-officedocument.customXmlProperties+xml";
inline constexpr const char* kExternalLinkType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.externalLink+xml";
inline constexpr const char* kChartsheetType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.chartsheet+xml";
inline constexpr const char* kDrawingType = "application/vnd.openxmlformats-officedocument.drawing+xml";
inline constexpr const char* kChartType = "application/vnd.openxmlformats-officedocument.drawingml.chart+xml";
inline constexpr const char* kCtrlPropType = "application/vnd.ms-excel.controlproperties+xml";
inline constexpr const char* kPrinterType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.printerSettings";

struct Rel {
  std::string id;
  std::string type;  // short office-document type or a full URI
  std::string target;
  bool external = false;
};

// A type that holds "://" is written as it stands; a short one such as "chart" is first expanded
// by relationship_type_uri. Values are joined in without XML escaping, so ids, types and targets
// must already be fit for an attribute.
inline std::string rels_of(const std::vector<Rel>& rels) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (const Rel& r : rels) {
    std::string uri =
        r.type.find("://") == std::string::npos ? package::relationship_type_uri(r.type) : r.type;
    out += "<Relationship Id=\"" + r.id + "\" Type=\"" + uri + "\" Target=\"" + r.target + "\"" +
           (r.external ? " TargetMode=\"External\"" : "") + "/>";
  }
  return out + "</Relationships>";
}

struct TypedPackage {
  std::map<std::string, std::string> parts;
  std::map<std::string, std::string> overrides;  // part name -> content type
  // When false, zip() leaves out [Content_Types].xml, and the overrides have no effect.
  bool content_types = true;

  TypedPackage() {
    parts["_rels/.rels"] = rels_of({{"rId1", "officeDocument", "xl/workbook.xml"}});
    parts["xl/styles.xml"] = std::string("<styleSheet xmlns=\"") + kMainNs + "\"/>";
    sheets("<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/>",
           {{"rId1", "worksheet", "worksheets/sheet1.xml"}});
    set("xl/worksheets/sheet1.xml", empty_worksheet_xml(), kWorksheetType);
  }
  // Leaving out the type keeps an override set earlier: sheet1.xml replaced without a type is
  // still declared as a worksheet.
  TypedPackage& set(const std::string& name, std::string bytes,
                    std::optional<std::string> type = std::nullopt) {
    parts[name] = std::move(bytes);
    if (type) overrides[name] = *type;
    return *this;
  }
  // The workbook's sheet entries and its relationships (the styles part is added).
  TypedPackage& sheets(const std::string& entries, std::vector<Rel> rels, const std::string& more = "") {
    parts["xl/workbook.xml"] = workbook_xml("<sheets>" + entries + "</sheets>" + more);
    // The list is taken by value, so the caller's own copy is not changed. The id has no number,
    // which keeps it apart from ids of the form rId1 that callers pass.
    rels.push_back({"rIdStyles", "styles", "styles.xml"});
    parts["xl/_rels/workbook.xml.rels"] = rels_of(rels);
    return *this;
  }
  std::string zip() const {
    package::ZipWriter zip;
    if (content_types) {
      std::string types =
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Types "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" "
          "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Default Extension=\"vml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.vmlDrawing\"/>";
      // A part without an override falls back on the default for its extension, so
      // customXml/item1.xml is declared as plain application/xml.
      for (const auto& [name, type] : overrides)
        types += "<Override PartName=\"/" + name + "\" ContentType=\"" + type + "\"/>";
      types += "</Types>";
      (void)zip.add_entry("[Content_Types].xml", types);
    }
    // The map is sorted by name, so the entries come in the same order whatever the order of the
    // set() calls.
    for (const auto& [name, bytes] : parts) (void)zip.add_entry(name, bytes);
    auto done = zip.finish();
    return done.ok() ? std::move(done).value() : std::string();
  }
};

}  // namespace xlsx_test
