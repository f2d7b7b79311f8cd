// The scenario list kept in a hidden workbook-level defined name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/workbook.h"
#include "whatif/cell_list.h"
#include "whatif/scenario_store.h"

using whatif::Scenario;

namespace {

// The sample has double quotes in a value and in the comment, so a round trip also exercises the
// escaping in both JSON and the formula literal.
Scenario plan(std::string name, std::string sheet = "Sheet1") {
  return Scenario{std::move(name), std::move(sheet), "B2,B3", {1, "x\"y"}, "a \"quoted\" comment"};
}

// Without a scope the name is workbook-level, the only level from which the store is read; passing
// an index makes a sheet-level one.
model::DefinedName store_name(std::string name, std::string formula, std::optional<size_t> scope = {}) {
  return model::DefinedName{std::move(name), scope, std::move(formula), "", true};
}

}  // namespace

TEST(ScenarioStore, WritesOneHiddenNameAndReadsItBack) {
  std::vector<model::DefinedName> names = {store_name("Other", "1")};
  // The values mix null, a boolean, an array and an object, and one sheet name has accented
  // letters, so the final comparison shows that JSON types and non-ASCII text survive.
  const std::vector<Scenario> list = {
      plan("Best"), plan("Worst", "Ventes été"),
      Scenario{
          "N", "S", "A1", {nullptr, true, nlohmann::json::array({1, 2}), nlohmann::json{{"k", "v"}}}, ""}};
  whatif::store_scenarios(names, list);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].name, "Other");
  const model::DefinedName& store = names[1];
  EXPECT_EQ(store.name, "_qv_scenarios");
  EXPECT_FALSE(store.scope);
  EXPECT_TRUE(store.hidden);
  EXPECT_EQ(store.comment, "Varnell Scenario Manager data");
  // The formula is a bare string literal, stored without a leading equals sign.
  EXPECT_EQ(store.formula.front(), '"');
  EXPECT_EQ(whatif::load_scenarios(names), list);
}

TEST(ScenarioStore, CutsTheTextIntoLiteralsOfAtMost250Characters) {
  // {"name":"…","sheet":"S","changing":"A1","values":[],"comment":""} around a name of n characters
  const size_t frame =
      std::string(R"([{"name":"","sheet":"S","changing":"A1","values":[],"comment":""}])").size();
  // text_chars is the length of the whole JSON text, not of the name. Subtracting the frame gives
  // the name length that reaches it exactly, so 250 fits one literal, 251 needs two, and 600 is
  // cut into 250, 250 and 100.
  struct Case {
    size_t text_chars;
    size_t literals;
  } cases[] = {{250, 1}, {251, 2}, {600, 3}};
  for (const Case& c : cases) {
    std::vector<model::DefinedName> names;
    whatif::store_scenarios(
        names, std::vector<Scenario>{{std::string(c.text_chars - frame, 'n'), "S", "A1", {}, ""}});
    ASSERT_EQ(names.size(), 1u);
    const std::string& f = names[0].formula;
    // Literals are joined by "&" and the sample text contains none, so the joins plus one give the
    // number of literals.
    EXPECT_EQ(size_t(std::count(f.begin(), f.end(), '&')) + 1, c.literals) << c.text_chars;
    EXPECT_EQ(whatif::load_scenarios(names)[0].name.size(), c.text_chars - frame);
  }
  // Characters, not bytes: a two-byte character is never split.
  std::vector<model::DefinedName> names;
  // 300 letters of two bytes each: a cut counted in bytes would fall at a different place from one
  // counted in characters.
  const std::string accented = [] {
    std::string s;
    for (int i = 0; i < 300; ++i) s += "é";
    return s;
  }();
  whatif::store_scenarios(names, std::vector<Scenario>{{accented, "S", "A1", {}, ""}});
  const std::string& f = names[0].formula;
  const size_t amp = f.find('&');
  ASSERT_NE(amp, std::string::npos);
  // The join must directly follow a closing quote, which shows that the literal ended before it.
  EXPECT_EQ(f[amp - 1], '"');
  EXPECT_EQ(whatif::load_scenarios(names)[0].name, accented);
}

TEST(ScenarioStore, EmptyListLeavesNoStore) {
  std::vector<model::DefinedName> names;
  whatif::store_scenarios(names, std::vector<Scenario>{plan("A")});
  // Storing an empty list removes the existing store instead of writing an empty one.
  whatif::store_scenarios(names, std::vector<Scenario>{});
  EXPECT_TRUE(names.empty());
  EXPECT_TRUE(whatif::load_scenarios(names).empty());
}

TEST(ScenarioStore, FindsTheFirstWorkbookStoreInAnyCaseAndWritingReplacesAll) {
  std::string one, two;
  {
    // A scratch list yields two valid store texts. The second write replaces the first, so the
    // store is at index 0 both times.
    std::vector<model::DefinedName> n;
    whatif::store_scenarios(n, std::vector<Scenario>{plan("First")});
    one = n[0].formula;
    whatif::store_scenarios(n, std::vector<Scenario>{plan("Second")});
    two = n[0].formula;
  }
  // The sheet-level entry comes first and holds "Second", so a reader that ignored scope would
  // return the wrong plan. Of the two workbook-level entries, the earlier one wins whatever its
  // case.
  std::vector<model::DefinedName> names = {store_name("_QV_SCENARIOS", two, size_t(0)),
                                           store_name("_QV_Scenarios", one), store_name("x", "1"),
                                           store_name("_qv_scenarios", two)};
  ASSERT_EQ(whatif::load_scenarios(names).size(), 1u);
  EXPECT_EQ(whatif::load_scenarios(names)[0].name, "First");
  whatif::store_scenarios(names, std::vector<Scenario>{plan("New")});
  // Both workbook-level stores are dropped and one new store is appended, so four names become
  // three.
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0].scope, std::optional<size_t>(0));  // a sheet-level name with that text stays
  EXPECT_EQ(names[1].name, "x");
  EXPECT_EQ(names[2].name, "_qv_scenarios");
  EXPECT_EQ(whatif::load_scenarios(names)[0].name, "New");
}

// Accepted forms include a leading equals sign, parentheses, spaces around "&", records written as
// arrays, fields in any order, unknown fields and a last literal left open. A missing field, text
// after the JSON or a stray quote makes the store damaged.
TEST(ScenarioStore, DecodesLooseFormulasAndRecordForms) {
  struct Case {
    const char* formula;
    const char* first_name;  // null: reads as damaged
  } cases[] = {
      {R"(="[{""name"":""A"",""sheet"":""S"",""changing"":""B2"",""values"":[1]}]")", "A"},
      {R"("[{""name"":""B"",""sheet"":""S"","  &  """changing"":""B2"",""values"":[]}]"  )", "B"},
      {R"("[[""C"",""S"",""B2"",[1],""note""]]")", "C"},
      {R"("[{""extra"":1,""values"":[],""changing"":""B2"",""sheet"":""S"",""name"":""D""}]" )", "D"},
      {R"("[{""name"":""E"",""sheet"":""S"",""changing"":""B2"",""values"":[]}])", "E"},  // open literal
      {R"("[{""name"":""F"",""sheet"":""S"",""values"":[]}]")", nullptr},                 // missing field
      {R"("not json")", nullptr},
      {R"("[]x")", nullptr},
      {R"("[{""name"":""G"""")", nullptr},  // stray quote
  };
  for (const Case& c : cases) {
    const std::vector<model::DefinedName> names = {store_name("_qv_scenarios", c.formula)};
    const whatif::ScenarioStore store = whatif::read_scenario_store(names);
    if (c.first_name) {
      EXPECT_FALSE(store.damaged) << c.formula;
      ASSERT_EQ(store.scenarios.size(), 1u) << c.formula;
      EXPECT_EQ(store.scenarios[0].name, c.first_name);
    } else {
      // A damaged store is flagged and gives no scenarios at all, so a caller can tell it from an
      // empty one.
      EXPECT_TRUE(store.damaged) << c.formula;
      EXPECT_TRUE(store.scenarios.empty()) << c.formula;
    }
  }
}

// Stored text is interpreted much like typed input: "50%" becomes 0.5, a leading apostrophe keeps
// 12 as text, and an error code becomes an error value. An empty text equals an empty cell, and an
// array falls back to its JSON text.
TEST(ScenarioStore, StoredValuesBecomeTrialInputs) {
  using nlohmann::json;
  struct Case {
    json stored;
    core::Value expected;
  } cases[] = {
      {nullptr, core::Value()},
      {true, core::Value::boolean(true)},
      {-0.0, core::Value::number(0)},
      {2.5, core::Value::number(2.5)},
      {"", core::Value()},
      {"1.5", core::Value::number(1.5)},
      {"50%", core::Value::number(0.5)},
      {"=B1*2", core::Value::text("=B1*2")},
      {"'12", core::Value::text("12")},
      {"#DIV/0!", core::Value::error(core::CellError::Div0)},
      {"words", core::Value::text("words")},
      {json::array({1, 2}), core::Value::text("[1,2]")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(whatif::scenario_input_value(c.stored, false), c.expected) << c.stored;
}

TEST(CellList, ResolvesPiecesInOrderWithoutDuplicates) {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.push_back(model::SheetSlot::make(model::sheet_new("Sheet2")));
  struct Case {
    const char* text;
    size_t max;
    // Expected cells are zero-based row and column pairs, so {1, 1} is B2. They follow the order
    // of the pieces, row by row inside a range, and a repeated cell keeps its first place.
    std::vector<core::CellRef> cells;
    const char* error;
    size_t sheet = 0;
  } cases[] = {
      {"B2:B4", 32, {{1, 1}, {2, 1}, {3, 1}}, nullptr},
      {"B4,B2:B3,B2", 32, {{3, 1}, {1, 1}, {2, 1}}, nullptr},
      {"B2:C3", 32, {{1, 1}, {1, 2}, {2, 1}, {2, 2}}, nullptr},
      {" , ,", 32, {}, nullptr},
      {"Sheet2!B2", 32, {{1, 1}}, nullptr, 1},
      {"B2,Sheet2!C2", 32, {}, "all cells must be on one sheet"},
      {"A1:A33", 32, {}, "too many cells (at most 32)"},
      {"A1:A32,A1:A33", 32, {}, "too many cells (at most 32)"},
      {"A1:A20,B1:B13", 32, {}, "too many cells (at most 32)"},
      {"A1:A20,A1:A20", 32, std::vector<core::CellRef>(20), nullptr},
  };
  // Fills the expectation of the last case, found by its index 9, with A1 to A20. That index has
  // to change if a case is inserted before it. The limit counts distinct cells: twice A1:A20 is 20
  // and fits, while A1:A20 with B1:B13 is 33 and is refused.
  for (size_t i = 0; i < 20; ++i) cases[9].cells[i] = {uint32_t(i), 0};
  for (const Case& c : cases) {
    auto out = whatif::parse_cell_list(wb, c.text, c.max);
    if (c.error) {
      ASSERT_TRUE(std::holds_alternative<whatif::WhatIfError>(out)) << c.text;
      EXPECT_EQ(std::get<whatif::WhatIfError>(out).message, c.error);
    } else {
      ASSERT_TRUE(std::holds_alternative<whatif::CellList>(out)) << c.text;
      EXPECT_EQ(std::get<whatif::CellList>(out).cells, c.cells) << c.text;
      EXPECT_EQ(std::get<whatif::CellList>(out).sheet, c.sheet) << c.text;
    }
  }
}

TEST(CellList, UnqualifiedPiecesMeanTheDefaultSheet) {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.push_back(model::SheetSlot::make(model::sheet_new("Sheet2")));
  // The last argument makes the plain B2 mean Sheet2, so it agrees with the qualified C2.
  auto on_second = whatif::parse_cell_list(wb, "B2,Sheet2!C2", 32, size_t(1));
  ASSERT_TRUE(std::holds_alternative<whatif::CellList>(on_second));
  EXPECT_EQ(std::get<whatif::CellList>(on_second).sheet, 1u);
  EXPECT_EQ(std::get<whatif::CellList>(on_second).cells, (std::vector<core::CellRef>{{1, 1}, {1, 2}}));
  // Without that argument the plain C2 means the first sheet, which clashes with Sheet2!B2.
  auto mixed = whatif::parse_cell_list(wb, "Sheet2!B2,C2", 32);
  ASSERT_TRUE(std::holds_alternative<whatif::WhatIfError>(mixed));
  EXPECT_EQ(std::get<whatif::WhatIfError>(mixed).message, "all cells must be on one sheet");
}
