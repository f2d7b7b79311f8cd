/*
 * Reads the XML metadata of a package and fetches its parts for the caller. read_xlsb_metadata is
 * the one parser, and it flattens a document to the direct children of its root; the content type
 * and relationship readers both build on it. check_xlsb_content_type then works on the list that
 * read_xlsb_content_types returned, so a caller reads that first. A part that is absent is an
 * error here, kept apart from a failure to read it.
 */
#include "import/xlsb/xlsb_package.h"

#include <fmt/format.h>

#include <unordered_set>

#include "core/ascii.h"
#include "formula/char_class.h"
#include "import/xlsb/xlsb_records.h"
#include "package/xml/strict_xml_reader.h"

namespace imports {

namespace {

// Limits handed to read_part_bytes: 1 MiB for a metadata part and 512 MiB for any part fetched
// through read_xlsb_part.
constexpr uint64_t kMetadataCap = 1 << 20;
constexpr uint64_t kXlsbPartCap = uint64_t(512) << 20;
constexpr size_t kMaxMetadataDepth = 256;

constexpr std::string_view kContentTypesNs = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr std::string_view kRelationshipsNs = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view kRelationshipTypePrefixes[] = {
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/",
    "http://purl.oclc.org/ooxml/officeDocument/relationships/",
    "http://schemas.microsoft.com/office/2006/relationships/",
};

// Empty text counts as white space too.
bool only_white_space(std::string_view text) {
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

// Null when the attribute is absent. The pointer leads into e, so it holds only while e is alive
// and its attributes are unchanged.
const std::string* first_attribute(const PackageXmlElement& e, std::string_view name) {
  for (const auto& [key, value] : e.attributes)
    if (key == name) return &value;
  return nullptr;
}

package::XlsxResult<PackageXmlElement> collect(const package::StrictXmlReader& reader,
                                               std::string_view local) {
  // Takes the attributes of the element the reader stands on, so it has to run before the reader
  // moves to the next event.
  PackageXmlElement element;
  element.name = std::string(local);
  for (const auto& [name, raw] : reader.raw_attributes()) {
    // Attributes with a namespace prefix are left out, so a prefixed "Id" cannot be taken for the
    // plain one.
    if (name.find(':') != std::string_view::npos) continue;
    if (formula::first_invalid_utf8(name))
      return package::XlsxError::xml("invalid UTF-8 in an attribute name");
    std::string value;
    if (package::XlsxStatus st = package::decode_xml_chars(value, raw, true); !st) return st.error();
    element.attributes.emplace_back(std::string(name), std::move(value));
  }
  return element;
}

}  // namespace

package::XlsxResult<std::vector<PackageXmlElement>> read_xlsb_metadata(std::string_view bytes,
                                                                       std::string_view ns,
                                                                       std::string_view root) {
  package::StrictXmlReader reader(bytes);
  // Only elements directly under the root and in namespace ns are collected. Deeper ones are
  // walked just to check names and nesting.
  std::vector<PackageXmlElement> elements;
  size_t depth = 0;
  bool root_seen = false;
  for (;;) {
    package::XlsxResult<package::XmlEvent> next = reader.next();
    if (!next) return next.error();
    const package::XmlEvent& event = *next;
    switch (event.kind) {
      case package::XmlEventKind::Start:
      case package::XmlEventKind::Empty: {
        if (formula::first_invalid_utf8(event.local))
          return package::XlsxError::xml("invalid UTF-8 in an element name");
        // An element of another namespace is refused as the root but passed over as a child of it.
        const bool ours = event.bound && event.ns == ns;
        if (depth == 0) {
          // root_seen catches a second root after the first has closed, when depth is back at 0.
          if (!ours || event.local != root || root_seen) return xlsb_error("invalid package metadata root");
          root_seen = true;
        } else if (depth == 1 && ours) {
          package::XlsxResult<PackageXmlElement> element = collect(reader, event.local);
          if (!element) return element.error();
          elements.push_back(std::move(*element));
        }
        // An empty element brings no End event, so it must not raise the depth. 256 open elements
        // are allowed and the next one is refused.
        if (event.kind == package::XmlEventKind::Start && ++depth > kMaxMetadataDepth)
          return xlsb_error("package metadata is nested too deeply");
        break;
      }
      case package::XmlEventKind::End:
        // Without this check the unsigned depth would wrap round to a huge value.
        if (depth == 0) return xlsb_error("unexpected metadata end");
        --depth;
        break;
      case package::XmlEventKind::Text:
        // Text inside the root is ignored. Outside it only white space may stand, and the text is
        // decoded first so that the test sees characters, not references.
        if (depth == 0) {
          std::string text;
          if (package::XlsxStatus st = package::decode_xml_chars(text, event.raw, false); !st)
            return st.error();
          if (!only_white_space(text)) return xlsb_error("text outside package metadata");
        }
        break;
      case package::XmlEventKind::Doctype:
        return xlsb_error("DOCTYPE in package metadata is unsupported");
      case package::XmlEventKind::CData:
      case package::XmlEventKind::Other:
        break;
      case package::XmlEventKind::Eof:
        // The list is returned only if a root was seen and each opened element was closed. A root
        // with no children gives an empty list.
        if (depth != 0 || !root_seen) return xlsb_error("incomplete package metadata");
        return elements;
    }
  }
}

package::XlsxResult<std::vector<PackageXmlElement>> read_xlsb_content_types(package::Package& package) {
  package::XlsxResult<std::optional<std::string>> bytes =
      package::read_part_bytes(package, "[Content_Types].xml", kMetadataCap);
  if (!bytes) return bytes.error();
  // read_part_bytes reports an absent part as an empty result, not as an error, so it is tested
  // separately.
  if (!bytes->has_value()) return xlsb_error("missing content types");
  return read_xlsb_metadata(**bytes, kContentTypesNs, "Types");
}

package::XlsxResult<std::vector<package::Relationship>> read_xlsb_relationships(
    package::Package& package, std::string_view source_part) {
  const auto [folder, file] = package::split_part_path(source_part);
  // For "xl/workbook.bin" this is "xl/_rels/workbook.bin.rels"; for a part at the top level,
  // "a.bin", it is "_rels/a.bin.rels".
  const std::string rels_name =
      folder.empty() ? fmt::format("_rels/{}.rels", file) : fmt::format("{}/_rels/{}.rels", folder, file);
  package::XlsxResult<std::optional<std::string>> bytes =
      package::read_part_bytes(package, rels_name, kMetadataCap);
  if (!bytes) return bytes.error();
  if (!bytes->has_value()) return xlsb_error(fmt::format("missing relationships for {}", source_part));
  package::XlsxResult<std::vector<PackageXmlElement>> elements =
      read_xlsb_metadata(**bytes, kRelationshipsNs, "Relationships");
  if (!elements) return elements.error();
  std::vector<package::Relationship> out;
  std::unordered_set<std::string> ids;
  for (const PackageXmlElement& e : *elements) {
    if (e.name != "Relationship") continue;
    package::Relationship r;
    const std::string* id = first_attribute(e, "Id");
    if (!id || id->empty()) return xlsb_error("relationship has no ID");
    // IDs have to be unique within the part, since a repeated one could not be resolved to a
    // single target.
    if (!ids.insert(*id).second) return xlsb_error("duplicate relationship ID");
    r.id = *id;
    const std::string* type = first_attribute(e, "Type");
    if (!type) return xlsb_error("relationship has no type");
    // The marker stays unless a known prefix matches, so an unknown type cannot equal a short
    // name. With any of the known prefixes, a type that ends in "/worksheet" right after the
    // prefix becomes "worksheet".
    r.type = "unsupported:" + *type;
    for (std::string_view prefix : kRelationshipTypePrefixes) {
      if (type->starts_with(prefix)) {
        r.type = type->substr(prefix.size());
        break;
      }
    }
    const std::string* target = first_attribute(e, "Target");
    if (!target) return xlsb_error("relationship has no target");
    const std::string* mode = first_attribute(e, "TargetMode");
    // Without a TargetMode the target is internal.
    r.external = mode && *mode == "External";
    // An external target is kept as written; an internal one is resolved against the folder of the
    // source part.
    r.target = r.external ? *target : package::resolve_relationship_target(folder, *target);
    out.push_back(std::move(r));
  }
  return out;
}

package::XlsxStatus check_xlsb_content_type(const std::vector<PackageXmlElement>& types,
                                            std::string_view part_name, std::string_view expected) {
  // The entry that decides the type: the first Override for this very part, or else the first
  // Default for its extension.
  const PackageXmlElement* deciding = nullptr;
  // Both sides of the comparison are normalized, so different spellings of one part name can still
  // match.
  const std::string key = package::normalize_part_name(part_name);
  for (const PackageXmlElement& e : types) {
    if (e.name != "Override") continue;
    const std::string* name = first_attribute(e, "PartName");
    if (name && package::normalize_part_name(*name) == key) {
      deciding = &e;
      break;
    }
  }
  const size_t dot = part_name.rfind('.');
  // For "xl/workbook.bin" the extension is "bin", compared without regard to ASCII case. A part
  // name with no dot can only be matched by an Override.
  if (!deciding && dot != std::string_view::npos) {
    const std::string_view extension = part_name.substr(dot + 1);
    for (const PackageXmlElement& e : types) {
      if (e.name != "Default") continue;
      const std::string* ext = first_attribute(e, "Extension");
      if (ext && core::ascii_iequals(*ext, extension)) {
        deciding = &e;
        break;
      }
    }
  }
  // A deciding Override that lacks a ContentType fails the check; it does not fall back to a
  // Default. The type itself must match expected exactly, case included.
  const std::string* type = deciding ? first_attribute(*deciding, "ContentType") : nullptr;
  if (!type || *type != expected)
    return xlsb_error(fmt::format("wrong or missing content type for {}", part_name));
  return {};
}

package::XlsxResult<std::string> read_xlsb_part(package::Package& package, std::string_view part_name) {
  package::XlsxResult<std::optional<std::string>> bytes =
      package::read_part_bytes(package, part_name, kXlsbPartCap);
  if (!bytes) return bytes.error();
  if (!bytes->has_value()) return xlsb_error(fmt::format("missing part {}", part_name));
  // Moves the bytes out, since a part can be large and the local result is not needed again.
  return std::move(**bytes);
}

}  // namespace imports
