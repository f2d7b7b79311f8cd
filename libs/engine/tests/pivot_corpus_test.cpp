// PivotTables of other programs' files refreshed: the report each file shows
// in its location comes back, numbers and item labels always, captions where
// the producer wrote English. Tables that use what this program's
// PivotTables lack are named with the reason; they must refresh or fail
// with a message.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/sheet.h"
#include "model/sheet_cells.h"
#include "pivot/field_names.h"
#include "pivot/refresh.h"
#include "pivot/source_read.h"
#include "xlsx/import_xlsx.h"

namespace {

namespace fs = std::filesystem;

fs::path corpus_dir() {
  if (const char* env = std::getenv("VARNELL_CORPUS")) return fs::path(env);
  return fs::path(VARNELL_CORPUS_DIR);
}

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string shown(const core::Value& v) { return pivot::pivot_value_label(v); }

struct CorpusFile {
  const char* file;
  bool english;  // the producer's captions are the ones this program writes
};

// (file, sheet of the PivotTable) -> why the shown report cannot come back:
// each uses a kind of field or filter that PivotTables here do not have.
const std::map<std::pair<std::string, std::string>, std::string>& lacking() {
  static const std::map<std::pair<std::string, std::string>, std::string> reasons = {
      {{"sheetjs/stress/pivot_table_named_range.xlsx", "PTWithLabelFilter"},
       "a label filter (caption at least 10) on a column field: only item selections filter here"},
      {{"sheetjs/stress/pivot_table_named_range.xlsx", "PTTable"},
       "a row field of items grouped by hand into Group1: only date groupings exist here"},
      {{"sheetjs/stress/pivot_table_named_range.xlsx", "PTRange"},
       "a row field of items grouped by hand into Group1: only date groupings exist here"},
      {{"calamine/pivots.xlsx", "PivotSheet2"},
       "a row field of items grouped by hand into Group1: only date groupings exist here"},
  };
  return reasons;
}

// What the refreshed report lost against the cells the file shows: numbers
// (as a sorted list, since item order and caption placement follow this
// program's layouts), item labels always, and captions where the producer
// wrote English. Empty when the report comes back.
std::vector<std::string> report_differences(const model::Workbook& wb, size_t s,
                                            const model::PivotTable& before,
                                            const std::map<core::CellRef, core::Value>& shown_before,
                                            core::RangeRef rect, bool english) {
  std::vector<std::string> out;
  std::vector<double> numbers_before, numbers_after;
  std::multiset<std::string> texts_after;
  for (const auto& [cell, value] : shown_before)
    if (value.is_number()) numbers_before.push_back(value.as_number());
  for (uint32_t r = rect.start.row; r <= rect.end.row; ++r)
    for (uint32_t col = rect.start.col; col <= rect.end.col; ++col) {
      const core::Value now = model::cell_value(*wb.sheets[s], r, col);
      if (now.is_number()) numbers_after.push_back(now.as_number());
      if (now.is_text()) texts_after.insert(shown(now));
    }
  if (numbers_before.empty() && !texts_after.empty() &&
      std::all_of(shown_before.begin(), shown_before.end(),
                  [](const auto& e) { return e.second.is_empty(); })) {
    // The producer left the report to be computed on opening.
    if (numbers_after.empty()) out.push_back("no numbers");
    return out;
  }
  std::sort(numbers_before.begin(), numbers_before.end());
  std::sort(numbers_after.begin(), numbers_after.end());
  if (numbers_after.size() != numbers_before.size()) {
    out.push_back(std::to_string(numbers_after.size()) + " numbers where the file shows " +
                  std::to_string(numbers_before.size()));
  } else {
    for (size_t k = 0; k < numbers_before.size(); ++k)
      if (std::fabs(numbers_after[k] - numbers_before[k]) >
          1e-9 * std::max(1.0, std::fabs(numbers_before[k])))
        out.push_back("number " + std::to_string(numbers_after[k]) + " where the file shows " +
                      std::to_string(numbers_before[k]));
  }
  const core::Result<pivot::PivotSource> source = pivot::pivot_build_source(wb, before.source, s);
  if (!source.ok()) {
    out.push_back("source: " + source.error());
    return out;
  }
  std::set<std::string> item_labels;
  for (const auto& row : source->rows)
    for (const core::Value& v : row)
      if (v.is_text()) item_labels.insert(shown(v));
  // The outline layout without column fields heads the value column with
  // the value field's caption, where the file writes "Total".
  const bool outline_total = before.layout == model::PivotLayout::Outline && before.columns.empty();
  for (const auto& [cell, value] : shown_before) {
    if (!value.is_text()) continue;
    const std::string text = shown(value);
    if (outline_total && text == "Total") continue;
    if ((item_labels.contains(text) || english) && !texts_after.contains(text))
      out.push_back("lost " + text + " at " + core::cell_ref_text(cell));
  }
  return out;
}

TEST(PivotCorpus, RefreshGivesTheReportEachFileShows) {
  const CorpusFile files[] = {
      {"sheetjs/stress/pivot_table_test.xlsm", true},
      {"sheetjs/stress/pivot_table_named_range.xlsx", true},
      {"poi/xlsx/ExcelPivotTableSample.xlsx", false},
      {"calamine/pivots.xlsx", true},
      {"phpspreadsheet/xlsx/PivotTableSimple.xlsx", true},
  };
  size_t checked = 0;
  for (const CorpusFile& c : files) {
    const fs::path path = corpus_dir() / c.file;
    if (!fs::exists(path)) continue;
    package::XlsxResult<package::ImportResult> imported = xlsx::import_xlsx(read_bytes(path));
    ASSERT_TRUE(imported.ok()) << c.file;
    model::Workbook wb = std::move(imported.value().workbook);
    for (size_t s = 0; s < wb.sheets.size(); ++s) {
      for (size_t p = 0; p < wb.sheets[s]->pivots.size(); ++p) {
        const model::PivotTable before = wb.sheets[s]->pivots[p];
        const std::string where = std::string(c.file) + " " + wb.sheets[s]->name + " " + before.name;
        ASSERT_TRUE(before.last_range) << where;
        const core::RangeRef area = *before.last_range;
        std::map<core::CellRef, core::Value> shown_before;
        for (uint32_t r = area.start.row; r <= area.end.row; ++r)
          for (uint32_t col = area.start.col; col <= area.end.col; ++col)
            shown_before[{r, col}] = model::cell_value(*wb.sheets[s], r, col);
        core::Result<core::RangeRef> rect = pivot::pivot_refresh(wb, s, p, false);
        auto reason = lacking().find({c.file, wb.sheets[s]->name});
        const std::vector<std::string> differences =
            rect.ok() ? report_differences(wb, s, before, shown_before, *rect, c.english)
                      : std::vector<std::string>{"refresh: " + rect.error()};
        std::string listed;
        for (const std::string& d : differences) listed += "\n  " + d;
        if (reason != lacking().end()) {
          // Refreshes, or fails with a message. Once such a report comes
          // back, it belongs with the others.
          EXPECT_TRUE(rect.ok() || !rect.error().empty()) << where << ": " << reason->second;
          EXPECT_FALSE(differences.empty())
              << where << " now comes back; it no longer lacks " << reason->second;
          continue;
        }
        ++checked;
        EXPECT_TRUE(differences.empty()) << where << listed;
      }
    }
  }
  if (checked == 0) GTEST_SKIP() << "the corpus is not here";
  EXPECT_GE(checked, 10u);
}

}  // namespace
