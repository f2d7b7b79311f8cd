#include "functions/wildcard.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/unicode_text.h"
#include "test_support.h"

namespace wildcard_test {

using namespace functions::testing;
using functions::compile_wildcard;
using functions::fold_to_code_points;
using functions::has_wildcards;
using functions::kWildcardAny;
using functions::kWildcardOne;
using functions::lookup_equal;
using functions::wildcard_full_match;
using functions::wildcard_search;

TEST(WildcardFullMatch, PatternsAgainstTexts) {
  struct Case {
    const char* pattern;
    const char* text;
    bool want;
  } cases[] = {
      {"a~*b", "a*b", true},
      {"a~*b", "axb", false},
      {"~", "~", true},
      {"~~", "~", true},
      {"~~", "~~", false},
      {"~?", "?", true},
      {"~?", "x", false},
      {"a~b", "ab", true},  // "~" before an ordinary character just escapes it
      {"", "", true},
      {"", "a", false},
      {"*", "", true},
      {"*", "anything at all", true},
      {"**", "x", true},
      {"?", "", false},
      {"a*b*c", "AXBYC", true},
      {"a*b*c", "AXBY", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"*b", "aab", true},
      {"*b", "aba", false},
      {"a*", "Apple", true},
      {"a*", "a", true},
      {"a*", "banana", false},
      {"*an*", "banana", true},
      {"*a*a*a*a", "aaa", false},
      {"*a*a*a", "aaa", true},
      {"abc", "ABC", true},
      {"abc", "abcd", false},
      {"abc", "ab", false},
      // Letters outside ASCII fold through their lowercase mapping.
      {"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89", true},  // Été / éTÉ
      {"\xC3\x9F", "\xC3\x9F", true},                    // ß stays ß
      {"\xC3\x9F", "SS", false},                         // ...and never becomes ss
      {"\xCE\xA3\xCE\x91", "\xCF\x83\xCE\xB1", true},    // ΣΑ / σα
      {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2*", "\xD0\xBF\xD0\xa0\xD0\x98\xD0\x92\xD0\xB5\xD1\x82",
       true},                       // Прив* / пРИВет
      {"\xC4\xB0", "i", true},      // İ folds to its first character, i
      {"i", "\xC4\xB0", true},      // ...and so matches a plain i
      {"k", "\xE2\x84\xAA", true},  // the Kelvin sign folds to k
      {"ok", "O\xE2\x84\xAA", true},
      {"okay", "o\xE2\x84\xAA", false},
      {"o", "o\xE2\x84\xAA", false},
      {"east", "EAST\xC3\xA9", false},
      {"\xC2\xB5", "\xCE\xBC", false},  // µ (U+00B5) is left as it is, so it is not Greek mu
      // "?" takes one character, however many bytes it has.
      {"?", "\xC3\xA9", true},
      {"??", "\xC3\xA9", false},
      {"?", "\xF0\x9F\x98\x80", true},  // one character outside the BMP
      {"a?b",
       "a\xF0\x9F\x98\x80"
       "b",
       true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wildcard_full_match(c.pattern, c.text), c.want) << c.pattern << " vs " << c.text;
  }
}

TEST(WildcardCompile, TokensForWildcardsEscapesAndFoldedLiterals) {
  EXPECT_EQ(compile_wildcard("A?*~*~"),
            (std::vector<char32_t>{U'a', kWildcardOne, kWildcardAny, U'*', U'~'}));
  EXPECT_EQ(compile_wildcard("\xC3\x89~\xC3\x89"), (std::vector<char32_t>{0xE9, 0xE9}));
  EXPECT_EQ(fold_to_code_points("A\xC3\x89\xC2\xAA\xF0\x9F\x98\x80"),
            (std::vector<char32_t>{U'a', 0xE9, 0xAA, 0x1F600}));
}

// A search finds the pattern at the start when some leading part of the text
// matches it: the rest of the text after the match does not count.
TEST(WildcardSearch, MatchesALeadingPartAtTheStart) {
  struct Case {
    const char* pattern;
    const char* text;
    bool at_start;
  } cases[] = {
      {"", "abc", true},  {"ab", "abc", true},    {"a*", "abc", true},   {"?c", "abc", false},
      {"*c", "abc", true}, {"abcd", "abc", false}, {"a*d", "abc", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(wildcard_search(c.pattern, c.text, 0) == std::optional<size_t>(0), c.at_start)
        << c.pattern << " in " << c.text;
}

TEST(WildcardSearch, FindsTheFirstOccurrenceAtOrAfterTheStart) {
  struct Case {
    const char* pattern;
    const char* text;
    size_t start;
    std::optional<size_t> want;
  } cases[] = {
      {"b", "abc", 0, 1},
      {"B", "abc", 2, std::nullopt},
      {"", "abc", 3, 3},
      {"", "abc", 4, std::nullopt},
      {"*", "abc", 3, std::nullopt},
      {"*", "abc", 0, 0},
      {"c", "abcabc", 3, 5},
      {"b?d", "xxbcdbxd", 0, 2},
      {"?d", "abcd", 0, 2},
      {"~*", "a*b", 0, 1},
      // Positions count characters, not bytes.
      {"b",
       "\xC3\xA9\xC3\xA9"
       "b",
       0, 2},
      {"\xC3\x89", "x\xC3\xA9", 0, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wildcard_search(c.pattern, c.text, c.start), c.want)
        << c.pattern << " in " << c.text << " from " << c.start;
  }
}

TEST(HasWildcards, TildeCountsEvenWhenItEscapes) {
  struct Case {
    const char* text;
    bool want;
  } cases[] = {
      {"a?c", true}, {"a*", true}, {"a~b", true}, {"a~*", true}, {"abc", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(has_wildcards(c.text), c.want) << c.text;
}

TEST(LookupEqual, KindsNeverMixAndTextsIgnoreCase) {
  struct Case {
    core::Value a;
    core::Value b;
    bool wildcards;
    bool want;
  } cases[] = {
      {num(1), num(1 + 1e-15), false, true},
      {num(0.1 + 0.2), num(0.3), false, true},
      {num(1), num(1.0001), false, false},
      {txt("ABC"), txt("abc"), false, true},
      {txt("\xC3\x89T\xC3\x89"), txt("\xC3\xA9t\xC3\xA9"), false, true},
      {txt("a*"), txt("abc"), true, true},
      {txt("a*"), txt("abc"), false, false},
      {txt("a*"), txt("a*"), false, true},
      {txt("abc"), txt("abcd"), false, false},
      {boolean(true), num(1), false, false},
      {num(1), txt("1"), false, false},
      {empty(), num(0), false, false},
      {empty(), txt(""), false, false},
      {empty(), empty(), false, true},
      {boolean(false), boolean(false), false, true},
      {boolean(false), boolean(true), false, false},
      {err(core::CellError::NA), err(core::CellError::NA), false, true},
      {err(core::CellError::NA), err(core::CellError::Div0), false, false},
      {grid(1, 1, {num(1)}), grid(1, 1, {num(1)}), false, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(lookup_equal(cases[i].a, cases[i].b, cases[i].wildcards), cases[i].want) << "case " << i;
  }
}

// The textbook definition: some split of the text gives each "?" one
// character and each "*" a run, literals equal. Exponential, fine for short
// inputs.
bool reference_match(const std::vector<char32_t>& p, size_t i, const std::vector<char32_t>& t, size_t j) {
  if (i == p.size()) return j == t.size();
  if (p[i] == kWildcardAny) {
    for (size_t k = j; k <= t.size(); ++k) {
      if (reference_match(p, i + 1, t, k)) return true;
    }
    return false;
  }
  if (j == t.size()) return false;
  if (p[i] == kWildcardOne || p[i] == t[j]) return reference_match(p, i + 1, t, j + 1);
  return false;
}

TEST(WildcardMatch, AgreesWithTheSplitDefinitionOnRandomInputs) {
  std::mt19937 rng(20240611);
  const char* pattern_pieces[] = {"a", "b", "A", "k", "?", "*", "~*", "~?", "\xC3\x89", "\xC3\xA9"};
  const char* text_pieces[] = {"a", "b", "B", "*", "?", "\xC3\xA9", "\xE2\x84\xAA"};
  for (int round = 0; round < 4000; ++round) {
    std::string pattern, text;
    for (int n = int(rng() % 6); n > 0; --n) pattern += pattern_pieces[rng() % std::size(pattern_pieces)];
    for (int n = int(rng() % 7); n > 0; --n) text += text_pieces[rng() % std::size(text_pieces)];
    auto tokens = compile_wildcard(pattern);
    auto folded = fold_to_code_points(text);
    bool want = reference_match(tokens, 0, folded, 0);
    ASSERT_EQ(wildcard_full_match(pattern, text), want) << pattern << " vs " << text;
    // A search from the start: some prefix of the text matches. An empty
    // text holds no occurrence of a pattern that is not empty.
    bool want_leading = false;
    for (size_t k = 0; k <= folded.size() && !want_leading; ++k) {
      std::vector<char32_t> prefix(folded.begin(), folded.begin() + long(k));
      want_leading = reference_match(tokens, 0, prefix, 0);
    }
    if (folded.empty() && !tokens.empty()) want_leading = false;
    ASSERT_EQ(wildcard_search(pattern, text, 0) == std::optional<size_t>(0), want_leading)
        << pattern << " leading in " << text;
  }
}

TEST(WildcardMatch, LongPatternsNeedNoDeepRecursion) {
  std::string pattern;
  for (int i = 0; i < 20000; ++i) pattern += "*a";
  pattern += "b";
  std::string text(30000, 'a');
  EXPECT_FALSE(wildcard_full_match(pattern, text));
  EXPECT_TRUE(wildcard_full_match(pattern, text + "b"));
}

}  // namespace wildcard_test
