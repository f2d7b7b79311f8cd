/*
 * Finds the translation stored for an exact key in constant tables. translation_table picks the
 * spans of a language, and lookup either walks them from the front or searches the prefix numbers
 * by halves and then the keys themselves. One index serves `pairs`, `prefixes` and `lengths`
 * alike, so these must keep the same order and size.
 */
#include "ui/l10n/lookup.h"

#include <algorithm>

namespace ui::l10n {
namespace {

TranslationTable searched(TableData data, bool ordered = false) {
  return {data.pairs, ordered, data.prefixes, data.lengths};
}

}  // namespace

TranslationTable translation_table(desktop::Language language) {
  using desktop::Language;
  switch (language) {
    case Language::es: return searched(spanish_table());
    case Language::zh: return searched(chinese_table());
    // The Japanese table is walked from its first pair, lengths compared first.
    case Language::ja: return searched(japanese_table(), true);
    case Language::ko: return searched(korean_table());
    case Language::ru: return searched(russian_table());
    case Language::pt: return searched(portuguese_table());
    case Language::de: return searched(german_table());
    case Language::cs: return searched(czech_table());
    case Language::fr: return searched(french_table());
    case Language::sr: return searched(serbian_table());
    // With every span empty, lookup finds nothing and returns none.
    default: return {};
  }
}

std::optional<std::string_view> lookup(desktop::Language language, std::string_view key) {
  const TranslationTable t = translation_table(language);
  if (t.ordered) {
    for (size_t i = 0; i < t.lengths.size(); ++i)
      if (t.lengths[i] == key.size() && t.pairs[i].first == key) return t.pairs[i].second;
    return std::nullopt;
  }
  // Search the prefixes by halves, then the few keys sharing the key's
  // prefix by their whole bytes.
  const uint64_t prefix = key_prefix(key);
  // Keys alike in their first eight bytes form one run: "Format cells" and "Format chart" both
  // begin with "Format c".
  const auto [lo, hi] = std::equal_range(t.prefixes.begin(), t.prefixes.end(), prefix);
  const auto first = t.pairs.begin() + (lo - t.prefixes.begin());
  const auto last = t.pairs.begin() + (hi - t.prefixes.begin());
  const auto it = std::lower_bound(first, last, key,
                                   [](const TranslationPair& p, std::string_view k) { return p.first < k; });
  // The search stops at the first key not less than the wanted one, which may be a different key.
  if (it != last && it->first == key) return it->second;
  return std::nullopt;
}

}  // namespace ui::l10n
