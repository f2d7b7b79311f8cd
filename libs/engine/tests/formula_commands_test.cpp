/*
 * Checks the function list and its filters, and the evaluation of a formula without storing it.
 * The list is read once directly and then through the command, which narrows it by category, by
 * search text or by both, and refuses an unknown category. Evaluation runs against a small
 * workbook with one number in A1 and must leave that workbook object in place. A formula that
 * fails to calculate still gives a successful command with an error value, whereas a missing
 * parameter or a missing workbook makes the command itself fail.
 */
#include "engine/cmd/formulas/formula_commands.h"

#include <gtest/gtest.h>

#include "engine/engine_error.h"
#include "engine/execution.h"
#include "engine_test_support.h"

namespace engine {
namespace {

// Collects the `name` of each entry in list order. Each must be a string, since the JSON value is
// converted on the way into the vector.
std::vector<std::string> names(const nlohmann::json& list) {
  std::vector<std::string> out;
  for (const nlohmann::json& entry : list) out.push_back(entry["name"]);
  return out;
}

TEST(FormulasFunctions, SortedListWithEvaluatorForms) {
  const std::vector<nlohmann::json> list = list_worksheet_functions();
  std::vector<std::string> all;
  for (const nlohmann::json& entry : list) {
    // Fixes the number of fields per entry, so adding or dropping one shows up here.
    EXPECT_EQ(entry.size(), 4u);
    all.push_back(entry["name"]);
  }
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
  // Compares neighbours only, which finds every duplicate just because the list is sorted. The
  // binary search below needs that order as well.
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "a name is listed twice";
  for (const char* form : {"IF", "LET", "LAMBDA", "INDIRECT", "ISOMITTED", "TRIMRANGE"})
    EXPECT_TRUE(std::binary_search(all.begin(), all.end(), form)) << form;
}

TEST(FormulasFunctions, CategoryAndSearchFilters) {
  Engine engine = engine_new();  // needs no workbook
  // The category is matched without regard to case: "LOOKUP" is accepted, and the entries come
  // back with "Lookup".
  auto lookup = engine_execute(engine, "formulas.functions", {{"category", "LOOKUP"}});
  ASSERT_TRUE(lookup);
  const std::vector<std::string> lookup_names = names(lookup.value());
  for (const char* name : {"CHOOSE", "INDEX", "VLOOKUP"})
    EXPECT_NE(std::find(lookup_names.begin(), lookup_names.end(), name), lookup_names.end()) << name;
  for (const nlohmann::json& entry : lookup.value()) EXPECT_EQ(entry["category"], "Lookup");

  // The search text ignores case too, and it looks at descriptions as well as names.
  auto sum = engine_execute(engine, "formulas.functions", {{"search", "SuM"}});
  ASSERT_TRUE(sum);
  const std::vector<std::string> sum_names = names(sum.value());
  EXPECT_NE(std::find(sum_names.begin(), sum_names.end(), "SUMIFS"), sum_names.end());
  // Found by its description only.
  EXPECT_NE(std::find(sum_names.begin(), sum_names.end(), "DEVSQ"), sum_names.end());

  // Both filters at once: IMABS holds the text too, in another category.
  auto abs = engine_execute(engine, "formulas.functions", {{"category", "mathtrig"}, {"search", "ABS"}});
  ASSERT_TRUE(abs);
  // An entry must pass both filters, so only ABS remains.
  EXPECT_EQ(names(abs.value()), std::vector<std::string>{"ABS"});

  // Without parameters nothing is filtered, and the answer is as long as the direct list.
  auto all = engine_execute(engine, "formulas.functions", nlohmann::json::object());
  ASSERT_TRUE(all);
  EXPECT_EQ(all.value().size(), list_worksheet_functions().size());

  // An unknown category is refused with the names that work, rather than
  // answered with an empty list.
  auto none = engine_execute(engine, "formulas.functions", {{"category", "nope"}});
  ASSERT_FALSE(none);
  EXPECT_EQ(
      engine_error_display(none.error()),
      "invalid parameters for `formulas.functions`: unknown category `nope`; the categories are Financial, "
      "Logical, Text, Date & Time (DateTime), Lookup & Reference (Lookup), Math & Trig (MathTrig), "
      "Statistical, Engineering, Information, Database, Compatibility, Web, Cube, Add-in (AddIn)");
  // The displayed label works as well as the short form "mathtrig" used above.
  auto shown = engine_execute(engine, "formulas.functions", {{"category", "Math & Trig"}, {"search", "ABS"}});
  ASSERT_TRUE(shown);
  EXPECT_EQ(names(shown.value()), std::vector<std::string>{"ABS"});
}

TEST(FormulasEvaluate, EvaluatesAtACellWithoutStoring) {
  Engine engine = testing_support::engine_with_blank();
  // Puts 4 into A1, which the first two cases read.
  testing_support::publish_number(engine.documents[0], 0, 0, 4);
  const auto before = engine.documents[0].workbook;

  struct Case {
    nlohmann::json params;
    nlohmann::json value;
  };
  // With A1 at 4, `=A1*2` gives 8, and `A1+1` gives 5 without its leading equals sign. ROW()
  // depends on where the formula is evaluated, so `cell` B3 makes it 3. Division by zero and text
  // that does not parse come back as error values.
  const Case cases[] = {
      {{{"formula", "=A1*2"}}, 8.0},
      {{{"formula", "A1+1"}}, 5.0},
      {{{"formula", "=ROW()"}, {"cell", "B3"}}, 3.0},
      {{{"formula", "=1/0"}}, {{"error", "#DIV/0!"}}},
      {{{"formula", "=SUM(("}}, {{"error", "#NAME?"}}},
  };
  for (const Case& c : cases) {
    auto result = engine_execute(engine, "formulas.evaluate", c.params);
    ASSERT_TRUE(result) << c.params.dump();
    EXPECT_EQ(result.value(), c.value) << c.params.dump();
  }
  // The same pointer as before means that no case published a new workbook.
  EXPECT_EQ(engine.documents[0].workbook, before);

  auto missing = engine_execute(engine, "formulas.evaluate", nlohmann::json::object());
  ASSERT_FALSE(missing);
  EXPECT_EQ(engine_error_display(missing.error()),
            "invalid parameters for `formulas.evaluate`: missing `formula`");

  // An engine without any document refuses the command, even for a formula that reads no cell.
  Engine empty = engine_new();
  auto no_book = engine_execute(empty, "formulas.evaluate", {{"formula", "=1"}});
  ASSERT_FALSE(no_book);
  EXPECT_EQ(engine_error_display(no_book.error()),
            "command `formulas.evaluate` is not available right now: no workbook open");
}

}  // namespace
}  // namespace engine
