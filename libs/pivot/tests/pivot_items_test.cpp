// Pivot items: labels and keys of source values, item tables, the item
// order and the distinct labels of a source field.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/date_serial.h"
#include "item_values.h"
#include "model/workbook.h"
#include "pivot/pivot_items.h"
#include "pivot/pivot_source_fields.h"

namespace {

using core::Value;
using model::DateGroup;
using pivot::PivotItemClass;

using testpivot::date;

using testpivot::num;
using testpivot::text;

// Each value becomes a row of its own with a single cell, so row i of the source holds values[i]
// and column 0 is the one column there is. The formats list has that one entry too, so a column
// index above 0 would have neither a name nor a format here.
pivot::PivotSource one_column(std::vector<Value> values, std::string format = "General") {
  pivot::PivotSource source;
  source.names = {"Field"};
  source.formats = {std::move(format)};
  for (Value& v : values) source.rows.push_back({std::move(v)});
  return source;
}

// Runs the whole listing for column 0 of a one-column source, against a default workbook and with
// that column in General. The limit caps the labels returned; it is far above the item count of
// the small cases, so they see every label.
std::vector<std::string> items_of(std::vector<Value> values, DateGroup group = DateGroup::None,
                                  size_t limit = 100) {
  const model::Workbook wb;
  return pivot::pivot_field_items(wb, one_column(std::move(values)), 0, group, limit);
}

// The item and key a source value is interned as, in a table of its own.
pivot::KeyedPivotItem interned(core::DateSystem system, const Value& value, DateGroup group,
                               std::string_view format) {
  // A new table for each call means that no item of an earlier case can be found again under the
  // same key. The key is copied into a string of its own because the table is destroyed on return.
  pivot::PivotItemTable table;
  const uint32_t index = pivot::intern_pivot_item(table, system, value, group, format, 0);
  return pivot::KeyedPivotItem{table[index], std::string(table.key(index))};
}

// The key starts with a letter for the kind of item: n number, g date group, t text, l logical, e
// error, b blank. The letter keeps a text "1" apart from the number 1. The format has no part in
// the key: 3.5 has the key n3.5 under both General and 0.00, while its label changes from 3.5 to
// 3.50.
TEST(PivotItemLabel, KeyLabelAndOrderFieldsBySourceValue) {
  // An array value is taken as its first element, so this one gives the same key, label and class
  // as a plain 7.
  core::Array one;
  one.data = {num(7)};
  struct Case {
    Value value;
    DateGroup group;
    std::string format;
    std::string key;
    std::string label;
    PivotItemClass item_class;
    double sort_number;
    bool numeric;
  };
  // A grouped date has the group number as both its key and its sort number. December 5 gives 12 *
  // 100 + 5 = 1205, so days sort by month and then by day, and May falls in quarter 2. Such items
  // are of class Number but not numeric, since they are reported by a text label. The -5 under
  // Months lies before the first date and stays a plain number.
  const Case cases[] = {
      {num(3.5), DateGroup::None, "General", "n3.5", "3.5", PivotItemClass::Number, 3.5, true},
      {num(0.1), DateGroup::None, "General", "n0.1", "0.1", PivotItemClass::Number, 0.1, true},
      {num(1e20), DateGroup::None, "General", "n100000000000000000000", "1E+20", PivotItemClass::Number, 1e20,
       true},
      {num(3.5), DateGroup::None, "0.00", "n3.5", "3.50", PivotItemClass::Number, 3.5, true},
      {num(-5), DateGroup::Months, "General", "n-5", "-5", PivotItemClass::Number, -5, true},
      {num(date(2023, 1, 15)), DateGroup::Years, "General", "g2023", "2023", PivotItemClass::Number, 2023,
       false},
      {num(date(2023, 5, 15)), DateGroup::Quarters, "General", "g2", "Qtr2", PivotItemClass::Number, 2,
       false},
      {num(date(2023, 1, 15)), DateGroup::Months, "General", "g1", "Jan", PivotItemClass::Number, 1, false},
      {num(date(2023, 12, 5)), DateGroup::Days, "General", "g1205", "5-Dec", PivotItemClass::Number, 1205,
       false},
      {text("Apple"), DateGroup::Months, "General", "tApple", "Apple", PivotItemClass::Text, 0, false},
      {Value::boolean(true), DateGroup::None, "General", "lTRUE", "TRUE", PivotItemClass::Logical, 1, false},
      {Value::boolean(false), DateGroup::None, "General", "lFALSE", "FALSE", PivotItemClass::Logical, 0,
       false},
      {Value::error(core::CellError::Div0), DateGroup::None, "General", "e#DIV/0!", "#DIV/0!",
       PivotItemClass::Error, 0, false},
      {Value(), DateGroup::None, "General", "b", "(blank)", PivotItemClass::Blank, 0, false},
      {Value::array(one), DateGroup::None, "General", "n7", "7", PivotItemClass::Number, 7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const pivot::KeyedPivotItem keyed =
        interned(core::DateSystem::D1900, c.value, c.group, c.format);
    EXPECT_EQ(keyed.key, c.key);
    EXPECT_EQ(keyed.item.label, c.label);
    EXPECT_EQ(keyed.item.item_class, c.item_class);
    EXPECT_EQ(keyed.item.sort_number, c.sort_number);
    EXPECT_EQ(keyed.item.numeric, c.numeric);
  }
}

// The item's value is separate from its label. Text and ungrouped numbers keep the source value,
// while blanks and grouped dates get their label as a text value.
TEST(PivotItemLabel, ReportValueOfItems) {
  const Value apple = text("Apple");
  const pivot::KeyedPivotItem t =
      interned(core::DateSystem::D1900, apple, DateGroup::None, "");
  ASSERT_TRUE(t.item.value.is_text());
  // Comparing the texts would also pass for a copy. This checks that the item shares the string
  // storage of the source value, which matters for memory when a source has many text cells.
  EXPECT_TRUE(t.item.value.shared_text().same_storage_for_testing(apple.shared_text()));
  EXPECT_EQ(t.item.label_lower, "apple");

  const pivot::KeyedPivotItem blank =
      interned(core::DateSystem::D1900, Value(), DateGroup::None, "General");
  EXPECT_EQ(blank.item.value, text("(blank)"));

  const pivot::KeyedPivotItem month =
      interned(core::DateSystem::D1900, num(date(2024, 3, 1)), DateGroup::Months, "General");
  EXPECT_EQ(month.item.value, text("Mar"));

  const pivot::KeyedPivotItem number =
      interned(core::DateSystem::D1900, num(2.5), DateGroup::None, "0%");
  // The format touches the label alone: 2.5 under 0% reads 250%, but the value is still 2.5.
  EXPECT_EQ(number.item.value, num(2.5));
  EXPECT_EQ(number.item.label, "250%");

  const pivot::KeyedPivotItem accented =
      interned(core::DateSystem::D1900, text("ÄPFEL"), DateGroup::None, "General");
  // Lowercasing has to cover letters outside ASCII. A byte-by-byte ASCII conversion would leave
  // the Ä as it is and change how such labels sort.
  EXPECT_EQ(accented.item.label_lower, "äpfel");
}

TEST(PivotItemLabel, DateGroupsFollowTheWorkbookDateSystem) {
  // Serial 0 of the 1904 system is January 1, 1904.
  const pivot::KeyedPivotItem item =
      interned(core::DateSystem::D1904, num(0), DateGroup::Years, "General");
  EXPECT_EQ(item.item.label, "1904");
  // Counting from 0, serials 0 to 30 are the 31 days of January 1904, so 31 is February 1. In the
  // 1900 system the same serial would be January 31, which is why the date system must reach the
  // grouping.
  EXPECT_EQ(interned(core::DateSystem::D1904, num(31), DateGroup::Days, "General").item.label, "1-Feb");
}

// Grouping applies from serial 0 up to, but not including, the day after December 31, 9999. That
// limit is 2958466 in the 1900 system and 2957004 in the 1904 system, 1462 days apart. A time of
// day on the last date still counts, as 2958465.5 shows, while -0.5 is already too low.
TEST(PivotItemLabel, SerialsOutsideTheDateRangeStayUngroupedNumbers) {
  const auto d1900 = core::DateSystem::D1900;
  const auto d1904 = core::DateSystem::D1904;
  struct Case {
    core::DateSystem system;
    double serial;
    DateGroup group;
    const char* label;  // the group's label, or the number as formatted
    bool grouped;
  };
  const Case cases[] = {
      {d1900, -1, DateGroup::Years, "-1", false},
      {d1900, -0.5, DateGroup::Months, "-0.5", false},
      {d1900, 0, DateGroup::Years, "1900", true},  // the day before January 1, 1900
      {d1900, 0, DateGroup::Days, "0-Jan", true},
      {d1900, 60, DateGroup::Days, "29-Feb", true},  // the 1900 leap day the system counts
      {d1900, 60, DateGroup::Quarters, "Qtr1", true},
      {d1900, 2958465, DateGroup::Years, "9999", true},
      {d1900, 2958465.5, DateGroup::Days, "31-Dec", true},
      {d1900, 2958466, DateGroup::Years, "2958466", false},
      {d1900, 2958466, DateGroup::Months, "2958466", false},
      {d1904, -1, DateGroup::Years, "-1", false},
      {d1904, 0, DateGroup::Days, "1-Jan", true},
      {d1904, 2957003, DateGroup::Years, "9999", true},
      {d1904, 2957004, DateGroup::Years, "2957004", false},
      {d1900, std::numeric_limits<double>::infinity(), DateGroup::Years, "", false},
  };
  for (const Case& c : cases) {
    const pivot::KeyedPivotItem got = interned(c.system, num(c.serial), c.group, "General");
    SCOPED_TRACE(std::to_string(c.serial));
    // Grouped and numeric exclude each other here: a grouped serial is reported as a text label,
    // an ungrouped one as the number itself. The class is Number in both cases, so the two kinds
    // sort together.
    EXPECT_EQ(got.item.numeric, !c.grouped);
    EXPECT_EQ(got.item.item_class, PivotItemClass::Number);
    if (c.grouped) {
      EXPECT_EQ(got.item.label, c.label);
      EXPECT_EQ(got.item.value, text(c.label));
    } else {
      // A case with no label text leaves the label unchecked. Its value is still compared below,
      // so infinity must come through unchanged.
      if (*c.label) {
        EXPECT_EQ(got.item.label, c.label);
      }
      EXPECT_EQ(got.item.value, num(c.serial));
    }
  }
}

TEST(PivotFieldItems, OutOfRangeDatesSortAmongTheGroupsByTheirNumber) {
  // With Months grouping, Jan is group 1 and Dec group 12: a serial that is
  // no date keeps its own number among them, and two of them stay apart.
  const std::vector<std::string> got =
      items_of({num(date(2024, 12, 5)), num(-3), num(2958466), num(date(2023, 1, 9)), num(2958467), num(-3)},
               DateGroup::Months);
  // The sort numbers are -3, 1, 12, 2958466 and 2958467. Six values give five labels because the
  // second -3 has the same key as the first.
  EXPECT_EQ(got, (std::vector<std::string>{"-3", "Jan", "Dec", "2958466", "2958467"}));
}

// Indexes are handed out in order of first appearance, and a key that is already known returns its
// old index. The last argument is the position where the value was seen, and it is stored just for
// a new key.
TEST(PivotItemTable, InterningKeepsTheFirstItemOfAKey) {
  pivot::PivotItemTable table;
  const auto sys = core::DateSystem::D1900;
  EXPECT_EQ(pivot::intern_pivot_item(table, sys, num(date(2023, 1, 15)), DateGroup::Months, "General", 4),
            0u);
  // January 2024 has the same key g1 as January 2023, so it returns index 0. The position 9 is
  // dropped, and first_seen is checked below to be still 4.
  EXPECT_EQ(pivot::intern_pivot_item(table, sys, num(date(2024, 1, 3)), DateGroup::Months, "General", 9), 0u);
  // Two numbers that show alike under the format stay two items.
  EXPECT_EQ(pivot::intern_pivot_item(table, sys, num(1.2), DateGroup::None, "0", 10), 1u);
  EXPECT_EQ(pivot::intern_pivot_item(table, sys, num(1.4), DateGroup::None, "0", 11), 2u);
  EXPECT_EQ(pivot::intern_pivot_item(table, sys, num(1.2), DateGroup::None, "0", 12), 1u);
  // Text keys are case-sensitive; a text "1" is no number 1.
  EXPECT_EQ(pivot::intern_pivot_item(table, sys, text("a"), DateGroup::None, "General", 13), 3u);
  EXPECT_EQ(pivot::intern_pivot_item(table, sys, text("A"), DateGroup::None, "General", 14), 4u);
  // Negative zero equals zero in a comparison of doubles, but the keys are texts and n-0 differs
  // from the key of plain zero. The two therefore become separate items, 5 and 6.
  EXPECT_EQ(pivot::intern_pivot_item(table, sys, num(-0.0), DateGroup::None, "General", 15), 5u);
  EXPECT_EQ(pivot::intern_pivot_item(table, sys, num(0.0), DateGroup::None, "General", 16), 6u);

  // Nine values were interned and two of them were repeats, the second January and the second 1.2,
  // which leaves seven items.
  ASSERT_EQ(table.size(), 7u);
  EXPECT_EQ(table[0].first_seen, 4u);
  EXPECT_EQ(table[0].label, "Jan");
  EXPECT_EQ(table[1].label, "1");
  EXPECT_EQ(table[2].label, "1");
  EXPECT_EQ(table.find("n1.2"), 1u);
  EXPECT_EQ(table.find("tA"), 4u);
  EXPECT_EQ(table.find("n-0"), 5u);
  EXPECT_EQ(table.find("g1"), 0u);
  // A missing key gives a result that tests false. Index 0 is a valid hit, as g1 shows, so callers
  // must test whether there is a result and not whether the index is zero.
  EXPECT_FALSE(table.find("n1.3"));
  EXPECT_FALSE(table.find(""));
  EXPECT_EQ(table.key(2), "n1.4");
}

// Enough items are added to make the table grow, which must neither move an item to another index
// nor lose a key.
TEST(PivotItemTable, GrowsAndStillFindsEveryKey) {
  pivot::PivotItemTable table;
  // Each number is new, so its index equals the count of items before it. ASSERT ends the test at
  // the first wrong index, where EXPECT could print thousands of failures.
  for (int i = 0; i < 5000; ++i)
    ASSERT_EQ(pivot::intern_pivot_item(table, core::DateSystem::D1900, num(i), DateGroup::None, "General", i),
              uint32_t(i));
  // Every seventh number is interned again and must be found at its old index. A failed lookup
  // would append a new item, which the size check below would show as well.
  for (int i = 0; i < 5000; i += 7)
    EXPECT_EQ(pivot::intern_pivot_item(table, core::DateSystem::D1900, num(i), DateGroup::None, "General", 0),
              uint32_t(i));
  EXPECT_EQ(table.size(), 5000u);
}

// An index inside the list returns the entry as it is stored. Index 3 is the first one past the
// three entries and falls back to General, as does any larger one tried here.
TEST(PivotValueFormat, CodeByIndexElseGeneral) {
  const std::vector<std::string> formats = {"#,##0.00", "", "yyyy-mm-dd"};
  const struct {
    size_t index;
    const char* code;
  } cases[] = {{2, "yyyy-mm-dd"}, {0, "#,##0.00"}, {1, ""}, {3, "General"}, {99, "General"}};
  for (const auto& c : cases) EXPECT_EQ(pivot::pivot_value_format(formats, c.index), c.code) << c.index;
}

TEST(PivotItemOrder, ComparesClassThenNumberThenLowerLabel) {
  // Fills in the three fields the order is built on and leaves the others at their defaults.
  auto item = [](PivotItemClass c, double n, std::string lower) {
    pivot::PivotItem it;
    it.item_class = c;
    it.sort_number = n;
    it.label_lower = std::move(lower);
    return it;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    pivot::PivotItem a, b;
    int expected;
  };
  // The class decides first, so 1e9 comes before the text "a". Within a class the number decides,
  // then the lowercase label. Negative zero sorts before zero and NaN after infinity, so these
  // values have a fixed place too, where the plain < operator would leave them unordered.
  const Case cases[] = {
      {item(PivotItemClass::Number, 1e9, "x"), item(PivotItemClass::Text, 0, "a"), -1},
      {item(PivotItemClass::Blank, 0, "(blank)"), item(PivotItemClass::Error, 0, "#n/a"), 1},
      {item(PivotItemClass::Number, -0.0, ""), item(PivotItemClass::Number, 0.0, ""), -1},
      {item(PivotItemClass::Number, inf, ""), item(PivotItemClass::Number, nan, ""), -1},
      {item(PivotItemClass::Number, -inf, ""), item(PivotItemClass::Number, -1, ""), -1},
      {item(PivotItemClass::Number, -2, ""), item(PivotItemClass::Number, -1, ""), -1},
      {item(PivotItemClass::Text, 0, "ab"), item(PivotItemClass::Text, 0, "a"), 1},
      {item(PivotItemClass::Text, 0, "apple"), item(PivotItemClass::Text, 0, "apple"), 0},
      {item(PivotItemClass::Logical, 0, "false"), item(PivotItemClass::Logical, 1, "true"), -1},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pivot::compare_pivot_items(cases[i].a, cases[i].b), cases[i].expected);
    // Swapping the arguments must flip the sign, and equal items must give 0 both ways. Sorting
    // relies on this, since an order that contradicts itself makes the result of a sort undefined.
    EXPECT_EQ(pivot::compare_pivot_items(cases[i].b, cases[i].a), -cases[i].expected);
  }
}

// Items are distinct by key and not by label, so the number 1 and the text "1" are both listed as
// "1". Labels that differ just in case compare equal and then keep the order of their first
// appearance.
TEST(PivotFieldItems, ListsDistinctLabelsInItemOrder) {
  using Labels = std::vector<std::string>;
  struct Case {
    const char* name;
    std::vector<Value> values;
    DateGroup group;
    Labels expected;
  };
  const Case cases[] = {
      {"number, text and logical one",
       {Value::boolean(true), text("1"), num(1)},
       DateGroup::None,
       {"1", "1", "TRUE"}},
      {"case variants keep first appearance",
       {text("Banana"), text("APPLE"), text("apple"), text("cherry"), text("Apple"), text("apple")},
       DateGroup::None,
       {"APPLE", "apple", "Apple", "Banana", "cherry"}},
      {"blank last",
       {Value(), num(5), text("x"), Value::error(core::CellError::NA), Value::boolean(false)},
       DateGroup::None,
       {"5", "x", "FALSE", "#N/A", "(blank)"}},
      {"months in calendar order",
       {num(date(2023, 12, 20)), num(date(2023, 1, 15)), num(date(2024, 1, 3)), num(date(2023, 3, 1))},
       DateGroup::Months,
       {"Jan", "Mar", "Dec"}},
      {"days by month and day",
       {num(date(2023, 1, 15)), num(date(2024, 1, 3)), num(date(2022, 12, 1))},
       DateGroup::Days,
       {"3-Jan", "15-Jan", "1-Dec"}},
      {"text after quarters",
       {text("n/a"), num(date(2023, 11, 2)), num(date(2023, 2, 1)), num(date(2024, 2, 9))},
       DateGroup::Quarters,
       {"Qtr1", "Qtr4", "n/a"}},
      {"years", {num(date(2024, 5, 1)), num(date(2019, 5, 1))}, DateGroup::Years, {"2019", "2024"}},
      {"no grouping", {num(date(2023, 1, 15)), num(date(2024, 1, 3))}, DateGroup::None, {"44941", "45294"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(items_of(c.values, c.group), c.expected);
  }
  // The limit is applied after sorting. Cutting the list first would give 1 and 3 here instead of
  // 1 and 2.
  EXPECT_EQ(items_of({num(3), num(1), num(2)}, DateGroup::None, 2), (Labels{"1", "2"}));
}

TEST(PivotFieldItems, UsesTheColumnFormatAndSkipsShortRows) {
  pivot::PivotSource source;
  source.names = {"A", "B"};
  source.formats = {"General", "0.0"};
  // The second row ends before column 1 and adds no item. A present but blank cell would be listed
  // as (blank), so a short row is not the same as a blank one.
  source.rows = {{text("x"), num(2)}, {text("y")}, {text("z"), num(1)}};
  const model::Workbook wb;
  EXPECT_EQ(pivot::pivot_field_items(wb, source, 1, DateGroup::None, 5),
            (std::vector<std::string>{"1.0", "2.0"}));
  // A column past the formats list shows in General.
  source.rows = {{text("x"), num(2), num(0.5)}};
  EXPECT_EQ(pivot::pivot_field_items(wb, source, 2, DateGroup::None, 5), (std::vector<std::string>{"0.5"}));
}

TEST(PivotFieldItems, StopsReadingAfterTheItemCap) {
  // 150,000 distinct numbers, largest first: only the rows read before the
  // table passed 100,000 items count, so the smallest listed is 50,000.
  std::vector<Value> values;
  values.reserve(150000);
  // Row i holds 150000 - i. Reading stops once the table holds 100,001 items, and the last row
  // read, i = 100000, holds 50000. The 49,999 smaller numbers after it are not looked at.
  for (int i = 0; i < 150000; ++i) values.push_back(num(150000 - i));
  const std::vector<std::string> labels = items_of(std::move(values), DateGroup::None, 3);
  EXPECT_EQ(labels, (std::vector<std::string>{"50000", "50001", "50002"}));
}

}  // namespace
