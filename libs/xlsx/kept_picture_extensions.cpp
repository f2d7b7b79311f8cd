/*
 * Carries a few known picture extensions from reading to saving as ready XML text. On reading, the
 * list under an element is matched against a small table and rebuilt with the table's own prefixes
 * and namespaces, so that only the attribute value comes from the file. On saving, the text is
 * found among the sheet's kept pieces by a name made of the owner element and the picture id, so a
 * piece has to be stored under the name built here.
 */
#include "xlsx/kept_picture_extensions.h"

#include <fmt/format.h>

#include "core/ascii.h"
#include "model/sheet.h"
#include "package/xml/xml_element.h"
#include "package/xml/xml_write.h"
#include "xlsx/passthrough.h"

namespace xlsx {

namespace {

// The extensions rebuilt from the tree, which holds names without prefixes:
// each is known, with its namespace and its one attribute.
struct KnownExtension {
  std::string_view uri;
  std::string_view element;
  std::string_view prefix;
  std::string_view ns;
  std::string_view attribute;
};

constexpr KnownExtension kKnown[] = {
    {"{FF2B5EF4-FFF2-40B4-BE49-F238E27FC236}", "creationId", "a16",
     "http://schemas.microsoft.com/office/drawing/2014/main", "id"},
    {"{28A0092B-C50C-407E-A947-70E740481C1C}", "useLocalDpi", "a14",
     "http://schemas.microsoft.com/office/drawing/2010/main", "val"},
};

}  // namespace

std::string kept_picture_extension_list(const package::XmlElement& owner, uint32_t& unknown) {
  const package::XmlElement* list = child(owner, "extLst");
  if (!list) return {};
  std::string items;
  for (const package::XmlElement& ext : list->children) {
    if (ext.name != "ext") continue;
    const std::string_view uri = attr(ext, "uri").value_or("");
    bool kept = false;
    for (const KnownExtension& k : kKnown) {
      if (!core::ascii_iequals(uri, k.uri)) continue;
      const package::XmlElement* e = child(ext, k.element);
      const std::optional<std::string_view> value = e ? attr(*e, k.attribute) : std::nullopt;
      // A known URI whose element or attribute is absent ends the search with `kept` still false,
      // so it is counted in `unknown` like an unlisted one.
      if (!value) break;
      fmt::format_to(std::back_inserter(items), "<a:ext uri=\"{}\"><{}:{} xmlns:{}=\"{}\" {}=\"", k.uri,
                     k.prefix, k.element, k.prefix, k.ns, k.attribute);
      append_xml_escaped_attr(items, *value);
      items += "\"/></a:ext>";
      kept = true;
      break;
    }
    if (!kept) ++unknown;
  }
  return items.empty() ? std::string() : "<a:extLst>" + items + "</a:extLst>";
}

std::string kept_picture_extension_piece(std::string_view owner, uint32_t id) {
  // Owner "blip" and id 7 give "pictureExt:blip:7".
  return fmt::format("pictureExt:{}:{}", owner, id);
}

std::string_view kept_picture_extensions(const model::Sheet& sheet, std::string_view owner, uint32_t id) {
  if (!sheet.passthrough) return {};
  const std::string name = kept_picture_extension_piece(owner, id);
  for (const KeptXml& piece : sheet.passthrough->xml)
    if (piece.name == name) return piece.text;
  return {};
}

}  // namespace xlsx
