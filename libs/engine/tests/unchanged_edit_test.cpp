// An edit that leaves the workbook as it was is no edit: no undo step, the
// document stays saved, no version is counted (so nothing autosaves or asks
// to save changes), and undo still takes back the last real edit.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine_test_support.h"
#include "testsupport/testing/thread_cpu_time.h"

namespace engine {
namespace {

using nlohmann::json;
using testing_support::engine_with_blank;
using testing_support::run_ok;

struct RepeatCase {
  const char* what;
  std::vector<std::pair<const char*, const char*>> cells;  // typed first
  const char* id;
  json params;  // run twice: the first changes the workbook, the second nothing
};

void type_inputs(Engine& engine, const std::vector<std::pair<const char*, const char*>>& cells) {
  for (const auto& [ref, input] : cells) run_ok(engine, "cell.set", {{"cell", ref}, {"input", input}});
}

void mark_clean(Engine& engine) {
  Document& doc = engine.documents[engine.active];
  doc.saved = doc.workbook;
}

TEST(UnchangedEdit, RepeatingAnEditLeavesNoTrace) {
  const RepeatCase cases[] = {
      {"a number typed again", {}, "cell.set", {{"cell", "B2"}, {"input", "5"}}},
      {"a text typed again", {}, "cell.set", {{"cell", "B2"}, {"input", "north"}}},
      {"a formula typed again", {{"A1", "4"}}, "cell.set", {{"cell", "B2"}, {"input", "=A1*2"}}},
      {"a date typed again", {}, "cell.set", {{"cell", "B2"}, {"input", "2/12/2026"}}},
      {"a number format", {{"B2", "5"}}, "home.numberFormat", {{"range", "B2"}, {"format", "0.00"}}},
      {"a fill colour", {}, "home.fillColor", {{"range", "B2:C3"}, {"color", "#FFFF00"}}},
      {"a font size", {{"A1", "x"}}, "home.fontSize", {{"range", "A1"}, {"size", 14}}},
      {"borders", {}, "home.borders", {{"range", "B2:D4"}, {"preset", "all"}}},
      {"a column width", {}, "home.columnWidth", {{"cols", "B:B"}, {"width", 20}}},
      {"Format Cells", {}, "home.formatCells", {{"range", "C3"}, {"style", {{"font", {{"bold", true}}}}}}},
      {"a sheet name", {}, "sheet.rename", {{"name", "Data"}}},
      {"a sort of a sorted range",
       {{"A1", "3"}, {"A2", "1"}, {"A3", "2"}, {"B1", "c"}, {"B2", "a"}, {"B3", "b"}},
       "data.sort",
       {{"range", "A1:B3"}, {"header", false}, {"keys", json::array({{{"column", "A"}}})}}},
  };
  for (const RepeatCase& c : cases) {
    SCOPED_TRACE(c.what);
    Engine engine = engine_with_blank();
    type_inputs(engine, c.cells);
    mark_clean(engine);
    const Document& doc = engine.documents[engine.active];
    const size_t steps = doc.undo.size();
    run_ok(engine, c.id, c.params);
    ASSERT_EQ(doc.undo.size(), steps + 1) << "the first run is a real edit";
    ASSERT_TRUE(doc.dirty());
    const std::string label = doc.undo.back().label;
    const WorkbookPtr edited = doc.workbook;

    mark_clean(engine);
    const uint64_t version = doc.version;
    run_ok(engine, c.id, c.params);
    EXPECT_EQ(doc.undo.size(), steps + 1);
    EXPECT_FALSE(doc.dirty());
    EXPECT_EQ(doc.version, version);
    EXPECT_EQ(doc.workbook, edited);

    // Undo takes back the first run, not the one that did nothing.
    run_ok(engine, "edit.undo", json::object());
    EXPECT_EQ(doc.undo.size(), steps);
    EXPECT_NE(doc.workbook, edited);
    ASSERT_EQ(doc.redo.size(), 1u);
    EXPECT_EQ(doc.redo.back().label, label);
  }
}

// A document with unsaved edits stays unsaved, and one edit that does nothing
// beside one that does is still one step.
TEST(UnchangedEdit, AnUnsavedDocumentKeepsItsSteps) {
  Engine engine = engine_with_blank();
  const Document& doc = engine.documents[engine.active];
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "7"}});
  const WorkbookPtr edited = doc.workbook;
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "7"}});
  EXPECT_TRUE(doc.dirty());
  EXPECT_EQ(doc.workbook, edited);
  EXPECT_EQ(doc.undo.size(), 1u);
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "8"}});
  EXPECT_EQ(doc.undo.size(), 2u);
}

// A script whose steps leave the cells as they are is one run that changed
// nothing: no step for it, and the document stays saved.
TEST(UnchangedEdit, AScriptThatChangesNothingLeavesNoStep) {
  Engine engine = engine_with_blank();
  const Document& doc = engine.documents[engine.active];
  const json step = {{"command", "cell.set"}, {"params", {{"cell", "A1"}, {"input", "1"}}}};
  run_ok(engine, "automate.newScript", {{"name", "again"}, {"commands", {step}}});
  run_ok(engine, "automate.runScript", {{"name", "again"}});
  ASSERT_EQ(doc.undo.back().label, "Run Script");
  const size_t steps = doc.undo.size();
  mark_clean(engine);
  run_ok(engine, "automate.runScript", {{"name", "again"}});
  EXPECT_EQ(doc.undo.size(), steps);
  EXPECT_FALSE(doc.dirty());
}

// The check costs what the edit touched: one cell typed on a sheet of a
// million cells takes about as long as on an empty sheet.
TEST(UnchangedEdit, TheCheckDoesNotSlowALargeWorkbook) {
  // The shortest of a few rounds, in processor time: what a busy machine
  // adds to a round is not the edits' cost.
  const auto time_edits = [](Engine& engine) {
    double best = 1e9;
    for (int round = 0; round < 3; ++round)
      best = std::min(best, testsupport::thread_cpu_seconds_of([&] {
                        for (int i = 0; i < 200; ++i)
                          run_ok(engine, "cell.set",
                                 {{"cell", "Z" + std::to_string(i % 50 + 1)}, {"input", std::to_string(i)}});
                      }));
    return best;
  };
  Engine small = engine_with_blank();
  Engine large = engine_with_blank();
  {
    Document& doc = large.documents[large.active];
    auto wb = std::make_shared<model::Workbook>(*doc.workbook);
    model::Sheet& sheet = model::make_sheet_mut(wb->sheets[0]);
    for (uint32_t r = 0; r < 100000; ++r)
      for (uint32_t c = 0; c < 10; ++c)
        model::sheet_set_cell(sheet, r, c, model::Cell{core::Value::number(r * 10 + c), nullptr, 0});
    doc.workbook = std::move(wb);
    doc.saved = doc.workbook;
  }
  const auto small_time = time_edits(small);
  const auto large_time = time_edits(large);
  // Generous: a compare of the whole sheet per edit would be hundreds of
  // times slower.
  EXPECT_LT(large_time, small_time * 20 + 0.2)
      << 1000 * small_time << " ms vs " << 1000 * large_time << " ms";
}

}  // namespace
}  // namespace engine
