/*
 * Solves a linear model with a dense two-phase tableau simplex. solve_simplex rewrites the bounded
 * variables as non-negative columns, makes the right sides non-negative, and adds slack and
 * artificial columns to get a starting basis. Phase one drives the artificials to zero to find a
 * feasible basis, and phase two minimises the real cost from there. Both run simplex_iterate,
 * which picks pivots, keeps basis in step with the rows, and charges the same work allowance in
 * the model, so work used in phase one is gone for phase two.
 */
#include "solver/simplex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace solver {
namespace {

constexpr double kEntryTolerance = 1e-9;
constexpr double kRatioTieTolerance = 1e-12;
constexpr uint64_t kDegenerateLimit = 50;

// Sticking at the maximum keeps an overflowing product from wrapping to a small pivot cost that
// would slip past the work check.
uint64_t saturating_mul(uint64_t a, uint64_t b) {
  if (a != 0 && b > std::numeric_limits<uint64_t>::max() / a) return std::numeric_limits<uint64_t>::max();
  return a * b;
}

// A NaN bound counts as missing, so the variable is open on that side.
double bound_at(std::span<const double> bounds, size_t j, double missing) {
  if (j >= bounds.size() || std::isnan(bounds[j])) return missing;
  return bounds[j];
}

// One non-negative tableau column standing for (part of) a variable.
struct StructuralColumn {
  size_t variable;
  double sign;
};

}  // namespace

// Phase one starts from the right sides as basic values, so they can't be negative. Negating a row
// turns its inequality round: -x <= -4 becomes x >= 4. An equality keeps its relation.
std::vector<LinearRow> simplex_normalize_rows(std::vector<LinearRow> rows) {
  for (LinearRow& row : rows) {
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

// Scales the pivot row so its entry in col is 1, then clears that column from the other rows and
// the cost row. With pivot row [2, 1, 8] and col 0 it becomes [1, 0.5, 4], and a row [3, 1, 15]
// becomes [0, -0.5, 3]. The caller must update basis itself.
void simplex_pivot(std::vector<std::vector<double>>& rows, std::vector<double>& cost_row, size_t row,
                   size_t col) {
  std::vector<double>& pivot_row = rows[row];
  const double p = pivot_row[col];
  if (p == 0) return;
  for (double& v : pivot_row) v /= p;
  auto eliminate = [&](std::vector<double>& target) {
    if (col >= target.size()) return;
    const double f = target[col];
    if (f == 0) return;
    const size_t width = std::min(target.size(), pivot_row.size());
    double* t = target.data();
    const double* s = pivot_row.data();
    for (size_t k = 0; k < width; ++k) t[k] -= f * s[k];
  };
  for (size_t i = 0; i < rows.size(); ++i)
    if (i != row) eliminate(rows[i]);
  eliminate(cost_row);
}

IterateResult simplex_iterate(std::vector<std::vector<double>>& rows, std::vector<size_t>& basis,
                              std::vector<double>& cost_row, std::span<const uint8_t> allowed,
                              uint64_t& work) {
  const size_t width = cost_row.size();
  const uint64_t pivot_cost =
      std::max<uint64_t>(saturating_mul(rows.size() + 1, std::max<size_t>(width, 1)), 1);
  // One pass costs (rows + 1) * width, so 3 rows and a width of 9 take 36. The allowance is
  // unsigned and would wrap if overdrawn, so it is checked here and again after each pivot, ahead
  // of the subtraction at the top of the loop.
  if (work < pivot_cost) return IterateResult::WorkSpent;
  if (width <= 1) {
    work -= pivot_cost;
    return IterateResult::Optimal;
  }
  const size_t rhs = width - 1;
  uint64_t degenerate = 0;
  for (;;) {
    work -= pivot_cost;
    size_t enter = rhs;
    double most_negative = -kEntryTolerance;
    for (size_t k = 0; k < rhs; ++k) {
      if (k >= allowed.size() || allowed[k] != 1 || !(cost_row[k] < -kEntryTolerance)) continue;
      // The most negative cost usually gives faster progress but can cycle when pivots don't move
      // the point. After more than 50 of those in a row, the first eligible column is taken
      // instead. Together with the lowest-index tie-break on the leaving row, this is Bland's
      // rule, which prevents cycling.
      if (degenerate > kDegenerateLimit) {
        enter = k;
        break;
      }
      if (cost_row[k] < most_negative) {
        most_negative = cost_row[k];
        enter = k;
      }
    }
    if (enter == rhs) return IterateResult::Optimal;

    size_t leave = rows.size();
    double best_ratio = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
      const std::vector<double>& r = rows[i];
      if (enter >= r.size() || !(r[enter] > kEntryTolerance)) continue;
      const double ratio = (rhs < r.size() ? r[rhs] : 0.0) / r[enter];
      // The smallest ratio leaves, which keeps the right sides non-negative. With right sides 8
      // and 9 and entries 2 and 3 the ratios are 4 and 3, so the second row leaves and the first
      // drops to 2. Choosing the first would push the second to -3.
      if (leave == rows.size() || ratio < best_ratio - kRatioTieTolerance ||
          (std::abs(ratio - best_ratio) <= kRatioTieTolerance && basis[i] < basis[leave])) {
        leave = i;
        best_ratio = ratio;
      }
    }
    // No row limits the entering column, so it can grow forever while the cost falls.
    if (leave == rows.size()) return IterateResult::Unbounded;
    degenerate = best_ratio <= kEntryTolerance ? degenerate + 1 : 0;
    simplex_pivot(rows, cost_row, leave, enter);
    basis[leave] = enter;
    if (work < pivot_cost) return IterateResult::WorkSpent;
  }
}

SolveOutcome solve_simplex(LinearModel& model, std::span<const double> lower, std::span<const double> upper) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const size_t common = std::min(lower.size(), upper.size());
  for (size_t j = 0; j < common; ++j)
    if (lower[j] > upper[j]) return SolveOutcome::without_point(NoPoint::Infeasible);

  // The cost and the rows may differ in length; the longest sets the variable count, and missing
  // coefficients count as 0.
  size_t n = model.cost.size();
  for (const LinearRow& row : model.rows) n = std::max(n, row.coefficients.size());

  std::vector<StructuralColumn> columns;
  columns.reserve(n);
  std::vector<double> offset(n, 0.0);
  std::vector<LinearRow> rows = model.rows;
  std::vector<LinearRow> bound_rows;
  for (size_t j = 0; j < n; ++j) {
    const double lo = bound_at(lower, j, -kInf);
    const double hi = bound_at(upper, j, kInf);
    // A finite lower bound gives x = lo + t, an upper bound alone gives x = hi - t, and a free
    // variable becomes the difference of two columns. For [2, 7] the offset is 2 and an extra row
    // says t <= 5.
    if (std::isfinite(lo)) {
      offset[j] = lo;
      if (std::isfinite(hi)) {
        LinearRow bound;
        // The size is taken before this variable's column is added, so the last entry lines up
        // with the column pushed just below. Keep that order.
        bound.coefficients.assign(columns.size() + 1, 0.0);
        bound.coefficients.back() = 1.0;  // indexed by structural column, fixed below
        bound.relation = Relation::LessEqual;
        bound.rhs = hi - lo;
        bound_rows.push_back(std::move(bound));
      }
      columns.push_back({j, 1.0});
    } else if (std::isfinite(hi)) {
      offset[j] = hi;
      columns.push_back({j, -1.0});
    } else {
      columns.push_back({j, 1.0});
      columns.push_back({j, -1.0});
    }
  }
  const size_t structural = columns.size();

  // Model rows in structural columns, then the bound rows (already in
  // structural columns).
  std::vector<LinearRow> tableau_rows;
  tableau_rows.reserve(rows.size() + bound_rows.size());
  for (const LinearRow& row : rows) {
    LinearRow out;
    out.coefficients.resize(structural, 0.0);
    out.relation = row.relation;
    out.rhs = row.rhs;
    for (size_t k = 0; k < structural; ++k) {
      const size_t j = columns[k].variable;
      if (j < row.coefficients.size()) out.coefficients[k] = row.coefficients[j] * columns[k].sign;
    }
    // Moving the offsets to the right side keeps the row equivalent: 3x + y <= 20 with x = 2 + t
    // becomes 3t + y <= 14.
    for (size_t j = 0; j < row.coefficients.size() && j < n; ++j)
      if (offset[j] != 0) out.rhs -= row.coefficients[j] * offset[j];
    tableau_rows.push_back(std::move(out));
  }
  for (LinearRow& row : bound_rows) {
    row.coefficients.resize(structural, 0.0);
    tableau_rows.push_back(std::move(row));
  }
  // This has to follow the offset shift, which can make a right side negative.
  tableau_rows = simplex_normalize_rows(std::move(tableau_rows));

  size_t slacks = 0;
  size_t artificials = 0;
  for (const LinearRow& row : tableau_rows) {
    if (row.relation != Relation::Equal) ++slacks;
    if (row.relation != Relation::LessEqual) ++artificials;
  }
  // The columns run structural, slack, artificial, right side. Later code relies on this order
  // when it tells artificials apart by index alone.
  const size_t width = structural + slacks + artificials + 1;
  const size_t rhs = width - 1;
  const size_t first_artificial = structural + slacks;

  std::vector<std::vector<double>> tableau(tableau_rows.size(), std::vector<double>(width, 0.0));
  std::vector<size_t> basis(tableau_rows.size(), 0);
  double largest_rhs = 1.0;
  {
    size_t next_slack = structural;
    size_t next_artificial = first_artificial;
    for (size_t i = 0; i < tableau_rows.size(); ++i) {
      const LinearRow& row = tableau_rows[i];
      std::vector<double>& t = tableau[i];
      std::copy(row.coefficients.begin(), row.coefficients.end(), t.begin());
      t[rhs] = row.rhs;
      largest_rhs = std::max(largest_rhs, std::abs(row.rhs));
      switch (row.relation) {
        case Relation::LessEqual:
          t[next_slack] = 1.0;
          basis[i] = next_slack++;
          break;
        case Relation::GreaterEqual:
          // A surplus column holds -1 and would start with a negative value, so an artificial
          // column serves as the starting basis for this row.
          t[next_slack++] = -1.0;
          t[next_artificial] = 1.0;
          basis[i] = next_artificial++;
          break;
        case Relation::Equal:
          t[next_artificial] = 1.0;
          basis[i] = next_artificial++;
          break;
      }
    }
  }

  if (artificials > 0) {
    std::vector<double> phase1(width, 0.0);
    for (size_t k = first_artificial; k < rhs; ++k) phase1[k] = 1.0;
    for (size_t i = 0; i < tableau.size(); ++i) {
      if (basis[i] < first_artificial) continue;
      // Subtracting the rows with an artificial basis gives the basic columns zero cost, as
      // simplex_iterate expects. The last entry is then minus the sum of the artificials: right
      // sides of 4 and 6 give -10, which rises to 0 at a feasible point.
      for (size_t k = 0; k < width; ++k) phase1[k] -= tableau[i][k];
    }
    std::vector<uint8_t> allowed(width, 1);
    allowed.back() = 0;
    if (simplex_iterate(tableau, basis, phase1, allowed, model.work) == IterateResult::WorkSpent)
      return SolveOutcome::without_point(NoPoint::LimitWithoutFeasible);
    // Rounding leaves a small remainder, so the test scales with the largest right side: 1000
    // allows a sum of 1e-4.
    if (-phase1[rhs] > 1e-7 * largest_rhs) return SolveOutcome::without_point(NoPoint::Infeasible);
    for (size_t i = 0; i < tableau.size(); ++i) {
      if (basis[i] < first_artificial) continue;
      // An artificial can remain basic at about zero. Pivoting on a usable real column removes it
      // without moving the point noticeably. If the row has none, it is redundant and the
      // artificial stays.
      for (size_t k = 0; k < first_artificial; ++k) {
        if (std::abs(tableau[i][k]) > kEntryTolerance) {
          simplex_pivot(tableau, phase1, i, k);
          basis[i] = k;
          break;
        }
      }
    }
  }

  std::vector<double> phase2(width, 0.0);
  for (size_t k = 0; k < structural; ++k) {
    const size_t j = columns[k].variable;
    phase2[k] = j < model.cost.size() ? model.cost[j] * columns[k].sign : 0.0;
  }
  const std::vector<double> unreduced = phase2;
  for (size_t i = 0; i < tableau.size(); ++i) {
    const double cb = unreduced[basis[i]];
    // Basic columns must have zero reduced cost before phase two, so each basic column's own cost
    // times its row is taken out.
    if (cb == 0) continue;
    for (size_t k = 0; k < width; ++k) phase2[k] -= cb * tableau[i][k];
  }
  std::vector<uint8_t> allowed(width, 0);
  // Artificials and the right side stay barred, since an artificial re-entering could break a
  // constraint again.
  for (size_t k = 0; k < first_artificial; ++k) allowed[k] = 1;
  switch (simplex_iterate(tableau, basis, phase2, allowed, model.work)) {
    case IterateResult::WorkSpent:
      return SolveOutcome::without_point(NoPoint::LimitWithoutFeasible);
    case IterateResult::Unbounded:
      return SolveOutcome::without_point(NoPoint::Unbounded);
    case IterateResult::Optimal:
      break;
  }

  std::vector<double> column_value(structural, 0.0);
  // Columns outside the basis are zero at this vertex. The loop below then undoes the
  // substitution: an upper bound of 10 with a column value of 3 gives 7.
  for (size_t i = 0; i < tableau.size(); ++i)
    if (basis[i] < structural) column_value[basis[i]] = tableau[i][rhs];
  SolveOutcome out;
  out.point = offset;
  for (size_t k = 0; k < structural; ++k) out.point[columns[k].variable] += columns[k].sign * column_value[k];
  // The objective is recomputed from the original costs and variables, because the phase-two cost
  // row leaves out what the offsets contribute.
  for (size_t j = 0; j < n && j < model.cost.size(); ++j) out.objective += model.cost[j] * out.point[j];
  out.finished = true;
  return out;
}

}  // namespace solver
