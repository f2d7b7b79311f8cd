// The sort's ranked orders against a plain stable sort by the one-key
// comparison, on random blocks of numbers (near-equal pairs and both zeros
// among them; few distinct or thousands), texts differing only in case (few
// distinct or thousands), logicals, errors and blanks, by
// one to three keys either way, with and without case, some by a custom
// list. Whole rows must move together.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "core/ascii_case.h"
#include "datatools/range_sort.h"
#include "datatools/sort_compare.h"
#include "model/sheet_cells.h"

namespace {

// The plain comparison the ranked orders must agree with, one key at a time:
// blanks last both ways, errors all equal, a custom list's texts (any ASCII
// case) before every other value, and with case the lowercase text first.
size_t list_position(const std::vector<std::string>& list, const core::Value& v) {
  if (!v.is_text()) return list.size();
  for (size_t i = 0; i < list.size(); ++i)
    if (core::eq_ignore_ascii_case(list[i], v.as_text())) return i;
  return list.size();
}

std::strong_ordering compare_key(const datatools::SortKey& key, const datatools::SortKeyValue& a,
                                 const datatools::SortKeyValue& b, bool match_case) {
  std::strong_ordering order = std::strong_ordering::equal;
  if (key.by != "values") {
    order = a.colour <=> b.colour;
  } else if (key.custom_list) {
    order = list_position(*key.custom_list, a.value) <=> list_position(*key.custom_list, b.value);
  } else {
    const bool blank_a = a.value.is_empty(), blank_b = b.value.is_empty();
    if (blank_a || blank_b) return blank_a <=> blank_b;
    if (match_case && a.value.is_text() && b.value.is_text()) {
      order = core::compare_text_ci(a.value.as_text(), b.value.as_text());
      if (order == 0) order = datatools::case_order_tiebreak(a.value.as_text(), b.value.as_text());
    } else if (!(a.value.is_error() && b.value.is_error())) {
      order = core::compare_values(a.value, b.value);
    }
  }
  return key.descending ? 0 <=> order : order;
}

bool line_less(std::span<const datatools::SortKey> keys, std::span<const datatools::SortKeyValue> values,
               bool match_case, uint32_t a, uint32_t b) {
  const size_t n = keys.size();
  for (size_t k = 0; k < n; ++k) {
    const std::strong_ordering order = compare_key(keys[k], values[a * n + k], values[b * n + k], match_case);
    if (order != 0) return order < 0;
  }
  return false;
}

// Key columns: three side by side and one far off, read in walks of their
// own; the column after it holds each row's first place.
constexpr uint32_t kColumns[] = {0, 1, 2, 20};
constexpr uint32_t kKeyColumns = std::size(kColumns);
constexpr uint32_t kIdColumn = 21;

// With `many_distinct`, most values are numbers or texts from a wide range,
// so that a key holds thousands of distinct ones (texts equal but for case
// among them).
core::Value random_value(std::mt19937_64& rng, bool many_distinct) {
  if (many_distinct) {
    const uint64_t pick = rng() % 5;
    if (pick < 3) return core::Value::number(double(rng() % 1'000'000) / 8);
    if (pick == 3) return core::Value::text((rng() % 2 ? "Item " : "item ") + std::to_string(rng() % 3000));
  }
  static const char* const kTexts[] = {"apple", "Apple", "APPLE", "ápple", "Ápple", "banana",
                                       "Banana", "b",     "B",     "10",    "",      "zebra"};
  static const double kNumbers[] = {0.3, 0.1 + 0.2, -0.0, 0.0, -7.5, 10, 1e300, -1e-300, 2.25};
  switch (rng() % 8) {
    case 0:
    case 1:
      return core::Value::text(kTexts[rng() % std::size(kTexts)]);
    case 2:
      return core::Value::number(kNumbers[rng() % std::size(kNumbers)]);
    case 3:
      return core::Value::number(double(rng() % 40) / 4);
    case 4:
      return core::Value::boolean(rng() % 2 == 0);
    case 5:
      return core::Value::error(rng() % 2 ? core::CellError::NA : core::CellError::Div0);
    default:
      return core::Value();
  }
}

TEST(SortRandom, RankedOrdersMatchAStableComparatorSort) {
  std::mt19937_64 rng(20261219);
  for (int round = 0; round < 40; ++round) {
    // Mostly a few bands; now and then enough rows to cross many, with
    // thousands of distinct numbers and texts in a key.
    const bool large = round % 8 == 7;
    const uint32_t rows = large ? 9'000 : 1 + uint32_t(rng() % 700);
    const uint32_t first_row = uint32_t(rng() % 100);
    model::Workbook wb = model::new_workbook_model();
    model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
    std::vector<std::vector<core::Value>> table(rows);
    for (uint32_t r = 0; r < rows; ++r) {
      for (uint32_t c = 0; c < kKeyColumns; ++c) {
        table[r].push_back(random_value(rng, large));
        // A style-only cell is blank to the sort.
        const uint32_t style = table[r][c].is_empty() && rng() % 3 == 0 ? 1 : 0;
        model::sheet_set_cell(sheet, first_row + r, kColumns[c], {table[r][c], nullptr, style});
      }
      model::sheet_set_cell(sheet, first_row + r, kIdColumn, {core::Value::number(r), nullptr, 0});
    }

    datatools::SortRequest req;
    req.block = core::RangeRef{{first_row, 0}, {first_row + rows - 1, kIdColumn}};
    req.match_case = rng() % 2 == 0;
    const size_t key_count = 1 + rng() % 3;
    std::vector<uint32_t> key_slots;  // each key's place in kColumns
    for (size_t k = 0; k < key_count; ++k) {
      datatools::SortKey key;
      key_slots.push_back(uint32_t(rng() % kKeyColumns));
      key.index = kColumns[key_slots.back()];
      key.descending = rng() % 2 == 0;
      if (rng() % 6 == 0) key.custom_list = std::vector<std::string>{"banana", "APPLE", "b"};
      req.keys.push_back(key);
    }

    std::vector<datatools::SortKeyValue> values;
    for (uint32_t r = 0; r < rows; ++r)
      for (uint32_t slot : key_slots) values.push_back({table[r][slot], 0});
    std::vector<uint32_t> expected(rows);
    std::iota(expected.begin(), expected.end(), 0u);
    std::stable_sort(expected.begin(), expected.end(), [&](uint32_t a, uint32_t b) {
      return line_less(req.keys, values, req.match_case, a, b);
    });
    const std::string what = "round " + std::to_string(round) + ", " + std::to_string(rows) + " rows, " +
                             std::to_string(key_count) + " keys";
    ASSERT_EQ(datatools::sort_line_order(req.keys, values, rows, req.match_case), expected) << what;

    ASSERT_TRUE(datatools::sort_block(wb, 0, req)) << what;
    const model::Sheet& sorted = *wb.sheets[0];
    for (uint32_t r = 0; r < rows; ++r) {
      const core::Value* id = model::value_ref_at(sorted, first_row + r, kIdColumn);
      ASSERT_TRUE(id && id->is_number()) << what << ", row " << r;
      ASSERT_EQ(uint32_t(id->as_number()), expected[r]) << what << ", row " << r;
      for (uint32_t c = 0; c < kKeyColumns; ++c) {
        const core::Value* v = model::value_ref_at(sorted, first_row + r, kColumns[c]);
        ASSERT_TRUE(v ? *v == table[expected[r]][c] : table[expected[r]][c].is_empty())
            << what << ", row " << r << ", column " << c;
      }
    }
  }
}

}  // namespace
