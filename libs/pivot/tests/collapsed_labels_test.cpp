/*
 * Checks adding to and removing from a list of collapsed labels: matching ignores letter case,
 * order is kept, and the cost stays low for very long lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pivot/collapsed_labels.h"
#include "testsupport/testing/thread_cpu_time.h"

namespace {

using Labels = std::vector<std::string>;

TEST(CollapsedLabels, AddKeepsOrderAndIgnoresLetterCase) {
  Labels collapsed = {"West"};
  // East repeats a label added earlier in the same call, so it is dropped too, and the first
  // spelling stays.
  pivot::add_collapsed_labels(collapsed, Labels{"east", "WEST", "North", "East", "north"});
  EXPECT_EQ(collapsed, (Labels{"West", "east", "North"}));
  pivot::remove_collapsed_labels(collapsed, Labels{"EAST", "south"});
  EXPECT_EQ(collapsed, (Labels{"West", "North"}));
  pivot::remove_collapsed_labels(collapsed, Labels{});
  EXPECT_EQ(collapsed, (Labels{"West", "North"}));
}

// A field of 150,000 items collapses and expands in a moment: each label is
// looked up, not searched for along the list.
TEST(CollapsedLabels, ManyItemsTakeLinearTime) {
  Labels labels;
  for (int i = 0; i < 150000; ++i) labels.push_back("Item " + std::to_string(i));
  const double started = testsupport::thread_cpu_seconds();
  Labels collapsed;
  pivot::add_collapsed_labels(collapsed, labels);
  // Adding the same labels again must find all 150,000 present and change nothing.
  pivot::add_collapsed_labels(collapsed, labels);
  EXPECT_EQ(collapsed, labels);
  Labels half(labels.begin(), labels.begin() + 75000);
  pivot::remove_collapsed_labels(collapsed, half);
  EXPECT_EQ(collapsed, Labels(labels.begin() + 75000, labels.end()));
  // Thread CPU time leaves out waiting, so a busy machine doesn't fail the limit.
  EXPECT_LT(testsupport::thread_cpu_seconds() - started, 2.0);
}

}  // namespace
