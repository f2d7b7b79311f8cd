/*
 * Runs the cell.get command on engines built from small workbooks and checks the JSON it answers
 * with. A workbook is filled first and then moved into engine_with, so later changes, such as
 * setting the active cell, go through the engine's document. Formulas are put in without results,
 * and the values read back show that they have been calculated by the time the command answers.
 */
#include <gtest/gtest.h>

#include "cell_fixture.h"
#include "docjson/style_json.h"
#include "inspect_test_support.h"
#include "model/comments.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"

namespace engine {
namespace {

using nlohmann::json;
using namespace inspect_testing;
using testcells::at;
using testcells::format_style;
using testcells::formula_cell;
using testcells::number;
using testcells::put;

// Only the anchor A1 owns the formula. A3 holds the third number of the sequence and points back
// to A1, while its own formula is null and its input empty.
TEST(CellGet, SpillAnchorAndSpilledCells) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", formula_cell("SEQUENCE(5)"));
  Engine engine = engine_with(std::move(wb));
  json anchor = run_ok(engine, "cell.get", {{"cell", "A1"}});
  EXPECT_EQ(anchor["spill"], "A1:A5");
  EXPECT_EQ(anchor["spilledFrom"], nullptr);
  EXPECT_EQ(anchor["formula"], "=SEQUENCE(5)");
  EXPECT_EQ(anchor["input"], "=SEQUENCE(5)");

  json inside = run_ok(engine, "cell.get", {{"cell", "A3"}});
  EXPECT_EQ(inside["spill"], nullptr);
  EXPECT_EQ(inside["spilledFrom"], "A1");
  EXPECT_EQ(inside["formula"], nullptr);
  EXPECT_EQ(inside["input"], "");
  EXPECT_EQ(inside["type"], "number");
  EXPECT_EQ(inside["value"], 3.0);
  EXPECT_EQ(inside["text"], "3");
}

TEST(CellGet, AnswersEveryKey) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "B2", model::Cell{core::Value::error(core::CellError::Div0), nullptr, 0});
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  // B2 is inside this merge but isn't its top-left cell; the merge is reported all the same.
  sheet.merges.push_back(*core::parse_range_ref("A1:C3"));
  sheet.hyperlinks[at("B2")] = model::Hyperlink{"https://example.com", std::nullopt, true};
  sheet.comments[at("B2")] = model::Comment{"Ann", "Check", {}, false, false, false, {}};
  Engine engine = engine_with(std::move(wb));
  engine.documents[0].selection = selection_at(at("B2"));

  json r = run_ok(engine, "cell.get", json::object());  // the active cell
  EXPECT_EQ(r["cell"], "B2");
  // An error comes wrapped in an object, which keeps it apart from a text cell with the same
  // characters.
  EXPECT_EQ(r["value"], json::parse(R"({"error": "#DIV/0!"})"));
  EXPECT_EQ(r["type"], "error");
  EXPECT_EQ(r["text"], "#DIV/0!");
  EXPECT_EQ(r["input"], "#DIV/0!");
  EXPECT_EQ(r["merge"], "A1:C3");
  EXPECT_EQ(r["hyperlink"],
            json::parse(R"({"external": true, "target": "https://example.com", "tooltip": null})"));
  EXPECT_EQ(r["comment"]["author"], "Ann");
  EXPECT_EQ(r["comment"]["text"], "Check");
  // contains() is used because operator[] on this json would add the missing key.
  EXPECT_FALSE(r["comment"].contains("dates"));
  EXPECT_EQ(r["picture"], nullptr);
  // Nine keys are read above; the other four match spill, spilledFrom, formula and style, which
  // other tests here read.
  EXPECT_EQ(r.size(), 13u);
}

// The answer gives the length of the picture's data, not the data itself: {1, 2, 3, 4} becomes 4.
// A picture without data is still a picture, so B2 answers with 0 bytes rather than null.
TEST(CellGet, PictureInCell) {
  model::Workbook wb = model::new_workbook_model();
  auto picture =
      std::make_shared<const model::CellPicture>(model::CellPicture{{1, 2, 3, 4}, "image/png", "logo"});
  model::set_cell_picture(model::make_sheet_mut(wb.sheets[0]), 0, 0, picture);
  Engine engine = engine_with(std::move(wb));
  json r = run_ok(engine, "cell.get", {{"cell", "A1"}});
  EXPECT_EQ(r["type"], "picture");
  EXPECT_EQ(r["input"], "");
  EXPECT_EQ(r["picture"], json::parse(R"({"alt": "logo", "bytes": 4, "mime": "image/png"})"));

  model::Workbook empty_picture = model::new_workbook_model();
  model::set_cell_picture(
      model::make_sheet_mut(empty_picture.sheets[0]), 1, 1,
      std::make_shared<const model::CellPicture>(model::CellPicture{{}, "image/gif", ""}));
  Engine other = engine_with(std::move(empty_picture));
  EXPECT_EQ(run_ok(other, "cell.get", {{"cell", "B2"}})["picture"],
            json::parse(R"({"alt": "", "bytes": 0, "mime": "image/gif"})"));
}

// The first style found wins, in the order stored cell, row, column, default. B5 takes 0% because
// row 5 comes before column B. B7 falls through to 0.00, since its row entry has no style. B9 is
// stored with style 0, which counts as its own style, so column B's format doesn't show.
TEST(CellGet, EffectiveStyleOfEmptyPositions) {
  model::Workbook wb = model::new_workbook_model();
  const uint32_t col_style = format_style(wb, "0.00");
  const uint32_t row_style = format_style(wb, "0%");
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  sheet.cols.mut().entry(1).style = col_style;  // column B
  sheet.rows.mut().entry(4).style = row_style;  // row 5
  sheet.rows.mut().entry(6);                    // row 7: an entry without a style
  put(wb, 0, "B9", number(1));                  // stored with style 0
  // Copied by value, because the workbook and its style table are moved into the engine below.
  const model::Style col_fmt = model::style_at(*wb.styles, col_style);
  const model::Style row_fmt = model::style_at(*wb.styles, row_style);
  Engine engine = engine_with(std::move(wb));
  struct Case {
    const char* cell;
    const model::Style* style;
  };
  const model::Style plain = model::style_default();
  const Case cases[] = {
      {"B2", &col_fmt}, {"B5", &row_fmt}, {"C5", &row_fmt}, {"B7", &col_fmt}, {"B9", &plain}, {"C2", &plain},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run_ok(engine, "cell.get", {{"cell", c.cell}})["style"], docjson::style_to_json_value(*c.style))
        << c.cell;
  }
}

// The sheet can be part of the reference or a parameter of its own, and its name is matched
// without regard to case, as sheet2 shows.
TEST(CellGet, SheetOfTheCell) {
  model::Workbook wb = two_sheets();
  put(wb, 1, "B3", number(7));
  Engine engine = engine_with(std::move(wb));
  EXPECT_EQ(run_ok(engine, "cell.get", {{"cell", "Sheet2!B3"}})["value"], 7.0);
  EXPECT_EQ(run_ok(engine, "cell.get", {{"cell", "B3"}, {"sheet", "sheet2"}})["value"], 7.0);
  // Giving both is an error when they disagree; neither takes precedence.
  EXPECT_EQ(run_error(engine, "cell.get", {{"cell", "Sheet2!B3"}, {"sheet", "Sheet1"}}),
            "invalid parameters for `cell`: `Sheet2!B3` for `cell` names a "
            "sheet other than the one this "
            "command works on");
  EXPECT_EQ(run_error(engine, "cell.get", {{"cell", "B3:C4"}}),
            "invalid parameters for `cell`: invalid cell reference `B3:C4` for "
            "`cell`");
}

// On a protected sheet a formula whose cell is marked hidden shows neither
// as formula nor as input; its value and display text still show.
TEST(CellGet, HiddenFormulasStayHidden) {
  model::Workbook wb = model::new_workbook_model();
  model::Style hidden = model::style_default();
  hidden.protection.hidden = true;
  const uint32_t hidden_style = testcells::intern(wb, hidden);
  put(wb, 0, "A1", number(4));
  put(wb, 0, "B1", formula_cell("A1*2", hidden_style));
  put(wb, 0, "C1", formula_cell("A1+1"));
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  sheet.protection = model::SheetProtection{};
  // With show_formulas set, C1 displays its formula instead of a result. B1 is on the same sheet,
  // but its formula is hidden, so its text is the result, 4 * 2 = 8.
  sheet.show_formulas = true;
  Engine engine = engine_with(std::move(wb));

  json cell = run_ok(engine, "cell.get", {{"cell", "B1"}});
  EXPECT_EQ(cell["formula"], nullptr);
  EXPECT_EQ(cell["input"], "");
  EXPECT_EQ(cell["text"], "8");
  EXPECT_EQ(cell["value"], 8.0);
  json shown = run_ok(engine, "cell.get", {{"cell", "C1"}});
  EXPECT_EQ(shown["formula"], "=A1+1");
  EXPECT_EQ(shown["text"], "=A1+1");
}

// engine_new() opens no document, so the command is refused, with the reason after the colon.
TEST(CellGet, NeedsAnOpenDocument) {
  Engine empty = engine_new();
  EXPECT_EQ(run_error(empty, "cell.get", json::object()),
            "command `cell.get` is not available right now: no workbook open");
}

}  // namespace
}  // namespace engine
