// Eight-lane forms of the erfc and incomplete-beta iterations, built for
// AVX-512 and called only after the processor was seen to support it.
//
// Each lane performs the scalar code's operations in the scalar code's order
// (no fused multiply-add: the file is built without contraction) and stops at
// the iteration where the scalar loop would break, so every result has the
// scalar result's bits. A lane whose value is done takes the next value at
// once, so the lanes stay busy however much the iteration counts differ.
// The iteration state stays in registers; it goes through memory only when
// a lane changes hands.
//
// Nothing here may use an inline function shared with other files: the
// linker could keep this file's AVX-512 copy for everybody. The intrinsics
// are always inlined and never emitted on their own.

#include "functions/statistics/tail_batch_wide.h"

#include <immintrin.h>

#include <cstdint>

namespace functions::wide {
namespace {

constexpr int kWidth = 8;
constexpr double kTiny = 1e-300;
constexpr double kSqrtPi = 1.7724538509055159;

using Lanes = __m512d;

inline Lanes splat(double v) { return _mm512_set1_pd(v); }
inline Lanes add(Lanes a, Lanes b) { return _mm512_add_pd(a, b); }
inline Lanes sub(Lanes a, Lanes b) { return _mm512_sub_pd(a, b); }
inline Lanes mul(Lanes a, Lanes b) { return _mm512_mul_pd(a, b); }
inline Lanes div(Lanes a, Lanes b) { return _mm512_div_pd(a, b); }
inline Lanes neg(Lanes a) { return _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(a), _mm512_set1_epi64(INT64_MIN))); }
inline __mmask8 less(Lanes a, Lanes b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
inline __mmask8 at_least(Lanes a, Lanes b) { return _mm512_cmp_pd_mask(a, b, _CMP_GE_OQ); }
// |v| below kTiny becomes kTiny, as the scalar Lentz guard does.
inline Lanes guard(Lanes v) { return _mm512_mask_blend_pd(less(_mm512_abs_pd(v), splat(kTiny)), v, splat(kTiny)); }

// Which lanes hold a value still iterating, and which value each holds.
struct Occupancy {
  size_t item[kWidth];
  __mmask8 busy = 0;
  size_t next = 0;
  size_t total;

  explicit Occupancy(size_t n) : total(n) {}
  // Gives `lane` the next value; false when none is left.
  bool take(int lane) {
    if (next >= total) {
      busy = __mmask8(busy & ~(1u << lane));
      return false;
    }
    item[lane] = next++;
    busy = __mmask8(busy | (1u << lane));
    return true;
  }
};

// A lane-addressable copy of some registers, for handing lanes over.
struct Spill {
  alignas(64) double v[kWidth];
  void from(Lanes l) { _mm512_store_pd(v, l); }
  Lanes to() const { return _mm512_load_pd(v); }
};

}  // namespace

void erfc_series_lanes(const double* x, double* out, size_t n) {
  Occupancy lanes(n);
  Spill xs{}, ss{}, ts{}, counts{};
  auto start = [&](int l) {
    if (!lanes.take(l)) return;
    xs.v[l] = ss.v[l] = ts.v[l] = x[lanes.item[l]];
    counts.v[l] = 0;
  };
  for (int l = 0; l < kWidth; ++l) start(l);
  Lanes xv = xs.to(), s = ss.to(), t = ts.to(), count = counts.to();
  const Lanes one = splat(1), two = splat(2);
  while (lanes.busy) {
    count = add(count, one);  // n of the scalar loop, 1 to 59
    t = mul(div(mul(neg(xv), xv), count), t);
    const Lanes term = div(t, add(mul(two, count), one));
    s = add(s, term);
    const __mmask8 done =
        (_mm512_cmp_pd_mask(mul(_mm512_abs_pd(s), splat(1e-18)), _mm512_abs_pd(term), _CMP_GT_OQ) |
         at_least(count, splat(59))) & lanes.busy;
    if (!done) continue;
    xs.from(xv), ss.from(s), ts.from(t), counts.from(count);
    for (int l = 0; l < kWidth; ++l) {
      if (!(done >> l & 1)) continue;
      out[lanes.item[l]] = 1 - ss.v[l] * 2 / kSqrtPi;
      start(l);
    }
    xv = xs.to(), s = ss.to(), t = ts.to(), count = counts.to();
  }
}

void gamma_half_lanes(const double* s, const double* prefactor, double* p, double* q, size_t n,
                      bool use_fraction) {
  constexpr double a = 0.5;
  Occupancy lanes(n);
  Spill xs{}, fs{}, counts{};
  const Lanes one = splat(1), two = splat(2), half = splat(a);
  if (!use_fraction) {
    Spill terms{}, sums{}, aps{};
    auto start = [&](int l) {
      if (!lanes.take(l)) return;
      xs.v[l] = s[lanes.item[l]];
      fs.v[l] = prefactor[lanes.item[l]];
      terms.v[l] = sums.v[l] = 1 / a;
      aps.v[l] = a;
      counts.v[l] = 0;
    };
    for (int l = 0; l < kWidth; ++l) start(l);
    Lanes xv = xs.to(), term = terms.to(), sum = sums.to(), ap = aps.to(), count = counts.to();
    while (lanes.busy) {
      count = add(count, one);
      ap = add(ap, one);
      term = mul(div(xv, ap), term);
      sum = add(sum, term);
      const __mmask8 done =
          (_mm512_cmp_pd_mask(mul(_mm512_abs_pd(sum), splat(1e-17)), _mm512_abs_pd(term), _CMP_GT_OQ) |
           at_least(count, splat(10000))) & lanes.busy;
      if (!done) continue;
      xs.from(xv), terms.from(term), sums.from(sum), aps.from(ap), counts.from(count);
      for (int l = 0; l < kWidth; ++l) {
        if (!(done >> l & 1)) continue;
        p[lanes.item[l]] = sums.v[l] * fs.v[l];
        q[lanes.item[l]] = 1 - sums.v[l] * fs.v[l];
        start(l);
      }
      xv = xs.to(), term = terms.to(), sum = sums.to(), ap = aps.to(), count = counts.to();
    }
    return;
  }
  Spill bs{}, cs{}, ds{}, hs{};
  auto start = [&](int l) {
    if (!lanes.take(l)) return;
    xs.v[l] = s[lanes.item[l]];
    fs.v[l] = prefactor[lanes.item[l]];
    bs.v[l] = xs.v[l] + 1 - a;
    cs.v[l] = 1e300;
    ds.v[l] = 1 / bs.v[l];
    hs.v[l] = ds.v[l];
    counts.v[l] = 0;
  };
  for (int l = 0; l < kWidth; ++l) start(l);
  Lanes b = bs.to(), c = cs.to(), d = ds.to(), h = hs.to(), count = counts.to();
  while (lanes.busy) {
    count = add(count, one);  // i of the scalar loop, 1 to 9999
    const Lanes an = mul(neg(count), sub(count, half));
    b = add(b, two);
    d = add(mul(an, d), b);
    c = add(b, div(an, c));
    d = guard(d);
    c = guard(c);
    d = div(one, d);
    const Lanes del = mul(d, c);
    h = mul(h, del);
    const __mmask8 done =
        (less(_mm512_abs_pd(sub(del, one)), splat(1e-17)) | at_least(count, splat(9999))) & lanes.busy;
    if (!done) continue;
    bs.from(b), cs.from(c), ds.from(d), hs.from(h), counts.from(count);
    for (int l = 0; l < kWidth; ++l) {
      if (!(done >> l & 1)) continue;
      p[lanes.item[l]] = 1 - fs.v[l] * hs.v[l];
      q[lanes.item[l]] = fs.v[l] * hs.v[l];
      start(l);
    }
    b = bs.to(), c = cs.to(), d = ds.to(), h = hs.to(), count = counts.to();
  }
}

void beta_fraction_lanes(const double* as, const double* bs, const double* xs, double* out, size_t n) {
  Occupancy lanes(n);
  Spill sa{}, sb{}, sx{}, sqab{}, sqap{}, sqam{}, sc{}, sd{}, sh{}, sm{};
  auto start = [&](int l) {
    if (!lanes.take(l)) return;
    const size_t i = lanes.item[l];
    sa.v[l] = as[i];
    sb.v[l] = bs[i];
    sx.v[l] = xs[i];
    sqab.v[l] = sa.v[l] + sb.v[l];
    sqap.v[l] = sa.v[l] + 1;
    sqam.v[l] = sa.v[l] - 1;
    sc.v[l] = 1;
    double first = 1 - sqab.v[l] * sx.v[l] / sqap.v[l];
    if (__builtin_fabs(first) < kTiny) first = kTiny;
    sd.v[l] = 1 / first;
    sh.v[l] = sd.v[l];
    sm.v[l] = 0;
  };
  for (int l = 0; l < kWidth; ++l) start(l);
  Lanes a = sa.to(), b = sb.to(), x = sx.to(), qab = sqab.to(), qap = sqap.to(), qam = sqam.to();
  Lanes c = sc.to(), d = sd.to(), h = sh.to(), m = sm.to();
  const Lanes one = splat(1), two = splat(2);
  while (lanes.busy) {
    m = add(m, one);  // 1 to 9999
    const Lanes m2 = mul(two, m);
    Lanes aa = div(mul(mul(m, sub(b, m)), x), mul(add(qam, m2), add(a, m2)));
    d = guard(add(one, mul(aa, d)));
    c = guard(add(one, div(aa, c)));
    d = div(one, d);
    h = mul(mul(h, d), c);
    aa = div(mul(mul(neg(add(a, m)), add(qab, m)), x), mul(add(a, m2), add(qap, m2)));
    d = guard(add(one, mul(aa, d)));
    c = guard(add(one, div(aa, c)));
    d = div(one, d);
    const Lanes del = mul(d, c);
    h = mul(h, del);
    const __mmask8 done =
        (less(_mm512_abs_pd(sub(del, one)), splat(1e-16)) | at_least(m, splat(9999))) & lanes.busy;
    if (!done) continue;
    sa.from(a), sb.from(b), sx.from(x), sqab.from(qab), sqap.from(qap), sqam.from(qam);
    sc.from(c), sd.from(d), sh.from(h), sm.from(m);
    for (int l = 0; l < kWidth; ++l) {
      if (!(done >> l & 1)) continue;
      out[lanes.item[l]] = sh.v[l];
      start(l);
    }
    a = sa.to(), b = sb.to(), x = sx.to(), qab = sqab.to(), qap = sqap.to(), qam = sqam.to();
    c = sc.to(), d = sd.to(), h = sh.to(), m = sm.to();
  }
}

}  // namespace functions::wide
