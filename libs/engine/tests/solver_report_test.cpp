// Solver's Answer and Limits report sheets, written by data.solver after a
// solve and by data.solverReport from given values.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/cmd/solver/solver_report_sheets.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "model/tests/cell_builders.h"
#include "whatif/solver_saved_model.h"
#include "whatif/whatif_params.h"

using namespace testcells;
using engine::testing_support::engine_with;
using engine::testing_support::result_or_error;
using engine::testing_support::run_ok;
using nlohmann::json;

namespace solver_report_test {

// Maximise 2x + 3y subject to x + y <= 4, x + 3y <= 6 and x <= 10 (x in B2,
// y in B3, both from 1), with labels to the left and above. The optimum is
// x = 3, y = 1 with the objective 9; the original point gives 5.
model::Workbook labelled_mix() {
  // The labels double as fixtures for the Name column of the reports: the text to the left of a
  // cell and the text above it join up, so B5 reads "Profit Amount" from A5 and B1. The limit for
  // Labour sits in C7 while the limits for Wood and x stand as plain numbers in the constraints,
  // so both kinds of right-hand side get covered.
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "B1", text("Amount"));
  put(wb, 0, "A2", text("Chairs"));
  put(wb, 0, "A3", text("Tables"));
  put(wb, 0, "B2", number(1));
  put(wb, 0, "B3", number(1));
  put(wb, 0, "A5", text("Profit"));
  put(wb, 0, "B5", formula_cell("2*B2+3*B3"));
  put(wb, 0, "A6", text("Wood"));
  put(wb, 0, "B6", formula_cell("B2+B3"));
  put(wb, 0, "A7", text("Labour"));
  put(wb, 0, "B7", formula_cell("B2+3*B3"));
  put(wb, 0, "C7", number(6));
  return wb;
}

// The expected tables below depend on the order of these constraints, as the Answer sheet lists
// one row per constraint in the order given. Callers take the object by value and change keys such
// as `keep` or `reports` on their own copy.
json labelled_mix_params() {
  return {{"objective", "B5"},
          {"goal", "max"},
          {"variables", "B2:B3"},
          {"constraints", {"B6 <= 4", "B7 <= C7", "B2 <= 10"}},
          {"method", "simplex"}};
}

// One expected cell of a report sheet. Headings pass true for `bold`, and the other rows leave it
// out, which expects a plain weight.
struct ReportCell {
  const char* a1;
  json value;  // text, number, or an error's display text
  bool bold = false;
};

// Errors are turned into their display text first, so an expected value can be written as
// "#VALUE!" and compared like other text. An empty cell comes out as a JSON null.
json shown(const core::Value& value) {
  if (value.is_error()) return std::string(core::error_display_text(value.as_error()));
  return whatif::value_to_json_scalar(value);
}

// The sheet holds exactly these cells, with these values and weights.
void expect_sheet_cells(const model::Workbook& wb, const model::Sheet& sheet,
                        std::span<const ReportCell> cells) {
  // The ASSERT inside this loop leaves only this helper, not the calling test, so after a missing
  // cell the test goes on but the remaining cells of that sheet go unchecked.
  for (const ReportCell& c : cells) {
    const core::CellRef at_cell = at(c.a1);
    const model::CellView view = model::find_cell(sheet.cells, at_cell.row, at_cell.col);
    ASSERT_TRUE(view) << sheet.name << "!" << c.a1;
    const json got = shown(model::cell_value(sheet, at_cell.row, at_cell.col));
    // Numbers get a tolerance because solver results carry rounding error: 2.99999999 passes for
    // 3. A number where text is expected, or the reverse, falls through to the exact comparison
    // and fails.
    if (c.value.is_number() && got.is_number())
      EXPECT_NEAR(got.get<double>(), c.value.get<double>(), 1e-7) << sheet.name << "!" << c.a1;
    else
      EXPECT_EQ(got, c.value) << sheet.name << "!" << c.a1;
    EXPECT_EQ(model::style_at(*wb.styles, view.style()).font.bold, c.bold) << sheet.name << "!" << c.a1;
    // Reports hold fixed values. A formula here would let a report change when the model is edited
    // later.
    EXPECT_FALSE(view.has_formula()) << c.a1;
  }
  // The loop above finds missing or wrong cells, and this count finds surplus ones. It walks the
  // used range, both ends included, and compares the number of stored cells with the length of the
  // list, so an address listed twice would make the count fail. A sheet without a used range
  // counts 0.
  size_t stored = 0;
  if (const std::optional<core::RangeRef> used = model::used_range(sheet))
    for (uint32_t r = used->start.row; r <= used->end.row; ++r)
      for (uint32_t col = used->start.col; col <= used->end.col; ++col)
        stored += model::find_cell(sheet.cells, r, col) ? 1 : 0;
  EXPECT_EQ(stored, cells.size()) << sheet.name;
}

// Returns the names of the first document in tab order, so one comparison checks which sheets
// exist and where they stand.
std::vector<std::string> sheet_names(const engine::Engine& engine) {
  std::vector<std::string> names;
  for (const model::SheetSlot& slot : engine.documents[0].workbook->sheets) names.push_back(slot->name);
  return names;
}

// The match is exact, including case. The reference points into the document's current workbook,
// so look the sheet up again after running a command instead of keeping the reference.
const model::Sheet& sheet_named(const engine::Engine& engine, std::string_view name) {
  for (const model::SheetSlot& slot : engine.documents[0].workbook->sheets)
    if (slot->name == name) return *slot;
  // An ASSERT macro needs a function returning void, so the failure is recorded without leaving,
  // and the first sheet is returned just to have a valid reference. Checks that follow then read
  // the wrong sheet, and this message is the one to look at.
  ADD_FAILURE() << "no sheet " << name;
  return *engine.documents[0].workbook->sheets[0];
}

// Reads the cell through the same conversion as the full sheet comparison, so errors and empty
// cells look alike in both.
json value_at(const engine::Engine& engine, std::string_view sheet, std::string_view a1) {
  const core::CellRef c = at(a1);
  return shown(model::cell_value(sheet_named(engine, sheet), c.row, c.col));
}

// Shared by the test that solves and the one that reports on a handed-back result, which pins both
// routes to the same sheet. The slack follows from x = 3, y = 1: Wood uses 3 + 1 = 4 of 4, Labour
// 3 + 3 = 6 of 6, and x leaves 10 - 3 = 7, which makes that last row the one marked "Not Binding".
// Rows left out, such as 3, 6 and 10, must be empty.
const ReportCell kMixAnswer[] = {
    {"A1", "Varnell Answer Report", true},
    {"A2", "Worksheet: Sheet1"},
    {"A4", "Result: Solver found an optimal solution. All constraints are satisfied."},
    {"A5", "Engine: Simplex LP"},
    {"A7", "Objective Cell (Max)", true},
    {"B8", "Cell", true},
    {"C8", "Name", true},
    {"D8", "Original Value", true},
    {"E8", "Final Value", true},
    {"B9", "$B$5"},
    {"C9", "Profit Amount"},
    {"D9", 5},
    {"E9", 9},
    {"A11", "Variable Cells", true},
    {"B12", "Cell", true},
    {"C12", "Name", true},
    {"D12", "Original Value", true},
    {"E12", "Final Value", true},
    {"F12", "Integer", true},
    {"B13", "$B$2"},
    {"C13", "Chairs Amount"},
    {"D13", 1},
    {"E13", 3},
    {"F13", "Contin"},
    {"B14", "$B$3"},
    {"C14", "Tables Amount"},
    {"D14", 1},
    {"E14", 1},
    {"F14", "Contin"},
    {"A16", "Constraints", true},
    {"B17", "Cell", true},
    {"C17", "Name", true},
    {"D17", "Cell Value", true},
    {"E17", "Formula", true},
    {"F17", "Status", true},
    {"G17", "Slack", true},
    {"B18", "$B$6"},
    {"C18", "Wood Amount"},
    {"D18", 4},
    {"E18", "$B$6<=4"},
    {"F18", "Binding"},
    {"G18", 0},
    {"B19", "$B$7"},
    {"C19", "Labour Amount"},
    {"D19", 6},
    {"E19", "$B$7<=$C$7"},
    {"F19", "Binding"},
    {"G19", 0},
    {"B20", "$B$2"},
    {"C20", "Chairs Amount"},
    {"D20", 3},
    {"E20", "$B$2<=10"},
    {"F20", "Not Binding"},
    {"G20", 7},
};

// x moves within [0, 3] with y at 1 (objective 3 to 9); y within [0, 1]
// with x at 3 (objective 6 to 9).
const ReportCell kMixLimits[] = {
    {"A1", "Varnell Limits Report", true},
    {"A2", "Worksheet: Sheet1"},
    {"B4", "Objective Cell", true},
    {"C4", "Name", true},
    {"D4", "Value", true},
    {"B5", "$B$5"},
    {"C5", "Profit Amount"},
    {"D5", 9},
    {"B7", "Variable Cell", true},
    {"C7", "Name", true},
    {"D7", "Value", true},
    {"E7", "Lower Limit", true},
    {"F7", "Objective Result", true},
    {"G7", "Upper Limit", true},
    {"H7", "Objective Result", true},
    {"B8", "$B$2"},
    {"C8", "Chairs Amount"},
    {"D8", 3},
    {"E8", 0},
    {"F8", 3},
    {"G8", 3},
    {"H8", 9},
    {"B9", "$B$3"},
    {"C9", "Tables Amount"},
    {"D9", 1},
    {"E9", 0},
    {"F9", 6},
    {"G9", 1},
    {"H9", 9},
};

TEST(SolverReports, SolverWritesAnswerAndLimitsBeforeTheModelSheet) {
  model::Workbook wb = labelled_mix();
  // A second sheet after the model's one shows that reports go directly before the model's sheet
  // and leave the sheets behind it in order.
  wb.sheets.push_back(model::SheetSlot(model::sheet_new("Notes")));
  engine::Engine engine = engine_with(std::move(wb));
  // Taken before the run, because the document keeps a list of selections that has to grow by one
  // entry for each inserted sheet.
  const size_t selections = engine.documents[0].sheet_selections.size();
  json params = labelled_mix_params();
  params["reports"] = {"answer", "limits"};
  const json result = run_ok(engine, "data.solver", params);
  EXPECT_EQ(result["status"], "optimal");
  EXPECT_EQ(result["reports"], (json{"Answer Report 1", "Limits Report 1"}));
  EXPECT_EQ(sheet_names(engine),
            (std::vector<std::string>{"Answer Report 1", "Limits Report 1", "Sheet1", "Notes"}));
  const model::Workbook& book = *engine.documents[0].workbook;
  expect_sheet_cells(book, *book.sheets[0], kMixAnswer);
  expect_sheet_cells(book, *book.sheets[1], kMixLimits);

  // The model's sheet stays the active one; its saved names followed it.
  EXPECT_EQ(book.active_sheet, 2u);
  EXPECT_EQ(engine.documents[0].sheet_selections.size(), selections + 2);
  // The saved model lives in names that belong to a sheet index. They must move from 0 to 2 with
  // the sheet. If they stayed behind, index 0, now the Answer sheet, would seem to own the model.
  EXPECT_EQ(whatif::find_solver_name(*book.names, 2, "solver_opt"), "Sheet1!$B$5");
  EXPECT_FALSE(whatif::find_solver_name(*book.names, 0, "solver_opt"));

  const float widths[] = {14, 110, 140, 120, 120, 120, 120, 120};
  for (uint32_t col = 0; col < 8; ++col) {
    // Columns A to H of the Limits sheet, with A kept narrow as a margin. The assertion guards the
    // dereference of `info` and its optional size in the next line.
    const model::LineInfo* info = book.sheets[1]->cols->find(col);
    ASSERT_TRUE(info && info->size) << col;
    EXPECT_EQ(*info->size, widths[col]) << col;
    // The width is set without the mark of a custom width.
    EXPECT_FALSE(info->custom);
  }

  // Solve, names and reports come off in one undo step.
  run_ok(engine, "edit.undo", json::object());
  EXPECT_EQ(sheet_names(engine), (std::vector<std::string>{"Sheet1", "Notes"}));
  // B2 is back at its starting value of 1, so the single undo also took back the solution written
  // into the variable cells.
  EXPECT_EQ(value_at(engine, "Sheet1", "B2"), 1);
  EXPECT_EQ(engine.documents[0].workbook->active_sheet, 0u);
}

TEST(SolverReports, ReportsOfAGivenSolutionWithoutSolving) {
  engine::Engine engine = engine_with(labelled_mix());
  json params = labelled_mix_params();
  params["saveModel"] = true;
  // With `keep` false the solution comes back in the result while the cells retain their old
  // values, as the check on B2 shows. The report must therefore take its final values from the
  // result and cannot read them from the sheet.
  params["keep"] = false;
  const json solved = run_ok(engine, "data.solver", params);
  EXPECT_EQ(value_at(engine, "Sheet1", "B2"), 1);

  // The result of a solve handed back, with the reports asked for.
  json again = solved;
  again["reports"] = {"answer"};
  // The full sheet comparison that follows expects the solver's message, the original values and
  // the final values, so a solve's result has to carry these under the same keys that this command
  // reads.
  EXPECT_EQ(run_ok(engine, "data.solverReport", again), (json{{"sheets", {"Answer Report 1"}}}));
  expect_sheet_cells(*engine.documents[0].workbook, sheet_named(engine, "Answer Report 1"), kMixAnswer);
  EXPECT_EQ(value_at(engine, "Sheet1", "B2"), 1);  // nothing solved or written back
}

TEST(SolverReports, ValuesOriginalAndMessageParameters) {
  engine::Engine engine = engine_with(labelled_mix());
  json params = labelled_mix_params();
  // This solve is here to save the model. The report calls below name no objective, variables or
  // constraints and rely on the saved one.
  params["keep"] = false;
  run_ok(engine, "data.solver", params);

  // Only B2 given as original: B3's original value is its cell's, not its
  // entry under `values`; "$B$3" names the variable B3.
  std::string long_message;
  for (int i = 0; i < 300; ++i) long_message += "é";
  long_message += std::string(300, 'x');
  const json sheets = run_ok(engine, "data.solverReport",
                             {{"reports", {"answer"}},
                              {"values", {{"B2", 2}, {"$B$3", 0.5}}},
                              {"original", {{"B2", 7}}},
                              {"message", long_message}});
  EXPECT_EQ(sheets, (json{{"sheets", {"Answer Report 1"}}}));
  // The message is cut to 500 characters: the 300 accented letters and 200 of the x. A cut at 500
  // bytes would keep just 250 accented letters. The "Result: " prefix does not count towards the
  // limit.
  std::string cut;
  for (int i = 0; i < 300; ++i) cut += "é";
  cut += std::string(200, 'x');
  EXPECT_EQ(value_at(engine, "Answer Report 1", "A4"), "Result: " + cut);
  EXPECT_EQ(value_at(engine, "Answer Report 1", "D13"), 7);
  EXPECT_EQ(value_at(engine, "Answer Report 1", "E13"), 2);
  EXPECT_EQ(value_at(engine, "Answer Report 1", "D14"), 1);
  EXPECT_EQ(value_at(engine, "Answer Report 1", "E14"), 0.5);
  // The objective is worked out again at each point and not read from B5, which still shows 5. The
  // original point (7, 1) gives 14 + 3 = 17, with the 1 taken from the cell B3, and the final
  // point (2, 0.5) gives 4 + 1.5 = 5.5.
  EXPECT_EQ(value_at(engine, "Answer Report 1", "D9"), 2 * 7 + 3 * 1);
  EXPECT_EQ(value_at(engine, "Answer Report 1", "E9"), 2 * 2 + 3 * 0.5);

  // Without `original` both columns show `values`; without `values`, the
  // cells' own values (text shows #VALUE!).
  run_ok(engine, "cell.set", {{"cell", "B3"}, {"input", "many"}});
  run_ok(engine, "data.solverReport", {{"reports", {"answer"}}, {"values", {{"B2", 2}}}});
  EXPECT_EQ(value_at(engine, "Answer Report 2", "D13"), 2);
  EXPECT_EQ(value_at(engine, "Answer Report 2", "E13"), 2);
  EXPECT_EQ(value_at(engine, "Answer Report 2", "D14"), "#VALUE!");
  EXPECT_EQ(value_at(engine, "Answer Report 2", "E14"), "#VALUE!");
  // With no message given, the line keeps its prefix and nothing after it.
  EXPECT_EQ(value_at(engine, "Answer Report 2", "A4"), "Result: ");
}

// Each case breaks one rule and expects the exact error text. Bad report lists, bad cell maps,
// model errors and reports that do not suit the model are all covered.
TEST(SolverReports, ReportCommandRefusalsChangeNothing) {
  struct Case {
    json params;
    const char* error;
  };
  // Keys given at the top level replace those of the saved model, which is how a case can bring in
  // a bad objective, an integer constraint or another method. Keys of `values` are plain
  // addresses, so even the model's own sheet name in front is refused. In the case asking for both
  // reports, the Answer could be written but the Limits could not, and neither is.
  const Case cases[] = {
      {json::object(), "invalid parameters for `data.solverReport`: missing `reports` (answer, limits)"},
      {{{"reports", json::array()}},
       "invalid parameters for `data.solverReport`: `reports` is empty (answer, limits)"},
      {{{"reports", "answer"}},
       "invalid parameters for `data.solverReport`: `reports` must be an array of answer and limits"},
      {{{"reports", {"sensitivity"}}},
       "invalid parameters for `data.solverReport`: unknown report \"sensitivity\" (answer or limits)"},
      {{{"reports", {"answer"}}, {"model", "B5"}},
       "invalid parameters for `data.solverReport`: `model` must be data.solver params"},
      {{{"reports", {"answer"}}, {"values", {1, 2}}},
       "invalid parameters for `data.solverReport`: `values` must map cells to numbers"},
      {{{"reports", {"answer"}}, {"values", {{"Sheet1!B2", 1}}}},
       "invalid parameters for `data.solverReport`: not a cell: `Sheet1!B2`"},
      {{{"reports", {"answer"}}, {"values", {{"B2", 1}, {"C7", 1}}}},
       "invalid parameters for `data.solverReport`: `C7` is not a variable cell"},
      {{{"reports", {"answer"}}, {"original", {{"B2", "1"}}}},
       "invalid parameters for `data.solverReport`: `original.B2` must be a number"},
      {{{"reports", {"answer"}}, {"objective", "B5:B6"}}, "The objective must be a single cell."},
      {{{"reports", {"answer"}},
        {"model", {{"objective", "B5"}, {"variables", "B2:B3"}, {"method", "spline"}}}},
       "invalid parameters for `data.solver`: unknown method `spline` (grg, simplex or evolutionary)"},
      {{{"reports", {"answer", "limits"}}, {"constraints", {"B6 <= 4", "B2 int"}}},
       "The Limits report doesn't apply to models with integer or binary constraints."},
      {{{"reports", {"limits"}}, {"method", "evolutionary"}},
       "The Limits report is available for Simplex LP and GRG Nonlinear."},
  };
  for (const Case& c : cases) {
    // A fresh engine with a saved model for each case, so that the error comes from the case's own
    // parameters and not from a lacking model or from an earlier case.
    engine::Engine engine = engine_with(labelled_mix());
    json params = labelled_mix_params();
    params["keep"] = false;
    run_ok(engine, "data.solver", params);
    // Both are taken after the solve, so the comparison below measures the report command alone.
    const auto before = engine.documents[0].workbook;
    const size_t undo = engine.documents[0].undo.size();
    EXPECT_EQ(result_or_error(engine, "data.solverReport", c.params), (json{{"error", c.error}})) << c.params;
    EXPECT_EQ(engine.documents[0].workbook, before);
    EXPECT_EQ(engine.documents[0].undo.size(), undo);
  }
}

TEST(SolverReports, SolverRefusesReportsItCannotWriteBeforeSolving) {
  struct Case {
    json changes;
    const char* error;
  };
  const Case cases[] = {
      {{{"reports", {"answer", "limits"}}, {"constraints", {"B6 <= 4.5", "B7 <= 6.5", "B2:B3 int"}}},
       "The Limits report doesn't apply to models with integer or binary constraints."},
      {{{"reports", {"limits"}}, {"method", "grg"}, {"constraints", {"B6 <= 4", "B3 bin"}}},
       "The Limits report doesn't apply to models with integer or binary constraints."},
  };
  for (const Case& c : cases) {
    engine::Engine engine = engine_with(labelled_mix());
    json params = labelled_mix_params();
    // `update` replaces whole top-level keys, so a case's constraints take the place of the full
    // list and are not added to it.
    params.update(c.changes);
    const auto before = engine.documents[0].workbook;
    EXPECT_EQ(result_or_error(engine, "data.solver", params), (json{{"error", c.error}})) << c.changes;
    EXPECT_EQ(engine.documents[0].workbook, before);
    // No undo step was recorded, so the refused command left neither a solution nor saved names to
    // take back.
    EXPECT_TRUE(engine.documents[0].undo.empty());
  }

  // Without a solution there is nothing to report, and no refusal either.
  engine::Engine engine = engine_with(labelled_mix());
  json params = labelled_mix_params();
  // B6 cannot be at most 4 and at least 5 at once. The integer constraint together with the Limits
  // report is the pair refused in the cases above, yet here the run ends with its infeasible
  // status and without that error.
  params["constraints"] = {"B6 <= 4", "B6 >= 5", "B2 int"};
  params["reports"] = {"limits"};
  const json result = run_ok(engine, "data.solver", params);
  EXPECT_EQ(result["status"], "infeasible");
  // The key is absent, not an empty list, when a solve has no solution to report. An empty list is
  // what a successful solve returns if asked for no reports, as the last check shows.
  EXPECT_FALSE(result.contains("reports"));
  EXPECT_EQ(sheet_names(engine), (std::vector<std::string>{"Sheet1"}));

  params = labelled_mix_params();
  // The empty array has to be spelled out, since empty braces would make a JSON null. For
  // data.solver an empty list is a valid request, while data.solverReport refuses it.
  params["reports"] = json::array();
  EXPECT_EQ(run_ok(engine, "data.solver", params)["reports"], json::array());
}

// Reports add sheets, which a protected structure forbids. The whole command is refused along with
// them: B2 keeps its 1 although these parameters do not turn off keeping the solution.
TEST(SolverReports, ProtectedStructureRefusesTheReports) {
  model::Workbook wb = labelled_mix();
  wb.protected_structure = true;
  engine::Engine engine = engine_with(std::move(wb));
  json params = labelled_mix_params();
  params["reports"] = {"answer"};
  EXPECT_EQ(result_or_error(engine, "data.solver", params),
            (json{{"error", "The workbook is protected and cannot be changed."}}));
  EXPECT_EQ(value_at(engine, "Sheet1", "B2"), 1);
  EXPECT_TRUE(engine.documents[0].undo.empty());
}

TEST(SolverReports, SheetNamesSkipTakenOnesAndNumberEachKind) {
  model::Workbook wb = model::new_workbook_model();
  // A taken name in lower case: names are compared without regard to case, so the first Answer
  // report has to take number 2. "Limits Report 2" is taken as well, but 1 is free, and the lowest
  // free number wins.
  wb.sheets.insert(wb.sheets.begin(), model::SheetSlot(model::sheet_new("answer report 1")));
  wb.sheets.push_back(model::SheetSlot(model::sheet_new("Limits Report 2")));
  // The insertion at the front moved Sheet1 to index 1, and the cells, the active sheet and the
  // request below all have to use that index.
  wb.active_sheet = 1;
  put(wb, 1, "B2", number(1));
  put(wb, 1, "B3", formula_cell("B2*2"));
  engine::Engine engine = engine_with(std::move(wb));

  // Asking for the same kind twice in one run numbers them in turn.
  whatif::SolverReportRequest request;
  request.model.method = solver::Method::SimplexLp;
  request.kinds = {whatif::SolverReportKind::Answer, whatif::SolverReportKind::Limits,
                   whatif::SolverReportKind::Answer};
  request.model.sheet = 1;
  request.model.objective = at("B3");
  request.model.variables = {at("B2")};
  request.original = {1};
  request.solution = {5};
  request.bounds.lower = {0};
  request.bounds.upper = {5};
  request.bounds.integer = {0};
  engine::Outcome<std::vector<std::string>> names = engine::write_solver_reports(engine, request);
  ASSERT_TRUE(names);
  EXPECT_EQ(names.value(),
            (std::vector<std::string>{"Answer Report 2", "Limits Report 1", "Answer Report 3"}));
  EXPECT_EQ(sheet_names(engine),
            (std::vector<std::string>{"answer report 1", "Answer Report 2", "Limits Report 1",
                                      "Answer Report 3", "Sheet1", "Limits Report 2"}));
  // Sheet1 was at index 1 and three reports went in before it, so it is now at 4 and still active.
  EXPECT_EQ(engine.documents[0].workbook->active_sheet, 4u);
  // The objective is B2*2 at the solution 5, which is 10, even though the cell B2 holds 1. Without
  // constraints, the limits of the variable are its bounds 0 and 5.
  EXPECT_EQ(value_at(engine, "Answer Report 3", "E9"), 10);
  EXPECT_EQ(value_at(engine, "Limits Report 1", "E8"), 0);
  EXPECT_EQ(value_at(engine, "Limits Report 1", "G8"), 5);
  EXPECT_EQ(value_at(engine, "Limits Report 1", "H8"), 10);

  // No kinds: nothing happens.
  request.kinds.clear();
  const auto before = engine.documents[0].workbook;
  ASSERT_TRUE(engine::write_solver_reports(engine, request));
  EXPECT_EQ(engine.documents[0].workbook, before);
}

TEST(SolverReports, ConstraintRowsStatusesAndLabels) {
  // A variable row with Price to its left and Q1 above; a constraint whose
  // range is compared cell by cell with one right cell; an equality that is
  // violated but still binding; int and bin rows.
  model::Workbook wb = model::new_workbook_model();
  // C2 finds "Price" to its left across the empty B2, C3 has no text in its row, and C4 meets a
  // number there. All three find "Q1" above, past the numbers in between.
  put(wb, 0, "C1", text("Q1"));
  put(wb, 0, "A2", text("Price"));
  put(wb, 0, "C2", number(1));
  put(wb, 0, "C3", number(2));
  put(wb, 0, "C4", number(3));
  put(wb, 0, "A4", number(17));
  put(wb, 0, "D2", number(2));
  put(wb, 0, "C6", formula_cell("SUM(C2:C4)"));
  put(wb, 0, "C7", formula_cell("C2*C3"));
  engine::Engine engine = engine_with(std::move(wb));
  // No solve came before, so the model is given in full at the top level. Without `values` the
  // cells' own numbers fill both value columns. The target of 1e21 must appear in the heading
  // written out in digits, without an exponent.
  run_ok(engine, "data.solverReport",
         {{"reports", {"answer"}},
          {"objective", "C6"},
          {"goal", "value"},
          {"value", 1e21},
          {"variables", "C2:C4"},
          {"constraints", {"C2:C4 <= D2", "C7 = 5", "C3 int", "C4 bin"}},
          {"method", "grg"}});
  // The rows for C2:C4 <= D2 compare 1, 2 and 3 with 2. The slack is the size of the gap, so it is
  // 1 both for 1, which meets the limit, and for 3, which breaks it, and only the exact 2 is
  // binding. C7 is 1*2 = 2 against 5, yet an equality row reads binding with slack 0, and so do
  // the integer and binary rows. The third variable moves the constraints heading down to row 17.
  const ReportCell expected[] = {
      {"A1", "Varnell Answer Report", true},
      {"A2", "Worksheet: Sheet1"},
      {"A4", "Result: "},
      {"A5", "Engine: GRG Nonlinear"},
      {"A7", "Objective Cell (Value Of 1000000000000000000000)", true},
      {"B8", "Cell", true},
      {"C8", "Name", true},
      {"D8", "Original Value", true},
      {"E8", "Final Value", true},
      {"B9", "$C$6"},
      {"C9", "Q1"},
      {"D9", 6},
      {"E9", 6},
      {"A11", "Variable Cells", true},
      {"B12", "Cell", true},
      {"C12", "Name", true},
      {"D12", "Original Value", true},
      {"E12", "Final Value", true},
      {"F12", "Integer", true},
      {"B13", "$C$2"},
      {"C13", "Price Q1"},
      {"D13", 1},
      {"E13", 1},
      {"F13", "Contin"},
      {"B14", "$C$3"},
      {"C14", "Q1"},
      {"D14", 2},
      {"E14", 2},
      {"F14", "Integer"},
      {"B15", "$C$4"},
      {"C15", "Q1"},  // the number 17 to its left is no label
      {"D15", 3},
      {"E15", 3},
      {"F15", "Binary"},
      {"A17", "Constraints", true},
      {"B18", "Cell", true},
      {"C18", "Name", true},
      {"D18", "Cell Value", true},
      {"E18", "Formula", true},
      {"F18", "Status", true},
      {"G18", "Slack", true},
      {"B19", "$C$2"},
      {"C19", "Price Q1"},
      {"D19", 1},
      {"E19", "$C$2<=$D$2"},
      {"F19", "Not Binding"},
      {"G19", 1},
      {"B20", "$C$3"},
      {"C20", "Q1"},
      {"D20", 2},
      {"E20", "$C$3<=$D$2"},
      {"F20", "Binding"},
      {"G20", 0},
      {"B21", "$C$4"},
      {"C21", "Q1"},
      {"D21", 3},
      {"E21", "$C$4<=$D$2"},
      {"F21", "Not Binding"},
      {"G21", 1},
      {"B22", "$C$7"},
      {"C22", "Q1"},
      {"D22", 2},
      {"E22", "$C$7=5"},
      {"F22", "Binding"},
      {"G22", 0},
      {"B23", "$C$3"},
      {"C23", "Q1"},
      {"D23", 2},
      {"E23", "$C$3=Integer"},
      {"F23", "Binding"},
      {"G23", 0},
      {"B24", "$C$4"},
      {"C24", "Q1"},
      {"D24", 3},
      {"E24", "$C$4=Binary"},
      {"F24", "Binding"},
      {"G24", 0},
  };
  const model::Workbook& book = *engine.documents[0].workbook;
  expect_sheet_cells(book, sheet_named(engine, "Answer Report 1"), expected);
}

TEST(SolverReports, LimitsOfAnUnboundedVariable) {
  // y is free below and limited only by y <= 5; x has no limit either way.
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "B2", number(1));
  put(wb, 0, "B3", number(5));
  put(wb, 0, "B5", formula_cell("B2+B3"));
  engine::Engine engine = engine_with(std::move(wb));
  // Turning `nonNegative` off removes the floor of 0 that would otherwise give each variable a
  // lower limit.
  run_ok(engine, "data.solverReport",
         {{"reports", {"limits"}},
          {"objective", "B5"},
          {"variables", "B2:B3"},
          {"constraints", {"B3 <= 5"}},
          {"nonNegative", false},
          {"method", "simplex"}});
  EXPECT_EQ(value_at(engine, "Limits Report 1", "D5"), 6);
  EXPECT_EQ(value_at(engine, "Limits Report 1", "E8"), "Unbounded");
  // An unbounded side has no end point at which to evaluate the objective, so its result cell
  // stays empty.
  EXPECT_EQ(value_at(engine, "Limits Report 1", "F8"), nullptr);
  EXPECT_EQ(value_at(engine, "Limits Report 1", "G8"), "Unbounded");
  EXPECT_EQ(value_at(engine, "Limits Report 1", "E9"), "Unbounded");
  EXPECT_EQ(value_at(engine, "Limits Report 1", "G9"), 5);
  // With x held at 1 and y at its upper limit 5, the objective is 6, the same as at the solution,
  // because y already stands at that limit.
  EXPECT_EQ(value_at(engine, "Limits Report 1", "H9"), 6);
}

TEST(SolverReports, ModelAsAnObjectIgnoresTheSavedModel) {
  // The solve saves a maximising model first. The "Min" heading below can therefore only come from
  // the model object passed to the report command.
  engine::Engine engine = engine_with(labelled_mix());
  json params = labelled_mix_params();
  params["keep"] = false;
  run_ok(engine, "data.solver", params);
  // The given model minimises; a top-level maxEvaluations of 1 would starve
  // the Limits solves, but only the model's own budget counts.
  json model = labelled_mix_params();
  model["goal"] = "min";
  run_ok(engine, "data.solverReport",
         {{"reports", {"answer", "limits"}},
          {"model", model},
          {"maxEvaluations", 1},
          {"values", {{"B2", 3}, {"B3", 1}}}});
  EXPECT_EQ(value_at(engine, "Answer Report 1", "A7"), "Objective Cell (Min)");
  EXPECT_EQ(value_at(engine, "Limits Report 1", "G8"), 3);
  EXPECT_EQ(value_at(engine, "Limits Report 1", "G9"), 1);
}

// Generated linear programs in SUMPRODUCT rows: each Limits figure equals the
// range of that variable worked out directly from the rows, with the others
// held at the solution.
TEST(SolverReports, LimitsEqualEachVariablesRangeOnGeneratedPrograms) {
  // Fixed seeds make a failure repeatable. The standard library is free to draw other numbers from
  // the same seed, which does no harm, as the expected figures are computed from the numbers
  // actually drawn.
  for (uint32_t seed : {3u, 17u, 2024u}) {
    std::mt19937 rng(seed);
    // The ranges keep the programs solvable. Setting one variable to 4 and the rest to 0 uses at
    // most 5*4 = 20 of a limit of at least 20, and gives at least 0.5*4 = 2 where 1 or 2 is
    // needed. Positive coefficients in the at-most rows keep the maximum finite. Check this again
    // before changing a range.
    std::uniform_real_distribution<double> coefficient(1, 5), cost(1, 10), rhs(20, 60), small(0.5, 2);
    // The formulas and ranges below spell out columns A to F and rows 3 to 8, so these counts
    // cannot change without them.
    constexpr size_t n = 6, at_most = 4, at_least = 2;
    std::vector<double> c(n);
    std::vector<std::vector<double>> a(at_most + at_least, std::vector<double>(n));
    std::vector<double> b(at_most + at_least);
    model::Workbook wb = model::new_workbook_model();
    // Row and column count from zero, so (1, 0) becomes "A2".
    auto cell = [](uint32_t row, uint32_t col) { return core::cell_ref_text({row, col}); };
    for (size_t j = 0; j < n; ++j) {
      c[j] = std::round(cost(rng) * 4) / 4;
      put(wb, 0, cell(0, uint32_t(j)), number(0));
      put(wb, 0, cell(1, uint32_t(j)), number(c[j]));
    }
    put(wb, 0, "H1", formula_cell("SUMPRODUCT(A1:F1,A2:F2)"));
    for (size_t r = 0; r < a.size(); ++r) {
      const uint32_t row = uint32_t(2 + r);
      for (size_t j = 0; j < n; ++j) {
        // Rounding to quarters gives numbers that a double holds exactly: 2.37 becomes 9.48, then
        // 9, then 2.25. The smallest possible result is 0.5, so the division by this coefficient
        // further down cannot meet a zero.
        a[r][j] = std::round((r < at_most ? coefficient(rng) : small(rng)) * 4) / 4;
        put(wb, 0, cell(row, uint32_t(j)), number(a[r][j]));
      }
      // The at-least rows, r = 4 and 5, get the fixed right-hand sides 1 and 2.
      b[r] = r < at_most ? std::round(rhs(rng)) : 1 + double(r - at_most);
      // Sheet row numbers count from one: r = 0 lands in row 3 and r = 5 in row 8, which matches
      // the ranges H3:H6 and H7:H8 in the constraints.
      const std::string line = std::to_string(row + 1);
      put(wb, 0, "H" + line, formula_cell("SUMPRODUCT($A$1:$F$1,A" + line + ":F" + line + ")"));
      put(wb, 0, "I" + line, number(b[r]));
    }
    engine::Engine engine = engine_with(std::move(wb));
    const json result = run_ok(engine, "data.solver",
                               {{"objective", "H1"},
                                {"variables", "A1:F1"},
                                {"constraints", {"H3:H6 <= I3:I6", "H7:H8 >= I7:I8"}},
                                {"method", "simplex"},
                                {"reports", {"limits"}}});
    ASSERT_EQ(result["status"], "optimal") << seed;
    std::vector<double> x(n);
    for (size_t j = 0; j < n; ++j) x[j] = result["values"][cell(0, uint32_t(j))].get<double>();

    for (size_t i = 0; i < n; ++i) {
      // The lower end starts at 0 because variables are non-negative unless the parameters say
      // otherwise. The upper end starts at infinity and becomes finite in the first at-most row.
      double lower = 0, upper = std::numeric_limits<double>::infinity();
      for (size_t r = 0; r < a.size(); ++r) {
        double rest = 0;
        for (size_t k = 0; k < n; ++k)
          if (k != i) rest += a[r][k] * x[k];
        // Solves one row for x[i] with the other variables fixed: for x + 3y <= 6 at y = 1 the
        // edge is (6 - 3) / 1 = 3. The coefficient is positive, so dividing does not turn the
        // inequality round, and at-most rows lower the upper end while at-least rows raise the
        // lower one.
        const double edge = (b[r] - rest) / a[r][i];
        if (r < at_most)
          upper = std::min(upper, edge);
        else
          lower = std::max(lower, edge);
      }
      auto objective_with = [&](double xi) {
        double total = 0;
        for (size_t k = 0; k < n; ++k) total += c[k] * (k == i ? xi : x[k]);
        return total;
      };
      // The first variable of the Limits sheet stands in row 8, below the objective block and its
      // own headings.
      const std::string line = std::to_string(8 + i);
      // In the order of the columns D to H, so the two arrays must be changed together.
      const double expected[] = {x[i], lower, objective_with(lower), upper, objective_with(upper)};
      const char* columns[] = {"D", "E", "F", "G", "H"};
      for (size_t k = 0; k < 5; ++k) {
        const json got = value_at(engine, "Limits Report 1", std::string(columns[k]) + line);
        ASSERT_TRUE(got.is_number()) << seed << " " << columns[k] << line << " " << got;
        // The tolerance grows with the figure: about 1e-7 near 0 and 1e-5 at 99.
        EXPECT_NEAR(got.get<double>(), expected[k], 1e-7 * (1 + std::fabs(expected[k])))
            << seed << " " << columns[k] << line;
      }
    }
  }
}

TEST(SolverReports, TenThousandTakenNamesRefuseThatKind) {
  model::Workbook wb = labelled_mix();
  // Numbers up to 10,000 are tried for each kind. The names are in capitals, so they count as
  // taken only when case is ignored.
  for (int n = 1; n <= 10'000; ++n)
    wb.sheets.push_back(model::SheetSlot(model::sheet_new("ANSWER REPORT " + std::to_string(n))));
  engine::Engine engine = engine_with(std::move(wb));
  json params = labelled_mix_params();
  params["keep"] = false;
  run_ok(engine, "data.solver", params);
  const auto before = engine.documents[0].workbook;
  // Limits comes first in the list and has a free name, yet it is not written either, because the
  // Answer report cannot be named. The next call shows that Limits alone still works.
  EXPECT_EQ(result_or_error(engine, "data.solverReport", {{"reports", {"limits", "answer"}}}),
            (json{{"error", "Too many report sheets."}}));
  EXPECT_EQ(engine.documents[0].workbook, before);
  EXPECT_EQ(run_ok(engine, "data.solverReport", {{"reports", {"limits"}}}),
            (json{{"sheets", {"Limits Report 1"}}}));
}

}  // namespace solver_report_test
