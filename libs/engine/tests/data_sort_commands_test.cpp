// The sorting commands: targets, headers, keys, limits and undo.

#include <gtest/gtest.h>

#include <span>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/table.h"
#include "model/tests/cell_builders.h"

using namespace testcells;
using engine::testing_support::engine_with;
using engine::testing_support::result_or_error;
using nlohmann::json;

namespace {

double number_in(const engine::Engine& engine, std::string_view a1) {
  model::CellView c = get(*engine.documents[0].workbook, 0, a1);
  return c && c.value().is_number() ? c.value().as_number() : -1;
}

std::string text_in(const engine::Engine& engine, std::string_view a1) {
  model::CellView c = get(*engine.documents[0].workbook, 0, a1);
  return c && c.value().is_text() ? std::string(c.value().as_text()) : "";
}

// A1:B4: a bold header row over three rows of (name, number).
model::Workbook header_block() {
  model::Workbook wb = model::new_workbook_model();
  model::Style bold = model::style_default();
  bold.font.bold = true;
  const uint32_t b = intern(wb, bold);
  put(wb, 0, "A1", text("Name", b));
  put(wb, 0, "B1", text("Score", b));
  const char* names[] = {"cat", "ant", "bee"};
  const double scores[] = {2, 3, 1};
  for (int i = 0; i < 3; ++i) {
    put(wb, 0, "A" + std::to_string(i + 2), text(names[i]));
    put(wb, 0, "B" + std::to_string(i + 2), number(scores[i]));
  }
  return wb;
}

TEST(DataSortCommands, KeysHeaderAndResult) {
  engine::Engine engine = engine_with(header_block());
  EXPECT_EQ(
      result_or_error(engine, "data.sort", {{"keys", json::array({{{"column", "B"}, {"order", "desc"}}})}}),
      (json{{"sorted", "A2:B4"}}));
  EXPECT_EQ(text_in(engine, "A1"), "Name");
  EXPECT_EQ(text_in(engine, "A2"), "ant");
  EXPECT_EQ(text_in(engine, "A4"), "bee");

  // An integer column is an offset from the range's first column; "$a" is absolute.
  EXPECT_EQ(
      result_or_error(engine, "data.sort", {{"range", "A1:B4"}, {"keys", json::array({{{"column", 0}}})}}),
      (json{{"sorted", "A2:B4"}}));
  EXPECT_EQ(text_in(engine, "A2"), "ant");
  EXPECT_EQ(text_in(engine, "A3"), "bee");
  EXPECT_EQ(
      result_or_error(engine, "data.sort",
                      {{"range", "A1:B4"}, {"header", false}, {"keys", json::array({{{"column", "$$b"}}})}}),
      (json{{"sorted", "A1:B4"}}));
  EXPECT_EQ(number_in(engine, "B1"), 1);
  EXPECT_EQ(text_in(engine, "B4"), "Score");  // texts after numbers
}

TEST(DataSortCommands, RefusalsChangeNothing) {
  engine::Engine engine = engine_with(header_block());
  const auto before = engine.documents[0].workbook;
  json many = json::array();
  for (int i = 0; i < 65; ++i) many.push_back({{"column", "A"}});
  json many_with_bad = many;
  many_with_bad[3] = {{"column", "XFE"}};
  struct Case {
    json params;
    std::string error;
  } cases[] = {
      {{{"keys", many}}, "invalid parameters for `data.sort`: too many sort levels (64 max)"},
      {{{"orientation", "columns"}, {"keys", json::array({{{"row", 0}}})}},
       "invalid parameters for `data.sort`: sort key row must be 1 or greater"},
      {{{"orientation", "columns"}, {"keys", json::array({{{"row", 4294967296ull}}})}},
       "invalid parameters for `data.sort`: sort key row must be 1 or greater"},
      {{{"range", "A1:EWV5001"}, {"header", false}, {"keys", json::array({{{"column", "A"}}})}},
       "invalid parameters for `data.sort`: range too large"},
      // A key the sort cannot use is refused, not dropped: the sort would
      // otherwise run by the other keys and answer success.
      {{{"range", "A1:B4"}, {"keys", many_with_bad}},
       "invalid parameters for `data.sort`: sort key column \"XFE\" is not a column: give its letters, such "
       "as "
       "\"B\""},
      {{{"range", "A1:B4"}, {"keys", json::array({{{"column", true}}})}},
       "invalid parameters for `data.sort`: sort key column true is not a column: give its letters, such as "
       "\"B\""},
      {{{"range", "A1:B4"}, {"keys", json::array({{{"column", "A"}}, {{"column", "D"}}})}},
       "invalid parameters for `data.sort`: sort key column D lies outside the range A1:B4 (columns A to B)"},
      {{{"range", "B1:B4"}, {"keys", json::array({{{"column", 1}}})}},
       "invalid parameters for `data.sort`: sort key column C lies outside the range B1:B4 (columns B to B)"},
      {{{"range", "A1:B4"}, {"orientation", "columns"}, {"keys", json::array({{{"row", 9}}})}},
       "invalid parameters for `data.sort`: sort key row 9 lies outside the range A1:B4 (rows 1 to 4)"},
      {{{"range", "A1:B4"}, {"keys", json::array({{{"column", "B"}, {"order", "descending"}}})}},
       "invalid parameters for `data.sort`: sort key order `descending` must be \"asc\" or \"desc\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(result_or_error(engine, "data.sort", c.params), (json{{"error", c.error}})) << c.params;
    EXPECT_EQ(engine.documents[0].workbook, before);
  }
  // 20,000,000 cells are allowed (nothing to sort in an empty block).
  EXPECT_EQ(
      result_or_error(engine, "data.sort",
                      {{"range", "E1:EWZ5000"}, {"header", false}, {"keys", json::array({{{"column", 0}}})}}),
      (json{{"sorted", "E1:EWZ5000"}}));

  model::Workbook merged = header_block();
  model::make_sheet_mut(merged.sheets[0]).merges.push_back(rr("A3:B3"));
  engine::Engine with_merge = engine_with(std::move(merged));
  EXPECT_EQ(result_or_error(with_merge, "data.sort",
                            {{"range", "A1:B4"}, {"keys", json::array({{{"column", "B"}}})}}),
            (json{{"error", "To do this, all the merged cells need to be the same size."}}));
}

TEST(DataSortCommands, NoUsableKeyOpensTheDialog) {
  engine::Engine engine = engine_with(header_block());
  engine.documents[0].selection = engine::selection_at(at("B3"));
  for (const json& params : {json::object(), json{{"keys", json::array({1, json::object()})}}}) {
    engine.ui_effects.clear();
    EXPECT_EQ(result_or_error(engine, "data.sort", params), json()) << params;
    ASSERT_EQ(engine.ui_effects.size(), 1u);
    EXPECT_EQ(engine.ui_effects[0].dialog, "sort");
    EXPECT_EQ(engine.ui_effects[0].params, (json{{"range", "A1:B4"}, {"header", true}}));
  }
  EXPECT_EQ(text_in(engine, "A2"), "cat");
}

TEST(DataSortCommands, AscendingAndDescendingClampTheColumnAndUndoInOneStep) {
  engine::Engine engine = engine_with(header_block());
  engine.documents[0].selection = engine::selection_at(at("F2"));
  const auto before = engine.documents[0].workbook;
  // Column F lies right of the range: the sort runs on its last column, B.
  EXPECT_EQ(result_or_error(engine, "data.sortAscending", {{"range", "A1:B4"}}), (json{{"sorted", "A2:B4"}}));
  EXPECT_EQ(text_in(engine, "A2"), "bee");
  EXPECT_EQ(result_or_error(engine, "data.sortDescending", {{"range", "A1:B4"}, {"column", "A"}}),
            (json{{"sorted", "A2:B4"}}));
  EXPECT_EQ(text_in(engine, "A2"), "cat");
  EXPECT_EQ(text_in(engine, "A4"), "ant");
  EXPECT_EQ(engine.documents[0].undo.size(), 2u);
  EXPECT_EQ(engine.documents[0].undo.back().label, "Sort Z to A");
  engine::testing_support::run_ok(engine, "edit.undo", json::object());
  engine::testing_support::run_ok(engine, "edit.undo", json::object());
  EXPECT_EQ(engine.documents[0].workbook, before);
}

TEST(DataSortCommands, TableSortKeepsHeaderAndTotalsRows) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", text("N"));
  put(wb, 0, "A2", number(3));
  put(wb, 0, "A3", number(1));
  put(wb, 0, "A4", number(2));
  put(wb, 0, "A5", number(0));  // the totals row
  model::Table table;
  table.name = "T";
  table.range = rr("A1:A5");
  table.header_row = true;
  table.totals_row = true;
  table.columns.push_back(model::TableColumn{});
  table.columns[0].name = "N";
  model::make_sheet_mut(wb.sheets[0]).tables.push_back(table);
  engine::Engine engine = engine_with(std::move(wb));
  engine.documents[0].selection = engine::selection_at(at("A3"));
  EXPECT_EQ(result_or_error(engine, "data.sortAscending", json::object()), (json{{"sorted", "A2:A4"}}));
  EXPECT_EQ(number_in(engine, "A2"), 1);
  EXPECT_EQ(number_in(engine, "A4"), 3);
  EXPECT_EQ(number_in(engine, "A5"), 0);
}

// A table called Sales over `range` with a header row of `heads`.
model::Table sales_table(std::string_view range, std::span<const char* const> heads, bool totals) {
  model::Table table;
  table.name = "Sales";
  table.range = rr(range);
  table.header_row = true;
  table.totals_row = totals;
  for (const char* head : heads) {
    table.columns.push_back(model::TableColumn{});
    table.columns.back().name = head;
  }
  return table;
}

// B2:D5 a list of (Region, Q1, Q2), all text headers over text and numbers,
// as a table or under the sheet's AutoFilter; B13:C15 a block of its own.
model::Workbook list_and_block(bool as_table) {
  model::Workbook wb = model::new_workbook_model();
  const char* heads[] = {"Region", "Q1", "Q2"};
  for (int c = 0; c < 3; ++c) put(wb, 0, std::string(1, char('B' + c)) + "2", text(heads[c]));
  const char* regions[] = {"North", "South", "East"};
  const double q1[] = {10, 30, 20}, q2[] = {5, 6, 7};
  for (int r = 0; r < 3; ++r) {
    const std::string row = std::to_string(r + 3);
    put(wb, 0, "B" + row, text(regions[r]));
    put(wb, 0, "C" + row, number(q1[r]));
    put(wb, 0, "D" + row, number(q2[r]));
  }
  const double block[] = {1, 3, 2};
  for (int r = 0; r < 3; ++r) {
    put(wb, 0, "B" + std::to_string(r + 13), text(std::string(1, char('x' + r))));
    put(wb, 0, "C" + std::to_string(r + 13), number(block[r]));
  }
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  if (as_table) {
    sheet.tables.push_back(sales_table("B2:D5", heads, false));
    sheet.tables.back().filter_button = true;
  } else {
    sheet.autofilter = model::AutoFilter{rr("B2:D5"), {}};
  }
  return wb;
}

// A column named by its letters, with the active cell in no list, is a
// filter arrow's column: the list that arrow heads is sorted, its header row
// kept, and the block around the active cell is left alone. Inside a list,
// or with an explicit range, the target is as before.
TEST(DataSortCommands, AColumnOfAFilterArrowSortsItsListWhereverTheActiveCellIs) {
  struct Case {
    bool as_table;
    const char* active;
    json params;
    const char* sorted;
    std::vector<double> list_q1;  // C3:C5 after
    std::vector<double> block_c;  // C13:C15 after
  } cases[] = {
      {false, "C13", {{"column", "C"}}, "B3:D5", {30, 20, 10}, {1, 3, 2}},
      {true, "C13", {{"column", "C"}}, "B3:D5", {30, 20, 10}, {1, 3, 2}},
      {true, "A20", {{"column", "C"}}, "B3:D5", {30, 20, 10}, {1, 3, 2}},
      {false, "C4", {{"column", "C"}}, "B3:D5", {30, 20, 10}, {1, 3, 2}},
      {false, "C13", {{"column", 1}}, "B13:C15", {10, 30, 20}, {3, 2, 1}},
      {false, "C13", {{"column", "C"}, {"range", "B13:C15"}}, "B13:C15", {10, 30, 20}, {3, 2, 1}},
      {false, "C13", json::object(), "B13:C15", {10, 30, 20}, {3, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params.dump() + " at " + c.active + (c.as_table ? " in a table" : " under AutoFilter"));
    engine::Engine engine = engine_with(list_and_block(c.as_table));
    engine.documents[0].selection = engine::selection_at(at(c.active));
    EXPECT_EQ(result_or_error(engine, "data.sortDescending", c.params), (json{{"sorted", c.sorted}}));
    EXPECT_EQ(text_in(engine, "C2"), "Q1");
    for (int r = 0; r < 3; ++r) {
      EXPECT_EQ(number_in(engine, "C" + std::to_string(r + 3)), c.list_q1[r]) << "list row " << r;
      EXPECT_EQ(number_in(engine, "C" + std::to_string(r + 13)), c.block_c[r]) << "block row " << r;
    }
  }
}

// A1 a title; A2:B5 a list (Region, Amount) with plain text headers, under
// the sheet's AutoFilter or as a table; A6:B6 a totals row whose SUM reads
// the list. The block around any cell of the list runs from A1 to B6.
model::Workbook titled_list_with_totals(bool as_table) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", text("Sales by region"));
  put(wb, 0, "A2", text("Region"));
  put(wb, 0, "B2", text("Amount"));
  const char* regions[] = {"North", "South", "East"};
  const double amounts[] = {10, 30, 20};
  for (int r = 0; r < 3; ++r) {
    put(wb, 0, "A" + std::to_string(r + 3), text(regions[r]));
    put(wb, 0, "B" + std::to_string(r + 3), number(amounts[r]));
  }
  put(wb, 0, "A6", text("Total"));
  put(wb, 0, "B6", formula_cell("SUM(B3:B5)"));
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  if (!as_table) {
    sheet.autofilter = model::AutoFilter{rr("A2:B5"), {}};
    return wb;
  }
  const char* heads[] = {"Region", "Amount"};
  sheet.tables.push_back(sales_table("A2:B6", heads, true));  // its totals row is its last row
  return wb;
}

// A sort from one cell of a list sorts that list alone, its header kept:
// the title above and the totals row below stay put and the SUM keeps its
// references. The Sort dialog opens on the same list.
TEST(DataSortCommands, OneCellInsideAListSortsThatListNotTheBlockAroundIt) {
  struct Case {
    bool as_table;
    const char* command;
    json params;
    std::vector<std::string> regions;  // A3:A5 after
  } cases[] = {
      {false, "data.sortAscending", json::object(), {"East", "North", "South"}},
      {false, "data.sortDescending", json::object(), {"South", "North", "East"}},
      {false, "data.sortDescending", {{"column", "B"}}, {"South", "East", "North"}},
      {false, "data.sort", {{"keys", json::array({{{"column", "B"}}})}}, {"North", "East", "South"}},
      {true, "data.sortAscending", json::object(), {"East", "North", "South"}},
      {true,
       "data.sort",
       {{"keys", json::array({{{"column", "B"}, {"order", "desc"}}})}},
       {"South", "East", "North"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.params.dump() +
                 (c.as_table ? " in a table" : " under AutoFilter"));
    engine::Engine engine = engine_with(titled_list_with_totals(c.as_table));
    engine.documents[0].selection = engine::selection_at(at("A4"));
    EXPECT_EQ(result_or_error(engine, c.command, c.params), (json{{"sorted", "A3:B5"}}));
    EXPECT_EQ(text_in(engine, "A1"), "Sales by region");
    EXPECT_EQ(text_in(engine, "A2"), "Region");
    EXPECT_EQ(text_in(engine, "B2"), "Amount");
    for (int r = 0; r < 3; ++r) EXPECT_EQ(text_in(engine, "A" + std::to_string(r + 3)), c.regions[r]);
    EXPECT_EQ(text_in(engine, "A6"), "Total");
    EXPECT_EQ(formula_text(*engine.documents[0].workbook, 0, "B6"), "SUM(B3:B5)");
  }

  engine::Engine engine = engine_with(titled_list_with_totals(false));
  engine.documents[0].selection = engine::selection_at(at("B3"));
  EXPECT_EQ(result_or_error(engine, "data.sort", json::object()), json());
  ASSERT_EQ(engine.ui_effects.size(), 1u);
  EXPECT_EQ(engine.ui_effects[0].params, (json{{"range", "A2:B5"}, {"header", true}}));

  // A selection of several cells inside the list still names its own block.
  engine.documents[0].selection.ranges = {rr("A3:B4")};
  EXPECT_EQ(result_or_error(engine, "data.sortDescending", {{"column", "A"}}), (json{{"sorted", "A3:B4"}}));
  EXPECT_EQ(text_in(engine, "A3"), "South");
  EXPECT_EQ(text_in(engine, "A4"), "North");
  EXPECT_EQ(text_in(engine, "A5"), "East");
}

}  // namespace

// Table T on A2:C9 (header row 2) under a title in A1, with a list beside it
// in E2:E9. A sort whose block takes in T's header row, or rows of T together
// with rows outside it, or T's columns left to right, is refused naming T and
// changes nothing, by every road a sort takes; one among T's data rows, or
// one that stays out of T, sorts.
TEST(DataSortCommands, ASortThatWouldMixATablesRowsWithOthersIsRefused) {
  auto book = [] {
    model::Workbook wb = model::new_workbook_model();
    put(wb, 0, "A1", text("Fruit list"));
    const char* heads[] = {"Fruit", "Count", "Price"};
    for (int c = 0; c < 3; ++c) put(wb, 0, std::string(1, char('A' + c)) + "2", text(heads[c]));
    const char* fruit[] = {"pear", "fig", "kiwi", "apple", "plum", "lime", "date"};
    for (int r = 0; r < 7; ++r) {
      const std::string row = std::to_string(r + 3);
      put(wb, 0, "A" + row, text(fruit[r]));
      put(wb, 0, "B" + row, number(double(9 - r)));
      put(wb, 0, "C" + row, number(0.25 * (r + 1)));
      put(wb, 0, "E" + row, number(double(r)));
    }
    model::Table table = sales_table("A2:C9", heads, false);
    table.name = "T";
    model::make_sheet_mut(wb.sheets[0]).tables.push_back(table);
    return wb;
  };
  const json by_a = json::array({{{"column", "A"}}});
  struct Case {
    const char* command;
    json params;
    const char* sorted;  // null: refused
  };
  const Case cases[] = {
      {"data.sort", {{"range", "A1:C8"}, {"keys", by_a}}, nullptr},
      {"data.sort", {{"range", "A1:C8"}, {"header", true}, {"keys", by_a}}, nullptr},
      {"data.sort", {{"range", "A2:C9"}, {"header", false}, {"keys", by_a}}, nullptr},
      {"data.sort", {{"range", "A5:C12"}, {"header", false}, {"keys", by_a}}, nullptr},
      {"data.sort",
       {{"range", "A3:E9"},
        {"header", false},
        {"orientation", "columns"},
        {"keys", json::array({{{"row", 3}}})}},
       nullptr},
      {"data.sort",
       {{"range", "A1:C8"}, {"keys", json::array({{{"column", "B"}, {"by", "cellColor"}}})}},
       nullptr},
      {"data.sort",
       {{"range", "A1:C8"}, {"keys", json::array({{{"column", "A"}, {"customList", {"kiwi", "fig"}}}})}},
       nullptr},
      {"data.sortAscending", {{"range", "A1:C8"}, {"column", "B"}}, nullptr},
      {"data.sortDescending", {{"range", "A1:C9"}, {"column", "C"}}, nullptr},
      // The table's own data, with or without its header, part of its rows
      // or columns, and cells beside it in the same rows, sort.
      {"data.sort", {{"range", "A2:C9"}, {"header", true}, {"keys", by_a}}, "A3:C9"},
      {"data.sort", {{"range", "A4:C7"}, {"header", false}, {"keys", by_a}}, "A4:C7"},
      {"data.sort", {{"range", "A3:E9"}, {"header", false}, {"keys", by_a}}, "A3:E9"},
      {"data.sort",
       {{"range", "E2:E9"}, {"header", false}, {"keys", json::array({{{"column", "E"}, {"order", "desc"}}})}},
       "E2:E9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.params.dump());
    engine::Engine engine = engine_with(book());
    const auto before = engine.documents[0].workbook;
    const json answer = result_or_error(engine, c.command, c.params);
    if (c.sorted) {
      EXPECT_EQ(answer, (json{{"sorted", c.sorted}}));
      EXPECT_EQ(text_in(engine, "A2"), "Fruit");
      continue;
    }
    const std::string error = answer.value("error", "");
    EXPECT_NE(error.find("the table \"T\""), std::string::npos) << answer.dump();
    EXPECT_EQ(engine.documents[0].workbook, before) << "a refused sort changed the sheet";
    EXPECT_EQ(engine.documents[0].workbook->sheets[0]->tables.front().range, rr("A2:C9"));
  }
  // The message says what can be sorted.
  engine::Engine engine = engine_with(book());
  EXPECT_EQ(
      result_or_error(engine, "data.sort", {{"range", "A1:C8"}, {"header", false}, {"keys", by_a}}),
      (json{{"error",
             "A1:C8 can't be sorted: it takes in the header or total row of the table \"T\", or rows of "
             "the table together with rows outside it. Sort the table's data rows, A3:C9, or cells "
             "outside the table."}}));
}
