#include "functions/financial/annuities.h"

#include <cmath>

#include "functions/financial/financial_args.h"
#include "functions/financial/rate_root.h"
#include "functions/results.h"

namespace functions {
namespace {

using core::CellError;
using core::Value;

// Reads the arguments at positions 0..N-1 in order, each a number; optional
// positions from `first_optional` on default to `fallback` when absent.
template <size_t N>
bool read_numbers(Args args, double (&out)[N], size_t first_optional, const double (&fallback)[N],
                  CellError& error) {
  for (size_t i = 0; i < N; ++i) {
    auto read = i < first_optional ? arg_number(args, i) : arg_number_or(args, i, fallback[i]);
    if (!read) {
      error = read.error();
      return false;
    }
    out[i] = *read;
  }
  return true;
}

// (1+r)^n and (1+r)^n - 1, the latter without the cancellation that loses
// a small rate's digits. When the power exceeds 1 both are given divided by
// it (1/g and 1 - 1/g, `inverted`), so that a huge rate does not overflow in
// quotients that are finite.
struct Compound {
  double g, gm1;
  bool inverted;
};

Compound compound(double r, double n) {
  if (r > -1) {
    const double l = n * std::log1p(r);
    if (l > 0) return {std::exp(-l), -std::expm1(-l), true};
    return {std::exp(l), std::expm1(l), false};
  }
  const double g = std::pow(1 + r, n);
  return {g, g - 1, false};
}

// (rate, nper, x, [y 0], [type 0]): the common shape of PMT, PV and FV.
struct FiveArgs {
  double r, n, a, b, t;
};

core::CellResult<FiveArgs> read_five(Args args) {
  double v[4];
  CellError error{};
  if (!read_numbers(args, v, 3, {0, 0, 0, 0}, error)) return error;
  auto t = read_timing(args, 4);
  if (!t) return t.error();
  return FiveArgs{v[0], v[1], v[2], v[3], *t};
}

// Unlike the other annuity functions, the cumulative ones take no logical
// from a cell as a number: such a cell holds no amount, period or timing.
Value cumulative_payment_part(Args args, bool interest) {
  double v[6];
  for (size_t i = 0; i < 6; ++i) {
    auto read = read_number_not_logical_cell(args, i);
    if (!read) return finish_result(read.error());
    v[i] = *read;
  }
  // The periods summed are the whole ones from start to end: a fractional
  // start begins with the next period, a fractional end stops at the one
  // before. The number of periods itself may be fractional, as in PMT.
  const double r = v[0], n = v[1], pv = v[2];
  const double start = std::ceil(v[3]), end = std::floor(v[4]), type = v[5];
  if (end > n || r <= 0 || n <= 0 || pv <= 0 || start < 1 || start > end || (type != 0 && type != 1) ||
      n > 1e15 || end - start > 10000000) {
    return finish_result(CellError::Num);
  }
  const double payment = annuity_payment(r, n, pv, 0, type);
  const double growth = 1 + r;
  double total = 0;
  for (double k = start; k <= end; k += 1) {
    const double factor = std::pow(growth, k - 1);
    const double balance = factor * pv + payment * (1 + r * type) * (factor - 1) / r;
    double part_interest;
    if (type == 0) {
      part_interest = -balance * r;
    } else {
      part_interest = k == 1 ? 0 : -balance * r / growth;
    }
    total += interest ? part_interest : payment - part_interest;
  }
  return finish_number(total);
}

}  // namespace

double annuity_payment(double r, double n, double pv, double fv, double t) {
  if (r == 0) return -(pv + fv) / n;
  const Compound c = compound(r, n);
  if (c.inverted) return -(pv + fv * c.g) * r / (c.gm1 * (1 + r * t));
  return -(pv * c.g + fv) * r / (c.gm1 * (1 + r * t));
}

double interest_payment(double r, double per, double n, double pv, double fv, double t) {
  if ((t == 1 && per == 1) || r == 0) return 0;
  double balance;
  if (r > -1) {
    // The balance before period per, once the payment is put in:
    // (pv (g - h) - fv (h - 1)) / (g - 1) with g = (1+r)^n, h = (1+r)^(per-1),
    // here divided through by g so that a huge rate does not overflow in
    // terms whose quotient is finite.
    const double lr = std::log1p(r);
    const double lg = n * lr, lh = (per - 1) * lr;
    const double one_less_h_by_g = -std::expm1(lh - lg);
    const double hm1_by_g = lh < 700 ? std::expm1(lh) * std::exp(-lg) : std::exp(lh - lg) - std::exp(-lg);
    const double one_less_inverse_g = -std::expm1(-lg);
    balance = (pv * one_less_h_by_g - fv * hm1_by_g) / one_less_inverse_g;
  } else {
    const double payment = annuity_payment(r, n, pv, fv, t);
    const double h = std::pow(1 + r, per - 1);
    balance = pv * h + payment * (1 + r * t) * (h - 1) / r;
  }
  const double interest = -r * balance;
  return t == 1 ? interest / (1 + r) : interest;
}

Value function_pmt(Args args, FunctionContext&) {
  auto a_read = read_five(args);
  if (!a_read) return finish_result(a_read.error());
  const auto& a = *a_read;
  // A rate of -100% or less per period wipes out or flips the balance each
  // period: no payment schedule repays it, as NPER also finds.
  if (a.n == 0 || a.r <= -1) return finish_result(CellError::Num);
  return finish_number(annuity_payment(a.r, a.n, a.a, a.b, a.t));
}

Value function_pv(Args args, FunctionContext&) {
  auto a_read = read_five(args);
  if (!a_read) return finish_result(a_read.error());
  const auto& a = *a_read;
  const double r = a.r, n = a.n, pmt = a.a, fv = a.b, t = a.t;
  if (r == 0) return finish_number(-(n * pmt + fv));
  const Compound c = compound(r, n);
  if (c.inverted) return finish_number(-(fv * c.g + c.gm1 * pmt * (1 + r * t) / r));
  return finish_number(-(fv + c.gm1 * pmt * (1 + r * t) / r) / c.g);
}

Value function_fv(Args args, FunctionContext&) {
  auto a_read = read_five(args);
  if (!a_read) return finish_result(a_read.error());
  const auto& a = *a_read;
  const double r = a.r, n = a.n, pmt = a.a, pv = a.b, t = a.t;
  if (r == 0) return finish_number(-(n * pmt + pv));
  const Compound c = compound(r, n);
  if (c.inverted) {
    const double g = 1 / c.g;
    return finish_number(-(c.gm1 * g * pmt * (1 + r * t) / r + pv * g));
  }
  return finish_number(-(c.gm1 * pmt * (1 + r * t) / r + pv * c.g));
}

Value function_nper(Args args, FunctionContext&) {
  auto a_read = read_five(args);
  if (!a_read) return finish_result(a_read.error());
  const auto& a = *a_read;
  const double r = a.r, pmt = a.n, pv = a.a, fv = a.b, t = a.t;
  if (r == 0) {
    if (pmt == 0) return finish_result(CellError::Num);
    return finish_number(-(pv + fv) / pmt);
  }
  const double c = pmt * (1 + r * t);
  const double d = pv * r + c;
  if (d == 0 || r <= -1) return finish_result(CellError::Num);
  const double q = (c - fv * r) / d;
  if (!(q > 0)) return finish_result(CellError::Num);
  // Near 1, ln(q) comes from q - 1 formed directly: q itself would have lost
  // the digits of a small rate. Far from 1 (a tiny q), q is exact enough.
  const double q_less_1 = -r * (fv + pv) / d;
  const double ln_q = std::fabs(q_less_1) < 0.5 ? std::log1p(q_less_1) : std::log(q);
  return finish_number(ln_q / std::log1p(r));
}

namespace {

// (rate, per, nper, pv, [fv], [type]) of IPMT and PPMT, checked.
struct PeriodArgs {
  double r, per, n, pv, fv, t;
};

core::CellResult<PeriodArgs> read_period_args(Args args) {
  double v[5];
  CellError error{};
  if (!read_numbers(args, v, 4, {0, 0, 0, 0, 0}, error)) return error;
  auto t = read_timing(args, 5);
  if (!t) return t.error();
  PeriodArgs a{v[0], v[1], v[2], v[3], v[4], *t};
  if (a.n == 0 || a.per < 1 || a.per > a.n) return CellError::Num;
  return a;
}

}  // namespace

Value function_ipmt(Args args, FunctionContext&) {
  auto a_read = read_period_args(args);
  if (!a_read) return finish_result(a_read.error());
  const auto& a = *a_read;
  return finish_number(interest_payment(a.r, a.per, a.n, a.pv, a.fv, a.t));
}

Value function_ppmt(Args args, FunctionContext&) {
  auto a_read = read_period_args(args);
  if (!a_read) return finish_result(a_read.error());
  const auto& a = *a_read;
  return finish_number(annuity_payment(a.r, a.n, a.pv, a.fv, a.t) -
                       interest_payment(a.r, a.per, a.n, a.pv, a.fv, a.t));
}

Value function_rate(Args args, FunctionContext&) {
  double v[4];
  CellError error{};
  if (!read_numbers(args, v, 3, {0, 0, 0, 0}, error)) return finish_result(error);
  auto t_read = read_timing(args, 4);
  if (!t_read) return finish_result(t_read.error());
  auto guess = arg_number_or(args, 5, 0.1);
  if (!guess) return finish_result(guess.error());
  const double n = v[0], pmt = v[1], pv = v[2], fv = v[3], t = *t_read;
  if (n <= 0) return finish_result(CellError::Num);
  // The value and the exact slope share one growth factor per step; near
  // a factor of 1 its excess comes from expm1, so rates near 0 lose no
  // digits to cancellation.
  auto step = [=](double x) {
    if (std::fabs(x) < 1e-12) return RateStep{pv + pmt * n + fv, pv * n + pmt * n * (t + (n - 1) / 2)};
    const double l = n * std::log1p(x);
    const double g = std::exp(l);
    const double gm1 = std::fabs(l) < 0.5 ? std::expm1(l) : g - 1;
    const double per_x = 1 / x;
    const double dg = n * g / (1 + x);
    const double growth = gm1 * per_x;
    const double d_growth = (dg - growth) * per_x;
    return RateStep{pv * g + pmt * (1 + x * t) * growth + fv,
                    pv * dg + pmt * (t * growth + (1 + x * t) * d_growth)};
  };
  auto rate = find_rate_root_with_slope(step, *guess);
  if (!rate) return finish_result(rate.error());
  return finish_number(*rate);
}

Value function_cumipmt(Args args, FunctionContext&) { return cumulative_payment_part(args, true); }
Value function_cumprinc(Args args, FunctionContext&) { return cumulative_payment_part(args, false); }

Value function_ispmt(Args args, FunctionContext&) {
  double v[4];
  CellError error{};
  if (!read_numbers(args, v, 4, {0, 0, 0, 0}, error)) return finish_result(error);
  if (v[2] == 0) return finish_result(CellError::Div0);
  return finish_number((v[1] / v[2] - 1) * v[0] * v[3]);
}

Value function_effect(Args args, FunctionContext&) {
  double v[2];
  CellError error{};
  if (!read_numbers(args, v, 2, {0, 0}, error)) return finish_result(error);
  const double nominal = v[0], periods = std::trunc(v[1]);
  if (nominal <= 0 || periods < 1) return finish_result(CellError::Num);
  return finish_number(std::pow(1 + nominal / periods, periods) - 1);
}

Value function_nominal(Args args, FunctionContext&) {
  double v[2];
  CellError error{};
  if (!read_numbers(args, v, 2, {0, 0}, error)) return finish_result(error);
  const double effect = v[0], periods = std::trunc(v[1]);
  if (effect <= 0 || periods < 1) return finish_result(CellError::Num);
  return finish_number((std::pow(1 + effect, 1 / periods) - 1) * periods);
}

Value function_pduration(Args args, FunctionContext&) {
  double v[3];
  CellError error{};
  if (!read_numbers(args, v, 3, {0, 0, 0}, error)) return finish_result(error);
  if (v[0] <= 0 || v[1] <= 0 || v[2] <= 0) return finish_result(CellError::Num);
  return finish_number((std::log(v[2]) - std::log(v[1])) / std::log(1 + v[0]));
}

Value function_rri(Args args, FunctionContext&) {
  double v[3];
  CellError error{};
  if (!read_numbers(args, v, 3, {0, 0, 0}, error)) return finish_result(error);
  if (v[0] <= 0 || v[1] == 0) return finish_result(CellError::Num);
  return finish_number(std::pow(v[2] / v[1], 1 / v[0]) - 1);
}

namespace {

Value dollar_conversion(Args args, bool to_decimal) {
  double v[2];
  CellError error{};
  if (!read_numbers(args, v, 2, {0, 0}, error)) return finish_result(error);
  const double dollar = v[0], fraction = std::trunc(v[1]);
  if (fraction < 0) return finish_result(CellError::Num);
  if (fraction == 0) return finish_result(CellError::Div0);
  const double p = std::pow(10, std::ceil(std::log10(fraction)));
  const double whole = std::trunc(dollar);
  return finish_number(to_decimal ? whole + (dollar - whole) * p / fraction
                                  : whole + (dollar - whole) * fraction / p);
}

}  // namespace

Value function_dollarde(Args args, FunctionContext&) { return dollar_conversion(args, true); }
Value function_dollarfr(Args args, FunctionContext&) { return dollar_conversion(args, false); }

}  // namespace functions
