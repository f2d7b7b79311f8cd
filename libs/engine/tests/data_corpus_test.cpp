// Data tools on workbooks written by other programs: their filters, outlines
// and validation rules read back and evaluated.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "datatools/outline.h"
#include "datatools/validation.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/rules.h"
#include "model/table.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Opens workbooks from a corpus directory fixed at build time and checks that the data tools agree
// with what the files themselves store. Filters are applied again and compared with the rows
// hidden on loading, outline groups are compared with tables or with a general property, and list
// validations are tested against their own items. A file that is not there skips the test, so the
// suite also runs without the corpus. Commands work on the active sheet and may replace the
// workbook, so what was loaded is copied or held before they run.
fs::path data_corpus_path(const char* relative) { return fs::path(VARNELL_CORPUS_DIR) / relative; }

// The header row is left out and the last row counted: for A1:B7 that is zero-based rows 1 to 6.
// Hidden rows outside the range do not belong to the filter and are ignored.
std::set<uint32_t> filter_hidden_rows(const model::Sheet& sheet, const core::RangeRef& range) {
  std::set<uint32_t> out;
  for (const auto& [row, info] : *sheet.rows)
    if (info.hidden && row > range.start.row && row <= range.end.row) out.insert(row);
  return out;
}

// Criteria the filter does not evaluate: icons.
std::string unevaluated_kind(const model::AutoFilter& filter) {
  // A single such criterion is enough to set the whole sheet aside; an empty result means the
  // filter can be checked.
  for (const auto& [offset, c] : filter.criteria) {
    if (std::holds_alternative<model::FilterCriterion::Icon>(c.form)) return "icon";
  }
  return "";
}

TEST(DataCorpus, ReapplyHidesTheRowsEachFileHides) {
  for (const char* name : {"sheetjs/stress/AutoFilter.xlsx", "xlsxwriter/autofilter04.xlsx",
                           "phpspreadsheet/xlsx/autofilter2.xlsx"}) {
    const fs::path file = data_corpus_path(name);
    // The skip returns from the test, so one missing file also ends the check of the names after
    // it.
    if (!fs::exists(file)) GTEST_SKIP() << "corpus not present";
    engine::Engine engine = engine::testing_support::engine_with_blank();
    auto opened = engine::engine_execute(engine, "file.open", {{"path", file.string()}});
    ASSERT_TRUE(opened) << name << ": " << engine::engine_error_display(opened.error());
    const size_t sheets = engine.documents[0].workbook->sheets.size();
    int checked = 0;
    for (size_t s = 0; s < sheets; ++s) {
      const model::Sheet& loaded = *engine.documents[0].workbook->sheets[s];
      // Sheets with no filter, or with filter buttons but no criteria, have nothing to evaluate.
      if (!loaded.autofilter || loaded.autofilter->criteria.empty()) continue;
      const std::string skip = unevaluated_kind(*loaded.autofilter);
      if (!skip.empty()) {
        std::printf("%s sheet %zu: %s criteria leave rows as loaded\n", name, s, skip.c_str());
        continue;
      }
      const core::RangeRef range = loaded.autofilter->range;
      // The range and the hidden rows are copied out here, before activation replaces the workbook
      // that `loaded` refers into.
      const std::set<uint32_t> expected = filter_hidden_rows(loaded, range);
      // Reapply is given no sheet, so the one to check has to be active first.
      engine::activate_sheet(engine.documents[0], s);
      ASSERT_TRUE(engine::engine_execute(engine, "data.reapply", json::object()));
      // Read again from the document, because the commands above have published a newer workbook
      // than `loaded`.
      EXPECT_EQ(filter_hidden_rows(*engine.documents[0].workbook->sheets[s], range), expected)
          << name << " sheet " << s;
      ++checked;
    }
    // Keeps a file from passing when all of its sheets were left out by the checks above.
    EXPECT_GT(checked, 0) << name;
  }
}

}  // namespace

namespace {

// Returns null for an absent file and also for one that fails to open, which is recorded as a
// failure first. The pointer does not own the workbook: a caller that runs further commands must
// hold the document's shared pointer as well.
const model::Workbook* open_corpus(engine::Engine& engine, const char* name) {
  const fs::path file = data_corpus_path(name);
  if (!fs::exists(file)) return nullptr;
  auto opened = engine::engine_execute(engine, "file.open", {{"path", file.string()}});
  EXPECT_TRUE(opened) << name;
  return opened ? engine.documents[0].workbook.get() : nullptr;
}

// Every group is a maximal run of lines at its level or deeper.
void expect_maximal_runs(const model::LineMap& lines, const std::vector<datatools::OutlineGroup>& groups,
                         const char* name) {
  auto level = [&](int64_t line) -> int {
    if (line < 0) return 0;
    const model::LineInfo* info = lines.find(uint32_t(line));
    return info ? std::min<int>(info->outline, 7) : 0;
  };
  for (const datatools::OutlineGroup& g : groups) {
    for (uint32_t line = g.first; line <= g.last; ++line)
      EXPECT_GE(level(line), g.level) << name << " " << line;
    // The lines just outside must lie below the group's level, or the run could have been longer.
    // For a level 3 group on rows 0 to 1, that means line -1, which is level 0, and row 2.
    EXPECT_LT(level(int64_t(g.first) - 1), g.level) << name;
    EXPECT_LT(level(int64_t(g.last) + 1), g.level) << name;
  }
}

TEST(DataCorpus, OutlineGroupsOfFiles) {
  using G = datatools::OutlineGroup;
  struct Case {
    const char* name;
    std::vector<G> rows;  // empty: checked by property only
    // Zero-based rows that carry the collapsed mark, in ascending order; left empty, the marks are
    // not compared.
    std::vector<uint32_t> collapsed;
    uint8_t row_levels;
    uint8_t col_levels;
  } cases[] = {
      {"xlsxwriter/outline06.xlsx", {{1, 4, 2, false}, {6, 9, 2, false}, {1, 10, 1, false}}, {}, 2, 0},
      {"poi/xlsx/GroupTest.xlsx",
       {{0, 1, 3, false},
        {0, 2, 2, false},
        {0, 3, 1, false},
        {7, 8, 3, true},
        {7, 9, 2, true},
        {7, 10, 1, true},
        {14, 15, 3, true},
        {14, 16, 2, false},
        {14, 17, 1, false},
        {20, 21, 3, true},
        {20, 22, 2, true},
        {20, 23, 1, false},
        {27, 28, 3, true},
        {27, 29, 2, true},
        {27, 30, 1, true}},
       {9, 10, 11, 16, 22, 23, 30, 31},  // the summary rows of the collapsed groups
       3,
       0},
      {"sheetjs/stress/outline.xlsx", {}, {}, 7, 7},
  };
  for (const Case& c : cases) {
    engine::Engine engine = engine::testing_support::engine_with_blank();
    // The raw pointer is enough here, as nothing after the opening changes the document.
    const model::Workbook* wb = open_corpus(engine, c.name);
    if (!wb) GTEST_SKIP() << "corpus not present";
    const model::Sheet& sheet = *wb->sheets[0];
    const std::vector<G> rows = datatools::outline_groups(*sheet.rows);
    if (!c.rows.empty()) {
      EXPECT_EQ(rows, c.rows) << c.name;
    }
    // Runs for each file, including those whose groups are also listed exactly.
    expect_maximal_runs(*sheet.rows, rows, c.name);
    expect_maximal_runs(*sheet.cols, datatools::outline_groups(*sheet.cols), c.name);
    EXPECT_EQ(datatools::max_outline_level(*sheet.rows), c.row_levels) << c.name;
    EXPECT_EQ(datatools::max_outline_level(*sheet.cols), c.col_levels) << c.name;
    // Marks are read from the rows themselves, apart from the groups' flags, and the two need not
    // match one for one: rows 27 to 28 are expected as a collapsed group although row 29 is not
    // among the marks.
    if (!c.collapsed.empty()) {
      std::vector<uint32_t> marks;
      for (const auto& [row, info] : *sheet.rows)
        if (info.collapsed) marks.push_back(row);
      EXPECT_EQ(marks, c.collapsed) << c.name;
    }
  }
}

TEST(DataCorpus, ValidationRulesListItemsAndCircleInvalidRuns) {
  for (const char* name :
       {"poi/xlsx/DataValidations-49244.xlsx", "poi/xlsx/dataValidationTableRange.xlsx",
        "phpspreadsheet/xlsx/dataValidationTest.xlsx", "phpspreadsheet/xlsx/dataValidation2Test.xlsx"}) {
    engine::Engine engine = engine::testing_support::engine_with_blank();
    const model::Workbook* wb = open_corpus(engine, name);
    if (!wb) GTEST_SKIP() << "corpus not present";
    // Activating a sheet publishes a new workbook: the opened one stays
    // alive for the loop through this hold.
    const std::shared_ptr<const model::Workbook> opened = engine.documents[0].workbook;
    // The rule count is asserted at the end; the list count is just printed.
    size_t rules = 0, lists = 0;
    for (size_t s = 0; s < wb->sheets.size(); ++s) {
      for (const model::Validation& rule : wb->sheets[s]->validations) {
        ++rules;
        if (rule.kind != model::ValidationKind::List) continue;
        ++lists;
        const std::vector<std::string> items = datatools::validation_list_items(*wb, s, rule);
        EXPECT_FALSE(items.empty()) << name << " sheet " << s << " list " << rule.f1;
        // Each of its own items passes the rule's check at the rule's anchor.
        if (!items.empty() && !rule.ranges.empty()) {
          const core::CellRef anchor = rule.ranges.front().start;
          // Rules may overlap, so the anchor cell can be governed by another one. Comparing
          // addresses works because both pointers lead into the same held workbook.
          if (datatools::governing_rule(*wb->sheets[s], anchor.row, anchor.col) == &rule) {
            // A result that tests false means the text is accepted.
            EXPECT_FALSE(datatools::check_validation(*wb, s, anchor.row, anchor.col, items.front()))
                << name << " " << items.front();
          }
        }
      }
      // From here the engine moves on to a newer workbook while the loop keeps reading the rules
      // of the opened one.
      engine::activate_sheet(engine.documents[0], s);
      auto circled = engine::engine_execute(engine, "data.circleInvalid", json::object());
      ASSERT_TRUE(circled) << name;
      // Checks the shape of the answer alone: which cells are invalid depends on the file.
      EXPECT_TRUE(circled.value()["invalid"].is_array());
    }
    EXPECT_GT(rules, 0u) << name;
    std::printf("%s: %zu rules, %zu lists\n", name, rules, lists);
  }
}

}  // namespace
