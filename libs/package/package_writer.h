#pragma once

// Writing an OPC package: relationship lists with their ids and type URIs,
// the parts and their content types, "[Content_Types].xml", the order of the
// archive's entries, and the archive itself.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "package/xlsx_error.h"
#include "package/zip/zip_writer.h"

namespace package {

// Namespaces and type URI bases of the published package conventions.
inline constexpr std::string_view kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr std::string_view kContentTypesNamespace =
    "http://schemas.openxmlformats.org/package/2006/content-types";
inline constexpr std::string_view kOfficeDocumentRelationshipBase =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
inline constexpr std::string_view kCorePropertiesRelationship =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
inline constexpr std::string_view kVbaProjectRelationship =
    "http://schemas.microsoft.com/office/2006/relationships/vbaProject";

struct RelationshipEntry {
  std::string id;        // "rId" + 1-based position
  std::string type_uri;  // written as it stands
  std::string target;    // before escaping
  bool external = false;
};

// The relationships of one source part; entries are only appended.
struct RelationshipList {
  std::vector<RelationshipEntry> entries;
};

// Each returns the new entry's id.
std::string add_relationship(RelationshipList& list, std::string_view short_type, std::string_view target);
// An external relationship of an office-document type ("hyperlink").
std::string add_worksheet_relationship(RelationshipList& list, std::string_view short_type,
                                       std::string_view target);
std::string add_relationship_uri(RelationshipList& list, std::string_view type_uri, std::string_view target);
// For relationships kept from a package that was read: the URI is escaped for its attribute.
std::string add_relationship_with_mode(RelationshipList& list, std::string_view type_uri,
                                       std::string_view target, bool external);
std::string relationship_type_uri(std::string_view short_type);
std::string relationships_xml(const RelationshipList& list);

// The parts of a package being written and their content types.
struct PackageContents {
  std::vector<std::pair<std::string, std::string>>
      parts;  // (name without leading '/', bytes), in order added
  std::vector<std::pair<std::string, std::string>> overrides;  // ("/" + name, content type), in order added
  std::map<std::string, std::string> defaults;                 // extension -> content type, byte order
  // Parts copied as the source archive stored them; their entry in `parts`
  // holds no bytes.
  std::unordered_map<std::string, std::shared_ptr<const StoredZipData>> stored_parts;
};

// The first registration of an extension wins.
void add_default_content_type(PackageContents& contents, std::string_view extension,
                              std::string_view content_type);
std::string content_types_xml(const PackageContents& contents);

// Archive position class of a part: "_rels/.rels" 0, "docProps/..." 1,
// "xl/workbook.xml" 2, its relationships 3, everything else 4.
int part_order_rank(std::string_view name);
bool part_order_less(std::string_view a, std::string_view b);

XlsxStatus zip_add_entry(ZipWriter& zip, std::string_view part_name, std::string_view bytes);
XlsxResult<std::string> zip_finish(ZipWriter& zip);
// "[Content_Types].xml" first, then the parts sorted stably by part_order_less.
XlsxResult<std::string> write_package(PackageContents&& contents);

}  // namespace package
