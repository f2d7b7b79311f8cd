// Subtotals against Python's itertools.groupby: the total row of every run
// holds the run's sum, and the grand total the sum of all. Skipped without
// python3.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/sheet_cells.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Debian's interpreter, where the setup installs the oracles' packages.
std::string subtotal_oracle_python() {
  return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

std::string python_output(const fs::path& script, const fs::path& input) {
  const std::string command =
      subtotal_oracle_python() + " '" + script.string() + "' '" + input.string() + "'";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    if (pclose(p) != 0) out.clear();
  }
  return out;
}

TEST(SubtotalOracle, TotalsMatchGroupbySums) {
  if (std::system((subtotal_oracle_python() + " -c 'import itertools' >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "python3 not present";
  engine::Engine engine = engine::testing_support::engine_with(model::new_workbook_model());
  model::Workbook wb = *engine.documents[0].workbook;
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  model::set_cell_value(sheet, 0, 0, core::Value::text("Region"));
  model::set_cell_value(sheet, 0, 1, core::Value::text("Amount"));
  const char* labels[] = {"North", "north", "South", "East", "West"};
  json rows = json::array();
  uint64_t seed = 4242;
  for (uint32_t r = 1; r <= 300; ++r) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    const char* label = labels[(r / (1 + (seed >> 60) % 4)) % 5];
    const double amount = double((seed >> 33) % 1000) / 4;
    model::set_cell_value(sheet, r, 0, core::Value::text(label));
    model::set_cell_value(sheet, r, 1, core::Value::number(amount));
    rows.push_back({label, amount});
  }
  engine.documents[0].workbook = std::make_shared<const model::Workbook>(std::move(wb));

  const fs::path dir = fs::temp_directory_path() / ("varnell_subtotal_oracle_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "rows.json") << rows;
  std::ofstream(dir / "oracle.py")
      << "import itertools, json, sys\n"
         "rows = json.load(open(sys.argv[1]))\n"
         "groups = [(k, sum(v for _, v in g)) for k, g in "
         "itertools.groupby(rows, key=lambda r: r[0])]\n"
         "print(json.dumps({'groups': groups, 'total': sum(v for _, v in rows)}))\n";
  const std::string out = python_output(dir / "oracle.py", dir / "rows.json");
  fs::remove_all(dir);
  ASSERT_FALSE(out.empty());
  const json expected = json::parse(out);

  auto result = engine::engine_execute(engine, "data.subtotal", {{"range", "A1:B301"}, {"columns", {"B"}}});
  ASSERT_TRUE(result) << engine::engine_error_display(result.error());
  ASSERT_EQ(result.value()["groups"], expected["groups"].size());
  const model::Sheet& after = *engine.documents[0].workbook->sheets[0];
  size_t group = 0;
  for (uint32_t row = 1; group < expected["groups"].size(); ++row) {
    const core::Value* label = model::value_ref_at(after, row, 0);
    ASSERT_TRUE(label && label->is_text());
    const std::string text(label->as_text());
    if (text != expected["groups"][group][0].get<std::string>() + " Total") continue;
    const core::Value* total = model::value_ref_at(after, row, 1);
    ASSERT_TRUE(total && total->is_number()) << row;
    EXPECT_DOUBLE_EQ(total->as_number(), expected["groups"][group][1].get<double>()) << text;
    ++group;
  }
  const uint32_t grand_row = 301 + uint32_t(expected["groups"].size());
  EXPECT_EQ(model::cell_input_text_at(after, grand_row, 0), "Grand Total");
  EXPECT_DOUBLE_EQ(model::value_ref_at(after, grand_row, 1)->as_number(), expected["total"].get<double>());
}

}  // namespace
