// edit.paste of clipboard text through command execution (edit transaction,
// recalculation and undo recording included), on an empty sheet.
//
// Input: 100,000 rows by 5 columns of tab-separated text: a number, a date,
// a short text, a number with thousands separators and a text with a unit.
// BM_PasteText: the text alone. BM_PasteTextWithHtml: the same text with an
// HTML flavour of the same table, each cell carrying x:num, padded with a
// comment to 16 MiB. Each run pastes at A1 and is undone untimed. The last
// two benchmarks parse the texts alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_must.h"
#include "paste/html_table.h"
#include "paste/text_grid.h"

namespace {

constexpr int kRows = 100'000;

struct Clipboard {
  std::string text;
  std::string html;
};

const Clipboard& clipboard() {
  static const Clipboard clip = [] {
    Clipboard c;
    c.html = "<html><body><table>";
    for (int r = 0; r < kRows; ++r) {
      const std::string n = std::to_string(r);
      const std::string day = std::to_string(1 + r % 28);
      const std::string thousands = std::to_string(1 + r % 900) + ",5" + std::to_string(10 + r % 90) + ".25";
      c.text += n + "\t2024-03-" + (day.size() == 1 ? "0" + day : day) + "\titem " + n + "\t" + thousands +
                "\t" + n + " kg\n";
      c.html += "<tr><td x:num=\"" + n + "\">" + n + "</td><td>2024-03-" + day + "</td><td>item " + n +
                "</td><td x:num=\"0\">" + thousands + "</td><td x:num=\"" + n + "\">" + n + " kg</td></tr>";
    }
    c.html += "</table><!--";
    if (c.html.size() + 3 < paste::kMaxClipboardHtmlBytes)
      c.html.append(paste::kMaxClipboardHtmlBytes - c.html.size() - 3, ' ');
    c.html += "-->";
    return c;
  }();
  return clip;
}

void run_paste(benchmark::State& state, bool with_html) {
  engine::Engine engine = engine::engine_new();
  engine::create_blank_document(engine);
  nlohmann::json params = {{"at", "A1"}, {"text", clipboard().text}};
  if (with_html) params["html"] = clipboard().html;
  for (auto _ : state) {
    must(engine::engine_execute(engine, "edit.paste", params), "edit.paste");
    state.PauseTiming();
    must(engine::engine_execute(engine, "edit.undo", nlohmann::json::object()), "edit.undo");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kRows * 5);
}

void BM_PasteText(benchmark::State& state) { run_paste(state, false); }
void BM_PasteTextWithHtml(benchmark::State& state) { run_paste(state, true); }

void BM_ParseTextGrid(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(paste::parse_text_grid(clipboard().text, 1'048'576, 16'384));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(clipboard().text.size()));
}

void BM_ParseHtmlTable(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(paste::parse_html_table(clipboard().html, kRows, 5));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(clipboard().html.size()));
}

}  // namespace

BENCHMARK(BM_PasteText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PasteTextWithHtml)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ParseTextGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseHtmlTable)->Unit(benchmark::kMillisecond);
