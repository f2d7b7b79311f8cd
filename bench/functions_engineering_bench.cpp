// Engineering functions called through the registry as the engine calls
// them, each lifted over a column of state.range(0) values:
// - DEC2BIN, HEX2DEC and BITAND (radix and bit functions);
// - CONVERT (ft to m), ERF and ERFC;
// - COMPLEX and IMSIN;
// - BESSELJ, BESSELY, BESSELI and BESSELK with |x| <= 10 and n <= 5;
// and IMSUM over one referenced range of state.range(0) complex texts.
#include <benchmark/benchmark.h>

#include "bench_function_context.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/value.h"
#include "functions/registry.h"

namespace {

using core::Value;
using functions::FunctionArg;

// Times engineering functions on columns generated from the row index alone, so the input depends
// only on n. column_of calls a generator for i = 0..n-1, column turns the cells into an n x 1
// array, and ref marks it as a range before it goes to run_function with the single values the
// function needs.
Value column(std::vector<Value> cells) {
  // Read before the move: argument evaluation order is unspecified, so inside the call cells could
  // already be empty.
  const uint64_t n = cells.size();
  return Value::array(core::array_new(n, 1, std::move(cells)).value());
}

template <class F>
Value column_of(int64_t n, F&& f) {
  std::vector<Value> cells;
  cells.reserve(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) cells.push_back(f(i));
  return column(std::move(cells));
}

FunctionArg ref(Value v) { return FunctionArg{std::move(v), true}; }
FunctionArg number(double x) { return FunctionArg{Value::number(x), false}; }
FunctionArg text(const char* s) { return FunctionArg{Value::text(s), false}; }

Value small_numbers(int64_t n) {
  // Whole numbers from -500 to 499, all inside DEC2BIN's limits of -512 to 511.
  return column_of(n, [](int64_t i) { return Value::number(double(i % 1000) - 500); });
}
Value fractions(int64_t n) {
  // Runs from -5 to 4.995 in steps of 0.005, so ERF and ERFC are measured on both tails and around
  // 0.
  return column_of(n, [](int64_t i) { return Value::number(double(i % 2000) / 200 - 5); });
}

void BM_Dec2Bin(benchmark::State& state) {
  run_function(state, "DEC2BIN", {ref(small_numbers(state.range(0)))});
}
void BM_Hex2Dec(benchmark::State& state) {
  run_function(state, "HEX2DEC", {ref(column_of(state.range(0), [](int64_t i) {
                 // FFFFFFFFFF has the full ten digits and so is read as two's complement, -1; the
                 // shorter texts are positive or zero. The modulus below must match the table's
                 // length.
                 static const char* kHex[] = {"1F", "FFFFFFFFFF", "ABCDEF", "0", "7FFF"};
                 return Value::text(kHex[i % 5]);
               }))});
}
void BM_Bitand(benchmark::State& state) {
  run_function(
      state, "BITAND",
      {ref(column_of(state.range(0), [](int64_t i) { return Value::number(double(i)); })), number(12345)});
}
void BM_Convert(benchmark::State& state) {
  run_function(state, "CONVERT", {ref(small_numbers(state.range(0))), text("ft"), text("m")});
}
void BM_Erf(benchmark::State& state) { run_function(state, "ERF", {ref(fractions(state.range(0)))}); }
void BM_Erfc(benchmark::State& state) { run_function(state, "ERFC", {ref(fractions(state.range(0)))}); }
void BM_Complex(benchmark::State& state) {
  run_function(state, "COMPLEX", {ref(fractions(state.range(0))), number(2.5)});
}
void BM_Imsin(benchmark::State& state) {
  run_function(state, "IMSIN", {ref(column_of(state.range(0), [](int64_t i) {
                 static const char* kValues[] = {"1+2i", "0.5-0.25i", "3", "-2.5+0.1i"};
                 return Value::text(kValues[i % 4]);
               }))});
}
void BM_Imsum(benchmark::State& state) {
  // One range gives one sum instead of a result per cell. Each group of four texts adds 2+1.85i,
  // so a million cells come to 500000+462500i, up to rounding.
  run_function(state, "IMSUM", {ref(column_of(state.range(0), [](int64_t i) {
                 static const char* kValues[] = {"1+2i", "0.5-0.25i", "3", "-2.5+0.1i"};
                 return Value::text(kValues[i % 4]);
               }))});
}

Value bessel_x(int64_t n) {
  // x runs from 0.05 to about 9.99 and never reaches 0, where BESSELY and BESSELK have no finite
  // value.
  return column_of(n, [](int64_t i) { return Value::number(0.05 + double(i % 1000) / 100.5); });
}
void run_bessel(benchmark::State& state, const char* name) {
  // The row count also picks the order: 100003 % 6 = 1, while 100000 would give 4. Changing Arg
  // can therefore change the function being measured as well as the load.
  run_function(state, name, {ref(bessel_x(state.range(0))), number(double(state.range(0) % 6))});
}
void BM_BesselJ(benchmark::State& state) { run_bessel(state, "BESSELJ"); }
void BM_BesselY(benchmark::State& state) { run_bessel(state, "BESSELY"); }
void BM_BesselI(benchmark::State& state) { run_bessel(state, "BESSELI"); }
void BM_BesselK(benchmark::State& state) { run_bessel(state, "BESSELK"); }

BENCHMARK(BM_Dec2Bin)->Arg(1000000);
BENCHMARK(BM_Hex2Dec)->Arg(1000000);
BENCHMARK(BM_Bitand)->Arg(1000000);
BENCHMARK(BM_Convert)->Arg(1000000);
BENCHMARK(BM_Erf)->Arg(1000000);
BENCHMARK(BM_Erfc)->Arg(1000000);
BENCHMARK(BM_Complex)->Arg(1000000);
BENCHMARK(BM_Imsin)->Arg(1000000);
BENCHMARK(BM_Imsum)->Arg(1000000);
BENCHMARK(BM_BesselJ)->Arg(100003);
BENCHMARK(BM_BesselY)->Arg(100003);
BENCHMARK(BM_BesselI)->Arg(100003);
BENCHMARK(BM_BesselK)->Arg(100003);

}  // namespace
