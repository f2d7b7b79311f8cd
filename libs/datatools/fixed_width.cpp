/*
 * Cuts a line of code points into one UTF-8 field per pair of neighbouring cuts, trimming Unicode
 * spaces from both ends of each; cuts 0, 3, 5 give two fields, [0, 3) and [3, 5).
 */
#include "datatools/fixed_width.h"

#include "core/text_space.h"
#include "core/unicode_text.h"

namespace datatools {

std::vector<std::string> fixed_width_fields(std::span<const char32_t> line, std::span<const size_t> cuts) {
  std::vector<std::string> fields;
  if (cuts.size() < 2) return fields;
  fields.reserve(cuts.size() - 1);
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    const size_t a = cuts[i];
    const size_t b = cuts[i + 1];
    // An empty field keeps later fields in their places when cuts run backwards or past the line's
    // end.
    if (a > b || b > line.size()) {
      fields.emplace_back();
      continue;
    }
    size_t first = a;
    size_t last = b;
    while (first < last && core::is_unicode_space(line[first])) ++first;
    while (last > first && core::is_unicode_space(line[last - 1])) --last;
    std::string field;
    for (size_t k = first; k < last; ++k) core::append_utf8(field, line[k]);
    fields.push_back(std::move(field));
  }
  return fields;
}

}  // namespace datatools
