/*
 * Reads language codes, keeps the interface language in the context's temp data and finds the text
 * for a key. A lookup tries the language's table first and falls back to the English held in the
 * key itself. The setter and the getter meet only through the shared memory id and the stored
 * type, so both must use the same ones.
 */
#include "ui/theme/language.h"

#include <array>
#include <nlohmann/json.hpp>

#include "ui/l10n/lookup.h"

namespace ui {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

std::optional<Language> parse_language_code(std::string_view code) {
  while (!code.empty() && is_space(code.front())) code.remove_prefix(1);
  while (!code.empty() && is_space(code.back())) code.remove_suffix(1);
  // Only the part before the first separator counts: "zh_Hans" becomes "zh", while "deu" stays
  // three letters long and is refused below.
  code = code.substr(0, code.find_first_of("-_"));
  if (code.size() != 2) return std::nullopt;
  char lower[2];
  for (size_t i = 0; i < 2; ++i)
    lower[i] = char(code[i] >= 'A' && code[i] <= 'Z' ? code[i] - 'A' + 'a' : code[i]);
  std::string_view l(lower, 2);
  for (size_t i = 0; i < kLanguageCount; ++i)
    if (desktop::language_code(Language(i)) == l) return Language(i);
  return std::nullopt;
}

std::string_view tr_fallback(std::string_view key) {
  size_t bar = key.find('|');
  return bar == std::string_view::npos ? key : key.substr(bar + 1);
}

namespace {
// Not owned: the vector must live until recording is switched off with null.
thread_local std::vector<std::string>* g_recorded_keys = nullptr;
}  // namespace

void record_tr_keys_for_testing(std::vector<std::string>* keys) { g_recorded_keys = keys; }

std::string_view tr(Language language, std::string_view key) {
  if (g_recorded_keys) [[unlikely]]
    g_recorded_keys->emplace_back(key);
  if (std::optional<std::string_view> hit = l10n::lookup(language, key)) return *hit;
  // The fallback is a view into `key`, so the key's characters must outlive the result.
  return tr_fallback(key);
}

tk::Id language_memory_id() {
  static const tk::Id id = tk::Id::make("tessary.language");
  return id;
}

void set_current_language(tk::Context& ctx, Language l) {
  ctx.data_insert_temp<Language>(language_memory_id(), l);
}

std::optional<Language> current_language(tk::Context& ctx) {
  auto l = ctx.data_get_temp<Language>(language_memory_id());
  // A stored number outside the known languages counts as none set.
  if (l && size_t(*l) >= kLanguageCount) return std::nullopt;
  return l;
}

Language ui_language_or_english(tk::Context& ctx) { return current_language(ctx).value_or(Language::en); }

std::optional<Language> language_from_saved_state(const nlohmann::json& state) {
  if (!state.is_object()) return std::nullopt;
  auto it = state.find("language");
  if (it == state.end() || !it->is_string()) return std::nullopt;
  return parse_language_code(it->get_ref<const std::string&>());
}

}  // namespace ui
