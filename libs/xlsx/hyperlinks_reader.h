#pragma once

// The "hyperlinks" element of a worksheet part. The model keeps a hyperlink
// per cell, so a link over a range is stored once for each of its cells, up
// to a cap per element that keeps a whole-column link from filling memory.

#include <cstdint>
#include <string_view>
#include <vector>

namespace model {
struct Sheet;
}

namespace xlsx {

struct XmlElement;
struct Relationship;
class NoticeList;

inline constexpr uint32_t kMaxHyperlinkCells = 10'000;

// External targets come from the worksheet's relationships; "location" adds
// a place inside the target, or is itself the (internal) target.
void read_hyperlinks(const XmlElement& element, const std::vector<Relationship>& relationships,
                     std::string_view sheet_name, model::Sheet& sheet, NoticeList& notices);

}  // namespace xlsx
