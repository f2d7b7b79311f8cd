/*
 * Checks how values are stored, shared, compared for equality and turned into booleans or text,
 * and how arrays are built and read. Text and arrays sit behind reference counts, so the storage
 * tests follow use_count and addresses through copies, moves and overwrites. The array tests cover
 * the rule that rows times columns equals the number of elements, and what readers return when a
 * block breaks it. The coercion tests show that an array stands for its first element and that
 * errors pass through as errors.
 */
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/value.h"
#include "value_builders.h"

namespace {

using core::Array;
using core::CellError;
using core::Value;
using core::ValueKind;

using testvalues::err;
using testvalues::num;
using testvalues::txt;
// Precondition: rows * cols must equal data.size(), since the result is unwrapped without a check.
Value arr(uint64_t rows, uint64_t cols, std::vector<Value> data) {
  return Value::array(core::array_new(rows, cols, std::move(data)).value());
}

TEST(CellErrors, TextsCodesAndTypeNumbers) {
  struct Case {
    CellError e;
    const char* text;
    int type;
  } cases[] = {
      {CellError::Null, "#NULL!", 1},   {CellError::Div0, "#DIV/0!", 2},
      {CellError::Value, "#VALUE!", 3}, {CellError::Ref, "#REF!", 4},
      {CellError::Name, "#NAME?", 5},   {CellError::Num, "#NUM!", 6},
      {CellError::NA, "#N/A", 7},       {CellError::GettingData, "#GETTING_DATA", 8},
      {CellError::Spill, "#SPILL!", 9}, {CellError::Calc, "#CALC!", 14},
      {CellError::Circ, "#CIRC!", 15},
  };
  // A new error kind that raises the count stops the test here until it gets a row in the table.
  ASSERT_EQ(std::size(cases), size_t(core::kCellErrorCount));
  for (const auto& c : cases) {
    EXPECT_EQ(core::error_display_text(c.e), c.text);
    EXPECT_EQ(core::error_type_number(c.e), c.type);
    EXPECT_EQ(core::parse_error_name(c.text), c.e);
  }
  EXPECT_EQ(core::parse_error_name("#n/a"), CellError::NA);
  EXPECT_EQ(core::parse_error_name("#Div/0!"), CellError::Div0);
  // The whole text has to match: letter case is ignored, but spaces are not trimmed and trailing
  // characters are not skipped.
  for (const char* bad : {" #N/A", "#N/A ", "#N/A!", "N/A", "", "#"})
    EXPECT_FALSE(core::parse_error_name(bad)) << bad;
}

TEST(ValueStorage, SixteenBytesAndKinds) {
  // Checked while compiling, so a new member that enlarges Value breaks the build.
  static_assert(sizeof(Value) == 16);
  EXPECT_TRUE(Value().is_empty());
  EXPECT_EQ(num(2.5).as_number(), 2.5);
  EXPECT_TRUE(Value::boolean(true).as_bool());
  EXPECT_EQ(err(CellError::Ref).as_error(), CellError::Ref);
  EXPECT_EQ(txt("héllo").as_text(), "héllo");
  EXPECT_EQ(txt("").as_text(), "");
  EXPECT_EQ(core::text_value_from_string(std::string(100, 'x')).as_text(), std::string(100, 'x'));
  EXPECT_EQ(core::array_value(core::array_from_value(num(1))).kind(), ValueKind::Array);
}

// The counts can be followed step by step: a and handle make 2, and b and c raise it to 4. Moving
// c into d leaves 4, because the share changes hands, and overwriting d drops it to 3. The end of
// the block releases b, which brings it back to 2.
TEST(ValueStorage, CopiesShareTextAndArrays) {
  Value a = txt("shared payload");
  core::SharedText handle = a.shared_text();
  EXPECT_EQ(handle.use_count(), 2u);
  {
    Value b = a;
    Value c;
    c = b;
    EXPECT_TRUE(c.shared_text().same_storage_for_testing(handle));
    EXPECT_EQ(handle.use_count(), 4u);
    Value d = std::move(c);
    // A moved-from value is a usable blank, not an unspecified state.
    EXPECT_TRUE(c.is_empty());
    EXPECT_EQ(handle.use_count(), 4u);
    d = num(1);  // releases its share
    EXPECT_EQ(handle.use_count(), 3u);
  }
  EXPECT_EQ(handle.use_count(), 2u);
  // Releasing the old share before taking the new one could free the text when both sides are the
  // same value.
  a = a;  // self-assignment keeps the text alive
  EXPECT_EQ(a.as_text(), "shared payload");

  Value array = arr(1, 2, {a, num(2)});
  core::SharedArray sa = array.shared_array();
  Value copy = array;
  EXPECT_TRUE(copy.shared_array().same_storage_for_testing(sa));
  EXPECT_EQ(&copy.as_array(), &array.as_array());
  // The element inside the array shares the text too.
  EXPECT_TRUE(array.as_array().at(0, 0).shared_text().same_storage_for_testing(handle));
}

// A handle has storage of its own but reads the elements of the array it was made from, and it
// keeps that array alive. Overwriting the original therefore leaves the elements readable through
// copy and of_handle, even though of_handle was made from another handle.
TEST(ValueStorage, ArrayHandlesStandForTheArrayAndHoldIt) {
  Value text = txt("element");
  Value array = arr(1, 2, {text, num(2)});
  const core::Array* elements = &array.as_array();
  Value handle = Value::array_handle(array);
  Value of_handle = Value::array_handle(handle);
  // Every handle reads the same elements, at the same address.
  EXPECT_EQ(&handle.as_array(), elements);
  EXPECT_EQ(&of_handle.as_array(), elements);
  EXPECT_EQ(&handle.shared_array()->data, &elements->data);
  EXPECT_EQ(handle, array);
  EXPECT_FALSE(handle.shared_array().same_storage_for_testing(array.shared_array()));
  // Copies hold the handle; the handles hold the array past its own value.
  Value copy = handle;
  array = num(0);
  handle = num(0);
  EXPECT_EQ(copy.as_array().at(0, 0).as_text(), "element");
  EXPECT_EQ(of_handle.as_array().at(0, 1), num(2));
  copy = num(0);
  EXPECT_EQ(&of_handle.as_array().at(0, 0).as_text()[0], &text.as_text()[0]);
  of_handle = num(0);
  // Nothing but the text's own value holds the text now.
  EXPECT_EQ(text.shared_text().use_count(), 2u);
}

// Empty text has no counted block, so its count is 0, yet data() still gives a terminated empty
// string. Equality of two texts goes by content, while same_storage_for_testing tells whether they
// share one block.
TEST(ValueStorage, EmptySharedTextAllocatesNothing) {
  core::SharedText empty("");
  EXPECT_EQ(empty.use_count(), 0u);
  EXPECT_TRUE(empty.empty());
  EXPECT_STREQ(empty.data(), "");
  core::SharedText t("abc");
  EXPECT_STREQ(t.data(), "abc");
  core::SharedText u = t;
  EXPECT_TRUE(u.same_storage_for_testing(t));
  u = core::SharedText("abc");
  EXPECT_FALSE(u.same_storage_for_testing(t));
  EXPECT_TRUE(u == t);
}

TEST(ValueStorage, CountsSurviveManyThreads) {
  Value shared = txt("threads");
  core::SharedText probe = shared.shared_text();
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([&] {
      // The threads only read shared, but each copy raises the common count and each destruction
      // lowers it. Without atomic updates some of the 80,000 copies could be miscounted, leaving a
      // wrong total or freeing the text too early.
      for (int i = 0; i < 20000; ++i) {
        Value copy = shared;
        Value moved = std::move(copy);
        (void)moved;
      }
    });
  // The workers use shared by reference and the count is settled only once they have finished, so
  // they are joined first.
  for (auto& w : workers) w.join();
  EXPECT_EQ(probe.use_count(), 2u);
}

// Equality is stricter than compare_values: a blank is not 0, "a" is not "A", and arrays with the
// same elements differ when their shapes do. NaN is unequal even to itself, although
// compare_numbers calls it a tie.
TEST(ValueEquality, StructuralNotOrdering) {
  EXPECT_EQ(num(1), num(1));
  EXPECT_EQ(num(0.0), num(-0.0));
  Value nan = num(std::numeric_limits<double>::quiet_NaN());
  EXPECT_NE(nan, nan);
  EXPECT_NE(num(0), Value());
  EXPECT_NE(txt("a"), txt("A"));
  EXPECT_EQ(txt("a"), txt("a"));
  EXPECT_EQ(arr(1, 2, {num(1), txt("x")}), arr(1, 2, {num(1), txt("x")}));
  EXPECT_NE(arr(1, 2, {num(1), txt("x")}), arr(2, 1, {num(1), txt("x")}));
  EXPECT_NE(err(CellError::NA), err(CellError::Ref));
}

// Zero rows or columns are refused although 0 * 3 would agree with the empty data. In the fourth
// call the product is 2^64, which wraps to 0 in 64 bits, so a plain multiplication would wrongly
// accept it.
TEST(Arrays, Construction) {
  EXPECT_FALSE(core::array_new(2, 3, std::vector<Value>(5)).ok());
  EXPECT_FALSE(core::array_new(0, 3, {}).ok());
  EXPECT_FALSE(core::array_new(3, 0, {}).ok());
  EXPECT_FALSE(core::array_new(uint64_t(1) << 32, uint64_t(1) << 32, {}).ok());
  auto ok = core::array_new(2, 3, std::vector<Value>(6, num(1)));
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok->rows, 2u);
  EXPECT_EQ(ok->cols, 3u);

  // An empty list cannot become an array without elements; it becomes a single #CALC! cell.
  for (const Array& empty : {core::array_row({}), core::array_column({})}) {
    EXPECT_EQ(empty.rows, 1u);
    EXPECT_EQ(empty.cols, 1u);
    EXPECT_EQ(empty.data.at(0), err(CellError::Calc));
  }
  Array row = core::array_row({num(1), num(2)});
  EXPECT_EQ(row.rows, 1u);
  EXPECT_EQ(row.cols, 2u);
  Array col = core::array_column({num(1), num(2), num(3)});
  EXPECT_EQ(col.rows, 3u);
  EXPECT_EQ(col.cols, 1u);
  Array one = core::array_from_value(txt("x"));
  EXPECT_EQ(one.rows * one.cols, 1u);
  EXPECT_EQ(one.at(0, 0), txt("x"));
}

// The data runs row by row, so the block is 0 1 2 over 3 4 5, and its element (1, 2), which is 5,
// moves to (2, 1). In a broadcast a single row repeats downwards and a single column sideways: row
// 5, column 2 of the row still gives 12. An index outside a side that does not repeat gives #N/A.
TEST(Arrays, TransposeAndBroadcast) {
  std::vector<Value> data;
  for (int i = 0; i < 6; ++i) data.push_back(num(i));
  Array a = core::array_new(2, 3, data).value();
  Array t = core::array_transpose(a);
  ASSERT_EQ(t.rows, 3u);
  ASSERT_EQ(t.cols, 2u);
  for (uint64_t r = 0; r < 3; ++r)
    for (uint64_t c = 0; c < 2; ++c) EXPECT_EQ(t.at(r, c), a.at(c, r));
  EXPECT_EQ(t.at(2, 1), a.at(1, 2));

  Array row = core::array_row({num(10), num(11), num(12)});
  EXPECT_EQ(core::array_get_broadcast(row, 5, 2), num(12));
  EXPECT_EQ(core::array_get_broadcast(row, 0, 3), err(CellError::NA));
  Array col = core::array_column({num(10), num(11)});
  EXPECT_EQ(core::array_get_broadcast(col, 1, 99), num(11));
  EXPECT_EQ(core::array_get_broadcast(col, 2, 0), err(CellError::NA));
  EXPECT_EQ(core::array_get_broadcast(a, 1, 1), num(4));
  EXPECT_EQ(core::array_get_broadcast(a, 2, 1), err(CellError::NA));

  // A block whose data falls short of its shape never reads past the data.
  Array short_data;
  // Filled in by hand because array_new would refuse three elements for four places. Position (1,
  // 1) is element 3, just past the end, and has to read as a blank.
  short_data.rows = 2;
  short_data.cols = 2;
  short_data.data = {num(1), num(2), num(3)};
  Array st = core::array_transpose(short_data);
  EXPECT_EQ(st.data.size(), 4u);
  EXPECT_TRUE(st.at(1, 1).is_empty());
  EXPECT_TRUE(core::array_get_broadcast(short_data, 1, 1).is_empty());
}

// An array is reduced to its top-left element first, so {0, 1} is false and an array starting with
// #N/A gives that error. NaN counts as true because it is not zero. Text must spell TRUE or FALSE
// in any case and without spaces; other text gives #VALUE!, even "1".
TEST(Coercion, ScalarAndBool) {
  EXPECT_EQ(core::value_scalar(arr(1, 2, {txt("first"), num(2)})), txt("first"));
  EXPECT_EQ(core::value_scalar(num(3)), num(3));

  struct Case {
    Value v;
    bool ok;
    bool result;
    CellError error;
  } cases[] = {
      {Value(), true, false, {}},
      {num(0), true, false, {}},
      {num(-0.0), true, false, {}},
      {num(0.5), true, true, {}},
      {num(std::numeric_limits<double>::quiet_NaN()), true, true, {}},
      {Value::boolean(true), true, true, {}},
      {txt("TRUE"), true, true, {}},
      {txt("fAlSe"), true, false, {}},
      {txt(" true"), false, false, CellError::Value},
      {txt("1"), false, false, CellError::Value},
      {txt(""), false, false, CellError::Value},
      {err(CellError::Ref), false, false, CellError::Ref},
      {arr(1, 2, {num(0), num(1)}), true, false, {}},
      {arr(1, 1, {err(CellError::NA)}), false, false, CellError::NA},
  };
  for (const auto& c : cases) {
    auto r = core::value_to_bool(c.v);
    ASSERT_EQ(r.ok(), c.ok) << core::value_literal_text(c.v);
    if (r.ok())
      EXPECT_EQ(r.value(), c.result) << core::value_literal_text(c.v);
    else
      EXPECT_EQ(r.error(), c.error);
  }
}

// coerce_to_text fails on an error, while value_literal_text yields a string for all these inputs.
// They also differ on an array that starts with an error: the first returns that error and the
// second gives empty text. Numbers are rounded for display, so 0.1 + 0.2 reads "0.3".
TEST(Coercion, Text) {
  struct Case {
    Value v;
    bool ok;
    const char* text;     // coerce_to_text, when it succeeds
    const char* literal;  // value_literal_text
  } cases[] = {
      {Value(), true, "", ""},
      {num(0.1 + 0.2), true, "0.3", "0.3"},
      {num(-1e20), true, "-1E+20", "-1E+20"},
      {txt("abc"), true, "abc", "abc"},
      {Value::boolean(true), true, "TRUE", "TRUE"},
      {Value::boolean(false), true, "FALSE", "FALSE"},
      {err(CellError::NA), false, nullptr, "#N/A"},
      {err(CellError::Div0), false, nullptr, "#DIV/0!"},
      {arr(1, 1, {err(CellError::NA)}), false, nullptr, ""},
      {arr(2, 1, {num(7), txt("x")}), true, "7", "7"},
  };
  for (const auto& c : cases) {
    auto r = core::coerce_to_text(c.v);
    ASSERT_EQ(r.ok(), c.ok) << c.literal;
    if (r.ok()) {
      EXPECT_EQ(r.value(), c.text);
    } else if (c.v.is_error()) {
      EXPECT_EQ(r.error(), c.v.as_error());
    }
    EXPECT_EQ(core::value_literal_text(c.v), c.literal);
  }
  // The loop compares the error only when the value itself is one, so the error taken from inside
  // an array is checked here.
  EXPECT_EQ(core::coerce_to_text(arr(1, 1, {err(CellError::NA)})).error(), CellError::NA);
}

}  // namespace
