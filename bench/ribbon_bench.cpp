// Keyboard chords and key-tip badge lookups, the work the ribbon and the grid
// do for every key and every drawn control.

#include <benchmark/benchmark.h>

#include <string_view>

#include "ui/keymap/key_to_command.h"
#include "ui/keymap/shortcut_table.h"
#include "ui/keytips/keytip_badges.h"
#include "ui/keytips/keytip_table.h"
#include "ui/l10n/lookup.h"
#include "ui/theme/language.h"

namespace {

void BM_ChordThenShortcut(benchmark::State& state) {
  const tk::Modifiers ctrl = tk::Modifiers::ctrl_only();
  const tk::Key keys[] = {tk::Key::S, tk::Key::Num2, tk::Key::Semicolon, tk::Key::F4, tk::Key::Z, tk::Key::Q};
  for (auto _ : state) {
    for (tk::Key k : keys) {
      auto action = ui::key_to_command(k, k, ctrl);
      benchmark::DoNotOptimize(action);
      if (!action) benchmark::DoNotOptimize(ui::shortcut_entry(k, false));
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(std::size(keys)));
}
BENCHMARK(BM_ChordThenShortcut);

// One badge per control target of the table, with "H" typed.
void BM_BadgesWithHTyped(benchmark::State& state) {
  std::vector<std::string_view> targets;
  for (const ui::KeyTipRow& row : ui::keytip_table())
    if (row.kind == 1 || row.kind == 3 || row.kind == 4) targets.push_back(row.target);
  for (auto _ : state)
    for (std::string_view t : targets) benchmark::DoNotOptimize(ui::keytip_label("H", t));
  state.SetItemsProcessed(state.iterations() * int64_t(targets.size()));
}
BENCHMARK(BM_BadgesWithHTyped);

void BM_KeytipLookup(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(ui::keytip_lookup("HFDM"));
    benchmark::DoNotOptimize(ui::keytip_has_prefix("HF"));
  }
}
BENCHMARK(BM_KeytipLookup);

// The keys of every translation table, a key once per table that holds it.
std::vector<std::string_view> every_table_key() {
  std::vector<std::string_view> keys;
  for (size_t l = 1; l < ui::kLanguageCount; ++l)
    for (const auto& [key, text] : ui::l10n::translation_table(desktop::Language(l)).pairs) keys.push_back(key);
  return keys;
}

// `tr` over every key of every table in every language, so that hits and
// misses are both counted; the target is under 100 ns a lookup.
void BM_TrAllKeysAllLanguages(benchmark::State& state) {
  const std::vector<std::string_view> keys = every_table_key();
  for (auto _ : state) {
    for (size_t l = 0; l < ui::kLanguageCount; ++l)
      for (std::string_view key : keys) benchmark::DoNotOptimize(ui::tr(desktop::Language(l), key).size());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(keys.size() * ui::kLanguageCount));
}
BENCHMARK(BM_TrAllKeysAllLanguages)->Unit(benchmark::kMicrosecond);

// The same keys in one language (0 is English, 3 Japanese).
void BM_TrAllKeysOneLanguage(benchmark::State& state) {
  const std::vector<std::string_view> keys = every_table_key();
  const auto language = desktop::Language(state.range(0));
  for (auto _ : state)
    for (std::string_view key : keys) benchmark::DoNotOptimize(ui::tr(language, key).size());
  state.SetItemsProcessed(state.iterations() * int64_t(keys.size()));
}
BENCHMARK(BM_TrAllKeysOneLanguage)->DenseRange(0, int(ui::kLanguageCount) - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
