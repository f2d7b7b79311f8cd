/*
 * Turns cells into the text shown in the grid, the editor and the clipboard, and computes the
 * figures for a selection. Display text flows from the effective style through a compiled format
 * to format_value; cell_view_text puts the formula in its place when the sheet asks for that, and
 * range_text_tsv joins those texts. Editor text takes its own path, accepting a date form only
 * after parsing it back to the same value. The statistics read stored cells and spilled values
 * directly, without formatting them.
 */
#include "numfmt/cell_display.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "core/date_serial.h"
#include "core/typed_input.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "numfmt/format_cache.h"
#include "numfmt/formula_display.h"
#include "numfmt/utf8.h"

namespace numfmt {

namespace {

// A range is cut only above this count, and the cut size of 2000 by 1000 is exactly this many
// cells.
constexpr uint64_t kMaxTextCells = 2'000'000;
constexpr uint32_t kTextRows = 2000;
constexpr uint32_t kTextCols = 1000;
constexpr uint64_t kCancelEvery = 4096;

bool is_1904(const model::Workbook& wb) { return wb.date_system == core::DateSystem::D1904; }

// A row without an entry in the line map is visible.
bool row_hidden(const model::Sheet& sheet, uint32_t row) {
  const model::LineInfo* info = sheet.rows->find(row);
  return info != nullptr && info->hidden;
}

// A byte of the form 10xxxxxx continues a UTF-8 character, so positions 1 and 2 inside a
// three-byte "€" are refused, as is any position past the end.
bool is_boundary(std::string_view s, size_t pos) {
  return pos == s.size() || (pos < s.size() && (static_cast<unsigned char>(s[pos]) & 0xC0) != 0x80);
}

// Both ends are inclusive: A1:B2 and B2:C3 meet in the single cell B2.
std::optional<core::RangeRef> intersect(const core::RangeRef& a, const core::RangeRef& b) {
  core::RangeRef r{{std::max(a.start.row, b.start.row), std::max(a.start.col, b.start.col)},
                   {std::min(a.end.row, b.end.row), std::min(a.end.col, b.end.col)}};
  if (r.start.row > r.end.row || r.start.col > r.end.col) return std::nullopt;
  return r;
}

// The width counts digits without the sign, so -5 at width 2 becomes "-05".
void append_padded(std::string& out, int64_t v, int width) {
  std::string digits = std::to_string(v < 0 ? -v : v);
  if (v < 0) out.push_back('-');
  for (int i = static_cast<int>(digits.size()); i < width; ++i) out.push_back('0');
  out += digits;
}

// Values are day serials, so the tolerance of 1e-9 is about 0.09 milliseconds: it absorbs rounding
// yet tells neighbouring seconds apart.
bool reads_back(std::string_view text, double value, bool date1904, const core::NumberLocale& locale) {
  core::ParsedInput p = core::parse_input(text, date1904, locale);
  return p.value.is_number() && std::fabs(p.value.as_number() - value) < 1e-9;
}

}  // namespace

const model::Style& effective_style(const model::Workbook& wb, const model::Sheet& sheet, uint32_t row,
                                    uint32_t col) {
  return model::style_at(*wb.styles, model::cell_style_index(sheet, row, col));
}

std::string cell_text(const model::Workbook& wb, const model::Sheet& sheet, uint32_t row, uint32_t col) {
  const model::Style& style = effective_style(wb, sheet, row, col);
  const core::Value* v = model::value_ref_at(sheet, row, col);
  static const core::Value empty;
  return value_display_text(wb, v ? *v : empty, style);
}

std::string value_display_text(const model::Workbook& wb, const core::Value& value,
                               const model::Style& style) {
  // The temporary shared format lives until the end of the full expression, which covers the whole
  // formatting call.
  return format_display_text(value, *compiled_format(style.num_fmt.view()), is_1904(wb));
}

std::string format_display_text(const core::Value& value, const CompiledFormat& format, bool date1904) {
  FormattedValue out = format_value(value, format, date1904);
  // The fill position is a byte offset, and inserting inside a multi-byte character would break
  // the UTF-8. With text "$12" and position 1 the result is "$ 12".
  if (out.fill_char && is_boundary(out.text, out.fill_position)) out.text.insert(out.fill_position, 1, ' ');
  return std::move(out.text);
}

bool formula_hidden(const model::Workbook& wb, const model::Sheet& sheet, uint32_t row, uint32_t col) {
  if (!sheet.protection) return false;
  core::CellRef at{row, col};
  model::CellView c = model::cell(sheet, row, col);
  if (!(c && c.has_formula())) {
    bool found = false;
    // A spilled cell stores no formula, so the anchor whose area covers it is looked up, and the
    // anchor's style then decides, not the style of the cell asked about.
    for (const auto& [anchor, area] : *sheet.spill_anchors) {
      if (area.contains(at)) {
        at = anchor;
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return effective_style(wb, sheet, at.row, at.col).protection.hidden;
}

std::string cell_view_text(const model::Workbook& wb, const model::Sheet& sheet, uint32_t row, uint32_t col) {
  if (sheet.show_formulas) {
    model::CellView c = model::cell(sheet, row, col);
    if (c && c.has_formula() && !formula_hidden(wb, sheet, row, col)) return "=" + c.formula()->text();
  }
  return cell_text(wb, sheet, row, col);
}

// Replaces every dot without parsing, so it suits the text of a number only. The separator may
// take several bytes in UTF-8.
std::string localize_decimal_point(std::string_view text) {
  const char32_t sep = core::current_locale().decimal_separator;
  if (sep == U'.') return std::string(text);
  const utf8::Char enc = utf8::Char::of(sep);
  std::string out;
  out.reserve(text.size() + 4);
  for (char c : text) {
    if (c == '.') {
      out.append(enc.view());
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Formulas and absent cells keep the input text, and texts go through text_as_entry. Numbers under
// a date format try the displayed text, then a fixed year-first form, and fall back to the plain
// number when neither parses back to the value.
std::string cell_edit_text(const model::Workbook& wb, const model::Sheet& sheet, uint32_t row, uint32_t col) {
  const core::NumberLocale locale = core::current_locale();
  const std::string base = model::cell_input_text_at(sheet, row, col);
  model::CellView c = model::cell(sheet, row, col);
  if (!c || c.has_formula()) return base;
  if (c.value().is_text()) return text_as_entry(base, wb, sheet, row, col, locale);
  if (!c.value().is_number()) return base;
  const double value = c.value().as_number();
  const bool d1904 = is_1904(wb);
  SharedFormat f = compiled_format(model::style_at(*wb.styles, c.style()).num_fmt.view());
  if (!has_date_section(*f)) return localize_decimal_point(base);

  const std::string shown = format_value(c.value(), *f, d1904).text;
  // Displayed text can lose part of the value: 45000.5 under "h:mm" shows 12:00, which reads back
  // as 0.5 and is rejected.
  if (reads_back(shown, value, d1904, locale)) return shown;

  std::optional<core::DateTimeParts> parts = core::serial_to_datetime(d1904, value);
  if (!parts) return base;
  std::string fixed;
  auto date_form = [&] {
    append_padded(fixed, parts->year, 4);
    fixed.push_back('-');
    append_padded(fixed, parts->month, 2);
    fixed.push_back('-');
    append_padded(fixed, parts->day, 2);
  };
  auto time_form = [&] {
    append_padded(fixed, parts->hour, 2);
    fixed.push_back(':');
    append_padded(fixed, parts->minute, 2);
    fixed.push_back(':');
    append_padded(fixed, parts->second, 2);
  };
  // In the 1900 system 0.75 gives 18:00:00, 45000 gives 2023-03-15 and 45000.25 gives 2023-03-15
  // 06:00:00.
  if (value < 1) {
    time_form();
  } else if (value == std::floor(value)) {
    date_form();
  } else {
    date_form();
    fixed.push_back(' ');
    time_form();
  }
  // The fixed form has whole seconds only. A value with half a second is off by about 6e-6 days,
  // fails this test and is offered as a number.
  if (reads_back(fixed, value, d1904, locale)) return fixed;
  return localize_decimal_point(base);
}

// The end is derived from the start alone, so the result can reach past the end of r;
// range_text_tsv therefore takes the minimum with the original end.
core::RangeRef clamp_range_for_text(const core::RangeRef& r) {
  core::RangeRef out = r;
  out.end.row = std::min<uint32_t>(r.start.row + (kTextRows - 1), core::kLastRow);
  out.end.col = std::min<uint32_t>(r.start.col + (kTextCols - 1), core::kLastCol);
  return out;
}

std::string range_text_tsv(const model::Workbook& wb, size_t sheet_index, const core::RangeRef& range) {
  const model::Sheet* sheet = model::sheet_at(wb, sheet_index);
  if (sheet == nullptr) return std::string();
  core::RangeRef r = range;
  if (r.rows() * r.cols() > kMaxTextCells) {
    // The first rows and columns of the range itself: a tall narrow range
    // must not bring in columns it does not hold.
    r = clamp_range_for_text(r);
    r.end.row = std::min(r.end.row, range.end.row);
    r.end.col = std::min(r.end.col, range.end.col);
  }
  std::string out;
  for (uint32_t row = r.start.row;; ++row) {
    if (!row_hidden(*sheet, row)) {
      for (uint32_t col = r.start.col;; ++col) {
        if (col != r.start.col) out.push_back('\t');
        const std::string text = cell_view_text(wb, *sheet, row, col);
        // A tab, line feed or quote would be taken for structure when pasted, so such a text is
        // wrapped in quotes and its quotes doubled: a"b becomes "a""b".
        if (text.find_first_of("\t\n\"") == std::string::npos) {
          out += text;
        } else {
          out.push_back('"');
          for (char ch : text) {
            if (ch == '"') out.push_back('"');
            out.push_back(ch);
          }
          out.push_back('"');
        }
        if (col == r.end.col) break;
      }
      out.push_back('\n');
    }
    // Tested outside the hidden-row check, so a hidden last row still ends the loop. The range
    // must start at or before its end.
    if (row == r.end.row) break;
  }
  return out;
}

std::optional<SelectionStats> range_stats(const model::Sheet& sheet,
                                          const std::vector<core::RangeRef>& ranges,
                                          const std::atomic<bool>* cancel) {
  std::vector<core::RangeRef> parts;
  // Cutting each range to the used area keeps a whole-column selection from costing more than the
  // data it covers.
  if (std::optional<core::RangeRef> used = model::used_range(sheet)) {
    for (const core::RangeRef& r : ranges) {
      if (auto cut = intersect(r, *used)) parts.push_back(*cut);
    }
  }
  // Positions are remembered only if two parts overlap; otherwise no position can come up twice
  // and the set stays empty.
  bool overlapping = false;
  for (size_t i = 0; i < parts.size() && !overlapping; ++i) {
    for (size_t j = i + 1; j < parts.size(); ++j) {
      if (intersect(parts[i], parts[j])) {
        overlapping = true;
        break;
      }
    }
  }
  std::unordered_set<uint64_t> seen;
  SelectionStats st;
  // Starting from the infinities makes the first ordinary number both minimum and maximum.
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();
  uint64_t visits = 0;
  bool cancelled = false;
  auto visit = [&](uint32_t row, uint32_t col, const core::Value& v) {
    if (++visits % kCancelEvery == 0 && cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
      // The visitor cannot leave the loops that call it, so it records the request, and the test
      // after each part returns none.
      cancelled = true;
    }
    // Row in the upper 32 bits and column in the lower give each position its own key.
    if (overlapping && !seen.insert((uint64_t(row) << 32) | col).second) return;
    if (row_hidden(sheet, row) || v.is_empty()) return;
    ++st.count;
    if (!v.is_number()) return;
    const double x = v.as_number();
    if (!st.first_number) st.first_number = core::CellRef{row, col};
    ++st.numeric;
    st.sum += x;
    if (x < lo) lo = x;
    if (x > hi) hi = x;
  };
  for (const core::RangeRef& r : parts) {
    for (model::CellCursor cur(sheet.cells, r); !cur.done(); cur.advance())
      visit(cur.row(), cur.col(), cur.value());
    const model::SpilledValues& spilled = *sheet.spilled_values;
    // Spilled values are kept apart from the stored cells and need their own walk. The map is
    // ordered by row, then column, so for B2:C5 the walk also passes D2 and A3, which the contains
    // test drops.
    for (auto it = spilled.lower_bound(r.start); it != spilled.end() && it->first.row <= r.end.row; ++it) {
      if (r.contains(it->first)) visit(it->first.row, it->first.col, it->second);
    }
    if (cancelled) return std::nullopt;
  }
  // Without numbers the infinities must not leak out: min and max keep their zeros and average
  // stays unset.
  if (st.numeric > 0) {
    st.min = lo;
    st.max = hi;
    st.average = st.sum / static_cast<double>(st.numeric);
  }
  return st;
}

uint64_t selection_cell_estimate(const model::Sheet& sheet, const std::vector<core::RangeRef>& ranges) {
  std::optional<core::RangeRef> used = model::used_range(sheet);
  if (!used) return 0;
  uint64_t total = 0;
  for (const core::RangeRef& r : ranges) {
    if (auto cut = intersect(r, *used)) total += cut->rows() * cut->cols();
  }
  // Overlapping ranges add up twice in total, but the sum is capped by what the sheet holds: 100
  // selected positions with 7 stored cells and 2 spilled values give 9.
  return std::min<uint64_t>(total, sheet.cells.len() + sheet.spilled_values->size());
}

nlohmann::json selection_stats_json(const SelectionStats& st) {
  // JSON has no infinity or NaN, so a sum that overflowed is written as null.
  auto number = [](double x) { return std::isfinite(x) ? nlohmann::json(x) : nlohmann::json(nullptr); };
  nlohmann::json j = nlohmann::json::object();
  j["count"] = st.count;
  j["numeric"] = st.numeric;
  j["sum"] = number(st.sum);
  j["min"] = number(st.min);
  j["max"] = number(st.max);
  j["average"] = st.average ? number(*st.average) : nlohmann::json(nullptr);
  return j;
}

}  // namespace numfmt
