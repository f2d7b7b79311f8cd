/*
 * Flips the signs of rows whose right-hand side is negative, leaving the others as they are.
 */
#include "whatif/simplex_rows.h"

namespace whatif {

std::vector<ConstraintRow> simplex_normalize_rows(std::vector<ConstraintRow> rows) {
  for (ConstraintRow& row : rows) {
    // For example, -x + 2y <= -4 becomes x - 2y >= 4; an equality only changes its signs.
    if (!(row.rhs < 0)) continue;
    for (double& c : row.coefficients) c = -c;
    row.rhs = -row.rhs;
    if (row.relation == Relation::LessEqual) {
      row.relation = Relation::GreaterEqual;
    } else if (row.relation == Relation::GreaterEqual) {
      row.relation = Relation::LessEqual;
    }
  }
  return rows;
}

}  // namespace whatif
