// Typed input recognition: the cost of turning one typed text into a value,
// per text, for the forms that criteria matching and text coercion meet most.
// Input size: one text of 4 to 20 bytes per iteration; the batch benchmark
// recognises 10,000 mixed texts per iteration.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/typed_input.h"

namespace {

// Times core::parse_number_input on one fixed text per benchmark, core::parse_input over a column
// of mixed texts, and the reading and setting of the current locale. The single-text benchmarks
// differ only in the text and the locale they pass here. Both arguments are made before the loop
// starts, so a lookup such as german() is not part of the time.
void recognise(benchmark::State& state, std::string_view text, const core::NumberLocale& locale) {
  for (auto _ : state) {
    auto parsed = core::parse_number_input(text, false, locale);
    benchmark::DoNotOptimize(parsed);
  }
  state.SetItemsProcessed(state.iterations());
}

const core::NumberLocale& german() {
  // Looked up on the first call and kept for the life of the program, so the returned reference
  // stays valid. The result is dereferenced unchecked, so the tag must be one that locale_from_tag
  // knows.
  static const core::NumberLocale locale = *core::locale_from_tag("de-DE");
  return locale;
}

void BM_Integer(benchmark::State& s) { recognise(s, "1234", core::default_locale()); }
void BM_Decimal(benchmark::State& s) { recognise(s, "1234.5678", core::default_locale()); }
void BM_Grouped(benchmark::State& s) { recognise(s, "1,234,567.89", core::default_locale()); }
void BM_Percent(benchmark::State& s) { recognise(s, "12.5%", core::default_locale()); }
void BM_Dollar(benchmark::State& s) { recognise(s, "$1,000", core::default_locale()); }
// Parentheses are the accounting form of a minus sign, so this text stands for -1000.
void BM_Negative(benchmark::State& s) { recognise(s, "(1,000)", core::default_locale()); }
void BM_Fraction(benchmark::State& s) { recognise(s, "1 1/2", core::default_locale()); }
void BM_Time(benchmark::State& s) { recognise(s, "12:30:15", core::default_locale()); }
void BM_TimeAmPm(benchmark::State& s) { recognise(s, "7:30 pm", core::default_locale()); }
// With no month 14, this text makes a date only when the month is read first.
void BM_Date(benchmark::State& s) { recognise(s, "3/14/2024", core::default_locale()); }
void BM_DateMonthName(benchmark::State& s) { recognise(s, "Jan 5, 2024", core::default_locale()); }
void BM_DateTime(benchmark::State& s) { recognise(s, "3/14/2024 10:30 pm", core::default_locale()); }
// This text and the next hold no number, so they time how quickly ordinary words are turned down.
void BM_PlainText(benchmark::State& s) { recognise(s, "apple", core::default_locale()); }
void BM_SentenceText(benchmark::State& s) { recognise(s, "the quick brown fox", core::default_locale()); }
// German swaps the two separators: the point groups and the comma starts the decimals, giving
// 1234.5.
void BM_GermanGrouped(benchmark::State& s) { recognise(s, "1.234,5", german()); }
void BM_GermanCurrency(benchmark::State& s) { recognise(s, "12,5 €", german()); }
void BM_GermanMonthName(benchmark::State& s) { recognise(s, "14 märz 2024", german()); }

BENCHMARK(BM_Integer);
BENCHMARK(BM_Decimal);
BENCHMARK(BM_Grouped);
BENCHMARK(BM_Percent);
BENCHMARK(BM_Dollar);
BENCHMARK(BM_Negative);
BENCHMARK(BM_Fraction);
BENCHMARK(BM_Time);
BENCHMARK(BM_TimeAmPm);
BENCHMARK(BM_Date);
BENCHMARK(BM_DateMonthName);
BENCHMARK(BM_DateTime);
BENCHMARK(BM_PlainText);
BENCHMARK(BM_SentenceText);
BENCHMARK(BM_GermanGrouped);
BENCHMARK(BM_GermanCurrency);
BENCHMARK(BM_GermanMonthName);

// A column of typed cells: numbers, text, dates and percentages mixed, as
// parse_input sees them when a sheet is filled.
void BM_ParseInputMixedColumn(benchmark::State& state) {
  const char* samples[] = {"42",        "3.14159", "1,234", "apple", "12%",
                           "3/14/2024", "TRUE",    "12:30", "$5.00", "x1"};
  std::vector<std::string> column;
  // Each of the ten samples appears 1,000 times, interleaved so that neighbouring texts differ in
  // form. The strings are built here to keep their construction out of the timing.
  for (int i = 0; i < 10000; ++i) column.emplace_back(samples[i % 10]);
  for (auto _ : state) {
    for (const std::string& text : column) {
      // The result lives for one pass of the loop, so destroying it is part of the measured cost.
      core::ParsedInput parsed = core::parse_input(text, false, core::default_locale());
      benchmark::DoNotOptimize(parsed);
    }
  }
  // One iteration handles the whole column, so the rate is given per text.
  state.SetItemsProcessed(state.iterations() * int64_t(column.size()));
  state.SetLabel("10,000 texts");
}
BENCHMARK(BM_ParseInputMixedColumn);

void BM_CurrentLocale(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(core::current_locale());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CurrentLocale);

void BM_SetUnchangedLocale(benchmark::State& state) {
  // The copy is taken before the loop so that every call sets the locale already in force. This
  // also leaves the setting as it was for the benchmarks that run afterwards.
  const core::NumberLocale locale = core::current_locale();
  for (auto _ : state) core::set_locale(locale);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetUnchangedLocale);

}  // namespace
