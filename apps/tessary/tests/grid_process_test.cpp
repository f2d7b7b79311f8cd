// The grid through the real program: cells set over the control channel
// show in screenshots, and clicks, typed text and keys reach the cells.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

#include "desktop_process.h"
#include "display_test.h"

namespace tessary::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The tests start a DesktopProcess each, drive it with named calls over the control channel, and
// read the outcome back as JSON or as pixels of a PNG. Where input may still be on its way they
// poll for the expected state first and assert afterwards. Each test ends with a forced quit and
// an exit code of 0.
class GridProcessTest : public DisplayTest {};

// The program writes the PNG itself and the test then reads that file, so the path must be one
// both processes can reach. An answer without a true "ok" gives nullopt before the file is
// touched, so a picture left there earlier is not mistaken for a new one.
std::optional<painter::PixelImage> screenshot(DesktopProcess& app, const fs::path& path) {
  Json shot = app.call("ui.screenshot", {{"path", path.string()}});
  if (!shot.value("ok", false)) return std::nullopt;
  return read_png(path);
}

// The tolerance is inclusive and applies to each channel by itself: with the default 2, a grey of
// 0xE1 (225) counts from 223 to 227 in red, green and blue. Alpha is not compared.
size_t count_colour(const painter::PixelImage& img, uint8_t r, uint8_t g, uint8_t b, int tolerance = 2) {
  size_t n = 0;
  for (const painter::PaintColor& c : img.pixels)
    if (std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance)
      ++n;
  return n;
}

// The input is handed over as typed text, so "1234.5" becomes a number and "=6*7" a formula. The
// whole answer is returned, leaving it to the caller to check "ok".
Json set_cell(DesktopProcess& app, const std::string& cell, const std::string& input) {
  return app.call("command", {{"command", "cell.set"}, {"params", {{"cell", cell}, {"input", input}}}});
}

// Unlike set_cell this drops the envelope: callers read "value" and "formula" directly and do not
// see the "ok" flag.
Json cell_value(DesktopProcess& app, const std::string& cell) {
  return app.call("cell.get", {{"cell", cell}})["result"];
}

TEST_F(GridProcessTest, CellsShowWithGridlinesHeadersAndSelection) {
  DesktopProcess app(home_, display(), {"--control", "auto"});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  ASSERT_TRUE(set_cell(app, "A1", "Quarterly report").value("ok", false));
  ASSERT_TRUE(set_cell(app, "B2", "1234.5").value("ok", false));
  ASSERT_TRUE(set_cell(app, "C3", "=6*7").value("ok", false));
  // Nothing is set in row 5 to the right of A5; the text can spill only over empty cells.
  ASSERT_TRUE(
      set_cell(app, "A5", "A long text that spills over the empty cells to its right").value("ok", false));

  auto image = screenshot(app, home_.screenshot_path("grid-cells.png"));
  ASSERT_TRUE(image);
  // Gridlines, the header band, and the selection frame of A1 are on screen.
  EXPECT_GT(count_colour(*image, 0xE1, 0xE1, 0xE1), 1000u);
  EXPECT_GT(count_colour(*image, 0xF8, 0xF8, 0xF8), 1000u);
  // The frame is thin, hence the low floor of 40 pixels. The tolerance of 6 admits red 10 to 22,
  // green 118 to 130 and blue 59 to 71.
  EXPECT_GT(count_colour(*image, 0x10, 0x7C, 0x41, 6), 40u);
  EXPECT_EQ(app.call("app.quit", {{"force", true}})["ok"], true);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

TEST_F(GridProcessTest, ClickTypeAndEnterStoreTheEntry) {
  DesktopProcess app(home_, display(), {"--control", "auto"});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  ASSERT_TRUE(app.call("ui.screenshot").value("ok", false));  // the grid has been drawn once

  Json click = app.call("ui.cell.click", {{"cell", "B4"}});
  ASSERT_TRUE(click.value("ok", false)) << click.dump();
  // Two characters in one text event, then more in the following ones: none is lost.
  ASSERT_TRUE(app.call("ui.text", {{"text", "ab"}}).value("ok", false));
  // "ab" has already opened the entry in B4, so this event must add to it: starting a new entry
  // would leave just "c".
  ASSERT_TRUE(app.call("ui.text", {{"text", "c"}}).value("ok", false));
  ASSERT_TRUE(app.call("ui.key", {{"key", "Enter"}}).value("ok", false));
  poll_until(app, "cell.get", {{"cell", "B4"}}, [](const Json& a) { return a["result"]["value"] == "abc"; });
  EXPECT_EQ(cell_value(app, "B4")["value"], "abc");
  EXPECT_EQ(app.call("document.inspect")["result"]["activeCell"], "B5");

  // A formula pointed at with the mouse: =SUM( then a drag over B1:B3.
  set_cell(app, "B1", "1");
  // The three values differ so that a wrong range shows in the sum: B1:B2 would give 3 and B2:B3
  // would give 5, not 6.
  set_cell(app, "B2", "2");
  set_cell(app, "B3", "3");
  ASSERT_TRUE(app.call("ui.cell.click", {{"cell", "D2"}}).value("ok", false));
  ASSERT_TRUE(app.call("ui.text", {{"text", "=SUM("}}).value("ok", false));
  // The open parenthesis leaves the formula waiting for a reference, so the drag writes B1:B3 into
  // D2's text instead of ending the entry and selecting those cells.
  ASSERT_TRUE(app.call("ui.cell.drag", {{"from", "B1"}, {"to", "B3"}}).value("ok", false));
  ASSERT_TRUE(app.call("ui.text", {{"text", ")"}}).value("ok", false));
  Json ui = poll_until(app, "ui.inspect", Json::object(), [](const Json& a) {
    // The editor is tested for being an object first, because its text can only be looked up while
    // an editor is open.
    return a["result"]["editor"].is_object() && a["result"]["editor"]["text"] == "=SUM(B1:B3)";
  });
  EXPECT_EQ(ui["result"]["editor"]["text"], "=SUM(B1:B3)") << ui["result"]["editor"].dump();
  EXPECT_EQ(ui["result"]["editor"]["cell"], "D2");
  auto typed = screenshot(app, home_.screenshot_path("grid-editing.png"));
  ASSERT_TRUE(typed);
  ASSERT_TRUE(app.call("ui.key", {{"key", "Enter"}}).value("ok", false));
  poll_until(app, "cell.get", {{"cell", "D2"}},
             [](const Json& a) { return !a["result"]["formula"].is_null(); });
  // Formula and value are taken from one answer, so both describe the same state of D2.
  Json d2 = cell_value(app, "D2");
  EXPECT_EQ(d2["formula"], "=SUM(B1:B3)") << d2.dump();
  EXPECT_EQ(d2["value"], 6) << d2.dump();
  auto after = screenshot(app, home_.screenshot_path("grid-after-entry.png"));
  ASSERT_TRUE(after);
  EXPECT_EQ(app.call("app.quit", {{"force", true}})["ok"], true);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

// The order matters: the edit runs under the starting region, and the switch to de-DE stays in
// force for the rest of the test.
TEST_F(GridProcessTest, ScriptedEditsRegionAndPrintSettings) {
  // The print spooler is pointed at a port where nothing listens.
  DesktopProcess app(home_, display(), {"--control", "auto"}, {{"CUPS_SERVER", "127.0.0.1:1"}});
  ASSERT_TRUE(app.connect()) << app.stderr_text();

  // The cell editor driven directly: begin, replace the text, commit down.
  ASSERT_TRUE(app.call("ui.edit.begin", {{"text", "=2*"}}).value("ok", false));
  // This replaces the whole text rather than adding to it; appending would give "=2*=2*21".
  ASSERT_TRUE(app.call("ui.edit.text", {{"text", "=2*21"}}).value("ok", false));
  Json editing = app.call("ui.inspect")["result"];
  EXPECT_EQ(editing["editor"]["text"], "=2*21");
  EXPECT_EQ(editing["editor"]["cell"], "A1");
  EXPECT_EQ(editing["mode"], "Enter");
  ASSERT_TRUE(screenshot(app, home_.screenshot_path("scripted-edit.png")));
  EXPECT_TRUE(app.call("ui.edit.commit").value("ok", false));
  // Read without polling, so the commit has to be applied by the time it is answered.
  EXPECT_EQ(cell_value(app, "A1")["value"], 42);
  EXPECT_EQ(app.call("document.inspect")["result"]["activeCell"], "A2");
  // The commit closed the editor, and setting text does not open a new one.
  EXPECT_EQ(app.call("ui.edit.text", {{"text", "x"}})["error"], "not editing");

  // Regional settings change at once and are answered in full.
  Json region = app.call("command", {{"command", "app.region.set"}, {"params", {{"region", "de-DE"}}}});
  ASSERT_TRUE(region.value("ok", false)) << region.dump();
  // Only the region was named in the request; the separators that follow from it come back in the
  // same answer.
  EXPECT_EQ(region["result"]["decimal"], ",");
  EXPECT_EQ(region["result"]["list"], ";");
  Json bad = app.call("command", {{"command", "app.region.set"}, {"params", {{"decimal", "7"}}}});
  EXPECT_EQ(bad["error"], "`decimal` must be one character that is not a digit");

  // Without a reachable spooler a refresh ends in "discoveryFailed", never "ready",
  // and a submission is refused.
  Json settings = app.call("command", {{"command", "ui.printSettings"}});
  ASSERT_TRUE(settings.value("ok", false)) << settings.dump();
  EXPECT_EQ(settings["result"]["copies"], 1);
  EXPECT_EQ(settings["result"]["duplex"], "printerDefault");
  EXPECT_EQ(settings["result"]["ready"], false);
  ASSERT_TRUE(app.call("command", {{"command", "ui.printSettings"}, {"params", {{"refresh", true}}}})
                  .value("ok", false));
  // The polled request leaves out "refresh", so it reads the state of the refresh already started
  // and does not ask for another.
  Json found = poll_until(app, "command", {{"command", "ui.printSettings"}},
                          [](const Json& a) { return a["result"]["status"] == "discoveryFailed"; });
  EXPECT_EQ(found["result"]["status"], "discoveryFailed");
  EXPECT_EQ(found["result"]["printers"], Json::array());
  EXPECT_EQ(found["result"]["ready"], false);
  Json refused = app.call("command", {{"command", "ui.printSubmit"}});
  // The default is true here, the reverse of the other checks, so an answer with no "ok" at all
  // fails the test too.
  EXPECT_FALSE(refused.value("ok", true)) << refused.dump();
  // 1000 is the first value above the allowed range.
  Json copies = app.call("command", {{"command", "ui.printSettings"}, {"params", {{"copies", 1000}}}});
  EXPECT_EQ(copies["error"], "copies must be an integer from 1 to 999");

  EXPECT_EQ(app.call("app.quit", {{"force", true}})["ok"], true);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

// Ink and pictures through the real program: a pen drag leaves a stroke on
// screen and in the workbook, the eraser takes it off, and dragging a picture
// moves it with one undo step.
TEST_F(GridProcessTest, PenEraserAndAPictureDrag) {
  DesktopProcess app(home_, display(), {"--control", "auto"});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  ASSERT_TRUE(app.call("ui.screenshot").value("ok", false));  // the grid has been drawn once
  // The position comes from the answer to a click, so every call also clicks the cell. Both ends
  // are therefore taken before the pen is turned on.
  auto centre = [&](const char* cell) {
    Json at = app.call("ui.cell.click", {{"cell", cell}})["result"];
    return std::make_pair(at["x"].get<double>(), at["y"].get<double>());
  };
  const auto [x0, y0] = centre("E10");
  const auto [x1, y1] = centre("J18");
  ASSERT_TRUE(app.call("command", {{"command", "draw.pen"}, {"params", {{"color", "#C00000"}, {"width", 4}}}})
                  .value("ok", false));
  ASSERT_TRUE(app.call("ui.drag", {{"x", x0}, {"y", y0}, {"toX", x1}, {"toY", y1}, {"steps", 10}}).value("ok", false));
  poll_until(app, "document.inspect", Json::object(),
             [](const Json& a) { return !a["result"]["undo"].empty() && a["result"]["undo"][0] == "Ink Stroke"; });
  // The same tool is chosen before both screenshots, so the ribbon looks alike in them and the
  // stroke makes the difference.
  ASSERT_TRUE(app.call("command", {{"command", "draw.lasso"}}).value("ok", false));
  auto inked = screenshot(app, home_.screenshot_path("grid-ink.png"));
  ASSERT_TRUE(inked);
  // The ribbon's font colour bar is red too: the stroke is what comes and goes.
  const size_t red_inked = count_colour(*inked, 0xC0, 0x00, 0x00, 8);

  // The stroke runs straight between the two cell centres, so this midpoint lies on it. The
  // eraser's path, 6 pixels across and 60 down, is centred there and crosses the stroke.
  const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
  ASSERT_TRUE(app.call("command", {{"command", "draw.eraser"}}).value("ok", false));
  ASSERT_TRUE(
      app.call("ui.drag", {{"x", mx - 3}, {"y", my - 30}, {"toX", mx + 3}, {"toY", my + 30}, {"steps", 10}}).value("ok", false));
  // The list already holds "Ink Stroke", so its first entry can be read without the check for an
  // empty list.
  poll_until(app, "document.inspect", Json::object(),
             [](const Json& a) { return a["result"]["undo"][0] == "Delete Object"; });
  ASSERT_TRUE(app.call("command", {{"command", "draw.lasso"}}).value("ok", false));
  auto erased = screenshot(app, home_.screenshot_path("grid-erased.png"));
  ASSERT_TRUE(erased);
  // The ribbon's red is in both counts and cancels out, leaving more than 200 pixels for the
  // stroke. Adding to the smaller side avoids subtracting unsigned counts, which would wrap if the
  // second were larger.
  EXPECT_GT(red_inked, count_colour(*erased, 0xC0, 0x00, 0x00, 8) + 200);

  const fs::path file =
      fs::path(VARNELL_SOURCE_DIR) / ".." / "shared" / "corpus" / "calamine" / "pictures_in_cell_and_over_cell.xlsx";
  // Where the workbook is not on disk the picture half is skipped and the test rests on the ink
  // alone.
  if (fs::exists(file)) {
    ASSERT_TRUE(app.call("app.open", {{"path", file.string()}}).value("ok", false));
    ASSERT_TRUE(app.call("ui.screenshot").value("ok", false));
    const auto [px, py] = centre("E9");  // over the floating picture: it is selected, not the cell
    EXPECT_EQ(app.call("document.inspect")["result"]["activeCell"], "A1");
    ASSERT_TRUE(app.call("ui.drag", {{"x", px}, {"y", py}, {"toX", px + 200}, {"toY", py + 80}, {"steps", 8}})
                    .value("ok", false));
    Json moved = poll_until(app, "document.inspect", Json::object(),
                            [](const Json& a) { return !a["result"]["undo"].empty(); });
    // The opened workbook starts with an empty undo list, so the whole list can be compared: an
    // entry per step of the drag would give up to eight.
    EXPECT_EQ(moved["result"]["undo"], Json::array({"Move Object"})) << "one step for the whole drag";
    ASSERT_TRUE(screenshot(app, home_.screenshot_path("grid-picture-moved.png")));
  }
  EXPECT_EQ(app.call("app.quit", {{"force", true}})["ok"], true);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

}  // namespace
}  // namespace tessary::testing
