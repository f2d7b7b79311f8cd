// Every generated case where two other spreadsheet programs agree with each
// other and not with us, and our result was kept on purpose, with the rule
// that decides it. The table and its fixture sheet are written by
// `scripts/function-diff --write-decided`;
// each formula is read as a file's cell formula is, stands in its own cell
// of a sheet "Cases" before the fixture sheet "Data", and is computed with
// the workbook. A change of any decided result fails here, family by family,
// so it is made on purpose or not at all.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calc_state.h"
#include "calc/recalc.h"
#include "core/cell_error.h"
#include "core/cell_ref.h"
#include "core/value.h"
#include "model/cell.h"
#include "model/formula_ptr.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"
#include "test_support.h"
#include "xlsx/formula_text.h"
#include "xlsx/implicit_intersection.h"

namespace decided_cases_test {

using core::Value;
using functions::testing::show;

const std::filesystem::path kDataDir = std::filesystem::path(VARNELL_SOURCE_DIR) / "libs/functions/tests/data";

// Tab-separated lines after the header, "#" lines left out; a field may be
// empty, the last one too.
std::vector<std::vector<std::string>> table_lines(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (line.empty() || line.front() == '#') continue;
    if (header) {
      header = false;
      continue;
    }
    std::vector<std::string> row;
    for (size_t start = 0;;) {
      const size_t tab = line.find('\t', start);
      row.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// The same, inside a test: every line must have `fields` fields.
std::vector<std::vector<std::string>> read_table(const std::filesystem::path& path, size_t fields) {
  EXPECT_TRUE(std::filesystem::exists(path)) << "cannot read " << path;
  std::vector<std::vector<std::string>> rows;
  for (auto& row : table_lines(path)) {
    EXPECT_EQ(row.size(), fields) << path.filename() << ": " << (row.empty() ? "" : row.front()) << " "
                                  << (row.size() > 4 ? row[4] : "");
    if (row.size() == fields) rows.push_back(std::move(row));
  }
  return rows;
}

std::optional<core::CellError> error_named(std::string_view text) {
  for (core::CellError e : {core::CellError::Null, core::CellError::Div0, core::CellError::Value,
                            core::CellError::Ref, core::CellError::Name, core::CellError::Num,
                            core::CellError::NA, core::CellError::GettingData, core::CellError::Spill,
                            core::CellError::Calc}) {
    if (core::error_display_text(e) == text) return e;
  }
  return std::nullopt;
}

// A stored value by its kind: number, bool, text (a JSON string), error, empty.
std::optional<Value> stored_value(std::string_view kind, const std::string& text) {
  if (kind == "number") {
    double x = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), x);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return Value::number(x);
  }
  if (kind == "bool") {
    if (text != "TRUE" && text != "FALSE") return std::nullopt;
    return Value::boolean(text == "TRUE");
  }
  if (kind == "text") {
    const auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (!parsed.is_string()) return std::nullopt;
    return Value::text(parsed.get<std::string>());
  }
  if (kind == "error") {
    if (auto e = error_named(text)) return Value::error(*e);
    return std::nullopt;
  }
  if (kind == "empty") return Value();
  return std::nullopt;
}

core::CellRef cell_at(const std::string& a1) {
  auto ref = core::parse_cell_ref(a1);
  EXPECT_TRUE(ref.has_value()) << a1;
  return ref.value_or(core::CellRef{});
}

void put_formula(model::Workbook& wb, uint64_t sheet, const std::string& a1, std::string_view text) {
  auto formula = xlsx::cell_formula_from_ooxml(text);
  ASSERT_TRUE(formula.has_value()) << text;
  const core::CellRef at = cell_at(a1);
  model::sheet_set_cell(model::make_sheet_mut(wb.sheets[sheet]), at.row, at.col,
                        model::Cell{{}, model::make_formula(std::move(*formula))});
}

constexpr uint64_t kCases = 0, kData = 1;

// The sheets "Cases" (empty) and "Data" (the fixture).
model::Workbook fixture_workbook() {
  model::Workbook wb = model::new_workbook_model();
  model::make_sheet_mut(wb.sheets[kCases]).name = "Cases";
  wb.sheets.push_back(model::SheetSlot(model::sheet_new("Data")));
  for (const auto& row : read_table(kDataDir / "decided_fixture.tsv", 3)) {
    const std::string &a1 = row[0], &kind = row[1], &text = row[2];
    if (kind == "formula") {
      put_formula(wb, kData, a1, text);
      continue;
    }
    std::optional<Value> v = stored_value(kind, text);
    EXPECT_TRUE(v.has_value()) << "fixture " << a1 << ": " << kind << " " << text;
    if (!v) continue;
    const core::CellRef at = cell_at(a1);
    model::set_cell_value(model::make_sheet_mut(wb.sheets[kData]), at.row, at.col, *v);
  }
  return wb;
}

// The table holds values as the saved file held them: a file has no code for
// a blocked spill or a calculation error, and carries #VALUE! for both.
Value as_saved(const Value& v) {
  if (v.is_error() && (v.as_error() == core::CellError::Spill || v.as_error() == core::CellError::Calc))
    return Value::error(core::CellError::Value);
  return v;
}

bool same_result(const Value& cell, const Value& want) {
  const Value got = as_saved(cell);
  if (got.is_number() && want.is_number()) {
    const double g = got.as_number(), w = want.as_number();
    return g == w || std::fabs(g - w) <= 1e-9 * std::fmax(std::fabs(g), std::fabs(w));
  }
  // A formula giving an empty text reads back from a file as an empty cell.
  if (got.is_text() && got.as_text().empty() && want.is_empty()) return true;
  return got == want;
}

struct DecidedCase {
  std::string function, cell, formula, rule;
  bool case_below;  // another case stood under it, so a spill was blocked
  Value want;
  std::string peers;  // the peers' common value, shown when a case fails
};

std::map<std::string, std::vector<DecidedCase>> cases_by_family() {
  std::map<std::string, std::vector<DecidedCase>> families;
  for (auto& row : read_table(kDataDir / "decided_cases.tsv", 10)) {
    EXPECT_TRUE(row[3] == "case" || row[3] == "none") << row[4] << ": below " << row[3];
    // A result kept against both peers names the rule that decides it, so
    // that a row kept by mistake can be read against its rule.
    EXPECT_FALSE(row[9].empty()) << row[0] << " " << row[4] << ": no rule names why our result is kept";
    std::optional<Value> want = stored_value(row[5], row[6]);
    EXPECT_TRUE(want.has_value()) << row[4] << ": " << row[5] << " " << row[6];
    if (!want) continue;
    families[row[0]].push_back({row[1], row[2], row[4], row[9], row[3] == "case", *want, row[7] + " " + row[8]});
  }
  return families;
}

const std::map<std::string, std::vector<DecidedCase>>& all_cases() {
  static const auto families = cases_by_family();
  return families;
}

class DecidedCases : public ::testing::TestWithParam<std::string> {};

TEST_P(DecidedCases, KeepOurResults) {
  static const model::Workbook base = fixture_workbook();
  const auto found = all_cases().find(GetParam());
  ASSERT_NE(found, all_cases().end());
  for (const DecidedCase& c : found->second) {
    SCOPED_TRACE(GetParam() + " " + c.function + " " + c.cell + " " + c.formula + " (" + c.rule + ")");
    // Each case in a workbook of its own, at the cell it had in the run,
    // so that ROW, COLUMN and the cells it reads are as they were, and a
    // value under it where the next case stood.
    model::Workbook wb = base;
    put_formula(wb, kCases, c.cell, c.formula);
    const core::CellRef at = cell_at(c.cell);
    if (c.case_below)
      model::set_cell_value(model::make_sheet_mut(wb.sheets[kCases]), at.row + 1, at.col, Value::number(0));
    xlsx::make_intersections_explicit(wb, {});
    calc::CalcState state = calc::new_calc_state();
    calc::rebuild_and_recalc_all(state, wb);
    const Value got = model::cell_value(*wb.sheets[kCases], at.row, at.col);
    EXPECT_TRUE(same_result(got, c.want))
        << "got " << show(got) << ", decided " << show(c.want) << " (peers give " << c.peers << ")";
  }
}

// Read before any test runs, so nothing is checked here: the tests check
// the table as they read it.
std::vector<std::string> family_names() {
  std::set<std::string> names;
  for (const auto& row : table_lines(kDataDir / "decided_cases.tsv")) names.insert(row.front());
  return {names.begin(), names.end()};
}

INSTANTIATE_TEST_SUITE_P(Families, DecidedCases, ::testing::ValuesIn(family_names()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(DecidedCases, FixtureAndTableRead) {
  const model::Workbook wb = fixture_workbook();
  // The fixture's formula cells hold their values once computed.
  model::Workbook computed = wb;
  calc::CalcState state = calc::new_calc_state();
  calc::rebuild_and_recalc_all(state, computed);
  EXPECT_EQ(model::cell_value(*computed.sheets[kData], 5, 0), Value::error(core::CellError::NA));
  EXPECT_EQ(model::cell_value(*computed.sheets[kData], 2, 2), Value::error(core::CellError::Div0));
  EXPECT_EQ(model::cell_value(*computed.sheets[kData], 6, 0), Value::text("12"));
  size_t rows = 0;
  for (const auto& [family, cases] : all_cases()) rows += cases.size();
  EXPECT_EQ(rows, table_lines(kDataDir / "decided_cases.tsv").size());
}

}  // namespace decided_cases_test
