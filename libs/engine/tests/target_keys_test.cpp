// Commands that act on a range take it as `range`, else from the selection or
// around the active cell: a `cell` they would take in and ignore, so that
// another block changed than the one named, is refused with nothing changed;
// where a cell is a target of its own, it is used.

#include <gtest/gtest.h>

#include <string>

#include "clipboard_fixture.h"
#include "engine/engine_error.h"

namespace {

using namespace clipfix;

TEST(TargetKeys, RangeCommandsUseTheirRangeAndRefuseACell) {
  struct Case {
    const char* command;
    json params;
    bool edits;  // whether a run on the range changes the workbook
  };
  const Case cases[] = {
      {"data.sortAscending", json::object(), true},
      {"data.sortDescending", json::object(), true},
      {"data.sort", {{"keys", json::array({{{"column", "F"}, {"order", "desc"}}})}}, true},
      {"data.filter", json::object(), true},
      {"data.removeDuplicates", json::object(), true},
      {"data.subtotal", {{"groupBy", "F"}, {"columns", json::array({"G"})}}, true},
      {"insert.table", json::object(), true},
      {"home.formatAsTable", {{"style", "TableStyleMedium2"}}, true},
      {"insert.chart", {{"type", "column"}}, true},
      {"insert.recommendedCharts", json::object(), true},
      {"insert.chartRecommendations", json::object(), false},
  };
  for (const Case& c : cases) {
    Book b;
    // In no order, with a duplicate: each sort and Remove Duplicates change it.
    const double rows[][2] = {{3, 1}, {1, 2}, {3, 1}};
    for (int i = 0; i < 3; ++i) {
      b.set("F" + std::to_string(8 + i), num(rows[i][0]));
      b.set("G" + std::to_string(8 + i), num(rows[i][1]));
    }
    b.set("A1", num(5));
    b.select("A1");
    const engine::WorkbookPtr before = b.doc().workbook;

    json with_cell = c.params;
    with_cell["cell"] = "F8";
    const engine::CommandResult refused = b.run(c.command, with_cell);
    ASSERT_FALSE(refused.ok()) << c.command;
    EXPECT_NE(engine::engine_error_display(refused.error()).find("unknown parameter `cell`"), std::string::npos)
        << c.command << ": " << engine::engine_error_display(refused.error());
    EXPECT_EQ(b.doc().workbook, before) << c.command;

    json with_range = c.params;
    with_range["range"] = "F8:G10";
    b.ok(c.command, with_range);
    if (c.edits) EXPECT_NE(b.doc().workbook, before) << c.command << " left the named range as it was";
    EXPECT_EQ(b.show("A1"), "5") << c.command << " reached the active cell's region";
    EXPECT_EQ(b.show("A2"), "") << c.command << " reached the active cell's region";
  }
}

// AutoSum's `cell` is where the total goes, as the active cell would be.
TEST(TargetKeys, AutoSumPutsItsTotalInTheCellItIsGiven) {
  Book b;
  for (const char* a1 : {"F8", "F9", "F10"}) b.set(a1, num(2));
  b.select("A1");
  b.ok("formulas.autoSum", {{"cell", "F11"}});
  EXPECT_EQ(b.show("F11"), "=SUM(F8:F10)");
  EXPECT_EQ(b.show("A1"), "");
}

// Commands whose target is one cell, or a sheet's whole list, take no `range`
// (or `cell`) they would read for its sheet alone: it is refused with nothing
// changed, where it used to act on the active cell.
TEST(TargetKeys, CommandsOfOneCellOrASheetRefuseARangeTheyWouldIgnore) {
  struct Case {
    const char* command;
    json params;
    const char* key;
  };
  const Case cases[] = {
      {"cell.get", {{"range", "B2"}}, "range"},
      {"review.newNote", {{"range", "B2"}, {"text", "n"}}, "range"},
      {"review.newComment", {{"range", "B2"}, {"text", "n"}}, "range"},
      {"review.replyComment", {{"range", "B2"}, {"text", "n"}}, "range"},
      {"review.resolveComment", {{"range", "B2"}}, "range"},
      {"review.showNote", {{"range", "B2"}}, "range"},
      {"home.manageRules", {{"range", "B2"}, {"delete", 0}}, "range"},
      {"home.manageRules", {{"cell", "B2"}, {"delete", 0}}, "cell"},
      {"edit.autoFill", {{"range", "B2"}, {"source", "A1"}, {"target", "A1:A3"}}, "range"},
      {"edit.autoFill", {{"cell", "B2"}, {"source", "A1"}, {"target", "A1:A3"}}, "cell"},
  };
  for (const Case& c : cases) {
    Book b;
    b.set("B2", num(1));
    b.select("A1");
    b.ok("review.newComment", {{"cell", "A1"}, {"text", "first"}});
    b.ok("home.conditionalFormat",
         {{"range", "A1:A3"}, {"rule", {{"operator", "greaterThan"}, {"value", 0}}}});
    const engine::WorkbookPtr before = b.doc().workbook;
    const engine::CommandResult refused = b.run(c.command, c.params);
    ASSERT_FALSE(refused.ok()) << c.command;
    EXPECT_NE(engine::engine_error_display(refused.error()).find(std::string("unknown parameter `") + c.key + "`"),
              std::string::npos)
        << c.command << ": " << engine::engine_error_display(refused.error());
    EXPECT_EQ(b.doc().workbook, before) << c.command;
  }
}

// Where the cell is the target it is the one used, not the active cell.
TEST(TargetKeys, CellTargetsReachTheCellNamed) {
  Book b;
  b.set("A1", num(1));
  b.set("C3", num(7));
  b.set("D4", num(8));
  b.select("A1");
  const json read = b.ok("sheet.read", {{"cell", "C3"}});
  EXPECT_EQ(read["range"], "C3");
  EXPECT_EQ(read["values"], json::array({json::array({7})}));

  b.ok("review.newNote", {{"cell", "C3"}, {"text", "n"}});
  b.ok("review.showNote", {{"cell", "C3"}});
  EXPECT_TRUE(b.wb().sheets[0]->comments.at(core::CellRef{2, 2}).visible);
  b.ok("review.newComment", {{"cell", "D4"}, {"text", "c"}});
  b.ok("review.resolveComment", {{"cell", "D4"}});
  EXPECT_TRUE(b.wb().sheets[0]->comments.at(core::CellRef{3, 3}).resolved);
  EXPECT_FALSE(b.wb().sheets[0]->comments.contains(core::CellRef{0, 0}));

  b.ok("review.newNote", {{"cell", "A1"}, {"text", "kept"}});
  b.ok("review.deleteComment", {{"range", "C3:D4"}});
  EXPECT_EQ(b.wb().sheets[0]->comments.size(), 1u);
  b.ok("review.deleteComment", {{"cell", "A1"}});
  EXPECT_TRUE(b.wb().sheets[0]->comments.empty());

  b.ok("insert.link", {{"cell", "C3"}, {"target", "https://example.com"}});
  EXPECT_TRUE(b.wb().sheets[0]->hyperlinks.contains(core::CellRef{2, 2}));
  EXPECT_FALSE(b.wb().sheets[0]->hyperlinks.contains(core::CellRef{0, 0}));
}

// AutoFill's source is the range it fills from: one that names no range is
// refused with nothing written, where it used to fill from the selection.
TEST(TargetKeys, AutoFillRefusesASourceThatIsNoRange) {
  Book b;
  b.set("A1", num(1));
  b.select("A1");
  const engine::WorkbookPtr before = b.doc().workbook;
  EXPECT_NE(b.fail("edit.autoFill", {{"source", "A0"}, {"target", "A1:A3"}}).find("`source` is not a range"),
            std::string::npos);
  EXPECT_EQ(b.doc().workbook, before);
}

}  // namespace
