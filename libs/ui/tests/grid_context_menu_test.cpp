// The context menus of the headers and cells: their items, the insert item
// the copy mark adds, the secondary click that selects and opens them, and
// running an item.

#include <gtest/gtest.h>

#include "grid_test_support.h"
#include "ui/grid/context_menus.h"

namespace ui::grid {
namespace {

using testing::GridWindow;

std::vector<std::string> labels_of(const std::vector<ContextMenuItem>& items) {
  std::vector<std::string> out;
  for (const ContextMenuItem& i : items) out.push_back(i.label);
  return out;
}

TEST(ContextMenus, HeaderMenusHoldTheirItemsInOrder) {
  const auto rows = header_menu_items(true, std::nullopt, 1);
  const auto cols = header_menu_items(false, std::nullopt, 1);
  EXPECT_EQ(labels_of(rows),
            (std::vector<std::string>{"Cut", "Copy", "Paste", "-", "Insert", "Delete", "Clear Contents", "-",
                                      "Row Height\u2026", "AutoFit Row Height", "Hide", "Unhide", "Group"}));
  EXPECT_EQ(labels_of(cols),
            (std::vector<std::string>{"Cut", "Copy", "Paste", "-", "Insert", "Delete", "Clear Contents", "-",
                                      "Column Width\u2026", "AutoFit Column Width", "Hide", "Unhide",
                                      "Sort A to Z", "Group"}));
  // Insert has the same label in both header menus, so only the command id shows whether rows or
  // columns go in.
  EXPECT_EQ(rows[4].command, "home.insertRows");
  EXPECT_EQ(cols[4].command, "home.insertColumns");
  // Separators count as entries: with "-" at 3 and 7, index 8 of the row menu is "Row Height…" and
  // index 11 of the column menu is "Unhide".
  EXPECT_EQ(rows[8].command, "ui:rowHeight");
  EXPECT_EQ(cols[11].command, "home.unhideColumns");
  const auto cells = cell_menu_items(std::nullopt, 1);
  // Asserted, not expected, because the indexes below reach up to 19, the last entry.
  ASSERT_EQ(cells.size(), 20u);
  EXPECT_EQ(cells[9], (ContextMenuItem{"Filter by Selected Cell's Value", "ui:filterValue"}));
  EXPECT_EQ(cells[14], (ContextMenuItem{"New Note", "ui:newNote"}));
  EXPECT_EQ(cells[19], (ContextMenuItem{"Link\u2026", "ui:insertLink"}));
}

// Without a mark there is no insert item. With one, whole rows or columns run the insert command
// directly, while a block or the full sheet gets the label with the ellipsis and a "ui:" id. A cut
// block or sheet of the active document gives no item, but a cut marked in document 2 is offered
// as copied cells, even for whole rows.
TEST(ContextMenus, TheInsertItemFollowsTheCopyMark) {
  const core::RangeRef block{{0, 0}, {1, 1}};
  const core::RangeRef rows = core::range_of_rows(2, 4);
  const core::RangeRef cols = core::range_of_columns(1, 1);
  const core::RangeRef sheet = core::range_full_sheet();
  struct Case {
    core::RangeRef range;
    bool cut;
    uint64_t document;  // the active one is 1
    const char* label;  // "" for no item
    const char* command;
  };
  const Case cases[] = {
      {block, false, 1, "Insert Copied Cells\u2026", "ui:insertPaste"},
      {rows, false, 1, "Insert Copied Cells", "home.insertCopiedCells"},
      {cols, true, 1, "Insert Cut Cells", "home.insertCopiedCells"},
      {block, true, 1, "", ""},
      {sheet, false, 1, "Insert Copied Cells\u2026", "ui:insertPaste"},
      {sheet, true, 1, "", ""},
      {block, true, 2, "Insert Copied Cells\u2026", "ui:insertPaste"},
      {rows, true, 2, "Insert Copied Cells", "home.insertCopiedCells"},
  };
  for (const Case& c : cases) {
    engine::CopiedRange mark;
    // As the copy records it: the lines as selected, the block cut to the used range.
    mark.source_range = c.range;
    // This range is 2 by 2 in each case, so the item can only follow source_range. Rows 2 to 4
    // give a range from {2, 0} to {3, 1}, which taken alone would look like a block.
    mark.range = core::RangeRef{c.range.start, {c.range.start.row + 1, c.range.start.col + 1}};
    mark.cut = c.cut;
    mark.document_id = c.document;
    const auto item = insert_copied_item(mark, 1);
    const std::string what = core::range_ref_text(c.range) + (c.cut ? " cut" : " copied");
    // The first character of "" is the terminating zero, so an empty label means that no item is
    // expected.
    EXPECT_EQ(item.has_value(), *c.label != 0) << what;
    if (!item) continue;
    EXPECT_EQ(item->label, c.label) << what;
    EXPECT_EQ(item->command, c.command) << what;
    // It stands right after the insert item of both menus.
    const auto cells = cell_menu_items(mark, 1);
    // The 20 entries of the plain cell menu plus the inserted one.
    ASSERT_EQ(cells.size(), 21u);
    EXPECT_EQ(cells[6], *item);
    const auto header = header_menu_items(true, mark, 1);
    // The row menu has 13 entries without a mark. Insert is at index 4, so the new item lands at 5
    // and pushes Delete to 6.
    ASSERT_EQ(header.size(), 14u);
    EXPECT_EQ(header[5], *item);
  }
}

// The move comes first so that the pointer is already at the spot when the button goes down. Press
// and release reach the grid in one frame.
std::vector<tk::Event> secondary_click(Vec2 at) {
  return {tk::PointerMovedEvent{at}, tk::PointerButtonEvent{at, tk::PointerButton::Secondary, true, {}},
          tk::PointerButtonEvent{at, tk::PointerButton::Secondary, false, {}}};
}

std::vector<tk::Event> primary_click(Vec2 at) {
  return {tk::PointerMovedEvent{at}, tk::PointerButtonEvent{at, tk::PointerButton::Primary, true, {}},
          tk::PointerButtonEvent{at, tk::PointerButton::Primary, false, {}}};
}

// Finding the area's state is not enough, as it may stem from an earlier frame. The popup counts
// as shown only if it was last drawn in the current one.
bool shown(GridWindow& w, std::string_view id) {
  const tk::AreaState* a = w.ctx.area(tk::Id::make(id));
  return a && a->last_frame == w.ctx.frame_nr();
}

TEST(ContextMenus, ASecondaryClickOnACellSelectsItOpensTheMenuAndAnItemRuns) {
  GridWindow w;
  std::vector<std::string> ran;
  // Collects the ids the menu sends, so the test checks which command was chosen and not what it
  // does to the sheet.
  w.menu_command = [&](const std::string& id) { ran.push_back(id); };
  w.frame();
  // Rows and columns count from zero, so {3, 2} is cell C4. The frame before this has laid out the
  // grid, which the lookup of a screen position relies on.
  const Vec2 at = *grid_cell_center_on_screen(w.grid, w.sheet(), {3, 2});
  w.frame(secondary_click(at));
  EXPECT_EQ(w.doc().selection.active, (core::CellRef{3, 2}));
  ASSERT_TRUE(w.grid.popups.menu);
  EXPECT_EQ(w.grid.popups.menu->kind, ContextMenuState::Kind::Cells);
  // The click's frame records the menu in the popup state; its area is looked up after one more
  // frame.
  w.frame();
  EXPECT_TRUE(shown(w, "cell_context"));
  // The first row is "Cut".
  const tk::AreaState* menu = w.ctx.area(tk::Id::make("cell_context"));
  // 6 points of margin and 10 more down land inside the first row.
  w.frame(primary_click({menu->pos.x + 30, menu->pos.y + 6 + 10}));
  w.frame();
  EXPECT_EQ(ran, (std::vector<std::string>{"edit.cut"}));
  EXPECT_FALSE(w.grid.popups.menu);
}

TEST(ContextMenus, HeaderClicksSelectTheLineUnlessAWholeLineSelectionHoldsIt) {
  GridWindow w;
  w.frame();
  const GridViewport& vp = *w.grid.viewport;
  // The middle of column D, index 3, lies halfway between its own left edge and that of column E.
  const float col_d = (grid_column_x(vp, 3) + grid_column_x(vp, 4)) / 2;
  // The viewport's origin is the corner where the cells begin, so the column headers lie above it
  // and the row headers to its left.
  const float header_y = vp.origin.y - vp.column_header_height / 2;
  w.frame(secondary_click({col_d, header_y}));
  ASSERT_TRUE(w.grid.popups.menu);
  EXPECT_EQ(w.grid.popups.menu->kind, ContextMenuState::Kind::ColumnHeader);
  ASSERT_EQ(w.doc().selection.ranges.size(), 1u);
  EXPECT_EQ(w.doc().selection.ranges[0], core::range_of_columns(3, 3));
  // Closes the menu so that the next click starts without one open.
  w.frame(std::vector<tk::Event>{tk::KeyEvent{tk::Key::Escape, tk::Key::Escape, true, false, {}}});
  w.frame();
  EXPECT_FALSE(w.grid.popups.menu);

  // Inside a selection of whole columns B:F the selection stays.
  w.run("selection.set", {{"range", "B:F"}, {"active", "B1"}});
  // The same click on D as before. D has index 3, inside B:F with indexes 1 to 5, so this time the
  // selection must not shrink to D alone.
  w.frame(secondary_click({col_d, header_y}));
  ASSERT_TRUE(w.grid.popups.menu);
  EXPECT_EQ(w.doc().selection.ranges[0], core::range_of_columns(1, 5));

  // A row header opens the rows' menu and selects the row.
  const float row_y = (grid_row_y(vp, 6) + grid_row_y(vp, 7)) / 2;
  w.frame(secondary_click({vp.origin.x - vp.row_header_width / 2, row_y}));
  ASSERT_TRUE(w.grid.popups.menu);
  EXPECT_EQ(w.grid.popups.menu->kind, ContextMenuState::Kind::RowHeader);
  EXPECT_EQ(w.doc().selection.ranges[0], core::range_of_rows(6, 6));
}

TEST(ContextMenus, WithoutADesktopTheEnginesCommandsStillRun) {
  GridWindow w;
  w.run("selection.set", {{"range", "3:4"}, {"active", "A3"}});
  GridHost host{w.engine, false, true, false, false, &w.message_box, &w.toast, nullptr, false, {}, {},
                {},       {},    {},   {},    {}};
  run_context_menu_item(host, "home.hideRows");
  // The selection "3:4" covers the zero-based rows 2 and 3; the first of them is checked.
  const model::LineInfo* info = w.sheet().rows->find(2);
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->hidden);
  // Dialog ids need the desktop: nothing happens and nothing fails.
  run_context_menu_item(host, "ui:formatCells");
  EXPECT_FALSE(w.message_box.has_value());
}

}  // namespace
}  // namespace ui::grid
