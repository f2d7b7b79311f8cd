#pragma once

// Finding an interface text in the table of a language.

#include <optional>
#include <span>
#include <string_view>

#include "desktop/ui_state.h"
#include "ui/l10n/tables.h"

namespace ui::l10n {

struct TranslationTable {
  std::span<const TranslationPair> pairs;
  bool ordered = false;  // walked in order rather than searched by halves
  std::span<const uint64_t> prefixes;
  std::span<const uint32_t> lengths;
};

// English and any value outside the enumeration have an empty table.
TranslationTable translation_table(desktop::Language language);

// The stored text for exactly `key` (its bytes, context included), or none.
// Allocates nothing.
std::optional<std::string_view> lookup(desktop::Language language, std::string_view key);

}  // namespace ui::l10n
