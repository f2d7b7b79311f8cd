// Commands that size, hide, show or outline rows and columns record no
// changed cells, so the cell protection check of the edit never sees them:
// a protected sheet refuses them unless its protection lets rows (or
// columns) be formatted.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/edit_checks.h"
#include "engine_test_support.h"

using namespace engine::testing_support;
using nlohmann::json;

namespace {

struct LineCase {
  const char* id;
  const char* params;
  bool rows;  // which permission lets it through: format rows, else format columns
};

const LineCase kLineCases[] = {
    {"home.hideRows", R"({"rows":"2:2"})", true},
    {"home.unhideRows", R"({"rows":"6:6"})", true},
    {"home.rowHeight", R"({"rows":"2:3","height":30})", true},
    {"home.autofitRowHeight", R"({"rows":"6:6"})", true},
    {"home.hideColumns", R"({"cols":"B:B"})", false},
    {"home.unhideColumns", R"({"cols":"H:H"})", false},
    {"home.columnWidth", R"({"cols":"A:A","width":90})", false},
    {"home.autofitColumnWidth", R"({"cols":"A:A"})", false},
    {"home.defaultWidth", R"({"width":80})", false},
    {"data.group", R"({"rows":"2:3"})", true},
    {"data.ungroup", R"({"rows":"8:9"})", true},
    {"data.hideDetail", R"({"rows":"8:9"})", true},
    {"data.showLevels", R"({"rows":1})", true},
    {"data.group", R"({"cols":"C:D"})", false},
    {"data.advancedFilter", R"({"range":"A1:B4","criteria":"E1:E2"})", true},
};

// A list in A1:B4 with a criteria range in E1:E2, row 6 and column H hidden,
// rows 8:9 grouped, and the sheet protected with the given permissions.
engine::Engine protected_book(bool format_rows, bool format_columns) {
  engine::Engine engine = engine_with_blank();
  run_ok(engine, "range.setValues",
         json::parse(R"({"range":"A1","values":[["name","n"],["wide text in a column",1],["b",2],["c",3]]})"));
  run_ok(engine, "range.setValues", json::parse(R"({"range":"E1","values":[["n"],[">1"]]})"));
  run_ok(engine, "home.hideRows", {{"rows", "6:6"}});
  run_ok(engine, "home.hideColumns", {{"cols", "H:H"}});
  run_ok(engine, "data.group", {{"rows", "8:9"}});
  run_ok(engine, "review.protectSheet", {{"formatRows", format_rows}, {"formatColumns", format_columns}});
  return engine;
}

TEST(LineFormatProtection, RefusedUnlessTheSheetAllowsFormattingTheLines) {
  for (const LineCase& c : kLineCases) {
    SCOPED_TRACE(std::string(c.id) + " " + c.params);
    // Allowing only the other kind of line does not let the command through.
    engine::Engine refused = protected_book(!c.rows, c.rows);
    const engine::WorkbookPtr before = refused.documents[0].workbook;
    const size_t undo = refused.documents[0].undo.size();
    EXPECT_EQ(result_or_error(refused, c.id, json::parse(c.params)),
              (json{{"error", engine::kProtectedSheetMessage}}));
    EXPECT_EQ(refused.documents[0].workbook, before);
    EXPECT_EQ(refused.documents[0].undo.size(), undo);

    engine::Engine allowed = protected_book(c.rows, !c.rows);
    const engine::WorkbookPtr unchanged = allowed.documents[0].workbook;
    run_ok(allowed, c.id, json::parse(c.params));
    EXPECT_NE(allowed.documents[0].workbook, unchanged);
  }
}

TEST(LineFormatProtection, UnprotectedSheetsAndOtherSheetsAreFree) {
  engine::Engine engine = protected_book(false, false);
  run_ok(engine, "review.unprotectSheet", json::object());
  run_ok(engine, "home.hideRows", {{"rows", "2:2"}});
  EXPECT_TRUE(first_book(engine).sheets[0]->rows->find(1)->hidden);

  // The protection of the first sheet does not reach a second one.
  engine::Engine two = protected_book(false, false);
  run_ok(two, "home.insertSheet", json::object());
  run_ok(two, "home.rowHeight", {{"rows", "2:2"}, {"height", 30}});
  EXPECT_EQ(first_book(two).sheets[1]->rows->find(1)->size, 30.0f);
}

}  // namespace
