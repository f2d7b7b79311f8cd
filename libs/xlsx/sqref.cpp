/*
 * Scans the text once, code point by code point, cutting a piece at each space and handing it to
 * the range parser.
 */
#include "xlsx/sqref.h"

#include "core/unicode_text.h"

namespace xlsx {

std::vector<core::RangeRef> parse_sqref(std::string_view text) {
  std::vector<core::RangeRef> ranges;
  size_t pos = 0;
  size_t piece_start = 0;
  auto take_piece = [&](size_t end) {
    // Leading or repeated spaces give an empty piece, which is skipped.
    if (end > piece_start) {
      if (auto range = core::parse_range_ref(text.substr(piece_start, end - piece_start)))
        ranges.push_back(*range);
    }
  };
  while (pos < text.size()) {
    size_t here = pos;
    char32_t c = core::utf8_next(text, pos);
    if (core::is_unicode_space(c)) {
      take_piece(here);
      piece_start = pos;
    }
  }
  // No space follows the last piece, so the loop has not taken it.
  take_piece(text.size());
  return ranges;
}

}  // namespace xlsx
