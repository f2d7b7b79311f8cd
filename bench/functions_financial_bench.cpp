// Financial functions called through the registry as the engine calls them:
// - PMT, PV, FV, IPMT, NPER and RATE lifted over a column of state.range(0)
//   rates, the other arguments single values;
// - NPV and XNPV over state.range(0) flows; IRR and XIRR over
//   state.range(0) flows from the default guess, and IRR and XIRR where
//   every start fails and no grid bracket exists;
// - COUPNCD, COUPNUM, PRICE, DURATION and YIELD of 30-year semiannual bonds
//   lifted over state.range(0) settlement dates;
// - VDB over 9,999,999 periods (one call).
#include <benchmark/benchmark.h>

#include "bench_function_context.h"

#include <cstdint>
#include <vector>

#include "core/value.h"
#include "functions/registry.h"

namespace {

using core::Value;
using functions::FunctionArg;

// Times financial functions on columns computed from the row index, so every run gets the same
// input. The builders for rates, flows, dates and settlements all end in column, and arg marks the
// result as a reference before run_function receives it. The lifted functions give a result per
// row, whereas NPV, XNPV, IRR and XIRR consume their whole columns for a single result.
Value column(std::vector<Value> cells) {
  const uint64_t n = cells.size();
  return Value::array(core::array_new(n, 1, std::move(cells)).value());
}

Value rates(int64_t n) {
  std::vector<Value> cells;
  cells.reserve(static_cast<size_t>(n));
  // Rates per period run from 0.001 to 0.01099 and never hit 0, where the usual annuity formula
  // would divide by zero.
  for (int64_t i = 0; i < n; ++i) cells.push_back(Value::number(0.001 + double(i % 1000) * 1e-5));
  return column(std::move(cells));
}

FunctionArg arg(Value v, bool reference = false) { return FunctionArg{std::move(v), reference}; }
FunctionArg number(double x) { return arg(Value::number(x)); }

void BM_Pmt(benchmark::State& state) {
  run_function(state, "PMT", {arg(rates(state.range(0)), true), number(360), number(250000)});
}
void BM_Pv(benchmark::State& state) {
  run_function(state, "PV", {arg(rates(state.range(0)), true), number(360), number(-1500)});
}
void BM_Fv(benchmark::State& state) {
  run_function(state, "FV",
               {arg(rates(state.range(0)), true), number(360), number(-1500), number(-1000), number(1)});
}
void BM_Ipmt(benchmark::State& state) {
  run_function(state, "IPMT", {arg(rates(state.range(0)), true), number(17), number(360), number(250000)});
}
void BM_Nper(benchmark::State& state) {
  // Interest on 250000 reaches the 1500 payment at a rate of 0.006 (i % 1000 = 500), so roughly
  // half the rows describe a loan that is never paid off.
  run_function(state, "NPER", {arg(rates(state.range(0)), true), number(-1500), number(250000)});
}
void BM_Rate(benchmark::State& state) {
  std::vector<Value> payments;
  for (int64_t i = 0; i < state.range(0); ++i) payments.push_back(Value::number(-1500 - double(i % 1000)));
  // The payment is the lifted argument here, as the rate is the unknown. 360 payments of at least
  // 1500 exceed 250000, so each row has a positive rate.
  run_function(state, "RATE", {number(360), arg(column(std::move(payments)), true), number(250000)});
}

Value flows(int64_t n) {
  std::vector<Value> cells;
  cells.reserve(static_cast<size_t>(n));
  // One outflow followed by inflows changes sign once, which gives a single rate above -100%. That
  // takes n of at least 2.
  cells.push_back(Value::number(-double(n) * 50));
  for (int64_t i = 1; i < n; ++i) cells.push_back(Value::number(60 + double(i % 7)));
  return column(std::move(cells));
}
Value dates(int64_t n) {
  std::vector<Value> cells;
  cells.reserve(static_cast<size_t>(n));
  // Two flows share each calendar day: i = 0 and 1 fall on 40000 and 40000.5. Dates ascend, so the
  // first is the earliest.
  for (int64_t i = 0; i < n; ++i) cells.push_back(Value::number(40000 + double(i) * 0.5));
  return column(std::move(cells));
}

void BM_Npv(benchmark::State& state) {
  run_function(state, "NPV", {number(0.01), arg(flows(state.range(0)), true)});
}
void BM_Xnpv(benchmark::State& state) {
  run_function(state, "XNPV",
               {number(0.05), arg(flows(state.range(0)), true), arg(dates(state.range(0)), true)});
}
void BM_Irr(benchmark::State& state) { run_function(state, "IRR", {arg(flows(state.range(0)), true)}); }
void BM_Xirr(benchmark::State& state) {
  run_function(state, "XIRR", {arg(flows(state.range(0)), true), arg(dates(state.range(0)), true)});
}
// 1 - x + x^2 + ... stays positive for every rate: all starts fail, no bracket.
void BM_IrrAllStartsFail(benchmark::State& state) {
  // Needs at least 3 cells, as the first three are overwritten. With v = 1/(1 + rate), 1 - v + v^2
  // is lowest at v = 0.5, where it is 0.75, and the 0.001 flows only add to it.
  std::vector<Value> cells(static_cast<size_t>(state.range(0)), Value::number(0.001));
  cells[0] = Value::number(1);
  cells[1] = Value::number(-1);
  cells[2] = Value::number(1);
  run_function(state, "IRR", {arg(column(std::move(cells)), true)});
}

void BM_XirrAllStartsFail(benchmark::State& state) {
  std::vector<Value> cells(static_cast<size_t>(state.range(0)), Value::number(0.001));
  cells[0] = Value::number(1);
  cells[1] = Value::number(-1);
  cells[2] = Value::number(1);
  std::vector<Value> days;
  // Gaps are whole multiples of 365 days, so the discount exponents are 0 to 19 and the sum stays
  // positive as in the IRR case. Dates repeat out of order: i = 25 gives 2825, as i = 5 did.
  for (int64_t i = 0; i < state.range(0); ++i) days.push_back(Value::number(1000 + 365 * double(i % 20)));
  days[0] = Value::number(1000);
  run_function(state, "XIRR", {arg(column(std::move(cells)), true), arg(column(std::move(days)), true)});
}

// Settlement dates through 2010 for bonds maturing 2040-11-15.
Value settlements(int64_t n) {
  std::vector<Value> cells;
  cells.reserve(static_cast<size_t>(n));
  // The 365 settlement days cross both yearly coupon dates, so the coupons left drop from 62 to 60
  // within the column.
  for (int64_t i = 0; i < n; ++i) cells.push_back(Value::number(40179 + double(i % 365)));
  return column(std::move(cells));
}
constexpr double kMaturity = 51455;

void BM_Coupncd(benchmark::State& state) {
  run_function(state, "COUPNCD", {arg(settlements(state.range(0)), true), number(kMaturity), number(2)});
}
void BM_Coupnum(benchmark::State& state) {
  run_function(state, "COUPNUM", {arg(settlements(state.range(0)), true), number(kMaturity), number(2)});
}
void BM_Price(benchmark::State& state) {
  run_function(state, "PRICE",
               {arg(settlements(state.range(0)), true), number(kMaturity), number(0.05), number(0.06),
                number(100), number(2)});
}
void BM_Duration(benchmark::State& state) {
  run_function(
      state, "DURATION",
      {arg(settlements(state.range(0)), true), number(kMaturity), number(0.05), number(0.06), number(2)});
}
void BM_Yield(benchmark::State& state) {
  // The inverse of PRICE: the price 87 is given and the yield is sought, which comes out a little
  // under the 6% used there.
  run_function(state, "YIELD",
               {arg(settlements(state.range(0)), true), number(kMaturity), number(0.05), number(87),
                number(100), number(2)});
}
void BM_VdbLongLife(benchmark::State& state) {
  // Stopping one period short of the life of 10000000 leaves the last period out. The load lies in
  // these arguments; this body does not read state.range(0).
  run_function(state, "VDB", {number(1e9), number(0), number(10000000), number(0), number(9999999)});
}

BENCHMARK(BM_Pmt)->Arg(1000000);
BENCHMARK(BM_Pv)->Arg(1000000);
BENCHMARK(BM_Fv)->Arg(1000000);
BENCHMARK(BM_Ipmt)->Arg(1000000);
BENCHMARK(BM_Nper)->Arg(1000000);
BENCHMARK(BM_Rate)->Arg(100000);
BENCHMARK(BM_Npv)->Arg(1000000);
BENCHMARK(BM_Xnpv)->Arg(1000000);
BENCHMARK(BM_Irr)->Arg(10000);
BENCHMARK(BM_Xirr)->Arg(10000);
BENCHMARK(BM_IrrAllStartsFail)->Arg(10000);
BENCHMARK(BM_XirrAllStartsFail)->Arg(10000);
BENCHMARK(BM_Coupncd)->Arg(100000);
BENCHMARK(BM_Coupnum)->Arg(100000);
BENCHMARK(BM_Price)->Arg(100000);
BENCHMARK(BM_Duration)->Arg(100000);
BENCHMARK(BM_Yield)->Arg(10000);
BENCHMARK(BM_VdbLongLife)->Arg(1);

}  // namespace
