/*
 * Builds the relationship and content type XML of a package and writes its parts into a zip
 * archive. The add functions append entries to a RelationshipList through append_entry, which
 * makes the id, and relationships_xml turns the finished list into text. Content types gather in
 * PackageContents, and content_types_xml renders them. write_package runs last: it consumes the
 * contents, writes the content types first, then the sorted parts, and stops at the first entry
 * that fails.
 */
#include "package/package_writer.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/ascii.h"
#include "package/xml/xml_write.h"

namespace package {

namespace {

constexpr std::string_view kPackageXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// The id comes from the list size after the new entry is in, so the first entry gets rId1 and the
// third rId3. Ids stay unique only while nothing is removed from the list. The type must arrive
// ready for the attribute, since it is stored unchanged.
std::string append_entry(RelationshipList& list, std::string type_uri, std::string_view target,
                         bool external) {
  RelationshipEntry& e = list.entries.emplace_back();
  e.id = fmt::format("rId{}", list.entries.size());
  e.type_uri = std::move(type_uri);
  e.target = std::string(target);
  e.external = external;
  return e.id;
}

}  // namespace

// Two short types have a base of their own; any other is joined to the office document base, so
// "styles" ends in "/relationships/styles". Nothing is escaped here, so a short type must hold no
// characters that XML would need escaped.
std::string relationship_type_uri(std::string_view short_type) {
  if (short_type == "vbaProject") return std::string(kVbaProjectRelationship);
  if (short_type == "core-properties") return std::string(kCorePropertiesRelationship);
  return std::string(kOfficeDocumentRelationshipBase) + std::string(short_type);
}

std::string add_relationship(RelationshipList& list, std::string_view short_type, std::string_view target) {
  return append_entry(list, relationship_type_uri(short_type), target, false);
}

std::string add_worksheet_relationship(RelationshipList& list, std::string_view short_type,
                                       std::string_view target) {
  // Skips relationship_type_uri, so the special short types get no exception here: the office
  // document base is always used.
  return append_entry(list, std::string(kOfficeDocumentRelationshipBase) + std::string(short_type), target,
                      true);
}

// Entries hold their type ready for the attribute, as add_relationship_with_mode
// stores it: relationships_xml writes it as it stands.
std::string add_relationship_uri(RelationshipList& list, std::string_view type_uri, std::string_view target) {
  return append_entry(list, xml_escape_attr(type_uri), target, false);
}

std::string add_relationship_with_mode(RelationshipList& list, std::string_view type_uri,
                                       std::string_view target, bool external) {
  return append_entry(list, xml_escape_attr(type_uri), target, external);
}

std::string relationships_xml(const RelationshipList& list) {
  std::string out(kPackageXmlDeclaration);
  out += fmt::format("<Relationships xmlns=\"{}\">", kRelationshipsNamespace);
  for (const RelationshipEntry& e : list.entries) {
    out += "<Relationship Id=\"";
    out += e.id;
    out += "\" Type=\"";
    // Written raw because the URI may already be escaped; escaping again would turn "&amp;amp;"
    // out of "&amp;". The target is stored raw and so is escaped here.
    out += e.type_uri;
    out += "\" Target=\"";
    append_xml_escaped_attr(out, e.target);
    out += e.external ? "\" TargetMode=\"External\"/>" : "\"/>";
  }
  out += "</Relationships>";
  return out;
}

void add_default_content_type(PackageContents& contents, std::string_view extension,
                              std::string_view content_type) {
  // try_emplace leaves an existing entry alone. Keys compare byte by byte, so "xml" and "XML"
  // would be two entries.
  contents.defaults.try_emplace(std::string(extension), std::string(content_type));
}

std::string content_types_xml(const PackageContents& contents) {
  std::string out(kPackageXmlDeclaration);
  out += fmt::format("<Types xmlns=\"{}\">", kContentTypesNamespace);
  for (const auto& [extension, type] : contents.defaults) {
    out += "<Default Extension=\"";
    append_xml_escaped_attr(out, extension);
    out += "\" ContentType=\"";
    append_xml_escaped_attr(out, type);
    out += "\"/>";
  }
  for (const auto& [name, type] : contents.overrides) {
    out += "<Override PartName=\"";
    append_xml_escaped_attr(out, name);
    out += "\" ContentType=\"";
    append_xml_escaped_attr(out, type);
    out += "\"/>";
  }
  out += "</Types>";
  return out;
}

int part_order_rank(std::string_view name) {
  if (name == "_rels/.rels") return 0;
  // "docProps/" is nine characters long, so "docProps/app.xml" ranks 1 while a part named
  // "docProps" ranks 4.
  if (name.size() >= 9 && name.substr(0, 9) == "docProps/") return 1;
  if (name == "xl/workbook.xml") return 2;
  if (name == "xl/_rels/workbook.xml.rels") return 3;
  return 4;
}

bool part_order_less(std::string_view a, std::string_view b) {
  return part_order_rank(a) < part_order_rank(b);
}

XlsxStatus zip_add_entry(ZipWriter& zip, std::string_view part_name, std::string_view bytes) {
  return zip.add_entry(part_name, bytes);
}

XlsxResult<std::string> zip_finish(ZipWriter& zip) { return zip.finish(); }

XlsxResult<std::string> write_package(PackageContents&& contents) {
  ZipWriter zip;
  // Copied entries take their stored size; the others rarely grow when deflated.
  size_t expected = 0;
  // A guess for the reservation only. The name counts twice because a zip repeats it in the
  // central directory. For "xl/workbook.xml" with 1,000 bytes this adds 30 + 128 + 500 = 658.
  for (const auto& [name, bytes] : contents.parts) expected += name.size() * 2 + 128 + bytes.size() / 2;
  for (const auto& [name, stored] : contents.stored_parts) expected += stored->compressed.size();
  zip.reserve(expected);
  if (auto st = zip_add_entry(zip, "[Content_Types].xml", content_types_xml(contents)); !st) {
    return std::move(st).error();
  }
  // Stability matters: the many parts of rank 4 compare equal and must keep the order in which
  // they were added.
  std::stable_sort(contents.parts.begin(), contents.parts.end(),
                   [](const auto& a, const auto& b) { return part_order_less(a.first, b.first); });
  for (auto& [name, bytes] : contents.parts) {
    // The loop runs over the parts list, so a stored part is written only if its name is listed
    // there too. Its pointer must not be null.
    if (auto stored = contents.stored_parts.find(name); stored != contents.stored_parts.end()) {
      if (auto st = zip.add_stored_entry(name, *stored->second); !st) return std::move(st).error();
      continue;
    }
    if (auto st = zip_add_entry(zip, name, bytes); !st) return std::move(st).error();
    // Swapping with an empty string gives the memory back, where clear() could keep the capacity.
    std::string().swap(bytes);  // each part is compressed once; free it as soon as it is in
  }
  return zip_finish(zip);
}

}  // namespace package
