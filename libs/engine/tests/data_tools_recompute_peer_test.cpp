// The data tools' results saved to XLSX without cached values and recomputed
// by LibreOffice (`soffice --headless --convert-to csv`): subtotals of each
// summary function, and a sort and a duplicate removal that move formulas,
// come out with the values we computed. Skipped where soffice is absent.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <stdlib.h>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/cell_walk.h"
#include "model/formula_tree.h"
#include "model/sheet_cells.h"
#include "testsupport/testing/peer_programs.h"
#include "xlsx/write_xlsx.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using testsupport::TempDir;

// A CSV file as rows of fields; quoted fields may hold commas and doubled quotes.
std::vector<std::vector<std::string>> read_csv(const fs::path& file) {
  // Opened as binary so that line ends arrive unchanged on every platform; a carriage return is
  // removed by hand below.
  std::ifstream in(file, std::ios::binary);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  // Lines are cut before quotes are looked at, so a quoted field must not contain a line break.
  // The labels and numbers written in this test contain none.
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Starts with one empty field, so a line with n separating commas gives n + 1 fields and an
    // empty line gives one.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (quoted) {
        // Inside quotes a doubled quote stands for one: "a""b" reads as a"b. The extra step past
        // the second quote keeps it from closing the field.
        if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
          fields.back() += '"';
          ++i;
        } else if (c == '"') {
          quoted = false;
        } else {
          fields.back() += c;
        }
      } else if (c == '"') {
        quoted = true;
      } else if (c == ',') {
        fields.emplace_back();
      } else {
        fields.back() += c;
      }
    }
    rows.push_back(std::move(fields));
  }
  return rows;
}

// Region, amount and count columns; runs of equal regions of varied length,
// "North" and "north" apart.
model::Workbook region_list(uint32_t rows) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  model::set_cell_value(sheet, 0, 0, core::Value::text("Region"));
  model::set_cell_value(sheet, 0, 1, core::Value::text("Amount"));
  model::set_cell_value(sheet, 0, 2, core::Value::text("Count"));
  const char* labels[] = {"North", "north", "South", "East", "West"};
  uint64_t seed = 77;
  for (uint32_t r = 1; r <= rows; ++r) {
    // A linear congruential step on an unsigned 64-bit number, where overflow wraps by definition.
    // The fixed seed gives the same table in each run.
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    // The top three bits make a divisor from 1 to 8. Row 16 divided by 8 gives label 2, "South";
    // divided by 1 it gives 16 % 5 = 1, "north". Larger divisors make neighbouring rows more
    // likely to share a label.
    model::set_cell_value(sheet, r, 0, core::Value::text(labels[(r / (1 + (seed >> 61))) % 5]));
    // Amounts run from -300 to 949.875 in steps of one eighth, which a double holds exactly, so
    // the input itself brings in no rounding.
    model::set_cell_value(sheet, r, 1, core::Value::number(double((seed >> 33) % 10000) / 8 - 300));
    model::set_cell_value(sheet, r, 2, core::Value::number(double(1 + (seed >> 40) % 3)));
  }
  return wb;
}

// Rows of keys with formulas that read their own row and a fixed cell.
model::Workbook formula_rows(uint32_t rows) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  model::set_cell_value(sheet, 0, 0, core::Value::text("Key"));
  model::set_cell_value(sheet, 0, 1, core::Value::text("Price"));
  model::set_cell_value(sheet, 0, 2, core::Value::text("Total"));
  // E1 lies outside the A:C range that the commands move, and the formulas refer to it absolutely,
  // so it must read the same from any row.
  model::set_cell_value(sheet, 0, 4, core::Value::number(1.25));
  for (uint32_t r = 1; r <= rows; ++r) {
    // 7 and 9 share no factor, so the keys go through all nine letters from a to i before
    // repeating. Sixty rows therefore hold plenty of duplicates.
    model::set_cell_value(sheet, r, 0, core::Value::text(std::string(1, char('a' + (r * 7) % 9))));
    model::set_cell_value(sheet, r, 1, core::Value::number(double((r * 37) % 50)));
    const std::string row = std::to_string(r + 1);
    // Row index 1 gives =B2*$E$1+ROW(). The first reference must follow the row when it moves, and
    // ROW() makes the value depend on where the row ends up, so a stale result or an unadjusted
    // reference shows.
    auto formula = model::make_formula(model::formula_from_text("=B" + row + "*$E$1+ROW()"));
    model::sheet_set_cell(sheet, r, 2, model::Cell{core::Value(), formula, 0});
  }
  return wb;
}

// `name` is also the stem of the workbook and CSV file names, so it has to be unique among the
// cases.
struct Case {
  std::string name;
  model::Workbook list;
  std::string command;
  json params;
};

// The active sheet with its formulas' cached values dropped, so that the
// other program has to compute every one of them.
model::Workbook without_cached_values(const model::Workbook& wb) {
  // Edits go to a copy, because the caller still needs the computed values for the comparison.
  model::Workbook out = wb;
  model::Sheet& sheet = model::make_sheet_mut(out.sheets[out.active_sheet]);
  // Formula cells are collected first and written back afterwards, so the store is not changed
  // while the cursor walks over it.
  std::vector<model::TakenCell> formulas;
  for (model::CellCursor c(sheet.cells, {{0, 0}, {core::kLastRow, core::kLastCol}}); !c.done(); c.advance())
    if (c.has_formula()) formulas.push_back({c.row(), c.col(), c.cell().to_cell()});
  for (model::TakenCell& t : formulas) {
    t.cell.value = core::Value();
    model::cell_store_set(sheet.cells, t.row, t.col, std::move(t.cell));
  }
  return out;
}

// The text expected in the CSV for a cell that is not a number; a missing or empty cell gives an
// empty field. Numbers are compared by value in the test and do not come through here.
std::string our_text(const core::Value* v) {
  if (!v || v->is_empty()) return {};
  if (v->is_text()) return std::string(v->as_text());
  if (v->is_error()) return std::string(core::error_display_text(v->as_error()));
  if (v->is_bool()) return v->as_bool() ? "TRUE" : "FALSE";
  return {};
}

TEST(DataToolsPeer, LibreOfficeRecomputesOurResultsToTheSameValues) {
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "soffice is not installed";
  TempDir dir("varnell-data-peer");
  ASSERT_FALSE(dir.path().empty());

  std::vector<Case> cases;
  // The range of 161 rows is the header and the 160 rows of data.
  for (const char* function : {"sum", "count", "average", "max", "min", "product"})
    cases.push_back({std::string("subtotal_") + function, region_list(160), "data.subtotal",
                     json{{"range", "A1:C161"}, {"columns", {"B", "C"}}, {"function", function}}});
  // The second key, column B, orders the rows that share a letter in column A.
  cases.push_back({"sort", formula_rows(60), "data.sort",
                   json{{"range", "A1:C61"},
                        {"header", true},
                        {"keys", {{{"column", "A"}, {"order", "desc"}}, {{"column", "B"}}}}}});
  cases.push_back({"duplicates", formula_rows(60), "data.removeDuplicates",
                   json{{"range", "A1:C61"}, {"columns", {"A"}}, {"header", true}}});

  // Runs parallel to `cases`: entry k is the result of case k, which the comparison loop relies
  // on.
  std::vector<model::Workbook> ours;
  std::string inputs;
  for (const Case& c : cases) {
    engine::Engine engine = engine::testing_support::engine_with(c.list);
    auto result = engine::engine_execute(engine, c.command, c.params);
    ASSERT_TRUE(result) << c.name << ": " << engine::engine_error_display(result.error());
    ours.push_back(*engine.documents[0].workbook);
    // Only the file loses the cached values; `ours` keeps them for the comparison.
    auto saved = xlsx::write_xlsx_package(without_cached_values(ours.back()), xlsx::PackageKind::Xlsx);
    ASSERT_TRUE(saved.ok()) << c.name << ": " << saved.error().text;
    const fs::path book = dir.path() / (c.name + ".xlsx");
    std::ofstream(book, std::ios::binary) << saved->bytes;
    inputs += " " + testsupport::shell_quote(book.string());
  }

  // Its own profile, so that no other session or setting takes part; values
  // written unformatted, with full precision.
  const fs::path outdir = dir.path() / "csv";
  // One call converts all the books. The time limit makes a hanging conversion end with a non-zero
  // status, which fails the test below.
  const std::string command =
      "timeout 300 soffice --headless --norestore " +
      testsupport::shell_quote("-env:UserInstallation=file://" + (dir.path() / "profile").string()) +
      " --convert-to " +
      testsupport::shell_quote("csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,false,false") +
      " --outdir " + testsupport::shell_quote(outdir.string()) + inputs + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  for (size_t k = 0; k < cases.size(); ++k) {
    const std::vector<std::vector<std::string>> theirs = read_csv(outdir / (cases[k].name + ".csv"));
    const model::Sheet& sheet = *ours[k].sheets[ours[k].active_sheet];
    const core::RangeRef used = *model::used_range(sheet);
    // Rows count from zero, so the last used row plus one is the number of lines. A mismatch ends
    // the test, since the loop below indexes `theirs` by row.
    ASSERT_EQ(theirs.size(), used.end.row + 1) << cases[k].name;
    size_t numbers = 0;
    for (uint32_t r = 0; r <= used.end.row; ++r) {
      for (uint32_t c = 0; c <= used.end.col; ++c) {
        const core::Value* v = model::value_ref_at(sheet, r, c);
        // A line may have fewer fields than the used range has columns; the missing ones count as
        // empty.
        const std::string field = c < theirs[r].size() ? theirs[r][c] : "";
        const std::string where = cases[k].name + " " + core::cell_ref_text({r, c});
        if (v && v->is_number()) {
          char* end = nullptr;
          const double x = std::strtod(field.c_str(), &end);
          // The whole field has to be a number. An error text or trailing characters stop the
          // parse early and fail here.
          ASSERT_TRUE(!field.empty() && *end == '\0') << where << ": theirs \"" << field << "\"";
          // The tolerance is relative above 1 and absolute below: for 50,000 it allows 0.00005,
          // for 0.5 it allows 1e-9.
          EXPECT_NEAR(v->as_number(), x, 1e-9 * std::max(1.0, std::fabs(x))) << where;
          ++numbers;
        } else {
          EXPECT_EQ(our_text(v), field) << where;
        }
      }
    }
    // Makes sure that the comparison met numbers at all and did not pass on texts and blanks
    // alone.
    EXPECT_GT(numbers, 0u) << cases[k].name;
  }
}

}  // namespace
