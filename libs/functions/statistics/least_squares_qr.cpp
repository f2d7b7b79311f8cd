#include "functions/statistics/least_squares_qr.h"

#include <algorithm>
#include <cmath>

namespace functions {

LeastSquaresQr::Real dot_product(const LeastSquaresQr::Real* x, const LeastSquaresQr::Real* y, size_t n) {
  LeastSquaresQr::Real s0 = 0, s1 = 0, s2 = 0, s3 = 0;
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    s0 += x[i] * y[i];
    s1 += x[i + 1] * y[i + 1];
    s2 += x[i + 2] * y[i + 2];
    s3 += x[i + 3] * y[i + 3];
  }
  for (; i < n; ++i) s0 += x[i] * y[i];
  return (s0 + s1) + (s2 + s3);
}

LeastSquaresQr::Real sum_of(const LeastSquaresQr::Real* x, size_t n) {
  LeastSquaresQr::Real s0 = 0, s1 = 0, s2 = 0, s3 = 0;
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    s0 += x[i];
    s1 += x[i + 1];
    s2 += x[i + 2];
    s3 += x[i + 3];
  }
  for (; i < n; ++i) s0 += x[i];
  return (s0 + s1) + (s2 + s3);
}

namespace {

using Real = LeastSquaresQr::Real;

// The Euclidean norm. Squares of doubles neither overflow nor vanish in the
// extended exponent range, so no scaling is needed.
Real norm(std::span<const Real> x) { return std::sqrt(dot_product(x.data(), x.data(), x.size())); }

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
    const Real vv = head * head + dot_product(x.data() + 1, x.data() + 1, x.size() - 1);
    const Real scale = 2 / vv;
    x[0] = alpha;
    for (size_t later = j + 1; later < k; ++later) {
      std::span<Real> c = column(later).subspan(p);
      const Real f = scale * (head * c[0] + dot_product(x.data() + 1, c.data() + 1, c.size() - 1));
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
    const Real f = scale_[p] * (head_[p] * qty[p] + dot_product(v + p + 1, qty.data() + p + 1, n_ - p - 1));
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
