/*
 * Drives the Insert Picture and Data Analysis dialogs, from their helper functions up to whole
 * frames of user input. The plain tests pass JSON form values or tool ids to the helpers and
 * compare what comes back. The frame tests open a dialog on a shell, write its inputs straight
 * into `dialog->values`, send keys or clicks as a frame's events, and then read the shared GUI
 * state: whether the dialog is still open, which message box is up, and what the workbook holds.
 * After OK, a closed dialog goes with a finished command, and an open one has kept its inputs.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "answered_pick.h"
#include "dialog_clicks.h"
#include "dialog_test_support.h"
#include "engine/document.h"
#include "engine/execution.h"
#include "engine/param_schema.h"
#include "engine/testing/execute_text.h"
#include "model/drawing.h"
#include "model/workbook.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/catalogue.h"
#include "ui/gui_state.h"
#include "ui/ui_effects.h"

namespace ui {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;
using BodyShell = testing::DialogShell;

// Enter stands for the dialog's OK and Escape for leaving it, so the frame tests can finish a
// dialog without knowing where its buttons are.
tk::Event body_key(tk::Key k) { return tk::KeyEvent{k, std::nullopt, true, false, {}}; }

void body_run_ok(GuiState& state, const char* id, Json params) {
  // A failed ASSERT returns from this helper alone, so the calling test runs on; the streamed id
  // tells which command it was.
  ASSERT_TRUE(engine::engine_execute_text(state.engine, id, std::move(params))) << id;
}

// A folder of its own for each process and test.
fs::path picture_scratch(const char* test) {
  // The process id keeps parallel runs apart and the test name keeps tests within one process
  // apart. Process ids are reused, so a folder left by an earlier run is removed before the new
  // one is made.
  fs::path dir = fs::temp_directory_path() / ("varnell_picture_" + std::to_string(::getpid()) + "_" + test);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// A 1x1 PNG.
constexpr std::string_view kTinyPngBase64 =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";

// Counts the pictures on the active sheet only. An active document is a precondition, since the
// pointer is used without a null check.
size_t floating_pictures(GuiState& state) {
  const engine::Document* doc = engine::active_document_or_null(state.engine);
  const model::Sheet& sheet = *doc->workbook->sheets[doc->workbook->active_sheet];
  return sheet.images.size();
}

TEST(InsertPictureDialog, PickedFilesNameTheDescription) {
  // Both slash styles separate folders, and a path that ends in one has no file name. The last two
  // names are not valid UTF-8 and give an empty description: after \xC3 a continuation byte must
  // follow but "(" does, and \xE2\x82 is two bytes of a three-byte character.
  const std::pair<std::string_view, std::string_view> names[] = {
      {"/home/ann/cat.png", "cat.png"},
      {"C:\\pics\\cat.png", "cat.png"},
      {"cat.png", "cat.png"},
      {"/home/ann/pictures/", ""},
      {"", ""},
      {"/tmp/caf\xC3\xA9.jpg", "caf\xC3\xA9.jpg"},
      {"/tmp/bad\xC3(.png", ""},
      {"/tmp/cut\xE2\x82.png", ""},
  };
  for (const auto& [path, name] : names) EXPECT_EQ(picture_file_name(path), name) << path;

  // A pick replaces the path and overwrites even a typed description. It also drops the `base64`
  // member, so the values no longer hold bytes of another picture beside the new path, while the
  // placement is left as chosen.
  Json values = {{"path", "old.png"}, {"base64", "AAAA"}, {"alt", "typed before"}, {"placement", "cell"}};
  take_picked_picture(values, "/srv/pics/dog.jpeg");
  EXPECT_EQ(values, (Json{{"path", "/srv/pics/dog.jpeg"}, {"alt", "dog.jpeg"}, {"placement", "cell"}}));
}

TEST(InsertPictureDialogFrames, InsertsFromTheBytesAndKeepsTheDialogOnBadPaths) {
  BodyShell shell;
  fs::path dir = picture_scratch("bad_paths");
  fs::path fifo = dir / "pipe.png";
  // Opening a FIFO for reading normally blocks until a writer appears, so a dialog that simply
  // opened this path would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::path huge = dir / "huge.png";
  { std::ofstream out(huge); }
  // The size is 2 * 2^30 + 1 = 2147483649 bytes, one more than 2 GiB. The cast makes the shift 64
  // bits wide, because the result does not fit a 32-bit int.
  fs::resize_file(huge, (uint64_t(2) << 30) + 1);  // sparse: no disk is used
  // Four ways a path can fail to be a usable picture: a folder, a pipe, an oversized file and a
  // name that does not exist.
  for (const fs::path& bad : {dir, fifo, huge, dir / "missing.png"}) {
    open_dialog(shell.state, "insertPicture", Json::object());
    ASSERT_TRUE(shell.state.dialog) << "the body is built";
    shell.state.dialog->values["path"] = bad.string();
    shell.state.dialog->values["alt"] = "kept";
    shell.frame({body_key(tk::Key::Enter)});
    // The failed OK must leave the dialog open with the description still in it, so that the user
    // can correct the path alone.
    ASSERT_TRUE(shell.state.dialog) << bad;
    EXPECT_EQ(shell.state.dialog->values["alt"], "kept");
    ASSERT_TRUE(shell.state.message_box) << bad;
    EXPECT_EQ(shell.state.message_box->first, "Place Picture over Cells");
    // Without this reset the next pass would find the old message and its check would prove
    // nothing.
    shell.state.message_box.reset();
    shell.frame({body_key(tk::Key::Escape)});
    EXPECT_FALSE(shell.state.dialog);
  }
  // Counted once after the four attempts, so a picture inserted by any of them shows here.
  EXPECT_EQ(floating_pictures(shell.state), 0u);

  open_dialog(shell.state, "insertPicture", Json::object());
  // This time the picture comes as bytes and `path` is never set, so the insert does not depend on
  // the file system.
  shell.state.dialog->values["base64"] = std::string(kTinyPngBase64);
  shell.state.dialog->values["alt"] = "dot";
  shell.frame();
  shell.frame({body_key(tk::Key::Enter)});
  // The streamed text is evaluated only when the expectation fails, which is exactly when
  // `message_box` holds a value to dereference.
  EXPECT_FALSE(shell.state.message_box) << shell.state.message_box->second;
  EXPECT_FALSE(shell.state.dialog);
  EXPECT_EQ(floating_pictures(shell.state), 1u);
  fs::remove_all(dir);
}

TEST(InsertPictureDialogFrames, BrowseTakesThePickedFileAndCancelKeepsTheValues) {
  BodyShell shell;
  std::optional<std::string> answer = "/srv/pics/dog.jpeg";
  int asked = 0;
  // The picker captures `answer` by reference, so changing that variable later changes what the
  // next click on Browse gets; `asked` counts the calls.
  shell.state.host.picture_picker = [&] {
    ++asked;
    return ui::testing::answered_pick(answer);
  };
  open_dialog(shell.state, "insertPicture", Json::object());
  ASSERT_TRUE(shell.state.dialog);
  shell.state.dialog->values["base64"] = "AAAA";
  shell.state.dialog->values["alt"] = "typed before";
  for (int i = 0; i < 3; ++i) shell.frame();
  // The close button, the path box, Browse, the description box, Cancel, OK.
  std::vector<tk::Rect> targets = testing::dialog_click_targets(shell);
  // The exact count guards the index used below: entry 2 is Browse only while the controls are the
  // six listed above.
  ASSERT_EQ(targets.size(), 6u);
  testing::click_at(shell, targets[2].center());
  EXPECT_EQ(asked, 1);
  // This reference points into the open dialog and is good only as long as that dialog is not
  // closed or replaced.
  Json& values = shell.state.dialog->values;
  EXPECT_EQ(values["path"], "/srv/pics/dog.jpeg");
  EXPECT_EQ(values["alt"], "dog.jpeg");
  EXPECT_FALSE(values.contains("base64"));

  answer.reset();  // the user cancels the file dialog
  // A value unlike the file name is needed here: if a cancelled pick were applied again, the
  // description would turn back into "dog.jpeg" and the check below would notice.
  values["alt"] = "kept";
  testing::click_at(shell, targets[2].center());
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(shell.state.dialog->values["alt"], "kept");
  EXPECT_EQ(shell.state.dialog->values["path"], "/srv/pics/dog.jpeg");
}

TEST(InsertPictureDialogFrames, TheCellHintShowsOnlyForCellPlacement) {
  // Drawn text ends up as mesh vertices, so one more line of text gives a larger total. Index 0
  // holds the count for "overCells" and index 1 the count for "cell".
  size_t vertices[2] = {};
  for (int cell = 0; cell < 2; ++cell) {
    // A new shell for each placement keeps the two counts independent of each other.
    BodyShell shell;
    open_dialog(shell.state, "insertPicture", Json{{"placement", cell ? "cell" : "overCells"}});
    ASSERT_TRUE(shell.state.dialog);
    shell.frame();
    tk::FullOutput out = shell.frame();
    for (const auto& clipped : out.meshes)
      if (const painter::Mesh* mesh = clipped.mesh()) vertices[cell] += mesh->vertices.size();
  }
  EXPECT_GT(vertices[1], vertices[0]) << "the hint adds a line of text";
}

// ---- Data Analysis ----

TEST(DataAnalysisDialog, EveryToolHasItsTitleAndFields) {
  struct Case {
    std::string_view tool, title;
    std::vector<std::string_view> fields;
  };
  // Field ids are listed in form order, and the comparison below is on whole vectors, so a moved
  // field fails as surely as a missing one.
  const Case cases[] = {
      {"anovaSingle", "Anova: Single Factor", {"range", "groupedBy", "labels", "alpha"}},
      {"correlation", "Correlation", {"range", "groupedBy", "labels"}},
      {"covariance", "Covariance", {"range", "groupedBy", "labels"}},
      {"descriptive",
       "Descriptive Statistics",
       {"range", "groupedBy", "labels", "summary", "confidence", "kthLargest", "kthSmallest"}},
      {"exponentialSmoothing", "Exponential Smoothing", {"range", "labels", "damping", "standardErrors"}},
      {"fTest", "F-Test Two-Sample for Variances", {"range1", "range2", "labels", "alpha"}},
      {"histogram", "Histogram", {"range", "bins", "labels", "pareto", "cumulative"}},
      {"movingAverage", "Moving Average", {"range", "labels", "interval", "standardErrors"}},
      {"rankPercentile", "Rank and Percentile", {"range", "groupedBy", "labels"}},
      {"regression",
       "Regression",
       {"inputY", "inputX", "labels", "constantZero", "confidence", "residuals", "standardizedResiduals",
        "normalProbability"}},
      {"tTestPaired",
       "t-Test: Paired Two Sample for Means",
       {"range1", "range2", "hypothesizedDifference", "labels", "alpha"}},
      {"tTestEqual",
       "t-Test: Two-Sample Assuming Equal Variances",
       {"range1", "range2", "hypothesizedDifference", "labels", "alpha"}},
      {"tTestUnequal",
       "t-Test: Two-Sample Assuming Unequal Variances",
       {"range1", "range2", "hypothesizedDifference", "labels", "alpha"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(analysis_tool_title(c.tool), c.title);
    std::vector<std::string_view> ids;
    for (const DialogField& field : analysis_tool_fields(c.tool)) {
      ids.push_back(field.id);
      // One label per field id, whichever tool shows it.
      const std::pair<std::string_view, std::string_view> shared[] = {
          {"range", "Input Range:"}, {"labels", "Labels in first row"}, {"alpha", "Alpha:"}};
      for (const auto& [id, label] : shared) {
        if (field.id == id) {
          EXPECT_EQ(field.label, label) << c.tool;
        }
      }
      // The columns choice comes first and its stored value is checked; for the second choice it
      // is the label that is checked.
      if (field.id == "groupedBy") {
        ASSERT_EQ(field.options.size(), 2u);
        EXPECT_EQ(field.options[0].value, "columns");
        EXPECT_EQ(field.options[1].label, "Rows");
      }
    }
    EXPECT_EQ(ids, c.fields) << c.tool;
  }
  // Lookup goes by tool id and not by title, and it is case-sensitive: "regression" is known and
  // "Regression" is not.
  EXPECT_FALSE(analysis_tool_title("Regression"));
  EXPECT_TRUE(analysis_tool_fields("nope").empty());
  // Both forms have `confidence` at index 4 but label it differently, which is why that id is
  // absent from the shared labels above.
  EXPECT_EQ(analysis_tool_fields("regression")[4].label, "Confidence Level (%):");
  EXPECT_EQ(analysis_tool_fields("descriptive")[4].label, "Confidence Level for Mean (%), blank for none:");
}

// OK hands the command only the keys it takes: every value a tool's form
// holds must be one of them, or the tool would run without it.
TEST(DataAnalysisDialog, TheCommandTakesEveryValueOfEachToolsForm) {
  const engine::ParamSchema* schema = engine::param_schema_for("data.analysisToolPak");
  ASSERT_TRUE(schema);
  auto takes = [&](std::string_view key) {
    return std::find(schema->keys.begin(), schema->keys.end(), key) != schema->keys.end();
  };
  // The ids are written out by hand, so a new tool is covered here only once it is added to this
  // list.
  for (std::string_view tool :
       {"anovaSingle", "correlation", "covariance", "descriptive", "exponentialSmoothing", "fTest",
        "histogram", "movingAverage", "rankPercentile", "regression", "tTestPaired", "tTestEqual",
        "tTestUnequal"}) {
    for (const DialogField& field : analysis_tool_fields(tool))
      EXPECT_TRUE(takes(field.id)) << tool << " " << field.id;
    // The defaults are checked apart from the fields because they hold keys with no field of their
    // own, such as `outputTo`.
    const Json defaults = analysis_tool_defaults(tool, "A1:B5");
    for (const auto& [key, value] : defaults.items()) EXPECT_TRUE(takes(key)) << tool << " " << key;
  }
  EXPECT_FALSE(takes("pick"));  // the list's own choice stays with the form
}

TEST(DataAnalysisDialog, OutputGoesToANewSheetUnlessARangeIsChosen) {
  // Only the exact string "range" selects a range. Wrong case, a number, a missing member and even
  // values that are not an object fall back to the new sheet.
  const std::pair<Json, std::string_view> cases[] = {
      {Json{{"outputTo", "range"}}, "range"},
      {Json{{"outputTo", "newSheet"}}, "newSheet"},
      {Json{{"outputTo", "Range"}}, "newSheet"},
      {Json{{"outputTo", 1}}, "newSheet"},
      {Json::object(), "newSheet"},
      {Json::array(), "newSheet"},
  };
  for (const auto& [values, to] : cases) EXPECT_EQ(analysis_output_to(values), to) << values.dump();
}

TEST(DataAnalysisDialogFrames, ListToFormWithTheSelectionsDefaults) {
  BodyShell shell;
  body_run_ok(shell.state, "selection.set", {{"range", "B2:B20"}});
  open_dialog(shell.state, "analysisToolPak", Json::object());
  ASSERT_TRUE(shell.state.dialog);
  shell.frame();
  shell.frame({body_key(tk::Key::Enter)});
  ASSERT_TRUE(shell.state.dialog) << "OK with no tool picked does nothing";
  EXPECT_EQ(shell.state.dialog->values, (Json{{"tool", ""}, {"pick", ""}}));

  shell.state.dialog->values["pick"] = "regression";
  shell.frame({body_key(tk::Key::Enter)});
  ASSERT_TRUE(shell.state.dialog);
  // A copy, so the checks below see the values as they were right after OK, before another frame
  // is drawn.
  Json values = shell.state.dialog->values;
  EXPECT_EQ(values["tool"], "regression");
  EXPECT_EQ(values["inputY"], "B2:B20");
  // `range` is filled from the selection as well, although the regression form has no such field;
  // `inputY` gets the same address.
  EXPECT_EQ(values["range"], "B2:B20");
  EXPECT_EQ(values["confidence"], "95");
  EXPECT_EQ(values["outputTo"], "newSheet");
  EXPECT_FALSE(values.contains("pick"));
  shell.frame();
  EXPECT_EQ(shell.state.dialog->title, "Regression");
  ASSERT_EQ(shell.state.dialog->fields.size(), 8u);
  EXPECT_EQ(shell.state.dialog->fields[0].id, "inputY");

  // One cell selected: its address alone.
  shell.state.dialog.reset();
  body_run_ok(shell.state, "selection.set", {{"cell", "A1"}});
  // With a tool given at opening, the list is skipped and the defaults are there before any frame
  // is drawn.
  open_dialog(shell.state, "analysisToolPak", Json{{"tool", "histogram"}});
  EXPECT_EQ(shell.state.dialog->values["range"], "A1");
}

TEST(DataAnalysisDialogFrames, AnOccupiedOutputRangeAsksBeforeReplacing) {
  BodyShell shell;
  // Puts 2, 4, 6, 8 and 10 in A1:A5 as the data to describe.
  for (int row = 1; row <= 5; ++row)
    body_run_ok(shell.state, "cell.set",
                {{"cell", "A" + std::to_string(row)}, {"input", std::to_string(row * 2)}});
  body_run_ok(shell.state, "cell.set", {{"cell", "D1"}, {"input", "keep me?"}});
  open_dialog(shell.state, "analysisToolPak", Json{{"tool", "descriptive"}});
  ASSERT_TRUE(shell.state.dialog);
  Json& values = shell.state.dialog->values;
  values["range"] = "A1:A5";
  values["outputTo"] = "range";
  values["output"] = "D1";
  shell.frame();
  shell.frame({body_key(tk::Key::Enter)});
  ASSERT_TRUE(shell.state.dialog);
  EXPECT_EQ(shell.state.dialog->values["askOverwrite"], true);
  EXPECT_FALSE(shell.state.message_box) << "the question replaces the message";
  // Reads D1 through the engine, so it shows the workbook's state and not the dialog's. A failed
  // command or a missing member gives null.
  auto d1 = [&] {
    auto got = engine::engine_execute_text(shell.state.engine, "cell.get", {{"cell", "D1"}});
    return got ? got->value("value", Json()) : Json();
  };
  EXPECT_EQ(d1(), "keep me?");

  // Cancel goes back to the form with every input kept.
  Json before = shell.state.dialog->values;
  // The flag is the one difference expected between asking and editing, so the snapshot without it
  // is what the form must return to.
  before.erase("askOverwrite");
  shell.frame();
  ASSERT_TRUE(shell.state.dialog);
  shell.state.dialog->values.erase("askOverwrite");  // as the question's Cancel leaves them
  shell.frame();
  EXPECT_EQ(shell.state.dialog->values, before) << "drawing the form changes no input";

  // Replace sends the same inputs with overwrite.
  shell.state.dialog->values["overwrite"] = true;
  // Enter now runs the command with `overwrite` set, so the occupied D1 no longer stops it and the
  // dialog closes.
  shell.frame({body_key(tk::Key::Enter)});
  EXPECT_FALSE(shell.state.dialog);
  EXPECT_FALSE(shell.state.message_box);
  EXPECT_NE(d1(), "keep me?");
}

}  // namespace
}  // namespace ui
