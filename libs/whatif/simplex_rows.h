#pragma once

// Linear constraint rows as the simplex method of the Solver takes them.

#include <cstdint>
#include <vector>

namespace whatif {

enum class Relation : uint8_t { LessEqual, GreaterEqual, Equal };
struct ConstraintRow {
  std::vector<double> coefficients;
  Relation relation = Relation::LessEqual;
  double rhs = 0;
  friend bool operator==(const ConstraintRow&, const ConstraintRow&) = default;
};
// Rows with a negative right-hand side negated (and <= and >= swapped), so
// every right-hand side is zero or more.
std::vector<ConstraintRow> simplex_normalize_rows(std::vector<ConstraintRow> rows);

}  // namespace whatif
