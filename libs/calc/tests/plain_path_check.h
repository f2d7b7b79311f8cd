#pragma once

// The check of the recalculation's shortcuts (shared range arrays, lookup
// indexes, compiled lookups, remembered criteria answers): every listed
// formula cell of the first sheet, as the recalculation computed it, equals
// the same formula evaluated outside the round, which copies every range and
// scans it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/eval_formula.h"
#include "recalc_fixture.h"

namespace recalc_test {

inline void expect_same_as_plain_path(const Doc& d, const std::vector<std::string>& cells) {
  for (const std::string& cell : cells) {
    const core::CellRef at = recalc_test::ref(cell);
    const model::CellView stored = model::find_cell(d.sheet(0).cells, at.row, at.col);
    ASSERT_TRUE(stored && stored.formula());
    core::Value plain = calc::eval_formula_text(d.wb, 0, at.row, at.col, stored.formula()->text());
    if (plain.is_empty()) plain = core::Value::number(0);  // a cell showing one empty cell holds 0
    const core::Value computed = d.at(cell);
    EXPECT_TRUE(computed == plain ||
                (computed.is_number() && plain.is_number() && computed.as_number() == plain.as_number()))
        << cell << " =" << stored.formula()->text() << ": " << show_value(computed) << " vs "
        << show_value(plain);
  }
}

}  // namespace recalc_test
