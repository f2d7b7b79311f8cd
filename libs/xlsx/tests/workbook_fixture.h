#pragma once

// Small XLSX packages written part by part for import tests. A fixture
// starts with the root relationships, a workbook part, its relationships and
// a styles part; tests replace or drop parts to show one fault at a time.

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "xlsx/save_package.h"

namespace xlsx_test {

inline constexpr const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

struct RelSpec {
  std::string id;
  std::string type;  // short type ("worksheet") or a full URI
  std::string target;
};

inline std::string rels_xml(const std::vector<RelSpec>& rels) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (const RelSpec& r : rels) {
    std::string uri =
        r.type.find("://") == std::string::npos ? package::relationship_type_uri(r.type) : r.type;
    out += "<Relationship Id=\"" + r.id + "\" Type=\"" + uri + "\" Target=\"" + r.target + "\"/>";
  }
  return out + "</Relationships>";
}

// "<workbook ...>" + body + "</workbook>".
inline std::string workbook_xml(const std::string& body) {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<workbook xmlns=\"") +
         kMainNs + "\" xmlns:r=\"" + kRelNs + "\">" + body + "</workbook>";
}

inline std::string empty_worksheet_xml() {
  return std::string("<worksheet xmlns=\"") + kMainNs + "\"><sheetData/></worksheet>";
}

struct PackageSpec {
  std::map<std::string, std::optional<std::string>> parts;

  PackageSpec() {
    parts["_rels/.rels"] = rels_xml({{"rId1", "officeDocument", "xl/workbook.xml"}});
    parts["xl/workbook.xml"] = workbook_xml("<sheets/>");
    parts["xl/_rels/workbook.xml.rels"] = rels_xml({{"rId9", "styles", "styles.xml"}});
    parts["xl/styles.xml"] = std::string("<styleSheet xmlns=\"") + kMainNs + "\"/>";
  }
  PackageSpec& set(const std::string& name, std::string bytes) {
    parts[name] = std::move(bytes);
    return *this;
  }
  PackageSpec& drop(const std::string& name) {
    parts.erase(name);
    return *this;
  }
  std::string zip() const {
    xlsx::PackageWriter writer;
    for (const auto& [name, bytes] : parts)
      if (bytes) xlsx::add_part(writer, name, std::nullopt, *bytes);
    auto written = package::write_package(std::move(writer));
    return written.ok() ? std::move(written).value() : std::string();
  }
};

}  // namespace xlsx_test
