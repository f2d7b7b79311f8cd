/*
 * Checks the choice of a UTF-8 locale at three levels: the lookup by name, the environment
 * variables and the process's own LC_CTYPE. The last two tests change state that the whole process
 * shares, so each puts back a known state at its end. The results depend on the locales installed
 * on the machine, hence the skip at the start of each test.
 */
#include "window/text_input_locale.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cstdlib>
#include <string>

namespace window {
namespace {

// Without C.UTF-8 the lookup can return nothing even for "C", which would fail the expectations
// below for reasons outside the code under test.
bool c_utf8_loads() {
  locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return false;
  freelocale(loc);
  return true;
}

TEST(TextInputLocaleTest, ACOrMissingLocaleGivesWayToUtf8) {
  if (!c_utf8_loads()) GTEST_SKIP() << "C.UTF-8 is not installed";
  struct Case {
    const char* name;
    std::optional<std::string> instead;
  } cases[] = {{"C", "C.UTF-8"},
               {"POSIX", "C.UTF-8"},
               {"C.UTF-8", std::nullopt},
               {"C.utf8", std::nullopt},
               {"xx_YY.UTF-8", "C.UTF-8"},  // named but not installed
               {"xx_YY@euro", "C.UTF-8"}};
  for (const Case& c : cases) EXPECT_EQ(utf8_locale_instead_of(c.name), c.instead) << c.name;
}

// What the environment holds after the program prepared it, for what it
// held before: the character type turns UTF-8, the other categories stay.
TEST(TextInputLocaleTest, TheEnvironmentGetsAUtf8CharacterType) {
  if (!c_utf8_loads()) GTEST_SKIP() << "C.UTF-8 is not installed";
  const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  struct Vars {
    const char* all;
    const char* ctype;
    const char* lang;
  };
  struct Case {
    Vars before, after;
  } cases[] = {
      {{nullptr, nullptr, "C"}, {nullptr, "C.UTF-8", "C"}},
      {{nullptr, nullptr, nullptr}, {nullptr, "C.UTF-8", nullptr}},
      {{nullptr, nullptr, "C.UTF-8"}, {nullptr, nullptr, "C.UTF-8"}},
      {{nullptr, "POSIX", "C.UTF-8"}, {nullptr, "C.UTF-8", "C.UTF-8"}},
      {{nullptr, "C.UTF-8", "C"}, {nullptr, "C.UTF-8", "C"}},
      {{"C", nullptr, "C.UTF-8"}, {"C.UTF-8", nullptr, "C.UTF-8"}},
      // A locale that is named but not installed keeps its name for the
      // settings read from it; only the character type changes.
      {{nullptr, nullptr, "xx_YY.UTF-8"}, {nullptr, "C.UTF-8", "xx_YY.UTF-8"}},
      {{"xx_YY.UTF-8", nullptr, nullptr}, {"xx_YY.UTF-8", nullptr, nullptr}},
  };
  // Copies, not pointers: setenv and unsetenv may invalidate what getenv returned. An empty
  // optional records a variable that was not set, so that it is unset again at the end.
  std::optional<std::string> saved[3];
  for (int i = 0; i < 3; ++i)
    if (const char* v = std::getenv(names[i])) saved[i] = v;
  for (const Case& c : cases) {
    const char* before[] = {c.before.all, c.before.ctype, c.before.lang};
    const char* after[] = {c.after.all, c.after.ctype, c.after.lang};
    // All three variables are written for each case, because the call under test changes them and
    // a leftover LC_ALL would decide the next case.
    for (int i = 0; i < 3; ++i)
      before[i] ? ::setenv(names[i], before[i], 1) : ::unsetenv(names[i]);
    prefer_utf8_text_input();
    std::string trace = std::string("LC_ALL=") + (before[0] ? before[0] : "") +
                        " LC_CTYPE=" + (before[1] ? before[1] : "") + " LANG=" + (before[2] ? before[2] : "");
    for (int i = 0; i < 3; ++i) {
      const char* now = std::getenv(names[i]);
      // "-" stands for an unset variable, which keeps it distinct from one set to an empty string.
      EXPECT_EQ(std::string(now ? now : "-"), std::string(after[i] ? after[i] : "-")) << names[i] << " after " << trace;
    }
  }
  for (int i = 0; i < 3; ++i) saved[i] ? ::setenv(names[i], saved[i]->c_str(), 1) : ::unsetenv(names[i]);
}

TEST(TextInputLocaleTest, TheProcessIsUtf8OnlyWhileTheScopeLasts) {
  if (!c_utf8_loads()) GTEST_SKIP() << "C.UTF-8 is not installed";
  // "C" makes the scope switch and switch back; "C.UTF-8" is already UTF-8, so the scope must
  // leave it alone.
  for (const char* before : {"C", "C.UTF-8"}) {
    ASSERT_TRUE(setlocale(LC_CTYPE, before));
    {
      const Utf8CharacterTypeScope scope;
      EXPECT_EQ(utf8_locale_instead_of(setlocale(LC_CTYPE, nullptr)), std::nullopt) << before;
    }
    EXPECT_STREQ(setlocale(LC_CTYPE, nullptr), before);
  }
  setlocale(LC_CTYPE, "C");
}

}  // namespace
}  // namespace window
