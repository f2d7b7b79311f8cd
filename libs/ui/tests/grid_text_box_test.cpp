// Editing a text box in place: begun by a double click, committed once by a
// press outside (only when changed), discarded by Escape, ended silently when
// the box disappears, refused on a protected sheet.

#include <gtest/gtest.h>

#include "grid_test_support.h"
#include "model/sheet_cells.h"
#include "ui/grid/object_handles.h"
#include "ui/grid/text_box_editor.h"

namespace ui::grid {
namespace {

using nlohmann::json;
using testing::GridWindow;

// A grid window with one text box, id 4, holding "old", plus a record of the commands the grid
// dispatches. Commands land in `sent` instead of running, so a commit shows up as an entry there
// and not as a changed workbook. The tests drive it through whole frames of pointer and text
// events.
struct TextBoxWindow {
  GridWindow w;
  std::vector<std::pair<std::string, json>> sent;

  TextBoxWindow() {
    // The lambda captures `this`, so the struct has to stay where it was built; a copy or move
    // would leave it writing to the old object's `sent`. The empty object it returns counts as
    // success to the caller.
    w.dispatch = [this](std::string_view id, const json& p) -> core::Result<json> {
      sent.emplace_back(std::string(id), p);
      return json::object();
    };
    change([](model::Sheet& s) {
      model::Shape box;
      box.id = 4;
      box.kind = model::ShapeKind::TextBox;
      box.anchor.cell = {2, 1};
      box.anchor.width = 200;
      box.anchor.height = 80;
      box.text = "old";
      s.shapes.push_back(box);
    });
  }
  // Edits a copy of the workbook and swaps it in with a new version, without any command, so setup
  // adds nothing to `sent`. The closing frame lets the grid take in the change.
  void change(const std::function<void(model::Sheet&)>& edit) {
    auto book = std::make_shared<model::Workbook>(*w.doc().workbook);
    edit(model::make_sheet_mut(book->sheets[0]));
    w.doc().workbook = book;
    ++w.doc().version;
    w.frame();
  }
  // Needs a frame to have run, since it dereferences the grid's viewport, and a sheet that still
  // has its shape.
  Rect box() { return object_screen_box(*w.grid.viewport, w.sheet().shapes[0].anchor); }
  void double_click(Vec2 at) {
    const tk::PointerButtonEvent down{at, tk::PointerButton::Primary, true, {}},
        up{at, tk::PointerButton::Primary, false, {}};
    // Two clicks at one point in consecutive frames, 1/60 apart on the window's clock, make the
    // double click. The empty frame after them runs before a test looks at the editor.
    w.frame({tk::PointerMovedEvent{at}, down, up});
    w.frame({down, up});
    w.frame();
  }
  void press(Vec2 at) {
    w.frame({tk::PointerMovedEvent{at}, tk::PointerButtonEvent{at, tk::PointerButton::Primary, true, {}},
             tk::PointerButtonEvent{at, tk::PointerButton::Primary, false, {}}});
  }
};

TEST(TextBoxEdit, DoubleClickEditsAPressOutsideCommitsOnlyAChange) {
  for (bool typed : {false, true}) {
    TextBoxWindow t;
    t.double_click(t.box().center());
    ASSERT_TRUE(t.w.grid.text_box_edit);
    EXPECT_EQ(t.w.grid.text_box_edit->text, "old");
    EXPECT_EQ(t.w.engine.mode, EditMode::Edit);
    ASSERT_TRUE(t.w.grid.text_box_edit->editor_rect);
    EXPECT_NEAR(t.w.grid.text_box_edit->editor_rect->min.x, t.box().min.x + 4, 0.01f);
    if (typed) t.w.frame({tk::TextEvent{" and new"}});
    // With default line sizes the box spans 64 to 264 across and 40 to 120 down from the origin,
    // so this point is well outside it.
    t.press(t.w.grid.viewport->origin + Vec2{600, 400});
    EXPECT_FALSE(t.w.grid.text_box_edit);
    EXPECT_EQ(t.w.engine.mode, EditMode::Ready);
    if (typed) {
      ASSERT_EQ(t.sent.size(), 1u);
      EXPECT_EQ(t.sent[0].first, "shape.setText");
      EXPECT_EQ(t.sent[0].second["id"], 4);
      // Both pieces are looked for separately, so the check holds wherever the caret stood when
      // the text was typed.
      const std::string text = t.sent[0].second["text"];
      EXPECT_NE(text.find("old"), std::string::npos) << text;
      EXPECT_NE(text.find(" and new"), std::string::npos) << text;
    } else {
      EXPECT_TRUE(t.sent.empty());
    }
  }
}

TEST(TextBoxEdit, EscapeDiscardsAndADeletedBoxEndsSilently) {
  TextBoxWindow t;
  GridHost host{t.w.engine, false,   true,  false, false,        &t.w.message_box,
                &t.w.toast, nullptr, false, {},    t.w.dispatch, {},
                {},         {},      {},    {}};
  ASSERT_TRUE(begin_shape_text_edit(t.w.grid, host, 4));
  // Typing first makes the text differ from "old"; otherwise an empty `sent` could just mean there
  // was no change to commit.
  t.w.frame({tk::TextEvent{"x"}});
  t.w.frame({testing::key(tk::Key::Escape)});
  EXPECT_FALSE(t.w.grid.text_box_edit);
  EXPECT_TRUE(t.sent.empty());

  t.double_click(t.box().center());
  ASSERT_TRUE(t.w.grid.text_box_edit);
  t.change([](model::Sheet& s) { s.shapes.clear(); });
  t.w.frame();
  EXPECT_FALSE(t.w.grid.text_box_edit);
  EXPECT_FALSE(t.w.message_box);
  EXPECT_TRUE(t.sent.empty());
}

TEST(TextBoxEdit, RefusedOnAProtectedSheetAndWhenItsSheetIsNotActive) {
  TextBoxWindow t;
  GridHost host{t.w.engine, false,   true,  false, false,        &t.w.message_box,
                &t.w.toast, nullptr, false, {},    t.w.dispatch, {},
                {},         {},      {},    {}};
  t.change([](model::Sheet& s) { s.protection = model::SheetProtection{}; });
  EXPECT_FALSE(begin_shape_text_edit(t.w.grid, host, 4));
  ASSERT_TRUE(t.w.message_box);
  EXPECT_EQ(t.w.message_box->first, "Text Box");
  EXPECT_EQ(t.w.message_box->second, "The cell or chart you're trying to change is on a protected sheet.");
  EXPECT_FALSE(begin_shape_text_edit(t.w.grid, host, 99));

  TextBoxWindow other;
  GridHost host2{other.w.engine,
                 false,
                 true,
                 false,
                 false,
                 &other.w.message_box,
                 &other.w.toast,
                 nullptr,
                 false,
                 {},
                 other.w.dispatch,
                 {},
                 {},
                 {},
                 {},
                 {}};
  ASSERT_TRUE(begin_shape_text_edit(other.w.grid, host2, 4));
  // The text must differ here too, so that the refusal comes with a real change pending.
  other.w.grid.text_box_edit->text = "changed";
  other.w.grid.text_box_edit->sheet = 5;  // as if another sheet were active now
  auto error = commit_shape_text(other.w.grid, host2);
  ASSERT_TRUE(error);
  EXPECT_EQ(engine::engine_error_display(*error), "The text box's worksheet is no longer active.");
  EXPECT_TRUE(other.w.grid.text_box_edit) << "the edit stays";
  EXPECT_TRUE(other.sent.empty());
}

}  // namespace
}  // namespace ui::grid
