#include "datatools/outline.h"

#include <algorithm>
#include <array>

namespace datatools {
namespace {

uint8_t capped_level(uint8_t level) { return std::min(level, kMaxOutlineLevel); }

void set_hidden_if_present(model::LineMap& lines, uint32_t line, bool hidden) {
  if (lines.find(line) && lines.find(line)->hidden != hidden) lines.entry(line).hidden = hidden;
}

}  // namespace

std::vector<OutlineGroup> outline_groups(const model::LineMap& lines) {
  std::vector<OutlineGroup> out;
  struct Open {
    bool open = false;
    uint32_t start = 0;
    bool all_hidden = false;
  };
  std::array<Open, kMaxOutlineLevel + 1> open{};
  std::optional<uint32_t> previous;
  auto close_from = [&](uint8_t deepest_kept, uint32_t end) {
    for (uint8_t level = kMaxOutlineLevel; level > deepest_kept; --level) {
      if (!open[level].open) continue;
      out.push_back({open[level].start, end, level, open[level].all_hidden});
      open[level].open = false;
    }
  };
  for (const auto& [line, info] : lines) {
    const uint8_t level = capped_level(info.outline);
    if (level == 0) continue;
    if (previous && line != *previous + 1)
      close_from(0, *previous);
    else if (previous)
      close_from(level, *previous);
    for (uint8_t l = 1; l <= level; ++l) {
      if (!open[l].open)
        open[l] = {true, line, info.hidden};
      else
        open[l].all_hidden = open[l].all_hidden && info.hidden;
    }
    previous = line;
  }
  if (previous) close_from(0, *previous);
  return out;
}

bool outline_group_adjoins(uint32_t, uint32_t last, uint32_t low, uint32_t high) {
  const uint32_t next = last == UINT32_MAX ? last : last + 1;
  return low <= next && next <= high;
}

uint8_t max_outline_level(const model::LineMap& lines) {
  uint8_t deepest = 0;
  for (const auto& [line, info] : lines) deepest = std::max(deepest, capped_level(info.outline));
  return deepest;
}

void group_lines(model::LineMap& lines, uint32_t first, uint32_t last, bool group, uint32_t line_count) {
  if (first >= line_count) return;
  last = std::min(last, line_count - 1);
  for (uint32_t line = first;; ++line) {
    model::LineInfo& info = lines.entry(line);
    if (group) {
      info.outline = uint8_t(std::min<int>(info.outline + 1, kMaxOutlineLevel));
    } else {
      if (info.outline <= 1) info.hidden = false;
      if (info.outline > 0) --info.outline;
    }
    if (line == last) break;
  }
  if (group || last + 1 >= line_count) return;
  for (const OutlineGroup& g : outline_groups(lines))
    if (g.last == last) return;
  if (lines.find(last + 1)) lines.entry(last + 1).collapsed = false;
}

bool outline_detail(model::LineMap& lines, uint32_t first, uint32_t last, std::optional<uint8_t> level,
                    bool hide, uint32_t line_count) {
  const std::vector<OutlineGroup> groups = outline_groups(lines);
  auto at_level = [&](const OutlineGroup& g) { return !level || g.level == *level; };
  std::vector<OutlineGroup> candidates;
  for (const OutlineGroup& g : groups)
    if (at_level(g) && g.first <= last && g.last >= first) candidates.push_back(g);
  if (candidates.empty()) {
    for (const OutlineGroup& g : groups)
      if (at_level(g) && outline_group_adjoins(g.first, g.last, first, last)) candidates.push_back(g);
  }
  if (candidates.empty()) return false;
  uint8_t innermost = 0;
  for (const OutlineGroup& g : candidates) innermost = std::max(innermost, g.level);

  for (const OutlineGroup& g : candidates) {
    if (g.level != innermost) continue;
    const uint64_t summary = uint64_t(g.last) + 1;
    const bool has_summary_line = summary < line_count;
    if (hide) {
      for (auto it = lines.lower_bound(g.first); it != lines.end() && it->first <= g.last; ++it)
        set_hidden_if_present(lines, it->first, true);
      if (has_summary_line) lines.entry(uint32_t(summary)).collapsed = true;
      continue;
    }
    std::vector<OutlineGroup> collapsed_inside;
    for (const OutlineGroup& inner : groups) {
      if (inner.level <= g.level || inner.first < g.first || inner.last >= g.last) continue;
      const model::LineInfo* mark =
          uint64_t(inner.last) + 1 < line_count ? lines.find(inner.last + 1) : nullptr;
      if (mark && mark->collapsed) collapsed_inside.push_back(inner);
    }
    std::vector<uint32_t> in_group;
    for (auto it = lines.lower_bound(g.first); it != lines.end() && it->first <= g.last; ++it)
      in_group.push_back(it->first);
    for (uint32_t line : in_group) {
      const bool keep_hidden =
          std::any_of(collapsed_inside.begin(), collapsed_inside.end(),
                      [&](const OutlineGroup& c) { return line >= c.first && line <= c.last; });
      set_hidden_if_present(lines, line, keep_hidden);
    }
    if (has_summary_line && lines.find(uint32_t(summary))) lines.entry(uint32_t(summary)).collapsed = false;
  }
  return true;
}

void show_outline_levels(model::LineMap& lines, uint8_t shown, uint32_t line_count) {
  const std::vector<OutlineGroup> groups = outline_groups(lines);
  std::vector<uint32_t> outlined;
  for (const auto& [line, info] : lines)
    if (info.outline >= 1) outlined.push_back(line);
  for (uint32_t line : outlined) {
    const bool hidden = capped_level(lines.find(line)->outline) >= shown;
    set_hidden_if_present(lines, line, hidden);
  }
  for (const OutlineGroup& g : groups)
    if (uint64_t(g.last) + 1 < line_count) lines.entry(g.last + 1).collapsed = g.level >= shown;
}

}  // namespace datatools
