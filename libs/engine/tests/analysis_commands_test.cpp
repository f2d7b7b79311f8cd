// The Data Analysis command: tool choice, placement of the report, refusals
// that keep existing data, and the one undo step.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/style_table.h"
#include "model/tests/cell_builders.h"

using namespace testcells;
using engine::testing_support::engine_with;
using engine::testing_support::first_book;
using engine::testing_support::input_text_at;
using engine::testing_support::result_or_error;
using engine::testing_support::run_ok;
using nlohmann::json;

namespace {

constexpr const char* kToolPakId = "data.analysisToolPak";

// Column A: 1..5; column B: 2, 4, 6, 8, 11.
model::Workbook analysis_book() {
  // The last value of column B is 11 and not 10, so the two columns are closely but not perfectly
  // related.
  model::Workbook wb = model::new_workbook_model();
  const double b[] = {2, 4, 6, 8, 11};
  for (int i = 0; i < 5; ++i) {
    put(wb, 0, "A" + std::to_string(i + 1), number(i + 1));
    put(wb, 0, "B" + std::to_string(i + 1), number(b[i]));
  }
  return wb;
}

// Gives the error text, or null when the command succeeded, so comparing with a message also fails
// if the command went through.
json analysis_error(engine::Engine& engine, json params) {
  json r = result_or_error(engine, kToolPakId, std::move(params));
  return r.contains("error") ? r["error"] : json();
}

}  // namespace

// An empty object, a blank tool name and parameters that are not an object all count as no tool
// chosen. Each must return the list and open the dialog without touching the workbook.
TEST(AnalysisToolPakCommand, WithoutToolListsTheToolsAndOpensTheDialog) {
  engine::Engine engine = engine_with(analysis_book());
  const auto before = engine.documents[0].workbook;
  for (json params : {json::object(), json{{"tool", "  "}}, json::array()}) {
    // The engine is reused for all three inputs, so earlier effects must go before the count of
    // one below means anything.
    engine.ui_effects.clear();
    json r = run_ok(engine, kToolPakId, params);
    ASSERT_EQ(r["tools"].size(), 13u);
    EXPECT_EQ(r["tools"][0], (json{{"id", "anovaSingle"}, {"label", "Anova: Single Factor"}}));
    EXPECT_EQ(r["tools"][12]["id"], "tTestUnequal");
    ASSERT_EQ(engine.ui_effects.size(), 1u);
    EXPECT_EQ(engine.ui_effects[0].dialog, "analysisToolPak");
  }
  EXPECT_EQ(engine.documents[0].workbook, before);
}

// The display label, the id in capitals and a hyphenated form all lead to the same tool, and the
// result reports its id, "descriptive". The report takes 15 rows and 2 columns from D2, hence
// D2:E16, and the mean of 1 to 5 is 3.
TEST(AnalysisToolPakCommand, ToolNamesAndTheResult) {
  for (const char* name : {"Descriptive Statistics", "DESCRIPTIVE", "descriptive-statistics"}) {
    engine::Engine engine = engine_with(analysis_book());
    json r = run_ok(engine, kToolPakId, {{"tool", name}, {"range", "A1:A5"}, {"output", "D2"}});
    EXPECT_EQ(
        r,
        (json{{"tool", "descriptive"}, {"sheet", "Sheet1"}, {"range", "D2:E16"}, {"rows", 15}, {"cols", 2}}))
        << name;
    EXPECT_EQ(input_text_at(engine, 0, "D2"), "Column1");
    EXPECT_EQ(input_text_at(engine, 0, "D4"), "Mean");
    EXPECT_EQ(input_text_at(engine, 0, "E4"), "3");
  }
  engine::Engine engine = engine_with(analysis_book());
  // The name is trimmed before it is looked up and quoted. The start of a label is not enough:
  // "anova" does not select "Anova: Single Factor".
  EXPECT_EQ(analysis_error(engine, {{"tool", " anova "}}),
            "invalid parameters for `data.analysisToolPak`: unknown tool `anova`");
}

// Without an output the report goes to a new sheet. Two input columns give a 3 by 3 block, one row
// and one column of labels around a 2 by 2 matrix, hence A1:C3.
TEST(AnalysisToolPakCommand, NewSheetGoesLastAndBecomesActive) {
  engine::Engine engine = engine_with(analysis_book());
  json r = run_ok(engine, kToolPakId, {{"tool", "correlation"}, {"range", "A1:B5"}});
  EXPECT_EQ(r["sheet"], "Sheet2");
  EXPECT_EQ(r["range"], "A1:C3");
  const model::Workbook& wb = first_book(engine);
  ASSERT_EQ(wb.sheets.size(), 2u);
  EXPECT_EQ(wb.active_sheet, 1u);
  EXPECT_EQ(input_text_at(engine, 1, "B1"), "Column 1");
  // C3 is on the diagonal, where a column is correlated with itself.
  EXPECT_EQ(input_text_at(engine, 1, "C3"), "1");
  // An undo takes the whole report away in one step.
  EXPECT_EQ(engine.documents[0].undo.back().label, "Data Analysis");
  // Adding the sheet and filling it must be one step, so a single undo leaves one sheet again.
  run_ok(engine, "edit.undo", json::object());
  EXPECT_EQ(first_book(engine).sheets.size(), 1u);

  // After the undo the first sheet is active again, so the range needs no prefix. The blanks
  // around the new sheet's name are trimmed.
  run_ok(engine, kToolPakId, {{"tool", "covariance"}, {"range", "A1:B5"}, {"newSheet", " Cov "}});
  EXPECT_EQ(first_book(engine).sheets.back()->name, "Cov");
  // The expected message is taken from the model's own check, so the test does not depend on its
  // wording. "cov" clashes with "Cov" because sheet names are compared without regard to letter
  // case.
  const std::optional<std::string> refused =
      model::validate_sheet_name(first_book(engine), "cov", std::nullopt);
  ASSERT_TRUE(refused);
  // The new sheet is active now, so the input names its sheet.
  EXPECT_EQ(analysis_error(engine, {{"tool", "covariance"}, {"range", "Sheet1!A1:B5"}, {"newSheet", "cov"}}),
            *refused);
  EXPECT_EQ(first_book(engine).sheets.size(), 2u);
}

// A blank output is an error only when the caller asked for a range; otherwise it means a new
// sheet. An explicit choice of a new sheet wins over an output that is given. From the second
// report on, the inputs name Sheet1 because each new sheet becomes the active one.
TEST(AnalysisToolPakCommand, OutputChoice) {
  engine::Engine engine = engine_with(analysis_book());
  EXPECT_EQ(
      analysis_error(engine,
                     {{"tool", "correlation"}, {"range", "A1:B5"}, {"outputTo", "Range"}, {"output", "  "}}),
      "invalid parameters for `data.analysisToolPak`: missing `output` (the output range)");
  json blank = run_ok(engine, kToolPakId, {{"tool", "correlation"}, {"range", "A1:B5"}, {"output", "  "}});
  EXPECT_EQ(blank["sheet"], "Sheet2");
  json forced = run_ok(engine, kToolPakId,
                       {{"tool", "correlation"},
                        {"range", "Sheet1!A1:B5"},
                        {"output", "Sheet1!H1"},
                        {"outputTo", "newSheet"}});
  EXPECT_EQ(forced["sheet"], "Sheet3");
  // Only the top left cell of the output counts: the report is 3 by 3, so E5:Z100 becomes E5:G7.
  // That lies clear of the earlier report in A1:C3 of the same sheet, so no overwrite is needed.
  json there = run_ok(engine, kToolPakId,
                      {{"tool", "correlation"}, {"range", "Sheet1!A1:B5"}, {"output", "Sheet2!E5:Z100"}});
  EXPECT_EQ(there["sheet"], "Sheet2");
  EXPECT_EQ(there["range"], "E5:G7");
  EXPECT_EQ(input_text_at(engine, 1, "F5"), "Column 1");
}

TEST(AnalysisToolPakCommand, OccupiedOutputIsRefusedUnlessOverwritten) {
  model::Workbook wb = analysis_book();
  put(wb, 0, "E3", text("keep"));
  put(wb, 0, "F1", number(9));  // inside the rectangle but in a gap of the report
  engine::Engine engine = engine_with(std::move(wb));
  const auto before = engine.documents[0].workbook;
  const size_t undo_steps = engine.documents[0].undo.size();
  const json params = {{"tool", "correlation"}, {"range", "A1:B5"}, {"output", "E1"}};
  EXPECT_EQ(analysis_error(engine, params),
            "The output range E1:G3 already holds data; pass overwrite: true to replace it.");
  // The text alone is not enough for a caller to react to, so the kind of the refusal is checked
  // too. Neither refused run may publish a workbook or add an undo step.
  engine::CommandResult refused = engine::engine_execute(engine, kToolPakId, params);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, engine::EngineErrorKind::OutputOccupied) << "the dialog asks to overwrite by this kind";
  EXPECT_EQ(engine.documents[0].workbook, before);
  EXPECT_EQ(engine.documents[0].undo.size(), undo_steps);

  // The same request with only the flag added must now replace both old values, E3 with a row
  // label and F1 with a column label.
  json over = params;
  over["overwrite"] = true;
  run_ok(engine, kToolPakId, over);
  EXPECT_EQ(input_text_at(engine, 0, "F1"), "Column 1");
  EXPECT_EQ(input_text_at(engine, 0, "E3"), "Column 2");
  // G2 lies above the diagonal: nothing written there, nothing kept there.
  EXPECT_EQ(input_text_at(engine, 0, "G2"), "");
}

TEST(AnalysisToolPakCommand, GapsAreClearedAndFormattingIsKept) {
  model::Workbook wb = analysis_book();
  model::Style bold = model::style_default();
  bold.font.bold = true;
  const uint32_t bold_style = intern(wb, bold);
  put(wb, 0, "G2", number(5));                                        // a stored value in a gap of the report
  put(wb, 0, "D2", model::Cell{core::Value(), nullptr, bold_style});  // formatting alone: not occupied
  engine::Engine engine = engine_with(std::move(wb));
  // Five values and a header row give six rows of four columns, A7:D12. The same request below is
  // refused because this first report now occupies the place.
  run_ok(engine, kToolPakId, {{"tool", "rankPercentile"}, {"range", "A1:A5"}, {"output", "A7"}});
  // The first percent cell lands on D8; bold a cell there and write again.
  EXPECT_EQ(analysis_error(engine, {{"tool", "rankPercentile"}, {"range", "A1:A5"}, {"output", "A7"}}),
            "The output range A7:D12 already holds data; pass overwrite: true to replace it.");
  const model::Workbook& after = first_book(engine);
  // D8 is the fourth column of the first row under the header, where the first percentage stands.
  const model::Style& percent = model::style_at(*after.styles, get(after, 0, "D8").style());
  EXPECT_EQ(std::string_view(percent.num_fmt), "0.00%");

  engine::Engine bolded = engine_with(analysis_book());
  {
    // The document holds a constant workbook, so the test changes a copy and swaps it in as a new
    // snapshot.
    model::Workbook copy = first_book(bolded);
    model::Style b = model::style_default();
    b.font.bold = true;
    // An empty value with a style: the run below has no overwrite flag and still succeeds, because
    // formatting alone does not occupy a cell.
    put(copy, 0, "D8", model::Cell{core::Value(), nullptr, intern(copy, b)});
    put(copy, 0, "E2", number(5));
    bolded.documents[0].workbook = std::make_shared<const model::Workbook>(std::move(copy));
  }
  run_ok(bolded, kToolPakId, {{"tool", "rankPercentile"}, {"range", "A1:A5"}, {"output", "A7"}});
  const model::Workbook& b_wb = first_book(bolded);
  const model::Style& kept = model::style_at(*b_wb.styles, get(b_wb, 0, "D8").style());
  // The report adds its number format to the style already there instead of replacing it, so bold
  // and percent both hold.
  EXPECT_TRUE(kept.font.bold);
  EXPECT_EQ(std::string_view(kept.num_fmt), "0.00%");

  // The 5 in E2 lies inside E1:G3, so this run needs the flag, and the row label then takes the
  // cell.
  run_ok(bolded, kToolPakId,
         {{"tool", "correlation"}, {"range", "A1:B5"}, {"output", "E1"}, {"overwrite", true}});
  EXPECT_EQ(input_text_at(bolded, 0, "E2"), "Column 1");
}

// XFD is the last column and 1048575 the last row but one, so a 3 by 3 report overruns both edges.
// The second run shows that the limit is not off by one: 1048572 plus five rows ends at 1048576.
TEST(AnalysisToolPakCommand, FitAndProtection) {
  engine::Engine engine = engine_with(analysis_book());
  EXPECT_EQ(analysis_error(engine, {{"tool", "correlation"}, {"range", "A1:B5"}, {"output", "XFD1048575"}}),
            "The report doesn't fit on the sheet below and right of the output cell.");
  // A column of five forecasts ends exactly on the last row.
  json last =
      run_ok(engine, kToolPakId, {{"tool", "movingAverage"}, {"range", "A1:A5"}, {"output", "C1048572"}});
  EXPECT_EQ(last["range"], "C1048572:C1048576");

  model::Workbook locked = analysis_book();
  // A protected structure forbids adding a sheet, which is where a report without an output would
  // go.
  locked.protected_structure = true;
  engine::Engine protected_engine = engine_with(std::move(locked));
  EXPECT_EQ(analysis_error(protected_engine, {{"tool", "correlation"}, {"range", "A1:B5"}}),
            "The workbook is protected and cannot be changed.");
  EXPECT_EQ(first_book(protected_engine).sheets.size(), 1u);
}

// Some refusals name the command and its parameter, others are plain sentences about the input;
// both forms must come through unchanged. In the first case the alpha is reported although the
// second range is missing too, so the alpha is checked earlier.
TEST(AnalysisToolPakCommand, ToolErrorsKeepTheirKinds) {
  engine::Engine engine = engine_with(analysis_book());
  EXPECT_EQ(analysis_error(engine, {{"tool", "fTest"}, {"range1", "A1:A5"}, {"alpha", "5%"}}),
            "invalid parameters for `data.analysisToolPak`: alpha must be between 0 and 1");
  EXPECT_EQ(analysis_error(engine, {{"tool", "movingAverage"}, {"range", "A1:B5"}}),
            "Input range must be a single row or column.");
  EXPECT_EQ(analysis_error(engine, {{"tool", "histogram"}}),
            "invalid parameters for `data.analysisToolPak`: missing `range` (the input range)");
}

TEST(AnalysisToolPakCommand, SpillsCountAsDataAndLockedCellsRefuse) {
  model::Workbook wb = analysis_book();
  put(wb, 0, "D1", formula_cell("SEQUENCE(5)"));  // spills into D2:D5
  engine::Engine engine = engine_with(std::move(wb));
  // A spilled cell has no input text of its own, so a check of typed contents alone would take D3
  // for free.
  ASSERT_EQ(input_text_at(engine, 0, "D3"), "");
  EXPECT_EQ(analysis_error(engine, {{"tool", "correlation"}, {"range", "A1:B5"}, {"output", "D3"}}),
            "The output range D3:F5 already holds data; pass overwrite: true to replace it.");

  model::Workbook locked = analysis_book();
  // Sheet protection with its default settings refuses the write to E1.
  model::make_sheet_mut(locked.sheets[0]).protection = model::SheetProtection{};
  engine::Engine protected_engine = engine_with(std::move(locked));
  const auto before = protected_engine.documents[0].workbook;
  // Any error will do here; what matters is that the snapshot stays the same one.
  EXPECT_NE(analysis_error(protected_engine, {{"tool", "correlation"}, {"range", "A1:B5"}, {"output", "E1"}}),
            json());
  EXPECT_EQ(protected_engine.documents[0].workbook, before);
  // A new sheet is not protected.
  run_ok(protected_engine, kToolPakId, {{"tool", "correlation"}, {"range", "A1:B5"}});
}
