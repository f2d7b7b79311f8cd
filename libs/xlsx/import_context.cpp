/*
 * Sets up the state of an import with the default style table and palette, and gives part readers
 * the helpers that load a related part as an element tree and pick elements out of it by name.
 */
#include "xlsx/import_context.h"

#include <fmt/format.h>

#include "xlsx/indexed_palette.h"

namespace xlsx {

ImportContext::ImportContext(Package opened)
    : styles(model::style_table_default()), package(std::move(opened)) {
  auto defaults = default_indexed_palette();
  palette.assign(defaults.begin(), defaults.end());
}

XlsxResult<std::optional<XmlElement>> read_related_xml(ImportContext& context, std::string_view part_name) {
  auto read = read_part_xml(context.package, part_name);
  if (!read.ok()) {
    // Passed up as an error, while other read failures end here as a notice and an empty optional
    // inside a successful result, so callers have to test both layers.
    if (read.error().is_too_large()) return std::move(read).error();
    push_notice(context, fmt::format("skipped {}: {}", part_name, xlsx_error_text(read.error())));
    return std::optional<XmlElement>();
  }
  if (!read->has_value()) push_notice(context, fmt::format("missing part {}", part_name));
  return std::move(read).value();
}

std::string child_text(const std::vector<XmlElement>& elements, std::string_view name) {
  for (const XmlElement& e : elements) {
    if (e.name == name) return e.text;
  }
  return {};
}

std::vector<XmlElement> collect_children_named(const XmlElement& element, std::string_view name) {
  std::vector<XmlElement> out;
  for (const XmlElement& c : element.children) {
    if (c.name == name) out.push_back(c);
  }
  return out;
}

}  // namespace xlsx
