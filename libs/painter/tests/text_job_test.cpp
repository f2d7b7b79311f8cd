/*
 * Checks how appended text joins spans, when two span formats count as equal, and which
 * differences between jobs reach the layout key. Equality and key treat NaN differently: a NaN
 * letter spacing makes two formats unequal, yet jobs that differ only in the sign of a NaN or a
 * zero share a key.
 */
#include "painter/text_job.h"

#include <gtest/gtest.h>

#include <cmath>

namespace painter {
namespace {

SpanFormat fmt14() {
  SpanFormat f;
  f.font = {14, FontFamily::proportional()};
  return f;
}

TEST(TextJob, AddSpanMerging) {
  struct Case {
    float second_indent;
    std::string second_text;
    bool same_format;
    std::vector<std::pair<size_t, size_t>> spans;
  } cases[] = {
      {0, "cd", true, {{0, 4}}},        {2, "cd", true, {{0, 2}, {2, 4}}}, {-0.0f, "cd", true, {{0, 4}}},
      {0, "", false, {{0, 2}, {2, 2}}}, {0, "", true, {{0, 2}}},
  };
  // A zero indent of either sign with an equal format lengthens the first span, so "ab" then "cd"
  // gives 0..4. Empty text in a different format still adds its own span, 2..2.
  for (const Case& c : cases) {
    TextJob job;
    text_job_add_span(job, "ab", 5, fmt14());  // the first append always makes a span
    SpanFormat second = fmt14();
    if (!c.same_format) second.italic = true;
    text_job_add_span(job, c.second_text, c.second_indent, second);
    std::vector<std::pair<size_t, size_t>> got;
    for (const TextSpan& s : job.spans) got.push_back(s.bytes);
    EXPECT_EQ(got, c.spans) << c.second_indent << " '" << c.second_text << "'";
  }
}

TEST(TextJob, FormatEquality) {
  SpanFormat a = fmt14(), b = fmt14();
  a.font.family = FontFamily::named("Carlito");
  // Joining the name at run time gives it storage of its own, so equality has to compare the
  // characters.
  b.font.family = FontFamily::named(std::string("Carl") + "ito");
  EXPECT_EQ(a, b);
  a.letter_spacing = NAN;
  b.letter_spacing = NAN;
  EXPECT_FALSE(a == b);
}

TEST(TextJob, KeyCanonicalisesZeroAndNan) {
  TextJob a = text_job_simple("x", {14, FontFamily::proportional()}, PaintColor::black(), INFINITY);
  TextJob b = a;
  a.first_row_height_min = -0.0f;
  b.first_row_height_min = 0.0f;
  EXPECT_EQ(text_job_key(a, 1), text_job_key(b, 1));
  a.spans[0].format.letter_spacing = NAN;
  b.spans[0].format.letter_spacing = -NAN;
  EXPECT_EQ(text_job_key(a, 1), text_job_key(b, 1));
  EXPECT_NE(text_job_key(a, 1), text_job_key(a, 2));
  b.text = "y";
  EXPECT_NE(text_job_key(a, 1), text_job_key(b, 1));
}

}  // namespace
}  // namespace painter
