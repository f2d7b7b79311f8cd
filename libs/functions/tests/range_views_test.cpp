// Functions that read ranges in place give, for every rectangle, the result
// they give for the same rectangle handed as an array: random rectangles of
// blanks, texts, empty texts, logical values, errors and numbers, under
// every function whose registry row asks for views.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "functions/call_memo.h"
#include "functions/lookup/lookup_index.h"
#include "functions/range_view.h"
#include "functions/registry.h"
#include "test_support.h"

namespace range_views_test {

using core::Value;
using functions::FunctionArg;
using namespace functions::testing;

// A rectangle held as an array and shown as a view, the way the calculation
// shows stored cells: only cells holding a value are visited.
class ArrayView final : public functions::RangeView {
 public:
  ArrayView(Value array, uint64_t context)
      : RangeView(array.as_array().rows, array.as_array().cols), array_(std::move(array)) {
    key_.context = context;
    key_.last_row = uint32_t(rows() - 1);
    key_.last_col = uint32_t(cols() - 1);
  }

  bool visit_part(uint64_t first_row, uint64_t first_col, uint64_t last_row, uint64_t last_col,
                  Visit visit) const override {
    const core::Array& a = array_.as_array();
    for (uint64_t r = first_row; r <= last_row; ++r) {
      for (uint64_t c = first_col; c <= last_col; ++c) {
        const Value& v = a.at(r, c);
        if (v.is_empty()) continue;
        read_positions.push_back(r * cols() + c);
        if (!visit(r, c, v)) return false;
      }
    }
    return true;
  }
  Value value_at(uint64_t row, uint64_t col) const override {
    read_positions.push_back(row * cols() + col);
    return array_.as_array().at(row, col);
  }
  functions::RangeKey key() const override { return key_; }
  const Value& materialised() const override {
    ++materialised_count;
    return array_;
  }

  mutable int materialised_count = 0;
  // The positions (row by row) of the cells visited or read one by one.
  mutable std::vector<uint64_t> read_positions;

 private:
  Value array_;
  functions::RangeKey key_;
};

Value random_cell(std::mt19937& rng) {
  switch (rng() % 9) {
    case 0:
    case 1:
      return empty();
    case 2:
      return txt(rng() % 2 ? "a" : "");
    case 3:
      return txt(rng() % 2 ? "A*" : "40010");
    case 4:
      return boolean(rng() % 2 == 0);
    case 5:
      return rng() % 4 == 0 ? err(core::CellError::NA) : num(0);
    default:
      return num(double(40000 + rng() % 40) / (rng() % 3 == 0 ? 2 : 1));
  }
}

Value random_grid(std::mt19937& rng, uint64_t rows, uint64_t cols) {
  std::vector<Value> cells;
  for (uint64_t i = 0; i < rows * cols; ++i) cells.push_back(random_cell(rng));
  return grid(rows, cols, std::move(cells));
}

// A memo that remembers every call: a second asking finds the first answer;
// and exact lookups index a line of a view from its second search on.
class MemoContext final : public FakeContext {
 public:
  functions::CallMemo* call_memo() override { return &memo_; }
  functions::LookupIndexCache* lookup_indexes() override { return &indexes_; }

 private:
  functions::CallMemo memo_;
  functions::LookupIndexCache indexes_;
};

struct Shape {
  const char* function;
  // Argument templates: "R" a random rectangle (the same shape for every R
  // of a call), "W" one too that the function reads whole where it reads
  // the others in part, anything else a constant written as a value.
  std::vector<Value> constants;
  std::vector<bool> is_range;
  std::vector<bool> read_whole;
};

// "R" and "W" mark range positions; other entries are constants.
Shape shape(const char* function, std::vector<Value> args) {
  Shape s{function, {}, {}, {}};
  for (Value& v : args) {
    const bool whole = v.is_text() && v.as_text() == "\x01W";
    const bool range = whole || (v.is_text() && v.as_text() == "\x01R");
    s.is_range.push_back(range);
    s.read_whole.push_back(whole);
    s.constants.push_back(range ? Value() : std::move(v));
  }
  return s;
}

const Value R = txt("\x01R");
const Value W = txt("\x01W");

TEST(RangeViews, FunctionsReadingViewsMatchTheArrayPath) {
  const std::vector<Shape> shapes = {
      shape("TEXTJOIN", {txt(","), boolean(true), R}),
      shape("TEXTJOIN", {txt("-"), boolean(false), R, txt("x"), R}),
      shape("TEXTJOIN", {R, boolean(false), R}),
      shape("CONCAT", {R, num(1), R}),
      shape("SUMIF", {R, txt(">40010")}),
      shape("SUMIF", {R, txt(""), R}),
      shape("AVERAGEIF", {R, txt("<>"), R}),
      shape("SUMIFS", {R, R, txt(""), R, txt("<40020")}),
      shape("SUMIFS", {R, R, txt("a")}),
      shape("AVERAGEIFS", {R, R, txt("<>a")}),
      shape("MAXIFS", {R, R, num(0), R, txt("<>")}),
      shape("MINIFS", {R, R, txt(">=40005")}),
      shape("COUNTIF", {R, txt("")}),
      shape("COUNTIF", {R, txt("<>")}),
      shape("COUNTIF", {R, txt("a*")}),
      shape("COUNTIFS", {R, txt("<>a"), R, txt("")}),
      shape("COUNT", {R, num(3), R}),
      shape("COUNTA", {R, R}),
      shape("COUNTBLANK", {R}),
      shape("MIN", {R}),
      shape("MAX", {R, num(-1)}),
      shape("MINA", {R}),
      shape("MAXA", {R, R}),
      shape("AVERAGEA", {R}),
      shape("PRODUCT", {R, num(2)}),
      shape("SUMSQ", {R}),
      shape("NETWORKDAYS", {num(40000), num(40060), R}),
      shape("NETWORKDAYS.INTL", {num(40000), num(40060), num(7), R}),
      shape("WORKDAY", {num(40003), num(25), R}),
      shape("WORKDAY.INTL", {num(40050), num(-20), txt("0000011"), R}),
      shape("VLOOKUP", {num(40010), R, num(2), boolean(false)}),
      shape("VLOOKUP", {txt("a"), R, num(1), empty()}),
      shape("VLOOKUP", {num(0), R, num(3), num(0)}),
      shape("HLOOKUP", {boolean(true), R, num(2), boolean(false)}),
      shape("HLOOKUP", {txt("40010"), R, num(1), boolean(false)}),
      shape("VLOOKUP", {txt("A*"), R, num(1), boolean(false)}),
      shape("MATCH", {num(40005), R, num(0)}),
      shape("MATCH", {txt("A"), R, num(0)}),
      shape("MATCH", {num(0), R}),
      shape("HLOOKUP", {num(40010), R, num(1), boolean(false)}),
      shape("MATCH", {num(40012), R, num(0)}),
      shape("MATCH", {txt("a"), R, num(0)}),
      shape("VLOOKUP", {num(40010), R, num(2), boolean(true)}),
      shape("VLOOKUP", {txt("a"), R, num(1)}),
      shape("HLOOKUP", {num(40020), R, num(2), boolean(true)}),
      shape("MATCH", {num(40010), R, num(1)}),
      shape("MATCH", {num(40010), R, num(-1)}),
      shape("MATCH", {txt("A*"), R, num(1)}),
      shape("MATCH", {txt("A*"), R, num(0)}),
      shape("LOOKUP", {num(40010), R}),
      shape("LOOKUP", {txt("a"), R, R}),
      shape("LOOKUP", {num(40015), R, R}),
      shape("XMATCH", {num(40010), R}),
      shape("XMATCH", {num(40010), R, num(1), num(-1)}),
      shape("XMATCH", {num(40010), R, num(-1), num(2)}),
      shape("XMATCH", {txt("A*"), R, num(2), num(-2)}),
      shape("XLOOKUP", {num(40010), R, R}),
      shape("XLOOKUP", {num(40010), R, R, txt("none"), num(1), num(-1)}),
      shape("XLOOKUP", {txt("A*"), R, R, empty(), num(2), num(2)}),
      shape("XLOOKUP", {num(40001), R, R, W}),
      shape("TAKE", {R, num(2)}),
      shape("TAKE", {R, num(-1), num(2)}),
      shape("DROP", {R, num(1), num(-1)}),
      shape("CHOOSEROWS", {R, num(1), num(-1)}),
      shape("CHOOSECOLS", {R, num(-1), num(1)}),
      shape("CHOOSEROWS", {R, W}),
      shape("TAKE", {R, W}),
      shape("FILTER", {R, W}),
      shape("FILTER", {R, W, txt("none")}),
  };
  std::mt19937 rng(7);
  uint64_t context = 0;
  size_t indexed_lines = 0;
  for (int round = 0; round < 60; ++round) {
    // Shapes from one cell to a column long enough for the holiday cache,
    // and rows long enough for a lookup index.
    const bool wide = round % 5 == 4;
    const uint64_t rows = wide || round % 3 == 0 ? 1 + rng() % 3 : 1 + rng() % 40;
    const uint64_t cols = wide ? 16 + rng() % 8 : 1 + rng() % 3;
    for (const Shape& s : shapes) {
      const functions::FunctionSpec* spec = functions::find_function(s.function);
      ASSERT_NE(spec, nullptr) << s.function;
      EXPECT_TRUE(spec->reads_range_views()) << s.function;
      std::vector<std::unique_ptr<ArrayView>> views, unkeyed_views;
      std::vector<const ArrayView*> read_in_part;
      std::vector<const ArrayView*> read_as_it_goes_at(s.constants.size(), nullptr);
      std::vector<FunctionArg> plain, viewed, read_as_they_go;
      for (size_t i = 0; i < s.constants.size(); ++i) {
        if (!s.is_range[i]) {
          plain.push_back(direct(s.constants[i]));
          viewed.push_back(direct(s.constants[i]));
          read_as_they_go.push_back(direct(s.constants[i]));
          continue;
        }
        Value array = random_grid(rng, rows, cols);
        views.push_back(std::make_unique<ArrayView>(array, ++context));
        unkeyed_views.push_back(std::make_unique<ArrayView>(array, 0));
        if (!s.read_whole[i]) read_in_part.push_back(unkeyed_views.back().get());
        read_as_it_goes_at[i] = unkeyed_views.back().get();
        plain.push_back(referenced(array));
        viewed.push_back(FunctionArg{.value = Value(), .from_reference = true, .view = views.back().get()});
        read_as_they_go.push_back(
            FunctionArg{.value = Value(), .from_reference = true, .view = unkeyed_views.back().get()});
      }
      FakeContext plain_context;
      MemoContext memo_context;
      const Value expected = functions::invoke_checked(*spec, plain, plain_context);
      // Through a memo, which remembers a call asked twice: the third call
      // is answered by the views' keys (a lookup's by its index).
      for (int ask = 0; ask < 3; ++ask) {
        const Value got = functions::invoke_checked(*spec, viewed, memo_context);
        EXPECT_TRUE(got == expected ||
                    (got.is_number() && expected.is_number() && got.as_number() == expected.as_number()))
            << s.function << " over " << rows << "x" << cols << " (round " << round << ", ask " << ask << ")";
      }
      indexed_lines += memo_context.lookup_indexes()->entry_count();
      // Views to be read as they go answer alike, and a function reading
      // ranges in part reads them cell by cell, never whole.
      const Value got = functions::invoke_checked(*spec, read_as_they_go, memo_context);
      EXPECT_TRUE(got == expected ||
                  (got.is_number() && expected.is_number() && got.as_number() == expected.as_number()))
          << s.function << " over " << rows << "x" << cols << " read as it goes (round " << round << ")";
      if (spec->keeps_keyed_views()) {
        for (const ArrayView* view : read_in_part) EXPECT_EQ(view->materialised_count, 0) << s.function;
      }
      // A value range read as it goes is read where the criteria select.
      const size_t values = functions::selected_values_arg(*spec, s.constants.size());
      if (values < read_as_it_goes_at.size() && read_as_it_goes_at[values] != nullptr) {
        EXPECT_EQ(read_as_it_goes_at[values]->materialised_count, 0) << s.function;
      }
    }
  }
  EXPECT_GT(indexed_lines, 0u);  // the lookups' indexes were used, not only their scans
}

// A criteria function reads of a value range read as it goes only the cells
// its criteria select, and answers as it does over arrays.
TEST(RangeViews, ValueRangesReadAsTheyGoAreReadWhereSelected) {
  struct Case {
    const char* function;
    std::vector<Value> args;  // "V" marks the value range
    std::vector<uint64_t> read;
  };
  const Value V = txt("\x01V");
  const Value keys = grid(4, 1, {txt("x"), txt("y"), txt("x"), empty()});
  const Value flags = grid(4, 1, {num(1), num(1), num(0), num(1)});
  const Case cases[] = {
      {"SUMIF", {keys, txt("x"), V}, {0, 2}},
      {"SUMIF", {keys, txt(""), V}, {3}},
      {"AVERAGEIF", {keys, txt("<>x"), V}, {1, 3}},
      {"SUMIFS", {V, keys, txt("x")}, {0, 2}},
      {"SUMIFS", {V, keys, txt("x"), flags, num(1)}, {0}},
      {"AVERAGEIFS", {V, flags, txt(">0")}, {0, 1, 3}},
      {"MAXIFS", {V, keys, txt("y")}, {1}},
      {"MINIFS", {V, keys, txt("z")}, {}},
  };
  const Value values = grid(4, 1, {num(2), num(3), err(core::CellError::NA), num(7)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    const functions::FunctionSpec* spec = functions::find_function(c.function);
    ASSERT_NE(spec, nullptr);
    ArrayView lazy(values, 0);
    std::vector<FunctionArg> plain, viewed;
    for (const Value& a : c.args) {
      const bool is_values = a.is_text() && a.as_text() == "\x01V";
      plain.push_back(is_values ? referenced(values) : a.is_array() ? referenced(a) : direct(a));
      viewed.push_back(is_values ? FunctionArg{.value = Value(), .from_reference = true, .view = &lazy}
                                 : plain.back());
    }
    FakeContext context;
    const Value expected = functions::invoke_checked(*spec, plain, context);
    EXPECT_EQ(functions::invoke_checked(*spec, viewed, context), expected);
    EXPECT_EQ(lazy.read_positions, c.read);
    EXPECT_EQ(lazy.materialised_count, 0);
  }
}

// A view whose values may change (no key) is never remembered, and views
// with different keys never share an answer.
TEST(RangeViews, MemoKeysViewsByTheirKey) {
  MemoContext ctx;
  const functions::FunctionSpec* countif = functions::find_function("COUNTIF");
  ASSERT_NE(countif, nullptr);
  ArrayView three(grid(3, 1, {num(1), num(1), num(1)}), 1);
  ArrayView one(grid(3, 1, {num(1), num(2), num(3)}), 2);
  ArrayView unkeyed_three(grid(3, 1, {num(1), num(1), num(1)}), 0);
  ArrayView unkeyed_none(grid(3, 1, {num(5), num(5), num(5)}), 0);
  const auto count = [&](const functions::RangeView& view) {
    const FunctionArg args[] = {FunctionArg{.value = Value(), .from_reference = true, .view = &view},
                                direct(num(1))};
    return functions::invoke_checked(*countif, args, ctx).as_number();
  };
  for (int ask = 0; ask < 3; ++ask) {
    EXPECT_EQ(count(three), 3);
    EXPECT_EQ(count(one), 1);
    EXPECT_EQ(count(unkeyed_three), 3);
    EXPECT_EQ(count(unkeyed_none), 0);
  }
}

}  // namespace range_views_test
