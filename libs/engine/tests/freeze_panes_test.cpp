// Freezing and unfreezing panes through the command layer.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"

using nlohmann::json;

namespace {

// A new engine has no workbook, and the view commands act on one, so a blank document is created
// first.
engine::Engine blank_engine() {
  engine::Engine engine = engine::engine_new();
  engine::create_blank_document(engine);
  return engine;
}

TEST(FreezePanes, CellFreezesAboveAndLeftAndBareCallToggles) {
  engine::Engine engine = blank_engine();
  // The steps share one engine, so each starts from the freeze that the previous one left and
  // their order matters.
  struct Step {
    const char* id;
    json params;
    json answer;
  };
  // The answer holds the number of frozen rows, then of columns: B2 has one of each before it, and
  // A5 has four rows and no column. A bare call while panes are frozen removes the freeze. A1 has
  // nothing above or to its left, so it also ends unfrozen. Freezing the first column replaces the
  // frozen top row and does not add to it, and unfreezing twice is no error.
  const Step steps[] = {
      {"view.freezePanes", {{"cell", "B2"}}, {{"freeze", {1, 1}}}},
      {"view.freezePanes", json::object(), {{"freeze", nullptr}}},
      {"view.freezePanes", {{"cell", "A5"}}, {{"freeze", {4, 0}}}},
      {"view.freezePanes", {{"cell", "A1"}}, {{"freeze", nullptr}}},
      {"view.freezeTopRow", json::object(), {{"freeze", {1, 0}}}},
      {"view.freezeFirstColumn", json::object(), {{"freeze", {0, 1}}}},
      {"view.unfreezePanes", json::object(), {{"freeze", nullptr}}},
      {"view.unfreezePanes", json::object(), {{"freeze", nullptr}}},
  };
  for (const Step& s : steps) {
    engine::CommandResult r = engine::engine_execute(engine, s.id, s.params);
    ASSERT_TRUE(r) << s.id << " " << s.params.dump();
    EXPECT_EQ(r.value(), s.answer) << s.id << " " << s.params.dump();
    const auto& freeze = engine.documents[0].workbook->sheets[0]->freeze;
    // No freeze is stored as an empty optional, not as a pair of zeros.
    if (s.answer["freeze"].is_null()) {
      EXPECT_FALSE(freeze);
    } else {
      ASSERT_TRUE(freeze);
      EXPECT_EQ(json::array({freeze->first, freeze->second}), s.answer["freeze"]);
    }
  }
  // Every change is undoable.
  ASSERT_TRUE(engine::engine_execute(engine, "view.freezePanes", json{{"cell", "C4"}}));
  ASSERT_TRUE(engine::engine_execute(engine, "edit.undo", json::object()));
  // The steps above ended unfrozen, so undoing the freeze at C4 must return to that.
  EXPECT_FALSE(engine.documents[0].workbook->sheets[0]->freeze);
}

TEST(FreezePanes, WithoutCellUsesTheActiveCellAndRefusesBadCells) {
  engine::Engine engine = blank_engine();
  ASSERT_TRUE(engine::engine_execute(engine, "selection.set", json{{"cell", "D3"}}));
  engine::CommandResult r = engine::engine_execute(engine, "view.freezePanes", json::object());
  ASSERT_TRUE(r);
  // Nothing is frozen yet, so the bare call freezes at the active cell: D3 has two rows above and
  // three columns to its left.
  EXPECT_EQ(r.value(), (json{{"freeze", {2, 3}}}));

  const auto before = engine.documents[0].workbook;
  for (const json& bad : {json{{"cell", "not a cell"}}, json{{"cell", "Other!B2"}}}) {
    engine::CommandResult refused = engine::engine_execute(engine, "view.freezePanes", bad);
    EXPECT_FALSE(refused) << bad.dump();
    // A refused call must leave the very same workbook object, so nothing was published.
    EXPECT_EQ(engine.documents[0].workbook, before);
  }
}

// Lines inserted or deleted before the split move it, so the same lines stay
// frozen; lines after it leave it alone.
TEST(FreezePanes, SplitFollowsLinesInsertedOrDeletedBeforeIt) {
  struct Step {
    const char* id;
    json params;
    json freeze;  // after the step
  };
  // C4 starts at 3 rows and 2 columns. Two rows inserted at 2:3 make 5, and a row at 9 lies below
  // the split. Deleting 5:7 removes just one frozen row, row 5, so 4 remain. Deleting A:C takes
  // all three frozen columns, and deleting rows 1:10 takes the last frozen rows, which leaves no
  // freeze at all.
  const Step steps[] = {
      {"view.freezePanes", {{"cell", "C4"}}, {3, 2}},    {"home.insertRows", {{"rows", "2:3"}}, {5, 2}},
      {"home.insertRows", {{"rows", "9:9"}}, {5, 2}},    {"home.insertColumns", {{"cols", "A:A"}}, {5, 3}},
      {"home.deleteRows", {{"rows", "5:7"}}, {4, 3}},    {"home.deleteColumns", {{"cols", "D:E"}}, {4, 3}},
      {"home.deleteColumns", {{"cols", "A:C"}}, {4, 0}}, {"home.deleteRows", {{"rows", "1:10"}}, nullptr},
  };
  engine::Engine engine = blank_engine();
  for (const Step& step : steps) {
    auto r = engine::engine_execute(engine, step.id, step.params);
    ASSERT_TRUE(r.ok()) << step.id << " " << step.params;
    const auto& freeze = engine.documents[0].workbook->sheets[0]->freeze;
    // Two numbers in braces build a JSON array, and a default `json` is null, which matches the
    // expected value of the last step.
    const json now = freeze ? json{freeze->first, freeze->second} : json();
    EXPECT_EQ(now, step.freeze) << step.id << " " << step.params;
  }
}

}  // namespace
