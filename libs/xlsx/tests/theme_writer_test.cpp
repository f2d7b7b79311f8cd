/*
 * Checks the exact XML that write_theme produces, for the default theme and for one with awkward
 * names and colours. The tests search the returned text for fragments and, through a counting
 * helper, check how often a fragment occurs, so attribute order and element order are part of what
 * they hold fixed.
 */
#include "xlsx/theme_writer.h"

#include <gtest/gtest.h>

namespace theme_writer_test {

// Moves on by one character after each hit, so overlapping occurrences would be counted too.
size_t count_of(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(ThemeWriter, DefaultThemeListsDarkBeforeLight) {
  const std::string xml = xlsx::write_theme(model::theme_default());
  // rfind with position 0 can only match at the very start, so a result of 0 means the text begins
  // with this prefix.
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<a:theme "
                      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"Quorlin\">"
                      "<a:themeElements><a:clrScheme name=\"Quorlin\">"
                      "<a:dk1><a:srgbClr val=\"000000\"/></a:dk1><a:lt1><a:srgbClr val=\"FFFFFF\"/></a:lt1>"
                      "<a:dk2><a:srgbClr val=\"0E2841\"/></a:dk2><a:lt2><a:srgbClr val=\"E8E8E8\"/></a:lt2>"
                      "<a:accent1><a:srgbClr val=\"156082\"/></a:accent1>",
                      0),
            0u);
  EXPECT_NE(xml.find("<a:folHlink><a:srgbClr val=\"96607D\"/></a:folHlink></a:clrScheme>"),
            std::string::npos);
  EXPECT_NE(xml.find("<a:majorFont><a:latin typeface=\"Calibri\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/>"
                     "</a:majorFont>"),
            std::string::npos);
  EXPECT_EQ(count_of(xml, "<a:ln w="), 3u);
  EXPECT_NE(xml.find("<a:ln w=\"19050\" cap=\"flat\" cmpd=\"sng\" algn=\"ctr\">"), std::string::npos);
  EXPECT_NE(xml.find("</a:bgFillStyleLst></a:fmtScheme></a:themeElements><a:objectDefaults/>"
                     "<a:extraClrSchemeLst/></a:theme>"),
            std::string::npos);
}

TEST(ThemeWriter, NamesAndFontsAreEscapedAndColoursPadded) {
  model::Theme theme = model::theme_default();
  theme.name = "R&D \"Blue\"";
  theme.major_font = "";
  theme.colors[model::kThemeAccent6] = 0x00000A;
  const std::string xml = xlsx::write_theme(theme);
  // The theme's name is used in three places, the root and the colour scheme among them, while the
  // format scheme keeps its fixed name.
  EXPECT_EQ(count_of(xml, "name=\"R&amp;D &quot;Blue&quot;\""), 3u);
  EXPECT_NE(xml.find("<a:fmtScheme name=\"Quorlin\">"), std::string::npos);
  EXPECT_NE(xml.find("<a:majorFont><a:latin typeface=\"\"/>"), std::string::npos);
  // Small values keep their leading zeros: 0x00000A is written as six digits.
  EXPECT_NE(xml.find("<a:accent6><a:srgbClr val=\"00000A\"/></a:accent6>"), std::string::npos);
  theme.name.clear();
  // With the name cleared, those three places fall back to the default name, and the format
  // scheme's own makes four.
  EXPECT_EQ(count_of(xlsx::write_theme(theme), "name=\"Quorlin\""), 4u);
}

}  // namespace theme_writer_test
