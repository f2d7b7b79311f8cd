// Compiling a format code: split into sections, tokenize each section,
// then settle every token's role by the section's kind.

#include <charconv>
#include <cmath>

#include "core/ascii.h"
#include "numfmt/format_code.h"
#include "numfmt/utf8.h"

namespace numfmt {

FormatToken FormatToken::literal(std::string_view s) {
  FormatToken t;
  t.kind = TokenKind::Literal;
  t.text = std::string(s);
  return t;
}

FormatToken FormatToken::make(TokenKind k) {
  FormatToken t;
  t.kind = k;
  return t;
}

FormatToken FormatToken::digit_of(char c) {
  FormatToken t;
  t.kind = TokenKind::Digit;
  t.digit = c;
  return t;
}

FormatToken FormatToken::date_time(DateTimePart p, uint8_t count) {
  FormatToken t;
  t.kind = TokenKind::DateTime;
  t.part = p;
  t.count = count;
  return t;
}

namespace {

// Appends literal text, merging with a preceding literal; empty text is ignored.
void push_literal(std::vector<FormatToken>& tokens, std::string_view s) {
  if (s.empty()) return;
  if (!tokens.empty() && tokens.back().kind == TokenKind::Literal) {
    tokens.back().text.append(s);
  } else {
    tokens.push_back(FormatToken::literal(s));
  }
}

// Sends literals through push_literal so that text next to text stays one token. When a "." turned
// into text stands between two literals, the three end up as a single token.
void push_token(std::vector<FormatToken>& tokens, FormatToken t) {
  if (t.kind == TokenKind::Literal) {
    push_literal(tokens, t.text);
  } else {
    tokens.push_back(std::move(t));
  }
}

// Steps by the decoded length, so a symbol of several bytes is tested as one code point and not
// byte by byte.
bool contains_currency(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    utf8::Decoded d = utf8::decode(s, i);
    if (is_currency_symbol(d.cp)) return true;
    i += d.len;
  }
  return false;
}

// Run lengths are kept in a uint8_t, so a long run saturates instead of wrapping: 300 letters
// count as 255, where a plain cast would give 44.
uint8_t clamp_count(size_t n) { return static_cast<uint8_t>(n > 255 ? 255 : n); }

// Sections are contiguous pieces of the code: quotes, escapes and brackets
// stay inside them for the tokenizer.
std::vector<std::string_view> split_sections(std::string_view code) {
  std::vector<std::string_view> sections;
  // A '[' opens a bracket only while some ']' still lies ahead. That test is what lets the find
  // below succeed without a check for npos.
  const size_t last_close = code.rfind(']');
  size_t start = 0;
  bool in_quotes = false;
  bool escape = false;
  size_t i = 0;
  while (i < code.size()) {
    char c = code[i];
    // The character after '*', '\' or '_' is passed over whole, whatever it is, so "\;" does not
    // end a section and an escaped quote does not open a quoted run.
    if (escape) {
      escape = false;
      i += utf8::char_len(code, i);
      continue;
    }
    if (c == '"') {
      in_quotes = !in_quotes;
      ++i;
      continue;
    }
    // Semicolons inside quotes are plain text. A quote left open swallows the rest of the code, so
    // 0"a;b is one section.
    if (in_quotes) {
      ++i;
      continue;
    }
    if (c == '*' || c == '\\' || c == '_') {
      escape = true;
      ++i;
      continue;
    }
    if (c == ';') {
      sections.push_back(code.substr(start, i - start));
      if (sections.size() == 4) return sections;  // a fifth section and beyond are dropped
      start = i + 1;
      ++i;
      continue;
    }
    if (c == '[' && last_close != std::string_view::npos && i < last_close) {
      // Jumps past the closing bracket, so a ';' inside "[a;b]" does not split.
      i = code.find(']', i + 1) + 1;
      continue;
    }
    ++i;
  }
  // The last piece is kept even when empty: "0;" gives the sections "0" and "", and an empty code
  // gives one empty section.
  sections.push_back(code.substr(start));
  return sections;
}

bool is_date_letter(char c) {
  char l = core::ascii_lower(c);
  return l == 'y' || l == 'm' || l == 'd' || l == 'h' || l == 's';
}

// Expects a letter accepted by is_date_letter, since whatever is not y, m, d or h comes back as
// Second. An "m" is a Month at this stage; compile_date_time later turns some of them into
// minutes.
DateTimePart part_of_letter(char c) {
  switch (core::ascii_lower(c)) {
    case 'y': return DateTimePart::Year;
    case 'm': return DateTimePart::Month;
    case 'd': return DateTimePart::Day;
    case 'h': return DateTimePart::Hour;
    default: return DateTimePart::Second;
  }
}

// A strict decimal number: optional sign, digits with an optional point,
// optional exponent. No words such as "inf".
std::optional<double> parse_condition_number(std::string_view s) {
  size_t i = 0;
  bool negative = false;
  // The sign is taken off here and applied to the result at the end, because from_chars gets the
  // text from `body` on.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  size_t body = i;
  size_t mantissa_digits = 0;
  while (i < s.size() && core::is_ascii_digit(s[i])) ++i, ++mantissa_digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && core::is_ascii_digit(s[i])) ++i, ++mantissa_digits;
  }
  // Digits on either side of the point will do, so "5." and ".5" pass, while "." or a sign alone
  // is refused. It also guarantees that `text` below is not empty when its first character is
  // read.
  if (mantissa_digits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    size_t exp_digits = 0;
    while (j < s.size() && core::is_ascii_digit(s[j])) ++j, ++exp_digits;
    // An exponent mark needs digits after it: "1e" and "1e+" are refused as a whole instead of
    // being read as 1.
    if (exp_digits == 0) return std::nullopt;
    i = j;
  }
  if (i != s.size()) return std::nullopt;
  // from_chars rejects a leading '+' and a lone '.'-less form is fine.
  std::string text(s.substr(body));
  if (text[0] == '.') text.insert(text.begin(), '0');
  double v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // A well-formed number can still be out of range for a double: "1e999" passes the scan above and
  // is refused here.
  if (ec != std::errc() || p != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
  return negative ? -v : v;
}

}  // namespace

// Reads the hexadecimal number after the last '-' of a "[$...]" bracket: "€-407" gives 0x407,
// which is 1031. Text without a dash, or with anything but hex digits after it (one leading '+'
// aside), gives nullopt.
std::optional<uint32_t> parse_locale_prefix(std::string_view after_dollar) {
  std::string t = core::ascii_to_lower(utf8::trim(after_dollar));
  auto ends_with = [&](std::string_view suffix) {
    return t.size() >= suffix.size() && t.compare(t.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  // The two named suffixes come first because their last part is not hexadecimal and would be
  // refused below. They map to the same ids that compile_format_code compares with to choose the
  // long date and time kinds.
  if (ends_with("-x-sysdate")) return 0xF800;
  if (ends_with("-x-systime")) return 0xF400;
  size_t dash = t.rfind('-');
  if (dash == std::string::npos) return std::nullopt;
  std::string_view part = std::string_view(t).substr(dash + 1);
  // At most eight characters are let through, and eight hex digits fill 32 bits exactly, so the
  // accumulation below cannot overflow.
  if (part.empty() || part.size() > 8) return std::nullopt;
  if (part[0] == '+') part.remove_prefix(1);
  if (part.empty()) return std::nullopt;
  uint32_t v = 0;
  for (char c : part) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else return std::nullopt;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  return v;
}

namespace {

// Expects lowercase input. The position in `names` is cast straight to ColorTag, so the order of
// this table and the enumerator values must stay in step.
std::optional<ColorTag> color_by_name(std::string_view t) {
  static constexpr std::string_view names[] = {"black", "blue", "cyan", "green",
                                               "magenta", "red", "white", "yellow"};
  for (size_t k = 0; k < 8; ++k) {
    if (t == names[k]) return static_cast<ColorTag>(k);
  }
  return std::nullopt;
}

// "[...]" at the start of or inside a section. `raw` is the text between the brackets.
void apply_bracket(std::string_view raw, FormatSection& sec, std::vector<FormatToken>& tokens) {
  // Keywords are matched on this trimmed, lowercased copy. The currency branch goes back to `raw`,
  // so that a symbol such as "USD" keeps its case.
  std::string t = core::ascii_to_lower(utf8::trim(raw));
  if (auto c = color_by_name(t)) {
    sec.color = SectionColor{*c, 0};
    return;
  }
  if (t.rfind("color", 0) == 0) {
    std::string_view rest = std::string_view(t).substr(5);
    while (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t')) rest.remove_prefix(1);
    if (!rest.empty() && rest[0] == '+') rest.remove_prefix(1);
    bool digits_only = !rest.empty() && rest.size() <= 3;
    for (char c : rest) digits_only = digits_only && core::is_ascii_digit(c);
    if (digits_only) {
      int v = 0;
      for (char c : rest) v = v * 10 + (c - '0');
      // A number outside 1 to 56 sets no colour, and since no later branch matches it either,
      // "[Color57]" vanishes from the format without adding text.
      if (v >= 1 && v <= 56) {
        sec.color = SectionColor{ColorTag::Indexed, static_cast<uint8_t>(v)};
        return;
      }
    }
  }
  if (!t.empty() && (t[0] == '<' || t[0] == '=' || t[0] == '>')) {
    ConditionOp op;
    size_t len = 1;
    // The two-character operators are tested before the single ones. Otherwise "<=5" would be
    // taken as Less, and the remaining "=5" would not parse as a number.
    std::string_view two = std::string_view(t).substr(0, 2);
    if (two == "<=") op = ConditionOp::LessEqual, len = 2;
    else if (two == ">=") op = ConditionOp::GreaterEqual, len = 2;
    else if (two == "<>") op = ConditionOp::NotEqual, len = 2;
    else if (t[0] == '<') op = ConditionOp::Less;
    else if (t[0] == '>') op = ConditionOp::Greater;
    else op = ConditionOp::Equal;
    // When the number does not parse, the section keeps no condition from this bracket, yet the
    // bracket is still consumed and does not show up as text.
    if (auto v = parse_condition_number(utf8::trim(std::string_view(t).substr(len)))) {
      sec.condition_op = op;
      sec.condition_value = *v;
    }
    return;
  }
  if (!raw.empty() && raw[0] == '$') {
    std::string_view after = raw.substr(1);
    // The symbol runs up to the first '-', or to the end when there is none. "[$€-407]" adds the
    // text "€" and sets the locale, while "[$-409]" sets the locale alone.
    std::string_view symbol = after.substr(0, after.find('-'));
    if (!symbol.empty()) {
      push_literal(tokens, symbol);
      // A non-empty symbol counts as currency without a look at its characters, so "USD" qualifies
      // here although quoted text has to contain a real currency sign.
      sec.has_currency = true;
    }
    sec.locale_id = parse_locale_prefix(after);
    return;
  }
  if (!t.empty()) {
    // Elapsed units are a run of one letter: "[hh]" gives ElapsedHours with count 2. A mixed run
    // such as "[hm]" matches nothing and is dropped.
    bool same = true;
    for (char c : t) same = same && c == t[0];
    if (same && (t[0] == 'h' || t[0] == 'm' || t[0] == 's')) {
      DateTimePart p = t[0] == 'h'   ? DateTimePart::ElapsedHours
                       : t[0] == 'm' ? DateTimePart::ElapsedMinutes
                                     : DateTimePart::ElapsedSeconds;
      tokens.push_back(FormatToken::date_time(p, clamp_count(t.size())));
    }
  }
}

// Turns one section into tokens by their spelling alone and records colour, condition, locale and
// currency in `sec` on the way. What a token means in context, such as month or minute, grouping
// or scaling, is left to the compile step for the section's kind.
std::vector<FormatToken> tokenize(std::string_view s, FormatSection& sec) {
  std::vector<FormatToken> tokens;
  const size_t last_close = s.rfind(']');
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    const char c = s[i];
    switch (c) {
      case '0':
      case '#':
      case '?':
        tokens.push_back(FormatToken::digit_of(c));
        ++i;
        continue;
      case '.':
        tokens.push_back(FormatToken::make(TokenKind::DecimalPoint));
        ++i;
        continue;
      case ',':
        tokens.push_back(FormatToken::make(TokenKind::Comma));
        ++i;
        continue;
      case '%':
        tokens.push_back(FormatToken::make(TokenKind::Percent));
        ++i;
        continue;
      case '@':
        tokens.push_back(FormatToken::make(TokenKind::TextPlaceholder));
        ++i;
        continue;
      case '/': {
        tokens.push_back(FormatToken::make(TokenKind::Slash));
        ++i;
        // A number right after the slash is a fixed denominator: "/16" gives Slash and then
        // Denominator "16". It has to start with 1 to 9, because a leading 0 is a digit
        // placeholder.
        if (i < n && s[i] >= '1' && s[i] <= '9') {
          size_t j = i;
          while (j < n && core::is_ascii_digit(s[j])) ++j;
          FormatToken d = FormatToken::make(TokenKind::Denominator);
          d.text = std::string(s.substr(i, j - i));
          tokens.push_back(std::move(d));
          i = j;
        }
        continue;
      }
      case '*': {
        // A '*' with nothing after it has no fill character, so it is dropped and the section ends
        // with the tokens found so far. A trailing '\' or '_' is treated the same way.
        if (i + 1 >= n) return tokens;
        utf8::Decoded d = utf8::decode(s, i + 1);
        FormatToken f = FormatToken::make(TokenKind::Fill);
        f.fill = d.cp;
        tokens.push_back(std::move(f));
        i += 1 + d.len;
        continue;
      }
      case '\\': {
        if (i + 1 >= n) return tokens;
        utf8::Decoded d = utf8::decode(s, i + 1);
        if (is_currency_symbol(d.cp)) sec.has_currency = true;
        push_literal(tokens, s.substr(i + 1, d.len));
        i += 1 + d.len;
        continue;
      }
      case '_': {
        if (i + 1 >= n) return tokens;
        // The character after '_' is consumed but not shown; a single space stands in for it,
        // whatever its width.
        push_literal(tokens, " ");
        i += 1 + utf8::char_len(s, i + 1);
        continue;
      }
      case '"': {
        size_t close = s.find('"', i + 1);
        // A quote without a partner takes the text up to the end of the section.
        size_t end = close == std::string_view::npos ? n : close;
        std::string_view text = s.substr(i + 1, end - i - 1);
        if (contains_currency(text)) sec.has_currency = true;
        push_literal(tokens, text);
        i = close == std::string_view::npos ? n : close + 1;
        continue;
      }
      case '[': {
        // With no ']' ahead, the '[' is ordinary text. With one ahead, the find below is certain
        // to succeed, so `close` needs no check.
        if (last_close != std::string_view::npos && i < last_close) {
          size_t close = s.find(']', i + 1);
          apply_bracket(s.substr(i + 1, close - i - 1), sec, tokens);
          i = close + 1;
          continue;
        }
        push_literal(tokens, "[");
        ++i;
        continue;
      }
      default: break;
    }
    if (c == 'E' || c == 'e') {
      if (i + 1 < n && (s[i + 1] == '+' || s[i + 1] == '-')) {
        FormatToken t = FormatToken::make(TokenKind::Exponent);
        t.upper = c == 'E';
        t.plus = s[i + 1] == '+';
        tokens.push_back(std::move(t));
        i += 2;
        continue;
      }
      size_t j = i;
      while (j < n && (s[j] == 'e' || s[j] == 'E')) ++j;
      // A run of two or more is an era year even when a sign follows
      // ("ee-mm-dd"); only a lone "e" before a sign is an exponent, handled above.
      tokens.push_back(FormatToken::date_time(DateTimePart::Year, 4));
      i = j;
      continue;
    }
    // The whole word has to be matched at its first letter; read letter by letter, the "e" inside
    // it would become a year.
    if ((c == 'G' || c == 'g') && core::ascii_istarts_with(s.substr(i), "general")) {
      tokens.push_back(FormatToken::make(TokenKind::General));
      i += 7;
      continue;
    }
    if (c == 'A' || c == 'a') {
      // Tested before the date letters, because the "m" in "am/pm" would otherwise be read as a
      // month.
      if (core::ascii_istarts_with(s.substr(i), "am/pm")) {
        tokens.push_back(FormatToken::date_time(DateTimePart::AmPm, 1));
        i += 5;
        continue;
      }
      if (i + 2 < n && s[i + 1] == '/' && (s[i + 2] == 'p' || s[i + 2] == 'P')) {
        FormatToken t = FormatToken::date_time(DateTimePart::AP, 1);
        // The two letters are kept as typed, so "a/p" and "A/P" remain distinct.
        t.am_letter = c;
        t.pm_letter = s[i + 2];
        tokens.push_back(std::move(t));
        i += 3;
        continue;
      }
    }
    if (is_date_letter(c)) {
      size_t j = i;
      char l = core::ascii_lower(c);
      while (j < n && core::ascii_lower(s[j]) == l) ++j;
      tokens.push_back(FormatToken::date_time(part_of_letter(c), clamp_count(j - i)));
      i = j;
      continue;
    }
    utf8::Decoded d = utf8::decode(s, i);
    if (is_currency_symbol(d.cp)) sec.has_currency = true;
    // Quoted and escaped characters were handled above, so this sees bare letters that no rule
    // claimed. The first one in the section is remembered and later ones do not replace it.
    if (d.len == 1 && core::is_ascii_alpha(c) && !sec.stray_letter) sec.stray_letter = c;
    push_literal(tokens, s.substr(i, d.len));
    i += d.len;
  }
  return tokens;
}

bool is_date_time(const FormatToken& t) { return t.kind == TokenKind::DateTime; }

void compile_date_time(std::vector<FormatToken>& tokens, FormatSection& sec) {
  // A one- or two-letter "m" next to hours or seconds means minutes, and so
  // does one right after seconds while no minutes came before ('s:m').
  bool minutes_seen = false;
  // The nearest date token on the left decides first, then the nearest on the right. In "h:mm:ss"
  // the hour before makes "mm" minutes, and in "mm:ss" the seconds after do. In "yyyy-mm-dd"
  // neither neighbour does, so it stays a month. Tokens are changed in place, so later ones see
  // the earlier decisions.
  for (size_t i = 0; i < tokens.size(); ++i) {
    FormatToken& t = tokens[i];
    if (is_date_time(t) && (t.part == DateTimePart::Minute || t.part == DateTimePart::ElapsedMinutes))
      minutes_seen = true;
    if (!is_date_time(t) || t.part != DateTimePart::Month || t.count > 2) continue;
    bool minute = false;
    for (size_t k = i; k-- > 0;) {
      if (!is_date_time(tokens[k])) continue;
      DateTimePart p = tokens[k].part;
      minute = p == DateTimePart::Hour || p == DateTimePart::ElapsedHours ||
               (!minutes_seen && (p == DateTimePart::Second || p == DateTimePart::ElapsedSeconds));
      break;
    }
    if (!minute) {
      for (size_t k = i + 1; k < tokens.size(); ++k) {
        if (!is_date_time(tokens[k])) continue;
        DateTimePart p = tokens[k].part;
        minute = p == DateTimePart::Second || p == DateTimePart::ElapsedSeconds;
        break;
      }
    }
    if (minute) {
      t.part = DateTimePart::Minute;
      minutes_seen = true;
    }
  }
  // Hours or seconds after the same unit shown elapsed count the whole
  // duration too ('[h] "hours, that is " h').
  bool elapsed_hours = false;
  bool elapsed_seconds = false;
  // One forward pass is enough, and the order matters: in "[h] h" the second unit becomes elapsed,
  // while in "h [h]" the first stays an ordinary hour.
  for (FormatToken& t : tokens) {
    if (!is_date_time(t)) continue;
    if (t.part == DateTimePart::ElapsedHours) elapsed_hours = true;
    if (t.part == DateTimePart::ElapsedSeconds) elapsed_seconds = true;
    if (t.part == DateTimePart::Hour && elapsed_hours) t.part = DateTimePart::ElapsedHours;
    if (t.part == DateTimePart::Second && elapsed_seconds) t.part = DateTimePart::ElapsedSeconds;
  }
  // Rebuilds the list so that just date parts, fills and literals remain. A point followed by
  // zeros becomes one fraction token, so "ss.000" ends in SecondFraction with count 3; other
  // digits, commas and signs turn into text.
  std::vector<FormatToken> out;
  for (size_t i = 0; i < tokens.size(); ++i) {
    FormatToken& t = tokens[i];
    if (t.kind == TokenKind::DecimalPoint) {
      size_t j = i + 1;
      while (j < tokens.size() && tokens[j].kind == TokenKind::Digit && tokens[j].digit == '0') ++j;
      if (j > i + 1) {
        out.push_back(FormatToken::date_time(DateTimePart::SecondFraction, clamp_count(j - i - 1)));
        // Stops on the last zero taken, because the loop's own increment moves past it.
        i = j - 1;
        continue;
      }
    }
    if (t.kind == TokenKind::DateTime || t.kind == TokenKind::Fill) {
      out.push_back(std::move(t));
    } else {
      push_literal(out, token_text(t));
    }
  }
  tokens = std::move(out);
  sec.kind = SectionKind::DateTime;
}

// Leaves tokens of the wanted kind and fills in place and turns the others into text, so a "0"
// beside General no longer acts as a digit.
void keep_only(std::vector<FormatToken>& tokens, TokenKind keep) {
  std::vector<FormatToken> out;
  for (FormatToken& t : tokens) {
    if (t.kind == keep || t.kind == TokenKind::Fill) {
      out.push_back(std::move(t));
    } else {
      push_literal(out, token_text(t));
    }
  }
  tokens = std::move(out);
}

NumberLayout number_layout(const std::vector<FormatToken>& tokens) {
  NumberLayout l;
  const int32_t n = static_cast<int32_t>(tokens.size());
  for (int32_t i = 0; i < n; ++i) {
    if (tokens[i].kind == TokenKind::DecimalPoint && l.point < 0) l.point = i;
    if (tokens[i].kind == TokenKind::Exponent && l.exponent < 0) l.exponent = i;
  }
  // Without a point the integer digits end at the exponent, and without either they run to the
  // end. For "#,##0.00E+00", whose comma is already gone, the point is at 4 and the exponent at 7:
  // integer digits 0 to 3, decimals 5 and 6, exponent digits 8 and 9.
  const int32_t int_end = l.point >= 0 ? l.point : (l.exponent >= 0 ? l.exponent : n);
  const int32_t dec_end = l.exponent >= 0 ? l.exponent : n;
  for (int32_t i = 0; i < n; ++i) {
    if (tokens[i].kind != TokenKind::Digit) continue;
    const auto pos = static_cast<uint16_t>(i);
    if (i < int_end) {
      l.integer_digits.push_back(pos);
    } else if (l.point >= 0 && i > l.point && i < dec_end) {
      l.decimal_digits.push_back(pos);
    } else if (l.exponent >= 0 && i > l.exponent) {
      l.exponent_digits.push_back(pos);
    }
  }
  return l;
}

void compile_number(std::vector<FormatToken>& tokens, FormatSection& sec) {
  const size_t n = tokens.size();
  // digit_follows[i]: the tokens after i, commas skipped, begin with a digit.
  std::vector<bool> digit_follows(n + 1, false);
  // Runs backwards because the answer for a comma depends on the token after it. In "#,,0" both
  // commas are followed by a digit; in "0,," neither is.
  for (size_t i = n; i-- > 0;) {
    if (i + 1 >= n) continue;
    const FormatToken& next = tokens[i + 1];
    digit_follows[i] = next.kind == TokenKind::Digit || (next.kind == TokenKind::Comma && digit_follows[i + 1]);
  }
  // Found in a pass of its own, since a comma in "0,E+0" is reached before the exponent that
  // causes it to be dropped.
  bool scientific_layout = false;
  bool any_exponent = false;
  size_t last_exponent = 0;
  {
    bool seen_digit = false;
    for (size_t i = 0; i < n; ++i) {
      if (tokens[i].kind == TokenKind::Digit) seen_digit = true;
      if (tokens[i].kind == TokenKind::Exponent) {
        any_exponent = true;
        last_exponent = i;
        if (seen_digit) scientific_layout = true;
      }
    }
  }

  std::vector<FormatToken> out;
  bool digit_seen = false, point_seen = false, in_exponent = false;
  bool bar_kept = false;
  bool prev_was_kept_bar = false;
  for (size_t i = 0; i < n; ++i) {
    FormatToken& t = tokens[i];
    bool kept_bar_now = false;
    switch (t.kind) {
      case TokenKind::Digit:
        digit_seen = true;
        out.push_back(std::move(t));
        break;
      case TokenKind::DecimalPoint:
        if (!point_seen && !in_exponent) {
          point_seen = true;
          out.push_back(std::move(t));
        } else {
          push_literal(out, ".");
        }
        break;
      case TokenKind::Comma:
        // The place of a comma decides its role: "#,##0" turns on grouping, "0,," counts two scale
        // commas, and one before the first digit is text. After the point, "0.0," still scales,
        // while the comma in "0.0,0" is dropped.
        if (digit_seen && digit_follows[i] && !point_seen && !in_exponent) {
          sec.grouping = true;
        } else if (!digit_seen) {
          push_literal(out, ",");
        } else if (scientific_layout || digit_follows[i]) {
          // dropped
        } else {
          ++sec.scale_commas;
        }
        break;
      case TokenKind::Percent:
        // Counted and also kept as a token, so "0%%" has a count of 2 and both signs stay in
        // place.
        ++sec.percent_count;
        out.push_back(std::move(t));
        break;
      case TokenKind::Exponent:
        if (digit_seen && !in_exponent) {
          sec.scientific = true;
          in_exponent = true;
          out.push_back(std::move(t));
        } else {
          push_literal(out, token_text(t));
        }
        break;
      case TokenKind::Slash: {
        bool next_ok = false;
        if (i + 1 < n && tokens[i + 1].kind == TokenKind::Denominator) {
          next_ok = true;
        } else {
          // Literals between the slash and the denominator are skipped, so "0/ 0" can still be a
          // fraction, while "0/@" cannot.
          for (size_t k = i + 1; k < n; ++k) {
            if (tokens[k].kind == TokenKind::Literal) continue;
            next_ok = tokens[k].kind == TokenKind::Digit;
            break;
          }
        }
        // Just the first suitable slash becomes a fraction bar. It needs a digit before it and no
        // point or exponent in effect: the slash in "0.0/0" is text, and so is the one in
        // "0/0E+0", where an exponent follows.
        bool keep = !in_exponent && digit_seen && !bar_kept && !point_seen && next_ok &&
                    (!any_exponent || i > last_exponent);
        if (keep) {
          sec.fraction = true;
          bar_kept = true;
          kept_bar_now = true;
          point_seen = false;
          in_exponent = false;
          out.push_back(std::move(t));
        } else {
          push_literal(out, "/");
        }
        break;
      }
      case TokenKind::Denominator:
        // A fixed denominator is kept only directly after a kept bar. If the slash became text,
        // its number does too, and "0.0/16" ends in the literal "/16".
        if (prev_was_kept_bar) {
          out.push_back(std::move(t));
        } else {
          push_literal(out, t.text);
        }
        break;
      case TokenKind::Literal:
        push_literal(out, t.text);
        break;
      case TokenKind::Fill:
      case TokenKind::TextPlaceholder:
        out.push_back(std::move(t));
        break;
      case TokenKind::General:
      case TokenKind::DateTime:
        // Sections holding these never compile as numbers.
        break;
    }
    prev_was_kept_bar = kept_bar_now;
  }
  // A slash after a point is not kept as a bar, so a point found in a fraction lies behind the
  // bar, as in "0/0.0". It becomes text, and push_token joins it with neighbouring literals.
  if (sec.fraction) {
    std::vector<FormatToken> merged;
    for (FormatToken& t : out) {
      if (t.kind == TokenKind::DecimalPoint) {
        push_literal(merged, ".");
      } else {
        push_token(merged, std::move(t));
      }
    }
    out = std::move(merged);
  }
  tokens = std::move(out);
  sec.kind = SectionKind::Number;
  // Done after the tokens are final, because the layout stores positions in this list; inserting
  // or merging tokens later would make them wrong.
  if (!sec.fraction) sec.layout = number_layout(tokens);
}

FormatSection compile_section(std::string_view text) {
  FormatSection sec;
  std::vector<FormatToken> tokens = tokenize(text, sec);
  bool any_date = false, any_general = false, any_digit = false;
  for (const FormatToken& t : tokens) {
    any_date |= t.kind == TokenKind::DateTime;
    any_general |= t.kind == TokenKind::General;
    any_digit |= t.kind == TokenKind::Digit;
    sec.has_text_placeholder |= t.kind == TokenKind::TextPlaceholder;
    sec.has_fill |= t.kind == TokenKind::Fill;
  }
  // The order sets the priority: one date token makes the section a date, so the 0 in "0 h" is
  // text. General comes next, then numbers. A section with neither digits nor '@', such as plain
  // quoted text, also compiles as a number, with has_digits false.
  if (any_date) {
    compile_date_time(tokens, sec);
  } else if (any_general) {
    keep_only(tokens, TokenKind::General);
    sec.kind = SectionKind::General;
  } else if (any_digit || !sec.has_text_placeholder) {
    sec.has_digits = any_digit;
    compile_number(tokens, sec);
  } else {
    keep_only(tokens, TokenKind::TextPlaceholder);
    sec.kind = SectionKind::Text;
  }
  sec.tokens = std::move(tokens);
  return sec;
}

}  // namespace

SharedFormat compile_format_code(std::string_view code) {
  auto f = std::make_shared<CompiledFormat>();
  f->code = std::string(code);
  std::string_view trimmed = utf8::trim(code);
  // The byte length is compared first because it is cheap and is not below the character count, so
  // characters are counted just for codes that might be too long.
  bool too_long = code.size() > kMaxFormatCodeChars && utf8::count_chars(code) > kMaxFormatCodeChars;
  // These codes return early as General with no sections, so code that reads sections[0] has to
  // check is_general or the count first.
  if (trimmed.empty() || core::ascii_iequals(trimmed, "general") || trimmed == "checkbox" || too_long) {
    f->is_general = true;
    return f;
  }
  for (std::string_view s : split_sections(code)) f->sections.push_back(compile_section(s));

  const size_t n = f->sections.size();
  // With four sections the last is for text whatever its kind. With fewer, it is for text only if
  // it compiled as Text: "0;@" has one numeric section and text section 1, and "@" alone has none
  // and text section 0.
  if (n == 4) {
    f->text_section = 3;
    f->numeric_section_count = 3;
  } else if (n >= 1 && f->sections.back().kind == SectionKind::Text) {
    f->text_section = n - 1;
    f->numeric_section_count = static_cast<uint32_t>(n - 1);
  } else {
    f->numeric_section_count = static_cast<uint32_t>(n);
  }

  // A built-in id is looked up by the trimmed code and takes precedence over the locale marker,
  // which is read from the first section and decides only when no id matched a regional kind.
  std::optional<uint32_t> id = builtin_format_id(trimmed);
  f->builtin_id = id.value_or(UINT32_MAX);
  if (id == 14u) {
    f->regional_kind = RegionalKind::ShortDate;
  } else if (id == 22u) {
    f->regional_kind = RegionalKind::DateTime;
  } else if (id && ((*id >= 5 && *id <= 8) || *id == 42 || *id == 44)) {
    f->regional_kind = RegionalKind::Currency;
  } else if (n > 0 && f->sections[0].locale_id == 0xF800u) {
    f->regional_kind = RegionalKind::LongDate;
  } else if (n > 0 && f->sections[0].locale_id == 0xF400u) {
    f->regional_kind = RegionalKind::Time;
  }
  return f;
}

}  // namespace numfmt
