// Importing into a new sheet as a table with fitted widths, through the
// command: a CSV of 4 columns and a JSON array of records with 4 members, at
// 10,000, 100,000 and 1,000,000 rows.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"

namespace {

// Row 3 reads "3,item3,0.750000,TRUE": std::to_string prints a double with six decimals, and the
// names repeat after 1,000 rows.
std::string csv_text(int64_t rows) {
  std::string text = "id,name,amount,flag\n";
  for (int64_t i = 0; i < rows; ++i)
    text +=
        std::to_string(i) + ",item" + std::to_string(i % 1000) + "," + std::to_string(i * 0.25) + ",TRUE\n";
  return text;
}

std::string json_text(int64_t rows) {
  std::string text = "[";
  for (int64_t i = 0; i < rows; ++i) {
    // The comma goes before each record but the first, so the array has no trailing comma and zero
    // rows give "[]".
    if (i) text += ',';
    text += R"({"id":)" + std::to_string(i) + R"(,"name":"item)" + std::to_string(i % 1000) +
            R"(","amount":)" + std::to_string(i * 0.25) + R"(,"flag":true})";
  }
  return text + "]";
}

// The callers build the text before the loop, untimed; its row count must equal state.range(0),
// which the rows-per-second figure uses.
void run_import(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh engine each time keeps earlier imports from piling up. Its destruction at the end of
    // the body is timed.
    engine::Engine engine = engine::engine_new();
    engine::create_blank_document(engine);
    state.ResumeTiming();
    // The timing includes copying the text into the parameters. JSON goes through this same
    // command, with nothing but the text to tell it from CSV.
    auto result = engine::engine_execute(engine, "data.fromTextCsv", nlohmann::json{{"text", text}});
    if (!result) state.SkipWithError("import failed");
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_ImportCsvToSheet(benchmark::State& state) { run_import(state, csv_text(state.range(0))); }
void BM_ImportJsonToSheet(benchmark::State& state) { run_import(state, json_text(state.range(0))); }

}  // namespace

BENCHMARK(BM_ImportCsvToSheet)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportJsonToSheet)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
