// Range lists written as text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cell_ref.h"
#include "engine/cmd/format/range_list.h"

namespace {

// Spans are zero-based with both ends included, while the text counts rows from one, so "2:5"
// gives {1, 4}.
TEST(RangeList, PiecesOnEitherAxis) {
  struct Case {
    const char* text;
    engine::RangeAxis axis;
    std::vector<engine::LineSpan> spans;
  };
  using A = engine::RangeAxis;
  // The axis picks which side of a rectangle is kept: B2:D9 gives rows {1, 8} or columns {1, 3}.
  // Reversed ends are put in order, and whole columns read on the row axis cover all 1048576 rows.
  const Case cases[] = {
      {"2:5,7:7", A::Rows, {{1, 4}, {6, 6}}},
      {"A:C, F:F", A::Cols, {{0, 2}, {5, 5}}},
      {" B2:D9 ", A::Rows, {{1, 8}}},
      {"B2:D9", A::Cols, {{1, 3}}},
      {"C:A", A::Cols, {{0, 2}}},
      {"A:C", A::Rows, {{0, 1048575}}},
      {"$3:$4", A::Rows, {{2, 3}}},
  };
  for (const Case& c : cases) {
    auto spans = engine::parse_range_list(c.text, c.axis, "rows");
    ASSERT_TRUE(spans) << c.text;
    EXPECT_EQ(spans.value(), c.spans) << c.text;
  }
}

TEST(RangeList, FirstBadPieceIsTheError) {
  struct Case {
    const char* text;
    const char* key;
    const char* message;
  };
  // The message quotes the bad piece with its spaces untrimmed. An empty piece is bad wherever it
  // stands, and empty text counts as one empty piece. Row 1048577 is one past the last.
  const Case cases[] = {
      {"1:3,", "rows", "not a range: "},
      {"1:3, x y ,5", "rows", "not a range:  x y "},
      {"A:B,,C", "cols", "not a range: "},
      {"", "cols", "not a range: "},
      {"1:1048577", "rows", "not a range: 1:1048577"},
  };
  for (const Case& c : cases) {
    auto spans = engine::parse_range_list(c.text, engine::RangeAxis::Rows, c.key);
    ASSERT_FALSE(spans) << c.text;
    EXPECT_EQ(spans.error().kind, engine::EngineErrorKind::InvalidParams);
    EXPECT_EQ(spans.error().subject, c.key);
    EXPECT_EQ(spans.error().message, c.message) << c.text;
  }
  auto one = engine::parse_range_list_item("nope", engine::RangeAxis::Cols, "cols");
  ASSERT_FALSE(one);
  EXPECT_EQ(engine::engine_error_display(one.error()), "invalid parameters for `cols`: not a range: nope");
}

}  // namespace
