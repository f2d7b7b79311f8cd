// The direct parser, which reads common formulas from their text, must build
// exactly the tree the full token parser builds, and must give up (leaving
// the error to the full parser) wherever the full parser fails. Formulas are
// generated from every node kind and form, then damaged at random; fixed
// seeds keep the run repeatable.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "formula/direct_parser.h"
#include "formula/parser.h"
#include "tree_dump.h"

namespace {

using namespace formula;
using formula_test::dump;

struct Outcome {
  bool taken = false;  // the direct parser built a tree
  std::string problem;  // empty when the two agree
};

// Compares the two parsers on `text` (the formula after its "=").
Outcome compare_parsers(std::string_view text) {
  std::vector<detail::Node> scratch;
  const detail::Node direct = detail::parse_common_formula(text, scratch);
  const auto full = detail::parse_formula_tokens(text, U'.', false);
  Outcome out;
  out.taken = direct != nullptr;
  if (!direct) return out;
  if (!full) {
    out.problem = "direct tree " + dump(*direct) + ", full parser error @" + std::to_string(full.error().pos) +
                  " " + full.error().message;
  } else if (!(*direct == *full) || dump(*direct) != dump(*full)) {
    out.problem = "direct tree " + dump(*direct) + ", full tree " + dump(*full);
  }
  return out;
}

// Random formulas over the whole grammar, with spaces here and there.
class FormulaGenerator {
 public:
  explicit FormulaGenerator(uint32_t seed) : rng_(seed) {}

  std::string formula() { return expression(0); }

  // A chain of 2 to 41 cells joined by operators, without spaces but now and
  // then with an operand of another kind, a space or a follower.
  std::string chain() {
    static const char* const kJoins[] = {"+", "-", "*",  "/",  "^", "&", "=", "<>",
                                         "<", ">", "<=", ">=", "+", "+", "-", "*"};
    static const char* const kOthers[] = {"1",      "(A1)",      "SUM(A1)", "A1:B2", "A1%",   "-A1",  "A1#",
                                          "A1.:B2", "Sheet2!A1", " A1",     "A1 ",   "\"x\"", "A1,B1"};
    std::string f = cell();
    const int links = 1 + pick(40);
    for (int i = 0; i < links; ++i) {
      f += one_of(kJoins);
      f += pick(10) == 0 ? one_of(kOthers) : cell();
    }
    return f;
  }

  // The formula with one to three bytes inserted, deleted or replaced.
  std::string damaged(std::string f) {
    static const std::string kBytes = "+-*/^&=<>%@:!,;()[]{}#$'\". \t\n_?\\.0123456789AZaz\xC3\xA9\x80";
    const int edits = 1 + pick(3);
    for (int k = 0; k < edits; ++k) {
      const size_t at = f.empty() ? 0 : size_t(pick(int(f.size())));
      const char c = kBytes[size_t(pick(int(kBytes.size())))];
      switch (pick(3)) {
        case 0:
          f.insert(f.begin() + long(at), c);
          break;
        case 1:
          if (!f.empty()) f.erase(at, 1);
          break;
        default:
          if (!f.empty()) f[at] = c;
          break;
      }
    }
    if (pick(40) == 0) f.push_back('\0');
    return f;
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  template <size_t N>
  const char* one_of(const char* const (&items)[N]) {
    return items[pick(int(N))];
  }
  std::string space() {
    if (pick(6) != 0) return "";
    static const char* const kSpaces[] = {" ", "  ", "\t", "\n", "\r\n"};
    return one_of(kSpaces);
  }

  std::string column() {
    static const char* const kColumns[] = {"A", "b", "Z", "AA", "xfd", "XFE", "ZZZ", "AAAA", "IV", "C"};
    std::string c = one_of(kColumns);
    return (pick(4) == 0 ? "$" : "") + c;
  }
  std::string row() {
    static const char* const kRows[] = {"1", "2", "10", "100", "1048576", "1048577", "0", "0012", "9999999",
                                        "12345678"};
    return (pick(4) == 0 ? "$" : "") + std::string(one_of(kRows));
  }
  std::string cell() { return column() + row(); }
  std::string sheet() {
    static const char* const kSheets[] = {"Sheet2!", "'My Sheet'!", "'It''s'!", "Jan:Mar!", "'Jan:Mar'!",
                                          "S1!", "'\xC3\xA9t\xC3\xA9'!", "TRUE!", "A1!", "_x.y!"};
    return one_of(kSheets);
  }
  std::string reference() {
    std::string r = pick(4) == 0 ? sheet() : "";
    switch (pick(7)) {
      case 0:
      case 1:
        return r + cell();
      case 2:
        return r + cell() + ":" + cell();
      case 3:
        return r + column() + ":" + column();
      case 4:
        return r + row() + ":" + row();
      case 5:
        return r + cell() + (pick(2) ? "#" : ".:" + cell());
      default: {
        static const char* const kOdd[] = {"A1:B2:C3", "A1 :B2", "A1: B2", "A1:.B2", "A:C1", "A1:B", "1:5",
                                           "A1.:B2", "A1:TRUE", "A1:SUM(B1)"};
        return r + one_of(kOdd);
      }
    }
  }
  std::string name() {
    static const char* const kNames[] = {"Sales", "_xleta.x", "_xleta.A1", "_xleta.", "_XLETA.Rate", "A1B",
                                         "R2C3", "x.y", "Tbl[Col]", "Tbl[[#All],[Qty]]", "[@Qty]", "na\xC3\xAFve",
                                         "a?b", "a\\b", "true", "False", "TRUE[x]"};
    std::string n = one_of(kNames);
    return pick(8) == 0 ? sheet() + n : n;
  }
  std::string number() {
    static const char* const kNumbers[] = {"0", "1", "12", "1.5", "1e5", "1E-3", "2.5e+10", "123456789012345",
                                           "1234567890123456789", "1e400", "1e-400", ".5", "1.", "1e", "0.1e1"};
    return one_of(kNumbers);
  }
  std::string text() {
    static const char* const kTexts[] = {"\"\"", "\"abc\"", "\"a\"\"b\"", "\"\xC3\xA9\"", "\"a b\"", "\"\"\"\""};
    return one_of(kTexts);
  }
  std::string constant() {
    static const char* const kConstants[] = {"TRUE", "false", "#N/A", "#REF!", "#DIV/0!", "#NAME?", "#n/a",
                                             "{1,2;3,4}", "{1,\"a\";TRUE,-2}", "#BAD!"};
    return one_of(kConstants);
  }
  std::string call(int depth) {
    static const char* const kFunctions[] = {"SUM", "if", "VLOOKUP", "_xlfn.XLOOKUP", "_xlfn._xlws.SORT",
                                             "_xludf.mine", "SINGLE", "ANCHORARRAY", "_TRO_ALL", "LAMBDA",
                                             "_xlfn.1x", "Sheet1!f"};
    std::string c = std::string(one_of(kFunctions)) + "(";
    const int args = pick(5);
    for (int i = 0; i < args; ++i) {
      if (i > 0) c += ",";
      if (pick(8) != 0) c += space() + expression(depth + 1) + space();
    }
    c += ")";
    if (pick(12) == 0) c += "(" + expression(depth + 1) + ")";  // the value called in place
    return c;
  }
  std::string operand(int depth) {
    const int k = depth > 4 ? pick(5) : pick(9);
    switch (k) {
      case 0:
      case 1:
        return reference();
      case 2:
        return number();
      case 3:
        return name();
      case 4:
        return pick(2) ? text() : constant();
      case 5:
        return call(depth);
      case 6:
        return "(" + space() + expression(depth + 1) + (pick(4) == 0 ? "," + expression(depth + 1) : "") + space() +
               ")";
      case 7: {
        static const char* const kPrefixes[] = {"-", "+", "@", "--"};
        return one_of(kPrefixes) + operand(depth + 1);
      }
      default:
        return operand(depth + 1) + "%";
    }
  }
  std::string expression(int depth) {
    static const char* const kOperators[] = {"+", "-", "*", "/", "^", "&", "=", "<>", "<", ">", "<=", ">=",
                                             " ", ":", ","};
    std::string e = operand(depth);
    const int terms = depth > 3 ? pick(2) : pick(4);
    for (int i = 0; i < terms; ++i) e += space() + one_of(kOperators) + space() + operand(depth + 1);
    return e;
  }

  std::mt19937 rng_;
};

TEST(DirectParseAgreement, GeneratedFormulasGiveTheFullParsersTree) {
  FormulaGenerator gen(20261219);
  size_t taken = 0, total = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::string f = gen.formula();
    const Outcome out = compare_parsers(f);
    EXPECT_EQ(out.problem, "") << "formula: " << f;
    taken += out.taken;
    ++total;
  }
  // The generator mixes in every rare form, so most formulas hold one, but
  // about a sixth do not; a direct parser that gave up on nearly everything
  // would agree vacuously.
  EXPECT_GT(taken, total / 8);
}

TEST(DirectParseAgreement, DamagedFormulasAreLeftToTheFullParserOrAgree) {
  FormulaGenerator gen(4711);
  for (int i = 0; i < 20000; ++i) {
    const std::string f = gen.damaged(gen.formula());
    const Outcome out = compare_parsers(f);
    EXPECT_EQ(out.problem, "") << "formula: " << f;
  }
}

// Chains of lone cells are read link by link while 16 bytes are left, and
// by the general steps near the end: every operator, every kind of address
// (overlong and out-of-range ones too) and every follower a link can meet.
TEST(DirectParseAgreement, ChainsOfCellsGiveTheFullParsersTree) {
  FormulaGenerator gen(1219);
  size_t taken = 0;
  for (int i = 0; i < 5000; ++i) {
    const std::string f = gen.chain();
    const Outcome out = compare_parsers(f);
    EXPECT_EQ(out.problem, "") << "formula: " << f;
    taken += out.taken;
  }
  EXPECT_GT(taken, 500u);
}

TEST(DirectParseAgreement, NestingAtTheLimitMatches) {
  // Just below, at and beyond the depth the parser allows, in each form that
  // nests: parentheses, calls, prefix signs, percent signs, and a chain whose
  // operators bind ever tighter.
  for (size_t n : {250u, 254u, 255u, 256u, 257u, 300u}) {
    const std::vector<std::string> forms = {
        std::string(n, '(') + "A1" + std::string(n, ')'),
        [&] {
          std::string f;
          for (size_t i = 0; i < n; ++i) f += "SUM(";
          return f + "1" + std::string(n, ')');
        }(),
        std::string(n, '-') + "A1",
        "A1" + std::string(n, '%'),
        [&] {
          std::string f = "A1";
          for (size_t i = 0; i < n; ++i) f += "=A1&A1+A1*A1^(A1";
          return f + std::string(n, ')');
        }(),
    };
    for (const std::string& f : forms) {
      const Outcome out = compare_parsers(f);
      EXPECT_EQ(out.problem, "") << "depth " << n << ": " << f.substr(0, 40);
    }
  }
}

TEST(DirectParseAgreement, CommonFormsAreReadDirectly) {
  // The forms most formulas are made of: reading them directly is the point.
  const char* const kCommon[] = {
      "A1*2+1",
      "SUM($A$1:A100)",
      "IF(A1>0,VLOOKUP(B1,Sheet2!$A:$C,3,FALSE),\"\")",
      "'My Sheet'!B2 + 'It''s'!$C$3 * 1.5e3",
      "SUM( A1 , B2:C3 )/COUNT(Sales)",
      "-A1%^2&\"x\"<>TRUE",
      "_xlfn.XLOOKUP(A1,B:B,C:C,,0)",
      "(A1,B1)",
      "SUM()+SUM(,)",
      "$1:$5",
      "Sheet2!Rate*@A1",
  };
  for (const char* f : kCommon) {
    const Outcome out = compare_parsers(f);
    EXPECT_TRUE(out.taken) << f;
    EXPECT_EQ(out.problem, "") << f;
  }
  // The long sums of real sheets.
  std::string sum = "A1";
  for (int i = 2; i <= 500; ++i) sum += "+A" + std::to_string(i);
  const Outcome long_sum = compare_parsers(sum);
  EXPECT_TRUE(long_sum.taken);
  EXPECT_EQ(long_sum.problem, "");
}

TEST(DirectParseAgreement, WordsAndArgumentsAtTheirEdgesMatch) {
  // Logical values in any case and words one byte off them; cells told by
  // the whole word, before every kind of follower; arguments that are one
  // operand, with spaces and operators after them.
  const char* const kForms[] = {
      "tRuE", "fAlSe", "TRUX", "TRU_", "FALS_", "FALSEX", "TRUE1", "FALS", "SUM(tRUE,FaLsE)",
      "a1", "$A1", "A$1", "AA10", "XFD1048576", "XFE1", "A10485760", "ABCD1", "A1B", "A1.B",
      "A1-B2", "A1<>B2", "SUM(A1)", "SUM(AA10:$B$2)", "SUM(A1 ,B1 )", "SUM( A1%,B1 %)",
      "IF(A1>0, 1 ,2)", "MAX(1,-A1,(A1),A1:B2,"",Sheet2!A1)", "f(,A1,)", "sum(A1)+Sum(a1)",
  };
  for (const char* f : kForms) {
    const Outcome out = compare_parsers(f);
    EXPECT_TRUE(out.taken) << f;
    EXPECT_EQ(out.problem, "") << f;
  }
}

TEST(DirectParseAgreement, ParseFormulaGivesTheFullParsersErrors) {
  // Whatever the direct parser gives up on, the caller sees the full parser's
  // result, errors and their positions included.
  const char* const kCases[] = {"A1+", "SUM(A1", "A1 B1", "{1,2", "Jan:Mar!A1", "A1:B2:C3", "\"abc", "#BAD!",
                                "1:5", "A1\xC3", "A1+\x80", "\"\xC3\"", "'\xFF'!A1", "\"\xED\xA0\x80\"",
                                "((A1)", "SUM(A1;B1)", "A1)", "Sheet1!", "", " "};
  for (const char* f : kCases) {
    const auto got = parse_formula_default(std::string("=") + f);
    const auto want = detail::parse_formula_tokens(f, U'.', false);
    ASSERT_EQ(bool(got), bool(want)) << f;
    if (got)
      EXPECT_EQ(dump(*got), dump(*want)) << f;
    else
      EXPECT_EQ(got.error(), want.error()) << f;
  }
}

}  // namespace
