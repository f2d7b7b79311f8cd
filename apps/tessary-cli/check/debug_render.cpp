#include "check/debug_render.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <system_error>
#include <variant>

#include "core/unicode_text.h"

namespace cli {
namespace {

struct CodeRange {
  char32_t first;
  char32_t last;
};

// Characters that do not print on their own: controls, format characters,
// separators other than the plain space, surrogates, private use and
// noncharacters. Sorted, not overlapping.
constexpr CodeRange kUnprintable[] = {
    {0x0000, 0x001F},   {0x007F, 0x00A0},   {0x00AD, 0x00AD},    {0x0600, 0x0605},   {0x061C, 0x061C},
    {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},    {0x08E2, 0x08E2},   {0x1680, 0x1680},
    {0x180E, 0x180E},   {0x2000, 0x200B},   {0x200D, 0x200F},    {0x2028, 0x202F},   {0x205F, 0x2064},
    {0x2066, 0x206F},   {0x3000, 0x3000},   {0xD800, 0xF8FF},    {0xFDD0, 0xFDEF},   {0xFEFF, 0xFEFF},
    {0xFFF9, 0xFFFB},   {0xFFFE, 0xFFFF},   {0x110BD, 0x110BD},  {0x110CD, 0x110CD}, {0x13430, 0x1343F},
    {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0x1FFFE, 0x1FFFF},  {0x2FFFE, 0x2FFFF}, {0x3FFFE, 0x3FFFF},
    {0x40000, 0xDFFFF}, {0xE0000, 0xE00FF}, {0xE01F0, 0x10FFFF},
};

// Marks that extend the character before them (combining marks of the
// common scripts, variation selectors, the zero-width non-joiner).
constexpr CodeRange kCombining[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489},   {0x0591, 0x05BD},   {0x05BF, 0x05BF},   {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7},   {0x0610, 0x061A},   {0x064B, 0x065F},   {0x0670, 0x0670},
    {0x06D6, 0x06DC}, {0x06DF, 0x06E4},   {0x06E7, 0x06E8},   {0x06EA, 0x06ED},   {0x0711, 0x0711},
    {0x0730, 0x074A}, {0x07A6, 0x07B0},   {0x07EB, 0x07F3},   {0x0816, 0x0819},   {0x081B, 0x0823},
    {0x0825, 0x0827}, {0x0829, 0x082D},   {0x0859, 0x085B},   {0x08D3, 0x08E1},   {0x08E3, 0x0902},
    {0x093A, 0x093A}, {0x093C, 0x093C},   {0x0941, 0x0948},   {0x094D, 0x094D},   {0x0951, 0x0957},
    {0x0962, 0x0963}, {0x0981, 0x0981},   {0x09BC, 0x09BC},   {0x09BE, 0x09BE},   {0x09C1, 0x09C4},
    {0x09CD, 0x09CD}, {0x09D7, 0x09D7},   {0x09E2, 0x09E3},   {0x0A01, 0x0A02},   {0x0A3C, 0x0A3C},
    {0x0A41, 0x0A42}, {0x0A47, 0x0A48},   {0x0A4B, 0x0A4D},   {0x0A70, 0x0A71},   {0x0A81, 0x0A82},
    {0x0ABC, 0x0ABC}, {0x0AC1, 0x0AC5},   {0x0AC7, 0x0AC8},   {0x0ACD, 0x0ACD},   {0x0B01, 0x0B01},
    {0x0B3C, 0x0B3C}, {0x0B3E, 0x0B3F},   {0x0B41, 0x0B44},   {0x0B4D, 0x0B4D},   {0x0B57, 0x0B57},
    {0x0BBE, 0x0BBE}, {0x0BC0, 0x0BC0},   {0x0BCD, 0x0BCD},   {0x0BD7, 0x0BD7},   {0x0C3E, 0x0C40},
    {0x0C46, 0x0C48}, {0x0C4A, 0x0C4D},   {0x0CBC, 0x0CBC},   {0x0CC2, 0x0CC2},   {0x0CCC, 0x0CCD},
    {0x0CD5, 0x0CD6}, {0x0D3E, 0x0D3E},   {0x0D41, 0x0D44},   {0x0D4D, 0x0D4D},   {0x0D57, 0x0D57},
    {0x0DCA, 0x0DCA}, {0x0DCF, 0x0DCF},   {0x0DD2, 0x0DD4},   {0x0DDF, 0x0DDF},   {0x0E31, 0x0E31},
    {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E},   {0x0EB1, 0x0EB1},   {0x0EB4, 0x0EBC},   {0x0EC8, 0x0ECD},
    {0x0F18, 0x0F19}, {0x0F35, 0x0F35},   {0x0F37, 0x0F37},   {0x0F39, 0x0F39},   {0x0F71, 0x0F7E},
    {0x0F80, 0x0F84}, {0x0F86, 0x0F87},   {0x102D, 0x1030},   {0x1032, 0x1037},   {0x1039, 0x103A},
    {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},   {0x200C, 0x200C},   {0x20D0, 0x20F0},   {0x2CEF, 0x2CF1},
    {0x2DE0, 0x2DFF}, {0x302A, 0x302F},   {0x3099, 0x309A},   {0xA66F, 0xA672},   {0xA674, 0xA67D},
    {0xA69E, 0xA69F}, {0xA6F0, 0xA6F1},   {0xFB1E, 0xFB1E},   {0xFE00, 0xFE0F},   {0xFE20, 0xFE2F},
    {0xFF9E, 0xFF9F}, {0x1D165, 0x1D169}, {0x1D16E, 0x1D172}, {0x1D17B, 0x1D182}, {0xE0100, 0xE01EF},
};

template <size_t N>
bool in_ranges(const CodeRange (&table)[N], char32_t c) {
  const CodeRange* it = std::upper_bound(std::begin(table), std::end(table), c,
                                         [](char32_t v, const CodeRange& r) { return v < r.first; });
  return it != std::begin(table) && c <= std::prev(it)->last;
}

void append_hex(std::string& out, uint32_t value) {
  char buf[16];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, 16);
  out.append(buf, end);
}

// Length of the well-formed UTF-8 sequence at text[pos], or 0.
size_t utf8_sequence_length(std::string_view text, size_t pos) {
  const auto lead = uint8_t(text[pos]);
  size_t len = 0;
  char32_t min = 0;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2;
    min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3;
    min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4;
    min = 0x10000;
  } else {
    return 0;
  }
  if (pos + len > text.size()) return 0;
  char32_t c = lead & (0x7F >> len);
  for (size_t i = 1; i < len; ++i) {
    const auto next = uint8_t(text[pos + i]);
    if ((next & 0xC0) != 0x80) return 0;
    c = (c << 6) | (next & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return len;
}

// Shortest digits that read back, reshaped to the debug form.
template <typename F>
void append_float(std::string& out, F value) {
  if (std::isnan(value)) {
    out += "NaN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-inf" : "inf";
    return;
  }
  char buf[512];
  const F magnitude = std::fabs(value);
  if (magnitude >= F(1e16) || (magnitude != 0 && magnitude < F(1e-4))) {
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string_view text(buf, size_t(end - buf));
    const size_t e_at = text.find('e');
    out.append(text.substr(0, e_at));
    out += 'e';
    std::string_view exponent = text.substr(e_at + 1);
    if (exponent.front() == '-') {
      out += '-';
      exponent.remove_prefix(1);
    } else if (exponent.front() == '+') {
      exponent.remove_prefix(1);
    }
    while (exponent.size() > 1 && exponent.front() == '0') exponent.remove_prefix(1);
    out.append(exponent);
    return;
  }
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  const std::string_view text(buf, size_t(end - buf));
  out.append(text);
  if (text.find('.') == std::string_view::npos) out += ".0";
}

// Writes `Name { field: value, ... }` one field at a time.
class Fields {
 public:
  Fields(std::string& out, std::string_view name) : out_(out) {
    out_ += name;
    out_ += " { ";
  }
  ~Fields() { out_ += " }"; }
  Fields(const Fields&) = delete;
  Fields& operator=(const Fields&) = delete;

  std::string& next(std::string_view field) {
    if (!first_) out_ += ", ";
    first_ = false;
    out_ += field;
    out_ += ": ";
    return out_;
  }

 private:
  std::string& out_;
  bool first_ = true;
};

template <typename T, typename Render>
void append_list(std::string& out, const std::vector<T>& items, Render render) {
  out += '[';
  for (size_t i = 0; i < items.size(); ++i) {
    if (i != 0) out += ", ";
    render(out, items[i]);
  }
  out += ']';
}

void append_optional_text(std::string& out, const std::optional<std::string>& text) {
  if (!text) {
    out += "None";
    return;
  }
  out += "Some(";
  debug_text(out, *text);
  out += ')';
}

void append_attr(std::string& out, const model::DataBarExt::Attr& attr) {
  out += '(';
  debug_text(out, attr.first);
  out += ", ";
  debug_text(out, attr.second);
  out += ')';
}

void append_text_rule(std::string& out, std::string_view name, std::string_view field,
                      const std::string& text, const model::Style& style) {
  Fields f(out, name);
  debug_text(f.next(field), text);
  debug_render(f.next("style"), style);
}

void append_style_rule(std::string& out, std::string_view name, const model::Style& style) {
  Fields f(out, name);
  debug_render(f.next("style"), style);
}

template <typename E, size_t N>
std::string_view name_in(const std::string_view (&names)[N], E value) {
  const auto index = size_t(value);
  return index < N ? names[index] : std::string_view("?");
}

}  // namespace

void debug_bool(std::string& out, bool value) { out += value ? "true" : "false"; }

void debug_int(std::string& out, int64_t value) {
  char buf[24];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, end);
}

void debug_f64(std::string& out, double value) { append_float(out, value); }

void debug_f32(std::string& out, float value) { append_float(out, value); }

void debug_text(std::string& out, std::string_view text) {
  out += '"';
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t len = utf8_sequence_length(text, pos);
    if (len == 0) {
      out += "\\x";
      const auto byte = uint8_t(text[pos]);
      constexpr char kHex[] = "0123456789abcdef";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
      ++pos;
      continue;
    }
    size_t next = pos;
    const char32_t c = core::utf8_next(text, next);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case 0:
        out += "\\0";
        break;
      default:
        if (in_ranges(kUnprintable, c) || in_ranges(kCombining, c)) {
          out += "\\u{";
          append_hex(out, uint32_t(c));
          out += '}';
        } else {
          out.append(text.substr(pos, len));
        }
    }
    pos += len;
  }
  out += '"';
}

void debug_text_list(std::string& out, const std::vector<std::string>& texts) {
  append_list(out, texts, [](std::string& o, const std::string& t) { debug_text(o, t); });
}

void debug_range_list(std::string& out, const std::vector<core::RangeRef>& ranges) {
  append_list(out, ranges, [](std::string& o, const core::RangeRef& r) { debug_render(o, r); });
}

void debug_render(std::string& out, const core::CellRef& cell) {
  Fields f(out, "CellRef");
  debug_int(f.next("row"), cell.row);
  debug_int(f.next("col"), cell.col);
}

void debug_render(std::string& out, const core::RangeRef& range) {
  Fields f(out, "RangeRef");
  debug_render(f.next("start"), range.start);
  debug_render(f.next("end"), range.end);
}

void debug_render(std::string& out, const model::Color& color) {
  switch (color.kind) {
    case model::Color::Kind::Auto:
      out += "Auto";
      return;
    case model::Color::Kind::Rgb:
      out += "Rgb(";
      debug_int(out, color.rgb);
      out += ')';
      return;
    case model::Color::Kind::Theme:
      out += "Theme(";
      debug_int(out, color.theme);
      out += ", ";
      debug_int(out, color.tint);
      out += ')';
      return;
  }
  out += "Auto";
}

void debug_render(std::string& out, const model::Font& font) {
  Fields f(out, "Font");
  debug_text(f.next("name"), font.name);
  debug_f32(f.next("size"), font.size);
  debug_bool(f.next("bold"), font.bold);
  debug_bool(f.next("italic"), font.italic);
  f.next("underline") += debug_name(font.underline);
  debug_bool(f.next("strike"), font.strike);
  debug_render(f.next("color"), font.color);
  f.next("vert") += debug_name(font.vert);
}

void debug_render(std::string& out, const model::Fill& fill) {
  Fields f(out, "Fill");
  f.next("pattern") += debug_name(fill.pattern);
  debug_render(f.next("fg"), fill.fg);
  debug_render(f.next("bg"), fill.bg);
}

void debug_render(std::string& out, const model::BorderLine& line) {
  Fields f(out, "BorderLine");
  f.next("style") += debug_name(line.style);
  debug_render(f.next("color"), line.color);
}

void debug_render(std::string& out, const model::Borders& borders) {
  Fields f(out, "Borders");
  debug_render(f.next("left"), borders.left);
  debug_render(f.next("right"), borders.right);
  debug_render(f.next("top"), borders.top);
  debug_render(f.next("bottom"), borders.bottom);
  debug_render(f.next("diag_down"), borders.diag_down);
  debug_render(f.next("diag_up"), borders.diag_up);
}

void debug_render(std::string& out, const model::Alignment& align) {
  Fields f(out, "Alignment");
  f.next("h") += debug_name(align.h);
  f.next("v") += debug_name(align.v);
  debug_bool(f.next("wrap"), align.wrap);
  debug_bool(f.next("shrink"), align.shrink);
  debug_int(f.next("indent"), align.indent);
  debug_int(f.next("rotation"), align.rotation);
}

void debug_render(std::string& out, const model::Protection& protection) {
  Fields f(out, "Protection");
  debug_bool(f.next("locked"), protection.locked);
  debug_bool(f.next("hidden"), protection.hidden);
}

void debug_render(std::string& out, const model::Style& style) {
  Fields f(out, "Style");
  debug_render(f.next("font"), style.font);
  debug_render(f.next("fill"), style.fill);
  debug_render(f.next("borders"), style.borders);
  debug_render(f.next("align"), style.align);
  std::string& num_fmt = f.next("num_fmt");
  num_fmt += "NumFmt(";
  debug_text(num_fmt, style.num_fmt.view());
  num_fmt += ')';
  debug_render(f.next("protection"), style.protection);
}

void debug_render(std::string& out, const model::CfValueKind& kind) {
  using K = model::CfValueKind;
  const auto positional = [&out](std::string_view name, double value) {
    out += name;
    out += '(';
    debug_f64(out, value);
    out += ')';
  };
  if (std::holds_alternative<K::Min>(kind.form)) {
    out += "Min";
  } else if (std::holds_alternative<K::Max>(kind.form)) {
    out += "Max";
  } else if (const auto* n = std::get_if<K::Number>(&kind.form)) {
    positional("Number", n->value);
  } else if (const auto* p = std::get_if<K::Percent>(&kind.form)) {
    positional("Percent", p->value);
  } else if (const auto* q = std::get_if<K::Percentile>(&kind.form)) {
    positional("Percentile", q->value);
  } else {
    out += "Formula(";
    debug_text(out, std::get<K::Formula>(kind.form).text);
    out += ')';
  }
}

void debug_render(std::string& out, const model::DataBarExt& ext) {
  Fields f(out, "DataBarExt");
  append_list(f.next("attrs"), ext.attrs, append_attr);
  append_list(f.next("colors"), ext.colors, [](std::string& o, const model::DataBarExt::Element& element) {
    o += '(';
    debug_text(o, element.first);
    o += ", ";
    append_list(o, element.second, append_attr);
    o += ')';
  });
}

void debug_render(std::string& out, const model::CfRule& rule) {
  using R = model::CfRule;
  std::visit(
      [&out](const auto& form) {
        using T = std::decay_t<decltype(form)>;
        if constexpr (std::is_same_v<T, R::CellIs>) {
          Fields f(out, "CellIs");
          f.next("op") += debug_name(form.op);
          debug_text(f.next("a"), form.a);
          append_optional_text(f.next("b"), form.b);
          debug_render(f.next("style"), form.style);
        } else if constexpr (std::is_same_v<T, R::Expression>) {
          append_text_rule(out, "Expression", "formula", form.formula, form.style);
        } else if constexpr (std::is_same_v<T, R::ContainsText>) {
          append_text_rule(out, "ContainsText", "text", form.text, form.style);
        } else if constexpr (std::is_same_v<T, R::NotContainsText>) {
          append_text_rule(out, "NotContainsText", "text", form.text, form.style);
        } else if constexpr (std::is_same_v<T, R::BeginsWith>) {
          append_text_rule(out, "BeginsWith", "text", form.text, form.style);
        } else if constexpr (std::is_same_v<T, R::EndsWith>) {
          append_text_rule(out, "EndsWith", "text", form.text, form.style);
        } else if constexpr (std::is_same_v<T, R::Blanks>) {
          append_style_rule(out, "Blanks", form.style);
        } else if constexpr (std::is_same_v<T, R::NoBlanks>) {
          append_style_rule(out, "NoBlanks", form.style);
        } else if constexpr (std::is_same_v<T, R::Errors>) {
          append_style_rule(out, "Errors", form.style);
        } else if constexpr (std::is_same_v<T, R::NoErrors>) {
          append_style_rule(out, "NoErrors", form.style);
        } else if constexpr (std::is_same_v<T, R::Duplicate>) {
          append_style_rule(out, "Duplicate", form.style);
        } else if constexpr (std::is_same_v<T, R::Unique>) {
          append_style_rule(out, "Unique", form.style);
        } else if constexpr (std::is_same_v<T, R::Top10>) {
          Fields f(out, "Top10");
          debug_bool(f.next("bottom"), form.bottom);
          debug_bool(f.next("percent"), form.percent);
          debug_int(f.next("rank"), form.rank);
          debug_render(f.next("style"), form.style);
        } else if constexpr (std::is_same_v<T, R::AboveAverage>) {
          Fields f(out, "AboveAverage");
          debug_bool(f.next("below"), form.below);
          debug_bool(f.next("equal"), form.equal);
          debug_int(f.next("std_dev"), form.std_dev);
          debug_render(f.next("style"), form.style);
        } else if constexpr (std::is_same_v<T, R::TimePeriod>) {
          append_text_rule(out, "TimePeriod", "period", form.period, form.style);
        } else if constexpr (std::is_same_v<T, R::ColorScale>) {
          Fields f(out, "ColorScale");
          append_list(f.next("stops"), form.stops,
                      [](std::string& o, const std::pair<model::CfValueKind, model::Color>& stop) {
                        o += '(';
                        debug_render(o, stop.first);
                        o += ", ";
                        debug_render(o, stop.second);
                        o += ')';
                      });
        } else if constexpr (std::is_same_v<T, R::DataBar>) {
          Fields f(out, "DataBar");
          debug_render(f.next("min"), form.min);
          debug_render(f.next("max"), form.max);
          debug_render(f.next("color"), form.color);
          debug_bool(f.next("gradient"), form.gradient);
          debug_bool(f.next("show_value"), form.show_value);
          std::string& ext = f.next("ext");
          if (form.ext) {
            ext += "Some(";
            debug_render(ext, *form.ext);
            ext += ')';
          } else {
            ext += "None";
          }
        } else {
          static_assert(std::is_same_v<T, R::IconSet>);
          Fields f(out, "IconSet");
          debug_text(f.next("set"), form.set);
          append_list(f.next("thresholds"), form.thresholds,
                      [](std::string& o, const model::CfValueKind& k) { debug_render(o, k); });
          debug_bool(f.next("reverse"), form.reverse);
          debug_bool(f.next("show_value"), form.show_value);
        }
      },
      rule.form);
}

std::string_view debug_name(model::CompareOp op) {
  static constexpr std::string_view kNames[] = {"Between", "NotBetween", "Equal",          "NotEqual",
                                                "Greater", "Less",       "GreaterOrEqual", "LessOrEqual"};
  return name_in(kNames, op);
}

std::string_view debug_name(model::HAlign h) {
  static constexpr std::string_view kNames[] = {"General", "Left",    "Center",       "Right",
                                                "Fill",    "Justify", "CenterAcross", "Distributed"};
  return name_in(kNames, h);
}

std::string_view debug_name(model::VAlign v) {
  static constexpr std::string_view kNames[] = {"Top", "Center", "Bottom", "Justify", "Distributed"};
  return name_in(kNames, v);
}

std::string_view debug_name(model::VertAlign v) {
  static constexpr std::string_view kNames[] = {"Baseline", "Superscript", "Subscript"};
  return name_in(kNames, v);
}

std::string_view debug_name(model::Underline u) {
  static constexpr std::string_view kNames[] = {"None", "Single", "Double", "SingleAccounting",
                                                "DoubleAccounting"};
  return name_in(kNames, u);
}

std::string_view debug_name(model::BorderStyle s) {
  static constexpr std::string_view kNames[] = {
      "None", "Thin",         "Medium",  "Thick",         "Dashed",     "Dotted",           "Double",
      "Hair", "MediumDashed", "DashDot", "MediumDashDot", "DashDotDot", "MediumDashDotDot", "SlantDashDot"};
  return name_in(kNames, s);
}

std::string_view debug_name(model::PatternType p) {
  static constexpr std::string_view kNames[] = {
      "None",      "Solid",    "Gray50",         "Gray75",          "Gray25",
      "Gray125",   "Gray0625", "DarkHorizontal", "DarkVertical",    "DarkDown",
      "DarkUp",    "DarkGrid", "DarkTrellis",    "LightHorizontal", "LightVertical",
      "LightDown", "LightUp",  "LightGrid",      "LightTrellis"};
  return name_in(kNames, p);
}

}  // namespace cli
