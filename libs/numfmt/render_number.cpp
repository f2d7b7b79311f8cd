#include "numfmt/render_number.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "numfmt/decimal_digits.h"
#include "numfmt/utf8.h"

namespace numfmt {

namespace {

// Per-token texts while a section renders. Kept per thread and reused, so
// rendering a cell allocates nothing once the thread has warmed up.
struct Scratch {
  std::vector<std::string> outputs;    // what a token shows
  std::vector<std::string> prefixes;   // written just before a token
  std::vector<std::string> overrides;  // replaces a Literal's own text
  std::vector<char> has_override;
  std::vector<size_t> int_ph, dec_ph, exp_ph, num_ph, den_ph;
  std::string int_part, frac_part, text;

  void reset(size_t n) {
    auto fit = [n](std::vector<std::string>& v) {
      if (v.size() < n) v.resize(n);
      for (size_t i = 0; i < n; ++i) v[i].clear();
    };
    fit(outputs);
    fit(prefixes);
    fit(overrides);
    has_override.assign(n, 0);
    int_ph.clear();
    dec_ph.clear();
    exp_ph.clear();
    num_ph.clear();
    den_ph.clear();
  }
};

Scratch& scratch() {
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

bool only_zeros(std::string_view s) {
  for (char c : s) {
    if (c != '0') return false;
  }
  return true;
}

// Writes every token in order into `r`.
void compose(const std::vector<FormatToken>& tokens, const Scratch& s, RenderedText& r) {
  std::string& out = r.text;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const FormatToken& t = tokens[i];
    out.append(s.prefixes[i]);
    switch (t.kind) {
      case TokenKind::Literal:
        out.append(s.has_override[i] ? s.overrides[i] : t.text);
        break;
      case TokenKind::Percent:
        out.push_back('%');
        break;
      case TokenKind::Fill:
        if (!r.fill_char) {
          r.fill_char = t.fill;
          r.fill_position = out.size();
        }
        break;
      case TokenKind::Digit:
      case TokenKind::DecimalPoint:
      case TokenKind::Exponent:
      case TokenKind::Slash:
      case TokenKind::Denominator:
        out.append(s.outputs[i]);
        break;
      default:
        break;
    }
  }
}

// Blanks the token outputs in [from, to): as spaces of the same width, or removed.
void blank_fraction_tokens(const std::vector<FormatToken>& tokens, size_t from, size_t to, bool as_spaces,
                           Scratch& s) {
  for (size_t i = from; i < to && i < tokens.size(); ++i) {
    const FormatToken& t = tokens[i];
    switch (t.kind) {
      case TokenKind::Literal:
        s.has_override[i] = 1;
        s.overrides[i].assign(as_spaces ? utf8::count_chars(t.text) : 0, ' ');
        break;
      case TokenKind::Digit:
      case TokenKind::Slash:
        s.outputs[i].assign(as_spaces ? 1 : 0, ' ');
        break;
      case TokenKind::Denominator:
        s.outputs[i].assign(as_spaces ? utf8::count_chars(t.text) : 0, ' ');
        break;
      default:
        break;
    }
  }
}

struct Fraction {
  double numerator;
  uint64_t denominator;
};

double round_half_away(double v) { return std::round(v); }

// The best approximation of x by a fraction whose denominator has at most
// q digits: continued-fraction convergents, then one semi-convergent.
Fraction best_fraction(double x, size_t q) {
  const uint64_t max_den = q == 0 ? 9 : [q] {
    uint64_t p = 1;
    for (size_t i = 0; i < std::min<size_t>(q, 7); ++i) p *= 10;
    return p - 1;
  }();
  if (x == 0) return {0, 1};
  if (x >= 1e15) return {round_half_away(x), 1};
  uint64_t p0 = 0, p1 = 1, q0 = 1, q1 = 0;
  bool accepted = false;
  double r = x;
  for (int step = 0; step < 64; ++step) {
    double af = std::floor(r);
    if (af > 1e15) break;
    uint64_t a = static_cast<uint64_t>(af);
    unsigned __int128 next_den = static_cast<unsigned __int128>(a) * q1 + q0;
    unsigned __int128 next_num = static_cast<unsigned __int128>(a) * p1 + p0;
    if (next_den > max_den || next_num > UINT64_MAX) break;
    p0 = p1;
    p1 = static_cast<uint64_t>(next_num);
    q0 = q1;
    q1 = static_cast<uint64_t>(next_den);
    accepted = true;
    if (r - af < 1e-12) break;
    r = 1.0 / (r - af);
  }
  if (!accepted) return {round_half_away(x), 1};
  auto sat_add = [](uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; };
  auto sat_mul = [](uint64_t a, uint64_t b) {
    unsigned __int128 m = static_cast<unsigned __int128>(a) * b;
    return m > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(m);
  };
  if (q1 > 0) {
    uint64_t k = (max_den - q0) / q1;
    uint64_t sp = sat_add(p0, sat_mul(k, p1));
    uint64_t sq = sat_add(q0, sat_mul(k, q1));
    if (sq > 0) {
      double best = std::fabs(static_cast<double>(p1) / static_cast<double>(q1) - x);
      double semi = std::fabs(static_cast<double>(sp) / static_cast<double>(sq) - x);
      if (semi < best) return {static_cast<double>(sp), sq};
    }
  }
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
  for (size_t i = bar; i-- > 0;) {
    if (tk[i].kind == TokenKind::Digit) {
      num_end = i;
      break;
    }
  }
  if (num_end == n) return;
  size_t num_start = num_end;
  while (num_start > 0 && tk[num_start - 1].kind == TokenKind::Digit) --num_start;
  for (size_t i = num_start; i <= num_end; ++i) s.num_ph.push_back(i);
  for (size_t i = 0; i < num_start; ++i) {
    if (tk[i].kind == TokenKind::Digit) s.int_ph.push_back(i);
  }
  const size_t int_end = s.int_ph.empty() ? num_start : s.int_ph.back() + 1;

  bool fixed = false;
  uint64_t fixed_den = 0;
  size_t den_end = bar + 1;
  if (bar + 1 < n && tk[bar + 1].kind == TokenKind::Denominator) {
    fixed = true;
    den_end = bar + 2;
    for (char c : tk[bar + 1].text) {
      fixed_den = fixed_den * 10 + static_cast<uint64_t>(c - '0');
      if (fixed_den > 1000000000) {
        fixed_den = 1000000000;
        break;
      }
    }
  } else {
    size_t i = bar + 1;
    while (i < n && tk[i].kind == TokenKind::Literal) ++i;
    while (i < n && tk[i].kind == TokenKind::Digit) s.den_ph.push_back(i++);
    if (!s.den_ph.empty()) den_end = s.den_ph.back() + 1;
  }

  const bool has_int = !s.int_ph.empty();
  double whole = 0;
  if (has_int) {
    whole = std::floor(x);
    x -= whole;
  }
  Fraction f = fixed ? Fraction{round_half_away(x * static_cast<double>(fixed_den)), fixed_den}
                     : best_fraction(x, s.den_ph.size());
  if (has_int && f.numerator >= static_cast<double>(f.denominator)) {
    double d = static_cast<double>(f.denominator);
    double more = std::floor(f.numerator / d);
    whole += more;
    f.numerator -= more * d;
  }
  std::string whole_text = whole >= 1 ? digit_texts(whole, 0).integer_part : std::string();
  std::string num_text = f.numerator >= 1 ? digit_texts(f.numerator, 0).integer_part : std::string("0");

  auto any_q = [&](const std::vector<size_t>& ph) {
    for (size_t i : ph) {
      if (tk[i].digit == '?') return true;
    }
    return false;
  };
  bool num_has_zero = false;
  for (size_t i : s.num_ph) num_has_zero |= tk[i].digit == '0';

  if (has_int && f.numerator == 0 && !num_has_zero) {
    place_integer_digits(tk, s.int_ph, whole_text, group, true, s.outputs);
    bool spaces = any_q(s.int_ph) || any_q(s.num_ph) || any_q(s.den_ph);
    blank_fraction_tokens(tk, int_end, den_end, spaces, s);
    return;
  }

  bool force = whole_text.empty() && f.numerator == 0 && has_int && tk[s.int_ph.back()].digit != '#';
  place_integer_digits(tk, s.int_ph, whole_text, group, force, s.outputs);
  bool int_shows_digit = false;
  for (size_t i : s.int_ph) {
    for (char c : s.outputs[i]) int_shows_digit |= c >= '0' && c <= '9';
  }
  if (!int_shows_digit) {
    blank_fraction_tokens(tk, int_end, num_start, any_q(s.int_ph) || any_q(s.num_ph), s);
  }
  place_integer_digits(tk, s.num_ph, num_text, std::string_view(), true, s.outputs);
  s.outputs[bar] = "/";
  if (fixed) {
    append_uint(s.outputs[bar + 1], fixed_den);
    return;
  }
  std::string den_text;
  append_uint(den_text, f.denominator);
  size_t zeros = 0;
  for (size_t i : s.den_ph) zeros += tk[i].digit == '0';
  if (den_text.size() < zeros) den_text.insert(0, zeros - den_text.size(), '0');
  size_t pos = 0;
  for (size_t k = 0; k < s.den_ph.size(); ++k) {
    size_t i = s.den_ph[k];
    std::string& out = s.outputs[i];
    if (pos < den_text.size()) {
      size_t take = k + 1 == s.den_ph.size() ? den_text.size() - pos : 1;
      out.assign(den_text, pos, take);
      pos += take;
    } else if (tk[i].digit == '0') {
      out = "0";
    } else if (tk[i].digit == '?') {
      out = " ";
    }
  }
}

// Sections without a fraction bar. Returns all_zero.
bool render_decimal(const FormatSection& sec, double x, std::string_view point, std::string_view group,
                    Scratch& s) {
  const std::vector<FormatToken>& tk = sec.tokens;
  const size_t n = tk.size();
  size_t point_at = n, exp_at = n;
  for (size_t i = 0; i < n; ++i) {
    if (tk[i].kind == TokenKind::DecimalPoint && point_at == n) point_at = i;
    if (tk[i].kind == TokenKind::Exponent && exp_at == n) exp_at = i;
  }
  const size_t int_end = point_at != n ? point_at : exp_at;
  for (size_t i = 0; i < n; ++i) {
    if (tk[i].kind != TokenKind::Digit) continue;
    if (i < int_end) {
      s.int_ph.push_back(i);
    } else if (point_at != n && i > point_at && i < exp_at) {
      s.dec_ph.push_back(i);
    } else if (exp_at != n && i > exp_at) {
      s.exp_ph.push_back(i);
    }
  }
  const size_t decimals = s.dec_ph.size();
  std::string& ip = s.int_part;
  std::string& fp = s.frac_part;

  if (exp_at != n) {
    const size_t p = s.int_ph.size();
    const int64_t m = static_cast<int64_t>(std::max<size_t>(p, 1));
    int64_t t = 0;
    if (x == 0) {
      ip.assign(p, '0');
      fp.assign(decimals, '0');
    } else {
      SignificantDigits sd = significant_digits(x);
      const int64_t e = sd.exponent;
      const int64_t r = ((e % m) + m) % m;
      round_decimal_digits_into(sd.digits, r, decimals, ip, fp);
      t = e - r;
      if (static_cast<int64_t>(ip.size()) > m) {
        t += m;
        round_decimal_digits_into(sd.digits, e - t, decimals, ip, fp);
      }
      if (ip.empty() && only_zeros(fp)) t = 0;
    }
    const FormatToken& et = tk[exp_at];
    std::string sign = t < 0 ? "-" : (et.plus ? "+" : "");
    std::string exp_digits;
    append_uint(exp_digits, static_cast<uint64_t>(t < 0 ? -t : t));
    std::string& eo = s.outputs[exp_at];
    eo.assign(1, et.upper ? 'E' : 'e');
    if (!s.exp_ph.empty()) {
      s.prefixes[s.exp_ph.front()] = sign;
      place_integer_digits(tk, s.exp_ph, exp_digits, std::string_view(), false, s.outputs);
    } else {
      eo += sign;
      eo += exp_digits;
    }
  } else if (x > 0) {
    SignificantDigits sd = significant_digits(x);
    round_decimal_digits_into(sd.digits, sd.exponent, decimals, ip, fp);
  } else {
    ip.clear();
    fp.assign(decimals, '0');
  }

  const std::string_view group_sep = sec.grouping ? group : std::string_view();
  place_integer_digits(tk, s.int_ph, ip, group_sep, false, s.outputs);

  size_t significant = fp.size();
  while (significant > 0 && fp[significant - 1] == '0') --significant;
  for (size_t k = 0; k < s.dec_ph.size(); ++k) {
    size_t i = s.dec_ph[k];
    if (k < significant) {
      s.outputs[i].assign(1, fp[k]);
    } else if (tk[i].digit == '0') {
      s.outputs[i] = "0";
    } else if (tk[i].digit == '?') {
      s.outputs[i] = " ";
    }
  }

  if (point_at != n) s.outputs[point_at].assign(point);
  if (s.int_ph.empty() && !ip.empty() && (point_at != n || exp_at != n)) {
    std::string& prefix = s.prefixes[point_at != n ? point_at : exp_at];
    const size_t len = ip.size();
    for (size_t c = 0; c < len; ++c) {
      size_t remaining = len - c;
      if (c > 0 && !group_sep.empty() && remaining % 3 == 0) prefix.append(group_sep);
      prefix.push_back(ip[c]);
    }
  }
  return only_zeros(ip) && only_zeros(fp);
}

}  // namespace

void place_integer_digits(const std::vector<FormatToken>& tokens, const std::vector<size_t>& placeholders,
                          std::string_view digits, std::string_view group, bool force_zero,
                          std::vector<std::string>& outputs) {
  size_t remaining = digits.size();
  uint64_t k = 0;
  const bool grouping = !group.empty();
  auto sep_due = [&](uint64_t at) { return grouping && at > 0 && at % 3 == 0; };
  for (size_t idx = placeholders.size(); idx-- > 0;) {
    const size_t pos = placeholders[idx];
    std::string& out = outputs[pos];
    out.clear();
    const bool leftmost = idx == 0;
    const bool rightmost = idx + 1 == placeholders.size();
    if (remaining > 0) {
      const size_t take = leftmost ? remaining : 1;
      const size_t first = remaining - take;
      for (size_t q = 0; q < take; ++q) {
        uint64_t at = k + (take - 1 - q);
        out.push_back(digits[first + q]);
        if (sep_due(at)) out.append(group);
      }
      k += take;
      remaining = first;
      continue;
    }
    char ph = tokens[pos].digit;
    if (force_zero && rightmost) ph = '0';
    if (ph == '0') {
      out.push_back('0');
      if (sep_due(k)) out.append(group);
      ++k;
    } else if (ph == '?') {
      out.push_back(' ');
      if (sep_due(k)) out.push_back(' ');
      ++k;
    }
  }
}

RenderedText render_number(const FormatSection& sec, double value, const core::NumberLocale& locale) {
  double x = std::fabs(value);
  if (sec.percent_count > 0 && !sec.scientific) x *= std::pow(100.0, std::min<uint32_t>(sec.percent_count, 20));
  if (sec.scale_commas > 0) x /= std::pow(1000.0, std::min<uint32_t>(sec.scale_commas, 110));
  if (!std::isfinite(x)) x = DBL_MAX;

  const utf8::Char point = utf8::Char::of(locale.decimal_separator);
  const utf8::Char group = utf8::Char::of(locale.group_separator);
  Scratch& s = scratch();
  s.reset(sec.tokens.size());
  RenderedText r;
  if (sec.fraction) {
    render_fraction(sec, x, sec.grouping ? group.view() : std::string_view(), s);
  } else {
    r.all_zero = render_decimal(sec, x, point.view(), group.view(), s);
  }
  compose(sec.tokens, s, r);
  return r;
}

}  // namespace numfmt
