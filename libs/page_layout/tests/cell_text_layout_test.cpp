// Line breaking of printed cell text and border lines.

#include "page_layout/cell_text_layout.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "model/theme.h"
#include "pdf/pdf_draw.h"
#include "pdf/testing/test_font_registries.h"
#include "testsupport/testing/thread_cpu_time.h"

namespace {

using Lines = std::vector<std::string>;

struct LinesCase {
  const char* text;
  float width;
  Lines want;
};

// Face 8 of the standard faces is monospaced: every character is 6 points
// wide at size 10.
void expect_monospaced_lines(std::initializer_list<LinesCase> cases) {
  auto fonts = pdf::test_fonts::standard_faces_only();
  for (const LinesCase& c : cases)
    EXPECT_EQ(page_layout::layout_cell_text(*fonts, c.text, 8, 10, c.width), c.want) << c.text;
}

TEST(LayoutCellText, WordsParagraphsAndLongWords) {
  expect_monospaced_lines({
      {"one two three", 48, {"one two", "three"}},
      // The space after a word that fills the row does not fit either: the
      // row ends before it, as the grid's does, and the next line does not
      // begin with it.
      {"one two three", 42, {"one", "two", "three"}},
      {"abc de", 18, {"abc", "de"}},
      {"abcdefghij", 24, {"abcd", "efgh", "ij"}},
      {"\n\n", 100, {"", "", ""}},
      {"", 100, {""}},
      {"ab", 1, {"a", "b"}},  // at least one character per line
      {"a  b", 100, {"a  b"}},
      {"aa bb\ncc", 100, {"aa bb", "cc"}},
  });
}

// Printed rows break where the grid's do: never before 。、」 and the like
// right after a CJK character, and a web address after its last
// punctuation mark that fits.
TEST(LayoutCellText, BreaksWhereTheGridBreaks) {
  expect_monospaced_lines({
      // 本日の会議では、来期: the comma keeps its character.
      {"\u672c\u65e5\u306e\u4f1a\u8b70\u3067\u306f\u3001\u6765\u671f",
       42,
       {"\u672c\u65e5\u306e\u4f1a\u8b70\u3067", "\u306f\u3001\u6765\u671f"}},
      // 東京。大阪: the full stop too; the row may end after it.
      {"\u6771\u4eac\u3002\u5927\u962a", 12, {"\u6771", "\u4eac\u3002", "\u5927\u962a"}},
      // 「売上」です: the closing bracket stays with 上.
      {"\u300c\u58f2\u4e0a\u300d\u3067\u3059", 18, {"\u300c\u58f2", "\u4e0a\u300d\u3067", "\u3059"}},
      {"a.b/cdef", 30, {"a.b/", "cdef"}},
      {"ab cd\u3001", 24, {"ab", "cd\u3001"}},
  });
}

TEST(LayoutCellText, StopsPastTwoThousandLinesAndStaysLinear) {
  auto fonts = pdf::test_fonts::standard_faces_only();
  const std::string word(32767, 'w');
  Lines lines;
  const double cpu = testsupport::thread_cpu_seconds_of(
      [&] { lines = page_layout::layout_cell_text(*fonts, word, 0, 11, 20); });
  EXPECT_EQ(lines.size(), 2001u);
  EXPECT_LT(cpu, 0.5);
  lines = page_layout::layout_cell_text(*fonts, word, 0, 11, 2000);
  size_t total = 0;
  for (const auto& l : lines) total += l.size();
  EXPECT_EQ(total, word.size());
}

TEST(BorderLines, WidthsDashesAndDouble) {
  auto fonts = pdf::test_fonts::standard_faces_only();
  pdf::PdfDocument doc(fonts);
  auto& page = pdf::pdf_add_page(doc, 100, 100);
  const model::Theme theme = model::theme_default();
  struct Case {
    model::BorderStyle style;
    float unit;
    const char* want;
  } cases[] = {
      {model::BorderStyle::Medium, 1, "0 0 0 RG\n2 w [] 0 d\n0 90 m 50 90 l S\n"},
      {model::BorderStyle::Thick, 3, "0 0 0 RG\n6 w [] 0 d\n0 90 m 50 90 l S\n"},
      {model::BorderStyle::Hair, 0.1f, "0 0 0 RG\n0.25 w [0.15 0.15] 0 d\n0 90 m 50 90 l S\n"},
      // Dots as long as the line is wide, with gaps as long: square dots.
      {model::BorderStyle::Dotted, 1, "0 0 0 RG\n1 w [1 1] 0 d\n0 90 m 50 90 l S\n"},
      {model::BorderStyle::Dashed, 1, "0 0 0 RG\n1 w [4 2] 0 d\n0 90 m 50 90 l S\n"},
      {model::BorderStyle::DashDot, 1, "0 0 0 RG\n1 w [4 1.5 1 1.5] 0 d\n0 90 m 50 90 l S\n"},
      {model::BorderStyle::Double, 1,
       "0 0 0 RG\n0.75 w [] 0 d\n0 91 m 50 91 l S\n0 0 0 RG\n0.75 w [] 0 d\n0 89 m 50 89 l S\n"},
      {model::BorderStyle::None, 1, ""},
  };
  for (const auto& c : cases) {
    page.content.clear();
    page_layout::draw_border_line_pdf(page, model::Color::automatic(), c.style, theme, 0, 10, 50, 10, c.unit);
    EXPECT_EQ(page.content, c.want) << int(c.style);
  }
  page.content.clear();
  page_layout::draw_border_line_pdf(page, model::Color::from_rgb(0xFF0000), model::BorderStyle::Thin, theme,
                                    0, 0, 0, 10, 1);
  EXPECT_EQ(page.content, "1 0 0 RG\n1 w [] 0 d\n0 100 m 0 90 l S\n");
}

}  // namespace
