/*
 * Exercises the formula tokenizer through its public functions and compares what comes out with
 * hand-written expectations. Most cases are table rows that go through lex, which flattens a
 * result into debug strings so that a mismatch prints readably. The tests for failures, spans and
 * equality call the tokenizer directly, because they need byte positions or whole tokens. Tokens
 * hold views into the formula text, so each input here outlives the tokens cut from it.
 */
#include "formula/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "token_debug_text.h"

namespace {

using formula::Token;
using formula::TokenKind;

// Debug texts of the tokens, Eof left out; or "error: <message> @<pos>".
std::vector<std::string> lex(std::string_view text, char32_t dec = U'.') {
  auto r = formula::tokenize_formula(text, dec);
  // A failure becomes a one-element list, so a row that expected tokens fails with the message and
  // position in its output instead of reading a missing token vector.
  if (!r) return {"error: " + r.error().message + " @" + std::to_string(r.error().pos)};
  std::vector<std::string> out;
  EXPECT_FALSE(r->empty());
  // The stream must end with an empty Eof placed at the text's length in bytes. Every row that
  // tokenizes passes through this check, which is why the expected lists can leave Eof out.
  EXPECT_EQ(r->back().kind, TokenKind::Eof) << text;
  EXPECT_EQ(r->back().start, text.size());
  EXPECT_EQ(r->back().end, text.size());
  // Stops one short to drop the final Eof. Writing i + 1 < size() avoids size() - 1, which would
  // wrap round for an empty vector.
  for (size_t i = 0; i + 1 < r->size(); ++i) out.push_back(formula::testing::token_debug_text((*r)[i]));
  return out;
}

using V = std::vector<std::string>;

// Rows that differ by a character or two pin down the lookahead. In "1:5" the 1 stays a Word
// because a colon and a digit follow, while the 5 has no colon after it and becomes a Number. "1e"
// gives 1.0 and the word e, since an exponent needs a digit. "A1.:B5" gives its dot to the Trim
// token, but "ABCD.:B5" keeps it in the word, because four letters are too many for a column.
TEST(Tokenizer, TokenKindsAndPayloads) {
  struct Case {
    const char* text;
    // An empty list stands for a text that yields Eof alone, as the first row does.
    V tokens;
  } cases[] = {
      {"", {}},
      {"A1 B1", {"Word(\"A1\")", "Space", "Word(\"B1\")"}},
      {"A1  \t\r\nB1", {"Word(\"A1\")", "Space", "Word(\"B1\")"}},
      {"\"a\"\"b\"", {"Text(\"a\\\"b\")"}},
      {"\"\"", {"Text(\"\")"}},
      {"\"x\\y\"", {"Text(\"x\\\\y\")"}},
      {"#n/a", {"Error(NA)"}},
      {"#NULL!#DIV/0!#VALUE!#REF!#NAME?#NUM!#GETTING_DATA#SPILL!#CALC!",
       {"Error(Null)", "Error(Div0)", "Error(Value)", "Error(Ref)", "Error(Name)", "Error(Num)",
        "Error(GettingData)", "Error(Spill)", "Error(Calc)"}},
      {"#N/Ax", {"Error(NA)", "Word(\"x\")"}},
      {"A1#", {"Word(\"A1\")", "Op(\"#\")"}},
      {"'My Sheet'!A1", {"Sheet(\"My Sheet\", None)", "Word(\"A1\")"}},
      {"'Jan:Mar'!A1", {"Sheet(\"Jan\", Some(\"Mar\"))", "Word(\"A1\")"}},
      {"'Q1''s'!", {"Sheet(\"Q1's\", None)"}},
      {"''!A1", {"Sheet(\"\", None)", "Word(\"A1\")"}},
      {"Jan:Mar!B2", {"Sheet(\"Jan\", Some(\"Mar\"))", "Word(\"B2\")"}},
      {"Sheet1!A1", {"Sheet(\"Sheet1\", None)", "Word(\"A1\")"}},
      {"A1:B2", {"Word(\"A1\")", "Colon", "Word(\"B2\")"}},
      {"A1:Sheet1!B2", {"Sheet(\"A1\", Some(\"Sheet1\"))", "Word(\"B2\")"}},
      {"S!A1:S!B2", {"Sheet(\"S\", None)", "Word(\"A1\")", "Colon", "Sheet(\"S\", None)", "Word(\"B2\")"}},
      {"SUM(", {"Func(\"SUM\")"}},
      {"true", {"Bool(true)"}},
      {"FaLsE", {"Bool(false)"}},
      {"TRUE[Col]", {"Word(\"TRUE\")", "Struct(\"Col\")"}},
      {"TRUE(", {"Func(\"TRUE\")"}},
      {"Table1[[#Headers],[Qty]]", {"Word(\"Table1\")", "Struct(\"[#Headers],[Qty]\")"}},
      {"T['[x]", {"Word(\"T\")", "Struct(\"'[x\")"}},
      {"[@Qty]", {"Struct(\"@Qty\")"}},
      {"1:5", {"Word(\"1\")", "Colon", "Number(5.0)"}},
      {"1.:5", {"Word(\"1\")", "Trim(0)", "Number(5.0)"}},
      {"1:.5", {"Word(\"1\")", "Trim(1)", "Number(5.0)"}},
      {"1:$5", {"Word(\"1\")", "Colon", "Word(\"$5\")"}},
      {"$1:$3", {"Word(\"$1\")", "Colon", "Word(\"$3\")"}},
      {"1.5", {"Number(1.5)"}},
      {"1e5", {"Number(100000.0)"}},
      {"1E+2", {"Number(100.0)"}},
      {"2.5e-1", {"Number(0.25)"}},
      {"1e", {"Number(1.0)", "Word(\"e\")"}},
      {"1e+", {"Number(1.0)", "Word(\"e\")", "Op(\"+\")"}},
      {".5", {"Number(0.5)"}},
      {"1.", {"Number(1.0)"}},
      {"1e-400", {"Number(0.0)"}},
      {"A1.:B5", {"Word(\"A1\")", "Trim(0)", "Word(\"B5\")"}},
      {"A1:.B5", {"Word(\"A1\")", "Trim(1)", "Word(\"B5\")"}},
      {"A1.:.B5", {"Word(\"A1\")", "Trim(2)", "Word(\"B5\")"}},
      {"A1:.", {"Word(\"A1\")", "Colon", "Word(\".\")"}},
      {"A:.C", {"Word(\"A\")", "Trim(1)", "Word(\"C\")"}},
      {"ABCD.:B5", {"Word(\"ABCD.\")", "Colon", "Word(\"B5\")"}},
      {"=1", {"Op(\"=\")", "Number(1.0)"}},
      {"1<=2<>3>=4<5>6",
       {"Number(1.0)", "Op(\"<=\")", "Number(2.0)", "Op(\"<>\")", "Number(3.0)", "Op(\">=\")", "Number(4.0)",
        "Op(\"<\")", "Number(5.0)", "Op(\">\")", "Number(6.0)"}},
      {"+-*/^&%@",
       {"Op(\"+\")", "Op(\"-\")", "Op(\"*\")", "Op(\"/\")", "Op(\"^\")", "Op(\"&\")", "Op(\"%\")",
        "Op(\"@\")"}},
      {"(){},;", {"LParen", "RParen", "LBrace", "RBrace", "Comma", "Semicolon"}},
      {"Straße", {"Word(\"Straße\")"}},
      {"x٣", {"Word(\"x٣\")"}},  // Arabic-Indic digit three (Nd) continues a word
      {"_a.b?c\\d$", {"Word(\"_a.b?c\\\\d$\")"}},
  };
  // A non-fatal check, so one bad row does not hide the others; the streamed text tells which row
  // failed.
  for (const auto& c : cases) EXPECT_EQ(lex(c.text), c.tokens) << c.text;
}

// With "," as the decimal separator, ";" separates arguments and "\" separates array columns, the
// latter only while a brace is open: "a\b" is one word, but "{a\b}" splits into two. In "}}{;" the
// surplus closing braces leave the brace count at zero, so the single "{" after them opens an
// array and ";" reads as Semicolon, not Comma.
TEST(Tokenizer, DecimalSeparatorDecidesNumbersAndSeparators) {
  struct Case {
    const char* text;
    char32_t dec;
    V tokens;
  } cases[] = {
      {"1,5", U',', {"Number(1.5)"}},
      {",5", U',', {"Number(0.5)"}},
      {".5", U',', {"Word(\".5\")"}},
      {"F(1;2)", U',', {"Func(\"F\")", "Number(1.0)", "Comma", "Number(2.0)", "RParen"}},
      {"{1\\2;3\\4}",
       U',',
       {"LBrace", "Number(1.0)", "Comma", "Number(2.0)", "Semicolon", "Number(3.0)", "Comma", "Number(4.0)",
        "RBrace"}},
      {"{a\\b}", U',', {"LBrace", "Word(\"a\")", "Comma", "Word(\"b\")", "RBrace"}},
      {"a\\b", U',', {"Word(\"a\\\\b\")"}},
      {"{1,5}", U',', {"LBrace", "Number(1.5)", "RBrace"}},
      {"{1,2;3}",
       U'.',
       {"LBrace", "Number(1.0)", "Comma", "Number(2.0)", "Semicolon", "Number(3.0)", "RBrace"}},
      {"}}{;", U',', {"RBrace", "RBrace", "LBrace", "Semicolon"}},
      {"1,5e1", U',', {"Number(15.0)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(lex(c.text, c.dec), c.tokens) << c.text;
}

// Unclosed constructs report their opening mark: in the second row the doubled quote is content,
// so the text opened at byte 2 never ends. A missing "!" is reported just after the closing
// apostrophe, which for "'Sheet1'" is 8, the length of the text. In "A1##" the first "#" is an
// operator because it touches a word; the second follows an operator, is tried as an error literal
// and fails at 3.
TEST(Tokenizer, FailuresCarryMessageAndPosition) {
  struct Case {
    const char* text;
    char32_t dec;
    // Numbers are quoted in the message as written, so "1,5e400" keeps its comma although a point
    // replaces it for the conversion.
    const char* message;
    size_t pos;
  } cases[] = {
      {"\"abc", U'.', "unterminated text", 0},
      {"1+\"a\"\"", U'.', "unterminated text", 2},
      {"#CIRC!", U'.', "unknown error literal", 0},
      {"A1 #", U'.', "unknown error literal", 3},
      {"A1##", U'.', "unknown error literal", 3},
      {"'Sheet1'A1", U'.', "expected ! after sheet name", 8},
      {"'Sheet1'", U'.', "expected ! after sheet name", 8},
      {"1+'abc", U'.', "unterminated sheet name", 2},
      {"T[a", U'.', "unbalanced [", 1},
      {"T[a']", U'.', "unbalanced [", 1},
      {"1e400", U'.', "bad number `1e400`", 0},
      {"2+1,5e400", U',', "bad number `1,5e400`", 2},
      {",", U',', "unexpected character `,`", 0},
      {"{a,b}", U',', "unexpected character `,`", 2},
      {"€", U'.', "unexpected character `€`", 0},
      {"A1+~", U'.', "unexpected character `~`", 3},
      {"a\x01", U'.', "unexpected character `\x01`", 1},
  };
  for (const auto& c : cases) {
    auto r = formula::tokenize_formula(c.text, c.dec);
    // Fatal, because the lines below read the error.
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error().message, c.message) << c.text;
    EXPECT_EQ(r.error().pos, c.pos) << c.text;
  }
}

// The inputs are a byte that UTF-8 never uses, a two-byte sequence cut off by a quote, a
// three-byte one cut off by the end, an encoded surrogate and an overlong form. The whole text is
// validated before the first token is cut, so the message is the same even inside a text literal.
TEST(Tokenizer, MalformedUtf8IsAPositionedError) {
  for (std::string text : {std::string("A1+\xff"), std::string("\"ab\xc3\""), std::string("x\xe2\x82"),
                           std::string("\xed\xa0\x80"), std::string("\xc0\xaf")}) {
    auto r = formula::tokenize_formula_default(text);
    ASSERT_FALSE(r.ok()) << text;
    // These bytes are U+FFFD, the replacement character; the malformed bytes themselves stay out
    // of the message, which keeps it valid UTF-8.
    EXPECT_EQ(r.error().message, "unexpected character `\xEF\xBF\xBD`");
    EXPECT_LT(r.error().pos, text.size());
  }
}

// A token's span includes the punctuation it absorbs, unlike its payload: "SUM(" covers bytes 0 to
// 4 and "'My S'!" covers 4 to 11. Spaces are tokens too, so no byte is left between spans.
TEST(Tokenizer, SpansCoverTheirCharacters) {
  const std::string_view text = "SUM('My S'!A1:B2, \"x\"\"y\", T[Col]) #N/A";
  auto r = formula::tokenize_formula_default(text);
  ASSERT_TRUE(r.ok());
  struct Span {
    TokenKind kind;
    std::string_view covered;
  } expected[] = {
      {TokenKind::Func, "SUM("}, {TokenKind::Sheet, "'My S'!"},   {TokenKind::Word, "A1"},
      {TokenKind::Colon, ":"},   {TokenKind::Word, "B2"},         {TokenKind::Comma, ","},
      {TokenKind::Space, " "},   {TokenKind::Text, "\"x\"\"y\""}, {TokenKind::Comma, ","},
      {TokenKind::Space, " "},   {TokenKind::Word, "T"},          {TokenKind::Struct, "[Col]"},
      {TokenKind::RParen, ")"},  {TokenKind::Space, " "},         {TokenKind::Error, "#N/A"},
      {TokenKind::Eof, ""},
  };
  // Must hold before the loop, which indexes the expected array by token number.
  ASSERT_EQ(r->size(), std::size(expected));
  // Starting from 0 also requires the first token to begin at the first byte.
  size_t prev_end = 0;
  for (size_t i = 0; i < r->size(); ++i) {
    const Token& t = (*r)[i];
    EXPECT_EQ(t.kind, expected[i].kind) << i;
    // For Eof the start equals text.size(), which substr accepts and answers with an empty view.
    EXPECT_EQ(text.substr(t.start, t.end - t.start), expected[i].covered) << i;
    EXPECT_EQ(t.start, prev_end) << "tokens tile the text";
    prev_end = t.end;
  }
}

// "ñ" takes two bytes, so "+" starts at 2 and the sheet prefix at 3; that prefix is five bytes
// long, as "é" also takes two, and ends at 8. In the second text "ñ" is a complete word, so the
// error falls on the euro sign at byte 2.
TEST(Tokenizer, MultiByteCharactersUseByteOffsets) {
  auto r = formula::tokenize_formula_default("ñ+'é'!A1");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ((*r)[0].end, 2u);
  EXPECT_EQ((*r)[1].start, 2u);
  EXPECT_EQ((*r)[2].start, 3u);
  EXPECT_EQ((*r)[2].end, 8u);
  auto bad = formula::tokenize_formula_default("ñ€");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().pos, 2u);
}

TEST(Tokenizer, EqualityComparesPayloadsNotSpans) {
  // The first text has one more space, so the spans differ from the Space token onwards while
  // kinds and payloads agree.
  auto a = formula::tokenize_formula_default("'a''b'!x  \"q\"\"\"");
  auto b = formula::tokenize_formula_default("'a''b'!x \"q\"\"\"");
  ASSERT_TRUE(a.ok() && b.ok());
  ASSERT_EQ(a->size(), b->size());
  for (size_t i = 0; i < a->size(); ++i) EXPECT_EQ((*a)[i], (*b)[i]) << i;
  // The views still hold a''b and q"" here; text_value reduces each doubled mark to one.
  EXPECT_EQ((*a)[0].text_value(), "a'b");
  EXPECT_EQ((*a)[3].text_value(), "q\"");

  Token word1, word2;
  word1.kind = word2.kind = TokenKind::Word;
  word1.text = "A1";
  word2.text = "A2";
  EXPECT_FALSE(word1 == word2);
  // Punctuation has no payload, so two RParen tokens are equal although one starts at 7 and the
  // other at 0.
  Token rparen;
  rparen.kind = TokenKind::RParen;
  rparen.start = 7;
  Token fixed;
  fixed.kind = TokenKind::RParen;
  EXPECT_TRUE(rparen == fixed);
}

TEST(Tokenizer, DescribeTokenForMessages) {
  auto r = formula::tokenize_formula_default("),x\"a\tb\"");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(formula::describe_token((*r)[0]), "`)`");
  EXPECT_EQ(formula::describe_token((*r)[1]), "`,`");
  EXPECT_EQ(formula::describe_token((*r)[2]), "`x`");
  EXPECT_EQ(formula::describe_token((*r)[3]), "`\"a\tb\"`");
  EXPECT_EQ(formula::describe_token((*r)[4]), "end of formula");
  // Every kind reads as written, never by its kind's name.
  const struct {
    const char* formula;
    // Which token to describe: in "1e" index 1 is the word left over after the number.
    size_t index;
    const char* shown;
  } cases[] = {
      {"*", 0, "`*`"},       {"1e", 1, "`e`"},         {"2.5", 0, "`2.5`"},  {"SUM(", 0, "`SUM(`"},
      {"#N/A", 0, "`#N/A`"}, {"TRUE", 0, "`TRUE`"},    {"{", 0, "`{`"},      {"}", 0, "`}`"},
      {"Jan!A1", 0, "`Jan!`"}, {"T[Col]", 1, "`[Col]`"}, {";", 0, "`;`"},
  };
  for (const auto& c : cases) {
    auto t = formula::tokenize_formula_default(c.formula);
    ASSERT_TRUE(t.ok()) << c.formula;
    ASSERT_GT(t->size(), c.index) << c.formula;
    EXPECT_EQ(formula::describe_token((*t)[c.index]), c.shown) << c.formula;
  }
}

}  // namespace
