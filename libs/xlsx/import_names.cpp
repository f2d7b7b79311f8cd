/*
 * Turns sheet names and the texts of print names into values the model can hold. Sheet names are
 * stripped of forbidden characters, cut to length and made distinct against a SheetNameIndex,
 * which compares them without regard to ASCII case. import_sheet_name does not enter its result in
 * that index, so the caller has to add it before asking for the next name. Print texts are cut at
 * commas, freed of sheet prefix and "$", and parsed.
 */
#include "xlsx/import_names.h"

#include <charconv>

#include "core/ascii.h"
#include "core/text_space.h"

namespace xlsx {

namespace {

bool is_forbidden_in_sheet_name(char c) {
  switch (c) {
    case '*':
    case '/':
    case ':':
    case '?':
    case '[':
    case '\\':
    case ']':
      return true;
    default:
      return false;
  }
}

// False just for UTF-8 continuation bytes, so counting the bytes that pass counts code points.
bool is_utf8_lead(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// The part after the last "!", without any "$".
std::string strip_sheet_and_dollars(std::string_view part) {
  part = core::trim_white_space(part);
  // The last "!" counts because a quoted sheet name may hold one itself: "'A!B'!$1:$3" gives
  // "1:3".
  if (size_t bang = part.rfind('!'); bang != std::string_view::npos) part.remove_prefix(bang + 1);
  std::string out;
  out.reserve(part.size());
  for (char c : part)
    if (c != '$') out.push_back(c);
  return out;
}

// One-based. Zero is refused, so callers can subtract 1 without wrapping, and a number too big for
// 64 bits fails in from_chars.
std::optional<uint32_t> row_number(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  for (char c : text)
    if (!core::is_ascii_digit(c)) return std::nullopt;
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < 1 || value > core::kMaxRows) return std::nullopt;
  return uint32_t(value);
}

// One-based, in base 26 with A as 1: "AB" gives 1 * 26 + 2 = 28. The three-letter cap keeps the
// sum far from overflow.
std::optional<uint32_t> column_number(std::string_view text) {
  if (text.empty() || text.size() > 3) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    if (!core::is_ascii_alpha(c)) return std::nullopt;
    value = value * 26 + uint32_t(core::ascii_upper(c) - 'A' + 1);
  }
  if (value > core::kMaxCols) return std::nullopt;
  return value;
}

}  // namespace

std::string_view leading_chars(std::string_view text, size_t count) {
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (is_utf8_lead(text[i])) {
      if (seen == count) return text.substr(0, i);
      ++seen;
    }
  }
  return text;
}

SheetNameIndex::SheetNameIndex(const model::Workbook& wb) {
  lowered_.reserve(wb.sheets.size());
  for (const model::SheetSlot& s : wb.sheets) add(s->name);
}

bool SheetNameIndex::contains(std::string_view name) const { return lowered_.contains(core::ascii_to_lower(name)); }

void SheetNameIndex::add(std::string_view name) { lowered_.insert(core::ascii_to_lower(name)); }

// The counter stays on the number returned, so a repeated call gives the same name until that name
// is added.
std::string SheetNameIndex::unused_default_name() {
  for (;; ++first_unknown_default_) {
    std::string name = "Sheet" + std::to_string(first_unknown_default_);
    if (!contains(name)) return name;
  }
}

std::string import_sheet_name(SheetNameIndex& taken, std::string_view written, size_t position) {
  std::string cleaned;
  cleaned.reserve(written.size());
  size_t chars = 0;
  for (size_t i = 0; i < written.size(); ++i) {
    char c = written[i];
    if (is_forbidden_in_sheet_name(c)) continue;
    if (is_utf8_lead(c)) {
      // Stops only at a lead byte, so the last character kept still gets its continuation bytes.
      if (chars == kMaxSheetNameChars) break;
      ++chars;
    }
    cleaned.push_back(c);
  }
  if (core::trim_white_space(cleaned).empty()) cleaned = "Sheet" + std::to_string(position + 1);
  if (!taken.contains(cleaned)) return cleaned;
  // 25 characters plus a suffix such as " (999)" make 31.
  const std::string_view stem = leading_chars(cleaned, 25);
  // The reference updates the stored counter, so the next clash on this stem resumes there instead
  // of retrying from 2.
  size_t& k = taken.first_unknown_suffix_.try_emplace(core::ascii_to_lower(stem), 2).first->second;
  for (;; ++k) {
    std::string candidate = std::string(stem) + " (" + std::to_string(k) + ")";
    if (!taken.contains(candidate)) return candidate;
  }
}

std::optional<core::RangeRef> print_area_from_name_text(std::string_view text) {
  std::string_view first = text.substr(0, std::min(text.find(','), text.size()));
  std::string area = strip_sheet_and_dollars(first);
  if (area.empty()) return std::nullopt;
  return core::parse_range_ref(area);
}

// "S!$A:$B,S!$1:$3" gives columns 0 to 1 and rows 0 to 2, in either order. A later piece of the
// same kind replaces the earlier one, and a piece that fits neither is passed over.
PrintTitles print_titles_from_name_text(std::string_view text) {
  PrintTitles titles;
  while (true) {
    size_t comma = text.find(',');
    std::string part = strip_sheet_and_dollars(text.substr(0, std::min(comma, text.size())));
    if (size_t colon = part.find(':'); colon != std::string::npos) {
      std::string_view a = std::string_view(part).substr(0, colon);
      std::string_view b = std::string_view(part).substr(colon + 1);
      auto r1 = row_number(a), r2 = row_number(b);
      if (r1 && r2 && *r1 <= *r2) {
        titles.rows = LineSpan{*r1 - 1, *r2 - 1};
      } else if (auto c1 = column_number(a), c2 = column_number(b); c1 && c2 && *c1 <= *c2) {
        titles.cols = LineSpan{*c1 - 1, *c2 - 1};
      }
    }
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return titles;
}

}  // namespace xlsx
