/*
 * Reads and rewrites the header and footer code language. One parser fills in the fields and
 * reduces the styling to one style per section for printing; the other only splits the text into
 * sections and leaves the codes in place, so that joining can put them back together. Two
 * converters translate between one-letter field codes and readable tokens through a shared table.
 * Both parsers start in the centre section, drop a lone & at the end, and must step over "&&" as a
 * pair so that the second & does not start a code.
 */
#include "page_layout/header_footer.h"

#include <algorithm>
#include <cmath>

#include "calc/eval_formula.h"
#include "core/value.h"
#include "numfmt/format_cache.h"
#include "numfmt/format_value.h"

namespace page_layout {
namespace {

// Cuts at the byte limit, moving back to the start of a UTF-8 character if the cut would fall
// inside one; that character is then left out whole.
std::string_view limited(std::string_view text) {
  if (text.size() <= kHeaderFooterMaxLength) return text;
  size_t n = kHeaderFooterMaxLength;
  while (n > 0 && (uint8_t(text[n]) & 0xC0) == 0x80) --n;  // never split a character
  return text.substr(0, n);
}

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Searched by letter in one direction and by token in the other. The closing bracket keeps
// "&[Page]" from matching the start of "&[Pages]".
constexpr std::pair<char, std::string_view> kFieldNames[] = {
    {'P', "&[Page]"}, {'N', "&[Pages]"}, {'D', "&[Date]"}, {'T', "&[Time]"},
    {'Z', "&[Path]"}, {'F', "&[File]"},  {'A', "&[Tab]"},  {'G', "&[Picture]"}};

}  // namespace

PrintedHeaderFooter parse_header_footer_runs(std::string_view input, const HeaderFooterContext& ctx) {
  const std::string_view text = limited(input);
  PrintedHeaderFooter out;
  // Text before any section code belongs to the centre. Coming back to a section appends to it.
  PrintedSection* section = &out.center;
  size_t i = 0;
  while (i < text.size()) {
    const char ch = text[i];
    if (ch != '&') {
      section->text += ch;
      ++i;
      continue;
    }
    if (i + 1 >= text.size()) break;
    const char c = text[i + 1];
    i += 2;
    switch (lower_ascii(c)) {
      case '&':
        section->text += '&';
        break;
      case 'l':
        section = &out.left;
        break;
      case 'c':
        section = &out.center;
        break;
      case 'r':
        section = &out.right;
        break;
      case 'a':
        section->text += ctx.sheet_name;
        break;
      case 'f':
        section->text += ctx.file_name;
        break;
      case 'z':
        section->text += ctx.path;
        break;
      case 'd':
        section->text += ctx.date_text;
        break;
      case 't':
        section->text += ctx.time_text;
        break;
      case 'n':
        section->text += std::to_string(ctx.page_count);
        break;
      case 'b':
        // A toggle on the whole section: the state left at the end of the input applies to all of
        // its text.
        section->bold = !section->bold;
        break;
      case 'i':
        section->italic = !section->italic;
        break;
      case 'p': {
        int64_t number = ctx.page_number;
        // A signed offset of up to six digits may follow: "&P+2" on page 3 prints 5. A sign
        // without digits is not consumed and prints as text.
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
          size_t k = i + 1;
          int64_t offset = 0;
          while (k < text.size() && k - (i + 1) < 6 && is_digit(text[k]))
            offset = offset * 10 + (text[k++] - '0');
          if (k > i + 1) {
            number = text[i] == '+' ? number + offset : number - offset;
            i = k;
          }
        }
        section->text += std::to_string(number);
        break;
      }
      case '"': {
        // An unclosed quote takes the rest of the input as the font description, so none of it
        // prints.
        const size_t close = text.find('"', i);
        std::string description(
            text.substr(i, close == std::string_view::npos ? std::string_view::npos : close - i));
        for (char& d : description) d = lower_ascii(d);
        if (description.find("bold") != std::string::npos) section->bold = true;
        if (description.find("italic") != std::string::npos ||
            description.find("oblique") != std::string::npos)
          section->italic = true;
        i = close == std::string_view::npos ? text.size() : close + 1;
        break;
      }
      case 'k':
        // The six characters after the code are its argument and must not print.
        i = std::min(text.size(), i + 6);
        break;
      default:
        if (is_digit(c)) {
          // Takes three digits at most: "&14" sets 14, while "&1234" sets 123 and prints "4". The
          // result is held to 1 to 409, so "&0" gives 1.
          int size = c - '0';
          for (int extra = 0; extra < 2 && i < text.size() && is_digit(text[i]); ++extra)
            size = size * 10 + (text[i++] - '0');
          section->size = float(std::clamp(size, 1, 409));
        }
        // Any other code (a picture, an unknown letter) prints nothing.
        break;
    }
  }
  return out;
}

HeaderFooterSections parse_header_footer_sections(std::string_view input) {
  const std::string_view text = limited(input);
  HeaderFooterSections out;
  std::string* section = &out.center;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '&') {
      *section += text[i++];
      continue;
    }
    if (i + 1 >= text.size()) break;
    const char c = lower_ascii(text[i + 1]);
    if (c == 'l' || c == 'c' || c == 'r') {
      section = c == 'l' ? &out.left : c == 'c' ? &out.center : &out.right;
      i += 2;
    } else if (c == '"') {
      // The quoted font description is copied whole, so an & inside it is not taken for a section
      // code.
      const size_t close = text.find('"', i + 2);
      const size_t end = close == std::string_view::npos ? text.size() : close + 1;
      *section += text.substr(i, end - i);
      i = end;
    } else {
      *section += text.substr(i, 2);
      i += 2;
    }
  }
  return out;
}

// Empty sections get no code. Text that had none gains one: "Page" splits into the centre and
// joins as "&CPage".
std::string join_header_footer_sections(const HeaderFooterSections& s) {
  std::string out;
  if (!s.left.empty()) out += "&L" + s.left;
  if (!s.center.empty()) out += "&C" + s.center;
  if (!s.right.empty()) out += "&R" + s.right;
  return out;
}

std::string header_footer_codes_to_tokens(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    if (i + 1 >= text.size()) break;
    const char c = text[i + 1];
    const char upper = c >= 'a' && c <= 'z' ? char(c - 32) : c;
    auto field = std::find_if(std::begin(kFieldNames), std::end(kFieldNames),
                              [&](const auto& f) { return f.first == upper; });
    // Letters match in either case: "&p of &N" becomes "&[Page] of &[Pages]". Other codes are
    // copied as pairs, which keeps the P in "&&P" plain text.
    if (field != std::end(kFieldNames))
      out += field->second;
    else
      out += text.substr(i, 2);
    ++i;
  }
  return out;
}

std::string header_footer_tokens_to_codes(std::string_view input) {
  const std::string_view text = limited(input);
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '&') {
      out += text[i++];
      continue;
    }
    // Tested before the tokens, so that "&&[Page]" stays an escaped & followed by plain text.
    if (i + 1 < text.size() && text[i + 1] == '&') {
      out += "&&";
      i += 2;
      continue;
    }
    auto field = std::find_if(std::begin(kFieldNames), std::end(kFieldNames),
                              [&](const auto& f) { return text.substr(i).starts_with(f.second); });
    if (field != std::end(kFieldNames)) {
      out += '&';
      out += field->first;
      i += field->second.size();
    } else {
      // A last & is doubled because the parsers would drop it. Elsewhere it stays single, so codes
      // typed by hand such as "&B" still work.
      out += i + 1 == text.size() ? "&&" : "&";
      ++i;
    }
  }
  return out;
}

std::pair<std::string, std::string> header_footer_date_time_at(const model::Workbook& wb, double serial) {
  const bool d1904 = wb.date_system == core::DateSystem::D1904;
  // The serial comes in counted from 1900, and the 1904 system starts 1462 days later: 45000
  // becomes 43538, the same day.
  if (d1904) serial -= 1462;
  auto date =
      numfmt::format_value(core::Value::number(std::floor(serial)), numfmt::cached_format("m/d/yyyy"), d1904);
  // The time keeps the fraction that the date drops: 45000.75 gives 6:00 PM.
  auto time = numfmt::format_value(core::Value::number(serial), numfmt::cached_format("h:mm AM/PM"), d1904);
  return {date.text, time.text};
}

std::pair<std::string, std::string> header_footer_date_time(const model::Workbook& wb) {
  return header_footer_date_time_at(wb, calc::current_date_serial());
}

}  // namespace page_layout
