/*
 * Checks searching, substituting, case mapping and character codes in text. The rows pin down
 * positions counted in characters, wildcards, the order of argument checks and the bounds on the
 * size of a result. Long repetitive inputs are timed to keep searching linear, and malformed UTF-8
 * is passed through to see that it is still counted and mapped. Nearly all checks go through
 * expect_function_cases, which compares each call with an exact value.
 */
#include <gtest/gtest.h>

#include <string>

#include "function_cases.h"
#include "testsupport/testing/thread_cpu_time.h"

namespace text_search_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::FunctionArg;

const Value kValue = err(CellError::Value);

FunctionArg t(std::string_view s) { return direct(txt(s)); }
FunctionArg n(double x) { return direct(num(x)); }

const std::string kEmoji = "\xF0\x9F\x98\x80";

// Empty text is found at the start position itself. That start is held against the length before
// it is cut to a whole number: 2.7 becomes 2, but 3.5 is past the three characters of "abc" and
// fails. SEARCH ignores case and reads ? and * as wildcards, with ~ making the next one literal.
// FIND does neither.
TEST(TextSearch, FindAndSearch) {
  expect_function_cases({
      {"FIND", {t(""), t("abc")}, num(1)},
      {"FIND", {t(""), t("abc"), n(2.7)}, num(2)},
      {"FIND", {t(""), t("abc"), n(3.5)}, kValue},  // the untruncated start is checked
      {"FIND", {t(""), t("abc"), n(4)}, kValue},
      {"FIND", {t(""), t("")}, num(1)},
      {"FIND", {t("a"), t("")}, kValue},
      {"FIND", {t("a"), t("A")}, kValue},
      {"SEARCH", {t("a"), t("A")}, num(1)},
      {"SEARCH", {t("Ta"), t("xxtAy")}, num(3)},
      {"SEARCH", {t("tA"), t("TxTa")}, num(3)},
      {"SEARCH", {t("-z"), t("a-Z")}, num(2)},
      {"SEARCH", {t("[b"), t("a[B[b")}, num(2)},
      {"SEARCH", {t("?c"), t("abc")}, num(2)},
      {"SEARCH", {t("~?"), t("ab?c")}, num(3)},
      {"SEARCH", {t("~?"), t("abc")}, kValue},
      {"SEARCH", {t("b*d"), t("abcde")}, num(2)},
      {"SEARCH", {t("\xC3\x89"), t("caf\xC3\xA9")}, num(4)},
      {"FIND", {t("b"), t(kEmoji + "ab")}, num(3)},
      {"FINDB", {t("b"), t(kEmoji + "ab")}, num(3)},
      {"FIND", {t("b"), t("abcb"), n(3)}, num(4)},
      {"FIND", {t("b"), t("abc"), n(0)}, kValue},
      {"SEARCH", {t("B"), t("abcb"), n(3)}, num(4)},
      {"SEARCHB", {t("C"), t("abc")}, num(3)},
      {"FIND", {t("x"), t("abc")}, kValue},
      {"FIND", {n(1), n(210)}, num(2)},
  });
}

TEST(TextSearch, LongNeedlesStayLinear) {
  const std::string haystack(32767, 'a');
  // A plain search would compare 16,000 equal letters before meeting the b, at each of 16,767
  // starts, some 268 million steps. The time bound below catches that.
  const std::string needle = std::string(16000, 'a') + "b";
  const double started = testsupport::thread_cpu_seconds();
  expect_function_cases({
      {"FIND", {t(needle), t(haystack)}, kValue},
      {"SEARCH", {t(needle), t(haystack)}, kValue},
      {"FIND", {t(std::string(16000, 'a')), t(haystack + "b"), n(10000)}, num(10000)},
  });
  EXPECT_LT(testsupport::thread_cpu_seconds() - started, 1.0);
}

// Matches are taken from the left and don't overlap, so "aaa" gives "ba", and in "aaaa" the second
// "aa" is letters 3 and 4. An instance read from a blank cell counts as 0 and fails, while one
// left empty in the call means all instances. With nothing to search for, the text comes back
// before the instance is looked at, so its #N/A is not reported.
TEST(TextSearch, Substitute) {
  expect_function_cases({
      {"SUBSTITUTE", {t("aaa"), t("aa"), t("b")}, txt("ba")},
      {"SUBSTITUTE", {t("aaaa"), t("aa"), t("b"), n(2)}, txt("aab")},
      {"SUBSTITUTE", {t("abab"), t("b"), t("X"), n(0)}, kValue},
      {"SUBSTITUTE", {t("abab"), t("b"), t("X"), n(1.9)}, txt("aXab")},
      {"SUBSTITUTE", {t("abab"), t("b"), t("X"), n(5)}, txt("abab")},
      {"SUBSTITUTE", {t("abab"), t("b"), t("X"), n(1e300)}, txt("abab")},
      {"SUBSTITUTE", {t("abab"), t(""), t("X"), direct(err(CellError::NA))}, txt("abab")},
      {"SUBSTITUTE", {t("abab"), t("b"), t("X"), referenced(empty())}, kValue},
      {"SUBSTITUTE", {t("abab"), t("b"), t("X"), direct(empty())}, txt("aXaX")},
      {"SUBSTITUTE", {t("Abab"), t("a"), t("")}, txt("Abb")},
      {"SUBSTITUTE", {t(kEmoji + "a" + kEmoji), t(kEmoji), t("x")}, txt("xax")},
      {"SUBSTITUTE", {n(1.5), t("."), t(",")}, txt("1,5")},
  });
  // 32,767 a's each replaced by four-byte text passes the byte bound
  // before anything is built.
  expect_function_cases({{"SUBSTITUTE", {t(std::string(32767, 'a')), t("a"), t(kEmoji + kEmoji)}, kValue}});
  // Just within both bounds: 32,000 four-byte characters, 128,000 bytes.
  std::string pairs, emoji_pairs;
  for (int k = 0; k < 16000; ++k) pairs += "ab", emoji_pairs += kEmoji + kEmoji;
  // The single b is the last letter, so the growth comes after 32,700 copied characters: 100 more
  // make 32,800 and are refused, 60 more make 32,760 and fit.
  expect_function_cases({
      {"SUBSTITUTE", {t(pairs), t("ab"), t(kEmoji + kEmoji)}, txt(emoji_pairs)},
      // Growth met only at the end still passes the character bound.
      {"SUBSTITUTE", {t(std::string(32700, 'a') + "b"), t("b"), t(std::string(100, 'x'))}, kValue},
      {"SUBSTITUTE",
       {t(std::string(32700, 'a') + "b"), t("b"), t(std::string(60, 'x'))},
       txt(std::string(32700, 'a') + std::string(60, 'x'))},
  });
}

// Mapping can change the length, as sharp s becomes SS, even at the start of a word in PROPER.
// Capital sigma ends a word as one letter and stands alone as another. PROPER raises each letter
// that follows a non-letter, hence "2Nd" and "O'Neil". Some literals are split in two because a
// following letter such as e would otherwise be read as part of the hex escape.
TEST(TextCase, CaseMappings) {
  expect_function_cases({
      {"UPPER",
       {t("stra\xC3\x9F"
          "e")},
       txt("STRASSE")},
      {"UPPER", {t("abc1")}, txt("ABC1")},
      {"LOWER", {t("ABC")}, txt("abc")},
      {"LOWER",
       {t("\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3")},
       txt("\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82")},  // final sigma
      {"LOWER", {t("\xCE\xA3")}, txt("\xCF\x83")},
      {"PROPER", {t("hello WORLD 2nd o'neil")}, txt("Hello World 2Nd O'Neil")},
      {"PROPER",
       {t("\xC3\x9F"
          "a")},
       txt("SSa")},
      {"PROPER", {t("\xC3\xA9t\xC3\xA9 \xC3\x89T\xC3\x89")}, txt("\xC3\x89t\xC3\xA9 \xC3\x89t\xC3\xA9")},
      {"UPPER", {n(1e20)}, txt("1E+20")},
      {"UPPER", {direct(err(CellError::NA))}, err(CellError::NA)},
  });
}

// TRIM handles only the ordinary space, so tabs and no-break spaces stay. CHAR and CODE work in
// Windows-1252, where 128 is the euro sign, and a character outside it gives 63, the question
// mark. A number is read as text first: CODE of 65 sees "6" and gives 54. UNICHAR treats 55296
// (0xD800), a surrogate, as #N/A, but 1114112, one past the last code point, as #VALUE!.
TEST(TextCase, TrimCleanAndCodes) {
  expect_function_cases({
      {"TRIM", {t("  a   b  ")}, txt("a b")},
      {"TRIM", {t("a\tb")}, txt("a\tb")},
      {"TRIM",
       {t("\xC2\xA0"
          "a ")},
       txt("\xC2\xA0"
           "a")},
      {"CLEAN", {t("a\tb\nc\x7F")}, txt("abc\x7F")},
      {"CHAR", {n(128)}, txt("\xE2\x82\xAC")},
      {"CHAR", {n(129)}, txt("\xC2\x81")},
      {"CHAR", {n(65.9)}, txt("A")},
      {"CHAR", {n(0)}, kValue},
      {"CHAR", {n(256)}, kValue},
      {"CHAR", {n(1e300)}, kValue},
      {"CHAR", {n(233)}, txt("\xC3\xA9")},
      {"CODE", {t("\xE2\x82\xAC")}, num(128)},
      {"CODE", {t("\xC2\x80")}, num(63)},
      {"CODE", {t("\xC4\x80")}, num(63)},
      {"CODE", {t("\xC2\x81")}, num(129)},
      {"CODE", {n(65)}, num(54)},
      {"CODE", {t("\xE2\x80\xA6")}, num(133)},
      {"CODE", {t("")}, kValue},
      {"UNICHAR", {n(55296)}, err(CellError::NA)},
      {"UNICHAR", {n(0)}, kValue},
      {"UNICHAR", {n(1114112)}, kValue},
      {"UNICHAR", {n(128512)}, txt(kEmoji)},
      {"UNICODE", {t(kEmoji)}, num(128512)},
      {"UNICODE", {t("")}, kValue},
  });
}

TEST(TextCase, MalformedUtf8IsReadAsReplacementCharacters) {
  // Three characters: a valid letter, a byte that can't occur in UTF-8, and a lead byte with
  // nothing after it. MID hands back the original byte and not a replacement character, and FIND
  // puts \xC3 at 3, not at 2 where the other broken byte stands.
  const std::string broken = "a\xFF\xC3";
  expect_function_cases({
      {"LEN", {t(broken)}, num(3)},
      {"MID", {t(broken), n(3), n(1)}, txt("\xC3")},
      {"UNICODE", {t("\xFF")}, num(0xFFFD)},
      {"FIND", {t("\xC3"), t(broken)}, num(3)},
  });
  // Never crashes, whatever it gives.
  for (const char* name : {"UPPER", "LOWER", "PROPER", "TRIM", "CLEAN", "CODE"}) {
    Value got = call(name, {t(broken)});
    EXPECT_FALSE(got.is_empty()) << name;
  }
}

}  // namespace text_search_test
