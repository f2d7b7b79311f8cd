/*
 * Turns the hyperlink elements of a worksheet into per-cell entries of the sheet. Each link is
 * first given a target, from its relationship or else from its location, and is then stored in its
 * one cell or spread over its range. The count of cells filled by ranges runs across all links of
 * the call, and however many ranges are cut, one notice is pushed at the end.
 */
#include "xlsx/hyperlinks_reader.h"

#include <algorithm>
#include <string>

#include "model/comments.h"
#include "model/sheet.h"
#include "package/notices.h"
#include "package/package.h"
#include "package/xml/xml_element.h"

namespace xlsx {
namespace {

// Stores the link in each cell of the range, up to the caps; false when
// cells were left out.
bool store_range_link(model::Sheet& sheet, core::RangeRef range, const model::Hyperlink& hyperlink,
                      uint64_t& range_cells) {
  uint32_t stored = 0;
  for (uint32_t row = range.start.row; row <= range.end.row; ++row) {
    for (uint32_t col = range.start.col; col <= range.end.col; ++col) {
      // Tested before each write, so a range of exactly 10,000 cells is stored in full when the
      // sheet's cap allows. Cells go row by row: a link on A1:B6000 covers 12,000 cells and keeps
      // rows 1 to 5000.
      if (stored >= kMaxHyperlinkCells || range_cells >= kMaxHyperlinkRangeCells) return false;
      sheet.hyperlinks[core::CellRef{row, col}] = hyperlink;
      ++stored;
      ++range_cells;
    }
  }
  return true;
}

}  // namespace

void read_hyperlinks(const XmlElement& element, const std::vector<Relationship>& relationships,
                     std::string_view sheet_name, model::Sheet& sheet, NoticeList& notices) {
  uint64_t range_cells = 0;
  bool cut = false;
  for (const XmlElement& link : element.children) {
    if (link.name != "hyperlink") continue;
    auto ref = attr(link, "ref");
    std::optional<core::RangeRef> range = ref ? core::parse_range_ref(*ref) : std::nullopt;
    if (!range) continue;

    const Relationship* rel = nullptr;
    if (auto id = attr(link, "id")) {
      rel = relationship_by_id(relationships, *id);
      // An empty target counts as no relationship, so the location can still make the link an
      // internal one.
      if (rel && rel->target.empty()) rel = nullptr;
    }
    model::Hyperlink hyperlink;
    std::string_view location = attr(link, "location").value_or("");
    if (rel) {
      hyperlink.target = rel->target;
      if (!location.empty()) hyperlink.target += "#" + std::string(location);
    } else {
      // Without a target of its own the link is its location.
      if (model::hyperlink_leads_nowhere(location)) continue;
      // The test above must come first: for a location of "#" alone, find_first_not_of gives npos,
      // which remove_prefix cannot take.
      location.remove_prefix(location.find_first_not_of('#'));
      hyperlink.target = std::string(location);
    }
    hyperlink.external = rel != nullptr;
    if (auto tooltip = attr(link, "tooltip")) hyperlink.tooltip = std::string(*tooltip);

    if (range->start == range->end) {
      sheet.hyperlinks[range->start] = std::move(hyperlink);
      continue;
    }
    if (!store_range_link(sheet, *range, hyperlink, range_cells)) cut = true;
  }
  if (cut)
    push_notice(notices, "sheet \"" + std::string(sheet_name) + "\": hyperlinks past the first " +
                             std::to_string(kMaxHyperlinkCells) + " cells were dropped");
}

}  // namespace xlsx
