// Random workbooks: the precedents and dependents the index reports must be
// those of the references written into each formula, through rebuilds and
// through edits applied one formula at a time.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "calc/calc_state.h"
#include "calc/dependency_queries.h"
#include "calc/precedents.h"
#include "index_test_util.h"
#include "model/formula_tree.h"
#include "model/sheet_cells.h"
#include "workbook_fixture.h"

namespace {

using calc::CellKey;
using calc::RefArea;

constexpr uint64_t kSheets = 3;
// A sheet's place in this list is its index in the workbook too, as the fixture below adds its
// sheets under the same names in the same order.
const char* const kSheetNames[kSheets] = {"Alpha", "Beta", "Gamma"};

// A formula text and the rectangles it reads.
struct Written {
  std::string text;
  std::vector<RefArea> areas;
};

// Draws random formulas and notes the rectangles they read from the same draws. The expected areas
// therefore never pass through the parser or the precedent scan that the test puts to the proof.
class FormulaMaker {
 public:
  explicit FormulaMaker(calc_test::Random& rng) : rng_(rng) {}

  // Joins one to four references with + or *, about a third of them inside SUM. `home` is the
  // sheet the formula will stand on, which a reference without a sheet part reads.
  Written make(uint64_t home) {
    Written w;
    const uint32_t n = 1 + rng_.below(4);
    for (uint32_t i = 0; i < n; ++i) {
      if (i > 0) w.text += rng_.below(2) ? "+" : "*";
      const bool wrap = rng_.below(3) == 0;
      if (wrap) w.text += "SUM(";
      add_reference(w, home);
      if (wrap) w.text += ")";
    }
    // A constant reads no cell, so the text grows while the areas stay as they are.
    if (rng_.below(6) == 0) w.text += "+1";
    return w;
  }

 private:
  // Most draws land in the 45 rows by 22 columns that random_cell picks from, so formulas often
  // read one another. The rarer far draws give references well outside that block.
  uint32_t row() { return rng_.below(5) == 0 ? rng_.below(2000) : rng_.below(45); }
  uint32_t col() { return rng_.below(8) == 0 ? rng_.below(200) : rng_.below(22); }

  void add_reference(Written& w, uint64_t home) {
    // The sheet part: none, one sheet, or a range of sheets.
    uint64_t first = home, last = home;
    std::string prefix;
    switch (rng_.below(5)) {
      case 0:
        first = last = rng_.below(kSheets);
        prefix = std::string(kSheetNames[first]) + "!";
        break;
      case 1:
        // The two ends are drawn apart, so a range of sheets may be written backwards, as in
        // Gamma:Alpha!, or name one sheet twice.
        first = rng_.below(kSheets);
        last = rng_.below(kSheets);
        prefix = std::string(kSheetNames[first]) + ":" + kSheetNames[last] + "!";
        break;
      default:
        break;
    }
    core::RangeRef rect;
    std::string text;
    switch (rng_.below(7)) {
      case 0:
      case 1:
      case 2: {
        const core::CellRef c{row(), col()};
        rect = {c, c};
        text = core::cell_ref_text(c);
        break;
      }
      case 3:
      case 4: {
        // Corners in either order: the rectangle is normalised.
        const core::CellRef a{row(), col()};
        // The second corner is never above or left of the first. Most rectangles stay at most four
        // columns wide; about one in four may be up to 90.
        const core::CellRef b{a.row + rng_.below(30), a.col + rng_.below(rng_.below(4) == 0 ? 90 : 4)};
        rect = core::range_from_corners(a.row, a.col, b.row, b.col);
        text = rng_.below(2) ? core::cell_ref_text(a) + ":" + core::cell_ref_text(b)
                             : core::cell_ref_text(b) + ":" + core::cell_ref_text(a);
        break;
      }
      case 5: {
        // Row numbers and column letters alone stand for whole columns or rows, and the expected
        // rectangle has to span the full sheet in the other direction.
        const uint32_t a = col(), b = a + rng_.below(3);
        rect = core::range_of_columns(a, b);
        text = core::column_letters(a) + ":" + core::column_letters(b);
        break;
      }
      default: {
        const uint32_t a = row(), b = a + rng_.below(2);
        rect = core::range_of_rows(a, b);
        // Rows count from zero inside and from one in the text: a = 4 and b = 5 are written 5:6.
        text = std::to_string(a + 1) + ":" + std::to_string(b + 1);
        break;
      }
    }
    w.text += prefix + text;
    // One area for each sheet in the range, whichever end was written first: Gamma:Alpha! has
    // first = 2 and last = 0 and gives areas on sheets 0, 1 and 2.
    for (uint64_t s = std::min(first, last); s <= std::max(first, last); ++s) {
      w.areas.push_back(RefArea::from_range(s, rect));
    }
  }

  calc_test::Random& rng_;
};

// Both ends of an area belong to it, so sharing a single cell is enough. This plain walk over all
// areas is the yardstick for the index's own search.
bool reads(const std::vector<RefArea>& areas, uint64_t sheet, const core::RangeRef& r) {
  return std::any_of(areas.begin(), areas.end(), [&](const RefArea& a) {
    return a.sheet == sheet && a.first_row <= r.end.row && a.last_row >= r.start.row &&
           a.first_col <= r.end.col && a.last_col >= r.start.col;
  });
}

// Puts both sides of a comparison in one order. Duplicates stay, so a formula that names the same
// rectangle twice must have it reported twice.
std::vector<RefArea> sorted(std::vector<RefArea> v) {
  auto key = [](const RefArea& a) {
    return std::tie(a.sheet, a.first_row, a.first_col, a.last_row, a.last_col);
  };
  std::sort(v.begin(), v.end(), [&](const RefArea& a, const RefArea& b) { return key(a) < key(b); });
  return v;
}

// Holds a workbook together with `truth_`, the areas each formula cell was written with. Whatever
// changes a cell must change `truth_` in the same step; an index is brought up to date separately,
// by a rebuild or by reindex.
class WorkbookDependencies : public ::testing::Test {
 protected:
  WorkbookDependencies() : wb_(calc_test::workbook_with_sheets({"Alpha", "Beta", "Gamma"})), maker_(rng_) {}

  // Braced initialisers are evaluated left to right, so the draws for sheet, row and column come
  // in a fixed order.
  CellKey random_cell() { return CellKey{rng_.below(kSheets), rng_.below(45), rng_.below(22)}; }

  void write_formula(const CellKey& k) {
    const Written w = maker_.make(k.sheet);
    calc_test::put_formula(wb_, k.sheet, core::cell_ref_text({k.row, k.col}), w.text);
    truth_[k] = w.areas;
  }

  void write_value(const CellKey& k) {
    model::set_cell_value(model::make_sheet_mut(wb_.sheets[k.sheet]), k.row, k.col, core::Value::number(1));
    // A constant over a formula ends its references; where the cell held none, the erase does
    // nothing.
    truth_.erase(k);
  }

  // What an edit does to the index for one changed cell.
  void reindex(calc::DependencyIndex& index, const CellKey& k) {
    // Goes by what the cell holds now, not by what the edit was, so doing the same cell twice ends
    // in the same index.
    const model::CellView cell = model::cell(*wb_.sheets[k.sheet], k.row, k.col);
    if (cell && cell.formula()) {
      auto tree = model::formula_ast(*cell.formula());
      ASSERT_TRUE(tree);
      calc::set_formula_precedents(index, k, calc::scan_precedents(wb_, k.sheet, k.row, k.col, *tree));
    } else {
      calc::remove_formula(index, k);
    }
  }

  // Checks both directions: first the areas of each formula, then 300 random queries for the
  // formulas that read a place. A failed ASSERT leaves this function but not the test that called
  // it.
  void expect_agrees(const calc::DependencyIndex& index, const char* when) {
    // With equal counts and every written formula found below, no formula that was overwritten or
    // removed can linger in the index.
    ASSERT_EQ(index.formulas.size(), truth_.size()) << when;
    for (const auto& [k, areas] : truth_) {
      ASSERT_EQ(sorted(calc::precedents_of_cell(index, k)), sorted(areas)) << when;
    }
    for (int q = 0; q < 300; ++q) {
      const uint64_t sheet = rng_.below(kSheets);
      core::RangeRef rect;
      // Some queries fall beyond the rows and columns formulas are usually drawn from, so small
      // and empty answers are tested as well.
      const core::CellRef c{rng_.below(5) == 0 ? rng_.below(2100) : rng_.below(50),
                            rng_.below(5) == 0 ? rng_.below(300) : rng_.below(25)};
      switch (q % 3) {
        case 0:
          rect = {c, c};
          break;
        case 1:
          rect = {c, {c.row + rng_.below(70), c.col + rng_.below(70)}};
          break;
        default:
          rect = core::range_of_columns(c.col, c.col + rng_.below(3));
          break;
      }
      std::set<CellKey> want;
      for (const auto& [k, areas] : truth_) {
        if (reads(areas, sheet, rect)) want.insert(k);
      }
      std::vector<CellKey> got;
      // Decided by the rectangle and not by `q`: the second case may add zero rows and zero
      // columns, and such a rectangle goes to the single-cell query too.
      if (rect.start == rect.end) {
        calc::dependents_of_cell(index, sheet, c.row, c.col, got);
      } else {
        calc::collect_range_dependents(index, sheet, rect, got);
      }
      ASSERT_EQ(calc_test::as_set(got), want)
          << when << ": sheet " << sheet << " " << core::range_ref_text(rect);
    }
  }

  // The maker keeps a reference to this generator, so formulas, cells and queries share one
  // sequence. A draw added anywhere changes everything drawn after it.
  calc_test::Random rng_{4242};
  model::Workbook wb_;
  FormulaMaker maker_;
  std::map<CellKey, std::vector<RefArea>> truth_;
};

TEST_F(WorkbookDependencies, QueriesAgreeWithTheWrittenReferences) {
  // The draws may hit a cell more than once; the last write counts, in the workbook and in
  // `truth_` alike.
  for (int i = 0; i < 600; ++i) {
    const CellKey k = random_cell();
    if (rng_.below(4) == 0) {
      write_value(k);
    } else {
      write_formula(k);
    }
  }
  calc::CalcState state = calc::new_calc_state();
  calc::rebuild_dependency_index(state, wb_);
  expect_agrees(state.index, "after the rebuild");

  // Edits, each followed by the index upkeep of a recalculation; compaction
  // only now and then, so that queries also meet overflow and tombstones.
  for (int round = 0; round < 12; ++round) {
    std::vector<CellKey> changed;
    for (int i = 0; i < 40; ++i) {
      const CellKey k = random_cell();
      switch (rng_.below(3)) {
        case 0:
          write_value(k);
          break;
        case 1:
          model::take_cell(model::make_sheet_mut(wb_.sheets[k.sheet]), k.row, k.col);
          truth_.erase(k);
          break;
        default:
          write_formula(k);
          break;
      }
      changed.push_back(k);
    }
    for (const CellKey& k : changed) reindex(state.index, k);
    // Rounds 0, 3, 6 and 9 leave the index uncompacted for the queries that follow.
    if (round % 3 != 0) calc::compact_dependency_index(state.index);
    expect_agrees(state.index, "after edits");
  }

  calc::compact_dependency_index(state.index);
  calc::CalcState fresh = calc::new_calc_state();
  calc::rebuild_dependency_index(fresh, wb_);
  expect_agrees(fresh.index, "after a second rebuild");
  // An index kept up through edits must hold the same records as one built afresh from the final
  // workbook, not merely answer queries alike.
  for (const auto& [k, rec] : fresh.index.formulas) {
    EXPECT_TRUE(calc::holds_record(state.index, k, calc::stored_record(fresh.index, k, rec)));
  }
}

}  // namespace
