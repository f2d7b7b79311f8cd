/*
 * Compiles number format codes and checks the parsed structure rather than rendered numbers. Token
 * lists are flattened into short strings so that a whole section can be compared at once, while
 * flags, colors, conditions, locale ids and section roles are read straight from the compiled
 * format. Further tests cover the built-in code table, the category derived from a format, and the
 * message left for input the grammar could not read. Compilation returns a format even for
 * malformed codes, so the tests inspect the result instead of expecting a failure. Codes treated
 * as General have no sections, which is why several tests check the section list before indexing
 * it.
 */
#include <gtest/gtest.h>

#include <string>

#include "numfmt/format_code.h"
#include "numfmt/format_presets.h"

namespace numfmt {
namespace {

// A compact picture of a token list: L"text" D0 . , % E+ / N8 *x @ G and
// date parts as y4 m2 M2 (minute) d1 h1 s2 f3 (fraction) H M S (elapsed) AMPM A/P.
std::string describe(const std::vector<FormatToken>& tokens) {
  std::string out;
  for (const FormatToken& t : tokens) {
    if (!out.empty()) out += ' ';
    // There is no default branch: a new token kind needs its own case here, or it would add
    // nothing to the picture but a separating space.
    switch (t.kind) {
      case TokenKind::Literal: out += "L\"" + t.text + "\""; break;
      case TokenKind::Digit: out += std::string("D") + t.digit; break;
      case TokenKind::DecimalPoint: out += "."; break;
      case TokenKind::Comma: out += ","; break;
      case TokenKind::Percent: out += "%"; break;
      // Uses the token's own text, so the sign written in the code stays visible, as in E+.
      case TokenKind::Exponent: out += token_text(t); break;
      case TokenKind::Slash: out += "/"; break;
      case TokenKind::Denominator: out += "N" + t.text; break;
      // The narrowing cast keeps one byte, so only an ASCII fill character appears correctly in
      // the picture.
      case TokenKind::Fill: out += "*" + std::string(1, static_cast<char>(t.fill)); break;
      case TokenKind::TextPlaceholder: out += "@"; break;
      case TokenKind::General: out += "G"; break;
      case TokenKind::DateTime: {
        // Indexed by the numeric value of the date part, so the order must match the declaration
        // of DateTimePart. Inserting or moving an enumerator there without changing this table
        // would mislabel parts or read past its end. N stands for elapsed minutes, since M is
        // already the minute of the hour.
        static const char* names[] = {"y", "m", "M", "d", "h", "s", "f", "H", "N", "S", "AMPM", "A/P"};
        out += names[static_cast<int>(t.part)];
        // The two letters are kept as typed, because their case shows in the output: a/P becomes
        // A/P(aP).
        if (t.part == DateTimePart::AP) {
          out += std::string("(") + t.am_letter + t.pm_letter + ")";
        } else if (t.part != DateTimePart::AmPm) {
          // The count is the length of the run, or the number of decimals for a fraction of a
          // second: ss.00 gives s2 f2. The AM/PM marker has no length and gets no number.
          out += std::to_string(t.count);
        }
        break;
      }
    }
  }
  return out;
}

struct TokenCase {
  const char* code;
  const char* tokens;  // of the first section
};

class FirstSectionTokens : public ::testing::TestWithParam<TokenCase> {};

TEST_P(FirstSectionTokens, Match) {
  const TokenCase& c = GetParam();
  // Held in a local because the sections read below belong to the compiled format.
  SharedFormat f = compile_format_code(c.code);
  // Stops the test here when there are no sections; the next line would otherwise index an empty
  // list.
  ASSERT_FALSE(f->sections.empty()) << c.code;
  EXPECT_EQ(describe(f->sections[0].tokens), c.tokens) << c.code;
}

// An m means minutes next to hours or seconds, as in h:mm, mm:ss and s:m, but mmm remains a month
// even after h. In h:mm:ss m/d the minutes are already given, and the later m is a month. After
// [h], a plain h counts elapsed hours as well, while an h before it does not. Neighboring literals
// merge into one token: the escaped dash and the space left by _) come out as a single "- ".
INSTANTIATE_TEST_SUITE_P(
    Codes, FirstSectionTokens,
    ::testing::Values(
        TokenCase{"0.00", "D0 . D0 D0"}, TokenCase{"#,##0", "D# D# D# D0"}, TokenCase{"h:mm", "h1 L\":\" M2"},
        TokenCase{"mm:ss", "M2 L\":\" s2"}, TokenCase{"m/d/yyyy", "m1 L\"/\" d1 L\"/\" y4"},
        TokenCase{"mmm", "m3"}, TokenCase{"h mmm", "h1 L\" \" m3"},
        TokenCase{"hh:mm:ss.000", "h2 L\":\" M2 L\":\" s2 f3"},
        TokenCase{"[h]:mm:ss", "H1 L\":\" M2 L\":\" s2"}, TokenCase{"[mm]:ss", "N2 L\":\" s2"},
        TokenCase{"h:mm AM/PM", "h1 L\":\" M2 L\" \" AMPM"},
        TokenCase{"h:mm a/P", "h1 L\":\" M2 L\" \" A/P(aP)"},
        TokenCase{"\"x\"0\\-_)*-", "L\"x\" D0 L\"- \" *-"}, TokenCase{"# ?/8", "D# L\" \" D? / N8"},
        TokenCase{"0.00E+00", "D0 . D0 D0 E+ D0 D0"}, TokenCase{"E+0", "L\"E+\" D0"},
        TokenCase{",0", "L\",\" D0"}, TokenCase{"General;0", "G"}, TokenCase{"(General)", "L\"(\" G L\")\""},
        TokenCase{"Checkbox", "L\"C\" h1 y4 L\"ckbox\""}, TokenCase{"BGA", "L\"BGA\""},
        TokenCase{"[$€-407]#,##0.00", "L\"€\" D# D# D# D0 . D0 D0"}, TokenCase{"[Red][>5]0", "D0"},
        TokenCase{"0[", "D0 L\"[\""}, TokenCase{"@\" kg\"", "@ L\" kg\""}, TokenCase{"0 @", "D0 L\" \" @"},
        TokenCase{"yyyy-mm-dd", "y4 L\"-\" m2 L\"-\" d2"}, TokenCase{"ss.00", "s2 f2"},
        TokenCase{"mm:ss.0#", "M2 L\":\" s2 f1 L\"#\""}, TokenCase{"s:m", "s1 L\":\" M1"},
        TokenCase{"h:mm:ss m/d", "h1 L\":\" M2 L\":\" s2 L\" \" m1 L\"/\" d1"},
        TokenCase{"[h] h:mm", "H1 L\" \" H1 L\":\" M2"}, TokenCase{"[s] ss", "S1 L\" \" S2"},
        TokenCase{"h [h]", "h1 L\" \" H1"}));

// Once a decimal point has been read, a slash can no longer start a fraction. It joins the
// surrounding characters as plain text, so 5/2 ends up in one literal.
TEST(FormatCode, PointBeforeSlashKeepsSlashLiteral) {
  SharedFormat f = compile_format_code("0.5/2");
  ASSERT_EQ(f->sections.size(), 1u);
  const FormatSection& s = f->sections[0];
  EXPECT_FALSE(s.fraction);
  EXPECT_EQ(describe(s.tokens), "D0 . L\"5/2\"") ;
}

struct FlagCase {
  const char* code;
  // Set by a comma between digit placeholders, so 0,0 is enough; the #,##0 shape is not required.
  bool grouping;
  // Counts commas after the last digit placeholder, apart from grouping: #,##0, has grouping and
  // one scaling comma, and 0.0,, has two scaling commas and no grouping.
  uint32_t scale_commas;
  uint32_t percent_count;
  bool scientific;
  bool fraction;
  // Also set by a currency sign in quoted or escaped text, as in "€"0 and \£0, not just by a bare
  // $.
  bool has_currency;
  bool has_fill;
  bool has_digits;
};

class SectionFlags : public ::testing::TestWithParam<FlagCase> {};

// The flags are checked one by one with non-fatal expectations, so a single run lists all the
// mismatches of a code.
TEST_P(SectionFlags, Match) {
  const FlagCase& c = GetParam();
  SharedFormat f = compile_format_code(c.code);
  ASSERT_FALSE(f->sections.empty());
  const FormatSection& s = f->sections[0];
  EXPECT_EQ(s.grouping, c.grouping) << c.code;
  EXPECT_EQ(s.scale_commas, c.scale_commas) << c.code;
  EXPECT_EQ(s.percent_count, c.percent_count) << c.code;
  EXPECT_EQ(s.scientific, c.scientific) << c.code;
  EXPECT_EQ(s.fraction, c.fraction) << c.code;
  EXPECT_EQ(s.has_currency, c.has_currency) << c.code;
  EXPECT_EQ(s.has_fill, c.has_fill) << c.code;
  EXPECT_EQ(s.has_digits, c.has_digits) << c.code;
}

INSTANTIATE_TEST_SUITE_P(
    Codes, SectionFlags,
    ::testing::Values(FlagCase{"#,##0", true, 0, 0, false, false, false, false, true},
                      FlagCase{"0.0,,", false, 2, 0, false, false, false, false, true},
                      FlagCase{"#,##0,", true, 1, 0, false, false, false, false, true},
                      FlagCase{"0,0", true, 0, 0, false, false, false, false, true},
                      FlagCase{"0%%", false, 0, 2, false, false, false, false, true},
                      FlagCase{"0.00E+00", false, 0, 0, true, false, false, false, true},
                      FlagCase{"# ?/8", false, 0, 0, false, true, false, false, true},
                      FlagCase{"$#,##0", true, 0, 0, false, false, true, false, true},
                      FlagCase{"\"€\"0", false, 0, 0, false, false, true, false, true},
                      FlagCase{"\\£0", false, 0, 0, false, false, true, false, true},
                      FlagCase{"_($* #,##0_)", true, 0, 0, false, false, true, true, true},
                      FlagCase{"\"kg\"", false, 0, 0, false, false, false, false, false}));

// Blank codes, the word general in any case with or without outer spaces, and lowercase checkbox
// compile to General with no sections. The original text is still kept unchanged, spaces included.
TEST(FormatCode, GeneralCodes) {
  for (const char* code : {"", "   ", "general", "GENERAL", "checkbox", " General "}) {
    SharedFormat f = compile_format_code(code);
    EXPECT_TRUE(f->is_general) << '"' << code << '"';
    EXPECT_TRUE(f->sections.empty());
    EXPECT_EQ(f->code, code);
  }
  // The exception for checkbox is case-sensitive. With a capital C the word goes through the
  // normal grammar, where h and e are date letters, so it becomes a date section.
  SharedFormat f = compile_format_code("Checkbox");
  EXPECT_FALSE(f->is_general);
  ASSERT_EQ(f->sections.size(), 1u);
  EXPECT_EQ(f->sections[0].kind, SectionKind::DateTime);
}

// The limit is 255 characters, and a longer code falls back to General instead of being cut. The
// wide string is 600 bytes but only 200 characters, so counting bytes would wrongly reject it.
TEST(FormatCode, LengthLimitCountsCharacters) {
  std::string at_limit(255, '0');
  EXPECT_FALSE(compile_format_code(at_limit)->is_general);
  EXPECT_TRUE(compile_format_code(at_limit + "0")->is_general);
  // 200 characters of three bytes each stay under the limit of characters.
  std::string wide;
  for (int i = 0; i < 200; ++i) wide += "€";
  EXPECT_FALSE(compile_format_code(wide)->is_general);
}

TEST(FormatCode, SectionsAndTextSection) {
  struct Case {
    const char* code;
    size_t sections;
    // How many leading sections serve numbers; a text section is not included.
    uint32_t numeric;
    // Index of the section that serves text, or empty when there is none.
    std::optional<size_t> text;
  };
  // A fourth section serves text even without @, and a fifth is dropped. With fewer sections, a
  // last one holding @ serves text, so 0.00;@ has one numeric section and text at index 1. In @;0
  // the placeholder is not in the last section, and both count as numeric. Semicolons inside
  // quotes, brackets or after a backslash do not split the code.
  for (const Case& c : {Case{"0;-0;;@", 4, 3, 3}, Case{"0;0;0;0;0", 4, 3, 3}, Case{"0.00;@", 2, 1, 1},
                        Case{"@;0", 2, 2, std::nullopt}, Case{"@", 1, 0, 0}, Case{"0;;@", 3, 2, 2},
                        Case{"\"a;b\"0;\\;0", 2, 2, std::nullopt}, Case{"[<;]0;0", 2, 2, std::nullopt}}) {
    SharedFormat f = compile_format_code(c.code);
    EXPECT_EQ(f->sections.size(), c.sections) << c.code;
    EXPECT_EQ(f->numeric_section_count, c.numeric) << c.code;
    EXPECT_EQ(f->text_section, c.text) << c.code;
  }
  // An empty section between semicolons must keep its place, or the text section would slide from
  // index 3 to 2. It is a number section with no tokens.
  SharedFormat empty_third = compile_format_code("0;-0;;@");
  EXPECT_TRUE(empty_third->sections[2].tokens.empty());
  EXPECT_EQ(empty_third->sections[2].kind, SectionKind::Number);
}

TEST(FormatCode, ColoursAndConditions) {
  SharedFormat f = compile_format_code("[Red]0;[Color10]-0");
  EXPECT_EQ(f->sections[0].color, (SectionColor{ColorTag::Red, 0}));
  EXPECT_EQ(f->sections[1].color, (SectionColor{ColorTag::Indexed, 10}));
  // Indexed colors run from 1 to 56. A bad index leaves the section without a color, and the
  // bracket does not leak into the output as literal text.
  for (const char* code : {"[Color57]0", "[Color0]0", "[Color+]0", "[Colorx]0"}) {
    SharedFormat g = compile_format_code(code);
    EXPECT_FALSE(g->sections[0].color.present()) << code;
    EXPECT_EQ(describe(g->sections[0].tokens), "D0") << code;
  }
  // Spaces, lowercase and a plus sign are accepted around the largest valid index.
  EXPECT_EQ(compile_format_code("[ color +56 ]0")->sections[0].color, (SectionColor{ColorTag::Indexed, 56}));

  struct Cond {
    const char* code;
    std::optional<ConditionOp> op;
    double value;
  };
  // The operand must be a finite number, with sign, exponent and a missing leading zero allowed:
  // 1.5e1 reads as 15 and .5 as 0.5. For abc, inf or nothing at all, the section has no condition.
  for (const Cond& c : {Cond{"[>=100]0", ConditionOp::GreaterEqual, 100}, Cond{"[<0]0", ConditionOp::Less, 0},
                        Cond{"[<>1.5e1]0", ConditionOp::NotEqual, 15}, Cond{"[=-2]0", ConditionOp::Equal, -2},
                        Cond{"[<=.5]0", ConditionOp::LessEqual, 0.5}, Cond{"[>abc]0", std::nullopt, 0},
                        Cond{"[>inf]0", std::nullopt, 0}, Cond{"[>]0", std::nullopt, 0}}) {
    SharedFormat f = compile_format_code(c.code);
    const FormatSection& s = f->sections[0];
    EXPECT_EQ(s.condition_op, c.op) << c.code;
    // The value means something only when an operator was read, so rows without one skip this
    // check.
    if (c.op) {
      EXPECT_EQ(s.condition_value, c.value) << c.code;
    }
  }
}

// Text between $ and the dash is the currency, and what follows the dash is a hexadecimal locale
// id; either may be absent. The names x-sysdate and x-systime map to the ids F800 and F400 in any
// case. An id of nine digits does not fit in 32 bits and is dropped, while 1010409 is kept whole,
// upper bits included.
TEST(FormatCode, CurrencyAndLocalePrefixes) {
  struct Case {
    const char* code;
    std::optional<uint32_t> id;
    bool currency;
  };
  for (const Case& c : {Case{"[$€-407]#,##0.00", 0x407, true}, Case{"[$-F800]dddd", 0xF800, false},
                        Case{"[$-x-sysdate]dddd", 0xF800, false}, Case{"[$-X-SYSTIME]h:mm", 0xF400, false},
                        Case{"[$USD]0", std::nullopt, true}, Case{"[$€-x-euro2]0", std::nullopt, true},
                        Case{"[$-+409]0", 0x409, false}, Case{"[$-123456789]0", std::nullopt, false},
                        Case{"[$-+]0", std::nullopt, false}, Case{"[$-1010409]0", 0x1010409, false}}) {
    SharedFormat f = compile_format_code(c.code);
    const FormatSection& s = f->sections[0];
    EXPECT_EQ(s.locale_id, c.id) << c.code;
    EXPECT_EQ(s.has_currency, c.currency) << c.code;
  }
}

// Only particular codes follow the regional settings; other date codes such as d-mmm-yy have no
// kind. The comparison ignores letter case and treats escaped and plain parentheses as equal, so
// both spellings of the currency code match.
TEST(FormatCode, RegionalKinds) {
  struct Case {
    const char* code;
    std::optional<RegionalKind> kind;
  };
  for (const Case& c : {Case{"m/d/yyyy", RegionalKind::ShortDate}, Case{"M/D/YYYY", RegionalKind::ShortDate},
                        Case{"m/d/yyyy h:mm", RegionalKind::DateTime},
                        Case{"[$-F800]dddd, mmmm d, yyyy", RegionalKind::LongDate},
                        Case{"[$-F400]h:mm:ss AM/PM", RegionalKind::Time},
                        Case{"\"$\"#,##0_);\\(\"$\"#,##0\\)", RegionalKind::Currency},
                        Case{"\"$\"#,##0_);(\"$\"#,##0)", RegionalKind::Currency},
                        Case{"d-mmm-yy", std::nullopt}, Case{"0.00", std::nullopt}}) {
    EXPECT_EQ(compile_format_code(c.code)->regional_kind, c.kind) << c.code;
  }
}

TEST(FormatCode, BuiltinIds) {
  // Looking up a table entry's code must give back its own id, which also fails if two entries
  // count as the same code.
  for (const BuiltinFormat& b : builtin_formats()) EXPECT_EQ(builtin_format_id(b.code), b.id) << b.code;
  EXPECT_EQ(builtin_formats().size(), 36u);
  EXPECT_EQ(builtin_format_id("M/D/YYYY"), 14u);
  EXPECT_EQ(builtin_format_id("H:MM AM/PM"), 18u);
  // Plain parentheses find the same entry as the escaped ones.
  EXPECT_EQ(builtin_format_id("\"$\"#,##0_);(\"$\"#,##0)"), 5u);
  EXPECT_EQ(builtin_format_id("0.000"), std::nullopt);
  // The raw string keeps the backslashes as they are in the table.
  EXPECT_EQ(builtin_format_code(44), std::string_view(R"(_("$"* #,##0.00_);_("$"* \(#,##0.00\);_("$"* "-"??_);_(@_))"));
  EXPECT_EQ(builtin_format_code(13), std::string_view("# ?\?/??"));
  // Ids have gaps, so an unused one must give an empty result and not a neighboring code.
  EXPECT_EQ(builtin_format_code(23), std::nullopt);
}

// The category is worked out from the compiled format. A currency sign alone gives Currency, and
// together with a fill it gives Accounting. Certain codes, such as 00000, count as Special
// although they contain nothing but digits. Text without any placeholder is Custom, and General
// with text around it is still General.
TEST(FormatCode, Categories) {
  struct Case {
    const char* code;
    FormatCategory category;
  };
  for (const Case& c :
       {Case{"General", FormatCategory::General}, Case{"@", FormatCategory::Text},
        Case{"00000", FormatCategory::Special}, Case{"[<=9999999]###-####;(###) ###-####", FormatCategory::Special},
        Case{"0.00", FormatCategory::Number}, Case{"$#,##0", FormatCategory::Currency},
        Case{"_($* #,##0_)", FormatCategory::Accounting}, Case{"yyyy-mm-dd", FormatCategory::Date},
        Case{"[h]:mm", FormatCategory::Time}, Case{"h:mm A/P", FormatCategory::Time},
        Case{"0%", FormatCategory::Percentage}, Case{"# ?/8", FormatCategory::Fraction},
        Case{"0.00E+00", FormatCategory::Scientific}, Case{"0.0 \"kg\"", FormatCategory::Number},
        Case{"\"kg\"", FormatCategory::Custom}, Case{"(General)", FormatCategory::General}}) {
    EXPECT_EQ(format_category(*compile_format_code(c.code)), c.category) << c.code;
  }
  // Names are matched without regard to case, and an unknown name gives an empty result instead of
  // a default category.
  EXPECT_EQ(category_from_name("percentage"), FormatCategory::Percentage);
  EXPECT_EQ(category_from_name("Money"), std::nullopt);
  EXPECT_EQ(format_category_name(FormatCategory::Special), "Special");
}

// A date in any numeric section counts, not just in the first. General has no sections to search,
// so the answer is false.
TEST(FormatCode, DateSections) {
  EXPECT_TRUE(has_date_section(*compile_format_code("0;yyyy")));
  EXPECT_FALSE(has_date_section(*compile_format_code("0;0;0;yyyy")));  // the fourth serves text
  EXPECT_FALSE(has_date_section(*compile_format_code("General")));
}

TEST(FormatCode, MalformedInputStaysLiteral) {
  // Unterminated quotes and brackets, stray escapes at the end: no crash, literal text.
  for (const char* code : {"\"abc", "[Red", "0\\", "0*", "0_", "[", "]", "\"", "[$", "[]0", "E", "e+", "/9"}) {
    // Besides not crashing, the compiled format must keep the code exactly as entered.
    SharedFormat f = compile_format_code(code);
    EXPECT_EQ(f->code, code);
  }
  // An unclosed quote runs to the end of the code, whereas a trailing backslash with nothing to
  // escape leaves no token.
  EXPECT_EQ(describe(compile_format_code("\"abc")->sections[0].tokens), "L\"abc\"");
  EXPECT_EQ(describe(compile_format_code("0\\")->sections[0].tokens), "D0");
}

// What the grammar did not read is reported, so that a code being entered can
// be refused; every code the program itself writes reads whole.
TEST(FormatCode, ReportsWhatTheGrammarCouldNotRead) {
  // Pairs a code with its expected message, where an empty message means that the whole code was
  // read. The message names the first problem only: currency reports c and goes no further. Later
  // sections are checked as well, so #,##0;abc reports the a in its second section.
  const std::pair<const char*, const char*> cases[] = {
      {"currency", "`c` is not a format character; put text in double quotes (\"c\")"},
      {"0.00 kg", "`k` is not a format character; put text in double quotes (\"k\")"},
      {"#,##0;abc", "`a` is not a format character; put text in double quotes (\"a\")"},
      {"\"abc", "a quoted text is not closed with `\"`"},
      {"[Red", "`[` is not closed with `]`"},
      {"[Rde]0", "`[Rde]` is not a color, a condition, a currency or locale, or elapsed time"},
      {"[>abc]0", "`[>abc]` is not a color, a condition, a currency or locale, or elapsed time"},
      {"0\\", "`\\` at the end of a section needs the character to show after it"},
      {"0*", "`*` at the end of a section needs the character to repeat after it"},
      {"0_", "`_` at the end of a section needs the character whose width it leaves after it"},
      {"0;0;0;@;0", "a format code has at most four sections"},
      {"", ""},
      {"General", ""},
      {"0.00 \"kg\"", ""},
      {"0.00\\k", ""},
      {"[Red][<=100]0;[Color12]0;[h]:mm;@", ""},
      {"[DBNum1][$-804]General", ""},
      {"yyyy-mm-dd h:mm AM/PM", ""},
      {"m/d A/P", ""},
      {"[$-411]ggge\"\u5e74\"m\"\u6708\"d\"\u65e5\";@", ""},
      {"0.0E+00", ""},
      {"# ?/8", ""},
      {"0;0;0;@", ""},
      {"$#,##0.00_);($#,##0.00)", ""},
  };
  for (const auto& [code, message] : cases) EXPECT_EQ(compile_format_code(code)->unread, message) << code;
  // One character over the limit is reported by its length, although the zeros themselves are
  // valid placeholders.
  EXPECT_EQ(compile_format_code(std::string(256, '0'))->unread, "a format code has at most 255 characters");

  // The program's own tables and preset builders must pass the same check, since a code they
  // produce would otherwise be refused when entered again.
  for (const BuiltinFormat& builtin : builtin_formats())
    EXPECT_EQ(compile_format_code(builtin.code)->unread, "") << builtin.code;
  for (const SpecialFormat& special : special_formats())
    EXPECT_EQ(compile_format_code(special.code)->unread, "") << special.code;
  for (size_t row = 0; row < kCurrencyPresetCount; ++row) {
    EXPECT_EQ(compile_format_code(build_currency_code(2, row, 3))->unread, "") << row;
    EXPECT_EQ(compile_format_code(build_accounting_code(2, row))->unread, "") << row;
  }
}

}  // namespace
}  // namespace numfmt
