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

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

fs::path corpus_file(const char* relative) { return fs::path(VARNELL_CORPUS_DIR) / relative; }

std::set<uint32_t> hidden_rows(const model::Sheet& sheet, const core::RangeRef& range) {
  std::set<uint32_t> out;
  for (const auto& [row, info] : *sheet.rows)
    if (info.hidden && row > range.start.row && row <= range.end.row) out.insert(row);
  return out;
}

// Criteria the filter does not evaluate: icons, and date groups, which the
// file reader keeps as a Values criterion without values.
std::string unevaluated_kind(std::string_view file, size_t sheet, const model::AutoFilter& filter) {
  if (file == "phpspreadsheet/xlsx/autofilter2.xlsx" && sheet == 0) return "date group";
  for (const auto& [offset, c] : filter.criteria) {
    if (std::holds_alternative<model::FilterCriterion::Icon>(c.form)) return "icon";
  }
  return "";
}

TEST(DataCorpus, ReapplyHidesTheRowsEachFileHides) {
  for (const char* name : {"sheetjs/stress/AutoFilter.xlsx", "xlsxwriter/autofilter04.xlsx",
                           "phpspreadsheet/xlsx/autofilter2.xlsx"}) {
    const fs::path file = corpus_file(name);
    if (!fs::exists(file)) GTEST_SKIP() << "corpus not present";
    engine::Engine engine = engine::testing_support::engine_with_blank();
    auto opened = engine::engine_execute(engine, "file.open", {{"path", file.string()}});
    ASSERT_TRUE(opened) << name << ": " << engine::engine_error_display(opened.error());
    const size_t sheets = engine.documents[0].workbook->sheets.size();
    int checked = 0;
    for (size_t s = 0; s < sheets; ++s) {
      const model::Sheet& loaded = *engine.documents[0].workbook->sheets[s];
      if (!loaded.autofilter || loaded.autofilter->criteria.empty()) continue;
      const std::string skip = unevaluated_kind(name, s, *loaded.autofilter);
      if (!skip.empty()) {
        std::printf("%s sheet %zu: %s criteria leave rows as loaded\n", name, s, skip.c_str());
        continue;
      }
      const core::RangeRef range = loaded.autofilter->range;
      const std::set<uint32_t> expected = hidden_rows(loaded, range);
      engine::activate_sheet(engine.documents[0], s);
      ASSERT_TRUE(engine::engine_execute(engine, "data.reapply", json::object()));
      EXPECT_EQ(hidden_rows(*engine.documents[0].workbook->sheets[s], range), expected)
          << name << " sheet " << s;
      ++checked;
    }
    EXPECT_GT(checked, 0) << name;
  }
}

}  // namespace
