// The selection record's operations and the text of a range list.

#include <gtest/gtest.h>

#include <vector>

#include "cell_fixture.h"
#include "engine/cmd/edit/selection_ops.h"

using namespace testcells;

namespace {

TEST(SelectionOps, AdvanceWrapsThroughTheArea) {
  engine::Selection sel = engine::selection_of_range(rr("B2:C4"));
  std::vector<std::string> visited;
  visited.push_back(core::cell_ref_text(sel.active));
  // B2:C4 holds six cells, so six forward steps visit the other five, down each column in turn,
  // and the sixth wraps back to B2.
  for (int i = 0; i < 6; ++i) {
    engine::advance_in_selection(sel, true, false);
    visited.push_back(core::cell_ref_text(sel.active));
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"B2", "B3", "B4", "C2", "C3", "C4", "B2"}));
  engine::advance_in_selection(sel, false, false);
  EXPECT_EQ(sel.active, at("C4"));
  // C4 is the last cell whether the area is walked by columns or by rows, so this step wraps to B2
  // too.
  engine::advance_in_selection(sel, true, true);
  EXPECT_EQ(sel.active, at("B2"));

  // Row and column count from 0, so (4, 4) is E5, and a one-cell area leaves the step nowhere else
  // to go.
  engine::Selection one = engine::selection_at_cell(4, 4);
  engine::advance_in_selection(one, true, false);
  EXPECT_EQ(one.active, at("E5"));
}

TEST(SelectionOps, RangeListTextAndBounds) {
  const std::vector<core::RangeRef> list = {rr("A1"), rr("B2:C3"), rr("A:A")};
  EXPECT_EQ(engine::format_range_list(list), "A1,B2:C3,A:A");
  EXPECT_EQ(engine::format_range_list({}), "");

  engine::Selection sel = engine::selection_of_range(rr("B2:C3"));
  sel.ranges.push_back(rr("E7"));
  EXPECT_EQ(core::range_ref_text(engine::selection_bounds(sel)), "B2:E7");
  EXPECT_TRUE(engine::selection_contains(sel, 6, 4));
  // Without ranges nothing is contained, not even the active cell.
  EXPECT_FALSE(engine::selection_contains(engine::Selection{{}, {0, 0}, {0, 0}}, 0, 0));
  // Pushing E7 left the anchor at B2, so the last range becomes A1:B2.
  engine::extend_selection_to(sel, 0, 0);
  EXPECT_EQ(core::range_ref_text(sel.ranges.back()), "A1:B2");
}

}  // namespace
