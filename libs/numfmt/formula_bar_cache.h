#pragma once

// The formula bar's memory of the text it last showed. The text is computed
// by the interface (it depends on merged areas and in-cell pictures); this
// cache only decides whether the last result still holds, so that an idle
// frame does not rebuild the active cell's text.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/number_locale.h"
#include "core/shared_text.h"

namespace numfmt {

// Everything the formula bar's text depends on.
struct FormulaBarKey {
  // Two identities of the active document's published state (for example
  // the workbook pointer and the document's version counter).
  uintptr_t state_identity = 0;
  uint64_t state_version = 0;
  size_t document_index = 0;
  uint32_t row = 0;
  uint32_t col = 0;
  core::NumberLocale locale = core::default_locale();
  bool flag = false;
};

struct FormulaBarCache {
  std::optional<FormulaBarKey> key;
  core::SharedText text;
};

using FormulaBarTextFn = std::function<std::string()>;

// The cached text when every key equals the cached one; otherwise the text
// from `compute`, which then replaces the cached entry.
core::SharedText formula_bar_cell_text(FormulaBarCache& cache, const FormulaBarKey& key,
                                       const FormulaBarTextFn& compute);

}  // namespace numfmt
