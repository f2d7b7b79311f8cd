// An entry that changes nothing leaves the cell as it was, and a completion
// taken from the column is stored as the text it is.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "model/sheet_cells.h"
#include "ui/grid/editor.h"
#include "ui/grid/grid_state.h"

namespace {

using Json = nlohmann::json;

void run_command_ok(engine::Engine& engine, std::string_view id, Json params) {
  engine::CommandResult result = engine::engine_execute(engine, id, std::move(params));
  ASSERT_TRUE(result) << id << ": " << engine::engine_error_display(result.error());
}

core::Value value_at(const engine::Engine& engine, uint32_t row, uint32_t col) {
  return model::cell_value(*engine.documents[0].workbook->sheets[0], row, col);
}

// F2 then Enter (or Ctrl+Enter, which fills the one cell selected) on a cell
// holding the empty text keeps that text; a selection of several cells is
// filled with what the editor holds, nothing.
TEST(GridEntryKeepsCell, AnUnchangedEmptyTextStaysText) {
  struct Case {
    const char* what;
    const char* selection;
    bool fill;
    bool kept;
  };
  const Case cases[] = {
      {"Enter", "B2", false, true},
      {"Ctrl+Enter on the cell", "B2", true, true},
      {"Ctrl+Enter over several cells", "B2:B3", true, false},
  };
  for (const Case& c : cases) {
    engine::Engine engine = engine::engine_new();
    engine::create_blank_document(engine);
    run_command_ok(engine, "cell.set", {{"cell", "B2"}, {"input", "'"}});
    ASSERT_EQ(value_at(engine, 1, 1), core::Value::text("")) << c.what;
    run_command_ok(engine, "selection.set", {{"range", c.selection}, {"active", "B2"}});
    ui::grid::GridState gs;
    ui::grid::GridHost host{engine};
    ui::grid::begin_cell_edit(gs, host, std::nullopt, false);
    ASSERT_TRUE(gs.edit) << c.what;
    EXPECT_EQ(gs.edit->text, "") << c.what;
    EXPECT_TRUE(ui::grid::commit_cell_edit(gs, host, 1, 0, false, c.fill)) << c.what;
    EXPECT_EQ(value_at(engine, 1, 1), c.kept ? core::Value::text("") : core::Value()) << c.what;
  }
  // Emptied by the person, the same cell is blank.
  engine::Engine engine = engine::engine_new();
  engine::create_blank_document(engine);
  run_command_ok(engine, "cell.set", {{"cell", "B2"}, {"input", "'"}});
  run_command_ok(engine, "selection.set", {{"range", "B2"}});
  ui::grid::GridState gs;
  ui::grid::GridHost host{engine};
  ui::grid::begin_cell_edit(gs, host, std::string(), false);
  EXPECT_TRUE(ui::grid::commit_cell_edit(gs, host, 1, 0, false, false));
  EXPECT_EQ(value_at(engine, 1, 1), core::Value());
}

// Typing the start of a text of the column and taking its completion stores
// that text, whatever it would read as when typed whole.
TEST(GridEntryKeepsCell, ATakenCompletionIsTheColumnsText) {
  for (const char* above : {"1/2 inch", "1/2", "TRUE", "1e5", "#N/A"}) {
    engine::Engine engine = engine::engine_new();
    engine::create_blank_document(engine);
    run_command_ok(engine, "cell.set", {{"cell", "A1"}, {"input", std::string("'") + above}});
    run_command_ok(engine, "selection.set", {{"range", "A2"}});
    ui::grid::GridState gs;
    ui::grid::GridHost host{engine};
    host.autocomplete = true;
    ui::grid::begin_cell_edit(gs, host, std::string(above).substr(0, 2), false);
    ASSERT_TRUE(gs.edit) << above;
    ASSERT_EQ(gs.edit->suggestion, std::optional<std::string>(above));
    EXPECT_TRUE(ui::grid::commit_cell_edit(gs, host, 1, 0, false, false)) << above;
    EXPECT_EQ(value_at(engine, 1, 0), core::Value::text(above)) << above;
  }
}

}  // namespace
