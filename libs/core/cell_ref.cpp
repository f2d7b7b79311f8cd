#include "core/cell_ref.h"

#include <algorithm>
#include <cstring>

#include "core/text_space.h"

namespace core {

// ---- Text forms ----------------------------------------------------------------

size_t write_column_letters(uint32_t col, char* buf) {
  char tmp[8];
  size_t n = 0;
  uint64_t v = uint64_t(col) + 1;
  do {
    tmp[n++] = char('A' + (v - 1) % 26);
    v = (v - 1) / 26;
  } while (v != 0);
  for (size_t i = 0; i < n; ++i) buf[i] = tmp[n - 1 - i];
  return n;
}

static size_t write_decimal(uint64_t v, char* buf) {
  char tmp[20];
  size_t n = 0;
  do {
    tmp[n++] = char('0' + v % 10);
    v /= 10;
  } while (v != 0);
  for (size_t i = 0; i < n; ++i) buf[i] = tmp[n - 1 - i];
  return n;
}

size_t write_cell_ref(CellRef cell, char* buf) {
  size_t n = write_column_letters(cell.col, buf);
  return n + write_decimal(uint64_t(cell.row) + 1, buf + n);
}

size_t write_range_ref(const RangeRef& range, char* buf) {
  bool cols = range.is_whole_columns(), rows = range.is_whole_rows();
  size_t n;
  if (cols && !rows) {
    n = write_column_letters(range.start.col, buf);
    buf[n++] = ':';
    return n + write_column_letters(range.end.col, buf + n);
  }
  if (rows && !cols) {
    n = write_decimal(uint64_t(range.start.row) + 1, buf);
    buf[n++] = ':';
    return n + write_decimal(uint64_t(range.end.row) + 1, buf + n);
  }
  n = write_cell_ref(range.start, buf);
  if (range.start == range.end) return n;
  buf[n++] = ':';
  return n + write_cell_ref(range.end, buf + n);
}

std::string column_letters(uint32_t col) {
  char buf[kRefTextMax];
  return std::string(buf, write_column_letters(col, buf));
}

std::string cell_ref_text(CellRef cell) {
  char buf[kRefTextMax];
  return std::string(buf, write_cell_ref(cell, buf));
}

std::string range_ref_text(const RangeRef& range) {
  char buf[kRefTextMax];
  return std::string(buf, write_range_ref(range, buf));
}

// ---- Parsers ---------------------------------------------------------------------

static bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
static bool is_digit(char c) { return c >= '0' && c <= '9'; }
static uint32_t letter_value(char c) { return uint32_t((c & ~0x20) - 'A' + 1); }

std::optional<uint32_t> parse_column_letters(std::string_view letters) {
  if (letters.empty() || letters.size() > 3) return std::nullopt;
  uint32_t n = 0;
  for (char c : letters) {
    if (!is_letter(c)) return std::nullopt;
    n = n * 26 + letter_value(c);
  }
  if (n > kMaxCols) return std::nullopt;
  return n;
}

std::optional<CellRefPrefix> parse_cell_ref_prefix(std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  CellRefPrefix out{};
  if (p < end && *p == '$') out.col_abs = true, ++p;
  uint32_t col = 0;
  int letters = 0;
  for (; p < end && is_letter(*p); ++p) {
    if (++letters > 3) return std::nullopt;
    col = col * 26 + letter_value(*p);
  }
  if (letters == 0 || col > kMaxCols) return std::nullopt;
  if (p < end && *p == '$') out.row_abs = true, ++p;
  uint32_t row = 0;
  int digits = 0;
  for (; p < end && is_digit(*p); ++p) {
    if (++digits > 7) return std::nullopt;
    row = row * 10 + uint32_t(*p - '0');
  }
  if (digits == 0 || row == 0 || row > kMaxRows) return std::nullopt;
  out.col = col - 1;
  out.row = row - 1;
  out.rest = std::string_view(p, size_t(end - p));
  return out;
}

std::optional<CellRef> parse_cell_ref(std::string_view text) {
  auto prefix = parse_cell_ref_prefix(text);
  if (!prefix || !prefix->rest.empty()) return std::nullopt;
  return CellRef{prefix->row, prefix->col};
}

static std::string_view skip_dollars(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == '$') ++i;
  return s.substr(i);
}

// A row number of a whole-row range: an optional "+", then digits without
// overflowing 32 bits, between 1 and the last row number.
static std::optional<uint32_t> parse_row_number(std::string_view s) {
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  uint64_t n = 0;
  for (char c : s) {
    if (!is_digit(c)) return std::nullopt;
    n = n * 10 + uint64_t(c - '0');
    if (n > UINT32_MAX) return std::nullopt;
  }
  if (n == 0 || n > kMaxRows) return std::nullopt;
  return uint32_t(n);
}

std::optional<RangeRef> parse_range_ref(std::string_view text) {
  text = trim_white_space(text);
  size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    auto cell = parse_cell_ref(text);
    if (!cell) return std::nullopt;
    return RangeRef{*cell, *cell};
  }
  std::string_view left = text.substr(0, colon), right = text.substr(colon + 1);
  auto a = parse_cell_ref(left);
  auto b = a ? parse_cell_ref(right) : std::nullopt;
  if (a && b) return range_from_corners(a->row, a->col, b->row, b->col);
  auto ca = parse_column_letters(skip_dollars(left));
  auto cb = ca ? parse_column_letters(skip_dollars(right)) : std::nullopt;
  if (ca && cb) return range_of_columns(*ca - 1, *cb - 1);
  auto ra = parse_row_number(skip_dollars(left));
  auto rb = ra ? parse_row_number(skip_dollars(right)) : std::nullopt;
  if (ra && rb) return range_of_rows(*ra - 1, *rb - 1);
  return std::nullopt;
}

// ---- Geometry --------------------------------------------------------------------

// Coordinates are below 2^32, so a delta beyond +-2^33 lands outside the sheet
// whatever it is; clamping it first keeps the addition from overflowing.
static int64_t shifted(uint32_t v, int64_t delta) {
  constexpr int64_t kLimit = int64_t(1) << 33;
  return int64_t(v) + std::clamp(delta, -kLimit, kLimit);
}

std::optional<CellRef> cell_ref_offset(CellRef cell, int64_t row_delta, int64_t col_delta) {
  int64_t r = shifted(cell.row, row_delta), c = shifted(cell.col, col_delta);
  if (r < 0 || r > int64_t(kLastRow) || c < 0 || c > int64_t(kLastCol)) return std::nullopt;
  return CellRef{uint32_t(r), uint32_t(c)};
}

CellRef cell_ref_offset_clamped(CellRef cell, int64_t row_delta, int64_t col_delta) {
  int64_t r = std::clamp<int64_t>(shifted(cell.row, row_delta), 0, kLastRow);
  int64_t c = std::clamp<int64_t>(shifted(cell.col, col_delta), 0, kLastCol);
  return CellRef{uint32_t(r), uint32_t(c)};
}

RangeRef range_from_corners(uint32_t row1, uint32_t col1, uint32_t row2, uint32_t col2) {
  return RangeRef{CellRef{std::min(row1, row2), std::min(col1, col2)},
                  CellRef{std::max(row1, row2), std::max(col1, col2)}};
}

RangeRef range_of_columns(uint32_t a, uint32_t b) { return range_from_corners(0, a, kLastRow, b); }

RangeRef range_of_rows(uint32_t a, uint32_t b) { return range_from_corners(a, 0, b, kLastCol); }

RangeRef range_full_sheet() { return RangeRef{CellRef{0, 0}, CellRef{kLastRow, kLastCol}}; }

std::optional<RangeRef> range_intersection(const RangeRef& a, const RangeRef& b) {
  uint32_t r1 = std::max(a.start.row, b.start.row), r2 = std::min(a.end.row, b.end.row);
  uint32_t c1 = std::max(a.start.col, b.start.col), c2 = std::min(a.end.col, b.end.col);
  if (r1 > r2 || c1 > c2) return std::nullopt;
  return RangeRef{CellRef{r1, c1}, CellRef{r2, c2}};
}

RangeRef range_bounding(const RangeRef& a, const RangeRef& b) {
  return RangeRef{CellRef{std::min(a.start.row, b.start.row), std::min(a.start.col, b.start.col)},
                  CellRef{std::max(a.end.row, b.end.row), std::max(a.end.col, b.end.col)}};
}

std::string absolute_cell_ref_text(uint32_t row, uint32_t col) {
  std::string text = "$";
  text += column_letters(col);
  text += '$';
  text += std::to_string(uint64_t(row) + 1);
  return text;
}

}  // namespace core
