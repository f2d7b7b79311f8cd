#pragma once

// Small packages made in memory for the package checks.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "package/zip/zip_writer.h"

namespace cli_test {

using PackageFiles = std::vector<std::pair<std::string, std::string>>;

inline std::string make_zip(const PackageFiles& files) {
  package::ZipWriter writer;
  for (const auto& [name, data] : files) {
    auto added = writer.add_entry(name, data);
    EXPECT_TRUE(added.ok()) << name;
  }
  auto bytes = writer.finish();
  EXPECT_TRUE(bytes.ok());
  return bytes.ok() ? std::move(bytes).value() : std::string();
}

inline const std::string kRelType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// A relationships part from (id, kind, target) triples; an empty kind leaves
// the Type attribute out.
struct Rel {
  std::string id;
  std::string kind;
  std::string target;
  std::string mode;  // TargetMode, left out when empty
};

inline std::string rels_xml(const std::vector<Rel>& rels) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (const Rel& rel : rels) {
    xml += "<Relationship Id=\"" + rel.id + "\"";
    if (!rel.kind.empty()) xml += " Type=\"" + kRelType + rel.kind + "\"";
    xml += " Target=\"" + rel.target + "\"";
    if (!rel.mode.empty()) xml += " TargetMode=\"" + rel.mode + "\"";
    xml += "/>";
  }
  return xml + "</Relationships>";
}

}  // namespace cli_test
