/*
 * Renders the absolute value of a number through one section in two stages. The value is scaled
 * for percent signs and commas and turned into digits, which are shared out among the section's
 * placeholder tokens. The pieces go into a per-thread Scratch buffer, filed by token index,
 * because whole parts are filled from the right while text is written from the left. compose then
 * writes the pieces in token order into the caller's sink. Scratch has to be reset to the
 * section's token count before a renderer runs.
 */
#include "numfmt/render_number.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "numfmt/decimal_digits.h"
#include "numfmt/utf8.h"

namespace numfmt {

namespace {

// A piece of Scratch::buf.
struct Span {
  // Offsets rather than pointers, since buf may move as it grows.
  uint32_t off = 0;
  uint32_t len = 0;
};

// Per-token texts while a section renders: what a token shows (out), what is
// written just before it (pre) and what replaces a Literal's own text (ovr).
// Kept per thread and reused, so rendering a cell allocates nothing once the
// thread has warmed up.
struct Scratch {
  std::string buf;
  std::vector<Span> out, pre, ovr;
  std::vector<uint8_t> has_ovr;
  // Token indexes, in token order, of the placeholders for the whole part, the numerator and the
  // denominator of a fraction section.
  std::vector<uint16_t> int_ph, num_ph, den_ph;
  RoundedDigits rounded;
  std::string num_text, den_text;

  // Spans of an earlier render would point into text that is gone, so they are all replaced.
  // rounded, num_text and den_text are left alone because the renderers overwrite them before
  // reading.
  void reset(size_t n) {
    buf.clear();
    out.assign(n, Span{});
    pre.assign(n, Span{});
    ovr.assign(n, Span{});
    has_ovr.assign(n, 0);
    int_ph.clear();
    num_ph.clear();
    den_ph.clear();
  }
  // The view holds until buf grows again, so use it at once or, as compose does, after the last
  // append.
  std::string_view view(Span s) const { return std::string_view(buf.data() + s.off, s.len); }
  uint32_t mark() const { return static_cast<uint32_t>(buf.size()); }
  Span since(uint32_t start) const { return Span{start, static_cast<uint32_t>(buf.size()) - start}; }
  void set(std::vector<Span>& where, size_t i, std::string_view text) {
    uint32_t start = mark();
    buf.append(text);
    where[i] = since(start);
  }
};

Scratch& scratch() {
  // Shared by the renders of a thread, so one must finish composing before the next resets it.
  thread_local Scratch s;
  return s;
}

void append_uint(std::string& out, uint64_t v) {
  char buf[24];
  int n = 0;
  do {
    buf[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n > 0) out.push_back(buf[--n]);
}

// Empty text counts as zeros, which lets render_decimal treat a missing whole part as zero.
bool only_zeros(std::string_view s) {
  for (char c : s) {
    if (c != '0') return false;
  }
  return true;
}

// Fills the outputs of the Digit tokens at `placeholders` (left to right) with
// `digits`, right-aligned; the leftmost takes every digit left over, so none
// is lost. `group` (empty for none) falls every three positions from the
// right; a "?" without a digit counts as a position and shows a space there.
// With force_zero the rightmost placeholder shows "0" when no digit is left.
template <typename Positions>
void place_integer_digits(const std::vector<FormatToken>& tokens, const Positions& placeholders,
                          std::string_view digits, std::string_view group, bool force_zero, Scratch& s) {
  // k counts the positions already filled to the right. With 1234567 under "#,##0" the three right
  // placeholders take 7, 6 and 5; the leftmost then takes 1234 at k = 3 and writes "1,234,",
  // because 1 has six positions to its right and 4 has three.
  size_t remaining = digits.size();
  uint64_t k = 0;
  const bool grouping = !group.empty();
  auto sep_due = [&](uint64_t at) { return grouping && at > 0 && at % 3 == 0; };
  for (size_t idx = placeholders.size(); idx-- > 0;) {
    const size_t pos = placeholders[idx];
    const uint32_t start = s.mark();
    if (remaining > 0) {
      const size_t take = idx == 0 ? remaining : 1;
      const size_t first = remaining - take;
      for (size_t q = 0; q < take; ++q) {
        s.buf.push_back(digits[first + q]);
        if (sep_due(k + (take - 1 - q))) s.buf.append(group);
      }
      k += take;
      remaining = first;
    } else {
      char ph = tokens[pos].digit;
      // Takes effect when digits is empty, since otherwise the rightmost placeholder has already
      // taken a digit.
      if (force_zero && idx + 1 == placeholders.size()) ph = '0';
      // A padding zero counts as a position, so 7 under "0,000" becomes 0,007. A "#" matches
      // neither branch: it shows nothing and is not counted.
      if (ph == '0') {
        s.buf.push_back('0');
        if (sep_due(k)) s.buf.append(group);
        ++k;
      } else if (ph == '?') {
        s.buf.push_back(' ');
        // A second space stands where the separator would be, so the number keeps its width.
        if (sep_due(k)) s.buf.push_back(' ');
        ++k;
      }
    }
    s.out[pos] = s.since(start);
  }
}

// Writes every token in order into `r`.
void compose(const std::vector<FormatToken>& tokens, const Scratch& s, TextSink r) {
  std::string& out = r.text;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const FormatToken& t = tokens[i];
    // Holds an exponent's sign, or whole digits that have no placeholder of their own.
    if (s.pre[i].len != 0) out.append(s.view(s.pre[i]));
    switch (t.kind) {
      case TokenKind::Literal:
        // A flag rather than a length test, because a literal may be replaced by nothing at all.
        out.append(s.has_ovr[i] ? s.view(s.ovr[i]) : std::string_view(t.text));
        break;
      case TokenKind::Percent:
        out.push_back('%');
        break;
      case TokenKind::Fill:
        r.fill(t.fill);
        break;
      case TokenKind::Digit:
      case TokenKind::DecimalPoint:
      case TokenKind::Exponent:
      case TokenKind::Slash:
      case TokenKind::Denominator:
        out.append(s.view(s.out[i]));
        break;
      default:
        break;
    }
  }
}

// Blanks the outputs of tokens in [from, to): spaces of the same width, or nothing.
void blank_fraction_tokens(const std::vector<FormatToken>& tokens, size_t from, size_t to, bool as_spaces,
                           Scratch& s) {
  for (size_t i = from; i < to && i < tokens.size(); ++i) {
    const FormatToken& t = tokens[i];
    size_t width = 0;
    switch (t.kind) {
      case TokenKind::Literal:
        // Counted in characters, not bytes, so a literal of multi-byte letters is replaced by the
        // right number of spaces.
        width = as_spaces ? utf8::count_chars(t.text) : 0;
        s.has_ovr[i] = 1;
        s.set(s.ovr, i, std::string(width, ' '));
        break;
      case TokenKind::Digit:
      case TokenKind::Slash:
        s.set(s.out, i, as_spaces ? " " : "");
        break;
      case TokenKind::Denominator:
        width = as_spaces ? utf8::count_chars(t.text) : 0;
        s.set(s.out, i, std::string(width, ' '));
        break;
      default:
        break;
    }
  }
}

struct Fraction {
  // A whole number kept as a double, since a large x could exceed 64 bits.
  double numerator;
  uint64_t denominator;
};

// The approximation of x by a fraction whose denominator has at most q digits:
// the last continued-fraction convergent that fits. A closer semi-convergent
// is not taken, so that fractions show as the program that wrote the file
// showed them (12.3 under "# ?/?" is 12 1/3, not 12 2/7).
Fraction convergent_fraction(double x, size_t q) {
  // Without denominator placeholders the limit is 9, as for one digit. Two placeholders give 99,
  // and seven or more give 9,999,999.
  uint64_t max_den = 9;
  if (q > 0) {
    max_den = 1;
    for (size_t i = 0; i < std::min<size_t>(q, 7); ++i) max_den *= 10;
    max_den -= 1;
  }
  if (x == 0) return {0, 1};
  if (x >= 1e15) return {std::round(x), 1};
  // p1/q1 is the latest convergent and p0/q0 the one before. For 0.3 and one digit the steps give
  // 0/1 and then 1/3; the next denominator would be 3 * 3 + 1 = 10, past the limit of 9, so 1/3
  // stays.
  uint64_t p0 = 0, p1 = 1, q0 = 1, q1 = 0;
  bool accepted = false;
  double r = x;
  for (int step = 0; step < 64; ++step) {
    const double af = std::floor(r);
    if (af > 1e15) break;
    const uint64_t a = static_cast<uint64_t>(af);
    // The products can pass 64 bits before the limits are tested, so they are formed in 128.
    const unsigned __int128 next_den = static_cast<unsigned __int128>(a) * q1 + q0;
    const unsigned __int128 next_num = static_cast<unsigned __int128>(a) * p1 + p0;
    if (next_den > max_den || next_num > UINT64_MAX) break;
    p0 = p1;
    p1 = static_cast<uint64_t>(next_num);
    q0 = q1;
    q1 = static_cast<uint64_t>(next_den);
    accepted = true;
    // So small a remainder is taken as exact, which also keeps the next line from dividing by
    // zero.
    if (r - af < 1e-12) break;
    r = 1.0 / (r - af);
  }
  if (!accepted) return {std::round(x), 1};
  return {static_cast<double>(p1), q1};
}

void render_fraction(const FormatSection& sec, double x, std::string_view group, Scratch& s) {
  const std::vector<FormatToken>& tk = sec.tokens;
  const size_t n = tk.size();
  size_t bar = n;
  for (size_t i = 0; i < n; ++i) {
    if (tk[i].kind == TokenKind::Slash) {
      bar = i;
      break;
    }
  }
  if (bar == n || bar == 0) return;  // no number: literals and "%" only
  size_t num_end = n;
  // The unbroken run of placeholders nearest the bar is the numerator, and those before it are the
  // whole part. In "# ?/?" the "#" takes the whole number and the first "?" the numerator.
  for (size_t i = bar; i-- > 0;) {
    if (tk[i].kind == TokenKind::Digit) {
      num_end = i;
      break;
    }
  }
  if (num_end == n) return;
  size_t num_start = num_end;
  while (num_start > 0 && tk[num_start - 1].kind == TokenKind::Digit) --num_start;
  for (size_t i = num_start; i <= num_end; ++i) s.num_ph.push_back(static_cast<uint16_t>(i));
  for (size_t i = 0; i < num_start; ++i) {
    if (tk[i].kind == TokenKind::Digit) s.int_ph.push_back(static_cast<uint16_t>(i));
  }
  // Blanking starts just after the last whole placeholder, so the literals between the whole
  // number and the numerator go too.
  const size_t int_end = s.int_ph.empty() ? num_start : s.int_ph.back() + 1u;

  bool fixed = false;
  uint64_t fixed_den = 0;
  size_t den_end = bar + 1;
  if (bar + 1 < n && tk[bar + 1].kind == TokenKind::Denominator) {
    fixed = true;
    den_end = bar + 2;
    for (char c : tk[bar + 1].text) {
      fixed_den = fixed_den * 10 + static_cast<uint64_t>(c - '0');
      // The cap stops a long run of digits from overflowing fixed_den.
      if (fixed_den > 1000000000) {
        fixed_den = 1000000000;
        break;
      }
    }
  } else {
    size_t i = bar + 1;
    while (i < n && tk[i].kind == TokenKind::Literal) ++i;
    while (i < n && tk[i].kind == TokenKind::Digit) s.den_ph.push_back(static_cast<uint16_t>(i++));
    if (!s.den_ph.empty()) den_end = s.den_ph.back() + 1u;
  }

  const bool has_int = !s.int_ph.empty();
  double whole = 0;
  // Without whole placeholders x keeps its whole part and shows as an improper fraction: 2.5
  // becomes 5/2.
  if (has_int) {
    whole = std::floor(x);
    x -= whole;
  }
  // A fixed denominator is not reduced: 0.5 in eighths stays 4/8.
  Fraction f = fixed ? Fraction{std::round(x * static_cast<double>(fixed_den)), fixed_den}
                     : convergent_fraction(x, s.den_ph.size());
  // Rounding can fill the fraction up: 2.99 in quarters leaves 0.99 * 4 = 3.96, which rounds to 4
  // of 4, so the whole part becomes 3 and the numerator 0.
  if (has_int && f.numerator >= static_cast<double>(f.denominator)) {
    const double d = static_cast<double>(f.denominator);
    const double more = std::floor(f.numerator / d);
    whole += more;
    f.numerator -= more * d;
  }
  const std::string whole_text = whole >= 1 ? digit_texts(whole, 0).integer_part : std::string();
  s.num_text = f.numerator >= 1 ? digit_texts(f.numerator, 0).integer_part : std::string("0");

  auto any_q = [&](const std::vector<uint16_t>& ph) {
    for (uint16_t i : ph) {
      if (tk[i].digit == '?') return true;
    }
    return false;
  };
  bool num_has_zero = false;
  for (uint16_t i : s.num_ph) num_has_zero |= tk[i].digit == '0';

  // A whole result hides its fraction unless the numerator has a "0" placeholder. Under "# ?/?" 3
  // shows as "3" and four spaces, which keeps columns aligned; under "# #/#" it is just "3". The
  // forced zero makes 0 show as "0".
  if (has_int && f.numerator == 0 && !num_has_zero) {
    place_integer_digits(tk, s.int_ph, whole_text, group, true, s);
    const bool spaces = any_q(s.int_ph) || any_q(s.num_ph) || any_q(s.den_ph);
    blank_fraction_tokens(tk, int_end, den_end, spaces, s);
    return;
  }

  const bool force = whole_text.empty() && f.numerator == 0 && has_int && tk[s.int_ph.back()].digit != '#';
  place_integer_digits(tk, s.int_ph, whole_text, group, force, s);
  bool int_shows_digit = false;
  for (uint16_t i : s.int_ph) {
    for (char c : s.view(s.out[i])) int_shows_digit |= c >= '0' && c <= '9';
  }
  // With no whole number shown, the gap before the numerator goes too: 0.5 under "# #/#" is "1/2".
  // A "?" in either run keeps the gap as spaces.
  if (!int_shows_digit) blank_fraction_tokens(tk, int_end, num_start, any_q(s.int_ph) || any_q(s.num_ph), s);
  place_integer_digits(tk, s.num_ph, s.num_text, std::string_view(), true, s);
  s.set(s.out, bar, "/");
  s.den_text.clear();
  append_uint(s.den_text, f.denominator);
  if (fixed) {
    s.set(s.out, bar + 1, s.den_text);
    return;
  }
  size_t zeros = 0;
  for (uint16_t i : s.den_ph) zeros += tk[i].digit == '0';
  if (s.den_text.size() < zeros) s.den_text.insert(0, zeros - s.den_text.size(), '0');
  const std::string_view den = s.den_text;
  size_t pos = 0;
  for (size_t k = 0; k < s.den_ph.size(); ++k) {
    const size_t i = s.den_ph[k];
    if (pos < den.size()) {
      const size_t take = k + 1 == s.den_ph.size() ? den.size() - pos : 1;
      s.set(s.out, i, den.substr(pos, take));
      pos += take;
    } else if (tk[i].digit == '0') {
      s.set(s.out, i, "0");
    } else if (tk[i].digit == '?') {
      s.set(s.out, i, " ");
    }
  }
}

// Sections without a fraction bar. Returns all_zero.
bool render_decimal(const FormatSection& sec, double x, std::string_view point, std::string_view group,
                    Scratch& s) {
  const std::vector<FormatToken>& tk = sec.tokens;
  const NumberLayout& l = sec.layout;
  const size_t decimals = l.decimal_digits.size();
  // A section holds at most 255 placeholders, within the inline buffer's reach.
  RoundedDigits& rd = s.rounded;
  std::string_view ip, fp;

  if (l.exponent >= 0) {
    const size_t p = l.integer_digits.size();
    // The exponent moves in steps of the number of whole placeholders. Under "##0.0E+0" 12345 has
    // e = 4, so r = 1 and t = 3, shown as 12.3E+3. The double remainder keeps r from going
    // negative for small numbers: e = -4 gives r = 2 and t = -6.
    const int64_t m = static_cast<int64_t>(std::max<size_t>(p, 1));
    int64_t t = 0;
    if (x == 0) {
      std::memset(rd.text, '0', p + decimals);
      rd.first = rd.text;
      rd.integer_len = static_cast<uint32_t>(p);
      rd.fraction_len = static_cast<uint32_t>(decimals);
    } else {
      const SignificantDigits sd = significant_digits(x);
      const int64_t e = sd.exponent;
      const int64_t r = ((e % m) + m) % m;
      round_decimal_digits_raw(sd.digits, r, decimals, rd);
      t = e - r;
      // Rounding can add a whole digit: 9.96 under "0.0E+0" becomes 10.0. Raising t by a step and
      // rounding the original digits again gives 1.0E+1.
      if (static_cast<int64_t>(rd.integer_len) > m) {
        t += m;
        round_decimal_digits_raw(sd.digits, e - t, decimals, rd);
      }
      if (rd.integer_len == 0 && only_zeros(rd.fraction_part())) t = 0;
    }
    // These views point into s.rounded, not s.buf, so the appends below do not disturb them.
    ip = rd.integer_part();
    fp = rd.fraction_part();
    const FormatToken& et = tk[static_cast<size_t>(l.exponent)];
    const std::string_view sign = t < 0 ? "-" : (et.plus ? "+" : "");
    std::string exp_digits;
    append_uint(exp_digits, static_cast<uint64_t>(t < 0 ? -t : t));
    const uint32_t start = s.mark();
    s.buf.push_back(et.upper ? 'E' : 'e');
    if (!l.exponent_digits.empty()) {
      s.out[static_cast<size_t>(l.exponent)] = s.since(start);
      // The sign goes before the first exponent digit, so it stands ahead of padding zeros, as in
      // E+04.
      s.set(s.pre, l.exponent_digits.front(), sign);
      place_integer_digits(tk, l.exponent_digits, exp_digits, std::string_view(), false, s);
    } else {
      s.buf.append(sign);
      s.buf.append(exp_digits);
      s.out[static_cast<size_t>(l.exponent)] = s.since(start);
    }
  } else {
    if (x > 0) {
      const SignificantDigits sd = significant_digits(x);
      round_decimal_digits_raw(sd.digits, sd.exponent, decimals, rd);
    } else {
      // Zero has no whole digits, so the placeholders decide: "0" shows a zero and "#" shows
      // nothing.
      std::memset(rd.text, '0', decimals);
      rd.first = rd.text;
      rd.integer_len = 0;
      rd.fraction_len = static_cast<uint32_t>(decimals);
    }
    ip = rd.integer_part();
    fp = rd.fraction_part();
  }

  const std::string_view group_sep = sec.grouping ? group : std::string_view();
  place_integer_digits(tk, l.integer_digits, ip, group_sep, false, s);

  // Trailing zeros are left to the placeholders: 1.5 is "1.50" under "0.00", "1.5" under "0.0#"
  // and "1.5 " under "0.0?".
  size_t significant = fp.size();
  while (significant > 0 && fp[significant - 1] == '0') --significant;
  for (size_t k = 0; k < decimals; ++k) {
    const size_t i = l.decimal_digits[k];
    if (k < significant) {
      s.set(s.out, i, fp.substr(k, 1));
    } else if (tk[i].digit == '0') {
      s.set(s.out, i, "0");
    } else if (tk[i].digit == '?') {
      s.set(s.out, i, " ");
    }
  }

  if (l.point >= 0) s.set(s.out, static_cast<size_t>(l.point), point);
  // With no whole placeholder the whole digits go in front of the point or the exponent, so 12.5
  // under ".00" shows 12.50 and loses nothing.
  if (l.integer_digits.empty() && !ip.empty() && (l.point >= 0 || l.exponent >= 0)) {
    const size_t at = static_cast<size_t>(l.point >= 0 ? l.point : l.exponent);
    const uint32_t start = s.mark();
    const size_t len = ip.size();
    for (size_t c = 0; c < len; ++c) {
      if (c > 0 && !group_sep.empty() && (len - c) % 3 == 0) s.buf.append(group_sep);
      s.buf.push_back(ip[c]);
    }
    s.pre[at] = s.since(start);
  }
  // Judged on the rounded digits, not on the value: 0.004 under "0.00" returns true.
  return only_zeros(ip) && only_zeros(fp);
}

}  // namespace

RenderedText render_number(const FormatSection& sec, double value, const core::NumberLocale& locale) {
  RenderedText r;
  r.all_zero = render_number_into(sec, value, locale, TextSink::of(r));
  return r;
}

bool render_number_into(const FormatSection& sec, double value, const core::NumberLocale& locale, TextSink out) {
  double x = std::fabs(value);
  // Each percent sign multiplies by 100, so 0.25 becomes 25, except in scientific sections. Each
  // scaling comma divides by 1000.
  if (sec.percent_count > 0 && !sec.scientific) x *= std::pow(100.0, std::min<uint32_t>(sec.percent_count, 20));
  if (sec.scale_commas > 0) x /= std::pow(1000.0, std::min<uint32_t>(sec.scale_commas, 110));
  // The digit code needs a finite number, so an infinity, NaN or overflow from the scaling becomes
  // the largest double.
  if (!std::isfinite(x)) x = DBL_MAX;

  const utf8::Char point = utf8::Char::of(locale.decimal_separator);
  const utf8::Char group = utf8::Char::of(locale.group_separator);
  Scratch& s = scratch();
  s.reset(sec.tokens.size());
  // Stays false for fraction sections, even when the value is zero.
  bool all_zero = false;
  if (sec.fraction) {
    render_fraction(sec, x, sec.grouping ? group.view() : std::string_view(), s);
  } else {
    all_zero = render_decimal(sec, x, point.view(), group.view(), s);
  }
  compose(sec.tokens, s, out);
  return all_zero;
}

}  // namespace numfmt
