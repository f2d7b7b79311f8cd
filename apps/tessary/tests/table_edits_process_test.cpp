// A table under the person's own gestures and keys through the X server:
// a column header dragged inside the table reorders its columns, one
// dragged out of it is refused, Merge & Center over its header is refused,
// inserted columns are named from the column count, and Remove Duplicates
// shrinks it and says how many rows went.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class TableEditsProcessTest : public RealInputTest {
 protected:
  // Table TT over a b c / 1 2 3 / 4 5 6 in A1:C3, and =SUM(TT[b]) in F1.
  void make_table() {
    run_command(app(), "range.setValues",
                {{"range", "A1"}, {"values", Json::array({{"a", "b", "c"}, {1, 2, 3}, {4, 5, 6}})}});
    run_command(app(), "insert.table", {{"range", "A1:C3"}, {"name", "TT"}});
    run_command(app(), "cell.set", {{"cell", "F1"}, {"input", "=SUM(TT[b])"}});
  }
  std::vector<Json> header_row(const char* range = "A1:E1") {
    Json read = run_command(app(), "sheet.read", {{"range", range}, {"sheet", 0}});
    return read["values"][0].get<std::vector<Json>>();
  }
  Json table_range() { return inspect_document()["sheets"][0]["tables"][0]["range"]; }
  Json wait_message() {
    return wait_ui([](const Json& a) { return a["result"]["message"].is_object(); })["result"]["message"];
  }
  void dismiss_message() {
    ASSERT_TRUE(x().key("Return"));
    wait_ui([](const Json& a) { return a["result"]["message"].is_null(); });
  }
  bool key_tips(std::string_view keys) {
    if (!x().key("alt")) return false;
    for (char c : keys)
      if (!x().key(std::string(1, char(std::tolower(static_cast<unsigned char>(c)))))) return false;
    return true;
  }
  // The header row's middle height, and a header's middle and width.
  int header_y() {
    return (grid_rect()[1] + cell_point("A1").y - (cell_point("A2").y - cell_point("A1").y) / 2) / 2;
  }
  int column_width() { return cell_point("C1").x - cell_point("B1").x; }
};

// Column b dragged by its header to the boundary of C and D lands after c,
// inside the table: the table keeps A1:C3 with a, c, b, and the sum still
// finds b. Dragged out past the table it is refused with a message.
TEST_F(TableEditsProcessTest, AHeaderDraggedInsideTheTableReordersIt) {
  ASSERT_TRUE(start());
  make_table();
  // Learning where a cell lies selects it: every point is taken first.
  const int y = header_y(), column = column_width(), b_x = cell_point("B1").x, c_x = cell_point("C1").x;
  ASSERT_TRUE(x().click({b_x, y}));
  wait_document([](const Json& d) { return d["selection"] == "B:B"; });
  ASSERT_TRUE(x().drag({b_x, y}, {b_x + column * 3 / 2 + 2, y}));
  EXPECT_EQ(wait_document([](const Json& d) { return d["selection"] == "C:C"; })["selection"], "C:C");
  EXPECT_EQ(header_row("A1:C1"), (std::vector<Json>{"a", "c", "b"}));
  EXPECT_EQ(cell("F1")["value"], 7) << cell("F1").dump();
  EXPECT_EQ(table_range(), "A1:C3") << inspect_document()["sheets"][0].dump();
  // The header the window paints in column C is b.
  const Json b =
      wait_painted("b", [&](const Json& run) { return std::abs(centre_of(run).x - c_x) < column / 2; });
  EXPECT_LT(std::abs(centre_of(b).x - c_x), column / 2) << b.dump();

  // Out of the table, past E: refused, nothing moves.
  const size_t steps = inspect_document()["undo"].size();
  ASSERT_TRUE(x().drag({c_x, y}, {c_x + column * 5 / 2 + 2, y}));
  EXPECT_EQ(wait_message()["text"],
            "This operation isn't allowed: it would shift cells in a table on your worksheet.");
  dismiss_message();
  EXPECT_EQ(header_row("A1:C1"), (std::vector<Json>{"a", "c", "b"}));
  EXPECT_EQ(inspect_document()["undo"].size(), steps);
}

// Merge & Center over the header is refused and names nothing anew; a
// column inserted inside the table is Column4, in its header cell too.
TEST_F(TableEditsProcessTest, TheHeaderKeepsItsNamesUnderMergeAndInsert) {
  ASSERT_TRUE(start());
  make_table();
  const WindowPoint b1 = cell_point("B1"), c1 = cell_point("C1"), b2 = cell_point("B2");
  ASSERT_TRUE(x().click(b1));
  ASSERT_TRUE(x().click(c1, 1, 1, "shift"));
  wait_document([](const Json& d) { return d["selection"] == "B1:C1"; });
  ASSERT_TRUE(key_tips("HMC"));
  EXPECT_EQ(wait_message()["text"],
            "Cells in a table can't be merged. To merge them, convert the table to a range first.");
  dismiss_message();
  EXPECT_EQ(header_row("A1:C1"), (std::vector<Json>{"a", "b", "c"}));
  EXPECT_TRUE(inspect_document()["sheets"][0]["merges"].empty()) << inspect_document()["sheets"][0].dump();

  ASSERT_TRUE(x().click(b2));
  wait_document([](const Json& d) { return d["selection"] == "B2"; });
  ASSERT_TRUE(key_tips("HIC"));
  Json inserted = wait_cell("B1", [](const Json& c) { return c["value"] == "Column4"; });
  EXPECT_EQ(inserted["value"], "Column4") << inserted.dump();
  EXPECT_EQ(header_row("A1:D1"), (std::vector<Json>{"a", "Column4", "b", "c"}));
  EXPECT_FALSE(wait_painted("Column4", [](const Json& run) { return run.is_object(); }).is_null());
}

// Cells moved by a drag of the selection's border or by Ctrl+X and Ctrl+V:
// onto the table's header, or with part of its header, the move is refused
// with a message and nothing changes; the whole table cut and pasted goes
// with its cells and its formulas still find it.
TEST_F(TableEditsProcessTest, MovedCellsKeepTheTableWhole) {
  ASSERT_TRUE(start());
  make_table();
  run_command(app(), "range.setValues", {{"range", "H1"}, {"values", Json::array({{"x"}, {"y"}})}});
  const WindowPoint h1 = cell_point("H1"), h2 = cell_point("H2"), b1 = cell_point("B1"),
                    a1 = cell_point("A1"), a6 = cell_point("A6"), a10 = cell_point("A10"),
                    c3 = cell_point("C3");
  const int half = column_width() / 2;
  const std::string refusal =
      "This operation isn't allowed: it would move or overwrite part of a table on your worksheet.";
  const size_t steps = inspect_document()["undo"].size();

  ASSERT_TRUE(x().click(h1));
  ASSERT_TRUE(x().click(h2, 1, 1, "shift"));
  wait_document([](const Json& d) { return d["selection"] == "H1:H2"; });
  ASSERT_TRUE(x().drag({h1.x - half + 1, h1.y}, {b1.x - half + 1, b1.y}));
  EXPECT_EQ(wait_message()["text"], refusal);
  dismiss_message();
  EXPECT_EQ(header_row("A1:C1"), (std::vector<Json>{"a", "b", "c"}));
  EXPECT_EQ(cell("H1")["value"], "x");

  ASSERT_TRUE(x().click(a1));
  ASSERT_TRUE(x().click(b1, 1, 1, "shift"));
  wait_document([](const Json& d) { return d["selection"] == "A1:B1"; });
  ASSERT_TRUE(x().key("ctrl+x"));
  ASSERT_TRUE(x().click(a10));
  wait_document([](const Json& d) { return d["selection"] == "A10"; });
  ASSERT_TRUE(x().key("ctrl+v"));
  EXPECT_EQ(wait_message()["text"], refusal);
  dismiss_message();
  EXPECT_EQ(header_row("A1:C1"), (std::vector<Json>{"a", "b", "c"}));
  EXPECT_TRUE(cell("A10")["value"].is_null());
  EXPECT_EQ(table_range(), "A1:C3");
  EXPECT_EQ(inspect_document()["undo"].size(), steps);

  ASSERT_TRUE(x().key("Escape"));
  ASSERT_TRUE(x().click(a1));
  ASSERT_TRUE(x().click(c3, 1, 1, "shift"));
  wait_document([](const Json& d) { return d["selection"] == "A1:C3"; });
  ASSERT_TRUE(x().key("ctrl+x"));
  ASSERT_TRUE(x().click(a6));
  wait_document([](const Json& d) { return d["selection"] == "A6"; });
  ASSERT_TRUE(x().key("ctrl+v"));
  wait_document([](const Json& d) { return d["sheets"][0]["tables"][0]["range"] == "A6:C8"; });
  EXPECT_EQ(table_range(), "A6:C8");
  EXPECT_EQ(header_row("A6:C6"), (std::vector<Json>{"a", "b", "c"}));
  EXPECT_EQ(cell("F1")["value"], 7) << cell("F1").dump();
}

// A data row cut by its row header and inserted with Insert Cut Cells at
// the row just below the table stays the table's last row, as a column moved
// to just after the last one does: the table keeps its size and its sum.
// The last row inserted there again stays where it is.
TEST_F(TableEditsProcessTest, ARowCutAndInsertedBelowTheTableStaysInIt) {
  ASSERT_TRUE(start());
  make_table();
  const int header_x = (grid_rect()[0] + cell_point("A1").x - column_width() / 2) / 2;
  const int row2 = cell_point("A2").y, row3 = cell_point("A3").y, row4 = cell_point("A4").y;
  const Json moved = Json::parse("[[4,5,6],[1,2,3]]");
  for (const auto& [from_y, cut] : {std::pair{row2, "2:2"}, std::pair{row3, "3:3"}}) {
    SCOPED_TRACE(cut);
    const std::string cut_rows = cut;
    ASSERT_TRUE(x().click({header_x, from_y}));
    wait_document([&](const Json& d) { return d["selection"] == cut_rows; });
    ASSERT_TRUE(x().key("ctrl+x"));
    ASSERT_TRUE(x().click({header_x, row4}, 3));
    const Json item = wait_settled("Insert Cut Cells");
    ASSERT_TRUE(item.is_object()) << "no Insert Cut Cells in the row menu";
    ASSERT_TRUE(x().click(centre_of(item)));
    wait_document([](const Json& d) { return d["selection"] == "3:3"; });
    wait_frame();
    EXPECT_EQ(table_range(), "A1:C3") << inspect_document()["sheets"][0].dump();
    EXPECT_EQ(run_command(app(), "sheet.read", {{"range", "A2:C3"}, {"sheet", 0}})["values"], moved);
    EXPECT_EQ(cell("F1")["value"], 7) << cell("F1").dump();
  }
}

// Data > Remove Duplicates on a table: the table loses the removed rows,
// its total row moves up, and the person reads how many rows went.
TEST_F(TableEditsProcessTest, RemoveDuplicatesShrinksTheTableAndSaysHowMany) {
  ASSERT_TRUE(start());
  run_command(
      app(), "range.setValues",
      {{"range", "A1"}, {"values", Json::array({{"a", "b"}, {1, 2}, {4, 5}, {1, 2}, {4, 5}, {7, 8}})}});
  run_command(app(), "insert.table", {{"range", "A1:B6"}, {"name", "TT"}});
  run_command(app(), "table.totalRow", {{"table", "TT"}, {"on", true}});
  ASSERT_TRUE(x().click(cell_point("A3")));
  wait_document([](const Json& d) { return d["selection"] == "A3"; });
  ASSERT_TRUE(key_tips("AM"));
  wait_ui([](const Json& a) { return a["result"]["dialog"]["name"] == "removeDuplicates"; });
  ASSERT_TRUE(x().key("Return"));
  const std::string told = "2 duplicate rows were removed; 3 unique rows remain.";
  EXPECT_EQ(wait_message()["text"], told);
  EXPECT_FALSE(wait_painted(told, [](const Json& run) { return run.is_object(); }).is_null());
  dismiss_message();
  EXPECT_EQ(table_range(), "A1:B5") << inspect_document()["sheets"][0].dump();
  EXPECT_EQ(cell("A5")["value"], "Total");
  EXPECT_TRUE(cell("A6")["value"].is_null());
}

}  // namespace
}  // namespace tessary::testing
