#pragma once

// Least squares by Householder QR: the design matrix is reduced by
// orthogonal reflections instead of forming XᵀX, so the fit loses digits in
// proportion to the condition of X, not to its square. A fit with large
// residuals still loses them in proportion to the square, so the reduction
// runs in extended precision: sheet data are exact doubles, and the extra bits
// keep high polynomial fits to the digits a user reads.

#include <cstddef>
#include <span>
#include <vector>

namespace functions {

class LeastSquaresQr {
 public:
  using Real = long double;

  // A column whose part not explained by the kept columns before it is no
  // larger than this share of its reference norm is collinear with them.
  // It is near the rounding of the column's own values, so columns that are
  // merely ill-conditioned (high polynomial powers) are kept.
  static constexpr double kCollinearShare = 1e-13;

  // `columns` holds k columns of n values each, column after column. Columns
  // are taken in their own order; one found collinear with the kept columns
  // before it is dropped and moved behind them. `reference_norms` (k values,
  // or empty for the columns' own norms) gives each column's scale before any
  // centring, which its rounding follows.
  LeastSquaresQr(std::vector<Real> columns, size_t n, size_t k, std::span<const double> reference_norms = {});

  size_t rank() const { return order_.size(); }
  bool kept(size_t j) const { return position_[j] != kDropped; }

  // The coefficients minimising |X b − y|, 0 for a dropped column.
  std::vector<Real> solve(std::span<const Real> y) const;

  // The diagonal of (XᵀX)⁻¹ over the kept columns (the variances of the
  // coefficients per unit of residual variance), 0 for a dropped column.
  std::vector<Real> inverse_gram_diagonal() const;

  // xᵀ (XᵀX)⁻¹ x over the kept columns (x has k values), summed as the
  // squares of R⁻ᵀ x so that nothing cancels.
  Real inverse_gram_form(std::span<const Real> x) const;

 private:
  static constexpr size_t kDropped = static_cast<size_t>(-1);

  Real r(size_t row, size_t col) const { return qr_[order_[col] * n_ + row]; }
  size_t n_ = 0, k_ = 0;
  // Below the diagonal of kept column p sits its reflector v (v[p] is in
  // head_[p]); on and above it sits column p of R.
  std::vector<Real> qr_;
  std::vector<Real> head_;   // v[p] of each reflector
  std::vector<Real> scale_;  // 2 / vᵀv of each reflector
  std::vector<size_t> order_;     // pivot p → column
  std::vector<size_t> position_;  // column → pivot p, or kDropped
};

// Σ x[i] y[i] and Σ x[i] in extended precision, over four running sums so
// that the additions do not wait on each other.
LeastSquaresQr::Real dot_product(const LeastSquaresQr::Real* x, const LeastSquaresQr::Real* y, size_t n);
LeastSquaresQr::Real sum_of(const LeastSquaresQr::Real* x, size_t n);

}  // namespace functions
