#include "functions/statistics/least_squares_qr.h"

#include <algorithm>
#include <cmath>

namespace functions {
namespace {

// The Euclidean norm, scaled so that squares of large or tiny values neither
// overflow nor vanish.
using Real = LeastSquaresQr::Real;

Real norm(std::span<const Real> x) {
  Real largest = 0;
  for (Real v : x) largest = std::max(largest, std::fabs(v));
  if (largest == 0 || !std::isfinite(largest)) return largest;
  Real sum = 0;
  for (Real v : x) sum += (v / largest) * (v / largest);
  return largest * std::sqrt(sum);
}

}  // namespace

LeastSquaresQr::LeastSquaresQr(std::vector<Real> columns, size_t n, size_t k,
                               std::span<const double> reference_norms)
    : n_(n), k_(k), qr_(std::move(columns)), position_(k, kDropped) {
  auto column = [&](size_t j) { return std::span<Real>(qr_.data() + j * n_, n_); };
  std::vector<Real> reference(k);
  for (size_t j = 0; j < k; ++j) reference[j] = reference_norms.empty() ? norm(column(j)) : reference_norms[j];

  for (size_t j = 0; j < k && order_.size() < n_; ++j) {
    const size_t p = order_.size();
    std::span<Real> x = column(j).subspan(p);
    const Real remaining = norm(x);
    if (!(remaining > kCollinearShare * reference[j])) continue;

    // The reflector H = I − (2 / vᵀv) v vᵀ maps x onto alpha e₁; alpha takes
    // the sign opposite to x[0] so that v[0] = x[0] − alpha does not cancel.
    const Real alpha = x[0] > 0 ? -remaining : remaining;
    const Real head = x[0] - alpha;
    Real vv = head * head;
    for (size_t i = 1; i < x.size(); ++i) vv += x[i] * x[i];
    const Real scale = 2 / vv;
    x[0] = alpha;
    for (size_t later = j + 1; later < k; ++later) {
      std::span<Real> c = column(later).subspan(p);
      Real dot = head * c[0];
      for (size_t i = 1; i < c.size(); ++i) dot += x[i] * c[i];
      const Real f = scale * dot;
      c[0] -= f * head;
      for (size_t i = 1; i < c.size(); ++i) c[i] -= f * x[i];
    }
    position_[j] = p;
    order_.push_back(j);
    head_.push_back(head);
    scale_.push_back(scale);
  }
}

std::vector<Real> LeastSquaresQr::solve(std::span<const Real> y) const {
  std::vector<Real> qty(y.begin(), y.end());
  const size_t rank = order_.size();
  for (size_t p = 0; p < rank; ++p) {
    const Real* v = qr_.data() + order_[p] * n_;
    Real dot = head_[p] * qty[p];
    for (size_t i = p + 1; i < n_; ++i) dot += v[i] * qty[i];
    const Real f = scale_[p] * dot;
    qty[p] -= f * head_[p];
    for (size_t i = p + 1; i < n_; ++i) qty[i] -= f * v[i];
  }
  // Back substitution through R.
  std::vector<Real> solution(rank);
  for (size_t p = rank; p-- > 0;) {
    Real s = qty[p];
    for (size_t q = p + 1; q < rank; ++q) s -= r(p, q) * solution[q];
    solution[p] = s / r(p, p);
  }
  std::vector<Real> coefficients(k_, 0.0);
  for (size_t p = 0; p < rank; ++p) coefficients[order_[p]] = solution[p];
  return coefficients;
}

std::vector<Real> LeastSquaresQr::inverse_gram_diagonal() const {
  // (XᵀX)⁻¹ = R⁻¹ R⁻ᵀ, so its diagonal holds the squared row norms of R⁻¹.
  // Column q of R⁻¹ solves R z = e_q, upwards from row q.
  const size_t rank = order_.size();
  std::vector<Real> row_sums(rank, 0.0);
  std::vector<Real> z(rank);
  for (size_t q = 0; q < rank; ++q) {
    z[q] = 1 / r(q, q);
    for (size_t p = q; p-- > 0;) {
      Real s = 0;
      for (size_t l = p + 1; l <= q; ++l) s += r(p, l) * z[l];
      z[p] = -s / r(p, p);
    }
    for (size_t p = 0; p <= q; ++p) row_sums[p] += z[p] * z[p];
  }
  std::vector<Real> diagonal(k_, 0.0);
  for (size_t p = 0; p < rank; ++p) diagonal[order_[p]] = row_sums[p];
  return diagonal;
}

Real LeastSquaresQr::inverse_gram_form(std::span<const Real> x) const {
  // Forward substitution Rᵀ w = x over the kept columns; the form is |w|².
  const size_t rank = order_.size();
  std::vector<Real> w(rank);
  Real sum = 0;
  for (size_t p = 0; p < rank; ++p) {
    Real s = x[order_[p]];
    for (size_t q = 0; q < p; ++q) s -= r(q, p) * w[q];
    w[p] = s / r(p, p);
    sum += w[p] * w[p];
  }
  return sum;
}

}  // namespace functions
