#pragma once

// Distribution tails over many values at once: the same results as calling
// normal_cdf or regularized_beta on each value, bit for bit, several times
// faster where the processor has wide vector units.

#include <cstddef>

namespace functions {

// out[i] = normal_cdf(z[i]); out may be z.
void normal_cdf_batch(const double* z, double* out, size_t n);

// out[i] = regularized_beta(x[i], a, b); out may be x.
void regularized_beta_batch(const double* x, double* out, size_t n, double a, double b);

// Whether the wide forms run on this processor (else the batch calls loop).
bool wide_lanes_available();

}  // namespace functions
