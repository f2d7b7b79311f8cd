#pragma once

// The per-language tables of interface texts. A language whose table is
// empty shows every text in English.

#include <span>

#include "ui/theme/language.h"

namespace ui {

struct TranslationTable {
  std::span<const TranslationPair> pairs;
  bool ordered = false;  // walked in order rather than searched by halves
};

TranslationTable translation_table(Language l);

}  // namespace ui
