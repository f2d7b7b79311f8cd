// Text of references inside formulas: cell addresses in A1 and R1C1 form,
// whole rows and columns, and sheet prefixes with their quoting.

#include <algorithm>

#include "core/ascii.h"
#include "core/cell_ref.h"
#include "formula/char_class.h"
#include "formula/printer.h"
#include "formula/reference_writer.h"

namespace formula {

namespace {

using namespace detail;

// Two whole-line ends in R1C1: one component when both read the same and
// the separator is the plain range colon ("R1", "C[-1]").
void append_lines_r1c1(std::string& out, char letter, uint32_t first, bool first_abs, uint32_t last,
                       bool last_abs, uint32_t base, std::string_view separator) {
  // Both ends are written to separate buffers before anything is appended, because the texts
  // themselves are compared. With base 5, two relative ends at index 4 both read "R[-1]" and print
  // once. An absolute and a relative end naming the same row read differently, so both are
  // printed.
  char a[kComponentTextMax], b[kComponentTextMax];
  const size_t na = write_component(letter, first, first_abs, base, a);
  const size_t nb = write_component(letter, last, last_abs, base, b);
  const std::string_view first_text(a, na), last_text(b, nb);
  out += first_text;
  // Any other separator carries meaning of its own, so equal ends are still written out in full
  // around it.
  if (separator == ":" && first_text == last_text) return;
  out += separator;
  out += last_text;
}

bool is_ascii_name_char(unsigned char c) {
  return core::is_ascii_alpha(char(c)) || core::is_ascii_digit(char(c)) || c == '.' || c == '_';
}

// ASCII bytes are judged without decoding; only a byte of 0x80 or above goes through the UTF-8
// decoder, and `pos` then skips the whole character so that its later bytes are not judged on
// their own.
bool has_char_needing_quotes(std::string_view name) {
  size_t pos = 0;
  while (pos < name.size()) {
    const unsigned char byte = static_cast<unsigned char>(name[pos]);
    if (byte < 0x80) {
      if (!is_ascii_name_char(byte)) return true;
      ++pos;
      continue;
    }
    const DecodedChar d = decode_utf8(name, pos);
    if (!is_unicode_alphanumeric(d.cp)) return true;
    pos += d.len;
  }
  return false;
}

// Copies run by run, each run ending with the `c` just found, then adds a second `c`. For "a'b"
// the first run is "a'", the extra quote follows, and the tail "b" is appended after the loop.
void append_doubling(std::string& out, std::string_view text, char c) {
  size_t from = 0;
  for (size_t at = text.find(c); at != std::string_view::npos; at = text.find(c, at + 1)) {
    out.append(text, from, at + 1 - from);
    out += c;
    from = at + 1;
  }
  out.append(text, from);
}

}  // namespace

bool sheet_name_needs_quoting(std::string_view name) {
  // A sheet of another workbook, '[1]Sheet1', as its plain name would be.
  if (name.size() > 2 && name[0] == '[' && core::is_ascii_digit(name[1])) {
    // The digits and brackets are dropped only for this test, so "[12]Data" is judged as "Data".
    // With nothing after the "]", the prefix stays and its bracket forces quotes.
    const size_t close = name.find(']');
    if (close != std::string_view::npos && close + 1 < name.size() &&
        std::all_of(name.begin() + 1, name.begin() + close, [](char c) { return core::is_ascii_digit(c); }))
      name.remove_prefix(close + 1);
  }
  if (name.empty()) return true;
  if (core::is_ascii_digit(name[0])) return true;
  // '.5x!A1' would begin with the number .5.
  if (name[0] == '.' && name.size() > 1 && core::is_ascii_digit(name[1])) return true;
  if (has_char_needing_quotes(name)) return true;
  // Only a name that is a cell address to its last character counts: "AB12" is quoted, while
  // "AB12x" is not on this ground.
  if (auto cell = core::parse_cell_ref_prefix(name); cell && cell->rest.empty()) return true;
  return core::ascii_iequals(name, "TRUE") || core::ascii_iequals(name, "FALSE");
}

// The quotes enclose the whole name, including a leading "[1]" that the test skipped: '[1]My
// Sheet'.
void append_quoted_sheet_name(std::string& out, std::string_view name) {
  if (!sheet_name_needs_quoting(name)) {
    out += name;
    return;
  }
  out += '\'';
  append_doubling(out, name, '\'');
  out += '\'';
}

std::string quote_sheet_name(std::string_view name) {
  std::string out;
  append_quoted_sheet_name(out, name);
  return out;
}

// An absent sheet returns before the final "!", so a local reference gets no prefix at all.
void append_sheet_prefix(std::string& out, const SheetSpec& sheet) {
  switch (sheet.kind) {
    case SheetSpec::Kind::None:
      return;
    case SheetSpec::Kind::Sheet:
      append_quoted_sheet_name(out, sheet.first);
      break;
    case SheetSpec::Kind::Sheets:
      // A 3-D prefix is quoted as one text: 'Jan 1:Mar'!
      if (sheet_name_needs_quoting(sheet.first) || sheet_name_needs_quoting(sheet.last)) {
        // Each name is doubled separately and the colon written between them; quoting the names
        // one by one would give 'Jan 1':Mar instead.
        out += '\'';
        append_doubling(out, sheet.first, '\'');
        out += ':';
        append_doubling(out, sheet.last, '\'');
        out += '\'';
      } else {
        out += sheet.first;
        out += ':';
        out += sheet.last;
      }
      break;
  }
  out += '!';
}

void append_reference_a1(std::string& out, const Reference& ref, std::string_view separator) {
  append_reference_a1(out, ref.sheet, ref.area, separator);
}

void append_reference_a1(std::string& out, const SheetSpec& sheet, const Area& area, std::string_view separator) {
  append_sheet_prefix(out, sheet);
  // The buffer has room for a separator of at most kSeparatorMax characters, a limit callers must
  // keep because write_area_a1 checks it only by assertion.
  char buf[kAreaTextMax];
  out.append(buf, write_area_a1(area, separator, buf));
}

void append_reference_r1c1(std::string& out, const Reference& ref, uint32_t base_row, uint32_t base_col,
                           std::string_view separator) {
  append_reference_r1c1(out, ref.sheet, ref.area, base_row, base_col, separator);
}

void append_reference_r1c1(std::string& out, const SheetSpec& sheet, const Area& area, uint32_t base_row,
                           uint32_t base_col, std::string_view separator) {
  append_sheet_prefix(out, sheet);
  // Room for one cell, a row and a column component. A range reuses it for its second end, which
  // works because the first is already in `out`.
  char buf[2 * kComponentTextMax];
  switch (area.kind) {
    case Area::Kind::Cell:
      out.append(buf, write_cell_r1c1(area.start, base_row, base_col, buf));
      return;
    case Area::Kind::Range:
      // Unlike whole rows and columns, a range with equal ends keeps both of them.
      out.append(buf, write_cell_r1c1(area.start, base_row, base_col, buf));
      out += separator;
      out.append(buf, write_cell_r1c1(area.end, base_row, base_col, buf));
      return;
    case Area::Kind::Rows:
      append_lines_r1c1(out, 'R', area.start.row, area.start.row_abs, area.end.row, area.end.row_abs,
                        base_row, separator);
      return;
    case Area::Kind::Cols:
      // Only the base column matters here: with base 2, relative columns 1 to 3 print as
      // "C[-1]:C[1]".
      append_lines_r1c1(out, 'C', area.start.col, area.start.col_abs, area.end.col, area.end.col_abs,
                        base_col, separator);
      return;
  }
}

}  // namespace formula
