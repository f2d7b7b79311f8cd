#include "xlsx/hyperlinks_reader.h"

#include <string>

#include "model/sheet.h"
#include "xlsx/notices.h"
#include "xlsx/package.h"
#include "xlsx/xml/xml_element.h"

namespace xlsx {

void read_hyperlinks(const XmlElement& element, const std::vector<Relationship>& relationships,
                     std::string_view sheet_name, model::Sheet& sheet, NoticeList& notices) {
  uint32_t stored = 0;
  for (const XmlElement& link : element.children) {
    if (link.name != "hyperlink") continue;
    auto ref = attr(link, "ref");
    std::optional<core::RangeRef> range = ref ? core::parse_range_ref(*ref) : std::nullopt;
    if (!range) continue;

    const Relationship* rel = nullptr;
    if (auto id = attr(link, "id")) {
      rel = relationship_by_id(relationships, *id);
      if (rel && rel->target.empty()) rel = nullptr;
    }
    model::Hyperlink hyperlink;
    std::string_view location = attr(link, "location").value_or("");
    if (!location.empty()) {
      if (rel) {
        hyperlink.target = rel->target + "#" + std::string(location);
      } else {
        size_t hashes = location.find_first_not_of('#');
        if (hashes == std::string_view::npos) continue;
        hyperlink.target = std::string(location.substr(hashes));
      }
    } else if (rel) {
      hyperlink.target = rel->target;
    } else {
      continue;
    }
    hyperlink.external = rel != nullptr;
    if (auto tooltip = attr(link, "tooltip")) hyperlink.tooltip = std::string(*tooltip);

    for (uint32_t row = range->start.row; row <= range->end.row; ++row) {
      for (uint32_t col = range->start.col; col <= range->end.col; ++col) {
        if (stored >= kMaxHyperlinkCells) {
          push_notice(notices, "sheet \"" + std::string(sheet_name) + "\": hyperlinks past the first " +
                                   std::to_string(kMaxHyperlinkCells) + " cells were dropped");
          return;
        }
        sheet.hyperlinks[core::CellRef{row, col}] = hyperlink;
        ++stored;
      }
    }
  }
}

}  // namespace xlsx
