#include "ui/theme/translations.h"

namespace ui {

// The tables are filled language by language; until a language's table
// lands, its lookups fall back to English.
TranslationTable translation_table(Language l) {
  switch (l) {
    case Language::ja:
      return {{}, true};
    default:
      return {{}, false};
  }
}

}  // namespace ui
