// A sheet filter in an .xls file written by LibreOffice (`soffice --headless
// --convert-to xls` of a workbook we filtered and saved as .xlsx): it opens
// as the sheet's filter with its criteria, the rows it hid are filtered rows
// (SUBTOTAL leaves them out), and a save as .xlsx keeps it. Skipped where
// soffice is absent.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/sheet_geometry.h"
#include "model/sheet_cells.h"
#include "model/table.h"
#include "testsupport/testing/peer_programs.h"
#include "xlsx/write_xlsx.h"

namespace fs = std::filesystem;
using engine::testing_support::run_ok;
using nlohmann::json;

namespace {

constexpr uint32_t kRows = 48;
const char* const kRegions[] = {"North", "South", "East", "West"};

struct Case {
  std::string name;
  json filter;     // data.filterBy parameters
  double average;  // of the amounts the filter shows
  uint32_t shown;
};

// A header and 48 rows of (region, amount 1..48), filtered as the case says.
engine::Engine filtered_list(const Case& c) {
  engine::Engine engine = engine::testing_support::engine_with_blank();
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "Region"}});
  run_ok(engine, "cell.set", {{"cell", "B1"}, {"input", "Amount"}});
  for (uint32_t i = 0; i < kRows; ++i) {
    const std::string row = std::to_string(i + 2);
    run_ok(engine, "cell.set", {{"cell", "A" + row}, {"input", kRegions[i % 4]}});
    run_ok(engine, "cell.set", {{"cell", "B" + row}, {"input", std::to_string(i + 1)}});
  }
  engine.documents[0].selection = engine::selection_at({0, 0});
  run_ok(engine, "data.filterBy", c.filter);
  return engine;
}

std::set<uint32_t> hidden_rows(const model::Sheet& sheet) {
  std::set<uint32_t> out;
  for (uint32_t row = 1; row <= kRows; ++row)
    if (model::is_row_hidden(sheet, row)) out.insert(row);
  return out;
}

const model::Sheet& active_sheet(const engine::Engine& engine) {
  const model::Workbook& wb = *engine.documents[engine.active].workbook;
  return *wb.sheets[wb.active_sheet];
}

double subtotal_average(engine::Engine& engine) {
  run_ok(engine, "cell.set", {{"cell", "D1"}, {"input", "=SUBTOTAL(1,B2:B49)"}});
  const core::Value* v = model::value_ref_at(active_sheet(engine), 0, 3);
  return v && v->is_number() ? v->as_number() : -1;
}

// The filter as opened: its range, criteria that hide the same rows again,
// those rows filtered, and SUBTOTAL over what it shows.
void expect_filter_kept(engine::Engine& engine, const Case& c, const std::set<uint32_t>& hidden,
                        const std::string& where) {
  const model::Sheet& sheet = active_sheet(engine);
  ASSERT_TRUE(sheet.autofilter) << where;
  EXPECT_EQ(core::range_ref_text(sheet.autofilter->range), "A1:B49") << where;
  ASSERT_FALSE(sheet.autofilter->criteria.empty()) << where;
  EXPECT_EQ(hidden_rows(sheet), hidden) << where;
  for (uint32_t row : hidden) EXPECT_TRUE(model::is_row_filtered(sheet, row)) << where << " row " << row + 1;
  EXPECT_DOUBLE_EQ(subtotal_average(engine), c.average) << where;
  ASSERT_TRUE(engine::engine_execute(engine, "data.reapply", json::object())) << where;
  EXPECT_EQ(hidden_rows(active_sheet(engine)), hidden) << where << ": the criteria read hide other rows";
}

TEST(XlsAutoFilterPeer, LibreOfficeFilterOpensAsTheSheetFilterAndSavesAsXlsx) {
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "soffice is not installed";
  testsupport::TempDir dir("varnell-xls-filter");
  ASSERT_FALSE(dir.path().empty());

  const std::vector<Case> cases = {
      {"one_value", {{"column", "A"}, {"values", {"North"}}}, 23, 12},
      {"top_ten", {{"column", "B"}, {"top", true}}, 43.5, 10},
      {"above", {{"column", "B"}, {"custom", {{"op", ">"}, {"value", 36}}}}, 42.5, 12},
      {"between",
       {{"column", "B"},
        {"custom",
         {{
              "op",
              ">=",
          },
          {"value", 10},
          {"op2", "<"},
          {"value2", 22}}}},
       15.5,
       12},
  };
  std::vector<std::set<uint32_t>> hidden;
  std::string inputs;
  for (const Case& c : cases) {
    engine::Engine engine = filtered_list(c);
    hidden.push_back(hidden_rows(active_sheet(engine)));
    ASSERT_EQ(hidden.back().size(), kRows - c.shown) << c.name;
    // LibreOffice finds a sheet filter in .xlsx through the hidden name of
    // its range, which the workbook part writes for every sheet filter.
    auto saved = xlsx::write_xlsx_package(*engine.documents[0].workbook, xlsx::PackageKind::Xlsx);
    ASSERT_TRUE(saved.ok()) << c.name << ": " << saved.error().text;
    const fs::path book = dir.path() / (c.name + ".xlsx");
    std::ofstream(book, std::ios::binary) << saved->bytes;
    inputs += " " + testsupport::shell_quote(book.string());
  }
  const fs::path outdir = dir.path() / "xls";
  const std::string command =
      "timeout 300 soffice --headless --norestore " +
      testsupport::shell_quote("-env:UserInstallation=file://" + (dir.path() / "profile").string()) +
      " --convert-to xls --outdir " + testsupport::shell_quote(outdir.string()) + inputs + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  for (size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    engine::Engine engine = engine::testing_support::engine_with_blank();
    const fs::path xls = outdir / (c.name + ".xls");
    ASSERT_TRUE(engine::engine_execute(engine, "file.open", {{"path", xls.string()}})) << c.name;
    expect_filter_kept(engine, c, hidden[k], c.name + ".xls");

    const fs::path resaved = dir.path() / (c.name + "-again.xlsx");
    run_ok(engine, "file.save", {{"path", resaved.string()}});
    engine::Engine again = engine::testing_support::engine_with_blank();
    ASSERT_TRUE(engine::engine_execute(again, "file.open", {{"path", resaved.string()}})) << c.name;
    expect_filter_kept(again, c, hidden[k], c.name + " saved as .xlsx");
  }
}

}  // namespace
