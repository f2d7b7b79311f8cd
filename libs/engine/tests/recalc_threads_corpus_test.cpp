// Every workbook of the corpus computed on one thread and level by level on
// several, each level however small spread over the threads one cell at a
// time: every value, error and text, the circular cells, the random state
// and the count of computed formulas come out the same.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <string>
#include <vector>

#include "calc/calc_state.h"
#include "calc/recalc.h"
#include "core/cell_ref.h"
#include "engine/engine_error.h"
#include "engine/file/file_read.h"
#include "engine/file/workbook_import.h"
#include "model/cell_store.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"

namespace engine {
namespace recalc_threads_corpus {
namespace {

namespace fs = std::filesystem;

// Numbers are compared by their bits because == is both too loose and too strict here: it takes
// 0.0 and -0.0 as equal, and a NaN as different from itself. Values of other kinds use their own
// equality.
bool same_bits(const core::Value& a, const core::Value& b) {
  if (a.is_number() && b.is_number())
    return std::bit_cast<uint64_t>(a.as_number()) == std::bit_cast<uint64_t>(b.as_number());
  return a == b;
}

// A missing corpus directory gives an empty list, which the test turns into a skip. The paths are
// sorted because directory iteration has no fixed order, and failures should come in the same
// order on each run.
std::vector<fs::path> corpus_workbooks() {
  std::vector<fs::path> files;
  const fs::path root(VARNELL_CORPUS_DIR);
  if (!fs::is_directory(root)) return files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::string ext = entry.path().extension().string();
    // The character goes in as unsigned because std::tolower is undefined for negative values,
    // which a plain char can hold.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == ".xlsx" || ext == ".xlsm" || ext == ".xls") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Keeps the workbook beside the calculation state and outcome, since the test compares parts of
// all three.
struct Computed {
  model::Workbook wb = model::new_workbook_model();
  calc::CalcState state = calc::new_calc_state();
  calc::RecalcOutcome outcome;
};

// Takes the import by value and moves its workbook out, so one import serves one run. The thread
// settings and the clock are set before the recalculation that uses them, and the same fixed clock
// in both runs keeps time from being a cause of difference.
Computed compute(WorkbookImport imported, const calc::ParallelCalc& parallel) {
  Computed c;
  c.wb = std::move(imported.workbook);
  c.state.parallel = parallel;
  c.state.fixed_now = 45000.5;
  c.outcome = calc::rebuild_and_recalc_all(c.state, c.wb);
  return c;
}

TEST(RecalcThreadsCorpus, EveryWorkbookComputesOnThreadsAsOnOne) {
  const std::vector<fs::path> files = corpus_workbooks();
  if (files.empty()) GTEST_SKIP() << "corpus not present";
  const calc::ParallelCalc one_thread{.threads = 1};
  // With both minimums at one, even a level of a single cell goes to the threads, and neighbouring
  // cells land in separate chunks, which gives an order dependence the most chances to show.
  const calc::ParallelCalc threads{.threads = 4, .min_level_cells = 1, .chunk_cells = 1};
  uint64_t formulas = 0, rounds_by_levels = 0;
  for (const fs::path& file : files) {
    const std::string name = file.lexically_relative(VARNELL_CORPUS_DIR).string();
    auto bytes = read_file_limited(file.string());
    if (!bytes) continue;
    auto first = import_workbook_bytes(file.filename().string(), bytes.value());
    if (!first) continue;  // damaged or encrypted: other tests cover the refusal
    // The same bytes are imported again because the first workbook is moved into its run. Bytes
    // that were read once must be read again, so a failure here ends the test instead of skipping
    // the file.
    auto second = import_workbook_bytes(file.filename().string(), bytes.value());
    ASSERT_TRUE(second) << name;
    const Computed one = compute(std::move(first.value()), one_thread);
    const Computed several = compute(std::move(second.value()), threads);
    // A workbook without computed formulas has nothing to compare and adds nothing to the totals
    // checked at the end.
    if (one.state.evaluated_count == 0) continue;
    SCOPED_TRACE(name);
    formulas += one.state.evaluated_count;
    rounds_by_levels += several.outcome.rounds_by_levels;
    EXPECT_EQ(several.state.evaluated_count, one.state.evaluated_count);
    EXPECT_EQ(several.state.rng_state, one.state.rng_state);
    EXPECT_EQ(several.state.circular_cells, one.state.circular_cells);
    EXPECT_EQ(several.outcome.rounds, one.outcome.rounds);
    EXPECT_EQ(several.outcome.unsettled, one.outcome.unsettled);
    // Must stop the test when it fails, because the loop below indexes both sheet lists with the
    // same number.
    ASSERT_EQ(several.wb.sheets.size(), one.wb.sheets.size());
    for (size_t s = 0; s < one.wb.sheets.size(); ++s) {
      const model::Sheet& a = *one.wb.sheets[s];
      const model::Sheet& b = *several.wb.sheets[s];
      const core::RangeRef sheet_rect{{0, 0}, {core::kLastRow, core::kMaxCols - 1}};
      size_t differences = 0;
      model::CellCursor ca(a.cells, sheet_rect), cb(b.cells, sheet_rect);
      // Both cursors walk the stored cells in step. The walk ends after five differing cells on a
      // sheet, so that one wrong formula with many dependents does not flood the report.
      for (; !ca.done() && !cb.done() && differences < 5; ca.advance(), cb.advance()) {
        const core::CellRef at{ca.row(), ca.col()};
        // The addresses must agree before the values mean anything: one extra cell on either side
        // would shift all later pairs.
        ASSERT_EQ(core::cell_ref_text(core::CellRef{cb.row(), cb.col()}), core::cell_ref_text(at)) << a.name;
        if (same_bits(ca.value(), cb.value())) continue;
        ++differences;
        ADD_FAILURE() << a.name << "!" << core::cell_ref_text(at) << " differs on threads";
      }
      EXPECT_EQ(ca.done(), cb.done()) << a.name;
      EXPECT_EQ(*b.spill_anchors, *a.spill_anchors) << a.name;
      // The loop below tests only the first iterator for its end, so equal sizes are required
      // before it starts.
      ASSERT_EQ(b.spilled_values->size(), a.spilled_values->size()) << a.name;
      for (auto ia = a.spilled_values->begin(), ib = b.spilled_values->begin(); ia != a.spilled_values->end();
           ++ia, ++ib) {
        EXPECT_EQ(ib->first, ia->first) << a.name;
        EXPECT_TRUE(same_bits(ib->second, ia->second)) << a.name << "!" << core::cell_ref_text(ia->first);
      }
    }
  }
  // The corpus holds workbooks whose rounds the threads computed, not only
  // ones each left to the key order.
  EXPECT_GT(formulas, 10'000u);
  // Without this the test could pass with the threaded path never taken. The count comes from the
  // runs on several threads alone.
  EXPECT_GT(rounds_by_levels, 20u);
}

}  // namespace
}  // namespace recalc_threads_corpus
}  // namespace engine
