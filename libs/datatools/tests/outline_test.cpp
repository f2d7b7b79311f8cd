// Outline groups derived from line records, and the edits of outlines.

#include <gtest/gtest.h>

#include <vector>

#include "datatools/outline.h"

namespace {

using datatools::OutlineGroup;
constexpr uint32_t kRows = 1'048'576;

// Records of (line, level, hidden).
struct Rec {
  uint32_t line;
  uint8_t level;
  bool hidden = false;
};

model::LineMap lines_of(std::initializer_list<Rec> recs) {
  model::LineMap map;
  for (const Rec& r : recs) {
    map.entry(r.line).outline = r.level;
    map.entry(r.line).hidden = r.hidden;
  }
  return map;
}

TEST(Outline, GroupsDerivedFromLevels) {
  struct Case {
    model::LineMap lines;
    std::vector<OutlineGroup> groups;
    uint8_t deepest;
  } cases[] = {
      {lines_of({}), {}, 0},
      // Rows 2-5 at level 1 with 3-4 at level 2: the inner group first.
      {lines_of({{1, 1}, {2, 2}, {3, 2}, {4, 1}}), {{2, 3, 2, false}, {1, 4, 1, false}}, 2},
      // A level-0 record, or a gap, splits groups.
      {lines_of({{1, 1}, {2, 1}, {3, 0}, {4, 1}, {5, 1}}), {{1, 2, 1, false}, {4, 5, 1, false}}, 1},
      {lines_of({{1, 1}, {2, 1}, {4, 1}, {5, 1}}), {{1, 2, 1, false}, {4, 5, 1, false}}, 1},
      // Levels from a file above 7 count as 7.
      {lines_of({{0, 200}, {1, 8}}),
       {{0, 1, 7, false},
        {0, 1, 6, false},
        {0, 1, 5, false},
        {0, 1, 4, false},
        {0, 1, 3, false},
        {0, 1, 2, false},
        {0, 1, 1, false}},
       7},
      // All hidden only when every line is.
      {lines_of({{1, 1, true}, {2, 2, true}, {3, 1, false}}), {{2, 2, 2, true}, {1, 3, 1, false}}, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(datatools::outline_groups(c.lines), c.groups);
    EXPECT_EQ(datatools::max_outline_level(c.lines), c.deepest);
  }
}

TEST(Outline, Adjoins) {
  EXPECT_TRUE(datatools::outline_group_adjoins(3, 9, 10, 10));
  EXPECT_FALSE(datatools::outline_group_adjoins(3, 9, 11, 12));
  EXPECT_TRUE(datatools::outline_group_adjoins(3, UINT32_MAX, UINT32_MAX, UINT32_MAX));
}

TEST(Outline, GroupAndUngroup) {
  model::LineMap lines;
  datatools::group_lines(lines, 1, 4, true, kRows);
  datatools::group_lines(lines, 2, 3, true, kRows);
  EXPECT_EQ(datatools::outline_groups(lines),
            (std::vector<OutlineGroup>{{2, 3, 2, false}, {1, 4, 1, false}}));
  for (int i = 0; i < 8; ++i) datatools::group_lines(lines, 1, 4, true, kRows);
  EXPECT_EQ(datatools::max_outline_level(lines), 7);

  // Ungrouping hidden rows of level 1 shows them and clears the mark below.
  model::LineMap hidden = lines_of({{1, 1, true}, {2, 1, true}});
  hidden.entry(3).collapsed = true;
  datatools::group_lines(hidden, 1, 2, false, kRows);
  EXPECT_FALSE(hidden.find(1)->hidden);
  EXPECT_FALSE(hidden.find(3)->collapsed);
  // ... unless another group still ends on the last of them.
  model::LineMap nested = lines_of({{1, 2, true}, {2, 2, true}, {0, 1}});
  nested.entry(3).collapsed = true;
  datatools::group_lines(nested, 1, 2, false, kRows);
  EXPECT_TRUE(nested.find(1)->hidden);  // was level 2
  EXPECT_TRUE(nested.find(3)->collapsed);
  // Nothing is written past the last row.
  model::LineMap edge;
  datatools::group_lines(edge, kRows - 2, 0xFFFFFFFF, true, kRows);
  EXPECT_EQ(edge.size(), 2u);
}

TEST(Outline, HideAndShowDetail) {
  // Rows 2-5 at level 1, 3-4 at level 2 (0-based 1-4 and 2-3).
  model::LineMap lines = lines_of({{1, 1}, {2, 2}, {3, 2}, {4, 1}});
  EXPECT_TRUE(datatools::outline_detail(lines, 3, 3, std::nullopt, true, kRows));
  EXPECT_TRUE(lines.find(2)->hidden && lines.find(3)->hidden);
  EXPECT_FALSE(lines.find(1)->hidden);
  EXPECT_TRUE(lines.find(4)->collapsed);
  // Showing the outer group keeps the collapsed inner one hidden.
  EXPECT_TRUE(datatools::outline_detail(lines, 3, 3, uint8_t(1), true, kRows));
  EXPECT_TRUE(lines.find(1)->hidden && lines.find(4)->hidden);
  EXPECT_TRUE(lines.find(5)->collapsed);
  EXPECT_TRUE(datatools::outline_detail(lines, 3, 3, uint8_t(1), false, kRows));
  EXPECT_FALSE(lines.find(1)->hidden || lines.find(4)->hidden);
  EXPECT_TRUE(lines.find(2)->hidden && lines.find(3)->hidden);
  EXPECT_FALSE(lines.find(5)->collapsed);
  EXPECT_TRUE(datatools::outline_detail(lines, 3, 3, std::nullopt, false, kRows));
  EXPECT_FALSE(lines.find(2)->hidden || lines.find(3)->hidden);
  EXPECT_FALSE(lines.find(4)->collapsed);
  // From the summary line; a level no group has changes nothing.
  EXPECT_TRUE(datatools::outline_detail(lines, 5, 5, std::nullopt, true, kRows));
  EXPECT_TRUE(lines.find(1)->hidden);
  const model::LineMap before = lines;
  EXPECT_FALSE(datatools::outline_detail(lines, 3, 3, uint8_t(0), false, kRows));
  EXPECT_FALSE(datatools::outline_detail(lines, 9, 20, std::nullopt, false, kRows));
  EXPECT_EQ(lines, before);
}

TEST(Outline, ShowLevels) {
  model::LineMap lines = lines_of({{1, 1}, {2, 2}, {3, 2}, {4, 1}, {6, 0}});
  datatools::show_outline_levels(lines, 1, kRows);
  for (uint32_t r : {1u, 2u, 3u, 4u}) EXPECT_TRUE(lines.find(r)->hidden) << r;
  EXPECT_FALSE(lines.find(6)->hidden);
  EXPECT_TRUE(lines.find(4)->collapsed && lines.find(5)->collapsed);
  datatools::show_outline_levels(lines, 2, kRows);
  EXPECT_FALSE(lines.find(1)->hidden || lines.find(4)->hidden);
  EXPECT_TRUE(lines.find(2)->hidden && lines.find(3)->hidden);
  EXPECT_TRUE(lines.find(4)->collapsed);
  EXPECT_FALSE(lines.find(5)->collapsed);
  datatools::show_outline_levels(lines, 8, kRows);
  for (uint32_t r : {1u, 2u, 3u, 4u}) EXPECT_FALSE(lines.find(r)->hidden) << r;
  EXPECT_FALSE(lines.find(4)->collapsed || lines.find(5)->collapsed);
}

}  // namespace
