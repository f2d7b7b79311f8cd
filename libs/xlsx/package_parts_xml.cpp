/*
 * Produces the XML text of several small workbook parts: shared strings, dynamic-array metadata,
 * persons and the two property parts. Text held by the model is escaped or wrapped through the
 * part_xml helpers, while markup kept from a read file is inserted as it stands. Kept fragments
 * must therefore already be well-formed and fit the namespaces that the root element declares.
 */
#include "xlsx/package_parts_xml.h"

#include <fmt/format.h>

#include "xlsx/part_xml.h"
#include "xlsx/save_package.h"
#include "xlsx/shared_strings.h"
#include "xlsx/styles_writer.h"

namespace xlsx {

namespace {

// The indexes tie the pieces together: in "rc", t="1" names the first metadata type, counted from
// 1, and v="0" the first "bk" of the future metadata, counted from 0. Adding a type or block means
// keeping these and the counts in step.
constexpr std::string_view kDynamicArrayMetadata =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<metadata xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:xda=\"http://schemas.microsoft.com/office/spreadsheetml/2017/dynamicarray\">"
    "<metadataTypes count=\"1\"><metadataType name=\"XLDAPR\" minSupportedVersion=\"120000\" copy=\"1\" "
    "pasteAll=\"1\" pasteValues=\"1\" merge=\"1\" splitFirst=\"1\" rowColShift=\"1\" clearFormats=\"1\" "
    "clearComments=\"1\" assign=\"1\" coerce=\"1\" cellMeta=\"1\"/></metadataTypes>"
    "<futureMetadata name=\"XLDAPR\" count=\"1\"><bk><extLst><ext "
    "uri=\"{bdbb8cdc-fa1e-496e-a857-3c3f30c029c3}\">"
    "<xda:dynamicArrayProperties fDynamic=\"1\" fCollapsed=\"0\"/></ext></extLst></bk></futureMetadata>"
    "<cellMetadata count=\"1\"><bk><rc t=\"1\" v=\"0\"/></bk></cellMetadata></metadata>";

}  // namespace

// Items are written in table order, which must not change, since cells refer to a shared string by
// its position. "count" takes the table's total and "uniqueCount" the number of items written.
std::string shared_strings_xml(const SharedStringTable& table,
                               const std::unordered_map<std::string, std::string>* rich,
                               std::span<const uint32_t> phonetic_font_ids) {
  std::string out(kXmlDeclaration);
  out += fmt::format("<sst xmlns=\"{}\" count=\"{}\" uniqueCount=\"{}\">", kSpreadsheetMainNs, table.total(),
                     table.strings().size());
  for (const std::string& text : table.strings()) {
    out += "<si>";
    // Without a rich map the iterator is only a placeholder; each later use tests `rich` first, so
    // it is never compared or followed.
    const auto kept = rich ? rich->find(text) : decltype(rich->end()){};
    if (rich && kept != rich->end() && kept->second.find("<phoneticPr") != std::string::npos) {
      // The map is const, so the markup is copied before its font ids are changed. An id outside
      // the list becomes 0: with two ids given, 0 and 1 are mapped and 5 turns into 0.
      std::string inner = kept->second;
      renumber_phonetic_fonts(
          inner, [&](uint32_t k) { return k < phonetic_font_ids.size() ? phonetic_font_ids[k] : 0; });
      out += inner;
    } else if (rich && kept != rich->end()) {
      out += kept->second;
    } else {
      out += text_element(text);
    }
    out += "</si>";
  }
  out += "</sst>";
  return out;
}

std::string_view dynamic_array_metadata_xml() { return kDynamicArrayMetadata; }

// Each id comes from the position in the list, not from the name, so whatever refers to a person
// must count the names in this same order.
std::string persons_xml(std::span<const std::string> names) {
  std::string out(kXmlDeclaration);
  out += fmt::format(
      "<personList xmlns=\"http://schemas.microsoft.com/office/spreadsheetml/2018/threadedcomments\" "
      "xmlns:x=\"{}\">",
      kSpreadsheetMainNs);
  for (size_t n = 0; n < names.size(); ++n) {
    const std::string name = xml_escape_attr(names[n]);
    out += fmt::format("<person displayName=\"{0}\" id=\"{1}\" userId=\"{0}\" providerId=\"None\"/>", name,
                       index_guid(n));
  }
  out += "</personList>";
  return out;
}

// The dcterms, dcmitype and xsi prefixes are declared although no element written here uses them,
// so that kept elements may. Kept markup should not repeat the five elements written from the
// model, or the part would hold them twice.
std::string core_properties_xml(const model::DocProps& props, std::string_view kept) {
  std::string out(kXmlDeclaration);
  out +=
      "<cp:coreProperties "
      "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
      "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";
  append_text_element(out, "dc:title", props.title);
  append_text_element(out, "dc:subject", props.subject);
  append_text_element(out, "dc:creator", props.author);
  append_text_element(out, "cp:keywords", props.keywords);
  append_text_element(out, "dc:description", props.description);
  out += kept;
  out += "</cp:coreProperties>";
  return out;
}

std::string app_properties_xml(const model::DocProps& props, std::string_view kept) {
  std::string out(kXmlDeclaration);
  out +=
      "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
      "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
      "<Application>Varnell</Application>";
  append_text_element(out, "Company", props.company);
  // Kept elements follow the modelled ones inside the root, where the vt prefix is declared for
  // typed values.
  out += kept;
  out += "</Properties>";
  return out;
}

}  // namespace xlsx
