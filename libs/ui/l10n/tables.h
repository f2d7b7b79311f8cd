#pragma once

// The built-in tables of interface texts, one per language other than
// English. Each is constant data: nothing is loaded or allocated.

#include <span>
#include <string_view>
#include <utility>

namespace ui::l10n {

// (English key, text shown), sorted by the key's bytes.
using TranslationPair = std::pair<std::string_view, std::string_view>;

std::span<const TranslationPair> spanish_table();
std::span<const TranslationPair> chinese_table();
std::span<const TranslationPair> japanese_table();
std::span<const TranslationPair> korean_table();
std::span<const TranslationPair> russian_table();
std::span<const TranslationPair> portuguese_table();
std::span<const TranslationPair> german_table();
std::span<const TranslationPair> czech_table();
std::span<const TranslationPair> french_table();
std::span<const TranslationPair> serbian_table();

}  // namespace ui::l10n
