/*
 * Turns cell values into text, cuts that text into pieces and plans where the pieces go, leaving
 * the sheet itself untouched. plan_text_to_columns reads one source cell per row and hands its
 * text to the fixed-position cutter when positions are set, otherwise to the delimiter cutter.
 * Each row is checked against the sheet's edges before its targets join the plan, so the caller
 * gets a whole plan or a failure.
 */
#include "datatools/text_split.h"

#include <algorithm>

#include "core/unicode_text.h"
#include "datatools/fixed_width.h"
#include "model/sheet_cells.h"

namespace datatools {
namespace {

std::string value_text(const core::Value& v) {
  if (v.is_error()) return std::string(core::error_display_text(v.as_error()));
  auto text = core::coerce_to_text(v);
  return text ? std::move(text).value() : std::string();
}

}  // namespace

std::vector<std::string> split_delimited(std::string_view text, const std::vector<char32_t>& delimiters,
                                         bool treat_consecutive, char32_t qualifier) {
  std::vector<std::string> pieces;
  std::string piece;
  bool quoted = false, after_delimiter = false;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t start = pos;
    const char32_t c = core::utf8_next(text, pos);
    if (c == qualifier) {
      if (!quoted) {
        quoted = true;
        continue;
      }
      // Looks ahead on a copy of the position, so a lone closing qualifier leaves the next
      // character to be read normally; "a""b" gives a"b.
      size_t next = pos;
      if (pos < text.size() && core::utf8_next(text, next) == qualifier) {
        piece.append(text.substr(start, pos - start));
        pos = next;
        after_delimiter = false;
        continue;
      }
      quoted = false;
      continue;
    }
    if (!quoted && std::find(delimiters.begin(), delimiters.end(), c) != delimiters.end()) {
      // With a comma and treat_consecutive, a,,b gives a and b; without it, an empty piece stands
      // between them. The flag starts false, so a leading delimiter still yields an empty first
      // piece.
      if (!(treat_consecutive && after_delimiter)) pieces.push_back(std::move(piece));
      // A moved-from string has unspecified content, so it is cleared before reuse.
      piece.clear();
      after_delimiter = true;
      continue;
    }
    piece.append(text.substr(start, pos - start));
    after_delimiter = false;
  }
  pieces.push_back(std::move(piece));
  return pieces;
}

std::vector<std::string> split_fixed(std::string_view text, const std::vector<size_t>& positions) {
  // Positions count code points, not UTF-8 bytes, so the text is decoded before breaks are
  // compared with its length.
  std::u32string chars;
  size_t pos = 0;
  while (pos < text.size()) chars.push_back(core::utf8_next(text, pos));
  std::vector<size_t> breaks{0};
  for (size_t p : positions)
    if (p < chars.size()) breaks.push_back(p);
  breaks.push_back(chars.size());
  return fixed_width_fields(chars, breaks);
}

core::Result<std::vector<SplitPiece>> plan_text_to_columns(const model::Sheet& sheet,
                                                           const core::RangeRef& source,
                                                           const SplitSettings& settings,
                                                           core::CellRef destination) {
  std::vector<SplitPiece> plan;
  const uint32_t col = source.start.col;
  for (uint64_t i = 0; i < source.rows(); ++i) {
    const uint32_t row = source.start.row + uint32_t(i);
    const core::Value* v = model::value_ref_at(sheet, row, col);
    const std::string text = v ? value_text(*v) : std::string();
    std::vector<std::string> pieces =
        settings.fixed_positions
            ? split_fixed(text, *settings.fixed_positions)
            : split_delimited(text, settings.delimiters, settings.treat_consecutive, settings.qualifier);
    const uint64_t target_row = uint64_t(destination.row) + i;
    // Needs at least one piece, as zero would wrap; the 64-bit sums keep a target near the 32-bit
    // limit from wrapping past the check.
    const uint64_t last_col = uint64_t(destination.col) + pieces.size() - 1;
    if (target_row > core::kLastRow || last_col > core::kLastCol)
      return core::fail("Text to columns would write past the edge of the sheet.");
    for (size_t k = 0; k < pieces.size(); ++k)
      plan.push_back({{uint32_t(target_row), destination.col + uint32_t(k)}, std::move(pieces[k])});
  }
  return plan;
}

}  // namespace datatools
