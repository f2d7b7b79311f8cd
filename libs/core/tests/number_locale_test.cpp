/*
 * Fixes the behaviour of the locale presets, of the ways to find one, and of the current locale
 * that threads read. Lookups by tag or numeric identifier lead to a preset, and a NumberLocale
 * pairs a preset pointer with the two separators in use. The later tests set that locale for the
 * whole process or override it on one thread. They share global state, so they run in a fixture
 * that resets it before and after each test.
 */
#include "core/number_locale.h"

#include <gtest/gtest.h>

#include <latch>
#include <set>
#include <string>
#include <thread>

namespace core {
namespace {

// Looks a preset up by exact tag. An unknown tag records a failure but still returns the en-US
// preset, so the caller has a valid reference and the test can run on.
const LocalePreset& preset(std::string_view tag) {
  for (const LocalePreset& p : locale_presets())
    if (p.tag == tag) return p;
  ADD_FAILURE() << "no preset " << tag;
  return en_us_preset();
}

// Builds a locale from a preset with the preset's own separators. The locale stores only a
// pointer, so the preset has to outlive it.
NumberLocale locale_of(std::string_view tag) {
  const LocalePreset& p = preset(tag);
  return NumberLocale{&p, p.decimal_separator, p.group_separator};
}

// Expected values for one preset. The last two fields are not preset fields: they are compared
// with what preset_currency_format_code returns.
struct PresetRow {
  std::string_view tag;
  uint16_t lcid;
  char32_t decimal, group;
  DateOrder order;
  std::string_view short_date, time, symbol, am, pm;
  uint8_t currency_decimals;
  bool after, space;
  std::string_view integer_code, two_decimal_code;
};

constexpr DateOrder MDY = DateOrder::MonthDayYear, DMY = DateOrder::DayMonthYear,
                    YMD = DateOrder::YearMonthDay;

// The seventeen presets in lookup order.
const PresetRow kPresetRows[] = {
    {"vi-VN", 1066, ',', '.', DMY, "dd/mm/yyyy", "h:mm:ss AM/PM", "₫", "SA", "CH", 0, true, true,
     "#,##0 [$₫-42A]", "#,##0.00 [$₫-42A]"},
    {"en-US", 1033, '.', ',', MDY, "m/d/yyyy", "h:mm:ss AM/PM", "$", "AM", "PM", 2, false, false,
     R"("$"#,##0)", R"("$"#,##0.00)"},
    {"en-GB", 2057, '.', ',', DMY, "dd/mm/yyyy", "hh:mm:ss", "£", "AM", "PM", 2, false, false,
     "[$£-809]#,##0", "[$£-809]#,##0.00"},
    {"de-DE", 1031, ',', '.', DMY, "dd.mm.yyyy", "hh:mm:ss", "€", "", "", 2, true, true, "#,##0 [$€-407]",
     "#,##0.00 [$€-407]"},
    {"fr-FR", 1036, ',', 0x202F, DMY, "dd/mm/yyyy", "hh:mm:ss", "€", "", "", 2, true, true, "#,##0 [$€-40C]",
     "#,##0.00 [$€-40C]"},
    {"es-ES", 3082, ',', '.', DMY, "dd/mm/yyyy", "h:mm:ss", "€", "", "", 2, true, true, "#,##0 [$€-C0A]",
     "#,##0.00 [$€-C0A]"},
    {"it-IT", 1040, ',', '.', DMY, "dd/mm/yyyy", "hh:mm:ss", "€", "", "", 2, true, true, "#,##0 [$€-410]",
     "#,##0.00 [$€-410]"},
    {"pt-BR", 1046, ',', '.', DMY, "dd/mm/yyyy", "hh:mm:ss", "R$", "", "", 2, false, true, "[$R$-416] #,##0",
     "[$R$-416] #,##0.00"},
    {"ru-RU", 1049, ',', 0xA0, DMY, "dd.mm.yyyy", "h:mm:ss", "₽", "", "", 2, true, true, "#,##0 [$₽-419]",
     "#,##0.00 [$₽-419]"},
    {"ja-JP", 1041, '.', ',', YMD, "yyyy/mm/dd", "h:mm:ss", "¥", "午前", "午後", 0, false, false,
     "[$¥-411]#,##0", "[$¥-411]#,##0.00"},
    {"zh-CN", 2052, '.', ',', YMD, "yyyy/m/d", "h:mm:ss", "¥", "上午", "下午", 2, false, false,
     "[$¥-804]#,##0", "[$¥-804]#,##0.00"},
    {"zh-TW", 1028, '.', ',', YMD, "yyyy/m/d", "AM/PM hh:mm:ss", "NT$", "上午", "下午", 2, false, false,
     "[$NT$-404]#,##0", "[$NT$-404]#,##0.00"},
    {"ko-KR", 1042, '.', ',', YMD, "yyyy-mm-dd", "AM/PM h:mm:ss", "₩", "오전", "오후", 0, false, false,
     "[$₩-412]#,##0", "[$₩-412]#,##0.00"},
    {"id-ID", 1057, ',', '.', DMY, "dd/mm/yyyy", "hh:mm:ss", "Rp", "AM", "PM", 2, false, false,
     "[$Rp-421]#,##0", "[$Rp-421]#,##0.00"},
    {"cs-CZ", 1029, ',', 0xA0, DMY, "dd.mm.yyyy", "h:mm:ss", "Kč", "dop.", "odp.", 2, true, true,
     "#,##0 [$Kč-405]", "#,##0.00 [$Kč-405]"},
    {"pl-PL", 1045, ',', 0xA0, DMY, "d.mm.yyyy", "hh:mm:ss", "zł", "AM", "PM", 2, true, true,
     "#,##0 [$zł-415]", "#,##0.00 [$zł-415]"},
    {"nl-NL", 1043, ',', '.', DMY, "d-m-yyyy", "hh:mm:ss", "€", "", "", 2, false, true, "[$€-413] #,##0",
     "[$€-413] #,##0.00"},
};

TEST(LocalePresets, SeventeenInLookupOrder) {
  auto presets = locale_presets();
  // Fatal on purpose, because the loop below indexes kPresetRows by the number of presets.
  ASSERT_EQ(presets.size(), std::size(kPresetRows));
  // Rows are matched by position, so order is part of the check. Tags that give only a language
  // rely on it: "en" is expected to give en-US and "zh-Hant-TW" zh-CN, each the first preset of
  // its language.
  for (size_t i = 0; i < presets.size(); ++i) {
    const LocalePreset& p = presets[i];
    const PresetRow& row = kPresetRows[i];
    SCOPED_TRACE(std::string(row.tag));
    EXPECT_EQ(p.tag, row.tag);
    EXPECT_EQ(p.lcid, row.lcid);
    EXPECT_EQ(p.decimal_separator, row.decimal);
    EXPECT_EQ(p.group_separator, row.group);
    EXPECT_EQ(p.date_order, row.order);
    EXPECT_EQ(p.short_date_pattern, row.short_date);
    EXPECT_EQ(p.time_pattern, row.time);
    EXPECT_EQ(p.currency_symbol, row.symbol);
    EXPECT_EQ(p.am_text, row.am);
    EXPECT_EQ(p.pm_text, row.pm);
    EXPECT_EQ(p.currency_decimals, row.currency_decimals);
    EXPECT_EQ(p.currency_after_number, row.after);
    EXPECT_EQ(p.currency_space, row.space);
    // The flag alone picks the number of decimals. vi-VN has currency_decimals 0 and still gets
    // "#,##0.00" when the flag is true.
    EXPECT_EQ(preset_currency_format_code(p, false), row.integer_code);
    EXPECT_EQ(preset_currency_format_code(p, true), row.two_decimal_code);
    for (std::string_view name : p.month_names) EXPECT_FALSE(name.empty());
    for (std::string_view name : p.short_month_names) EXPECT_FALSE(name.empty());
    for (std::string_view name : p.day_names) EXPECT_FALSE(name.empty());
    for (std::string_view name : p.short_day_names) EXPECT_FALSE(name.empty());
    // Twelve distinct month names, or a lookup by name could never reach some.
    EXPECT_EQ(std::set<std::string_view>(p.month_names.begin(), p.month_names.end()).size(), 12u);
    EXPECT_EQ(std::set<std::string_view>(p.short_month_names.begin(), p.short_month_names.end()).size(), 12u);
    EXPECT_EQ(std::set<std::string_view>(p.day_names.begin(), p.day_names.end()).size(), 7u);
  }
}

// Name arrays count from zero: month index 2 is March, day index 0 is Sunday and day index 1 is
// Monday.
TEST(LocalePresets, NamesAndPatternsSpotChecks) {
  EXPECT_EQ(preset("de-DE").month_names[2], "März");
  EXPECT_EQ(preset("de-DE").short_month_names[2], "Mrz");
  EXPECT_EQ(preset("fr-FR").short_month_names[1], "févr.");
  EXPECT_EQ(preset("vi-VN").month_names[11], "Tháng Mười Hai");
  EXPECT_EQ(preset("ru-RU").long_date_pattern, R"(d mmmm yyyy "г.")");
  EXPECT_EQ(preset("es-ES").long_date_pattern, R"(dddd, d" de "mmmm" de "yyyy)");
  EXPECT_EQ(preset("ko-KR").long_date_pattern, R"(yyyy"년" m"월" d"일" dddd)");
  EXPECT_EQ(preset("en-US").long_date_pattern, "dddd, mmmm d, yyyy");
  EXPECT_EQ(preset("pl-PL").day_names[1], "poniedziałek");
  EXPECT_EQ(preset("zh-TW").short_day_names[0], "週日");
  EXPECT_EQ(preset("zh-TW").short_month_names[9], "十月");
  EXPECT_EQ(preset("ja-JP").short_month_names[9], "10");
  EXPECT_EQ(preset("nl-NL").native_name, "Nederlands (Nederland)");
  EXPECT_EQ(preset("zh-CN").english_name, "Chinese (Simplified, China)");
}

TEST(LocalePresets, DefaultLocale) {
  const NumberLocale& d = default_locale();
  EXPECT_EQ(d.preset->tag, "en-US");
  EXPECT_EQ(d.decimal_separator, U'.');
  EXPECT_EQ(d.group_separator, U',');
  EXPECT_TRUE(is_default_locale(d));
  // Both parts of a locale count. Here the preset is still en-US but the separators are swapped;
  // in the next line the separators equal the default's and only the preset differs.
  EXPECT_FALSE(is_default_locale(locale_with_separators(d, U',', U'.')));
  EXPECT_FALSE(is_default_locale(locale_of("en-GB")));
}

TEST(LocalePresets, CurrencyCodeOfUnknownPresetIsUsDollars) {
  // The code is chosen by tag and not built from the other fields: this copy keeps the euro symbol
  // of de-DE, yet its new tag matches no preset and the dollar code comes back.
  LocalePreset custom = preset("de-DE");
  custom.tag = "de-AT";
  EXPECT_EQ(preset_currency_format_code(custom, false), R"("$"#,##0)");
  EXPECT_EQ(preset_currency_format_code(custom, true), R"("$"#,##0.00)");
}

TEST(LocalesEqual, ComparesSeparatorsAndPresetFields) {
  EXPECT_TRUE(locales_equal(locale_of("de-DE"), locale_of("de-DE")));
  // These two presets use the same separators, so only the comparison of preset fields can tell
  // them apart.
  EXPECT_FALSE(locales_equal(locale_of("de-DE"), locale_of("nl-NL")));
  NumberLocale changed = locale_of("de-DE");
  changed.group_separator = ' ';
  EXPECT_FALSE(locales_equal(changed, locale_of("de-DE")));
  // A copy of a preset equals the original field by field.
  LocalePreset copy = preset("fr-FR");
  EXPECT_TRUE(locales_equal(NumberLocale{&copy, ',', 0x202F}, locale_of("fr-FR")));
  // The locale built below points at this copy, so changing one text field of the copy is enough
  // to make the locales unequal.
  copy.pm_text = "PM";
  EXPECT_FALSE(locales_equal(NumberLocale{&copy, ',', 0x202F}, locale_of("fr-FR")));
}

// Surrounding spaces and letter case are ignored, "_" counts as "-", and text from "." or "@" on
// is dropped, so "de_DE.UTF-8" is compared as de-DE. If no preset has the whole tag, the language
// part decides: "fr-CA" gives fr-FR. A language without a preset, or nothing left after the cut,
// gives null.
TEST(ParseLocaleTag, Table) {
  const struct {
    std::string_view text;
    std::string_view tag;  // empty: none
  } cases[] = {
      {" EN_gb ", "en-GB"},
      {"de_DE.UTF-8", "de-DE"},
      {"sr-RS", ""},
      {"", ""},
      {".UTF-8", ""},
      {"ja", "ja-JP"},
      {"en", "en-US"},
      {"en-AU", "en-US"},
      {"pt-PT", "pt-BR"},
      {"fr-CA", "fr-FR"},
      {"zh-Hant-TW", "zh-CN"},
      {"zh-tw", "zh-TW"},
      {"de-AT", "de-DE"},
      {"nl_NL@euro", "nl-NL"},
      {"   ", ""},
      {"@x", ""},
      {"vi", "vi-VN"},
      {"C", ""},
      {"POSIX", ""},
      {"cs_CZ.utf8", "cs-CZ"},
      // Sixteen bytes or more skip the exact comparison and fall to the language.
      {"en-GB-xxxxxxxxxx", "en-US"},
  };
  for (const auto& c : cases) {
    const LocalePreset* p = parse_locale_tag(c.text);
    if (c.tag.empty())
      EXPECT_EQ(p, nullptr) << c.text;
    else
      EXPECT_TRUE(p && p->tag == c.tag) << c.text << " gave " << (p ? p->tag : "none");
  }
}

// Group separator 0x202F is a narrow no-break space, which shows that the value comes from the
// preset and is not a plain space.
TEST(LocaleFromTag, UsesThePresetsOwnSeparators) {
  std::optional<NumberLocale> fr = locale_from_tag("fr_FR.UTF-8");
  ASSERT_TRUE(fr);
  EXPECT_EQ(fr->preset->tag, "fr-FR");
  EXPECT_EQ(fr->decimal_separator, U',');
  EXPECT_EQ(fr->group_separator, char32_t(0x202F));
  EXPECT_FALSE(locale_from_tag("xx-YY"));
}

// An identifier that no preset owns falls back to its language, held in the low ten bits. 3081 is
// 0xC09 with language 0x09, shared with 1033 (0x409), so it gives en-US. 3076 has language 0x04,
// which both Chinese presets share, and the earlier one, zh-CN, wins. 1054 has language 0x1E,
// which no preset uses, so the result is null.
TEST(LocalePresetByLcid, Table) {
  const struct {
    uint16_t lcid;
    std::string_view tag;
  } cases[] = {
      {0, ""},         {1033, "en-US"}, {2057, "en-GB"}, {3082, "es-ES"}, {1034, "es-ES"},
      {2070, "pt-BR"}, {1046, "pt-BR"}, {3081, "en-US"}, {3076, "zh-CN"}, {1028, "zh-TW"},
      {2052, "zh-CN"}, {1054, ""},      {1066, "vi-VN"}, {3079, "de-DE"}, {4108, "fr-FR"},
      {1029, "cs-CZ"}, {1045, "pl-PL"}, {1043, "nl-NL"}, {2067, "nl-NL"}, {1057, "id-ID"},
      {1041, "ja-JP"}, {1042, "ko-KR"}, {1049, "ru-RU"}, {1040, "it-IT"}, {0xFFFF, ""},
  };
  for (const auto& c : cases) {
    const LocalePreset* p = locale_preset_by_lcid(c.lcid);
    if (c.tag.empty())
      EXPECT_EQ(p, nullptr) << c.lcid;
    else
      EXPECT_TRUE(p && p->tag == c.tag) << c.lcid << " gave " << (p ? p->tag : "none");
  }
  // Every preset is found by its own identifier.
  for (const LocalePreset& p : locale_presets()) EXPECT_EQ(locale_preset_by_lcid(p.lcid), &p) << p.tag;
}

// An absent or unusable separator is replaced by the preset's own; digits, "-", "*", the double
// quote and control characters are unusable. The group must then differ from the decimal. On a
// clash it becomes the preset's group, and if that clashes too, the other one of "." and ",". For
// de-DE with decimal "." and no group, the preset's "." clashes, so the group becomes ",".
TEST(LocaleWithSeparators, Table) {
  const std::optional<char32_t> none;
  const struct {
    std::string_view tag;
    std::optional<char32_t> decimal, group;
    char32_t want_decimal, want_group;
  } cases[] = {
      {"de-DE", U'.', none, U'.', U','},
      {"en-US", U',', U',', U',', U'.'},
      {"en-US", U';', U';', U';', U','},
      {"en-US", U'5', none, U'.', U','},
      {"en-US", U'-', none, U'.', U','},
      {"en-US", U'*', U'"', U'.', U','},
      {"de-DE", U'+', U'*', U'+', U'.'},  // "+" is read as a sign only where a sign stands
      {"de-DE", char32_t(0x85), char32_t(0x85), U',', U'.'},
      {"en-US", char32_t(10), char32_t(127), U'.', U','},
      {"en-US", char32_t(0x9F), none, U'.', U','},
      {"en-US", char32_t(0xA0), none, char32_t(0xA0), U','},  // only C1 controls are unusable
      {"en-US", none, none, U'.', U','},
      {"de-DE", none, U' ', U',', U' '},
      {"fr-FR", U'.', U' ', U'.', U' '},
      {"en-US", U'.', U'.', U'.', U','},  // equal and unlike the group: group falls back
      {"de-DE", U',', U',', U',', U'.'},
      {"en-US", U',', none, U',', U'.'},  // "," against the preset's "," group
  };
  for (const auto& c : cases) {
    NumberLocale result = locale_with_separators(locale_of(c.tag), c.decimal, c.group);
    // Separators are printed as numbers because C++20 deletes stream output of char32_t to a char
    // stream. An absent one shows as 0 in the trace.
    SCOPED_TRACE(testing::Message() << c.tag << " " << uint32_t(c.decimal.value_or(0)) << " "
                                    << uint32_t(c.group.value_or(0)));
    EXPECT_EQ(result.preset->tag, c.tag);
    EXPECT_EQ(uint32_t(result.decimal_separator), uint32_t(c.want_decimal));
    EXPECT_EQ(uint32_t(result.group_separator), uint32_t(c.want_group));
  }
}

// The process-wide locale is shared by every test in this executable; each
// test that changes it puts the default back.
class CurrentLocale : public testing::Test {
 protected:
  // The override has to go first. While this thread has one, set_locale changes only the override,
  // and the process-wide locale would keep what an earlier test left there.
  void SetUp() override {
    restore_locale(std::nullopt);
    set_locale(default_locale());
  }
  // Runs even when a fatal assertion ends the test body early, so an override left on this thread
  // can't reach the next test. The order matters as in SetUp.
  void TearDown() override {
    restore_locale(std::nullopt);
    set_locale(default_locale());
  }
};

TEST_F(CurrentLocale, StartsAsTheDefault) { EXPECT_TRUE(locales_equal(current_locale(), default_locale())); }

TEST_F(CurrentLocale, SetLocaleWithoutOverrideIsSeenByEveryThread) {
  set_locale(locale_of("de-DE"));
  std::string seen;
  // A new thread starts without an override and so reads the process-wide locale. Joining before
  // the comparison makes its write to the string visible here.
  std::thread([&] { seen = std::string(current_locale().preset->tag); }).join();
  EXPECT_EQ(seen, "de-DE");
  EXPECT_EQ(current_locale().preset->tag, "de-DE");
}

TEST_F(CurrentLocale, ThreadOverrideStaysOnItsThread) {
  set_locale(locale_of("en-GB"));
  // The two latches fix the order: the worker sets its override, this thread looks while that
  // override is in force, and only then does the worker go on to call set_locale.
  std::latch overridden(1), checked(1);
  std::string on_thread, after_set_on_thread;
  std::thread worker([&] {
    restore_locale(locale_of("de-DE"));
    on_thread = std::string(current_locale().preset->tag);
    overridden.count_down();
    checked.wait();
    // With an override, set_locale replaces only the override.
    set_locale(locale_of("fr-FR"));
    after_set_on_thread = std::string(current_locale().preset->tag);
  });
  overridden.wait();
  // Not a fatal assertion: returning here would destroy a thread that is still joinable, which
  // ends the process through std::terminate.
  EXPECT_EQ(current_locale().preset->tag, "en-GB");
  checked.count_down();
  worker.join();
  EXPECT_EQ(on_thread, "de-DE");
  EXPECT_EQ(after_set_on_thread, "fr-FR");
  // The worker's set_locale call must not have reached the process-wide locale.
  EXPECT_EQ(current_locale().preset->tag, "en-GB");
}

TEST_F(CurrentLocale, RestoreRemovesTheOverride) {
  EXPECT_FALSE(thread_locale_override());
  restore_locale(locale_of("ja-JP"));
  ASSERT_TRUE(thread_locale_override());
  EXPECT_EQ(current_locale().preset->tag, "ja-JP");
  restore_locale(std::nullopt);
  EXPECT_FALSE(thread_locale_override());
  // Removing the override uncovers the process-wide locale, which was not touched while the
  // override was in force.
  EXPECT_EQ(current_locale().preset->tag, "en-US");
}

// Each scope puts back what it found when it was entered, so nested scopes unwind in reverse
// order: pl-PL, then ko-KR, then it-IT.
TEST_F(CurrentLocale, ScopedOverridePutsThePreviousOneBack) {
  restore_locale(locale_of("it-IT"));
  {
    ScopedLocaleOverride preview(locale_of("ko-KR"));
    EXPECT_EQ(current_locale().preset->tag, "ko-KR");
    {
      ScopedLocaleOverride inner(locale_of("pl-PL"));
      EXPECT_EQ(current_locale().preset->tag, "pl-PL");
    }
    EXPECT_EQ(current_locale().preset->tag, "ko-KR");
  }
  EXPECT_EQ(current_locale().preset->tag, "it-IT");
  restore_locale(std::nullopt);
  { ScopedLocaleOverride preview(locale_of("ko-KR")); }
  // With no override before the scope, none may remain after it. Restoring the visible locale as
  // an override would look the same at first but would hide later process-wide changes from this
  // thread.
  EXPECT_FALSE(thread_locale_override());
}

// The separators travel with the locale and are not read again from the preset, which here is
// still en-US with "." and ",".
TEST_F(CurrentLocale, CustomSeparatorsAreKept) {
  set_locale(locale_with_separators(locale_of("en-US"), U',', U'.'));
  NumberLocale now = current_locale();
  EXPECT_EQ(now.decimal_separator, U',');
  EXPECT_EQ(now.group_separator, U'.');
  EXPECT_FALSE(is_default_locale(now));
}

// Readers on many threads while one thread keeps switching the process-wide
// locale: every read sees one of the two whole locales, never a mix.
TEST_F(CurrentLocale, ConcurrentReadersSeeWholeLocales) {
  const NumberLocale a = locale_of("de-DE");
  // Differs from the other locale in preset, decimal and group alike, so a read that combines
  // fields of both matches neither.
  const NumberLocale b = locale_with_separators(locale_of("en-US"), U';', U'\'');
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 4; ++i) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        NumberLocale l = current_locale();
        const bool is_a =
            l.preset->tag == "de-DE" && l.decimal_separator == U',' && l.group_separator == U'.';
        const bool is_b =
            l.preset->tag == "en-US" && l.decimal_separator == U';' && l.group_separator == U'\'';
        // A reader may run before the first switch below and then sees the default that SetUp put
        // in place, which is not a torn read.
        const bool is_default = is_default_locale(l);
        if (!is_a && !is_b && !is_default) ++torn;
      }
    });
  }
  // This thread has no override, so each call replaces the process-wide locale. Even steps set the
  // en-US variant and odd steps de-DE.
  for (int i = 0; i < 2000; ++i) set_locale(i % 2 ? a : b);
  // Readers loop until they see this flag, so it has to be set before the joins or they would wait
  // forever.
  stop = true;
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(torn.load(), 0);
}

}  // namespace
}  // namespace core
