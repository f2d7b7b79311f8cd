#pragma once

// Eight values at a time through the iterations of erfc and of the
// incomplete beta function, with the scalar code's results bit for bit.
// Built for AVX-512: call only when wide_lanes_available() says so.

#include <cstddef>

namespace functions::wide {

// 1 - erf(x) by the Maclaurin series, for 0 < |x| < 0.5.
void erfc_series_lanes(const double* x, double* out, size_t n);

// P(0.5, s) and Q(0.5, s) given each value's prefactor exp(0.5 ln s - s -
// ln Γ(0.5)): by the series when s < 1.5, else by the continued fraction.
void gamma_half_lanes(const double* s, const double* prefactor, double* p, double* q, size_t n,
                      bool use_fraction);

// The continued-fraction factor of I_x(a, b), each value with its own a and b.
void beta_fraction_lanes(const double* a, const double* b, const double* x, double* out, size_t n);

}  // namespace functions::wide
