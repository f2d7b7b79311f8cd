/*
 * Filters four JSON rows by category, by search text, by both and by neither, and compares the
 * names that are kept, in order.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "functions/function_list_filter.h"

namespace functions {
namespace function_list_filter_test {

using nlohmann::json;

TEST(FunctionListFilter, FunctionRowsFilter) {
  // ODD has no category key, so a category filter has to cope with its absence and leave the row
  // out.
  const std::vector<json> rows = {
      {{"category", "Math"}, {"name", "SUM"}, {"description", "Adds numbers"}},
      {{"category", "Text"}, {"name", "LEN"}, {"description", "Counts characters"}},
      {{"category", "Math"}, {"name", "ABS"}, {"description", "Absolute value"}},
      {{"name", "ODD"}, {"description", "Rounds up to an odd integer"}},
  };
  auto names = [](const std::vector<json>& kept) {
    std::vector<std::string> out;
    for (const json& row : kept) out.push_back(row["name"]);
    return out;
  };
  using Names = std::vector<std::string>;
  // Case is ignored, and the kept rows stay in input order.
  EXPECT_EQ(names(function_rows_filter(rows, "math", std::nullopt)), (Names{"SUM", "ABS"}));
  EXPECT_EQ(names(function_rows_filter(rows, std::nullopt, "count")), (Names{"LEN"}));  // the description
  EXPECT_EQ(names(function_rows_filter(rows, std::nullopt, "od")), (Names{"ODD"}));
  // Both conditions must hold: SUM passes the category but not the search.
  EXPECT_EQ(names(function_rows_filter(rows, "math", "abs")), (Names{"ABS"}));
  EXPECT_EQ(function_rows_filter(rows, std::nullopt, std::nullopt).size(), 4u);
}

}  // namespace function_list_filter_test
}  // namespace functions
