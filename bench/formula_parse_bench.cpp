// Formula parsing throughput: text to tree, one formula per iteration.
// Inputs: three typical cell formulas (7 to 47 bytes), their mix, and a
// 200-term sum (1,092 bytes). items/s is formulas per second; bytes/s is text.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "formula/parser.h"
#include "formula/tokenizer.h"

namespace {

const std::string kSimple = "=A1*2+1";
const std::string kSum = "=SUM($A$1:A100)";
const std::string kLookup = "=IF(A1>0,VLOOKUP(B1,Sheet2!$A:$C,3,FALSE),\"\")";

std::string long_sum(int terms) {
  std::string s = "=A1";
  for (int i = 2; i <= terms; ++i) s += "+A" + std::to_string(i);
  return s;
}

void parse_each(benchmark::State& state, const std::vector<std::string>& formulas) {
  size_t bytes = 0;
  size_t i = 0;
  for (auto _ : state) {
    const std::string& f = formulas[i];
    auto r = formula::parse_formula_default(f);
    if (!r) state.SkipWithError(r.error().message.c_str());
    benchmark::DoNotOptimize(r);
    bytes += f.size();
    if (++i == formulas.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(int64_t(bytes));
}

void BM_ParseSimple(benchmark::State& s) { parse_each(s, {kSimple}); }
void BM_ParseSumRange(benchmark::State& s) { parse_each(s, {kSum}); }
void BM_ParseIfVlookup(benchmark::State& s) { parse_each(s, {kLookup}); }
void BM_ParseTypicalMix(benchmark::State& s) { parse_each(s, {kSimple, kSum, kLookup}); }
void BM_ParseSum200Terms(benchmark::State& s) { parse_each(s, {long_sum(200)}); }
void BM_ParseMixWith200TermSum(benchmark::State& s) { parse_each(s, {kSimple, kSum, kLookup, long_sum(200)}); }

void BM_TokenizeIfVlookup(benchmark::State& state) {
  std::vector<formula::Token> tokens;
  const std::string_view text = std::string_view(kLookup).substr(1);
  for (auto _ : state) {
    auto err = formula::tokenize_formula_into(text, U'.', tokens);
    benchmark::DoNotOptimize(err);
    benchmark::DoNotOptimize(tokens.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}

BENCHMARK(BM_ParseSimple);
BENCHMARK(BM_ParseSumRange);
BENCHMARK(BM_ParseIfVlookup);
BENCHMARK(BM_ParseTypicalMix);
BENCHMARK(BM_ParseSum200Terms);
BENCHMARK(BM_ParseMixWith200TermSum);
BENCHMARK(BM_TokenizeIfVlookup);

}  // namespace
