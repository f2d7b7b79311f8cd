/*
 * Checks REGEXTEST, REGEXEXTRACT and REGEXREPLACE, and beneath them the two matchers that do the
 * work. The function tables fix the modes, the replacement syntax, the refused pattern syntax and
 * the length limits. Other tests compile one pattern with both compile_regex and LinearRegex and
 * compare the matches from every start offset, since the two must be interchangeable apart from
 * one documented difference in groups. Costly patterns and huge replacements are held to a bound
 * on processor time, so a correct but slow answer fails too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "function_cases.h"
#include "functions/text/regex_linear.h"
#include "functions/text/regex_pattern.h"
#include "testsupport/testing/thread_cpu_time.h"

namespace text_regex_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::FunctionArg;

const Value kValue = err(CellError::Value);
const Value kNA = err(CellError::NA);

FunctionArg t(std::string_view s) { return direct(txt(s)); }
FunctionArg n(double x) { return direct(num(x)); }

// Matching is case-sensitive unless the third argument is 1. Other small values such as 2 give
// #VALUE!, but 1e300 gives #NUM!, so the conversion to an integer fails before the mode is judged.
// Word characters and case folding cover accented letters, not just ASCII.
TEST(TextRegex, Test) {
  expect_function_cases({
      {"REGEXTEST", {t("abc"), t("B")}, boolean(false)},
      {"REGEXTEST", {t("abc"), t("B"), n(1)}, boolean(true)},
      {"REGEXTEST", {t("abc"), t("B"), n(2)}, kValue},
      {"REGEXTEST", {t("abc"), t("(")}, kValue},
      {"REGEXTEST", {t("abc"), t("^b")}, boolean(false)},
      {"REGEXTEST", {t("a\n"), t("a$")}, boolean(false)},  // "$" is the very end
      {"REGEXTEST", {t("\xC3\xA9t\xC3\xA9"), t("^\\w+$")}, boolean(true)},
      {"REGEXTEST", {t("\xC3\x89"), t("\xC3\xA9"), n(1)}, boolean(true)},
      {"REGEXTEST", {t("a\nb"), t("a.b")}, boolean(false)},
      {"REGEXTEST", {t("abc"), t("b"), n(1e300)}, err(CellError::Num)},
  });
}

// Mode 0 gives the first match, mode 1 all matches as a column, and mode 2 the groups of the first
// match as a row. Without groups, mode 2 falls back to the whole match. A group that took no part,
// like (a) in "(a)|(b)" on "b", fills its cell with empty text so that later groups keep their
// column.
TEST(TextRegex, ExtractModes) {
  expect_function_cases({
      {"REGEXEXTRACT", {t("a1b22c333"), t("[0-9]+")}, txt("1")},
      {"REGEXEXTRACT", {t("a1b22c333"), t("[0-9]+"), n(1)}, grid(3, 1, {txt("1"), txt("22"), txt("333")})},
      {"REGEXEXTRACT", {t("a1b22c333"), t("([a-z])([0-9]+)"), n(2)}, grid(1, 2, {txt("a"), txt("1")})},
      {"REGEXEXTRACT", {t("a1b22c333"), t("[0-9]+"), n(2)}, txt("1")},
      {"REGEXEXTRACT", {t("b"), t("(a)|(b)"), n(2)}, grid(1, 2, {txt(""), txt("b")})},
      {"REGEXEXTRACT", {t("abc"), t("x")}, kNA},
      {"REGEXEXTRACT", {t("abc"), t("x"), n(1)}, kNA},
      {"REGEXEXTRACT", {t("abc"), t("x"), n(2)}, kNA},
      {"REGEXEXTRACT", {t("abc"), t("b"), n(3)}, kValue},
      {"REGEXEXTRACT", {t("abc"), t("("), n(3)}, kValue},
      {"REGEXEXTRACT",
       {t("abc"), direct(err(CellError::Ref)), direct(err(CellError::Div0))},
       err(CellError::Div0)},  // return_mode is read before the pattern
  });
}

// A negative instance counts from the end: -2 of the two digits in "a1b2" is the 1. Instances that
// don't exist leave the text as it was. In a replacement, an unknown group gives nothing, and a
// dollar sign that starts no reference stays as written. On "baaab", a* matches empty at 0, "aaa"
// from 1 to 4 and empty at 5. The empty match at 4, touching the previous one, isn't taken, or the
// result would be "-b--b-".
TEST(TextRegex, Replace) {
  expect_function_cases({
      {"REGEXREPLACE", {t("a1b2"), t("[0-9]"), t("x")}, txt("axbx")},
      {"REGEXREPLACE", {t("a1b2"), t("[0-9]"), t("x"), n(2)}, txt("a1bx")},
      {"REGEXREPLACE", {t("a1b2"), t("[0-9]"), t("x"), n(-2)}, txt("axb2")},
      {"REGEXREPLACE", {t("a1b2"), t("[0-9]"), t("x"), n(3)}, txt("a1b2")},
      {"REGEXREPLACE", {t("a1b2"), t("[0-9]"), t("x"), n(-3)}, txt("a1b2")},
      {"REGEXREPLACE", {t("ab"), t("(a)(b)"), t("$2$1")}, txt("ba")},
      {"REGEXREPLACE", {t("ab"), t("(a)(b)"), t("$1x")}, txt("ax")},
      {"REGEXREPLACE", {t("ab"), t("(a)(b)"), t("$$")}, txt("$")},
      {"REGEXREPLACE", {t("ab"), t("(?<first>a)b"), t("<${first}|$first>")}, txt("<a|a>")},
      {"REGEXREPLACE", {t("ab"), t("(a)b"), t("[$9][$nope][$]")}, txt("[][][$]")},
      {"REGEXREPLACE", {t("ab"), t("(a)|(b)"), t("<$2>")}, txt("<><b>")},
      {"REGEXREPLACE", {t("baaab"), t("a*"), t("-")}, txt("-b-b-")},
      {"REGEXREPLACE", {t("abc"), t(""), t("-")}, txt("-a-b-c-")},
      {"REGEXREPLACE", {t("\xC3\xA9\xC3\xA9"), t(""), t("-")}, txt("-\xC3\xA9-\xC3\xA9-")},
      {"REGEXREPLACE", {t("ABC"), t("b"), t("x"), n(0), n(1)}, txt("AxC")},
  });
}

// A quantifier must apply to the whole braced escape before it, and a class must match whole
// characters, not bytes. In the last row the lazy repeat begins at the 1, because neither a nor b
// is a digit or a 2.
TEST(TextRegex, UnicodeClassesAndCodePointsTakeQuantifiers) {
  expect_function_cases({
      {"REGEXEXTRACT",
       {t("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"), t("\\p{Han}+")},
       txt("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E")},
      {"REGEXEXTRACT", {t("12 \xC3\xA9t\xC3\xA9 3"), t("\\p{L}+")}, txt("\xC3\xA9t\xC3\xA9")},
      {"REGEXEXTRACT", {t("xAAAy"), t("\\x{41}+")}, txt("AAA")},
      {"REGEXEXTRACT", {t("xAAAy"), t("\\x{41}{2}")}, txt("AA")},
      {"REGEXEXTRACT", {t("ab12"), t("\\p{Nd}*?2")}, txt("12")},
  });
}

TEST(TextRegex, LimitsAndRefusedSyntax) {
  // A comment keeps the compiled form small: the length alone is tested.
  const std::string pattern_at_limit = "(?#" + std::string(32762, 'x') + ")b";
  // Three characters open the comment, 32,762 fill it and two follow, 32,767 in all, so the added
  // "c" below is the first character over the limit.
  ASSERT_EQ(pattern_at_limit.size(), 32767u);
  // Refused syntax has to be told from text that only resembles it. The same "(?=" is refused as a
  // lookahead but literal inside a class or between \Q and \E, and a plus after an escaped plus or
  // a closing brace is an ordinary quantifier, not a possessive one. The class row is accepted but
  // false, because one class takes one character and the text has three between a and b. Nesting
  // 99 groups deep is accepted and 101 is refused.
  expect_function_cases({
      {"REGEXTEST", {t("ab"), t(pattern_at_limit)}, boolean(true)},
      {"REGEXTEST", {t("ab"), t(pattern_at_limit + "c")}, kValue},
      {"REGEXTEST", {t("aa"), t("(a)\\1")}, kValue},
      {"REGEXTEST", {t("ab"), t("a(?=b)")}, kValue},
      {"REGEXTEST", {t("ab"), t("(?<=a)b")}, kValue},
      {"REGEXTEST", {t("ab"), t("(?<!a)b")}, kValue},
      {"REGEXTEST", {t("ab"), t("a(?!b)")}, kValue},
      {"REGEXTEST", {t("ab"), t("(?>a)b")}, kValue},
      {"REGEXTEST", {t("aa"), t("a++")}, kValue},
      {"REGEXTEST", {t("aa"), t("a{1,2}+")}, kValue},
      {"REGEXTEST", {t("ab"), t("a\\Kb")}, kValue},
      {"REGEXTEST", {t("ab"), t("(a|(?R))")}, kValue},
      {"REGEXTEST", {t("ab"), t("(a)(?(1)b)")}, kValue},
      {"REGEXTEST", {t("ab"), t("(*UTF)ab")}, kValue},
      {"REGEXTEST", {t("ab"), t("a(?C1)b")}, kValue},
      {"REGEXTEST", {t("ab"), t("\\k<x>")}, kValue},
      {"REGEXTEST", {t("a+b"), t("a\\++b")}, boolean(true)},  // an escaped plus, then a quantifier
      // A braced escape, then a quantifier; a literal brace, then one.
      {"REGEXTEST", {t("x\xE6\x97\xA5\xE6\x9C\xAC"), t("^x\\p{Han}+$")}, boolean(true)},
      {"REGEXTEST", {t("AA"), t("^\\x{41}+$")}, boolean(true)},
      {"REGEXTEST", {t("AA"), t("^\\o{101}+$")}, boolean(true)},
      {"REGEXTEST", {t("1a"), t("^\\P{L}+a$")}, boolean(true)},
      {"REGEXTEST", {t("a}}"), t("a}+")}, boolean(true)},
      {"REGEXTEST", {t("a{x}}"), t("a{x}+")}, boolean(true)},
      {"REGEXTEST", {t("a(?=b"), t("a[(?=]b")}, boolean(false)},  // inside a class it is literal
      {"REGEXTEST", {t("(?="), t("\\Q(?=\\E")}, boolean(true)},
      {"REGEXTEST", {t("ab"), t("(?<name>a)b")}, boolean(true)},
      {"REGEXTEST", {t("aab"), t("a+?b")}, boolean(true)},
      {"REGEXTEST", {t("ab"), t("(?i)A")}, boolean(true)},
      {"REGEXTEST", {t("ab"), t(std::string(101, '(') + "a" + std::string(101, ')'))}, kValue},
      {"REGEXTEST", {t("ab"), t(std::string(99, '(') + "a" + std::string(99, ')'))}, boolean(true)},
  });
}

TEST(TextRegex, PatternsAtTheLengthLimitCompileWhateverTheyHold) {
  // Patterns that compile to more than the narrow engine's links can span.
  const std::string e_acute = "\xC3\xA9";
  // 16,382 letters of two bytes make 32,764 bytes. The brackets and the y around them bring the
  // grouped pattern to 32,767.
  std::string e_run;
  for (int i = 0; i < 16382; ++i) e_run += e_acute;
  const std::string literal(32767, 'a');
  const std::string grouped = "(" + e_run + ")y";
  // Only the short first branch can match the texts below. The long second branch is there to make
  // the compiled form large, and a jump over it must still land correctly.
  const std::string alternation = "b|" + std::string(32765, 'q');
  ASSERT_EQ(grouped.size(), 32767u);
  ASSERT_EQ(alternation.size(), 32767u);
  // One letter fewer than the literal pattern must give false, which shows that the whole pattern
  // is compared and not cut short. The open bracket after the literal must be reported as an error
  // even when the pattern is that long.
  expect_function_cases({
      {"REGEXTEST", {t(literal + "b"), t(literal)}, boolean(true)},
      {"REGEXTEST", {t(std::string(32766, 'a')), t(literal)}, boolean(false)},
      {"REGEXTEST", {t(literal), t(std::string(32767, 'A')), n(1)}, boolean(true)},
      {"REGEXTEST", {t(literal), t(std::string(32767, 'A'))}, boolean(false)},
      {"REGEXTEST", {t("ab"), t(literal + "(")}, kValue},
      {"REGEXEXTRACT", {t("ab" + e_run + "yz"), t(grouped)}, txt(e_run + "y")},
      {"REGEXEXTRACT", {t("ab" + e_run + "yz"), t(grouped), n(2)}, grid(1, 1, {txt(e_run)})},
      {"REGEXREPLACE", {t("ab" + e_run + "yz"), t(grouped), t("[$1]")}, txt("ab[" + e_run + "]z")},
      {"REGEXEXTRACT", {t(e_acute + "bcb"), t(alternation), n(1)}, grid(2, 1, {txt("b"), txt("b")})},
      {"REGEXREPLACE", {t(e_acute + "bcb"), t(alternation), t("x"), n(2)}, txt(e_acute + "bcx")},
      {"REGEXREPLACE", {t(e_acute + "bcb"), t(alternation), t("x")}, txt(e_acute + "xcx")},
  });
}

// Patterns on which backtracking would take for ever are matched in time
// linear in the text, with the results backtracking would give.
TEST(TextRegex, NestedRepeatsMatchInLinearTime) {
  const std::string long_run = std::string(32767, 'a') + "b";
  // The run of 25 a's ends in b, so every attempt inside it fails before the match at offset 26 is
  // reached. A backtracking matcher can split a run of n letters between the two pluses in 2^(n-1)
  // ways, over 16 million for 25. For (?<run>a|aa)+ the group holds the last pass, and since a is
  // preferred to aa, that is a single a.
  const std::string failing_start = std::string(25, 'a') + "b" + "aaa!";
  // Processor time of this thread is measured instead of the clock, so a busy machine doesn't fail
  // the test.
  const double started = testsupport::thread_cpu_seconds();
  expect_function_cases({
      {"REGEXTEST", {t(std::string(20, 'a') + "b"), t("(a+)+$")}, boolean(false)},
      {"REGEXTEST", {t(long_run), t("(a+)+$")}, boolean(false)},
      {"REGEXTEST", {t(long_run), t("(a|aa)+$")}, boolean(false)},
      {"REGEXTEST", {t(long_run), t("(a+)+b")}, boolean(true)},
      {"REGEXTEST", {t(std::string(40, 'A') + "!"), t("^(a*)*$"), n(1)}, boolean(false)},
      {"REGEXEXTRACT", {t(failing_start), t("(a+)+!")}, txt("aaa!")},
      {"REGEXEXTRACT", {t(failing_start), t("(a+)+!"), n(2)}, grid(1, 1, {txt("aaa")})},
      {"REGEXEXTRACT", {t(failing_start), t("(?<run>a|aa)+!"), n(2)}, grid(1, 1, {txt("a")})},
      {"REGEXREPLACE", {t(failing_start), t("(a+)+!"), t("[$1]")}, txt(std::string(25, 'a') + "b[aaa]")},
  });
  EXPECT_LT(testsupport::thread_cpu_seconds() - started, 2.0);
}

// Every match the linear matcher finds, with its groups, is the one the
// backtracking matcher finds, over the syntax the functions accept.
TEST(TextRegex, LinearMatcherAgreesWithBacktracking) {
  // The flag defaults to false, so a row gives a third value only to ask for case folding from
  // outside the pattern. Rows with (?i) ask for it from inside, and both ways must work.
  struct Case {
    const char* pattern;
    const char* text;
    bool caseless = false;
  };
  // Several rows have more than one possible match and so test preference. The earlier branch
  // wins, not the longer: "a|ab" on "abab" takes "a". In "(a|ab)(c|bcd)" on "abcd" the first group
  // keeps a, and the second then takes bcd.
  const Case cases[] = {
      {"a|ab", "abab"},
      {"ab|a", "abab"},
      {"(a|ab)(c|bcd)", "abcd"},
      {"a*?b", "aaab"},
      {"(a+?)(a*)", "aaaa"},
      {"(a)|(b)", "b"},
      {"x*", "axxb"},
      {"(\\d+)-(\\d{2,3})", "12-3456 7-89"},
      {"[a-c]+|[^a-c\\s]+", "abcxyz cab"},
      {"\\bfoo\\b", "foo foobar barfoo foo"},
      {"\\Bo\\B", "foo"},
      {"^\\w+", "\xC3\xA9t\xC3\xA9 hiver"},
      {"(?m)^b$", "a\nb\nc"},
      {"^b$", "a\nb\nc"},
      {"a.c", "a\nc abc"},
      {"(?s)a.c", "a\nc abc"},
      {"(?i)straSSe", "STRASSE"},
      {"STRASSE", "strasse", true},
      {"(?i:a)b", "Ab AB"},
      {"\\p{Lu}\\p{Ll}+", "hello World Ok"},
      {"\\P{L}+", "ab12!cd"},
      {"[[:digit:][:upper:]]+", "abC12d"},
      {"\\x{E9}+|\\x41", "A\xC3\xA9\xC3\xA9"},
      {"a{2}|b{1,2}?c", "aaabbc"},
      {"(?<y>\\d{4})-(?P<m>\\d\\d)", "on 2024-05-06"},
      {"(?x) a b # spaced\n c", "xabc"},
      {"\\Q.*\\E+", "a.*.*b"},
      {"a\\z|b\\Z", "b\n"},
      {"[\\]\\-]+", "a]-]b"},
      {"\\.\\$", "1.$"},
  };
  for (const Case& c : cases) {
    auto backtracking = functions::compile_regex(c.pattern, c.caseless);
    ASSERT_TRUE(backtracking) << c.pattern;
    auto linear = functions::LinearRegex::compile(c.pattern, c.caseless, 1u << 20);
    // Each pattern in the table must be one the linear matcher can compile. A pattern it declines
    // would end the test here instead of being skipped.
    ASSERT_TRUE(linear) << c.pattern;
    // The group lists are compared as a whole further down, so both matchers must number the same
    // groups first.
    ASSERT_EQ(linear->group_count(), (*backtracking).group_count()) << c.pattern;
    const std::string_view text = c.text;
    // The end of the text is included, because a pattern such as x* can still match empty there.
    // Offsets count bytes, so some starts fall inside a two-byte letter, and both matchers must
    // agree on those as well.
    for (size_t from = 0; from <= text.size(); ++from) {
      // Fresh results for each start, so nothing left from the previous match can hide a field
      // that wasn't set.
      functions::RegexMatch expected, got;
      const auto outcome = (*backtracking).match(text, from, expected);
      // Failure is an outcome apart from finding no match. Without this check, the comparison
      // below would count a failed run as no match.
      ASSERT_NE(outcome, functions::CompiledRegex::Outcome::Failed);
      const bool found = linear->match(text, from, got);
      ASSERT_EQ(found, outcome == functions::CompiledRegex::Outcome::Match) << c.pattern << " from " << from;
      if (!found) continue;
      EXPECT_EQ(got.start, expected.start) << c.pattern << " from " << from;
      EXPECT_EQ(got.end, expected.end) << c.pattern << " from " << from;
      EXPECT_EQ(got.groups, expected.groups) << c.pattern << " from " << from;
    }
  }
}

// Where a pass of a loop may match nothing, the backtracking matcher may end
// on one more pass that matched nothing; the linear matcher, which follows
// each step once at each position, keeps the groups of the last pass that
// moved on. The match itself is the same.
TEST(TextRegex, LinearMatcherKeepsTheLastPassThatMovedOn) {
  auto linear = functions::LinearRegex::compile("(a*)*b", false, 1u << 20);
  ASSERT_TRUE(linear);
  functions::RegexMatch m;
  // The first pass takes offsets 0 to 3. One more pass would match nothing at 3 and turn the group
  // into {3, 3}, which is what must not appear here. Groups are stored as pairs of start and end,
  // without the whole match, which has its own two fields.
  ASSERT_TRUE(linear->match("aaab", 0, m));
  EXPECT_EQ(m.start, 0u);
  EXPECT_EQ(m.end, 4u);
  EXPECT_EQ(m.groups, (std::vector<size_t>{0, 3}));
  auto optional_pass = functions::LinearRegex::compile("(a|)+c", false, 1u << 20);
  ASSERT_TRUE(optional_pass);
  // The passes take 0 to 1 and 1 to 2, and an empty one at 2 is left out, so the group stays {1,
  // 2}. The match object is used again here, so its old values must be replaced.
  ASSERT_TRUE(optional_pass->match("aac", 0, m));
  EXPECT_EQ(m.end, 3u);
  EXPECT_EQ(m.groups, (std::vector<size_t>{1, 2}));
}

TEST(TextRegex, ReplacementsStopAtTheByteBound) {
  // Every one of 32,768 empty matches takes 32,767 characters: the result is
  // refused as soon as it passes the bound, long before gigabytes.
  const double started = testsupport::thread_cpu_seconds();
  // The first row would come to over a billion characters. "ab" has three empty matches, which
  // makes 3 * 32,767 + 2 = 98,303 characters, still too many. The last row lands exactly on 32,767
  // and passes.
  expect_function_cases({
      {"REGEXREPLACE", {t(std::string(32767, 'a')), t(""), t(std::string(32767, 'x'))}, kValue},
      {"REGEXREPLACE", {t("ab"), t(""), t(std::string(32767, 'x'))}, kValue},
      {"REGEXREPLACE", {t("a"), t("a"), t(std::string(32767, 'x'))}, txt(std::string(32767, 'x'))},
  });
  EXPECT_LT(testsupport::thread_cpu_seconds() - started, 1.0);
}

}  // namespace text_regex_test
