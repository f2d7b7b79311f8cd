/*
 * Carries table styles from the styles part that was read to the one being written. Reading keeps
 * attributes as ready text but replaces each "dxfId" with the format it points at, because the
 * index has meaning only in the list it came from. Writing interns those formats into the new list
 * and writes the numbers it gets back. table_styles_xml can therefore add to `dxfs`, and has to
 * run before that list is written out.
 */
#include "xlsx/kept_table_styles.h"

#include <fmt/format.h>

#include <string_view>

#include "model/workbook.h"
#include "package/xml/xml_element.h"
#include "xlsx/kept_element_xml.h"
#include "xlsx/passthrough.h"
#include "xlsx/styles_writer.h"

namespace xlsx {

namespace {

constexpr std::string_view kElementTypes[] = {
    "wholeTable",
    "headerRow",
    "totalRow",
    "firstColumn",
    "lastColumn",
    "firstRowStripe",
    "secondRowStripe",
    "firstColumnStripe",
    "secondColumnStripe",
    "firstHeaderCell",
    "lastHeaderCell",
    "firstTotalCell",
    "lastTotalCell",
    "firstSubtotalColumn",
    "secondSubtotalColumn",
    "thirdSubtotalColumn",
    "firstSubtotalRow",
    "secondSubtotalRow",
    "thirdSubtotalRow",
    "blankRow",
    "firstColumnSubheading",
    "secondColumnSubheading",
    "thirdColumnSubheading",
    "firstRowSubheading",
    "secondRowSubheading",
    "thirdRowSubheading",
    "pageFieldLabels",
    "pageFieldValues",
};
constexpr KeptAttribute kDefaultsAttributes[] = {{"defaultTableStyle", KeptValues::Text},
                                                 {"defaultPivotStyle", KeptValues::Text}};
constexpr KeptAttribute kStyleAttributes[] = {{"name", KeptValues::Text}, {"pivot"}, {"table"}};
constexpr KeptAttribute kElementAttributes[] = {{"type", KeptValues::Listed, kElementTypes},
                                                {"size", KeptValues::Unsigned}};

}  // namespace

std::optional<KeptTableStyles> read_table_styles(const package::XmlElement& table_styles,
                                                 std::span<const model::Style> dxfs) {
  KeptTableStyles kept;
  kept.defaults = kept_attributes_text(table_styles, kDefaultsAttributes);
  for (const package::XmlElement& style : table_styles.children) {
    // A style needs its name, and each element its type.
    if (style.name != "tableStyle" || !package::attr(style, "name")) continue;
    // `out` refers into `styles` and stays valid because nothing is added to that vector before
    // the next round.
    KeptTableStyle& out = kept.styles.emplace_back();
    out.attributes = kept_attributes_text(style, kStyleAttributes);
    for (const package::XmlElement& element : style.children) {
      if (element.name != "tableStyleElement") continue;
      KeptTableStyleElement item;
      item.attributes = kept_attributes_text(element, kElementAttributes);
      // An element whose type was not kept is dropped. The test relies on "type" leading the kept
      // text, as it leads kElementAttributes, so another attribute must not be put before it
      // there.
      if (!item.attributes.starts_with(" type=")) continue;
      // An index past the end leaves the element without a format but does not drop it, so its
      // type and size still go back. With 2 formats, 0 and 1 resolve and 2 does not.
      if (std::optional<uint32_t> id = package::attr_u32(element, "dxfId"); id && *id < dxfs.size())
        item.format = dxfs[*id];
      out.elements.push_back(std::move(item));
    }
  }
  // Defaults alone are not kept: without a style the save writes the built-in defaults.
  if (kept.styles.empty()) return std::nullopt;
  return kept;
}

std::string table_styles_xml(const model::Workbook& workbook, std::vector<model::Style>& dxfs) {
  const KeptTableStyles* kept = workbook.passthrough && workbook.passthrough->table_styles
                                    ? &*workbook.passthrough->table_styles
                                    : nullptr;
  if (!kept) return fmt::format("<tableStyles count=\"0\"{}/>", kBuiltInTableStyleDefaults);
  std::string out = fmt::format("<tableStyles count=\"{}\"", kept->styles.size());
  out += kept->defaults.empty() ? std::string(kBuiltInTableStyleDefaults) : kept->defaults;
  out += '>';
  for (const KeptTableStyle& style : kept->styles) {
    out += "<tableStyle";
    out += style.attributes;
    // The count comes from the elements that were kept, not from the file, so it stays right when
    // some were dropped on reading.
    out += fmt::format(" count=\"{}\">", style.elements.size());
    for (const KeptTableStyleElement& element : style.elements) {
      out += "<tableStyleElement";
      out += element.attributes;
      if (element.format) out += fmt::format(" dxfId=\"{}\"", intern_dxf(dxfs, *element.format));
      out += "/>";
    }
    out += "</tableStyle>";
  }
  out += "</tableStyles>";
  return out;
}

}  // namespace xlsx
