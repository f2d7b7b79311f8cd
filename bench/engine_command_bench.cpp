// Command layer: lookup, listing, execution overhead and journalling.
//
// Lookup: find_command over the 342-record catalogue for the first record,
// the last record and an unknown id (a full scan).
// Listing: every record's CommandInfo built and serialised to JSON text, as
// a command palette or a control-channel client asks for it.
// Execution: one journalled command that changes nothing (view.arrangeAll)
// on an engine with one blank document, including the journal append.
// Journal: appending parameters of 10, 100 and 1,000 members nested two
// deep, passwords stripped; the journal trims itself as it fills.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/command_lookup.h"
#include "engine/engine.h"
#include "engine/execution.h"

namespace {

void BM_FindCommand(benchmark::State& state, const char* id) {
  for (auto _ : state) benchmark::DoNotOptimize(engine::find_command(id));
}
BENCHMARK_CAPTURE(BM_FindCommand, first, "file.new");
BENCHMARK_CAPTURE(BM_FindCommand, last, "pageLayout.pageSetup");
BENCHMARK_CAPTURE(BM_FindCommand, unknown, "home.noSuchCommand");

void BM_ListCommandInfos(benchmark::State& state) {
  engine::Engine e = engine::engine_new();
  engine::create_blank_document(e);
  size_t bytes = 0;
  for (auto _ : state) {
    nlohmann::json all = nlohmann::json::array();
    for (const engine::CommandInfo& info : engine::list_command_infos(e)) {
      all.push_back(engine::serialize_command_info(info));
    }
    std::string text = all.dump();
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["records"] = double(engine::command_catalogue().size());
  state.counters["json_bytes"] = double(bytes);
}
BENCHMARK(BM_ListCommandInfos);

void BM_ExecuteNoOpCommand(benchmark::State& state) {
  engine::Engine e = engine::engine_new();
  engine::create_blank_document(e);
  for (auto _ : state) {
    auto r = engine::engine_execute(e, "view.arrangeAll", nlohmann::json::object());
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_ExecuteNoOpCommand);

void BM_JournalAppend(benchmark::State& state) {
  nlohmann::json params = nlohmann::json::object();
  for (int64_t i = 0; i < state.range(0); ++i) {
    params["key" + std::to_string(i)] = {{"value", i}, {"text", "some text"}, {"userPassword", "x"}};
  }
  engine::Journal journal;
  for (auto _ : state) journal.append("test.command", params);
  state.SetItemsProcessed(int64_t(state.iterations()));
  state.counters["members"] = double(state.range(0));
}
BENCHMARK(BM_JournalAppend)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
