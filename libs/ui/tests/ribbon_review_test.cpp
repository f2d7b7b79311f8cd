// The Review tab, headless: each control's action, the Protect Sheet label
// following the sheet, Show Comments closing task panes, and Protect Workbook.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "ribbon_frames.h"
#include "ui/dialogs/dialog.h"
#include "ui/keytips/keytip_badges.h"
#include "ui/panel_views.h"
#include "ui/ribbon/review_tab.h"
#include "ui/ribbon/ribbon_controls.h"
#include "ui/ribbon/ribbon_tabs.h"
#include "ui/theme/palette.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// Draws the Review tab and checks what a click or a direct call leaves behind: a command recorded
// in sent, a dialog, a message box or an open popup. A test puts the wanted workbook into the
// state, draws one frame to learn the control rectangles and a second one to click. Positions come
// from a table in drawing order, filtered by what this build can run, so the table and the tab
// have to change together. A fresh fixture per case keeps one click's results out of the next.
struct ReviewFrames : testing::RibbonTestFrames {
  explicit ReviewFrames(bool with_document = true) : RibbonTestFrames(with_document) {}
  // Puts a copy of the workbook into the active document and returns the copy for editing, so
  // whoever still holds the old pointer sees no change. It needs an open document; the cases
  // without one do not call it.
  model::Workbook& edit_workbook() {
    engine::Document& doc = state.engine.documents[state.engine.active];
    auto book = std::make_shared<model::Workbook>(*doc.workbook);
    doc.workbook = book;
    return *book;
  }
  // Clicks control `index` (in drawing order among the enabled ones).
  void click_control(size_t index) {
    std::vector<painter::Rect> rects;
    auto build = [&](tk::Ui& ui) {
      review_tab(ribbon_view(state), ui);
      rects = clickable();
    };
    // A frame without input comes first because the rectangles are known only after drawing; the
    // same build then runs again with the click aimed at the centre found here.
    frame({}, build);
    ASSERT_LT(index, rects.size());
    frame(click(rects[index].center()), build);
  }
};

// Drawing order of the controls: what a click does.
struct ReviewControlCase {
  std::string_view action;  // a command, "dialog:" and an id, or "menu"
  Json params;
};
const ReviewControlCase kReviewControls[] = {
    {"dialog:spelling", Json::object()},
    {"dialog:statistics", Json::object()},
    {"dialog:accessibility", Json::object()},
    {"dialog:comment", {{"threaded", true}}},
    {"review.deleteComment", Json::object()},
    {"review.previousComment", Json::object()},
    {"review.nextComment", Json::object()},
    {"review.showComments", {{"on", true}}},
    {"menu", nullptr},
    {"dialog:protectSheet", Json::object()},
    {"dialog:protectWorkbook", Json::object()},
    {"dialog:allowEditRanges", Json::object()},
};

// Keeps the drawing order while dropping commands this build lacks, so that position i here is
// also clickable rectangle i. With everything present review.previousComment has index 5; were
// review.deleteComment missing, it would move to 4. The menu entry stays because it names no
// command to look up.
std::vector<ReviewControlCase> enabled_review_controls() {
  std::vector<ReviewControlCase> out;
  for (const ReviewControlCase& c : kReviewControls)
    if (c.action == "menu" || command_in_this_build(c.action)) out.push_back(c);
  return out;
}

TEST(ReviewTab, EachControlDoesItsOneAction) {
  const std::vector<ReviewControlCase> controls = enabled_review_controls();
  for (size_t i = 0; i < controls.size(); ++i) {
    const ReviewControlCase& c = controls[i];
    SCOPED_TRACE(std::string(c.action));
    ReviewFrames f;
    f.click_control(i);
    if (c.action == "menu") {
      EXPECT_TRUE(f.sent.empty());
      EXPECT_TRUE(f.ctx.any_popup_open());
    } else if (c.action.starts_with("dialog:")) {
      EXPECT_TRUE(f.sent.empty());
      if (f.state.dialog) {
        // A threaded comment keeps the comment form; a note would switch to its own.
        EXPECT_EQ(f.state.dialog->id, c.action.substr(7));
      } else {
        // A click that opens no dialog has to be answered with a message, so one without a visible
        // result fails here.
        EXPECT_TRUE(f.state.message_box) << "neither a dialog nor a message";
      }
    } else {
      ASSERT_FALSE(f.sent.empty());
      EXPECT_EQ(f.sent[0].first, c.action);
      EXPECT_EQ(f.sent[0].second, c.params);
    }
  }
}

TEST(ReviewTab, ProtectSheetFollowsTheActiveSheet) {
  struct Case {
    bool document, protect;
    std::string_view dialog;
  } cases[] = {{false, false, "protectSheet"}, {true, false, "protectSheet"}, {true, true, "unprotectSheet"}};
  for (const Case& c : cases) {
    ReviewFrames f(c.document);
    // A default SheetProtection is enough: having the value at all marks the sheet as protected.
    if (c.protect) f.edit_workbook().sheets[0].mut().protection = model::SheetProtection{};
    const std::vector<ReviewControlCase> controls = enabled_review_controls();
    // The position is searched for, not fixed at 9, since controls missing from this build shift
    // it. The entry is called dialog:protectSheet for a protected sheet too, where the same button
    // opens unprotectSheet.
    size_t index = 0;
    while (controls[index].action != "dialog:protectSheet") ++index;
    f.click_control(index);
    ASSERT_TRUE(f.state.dialog) << c.dialog;
    EXPECT_EQ(f.state.dialog->id, c.dialog);
  }
}

// Calls the toggle directly, without a frame. Showing the pane sends on = true and closes the task
// pane; hiding it sends on = false and leaves the task pane open.
TEST(ReviewTab, ShowCommentsFlipsThePaneAndClosesTaskPanes) {
  if (!command_in_this_build("review.showComments")) GTEST_SKIP() << "review.showComments has no handler";
  struct Case {
    bool shown_before;
    bool on_sent;
    bool task_pane_left;
  } cases[] = {{false, true, false}, {true, false, true}};
  for (const Case& c : cases) {
    ReviewFrames f;
    f.state.engine.comments_pane_visible = c.shown_before;
    f.state.task_pane = "formatShape";
    toggle_comments_pane(ribbon_view(f.state));
    ASSERT_EQ(f.sent.size(), 1u);
    EXPECT_EQ(f.sent[0].first, "review.showComments");
    EXPECT_EQ(f.sent[0].second, Json({{"on", c.on_sent}}));
    EXPECT_EQ(f.state.engine.comments_pane_visible, c.on_sent);
    EXPECT_EQ(f.state.task_pane.has_value(), c.task_pane_left) << "shown before: " << c.shown_before;
  }
}

// An unprotected workbook, or none at all, opens the protect dialog. A protected one is released
// at once when it has no password, and asks through unprotectWorkbook when it has one. An empty
// command in a case means that a dialog is expected.
TEST(ReviewTab, ProtectWorkbookUnprotectsAsksOrProtects) {
  struct Case {
    bool document, protect, password;
    std::string_view command, dialog;
  } cases[] = {
      {false, false, false, "", "protectWorkbook"},
      {true, false, false, "", "protectWorkbook"},
      {true, true, false, "review.protectWorkbook", ""},
      {true, true, true, "", "unprotectWorkbook"},
  };
  for (const Case& c : cases) {
    ReviewFrames f(c.document);
    if (c.protect) {
      model::Workbook& book = f.edit_workbook();
      book.protected_structure = true;
      if (c.password) book.structure_password = model::PasswordHash{model::PasswordHash::Legacy{0x1234}};
    }
    review_protect_workbook(ribbon_view(f.state));
    if (!c.command.empty()) {
      ASSERT_EQ(f.sent.size(), 1u);
      EXPECT_EQ(f.sent[0].first, c.command);
      EXPECT_EQ(f.sent[0].second, Json({{"on", false}}));
      EXPECT_FALSE(f.state.dialog);
    } else {
      EXPECT_TRUE(f.sent.empty());
      ASSERT_TRUE(f.state.dialog) << c.dialog;
      EXPECT_EQ(f.state.dialog->id, c.dialog);
    }
  }
}

TEST(ReviewTab, NotesMenuEntries) {
  struct Case {
    size_t entry;
    std::string_view action;
    Json params;
  } cases[] = {
      {0, "dialog:comment", {{"threaded", false}}},
      {1, "review.showNote", Json::object()},
      {2, "review.showAllNotes", Json::object()},
      {3, "review.convertToComments", Json::object()},
  };
  std::span<const MenuItem> items = notes_menu_items();
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[3].label, "-");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action));
    ReviewFrames f;
    std::vector<painter::Rect> rects;
    auto build = [&](tk::Ui& ui) {
      ui.vertical([&](tk::Ui& col) { notes_menu(ribbon_view(f.state), col); });
      rects = f.clickable();
    };
    f.frame({}, build);
    if (!command_in_this_build(c.action)) continue;
    // Counts the runnable entries ahead of the wanted one to get its clickable position; the
    // separator takes no part. For entry 3 the loop looks at items 0 to 2: index is 3 when they
    // can all run and 2 when one of them cannot.
    size_t index = 0;
    for (size_t k = 0; k < c.entry; ++k) {
      const MenuItem& item = items[k + (k >= 3 ? 1 : 0)];
      index += command_in_this_build(item.command) ? 1 : 0;
    }
    ASSERT_LT(index, rects.size());
    f.frame(ReviewFrames::click(rects[index].center()), build);
    if (c.action.starts_with("dialog:")) {
      // The dialog layer turns `threaded` = false into the note form.
      ASSERT_TRUE(f.state.dialog);
      EXPECT_EQ(f.state.dialog->id, "note");
    } else {
      ASSERT_EQ(f.sent.size(), 1u);
      EXPECT_EQ(f.sent[0].first, c.action);
      EXPECT_EQ(f.sent[0].second, c.params);
    }
  }
}

TEST(ReviewTab, KeyTipsOfTheNotesButtonAndBrowseButtons) {
  constexpr std::string_view kNext[] = {"review.nextComment"};
  // The returned label is the whole sequence, including the prefix already typed: "R" gives "RN"
  // and "RP" gives "RPW". nullopt means that the target gets no badge under that prefix.
  EXPECT_EQ(keytip_label_for_targets("R", kNext), std::optional<std::string>("RN"));
  EXPECT_EQ(keytip_label("R", "statistics"), std::nullopt);
  EXPECT_EQ(keytip_label("RP", "review.protectWorkbook"), std::optional<std::string>("RPW"));
  EXPECT_EQ(keytip_label("RO", "review.protectWorkbook"), std::nullopt) << "the sequence is complete";
}

TEST(ReviewTab, RibbonBodyDrawsTheReviewTab) {
  ReviewFrames f;
  f.state.ui.ribbon_tab = "Review";
  f.frame({}, [&](tk::Ui& ui) { ribbon_tab_body(ribbon_view(f.state), ui); });
  // Equal counts show that the body picked the tab by its name and adds no clickable control
  // beyond the table.
  EXPECT_EQ(f.clickable().size(), enabled_review_controls().size());
}

}  // namespace
}  // namespace ui
