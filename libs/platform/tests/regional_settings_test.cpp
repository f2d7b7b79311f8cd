/*
 * Checks how locale names, separators, languages and territory are read from the environment. The
 * fixture starts each test with the listed variables unset, the test sets the ones it needs, and
 * the old values return afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "platform/regional_settings.h"

namespace platform {
namespace {

// Sets exactly the locale variables a test names and puts the old ones back.
class LocaleEnvironment : public ::testing::Test {
 protected:
  // A test that sets a variable not listed here would leak it into the tests after it.
  static constexpr const char* kNames[] = {"LC_ALL", "LC_NUMERIC", "LANG", "LANGUAGE", "LC_MESSAGES", "LC_ADDRESS"};

  void SetUp() override {
    for (const char* n : kNames) {
      // Copied into a string before unsetenv, which may invalidate the pointer getenv returned. A
      // variable without an entry was not set, and TearDown unsets it again.
      if (const char* v = std::getenv(n)) saved_[n] = v;
      unsetenv(n);
    }
  }
  void TearDown() override {
    for (const char* n : kNames) {
      auto it = saved_.find(n);
      if (it == saved_.end()) {
        unsetenv(n);
      } else {
        setenv(n, it->second.c_str(), 1);
      }
    }
  }
  void set(const char* name, const char* value) { setenv(name, value, 1); }

  std::map<std::string, std::string> saved_;
};

TEST_F(LocaleEnvironment, NothingSetMeansNotAvailable) {
  RegionalSettings s = read_regional_settings();
  EXPECT_FALSE(s.available);
  EXPECT_TRUE(s.locale_name.empty());
  EXPECT_FALSE(s.decimal.has_value());
  EXPECT_TRUE(s.preferred_languages.empty());
  EXPECT_EQ(read_geo_territory(), std::nullopt);
}

TEST_F(LocaleEnvironment, PrecedenceOfVariables) {
  struct Case {
    const char* lc_all;
    const char* lc_numeric;
    const char* lang;
    const char* expected;
  };
  // LC_ALL comes before LC_NUMERIC, and that before LANG. An empty value counts as unset, so the
  // next variable decides.
  for (const Case& c : {Case{"C", "de_DE.UTF-8", "fr_FR.UTF-8", "C"}, Case{"", "POSIX", "fr_FR.UTF-8", "POSIX"},
                        Case{"", "", "fr_FR.UTF-8", "fr_FR.UTF-8"}}) {
    set("LC_ALL", c.lc_all);
    set("LC_NUMERIC", c.lc_numeric);
    set("LANG", c.lang);
    RegionalSettings s = read_regional_settings();
    EXPECT_TRUE(s.available);
    EXPECT_EQ(s.locale_name, c.expected);
  }
}

TEST_F(LocaleEnvironment, SeparatorsOfTheCLocale) {
  // The C locale exists everywhere: "." and no thousands separator.
  set("LC_ALL", "C");
  RegionalSettings s = read_regional_settings();
  EXPECT_EQ(s.decimal, ".");
  EXPECT_EQ(s.thousands, std::nullopt);
  // A locale that is not installed gives no separators rather than those of a fallback.
  NumericSeparators unknown = numeric_separators_of("xx_NOWHERE.UTF-8");
  EXPECT_FALSE(unknown.decimal.has_value());
  EXPECT_FALSE(unknown.thousands.has_value());
}

TEST_F(LocaleEnvironment, InstalledLocaleSeparators) {
  NumericSeparators de = numeric_separators_of("de_DE.UTF-8");
  if (!de.decimal) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  EXPECT_EQ(de.decimal, ",");
  EXPECT_EQ(de.thousands, ".");
}

TEST_F(LocaleEnvironment, PreferredLanguagesAndTerritory) {
  set("LANGUAGE", "de:en_GB::fr");
  set("LC_MESSAGES", "it_IT.UTF-8");
  set("LANG", "en_VN.UTF-8");
  RegionalSettings s = read_regional_settings();
  // LANGUAGE is split at colons and its empty entry dropped, then LC_MESSAGES follows. LANG adds
  // nothing while LC_MESSAGES is set.
  std::vector<std::string> want = {"de", "en_GB", "fr", "it_IT.UTF-8"};
  EXPECT_EQ(s.preferred_languages, want);
  // The territory comes from LANG until LC_ADDRESS is set. LC_ALL overrides both, and "C" names no
  // territory.
  EXPECT_EQ(read_geo_territory(), "VN");
  set("LC_ADDRESS", "de_AT@euro");
  EXPECT_EQ(read_geo_territory(), "AT");
  set("LC_ALL", "C");
  EXPECT_EQ(read_geo_territory(), std::nullopt);
}

}  // namespace
}  // namespace platform
