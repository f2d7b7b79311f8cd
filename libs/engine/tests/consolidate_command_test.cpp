// Consolidation through the command layer.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/tests/cell_builders.h"

using namespace testcells;
using engine::testing_support::engine_with;
using engine::testing_support::result_or_error;
using engine::testing_support::run_ok;
using nlohmann::json;

namespace {

// Two regional sheets with labelled rows and columns in different orders
// and letter cases; a third sheet receives the block.
model::Workbook consolidate_book() {
  model::Workbook wb = model::new_workbook_model();
  model::sheet_at(wb, 0);
  wb.sheets.push_back(model::SheetSlot::make(model::sheet_new("East")));
  wb.sheets.push_back(model::SheetSlot::make(model::sheet_new("West")));
  put(wb, 1, "B1", text("Q1"));
  put(wb, 1, "C1", text("Q2"));
  put(wb, 1, "A2", text("Apples"));
  put(wb, 1, "A3", text("Pears"));
  put(wb, 1, "B2", number(1));
  put(wb, 1, "C2", number(2));
  put(wb, 1, "B3", number(3));
  put(wb, 1, "C3", text("n/a"));
  put(wb, 2, "B1", text("q2"));
  put(wb, 2, "C1", text("Q3"));
  put(wb, 2, "A2", text("pears"));
  put(wb, 2, "A3", text("Plums"));
  put(wb, 2, "B2", number(10));
  put(wb, 2, "C2", number(20));
  put(wb, 2, "B3", number(30));
  return wb;
}

std::string consolidated_text(const engine::Engine& engine, std::string_view a1) {
  return engine::testing_support::input_text_at(engine, 0, a1);
}

TEST(ConsolidateCommand, MatchesLabelsIgnoringCaseInFirstAppearanceOrder) {
  engine::Engine engine = engine_with(consolidate_book());
  const json r = run_ok(engine, "data.consolidate",
                        {{"sources", "East!A1:C3;West!A1:C3"},
                         {"topRow", true},
                         {"leftColumn", true},
                         {"destination", "Sheet1!B2"}});
  EXPECT_EQ(r, (json{{"range", "B2:E5"}, {"rows", 3}, {"columns", 3}}));
  // Columns Q1, Q2 (q2 joins it), Q3; rows Apples, Pears (pears joins), Plums.
  const char* expected[][2] = {{"C2", "Q1"},    {"D2", "Q2"}, {"E2", "Q3"}, {"B3", "Apples"}, {"B4", "Pears"},
                               {"B5", "Plums"}, {"C3", "1"},  {"D3", "2"},  {"E3", ""},       {"C4", "3"},
                               {"D4", "10"},    {"E4", "20"}, {"C5", ""},   {"D5", "30"},     {"E5", ""}};
  for (const auto& [cell, text] : expected) EXPECT_EQ(consolidated_text(engine, cell), text) << cell;
  EXPECT_EQ(consolidated_text(engine, "B2"), "");  // the corner is left alone
  run_ok(engine, "edit.undo", json::object());
  EXPECT_EQ(consolidated_text(engine, "C3"), "");
}

TEST(ConsolidateCommand, FunctionsOverPositions) {
  struct Case {
    const char* function;
    const char* b3;  // East!B3 with West!B3
    const char* c3;  // East!C3 (text) with West!C3 (empty)
  };
  const Case cases[] = {
      {"sum", "33", "0"},
      {"count", "2", "1"},
      {"countNums", "2", "0"},
      {"countnums", "2", "0"},
      {"average", "16.5", "#DIV/0!"},
      {"max", "30", "0"},
      {"min", "3", "0"},
      {"product", "90", "0"},
  };
  for (const Case& c : cases) {
    engine::Engine engine = engine_with(consolidate_book());
    run_ok(engine, "data.consolidate",
           {{"sources", {"East!A1:C3", "West!A1:C3"}}, {"function", c.function}, {"destination", "A1"}});
    EXPECT_EQ(consolidated_text(engine, "B3"), c.b3) << c.function;
    EXPECT_EQ(consolidated_text(engine, "C3"), c.c3) << c.function;
  }
}

TEST(ConsolidateCommand, RefusalsChangeNothing) {
  struct Case {
    json params;
    const char* error;
  };
  const Case cases[] = {
      {{{"sources", "East!A1:C3"}, {"function", "Sum"}},
       "invalid parameters for `data.consolidate`: unknown function `Sum`"},
      {json::object(),
       "invalid parameters for `data.consolidate`: give at least one source range in `sources`"},
      {{{"sources", json::array({1, 2})}},
       "invalid parameters for `data.consolidate`: give at least one source range in `sources`"},
      {{{"sources", std::vector<std::string>(256, "East!A1:C3")}},
       "invalid parameters for `data.consolidate`: too many sources (255 max)"},
      {{{"sources", "East!A1:C3;"}}, "invalid parameters for `data.consolidate`: not a range: ``"},
      {{{"sources", "Nope!A1"}}, "invalid parameters for `data.consolidate`: no sheet named `Nope`"},
      {{{"sources", "East!A1:E1000000;West!A1:A5"}},
       "invalid parameters for `data.consolidate`: the sources are too large"},
      {{{"sources", "East!A1:C3"}, {"destination", "Sheet1!XFD1"}},
       "The consolidated data doesn't fit below and right of the destination."},
  };
  for (const Case& c : cases) {
    engine::Engine engine = engine_with(consolidate_book());
    const auto before = engine.documents[0].workbook;
    EXPECT_EQ(result_or_error(engine, "data.consolidate", c.params), (json{{"error", c.error}})) << c.params;
    EXPECT_EQ(engine.documents[0].workbook, before);
  }
}

}  // namespace
