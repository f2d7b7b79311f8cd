// Spelling: word-list loading, the check of a sheet, suggestions and the
// thesaurus, over a synthetic word list of 100,000 lowercase words (5 to 9
// letters, about 800 KB of text, the size of a system list).
//
// Load: WordList::from_text over the 100,000 lines.
// Check: review.spelling over 10,000 text cells of 6 words each (one word in
// 50 misspelled, 1,200 in all, so the scan stops at the 500-issue limit) and
// over the same sheet with every word listed (60,000 words examined).
// Suggestions: one 8-letter word (457 candidate lookups).
// Thesaurus: one 8-letter word against the whole list.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/cmd/spelling/spelling_words.h"
#include "engine/cmd/spelling/word_list.h"
#include "engine/engine.h"
#include "engine/execution.h"

namespace {

constexpr size_t kWords = 100'000;

std::string synthetic_word(size_t i) {
  std::string w;
  uint64_t x = i * 2654435761u + 12345;
  size_t len = 5 + i % 5;
  for (size_t k = 0; k < len; ++k) {
    w.push_back(char('a' + x % 26));
    x = x / 26 + (x % 7) * 1000003;
  }
  return w;
}

const std::string& word_list_text() {
  static const std::string text = [] {
    std::string t;
    for (size_t i = 0; i < kWords; ++i) t += synthetic_word(i) + "\n";
    return t;
  }();
  return text;
}

const std::string& word_list_path() {
  static const std::string path = [] {
    auto p = std::filesystem::temp_directory_path() / "varnell_spelling_bench_words";
    std::ofstream(p, std::ios::binary) << word_list_text();
    // Loaded once for the process, so the file is not needed afterwards.
    const std::string paths[] = {p.string()};
    engine::shared_word_list(paths);
    std::filesystem::remove(p);
    return p.string();
  }();
  return path;
}

void BM_LoadWordList(benchmark::State& state) {
  const std::string& text = word_list_text();
  for (auto _ : state) benchmark::DoNotOptimize(engine::WordList::from_text(text));
  state.counters["lines"] = double(kWords);
  state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_LoadWordList)->Unit(benchmark::kMillisecond);

void BM_SpellingCheck(benchmark::State& state) {
  const bool with_errors = state.range(0) != 0;
  engine::Engine e = engine::engine_new();
  engine::create_blank_document(e);
  e.word_list_paths = {word_list_path()};
  nlohmann::json rows = nlohmann::json::array();
  size_t n = 0;
  for (int r = 0; r < 10'000; ++r) {
    std::string text;
    for (int k = 0; k < 6; ++k, ++n) {
      if (k) text += ' ';
      text += (with_errors && n % 50 == 0) ? "zqxjkv" : synthetic_word(n * 7 % kWords);
    }
    rows.push_back(nlohmann::json::array({text}));
  }
  if (!engine::engine_execute(e, "range.setValues", {{"range", "A1"}, {"values", rows}}).ok()) {
    state.SkipWithError("range.setValues failed");
    return;
  }
  size_t issues = 0;
  for (auto _ : state) {
    engine::CommandResult r = engine::engine_execute(e, "review.spelling", nlohmann::json::object());
    issues = r.ok() ? r.value().at("issues").size() : 0;
  }
  state.counters["cells"] = 10'000;
  state.counters["issues"] = double(issues);
}
BENCHMARK(BM_SpellingCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Suggestions(benchmark::State& state) {
  const engine::WordList list = engine::WordList::from_text(word_list_text());
  for (auto _ : state) benchmark::DoNotOptimize(engine::spelling_suggestions("spellinq", list));
}
BENCHMARK(BM_Suggestions);

void BM_Thesaurus(benchmark::State& state) {
  engine::Engine e = engine::engine_new();
  engine::create_blank_document(e);
  e.word_list_paths = {word_list_path()};
  const nlohmann::json params = {{"word", synthetic_word(42)}};
  for (auto _ : state) benchmark::DoNotOptimize(engine::engine_execute(e, "review.thesaurus", params));
  state.counters["list_words"] = double(kWords);
}
BENCHMARK(BM_Thesaurus)->Unit(benchmark::kMillisecond);

}  // namespace
