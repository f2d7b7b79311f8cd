// The task pane and its bodies in a headless context: which pane shows, its
// width, and what the Watch Window, Selection, Comments and format panes
// send.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "interface_fonts.h"
#include "model/chart.h"
#include "model/comments.h"
#include "model/drawing.h"
#include "model/workbook.h"
#include "ui/grid/grid_state.h"
#include "ui/panel_views.h"
#include "ui/panes/comments_pane.h"
#include "ui/panes/format_panes.h"
#include "ui/panes/object_lists.h"
#include "ui/panes/task_pane.h"
#include "ui/theme/palette.h"

namespace ui {
namespace task_panes_test {

using Json = nlohmann::json;

// A headless window that runs the task pane one frame at a time. `frame` feeds events in and keeps
// what was painted and how much width was left; tests look up texts and click targets there and
// aim the next click at them. Commands the pane sends arrive in `sent` through the observer, while
// `run` and `edit` change the engine or the workbook directly to set a scene. A position is good
// only for the layout it was read from, so look it up again after a change.
struct PaneFrames {
  GuiState state = new_ui_state(engine::engine_new(), {});
  // Ids and parameters in the order sent; tests clear it before the step they want to look at.
  std::vector<std::pair<std::string, Json>> sent;
  tk::Context ctx{testing::interface_test_fonts()};
  double now = 0;
  float grid_width = 0;  // what the pane left of the window's width
  float width = 900, height = 600;
  // What the last frame painted: texts with their boxes, and rectangles.
  std::vector<std::pair<std::string, painter::Rect>> painted;
  // These are copies, since the shapes they come from belong to the context's layers.
  std::vector<painter::RectShape> rects;

  PaneFrames() {
    install_visuals(ctx, false);
    engine::create_blank_document(state.engine);
    // The lambda holds `this`, so a PaneFrames must not be copied or moved. Tests may put in
    // another observer, which then has to fill `sent` itself.
    state.command_observer = [this](std::string_view id, const Json& p) { sent.emplace_back(std::string(id), p); };
  }
  // Looked up at each call, so it follows a change of the active document.
  engine::Document& doc() { return state.engine.documents[state.engine.active]; }
  void run(std::string_view id, Json params) {
    // Calls the engine directly, not through the GUI state that holds the observer.
    auto r = engine::engine_execute_text(state.engine, id, std::move(params));
    ASSERT_TRUE(r) << id << ": " << r.error();
  }
  template <class F>
  void edit(F&& change) {
    // Changes a copy and then swaps it in, so whoever holds the earlier workbook keeps it
    // unchanged. No undo entry is added, which the tests that count undo entries build on.
    auto book = std::make_shared<model::Workbook>(*doc().workbook);
    change(*model::sheet_mut(*book, book->active_sheet));
    doc().workbook = book;
    // Assigning the workbook alone would leave the version as it was, so both are moved on
    // together.
    ++doc().version;
  }
  void frame(std::vector<tk::Event> events = {}, double step = 0.1) {
    tk::RawInput in;
    in.screen_rect = painter::Rect{{0, 0}, {width, height}};
    // Time goes forward with every frame, by a tenth of a second unless a test says otherwise.
    in.time = now += step;
    in.events = std::move(events);
    // Emptied before the run, so both lists describe the last frame alone.
    painted.clear();
    rects.clear();
    ctx.run(in, [&](tk::Context& c) {
      task_pane(pane_view(state), c);
      // Read after the pane has taken its share: with a pane of 300 in a window of 900 this gives
      // 600, which is also the x of the pane's inner edge.
      grid_width = c.available_rect().width();
      // The layers are handed to the renderer when the frame ends.
      for (const tk::LayerId& layer : c.layers().layer_ids_for_testing())
        for (const painter::ShapeWithClip& s : c.layers().list(layer)) {
          // Texts without a laid-out galley or its job are passed over; the box is the text
          // position plus the galley's size.
          if (auto* t = std::get_if<painter::TextShape>(&s.shape.v); t && t->galley && t->galley->job)
            painted.push_back({t->galley->job->text, painter::Rect::from_min_size(t->pos, t->galley->size())});
          if (auto* r = std::get_if<painter::RectShape>(&s.shape.v)) rects.push_back(*r);
        }
    });
  }
  static std::vector<tk::Event> click(tk::Vec2 p) {
    // The move comes first so that the pointer is over the target when the press arrives; press
    // and release share the frame.
    return {tk::PointerMovedEvent{p}, tk::PointerButtonEvent{p, tk::PointerButton::Primary, true, {}},
            tk::PointerButtonEvent{p, tk::PointerButton::Primary, false, {}}};
  }
  void click_at(tk::Vec2 p) {
    frame(click(p));
    // A second frame without events, so that `painted` shows the pane as it is after the click.
    frame();
  }
  // Click targets of one size, top to bottom.
  std::vector<painter::Rect> buttons(float w, float h) const {
    std::vector<painter::Rect> out;
    // Sizes are matched to within half a unit, as layout may leave fractions.
    for (const tk::WidgetRect& r : ctx.frame_widgets())
      if (r.sense.click && std::abs(r.rect.width() - w) < 0.5f && std::abs(r.rect.height() - h) < 0.5f)
        out.push_back(r.rect);
    // By top edge, then left edge, so buttons of one row come out left to right. With three rows
    // of three, indexes 0 to 2 are the top row.
    std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.min.y < b.min.y || (a.min.y == b.min.y && a.min.x < b.min.x); });
    return out;
  }
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const auto& [text, box] : painted) out.push_back(text);
    return out;
  }
  bool shows(std::string_view text) {
    // The whole painted text has to match, not a part of it.
    auto all = texts();
    return std::find(all.begin(), all.end(), text) != all.end();
  }
  std::vector<Json> sent_of(std::string_view id) const {
    // The result is a copy and stays good after `sent` is cleared.
    std::vector<Json> out;
    for (const auto& [c, p] : sent)
      if (c == id) out.push_back(p);
    return out;
  }
  // The Close button is the topmost target of 22 by 22. With no pane open, `at` throws, which
  // fails the test instead of reading past the end.
  void close_pane() { click_at(buttons(22, 22).at(0).center()); }
  // The middle of the n-th painted text equal to `text`, top to bottom.
  tk::Vec2 text_pos(std::string_view text, size_t nth = 0) {
    std::vector<tk::Vec2> found;
    for (const auto& [shown, box] : painted)
      if (shown == text) found.push_back(box.center());
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.y < b.y; });
    if (nth >= found.size()) {
      // The failure is recorded and the test goes on with the origin as the position, so later
      // failures may be a result of this one.
      ADD_FAILURE() << "no " << text;
      return {};
    }
    return found[nth];
  }
};

TEST(TaskPane, WidthStaysWithinItsLimits) {
  // The lower limit is 96. The upper limit is half the available width but never under 300: at 900
  // a wish for 1000 gives 450, while at 500 half would be 250 and the result is 300. No wish, or
  // one that is not finite, gives 300, and an available width that is not a number leaves a wish
  // of 200 as it is.
  struct Case {
    std::optional<float> wanted;
    float available, width;
  } cases[] = {{std::nullopt, 900, 300}, {50, 900, 96},   {1000, 900, 450}, {1000, 500, 300},
               {400, 590, 300},          {NAN, 900, 300}, {INFINITY, 900, 300}, {200, NAN, 200}};
  for (const Case& c : cases)
    EXPECT_EQ(task_pane_width(c.wanted, c.available), c.width) << c.wanted.value_or(-1) << " " << c.available;
}

TEST(TaskPane, KindAndShowCommentsAreReconciled) {
  PaneFrames f;
  f.frame();
  EXPECT_EQ(f.grid_width, 900) << "no pane: the grid has the whole width";

  // An opener asking for comments turns the engine's flag on.
  f.state.task_pane = "comments";
  f.frame();
  // The comments pane is remembered by the engine's flag alone, so the request is taken out of the
  // GUI state.
  EXPECT_FALSE(f.state.task_pane);
  EXPECT_TRUE(f.state.engine.comments_pane_visible);
  // 900 less the default pane width of 300.
  EXPECT_EQ(f.grid_width, 600);
  EXPECT_TRUE(f.shows("Comments"));

  // A newly chosen pane replaces it; closing that one leaves nothing.
  f.state.task_pane = "watch";
  f.frame();
  EXPECT_FALSE(f.state.engine.comments_pane_visible);
  EXPECT_TRUE(f.shows("Watch Window"));
  f.close_pane();
  EXPECT_FALSE(f.state.task_pane);
  EXPECT_EQ(f.grid_width, 900);

  // The Close button of the comments pane turns the flag off.
  f.run("review.showComments", {{"on", true}});
  f.frame();
  EXPECT_EQ(f.grid_width, 600);
  // Leaves only what the Close button sends for the comparison below.
  f.sent.clear();
  f.close_pane();
  EXPECT_EQ(f.sent_of("review.showComments"), (std::vector<Json>{Json{{"on", false}}}));
  EXPECT_FALSE(f.state.engine.comments_pane_visible);
  EXPECT_EQ(f.grid_width, 900);

  // The ribbon's toggle turning the flag off hides the pane too.
  f.run("review.showComments", {{"on", true}});
  f.frame();
  f.run("review.showComments", {{"on", false}});
  f.frame();
  EXPECT_EQ(f.grid_width, 900);

  // A kind nobody knows: an empty title, the Close button, an empty body.
  f.state.task_pane = "bogus";
  f.frame();
  // An unknown kind still takes the default width.
  EXPECT_EQ(f.grid_width, 600);
  EXPECT_EQ(f.buttons(22, 22).size(), 1u);
  f.close_pane();
  EXPECT_FALSE(f.state.task_pane);

  // A double click in the grid asks for a pane through the grid's state.
  f.state.grid.task_pane = "formatShape";
  f.frame();
  EXPECT_EQ(f.state.task_pane, "formatShape");
  // The request is cleared once taken over, so it cannot open the pane a second time after it is
  // closed.
  EXPECT_FALSE(f.state.grid.task_pane);
}

TEST(TaskPane, DraggingTheInnerEdgeResizesWithinTheLimits) {
  PaneFrames f;
  f.state.task_pane = "watch";
  f.frame();
  auto drag = [&](float dx) {
    // Two units right of the inner edge, just inside the pane. The edge is read at each call
    // because the previous drag has moved it.
    tk::Vec2 start{f.grid_width + 2, 300}, end{f.grid_width + 2 + dx, 300};
    // Press, moves and release get frames of their own, so the pane can follow the pointer from
    // frame to frame.
    f.frame({tk::PointerMovedEvent{start}, tk::PointerButtonEvent{start, tk::PointerButton::Primary, true, {}}});
    f.frame({tk::PointerMovedEvent{{start.x + dx / 2, 300}}});
    f.frame({tk::PointerMovedEvent{end}});
    f.frame({tk::PointerButtonEvent{end, tk::PointerButton::Primary, false, {}}});
    f.frame();
  };
  drag(-60);
  // The pane is on the right, so dragging left widens it: 300 + 60 = 360, which leaves 540.
  EXPECT_EQ(f.grid_width, 540);
  f.state.task_pane = "selection";  // switching kinds keeps the width
  f.frame();
  EXPECT_EQ(f.grid_width, 540);
  // This would bring the width to 360 - 500, below zero, so it stops at the minimum.
  drag(500);
  EXPECT_EQ(f.grid_width, 900 - kTaskPaneMinWidth);
}

// At its narrowest the pane's title gives way to its Close button.
TEST(TaskPane, TheTitleLeavesTheCloseButtonFree) {
  for (const char* kind : {"watch", "selection", "formatChart", "formatShape"}) {
    PaneFrames f;
    // Puts the width where the pane keeps it, without a drag. The id has to be the pane's own;
    // with another one the pane would open at 300 and the ASSERT on the grid width below would
    // stop the test.
    f.ctx.data().insert_temp<float>(tk::Id::make("task_pane").with("width"), kTaskPaneMinWidth);
    f.state.task_pane = kind;
    f.frame();
    f.frame();
    ASSERT_EQ(f.grid_width, 900 - kTaskPaneMinWidth) << kind;
    std::vector<painter::Rect> close = f.buttons(22, 22);
    ASSERT_FALSE(close.empty()) << kind;
    const std::string title(task_pane_title(kind));
    std::optional<painter::Rect> drawn;
    // The title is found by place and text: it overlaps the Close button's height, lies right of
    // the grid's edge, and reads in full or ends in an ellipsis.
    for (const auto& [text, box] : f.painted)
      if (box.min.y < close[0].max.y && box.max.y > close[0].min.y && box.min.x >= f.grid_width &&
          (text == title || text.ends_with("\u2026")))
        drawn = box;
    ASSERT_TRUE(drawn) << kind;
    EXPECT_LE(drawn->max.x, close[0].min.x) << kind;
  }
}

TEST(WatchWindow, ReferencesQuoteSheetNames) {
  // A space or an apostrophe puts the name in quotes, and an apostrophe within is doubled. Cells
  // are row then column from zero, so {9, 2} is C10.
  struct Case {
    const char* sheet;
    core::CellRef cell;
    const char* reference;
  } cases[] = {{"Sheet1", {1, 1}, "Sheet1!B2"},
               {"My Sheet", {0, 0}, "'My Sheet'!A1"},
               {"Bob's", {9, 2}, "'Bob''s'!C10"}};
  for (const Case& c : cases) EXPECT_EQ(watch_reference(c.sheet, c.cell), c.reference);
}

TEST(WatchWindow, AddsOnceFollowsValuesAndDeletesExactlyTheRow) {
  PaneFrames f;
  // The apostrophe makes the pane write the reference in its quoted form.
  f.run("sheet.rename", {{"sheet", 0}, {"name", "Bob's"}});
  f.run("cell.set", {{"cell", "B2"}, {"input", "5"}});
  f.run("selection.set", {{"cell", "B2"}});
  f.state.task_pane = "watch";
  f.frame();
  f.click_at(f.text_pos("Add Watch (active cell)"));
  // The second click must not add the same reference again.
  f.click_at(f.text_pos("Add Watch (active cell)"));
  auto list = engine::engine_execute_text(f.state.engine, "formulas.watchWindow", Json::object());
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 1u) << list->dump();
  EXPECT_EQ((*list)[0]["cell"], "'Bob''s'!B2");
  f.frame();
  EXPECT_TRUE(f.shows("'Bob''s'!B2"));
  EXPECT_TRUE(f.shows("5"));

  f.run("cell.set", {{"cell", "B2"}, {"input", "77"}});
  f.frame();
  EXPECT_TRUE(f.shows("77")) << "the new value on the next frame";

  // The list compares texts, not cells, so this unquoted form is kept as a second row.
  f.run("formulas.watchWindow", {{"add", "Bob's!B2"}});  // another text of the same cell
  f.frame();
  ASSERT_EQ(f.buttons(20, 20).size(), 2u);
  // Deletes the first row. The other row names the same cell and has to survive, so a delete must
  // go by the row's own text.
  f.click_at(f.buttons(20, 20)[0].center());
  list = engine::engine_execute_text(f.state.engine, "formulas.watchWindow", Json::object());
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ((*list)[0]["cell"], "Bob's!B2");
}

TEST(WatchWindow, ListIsAskedOncePerWorkbook) {
  PaneFrames f;
  f.run("formulas.watchWindow", {{"add", "A1"}});
  f.state.task_pane = "watch";
  f.frame();
  // A published change would swap in another workbook, so comparing pointers shows whether a frame
  // did that. Holding this one also keeps its address from being used again.
  const engine::WorkbookPtr before = f.doc().workbook;
  for (int i = 0; i < 3; ++i) f.frame();
  EXPECT_EQ(f.doc().workbook, before) << "no listing published anything";
  EXPECT_TRUE(f.shows("A1"));
}

TEST(SelectionPane, ObjectsFromTheAnswerWithFallbacks) {
  // A kind or name that is not text becomes empty, a negative id becomes 0, and 4294967296, one
  // past the largest 32-bit value, is held at that largest value. An entry that is no object still
  // keeps its place in the list.
  const Json answer = Json::parse(R"([
      {"kind": "chart", "id": 3, "name": "Chart 3"},
      {"kind": 5, "id": -1, "name": null},
      {"id": 4294967296},
      "junk"])");
  const std::vector<PaneObject> objects = pane_objects(answer);
  ASSERT_EQ(objects.size(), 4u);
  EXPECT_EQ(objects[0], (PaneObject{"chart", 3, "Chart 3"}));
  EXPECT_EQ(objects[1], (PaneObject{"", 0, ""}));
  EXPECT_EQ(objects[2], (PaneObject{"", UINT32_MAX, ""}));
  EXPECT_EQ(objects[3], (PaneObject{"", 0, ""}));
  // An answer that is not an array gives no objects.
  EXPECT_TRUE(pane_objects(Json::object()).empty());
  EXPECT_TRUE(pane_objects(Json("text")).empty());
}

model::Shape pane_shape(uint32_t id) {
  model::Shape s;
  s.id = id;
  // The height of 50 is what the height drag further down starts from.
  s.anchor.width = 100;
  s.anchor.height = 50;
  return s;
}

TEST(SelectionPane, FrontObjectFirstAndItsButtonsMoveOneStep) {
  PaneFrames f;
  f.state.task_pane = "selection";
  f.frame();
  EXPECT_TRUE(f.shows("There are no shapes, pictures or charts on this sheet."));
  f.edit([](model::Sheet& s) {
    for (uint32_t id : {1u, 2u, 3u}) s.shapes.push_back(pane_shape(id));
  });
  f.frame();
  f.frame();
  // Three rows of Delete, Send Backward and Bring Forward, right to left.
  std::vector<painter::Rect> row_buttons = f.buttons(20, 20);
  ASSERT_EQ(row_buttons.size(), 9u);
  auto objects = pane_objects(*engine::engine_execute_text(f.state.engine, "arrange.selectionPane", Json::object()));
  // The engine lists objects from back to front, and the pane shows them the other way round, so
  // the last one here is the top row.
  const PaneObject front = objects.back();
  f.sent.clear();
  f.click_at(row_buttons[1].center());  // the top row's Send Backward
  ASSERT_EQ(f.sent_of("arrange.sendBackward").size(), 1u);
  EXPECT_EQ(f.sent_of("arrange.sendBackward")[0], (Json{{"kind", front.kind}, {"id", front.id}}));
  objects = pane_objects(*engine::engine_execute_text(f.state.engine, "arrange.selectionPane", Json::object()));
  // Now second from the end of the engine's list, with one object in front of it.
  EXPECT_EQ(objects[objects.size() - 2].id, front.id) << "one place down";

  // Clicking a name selects its object.
  f.frame();
  // Read again, since the rows have changed places.
  painter::Rect top_row = f.buttons(20, 20)[0];
  // 120 left of the leftmost button falls on the object's name.
  f.click_at({top_row.min.x - 120, top_row.center().y});
  EXPECT_EQ(f.state.grid.selected_object, objects.back().id);
}

TEST(SelectionPane, DeletingTheOnlyChartBringsBackTheMessage) {
  PaneFrames f;
  f.edit([](model::Sheet& s) {
    model::Chart c;
    c.id = 9;
    c.anchor.width = 200;
    c.anchor.height = 100;
    s.charts.push_back(c);
  });
  f.state.task_pane = "selection";
  f.frame();
  f.frame();
  ASSERT_EQ(f.buttons(20, 20).size(), 3u);
  f.click_at(f.buttons(20, 20)[2].center());  // Delete is the rightmost
  EXPECT_EQ(f.sent_of("object.delete"), (std::vector<Json>{(Json{{"kind", "chart"}, {"id", 9}})}));
  f.frame();
  EXPECT_TRUE(f.shows("There are no shapes, pictures or charts on this sheet."));
}

void comment_at(model::Sheet& s, core::CellRef cell, const char* text, bool resolved = false) {
  model::Comment c;
  c.author = "Ann";
  c.text = text;
  // This flag makes it a thread; without it the entry is a plain note, which the pane does not
  // list.
  c.threaded = true;
  c.resolved = resolved;
  s.comments[cell] = c;
}

TEST(CommentsPane, CardsInCellOrderWithTheirActions) {
  PaneFrames f;
  f.run("review.showComments", {{"on", true}});
  f.frame();
  EXPECT_TRUE(f.shows("No comments on this sheet yet. Select a cell and choose New Comment."));
  f.edit([](model::Sheet& s) {
    // Put in out of order on purpose. Cards go by row and then column: C1 is in row 1, B2 in row 2
    // and A10 in row 10.
    comment_at(s, {1, 1}, "second");
    comment_at(s, {9, 0}, "third", true);
    comment_at(s, {0, 2}, "first");
  });
  f.frame();
  f.frame();
  std::vector<std::string> order;
  for (const std::string& t : f.texts())
    if (t == "C1" || t == "B2" || t == "A10") order.push_back(t);
  EXPECT_EQ(order, (std::vector<std::string>{"C1", "B2", "A10"}));
  EXPECT_TRUE(f.shows("Resolved"));
  EXPECT_TRUE(f.shows("Reopen"));
}

// A note has no thread to reply to or resolve, and comment navigation
// passes it by: the pane lists threads only.
TEST(CommentsPane, NotesAreNotListed) {
  PaneFrames f;
  f.run("review.showComments", {{"on", true}});
  f.edit([](model::Sheet& s) {
    model::Comment note;
    note.author = "Ann";
    note.text = "a plain note";
    s.comments[{1, 1}] = note;
  });
  f.frame();
  f.frame();
  EXPECT_TRUE(f.shows("No comments on this sheet yet. Select a cell and choose New Comment."));
  EXPECT_FALSE(f.shows("B2"));
  // With a thread beside it the note must still be left out, which an empty list alone would not
  // show.
  f.edit([](model::Sheet& s) { comment_at(s, {0, 2}, "a thread"); });
  f.frame();
  f.frame();
  EXPECT_TRUE(f.shows("C1"));
  EXPECT_FALSE(f.shows("B2"));
  EXPECT_FALSE(f.shows("a plain note"));
}

TEST(CommentsPane, RepliesSendOnlyAWrittenDraftAndKeepARefusedOne) {
  PaneFrames f;
  f.edit([](model::Sheet& s) {
    comment_at(s, {0, 0}, "one");
    comment_at(s, {1, 0}, "two");
  });
  f.run("review.showComments", {{"on", true}});
  f.frame();
  f.frame();
  // An empty draft sends nothing.
  f.sent.clear();
  f.click_at(f.text_pos("Send", 0));
  EXPECT_TRUE(f.sent_of("review.replyComment").empty());

  // A reply refused because the comment went away meanwhile (an agent
  // deleted it) keeps its text and says why.
  f.ctx.data().insert_temp(reply_draft_id("A1"), std::string("thanks"));
  // Drafts live in the context's temporary data under an id made from the cell address, so a test
  // can set one without typing. This frame lets the card pick it up.
  f.frame();
  EXPECT_EQ(f.ctx.data().get_temp<std::string>(reply_draft_id("A2")).value_or(""), "") << "drafts are per card";
  f.state.command_observer = [&f](std::string_view id, const Json& p) {
    f.sent.emplace_back(std::string(id), p);
    // The observer is told before the engine runs the command, so the comment is gone by the time
    // the reply arrives and the engine refuses it.
    if (id == "review.replyComment") f.edit([](model::Sheet& s) { s.comments.erase(core::CellRef{0, 0}); });
  };
  f.click_at(f.text_pos("Send", 0));
  EXPECT_EQ(f.sent_of("review.replyComment"), (std::vector<Json>{(Json{{"cell", "A1"}, {"text", "thanks"}})}));
  // Either way of reporting will do here.
  EXPECT_TRUE(f.state.message_box || f.state.toast) << "the refusal is reported";
  EXPECT_EQ(f.ctx.data().get_temp<std::string>(reply_draft_id("A1")), std::optional<std::string>("thanks"));

  // A reply that goes through empties its draft.
  f.state.command_observer = nullptr;
  // Clears the earlier refusal before the reply that should succeed.
  f.state.message_box.reset();
  f.state.toast.reset();
  f.ctx.data().insert_temp(reply_draft_id("A2"), std::string("agreed"));
  f.frame();
  f.click_at(f.text_pos("Send", 0));  // A2's card is the first one now
  // The draft is set to empty text, not removed.
  EXPECT_EQ(f.ctx.data().get_temp<std::string>(reply_draft_id("A2")), std::optional<std::string>(""));
  const model::Comment& two = f.doc().workbook->sheets[0]->comments.at(core::CellRef{1, 0});
  ASSERT_EQ(two.replies.size(), 1u);
  EXPECT_EQ(two.replies[0].second, "agreed");
}

TEST(CommentsPane, ResolveReopenDeleteAndTheAddressLink) {
  PaneFrames f;
  // Row 4, column 1 from zero is B5.
  f.edit([](model::Sheet& s) { comment_at(s, {4, 1}, "open"); });
  f.run("review.showComments", {{"on", true}});
  f.frame();
  f.frame();
  f.sent.clear();
  f.click_at(f.text_pos("Resolve"));
  EXPECT_EQ(f.sent_of("review.resolveComment"), (std::vector<Json>{(Json{{"cell", "B5"}, {"resolved", true}})}));
  f.frame();
  EXPECT_TRUE(f.shows("Resolved"));
  // The button changes its text with the state, so "Reopen" can be found only after the resolve
  // has been painted.
  f.click_at(f.text_pos("Reopen"));
  EXPECT_EQ(f.sent_of("review.resolveComment").back(), (Json{{"cell", "B5"}, {"resolved", false}}));
  f.click_at(f.text_pos("B5"));
  EXPECT_EQ(f.sent_of("selection.set"), (std::vector<Json>{(Json{{"cell", "B5"}})}));
  EXPECT_EQ(f.doc().selection.active, (core::CellRef{4, 1}));
  // Only the pane runs in these frames, so the request to scroll is still waiting for the grid.
  EXPECT_TRUE(f.state.grid_requests.reveal_selection);
  f.click_at(f.text_pos("Delete"));
  EXPECT_EQ(f.sent_of("review.deleteComment"), (std::vector<Json>{(Json{{"cell", "B5"}})}));
  f.frame();
  EXPECT_TRUE(f.shows("No comments on this sheet yet. Select a cell and choose New Comment."));
}

TEST(CommentsPane, DarkThemeKeepsTheCardsLight) {
  PaneFrames f;
  // The constructor installed the light visuals; this replaces them before the first frame.
  install_visuals(f.ctx, true);
  f.edit([](model::Sheet& s) { comment_at(s, {0, 0}, "dark"); });
  f.run("review.showComments", {{"on", true}});
  f.frame();
  f.frame();
  bool white_card = false;
  // A card is recognised by its white fill together with its grey border, since either colour may
  // appear elsewhere.
  for (const painter::RectShape& r : f.rects)
    if (r.fill == painter::PaintColor::from_rgb(0xFF, 0xFF, 0xFF) &&
        r.stroke.color == painter::PaintColor::from_rgb(0xD7, 0xD7, 0xD7))
      white_card = true;
  EXPECT_TRUE(white_card);
}

TEST(FormatPanes, MessagesForMissingObjects) {
  PaneFrames f;
  f.edit([](model::Sheet& s) {
    model::Image picture;
    picture.id = 4;
    s.images.push_back(picture);
  });
  f.state.task_pane = "formatChart";
  f.frame();
  EXPECT_TRUE(f.shows("Select a chart to format it."));
  // An id that belongs to another kind of object. The chart pane tells this from having no
  // selection at all, while the shape pane below gives one message for a wrong kind and for an id
  // that is gone.
  f.state.grid.selected_object = 4;  // a picture
  f.frame();
  EXPECT_TRUE(f.shows("The chart no longer exists."));
  f.state.task_pane = "formatShape";
  f.frame();
  EXPECT_TRUE(f.shows("Select a shape to format it."));
  f.state.grid.selected_object = 12345;  // gone
  f.frame();
  EXPECT_TRUE(f.shows("Select a shape to format it."));
}

TEST(FormatPanes, ShapeSizeParametersHoldTheirRanges) {
  // Height and width are held between 1 and 10000 and rotation between -360 and 360, so 0.2
  // becomes 1 and 720 becomes 360. A value that is not finite is sent as null.
  struct Case {
    const char* key;
    double value;
    Json sent;
  } cases[] = {{"height", 0.2, 1.0},        {"height", 20000, 10000.0}, {"width", 55.5, 55.5},
               {"rotation", -400, -360.0},  {"rotation", 720, 360.0},   {"width", NAN, nullptr},
               {"height", INFINITY, nullptr}};
  for (const Case& c : cases) {
    Json p = shape_size_params(7, c.key, c.value);
    // Just the member that was changed goes along with the kind and the id.
    EXPECT_EQ(p, (Json{{"kind", "shape"}, {"id", 7}, {c.key, c.sent}})) << c.key << " " << c.value;
  }
}

TEST(FormatPanes, ChartSectionsSendTheirParameters) {
  PaneFrames f;
  f.edit([](model::Sheet& s) {
    model::Chart c;
    c.id = 5;
    c.legend = model::LegendPos::Bottom;
    c.anchor.width = 300;
    c.anchor.height = 200;
    s.charts.push_back(c);
  });
  f.state.grid.selected_object = 5;
  f.state.task_pane = "formatChart";
  f.frame();
  for (const char* title : {"Chart Title", "Chart Type", "Legend", "Elements", "Series", "Colors & Layout", "Size"})
    EXPECT_TRUE(f.shows(title)) << title;
  EXPECT_FALSE(f.shows("Column")) << "sections start collapsed";
  // Finds any text in the pane, the entries of an open section as well as the section headers.
  auto header_of = [&](std::string_view title) { return f.text_pos(title); };
  f.click_at(header_of("Chart Type"));
  EXPECT_TRUE(f.shows("Column"));
  f.sent.clear();
  f.click_at(header_of("Line"));
  f.click_at(header_of("Column"));
  std::vector<Json> sets = f.sent_of("chart.set");
  ASSERT_EQ(sets.size(), 2u);
  // Choosing a type sends a subtype with it: lines come with markers, while columns send an empty
  // one.
  EXPECT_EQ(sets[0], (Json{{"chart", 5}, {"type", "line"}, {"subtype", "markers"}}));
  EXPECT_EQ(sets[1], (Json{{"chart", 5}, {"type", "column"}, {"subtype", ""}}));

  // The legend's current position is drawn selected; a click sends its word.
  f.click_at(header_of("Legend"));
  f.sent.clear();
  f.click_at(header_of("Right"));
  EXPECT_EQ(f.sent_of("chart.set"), (std::vector<Json>{(Json{{"chart", 5}, {"legend", "right"}})}));
  f.click_at(header_of("Colors & Layout"));
  f.sent.clear();
  f.click_at(header_of("accent2"));
  f.click_at(header_of("Layout 6"));
  EXPECT_EQ(f.sent_of("chart.changeColors"), (std::vector<Json>{(Json{{"chart", 5}, {"palette", "accent2"}})}));
  EXPECT_EQ(f.sent_of("chart.quickLayout"), (std::vector<Json>{(Json{{"chart", 5}, {"layout", 6}})}));
}

TEST(FormatPanes, ShapeButtonsRotateAndFlip) {
  PaneFrames f;
  f.edit([](model::Sheet& s) { s.shapes.push_back(pane_shape(8)); });
  f.state.grid.selected_object = 8;
  f.state.task_pane = "formatShape";
  f.frame();
  f.frame();
  f.sent.clear();
  f.click_at(f.text_pos("Rotate Left 90\xC2\xB0"));
  f.click_at(f.text_pos("Flip Horizontal"));
  const std::vector<Json> turns = f.sent_of("arrange.rotate");
  ASSERT_EQ(turns.size(), 2u);
  EXPECT_EQ(turns[0], (Json{{"kind", "shape"}, {"id", 8}, {"by", -90}}));
  // nlohmann::json compares numbers by value across their types, so -90.0 would pass the check
  // above; this one makes sure that an integer is sent.
  EXPECT_TRUE(turns[0]["by"].is_number_integer() && turns[0]["by"].get<int>() < 0);
  EXPECT_EQ(turns[1], (Json{{"kind", "shape"}, {"id", 8}, {"flip", "horizontal"}}));
}

}  // namespace task_panes_test
}  // namespace ui

namespace ui {
namespace task_panes_test {

TEST(FormatPanes, ADragOfTheShapeHeightIsOneUndoEntryAndStopsAtOne) {
  PaneFrames f;
  f.edit([](model::Sheet& s) { s.shapes.push_back(pane_shape(8)); });
  f.state.grid.selected_object = 8;
  f.state.task_pane = "formatShape";
  f.frame();
  f.frame();
  // Counted after `edit`, which adds no entry itself.
  const size_t undo_before = f.doc().undo.size();
  // Taken once for both drags, because the text no longer reads "50 pt" after the first.
  const tk::Vec2 start = f.text_pos("50 pt");
  auto drag = [&](float dx) {
    f.frame({tk::PointerMovedEvent{start}, tk::PointerButtonEvent{start, tk::PointerButton::Primary, true, {}}});
    // Four moves in four frames: the height may change on the way, but the whole drag has to end
    // as one undo entry.
    for (int step = 1; step <= 4; ++step) f.frame({tk::PointerMovedEvent{{start.x + dx * float(step) / 4, start.y}}});
    f.frame({tk::PointerButtonEvent{{start.x + dx, start.y}, tk::PointerButton::Primary, false, {}}});
    f.frame();
  };
  drag(40);
  const model::Shape& grown = f.doc().workbook->sheets[0]->shapes[0];
  // One unit of movement is one point: 50 + 40 = 90.
  EXPECT_FLOAT_EQ(grown.anchor.height, 90);
  EXPECT_EQ(f.doc().undo.size(), undo_before + 1) << "one drag, one undo entry";
  drag(-400);
  // 90 - 400 is far below the lower limit, so the height stops at 1. The shape is looked up again
  // because the drag may have swapped in another workbook.
  EXPECT_FLOAT_EQ(f.doc().workbook->sheets[0]->shapes[0].anchor.height, 1);
  EXPECT_EQ(f.doc().undo.size(), undo_before + 2);
}

}  // namespace task_panes_test
}  // namespace ui

namespace ui {
namespace task_panes_test {

TEST(FormatPanes, ChartSizeSendsWhenTheEditEndsAndEscapeDropsIt) {
  PaneFrames f;
  f.edit([](model::Sheet& s) {
    model::Chart c;
    c.id = 6;
    c.anchor.width = 300;
    c.anchor.height = 200;
    model::Series sales;
    sales.name = "Sales";
    sales.values = "Sheet1!$B$2:$B$3";
    c.series.push_back(sales);
    s.charts.push_back(c);
  });
  f.state.grid.selected_object = 6;
  f.state.task_pane = "formatChart";
  f.frame();
  f.click_at(f.text_pos("Series"));
  EXPECT_TRUE(f.shows("Sales"));
  EXPECT_TRUE(f.shows("Fill\xE2\x80\xA6"));
  f.click_at(f.text_pos("Size"));
  f.sent.clear();
  const tk::Vec2 width = f.text_pos("Width 300");
  f.frame({tk::PointerMovedEvent{width}, tk::PointerButtonEvent{width, tk::PointerButton::Primary, true, {}}});
  // Four moves of 5 bring the draft from 300 to 320.
  for (int step = 1; step <= 4; ++step) f.frame({tk::PointerMovedEvent{{width.x + 5.0f * float(step), width.y}}});
  EXPECT_TRUE(f.sent_of("chart.set").empty()) << "nothing while the drag goes on";
  f.frame({tk::PointerButtonEvent{{width.x + 20, width.y}, tk::PointerButton::Primary, false, {}}});
  f.frame();
  // One command after the release, and it carries the unchanged height as well as the new width.
  EXPECT_EQ(f.sent_of("chart.set"), (std::vector<Json>{(Json{{"chart", 6}, {"width", 320.0}, {"height", 200.0}})}));

  // Typing into the height, then Escape: the draft is dropped, nothing sent.
  f.sent.clear();
  // Press and release without movement turn the field into a text field and do not count as a
  // drag.
  f.click_at(f.text_pos("Height 200"));
  EXPECT_TRUE(f.sent_of("chart.set").empty()) << "a click starts typing";
  f.frame({tk::TextEvent{"9"}});
  EXPECT_TRUE(f.sent_of("chart.set").empty()) << "typing";
  // Escape ends the edit just as a release does, so the check after the next frame makes sure that
  // the typed 9 is not sent late.
  f.frame({tk::KeyEvent{tk::Key::Escape, std::nullopt, true, false, {}}});
  f.frame();
  EXPECT_TRUE(f.sent_of("chart.set").empty()) << f.sent_of("chart.set").size();
}

}  // namespace task_panes_test
}  // namespace ui
