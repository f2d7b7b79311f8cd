/*
 * Builds rows of cells from the first HTML table that has a row. read_table scans the markup
 * forward once and reports text, rows and cells to a TableReader, which holds the rows, the cell
 * still open and the limits on what is kept. A cell's text is gathered undecoded across inner
 * tags, then decoded and collapsed when the cell is finished. The scan may stop with a cell still
 * open, so parse_html_table finishes that cell before it takes the rows.
 */
#include "paste/html_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/ascii.h"
#include "core/unicode_text.h"

namespace paste {
namespace {

constexpr char32_t kNoBreakSpace = 0xA0;

bool is_ascii_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trim_ascii(std::string_view s) {
  while (!s.empty() && is_ascii_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_ascii_space(s.back())) s.remove_suffix(1);
  return s;
}

// The value of the first attribute called `name`; none when it is absent or
// written without "=".
std::optional<std::string_view> attribute_value(std::string_view attrs, std::string_view name) {
  size_t i = 0;
  const size_t n = attrs.size();
  while (i < n) {
    while (i < n && (is_ascii_space(attrs[i]) || attrs[i] == '/')) ++i;
    if (i >= n) break;
    const size_t name_start = i;
    while (i < n && !is_ascii_space(attrs[i]) && attrs[i] != '/' && attrs[i] != '=') ++i;
    // An empty name is possible only when the character here is "=". The branch below then moves
    // past it, so the loop advances on every turn.
    const std::string_view found = attrs.substr(name_start, i - name_start);
    // A second index looks past white space for "=", so `nowrap colspan = "2"` gives colspan the
    // value 2 and nowrap none. Without "=", i stays at the end of the name and the next attribute
    // starts from there.
    size_t j = i;
    while (j < n && is_ascii_space(attrs[j])) ++j;
    std::optional<std::string_view> value;
    if (j < n && attrs[j] == '=') {
      ++j;
      while (j < n && is_ascii_space(attrs[j])) ++j;
      if (j < n && (attrs[j] == '"' || attrs[j] == '\'')) {
        const char quote = attrs[j++];
        size_t end = attrs.find(quote, j);
        if (end == std::string_view::npos) end = n;
        value = attrs.substr(j, end - j);
        i = end < n ? end + 1 : n;
      } else {
        const size_t start = j;
        while (j < n && !is_ascii_space(attrs[j])) ++j;
        value = attrs.substr(start, j - start);
        i = j;
      }
    }
    if (core::ascii_iequals(found, name)) return value;
  }
  return std::nullopt;
}

// std::from_chars takes no leading plus, so it is removed first. The whole text must be consumed:
// "+1.5e3" gives 1500, "12px" gives none. from_chars also reads "inf" and "nan", which the
// isfinite test turns away.
std::optional<double> finite_number(std::string_view text) {
  text = trim_ascii(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double x = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), x);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(x))
    return std::nullopt;
  return x;
}

uint32_t read_colspan(std::optional<std::string_view> value) {
  if (!value) return 1;
  std::string_view text = trim_ascii(*value);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return 1;
  uint64_t span = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 1;
    // Clamping after each digit keeps the sum from overflowing however long the text is: "99999"
    // reaches 9999, then stops at 16384.
    span = std::min<uint64_t>(span * 10 + uint64_t(c - '0'), kMaxHtmlRowCells);
  }
  // Never returns 0, because finish_cell subtracts 1 from the unsigned span.
  return span == 0 ? 1 : uint32_t(span);
}

std::optional<char32_t> entity_code_point(std::string_view name) {
  if (name == "lt") return U'<';
  if (name == "gt") return U'>';
  if (name == "amp") return U'&';
  if (name == "quot") return U'"';
  if (name == "apos") return U'\'';
  if (name == "nbsp") return kNoBreakSpace;
  // At least one character must follow "#", which makes the name[0] read after the prefix is
  // removed valid.
  if (name.size() < 2 || name[0] != '#') return std::nullopt;
  name.remove_prefix(1);
  int base = 10;
  if (name[0] == 'x' || name[0] == 'X') {
    base = 16;
    name.remove_prefix(1);
  }
  if (name.empty()) return std::nullopt;
  uint32_t value = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value, base);
  if (ec != std::errc() || end != name.data() + name.size()) return std::nullopt;
  // Surrogates and values above 0x10FFFF are not Unicode scalar values, so such a reference stays
  // as written in the text.
  if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return char32_t(value);
}

// The table as it is read: rows, the open cell and the caps on what is kept.
class TableReader {
 public:
  TableReader(size_t keep_rows, size_t keep_cols) : keep_rows_(keep_rows), keep_cols_(keep_cols) {}

  void append_text(std::string_view text) {
    if (open_ && open_kept_) raw_.append(text);
  }

  // False once a row past the kept ones would start: nothing later can pair
  // with the text.
  bool add_row() {
    if (rows_.size() >= keep_rows_) return false;
    rows_.emplace_back();
    row_width_ = 0;
    return true;
  }

  // Finishes the previous cell first, since HTML lets </td> be left out, and starts a row itself
  // when a cell comes before any <tr>.
  bool open_cell(std::optional<double> number, uint32_t colspan) {
    finish_cell();
    if (rows_.empty() && !add_row()) return false;
    open_ = true;
    // Cells past the kept columns are still opened and counted in the width, but their text is
    // dropped.
    open_kept_ = row_width_ < keep_cols_;
    number_ = number;
    colspan_ = colspan;
    raw_.clear();
    return true;
  }

  // Does nothing when no cell is open, so callers may use it wherever a cell could end. After it,
  // the last row holds min(row_width_, keep_cols_) entries.
  void finish_cell() {
    if (!open_) return;
    open_ = false;
    if (rows_.empty() && !add_row()) return;
    std::vector<HtmlCell>& row = rows_.back();
    const uint64_t before = row_width_;
    // Decoding comes before collapsing, so a space written as &#32; is collapsed like a typed one.
    if (open_kept_)
      row.push_back(HtmlCell{number_, collapse_html_space(decode_html_entities(raw_)), colspan_});
    // Fillers never take a row past its last column.
    const uint64_t room = kMaxHtmlRowCells - 1 - std::min<uint64_t>(before, kMaxHtmlRowCells - 1);
    // With 16380 columns before it, a cell spanning 10 has room for 3 fillers, and the width ends
    // at 16384.
    row_width_ = before + 1 + std::min<uint64_t>(colspan_ - 1, room);
    // Counts the fillers that fall inside the kept columns. With keep_cols_ 4, two columns before
    // and a span of 5, the width becomes 7 and the fillers kept are 4 - 3 = 1.
    const uint64_t kept_fillers =
        std::min<uint64_t>(row_width_, keep_cols_) - std::min<uint64_t>(before + 1, keep_cols_);
    for (uint64_t i = 0; i < kept_fillers; ++i) row.push_back(HtmlCell{});
  }

  bool has_rows() const { return !rows_.empty(); }
  // Moves the rows out, so it is the last call on a reader.
  HtmlRows take() { return std::move(rows_); }

 private:
  HtmlRows rows_;
  size_t keep_rows_;
  size_t keep_cols_;
  uint64_t row_width_ = 0;  // cells and fillers of the last row, kept or not
  bool open_ = false;
  bool open_kept_ = false;
  std::optional<double> number_;
  uint32_t colspan_ = 1;
  // Undecoded text of the open cell. Joining the pieces first lets white space on both sides of an
  // inner tag collapse together: "a <b> b</b>" becomes "a b".
  std::string raw_;
};

// The index of the ">" that ends the tag starting after `from`, skipping
// quoted stretches; npos when there is none.
size_t tag_end(std::string_view html, size_t from) {
  char quote = 0;
  for (size_t i = from; i < html.size(); ++i) {
    const char c = html[i];
    if (quote) {
      // Only the character that opened the stretch closes it, so neither the apostrophe nor the
      // ">" in title="it's > 1" has an effect.
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i;
    }
  }
  return std::string_view::npos;
}

size_t find_end_tag(std::string_view html, size_t from, std::string_view name) {
  for (size_t at = html.find("</", from); at != std::string_view::npos; at = html.find("</", at + 2)) {
    if (core::ascii_iequals(html.substr(at + 2, name.size()), name)) return at;
  }
  return std::string_view::npos;
}

void read_table(std::string_view html, TableReader& table) {
  bool in_table = false;
  size_t pos = 0;
  while (pos < html.size()) {
    const size_t lt = html.find('<', pos);
    if (lt == std::string_view::npos) {
      table.append_text(html.substr(pos));
      return;
    }
    table.append_text(html.substr(pos, lt - pos));
    // Tested before tag_end, because a comment may contain ">" or an unpaired quote that would
    // mislead it.
    if (html.substr(lt, 4) == "<!--") {
      const size_t close = html.find("-->", lt + 4);
      if (close == std::string_view::npos) return;
      pos = close + 3;
      continue;
    }
    const size_t gt = tag_end(html, lt + 1);
    if (gt == std::string_view::npos) return;
    pos = gt + 1;

    std::string_view tag = html.substr(lt + 1, gt - lt - 1);
    const bool closing = !tag.empty() && tag.front() == '/';
    while (!tag.empty() && tag.front() == '/') tag.remove_prefix(1);
    // The name also stops at a slash, so <br/> is read as br.
    size_t name_end = 0;
    while (name_end < tag.size() && !is_ascii_space(tag[name_end]) && tag[name_end] != '/') ++name_end;
    // Compared without case and without a lowered copy: a 16 MiB table has
    // millions of tags.
    const std::string_view raw_name = tag.substr(0, name_end);
    const auto is = [raw_name](std::string_view n) { return core::ascii_iequals(raw_name, n); };
    const std::string_view attrs = tag.substr(name_end);

    // The space keeps words apart: "a<br>b" becomes "a b".
    if (is("br")) {
      table.append_text(" ");
      continue;
    }
    if (closing) {
      if (is("td") || is("th") || is("tr")) {
        table.finish_cell();
      } else if (is("table")) {
        table.finish_cell();
        // A table that ended without a row is passed over, and the scan goes on to the next one.
        if (table.has_rows()) return;
        in_table = false;
      }
      continue;
    }
    if (is("style") || is("script")) {
      // The block's content is skipped unparsed, as "<" and quotes in it are not markup.
      const size_t end = find_end_tag(html, pos, raw_name);
      if (end == std::string_view::npos) return;
      pos = end;  // read next as an ignored closing tag
    } else if (is("table")) {
      if (in_table) return;
      in_table = true;
    } else if (in_table && is("tr")) {
      // Must come before add_row: finish_cell writes to the last row, so the reverse order would
      // put the old cell in the new row.
      table.finish_cell();
      if (!table.add_row()) return;
    } else if (in_table && (is("td") || is("th"))) {
      std::optional<double> number;
      // x:num wins over sdval: when it has a value that is not a finite number, the cell gets no
      // number and sdval is not consulted. An x:num without "=" counts as absent.
      if (std::optional<std::string_view> x_num = attribute_value(attrs, "x:num")) {
        number = finite_number(*x_num);
      } else if (std::optional<std::string_view> sdval = attribute_value(attrs, "sdval")) {
        number = finite_number(*sdval);
      }
      if (!table.open_cell(number, read_colspan(attribute_value(attrs, "colspan")))) return;
    }
  }
}

}  // namespace

HtmlRows parse_html_table(std::string_view html, size_t keep_rows, size_t keep_cols) {
  // Both limits are at least 1 from here on, so the first add_row always succeeds.
  if (html.size() > kMaxClipboardHtmlBytes || keep_rows == 0 || keep_cols == 0) return {};
  TableReader table(keep_rows, keep_cols);
  read_table(html, table);
  table.finish_cell();
  return table.take();
}

std::string decode_html_entities(std::string_view text) {
  constexpr size_t kMaxNameLength = 10;
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const size_t amp = text.find('&', i);
    if (amp == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, amp - i));
    // The search window is the longest name plus its semicolon, which bounds the work for each
    // "&".
    const size_t semi = text.substr(amp + 1, kMaxNameLength + 1).find(';');
    std::optional<char32_t> cp;
    if (semi != std::string_view::npos) cp = entity_code_point(text.substr(amp + 1, semi));
    if (cp) {
      core::append_utf8(out, *cp);
      // Resumes after the reference, so output is not decoded again: "&amp;lt;" becomes "&lt;".
      i = amp + 1 + semi + 1;
    } else {
      out.push_back('&');
      // Only the "&" is consumed, so a reference right behind it is still found: "&&lt;" becomes
      // "&<".
      i = amp + 1;
    }
  }
  return out;
}

std::string collapse_html_space(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pending_space = false;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t start = pos;
    const char32_t c = core::utf8_next(text, pos);
    if (c != kNoBreakSpace && core::is_unicode_space(c)) {
      // A space is only noted here and written before the next kept character. Leading runs are
      // dropped because out is empty, trailing ones because nothing follows: " a \n b " becomes "a
      // b".
      pending_space = !out.empty();
      continue;
    }
    if (pending_space) out.push_back(' ');
    pending_space = false;
    out.append(text.substr(start, pos - start));
  }
  return out;
}

}  // namespace paste
