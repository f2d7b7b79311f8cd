/*
 * Writes sheet-qualified reference texts and takes them apart again. Both writers get the sheet
 * part from sheet_name_for_reference, which quotes it and doubles inner apostrophes where needed;
 * split_sheet_reference undoes that, and reference_matches_sheet_range compares the two halves it
 * returns.
 */
#include "pivot/reference_texts.h"

#include "core/ascii.h"
#include "core/text_space.h"
#include "core/unicode_text.h"
#include "formula/char_class.h"
#include "formula/printer.h"

namespace pivot {
namespace {

// R1C1, RC, R5C: a reference in the other notation.
bool looks_like_r1c1(std::string_view name) {
  // The digits after R and C are both optional and either case is taken, so RC, r5c and R1C1
  // match; R5 fails for want of a C, and R1C1x because text is left over.
  size_t i = 0;
  auto digits = [&] {
    while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
  };
  if (i >= name.size() || (name[i] != 'R' && name[i] != 'r')) return false;
  ++i;
  digits();
  if (i >= name.size() || (name[i] != 'C' && name[i] != 'c')) return false;
  ++i;
  digits();
  return i == name.size();
}

}  // namespace

std::string sheet_name_for_reference(std::string_view sheet) {
  bool bare = !sheet.empty() && !(sheet.front() >= '0' && sheet.front() <= '9');
  for (size_t pos = 0; bare && pos < sheet.size();) {
    const char32_t c = core::utf8_next(sheet, pos);
    bare = c == U'.' || c == U'_' || formula::is_unicode_alphanumeric(c);
  }
  // Names the formula syntax reads as something else (A1, R1C1, TRUE) are
  // quoted too, so the written reference parses back.
  if (bare && !formula::sheet_name_needs_quoting(sheet) && !looks_like_r1c1(sheet)) return std::string(sheet);
  // A name such as Year's is written 'Year''s'; an empty name becomes just the two quotes.
  std::string out = "'";
  for (char c : sheet) {
    out += c;
    if (c == '\'') out += '\'';
  }
  out += '\'';
  return out;
}

std::string qualified_range_text(std::string_view sheet, std::string_view text) {
  std::string out = sheet_name_for_reference(sheet);
  out += '!';
  out += text;
  return out;
}

std::string absolute_qualified_range_text(std::string_view sheet, const core::RangeRef& range) {
  // Rows are stored from 0 and written from 1, so a range over rows 0 to 39 is written with $1 and
  // $40.
  std::string out = sheet_name_for_reference(sheet);
  out += "!$" + core::column_letters(range.start.col) + "$" + std::to_string(range.start.row + 1) + ":$" +
         core::column_letters(range.end.col) + "$" + std::to_string(range.end.row + 1);
  return out;
}

std::optional<std::pair<std::string, std::string>> split_sheet_reference(std::string_view text) {
  std::string_view t = core::trim_white_space(text);
  if (!t.empty() && t.front() == '[') {
    t.remove_prefix(1);
    const size_t close = t.find(']');
    if (close != std::string_view::npos) t.remove_prefix(close + 1);
  }
  // The last "!" is the separator, since a quoted sheet name may hold one itself: 'A!B'!C1 splits
  // into A!B and C1.
  const size_t bang = t.rfind('!');
  if (bang == std::string_view::npos) return std::nullopt;
  std::string_view sheet_part = core::trim_white_space(t.substr(0, bang));
  const std::string_view rest = core::trim_white_space(t.substr(bang + 1));
  std::string sheet;
  if (sheet_part.size() >= 2 && sheet_part.front() == '\'' && sheet_part.back() == '\'') {
    sheet_part = sheet_part.substr(1, sheet_part.size() - 2);
    for (size_t i = 0; i < sheet_part.size(); ++i) {
      sheet += sheet_part[i];
      // Of two apostrophes in a row only the first is kept, so 'Year''s' reads back as Year's.
      if (sheet_part[i] == '\'' && i + 1 < sheet_part.size() && sheet_part[i + 1] == '\'') ++i;
    }
  } else {
    sheet = std::string(sheet_part);
  }
  if (sheet.empty() || rest.empty()) return std::nullopt;
  return std::make_pair(std::move(sheet), std::string(rest));
}

bool reference_matches_sheet_range(std::string_view reference, std::string_view sheet,
                                   std::string_view text) {
  const auto split = split_sheet_reference(reference);
  // The range part is compared as written, so A1:B2 does not match $A$1:$B$2.
  return split && core::ascii_iequals(split->first, sheet) && core::ascii_iequals(split->second, text);
}

}  // namespace pivot
