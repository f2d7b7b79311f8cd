/*
 * Evaluates whole arrays by sorting values into groups that follow the same scalar branch, running
 * each group through the eight-lane iterations and scattering the results back by position. Work
 * goes in blocks of kTailBlock values, and rare inputs such as zero, NaN or out-of-range values
 * fall back to the scalar function. Without AVX-512 the calls are plain scalar loops. Prefactors
 * are computed here with the scalar expressions in the scalar order, which the equality of bits
 * depends on.
 */
#include "functions/statistics/tail_batch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "functions/numeric_constants.h"
#include "functions/statistics/special_functions.h"
#include "functions/statistics/tail_batch_wide.h"

namespace functions {
namespace {

// Values are sorted into buckets by the branch the scalar code takes, a
// block at a time so that the buffers stay small.
constexpr size_t kTailBlock = 4096;

// One branch's values with their positions in the block.
struct Bucket {
  struct Entry {
    double value;
    // The gamma prefactor; it stays 0 for the erfc series, which needs none.
    double extra;
    uint32_t at;
  };
  std::vector<Entry> entries;
  std::vector<double> in, aux, out, out2;

  // Callers reserve a full block, since all its values may land in one bucket; add then never
  // reallocates.
  explicit Bucket(size_t reserve) { entries.reserve(reserve); }
  void clear() { entries.clear(); }
  void add(uint32_t position, double value, double extra = 0) { entries.push_back({value, extra, position}); }
  size_t size() const { return entries.size(); }
  uint32_t at(size_t k) const { return entries[k].at; }
  // Lays the values out for the lanes.
  void prepare() {
    // Call after the last add and before the lanes run: they read and write through raw pointers
    // and need these sizes.
    in.resize(entries.size());
    aux.resize(entries.size());
    out.resize(entries.size());
    out2.resize(entries.size());
    for (size_t k = 0; k < entries.size(); ++k) {
      in[k] = entries[k].value;
      aux[k] = entries[k].extra;
    }
  }
};

}  // namespace

bool wide_lanes_available() {
  // The processor is queried once, on the first call.
  static const bool available = __builtin_cpu_supports("avx512f");
  return available;
}

void normal_cdf_batch(const double* z, double* out, size_t n) {
  if (!wide_lanes_available()) {
    for (size_t i = 0; i < n; ++i) out[i] = normal_cdf(z[i]);
    return;
  }
  const double ln_gamma_half = ln_gamma(0.5);
  Bucket series(kTailBlock), gamma_series(kTailBlock), gamma_fraction(kTailBlock);
  std::vector<double> xs(kTailBlock);
  for (size_t start = 0; start < n; start += kTailBlock) {
    const size_t count = std::min(kTailBlock, n - start);
    series.clear();
    gamma_series.clear();
    gamma_fraction.clear();
    for (size_t i = 0; i < count; ++i) {
      // normal_cdf(z) = erfc(z / -√2) / 2; erfc takes one of three branches.
      const double x = z[start + i] / -kSqrt2;
      // Kept because the gamma buckets store only the square, while the last step needs the sign
      // of x.
      xs[i] = x;
      const double s = x * x;
      // NaN fails both range tests and so reaches the scalar call, as does zero.
      if (x != 0 && std::fabs(x) < 0.5) {
        series.add(uint32_t(i), x);
      } else if (std::fabs(x) >= 0.5 && std::isfinite(s)) {
        // The prefactor of regularized_gamma with a = 0.5, term for term; the split at s < 1.5 is
        // likewise its x < a + 1.
        const double prefactor = std::exp(0.5 * std::log(s) - s - ln_gamma_half);
        (s < 0.5 + 1 ? gamma_series : gamma_fraction).add(uint32_t(i), s, prefactor);
      } else {
        out[start + i] = normal_cdf(z[start + i]);  // 0, NaN, or a square that overflows
      }
    }
    series.prepare();
    wide::erfc_series_lanes(series.in.data(), series.out.data(), series.size());
    for (size_t k = 0; k < series.size(); ++k) out[start + series.at(k)] = 0.5 * series.out[k];
    for (Bucket* bucket : {&gamma_series, &gamma_fraction}) {
      bucket->prepare();
      wide::gamma_half_lanes(bucket->in.data(), bucket->aux.data(), bucket->out.data(), bucket->out2.data(),
                             bucket->size(), bucket == &gamma_fraction);
      for (size_t k = 0; k < bucket->size(); ++k) {
        const double x = xs[bucket->at(k)];
        // Mirrors complementary_error_function: Q for x ≥ 0.5, and 1 + P for x ≤ -0.5.
        const double erfc = x >= 0.5 ? bucket->out2[k] : 1 + bucket->out[k];
        out[start + bucket->at(k)] = 0.5 * erfc;
      }
    }
  }
}

void regularized_beta_batch(const double* x, double* out, size_t n, double a, double b) {
  // Shapes that are not positive, NaN included, go through the scalar function, which returns NaN
  // for each value.
  if (!wide_lanes_available() || !(a > 0) || !(b > 0)) {
    for (size_t i = 0; i < n; ++i) out[i] = regularized_beta(x[i], a, b);
    return;
  }
  // One block's lanes, kept per thread: the lifted callers come back block
  // after block.
  struct Scratch {
    double as[kTailBlock], bs[kTailBlock], xs[kTailBlock], bts[kTailBlock], fractions[kTailBlock];
    uint32_t at[kTailBlock];
    bool direct[kTailBlock];
  };
  // Allocated on the heap at a thread's first use, as the five double arrays alone take 160 KiB.
  // Contents are left over between blocks; only the first `used` entries count.
  thread_local std::unique_ptr<Scratch> scratch_slot;
  if (!scratch_slot) scratch_slot = std::make_unique<Scratch>();
  Scratch& s = *scratch_slot;
  const double ln_beta_ab = ln_beta(a, b);
  const double split = (a + 1) / (a + b + 2);
  for (size_t start = 0; start < n; start += kTailBlock) {
    const size_t count = std::min(kTailBlock, n - start);
    size_t used = 0;
    for (size_t i = 0; i < count; ++i) {
      const double v = x[start + i];
      // The end points and invalid values are finished here and take no lane, so `used` can be
      // smaller than `count`.
      if (!(v > 0 && v < 1)) {
        out[start + i] = regularized_beta(v, a, b);
        continue;
      }
      // Above the split the shapes swap and x becomes 1 - x, and `direct` records which form must
      // be undone at the end.
      const bool lower = v < split;
      s.at[used] = uint32_t(i);
      s.direct[used] = lower;
      s.bts[used] = std::exp(std::log(v) * a - ln_beta_ab + std::log(1 - v) * b);
      s.as[used] = lower ? a : b;
      s.bs[used] = lower ? b : a;
      s.xs[used] = lower ? v : 1 - v;
      ++used;
    }
    wide::beta_fraction_lanes(s.as, s.bs, s.xs, s.fractions, used);
    for (size_t k = 0; k < used; ++k) {
      const double product = s.bts[k] * s.fractions[k];
      // out may be x: this writes only inside the current block, whose inputs have all been read
      // by now.
      out[start + s.at[k]] = s.direct[k] ? product / a : 1 - product / b;
    }
  }
}

}  // namespace functions
