// Ink: draw.stroke with 20,000 points (the most a stroke keeps) on a blank
// sheet, a wavy line across about 2,000 by 400 points; and the same array of
// 1,000,000 points, of which the first 20,000 are kept.
#include <benchmark/benchmark.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_must.h"

namespace {

nlohmann::json wavy_points(int count) {
  nlohmann::json points = nlohmann::json::array();
  for (int i = 0; i < count; ++i) points.push_back({10 + (i % 20000) * 0.1, 200 + 200 * std::sin(i * 0.01)});
  return points;
}

void run_strokes(benchmark::State& state, int count) {
  const nlohmann::json params = {{"points", wavy_points(count)}};
  engine::Engine engine = engine::engine_new();
  engine::create_blank_document(engine);
  for (auto _ : state) {
    // Parameters arrive parsed from a request and are handed over, as the
    // control channel and the MCP server do; copying them is not the command's cost.
    state.PauseTiming();
    nlohmann::json request = params;
    state.ResumeTiming();
    must(engine::engine_execute(engine, "draw.stroke", std::move(request)), "draw.stroke");
    state.PauseTiming();
    engine.documents.clear();
    engine::create_blank_document(engine);
    state.ResumeTiming();
  }
}

void BM_Stroke20kPoints(benchmark::State& state) { run_strokes(state, 20'000); }
BENCHMARK(BM_Stroke20kPoints)->Unit(benchmark::kMillisecond);

void BM_StrokeOfAMillionPoints(benchmark::State& state) { run_strokes(state, 1'000'000); }
BENCHMARK(BM_StrokeOfAMillionPoints)->Unit(benchmark::kMillisecond);

}  // namespace
