/*
 * Turns A1 text into the areas, keys and precedent records that index tests feed in, and turns
 * query results into forms that are easy to compare. Rows and columns come from the core parsers,
 * and the sheet defaults to 0.
 */
#pragma once

// Small builders for the dependency index tests: areas from A1 text.

#include <algorithm>
#include <initializer_list>
#include <random>
#include <set>
#include <string_view>
#include <vector>

#include "calc/dependency_index.h"
#include "calc/dependency_queries.h"
#include "calc/eval_types.h"
#include "core/cell_ref.h"

namespace calc_test {

// A seeded generator of small unsigned numbers.
class Random {
 public:
  // The standard fixes this engine's sequence for a given seed, so a failing random step can be
  // repeated.
  explicit Random(uint32_t seed) : rng_(seed) {}
  // A number in [0, n).
  uint32_t below(uint32_t n) { return uint32_t(rng_() % n); }
  uint64_t bits() { return rng_(); }

 private:
  std::mt19937 rng_;
};

// "B2" or "A1:C3" on the given sheet.
inline calc::RefArea area(std::string_view a1, uint64_t sheet = 0) {
  // A single cell is tried first; other text has to parse as a range.
  if (auto cell = core::parse_cell_ref(a1)) return calc::RefArea::cell(sheet, cell->row, cell->col);
  auto range = core::parse_range_ref(a1);
  return calc::RefArea::from_range(sheet, range.value());
}

inline calc::CellKey key(std::string_view a1, uint64_t sheet = 0) {
  const core::CellRef c = core::parse_cell_ref(a1).value();
  return calc::CellKey{sheet, c.row, c.col};
}

inline calc::PrecedentRecord record(std::initializer_list<std::string_view> areas, uint64_t sheet = 0) {
  calc::PrecedentRecord r;
  for (std::string_view a : areas) r.areas.push_back(area(a, sheet));
  return r;
}

// Drops order and repeats, so a comparison through it won't notice a key reported twice.
inline std::set<calc::CellKey> as_set(const std::vector<calc::CellKey>& keys) {
  return std::set<calc::CellKey>(keys.begin(), keys.end());
}

inline std::vector<calc::CellKey> dependents(const calc::DependencyIndex& index, std::string_view a1,
                                             uint64_t sheet = 0) {
  const calc::CellKey k = key(a1, sheet);
  std::vector<calc::CellKey> out;
  calc::dependents_of_cell(index, k.sheet, k.row, k.col, out);
  return out;
}

}  // namespace calc_test
