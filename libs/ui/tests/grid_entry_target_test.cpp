// A person's entry is stored in the workbook and on the sheet it was typed
// into, whatever became active before it is committed; a workbook closed
// under the entry ends it with a message and writes nowhere.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "model/sheet_cells.h"
#include "ui/grid/editor.h"
#include "ui/grid/grid_state.h"

namespace {

using Json = nlohmann::json;

// Opens an entry in one workbook, changes what is active or open, then commits and checks where
// the text went. Each case builds its own engine with two workbooks, the first having two sheets,
// and runs its change between the begin and the commit. Commands go through this helper, which
// reports the engine's error text when one fails.
void run(engine::Engine& engine, std::string_view id, Json params) {
  engine::CommandResult result = engine::engine_execute(engine, id, std::move(params));
  ASSERT_TRUE(result) << id << ": " << engine::engine_error_display(result.error());
}

// Reads the input text of A3, row 2 and column 0 counted from zero. A missing workbook gives a
// marker text, so a wrong count shows up as a failed comparison instead of an index out of range.
std::string a3(const engine::Engine& engine, size_t doc, size_t sheet) {
  if (doc >= engine.documents.size()) return "<no workbook>";
  return model::cell_input_text_at(*engine.documents[doc].workbook->sheets[sheet], 2, 0);
}

TEST(GridEntryTarget, TheEntryGoesWhereItWasTyped) {
  struct Case {
    const char* what;
    std::function<void(engine::Engine&)> meanwhile;
    std::string typed_into;  // Book1!Sheet1!A3 afterwards
    std::string other;       // Book2!Sheet1!A3 afterwards (or Book1!Sheet2 for a sheet switch)
    // Chooses which untouched place is checked: the first workbook's second sheet when set, the
    // second workbook when not.
    bool sheet_switch = false;
    bool closed = false;
  };
  const Case cases[] = {
      {"another workbook made active", [](engine::Engine& e) { e.active = 1; }, "by hand", "PRECIOUS"},
      {"another sheet made active",
       [](engine::Engine& e) {
         run(e, "sheet.activate", {{"sheet", 1}});
       },
       "by hand", "", true},
      {"the workbook closed", [](engine::Engine& e) { engine::remove_document(e, 0); }, "", "PRECIOUS", false,
       true},
  };
  for (const Case& c : cases) {
    engine::Engine engine = engine::engine_new();
    engine::create_blank_document(engine);
    run(engine, "home.insertSheet", Json::object());
    run(engine, "sheet.activate", {{"sheet", 0}});
    engine::create_blank_document(engine);
    // The workbook created last is the active one, so this lands in the second workbook. The first
    // is made active again before the entry begins.
    run(engine, "cell.set", {{"cell", "A3"}, {"input", "PRECIOUS"}});
    engine.active = 0;
    run(engine, "selection.set", {{"range", "A3"}});

    std::optional<std::pair<std::string, std::string>> message;
    ui::grid::GridState gs;
    ui::grid::GridHost host{engine};
    host.message_box = &message;
    ui::grid::begin_cell_edit(gs, host, std::string("by hand"), false);
    ASSERT_TRUE(gs.edit) << c.what;
    // The entry is already open here, so the commit must rely on the target it began with.
    c.meanwhile(engine);
    EXPECT_TRUE(ui::grid::commit_cell_edit(gs, host, 1, 0, false, false)) << c.what;
    EXPECT_FALSE(gs.edit) << c.what;
    // The engine's own mark of a cell being edited has to go as well, even when the workbook it
    // belonged to is gone.
    EXPECT_FALSE(engine.cell_being_edited) << c.what;
    if (c.closed) {
      ASSERT_EQ(engine.documents.size(), 1u);
      // Removing the first workbook moves the second to index 0, so this reads the survivor and
      // shows that its text was not overwritten.
      EXPECT_EQ(a3(engine, 0, 0), c.other) << c.what;
      ASSERT_TRUE(message) << c.what << ": the end of the entry is shown";
      EXPECT_NE(message->second.find("was closed"), std::string::npos) << message->second;
      continue;
    }
    EXPECT_FALSE(message) << c.what << ": " << (message ? message->second : "");
    EXPECT_EQ(a3(engine, 0, 0), c.typed_into) << c.what;
    EXPECT_EQ(c.sheet_switch ? a3(engine, 0, 1) : a3(engine, 1, 0), c.other) << c.what;
  }
}

}  // namespace
