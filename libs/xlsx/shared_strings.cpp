#include "xlsx/shared_strings.h"

#include <fmt/format.h>

#include "xlsx/import_context.h"
#include "xlsx/xml/xml_reader.h"

namespace xlsx {

void read_shared_string_item(std::vector<core::SharedText>& list, const XmlElement& item) {
  list.emplace_back(rich_text_plain(item));
}

XlsxStatus parse_shared_strings(std::string_view bytes, std::vector<core::SharedText>& list) {
  auto parsed = parse_xml_dom(bytes, {"si"}, [&list](XmlElement&& item) -> XlsxStatus {
    read_shared_string_item(list, item);
    return {};
  });
  if (!parsed.ok()) return std::move(parsed).error();
  return {};
}

XlsxStatus read_shared_strings(ImportContext& context, const std::vector<Relationship>& workbook_rels) {
  const Relationship* rel = relationship_by_type(workbook_rels, "sharedStrings");
  if (!rel) return {};
  auto bytes = read_part_bytes(context.package, rel->target, kMaxSharedStringsBytes);
  if (!bytes.ok()) return std::move(bytes).error();
  if (!bytes->has_value()) {
    push_notice(context, fmt::format("missing part {}", rel->target));
    return {};
  }
  std::vector<core::SharedText> list;
  XlsxStatus parsed = parse_shared_strings(**bytes, list);
  if (!parsed.ok()) {
    push_notice(context, fmt::format("shared strings are damaged ({}); kept {} strings",
                                     xlsx_error_text(parsed.error()), list.size()));
  }
  context.shared_strings = std::move(list);
  return {};
}

}  // namespace xlsx
