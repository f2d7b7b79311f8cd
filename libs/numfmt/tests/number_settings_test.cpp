/*
 * Checks how region names, user choices and operating system values turn into the preset and
 * separators that number formatting uses. Tables of inputs run through the settings functions, and
 * expect_locale compares the resulting locales. Further tests cover edits by JSON parameters, the
 * JSON answer, startup values and separator names.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "numfmt/number_settings.h"
#include "test_support.h"

namespace numfmt {
namespace {

struct Effective {
  const char* tag;
  char32_t decimal;
  char32_t group;
};

// Tag and separators are checked apart because a locale can keep its preset while its separators
// differ, as en-US with a decimal comma does. The preset pointer must not be null.
void expect_locale(const core::NumberLocale& l, const Effective& e, const std::string& context) {
  EXPECT_EQ(l.preset->tag, e.tag) << context;
  EXPECT_EQ(l.decimal_separator, e.decimal) << context;
  EXPECT_EQ(l.group_separator, e.group) << context;
}

TEST(NumberSettings, ApplyExplicitRegions) {
  struct Case {
    const char* region;
    bool use_system;
    const char* decimal;
    const char* thousands;
    Effective want;
  };
  // With use_system true the given separators are ignored. Otherwise an unusable one, such as a
  // digit, a minus or a control character, falls back to the region's own, and "·x" counts by its
  // first character. The two must not end up equal: in de-DE, decimal "." with no thousands would
  // take the region's "." for groups too, so the group becomes ",".
  for (const Case& c : {
           Case{"de-DE", true, ".", ",", {"de-DE", U',', U'.'}},
           Case{"en-US", false, ",", ",", {"en-US", U',', U'.'}},
           Case{"en-US", false, ".", ".", {"en-US", U'.', U','}},
           Case{"en-US", false, "-", ",", {"en-US", U'.', U','}},
           Case{"en-US", false, "\x01", ",", {"en-US", U'.', U','}},
           Case{"en-US", false, "5", "*", {"en-US", U'.', U','}},
           Case{"en-US", false, "+", ",", {"en-US", U'+', U','}},
           Case{"en-US", false, "\"", "'", {"en-US", U'.', U'\''}},
           Case{"de-DE", false, ".", "", {"de-DE", U'.', U','}},
           Case{"fr-FR", false, "", " ", {"fr-FR", U',', U' '}},
           Case{"de-DE", false, "·x", "'", {"de-DE", U'·', U'\''}},
           Case{"xx-YY", true, ".", ",", {"en-US", U'.', U','}},
           Case{"de_AT.UTF-8", true, ".", ",", {"de-DE", U',', U'.'}},
       }) {
    NumberSettings s;
    s.region = c.region;
    s.use_system_separators = c.use_system;
    s.decimal = c.decimal;
    s.thousands = c.thousands;
    expect_locale(apply_number_settings(s), c.want, std::string(c.region) + " " + c.decimal + " " + c.thousands);
  }
}

TEST(NumberSettings, InstallMakesTheLocaleCurrent) {
  core::ScopedLocaleOverride scope(core::default_locale());  // install writes this thread's override
  NumberSettings s;
  s.region = "de-DE";
  install_number_settings(s);
  EXPECT_EQ(core::current_locale().preset->tag, "de-DE");
  EXPECT_EQ(testing_support::show(1234.5, "#,##0.00"), "1.234,50");
}

TEST(NumberSettings, OsSettingsToLocale) {
  struct Case {
    platform::RegionalSettings os;
    Effective want;
  };
  auto os = [](bool available, const char* name, std::optional<std::string> dec, std::optional<std::string> grp,
               std::vector<std::string> langs) {
    platform::RegionalSettings s;
    s.available = available;
    s.locale_name = name;
    s.decimal = std::move(dec);
    s.thousands = std::move(grp);
    s.preferred_languages = std::move(langs);
    return s;
  };
  // When the locale is unavailable or named "C", the preferred languages choose the region, the
  // first one winning. A separator the system reports still goes before the preset's, so the row
  // with fr_FR keeps "." as decimal and takes only its group from fr-FR. When both are reported as
  // ",", the group changes to ".".
  const Case cases[] = {
      {os(false, "", std::nullopt, std::nullopt, {}), {"en-US", U'.', U','}},
      {os(false, "", std::nullopt, std::nullopt, {"de"}), {"de-DE", U',', U'.'}},
      {os(true, "de_DE.UTF-8", ",", ".", {}), {"de-DE", U',', U'.'}},
      {os(true, "de_DE.UTF-8", std::nullopt, std::nullopt, {}), {"de-DE", U',', U'.'}},
      {os(true, "C.UTF-8", ".", std::nullopt, {}), {"en-US", U'.', U','}},
      {os(true, "C", ".", std::nullopt, {"fr_FR", "de"}), {"fr-FR", U'.', U'\u202F'}},
      {os(true, "en_US.UTF-8", ",", ",", {}), {"en-US", U',', U'.'}},
      {os(true, "ru_RU.UTF-8", ",", "\u00A0", {}), {"ru-RU", U',', U'\u00A0'}},
      {os(true, "en_AU.UTF-8", ".", "'", {}), {"en-US", U'.', U'\''}},
  };
  for (const Case& c : cases) expect_locale(number_locale_from_os(c.os), c.want, c.os.locale_name);
}

// The country counts only while the locale is en-US with its own separators. Swapped separators or
// another preset stay as they are, even for "VN".
TEST(NumberSettings, AutoRegionInVietnam) {
  const core::NumberLocale plain_us = core::default_locale();
  expect_locale(detect_region_for(plain_us, "VN"), {"vi-VN", U',', U'.'}, "VN");
  expect_locale(detect_region_for(plain_us, "US"), {"en-US", U'.', U','}, "US");
  expect_locale(detect_region_for(plain_us, std::nullopt), {"en-US", U'.', U','}, "none");
  core::NumberLocale us_comma{&core::en_us_preset(), U',', U'.'};
  expect_locale(detect_region_for(us_comma, "VN"), {"en-US", U',', U'.'}, "not plain");
  expect_locale(detect_region_for(testing_support::locale_of("de-DE"), "VN"), {"de-DE", U',', U'.'}, "de");
}

TEST(NumberSettings, RegionParams) {
  using nlohmann::json;
  struct Case {
    json params;
    std::optional<std::string> error;
    std::string region;
    bool use_system;
    std::string decimal;
  };
  // Compared as a whole, including the escaped quote and the order of the regions, so a change to
  // that list must be repeated here.
  const std::string unknown =
      "unknown region \"x\\\"y\" (use \"auto\", \"system\" or one of vi-VN, en-US, en-GB, de-DE, fr-FR, es-ES, "
      "it-IT, pt-BR, ru-RU, ja-JP, zh-CN, zh-TW, ko-KR, id-ID, cs-CZ, pl-PL, nl-NL)";
  // Giving a separator turns use_system_separators off unless the same call sets it; then the
  // separator is stored all the same. Region names match whatever their case, with "_" or "-", and
  // a region that is not a string is ignored.
  const Case cases[] = {
      {json{{"decimal", ","}}, std::nullopt, "en-US", false, ","},
      {json{{"decimal", ","}, {"useSystemSeparators", true}}, std::nullopt, "en-US", true, ","},
      {json{{"decimal", "12"}}, "`decimal` must be one character that is not a digit", "en-US", true, "."},
      {json{{"decimal", "5"}}, "`decimal` must be one character that is not a digit", "en-US", true, "."},
      {json{{"thousands", ""}}, "`thousands` must be one character that is not a digit", "en-US", true, "."},
      {json{{"decimal", "·"}}, std::nullopt, "en-US", false, "·"},
      {json{{"region", "VI_vn"}}, std::nullopt, "vi-VN", true, "."},
      {json{{"region", "de-AT"}}, std::nullopt, "de-DE", true, "."},
      {json{{"region", "SYSTEM"}}, std::nullopt, "system", true, "."},
      {json{{"region", "Auto"}}, std::nullopt, "auto", true, "."},
      {json{{"region", 5}}, std::nullopt, "en-US", true, "."},
      {json{{"region", "x\"y"}}, unknown, "en-US", true, "."},
      {json::object(), std::nullopt, "en-US", true, "."},
      {json::array(), std::nullopt, "en-US", true, "."},
  };
  for (const Case& c : cases) {
    NumberSettings s;
    core::Status st = apply_region_params(s, c.params);
    if (c.error) {
      ASSERT_FALSE(st.ok()) << c.params.dump();
      EXPECT_EQ(st.error(), *c.error);
      EXPECT_EQ(s, NumberSettings{}) << "a failed call changes nothing";
      continue;
    }
    ASSERT_TRUE(st.ok()) << c.params.dump() << st.error();
    // Holds even for an empty object or an array, which change nothing else.
    EXPECT_TRUE(s.chosen);
    EXPECT_EQ(s.region, c.region) << c.params.dump();
    EXPECT_EQ(s.use_system_separators, c.use_system) << c.params.dump();
    EXPECT_EQ(s.decimal, c.decimal) << c.params.dump();
  }
}

TEST(NumberSettings, AnswerOfRegionSet) {
  NumberSettings s;
  s.region = "de-DE";
  nlohmann::json j = region_settings_json(s);
  // Comparing the dump as text works because nlohmann::json sorts object keys by default.
  EXPECT_EQ(j.dump(),
            R"({"decimal":",","list":";","locale":"de-DE","region":"de-DE","thousands":".","useSystemSeparators":true})");
  s.region = "fr-FR";
  s.use_system_separators = false;
  s.decimal = ".";
  s.thousands = "";  // none given: the region's own
  // The list separator goes with the decimal in force: ";" beside the comma above, "," beside the
  // point here, though the region is fr-FR.
  EXPECT_EQ(region_settings_json(s)["list"], ",");
  EXPECT_EQ(region_settings_json(s)["thousands"], "\u202F");
}

TEST(NumberSettings, StartupAndResolve) {
  EXPECT_EQ(startup_number_settings().region, "auto");
  EXPECT_EQ(default_number_settings(), NumberSettings{});
  NumberSettings s;
  s.region = "System";
  // Replaces "System" only while chosen is false; the second call below leaves it as written.
  resolve_system_region(s);
  EXPECT_EQ(s.region, "auto");
  s.region = "System";
  s.chosen = true;
  resolve_system_region(s);
  EXPECT_EQ(s.region, "System");
}

// The three blanks would look alike on screen, so they get names; visible characters come back as
// themselves in UTF-8.
TEST(NumberSettings, SeparatorNames) {
  EXPECT_EQ(separator_display_name(U' '), "space");
  EXPECT_EQ(separator_display_name(U'\u00A0'), "no-break space");
  EXPECT_EQ(separator_display_name(U'\u202F'), "narrow no-break space");
  EXPECT_EQ(separator_display_name(U','), ",");
  EXPECT_EQ(separator_display_name(U'’'), "’");
}

}  // namespace
}  // namespace numfmt
