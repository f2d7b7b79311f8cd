/*
 * Pins which values finish_result passes through, which it turns into errors, and which shapes
 * make_array accepts. The tests build inputs with helpers such as num, txt, err and grid and
 * compare the outcome with a whole expected Value. Two of them walk a table whose labels identify
 * the failing row.
 */
#include "functions/results.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "test_support.h"

namespace results_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::finish_result;

// Here times counts copies, not bytes: 32,767 copies of a two-byte character give 65,534 bytes.
std::string repeat(std::string_view piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(FinishResult, Numbers) {
  Value zero = finish_result(num(-0.0));
  // The assertion ends the test before as_number is read from something that is not a number. The
  // sign needs its own check because -0.0 == 0.0 holds for doubles.
  ASSERT_TRUE(zero.is_number());
  EXPECT_FALSE(std::signbit(zero.as_number()));
  EXPECT_EQ(finish_result(num(std::numeric_limits<double>::infinity())), err(CellError::Num));
  EXPECT_EQ(finish_result(num(-std::numeric_limits<double>::infinity())), err(CellError::Num));
  EXPECT_EQ(finish_result(num(std::nan(""))), err(CellError::Num));
  EXPECT_EQ(finish_result(num(-2.5)), num(-2.5));
  // The smallest subnormal must come back unchanged and not be flushed to zero.
  EXPECT_EQ(finish_result(num(std::numeric_limits<double>::denorm_min())),
            num(std::numeric_limits<double>::denorm_min()));
}

TEST(FinishResult, TextLengthCountsCharacters) {
  // The limit is 32,767 characters. The row of 20,000 four-byte characters tells this apart from
  // other counts: it takes 80,000 bytes or 40,000 UTF-16 units, both over the limit, yet the text
  // is kept.
  struct Case {
    const char* label;
    std::string text;
    bool kept;
  } cases[] = {
      {"32,767 ASCII characters", std::string(32767, 'a'), true},
      {"32,768 ASCII characters", std::string(32768, 'a'), false},
      {"32,767 two-byte characters", repeat("\u00E9", 32767), true},
      {"32,768 two-byte characters", repeat("\u00E9", 32768), false},
      {"20,000 four-byte characters", repeat("\U0001F600", 20000), true},
      {"empty", "", true},
  };
  for (const auto& c : cases) {
    Value result = finish_result(txt(c.text));
    EXPECT_EQ(result, c.kept ? txt(c.text) : err(CellError::Value)) << c.label;
  }
}

TEST(FinishResult, ErrorsAndOtherValues) {
  EXPECT_EQ(finish_result(CellError::Div0), err(CellError::Div0));
  EXPECT_EQ(finish_result(core::CellResult<double>(CellError::NA)), err(CellError::NA));
  EXPECT_EQ(finish_result(core::CellResult<double>(-0.0)), num(0));
  EXPECT_EQ(finish_result(core::CellResult<double>(std::nan(""))), err(CellError::Num));
  EXPECT_EQ(finish_result(core::CellResult<Value>(CellError::Calc)), err(CellError::Calc));
  EXPECT_EQ(finish_result(core::CellResult<Value>(txt("ok"))), txt("ok"));
  for (const Value& v : {boolean(false), empty(), err(CellError::Spill)}) EXPECT_EQ(finish_result(v), v);
  // Array elements are left as they are.
  Value array = grid(1, 2, {num(std::numeric_limits<double>::infinity()), num(-0.0)});
  EXPECT_EQ(finish_result(array), array);
}

TEST(MakeArray, ShapesAndLimits) {
  // Values fill the grid row by row, so 1 and 2 form the first row.
  auto made = functions::make_array(2, 2, {num(1), num(2), num(3), num(4)});
  ASSERT_TRUE(made.ok());
  EXPECT_EQ(made.value(), grid(2, 2, {num(1), num(2), num(3), num(4)}));

  // The last two rows pass no values and still expect Num, so the size limit is reported ahead of
  // the count mismatch. In the last one 2^62 * 8 is 2^65, which wraps to 0 in 64 bits and would
  // match the empty list if the product were taken unchecked.
  struct Case {
    const char* label;
    uint64_t rows;
    uint64_t cols;
    size_t values;
    CellError error;
  } cases[] = {
      {"five values for 3 x 2", 3, 2, 5, CellError::Calc},
      {"seven values for 3 x 2", 3, 2, 7, CellError::Calc},
      {"no rows", 0, 2, 0, CellError::Calc},
      {"no columns", 2, 0, 0, CellError::Calc},
      {"over ten million cells", 10'000'001, 1, 0, CellError::Num},
      {"size overflows", uint64_t{1} << 62, 8, 0, CellError::Num},
  };
  for (const auto& c : cases) {
    auto result = functions::make_array(c.rows, c.cols, std::vector<Value>(c.values, num(0)));
    ASSERT_FALSE(result.ok()) << c.label;
    EXPECT_EQ(result.error(), c.error) << c.label;
  }
}

}  // namespace results_test
