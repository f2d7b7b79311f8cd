// Ink stroke points read from a shape's text.

#include "model/ink_stroke.h"

#include <gtest/gtest.h>

namespace {

TEST(InkStroke, PairsAndSkippedPairs) {
  using P = model::ShapePoint;
  const std::pair<const char*, std::vector<P>> cases[] = {
      {"0,0;10,5;20.5,-3", {{0, 0}, {10, 5}, {20.5f, -3}}},
      {" 1 , 2 ;oops;3,;,4;5,6,7;8,9", {{1, 2}, {8, 9}}},
      {"", {}},
      {";;", {}},
      {"1e40,2;nan,1;3,4", {{3, 4}}},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(model::ink_stroke_points(text), want) << text;
}

}  // namespace
