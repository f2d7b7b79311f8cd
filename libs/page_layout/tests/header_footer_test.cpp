// The header and footer code language.

#include "page_layout/header_footer.h"

#include <gtest/gtest.h>

namespace {

// The page number 3 and count 10 are what the arithmetic cases below start from.
page_layout::HeaderFooterContext context() {
  page_layout::HeaderFooterContext c;
  c.sheet_name = "Sales";
  c.file_name = "book.xlsx";
  c.path = "/tmp/book.xlsx";
  c.date_text = "1/2/2025";
  c.time_text = "3:04 PM";
  c.page_number = 3;
  c.page_count = 10;
  return c;
}

TEST(HeaderFooterRuns, FieldsAndSections) {
  // Text ahead of a section code belongs to the centre. With page 3, &P+1 gives 4 and &P-5 gives
  // -2, while a plus sign without digits stays as text. A doubled ampersand prints one, and a lone
  // one at the end prints nothing. A colour code cut short and a font name without its closing
  // quote leave no text behind.
  const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
      {"&LLeft&CCenter&RRight", "Left", "Center", "Right"},
      {"Page &P of &N", "", "Page 3 of 10", ""},
      {"&P+1|&P-5|&P+|&p", "", "4|-2|3+|3", ""},
      {"&KFF0000Red", "", "Red", ""},
      {"50&&", "", "50&", ""},
      {"50&", "", "50", ""},
      {"a&Gb", "", "ab", ""},
      {"&A &F &Z &D &T", "", "Sales book.xlsx /tmp/book.xlsx 1/2/2025 3:04 PM", ""},
      {"&K12", "", "", ""},
      {"&\"unclosed", "", "", ""},
      {"&", "", "", ""},
  };
  for (auto [text, l, c, r] : cases) {
    auto parsed = page_layout::parse_header_footer_runs(text, context());
    EXPECT_EQ(parsed.left.text, l) << text;
    EXPECT_EQ(parsed.center.text, c) << text;
    EXPECT_EQ(parsed.right.text, r) << text;
  }
}

// Sizes are held between 1 and 409, a second &B switches bold off again, and a section keeps at
// most 10000 characters of text.
TEST(HeaderFooterRuns, StylesAndSizes) {
  auto c = page_layout::parse_header_footer_runs("&14Title", context()).center;
  EXPECT_EQ(c.size, 14.0f);
  EXPECT_EQ(page_layout::parse_header_footer_runs("&500", context()).center.size, 409.0f);
  EXPECT_EQ(page_layout::parse_header_footer_runs("&0", context()).center.size, 1.0f);
  c = page_layout::parse_header_footer_runs("&\"Arial,Bold Italic\"X", context()).center;
  EXPECT_TRUE(c.bold);
  EXPECT_TRUE(c.italic);
  EXPECT_EQ(c.text, "X");
  EXPECT_FALSE(page_layout::parse_header_footer_runs("&B&BText", context()).center.bold);
  const std::string huge(20000, 'x');
  EXPECT_EQ(page_layout::parse_header_footer_runs(huge, context()).center.text.size(), 10000u);
}

TEST(HeaderFooterSections, SplitJoinAndTokens) {
  // The &R inside the quoted font name must not start the right section, and the lone ampersand at
  // the end is dropped, so joining the parts gives the input without it.
  auto s = page_layout::parse_header_footer_sections("&LPage &P&C&\"Arial,&R\"x&RRight&");
  EXPECT_EQ(s.left, "Page &P");
  EXPECT_EQ(s.center, "&\"Arial,&R\"x");
  EXPECT_EQ(s.right, "Right");
  EXPECT_EQ(page_layout::join_header_footer_sections(s), "&LPage &P&C&\"Arial,&R\"x&RRight");
  EXPECT_EQ(page_layout::join_header_footer_sections({}), "");
  EXPECT_EQ(page_layout::header_footer_codes_to_tokens("&LPage &p&&"), "&LPage &[Page]&&");
  EXPECT_EQ(page_layout::header_footer_tokens_to_codes("&LPage &[Page] of &[Pages]"), "&LPage &P of &N");
  // Token names are matched by case: &[page] is left alone where &[Page] becomes &P.
  EXPECT_EQ(page_layout::header_footer_tokens_to_codes("&[page]"), "&[page]");
  // A lone ampersand is doubled on the way to codes, so that it prints as a character instead of
  // starting a code.
  EXPECT_EQ(page_layout::header_footer_tokens_to_codes("50&"), "50&&");
}

TEST(HeaderFooterDateTime, SameDayInBothDateSystems) {
  model::Workbook wb = model::new_workbook_model();
  const double serial = 45659.75;  // 2025-01-02 18:00
  auto [date, time] = page_layout::header_footer_date_time_at(wb, serial);
  EXPECT_EQ(date, "1/2/2025");
  EXPECT_EQ(time, "6:00 PM");
  wb.date_system = core::DateSystem::D1904;
  // The serial counts days in the 1900 system whatever the workbook uses. Read as a 1904 serial it
  // would fall 1462 days later, on 2029-01-03.
  EXPECT_EQ(page_layout::header_footer_date_time_at(wb, serial).first, "1/2/2025");
}

}  // namespace
