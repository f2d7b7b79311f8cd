// Regions of a sheet's data: the current region, the Ctrl+arrow jump and
// ranges grown over merged areas.

#include "model/sheet_regions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cell_builders.h"

using namespace testcells;

namespace {

model::Sheet sheet_with(std::initializer_list<const char*> filled) {
  model::Sheet s = model::sheet_new("S");
  for (const char* a1 : filled) {
    const core::CellRef c = at(a1);
    model::sheet_set_cell(s, c.row, c.col, number(1));
  }
  return s;
}

TEST(SheetRegions, CurrentRegion) {
  struct Case {
    std::vector<const char*> filled;
    const char* from;
    const char* region;
  };
  const std::vector<Case> cases = {
      {{}, "C3", "C3"},
      {{"D4"}, "C3", "C3:D4"},  // diagonal neighbours join
      {{"B2", "B3", "C3", "E3"}, "B2", "B2:C3"},
      {{"A1", "A2", "B2", "C3", "D4"}, "A1", "A1:D4"},
      {{"A1048575", "A1048576"}, "A1048576", "A1048575:A1048576"},
      {{"XFC1", "XFD1"}, "XFD1", "XFC1:XFD1"},
  };
  for (const Case& c : cases) {
    model::Sheet s = model::sheet_new("S");
    for (const char* a1 : c.filled) model::sheet_set_cell(s, at(a1).row, at(a1).col, number(1));
    const core::CellRef from = at(c.from);
    EXPECT_EQ(core::range_ref_text(model::current_region(s, from.row, from.col)), c.region) << c.from;
  }
  // A formula whose value is Empty counts for the region but not for a jump.
  model::Sheet f = model::sheet_new("S");
  model::sheet_set_cell(f, 1, 0, formula_cell("\"\"&\"\""));
  EXPECT_EQ(core::range_ref_text(model::current_region(f, 0, 0)), "A1:A2");
  EXPECT_EQ(model::jump_to_data_edge(f, 0, 0, 1, 0), at("A1048576"));
}

TEST(SheetRegions, JumpToDataEdge) {
  const model::Sheet s = sheet_with({"A1", "A2", "A3", "A6", "C1"});
  struct Case {
    const char* from;
    int64_t dr, dc;
    const char* to;
  };
  const Case cases[] = {
      {"A1", 1, 0, "A3"},        // to the end of the run
      {"A3", 1, 0, "A6"},        // to the next filled cell
      {"A6", 1, 0, "A1048576"},  // below the used range: the sheet's edge
      {"A1", -1, 0, "A1"},       // at the top already
      {"A1", 0, -1, "A1"},      {"A1", 0, 1, "C1"}, {"C1", 0, 1, "XFD1"}, {"B5", 0, 0, "B5"},
  };
  for (const Case& c : cases) {
    const core::CellRef from = at(c.from);
    EXPECT_EQ(model::jump_to_data_edge(s, from.row, from.col, c.dr, c.dc), at(c.to)) << c.from;
  }
}

TEST(SheetRegions, ExpandToMerges) {
  model::Sheet s = model::sheet_new("S");
  // The first merge is reached only once the second has grown the range.
  s.merges = {rr("C1:C2"), rr("B2:B3")};
  std::vector<core::RangeRef> ranges = {rr("B3:C3"), rr("F9")};
  model::expand_to_merges(ranges, s);
  EXPECT_EQ(core::range_ref_text(ranges[0]), "B1:C3");
  EXPECT_EQ(core::range_ref_text(ranges[1]), "F9");
}

}  // namespace
