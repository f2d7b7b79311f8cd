// The workbook's own stores (scripts, custom views, watch list, scenarios)
// and defined names that differ from their keys only in letter case: a
// saved file keeps one name per spelling, so such a name is refused where
// it is made, and a store is not written beside one that came in a file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/stores/hidden_store.h"
#include "engine_test_support.h"
#include "model/sheet_cells.h"
#include "testsupport/testing/scratch_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::engine_with;
using testing_support::engine_with_blank;
using testing_support::error_text;
using testing_support::run_ok;

constexpr const char* kInvalidName = "The name that you entered is not valid.";

struct StoreCase {
  const char* cased_name;  // an ordinary name spelling the store's key in other letters
  const char* command;
  json params;
  const char* listing;  // the command that lists the store's content
  json listing_params;
};

const StoreCase kStores[] = {
    {"_QV_Scripts", "automate.newScript", {{"name", "Tidy"}}, "automate.allScripts", json::object()},
    {"_QV_CUSTOM_VIEWS", "view.customViews", {{"save", "Wide"}}, "view.customViews", json::object()},
    {"_Qv_Watch", "formulas.watchWindow", {{"add", "A1"}}, "formulas.watchWindow", json::object()},
    {"_QV_Scenarios",
     "data.scenarioAdd",
     {{"name", "Base"}, {"changing", "A1"}, {"values", {5}}},
     "data.scenarioManager",
     {{"sheet", "*"}}},
};

TEST(StoreNameClash, DefiningANameThatSpellsAStoreKeyIsRefusedAndTheStoreSurvivesASave) {
  const fs::path dir = testsupport::fresh_scratch_dir("store_name_clash");
  for (const StoreCase& c : kStores) {
    Engine engine = engine_with_blank();
    run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "1"}});
    const json before = run_ok(engine, c.command, c.params);
    EXPECT_EQ(error_text(engine_execute(engine, "formulas.defineName",
                                        {{"name", c.cased_name}, {"refersTo", "=1"}})),
              kInvalidName)
        << c.cased_name;
    // Editing another name into that spelling is the same clash.
    run_ok(engine, "formulas.defineName", {{"name", "Rate"}, {"refersTo", "=2"}});
    EXPECT_EQ(error_text(engine_execute(engine, "formulas.defineName",
                                        {{"name", c.cased_name}, {"refersTo", "=2"}, {"oldName", "Rate"}})),
              kInvalidName);

    const std::string path = (dir / (std::string(c.cased_name) + ".xlsx")).string();
    ASSERT_TRUE(engine_execute(engine, "file.saveAs", {{"path", path}}));
    Engine reopened = engine_new();
    ASSERT_TRUE(engine_execute(reopened, "file.open", {{"path", path}}));
    Engine blank = engine_with_blank();
    const json listed = run_ok(reopened, c.listing, c.listing_params);
    EXPECT_NE(listed, run_ok(blank, c.listing, c.listing_params))
        << c.command << " lost at the save: " << listed;
    EXPECT_EQ(listed, run_ok(engine, c.listing, c.listing_params)) << c.command;
  }
  fs::remove_all(dir);
}

TEST(StoreNameClash, CreateFromSelectionSkipsALabelThatSpellsAStoreKey) {
  const fs::path dir = testsupport::fresh_scratch_dir("store_label_clash");
  Engine engine = engine_with_blank();
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "_QV_SCRIPTS"}});
  run_ok(engine, "cell.set", {{"cell", "B1"}, {"input", "Total"}});
  const json made = run_ok(engine, "formulas.createFromSelection", {{"range", "A1:B3"}});
  EXPECT_EQ(made["created"], json::array({"Total"}));
  EXPECT_EQ(made["skipped"], json::array({"_QV_SCRIPTS"}));

  run_ok(engine, "automate.newScript", {{"name", "Kept"}});
  const std::string path = (dir / "labels.xlsx").string();
  ASSERT_TRUE(engine_execute(engine, "file.saveAs", {{"path", path}}));
  Engine reopened = engine_new();
  ASSERT_TRUE(engine_execute(reopened, "file.open", {{"path", path}}));
  EXPECT_EQ(run_ok(reopened, "automate.allScripts", {}), json::parse(R"([{"name": "Kept", "steps": 0}])"));
  fs::remove_all(dir);
}

// A received file may hold such a name already: the stores that compare
// their key exactly refuse to be written beside it, with the reason, and
// the name stays as it came.
TEST(StoreNameClash, AStoreIsNotWrittenBesideANameOfAReceivedFileThatWouldReplaceIt) {
  for (const StoreCase& c : kStores) {
    if (std::string_view(c.command) == "data.scenarioAdd") continue;  // that store folds case: the name is it
    model::Workbook wb = model::new_workbook_model();
    wb.names.mut().push_back(model::DefinedName{c.cased_name, std::nullopt, "Sheet1!$A$1", {}, false});
    Engine engine = engine_with(std::move(wb));
    const std::string error = error_text(engine_execute(engine, c.command, c.params));
    EXPECT_NE(error.find(std::string("The defined name ") + c.cased_name), std::string::npos) << error;
    EXPECT_NE(error.find("Rename or delete that name first."), std::string::npos) << error;
    const auto& names = *engine.documents[0].workbook->names;
    ASSERT_EQ(names.size(), 1u) << c.command;
    EXPECT_EQ(names[0].name, c.cased_name);
  }
  // The same key in a sheet's scope is saved apart from the workbook's, and
  // the exact key is the store itself.
  model::Workbook wb = model::new_workbook_model();
  wb.names.mut().push_back(model::DefinedName{"_QV_Scripts", 0, "Sheet1!$A$1", {}, false});
  Engine engine = engine_with(std::move(wb));
  run_ok(engine, "automate.newScript", {{"name", "Tidy"}});
}

}  // namespace
}  // namespace engine
