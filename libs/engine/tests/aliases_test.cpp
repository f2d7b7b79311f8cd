/*
 * Checks the commands that give a fixed answer and those that pass their work on to another
 * command. The first kind runs through the normal execute path on a blank document and must leave
 * no trace in it beyond a journal entry. The second kind is compared with its target through the
 * command table, and one handler is called directly to see whose error comes back.
 */
#include <gtest/gtest.h>

#include "engine/aliases.h"
#include "engine/command_lookup.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"

namespace engine {
namespace {

using nlohmann::json;
using testing_support::engine_with_blank;

TEST(Aliases, FixedAnswersChangeNothing) {
  struct Case {
    const char* id;
    json answer;
    // Journal length expected after the run; the add-ins answer is the one that is not journaled.
    size_t journal;
  };
  const Case cases[] = {
      {"view.arrangeAll", nullptr, 1},
      {"pageLayout.themeEffects", nullptr, 1},
      {"home.addIns",
       {{"addIns", json::array()}, {"hint", "Use tessary-cli mcp or Automate \u203a scripts"}},
       0},
  };
  for (const Case& c : cases) {
    Engine engine = engine_with_blank();
    Document& doc = engine.documents[0];
    WorkbookPtr before = doc.workbook;
    // Effects ignores what it is given; the others take nothing.
    const bool ignores = std::string_view(c.id) == "pageLayout.themeEffects";
    auto r = engine_execute(engine, c.id, ignores ? json{{"name", "Office"}} : json::object());
    ASSERT_TRUE(r) << c.id;
    EXPECT_EQ(r.value(), c.answer) << c.id;
    EXPECT_EQ(engine.journal.size(), c.journal) << c.id;
    EXPECT_TRUE(doc.undo.empty()) << c.id;
    // Compares pointers, so even an identical copy published as a new snapshot would fail.
    EXPECT_EQ(doc.workbook, before) << c.id;
    EXPECT_EQ(doc.version, 1u) << c.id;
  }
}

TEST(Aliases, ForwardingEntriesWaitForTheirTargets) {
  // An alias that runs another command is offered only when that command
  // is; until then both report the same reason.
  const std::pair<const char*, const char*> pairs[] = {
      {"chart.changeType", "chart.set"},
      {"table.removeDuplicates", "data.removeDuplicates"},
      {"formulas.dateTime", "formulas.functions"},
      {"formulas.moreFunctions", "formulas.functions"},
  };
  for (const auto& [alias, target] : pairs) {
    // Holds when both handlers are absent as well as when both are present. Each id must be in the
    // table, since the lookup result is dereferenced unchecked.
    EXPECT_EQ(find_command(alias)->handler != nullptr, find_command(target)->handler != nullptr) << alias;
  }
}

TEST(Aliases, ForwardingFailsAsItsTargetDoes) {
  if (find_command("formulas.functions")->handler) GTEST_SKIP() << "covered by the function list's own tests";
  Engine engine = engine_with_blank();
  auto r = cmd_formulas_more_functions(engine, json{{"category", "Engineering"}});
  ASSERT_FALSE(r);
  // The error names the target command, not the alias that was called.
  EXPECT_EQ(r.error().subject, "formulas.functions");
  EXPECT_TRUE(engine.journal.empty());
}

}  // namespace
}  // namespace engine
