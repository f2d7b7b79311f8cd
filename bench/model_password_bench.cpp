// Cost of protection password hashes. Input: an 8-character password, a
// 16-byte salt and the spin counts a new hash (100,000) and the largest
// accepted stored hash (10,000,000) use.
#include <benchmark/benchmark.h>

#include <vector>

#include "model/protection.h"

namespace {

const std::vector<uint8_t> kSalt(16, 0x5A);

void BM_IteratedHash(benchmark::State& state) {
  uint32_t spin = uint32_t(state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(
        model::iterated_password_hash(model::HashDigest::Sha512, "password", kSalt, spin));
  state.counters["digests"] =
      benchmark::Counter(double(spin + 1) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IteratedHash)->Arg(100000)->Arg(10000000)->Unit(benchmark::kMillisecond);

void BM_NewPasswordHash(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(model::new_password_hash("password", kSalt));
}
BENCHMARK(BM_NewPasswordHash)->Unit(benchmark::kMillisecond);

void BM_LegacyHash(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(model::legacy_password_hash("password"));
}
BENCHMARK(BM_LegacyHash);

}  // namespace
