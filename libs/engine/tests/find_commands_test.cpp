// edit.find and edit.replace run through the engine on small workbooks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cell_fixture.h"
#include "engine/cmd/edit/selection_ops.h"
#include "engine/cmd/find/find_commands.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"

namespace engine {
namespace {

using nlohmann::json;
using testcells::at;
using testcells::formula_cell;
using testcells::number;
using testcells::put;
using testcells::text;

using testing_support::error_text;
using testing_support::first_book;
using testing_support::input_text_at;
using testing_support::run_ok;

// The cells of an `all` result, as "Sheet!A1=value".
std::vector<std::string> listed(const json& result) {
  // The separator is one equals sign and a formula's value starts with its own, so a formula hit
  // reads Sheet1!A2==A1+1. Using at() makes a hit that lacks a key throw instead of adding an
  // empty piece.
  std::vector<std::string> out;
  for (const json& hit : result.at("results"))
    out.push_back(hit.at("sheet").get<std::string>() + "!" + hit.at("cell").get<std::string>() + "=" +
                  hit.at("value").get<std::string>());
  return out;
}

// The places are chosen so that search order shows: by rows B1 comes before A2, by columns A2
// comes before B1. The texts also differ in case, and the hidden sheet's cell holds the word only
// as part of a longer text.
model::Workbook fox_book_with_hidden_sheet() {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.push_back(model::SheetSlot::make(model::sheet_new("Hidden")));
  model::make_sheet_mut(wb.sheets[1]).visibility = model::Visibility::Hidden;
  put(wb, 0, "B1", text("fox"));
  put(wb, 0, "A2", text("Fox"));
  put(wb, 0, "A3", text("dog"));
  put(wb, 1, "A1", text("a fox"));
  return wb;
}

// A1 5, A2 =A1+1 (shows 6), A3 "A1 total", A4 0.5 shown as 50%, A5 a
// formatted blank.
model::Workbook values_and_formulas() {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", number(5));
  put(wb, 0, "A2", formula_cell("A1+1"));
  put(wb, 0, "A3", text("A1 total"));
  put(wb, 0, "A4", number(0.5, testcells::format_style(wb, "0%")));
  put(wb, 0, "A5", model::Cell{core::Value(), nullptr, testcells::format_style(wb, "0.00")});
  return wb;
}

TEST(Find, LookInFormulasOrValues) {
  struct Case {
    json params;
    std::vector<std::string> hits;
  };
  // Without lookIn the search reads formula text, so 6 misses A2, whose formula only calculates to
  // 6. With wholeCell the pattern must cover the entire text: a question mark matches 5 and 6 but
  // not 50%. A lone asterisk also matches empty text, which is why the formatted blank A5 is
  // listed with nothing after the equals sign.
  const Case cases[] = {
      {json{{"what", "A1+"}}, {"Sheet1!A2==A1+1"}},
      {json{{"what", "a1"}}, {"Sheet1!A2==A1+1", "Sheet1!A3=A1 total"}},
      {json{{"what", "a1"}, {"matchCase", true}}, {}},
      {json{{"what", "6"}, {"lookIn", "values"}}, {"Sheet1!A2=6"}},
      {json{{"what", "6"}}, {}},  // the formula text holds no 6
      {json{{"what", "50%"}, {"lookIn", "values"}}, {"Sheet1!A4=50%"}},
      {json{{"what", "a1 total"}, {"wholeCell", true}}, {"Sheet1!A3=A1 total"}},
      {json{{"what", "a1 tot"}, {"wholeCell", true}}, {}},
      {json{{"what", "?"}, {"wholeCell", true}, {"lookIn", "values"}}, {"Sheet1!A1=5", "Sheet1!A2=6"}},
      {json{{"what", "*"}},
       {"Sheet1!A1=5", "Sheet1!A2==A1+1", "Sheet1!A3=A1 total", "Sheet1!A4=50%", "Sheet1!A5="}},
      // Unknown texts and values of the wrong type take the defaults.
  };
  for (const Case& c : cases) {
    Engine engine = testing_support::engine_with(values_and_formulas());
    json params = c.params;
    params["all"] = true;
    CommandResult r = engine_execute(engine, "edit.find", params);
    // A search without hits is an error, not an empty list, and its message repeats the search
    // text as it was given. An empty hits list in the table therefore stands for that error.
    if (c.hits.empty()) {
      EXPECT_EQ(error_text(r),
                "We couldn't find what you were looking for: " + c.params.at("what").get<std::string>())
          << c.params;
      continue;
    }
    ASSERT_TRUE(r.ok()) << c.params << ": " << error_text(r);
    EXPECT_EQ(listed(r.value()), c.hits) << c.params;
    EXPECT_EQ(r.value().at("count"), c.hits.size());
  }
}

TEST(Find, HiddenFormulaIsFoundOnlyByItsValue) {
  model::Workbook wb = values_and_formulas();
  model::Style hidden = model::style_default();
  hidden.protection.hidden = true;
  // Hiding a formula takes both the style flag on the cell and protection on the sheet, so both
  // are set here. The sheet also shows formulas, and the hidden one must still be searched and
  // listed as its value 6.
  put(wb, 0, "A2", formula_cell("A1+1", testcells::intern(wb, hidden)));
  model::make_sheet_mut(wb.sheets[0]).protection = model::SheetProtection{};
  model::make_sheet_mut(wb.sheets[0]).show_formulas = true;
  Engine engine = testing_support::engine_with(std::move(wb));
  for (const char* look_in : {"formulas", "values"}) {
    json found = run_ok(engine, "edit.find", json{{"what", "6"}, {"lookIn", look_in}, {"all", true}});
    EXPECT_EQ(listed(found), std::vector<std::string>{"Sheet1!A2=6"}) << look_in;
    // No displayed value contains +1; only the formula text of A2 does. A hit here would reveal
    // the hidden formula.
    CommandResult none = engine_execute(engine, "edit.find", json{{"what", "+1"}, {"lookIn", look_in}});
    EXPECT_FALSE(none.ok()) << look_in;
  }
}

TEST(Find, ShownFormulasAreSearchedAsValues) {
  model::Workbook wb = values_and_formulas();
  // With formulas shown, the display text of A2 is =A1+1 instead of 6, and a search in values goes
  // by the display text. That is how +1 can match.
  model::make_sheet_mut(wb.sheets[0]).show_formulas = true;
  Engine engine = testing_support::engine_with(std::move(wb));
  json found = run_ok(engine, "edit.find", json{{"what", "+1"}, {"lookIn", "values"}, {"all", true}});
  EXPECT_EQ(listed(found), std::vector<std::string>{"Sheet1!A2==A1+1"});
}

TEST(Find, AllListsSheetsByName) {
  struct Case {
    json params;
    std::vector<std::string> hits;
  };
  // The search stays on the active sheet unless within is exactly workbook. The last case spells
  // it with a capital and gets the hits of the one sheet, without an error. A workbook search
  // includes the hidden sheet.
  const Case cases[] = {
      {json{{"what", "fox"}}, {"Sheet1!B1=fox", "Sheet1!A2=Fox"}},
      {json{{"what", "fox"}, {"within", "workbook"}}, {"Sheet1!B1=fox", "Sheet1!A2=Fox", "Hidden!A1=a fox"}},
      {json{{"what", "fox"}, {"within", "workbook"}, {"byColumns", true}},
       {"Sheet1!A2=Fox", "Sheet1!B1=fox", "Hidden!A1=a fox"}},
      {json{{"what", "fox"}, {"within", "Workbook"}}, {"Sheet1!B1=fox", "Sheet1!A2=Fox"}},
  };
  for (const Case& c : cases) {
    Engine engine = testing_support::engine_with(fox_book_with_hidden_sheet());
    json params = c.params;
    params["all"] = true;
    EXPECT_EQ(listed(run_ok(engine, "edit.find", params)), c.hits) << c.params;
    // The selection is still A1, where it started, although none of the hits is in A1.
    EXPECT_EQ(engine.documents[0].selection, selection_at_cell(0, 0)) << "all leaves the selection";
  }
}

TEST(Find, NextHitMovesTheSelectionAndWraps) {
  struct Case {
    json params;
    std::vector<std::string> steps;  // "sheet:cell" chosen by each call
  };
  // The steps of a case share one engine, so each search starts from the hit before it. From A1 by
  // rows the hits are B1, A2, then A1 on the hidden sheet, and the fourth call wraps round to B1.
  // Without within, the wrap comes after A2 and the hidden sheet is left out.
  const Case cases[] = {
      {json{{"what", "fox"}, {"within", "workbook"}}, {"0:B1", "0:A2", "1:A1", "0:B1"}},
      {json{{"what", "fox"}, {"within", "workbook"}, {"byColumns", true}}, {"0:A2", "0:B1", "1:A1", "0:A2"}},
      {json{{"what", "fox"}}, {"0:B1", "0:A2", "0:B1"}},
      {json{{"what", "dog"}}, {"0:A3", "0:A3"}},  // a single hit is found again from itself
  };
  for (const Case& c : cases) {
    Engine engine = testing_support::engine_with(fox_book_with_hidden_sheet());
    for (const std::string& step : c.steps) {
      json hit = run_ok(engine, "edit.find", c.params);
      // The digit before the colon is the sheet index, so a step can name sheets 0 to 9 only. The
      // cell address starts after the colon, at position 2.
      const size_t sheet = size_t(step[0] - '0');
      const std::string cell = step.substr(2);
      EXPECT_EQ(hit.at("sheet"), sheet) << c.params << " " << step;
      EXPECT_EQ(hit.at("cell"), cell) << c.params << " " << step;
      // The hit's sheet becomes the active one, even when that sheet is hidden.
      EXPECT_EQ(first_book(engine).active_sheet, sheet) << step;
      const core::CellRef want = at(cell);
      EXPECT_EQ(engine.documents[0].selection, selection_at_cell(want.row, want.col)) << step;
    }
  }
  Engine engine = testing_support::engine_with(fox_book_with_hidden_sheet());
  // A single hit gives its sheet as an index, where the all list gives sheet names. The count
  // covers both matches on the sheet, B1 and A2, not just the one returned, and the value keeps
  // the cell's own case.
  EXPECT_EQ(run_ok(engine, "edit.find", json{{"what", "FOX"}}),
            (json{{"cell", "B1"}, {"sheet", 0}, {"value", "fox"}, {"count", 2}}));
}

TEST(FindReplace, RefusalsOfWhat) {
  for (const char* id : {"edit.find", "edit.replace"}) {
    const std::string missing = std::string("invalid parameters for `") + id + "`: missing `what`";
    // An absent key, an empty string and parameters that are not an object at all give the same
    // message. The B1 check matters for edit.replace, which must refuse before it changes a cell.
    for (const json& params : {json::object(), json{{"what", ""}}, json{{"matchCase", true}},
                               json::array({"what"}), json("what")}) {
      Engine engine = testing_support::engine_with(fox_book_with_hidden_sheet());
      EXPECT_EQ(error_text(engine_execute(engine, id, params)), missing) << params;
      EXPECT_EQ(input_text_at(engine, 0, "B1"), "fox");
    }
    Engine engine = testing_support::engine_with(fox_book_with_hidden_sheet());
    // A value of the wrong type gets a refusal of its own and is not treated as missing.
    testing_support::expect_type_refused(engine, id, {{"what", 5}}, "what");
  }
  // The dispatcher refuses both without a document; the handlers do too.
  Engine engine = engine_new();
  for (Handler handler : {cmd_find, cmd_replace}) {
    CommandResult none = handler(engine, json{{"what", "x"}});
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error(), no_workbook_error());
  }
}

}  // namespace
}  // namespace engine
