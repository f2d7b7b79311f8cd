// cell.set, range.setValues, range.fill and edit.beginEdit run as commands.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cell_fixture.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/protection.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "sheet_fixture.h"

using namespace testcells;
using nlohmann::json;

namespace {

engine::Engine blank() { return engine::testing_support::engine_with_blank(); }

using sheetfix::book;

// Goes from the cell to its style index and from there to the workbook's style table; a cell of a
// blank book that was never formatted reads "General".
std::string num_fmt_at(engine::Engine& engine, std::string_view a1, size_t sheet = 0) {
  const model::Workbook& wb = book(engine);
  const core::CellRef c = at(a1);
  return model::style_at(*wb.styles, model::cell_style_index(*wb.sheets[sheet], c.row, c.col)).num_fmt.str();
}

// Gives the stored value as text, without its number format: 12% typed into a cell reads "0.12",
// and an empty cell reads "".
std::string shown(engine::Engine& engine, std::string_view a1, size_t sheet = 0) {
  const core::CellRef c = at(a1);
  return core::value_literal_text(model::cell_value(*book(engine).sheets[sheet], c.row, c.col));
}

std::string error_of(const engine::CommandResult& r) {
  return r.ok() ? "(ok)" : engine::engine_error_display(r.error());
}

}  // namespace

TEST(CellSetCommand, TypedInputBecomesFormulasValuesAndFormats) {
  struct Case {
    json input;
    const char* formula;  // "" for a constant
    const char* value;    // the result's value text
    const char* num_fmt;
  };
  // Missing closing parentheses are added, so "=SUM((1+2" is stored as SUM((1+2)) and gives 3. A
  // leading minus or plus starts a formula when a reference or function follows, while "-5" is a
  // number and "--5" and "-" stay text. "12%" stores 0.12 and brings the format 0% with it, and
  // the apostrophe of "'=1" is dropped, leaving the text "=1".
  const Case cases[] = {
      {"=SUM(1,2", "SUM(1,2)", "3", "General"},
      {"=SUM((1+2", "SUM((1+2))", "3", "General"},
      {"-A1", "-A1", "", "General"},
      {"+SUM(B1:B3)", "+SUM(B1:B3)", "0", "General"},
      {"-5", "", "-5", "General"},
      {"--5", "", "--5", "General"},
      {"-", "", "-", "General"},
      {"=now()", "NOW()", "", "m/d/yyyy h:mm"},
      {"=TIME(1,2,3)", "TIME(1,2,3)", "", "h:mm AM/PM"},
      {"=DATEVALUE(\"1/2/2020\")", "DATEVALUE(\"1/2/2020\")", "", "General"},
      {"12%", "", "0.12", "0%"},
      {"'=1", "", "=1", "General"},
      {2.5, "", "2.5", "General"},
      {true, "", "TRUE", "General"},
  };
  // Each input gets a new engine, because a format taken on by C3 in one case would otherwise
  // still be there in the next.
  for (const Case& c : cases) {
    engine::Engine engine = blank();
    auto r = engine::engine_execute(engine, "cell.set", json{{"cell", "C3"}, {"input", c.input}});
    ASSERT_TRUE(r.ok()) << c.input << ": " << error_of(r);
    EXPECT_EQ(formula_text(book(engine), 0, "C3"), c.formula) << c.input;
    EXPECT_EQ(num_fmt_at(engine, "C3"), c.num_fmt) << c.input;
    EXPECT_EQ(r.value()["cell"], "C3");
    // An empty expected value means the result is not compared, as for NOW(), whose value changes
    // from run to run; the formula and the format are still checked.
    if (*c.value) {
      EXPECT_EQ(r.value()["value"], c.value) << c.input;
    }
  }
}

TEST(CellSetCommand, Refusals) {
  struct Case {
    json params;
    const char* error;
  };
  const Case cases[] = {
      {json{{"cell", "A1"}, {"input", "=ROUND(1)"}},
       "ROUND has too few arguments. Use ROUND(number, num_digits)"},
      {json{{"cell", "A1"}, {"input", "=ROUND(1,2,3)"}},
       "ROUND has too many arguments. Use ROUND(number, num_digits)"},
      {json{{"cell", "A1"}, {"input", "=(((((((((1"}}, "There's a problem with this formula: "},
      {json{{"cell", "A1"}}, "invalid parameters for `cell.set`: missing `input` (or `value`)"},
      {json{{"cell", "nowhere"}, {"input", "1"}}, "invalid parameters for `cell`: invalid cell reference"},
      {json{{"cell", "A1"}, {"sheet", "Nope"}, {"input", "1"}},
       "invalid parameters for `sheet`: no sheet named"},
  };
  for (const Case& c : cases) {
    engine::Engine engine = blank();
    // The pointer is compared after the refusal, so even publishing an equal copy of the workbook
    // would fail the test.
    const engine::WorkbookPtr before = engine.documents[0].workbook;
    auto r = engine::engine_execute(engine, "cell.set", c.params);
    ASSERT_FALSE(r.ok()) << c.params;
    // rfind with position 0 can match only at the start of the text, so each expected error is a
    // prefix. This lets the table give "There's a problem with this formula: " without the detail
    // that follows it.
    EXPECT_EQ(error_of(r).rfind(c.error, 0), 0u) << error_of(r);
    EXPECT_EQ(engine.documents[0].workbook, before);
    EXPECT_TRUE(engine.documents[0].undo.empty());
  }
}

TEST(CellSetCommand, InputWinsOverValueAndFormatNeedsAText) {
  engine::Engine engine = blank();
  ASSERT_TRUE(engine::engine_execute(engine, "cell.set", json{{"cell", "A1"}, {"value", 42}}).ok());
  EXPECT_EQ(shown(engine, "A1"), "42");
  ASSERT_TRUE(
      engine::engine_execute(engine, "cell.set", json{{"cell", "A1"}, {"input", "7"}, {"value", 42}}).ok());
  EXPECT_EQ(shown(engine, "A1"), "7");
  EXPECT_EQ(engine::testing_support::error_text(engine::engine_execute(
                engine, "cell.set", json{{"cell", "A2"}, {"input", "5"}, {"format", 5}})),
            "invalid parameters for `cell.set`: `format` must be a text");
  // The refused command must not have left a format on A2 either.
  EXPECT_EQ(num_fmt_at(engine, "A2"), "General");
  ASSERT_TRUE(
      engine::engine_execute(engine, "cell.set", json{{"cell", "A3"}, {"input", "5"}, {"format", "0.000"}})
          .ok());
  EXPECT_EQ(num_fmt_at(engine, "A3"), "0.000");
  // null removes an unformatted cell.
  ASSERT_TRUE(engine::engine_execute(engine, "cell.set", json{{"cell", "A1"}, {"input", nullptr}}).ok());
  // The cell is gone from the store, not merely holding an empty value.
  EXPECT_FALSE(get(book(engine), 0, "A1"));
  // Without `cell` the active cell takes the input.
  engine.documents[0].selection = engine::selection_at(at("D4"));
  // A formula that evaluates to an error is still a successful entry: the command returns ok and
  // reports #DIV/0! as the value. The result also names D4, which shows the caller where the input
  // went.
  auto r = engine::engine_execute(engine, "cell.set", json{{"input", "=1/0"}});
  ASSERT_TRUE(r.ok());
  // The parentheses around the JSON keep the macro from splitting its argument at the commas
  // inside the braces.
  EXPECT_EQ(r.value(), (json{{"cell", "D4"}, {"value", "#DIV/0!"}}));
}

TEST(CellSetCommand, LockedCellOfAProtectedSheetIsRefusedBeforeTheEdit) {
  engine::Engine engine = blank();
  // Protection is set on a copy that is put in place directly, without a command, and wb stays at
  // hand to check that the same object is still published after the refusal.
  auto wb = std::make_shared<model::Workbook>(book(engine));
  model::make_sheet_mut(wb->sheets[0]).protection = model::SheetProtection{};
  engine.documents[0].workbook = wb;
  auto r = engine::engine_execute(engine, "cell.set", json{{"cell", "A1"}, {"input", "1"}});
  EXPECT_EQ(error_of(r), "The cell or chart you're trying to change is on a protected sheet.");
  EXPECT_EQ(engine.documents[0].workbook, wb);
}

TEST(SetValuesCommand, RowsFromTheStartCell) {
  struct Case {
    json params;
    uint64_t cells;
    std::vector<std::pair<const char*, const char*>> expect;  // cell, shown value ("" empty)
  };
  // Only the first cell of the range counts: three values given for B2:C3 run on to D2 and leave
  // B3 empty. An item that is not an array is a row of one, so [1, "x", null] goes down A1:A3, and
  // its null is counted among the 3 cells. An empty row writes and counts nothing but still takes
  // up its row, so [[], [5]] puts 5 in A2, and one below the last row of the sheet is accepted.
  const Case cases[] = {
      {json{{"range", "B2:C3"}, {"values", {{1, 2, 3}}}},
       3,
       {{"B2", "1"}, {"C2", "2"}, {"D2", "3"}, {"B3", ""}}},
      {json{{"range", "A1"}, {"values", {1, "x", nullptr}}}, 3, {{"A1", "1"}, {"A2", "x"}, {"A3", ""}}},
      {json{{"range", "A1"}, {"values", {json::array(), {5}}}}, 1, {{"A1", ""}, {"A2", "5"}}},
      {json{{"range", "A1"}, {"values", {{"=1+2", true, -0.0}}}},
       3,
       {{"A1", "3"}, {"B1", "TRUE"}, {"C1", "0"}}},
      {json{{"range", "A1048576"}, {"values", {{1}, json::array()}}}, 1, {{"A1048576", "1"}}},
      {json{{"range", "XFC1"}, {"values", {{1, 2}}}}, 2, {{"XFC1", "1"}, {"XFD1", "2"}}},
      {json{{"values", {{"12%"}}}}, 1, {{"A1", "0.12"}}},
      {json{{"values", {json::array()}}}, 0, {}},
  };
  for (const Case& c : cases) {
    engine::Engine engine = blank();
    auto r = engine::engine_execute(engine, "range.setValues", c.params);
    ASSERT_TRUE(r.ok()) << c.params << ": " << error_of(r);
    EXPECT_EQ(r.value(), (json{{"cells", c.cells}})) << c.params;
    for (const auto& [cell, value] : c.expect)
      EXPECT_EQ(shown(engine, cell), value) << c.params << " " << cell;
  }
}

// Values that do not all fit are refused whole, naming where they would fall.
TEST(SetValuesCommand, ValuesPastTheSheetsEdgeWriteNothing) {
  struct Case {
    json params;
    const char* error;
  };
  // In the first case the 3 by 3 block starts at XFC1048575, so only columns XFC and XFD of rows
  // 1048575 and 1048576 fit. That is 4 of the 9 values; the 5 others are two in column XFE beside
  // them and three in row 1048577, which is why two ranges are named. In the last case the empty
  // row falls on row 1048576, and the null and "x" after it are both counted as lying past the
  // edge.
  const Case cases[] = {
      {json{{"range", "XFC1048575"}, {"values", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}}},
       "5 values lie past the sheet's last cell XFD1048576, at XFE1048575:XFE1048576 and "
       "XFC1048577:XFE1048577; nothing was written"},
      {json{{"range", "A1048576"}, {"values", {{1}, {2}}}},
       "1 value lies past the sheet's last cell XFD1048576, at A1048577; nothing was written"},
      {json{{"range", "XFC1"}, {"values", {{1, 2, 3, 4}}}},
       "2 values lie past the sheet's last cell XFD1048576, at XFE1:XFF1; nothing was written"},
      {json{{"range", "A1048575"}, {"values", {1, json::array(), nullptr, "x"}}},
       "2 values lie past the sheet's last cell XFD1048576, at A1048577:A1048578; nothing was written"},
  };
  for (const Case& c : cases) {
    engine::Engine engine = blank();
    const engine::WorkbookPtr before = engine.documents[0].workbook;
    auto r = engine::engine_execute(engine, "range.setValues", c.params);
    EXPECT_EQ(error_of(r), std::string("invalid parameters for `range.setValues`: ") + c.error) << c.params;
    EXPECT_EQ(engine.documents[0].workbook, before) << c.params;
    EXPECT_TRUE(engine.documents[0].undo.empty()) << c.params;
  }
}

TEST(SetValuesCommand, NumbersSkipInputParsing) {
  engine::Engine engine = blank();
  auto wb = std::make_shared<model::Workbook>(book(engine));
  // The style is added to this copy's own table, so the index is used only for cells of the same
  // workbook.
  const uint32_t text_style = format_style(*wb, "@");
  put(*wb, 0, "A1", model::Cell{core::Value(), nullptr, text_style});
  put(*wb, 0, "B1", model::Cell{core::Value(), nullptr, text_style});
  engine.documents[0].workbook = wb;
  ASSERT_TRUE(engine::engine_execute(engine, "range.setValues", json{{"values", {{12, "12"}}}}).ok());
  // Both cells are formatted as text. The JSON number 12 stays a number all the same, while the
  // text "12" goes through input parsing, where the text format keeps it a text.
  EXPECT_TRUE(get(book(engine), 0, "A1").value().is_number());
  EXPECT_TRUE(get(book(engine), 0, "B1").value().is_text());
  EXPECT_EQ(num_fmt_at(engine, "A1"), "@");
}

TEST(SetValuesCommand, OneBadFormulaWritesNothing) {
  engine::Engine engine = blank();
  const engine::WorkbookPtr before = engine.documents[0].workbook;
  // The bad formula stands in the second row, so the valid 1 and 2 before it must not be written
  // either.
  auto r = engine::engine_execute(engine, "range.setValues", json{{"values", {{1, 2}, {"=ROUND(1)", 4}}}});
  EXPECT_EQ(error_of(r), "ROUND has too few arguments. Use ROUND(number, num_digits)");
  EXPECT_EQ(engine.documents[0].workbook, before);

  // Values that no cell holds are refused whole and the refusal names them
  // (values past the sheet's edge: ValuesPastTheSheetsEdgeWriteNothing).
  const std::pair<json, std::string> refused[] = {
      {json{{"values", "1"}}, "`values` must be an array"},
      {json{{"values", 7}}, "`values` must be an array"},
      {json::parse(R"({"values": [[1, {"a": 1}]]})"),
       "`values` row 1 item 2 is an object: a cell takes a number, a text, true/false or null"},
      {json{{"values", {{1}, {{1, 2}}}}},
       "`values` row 2 item 1 is an array: a cell takes a number, a text, "
       "true/false or null"},
  };
  // One engine serves all these refusals, since each must leave the workbook that the next one
  // starts from. Rows and items are counted from 1 in the messages: in [[1, {"a": 1}]] the object
  // is row 1 item 2.
  for (const auto& [params, message] : refused) {
    EXPECT_EQ(error_of(engine::engine_execute(engine, "range.setValues", params)),
              "invalid parameters for `range.setValues`: " + message)
        << params;
    EXPECT_EQ(engine.documents[0].workbook, before) << params;
  }
  json rows = json::array();
  // The sheet has 1,048,576 rows, so this is one too many. The rows are all null, yet the request
  // is refused for its row count, with a message other than the one for values past the edge.
  for (int i = 0; i < 1'048'577; ++i) rows.push_back(nullptr);
  EXPECT_EQ(error_of(engine::engine_execute(engine, "range.setValues", json{{"values", rows}})),
            "invalid parameters for `range.setValues`: too many rows");
}

TEST(RangeFillCommand, RelativeFormulasFollowEachCell) {
  engine::Engine engine = blank();
  engine.documents[0].selection = engine::selection_at(at("B1"));
  ASSERT_TRUE(
      engine::engine_execute(engine, "range.fill", json{{"range", "B1:B3"}, {"input", "=A1*2"}}).ok());
  // The input is written as seen from B1, the first cell of the range, so two rows further down A1
  // has become A3.
  EXPECT_EQ(formula_text(book(engine), 0, "B3"), "A3*2");
  // A fill without input clears the range, and the cells are removed from the store.
  ASSERT_TRUE(engine::engine_execute(engine, "range.fill", json{{"range", "B1:B3"}}).ok());
  EXPECT_FALSE(get(book(engine), 0, "B2"));
  // Two columns of 1,000,001 rows make 2,000,002 cells. The range lies within the sheet, so it is
  // the size alone that is refused.
  EXPECT_EQ(
      error_of(engine::engine_execute(engine, "range.fill", json{{"range", "A1:B1000001"}, {"input", "1"}})),
      "invalid parameters for `range.fill`: range too large");
}

TEST(BeginEditCommand, QueuesTheEditorAndChangesNothing) {
  engine::Engine engine = blank();
  const engine::WorkbookPtr before = engine.documents[0].workbook;
  ASSERT_TRUE(engine::engine_execute(engine, "edit.beginEdit", json::object()).ok());
  // The command opens no editor itself: it leaves one effect in the engine's queue, with no text
  // to start from. It is journalled although it adds no undo entry.
  ASSERT_EQ(engine.ui_effects.size(), 1u);
  EXPECT_EQ(engine.ui_effects[0].kind, engine::UiEffect::Kind::BeginEdit);
  EXPECT_TRUE(engine.ui_effects[0].text.empty());
  EXPECT_EQ(engine.documents[0].workbook, before);
  EXPECT_TRUE(engine.documents[0].undo.empty());
  EXPECT_EQ(engine.journal.size(), 1u);
}
