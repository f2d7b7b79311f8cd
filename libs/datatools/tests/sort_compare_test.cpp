// How sorted lines compare: kinds, case, custom lists and colours.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datatools/sort_compare.h"

namespace {

using core::Value;
using datatools::SortKey;
using datatools::SortKeyValue;

// Sorts the values as lines of one key each and spells out the result. The sort returns line
// indexes, not values, so each is looked up in the input again. The "n" and "t" prefixes keep the
// number 10 and the text "10" apart.
std::vector<std::string> sorted_texts(const std::vector<Value>& values, const SortKey& key, bool match_case) {
  std::vector<SortKeyValue> keyed;
  for (const Value& v : values) keyed.push_back({v, 0});
  const SortKey keys[] = {key};
  std::vector<std::string> out;
  for (uint32_t line : datatools::sort_line_order(keys, keyed, uint32_t(values.size()), match_case)) {
    const Value& v = values[line];
    switch (v.kind()) {
      case core::ValueKind::Empty:
        out.push_back("(blank)");
        break;
      case core::ValueKind::Number:
        out.push_back("n" + core::number_to_text(v.as_number()));
        break;
      case core::ValueKind::Text:
        out.push_back("t" + std::string(v.as_text()));
        break;
      case core::ValueKind::Bool:
        out.push_back(v.as_bool() ? "TRUE" : "FALSE");
        break;
      case core::ValueKind::Error:
        // Errors other than #N/A are all written as #DIV/0!, so a test using a third error
        // couldn't tell it from that one.
        out.push_back(v.as_error() == core::CellError::NA ? "#N/A" : "#DIV/0!");
        break;
      default:
        out.push_back("?");
    }
  }
  return out;
}

SortKey values_key(bool descending) {
  SortKey key;
  key.descending = descending;
  return key;
}

// Ascending order is numbers, texts, booleans, errors, blanks. Descending turns the kinds round
// but leaves blanks last. Errors are equal among themselves, so #N/A stays before #DIV/0! both
// ways, as in the input.
TEST(SortCompare, MixedKindsBothWays) {
  const std::vector<Value> values = {Value::number(10),     Value(),
                                     Value::text("Banana"), Value::error(core::CellError::NA),
                                     Value::boolean(true),  Value::text("10"),
                                     Value::number(3),      Value::error(core::CellError::Div0),
                                     Value::text("apple"),  Value::boolean(false)};
  EXPECT_EQ(sorted_texts(values, values_key(false), false),
            (std::vector<std::string>{"n3", "n10", "t10", "tapple", "tBanana", "FALSE", "TRUE", "#N/A",
                                      "#DIV/0!", "(blank)"}));
  EXPECT_EQ(sorted_texts(values, values_key(true), false),
            (std::vector<std::string>{"#N/A", "#DIV/0!", "TRUE", "FALSE", "tBanana", "tapple", "t10", "n10",
                                      "n3", "(blank)"}));
}

TEST(SortCompare, CaseOnlyOrdersWhenAsked) {
  const std::vector<Value> values = {Value::text("Apple"), Value::text("apple"), Value::text("APPLE")};
  // Without match_case the three texts are equal and keep their input order.
  EXPECT_EQ(sorted_texts(values, values_key(false), false),
            (std::vector<std::string>{"tApple", "tapple", "tAPPLE"}));
  // Lower case goes first at the first character that differs in case: "Apple" comes before
  // "APPLE" because of its second letter.
  EXPECT_EQ(sorted_texts(values, values_key(false), true),
            (std::vector<std::string>{"tapple", "tApple", "tAPPLE"}));
  EXPECT_EQ(sorted_texts(values, values_key(true), true),
            (std::vector<std::string>{"tAPPLE", "tApple", "tapple"}));

  // The tiebreak gives 0 for equal texts, and also for pairs like "a" and "ab" or "1a" and "2A",
  // whose difference isn't one of case.
  struct Case {
    const char* x;
    const char* y;
    int expected;
  } cases[] = {
      {"apple", "Apple", -1}, {"Apple", "apple", 1}, {"ab", "ab", 0}, {"a", "ab", 0},
      {"éa", "Éa", -1},       {"1a", "2A", 0},       {"", "A", 0},
  };
  for (const Case& c : cases) {
    const auto order = datatools::case_order_tiebreak(c.x, c.y);
    // Reduced to its sign, as only the direction matters.
    EXPECT_EQ(order < 0 ? -1 : order > 0 ? 1 : 0, c.expected) << c.x << " vs " << c.y;
  }
}

// List entries match whole texts in any case: "low" counts as "Low", but "Med" isn't "Medium".
// Everything unlisted, blanks and numbers included, ties and keeps its input order.
TEST(SortCompare, CustomListOrdersItsTextsFirst) {
  SortKey key;
  key.custom_list = std::vector<std::string>{"High", "Medium", "Low"};
  const std::vector<Value> values = {Value::text("zeta"), Value::text("low"), Value(),
                                     Value::text("HIGH"), Value::number(1),   Value::text("Medium"),
                                     Value::text("Med")};
  EXPECT_EQ(sorted_texts(values, key, false),
            (std::vector<std::string>{"tHIGH", "tMedium", "tlow", "tzeta", "(blank)", "n1", "tMed"}));
  key.descending = true;
  // Descending puts the unlisted values first, still in input order, and reverses only the list.
  // Blanks get no special place here, unlike in a sort by value.
  EXPECT_EQ(sorted_texts(values, key, false),
            (std::vector<std::string>{"tzeta", "(blank)", "n1", "tMed", "tlow", "tMedium", "tHIGH"}));
}

TEST(SortCompare, NoColourSortsLastAscendingAndFirstDescending) {
  SortKey key;
  key.by = "cellColor";
  const std::vector<SortKeyValue> values = {
      {Value(), datatools::kNoColour}, {Value(), 0xFF0000}, {Value(), 0x000000}, {Value(), 0x00FF00}};
  const SortKey keys[] = {key};
  EXPECT_EQ(datatools::sort_line_order(keys, values, 4, false), (std::vector<uint32_t>{2, 3, 1, 0}));
  SortKey down = key;
  down.descending = true;
  const SortKey down_keys[] = {down};
  EXPECT_EQ(datatools::sort_line_order(down_keys, values, 4, false), (std::vector<uint32_t>{0, 1, 3, 2}));
}

// The values lie line after line, two to a line, so line i has its keys at 2i and 2i + 1.
TEST(SortCompare, LaterKeysBreakTiesAndEqualLinesKeepTheirOrder) {
  SortKey first, second;
  second.index = 1;
  second.descending = true;
  const SortKey keys[] = {first, second};
  // Lines of (first key, second key).
  const std::vector<SortKeyValue> values = {
      {Value::text("b"), 0}, {Value::number(1), 0}, {Value::text("a"), 0}, {Value::number(1), 0},
      {Value::text("a"), 0}, {Value::number(2), 0}, {Value::text("B"), 0}, {Value::number(1), 0},
  };
  EXPECT_EQ(datatools::sort_line_order(keys, values, 4, false), (std::vector<uint32_t>{2, 1, 0, 3}));
}

}  // namespace
