#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "answered_pick.h"
#include "dialog_clicks.h"
#include "dialog_test_support.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "ui/backstage/export_page.h"
#include "ui/dialogs/dialog.h"
#include "ui/documents.h"
#include "ui/file_picks.h"
#include "ui/panel_views.h"
#include "ui/ui_effects.h"

namespace ui {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;
using PickShell = testing::DialogShell;

// A picker the test answers when it likes, as a person does some frames later.
struct LateAnswer {
  // Empty means not answered yet. A cancel is different: a present answer whose path is empty.
  std::optional<desktop::PickAnswer> answer;
  int asked = 0;
};

class LatePick final : public desktop::FilePick {
 public:
  explicit LatePick(std::shared_ptr<LateAnswer> slot) : slot_(std::move(slot)) {}
  // The exchange empties the slot as it reads it, so an answer is delivered once and a later pick
  // on the same slot starts unanswered.
  std::optional<desktop::PickAnswer> poll() override { return std::exchange(slot_->answer, std::nullopt); }

 private:
  std::shared_ptr<LateAnswer> slot_;
};

struct LatePicker {
  // Shared because the caller takes ownership of each pick, while the test still needs to reach
  // the answer and the count.
  std::shared_ptr<LateAnswer> slot = std::make_shared<LateAnswer>();
  desktop::FilePickPtr operator()() {
    ++slot->asked;
    return std::make_unique<LatePick>(slot);
  }
  void answer(std::optional<std::string> path) { slot->answer = desktop::PickAnswer{std::move(path)}; }
};

fs::path pick_scratch(const char* test) {
  // The process id and test name keep concurrent runs apart; the removal below clears leftovers if
  // an id is reused.
  fs::path dir = fs::temp_directory_path() / ("varnell_picks_" + std::to_string(::getpid()) + "_" + test);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Returns void because ASSERT_TRUE needs that; a failure leaves this helper, not the calling test.
void set_cell(GuiState& state, const char* cell, const char* input) {
  ASSERT_TRUE(engine::engine_execute_text(state.engine, "cell.set", {{"cell", cell}, {"input", input}}));
}

// Each way to a save picker: the window keeps drawing frames while the
// picker is open, and the save happens in the frame its answer arrives.
TEST(FilePicks, SavesWaitForTheAnswerThenHappenInItsFrame) {
  const fs::path dir = pick_scratch("saves");
  struct Case {
    const char* name;
    std::function<void(PickShell&)> ask;
    // Without an extension the save adds one, so "book" becomes book.xlsx, while "copy.csv" is
    // kept as it is.
    const char* picked;   // the picker's answer, in `dir`
    const char* written;  // the file that then exists
  };
  const Case cases[] = {
      {"save as", [](PickShell& s) { open_dialog(s.state, "saveAs", Json::object()); }, "book", "book.xlsx"},
      {"export",
       [](PickShell& s) { EXPECT_FALSE(export_page(file_screen_view(s.state), "csv", Json::object())); },
       "out", "out.csv"},
      {"save a copy",
       [](PickShell& s) {
         // Unlike the other two cases, this one goes through a dialog first: it needs a frame,
         // then Enter, before the picker is asked for.
         open_dialog(s.state, "saveCopy", Json{{"format", "csv"}});
         s.frame();
         s.frame({tk::KeyEvent{tk::Key::Enter, std::nullopt, true, false, {}}});
       },
       "copy.csv", "copy.csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PickShell shell;
    LatePicker picker;
    shell.state.host.save_as_picker = [&picker](const std::string&) { return picker(); };
    set_cell(shell.state, "A1", "7");
    c.ask(shell);
    ASSERT_EQ(picker.slot->asked, 1);
    // Each of these frames finds the slot empty, so the picker must stay open and no file may
    // appear.
    for (int i = 0; i < 3; ++i) shell.frame();
    EXPECT_TRUE(picker_open(shell.state));
    EXPECT_FALSE(fs::exists(dir / c.written));

    picker.answer((dir / c.picked).string());
    shell.frame();
    EXPECT_FALSE(picker_open(shell.state));
    EXPECT_TRUE(fs::exists(dir / c.written)) << (dir / c.written);
    // The streamed text is evaluated only on failure, when the message box is known to hold a
    // value.
    EXPECT_FALSE(shell.state.message_box) << shell.state.message_box->second;
  }
  fs::remove_all(dir);
}

TEST(FilePicks, OnePickerAtATimeAndACancelDoesNothing) {
  PickShell shell;
  LatePicker picker;
  int opened_second = 0;
  shell.state.host.save_as_picker = [&picker](const std::string&) { return picker(); };
  shell.state.host.open_file_picker = [&opened_second] {
    ++opened_second;
    return ui::testing::answered_pick("/never/opened.xlsx");
  };
  set_cell(shell.state, "A1", "7");
  open_dialog(shell.state, "saveAs", Json::object());
  ASSERT_TRUE(picker_open(shell.state));
  // A second picker asked for meanwhile (by a script) answers as cancelled.
  const size_t documents = shell.state.engine.documents.size();
  open_dialog(shell.state, "open", Json::object());
  // The second hook does run, but its ready path is dropped, which the unchanged document count
  // shows.
  EXPECT_EQ(opened_second, 1);
  EXPECT_EQ(shell.state.engine.documents.size(), documents);
  EXPECT_TRUE(picker_open(shell.state)) << "the first picker is still waited for";

  picker.answer(std::nullopt);
  shell.frame();
  EXPECT_FALSE(picker_open(shell.state));
  // Still no path, so the cancel did not count as a save.
  EXPECT_FALSE(engine::active_document_or_null(shell.state.engine)->path);
  EXPECT_FALSE(shell.state.message_box);
}

// Closing an unsaved workbook: the window cannot close while the picker is
// open; the answer saves the workbook and closes it.
TEST(FilePicks, CloseWithSaveWaitsForThePicker) {
  const fs::path dir = pick_scratch("close");
  PickShell shell;
  LatePicker picker;
  shell.state.host.save_as_picker = [&picker](const std::string&) { return picker(); };
  engine::create_blank_document(shell.state.engine);
  set_cell(shell.state, "A1", "7");
  // Noted now because the document is gone by the time the id is compared.
  const uint64_t closing = engine::active_document_or_null(shell.state.engine)->id;
  const size_t documents = shell.state.engine.documents.size();
  close_document_with_prompt(shell.state);
  ASSERT_TRUE(shell.state.dialog);
  // Choice 0 is the one that saves: the document has no path yet, so a picker opens.
  confirm_close(shell.state, shell.state.dialog->values["uid"].get<uint64_t>(), 0);
  ASSERT_TRUE(picker_open(shell.state));
  EXPECT_EQ(window_close_step(shell.state, true), CloseDecision::Cancel);
  shell.frame();
  EXPECT_EQ(shell.state.engine.documents.size(), documents);

  picker.answer((dir / "kept").string());
  shell.frame();
  EXPECT_TRUE(fs::exists(dir / "kept.xlsx"));
  EXPECT_EQ(shell.state.engine.documents.size(), documents - 1);
  // The count alone would also pass if a different document had been closed.
  for (const auto& doc : shell.state.engine.documents) EXPECT_NE(doc.id, closing);
  fs::remove_all(dir);
}

// Browse in Insert Picture: the path arrives in the dialog a frame later,
// and into no other dialog when this one was closed meanwhile.
TEST(FilePicks, ThePictureArrivesInTheDialogThatAsked) {
  PickShell shell;
  LatePicker picker;
  shell.state.host.picture_picker = [&picker] { return picker(); };
  open_dialog(shell.state, "insertPicture", Json::object());
  for (int i = 0; i < 3; ++i) shell.frame();
  // The close button, the path box, Browse, the description box, Cancel, OK.
  std::vector<tk::Rect> targets = testing::dialog_click_targets(shell);
  // Stops before index 2 is used for Browse if the dialog's layout has changed.
  ASSERT_EQ(targets.size(), 6u);
  testing::click_at(shell, targets[2].center());
  ASSERT_EQ(picker.slot->asked, 1);
  EXPECT_EQ(shell.state.dialog->values.value("path", ""), "");
  picker.answer("/srv/pics/cat.png");
  shell.frame();
  EXPECT_EQ(shell.state.dialog->values["path"], "/srv/pics/cat.png");

  testing::click_at(shell, targets[2].center());
  ASSERT_EQ(picker.slot->asked, 2);
  // Replaces the asking dialog while its second pick is still pending.
  open_dialog(shell.state, "goTo", Json::object());
  picker.answer("/srv/pics/dog.png");
  shell.frame();
  ASSERT_TRUE(shell.state.dialog);
  EXPECT_EQ(shell.state.dialog->id, "goTo");
  // Searching the whole dump catches the path under any key, not just "path".
  EXPECT_EQ(shell.state.dialog->values.dump().find("dog"), std::string::npos) << "the picture went to Go To";
}

}  // namespace
}  // namespace ui
