#include "import/xlsb/xlsb_package.h"

#include <fmt/format.h>

#include <unordered_set>

#include "core/ascii.h"
#include "formula/char_class.h"
#include "import/xlsb/xlsb_records.h"
#include "xlsx/xml/strict_xml_reader.h"

namespace imports {

namespace {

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

bool only_white_space(std::string_view text) {
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

const std::string* first_attribute(const PackageXmlElement& e, std::string_view name) {
  for (const auto& [key, value] : e.attributes)
    if (key == name) return &value;
  return nullptr;
}

xlsx::XlsxResult<PackageXmlElement> collect(const xlsx::StrictXmlReader& reader, std::string_view local) {
  PackageXmlElement element;
  element.name = std::string(local);
  for (const auto& [name, raw] : reader.raw_attributes()) {
    if (name.find(':') != std::string_view::npos) continue;
    if (formula::first_invalid_utf8(name)) return xlsx::XlsxError::xml("invalid UTF-8 in an attribute name");
    std::string value;
    if (xlsx::XlsxStatus st = xlsx::decode_xml_chars(value, raw, true); !st) return st.error();
    element.attributes.emplace_back(std::string(name), std::move(value));
  }
  return element;
}

}  // namespace

xlsx::XlsxResult<std::vector<PackageXmlElement>> read_xlsb_metadata(std::string_view bytes,
                                                                    std::string_view ns,
                                                                    std::string_view root) {
  xlsx::StrictXmlReader reader(bytes);
  std::vector<PackageXmlElement> elements;
  size_t depth = 0;
  bool root_seen = false;
  for (;;) {
    xlsx::XlsxResult<xlsx::XmlEvent> next = reader.next();
    if (!next) return next.error();
    const xlsx::XmlEvent& event = *next;
    switch (event.kind) {
      case xlsx::XmlEventKind::Start:
      case xlsx::XmlEventKind::Empty: {
        if (formula::first_invalid_utf8(event.local))
          return xlsx::XlsxError::xml("invalid UTF-8 in an element name");
        const bool ours = event.bound && event.ns == ns;
        if (depth == 0) {
          if (!ours || event.local != root || root_seen) return xlsb_error("invalid package metadata root");
          root_seen = true;
        } else if (depth == 1 && ours) {
          xlsx::XlsxResult<PackageXmlElement> element = collect(reader, event.local);
          if (!element) return element.error();
          elements.push_back(std::move(*element));
        }
        if (event.kind == xlsx::XmlEventKind::Start && ++depth > kMaxMetadataDepth)
          return xlsb_error("package metadata is nested too deeply");
        break;
      }
      case xlsx::XmlEventKind::End:
        if (depth == 0) return xlsb_error("unexpected metadata end");
        --depth;
        break;
      case xlsx::XmlEventKind::Text:
        if (depth == 0) {
          std::string text;
          if (xlsx::XlsxStatus st = xlsx::decode_xml_chars(text, event.raw, false); !st) return st.error();
          if (!only_white_space(text)) return xlsb_error("text outside package metadata");
        }
        break;
      case xlsx::XmlEventKind::Doctype:
        return xlsb_error("DOCTYPE in package metadata is unsupported");
      case xlsx::XmlEventKind::CData:
      case xlsx::XmlEventKind::Other:
        break;
      case xlsx::XmlEventKind::Eof:
        if (depth != 0 || !root_seen) return xlsb_error("incomplete package metadata");
        return elements;
    }
  }
}

xlsx::XlsxResult<std::vector<PackageXmlElement>> read_xlsb_content_types(xlsx::Package& package) {
  xlsx::XlsxResult<std::optional<std::string>> bytes =
      xlsx::read_part_bytes(package, "[Content_Types].xml", kMetadataCap);
  if (!bytes) return bytes.error();
  if (!bytes->has_value()) return xlsb_error("missing content types");
  return read_xlsb_metadata(**bytes, kContentTypesNs, "Types");
}

xlsx::XlsxResult<std::vector<xlsx::Relationship>> read_xlsb_relationships(xlsx::Package& package,
                                                                          std::string_view source_part) {
  const auto [folder, file] = xlsx::split_part_path(source_part);
  const std::string rels_name =
      folder.empty() ? fmt::format("_rels/{}.rels", file) : fmt::format("{}/_rels/{}.rels", folder, file);
  xlsx::XlsxResult<std::optional<std::string>> bytes =
      xlsx::read_part_bytes(package, rels_name, kMetadataCap);
  if (!bytes) return bytes.error();
  if (!bytes->has_value()) return xlsb_error(fmt::format("missing relationships for {}", source_part));
  xlsx::XlsxResult<std::vector<PackageXmlElement>> elements =
      read_xlsb_metadata(**bytes, kRelationshipsNs, "Relationships");
  if (!elements) return elements.error();
  std::vector<xlsx::Relationship> out;
  std::unordered_set<std::string> ids;
  for (const PackageXmlElement& e : *elements) {
    if (e.name != "Relationship") continue;
    xlsx::Relationship r;
    const std::string* id = first_attribute(e, "Id");
    if (!id || id->empty()) return xlsb_error("relationship has no ID");
    if (!ids.insert(*id).second) return xlsb_error("duplicate relationship ID");
    r.id = *id;
    const std::string* type = first_attribute(e, "Type");
    if (!type) return xlsb_error("relationship has no type");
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
    r.external = mode && *mode == "External";
    r.target = r.external ? *target : xlsx::resolve_relationship_target(folder, *target);
    out.push_back(std::move(r));
  }
  return out;
}

xlsx::XlsxStatus check_xlsb_content_type(const std::vector<PackageXmlElement>& types,
                                         std::string_view part_name, std::string_view expected) {
  const PackageXmlElement* deciding = nullptr;
  const std::string key = xlsx::normalize_part_name(part_name);
  for (const PackageXmlElement& e : types) {
    if (e.name != "Override") continue;
    const std::string* name = first_attribute(e, "PartName");
    if (name && xlsx::normalize_part_name(*name) == key) {
      deciding = &e;
      break;
    }
  }
  const size_t dot = part_name.rfind('.');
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
  const std::string* type = deciding ? first_attribute(*deciding, "ContentType") : nullptr;
  if (!type || *type != expected)
    return xlsb_error(fmt::format("wrong or missing content type for {}", part_name));
  return {};
}

xlsx::XlsxResult<std::string> read_xlsb_part(xlsx::Package& package, std::string_view part_name) {
  xlsx::XlsxResult<std::optional<std::string>> bytes =
      xlsx::read_part_bytes(package, part_name, kXlsbPartCap);
  if (!bytes) return bytes.error();
  if (!bytes->has_value()) return xlsb_error(fmt::format("missing part {}", part_name));
  return std::move(**bytes);
}

}  // namespace imports
