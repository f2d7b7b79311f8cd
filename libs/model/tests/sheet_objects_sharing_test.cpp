// A copied sheet shares each kind of object with its source until one of them
// writes it, and a write never shows through the other copy.

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "model/chart.h"
#include "model/comments.h"
#include "model/sheet.h"
#include "model/table.h"

namespace model {
namespace {

Sheet sheet_with_objects() {
  Sheet sheet = sheet_new("Data");
  Chart chart;
  chart.id = 7;
  chart.title = "Sales";
  sheet.charts.push_back(chart);
  sheet.comments[{1, 2}].text = "check";
  AutoFilter filter;
  filter.range = {{0, 0}, {9, 3}};
  sheet.autofilter = filter;
  return sheet;
}

TEST(SheetObjectsSharing, ACopySharesEveryKindUntilItWrites) {
  const Sheet source = sheet_with_objects();
  Sheet copy = source;
  EXPECT_TRUE(copy.charts.shares_with(source.charts));
  EXPECT_TRUE(copy.comments.shares_with(source.comments));
  EXPECT_TRUE(copy.autofilter.shares_with(source.autofilter));

  // Reading through a const view keeps the sharing.
  const Sheet& view = copy;
  EXPECT_EQ(view.charts[0].title, "Sales");
  EXPECT_EQ(view.comments.at({1, 2}).text, "check");
  EXPECT_TRUE(copy.charts.shares_with(source.charts));
}

TEST(SheetObjectsSharing, WritesStayWithTheCopyThatMadeThem) {
  const Sheet source = sheet_with_objects();

  // Each way of writing: element access, insertion, erasure, whole
  // assignment, and the optional's value.
  Sheet copy = source;
  copy.charts[0].title = "Costs";
  copy.comments[{4, 4}].text = "new";
  copy.comments.erase(core::CellRef{1, 2});
  copy.autofilter->range = {{0, 0}, {1, 1}};
  EXPECT_FALSE(copy.charts.shares_with(source.charts));

  EXPECT_EQ(source.charts[0].title, "Sales");
  ASSERT_EQ(source.comments.size(), 1u);
  EXPECT_EQ(source.comments.at({1, 2}).text, "check");
  EXPECT_EQ(source.autofilter->range, (core::RangeRef{{0, 0}, {9, 3}}));

  EXPECT_EQ(copy.charts[0].title, "Costs");
  ASSERT_EQ(copy.comments.size(), 1u);
  EXPECT_EQ(copy.comments.at({4, 4}).text, "new");
  EXPECT_EQ(copy.autofilter->range, (core::RangeRef{{0, 0}, {1, 1}}));

  Sheet cleared = source;
  cleared.charts.clear();
  cleared.autofilter = std::nullopt;
  EXPECT_TRUE(cleared.charts.empty());
  EXPECT_FALSE(cleared.autofilter.has_value());
  EXPECT_EQ(source.charts.size(), 1u);
  EXPECT_TRUE(source.autofilter.has_value());
}

TEST(SheetObjectsSharing, AnEmptyKindReadsAsEmptyAndFillsOnWrite) {
  Sheet sheet = sheet_new("Empty");
  const Sheet& view = sheet;
  EXPECT_TRUE(view.tables.empty());
  EXPECT_EQ(view.tables.size(), 0u);
  EXPECT_EQ(view.tables.begin(), view.tables.end());
  EXPECT_FALSE(view.autofilter);
  EXPECT_EQ(view.comments.find(core::CellRef{0, 0}), view.comments.end());

  Table table;
  table.name = "T1";
  sheet.tables.insert(sheet.tables.end(), table);
  ASSERT_EQ(view.tables.size(), 1u);
  EXPECT_EQ(view.tables[0].name, "T1");
}

}  // namespace
}  // namespace model
