// Number, colour, string and dash forms, and the run-length image encoding.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "pdf/pdf_values.h"

namespace {

// Halves round away from zero, so 0.0005 gives 0.001. Values that round to negative zero lose
// their sign, NaN and infinity become 0, and finite values are held within ten million either way.
TEST(PdfNumber, RoundsToThousandthsWithoutExponent) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::pair<float, const char*> cases[] = {
      {612, "612"},          {0.1f, "0.1"},      {-1.5f, "-1.5"}, {1.0f / 3, "0.333"}, {0.0004f, "0"},
      {-0.0004f, "0"},       {-0.0f, "0"},       {NAN, "0"},      {inf, "0"},          {1e12f, "10000000"},
      {-1e12f, "-10000000"}, {0.0005f, "0.001"}, {2.25f, "2.25"}, {1234.5f, "1234.5"}};
  for (auto [v, want] : cases) EXPECT_EQ(pdf::pdf_number(v), want) << v;
}

// The number form by way of printf, as a reference for the fast writer.
std::string reference_number(float value) {
  if (!std::isfinite(value)) return "0";
  // The arithmetic stays in float, because working in double could settle values near a half
  // differently from the writer under test. Clamping comes before the scaling by 1000.
  const float r = std::round(std::fmin(std::fmax(value, -10000000.0f), 10000000.0f) * 1000.0f) / 1000.0f;
  char buf[64];
  // Whole results include negative zero: -0.0004 scales to -0.4, rounds to -0 and prints as "-0",
  // which is turned into "0".
  if (r == std::trunc(r)) {
    std::snprintf(buf, sizeof buf, "%.0f", double(r));
    return std::string(buf) == "-0" ? "0" : buf;
  }
  // The comma operator runs snprintf first and then yields buf for the string. Stripping zeros
  // turns "2.250" into "2.25" and cannot pass the decimal point.
  std::string text = (std::snprintf(buf, sizeof buf, "%.3f", double(r)), buf);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

TEST(PdfNumber, MatchesPrintfOverManyMagnitudes) {
  // The fixed seed makes a failing value come back on the next run.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  // The scales run from values around the smallest printed step up to 2e7, which goes past the
  // clamp at ten million.
  for (float scale : {0.001f, 1.0f, 100.0f, 8192.0f, 20000.0f, 1e6f, 2e7f}) {
    for (int i = 0; i < 20000; ++i) {
      const float v = unit(rng) * scale;
      ASSERT_EQ(pdf::pdf_number(v), reference_number(v)) << v;
    }
  }
  // Halves of a thousandth and of a unit, where the two roundings decide.
  for (int k = -50000; k <= 50000; ++k) {
    // For k = 1 the values are 0.0005, a tie between thousandths, 1.5, and 0.00075, which lies
    // between two ties.
    for (float v : {float(k) / 2000.0f, float(k) + 0.5f, float(k) * 0.0005f + 0.00025f}) {
      ASSERT_EQ(pdf::pdf_number(v), reference_number(v)) << v;
    }
  }
}

TEST(PdfColor, ComponentsFromLowBytes) {
  EXPECT_EQ(pdf::pdf_set_color(0, false), "0 0 0 rg");
  // 0x80 is 128, and 128 / 255 rounds to 0.502. The flag picks RG for strokes or rg for fills.
  EXPECT_EQ(pdf::pdf_set_color(0x808080, false), "0.502 0.502 0.502 rg");
  EXPECT_EQ(pdf::pdf_set_color(0xFF0000FF, true), "1 0 0 RG");  // the top byte is ignored
  EXPECT_EQ(pdf::pdf_set_color(0x00FF00, true), "0 1 0 RG");
}

TEST(PdfStrings, LiteralEscapesAndWinAnsi) {
  EXPECT_EQ(pdf::pdf_literal_string(U"a(b)"), "(a\\(b\\))");
  EXPECT_EQ(pdf::pdf_literal_string(U"\\"), "(\\\\)");
  // Codes outside ASCII are written as three octal digits: 0xE9 is 351, and the euro sign's 0x80
  // is 200.
  EXPECT_EQ(pdf::pdf_literal_string(U"\u00e9"), "(\\351)");
  EXPECT_EQ(pdf::pdf_literal_string(U"\u2192"), "(?)");
  EXPECT_EQ(pdf::pdf_literal_string(U"\u20ac\t"), "(\\200 )");
  EXPECT_EQ(pdf::winansi_code(U'\u0178'), 0x9F);
  // U+0081 has no character in this encoding, so it becomes a question mark even though its value
  // would fit in a byte.
  EXPECT_EQ(pdf::winansi_code(U'\u0081'), '?');
}

TEST(PdfStrings, InformationTextLiteralOrUtf16) {
  EXPECT_EQ(pdf::pdf_text_string("Budget (2024)"), "(Budget \\(2024\\))");
  EXPECT_EQ(pdf::pdf_text_string("caf\xc3\xa9"), "<FEFF00630061006600E9>");
  // Beyond U+FFFF a surrogate pair is needed: 0x1F600 - 0x10000 = 0xF600, whose upper ten bits
  // give D83D and lower ten DE00.
  EXPECT_EQ(pdf::pdf_text_string("\xf0\x9f\x98\x80"), "<FEFFD83DDE00>");
  // Long text is cut to 1024 characters.
  EXPECT_EQ(pdf::pdf_text_string(std::string(2000, 'x')), "(" + std::string(1024, 'x') + ")");
  // A control character forces the UTF-16 form even when the text is pure ASCII.
  EXPECT_EQ(pdf::pdf_text_string("a\nb"), "<FEFF0061000A0062>");
}

TEST(PdfDash, EightValuesAtMostAndSolidWhenNothingPositive) {
  const float inf = std::numeric_limits<float>::infinity();
  // An empty result means a solid line. One infinite entry discards the whole pattern, 0.0004
  // counts as nothing because it rounds to 0, and a negative entry becomes 0 as long as another is
  // positive.
  struct Case {
    std::vector<float> in;
    const char* want;
  } cases[] = {{{3, 2}, "3 2"}, {{1, 2, 3, 4, 5, 6, 7, 8, 9}, "1 2 3 4 5 6 7 8"},
               {{3, inf}, ""},  {{0, -1}, ""},
               {{0.0004f}, ""}, {{-2, 4}, "0 4"},
               {{}, ""}};
  for (auto& c : cases) EXPECT_EQ(pdf::pdf_dash_array(c.in), c.want);
}

// Reverses the encoder for the round trip and expects well-formed input. A length byte below 128
// copies the next len + 1 bytes, one above 128 repeats the next byte 257 - len times, and 128 ends
// the data.
std::vector<uint8_t> run_length_decode(const std::vector<uint8_t>& in) {
  std::vector<uint8_t> out;
  size_t i = 0;
  while (i < in.size() && in[i] != 128) {
    uint8_t len = in[i++];
    if (len < 128) {
      out.insert(out.end(), in.begin() + i, in.begin() + i + len + 1);
      i += len + 1;
    } else {
      out.insert(out.end(), size_t(257 - len), in[i++]);
    }
  }
  return out;
}

TEST(RunLength, ByteForms) {
  using V = std::vector<uint8_t>;
  EXPECT_EQ(pdf::run_length_encode(V{}), V{128});
  // The extra parentheses keep the macro from splitting the braced list at its commas. 255 stands
  // for 257 - 255 = 2 copies.
  EXPECT_EQ(pdf::run_length_encode(V{7, 7}), (V{255, 7, 128}));
  EXPECT_EQ(pdf::run_length_encode(V{1, 2, 3}), (V{2, 1, 2, 3, 128}));
  // Inside a literal run only three equal bytes end it.
  EXPECT_EQ(pdf::run_length_encode(V{1, 2, 2, 3}), (V{3, 1, 2, 2, 3, 128}));
  // Three equal bytes end the literal: 0 introduces one literal byte, and 254 three copies of 2.
  EXPECT_EQ(pdf::run_length_encode(V{1, 2, 2, 2}), (V{0, 1, 254, 2, 128}));
  V long_run(300, 9);
  // A run holds at most 128 bytes, so 300 splits into 128 + 128 + 44, and 257 - 44 = 213.
  EXPECT_EQ(pdf::run_length_encode(long_run), (V{129, 9, 129, 9, 213, 9, 128}));
}

TEST(RunLength, RoundTripsMixedData) {
  std::vector<uint8_t> data;
  // Of every 21 bytes the first seven are 5, a run; the other 14 step by 31 modulo 251, so
  // neighbours there differ and stay literal.
  for (int i = 0; i < 5000; ++i) data.push_back(uint8_t((i / 7) % 3 == 0 ? 5 : (i * 31) % 251));
  EXPECT_EQ(run_length_decode(pdf::run_length_encode(data)), data);
}

TEST(Utf8, MalformedBecomesReplacement) {
  // The literal is split because "b" is a hex digit and would otherwise be read as part of the
  // escape.
  EXPECT_EQ(pdf::utf8_to_u32("a\xff"
                             "b"),
            U"a\uFFFDb");
  EXPECT_EQ(pdf::utf8_to_u32("\xc3"), U"\uFFFD");
  // The three bytes would encode U+D800, which UTF-8 forbids, and each byte gets its own
  // replacement character.
  EXPECT_EQ(pdf::utf8_to_u32("\xed\xa0\x80"), U"\uFFFD\uFFFD\uFFFD");  // a surrogate
}

}  // namespace
