// Records of a list matched against a criteria range.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/tests/cell_builders.h"
#include "whatif/advanced_filter.h"

using namespace testcells;

namespace {

// Column A "Region", B "Sales" on rows 1..; criteria on Sheet2 from A1.
struct Fixture {
  // Sheet2 is pushed second and gets index 1, so the list goes on sheet 0, which the formulas
  // below address as Sheet1.
  model::Workbook wb = model::new_workbook_model();
  Fixture() { wb.sheets.push_back(model::SheetSlot::make(model::sheet_new("Sheet2"))); }
};

// Turns shorthand into a cell: "#150" becomes the number 150, "=1/0" a formula stored without its
// equals sign, and other text stays text. An empty string gives an empty cell. What follows "#"
// must parse as a number, or std::stod throws.
model::Cell cell_of(const std::string& v) {
  if (v.empty()) return model::Cell{};
  if (v[0] == '#') return number(std::stod(v.substr(1)));
  if (v[0] == '=') return formula_cell(v.substr(1));
  return text(v);
}

// The selected records' texts of column A for a one-column list and one criterion.
std::vector<std::string> select(const std::vector<std::string>& records,
                                const std::vector<std::string>& criteria, bool unique = false,
                                std::string header = "Item", std::string label = "item") {
  Fixture f;
  put(f.wb, 0, "A1", text(header));
  for (size_t i = 0; i < records.size(); ++i) {
    model::Cell c = cell_of(records[i]);
    // A blank record is left unset, but its row still lies inside the list range below, so it gets
    // a verdict like the others.
    if (!model::cell_is_empty(c)) put(f.wb, 0, "A" + std::to_string(i + 2), std::move(c));
  }
  put(f.wb, 1, "A1", text(label));
  for (size_t i = 0; i < criteria.size(); ++i) {
    // One "=" is dropped here, so "==East" is stored as the text "=East" instead of going through
    // cell_of and becoming a formula.
    model::Cell c = criteria[i].starts_with("==") ? text(criteria[i].substr(1)) : cell_of(criteria[i]);
    if (!model::cell_is_empty(c)) put(f.wb, 1, "A" + std::to_string(i + 2), std::move(c));
  }
  // Both ranges include their header row, hence the +1. With no criteria the second range is just
  // the label cell, which lets each record through.
  whatif::AdvancedFilterRanges ranges{0, rr("A1:A" + std::to_string(records.size() + 1)), 1,
                                      rr("A1:A" + std::to_string(criteria.size() + 1))};
  auto built = whatif::build_advanced_criteria(f.wb, ranges);
  EXPECT_TRUE(std::holds_alternative<whatif::AdvancedCriteriaRows>(built));
  // ASSERT macros need a void function, so the helper records a failure above and returns a marker
  // text that no expected list contains.
  if (!std::holds_alternative<whatif::AdvancedCriteriaRows>(built)) return {"(error)"};
  const auto verdicts =
      whatif::advanced_filter_verdicts(f.wb, ranges, std::get<whatif::AdvancedCriteriaRows>(built), unique);
  std::vector<std::string> out;
  // Verdicts hold no entry for the header row, so verdicts[i] belongs to records[i], the cell in
  // row i + 2.
  for (size_t i = 0; i < verdicts.size(); ++i)
    if (verdicts[i]) out.push_back(records[i]);
  return out;
}

using Texts = std::vector<std::string>;

}  // namespace

// Plain text matches as a prefix in any case, while a leading "=" demands the whole text.
// Comparisons keep to their own type: ">100" passes the number 150 but not the text "200", and
// ">b" skips the number 3. A numeric text such as "5" takes the number 5 and texts starting with
// 5, yet not the number 50.
TEST(AdvancedFilter, TextAndNumberCriteria) {
  // "#" marks a number, "==" a text criterion that begins with "=", a plain string a text.
  struct Case {
    std::string criterion;
    Texts records;
    Texts selected;
  } cases[] = {
      {"East", {"East", "eastern", "EASTERLY", "West", ""}, {"East", "eastern", "EASTERLY"}},
      {"==East", {"East", "eastern", "EAST"}, {"East", "EAST"}},
      {"==E*t", {"East", "Eat", "Eats", "Et"}, {"East", "Eat", "Et"}},
      {"==", {"a", "", "b"}, {""}},
      {"<>", {"a", "", "b"}, {"a", "b"}},
      {">", {"a", "", "#1"}, {"a", "", "#1"}},
      {">100", {"#50", "#150", "200", ""}, {"#150"}},
      {"<>100", {"#100", "#150", "x", ""}, {"#150", "x", ""}},
      {"5", {"#5", "5", "50", "5a", "#50"}, {"#5", "5", "50", "5a"}},
      {"#5", {"#5", "5", "#5.000000000000001", "#6"}, {"#5", "#5.000000000000001"}},
      {">b", {"c", "Banana", "apple", "B", "#3"}, {"c", "Banana"}},
      {">1,000", {"#999", "#1001"}, {"#1001"}},
      {">=1000", {"#999", "#1000"}, {"#1000"}},
      {"<=b", {"a", "b", "c"}, {"a", "b"}},
      {"", {"a", "b"}, {"a", "b"}},
  };
  // Each case builds a fresh workbook inside select, so no cell is carried over from an earlier
  // criterion.
  for (const Case& c : cases) EXPECT_EQ(select(c.records, {c.criterion}), c.selected) << c.criterion;
}

TEST(AdvancedFilter, RowsAreOredAndCellsOfARowAnded) {
  Fixture f;
  const char* rows[][2] = {
      {"Region", "Sales"}, {"East", "50"}, {"East", "150"}, {"West", "200"}, {"North", "10"}};
  for (int r = 0; r < 5; ++r) {
    put(f.wb, 0, "A" + std::to_string(r + 1), text(rows[r][0]));
    // Row 0 holds the labels, so its second column must stay text; std::stod would throw on
    // "Sales".
    put(f.wb, 0, "B" + std::to_string(r + 1), r ? number(std::stod(rows[r][1])) : text(rows[r][1]));
  }
  // The padding and the different case are deliberate: a label has to find its column regardless
  // of both.
  put(f.wb, 1, "A1", text("  REGION "));
  put(f.wb, 1, "B1", text("sales"));
  put(f.wb, 1, "A2", text("East"));
  put(f.wb, 1, "B2", text(">100"));
  // Criteria are rebuilt from the workbook at each call, so cells put after an earlier run take
  // effect. A refused range would make std::get throw and fail the test.
  auto run = [&](const char* criteria) {
    whatif::AdvancedFilterRanges ranges{0, rr("A1:B5"), 1, rr(criteria)};
    auto built = whatif::build_advanced_criteria(f.wb, ranges);
    return whatif::advanced_filter_verdicts(f.wb, ranges, std::get<whatif::AdvancedCriteriaRows>(built),
                                            false);
  };
  // East and >100 share a row, so both must hold: only the second record, East with 150, passes.
  EXPECT_EQ(run("A1:B2"), (std::vector<uint8_t>{0, 1, 0, 0}));
  put(f.wb, 1, "D1", text("Region"));
  put(f.wb, 1, "E1", text("Sales"));
  put(f.wb, 1, "D2", text("East"));
  put(f.wb, 1, "E3", text(">100"));
  // Here East and >100 stand on separate rows, so either is enough. East 50, East 150 and West 200
  // pass; North 10 meets neither.
  EXPECT_EQ(run("D1:E3"), (std::vector<uint8_t>{1, 1, 1, 0}));
  EXPECT_EQ(run("A1:B1"), (std::vector<uint8_t>{1, 1, 1, 1}));  // labels only
  EXPECT_EQ(run("A4:B5"), (std::vector<uint8_t>{1, 1, 1, 1}));  // blank rows only
}

// The label "computed" names no list column, so the formula itself is the test. Its relative
// references start at the first record and move down with each one, while absolute rows stay put:
// the average of 1 to 5 is 3, so 4 and 5 are selected. An error or ordinary text selects nothing,
// but the text "TRUE" counts as true.
TEST(AdvancedFilter, ComputedCriteriaFollowEachRecord) {
  struct Case {
    std::string criterion;
    Texts selected;
  } cases[] = {
      // Unqualified references point into the criteria sheet.
      {"=Sheet1!A2>AVERAGE(Sheet1!$A$2:$A$6)", {"#4", "#5"}},
      {"=Sheet1!A2>AVERAGE(Sheet1!A$2:A$6)", {"#4", "#5"}},
      {"=Sheet1!A2>=Sheet1!$A$4", {"#3", "#4", "#5"}},
      {"=ISNUMBER(Sheet1!A2)", {"#1", "#2", "#3", "#4", "#5"}},
      {"=ISNUMBER(A2)", {}},
      {"=1/0", {}},
      {"=\"text\"", {}},
      {"=\"TRUE\"", {"#1", "#2", "#3", "#4", "#5"}},
      {"=ROWS($A$2:$A$6)=5", {"#1", "#2", "#3", "#4", "#5"}},
      {"=Sheet1!A2*0+RAND()<2", {"#1", "#2", "#3", "#4", "#5"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(select({"#1", "#2", "#3", "#4", "#5"}, {c.criterion}, false, "Item", "computed"), c.selected)
        << c.criterion;

  // A label that matches no column is accepted above a formula, but above the plain text "x" it is
  // an error. The message quotes the label in lower case.
  Fixture f;
  put(f.wb, 0, "A1", text("Item"));
  put(f.wb, 1, "A1", text("Nothing"));
  put(f.wb, 1, "A2", text("x"));
  whatif::AdvancedFilterRanges ranges{0, rr("A1:A3"), 1, rr("A1:A2")};
  auto built = whatif::build_advanced_criteria(f.wb, ranges);
  ASSERT_TRUE(std::holds_alternative<whatif::WhatIfError>(built));
  EXPECT_EQ(std::get<whatif::WhatIfError>(built).message,
            "The criteria label `nothing` doesn't match a column of the list.");
}

TEST(AdvancedFilter, UniqueRecordsIgnoreCaseButNotSpaces) {
  // The first spelling met is the one kept, and the trailing space makes "apple " a separate
  // record. The criteria list is empty, so only the uniqueness step removes anything.
  EXPECT_EQ(select({"Apple", "APPLE", "apple ", "Pear", "apple"}, {}, true),
            (Texts{"Apple", "apple ", "Pear"}));
  EXPECT_EQ(select({"Apple", "APPLE"}, {}, false), (Texts{"Apple", "APPLE"}));
}

TEST(AdvancedFilter, SizeLimits) {
  Fixture f;
  struct Case {
    const char* list;
    const char* criteria;
    const char* error;
  } cases[] = {
      {"A1:AY1000000", "A1:A2", "the list range is too large"},
      {"A1:B3", "A1:A10001", "the criteria range is too large"},
      {"A1:B3", "A1:AMK2", "the criteria range is too large"},
  };
  // Each range is just past a limit: AY is column 51, AMK is column 1025, and 10001 is one
  // criteria row too many.
  for (const Case& c : cases) {
    auto built = whatif::build_advanced_criteria(f.wb, {0, rr(c.list), 1, rr(c.criteria)});
    ASSERT_TRUE(std::holds_alternative<whatif::WhatIfError>(built)) << c.list;
    EXPECT_EQ(std::get<whatif::WhatIfError>(built).message, c.error);
  }
  // The largest accepted sizes, checked together: a list of 50 columns by 1,000,000 rows and
  // criteria of 1,024 columns by 10,000 rows.
  EXPECT_TRUE(std::holds_alternative<whatif::AdvancedCriteriaRows>(
      whatif::build_advanced_criteria(f.wb, {0, rr("A1:AX1000000"), 1, rr("A1:AMJ10000")})));
}

TEST(AdvancedFilter, PartsTheSameForEveryRecordAreComputedOnce) {
  Fixture f;
  put(f.wb, 0, "A1", text("Item"));
  // Rows 2 to 4 hold 2, 3 and 4, giving the sum 9 and the average 3 that are expected below.
  for (int r = 2; r <= 4; ++r) put(f.wb, 0, "A" + std::to_string(r), number(r));
  put(f.wb, 1, "A1", text("computed"));
  put(f.wb, 1, "A2", formula_cell("Sheet1!A2>AVERAGE(Sheet1!$A$2:$A$4)+RAND()*0"));
  put(f.wb, 1, "B1", text("also"));
  put(f.wb, 1, "B2", formula_cell("SUM(Sheet1!$A$2:$A$4)=9"));
  auto built = whatif::build_advanced_criteria(f.wb, {0, rr("A1:A4"), 1, rr("A1:B2")});
  const auto& rows = std::get<whatif::AdvancedCriteriaRows>(built);
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].size(), 2u);
  // The average became a number; the volatile part stays a call.
  const auto& sum = rows[0][0].tree->as<formula::BinaryNode>().right->as<formula::BinaryNode>();
  // The root is the ">" node and its right side is the "+" node. The average on the left has been
  // folded to a number, while RAND()*0 on the right remains an unevaluated binary node.
  ASSERT_EQ(sum.left->kind(), formula::ExprKind::Number);
  EXPECT_EQ(sum.left->as<formula::NumberNode>().value, 3);
  EXPECT_EQ(sum.right->kind(), formula::ExprKind::Binary);
  // The first criterion depends on the record through A2. The second uses only absolute
  // references, so its result, 9 = 9, is already stored as the verdict.
  EXPECT_TRUE(rows[0][0].varies);
  EXPECT_FALSE(rows[0][1].varies);
  EXPECT_TRUE(rows[0][1].verdict);
}
