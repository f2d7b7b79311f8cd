// Inspection and export of a large block of cells.
//
// sheet.read: 100,000 rows by 10 columns of numbers (1,000,000 cells, the
// most one call returns) read through the command and written as compact
// JSON text; "cells_per_second" is the figure to watch (goal: at least 5
// million). A first answer before the timing lets the allocator settle.
// kept_reply:1 assigns each answer's text to one string that lives across
// answers, as a connection's reply does; kept_reply:0 makes a new string
// each time and frees it, which on some machines costs more in fresh pages
// than the writing itself.
// Delimited text: the same 1,000,000-cell sheet as CSV, once with numbers
// only and once with every other column text that needs quoting; the goal
// is under one second per export.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "core/reply_text.h"
#include "csv/delimited_text.h"
#include "engine/cmd/inspect/inspect_commands.h"
#include "engine/engine.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace {

constexpr uint32_t kRows = 100'000;
constexpr uint32_t kCols = 10;

model::Workbook big_workbook(bool with_text) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  for (uint32_t row = 0; row < kRows; ++row) {
    for (uint32_t col = 0; col < kCols; ++col) {
      core::Value value = (with_text && col % 2 == 1)
                              ? core::Value::text("item, \"" + std::to_string(row) + "\"")
                              : core::Value::number(row * 0.25 + col * 1e-3);
      model::sheet_set_cell(sheet, row, col, model::Cell{std::move(value), nullptr, 0});
    }
  }
  return wb;
}

void BM_SheetReadToJsonText(benchmark::State& state) {
  engine::Engine e = engine::engine_new();
  engine::add_document(e, engine::Document{});
  e.documents[0].workbook = std::make_shared<const model::Workbook>(big_workbook(false));
  const nlohmann::json params = {{"range", "A1:J100000"}};
  benchmark::DoNotOptimize(core::reply_text(engine::cmd_sheet_read(e, params).value()));
  const bool kept_reply = state.range(0) != 0;
  size_t bytes = 0;
  std::string reply;
  for (auto _ : state) {
    auto r = engine::cmd_sheet_read(e, params);
    if (!r) {
      state.SkipWithError("sheet.read failed");
      break;
    }
    if (kept_reply) {
      reply = core::reply_text(r.value());
      bytes = reply.size();
    } else {
      std::string text = core::reply_text(r.value());
      bytes = text.size();
      benchmark::DoNotOptimize(text);
    }
    benchmark::DoNotOptimize(reply);
  }
  const double cells = double(kRows) * kCols;
  state.counters["cells"] = cells;
  state.counters["json_bytes"] = double(bytes);
  state.counters["cells_per_second"] =
      benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SheetReadToJsonText)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("kept_reply")
    ->MinTime(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_SheetCsv(benchmark::State& state) {
  const model::Workbook wb = big_workbook(state.range(0) != 0);
  size_t bytes = 0;
  for (auto _ : state) {
    auto text = csv::sheet_delimited_text(wb, *wb.sheets[0], ',', csv::kDelimitedTextLimit);
    if (!text) {
      state.SkipWithError("export failed");
      break;
    }
    bytes = text->size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["cells"] = double(kRows) * kCols;
  state.counters["csv_bytes"] = double(bytes);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_SheetCsv)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("with_text")
    ->MinTime(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
