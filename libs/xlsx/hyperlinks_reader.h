#pragma once

// The "hyperlinks" element of a worksheet part. The model keeps a hyperlink
// per cell, so a link over a range is stored once for each of its cells, up
// to a cap per link that keeps a whole-column link from filling memory, and
// a cap over all of a sheet's ranges. Links of one cell are never capped:
// each costs an element of the file.

#include <cstdint>
#include <string_view>
#include <vector>

#include "xlsx/package_names.h"

namespace model {
struct Sheet;
}

namespace package {
struct XmlElement;
struct Relationship;
class NoticeList;
}  // namespace package

namespace xlsx {

inline constexpr uint32_t kMaxHyperlinkCells = 10'000;
inline constexpr uint64_t kMaxHyperlinkRangeCells = 1'000'000;

// External targets come from the worksheet's relationships; "location" adds
// a place inside the target, or is itself the (internal) target without its
// leading "#"; a link with neither a target nor a location that holds more
// than "#" is dropped. Past a cap, one notice says how many cells a range
// keeps.
void read_hyperlinks(const XmlElement& element, const std::vector<Relationship>& relationships,
                     std::string_view sheet_name, model::Sheet& sheet, NoticeList& notices);

}  // namespace xlsx
