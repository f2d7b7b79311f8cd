/*
 * Holds the process-wide locale behind a reader-writer lock, with an optional override per thread
 * that is consulted first and needs no lock. The lookups turn a typed tag or a numeric language
 * identifier into a pointer into the static preset table, trying an exact match before the
 * language alone. The rest compares locales by content and settles separators chosen by the user
 * so that decimal and group differ. The current locale is handed out by value, so a caller keeps a
 * consistent snapshot while another thread replaces it.
 */
#include "core/number_locale.h"

#include <mutex>
#include <shared_mutex>

#include "core/ascii.h"
#include "core/locale_presets_table.h"
#include "core/text_space.h"
#include "core/unicode_text.h"

namespace core {

// Texts compare by content, so a copied preset equals its source. A field added to LocalePreset
// has to be added here too, or set_locale would treat locales differing only in that field as
// unchanged.
bool operator==(const LocalePreset& a, const LocalePreset& b) {
  return a.month_names == b.month_names && a.short_month_names == b.short_month_names &&
         a.genitive_month_names == b.genitive_month_names && a.day_names == b.day_names &&
         a.short_day_names == b.short_day_names && a.tag == b.tag && a.english_name == b.english_name &&
         a.native_name == b.native_name && a.short_date_pattern == b.short_date_pattern &&
         a.long_date_pattern == b.long_date_pattern && a.time_pattern == b.time_pattern &&
         a.currency_symbol == b.currency_symbol && a.am_text == b.am_text && a.pm_text == b.pm_text &&
         a.decimal_separator == b.decimal_separator && a.group_separator == b.group_separator &&
         a.lcid == b.lcid && a.currency_decimals == b.currency_decimals && a.date_order == b.date_order &&
         a.currency_after_number == b.currency_after_number && a.currency_space == b.currency_space;
}

std::span<const LocalePreset, kLocalePresetCount> locale_presets() { return kLocalePresets; }

const LocalePreset& en_us_preset() { return kLocalePresets[kEnUsPresetIndex]; }

const NumberLocale& default_locale() {
  // Only the preset's address is stored, which is a constant expression, so constinit holds and no
  // run-time initialization is needed.
  static constinit const NumberLocale kDefault{&kLocalePresets[kEnUsPresetIndex], '.', ','};
  return kDefault;
}

static bool same_preset(const LocalePreset* a, const LocalePreset* b) { return a == b || *a == *b; }

bool is_default_locale(const NumberLocale& locale) {
  return locale.decimal_separator == '.' && locale.group_separator == ',' &&
         same_preset(locale.preset, &en_us_preset());
}

bool locales_equal(const NumberLocale& a, const NumberLocale& b) {
  return a.decimal_separator == b.decimal_separator && a.group_separator == b.group_separator &&
         same_preset(a.preset, b.preset);
}

bool operator==(const NumberLocale& a, const NumberLocale& b) { return locales_equal(a, b); }

// ---- The current locale ---------------------------------------------------

namespace {

struct ProcessLocale {
  std::shared_mutex mutex;
  NumberLocale locale{&kLocalePresets[kEnUsPresetIndex], '.', ','};
};

// Built on first use, so a call during another file's static initialization still finds it
// constructed.
ProcessLocale& process_locale() {
  static ProcessLocale state;
  return state;
}

thread_local std::optional<NumberLocale> t_override;

}  // namespace

NumberLocale current_locale() {
  if (t_override) return *t_override;
  ProcessLocale& state = process_locale();
  std::shared_lock lock(state.mutex);
  return state.locale;
}

void set_locale(const NumberLocale& locale) {
  if (t_override) {
    t_override = locale;
    return;
  }
  ProcessLocale& state = process_locale();
  {
    // The interface applies its settings every frame; an unchanged locale
    // must not contend for the write lock.
    std::shared_lock lock(state.mutex);
    if (locales_equal(state.locale, locale)) return;
  }
  // The shared lock cannot be upgraded in place and is released by now, so another thread may have
  // written in between; hence the second comparison.
  std::unique_lock lock(state.mutex);
  if (!locales_equal(state.locale, locale)) state.locale = locale;
}

void restore_locale(std::optional<NumberLocale> locale) { t_override = locale; }

std::optional<NumberLocale> thread_locale_override() { return t_override; }

// ---- Lookups ------------------------------------------------------------------

namespace {

// Compares a tag as typed (with "_" standing for "-") with a preset's tag,
// ASCII letters without regard to case.
bool tag_equals(std::string_view typed, std::string_view tag) {
  if (typed.size() != tag.size()) return false;
  for (size_t i = 0; i < typed.size(); ++i) {
    char c = typed[i] == '_' ? '-' : typed[i];
    if (ascii_lower(c) != ascii_lower(tag[i])) return false;
  }
  return true;
}

std::string_view language_subtag(std::string_view tag) { return tag.substr(0, tag.find_first_of("-_")); }

}  // namespace

const LocalePreset* parse_locale_tag(std::string_view text) {
  std::string_view tag = trim_white_space(text);
  // Drops an encoding or modifier suffix: "de_DE.UTF-8" becomes "de_DE", which tag_equals can
  // match with "de-DE".
  tag = tag.substr(0, tag.find_first_of("@."));
  if (tag.empty()) return nullptr;
  // Longer input skips the exact comparison and is matched by its language alone.
  if (tag.size() < 16) {
    for (const LocalePreset& preset : kLocalePresets)
      if (tag_equals(tag, preset.tag)) return &preset;
  }
  std::string_view language = language_subtag(tag);
  for (const LocalePreset& preset : kLocalePresets)
    if (ascii_iequals(language, language_subtag(preset.tag))) return &preset;
  return nullptr;
}

std::optional<NumberLocale> locale_from_tag(std::string_view text) {
  const LocalePreset* preset = parse_locale_tag(text);
  if (!preset) return std::nullopt;
  return NumberLocale{preset, preset->decimal_separator, preset->group_separator};
}

const LocalePreset* locale_preset_by_lcid(uint16_t lcid) {
  if (lcid == 0) return nullptr;
  for (const LocalePreset& preset : kLocalePresets)
    if (preset.lcid == lcid) return &preset;

  struct PrimaryLanguage {
    uint16_t language;
    std::string_view tag;
  };
  static constexpr PrimaryLanguage kByLanguage[] = {
      {4, "zh-CN"},  {5, "cs-CZ"},  {7, "de-DE"},  {9, "en-US"},  {10, "es-ES"},
      {12, "fr-FR"}, {16, "it-IT"}, {17, "ja-JP"}, {18, "ko-KR"}, {19, "nl-NL"},
      {21, "pl-PL"}, {22, "pt-BR"}, {25, "ru-RU"}, {33, "id-ID"}, {42, "vi-VN"},
  };
  // The low ten bits of a Windows language identifier are the primary language: 0x0C07 (German,
  // Austria) gives 7, which the table maps to "de-DE".
  const uint16_t language = lcid & 0x3FF;
  for (const PrimaryLanguage& entry : kByLanguage) {
    if (entry.language != language) continue;
    for (const LocalePreset& preset : kLocalePresets)
      if (preset.tag == entry.tag) return &preset;
  }
  return nullptr;
}

namespace {

bool usable_separator(std::optional<char32_t> c) {
  if (!c) return false;
  const char32_t v = *c;
  // Covers the C0 controls, DEL and the C1 controls; U+00A0 (160) lies just past the range and
  // stays usable.
  if (v < 32 || (v >= 127 && v <= 159)) return false;
  if (v >= '0' && v <= '9') return false;
  // "-" would read as the number's sign and "*" as a multiplication; "+" may
  // serve, since typed input takes a leading "+" and the one after an
  // exponent's "E" as signs before it looks for separators.
  return v != '"' && v != '*' && v != '-';
}

}  // namespace

NumberLocale locale_with_separators(const NumberLocale& locale, std::optional<char32_t> decimal,
                                    std::optional<char32_t> group) {
  NumberLocale result = locale;
  result.decimal_separator = usable_separator(decimal) ? *decimal : locale.decimal_separator;
  result.group_separator = usable_separator(group) ? *group : locale.group_separator;
  if (result.decimal_separator != result.group_separator) return result;
  // The separators are equal here. If the group is the locale's own, the decimal took its
  // character: with "," and "." in the locale and "." chosen as decimal, the group becomes ",".
  // Otherwise the group was the user's choice, and the locale's own differs from it and so from
  // the decimal too.
  if (result.group_separator == locale.group_separator)
    result.group_separator = result.decimal_separator == ',' ? '.' : ',';
  else
    result.group_separator = locale.group_separator;
  return result;
}

std::string_view preset_currency_format_code(const LocalePreset& preset, bool with_decimals) {
  // Starting from the "en-US" entry makes it the answer when no tag matches. The match is by tag,
  // so a copied preset finds its codes too.
  const CurrencyCodes* codes = &kCurrencyCodes[kEnUsPresetIndex];
  for (const CurrencyCodes& entry : kCurrencyCodes) {
    if (entry.tag == preset.tag) {
      codes = &entry;
      break;
    }
  }
  return with_decimals ? codes->two_decimal_code : codes->integer_code;
}

}  // namespace core
