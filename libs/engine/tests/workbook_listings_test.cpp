/*
 * Checks three read-only helpers: the functions lately typed into cells, the start of a formula
 * from a name, and the list of a workbook's tables. The function list is worked out from the
 * journal's cell.set entries, read from the newest back, so some tests fill a bare journal and
 * others go through the engine. Starting a formula only queues an effect for the window and leaves
 * the undo history alone. The table list walks the sheets in order and needs an open workbook,
 * though not one with tables.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/cmd/inspect/workbook_listings.h"
#include "engine_test_support.h"
#include "model/table.h"
#include "sheet_fixture.h"

namespace engine {
namespace {

using namespace sheetfix;

using testing_support::error_or_empty;

// Needs no engine: the function works on a journal alone. Inputs are appended in the order given,
// so the last one is the newest.
std::vector<std::string> recent_after(const std::vector<json>& inputs) {
  Journal journal;
  for (const json& input : inputs) journal.append("cell.set", {{"cell", "A1"}, {"input", input}});
  return recently_used_functions(journal);
}

TEST(RecentlyUsedFunctions, NewestFirstEachOnce) {
  using Names = std::vector<std::string>;
  // Entries are read from newest to oldest, but names within one formula keep their reading order.
  // In the first case the newer formula gives AVERAGE and SUM, and the older SUM is then a repeat.
  // Plain text, numbers and the unfinished "=SUM(" add nothing, while extra equals signs, or none
  // at all before a call, do no harm.
  struct Case {
    std::vector<json> inputs;  // oldest first
    Names expect;
  } cases[] = {
      {{"=SUM(A1:A3)", "=AVERAGE(B1:B3)+SUM(C1)"}, {"AVERAGE", "SUM"}},
      {{"=SUM(A1)", "12", "hello", "=A1+1", 5}, {"SUM"}},
      {{"==MAX(1,2)", "===MIN(3)"}, {"MIN", "MAX"}},
      {{"ROUND(2.5,0)"}, {"ROUND"}},
      {{"=SUM(", "=IF(A1>0,ABS(A1),COUNT(B:B))"}, {"IF", "ABS", "COUNT"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    json shown = json::array();
    for (const json& i : c.inputs) shown.push_back(i);
    EXPECT_EQ(recent_after(c.inputs), c.expect) << shown.dump();
  }
}

TEST(RecentlyUsedFunctions, StopsOnceTenAreFound) {
  // Eleven functions in the newest formula are all returned.
  const std::string eleven =
      "=SUM(1)+MIN(1)+MAX(1)+ABS(1)+INT(1)+LEN(\"a\")+EXP(1)+LN(1)+SIN(1)+COS(1)+TAN(1)";
  // The limit of ten is looked at between entries, not inside one. The newest formula therefore
  // gives all eleven of its names, and ROUND in the older entry is not reached.
  std::vector<std::string> got = recent_after({"=ROUND(1,0)", eleven});
  ASSERT_EQ(got.size(), 11u);
  EXPECT_EQ(got.front(), "SUM");
  EXPECT_EQ(got.back(), "TAN");

  // Ten names reached part-way: older entries are not read.
  std::vector<json> inputs = {"=ROUND(1,0)"};
  // SUM is appended first and TAN last, so reading back gives TAN to SUM. That makes ten names,
  // and the ROUND entry below them stays unread.
  for (const char* f : {"SUM", "MIN", "MAX", "ABS", "INT", "EXP", "LN", "SIN", "COS", "TAN"})
    inputs.push_back("=" + std::string(f) + "(1)");
  got = recent_after(inputs);
  ASSERT_EQ(got.size(), 10u);
  EXPECT_EQ(got.front(), "TAN");
  EXPECT_EQ(got.back(), "SUM");
}

TEST(RecentlyUsedFunctions, ReadsTheEngineJournalOfEveryDocument) {
  Engine engine = open(sheets_named({"S"}));
  ASSERT_TRUE(run(engine, "cell.set", {{"cell", "A1"}, {"input", "=SUM(1,2)"}}));
  // The real command above is journalled by the engine; these entries are appended by hand to
  // reach shapes it would not produce. The array must be passed over without an error, and the
  // last entry counts although it names no cell, since only its input matters.
  engine.journal.append("cell.set", json::array({"=MAX(1)"}));  // parameters not an object
  engine.journal.append("cell.clear", {{"input", "=MIN(1)"}});  // another command
  engine.journal.append("cell.set", {{"input", "=LEN(\"x\")"}});
  CommandResult r = run(engine, "formulas.recentlyUsed");
  ASSERT_TRUE(r) << error_or_empty(r);
  EXPECT_EQ(r.value(), json::array({"LEN", "SUM"}));
}

TEST(UseInFormula, QueuesTheEditorWithTheName) {
  Engine engine = open(sheets_named({"S"}));
  // The count is taken before the command, so effects already queued by opening the workbook do
  // not matter.
  const size_t effects = engine.ui_effects.size();
  CommandResult r = run(engine, "formulas.useInFormula", {{"name", "Revenue"}});
  ASSERT_TRUE(r) << error_or_empty(r);
  EXPECT_TRUE(r.value().is_null());
  ASSERT_EQ(engine.ui_effects.size(), effects + 1);
  EXPECT_EQ(engine.ui_effects.back().kind, UiEffect::Kind::BeginEdit);
  EXPECT_EQ(engine.ui_effects.back().text, "=Revenue");
  EXPECT_TRUE(engine.documents[0].undo.empty());

  // A name of another type is named as such, not taken as missing.
  EXPECT_EQ(run(engine, "formulas.useInFormula", {{"name", 5}}).error(),
            invalid_params_error("formulas.useInFormula", "`name` must be a text"));
  // An explicit null is treated like a name left out, unlike the number 5 above, which gets the
  // message about its type.
  for (const json& params : {json::object(), json{{"name", nullptr}}}) {
    CommandResult bad = run(engine, "formulas.useInFormula", params);
    ASSERT_FALSE(bad) << params.dump();
    EXPECT_EQ(bad.error(), invalid_params_error("formulas.useInFormula", "missing `name`"));
  }
  // The count is still one above the start, so none of the refused calls queued an effect.
  EXPECT_EQ(engine.ui_effects.size(), effects + 1);
}

model::Table table_at(std::string name, std::string_view range) {
  model::Table t;
  t.name = std::move(name);
  t.range = rr(range);
  // The header row matters to the listing, which leaves it out of the row count.
  t.header_row = true;
  return t;
}

TEST(QueriesConnections, ListsEveryTableInSheetOrder) {
  model::Workbook wb = sheets_named({"Orders", "Empty", "Stock & Co"});
  model::make_sheet_mut(wb.sheets[0]).tables = {table_at("Orders2024", "B2:E12"),
                                                table_at("Headers", "H1:J1")};
  model::make_sheet_mut(wb.sheets[2]).tables = {table_at("Parts", "A1:A3")};
  Engine engine = open(std::move(wb));
  CommandResult r = run(engine, "data.queriesConnections");
  ASSERT_TRUE(r) << error_or_empty(r);
  // Rows are counted without the header: B2:E12 spans 11 rows and gives 10, H1:J1 is only a header
  // and gives 0, and A1:A3 gives 2. The sheet "Empty" has no table and adds no entry. The text is
  // compared exactly, with keys in the alphabetical order the JSON library writes.
  EXPECT_EQ(r.value().dump(), R"([{"name":"Orders2024","range":"B2:E12","rows":10,"sheet":"Orders"},)"
                              R"({"name":"Headers","range":"H1:J1","rows":0,"sheet":"Orders"},)"
                              R"({"name":"Parts","range":"A1:A3","rows":2,"sheet":"Stock & Co"}])");

  Engine plain = open(sheets_named({"S"}));
  EXPECT_EQ(run(plain, "data.queriesConnections").value(), json::array());
  Engine none = engine_new();
  // The command function is called directly, so this shows that it makes its own check for an open
  // workbook. Having no workbook is an error, while a workbook without tables gives an empty list.
  EXPECT_FALSE(cmd_data_queries_connections(none, json::object()));
  EXPECT_EQ(cmd_data_queries_connections(none, json::object()).error().kind, EngineErrorKind::NoWorkbook);
}

}  // namespace
}  // namespace engine
