/*
 * Picks the section of a format code that applies to a value and renders the value through it.
 * Cells enter at format_value and the TEXT function at format_value_with_code. For numbers both
 * reach format_number_into, which may swap in a code built for the locale, and then
 * format_sections, which chooses the section, calls the renderer for its kind and settles the
 * minus sign. Output gathers in one FormattedValue that must start empty. The two entries part
 * ways on failure: a cell shows "########" or "#NUM!" as text, while TEXT returns an error.
 */
#include "numfmt/format_value.h"

#include <cmath>

#include "core/typed_input.h"
#include "numfmt/format_cache.h"
#include "numfmt/format_presets.h"
#include "numfmt/general_format.h"
#include "numfmt/render_datetime.h"
#include "numfmt/render_number.h"
#include "numfmt/utf8.h"

namespace numfmt {

namespace {

constexpr std::string_view kHashes = "########";
constexpr size_t kGeneralWidth = 11;

// Call this only for a section that has a condition, because condition_op is dereferenced here.
bool condition_holds(const FormatSection& s, double x) {
  const double v = s.condition_value;
  switch (*s.condition_op) {
    case ConditionOp::Equal: return x == v;
    case ConditionOp::NotEqual: return x != v;
    case ConditionOp::Less: return x < v;
    case ConditionOp::LessEqual: return x <= v;
    case ConditionOp::Greater: return x > v;
    case ConditionOp::GreaterEqual: return x >= v;
  }
  return false;
}

// The renderers write through the sink into v's own text and fill fields, so v has to outlive it.
TextSink sink_of(FormattedValue& v) { return TextSink{v.text, v.fill_char, v.fill_position}; }

void general_into(double x, const core::NumberLocale& locale, FormattedValue& out) {
  general_cell_text_into(x, locale, out.text);
  out.is_number = true;
}

// The code that replaces one following the regional settings, or none.
std::optional<std::string> regional_replacement(const CompiledFormat& f, const core::NumberLocale& locale) {
  // The preset pointer is dereferenced here and in format_number_into, so a locale must carry one.
  const core::LocalePreset& p = *locale.preset;
  switch (*f.regional_kind) {
    case RegionalKind::ShortDate: return std::string(p.short_date_pattern);
    case RegionalKind::DateTime: return std::string(p.short_date_pattern) + " h:mm";
    case RegionalKind::LongDate: return std::string(p.long_date_pattern);
    case RegionalKind::Time: return std::string(p.time_pattern);
    case RegionalKind::Currency: {
      const size_t row = locale_currency_preset(locale);
      // The ids differ only in decimals and negative style: 5 and 6 have none, 7 and 8 have two; 5
      // and 7 use brackets, 6 and 8 red brackets. Any other id yields no replacement, and the
      // caller then formats with the original code.
      switch (f.builtin_id) {
        case 5: return build_currency_code(0, row, 3);
        case 6: return build_currency_code(0, row, 4);
        case 7: return build_currency_code(2, row, 3);
        case 8: return build_currency_code(2, row, 4);
        case 42: return build_accounting_code(0, row);
        case 44: return build_accounting_code(2, row);
        default: return std::nullopt;
      }
    }
  }
  return std::nullopt;
}

// Formats x into `out` (empty on entry); returns the overflow flag.
bool format_sections(const CompiledFormat& f, double x, bool date1904, const core::NumberLocale& locale,
                     FormattedValue& out) {
  const uint32_t n = f.numeric_section_count;
  // A code without a usable numeric section falls back to General, which also keeps the indexing
  // of sections below within bounds.
  if (f.is_general || n == 0 || n > f.sections.size()) {
    general_into(x, locale, out);
    return false;
  }

  const std::optional<ConditionOp>& c0 = f.sections[0].condition_op;
  const bool has_c1 = n >= 2 && f.sections[1].condition_op.has_value();
  size_t chosen;
  bool minus;
  // Without conditions the sign picks the section. Under "0;(0)", -5 takes section 1 and zero
  // takes section 0, as a zero section exists only from three sections up.
  if (!c0 && !has_c1) {
    if (n == 1) {
      chosen = 0;
    } else if (x < 0) {
      chosen = 1;
    } else if (x == 0 && n >= 3) {
      chosen = 2;
    } else {
      chosen = 0;
    }
    // A lone section gets an automatic minus. With more sections the negative one writes its own
    // marks, so -5 under "0;(0)" shows "(5)" and not "-(5)".
    minus = n == 1;
  } else if (c0) {
    if (condition_holds(f.sections[0], x)) {
      chosen = 0;
    } else if (n >= 2) {
      // A value that fails both conditions moves on to index 2. Under "[>100]0;[<0]0", 50 gets
      // index 2 of 2 sections, which the range check below turns into General; with a third
      // section it would use that one.
      chosen = !has_c1 || condition_holds(f.sections[1], x) ? 1 : 2;
    } else {
      chosen = n;  // General
    }
    minus = n == 1;
  } else {
    // Only the second section has a condition here: it is tested first and the first section takes
    // whatever fails it. A third section is not used on this path.
    chosen = condition_holds(f.sections[1], x) ? 1 : 0;
    minus = false;
  }
  if (chosen >= n) {
    general_into(x, locale, out);
    return false;
  }

  const FormatSection& sec = f.sections[chosen];
  // Negative zero is not below zero, so it gets no minus.
  const bool sign = minus && x < 0;
  const double ax = std::fabs(x);
  out.color = sec.color;
  out.is_number = true;
  switch (sec.kind) {
    case SectionKind::Number:
      // The minus is added only when the renderer returns false; a true result suppresses it.
      if (!render_number_into(sec, ax, locale, sink_of(out)) && sign) prepend_text(sink_of(out), "-");
      return false;
    case SectionKind::DateTime:
      // A negative date or time under a lone section cannot be shown. The renderer may already
      // have written part of its output, so the text is replaced and the fill is cleared with it.
      if (sign || !render_datetime_into(sec, ax, date1904, locale, sink_of(out))) {
        out.text.assign(kHashes);
        out.fill_char.reset();
        out.fill_position = 0;
        return true;
      }
      return false;
    case SectionKind::General:
      // The minus counts towards the width of 11, so a negative number leaves 10 for its digits
      // and point.
      render_general_section_into(sec, ax, sign ? kGeneralWidth - 1 : kGeneralWidth, locale, sink_of(out));
      if (sign) prepend_text(sink_of(out), "-");
      return false;
    // The number is turned into General text from x, not ax, so the sign is already in it and no
    // minus is prepended.
    case SectionKind::Text: {
      std::string general;
      format_general_into(x, kGeneralWidth, locale, general);
      render_text_section_into(sec, general, sink_of(out));
      return false;
    }
  }
  return false;
}

// One section that shows a length of time: elapsed hours, minutes or
// seconds and no calendar part.
bool is_duration_format(const CompiledFormat& f) {
  if (f.numeric_section_count != 1 || f.sections.empty()) return false;
  const FormatSection& sec = f.sections[0];
  if (sec.kind != SectionKind::DateTime || sec.condition_op) return false;
  // Plain hours, minutes and seconds neither qualify nor disqualify a code: "[h]:mm" is a
  // duration, "h:mm" is not, and a day, month or year rules it out at once.
  bool elapsed = false;
  for (const FormatToken& t : sec.tokens) {
    if (t.kind != TokenKind::DateTime) continue;
    switch (t.part) {
      case DateTimePart::Year:
      case DateTimePart::Month:
      case DateTimePart::Day:
        return false;
      case DateTimePart::ElapsedHours:
      case DateTimePart::ElapsedMinutes:
      case DateTimePart::ElapsedSeconds:
        elapsed = true;
        break;
      default:
        break;
    }
  }
  return elapsed;
}

// Colour, fill and is_number keep their defaults, so the caller sees ordinary text.
FormattedValue plain(std::string_view text) {
  FormattedValue v;
  v.text = std::string(text);
  return v;
}

FormattedValue text_through_section(const CompiledFormat& f, std::string_view text) {
  // This test also guarantees that text_section is set and in range for the lookup below.
  if (shows_text_as_is(f)) return plain(text);
  const FormatSection& sec = f.sections[*f.text_section];
  FormattedValue v;
  render_text_section_into(sec, text, sink_of(v));
  v.color = sec.color;
  return v;
}

// The number formatter with the regional substitution in front.
bool format_number_into(const CompiledFormat& f, double x, bool date1904, const core::NumberLocale& locale,
                        FormattedValue& out) {
  // en-US skips the substitution and uses the code as it stands.
  if (f.regional_kind && locale.preset->tag != "en-US") {
    if (std::optional<std::string> code = regional_replacement(f, locale)) {
      SharedFormat replacement = cached_format(*code);
      // The replacement goes straight to format_sections, so substitution happens at most once.
      // One that itself follows the regional settings is ignored in favour of the original code.
      if (!replacement->regional_kind) return format_sections(*replacement, x, date1904, locale, out);
    }
  }
  return format_sections(f, x, date1904, locale, out);
}

}  // namespace

void general_cell_text_into(double x, const core::NumberLocale& locale, std::string& out) {
  if (!format_general_into(x, kGeneralWidth, locale, out)) out.assign(kHashes);
}

bool shows_text_as_is(const CompiledFormat& f) { return !f.text_section || *f.text_section >= f.sections.size(); }

NumberFormatResult format_with_code(const CompiledFormat& f, double x, bool date1904) {
  return format_with_code(f, x, date1904, core::current_locale());
}

NumberFormatResult format_with_code(const CompiledFormat& f, double x, bool date1904,
                                    const core::NumberLocale& locale) {
  NumberFormatResult r;
  r.overflow = format_number_into(f, x, date1904, locale, r.value);
  return r;
}

FormattedValue format_value(const core::Value& value, const SharedFormat& format, bool date1904) {
  return format_value(value, *format, date1904);
}

FormattedValue format_value(const core::Value& value, const CompiledFormat& f, bool date1904) {
  switch (value.kind()) {
    case core::ValueKind::Empty:
      return FormattedValue{};
    case core::ValueKind::Number: {
      const double x = value.as_number();
      // Infinities and NaN stop here, so the section logic receives finite numbers only.
      if (!std::isfinite(x)) return plain("#NUM!");
      FormattedValue out;
      format_number_into(f, x, date1904, core::current_locale(), out);
      return out;
    }
    case core::ValueKind::Text:
      return text_through_section(f, value.as_text());
    case core::ValueKind::Bool:
      return plain(value.as_bool() ? "TRUE" : "FALSE");
    case core::ValueKind::Error:
      return plain(core::error_display_text(value.as_error()));
    case core::ValueKind::Array: {
      const core::Array& a = value.as_array();
      // An array shows its first element. An empty array or a nested one shows nothing, which
      // limits the recursion to one level.
      if (a.data.empty() || a.data[0].is_array()) return FormattedValue{};
      return format_value(a.data[0], f, date1904);
    }
  }
  return FormattedValue{};
}

core::CellResult<std::string> format_value_with_code(const core::Value& value, std::string_view code,
                                                     bool date1904) {
  // An empty code wins over the value: even an error value gives empty text.
  if (code.empty()) return std::string();
  // A string never has more characters than bytes, so counting is needed only when the byte size
  // is over the limit. A code of 200 two-byte characters is 400 bytes and still passes.
  if (code.size() > kMaxFormatCodeChars && utf8::count_chars(code) > kMaxFormatCodeChars) {
    return core::CellError::Value;
  }
  // One copy of the locale serves both the reading of the code and the rendering, so the two
  // agree.
  const core::NumberLocale locale = core::current_locale();
  SharedFormat f = core::is_default_locale(locale) ? cached_format(code)
                                                   : cached_format(localize_format_code(code, locale));

  const core::Value* v = &value;
  if (v->is_array()) {
    const core::Array& a = v->as_array();
    if (a.data.empty()) {
      v = nullptr;  // formats as 0
    } else if (a.data[0].is_array()) {
      return core::CellError::Value;
    } else {
      v = &a.data[0];
    }
  }

  double x = 0;
  if (v != nullptr) {
    switch (v->kind()) {
      case core::ValueKind::Empty:
        break;
      case core::ValueKind::Number:
        x = v->as_number();
        break;
      case core::ValueKind::Text: {
        // Read in the workbook's own date system, so that a date typed as
        // text keeps its day in a 1904 workbook.
        std::string_view trimmed = utf8::trim(v->as_text());
        if (auto parsed = core::parse_number_input(trimmed, date1904, core::default_locale())) {
          x = parsed->value;
          break;
        }
        // The original text is used here, so spaces around it survive; the trimmed copy serves
        // only the number test.
        return text_through_section(*f, v->as_text()).text;
      }
      // Unlike in a cell, a boolean goes through the text section, so literals around "@" appear.
      case core::ValueKind::Bool:
        return text_through_section(*f, v->as_bool() ? "TRUE" : "FALSE").text;
      case core::ValueKind::Error:
        return v->as_error();
      case core::ValueKind::Array:
        return core::CellError::Value;
    }
  }
  if (!std::isfinite(x)) return core::CellError::Num;
  if (f->is_general) {
    std::string text;
    if (!format_general_text_into(x, locale, text)) text.assign(kHashes);
    return text;
  }
  FormattedValue out;
  if (format_number_into(*f, x, date1904, locale, out)) {
    // A cell shows a negative time as "########", but the text of a
    // negative duration is the duration with a minus sign.
    if (x >= 0 || !is_duration_format(*f)) return core::CellError::Value;
    // A negative duration is formatted again from its absolute value into a fresh result. For -1.5
    // under "[h]:mm" the first call overflows, 1.5 gives "36:00", and the text is "-36:00".
    FormattedValue positive;
    if (format_number_into(*f, -x, date1904, locale, positive)) return core::CellError::Value;
    return "-" + positive.text;
  }
  return std::move(out.text);
}

}  // namespace numfmt
