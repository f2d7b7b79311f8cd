// Typing into what floats over the grid: a press on a chart's title or axis
// title selects that title where it was drawn, typing replaces its text in
// an editor over it, Enter puts the text in the chart and Escape drops it,
// Delete removes the title alone; a shape's text takes Alt+Enter as a new
// line; the chart's body, or a protected sheet, takes no typing, and the
// cell behind never does.

#include <gtest/gtest.h>

#include "chart/chart_text_parts.h"
#include "grid_test_support.h"
#include "model/sheet_cells.h"
#include "ui/grid/object_handles.h"
#include "ui/grid/text_box_editor.h"

namespace ui::grid {
namespace {

using chart::ChartTextPart;
using nlohmann::json;
using testing::GridWindow;

struct ObjectTextWindow {
  GridWindow w;

  ObjectTextWindow() {
    w.run("range.setValues", {{"range", "A1"},
                              {"values", json::array({json::array({"Quarter", "Amount"}),
                                                      json::array({"Q1", 10}), json::array({"Q2", 30})})}});
    w.set("B12", "=1+1");
    w.run("insert.chart",
          {{"range", "A1:B3"}, {"at", "D2"}, {"width", 420}, {"height", 260}, {"title", "Sales"}});
    w.run("chart.set", {{"xTitle", "Season"}, {"yTitle", "Takings"}});
    w.run("insert.shape", {{"kind", "ellipse"}, {"at", "B16"}});
    w.run("selection.set", {{"cell", "B12"}});
    w.frame();
    w.frame();
  }
  const model::Chart& chart() { return w.sheet().charts.at(0); }
  const std::string& chart_text(ChartTextPart part) {
    static const std::string none = "(none)";
    const std::optional<std::string>& text = chart::chart_part_text(chart(), part);
    return text ? *text : none;
  }
  Vec2 drawn_at(ChartTextPart part) {
    auto box = chartview::chart_text_box(w.grid.chart_texts, chart().id, part);
    if (!box) ADD_FAILURE() << "title " << int(part) << " not drawn";
    return box ? box->box.center() : Vec2{};
  }
  void press(Vec2 at) {
    w.frame({tk::PointerMovedEvent{at}, tk::PointerButtonEvent{at, tk::PointerButton::Primary, true, {}},
             tk::PointerButtonEvent{at, tk::PointerButton::Primary, false, {}}});
    w.frame();
  }
  // Typed text, then a frame for the editor to draw with it.
  void type(const std::string& text) {
    w.frame({tk::TextEvent{text}});
    w.frame();
  }
  void keys(tk::Key k, tk::Modifiers m = {}) {
    w.frame({testing::key(k, m)});
    w.frame();
  }
  void expect_cell_behind_unchanged() {
    EXPECT_FALSE(w.grid.edit) << "the cell editor opened";
    const core::Value* v = model::value_ref_at(w.sheet(), 11, 1);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->as_number(), 2);
    EXPECT_EQ(w.doc().selection.active, (core::CellRef{11, 1}));
  }
};

TEST(ObjectText, APressedTitleTakesTypingAndEnterPutsItInTheChart) {
  ObjectTextWindow t;
  struct Case {
    ChartTextPart part;
    const char* first;
    const char* rest;
  } cases[] = {{ChartTextPart::Title, "R", "evenue"},
               {ChartTextPart::CategoryAxisTitle, "P", "eriod"},
               {ChartTextPart::ValueAxisTitle, "E", "uros"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.part));
    const size_t undo = t.w.doc().undo.size();
    t.press(t.drawn_at(c.part));
    ASSERT_EQ(t.w.grid.selected_object, t.chart().id);
    EXPECT_EQ(selected_chart_title(t.w.grid), c.part);
    t.type(c.first);
    ASSERT_TRUE(t.w.grid.text_box_edit);
    EXPECT_EQ(t.w.grid.text_box_edit->part, c.part);
    EXPECT_EQ(t.w.grid.text_box_edit->text, c.first) << "typing replaces the title";
    EXPECT_TRUE(t.w.grid.text_box_edit->editor_rect);
    t.type(c.rest);
    EXPECT_EQ(t.w.grid.text_box_edit->text, std::string(c.first) + c.rest);
    t.keys(tk::Key::Enter);
    EXPECT_FALSE(t.w.grid.text_box_edit);
    EXPECT_EQ(t.chart_text(c.part), std::string(c.first) + c.rest);
    EXPECT_EQ(t.w.doc().undo.size(), undo + 1);
    EXPECT_EQ(t.w.engine.mode, EditMode::Ready);
    t.expect_cell_behind_unchanged();
  }
}

TEST(ObjectText, EscapeDropsTheTitlesEdit) {
  ObjectTextWindow t;
  const size_t undo = t.w.doc().undo.size();
  t.press(t.drawn_at(ChartTextPart::Title));
  t.type("Draft");
  ASSERT_TRUE(t.w.grid.text_box_edit);
  t.keys(tk::Key::Escape);
  EXPECT_FALSE(t.w.grid.text_box_edit);
  EXPECT_EQ(t.chart_text(ChartTextPart::Title), "Sales");
  EXPECT_EQ(t.w.doc().undo.size(), undo);
  t.expect_cell_behind_unchanged();
}

// A press on the chart away from its titles selects the whole chart, which
// takes no typing, and the cell hidden behind it none either: the chart
// stays selected. On a protected sheet a title takes none either, and says
// why.
TEST(ObjectText, TheChartsBodyAndAProtectedSheetTakeNoTyping) {
  ObjectTextWindow t;
  t.press(t.drawn_at(ChartTextPart::Title));
  const Rect box = object_screen_box(*t.w.grid.viewport, t.chart().anchor);
  t.press(box.center());
  EXPECT_EQ(t.w.grid.selected_object, t.chart().id);
  EXPECT_EQ(selected_chart_title(t.w.grid), ChartTextPart::None);
  t.type("x");
  EXPECT_FALSE(t.w.grid.text_box_edit);
  EXPECT_FALSE(t.w.grid.edit) << "typing with the whole chart selected opens no cell editor";
  EXPECT_EQ(t.w.grid.selected_object, t.chart().id);
  t.expect_cell_behind_unchanged();
  t.keys(tk::Key::Escape);

  t.press(t.drawn_at(ChartTextPart::Title));
  auto book = std::make_shared<model::Workbook>(*t.w.doc().workbook);
  model::make_sheet_mut(book->sheets[0]).protection = model::SheetProtection{};
  t.w.doc().workbook = book;
  ++t.w.doc().version;
  t.type("x");
  EXPECT_FALSE(t.w.grid.text_box_edit);
  ASSERT_TRUE(t.w.message_box);
  EXPECT_EQ(t.w.message_box->first, "Chart");
  EXPECT_EQ(t.w.message_box->second, "The cell or chart you're trying to change is on a protected sheet.");
  EXPECT_EQ(t.chart_text(ChartTextPart::Title), "Sales");
  t.expect_cell_behind_unchanged();
}

// Delete or Backspace with a title selected on its own removes that title and
// keeps the chart: the chart's own title is emptied, since without one the
// chart would show its series' name, and an axis title goes.
TEST(ObjectText, DeleteWithATitleSelectedRemovesTheTitleNotTheChart) {
  ObjectTextWindow t;
  struct Case {
    ChartTextPart part;
    tk::Key key;
    const char* left;
  } cases[] = {{ChartTextPart::Title, tk::Key::Delete, ""},
               {ChartTextPart::CategoryAxisTitle, tk::Key::Backspace, "(none)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.part));
    t.press(t.drawn_at(c.part));
    ASSERT_EQ(selected_chart_title(t.w.grid), c.part);
    t.keys(c.key);
    ASSERT_EQ(t.w.sheet().charts.size(), 1u) << "the chart was deleted";
    EXPECT_EQ(t.chart_text(c.part), c.left);
    EXPECT_FALSE(chartview::chart_text_box(t.w.grid.chart_texts, t.chart().id, c.part)) << "still drawn";
    EXPECT_EQ(selected_chart_title(t.w.grid), ChartTextPart::None);
    EXPECT_EQ(t.w.grid.selected_object, t.chart().id);
    t.expect_cell_behind_unchanged();
  }
  EXPECT_EQ(t.chart_text(ChartTextPart::ValueAxisTitle), "Takings");
}

// On a right-to-left sheet the chart moves to the mirrored place but keeps
// its drawing: a press where a person sees a title picks that title, and the
// editor opens over it.
TEST(ObjectText, OnARightToLeftSheetAPressPicksTheTitleWhereItIsSeen) {
  ObjectTextWindow t;
  auto book = std::make_shared<model::Workbook>(*t.w.doc().workbook);
  model::make_sheet_mut(book->sheets[0]).right_to_left = true;
  t.w.doc().workbook = book;
  ++t.w.doc().version;
  t.w.ctx.set_recording_drawn_texts(true);
  t.w.frame();
  t.w.frame();
  struct Case {
    const char* shown;
    bool turned;  // reported by its unturned box, turned a quarter left about its top-left corner
    ChartTextPart part;
  } cases[] = {{"Takings", true, ChartTextPart::ValueAxisTitle},
               {"Season", false, ChartTextPart::CategoryAxisTitle}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    std::optional<Rect> seen;
    for (const painter::DrawnText& d : t.w.ctx.drawn_texts())
      if (d.text == c.shown) seen = d.rect;
    ASSERT_TRUE(seen);
    const Vec2 at =
        c.turned ? Vec2{seen->min.x + seen->height() / 2, seen->min.y - seen->width() / 2} : seen->center();
    t.press(at);
    EXPECT_EQ(selected_chart_title(t.w.grid), c.part);
    t.type("x");
    ASSERT_TRUE(t.w.grid.text_box_edit);
    ASSERT_TRUE(t.w.grid.text_box_edit->editor_rect);
    EXPECT_TRUE(t.w.grid.text_box_edit->editor_rect->contains(at)) << "the editor opened away from the title";
    EXPECT_GT(t.w.grid.text_box_edit->editor_rect->width(), 80) << "no room to type";
    t.keys(tk::Key::Escape);
  }
}

// A selected ellipse takes typing as a text box does: Alt+Enter starts a new
// line, Enter puts the text in the shape.
TEST(ObjectText, AShapesTextTakesANewLineFromAltEnterAndEnterCommits) {
  ObjectTextWindow t;
  t.press(object_screen_box(*t.w.grid.viewport, t.w.sheet().shapes.at(0).anchor).center());
  ASSERT_EQ(t.w.grid.selected_object, t.w.sheet().shapes.at(0).id);
  t.type("one");
  ASSERT_TRUE(t.w.grid.text_box_edit);
  tk::Modifiers alt;
  alt.alt = true;
  t.keys(tk::Key::Enter, alt);
  ASSERT_TRUE(t.w.grid.text_box_edit) << "Alt+Enter ended the edit";
  t.type("two");
  t.keys(tk::Key::Enter);
  EXPECT_FALSE(t.w.grid.text_box_edit);
  EXPECT_EQ(t.w.sheet().shapes.at(0).text, "one\ntwo");
  t.expect_cell_behind_unchanged();
}

}  // namespace
}  // namespace ui::grid
