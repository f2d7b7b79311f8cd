// Reading clipboard text and HTML, and guessing number formats from text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paste/html_table.h"
#include "paste/number_rescue.h"
#include "paste/text_grid.h"

namespace paste {
namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows rows_of(const TextGrid& grid) {
  Rows rows;
  for (size_t i = 0; i < grid.kept_rows(); ++i) {
    rows.emplace_back();
    for (size_t j = 0; j < grid.row_size(i); ++j) rows.back().push_back(grid.cell(i, j));
  }
  return rows;
}

TEST(TextGrid, ReadsTabsLinesAndQuotes) {
  struct Case {
    std::string text;
    Rows rows;
  };
  const Case cases[] = {
      {"a\tb\nc", {{"a", "b"}, {"c"}}},
      {"a\tb\n", {{"a", "b"}}},  // a final line feed adds no row
      {"a\n\n", {{"a"}, {""}}},  // an empty line is a row of one empty cell
      {"", {}},
      {"a\r\nb\r\n", {{"a"}, {"b"}}},            // Windows line ends
      {"\"x\ty\"\tz", {{"x\ty", "z"}}},          // a quoted tab stays in its cell
      {"\"say \"\"hi\"\"\"", {{"say \"hi\""}}},  // doubled quotes
      {"ab\"c\"\td", {{"ab\"c\"", "d"}}},        // a quote inside a field is ordinary
      {"\"two\nlines\"\n3", {{"two\nlines"}, {"3"}}},
      {"\"a\"b\tc", {{"ab", "c"}}},                    // the character after the close is outside
      {"\"open\tto the end", {{"open\tto the end"}}},  // an unclosed quote runs to the end
      {"\t", {{"", ""}}},
      {"\r", {}},
  };
  for (const Case& c : cases) {
    const TextGrid grid = parse_text_grid(c.text, 1'048'576, 16'384);
    EXPECT_EQ(rows_of(grid), c.rows) << c.text;
    EXPECT_EQ(grid.row_count, c.rows.size()) << c.text;
  }
}

TEST(TextGrid, KeepsOnlyWhatLandsButCountsEverything) {
  const std::string tabs(2'000'000, '\t');
  TextGrid wide = parse_text_grid(tabs, 1'048'576, 3);
  EXPECT_EQ(wide.cells.size(), 3u);
  EXPECT_EQ(wide.widest_row, 2'000'001u);
  EXPECT_EQ(wide.row_count, 1u);

  std::string lines;
  for (int i = 0; i < 2'000'000; ++i) lines += "1\n";
  TextGrid tall = parse_text_grid(lines, 10, 16'384);
  EXPECT_EQ(tall.kept_rows(), 10u);
  EXPECT_EQ(tall.cells.size(), 10u);
  EXPECT_EQ(tall.row_count, 2'000'000u);
  EXPECT_EQ(tall.widest_row, 1u);
}

struct HtmlCase {
  std::string html;
  std::vector<std::vector<std::string>> texts;
};

std::vector<std::vector<std::string>> texts_of(const HtmlRows& rows) {
  std::vector<std::vector<std::string>> out;
  for (const auto& row : rows) {
    out.emplace_back();
    for (const HtmlCell& cell : row) out.back().push_back(cell.text);
  }
  return out;
}

TEST(HtmlTable, ReadsTheFirstTableWithRows) {
  const HtmlCase cases[] = {
      {"<table><tr><td>a</td><td> b  c </td></tr><tr><td>d</td></tr></table>", {{"a", "b c"}, {"d"}}},
      {"<TABLE><TR><TD>x<br>y<BR/>z</TD></TR></TABLE>", {{"x y z"}}},
      {"<table><tr><td colspan=3>a</td><td>b</td></tr></table>", {{"a", "", "", "b"}}},
      {"<table><tr><td colspan='0'>a<td colspan=x>b</table>", {{"a", "b"}}},
      {"<table><tr><td>1</td></tr></table><table><tr><td>2</td></tr></table>", {{"1"}}},
      {"<table></table><table><tr><td>2</td></tr></table>", {{"2"}}},
      {"<table><tr><td>1</td><td><table><tr><td>inner</td></tr></table></td></tr></table>", {{"1", ""}}},
      {"<style>td{}</style><table><tr><td>a<!-- <td>no</td> --></td></tr></table>", {{"a"}}},
      {"<script>x = \"</td>\";</SCRIPT><table><tr><td>s</td></tr></table>", {{"s"}}},
      {"<table><tr><td title=\"a>b\">q</td></tr></table>", {{"q"}}},
      {"<td>outside</td><table><tr><th>h</th></tr></table>", {{"h"}}},
      {"<table><tr><td>&amp;lt; &lt;&gt;&quot;&apos;&#65;&#x42;&bogus; &#xD800; &nbsp;x</td></tr></table>",
       {{"&lt; <>\"'AB&bogus; &#xD800; \u00a0x"}}},
      // Unclosed comment, tag or style block: the cells read so far remain.
      {"<table><tr><td>kept</td><!-- never closed", {{"kept"}}},
      {"<table><tr><td>kept</td><td class=\"x>", {{"kept"}}},
      {"<table><tr><td>kept<style>", {{"kept"}}},
      {"no table at all", {}},
  };
  for (const HtmlCase& c : cases) EXPECT_EQ(texts_of(parse_html_table(c.html, 100, 100)), c.texts) << c.html;
}

TEST(HtmlTable, NumbersComeFromXNumElseSdval) {
  const HtmlRows rows = parse_html_table(
      "<table><tr><td x:num=\"1234.5\">1,234.50</td><td sdval=' -2 ' x:num>b</td>"
      "<td x:num=\"abc\" sdval=\"3\">c</td><td sdval=\"inf\">d</td><td X:NUM=1e3 x:num=2>e</td></tr></table>",
      10, 10);
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].size(), 5u);
  EXPECT_EQ(rows[0][0].number, 1234.5);
  EXPECT_EQ(rows[0][1].number, -2.0);          // x:num without a value is not consulted
  EXPECT_EQ(rows[0][2].number, std::nullopt);  // an unreadable x:num hides sdval
  EXPECT_EQ(rows[0][3].number, std::nullopt);
  EXPECT_EQ(rows[0][4].number, 1000.0);  // the first of two spellings wins
}

TEST(HtmlTable, SpansAndRowsAreCappedAtWhatCanLand) {
  // A span of a billion fills only to the row's last column, and only the
  // columns the text reaches are kept.
  HtmlRows rows = parse_html_table("<table><tr><td colspan=1000000000>a</td><td>b</td></tr></table>", 5, 4);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].size(), 4u);
  EXPECT_EQ(rows[0][0].colspan, 16'384u);

  std::string many = "<table>";
  for (int i = 0; i < 1000; ++i) many += "<tr><td colspan=16384>x</td></tr>";
  rows = parse_html_table(many, 3, 2);
  ASSERT_EQ(rows.size(), 3u);
  for (const auto& row : rows) EXPECT_EQ(row.size(), 2u);

  const std::string huge = "<table><tr><td>a</td></tr></table>" + std::string(kMaxClipboardHtmlBytes, ' ');
  EXPECT_TRUE(parse_html_table(huge, 10, 10).empty());
}

TEST(NumberRescue, InfersFormatsThatShowTheTextAgain) {
  struct Case {
    const char* text;
    double x;
    std::optional<std::string> code;
  };
  const Case cases[] = {
      {"1,234.50", 1234.5, "#,##0.00"},
      {"$12", 12, "\"$\"0"},
      {"45%", 0.45, std::nullopt},
      {"-7", -7, "0"},
      {"7", -7, std::nullopt},  // a negative number needs its sign
      {"12 kg", 12, "0\" kg\""},
      {"\u00a012\u00a0 kg ", 12, "0\" kg\""},
      {"1.5e3", 1500, std::nullopt},  // "e" in the middle
      {"no digits", 1, std::nullopt},
      {"12", 13, std::nullopt},  // the code does not show 13 as 12
      {"q5", 5, "\"q\"0"},
      {"\"q\"5", 5, std::nullopt},  // its quotes dropped, the code no longer shows them
  };
  for (const Case& c : cases) EXPECT_EQ(infer_number_format(c.text, c.x, false), c.code) << c.text;
  EXPECT_EQ(quote_format_literal(""), "");
  EXPECT_EQ(normalize_pasted_text(" a \t\u00a0 b\n"), "a b");
}

}  // namespace
}  // namespace paste
