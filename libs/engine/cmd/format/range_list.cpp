/*
 * Turns comma-separated range text into zero-based line spans, keeping from each piece only the
 * rows or the columns the caller's axis asks for.
 */
#include "engine/cmd/format/range_list.h"

#include <string>

#include "core/cell_ref.h"
#include "engine/params.h"

namespace engine {

// The other axis is dropped: "B7" gives {6, 6} for rows and {1, 1} for columns.
Outcome<LineSpan> parse_range_list_item(std::string_view piece, RangeAxis axis, std::string_view key) {
  const std::optional<core::RangeRef> range = core::parse_range_ref(piece);
  if (!range) return invalid_params_error_owned(key, "not a range: " + std::string(piece));
  if (axis == RangeAxis::Rows) return LineSpan{range->start.row, range->end.row};
  return LineSpan{range->start.col, range->end.col};
}

Outcome<std::vector<LineSpan>> parse_range_list(std::string_view text, RangeAxis axis, std::string_view key) {
  std::vector<LineSpan> spans;
  size_t start = 0;
  // There is one more piece than there are commas, so empty text or a trailing comma still hands
  // an empty piece to the parser.
  while (true) {
    const size_t comma = text.find(',', start);
    const std::string_view piece =
        text.substr(start, comma == std::string_view::npos ? comma : comma - start);
    Outcome<LineSpan> span = parse_range_list_item(piece, axis, key);
    if (!span) return std::move(span).error();
    spans.push_back(span.value());
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return spans;
}

}  // namespace engine
