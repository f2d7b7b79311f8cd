// Formatting speed of cell values under number formats. Each benchmark
// formats the same 1,000,000 numbers (a fixed pseudo-random mix of sizes and
// signs) per iteration and reports numbers per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/number_locale.h"
#include "core/value.h"
#include "numfmt/format_cache.h"
#include "numfmt/format_value.h"
#include "numfmt/general_format.h"

namespace {

// Length of both shared value lists, so one pass of a timed loop over either list formats this
// many numbers.
constexpr size_t kCount = 1'000'000;

// Amounts: magnitudes from 0.001 to 10^9 with two to six decimals, both signs.
const std::vector<core::Value>& amounts() {
  // Built by the first call and kept until the process ends. Callers fetch the list before their
  // timed loop starts, so generating it is not measured.
  static const std::vector<core::Value> values = [] {
    std::vector<core::Value> v;
    v.reserve(kCount);
    uint64_t s = 0x9E3779B97F4A7C15ull;
    for (size_t i = 0; i < kCount; ++i) {
      // Unsigned overflow wraps modulo 2^64, and the fixed seed makes every run format the same
      // sequence.
      s = s * 6364136223846793005ull + 1442695040888963407ull;
      // The shift leaves 53 bits, which a double holds exactly, so the quotient lies in [0, 1).
      double mantissa = static_cast<double>(s >> 11) / static_cast<double>(1ull << 53);
      double scale = 1;
      // Zero to twelve factors of ten spread the sizes over many magnitudes. A count of 5 with
      // mantissa 0.5 gives scale 100,000 and x = 50.
      for (unsigned k = 0; k < (s >> 3) % 13; ++k) scale *= 10;
      double x = mantissa * scale / 1000;
      // Multiplier and increment are both odd, so the lowest bit flips at each step and the signs
      // strictly alternate, starting with a positive number.
      v.push_back(core::Value::number((s & 1) ? -x : x));
    }
    return v;
  }();
  return values;
}

// Date-times from 1900 to 2100 with a time of day.
const std::vector<core::Value>& date_times() {
  static const std::vector<core::Value> values = [] {
    std::vector<core::Value> v;
    v.reserve(kCount);
    uint64_t s = 12345;
    for (size_t i = 0; i < kCount; ++i) {
      s = s * 6364136223846793005ull + 1442695040888963407ull;
      double day = static_cast<double>((s >> 20) % 73000);
      // Whole seconds as a fraction of a day: 43,200 becomes 0.5, which is noon.
      double time = static_cast<double>((s >> 40) % 86400) / 86400.0;
      v.push_back(core::Value::number(day + time));
    }
    return v;
  }();
  return values;
}

void format_all(benchmark::State& state, const std::vector<core::Value>& values, const char* code) {
  // Stays in scope through the lookup and the loop, so the figures do not depend on the locale
  // otherwise in force.
  core::ScopedLocaleOverride en(core::default_locale());
  // Fetched once ahead of the loop, which leaves only format_value and the handling of its result
  // in the timing.
  numfmt::SharedFormat f = numfmt::compiled_format(code);
  size_t bytes = 0;
  for (auto _ : state) {
    for (const core::Value& v : values) {
      numfmt::FormattedValue out = numfmt::format_value(v, *f, false);
      bytes += out.text.size();
      benchmark::DoNotOptimize(out.text.data());
    }
  }
  benchmark::DoNotOptimize(bytes);
  // Counts values, not passes, so the reported rate is numbers per second.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * values.size()));
  state.SetLabel(std::to_string(values.size()) + " numbers under \"" + code + "\"");
}

void BM_FormatGrouped(benchmark::State& state) { format_all(state, amounts(), "#,##0.00"); }
BENCHMARK(BM_FormatGrouped)->Unit(benchmark::kMillisecond);

void BM_FormatDateTime(benchmark::State& state) { format_all(state, date_times(), "m/d/yyyy h:mm"); }
BENCHMARK(BM_FormatDateTime)->Unit(benchmark::kMillisecond);

void BM_FormatGeneral(benchmark::State& state) { format_all(state, amounts(), "General"); }
BENCHMARK(BM_FormatGeneral)->Unit(benchmark::kMillisecond);

void BM_FormatScientific(benchmark::State& state) { format_all(state, amounts(), "0.00E+00"); }
BENCHMARK(BM_FormatScientific)->Unit(benchmark::kMillisecond);

// The regional substitution path: a built-in date code under de-DE.
void BM_FormatRegionalDate(benchmark::State& state) {
  core::ScopedLocaleOverride de(*core::locale_from_tag("de-DE"));
  numfmt::SharedFormat f = numfmt::compiled_format("m/d/yyyy");
  const auto& values = date_times();
  for (auto _ : state) {
    for (const core::Value& v : values) benchmark::DoNotOptimize(numfmt::format_value(v, *f, false).text.size());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * values.size()));
  state.SetLabel(std::to_string(values.size()) + " dates under \"m/d/yyyy\" in de-DE");
}
BENCHMARK(BM_FormatRegionalDate)->Unit(benchmark::kMillisecond);

// A sheet with 300 distinct formats: every cell looks its code up in the
// process-wide cache, none recompiles.
void BM_CachedLookup300Codes(benchmark::State& state) {
  std::vector<std::string> codes;
  // The quoted suffix keeps the codes distinct although the decimals repeat every nine. For i = 10
  // the code is #,##0.00 "u10".
  for (int i = 0; i < 300; ++i) codes.push_back("#,##0." + std::string(static_cast<size_t>(i % 9 + 1), '0') + " \"u" + std::to_string(i) + "\"");
  // Looks every code up once before timing, so first-time compilation stays out of the measured
  // loop.
  for (const std::string& c : codes) numfmt::compiled_format(c);
  size_t i = 0;
  for (auto _ : state) {
    // One lookup per iteration, cycling through the codes in order, so the same code returns only
    // after 299 others.
    benchmark::DoNotOptimize(numfmt::compiled_format(codes[i++ % codes.size()]).get());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.SetLabel("lookups among 300 codes");
}
BENCHMARK(BM_CachedLookup300Codes);

}  // namespace
