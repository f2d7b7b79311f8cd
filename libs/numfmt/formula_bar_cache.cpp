/*
 * Keeps the last formula bar text and recomputes it only when the key changes.
 */
#include "numfmt/formula_bar_cache.h"

namespace numfmt {

// A field added to FormulaBarKey must be compared here too, or stale text would be returned.
static bool same_key(const FormulaBarKey& a, const FormulaBarKey& b) {
  return a.state_identity == b.state_identity && a.state_version == b.state_version &&
         a.document_index == b.document_index && a.row == b.row && a.col == b.col && a.flag == b.flag &&
         core::locales_equal(a.locale, b.locale);
}

core::SharedText formula_bar_cell_text(FormulaBarCache& cache, const FormulaBarKey& key,
                                       const FormulaBarTextFn& compute) {
  if (cache.key && same_key(*cache.key, key)) return cache.text;
  // The key is stored after compute returns, so both describe the same result.
  cache.text = core::SharedText(compute());
  cache.key = key;
  return cache.text;
}

}  // namespace numfmt
