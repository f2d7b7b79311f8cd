#pragma once

// Outlines of rows or columns. The groups are not stored: each line record
// carries its outline level, hidden flag and collapsed mark, and the groups
// are derived from them. A group's summary line is the line after its last.

#include <cstdint>
#include <optional>
#include <vector>

#include "model/line_map.h"

namespace datatools {

inline constexpr uint8_t kMaxOutlineLevel = 7;

struct OutlineGroup {
  uint32_t first = 0;
  uint32_t last = 0;
  uint8_t level = 1;  // 1 to 7
  bool all_hidden = false;
  friend bool operator==(const OutlineGroup&, const OutlineGroup&) = default;
};

// Maximal runs of consecutive lines at a level of at least L, for every L
// from 1 to 7, in order of their last line; at one last line deeper groups
// come first. Levels above 7 (from a file) count as 7.
std::vector<OutlineGroup> outline_groups(const model::LineMap& lines);

// The line after the group, its summary line, lies between low and high
// (a group ending on the last possible line has its summary there too).
bool outline_group_adjoins(uint32_t first, uint32_t last, uint32_t low, uint32_t high);

// The deepest level present, 0 to 7.
uint8_t max_outline_level(const model::LineMap& lines);

// Lines first..last go one level deeper (at most 7) or one level up (at
// least 0; lines leaving their last group become visible, and the line after
// them loses its collapsed mark unless a group still ends on the last line).
// `line_count` is the number of lines of the axis; lines past it are never
// touched.
void group_lines(model::LineMap& lines, uint32_t first, uint32_t last, bool group, uint32_t line_count);

// Hides or shows the detail of the innermost groups (or those of `level`)
// that meet lines first..last, else of those whose summary line lies there.
// Showing keeps nested collapsed groups hidden. False when no group applies.
// A summary line at or past `line_count` is never written.
bool outline_detail(model::LineMap& lines, uint32_t first, uint32_t last, std::optional<uint8_t> level,
                    bool hide, uint32_t line_count);

// Shows the outline down to level `shown` (1 to 8): lines of a deeper level
// are hidden and the summaries of their groups marked collapsed.
void show_outline_levels(model::LineMap& lines, uint8_t shown, uint32_t line_count);

}  // namespace datatools
