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

#include "docjson/workbook_text.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/comments.h"
#include "model/drawing.h"
#include "model/formula_tree.h"
#include "model/rules.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Debian's interpreter, where the setup installs the oracles' packages.
std::string subtotal_oracle_python() {
  return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

// Runs the script through the shell with the input path as its one argument and returns what it
// prints to standard output. An empty string stands for failure: the pipe did not open, the script
// exited with a non-zero status, or it printed nothing. The caller has to test for that before
// parsing.
std::string python_output(const fs::path& script, const fs::path& input) {
  const std::string command =
      subtotal_oracle_python() + " '" + script.string() + "' '" + input.string() + "'";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // pclose waits for the script and returns its exit status, so partial output of a script that
    // died is dropped here instead of being parsed.
    if (pclose(p) != 0) out.clear();
  }
  return out;
}

TEST(SubtotalOracle, TotalsMatchGroupbySums) {
  if (std::system((subtotal_oracle_python() + " -c 'import itertools' >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "python3 not present";
  engine::Engine engine = engine::testing_support::engine_with(model::new_workbook_model());
  // The document holds its workbook as const, so the rows are written into a copy, which replaces
  // the original below without running a command.
  model::Workbook wb = *engine.documents[0].workbook;
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  model::set_cell_value(sheet, 0, 0, core::Value::text("Region"));
  model::set_cell_value(sheet, 0, 1, core::Value::text("Amount"));
  // "North" and "north" differ in case alone. groupby compares the exact text, so it starts a new
  // run where the two meet, and the group count checked below holds the command to the same split.
  const char* labels[] = {"North", "north", "South", "East", "West"};
  json rows = json::array();
  uint64_t seed = 4242;
  for (uint32_t r = 1; r <= 300; ++r) {
    // Unsigned arithmetic wraps modulo 2^64, so the fixed starting seed yields the same 300 rows
    // on every run.
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    // The top four bits of the seed give a divisor of 1 to 4, which repeats labels over irregular
    // stretches. Row 12 with divisor 3 takes index 4, West; with divisor 4 it takes index 3, East.
    const char* label = labels[(r / (1 + (seed >> 60) % 4)) % 5];
    // Amounts are quarters from 0 to 249.75. Doubles hold these and their sums exactly, so the
    // order in which either side adds them cannot cause a mismatch.
    const double amount = double((seed >> 33) % 1000) / 4;
    model::set_cell_value(sheet, r, 0, core::Value::text(label));
    model::set_cell_value(sheet, r, 1, core::Value::number(amount));
    rows.push_back({label, amount});
  }
  engine.documents[0].workbook = std::make_shared<const model::Workbook>(std::move(wb));

  const fs::path dir = fs::temp_directory_path() / ("varnell_subtotal_oracle_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The temporary stream dies at the end of the statement, which flushes and closes the file
  // before Python opens it.
  std::ofstream(dir / "rows.json") << rows;
  std::ofstream(dir / "oracle.py")
      << "import itertools, json, sys\n"
         "rows = json.load(open(sys.argv[1]))\n"
         "groups = [(k, sum(v for _, v in g)) for k, g in "
         "itertools.groupby(rows, key=lambda r: r[0])]\n"
         "print(json.dumps({'groups': groups, 'total': sum(v for _, v in rows)}))\n";
  const std::string out = python_output(dir / "oracle.py", dir / "rows.json");
  // Removed ahead of the assertions, because a failing ASSERT returns from the test and would
  // leave the directory behind.
  fs::remove_all(dir);
  ASSERT_FALSE(out.empty());
  const json expected = json::parse(out);

  auto result = engine::engine_execute(engine, "data.subtotal", {{"range", "A1:B301"}, {"columns", {"B"}}});
  ASSERT_TRUE(result) << engine::engine_error_display(result.error());
  ASSERT_EQ(result.value()["groups"], expected["groups"].size());
  const model::Sheet& after = *engine.documents[0].workbook->sheets[0];
  size_t group = 0;
  // Looks for the total rows in the oracle's order: `group` advances only on a matching label, so
  // a missing or misplaced total is never skipped. The walk then runs on past the grand total to
  // an empty cell, where the label assertion ends it.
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
  // Zero-based: the header is row 0, the data rows are 1 to 300, and each group adds one row. With
  // 100 groups the grand total is at index 401.
  const uint32_t grand_row = 301 + uint32_t(expected["groups"].size());
  EXPECT_EQ(model::cell_input_text_at(after, grand_row, 0), "Grand Total");
  EXPECT_DOUBLE_EQ(model::value_ref_at(after, grand_row, 1)->as_number(), expected["total"].get<double>());
}

// The list, with something of every kind that must follow the new rows: a
// formula below it and on another sheet, a name, a rule, a validation, a
// merge, a note, a picture, row heights and styled cells.
model::Workbook list_with_neighbours() {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.push_back(model::SheetSlot(model::sheet_new("Sheet2")));
  model::Style italic = model::style_default();
  italic.font.italic = true;
  const uint32_t italic_style = model::intern_style(wb.styles.mut(), italic);
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  const char* header[] = {"Region", "Amount", "Note", "Count"};
  for (uint32_t c = 0; c < 4; ++c) model::set_cell_value(sheet, 0, c, core::Value::text(header[c]));
  const char* labels[] = {"North", "North", "South", "East", "East", "East", "West", "North", "north"};
  for (uint32_t r = 1; r <= 27; ++r) {
    // Gives runs of uneven length, some of a single row: rows 1 to 3 are North, 4 and 5 East, 6
    // and 7 North, and row 8 (64 / 5 = 12, 12 % 9 = 3) is East alone.
    model::set_cell_value(sheet, r, 0, core::Value::text(labels[(r * r / 5) % 9]));
    model::set_cell_value(sheet, r, 1, core::Value::number(double(r * 7 % 23)));
    model::set_cell_value(sheet, r, 3, core::Value::number(1));
    // These cells have a style but no value, so a row shift that moved values alone would lose
    // them.
    if (r % 4 == 0) model::set_cell_style(sheet, r, 2, italic_style);
    if (r % 6 == 0) sheet.rows.mut().set(r, model::LineInfo{26.0f, false, 0, false, std::nullopt, true});
  }
  auto formula = [](std::string_view text) {
    return model::Cell{core::Value(), model::make_formula(model::formula_from_text(text)), 0};
  };
  // This is B31. Rows inserted inside B2:B28 must stretch the range, while the single reference
  // B10 must move with its row.
  model::sheet_set_cell(sheet, 30, 1, formula("=SUM(B2:B28)+B10"));
  model::sheet_set_cell(model::make_sheet_mut(wb.sheets[1]), 0, 0, formula("=Sheet1!B5+SUM(Sheet1!D2:D28)"));
  wb.names.mut().push_back({"Amounts", std::nullopt, "Sheet1!$B$2:$B$28", "", false});
  sheet.cond_formats.push_back(model::CondFormat{{*core::parse_range_ref("B2:B28")},
                                                 {model::CfRule::Expression{"B2>10", model::style_default()}},
                                                 0,
                                                 false});
  model::Validation v;
  v.ranges = {*core::parse_range_ref("D2:D28")};
  v.kind = model::ValidationKind::List;
  // The source list ends inside the data, so it has to grow by a different number of rows than the
  // validated range does.
  v.f1 = "$B$2:$B$9";
  sheet.validations.push_back(v);
  sheet.merges.push_back(*core::parse_range_ref("A33:C34"));
  sheet.comments[{12, 2}] = model::Comment{"ann", "check", {}, false, false, false, {}};
  model::Image image;
  image.id = 1;
  image.anchor = model::Anchor{{4, 5}, 2, 3, 100, 150, model::AnchorMode::MoveAndSize};
  sheet.images.push_back(image);
  return wb;
}

// data.subtotal makes in one edit what adding the rows one command at a time
// makes: insert a row below each group from the bottom up, type the label and
// the formulas, bold the row and group the details, then the grand total.
TEST(SubtotalOracle, OneEditEqualsTheCommandsOneByOne) {
  const model::Workbook list = list_with_neighbours();
  engine::Engine one = engine::testing_support::engine_with(list);
  auto result = engine::engine_execute(one, "data.subtotal",
                                       {{"range", "A1:D28"}, {"columns", {"B", "D"}}, {"function", "sum"}});
  ASSERT_TRUE(result) << engine::engine_error_display(result.error());

  engine::Engine steps = engine::testing_support::engine_with(list);
  const model::Sheet& sheet = *list.sheets[0];
  struct Group {
    uint32_t first, last;
    std::string text;
  };
  // The runs are worked out here from the untouched list, independently of the command. `first`
  // and `last` are zero-based and inclusive.
  std::vector<Group> groups;
  for (uint32_t r = 1; r <= 27; ++r) {
    const std::string text(model::value_ref_at(sheet, r, 0)->as_text());
    if (groups.empty() || groups.back().text != text)
      groups.push_back({r, r, text});
    else
      groups.back().last = r;
  }
  ASSERT_EQ(result.value()["groups"], groups.size());
  // An ASSERT inside a lambda returns from the lambda only, so after a failed step the test goes
  // on with the next one.
  auto run = [&](std::string_view id, json params) {
    auto r = engine::engine_execute(steps, id, params);
    ASSERT_TRUE(r) << id << " " << params << ": " << engine::engine_error_display(r.error());
  };
  auto a1 = [](uint32_t row, uint32_t col) { return core::cell_ref_text({row, col}); };
  // Function 9 of SUBTOTAL is the sum. A one-row group is written as a single cell, so row index 8
  // in column B gives =SUBTOTAL(9,B9), not B9:B9; the text comparison at the end would show the
  // difference.
  auto sum = [&](uint32_t col, uint32_t first, uint32_t last) {
    return "=SUBTOTAL(9," + a1(first, col) + (first == last ? "" : ":" + a1(last, col)) + ")";
  };
  // Going from the last group up keeps the stored rows of the earlier groups valid, since each
  // insertion moves only what lies below it. The test-then-decrement form also stops at zero
  // without wrapping the unsigned index.
  for (size_t i = groups.size(); i-- > 0;) {
    const Group& g = groups[i];
    const uint32_t t = g.last + 1;
    const std::string lines = std::to_string(t + 1) + ":" + std::to_string(t + 1);
    run("home.insertRows", {{"rows", lines}});
    run("cell.set", {{"cell", a1(t, 0)}, {"input", g.text + " Total"}});
    run("cell.set", {{"cell", a1(t, 1)}, {"input", sum(1, g.first, g.last)}});
    run("cell.set", {{"cell", a1(t, 3)}, {"input", sum(3, g.first, g.last)}});
    run("home.bold", {{"range", a1(t, 0) + ":" + a1(t, 3)}, {"on", true}});
    run("data.group", {{"rows", std::to_string(g.first + 1) + ":" + std::to_string(g.last + 1)}});
  }
  // Zero-based index of the last group's total row once all the insertions are done; the grand
  // total goes directly below it.
  const uint32_t n = 27 + uint32_t(groups.size());
  run("home.insertRows", {{"rows", std::to_string(n + 2) + ":" + std::to_string(n + 2)}});
  run("cell.set", {{"cell", a1(n + 1, 0)}, {"input", "Grand Total"}});
  // The range takes in the group totals too. SUBTOTAL ignores cells that hold SUBTOTAL themselves,
  // so no amount is counted twice.
  run("cell.set", {{"cell", a1(n + 1, 1)}, {"input", sum(1, 1, n)}});
  run("cell.set", {{"cell", a1(n + 1, 3)}, {"input", sum(3, 1, n)}});

  // Comparing the serialized workbooks covers the neighbours as well as the list: whatever the
  // text form records about them must come out the same by both routes.
  const core::Result<std::string> a = docjson::workbook_document(*one.documents[0].workbook);
  const core::Result<std::string> b = docjson::workbook_document(*steps.documents[0].workbook);
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(a.value() == b.value()) << "one edit:\n" << a.value() << "\ncommand by command:\n" << b.value();
  // The values agree as well: the sheets were recalculated alike.
  EXPECT_DOUBLE_EQ(model::value_ref_at(*one.documents[0].workbook->sheets[0], n + 1, 1)->as_number(),
                   model::value_ref_at(*steps.documents[0].workbook->sheets[0], n + 1, 1)->as_number());
}

}  // namespace
