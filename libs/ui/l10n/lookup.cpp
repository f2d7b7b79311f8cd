#include "ui/l10n/lookup.h"

#include "ui/theme/language.h"

namespace ui::l10n {

TranslationTable translation_table(desktop::Language language) {
  using desktop::Language;
  switch (language) {
    case Language::es: return {spanish_table()};
    case Language::zh: return {chinese_table()};
    // The Japanese table is walked from its first pair, lengths compared first.
    case Language::ja: return {japanese_table(), true};
    case Language::ko: return {korean_table()};
    case Language::ru: return {russian_table()};
    case Language::pt: return {portuguese_table()};
    case Language::de: return {german_table()};
    case Language::cs: return {czech_table()};
    case Language::fr: return {french_table()};
    case Language::sr: return {serbian_table()};
    default: return {};
  }
}

std::optional<std::string_view> lookup(desktop::Language language, std::string_view key) {
  const TranslationTable t = translation_table(language);
  if (t.pairs.empty()) return std::nullopt;
  return find_translation(t.pairs, t.ordered, key);
}

}  // namespace ui::l10n
