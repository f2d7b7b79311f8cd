/*
 * Compares the XML from the styles writer with expected text, then reads written parts back and
 * compares the models. write_styles collects the fonts, fills, borders and number formats in use,
 * writes equal ones once, and lets the formats refer to them by position or id, so the order of
 * the styles decides the numbers in the output. The WriteParts tests fix the form of single
 * elements, which the whole-part tests rely on. The round trips join read_styles,
 * build_style_table and write_styles into a loop that has to settle after one pass.
 */
#include "xlsx/styles_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "model/workbook.h"
#include "package/package.h"
#include "package/xml/xml_reader.h"
#include "xlsx/style_table_build.h"
#include "xlsx/styles_reader.h"

namespace styles_writer_test {

using model::BorderStyle;
using model::Color;
using model::PatternType;
using model::Style;

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// Makes a workbook whose style positions are the positions in the list, so a test can tell which
// cell format belongs to which style. The first style becomes the table's style 0, or a default
// one if the list is empty. The others are pushed straight into the vector without merging equals,
// so the reindex has to come after the last push and before the table moves into the workbook.
model::Workbook workbook_with(std::vector<Style> styles) {
  model::Workbook wb = model::new_workbook_model();
  model::StyleTable table = model::style_table_new(styles.empty() ? Style{} : styles[0]);
  for (size_t i = 1; i < styles.size(); ++i) table.styles.push_back(styles[i]);
  model::style_table_reindex(table);
  wb.styles.set(std::move(table));
  return wb;
}

// The text between the start tag of `container` and its end tag.
std::string section(const std::string& xml, const std::string& container) {
  // The search matches the start of a name, so pass the name of a list: "font" would find
  // "<fonts".
  const size_t open = xml.find("<" + container);
  // A visible marker keeps a missing container apart from an empty one, which gives "".
  if (open == std::string::npos) return "(absent)";
  // Starting after the closing bracket of the start tag leaves out its attributes, which is why
  // the count values are checked separately.
  const size_t start = xml.find('>', open) + 1;
  const size_t end = xml.find("</" + container + ">", start);
  return xml.substr(start, end - start);
}

TEST(WriteStyles, DefaultTableExactText) {
  const model::Workbook wb = model::new_workbook_model();
  // Two fills are written though the only style has none: no fill and gray125 hold positions 0 and
  // 1, which spreadsheet programs reserve, so a style's own fills start at 2. The font's default
  // colour is written as theme 1, which the reader turns back into the default colour.
  const auto out = xlsx::write_styles(wb, {});
  EXPECT_EQ(
      out.xml,
      std::string(kDeclaration) +
          "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
          "<fonts count=\"1\"><font><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/>"
          "<family val=\"2\"/><scheme val=\"minor\"/></font></fonts>"
          "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
          "<fill><patternFill patternType=\"gray125\"><bgColor indexed=\"64\"/></patternFill></fill></fills>"
          "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
          "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
          "borderId=\"0\"/></cellStyleXfs>"
          "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
          "xfId=\"0\"/></cellXfs>"
          "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
          "<dxfs count=\"0\"></dxfs>"
          "<tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium2\" "
          "defaultPivotStyle=\"PivotStyleLight16\"/></styleSheet>");
  // General is id 0, so the default table needs no custom id.
  EXPECT_TRUE(out.custom_ids.empty());

  // The minor scheme is claimed only when the theme's body font matches.
  model::Workbook other = model::new_workbook_model();
  other.theme.mut().minor_font = "Aptos";
  EXPECT_EQ(xlsx::write_styles(other, {}).xml.find("scheme"), std::string::npos);
}

TEST(WriteStyles, NumberFormatIds) {
  Style custom;
  custom.num_fmt = core::SharedText("0.000");
  Style two_dp;
  two_dp.num_fmt = core::SharedText("0.00");
  Style dollars;
  // This code has the built-in id 5, but what id 5 shows depends on the reader's region, so a
  // custom id is expected.
  dollars.num_fmt = core::SharedText(R"("$"#,##0_);\("$"#,##0\))");
  Style quoted;
  quoted.num_fmt = core::SharedText("\"a<b\"0");
  Style custom_bold = custom;
  custom_bold.font.bold = true;
  // The order matters, because custom ids are given out at first use from 164 up, the table's
  // styles before the extra codes. "0.000" gets 164, the dollar code 165 and the quoted one 166;
  // "0.00" is built in as 2.
  const auto wb = workbook_with({Style{}, custom, two_dp, dollars, custom_bold, quoted});
  // The first extra code is already registered as 164, so only the second takes a new id, 167.
  const std::string extra[] = {"0.000", "#,##0.0000"};
  const auto out = xlsx::write_styles(wb, {}, extra);
  EXPECT_EQ(section(out.xml, "numFmts"),
            "<numFmt numFmtId=\"164\" formatCode=\"0.000\"/>"
            "<numFmt numFmtId=\"165\" formatCode=\"&quot;$&quot;#,##0_);\\(&quot;$&quot;#,##0\\)\"/>"
            "<numFmt numFmtId=\"166\" formatCode=\"&quot;a&lt;b&quot;0\"/>"
            "<numFmt numFmtId=\"167\" formatCode=\"#,##0.0000\"/>");
  EXPECT_NE(out.xml.find("<numFmts count=\"4\">"), std::string::npos);
  // The apply attributes appear where a format departs from entry 0: applyNumberFormat with an id
  // other than 0, applyFont with a font other than 0. The bold style shares id 164 with the plain
  // one and differs in its font.
  EXPECT_EQ(
      section(out.xml, "cellXfs"),
      "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
      "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
      "<xf numFmtId=\"2\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
      "<xf numFmtId=\"165\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
      "<xf numFmtId=\"164\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\" "
      "applyFont=\"1\"/>"
      "<xf numFmtId=\"166\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>");
  // The keys are the raw codes, not the escaped text of the XML, so a caller can look a format up
  // by the code it holds.
  EXPECT_EQ(
      out.custom_ids,
      (std::map<std::string, uint32_t>{
          {"0.000", 164}, {R"("$"#,##0_);\("$"#,##0\))", 165}, {"\"a<b\"0", 166}, {"#,##0.0000", 167}}));
}

TEST(WriteStyles, CheckboxProtectionAlignmentAndNamedStyles) {
  Style checkbox;
  checkbox.num_fmt = core::SharedText("checkbox");
  Style unlocked;
  // Once one protection value departs from the default, both attributes are written: this style
  // also gets hidden="0".
  unlocked.protection.locked = false;
  Style aligned;
  aligned.align.h = model::HAlign::Center;
  // The file has no negative angles, so -45 is written as 90 + 45 = 135.
  aligned.align.rotation = -45;
  aligned.protection.hidden = true;
  model::Workbook wb = workbook_with({Style{}, checkbox, unlocked, aligned});
  Style named_box = checkbox;
  named_box.align.wrap = true;
  // The two entries to be skipped carry a non-default style, so writing them by mistake would
  // change the expected lists.
  wb.cell_styles.mut() = {{"Normal", aligned}, {"", aligned}, {"Box & Co", named_box}, {"Plain", Style{}}};

  const auto out = xlsx::write_styles(wb, {});
  // A checkbox cell keeps numFmtId 0 and is marked by the extension instead. Its index 0 points
  // into a list of flags kept outside the styles part, which is why the reader takes that list as
  // an argument.
  EXPECT_EQ(section(out.xml, "cellXfs"),
            "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
            "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"><extLst>"
            "<ext uri=\"{C7286773-470A-42A8-94C5-96B5CB345126}\" "
            "xmlns:xfpb=\"http://schemas.microsoft.com/office/spreadsheetml/2022/featurepropertybag\">"
            "<xfpb:xfComplement i=\"0\"/></ext></extLst></xf>"
            "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyProtection=\"1\">"
            "<protection locked=\"0\" hidden=\"0\"/></xf>"
            "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyAlignment=\"1\" "
            "applyProtection=\"1\"><alignment horizontal=\"center\" textRotation=\"135\"/>"
            "<protection locked=\"1\" hidden=\"1\"/></xf>");
  // Named styles skip "Normal" and the empty name; "checkbox" is an ordinary
  // custom code there.
  EXPECT_EQ(section(out.xml, "cellStyleXfs"),
            "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
            "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\"><alignment wrapText=\"1\"/></xf>"
            "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>");
  // Entry 0 is the writer's own "Normal", so the workbook's named styles start at xfId 1 and line
  // up with the entries of cellStyleXfs. The ampersand in the name is escaped.
  EXPECT_EQ(section(out.xml, "cellStyles"),
            "<cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
            "<cellStyle name=\"Box &amp; Co\" xfId=\"1\" customBuiltin=\"1\"/>"
            "<cellStyle name=\"Plain\" xfId=\"2\" customBuiltin=\"1\"/>");
  EXPECT_NE(out.xml.find("<cellStyleXfs count=\"3\">"), std::string::npos);
  EXPECT_NE(out.xml.find("<cellStyles count=\"3\">"), std::string::npos);
  // The id comes from the named style "Box & Co" alone; the checkbox cell format registers no
  // code.
  EXPECT_EQ(out.custom_ids, (std::map<std::string, uint32_t>{{"checkbox", 164}}));
}

TEST(WriteStyles, FontFillBorderTablesShareEqualValues) {
  Style yellow;
  yellow.fill = {PatternType::Solid, Color::from_rgb(0xFFFF00), {}};
  Style gray;
  gray.fill = {PatternType::Gray125, {}, {}};
  Style empty_fill_with_colours;  // a None pattern with its colours is written as fill 0 only when equal
  Style border;
  border.borders.left = {BorderStyle::Thin, {}};
  Style yellow_border = yellow;
  yellow_border.borders = border.borders;
  Style small;
  // 8.3 has no exact float value. The size must still be written as 8.3, not with the digits of
  // the nearest float.
  small.font.size = 8.3f;
  small.font.name = "A&B";
  // Six styles need few entries. Yellow joins the two fixed fills, gray equals the fixed fill 1,
  // and yellow_border reuses both the yellow fill and the thin border, which gives three fills,
  // two borders and two fonts.
  const auto wb = workbook_with({Style{}, yellow, gray, border, yellow_border, small});
  const auto out = xlsx::write_styles(wb, {});
  EXPECT_NE(out.xml.find("<fills count=\"3\">"), std::string::npos);
  EXPECT_NE(out.xml.find("<borders count=\"2\">"), std::string::npos);
  EXPECT_NE(out.xml.find("<fonts count=\"2\">"), std::string::npos);
  // The scheme element is absent because "A&B" is not the theme's body font.
  EXPECT_NE(
      out.xml.find(
          "<font><sz val=\"8.3\"/><color theme=\"1\"/><name val=\"A&amp;B\"/><family val=\"2\"/></font>"),
      std::string::npos);
  EXPECT_NE(out.xml.find(
                "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"1\" borderId=\"0\" xfId=\"0\" applyFill=\"1\"/>"),
            std::string::npos);
  // This is yellow_border: fill 2 is the first after the fixed pair, and border 1 the first after
  // the empty one.
  EXPECT_NE(
      out.xml.find("<xf numFmtId=\"0\" fontId=\"0\" fillId=\"2\" borderId=\"1\" xfId=\"0\" applyFill=\"1\" "
                   "applyBorder=\"1\"/>"),
      std::string::npos);
}

// An rgb value gets FF in front and keeps its leading zeros, as in FF0A0B0C. Tints go from
// thousandths to a decimal, -250 to -0.25 and 1000 to 1, and a tint of 0 is left out because the
// reader takes a missing tint as 0.
TEST(WriteParts, ColourAttributes) {
  EXPECT_EQ(xlsx::write_color_attrs(Color{}), " auto=\"1\"");
  EXPECT_EQ(xlsx::write_color_attrs(Color::from_rgb(0x00FF00)), " rgb=\"FF00FF00\"");
  EXPECT_EQ(xlsx::write_color_attrs(Color::from_rgb(0x0A0B0C)), " rgb=\"FF0A0B0C\"");
  EXPECT_EQ(xlsx::write_color_attrs(Color::from_theme(4, 0)), " theme=\"4\"");
  EXPECT_EQ(xlsx::write_color_attrs(Color::from_theme(4, -250)), " theme=\"4\" tint=\"-0.25\"");
  EXPECT_EQ(xlsx::write_color_attrs(Color::from_theme(0, 1000)), " theme=\"0\" tint=\"1\"");
}

TEST(WriteParts, Fonts) {
  model::Font f;
  f.bold = f.italic = f.strike = true;
  f.underline = model::Underline::DoubleAccounting;
  f.vert = model::VertAlign::Subscript;
  f.color = Color::from_rgb(0xFF0000);
  f.size = 10.5f;
  // The expected text fixes the order of the child elements as well as their values. The name was
  // not set, so the default Calibri is written in full here.
  EXPECT_EQ(
      xlsx::write_font(f, false, false),
      "<font><b/><i/><strike/><u val=\"doubleAccounting\"/><vertAlign val=\"subscript\"/><sz val=\"10.5\"/>"
      "<color rgb=\"FFFF0000\"/><name val=\"Calibri\"/><family val=\"2\"/></font>");
  // A differential font names a size (and a name) only where it differs from the base.
  EXPECT_EQ(xlsx::write_font(f, true, false),
            "<font><b/><i/><strike/><u val=\"doubleAccounting\"/><vertAlign val=\"subscript\"/>"
            "<sz val=\"10.5\"/><color rgb=\"FFFF0000\"/></font>");
  model::Font u;
  u.underline = model::Underline::Single;
  u.vert = model::VertAlign::Superscript;
  // Size, name and colour are at their defaults and disappear from the differential form. A single
  // underline needs no val, since the reader takes a bare element as Single.
  EXPECT_EQ(xlsx::write_font(u, true, false), "<font><u/><vertAlign val=\"superscript\"/></font>");
}

TEST(WriteParts, Fills) {
  const Color red = Color::from_rgb(0xFF0000);
  // A none pattern loses its colours in either form. A solid fill in a differential format repeats
  // its foreground as bgColor, since that is where the reader finds such a fill's colour; the blue
  // background in the fourth case is therefore not written.
  struct {
    model::Fill fill;
    bool dxf;
    const char* want;
  } cases[] = {
      {{}, false, "<fill><patternFill patternType=\"none\"/></fill>"},
      {{PatternType::None, red, red}, true, "<fill><patternFill patternType=\"none\"/></fill>"},
      {{PatternType::Solid, red, {}},
       false,
       "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFF0000\"/><bgColor indexed=\"64\"/>"
       "</patternFill></fill>"},
      {{PatternType::Solid, red, Color::from_rgb(0x0000FF)},
       true,
       "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFF0000\"/><bgColor rgb=\"FFFF0000\"/>"
       "</patternFill></fill>"},
      {{PatternType::Solid, {}, {}},
       true,
       "<fill><patternFill patternType=\"solid\"><fgColor auto=\"1\"/><bgColor "
       "auto=\"1\"/></patternFill></fill>"},
      {{PatternType::Gray125, {}, {}},
       false,
       "<fill><patternFill patternType=\"gray125\"><bgColor indexed=\"64\"/></patternFill></fill>"},
      {{PatternType::Gray125, red, {}},
       false,
       "<fill><patternFill patternType=\"gray125\"><fgColor rgb=\"FFFF0000\"/><bgColor indexed=\"64\"/>"
       "</patternFill></fill>"},
      {{PatternType::Gray50, {}, Color::from_theme(3, 0)},
       false,
       "<fill><patternFill patternType=\"mediumGray\"><fgColor indexed=\"64\"/><bgColor theme=\"3\"/>"
       "</patternFill></fill>"},
      {{PatternType::Gray75, {}, {}},
       false,
       "<fill><patternFill patternType=\"darkGray\"><fgColor indexed=\"64\"/><bgColor indexed=\"64\"/>"
       "</patternFill></fill>"},
      {{PatternType::Gray25, red, red},
       true,
       "<fill><patternFill patternType=\"lightGray\"><fgColor rgb=\"FFFF0000\"/><bgColor rgb=\"FFFF0000\"/>"
       "</patternFill></fill>"},
  };
  // A default colour is written as index 64 in the ordinary form, but as auto in a solid
  // differential fill. Gray125 with a default foreground has no fgColor at all, which makes it the
  // same text as the fixed fill 1, while Gray50 and Gray75 write index 64 there.
  for (const auto& c : cases) EXPECT_EQ(xlsx::write_fill(c.fill, c.dxf), c.want) << c.want;
}

TEST(WriteParts, Borders) {
  // A side without a style is still written, as an empty element.
  EXPECT_EQ(xlsx::write_border_line("left", {}), "<left/>");
  EXPECT_EQ(xlsx::write_border_line("top", {BorderStyle::MediumDashDotDot, Color::from_theme(2, 0)}),
            "<top style=\"mediumDashDotDot\"><color theme=\"2\"/></top>");
  // A default colour on a line that has a style is written as index 64.
  EXPECT_EQ(xlsx::write_border_line("bottom", {BorderStyle::Hair, {}}),
            "<bottom style=\"hair\"><color indexed=\"64\"/></bottom>");
  // The XML has room for one diagonal line and two direction flags. When the two directions
  // differ, both flags are set and the downward line supplies style and colour: thin red here, so
  // the thick upward line does not show in the text.
  model::Borders both;
  both.diag_down = {BorderStyle::Thin, Color::from_rgb(0xFF0000)};
  both.diag_up = {BorderStyle::Thick, {}};
  EXPECT_EQ(xlsx::write_border(both),
            "<border diagonalUp=\"1\" diagonalDown=\"1\"><left/><right/><top/><bottom/>"
            "<diagonal style=\"thin\"><color rgb=\"FFFF0000\"/></diagonal></border>");
  model::Borders up;
  up.diag_up = {BorderStyle::Dotted, {}};
  EXPECT_EQ(xlsx::write_border(up),
            "<border diagonalUp=\"1\"><left/><right/><top/><bottom/>"
            "<diagonal style=\"dotted\"><color indexed=\"64\"/></diagonal></border>");
}

TEST(WriteParts, Alignment) {
  // A default alignment gives no value at all, so the caller can leave the element out.
  EXPECT_FALSE(xlsx::write_alignment({}));
  model::Alignment a;
  a.h = model::HAlign::Distributed;
  a.v = model::VAlign::Center;
  a.rotation = 90;
  a.wrap = true;
  a.indent = 2;
  a.shrink = true;
  EXPECT_EQ(xlsx::write_alignment(a),
            "<alignment horizontal=\"distributed\" vertical=\"center\" "
            "textRotation=\"90\" wrapText=\"1\" indent=\"2\" shrinkToFit=\"1\"/>");
  // Angles from -90 to -1 are written as 90 minus the value, the reverse of what the reader does:
  // -45 gives 135 and -90 gives 180. Angles the file cannot express, such as 91 or 300, lose the
  // attribute, but the element stays because the alignment is not the default one.
  struct {
    int16_t rotation;
    const char* want;
  } rotations[] = {{-45, "<alignment textRotation=\"135\"/>"},
                   {-90, "<alignment textRotation=\"180\"/>"},
                   {255, "<alignment textRotation=\"255\"/>"},
                   {1, "<alignment textRotation=\"1\"/>"},
                   {91, "<alignment/>"},
                   {-91, "<alignment/>"},
                   {300, "<alignment/>"}};
  for (const auto& r : rotations) {
    model::Alignment x;
    x.rotation = r.rotation;
    EXPECT_EQ(xlsx::write_alignment(x), r.want) << r.rotation;
  }
}

TEST(WriteStyles, DifferentialFormats) {
  std::vector<Style> dxfs;
  Style red_fill;
  red_fill.fill = {PatternType::Solid, Color::from_rgb(0xFF0000), {}};
  Style bold_red;
  bold_red.font.bold = true;
  bold_red.font.color = Color::from_rgb(0xFF0000);
  Style renamed = bold_red;
  renamed.font.name = "Arial";
  Style formatted;
  formatted.num_fmt = core::SharedText("0.0%");
  formatted.borders.top = {BorderStyle::Thin, {}};
  formatted.align.wrap = true;
  formatted.protection.locked = false;  // never written
  // intern_dxf returns the position of an equal style already in the list or appends the new one.
  // The number serves as the index of the written entry, so positions handed out earlier must not
  // move as the list grows.
  EXPECT_EQ(xlsx::intern_dxf(dxfs, red_fill), 0u);
  EXPECT_EQ(xlsx::intern_dxf(dxfs, bold_red), 1u);
  EXPECT_EQ(xlsx::intern_dxf(dxfs, red_fill), 0u);
  EXPECT_EQ(xlsx::intern_dxf(dxfs, renamed), 2u);  // the font name counts
  EXPECT_EQ(xlsx::intern_dxf(dxfs, Style{}), 3u);
  EXPECT_EQ(xlsx::intern_dxf(dxfs, formatted), 4u);
  EXPECT_EQ(xlsx::intern_dxf(dxfs, bold_red), 1u);

  const auto out = xlsx::write_styles(model::new_workbook_model(), dxfs);
  // The default style interned at 3 is written as an empty dxf. Leaving it out would move the
  // entry after it from 4 to 3 and break references to it. bold_red differs from the default in
  // weight and colour alone, so its font has no name or size.
  EXPECT_EQ(
      section(out.xml, "dxfs"),
      "<dxf><fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFF0000\"/><bgColor rgb=\"FFFF0000\"/>"
      "</patternFill></fill></dxf>"
      "<dxf><font><b/><color rgb=\"FFFF0000\"/></font></dxf>"
      "<dxf><font><b/><color rgb=\"FFFF0000\"/><name val=\"Arial\"/></font></dxf>"
      "<dxf></dxf>"
      "<dxf><numFmt numFmtId=\"164\" formatCode=\"0.0%\"/><alignment wrapText=\"1\"/>"
      "<border><left/><right/><top style=\"thin\"><color indexed=\"64\"/></top><bottom/><diagonal/></border>"
      "</dxf>");
  EXPECT_NE(out.xml.find("<dxfs count=\"5\">"), std::string::npos);
  // "0.0%" occurs in a differential format and in no cell format, yet it takes an id from the same
  // numFmts list.
  EXPECT_NE(out.xml.find("<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.0%\"/></numFmts>"),
            std::string::npos);
}

// A parsed part together with the table built from its cell formats. Both are needed because named
// styles and differential formats are found in the part, while merged styles and xf_map are in the
// table.
struct ReadBack {
  xlsx::StylesPart part;
  xlsx::BuiltStyleTable built;
};

ReadBack read_back(const std::string& xml) {
  auto root = package::parse_xml(xml);
  EXPECT_TRUE(root);
  ReadBack out;
  // After a failed parse the caller gets an empty result, so its comparisons fail without touching
  // a missing root.
  if (!root) return out;
  // One true flag is enough, since the writer marks its checkbox formats with index 0. Without it
  // they would come back as General and the tables would differ.
  out.part = xlsx::read_styles(*root, {true});
  out.built = xlsx::build_style_table(out.part.cell_xfs);
  return out;
}

// Read a part, write the workbook's styles, read them again: the table, the
// named styles and the differential formats come back the same.
void expect_round_trip(const std::string& part_xml) {
  // Takes the XML of a styles part, which must parse. The first reading may simplify it, for
  // instance by merging equal formats or rounding tints, so the comparison is between the first
  // and second models, not with the original text.
  const ReadBack first = read_back(part_xml);
  model::Workbook wb = model::new_workbook_model();
  wb.styles.set(first.built.table);
  wb.cell_styles.set(first.part.cell_styles);
  const auto written = xlsx::write_styles(wb, first.part.dxfs);
  const ReadBack second = read_back(written.xml);
  EXPECT_EQ(second.built.table.styles, first.built.table.styles);
  // The writer puts out one cell format for each style in the table, so the second map is as long
  // as the first table, even if the original part had more formats with some of them equal.
  EXPECT_EQ(second.built.xf_map.size(), first.built.table.styles.size());
  EXPECT_EQ(second.part.cell_styles, first.part.cell_styles);
  // Protection is not part of a differential format.
  std::vector<Style> dxfs = first.part.dxfs;
  for (Style& d : dxfs) d.protection = {};
  EXPECT_EQ(second.part.dxfs, dxfs);
  // A second pass changes nothing.
  wb.styles.set(second.built.table);
  wb.cell_styles.set(second.part.cell_styles);
  EXPECT_EQ(xlsx::write_styles(wb, second.part.dxfs).xml, written.xml);
}

TEST(StylesRoundTrip, ReadWriteRead) {
  // Several values here change on the first reading and must then hold still. The long tint of
  // font 1 rounds to -250 thousandths and is written as -0.25, and the gradient becomes a solid
  // blue. Id 164 is "0.000" for the cells but "0.0%" in the second differential format, so the two
  // codes need separate ids when written. Both diagonals share one hair line, which is what one
  // diagonal element can carry.
  const char* part = R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
  <numFmts><numFmt numFmtId="164" formatCode="0.000"/><numFmt numFmtId="170" formatCode="[Red]0.0;&quot;x&quot;"/></numFmts>
  <fonts>
    <font><sz val="11"/><color theme="1"/><name val="Calibri"/></font>
    <font><b/><i/><u val="double"/><sz val="14.5"/><color theme="4" tint="-0.249977111117893"/><name val="Arial &amp; Co"/></font>
    <font><strike/><vertAlign val="subscript"/><sz val="8.3"/><color indexed="10"/><name val="Times"/></font>
  </fonts>
  <fills>
    <fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill>
    <fill><patternFill patternType="solid"><fgColor rgb="FFFFFF00"/><bgColor indexed="64"/></patternFill></fill>
    <fill><patternFill patternType="darkTrellis"><fgColor theme="5"/><bgColor rgb="FF00FF00"/></patternFill></fill>
    <fill><gradientFill><stop position="0"><color rgb="FF0000FF"/></stop></gradientFill></fill>
  </fills>
  <borders>
    <border><left/><right/><top/><bottom/><diagonal/></border>
    <border diagonalUp="1" diagonalDown="1"><left style="thin"><color auto="1"/></left><right style="medium"><color rgb="FF123456"/></right>
      <top style="dashDot"/><bottom style="double"><color theme="2" tint="0.5"/></bottom><diagonal style="hair"/></border>
  </borders>
  <cellStyleXfs><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/><xf numFmtId="170" fontId="1" fillId="3" borderId="1"><alignment indent="4"/></xf></cellStyleXfs>
  <cellXfs>
    <xf numFmtId="14" fontId="1" fillId="2" borderId="1" xfId="0"><alignment horizontal="right" vertical="top"/><protection locked="0"/></xf>
    <xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>
    <xf numFmtId="164" fontId="2" fillId="3" borderId="0" xfId="0"/>
    <xf numFmtId="170" fontId="0" fillId="4" borderId="1" xfId="0"><alignment textRotation="150" wrapText="1" shrinkToFit="1" indent="2"/></xf>
    <xf numFmtId="44" fontId="0" fillId="1" borderId="0" xfId="0"><protection hidden="1"/></xf>
    <xf numFmtId="5" fontId="2" fillId="0" borderId="0" xfId="0"><alignment horizontal="centerContinuous" vertical="distributed" textRotation="255"/></xf>
    <xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"><extLst><ext uri="{C7286773-470A-42A8-94C5-96B5CB345126}"><xfComplement i="0"/></ext></extLst></xf>
  </cellXfs>
  <cellStyles><cellStyle name="Normal" xfId="0" builtinId="0"/><cellStyle name="Fancy" xfId="1" customBuiltin="1"/></cellStyles>
  <dxfs>
    <dxf><font><b/><color rgb="FF9C0006"/></font><fill><patternFill><bgColor rgb="FFFFC7CE"/></patternFill></fill></dxf>
    <dxf><numFmt numFmtId="164" formatCode="0.0%"/><border><left style="thin"><color rgb="FF000000"/></left></border></dxf>
    <dxf><fill><patternFill patternType="lightUp"><fgColor rgb="FF000000"/><bgColor theme="3"/></patternFill></fill><alignment horizontal="center"/><protection locked="0"/></dxf>
  </dxfs>
</styleSheet>)";
  expect_round_trip(part);
  // The first cell format keeps everything through the round trip.
  const ReadBack first = read_back(part);
  EXPECT_EQ(model::style_at(first.built.table, 0).fill.pattern, PatternType::Solid);
  EXPECT_FALSE(model::style_at(first.built.table, 0).protection.locked);
  // Id 14 is not redefined in this part, so its built-in code applies.
  EXPECT_EQ(model::style_at(first.built.table, 0).num_fmt, "m/d/yyyy");
  // The seven cell formats all differ, so none are merged.
  EXPECT_EQ(first.built.table.styles.size(), 7u);
}

TEST(StylesRoundTrip, EmptyTableStillWritesFormatZero) {
  model::Workbook wb = model::new_workbook_model();
  // This table is made without style_table_new, which would have given it a first style. One
  // default format is still expected, because cells without a style index use format 0.
  wb.styles.set(model::StyleTable{});
  const auto out = xlsx::write_styles(wb, {});
  EXPECT_EQ(section(out.xml, "cellXfs"),
            "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>");
  EXPECT_NE(out.xml.find("<cellXfs count=\"1\">"), std::string::npos);
}

// Styles parts written by other programs (the style files of the corpus),
// read, written and read again.
TEST(StylesRoundTrip, CorpusStylesParts) {
  namespace fs = std::filesystem;
  const char* from_env = std::getenv("VARNELL_CORPUS_DIR");
  const fs::path root = fs::path(from_env ? from_env : VARNELL_CORPUS_DIR);
  // The corpus is optional: without its directory the test is skipped, not failed.
  if (!fs::is_directory(root)) GTEST_SKIP() << "no corpus at " << root;
  const char* names[] = {"xlsxwriter/format01.xlsx",
                         "xlsxwriter/cond_format01.xlsx",
                         "xlsxwriter/cond_format05.xlsx",
                         "xlsxwriter/cond_format10.xlsx",
                         "xlsxwriter/cond_format17.xlsx",
                         "poi/xlsx/styles.xlsx",
                         "poi/xlsx/customIndexedColors.xlsx",
                         "poi/xlsx/50786-indexed_colours.xlsx",
                         "poi/xlsx/50784-font_theme_colours.xlsx",
                         "poi/xlsx/Themes.xlsx",
                         "poi/xlsx/Themes2.xlsx",
                         "poi/xlsx/NewStyleConditionalFormattings.xlsx",
                         "poi/xlsx/style-alternate-content.xlsx",
                         "poi/xlsx/tableStyle.xlsx"};
  // Files missing from the corpus are passed over one at a time. The count tells a run that
  // checked something from one that found none of them, which is reported as skipped and not as
  // passed.
  size_t count = 0;
  for (const char* name : names) {
    const fs::path path = root / name;
    if (!fs::exists(path)) continue;
    // A failure inside expect_round_trip points at that function's own lines; the trace adds the
    // name of the file being checked.
    SCOPED_TRACE(name);
    // The workbook is a ZIP package, so it is opened in binary mode: text mode would alter
    // line-end bytes on some platforms.
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses round the first iterator keep this from being read as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto package = package::open_package(bytes);
    // An ASSERT ends the whole test, so the files after one that cannot be opened are not tried.
    ASSERT_TRUE(package) << package.error().text;
    auto part = package::read_part_bytes(*package, "xl/styles.xml", package::kMaxPartBytes);
    // There are two things to rule out before the double dereference below: the read itself can
    // fail, and it can succeed with no such part in the package.
    ASSERT_TRUE(part && part->has_value());
    expect_round_trip(**part);
    ++count;
  }
  if (count == 0) GTEST_SKIP() << "none of the style files is in the corpus";
}

}  // namespace styles_writer_test
