// Formula parsing throughput: text to tree, one formula per iteration.
// Inputs: three typical cell formulas (7 to 47 bytes), their mix, and a
// 200-term sum (1,092 bytes). items/s is formulas per second; bytes/s is text;
// allocs_per_parse counts the calls of operator new per formula.
// BM_ParseSum200TermsKept keeps every tree (4,096 of them), as a workbook
// keeps its formulas, so that no parse reuses freed nodes; its bytes_per_node
// is the growth of allocated memory per heap node of the trees held. Freed
// nodes stay with the process for later trees, so run it alone and once
// (--benchmark_filter=Kept, no repetitions) for its counters to mean that.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "allocated_bytes.h"
#include "formula/parser.h"
#include "formula/tokenizer.h"
#include "formula/walk.h"

namespace {
thread_local uint64_t allocations = 0;

void* counted_allocation(size_t size, size_t alignment) {
  ++allocations;
  size = size ? size : 1;
  void* p = alignment <= alignof(std::max_align_t)
                ? std::malloc(size)
                : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(size_t size) { return counted_allocation(size, 0); }
void* operator new(size_t size, std::align_val_t a) { return counted_allocation(size, size_t(a)); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }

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
  const uint64_t allocations_before = allocations;
  for (auto _ : state) {
    const std::string& f = formulas[i];
    auto r = formula::parse_formula_default(f);
    if (!r) state.SkipWithError(r.error().message.c_str());
    benchmark::DoNotOptimize(r);
    bytes += f.size();
    if (++i == formulas.size()) i = 0;
  }
  state.counters["allocs_per_parse"] = double(allocations - allocations_before) / double(state.iterations());
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(int64_t(bytes));
}

// Heap nodes of a tree: every node but the root, which the caller holds.
size_t boxed_nodes(const formula::Expr& tree) {
  size_t nodes = 0;
  formula::walk_formula(tree, [&](const formula::Expr&) { ++nodes; });
  return nodes - 1;
}

// Every tree stays alive to the end, so no parse reuses another's nodes.
void BM_ParseSum200TermsKept(benchmark::State& state) {
  constexpr size_t kPerRound = 512;
  const std::string text = long_sum(200);
  std::vector<formula::Expr> kept;
  kept.reserve(kPerRound * size_t(state.max_iterations));
  const size_t bytes_before = allocated_bytes();
  const uint64_t allocations_before = allocations;
  for (auto _ : state) {
    for (size_t i = 0; i < kPerRound; ++i) {
      auto r = formula::parse_formula_default(text);
      if (!r) state.SkipWithError(r.error().message.c_str());
      kept.push_back(std::move(*r));
    }
  }
  const double parses = double(kept.size());
  state.counters["allocs_per_parse"] = double(allocations - allocations_before) / parses;
  state.counters["bytes_per_node"] =
      (double(allocated_bytes()) - double(bytes_before)) / (parses * double(boxed_nodes(kept[0])));
  state.SetItemsProcessed(int64_t(kept.size()));
  state.SetBytesProcessed(int64_t(kept.size() * text.size()));
}

void BM_ParseSimple(benchmark::State& s) { parse_each(s, {kSimple}); }
void BM_ParseSumRange(benchmark::State& s) { parse_each(s, {kSum}); }
void BM_ParseIfVlookup(benchmark::State& s) { parse_each(s, {kLookup}); }
void BM_ParseTypicalMix(benchmark::State& s) { parse_each(s, {kSimple, kSum, kLookup}); }
void BM_ParseSum200Terms(benchmark::State& s) { parse_each(s, {long_sum(200)}); }
void BM_ParseMixWith200TermSum(benchmark::State& s) { parse_each(s, {kSimple, kSum, kLookup, long_sum(200)}); }

void tokenize_each(benchmark::State& state, const std::string& formula) {
  std::vector<formula::Token> tokens;
  const std::string_view text = std::string_view(formula).substr(1);
  for (auto _ : state) {
    auto err = formula::tokenize_formula_into(text, U'.', tokens);
    benchmark::DoNotOptimize(err);
    benchmark::DoNotOptimize(tokens.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}

void BM_TokenizeIfVlookup(benchmark::State& s) { tokenize_each(s, kLookup); }
void BM_TokenizeSum200Terms(benchmark::State& s) { tokenize_each(s, long_sum(200)); }

BENCHMARK(BM_ParseSimple);
BENCHMARK(BM_ParseSumRange);
BENCHMARK(BM_ParseIfVlookup);
BENCHMARK(BM_ParseTypicalMix);
BENCHMARK(BM_ParseSum200Terms);
BENCHMARK(BM_ParseMixWith200TermSum);
BENCHMARK(BM_ParseSum200TermsKept)->Iterations(8);
BENCHMARK(BM_TokenizeIfVlookup);
BENCHMARK(BM_TokenizeSum200Terms);

}  // namespace
