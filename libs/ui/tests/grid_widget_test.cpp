// The grid widget in a headless window: typing, keys and clicks reach the
// cells, the wheel scrolls, and large or odd sheets draw without trouble.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "grid_test_support.h"
#include "model/sheet_cells.h"
#include "ui/grid/editor.h"
#include "ui/grid/keys.h"

namespace ui::grid {
namespace {

using testing::GridWindow;
using testing::key;

std::string value_text(GridWindow& w, uint32_t row, uint32_t col) {
  const core::Value* v = model::value_ref_at(w.sheet(), row, col);
  if (!v) return "";
  if (v->is_text()) return std::string(v->as_text());
  if (v->is_number()) return std::to_string(int64_t(v->as_number()));
  return "?";
}

// Fast typing puts several text events into one frame: the first opens the
// editor and the rest follow it, in order, with the keys between them.
TEST(GridWidget, TwoCharactersTypedInOneFrameBothArrive) {
  GridWindow w;
  w.frame();
  w.frame({tk::TextEvent{"a"}, tk::TextEvent{"b"}});
  ASSERT_TRUE(w.grid.edit);
  EXPECT_EQ(w.grid.edit->text, "ab");
  EXPECT_EQ(w.engine.mode, EditMode::Enter);
  w.frame(
      {tk::TextEvent{"c"}, key(tk::Key::Enter), tk::TextEvent{"x"}, tk::TextEvent{"y"}, key(tk::Key::Enter)});
  EXPECT_EQ(value_text(w, 0, 0), "abc");
  // What came after the first Enter was typed into the next cell.
  EXPECT_EQ(value_text(w, 1, 0), "xy");
  EXPECT_EQ(w.doc().selection.active, (core::CellRef{2, 0}));
  EXPECT_FALSE(w.grid.edit);
}

TEST(GridWidget, EscapeDropsTheEntryAndF2EditsTheStoredText) {
  GridWindow w;
  w.set("A1", "old");
  w.frame();
  w.frame({tk::TextEvent{"new"}, key(tk::Key::Escape)});
  EXPECT_FALSE(w.grid.edit);
  EXPECT_EQ(value_text(w, 0, 0), "old");
  w.frame({key(tk::Key::F2)});
  ASSERT_TRUE(w.grid.edit);
  EXPECT_EQ(w.grid.edit->text, "old");
  EXPECT_EQ(w.engine.mode, EditMode::Edit);
  w.frame({tk::TextEvent{"er"}, key(tk::Key::Enter)});
  EXPECT_EQ(value_text(w, 0, 0), "older");
}

// A typed entry meets the cell's validation rule on commit: Stop refuses it
// with the rule's title (the product's name when it has none) and keeps the
// edit open; Warning and Information store it and show the message as a
// toast; an item of the list is stored quietly. A number typed as text is
// checked as the number it becomes.
TEST(GridWidget, ACommittedEntryMeetsTheCellsValidationRule) {
  struct Case {
    const char* style;
    const char* title;
    const char* rule;
    const char* typed;
    bool stored;
    std::optional<std::string> box_title;
    bool toast;
  } cases[] = {
      {"stop", "Colour", "list", "Purple", false, "Colour", false},
      {"stop", "", "list", "Purple", false, "Varnell", false},
      {"warning", "Colour", "list", "Purple", true, std::nullopt, true},
      {"information", "", "list", "Purple", true, std::nullopt, true},
      {"stop", "Colour", "list", "blue", true, std::nullopt, false},
      {"stop", "", "whole", "12", false, "Varnell", false},
      {"stop", "", "whole", "7", true, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.style) + " " + c.rule + " " + c.typed);
    GridWindow w;
    nlohmann::json rule = {{"cell", "A1"},
                           {"type", c.rule},
                           {"errorStyle", c.style},
                           {"errorTitle", c.title},
                           {"errorMessage", "No."}};
    if (std::string_view(c.rule) == "list")
      rule["formula1"] = "Red,Green,Blue";
    else
      rule.update({{"operator", "between"}, {"formula1", "1"}, {"formula2", "10"}});
    w.run("data.validation", rule);
    w.frame();
    w.frame({tk::TextEvent{c.typed}, key(tk::Key::Enter)});
    EXPECT_EQ(value_text(w, 0, 0), c.stored ? c.typed : "");
    if (c.box_title) {
      ASSERT_TRUE(w.message_box);
      EXPECT_EQ(w.message_box->first, *c.box_title);
      EXPECT_EQ(w.message_box->second, "No.");
      ASSERT_TRUE(w.grid.edit) << "the refused entry stays open";
      EXPECT_EQ(w.grid.edit->text, c.typed);
      EXPECT_EQ(w.engine.mode, EditMode::Edit);
      EXPECT_EQ(w.doc().selection.active, (core::CellRef{0, 0}));
      // Enter and Escape belong to the message box while it is up: the
      // entry is neither sent again nor dropped under it.
      w.frame({key(tk::Key::Enter), key(tk::Key::Escape)});
      EXPECT_TRUE(w.grid.edit);
      EXPECT_EQ(value_text(w, 0, 0), "");
      w.message_box.reset();
      w.frame({key(tk::Key::Escape)});
      EXPECT_FALSE(w.grid.edit) << "once the box is gone, Escape drops the entry";
    } else {
      EXPECT_FALSE(w.message_box);
      EXPECT_FALSE(w.grid.edit);
    }
    EXPECT_EQ(w.toast.has_value(), c.toast);
    if (c.toast) EXPECT_EQ(w.toast->first, "No.");
  }
}

// A double click edits the cell in place whether each press comes with its
// release in one frame (a quick click), both clicks come in one frame (a
// scripted double click) or every event has a frame of its own; two clicks
// on one cell a second apart select only.
TEST(GridWidget, ADoubleClickEditsTheCellHoweverItsEventsAreFramed) {
  GridWindow w;
  w.set("B2", "kept");
  w.frame();
  const core::CellRef b2{1, 1};
  auto press = [&](bool down) {
    const Vec2 at = *grid_cell_center_on_screen(w.grid, w.sheet(), b2);
    return tk::PointerButtonEvent{at, tk::PointerButton::Primary, down, {}};
  };
  const Vec2 at = *grid_cell_center_on_screen(w.grid, w.sheet(), b2);
  w.frame({tk::PointerMovedEvent{at}, press(true), press(false)});
  w.frame({press(true), press(false)});
  ASSERT_TRUE(w.grid.edit) << "clicks in one frame each";
  EXPECT_EQ(w.grid.edit->text, "kept");
  EXPECT_EQ(w.engine.mode, EditMode::Edit);
  w.frame({key(tk::Key::Escape)});
  ASSERT_FALSE(w.grid.edit);

  w.time += 1;
  for (bool down : {true, false, true, false}) w.frame({press(down)});
  EXPECT_TRUE(w.grid.edit) << "a press and its release in separate frames";
  w.frame({key(tk::Key::Escape)});

  w.time += 1;
  w.frame();
  w.frame({press(true), press(false), press(true), press(false)});
  EXPECT_TRUE(w.grid.edit) << "both clicks in one frame";
  w.frame({key(tk::Key::Escape)});

  w.time += 1;
  w.frame({press(true), press(false)});
  w.time += 1;
  w.frame({press(true), press(false)});
  EXPECT_FALSE(w.grid.edit) << "a second of time between the clicks";
  // A key between two quick clicks makes them two clicks.
  w.time += 1;
  w.frame({press(true), press(false)});
  w.frame({key(tk::Key::ArrowRight), key(tk::Key::ArrowLeft)});
  w.frame({press(true), press(false)});
  EXPECT_FALSE(w.grid.edit) << "keys between the clicks";
  EXPECT_EQ(w.doc().selection.active, b2);
  // So does another program moving the selection between them.
  w.time += 1;
  w.frame({press(true), press(false)});
  w.run("selection.set", {{"cell", "D1"}});
  w.frame({press(true), press(false)});
  EXPECT_FALSE(w.grid.edit) << "the selection moved between the clicks";
  EXPECT_EQ(w.doc().selection.active, b2);
}

// On a busy machine the two clicks of a double click come frames apart:
// clicks carrying their own times are told apart by those.
TEST(GridWidget, ADoubleClickIsToldByTheClicksOwnTimesNotTheirFrames) {
  struct Case {
    const char* what;
    double second_click;  // seconds after the first, by the events' times
    bool edits;
  };
  const Case cases[] = {{"60 ms apart", 0.06, true}, {"half a second apart", 0.5, false}};
  for (const Case& c : cases) {
    GridWindow w;
    w.frame();
    const Vec2 at = *grid_cell_center_on_screen(w.grid, w.sheet(), {1, 1});
    auto button = [&](bool down, double t) {
      return tk::PointerButtonEvent{at, tk::PointerButton::Primary, down, {}, 100 + t};
    };
    w.frame({tk::PointerMovedEvent{at}, button(true, 0), button(false, 0.01)});
    w.time += 0.5;
    w.frame({button(true, c.second_click), button(false, c.second_click + 0.01)});
    EXPECT_EQ(bool(w.grid.edit), c.edits) << c.what;
  }
}

// The clipboard events go to the interface: copy and cut as the menu items
// of the same name, a paste with the text it carries; with the cell editor
// open the paste is the editor's text.
TEST(GridWidget, ClipboardEventsReachTheHostAndTheEditor) {
  GridWindow w;
  std::vector<std::string> ran, pasted;
  w.menu_command = [&](const std::string& id) { ran.push_back(id); };
  w.paste = [&](const std::string& text) { pasted.push_back(text); };
  w.frame();
  w.frame({tk::CopyEvent{}, tk::CutEvent{}, tk::PasteEvent{"a\tb"}, tk::PasteEvent{""}});
  EXPECT_EQ(ran, (std::vector<std::string>{"edit.copy", "edit.cut"}));
  EXPECT_EQ(pasted, (std::vector<std::string>{"a\tb", ""}));

  w.frame({key(tk::Key::F2)});
  ASSERT_TRUE(w.grid.edit);
  w.frame({tk::TextEvent{"x"}, tk::PasteEvent{"yz"}});
  ASSERT_TRUE(w.grid.edit);
  EXPECT_EQ(w.grid.edit->text, "xyz");
  EXPECT_EQ(pasted.size(), 2u) << "the editor took the paste";
  // Copied rows end in a line end: the lines stay, the last line end goes.
  w.frame({tk::PasteEvent{"1\n2\r\n"}});
  ASSERT_TRUE(w.grid.edit);
  EXPECT_EQ(w.grid.edit->text, "xyz1\n2");
  w.frame({tk::PasteEvent{"3\n"}});
  ASSERT_TRUE(w.grid.edit);
  EXPECT_EQ(w.grid.edit->text, "xyz1\n23");
}

TEST(GridWidget, AFormulaTypedAndPointedWithTheMouse) {
  GridWindow w;
  w.set("B1", "1");
  w.set("B2", "2");
  w.run("selection.set", {{"cell", "D1"}});
  w.frame();
  w.frame({tk::TextEvent{"=SUM("}});
  ASSERT_TRUE(w.grid.edit);
  EXPECT_EQ(w.engine.mode, EditMode::Point);
  w.frame(w.click_cell({1, 1}));
  EXPECT_EQ(w.grid.edit->text, "=SUM(B2");
  w.frame(w.click_cell({0, 1}));  // a second click replaces the pointed reference
  EXPECT_EQ(w.grid.edit->text, "=SUM(B1");
  w.frame({tk::TextEvent{")"}, key(tk::Key::Enter)});
  const model::CellView c = model::cell(w.sheet(), 0, 3);
  ASSERT_TRUE(c && c.has_formula());
  EXPECT_EQ(c.formula()->text(), "SUM(B1)");
}

TEST(GridWidget, ArrowKeysMoveAndShiftExtends) {
  GridWindow w;
  w.frame();
  w.frame({key(tk::Key::ArrowDown), key(tk::Key::ArrowRight), key(tk::Key::ArrowRight)});
  EXPECT_EQ(w.doc().selection.active, (core::CellRef{1, 2}));
  w.frame({key(tk::Key::ArrowDown, tk::Modifiers::shift_only())});
  ASSERT_EQ(w.doc().selection.ranges.size(), 1u);
  EXPECT_EQ(w.doc().selection.ranges[0], (core::RangeRef{{1, 2}, {2, 2}}));
}

TEST(GridWidget, PageDownMovesByTheVisibleRowsAndScrollsThemIntoView) {
  GridWindow w;
  w.frame();
  const uint32_t rows = page_rows(*w.grid.viewport, w.sheet());
  w.frame({key(tk::Key::PageDown)});
  w.frame();
  EXPECT_EQ(w.doc().selection.active.row, rows);
  const GridViewport& vp = *w.grid.viewport;
  Rect r = grid_cell_rect(vp, w.sheet(), rows, 0);
  EXPECT_LE(r.max.y, vp.bottom);
  EXPECT_GE(r.min.y, vp.origin.y);
}

TEST(GridWidget, WheelScrollsAndNeverLeavesTheSheet) {
  GridWindow w;
  w.frame();
  Vec2 over = w.grid.viewport->origin + Vec2{100, 100};
  w.frame({tk::PointerMovedEvent{over}, tk::ScrollEvent{{0, -200}, {}}});
  EXPECT_DOUBLE_EQ(sheet_scroll_offset(w.grid, w.engine).y, 200);
  w.frame({tk::PointerMovedEvent{over}, tk::ScrollEvent{{0, 1000}, {}}});
  EXPECT_DOUBLE_EQ(sheet_scroll_offset(w.grid, w.engine).y, 0);
  w.frame({tk::PointerMovedEvent{over}, tk::ScrollEvent{{0, -1e30f}, {}}});
  w.frame();
  // At the end the last row shows whole, even in a view of fewer than the
  // 40 rows the limit otherwise keeps in reach.
  const GridViewport& end = *w.grid.viewport;
  const Rect last = grid_cell_rect(end, w.sheet(), 1048575, 0);
  EXPECT_GE(sheet_scroll_offset(w.grid, w.engine).y, 20.0 * 1048536);
  EXPECT_GE(last.min.y, end.origin.y);
  EXPECT_NEAR(last.max.y, end.bottom, 0.5);
  // Shift turns the vertical wheel sideways.
  w.frame({tk::PointerMovedEvent{over}, tk::ScrollEvent{{0, -64}, tk::Modifiers::shift_only()}});
  EXPECT_DOUBLE_EQ(sheet_scroll_offset(w.grid, w.engine).x, 64);
}

// A zoom of 0 from a damaged file: the wheel divides by the viewport's
// clamped zoom, so offsets stay finite.
TEST(GridWidget, ZeroZoomScrollsByTheClampedZoom) {
  GridWindow w;
  auto book = std::make_shared<model::Workbook>(*w.doc().workbook);
  model::make_sheet_mut(book->sheets[0]).zoom = 0;
  w.doc().workbook = book;
  ++w.doc().version;
  w.frame();
  Vec2 over = w.grid.viewport->origin + Vec2{100, 100};
  w.frame({tk::PointerMovedEvent{over}, tk::ScrollEvent{{0, -10}, {}}});
  EXPECT_NEAR(sheet_scroll_offset(w.grid, w.engine).y, 100, 1e-3);
  EXPECT_FLOAT_EQ(w.grid.viewport->zoom, 0.1f);
}

TEST(GridWidget, DisplayTextsStayBoundedWhileScrollingALongSheet) {
  GridWindow w;
  std::vector<nlohmann::json> rows;
  for (int r = 0; r < 3000; ++r) rows.push_back({r, "text " + std::to_string(r)});
  w.run("range.setValues", {{"range", "A1:B3000"}, {"values", rows}});
  w.frame();
  Vec2 over = w.grid.viewport->origin + Vec2{100, 100};
  size_t most = 0;
  for (int i = 0; i < 150; ++i) {
    w.frame({tk::PointerMovedEvent{over}, tk::ScrollEvent{{0, -400}, {}}});
    most = std::max(most, w.grid.view_cache.texts.size());
  }
  size_t visible = 0;
  for (const Pane& p : frame_panes(*w.grid.viewport))
    visible += size_t(p.cells.last_row - p.cells.first_row + 1) * (p.cells.last_col - p.cells.first_col + 1);
  // 6,000 texts were drawn on the way; the cache keeps about four screens.
  EXPECT_GT(w.grid.last_paint.cells, 0u);
  EXPECT_LE(most, std::max<size_t>(1024, visible * 4) + visible);
  EXPECT_LT(most, 6000u / 2);
}

TEST(GridWidget, HugeAndOddSheetsDrawWithoutTrouble) {
  for (uint16_t zoom : {uint16_t(5), uint16_t(500)}) {
    GridWindow w;
    w.set("A1", std::string(32767, 'x'));
    w.set("B2", "=1/3");
    w.run("selection.set", {{"cell", "XFD1048576"}});
    auto book = std::make_shared<model::Workbook>(*w.doc().workbook);
    model::Sheet& s = model::make_sheet_mut(book->sheets[0]);
    s.zoom = zoom;
    s.freeze = std::make_pair(2u, 2u);
    s.merges.push_back({{3, 3}, {6, 6}});
    w.doc().workbook = book;
    ++w.doc().version;
    w.grid.scroll_into_view = true;
    w.frame();
    tk::FullOutput out = w.frame();
    EXPECT_GT(out.shape_count, 0u);
    EXPECT_GT(sheet_scroll_offset(w.grid, w.engine).y, 0) << zoom;
  }
}

// The grid is drawn left to right and mirrored; hit tests mirror the pointer
// the same way, so a click lands on the cell drawn under it.
TEST(GridWidget, RightToLeftDrawingAndHitTestsAgree) {
  GridWindow w;
  auto book = std::make_shared<model::Workbook>(*w.doc().workbook);
  model::make_sheet_mut(book->sheets[0]).right_to_left = true;
  w.doc().workbook = book;
  ++w.doc().version;
  w.set("C2", "marker");
  w.frame();
  auto at = grid_cell_center_on_screen(w.grid, w.sheet(), {1, 2});
  ASSERT_TRUE(at);
  EXPECT_GT(at->x, w.size.x / 2);  // column C sits right of the middle
  w.frame(w.click_cell({1, 2}));
  EXPECT_EQ(w.doc().selection.active, (core::CellRef{1, 2}));
  // The marker's text was drawn inside the cell's mirrored place.
  std::optional<Rect> text_box;
  w.frame({}, [&](tk::Ui& ui) {
    for (const painter::ShapeWithClip& s : ui.ctx().layers().list(ui.layer()))
      if (auto* t = std::get_if<painter::TextShape>(&s.shape.v);
          t && t->galley && t->galley->job && t->galley->job->text == "marker")
        text_box = Rect::from_min_size(t->pos, t->galley->size());
  });
  ASSERT_TRUE(text_box);
  const GridViewport& vp = *w.grid.viewport;
  Rect cell = grid_cell_rect(vp, w.sheet(), 1, 2);
  float s = vp.grid.min.x + vp.grid.max.x;
  Rect mirrored{{s - cell.max.x, cell.min.y}, {s - cell.min.x, cell.max.y}};
  EXPECT_TRUE(mirrored.contains(text_box->center()))
      << text_box->min.x << " in " << mirrored.min.x << ".." << mirrored.max.x;
  EXPECT_TRUE(mirrored.contains(*at));
}

}  // namespace
}  // namespace ui::grid

namespace ui::grid {
namespace {

TEST(GridWidget, HeaderClicksAndDragsSelectWholeLines) {
  testing::GridWindow w;
  w.frame();
  const GridViewport& vp = *w.grid.viewport;
  const float header_y = vp.origin.y - vp.column_header_height / 2;
  Vec2 b{grid_column_x(vp, 1) + 30, header_y}, d{grid_column_x(vp, 3) + 30, header_y};
  w.frame({tk::PointerMovedEvent{b}, tk::PointerButtonEvent{b, tk::PointerButton::Primary, true, {}}});
  w.frame({tk::PointerMovedEvent{(b + d) * 0.5f}});
  w.frame({tk::PointerMovedEvent{d}});
  w.frame({tk::PointerButtonEvent{d, tk::PointerButton::Primary, false, {}}});
  ASSERT_EQ(w.doc().selection.ranges.size(), 1u);
  EXPECT_EQ(w.doc().selection.ranges[0], core::range_of_columns(1, 3));
}

// Shift+click on a header extends the whole lines from the anchor, which
// stays the active cell: B, then Shift+D, selects B:D with B's cell active.
TEST(GridWidget, ShiftClickOnAHeaderKeepsTheActiveCell) {
  for (const bool rows : {false, true}) {
    testing::GridWindow w;
    w.frame();
    const GridViewport& vp = *w.grid.viewport;
    const float header_y = vp.origin.y - vp.column_header_height / 2;
    const float header_x = vp.origin.x - vp.row_header_width / 2;
    const Vec2 first =
        rows ? Vec2{header_x, grid_row_y(vp, 1) + 5} : Vec2{grid_column_x(vp, 1) + 30, header_y};
    const Vec2 last =
        rows ? Vec2{header_x, grid_row_y(vp, 3) + 5} : Vec2{grid_column_x(vp, 3) + 30, header_y};
    w.frame(
        {tk::PointerMovedEvent{first}, tk::PointerButtonEvent{first, tk::PointerButton::Primary, true, {}}});
    w.frame({tk::PointerButtonEvent{first, tk::PointerButton::Primary, false, {}}});
    w.frame();
    const core::CellRef anchor = w.doc().selection.active;
    w.held = tk::Modifiers::shift_only();
    w.frame({tk::PointerMovedEvent{last},
             tk::PointerButtonEvent{last, tk::PointerButton::Primary, true, w.held}});
    w.frame({tk::PointerButtonEvent{last, tk::PointerButton::Primary, false, w.held}});
    w.held = {};
    w.frame();
    ASSERT_EQ(w.doc().selection.ranges.size(), 1u) << rows;
    EXPECT_EQ(w.doc().selection.ranges[0], rows ? core::range_of_rows(1, 3) : core::range_of_columns(1, 3))
        << rows;
    EXPECT_EQ(w.doc().selection.active, anchor) << rows;
    EXPECT_EQ(w.doc().selection.anchor, anchor) << rows;
  }
}

TEST(GridWidget, AClickOnACheckboxCellTicksIt) {
  testing::GridWindow w;
  w.set("B2", "FALSE");
  w.run("home.numberFormat", {{"range", "B2"}, {"code", "checkbox"}});
  w.frame();
  auto click = w.click_cell({1, 1});
  w.frame(click);
  const core::Value* v = model::value_ref_at(w.sheet(), 1, 1);
  EXPECT_FALSE(w.message_box);
  ASSERT_TRUE(v && v->is_bool());
  EXPECT_TRUE(v->as_bool());
}

// Space on a checkbox cell flips it without opening the editor, also when the
// key comes with the text event it types; on another cell the space is typed.
TEST(GridWidget, SpaceTicksACheckboxCell) {
  testing::GridWindow w;
  w.set("B2", "TRUE");
  w.run("home.numberFormat", {{"range", "B2"}, {"code", "checkbox"}});
  w.run("selection.set", {{"cell", "B2"}});
  w.frame();
  for (bool expected : {false, true}) {
    w.frame({testing::key(tk::Key::Space), tk::TextEvent{" "}});
    w.frame();
    EXPECT_FALSE(w.message_box);
    EXPECT_FALSE(w.grid.edit);
    const core::Value* v = model::value_ref_at(w.sheet(), 1, 1);
    ASSERT_TRUE(v && v->is_bool());
    EXPECT_EQ(v->as_bool(), expected);
  }
  // Enter is the grid's too: it moves the selection down.
  w.frame({testing::key(tk::Key::Enter)});
  EXPECT_EQ(w.doc().selection.active, (core::CellRef{2, 1}));
  w.run("selection.set", {{"cell", "C2"}});
  w.frame({testing::key(tk::Key::Space), tk::TextEvent{" "}});
  ASSERT_TRUE(w.grid.edit);
  EXPECT_EQ(w.grid.edit->text, " ");
}

}  // namespace
}  // namespace ui::grid
