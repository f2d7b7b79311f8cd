/*
 * Builds number-format code text from dialog choices, and recovers the choices from a code by
 * rebuilding candidate codes until one equals it. Both directions share the same builders, so
 * changing a builder also changes which codes are recognised. A currency travels between them as a
 * row position in one static table, with row 1 as the fallback. The date and time lists are
 * assembled from a locale preset and gain extra entries when that preset is the current one.
 */
#include "numfmt/format_presets.h"

#include <algorithm>

#include "core/ascii.h"
#include "numfmt/render_datetime.h"
#include "numfmt/utf8.h"

namespace numfmt {

// Callers identify a currency by its position here, and locale_currency_preset returns 1 outright
// for the plain "$" row, so reordering or inserting rows changes what stored positions mean. The
// two flags are symbol_after and symbol_space.
std::span<const CurrencyPreset, kCurrencyPresetCount> currency_presets() {
  static const CurrencyPreset table[kCurrencyPresetCount] = {
      {"₫-42A", "₫ Vietnamese", "₫", true, true},
      {std::nullopt, "$", "$", false, false},
      {"$-409", "$ English (United States)", "$", false, false},
      {"£-809", "£ English (United Kingdom)", "£", false, false},
      {"€-x-euro2", "€ Euro (€ 123)", "€", false, true},
      {"€-x-euro1", "€ Euro (123 €)", "€", true, true},
      {"€-407", "€ German (Germany)", "€", true, true},
      {"€-40C", "€ French (France)", "€", true, true},
      {"€-C0A", "€ Spanish (Spain)", "€", true, true},
      {"€-410", "€ Italian (Italy)", "€", true, true},
      {"€-413", "€ Dutch (Netherlands)", "€", false, true},
      {"¥-411", "¥ Japanese", "¥", false, false},
      {"¥-804", "¥ Chinese (Simplified, China)", "¥", false, false},
      {"NT$-404", "NT$ Chinese (Traditional, Taiwan)", "NT$", false, false},
      {"₩-412", "₩ Korean", "₩", false, false},
      {"₽-419", "₽ Russian", "₽", true, true},
      {"R$-416", "R$ Portuguese (Brazil)", "R$", false, true},
      {"Rp-421", "Rp Indonesian", "Rp", false, false},
      {"₹-4009", "₹ English (India)", "₹", false, false},
      {"฿-41E", "฿ Thai", "฿", false, false},
      {"Kč-405", "Kč Czech", "Kč", true, true},
      {"zł-415", "zł Polish", "zł", true, true},
      {"CHF-807", "CHF German (Switzerland)", "CHF", false, true},
      {"₱-3409", "₱ Filipino", "₱", false, false},
      {"RM-43E", "RM Malay (Malaysia)", "RM", false, false},
  };
  return std::span<const CurrencyPreset, kCurrencyPresetCount>(table);
}

std::span<const SpecialFormat, 4> special_formats() {
  // The phone code picks its section by size: 5551234 shows as 555-1234, while 2125551234 fails
  // the condition and shows as (212) 555-1234.
  static const SpecialFormat table[4] = {
      {"Zip Code", "00000"},
      {"Zip Code + 4", "00000-0000"},
      {"Phone Number", "[<=9999999]###-####;(###) ###-####"},
      {"Social Security Number", "000-00-0000"},
  };
  return std::span<const SpecialFormat, 4>(table);
}

// Zero decimals give no point at all, and counts above kMaxPresetDecimals are cut to it, so the
// codes built here stay within the range that format_code_to_dialog_state searches.
std::string decimals_suffix(uint32_t n) {
  if (n == 0) return std::string();
  std::string s = ".";
  s.append(std::min(n, kMaxPresetDecimals), '0');
  return s;
}

// A second section shows negatives without an automatic minus, so style 1 marks them by colour
// alone and style 2 writes the "-" itself. Styles 3 and 4 end the positive section with "_)", a
// gap as wide as the parenthesis, to keep digits aligned: "0.00" in style 3 becomes
// "0.00_);(0.00)". Other values return the code unchanged.
std::string apply_negative_style(std::string_view x, uint32_t style) {
  std::string c(x);
  switch (style) {
    case 1: return c + ";[Red]" + c;
    case 2: return c + ";[Red]-" + c;
    case 3: return c + "_);(" + c + ")";
    case 4: return c + "_);[Red](" + c + ")";
    default: return c;
  }
}

std::string number_format_code(uint32_t decimals, bool thousands, uint32_t style) {
  return apply_negative_style(std::string(thousands ? "#,##0" : "0") + decimals_suffix(decimals), style);
}

std::string percent_format_code(uint32_t decimals) { return "0" + decimals_suffix(decimals) + "%"; }

std::string scientific_format_code(uint32_t decimals) { return "0" + decimals_suffix(decimals) + "E+00"; }

namespace {

// Turns both an absent and an out-of-range row into null, so the builders need one check. The
// pointer refers to the static table and stays valid.
const CurrencyPreset* row_at(std::optional<size_t> row) {
  if (!row || *row >= kCurrencyPresetCount) return nullptr;
  return &currency_presets()[*row];
}

std::string upper_hex(uint32_t v) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string s;
  // The body runs before the test so that 0 yields "0". Digits come out lowest first and are put
  // in front: 1033 gives 9, 0, 4 and ends as "409".
  do {
    s.insert(s.begin(), digits[v % 16]);
    v /= 16;
  } while (v != 0);
  return s;
}

}  // namespace

// Row 2 gives [$$-409], while row 1, which has no locale code, gives its symbol in quotes. An
// invalid row gives an empty string.
std::string currency_symbol_text(size_t row) {
  const CurrencyPreset* p = row_at(row);
  if (p == nullptr) return std::string();
  if (p->locale_code) return "[$" + std::string(*p->locale_code) + "]";
  return "\"" + std::string(p->symbol) + "\"";
}

std::string build_currency_code(uint32_t decimals, std::optional<size_t> row, uint32_t style) {
  std::string base = "#,##0" + decimals_suffix(decimals);
  const CurrencyPreset* p = row_at(row);
  if (p == nullptr) return apply_negative_style(base, style);
  std::string s = currency_symbol_text(*row);
  std::string space = p->symbol_space ? " " : "";
  // The symbol is placed before the negative style is applied, so both sections carry it. Row 6
  // with two decimals and style 0 gives "#,##0.00 [$€-407]".
  return apply_negative_style(p->symbol_after ? base + space + s : s + space + base, style);
}

// Writes four sections: positive, negative, zero and text. In each numeric one "* " fills the
// cell's spare width with spaces, pushing the symbol and the digits to opposite edges unless the
// symbol follows the number.
std::string build_accounting_code(uint32_t decimals, std::optional<size_t> row) {
  const std::string base = "#,##0" + decimals_suffix(decimals);
  // Each "?" reserves the width of a digit, moving the zero dash left of the decimals. Two are
  // used for any non-zero count of decimals.
  const std::string dash = decimals > 0 ? "\"-\"??" : "\"-\"";
  const CurrencyPreset* p = row_at(row);
  if (p == nullptr) {
    return "_(* " + base + "_);_(* \\(" + base + "\\);_(* " + dash + "_);_(@_)";
  }
  const std::string s = currency_symbol_text(*row);
  if (!p->locale_code) {
    return "_(" + s + "* " + base + "_);_(" + s + "* \\(" + base + "\\);_(" + s + "* " + dash + "_);_(@_)";
  }
  const std::string sp = p->symbol_space ? " " : "";
  // Rows with a locale code show negatives with a leading minus instead of parentheses, so the
  // padding is "_-", the width of a minus.
  if (!p->symbol_after) {
    return "_-" + s + sp + "* " + base + "_-;-" + s + sp + "* " + base + "_-;_-" + s + sp + "* " + dash +
           "_-;_-@_-";
  }
  return "_-* " + base + sp + s + "_-;-* " + base + sp + s + "_-;_-* " + dash + sp + s + "_-;_-@_-";
}

// Categories whose code does not follow from these choices, such as Date or Custom, give nullopt.
// Currency without a valid row yields plain "#,##0" text, which reads back as Number.
std::optional<std::string> format_cells_code(const FormatCellsChoice& c) {
  std::optional<size_t> row = c.currency_row && *c.currency_row < kCurrencyPresetCount ? c.currency_row : std::nullopt;
  switch (c.category) {
    case FormatCategory::General: return std::string("General");
    case FormatCategory::Number: return number_format_code(c.decimals, c.thousands, c.negative_style);
    case FormatCategory::Currency: return build_currency_code(c.decimals, row, c.negative_style);
    case FormatCategory::Accounting: return build_accounting_code(c.decimals, row);
    case FormatCategory::Percentage: return percent_format_code(c.decimals);
    case FormatCategory::Scientific: return scientific_format_code(c.decimals);
    case FormatCategory::Text: return std::string("@");
    default: return std::nullopt;
  }
}

size_t locale_currency_preset(const core::NumberLocale& locale) {
  const core::LocalePreset& p = *locale.preset;
  // Row 1 has no locale code, so the first search below would skip it; en-US is therefore settled
  // here.
  if (p.tag == "en-US") return 1;
  const auto rows = currency_presets();
  // The dash forces a whole-id match: without it "409" would also fit the end of "₱-3409".
  const std::string suffix = "-" + upper_hex(p.lcid);
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].locale_code) continue;
    std::string_view code = *rows[i].locale_code;
    bool ends = code.size() >= suffix.size() && code.substr(code.size() - suffix.size()) == suffix;
    bool begins = code.substr(0, p.currency_symbol.size()) == p.currency_symbol;
    if (ends && begins) return i;
  }
  // With no row for the locale id, the first row with the same symbol on the same side is taken:
  // "€" after the number gives row 5, before it row 4. Spacing is not compared.
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].symbol == p.currency_symbol && rows[i].symbol_after == p.currency_after_number) return i;
  }
  return 1;
}

bool currency_row_in_code(std::string_view code, size_t row) {
  // Needed for a correct answer: an invalid row has empty symbol text, and find would report that
  // as present in any code.
  if (row >= kCurrencyPresetCount) return false;
  return code.find(currency_symbol_text(row)) != std::string_view::npos;
}

// Tests run from exact text matches to compilation, and the first match wins. Apart from
// "General", comparison is case-sensitive, so a code that differs from a builder's output by one
// character is not recognised as that preset.
FormatCellsChoice format_code_to_dialog_state(std::string_view raw) {
  const std::string_view code = utf8::trim(raw);
  auto choice = [](FormatCategory cat, uint32_t decimals) {
    FormatCellsChoice c;
    c.category = cat;
    c.decimals = decimals;
    return c;
  };
  if (code.empty() || core::ascii_iequals(code, "General")) return choice(FormatCategory::General, 2);
  if (code == "@") return choice(FormatCategory::Text, 2);

  // Tries each decimals, style and grouping combination. "#,##0.00_);(#,##0.00)" matches at two
  // decimals with style 3 and thousands set.
  for (uint32_t v = 0; v <= kMaxPresetDecimals; ++v) {
    for (uint32_t s = 0; s <= 4; ++s) {
      for (bool thousands : {false, true}) {
        if (number_format_code(v, thousands, s) == code) {
          FormatCellsChoice c = choice(FormatCategory::Number, v);
          c.thousands = thousands;
          c.negative_style = s;
          return c;
        }
      }
    }
    if (percent_format_code(v) == code) return choice(FormatCategory::Percentage, v);
    if (scientific_format_code(v) == code) return choice(FormatCategory::Scientific, v);
  }

  // The empty candidate finds accounting codes without a symbol. Rows are added only if their
  // symbol text occurs in the code, which spares building codes for the others.
  std::vector<std::optional<size_t>> candidates = {std::nullopt};
  for (size_t row = 0; row < kCurrencyPresetCount; ++row) {
    if (currency_row_in_code(code, row)) candidates.push_back(row);
  }
  for (uint32_t v = 0; v <= kMaxPresetDecimals; ++v) {
    for (const std::optional<size_t>& cand : candidates) {
      if (build_accounting_code(v, cand) == code) {
        FormatCellsChoice c = choice(FormatCategory::Accounting, v);
        c.currency_row = cand;
        return c;
      }
      // A currency code without a row is the same text as a grouped Number code, already tried
      // above.
      if (!cand) continue;
      for (uint32_t s = 0; s <= 4; ++s) {
        if (build_currency_code(v, cand, s) == code) {
          FormatCellsChoice c = choice(FormatCategory::Currency, v);
          c.currency_row = cand;
          c.negative_style = s;
          c.thousands = true;
          return c;
        }
      }
    }
  }

  static constexpr std::string_view fractions[] = {"# ?/?",  "# ?\?/??", "# ??\?/???", "# ?/2",   "# ?/4",
                                                   "# ?/8",  "# ?\?/16", "# ?/10",    "# ?\?/100"};
  for (std::string_view f : fractions) {
    if (f == code) return choice(FormatCategory::Fraction, 2);
  }
  for (const SpecialFormat& s : special_formats()) {
    if (s.code == code) return choice(FormatCategory::Special, 2);
  }
  // Only Date and Time are accepted from the compiled format. Another category still becomes
  // Custom, because no preset reproduced the text.
  FormatCategory cat = format_category(*compile_format_code(code));
  if (cat == FormatCategory::Date || cat == FormatCategory::Time) return choice(cat, 2);
  return choice(FormatCategory::Custom, 2);
}

const core::LocalePreset& locale_preset_of_code(std::string_view code) {
  if (code.substr(0, 2) == "[$") {
    size_t close = code.find(']', 2);
    if (close != std::string_view::npos) {
      // The slice starts after "[$" and stops before "]", so "[$-409]d-mmm;@" passes "-409". An
      // unclosed prefix or an id without a preset falls through to the current locale.
      if (const core::LocalePreset* p = preset_of_locale_id(parse_locale_prefix(code.substr(2, close - 2)))) {
        return *p;
      }
    }
  }
  return *core::current_locale().preset;
}

namespace {

bool is_current_preset(const core::LocalePreset& preset) {
  const core::LocalePreset* cur = core::current_locale().preset;
  // Comparing tags as well lets a separate copy of the current preset count as current.
  return cur == &preset || cur->tag == preset.tag;
}

void add_unique(std::vector<std::string>& list, std::string code) {
  if (std::find(list.begin(), list.end(), code) == list.end()) list.push_back(std::move(code));
}

std::string replace_all(std::string s, std::string_view from, std::string_view to) {
  // The search resumes behind the inserted text, so a replacement is not scanned again. An empty
  // `from` would match everywhere and never finish.
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
  return s;
}

}  // namespace

std::vector<std::string> date_format_presets(const core::LocalePreset& preset) {
  std::vector<std::string> list;
  // These entries lead the list only for the current locale; [$-F800] is the id
  // parse_locale_prefix gives for the system date.
  if (is_current_preset(preset)) {
    list.push_back("m/d/yyyy");
    list.push_back("[$-F800]dddd, mmmm dd, yyyy");
  }
  if (preset.tag == "en-US") {
    for (std::string_view c :
         {"m/d;@", "m/d/yy;@", "mm/dd/yy;@", "[$-409]d-mmm;@", "[$-409]d-mmm-yy;@", "[$-409]dd-mmm-yy;@",
          "[$-409]mmm-yy;@", "[$-409]mmmm-yy;@", "[$-409]mmmm d, yyyy;@", "[$-409]m/d/yy h:mm AM/PM;@",
          "m/d/yy h:mm;@", "[$-409]mmmmm;@", "[$-409]mmmmm-yy;@", "m/d/yyyy;@", "[$-409]d-mmm-yyyy;@"}) {
      list.emplace_back(c);
    }
    return list;
  }
  const std::string prefix = "[$-" + upper_hex(preset.lcid) + "]";
  const std::string shortp(preset.short_date_pattern);
  // The separator is taken from the short pattern, so "dd.mm.yyyy" in day-month order gives "d.m"
  // as the short day and month form.
  const char* sep = shortp.find('.') != std::string::npos   ? "."
                    : shortp.find('-') != std::string::npos ? "-"
                                                            : "/";
  const bool ymd = preset.date_order == core::DateOrder::YearMonthDay;
  const bool dmy = preset.date_order == core::DateOrder::DayMonthYear;
  const std::string patterns[] = {
      shortp,
      std::string(preset.long_date_pattern),
      replace_all(shortp, "yyyy", "yy"),
      dmy ? std::string("d") + sep + "m" : std::string("m") + sep + "d",
      "d-mmm",
      "d-mmm-yy",
      ymd ? "yyyy mmm" : "mmm-yy",
      "mmmm yyyy",
      "d mmmm yyyy",
      shortp + " h:mm",
      shortp + " h:mm AM/PM",
      "mmmmm",
  };
  // Patterns may coincide, for example when the long date is already "d mmmm yyyy" or the short
  // one has no "yyyy" to shorten; the first is kept. The "@" section shows text entries as they
  // are.
  for (const std::string& p : patterns) add_unique(list, prefix + p + ";@");
  return list;
}

std::vector<std::string> time_format_presets(const core::LocalePreset& preset) {
  std::vector<std::string> list;
  if (is_current_preset(preset)) list.push_back("[$-F400]h:mm:ss AM/PM");
  if (preset.tag == "en-US") {
    for (std::string_view c : {"h:mm;@", "[$-409]h:mm AM/PM;@", "h:mm:ss;@", "[$-409]h:mm:ss AM/PM;@", "mm:ss.0;@",
                               "[h]:mm:ss;@", "[$-409]m/d/yy h:mm AM/PM;@", "m/d/yy h:mm;@"}) {
      list.emplace_back(c);
    }
    return list;
  }
  const std::string l = "[$-" + upper_hex(preset.lcid) + "]";
  const std::string codes[] = {
      l + std::string(preset.time_pattern) + ";@",
      "h:mm;@",
      l + "h:mm AM/PM;@",
      "h:mm:ss;@",
      l + "h:mm:ss AM/PM;@",
      "mm:ss.0;@",
      "[h]:mm:ss;@",
      l + std::string(preset.short_date_pattern) + " h:mm;@",
  };
  // A preset whose time pattern is "h:mm:ss AM/PM" makes the first and fifth codes equal, and only
  // the first is listed.
  for (const std::string& c : codes) add_unique(list, c);
  return list;
}

}  // namespace numfmt
