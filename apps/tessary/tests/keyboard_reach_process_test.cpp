// The keyboard and the pointer reach what the window shows, with real X
// input: a filter button opens its drop-down even when the X server has left
// the keyboard focus on the root window (as a closed file picker leaves it
// with no window manager), a search in it filters by Enter, a selected chart
// gives the keys back, dialogs take Enter as their default button and walk
// their lists by the arrows, Alt+= with nothing to sum waits inside SUM(),
// the pen shows its pointer, and a scripted double click edits its own cell.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class KeyboardReachProcessTest : public RealInputTest {
 protected:
  // A header cell's filter button: it sits in the cell's bottom right corner.
  WindowPoint filter_button(const std::string& header, const std::string& right, const std::string& below) {
    const WindowPoint a = cell_point(header), b = cell_point(right), c = cell_point(below);
    return WindowPoint((a.x + b.x) / 2 - 9, (a.y + c.y) / 2 - 9);
  }
  // Whether a frame comes that paints the filter drop-down (`open`) or not.
  bool dropdown_painted(bool open) {
    auto painted = [&](const Json& texts) {
      return std::ranges::any_of(texts, [](const Json& run) { return run["text"] == "Sort Ascending"; }) ==
             open;
    };
    return painted(result_until(app(), "ui.drawnTexts", Json::object(),
                                [&](const Json& r) { return painted(r["texts"]); })["texts"]);
  }
  // Leaves the X keyboard focus on the root window: the window is told it
  // has none, and keys and clicks still reach it under the pointer.
  void focus_on_root() {
    ASSERT_EQ(
        run_tool(display(),
                 {"sh", "-c", "xdotool windowfocus --sync $(xwininfo -root | awk '/Window id/ {print $4}')"}),
        0);
  }
  // A list at A1:B4 with its filter on; where A1's filter button is.
  WindowPoint filtered_list() {
    run_command(app(), "range.setValues",
                {{"range", "A1"},
                 {"values", Json::array({Json::array({"Item", "Cost"}), Json::array({"Taxi", 12}),
                                         Json::array({"Lunch", 9}), Json::array({"Hotel", 80})})}});
    EXPECT_TRUE(x().click(cell_point("A1")));
    EXPECT_TRUE(x().key("ctrl+shift+l"));
    wait_document([](const Json& d) { return !d["sheets"][0]["autofilter"].is_null(); });
    return filter_button("A1", "B1", "A2");
  }
  Json dialog() { return inspect_ui()["dialog"]; }
  Json wait_dialog(const std::function<bool(const Json&)>& done) {
    return wait_ui([&](const Json& a) { return done(a["result"]["dialog"]); })["result"]["dialog"];
  }
  Json open_dialog(const Json& params) {
    Json opened = app().call("ui.dialog", params);
    EXPECT_EQ(opened["ok"], true) << opened.dump();
    return wait_dialog([](const Json& d) { return !d.is_null(); });
  }
};

// The list's buttons and the table's, by a click and by Alt+Down, with the
// X focus moved off the window.
TEST_F(KeyboardReachProcessTest, FilterButtonsOpenTheirDropDownWithoutTheWindowFocus) {
  ASSERT_TRUE(start());
  const WindowPoint list_button = filtered_list();
  focus_on_root();

  ASSERT_TRUE(x().click(list_button));
  EXPECT_TRUE(dropdown_painted(true)) << "a click on the list's filter button opened nothing";
  ASSERT_TRUE(x().key("Escape"));
  EXPECT_TRUE(dropdown_painted(false));
  run_command(app(), "selection.set", {{"cell", "B1"}});
  ASSERT_TRUE(x().key("alt+Down"));
  EXPECT_TRUE(dropdown_painted(true)) << "Alt+Down on a header cell opened nothing";
  ASSERT_TRUE(x().key("Escape"));
  EXPECT_TRUE(dropdown_painted(false));

  // The table at G1:I4 of a received workbook, opened after the first.
  const fs::path file = corpus_root() / "poi" / "xlsx" / "ExcelTables.xlsx";
  if (!fs::exists(file)) GTEST_SKIP() << "corpus absent";
  run_command(app(), "file.open", {{"path", file.string()}});
  wait_ui([](const Json& a) { return a["result"]["documents"].size() == 2; });
  wait_settled("AgeGroup");
  const WindowPoint name_button = filter_button("G1", "H1", "G2");
  focus_on_root();
  ASSERT_TRUE(x().click(name_button));
  EXPECT_TRUE(dropdown_painted(true)) << "a click on the table's Name button opened nothing";
  EXPECT_FALSE(painted_text("(Select All)").is_null()) << "the drop-down lists the table's names";
  ASSERT_TRUE(x().key("Escape"));
  EXPECT_TRUE(dropdown_painted(false));
  const Json books = inspect_ui()["documents"];
  EXPECT_EQ(books[1]["dirty"], false)
      << "opening the drop-down marked the workbook changed: " << books.dump();
}

// The focus going to another window and a click on a filter button right
// after it, read in one late frame: the drop-down opens and stays open.
TEST_F(KeyboardReachProcessTest, AFilterButtonClickedJustAfterTheFocusWentOpensItsDropDown) {
  ASSERT_TRUE(start());
  const WindowPoint list_button = filtered_list();
  send_while_stopped([&] {
    focus_on_root();
    ASSERT_TRUE(x().click(list_button));
  });
  EXPECT_TRUE(dropdown_painted(true)) << "the click after the focus went opened nothing";
  EXPECT_TRUE(painted_containing(settled_texts(), "Sort Ascending")) << "the drop-down closed by itself";
  ASSERT_TRUE(x().key("Escape"));
  EXPECT_TRUE(dropdown_painted(false));
}

// A search typed in the drop-down and Enter keep exactly the ticked values
// that match: the other rows are hidden.
TEST_F(KeyboardReachProcessTest, ASearchAndEnterFilterToTheMatches) {
  ASSERT_TRUE(start());
  run_command(
      app(), "range.setValues",
      {{"range", "A1"},
       {"values", Json::array({Json::array({"Category"}), Json::array({"Travel"}), Json::array({"Food"}),
                               Json::array({"Travel"}), Json::array({"Office"}), Json::array({"Food"})})}});
  run_command(app(), "data.filter", {{"range", "A1:A6"}});
  ASSERT_TRUE(x().click(cell_point("A1")));
  ASSERT_TRUE(x().key("alt+Down"));
  ASSERT_TRUE(dropdown_painted(true));
  ASSERT_TRUE(x().type("Travel"));
  wait_frame();
  ASSERT_TRUE(x().key("Return"));
  ASSERT_TRUE(dropdown_painted(false)) << "Enter left the drop-down open";
  Json sheet;
  for (int i = 0; i < 20; ++i) {
    sheet = saved_sheet();
    if (sheet["rows"].contains("2")) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  auto hidden = [&](int row) {
    const Json& line = sheet["rows"][std::to_string(row)];
    return line.is_object() && line.value("hidden", false);
  };
  // Rows 2 and 4 (indices 1 and 3) hold Travel.
  EXPECT_FALSE(hidden(1)) << sheet["rows"].dump();
  EXPECT_TRUE(hidden(2)) << sheet["rows"].dump();
  EXPECT_FALSE(hidden(3)) << sheet["rows"].dump();
  EXPECT_TRUE(hidden(4)) << sheet["rows"].dump();
  EXPECT_TRUE(hidden(5)) << sheet["rows"].dump();
}

// A chart inserted by keys is selected; Escape lets go of it and typing
// then edits the active cell; typing with the whole chart selected edits
// the cell too; Enter with it selected leaves the active cell.
TEST_F(KeyboardReachProcessTest, ASelectedChartGivesTheKeysBack) {
  ASSERT_TRUE(start());
  run_command(app(), "range.setValues",
              {{"range", "A1"},
               {"values", Json::array({Json::array({"Month", "Sales"}), Json::array({"Jan", 3}),
                                       Json::array({"Feb", 5})})}});
  ASSERT_TRUE(x().click(cell_point("B2")));
  struct Case {
    const char* keys;  // inserting the chart
    const char* then;  // before typing: Escape, or nothing
    const char* cell;  // where the typing lands, after Escape
  } cases[] = {{"alt+F1", "Escape", "D2"}, {"alt n i 1", "Escape", "D3"}, {"alt+F1", "", "D4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + " then " + c.then);
    run_command(app(), "selection.set", {{"cell", "B2"}});
    wait_document([](const Json& d) { return d["activeCell"] == "B2"; });
    if (std::string(c.keys) == "alt n i 1") {
      ASSERT_TRUE(x().key("alt"));
      ASSERT_TRUE(x().key("n i 1"));
    } else {
      ASSERT_TRUE(x().key(c.keys));
    }
    Json ui = wait_ui([](const Json& a) { return !a["result"]["selectedObject"].is_null(); })["result"];
    ASSERT_FALSE(ui["selectedObject"].is_null()) << "no chart selected after " << c.keys;
    // Enter leaves the active cell behind the chart where it is.
    run_command(app(), "selection.set", {{"cell", c.cell}});
    ASSERT_TRUE(x().key("Return"));
    wait_frame();
    EXPECT_EQ(inspect_document()["activeCell"], c.cell) << "Enter moved the cell behind the chart";
    if (*c.then) {
      ASSERT_TRUE(x().key(c.then));
      ui = wait_ui([](const Json& a) { return a["result"]["selectedObject"].is_null(); })["result"];
      EXPECT_TRUE(ui["selectedObject"].is_null()) << "Escape left the chart selected";
    }
    ASSERT_TRUE(x().type("42"));
    ASSERT_TRUE(x().key("Return"));
    if (!*c.then) {
      // The chart still selected takes the typing from the cell behind it.
      wait_frame();
      EXPECT_TRUE(inspect_ui()["editor"].is_null());
      EXPECT_TRUE(cell(c.cell)["value"].is_null()) << cell(c.cell).dump();
      EXPECT_FALSE(inspect_ui()["selectedObject"].is_null()) << "typing let the chart go";
      continue;
    }
    const Json typed = wait_cell(c.cell, [](const Json& r) { return r["value"] == 42; });
    EXPECT_EQ(typed["value"], 42) << typed.dump();
  }
}

// Enter on the Save Changes prompt saves the workbook before it closes.
TEST_F(KeyboardReachProcessTest, EnterOnSaveChangesSaves) {
  const fs::path book = home_.root() / "kept.xlsx";
  ASSERT_TRUE(start());
  run_command(app(), "cell.set", {{"cell", "A1"}, {"input", "1"}});
  run_command(app(), "file.saveAs", {{"path", book.string()}});
  ASSERT_TRUE(x().click(cell_point("A2")));
  ASSERT_TRUE(x().type("77"));
  ASSERT_TRUE(x().key("Return"));
  wait_cell("A2", [](const Json& r) { return r["value"] == 77; });
  ASSERT_TRUE(x().key("ctrl+w"));
  const Json asked = wait_dialog([](const Json& d) { return !d.is_null(); });
  ASSERT_EQ(asked.value("name", ""), "saveChanges") << asked.dump();
  ASSERT_TRUE(x().key("Return"));
  const Json closed = wait_dialog([](const Json& d) { return d.is_null(); });
  EXPECT_TRUE(closed.is_null()) << "Enter left the prompt open";
  // The file now holds the typed value.
  DesktopProcess& a = app();
  run_command(a, "file.open", {{"path", book.string()}});
  const Json reopened = wait_cell("A2", [](const Json& r) { return r["value"] == 77; });
  EXPECT_EQ(reopened["value"], 77) << "Enter did not save";
}

// With a combo box focused, Enter confirms the dialog rather than opening
// the list; Space opens it, and its first arrow key moves from the value
// shown.
TEST_F(KeyboardReachProcessTest, EnterOnAFocusedComboConfirmsTheDialog) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(x().click(cell_point("B2")));
  // Data Validation opens on Allow: List with the focus in Source; Shift+Tab
  // reaches Allow and Space opens its list.
  Json opened = open_dialog({{"name", "dataValidation"}});
  ASSERT_EQ(opened["values"].value("type", ""), "list") << opened.dump();
  wait_settled("Source:");
  ASSERT_TRUE(x().key("shift+Tab"));
  ASSERT_TRUE(x().key("space"));
  ASSERT_FALSE(wait_painted("Whole number", [](const Json&) { return true; }).is_null())
      << "Space on the focused Allow combo opened no list";
  // Up moves from List, the value shown, to Decimal just above it.
  ASSERT_TRUE(x().key("Up"));
  ASSERT_TRUE(x().key("Return"));
  const Json moved =
      wait_dialog([](const Json& d) { return d.is_object() && d["values"].value("type", "") != "list"; });
  EXPECT_EQ(moved["values"].value("type", ""), "decimal") << "Up did not move from the current value";
  // Back on List with a source: Enter on the focused combo confirms.
  ASSERT_EQ(app().call("ui.dialog.set", {{"field", "type"}, {"value", "list"}})["ok"], true);
  ASSERT_EQ(app().call("ui.dialog.set", {{"field", "formula1"}, {"value", "North,South"}})["ok"], true);
  wait_frame();
  ASSERT_TRUE(x().key("Return"));
  const Json closed = wait_dialog([](const Json& d) { return d.is_null(); });
  EXPECT_TRUE(closed.is_null()) << "Enter on the focused combo did not confirm: " << closed.dump();
  EXPECT_TRUE(painted_text("Whole number").is_null()) << "Enter opened the list";
  EXPECT_NE(saved_sheet().dump().find("North"), std::string::npos) << "no list validation on B2";
}

// Format Cells: Up and Down walk the category list from the clicked one;
// Down through the Date types scrolls the list so the chosen type is
// painted whole.
TEST_F(KeyboardReachProcessTest, DialogListsWalkByKeysAndKeepTheFocusInView) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(x().click(cell_point("B2")));
  open_dialog({{"name", "formatCells"}, {"tab", "Number"}});
  // A dialog read before its first frame has no values yet; a missing key of
  // a const document must not be read with [].
  auto nf_field = [](const Json& d, const char* key) -> std::string {
    if (!d.is_object() || !d.contains("values") || !d["values"].is_object()) return "";
    const Json& values = d["values"];
    if (!values.contains("nf") || !values["nf"].is_object()) return "";
    return values["nf"].value(key, "");
  };
  auto category = [&](const char* name) {
    return nf_field(wait_dialog([&](const Json& d) { return nf_field(d, "cat") == name; }), "cat");
  };
  const Json currency = wait_settled("Currency");
  ASSERT_FALSE(currency.is_null());
  ASSERT_TRUE(x().click(centre_of(currency)));
  ASSERT_EQ(category("Currency"), "Currency");
  ASSERT_TRUE(x().key("Down"));
  EXPECT_EQ(category("Accounting"), "Accounting") << "Down did not walk the category list";
  ASSERT_TRUE(x().key("Up"));
  ASSERT_TRUE(x().key("Up"));
  EXPECT_EQ(category("Number"), "Number") << "Up did not walk the category list";

  ASSERT_TRUE(x().key("Escape"));
  wait_dialog([](const Json& d) { return d.is_null(); });

  // The Date types of a date: the first one clicked, then Down ten times.
  run_command(app(), "cell.set", {{"cell", "B2"}, {"input", "3/14/2012"}});
  open_dialog({{"name", "formatCells"}, {"tab", "Number"}});
  ASSERT_EQ(category("Date"), "Date");
  const Json first = wait_painted("*3/14/2012", [](const Json&) { return true; });
  ASSERT_FALSE(first.is_null()) << "no date type painted";
  ASSERT_TRUE(x().click(centre_of(first)));
  wait_frame();
  const std::string first_code = nf_field(dialog(), "code");
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(x().key("Down"));
  // The Sample shows B2's date in the chosen type, as the type's row reads;
  // that row, among the list's (they share one clip), is painted whole.
  const Json texts = settled_texts();
  const std::string code = nf_field(dialog(), "code");
  EXPECT_NE(code, first_code) << "Down did not walk the Type list";
  const Json sample_label = painted_text("Sample");
  ASSERT_FALSE(sample_label.is_null());
  Json sample;
  for (const Json& run : texts)
    if (run["clip"] != first["clip"] &&
        run["rect"][1].get<double>() > sample_label["rect"][1].get<double>() + 4 &&
        std::abs(run["rect"][0].get<double>() - sample_label["rect"][0].get<double>()) < 4 &&
        (sample.is_null() || run["rect"][1].get<double>() < sample["rect"][1].get<double>()))
      sample = run;
  ASSERT_FALSE(sample.is_null()) << "no sample painted";
  Json chosen;
  for (const Json& run : texts)
    if (run["clip"] == first["clip"] && run["text"] == sample["text"]) chosen = run;
  ASSERT_FALSE(chosen.is_null()) << "the chosen type " << sample["text"] << " is not painted in the list";
  const Json& clip = chosen["clip"];
  EXPECT_GE(chosen["rect"][1].get<double>(), clip[1].get<double>() - 0.5) << chosen.dump();
  EXPECT_LE(chosen["rect"][3].get<double>(), clip[3].get<double>() + 0.5)
      << "the chosen type is cut by the list's bottom: " << chosen.dump();
  std::optional<painter::PixelImage> shot = screenshot("type-list.png");
  EXPECT_TRUE(shot);
  ASSERT_TRUE(x().key("Escape"));
}

// Alt+= on an empty column: the editor shows =SUM() and the caret waits
// between the parentheses, so the typed range goes inside.
TEST_F(KeyboardReachProcessTest, AltEqualsWithNothingToSumWaitsInsideSum) {
  ASSERT_TRUE(start());
  run_command(app(), "range.setValues",
              {{"range", "A1"}, {"values", Json::array({Json::array({4}), Json::array({6})})}});
  ASSERT_TRUE(x().click(cell_point("D5")));
  ASSERT_TRUE(x().key("alt+equal"));
  const Json editor =
      wait_ui([](const Json& a) { return !a["result"]["editor"].is_null(); })["result"]["editor"];
  ASSERT_FALSE(editor.is_null());
  wait_frame();
  const Json shown = inspect_ui()["editor"];
  ASSERT_TRUE(shown.is_object());
  EXPECT_EQ(shown.value("text", ""), "=SUM()");
  ASSERT_TRUE(x().type("A1:A2"));
  ASSERT_TRUE(x().key("Return"));
  const Json summed = wait_cell("D5", [](const Json& r) { return r["value"] == 10; });
  EXPECT_EQ(summed["value"], 10) << summed.dump();
  EXPECT_TRUE(inspect_ui()["message"].is_null()) << inspect_ui()["message"].dump();
}

// With the pen selected, the pointer over the cells is the drawn crosshair
// with a dot of the pen's colour at its centre.
TEST_F(KeyboardReachProcessTest, ThePenShowsItsCrosshair) {
  ASSERT_TRUE(start());
  const WindowPoint at = cell_point("E8");
  run_command(app(), "draw.pen", {{"on", true}});
  ASSERT_TRUE(x().move({at.x + 3, at.y + 2}));
  ASSERT_TRUE(x().move({at.x + 5, at.y + 3}));
  std::optional<painter::PixelImage> shot = settled_screenshot("pen-pointer.png");
  ASSERT_TRUE(shot);
  // The dot: the pen's blue (#1F5FC9) at the pointer; the crosshair's dark
  // grey arms a few pixels away from it.
  auto near_colour = [&](int x, int y, int r, int g, int b) {
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx) {
        const int px = x + dx, py = y + dy;
        if (px < 0 || py < 0 || size_t(px) >= shot->width() || size_t(py) >= shot->height()) continue;
        const painter::PaintColor c = shot->at(size_t(px), size_t(py));
        if (std::abs(c.r - r) < 40 && std::abs(c.g - g) < 40 && std::abs(c.b - b) < 40) return true;
      }
    return false;
  };
  const int px = at.x + 5, py = at.y + 3;
  EXPECT_TRUE(near_colour(px, py, 0x1F, 0x5F, 0xC9)) << "no pen-coloured dot at the pointer";
  size_t dark = 0;
  for (int d = 5; d <= 9; ++d) {
    const painter::PaintColor c = shot->at(size_t(px + d), size_t(py));
    dark += c.r < 110 && c.g < 110 && c.b < 110;
  }
  EXPECT_GE(dark, 3u) << "no crosshair arm right of the pointer";
}

// A scripted double click on D22 while C23 is active edits D22; ui.dialog
// without a name closes the open dialog.
TEST_F(KeyboardReachProcessTest, AScriptedDoubleClickEditsItsOwnCell) {
  ASSERT_TRUE(start());
  run_command(app(), "cell.set", {{"cell", "D22"}, {"input", "dee"}});
  run_command(app(), "cell.set", {{"cell", "C23"}, {"input", "cee"}});
  cell_point("C23");
  for (const char* method : {"ui.cell.click", "ui.click"}) {
    SCOPED_TRACE(method);
    run_command(app(), "selection.set", {{"cell", "C23"}});
    wait_document([](const Json& d) { return d["activeCell"] == "C23"; });
    Json params = {{"cell", "D22"}, {"count", 2}};
    if (std::string(method) == "ui.click") {
      const WindowPoint d22 = cell_point("D22");
      run_command(app(), "selection.set", {{"cell", "C23"}});
      wait_document([](const Json& d) { return d["activeCell"] == "C23"; });
      params = {{"x", d22.x}, {"y", d22.y}, {"count", 2}};
    }
    ASSERT_EQ(app().call(method, params)["ok"], true);
    const Json editor =
        wait_ui([](const Json& a) { return !a["result"]["editor"].is_null(); })["result"]["editor"];
    ASSERT_TRUE(editor.is_object()) << "the double click opened no editor";
    EXPECT_EQ(editor.value("cell", ""), "D22") << editor.dump();
    EXPECT_EQ(editor.value("text", ""), "dee") << editor.dump();
    ASSERT_TRUE(x().key("Escape"));
    wait_ui([](const Json& a) { return a["result"]["editor"].is_null(); });
  }
  // A call naming no dialog closes the open one.
  open_dialog({{"name", "zoom"}});
  const Json closed = app().call("ui.dialog", Json::object());
  EXPECT_EQ(closed["ok"], true) << closed.dump();
  EXPECT_EQ(closed["result"], Json({{"dialog", nullptr}})) << closed.dump();
  EXPECT_TRUE(dialog().is_null()) << "the open dialog stayed";
}

}  // namespace
}  // namespace tessary::testing
