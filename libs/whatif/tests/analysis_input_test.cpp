/*
 * Checks that labelled groups of cell values become lists of numbers, with one reader dropping
 * empty cells and the other refusing them.
 */
#include <gtest/gtest.h>

#include "whatif/analysis_input.h"

namespace whatif {
namespace {

TEST(AnalysisInput, LabelledInputNumbers) {
  const std::vector<LabelledValues> groups = {
      {"A", {core::Value::number(1), core::Value(), core::Value::number(3)}},
      {"B", {core::Value::number(2)}},
  };
  auto skipping = labelled_input_numbers_skip_empty(groups);
  ASSERT_TRUE(skipping);
  EXPECT_EQ(skipping->at(0).numbers, (std::vector<double>{1, 3}));
  EXPECT_EQ(skipping->at(1).label, "B");
  auto strict = labelled_input_numbers(groups);
  ASSERT_FALSE(strict);
  EXPECT_EQ(strict.error(), "Input range contains non-numeric data.");
  // The text "1" is not converted: even the reader that skips empty cells refuses it.
  const std::vector<LabelledValues> texts = {{"T", {core::Value::text("1")}}};
  EXPECT_FALSE(labelled_input_numbers_skip_empty(texts));
}

}  // namespace
}  // namespace whatif
