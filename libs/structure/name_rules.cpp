/*
 * Checks whether a text can serve as a defined name, builds names from labels and absolute
 * reference texts from ranges, and looks names up in a workbook. Validity rests on the characters
 * and on the text not reading as a cell address in A1 or R1C1 style. collect_label_names repairs a
 * label against these same rules, and split_new_and_existing_names sorts candidates by a
 * case-insensitive, workbook-level lookup.
 */
#include "structure/name_rules.h"

#include <unicode/uchar.h>

#include "core/ascii.h"
#include "formula/char_class.h"
#include "formula/identifier_text.h"

namespace structure {
namespace {

bool is_ascii_letter(char32_t cp) { return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z'); }
bool is_ascii_digit(char32_t cp) { return cp >= '0' && cp <= '9'; }

bool can_start_name(char32_t cp) {
  // Digits, '.' and '?' are missing here on purpose: they may continue a name but not start it.
  if (cp < 0x80) return is_ascii_letter(cp) || cp == '_' || cp == '\\';
  return u_isUAlphabetic(UChar32(cp));
}

bool can_continue_name(char32_t cp) {
  if (cp < 0x80)
    return is_ascii_letter(cp) || is_ascii_digit(cp) || cp == '.' || cp == '?' || cp == '\\' || cp == '_';
  // The decoder's replacement character U+FFFD is refused explicitly.
  return cp != 0xFFFD && formula::is_unicode_alphanumeric(cp);
}

// The whole text reads as one A1 cell address inside the sheet.
bool reads_as_a1_cell(std::string_view text) {
  // A leftover means the text is more than an address: AB12 is refused, AB12_rate is not.
  const std::optional<core::CellRefPrefix> cell = core::parse_cell_ref_prefix(text);
  return cell && cell->rest.empty();
}

// R, C, R12, C7, RC, R1C1: an optional "R" with digits, then an optional "C"
// with digits, leaving nothing over.
bool reads_as_r1c1_cell(std::string_view text) {
  // "rc5" is used up entirely and so refused, while "R2_D2" stops at the underscore and passes.
  // Empty text would count as a cell too; is_valid_defined_name turns it away earlier.
  size_t i = 0;
  auto skip_digits = [&] {
    while (i < text.size() && is_ascii_digit(static_cast<unsigned char>(text[i]))) ++i;
  };
  if (i < text.size() && core::ascii_lower(text[i]) == 'r') {
    ++i;
    skip_digits();
  }
  if (i < text.size() && core::ascii_lower(text[i]) == 'c') {
    ++i;
    skip_digits();
  }
  return i == text.size();
}

}  // namespace

bool is_valid_defined_name(std::string_view text) {
  // The limit counts bytes, so a name in a non-Latin script reaches it with fewer characters.
  if (text.empty() || text.size() > kMaxNameBytes) return false;
  // Must precede decoding: the loop below steps by the decoded length and relies on well-formed
  // UTF-8.
  if (formula::first_invalid_utf8(text)) return false;
  const formula::DecodedChar first = formula::decode_utf8(text, 0);
  if (!can_start_name(first.cp)) return false;
  for (size_t i = first.len; i < text.size();) {
    const formula::DecodedChar c = formula::decode_utf8(text, i);
    if (!can_continue_name(c.cp)) return false;
    i += c.len;
  }
  return !reads_as_a1_cell(text) && !reads_as_r1c1_cell(text);
}

std::string absolute_cell_text(uint32_t row, uint32_t col) { return core::absolute_cell_ref_text(row, col); }

std::string sheet_absolute_range_text(std::string_view sheet, const core::RangeRef& range) {
  // The sheet text goes in as given, so quotes it needs must already be there. Rows 0 to 4 of
  // columns 0 and 1 on Sheet1 give Sheet1!$A$1:$B$5.
  std::string out(sheet);
  out += '!';
  out += absolute_cell_text(range.start.row, range.start.col);
  out += ':';
  out += absolute_cell_text(range.end.row, range.end.col);
  return out;
}

std::string collect_label_names(std::string_view label) {
  std::string name = formula::sanitize_identifier_chars(formula::trim_unicode_space(label));
  // The underscore rescues texts that fail by their start or by reading as an address: "Q1"
  // becomes "_Q1". What still fails, such as a label that is too long, yields an empty string.
  if (!name.empty() && !is_valid_defined_name(name)) name.insert(name.begin(), '_');
  return is_valid_defined_name(name) ? name : std::string();
}

bool same_name(std::string_view a, std::string_view b) { return core::ascii_iequals(a, b); }

SplitCandidates split_new_and_existing_names(std::vector<NameCandidate> candidates, bool replace,
                                             const model::Workbook& wb) {
  SplitCandidates out;
  // When replacing, every candidate counts as fresh, even if its name is already defined.
  if (replace) {
    out.fresh = std::move(candidates);
    return out;
  }
  for (NameCandidate& candidate : candidates) {
    // Looked up before the move below, which takes the candidate's name away. Only workbook-level
    // names count; the same name on a sheet does not.
    const bool exists = find_name_in_scope(wb, candidate.name, std::nullopt) != nullptr;
    (exists ? out.existing : out.fresh).push_back(std::move(candidate));
  }
  return out;
}

const model::DefinedName* find_name_in_scope(const model::Workbook& wb, std::string_view name,
                                             std::optional<size_t> scope) {
  for (const model::DefinedName& entry : *wb.names) {
    // The scope must match exactly, with no fallback from a sheet to the workbook.
    if (entry.scope == scope && same_name(entry.name, name)) return &entry;
  }
  return nullptr;
}

}  // namespace structure
