/*
 * Feeds small XML fragments to the page-setup readers and checks what they leave in the print
 * settings, above all for values that are out of range, malformed or absent. The settings start
 * from the model's defaults, and some tests first change a field to see whether a reader resets
 * it. The break collectors return row or column numbers instead and are tested on one list that
 * mixes good and bad ids.
 */
#include "xlsx/page_setup_reader.h"

#include <gtest/gtest.h>

#include "package/xml/xml_reader.h"

namespace page_setup_reader_test {

using model::PrintSettings;

package::XmlElement parse(const std::string& xml) {
  auto root = package::parse_xml(xml);
  EXPECT_TRUE(root) << xml;
  return root ? std::move(root).value() : package::XmlElement{};
}

// The flag says whether the caller has already seen fit-to-page switched on; when it is false, the
// reader looks for it in root_xml, which by default holds nothing.
PrintSettings page_setup(const std::string& attrs, bool flag = false,
                         const std::string& root_xml = "<worksheet/>") {
  PrintSettings print = model::print_settings_default();
  auto root = parse(root_xml);
  xlsx::read_page_setup(parse("<pageSetup " + attrs + "/>"), flag, root, print);
  return print;
}

// A scale is clamped to 10 to 400, so 5 becomes 10 and 1000 becomes 400, while the unreadable "x"
// gives 100. Paper codes 2, 10 and 70 all end at Letter. Orientation is matched by case, so
// "Landscape" leaves the sheet in portrait.
TEST(ReadPageSetup, PaperOrientationAndScale) {
  struct {
    const char* attrs;
    const char* paper;
    model::Orientation orientation;
    uint16_t scale;
  } cases[] = {
      {R"(paperSize="9" orientation="landscape" scale="80")", "A4", model::Orientation::Landscape, 80},
      {R"(paperSize="20")", "Envelope #10", model::Orientation::Portrait, 100},
      {R"(paperSize="34" orientation="portrait")", "Envelope B5", model::Orientation::Portrait, 100},
      {R"(paperSize="2" scale="5")", "Letter", model::Orientation::Portrait, 10},
      {R"(paperSize="10" scale="1000")", "Letter", model::Orientation::Portrait, 400},
      {R"(paperSize="70" scale="x" orientation="Landscape")", "Letter", model::Orientation::Portrait, 100},
  };
  for (const auto& c : cases) {
    PrintSettings p = page_setup(c.attrs);
    EXPECT_EQ(p.paper, c.paper) << c.attrs;
    EXPECT_EQ(p.orientation, c.orientation) << c.attrs;
    EXPECT_EQ(p.scale, c.scale) << c.attrs;
    EXPECT_EQ(p.fit_to, std::nullopt) << c.attrs;
  }
}

TEST(ReadPageSetup, FitToPage) {
  using Fit = std::optional<std::pair<uint16_t, uint16_t>>;
  const std::string fit_root =
      R"(<worksheet><pageSetup/><sheetPr><pageSetUpPr fitToPage="1"/></sheetPr></worksheet>)";
  // A missing width counts as 1, and a height of 0 is kept as 0 instead of being raised to 1.
  EXPECT_EQ(page_setup(R"(fitToHeight="0")", true).fit_to, Fit({1, 0}));
  // 40000 is capped at 32767, the largest value a signed 16-bit number holds.
  EXPECT_EQ(page_setup(R"(fitToWidth="2" fitToHeight="40000")", true).fit_to, Fit({2, 32767}));
  EXPECT_EQ(page_setup(R"(fitToWidth="bad")", true).fit_to, Fit({1, 1}));
  // The flag is looked up in the root when the caller has not seen it yet,
  // wherever "sheetPr" stands.
  EXPECT_EQ(page_setup(R"(fitToHeight="0")", false, fit_root).fit_to, Fit({1, 0}));
  // Without the flag, in the argument or in the root, the fit attributes are ignored.
  EXPECT_EQ(page_setup(R"(fitToWidth="3")", false).fit_to, std::nullopt);
  EXPECT_EQ(page_setup(R"(fitToWidth="3")", false,
                       R"(<worksheet><sheetPr><pageSetUpPr fitToPage="0"/></sheetPr></worksheet>)")
                .fit_to,
            std::nullopt);
}

// Numbers are clamped to 0 to 50, so -1 becomes 0 and 80 becomes 50, and blanks around a number
// are accepted. "abc" and "inf" are not usable margins and leave 0.7 and 0.3.
TEST(ReadPageMargins, ClampAndKeep) {
  PrintSettings p = model::print_settings_default();
  xlsx::read_page_margins(
      parse(R"(<pageMargins left="-1" right="abc" top="80" bottom=" 1.25 " header="0.5" footer="inf"/>)"), p);
  EXPECT_FLOAT_EQ(p.margins.left, 0.0f);
  EXPECT_FLOAT_EQ(p.margins.right, 0.7f);
  EXPECT_FLOAT_EQ(p.margins.top, 50.0f);
  EXPECT_FLOAT_EQ(p.margins.bottom, 1.25f);
  EXPECT_FLOAT_EQ(p.margins.header, 0.5f);
  EXPECT_FLOAT_EQ(p.margins.footer, 0.3f);
}

TEST(ReadPrintOptions, AbsentSetsFalse) {
  PrintSettings p = model::print_settings_default();
  // Set beforehand to show that an absent attribute switches the option off and does not keep the
  // old value.
  p.center_v = true;
  xlsx::read_print_options(parse(R"(<printOptions gridLines="1" headings="true" horizontalCentered="on"/>)"),
                           p);
  EXPECT_TRUE(p.gridlines);
  EXPECT_TRUE(p.headings);
  EXPECT_TRUE(p.center_h);
  EXPECT_FALSE(p.center_v);
}

TEST(ReadHeaderFooter, TextsAndFlags) {
  PrintSettings p = model::print_settings_default();
  // The fragment has no even footer, so this old text must be gone afterwards.
  p.even_footer = "old";
  std::string long_text(300, 'x');
  // Multi-byte characters count once each.
  std::string accented;
  // Each character takes two bytes in UTF-8, which tells a limit in characters from one in bytes.
  for (int i = 0; i < 300; ++i) accented += "\xC3\xA9";
  xlsx::read_header_footer(parse("<headerFooter differentFirst=\"1\" scaleWithDoc=\"0\"><oddHeader>&amp;C " +
                                 long_text + "</oddHeader><oddFooter>" + accented +
                                 "</oddFooter><firstHeader> Page &amp;P </firstHeader><firstHeader>later"
                                 "</firstHeader></headerFooter>"),
                           p);
  // The limit is 255 characters: "&C " takes 3 of them, which leaves room for 252 of the 300
  // letters.
  EXPECT_EQ(p.header, ("&C " + long_text).substr(0, 255));
  // 255 characters of two bytes each make 510 bytes; a cut at 255 bytes would split a character.
  EXPECT_EQ(p.footer, accented.substr(0, 510));
  // Blanks around the text are kept, and the first of two firstHeader elements wins.
  EXPECT_EQ(p.first_header, " Page &P ");
  EXPECT_EQ(p.even_footer, "");
  EXPECT_TRUE(p.different_first);
  EXPECT_FALSE(p.different_odd_even);
  EXPECT_FALSE(p.hf_scale_with_doc);
  // Aligning with the margins is on when its attribute is absent, unlike differentOddEven above.
  EXPECT_TRUE(p.hf_align_with_margins);
}

TEST(CollectBreaks, RangesPerKind) {
  auto breaks = parse(R"(<rowBreaks><brk id="0"/><brk id="5" max="16383"/><brk/><brk id="16384"/>
                         <brk id="1048575"/><brk id="1048576"/><brk id="x"/></rowBreaks>)");
  // Dropped are 0, a missing id, "x" and 1048576, which lies past the largest accepted row break,
  // 1048575.
  EXPECT_EQ(xlsx::collect_row_breaks(breaks), (std::vector<uint32_t>{5, 16384, 1048575}));
  // Columns have a lower limit: 16383 is the last id accepted, so 16384 is dropped here although
  // it is a good row break.
  EXPECT_EQ(xlsx::collect_col_breaks(breaks), (std::vector<uint32_t>{5}));
  auto cols = parse(R"(<colBreaks><brk id="16383"/><brk id="1"/></colBreaks>)");
  // The order of the file is kept; the ids are not sorted.
  EXPECT_EQ(xlsx::collect_col_breaks(cols), (std::vector<uint32_t>{16383, 1}));
}

}  // namespace page_setup_reader_test
