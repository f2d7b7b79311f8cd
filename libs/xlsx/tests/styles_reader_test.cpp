/*
 * Feeds XML fragments and whole styles parts to the styles reader and compares the model values
 * that come back. The first tests take one element at a time (colour, font, fill, border,
 * alignment) and settle what missing, malformed and out-of-range attributes turn into. The later
 * ones run read_styles, where a cell format names its font, fill and border by position in lists
 * of the same part, so an entry that is dropped or counted twice shifts those after it. Two tests
 * go further along the path, into build_style_table and through a whole workbook import down to
 * single cells.
 */
#include "xlsx/styles_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "model/sheet_cells.h"
#include "package/xml/xml_reader.h"
#include "testsupport/testing/peer_programs.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/indexed_palette.h"
#include "xlsx/style_table_build.h"

namespace styles_reader_test {

using model::BorderStyle;
using model::Color;
using model::PatternType;
using model::Style;

package::XmlElement parse(const std::string& xml) {
  // A parse failure is recorded with its XML but does not end the test: the caller gets an empty
  // element and its own checks still run.
  auto root = package::parse_xml(xml);
  EXPECT_TRUE(root) << xml;
  return root ? std::move(root).value() : package::XmlElement{};
}

std::span<const uint32_t> default_palette() { return xlsx::default_indexed_palette(); }

// The attribute text goes into the tag as it stands, so an empty string tests an element without
// attributes.
Color color_of(const std::string& attrs, std::span<const uint32_t> palette = default_palette()) {
  return xlsx::read_color(parse("<color " + attrs + "/>"), palette);
}

TEST(ReadColor, Rules) {
  // Tints are kept in thousandths: -0.25 becomes -250 and 0.33333 becomes 333. Half a thousandth
  // rounds away from zero, so 0.0005 gives 1 and -0.0005 gives -1. Values beyond -1 to 1 are
  // clamped, as 2 is to 1000, while text and 1e400, which overflows a double, count as no tint.
  struct {
    const char* attrs;
    Color want;
  } cases[] = {
      {"auto=\"1\" rgb=\"FFFF0000\"", Color{}},
      {"rgb=\"FF00FF00\"", Color::from_rgb(0x00FF00)},
      {"rgb=\"#00FF00\"", Color::from_rgb(0x00FF00)},
      {"rgb=\"00ff00\"", Color::from_rgb(0x00FF00)},
      // A bad rgb does not fall back to the other attributes.
      {"rgb=\"zz\" theme=\"4\"", Color{}},
      {"theme=\"4\"", Color::from_theme(4, 0)},
      {"theme=\"4\" tint=\"-0.25\"", Color::from_theme(4, -250)},
      {"theme=\"4\" tint=\" 0.33333 \"", Color::from_theme(4, 333)},
      {"theme=\"4\" tint=\"-0.0005\"", Color::from_theme(4, -1)},
      {"theme=\"4\" tint=\"0.0005\"", Color::from_theme(4, 1)},
      {"theme=\"4\" tint=\"2\"", Color::from_theme(4, 1000)},
      {"theme=\"4\" tint=\"-7\"", Color::from_theme(4, -1000)},
      {"theme=\"4\" tint=\"dark\"", Color::from_theme(4, 0)},
      {"theme=\"4\" tint=\"1e400\"", Color::from_theme(4, 0)},
      {"theme=\"11\"", Color::from_theme(11, 0)},
      {"theme=\"12\"", Color{}},
      {"theme=\"x\" indexed=\"2\"", Color::from_rgb(0xFF0000)},
      {"indexed=\"8\"", Color::from_rgb(0x000000)},
      {"indexed=\"63\"", Color::from_rgb(0x333333)},
      {"indexed=\"64\"", Color{}},
      {"indexed=\"65\"", Color{}},
      {"indexed=\"-1\"", Color{}},
      {"", Color{}},
  };
  // Unlike a bad rgb, an unreadable theme lets the reader go on: theme "x" with indexed 2 gives
  // the palette's red. Theme 12 is past the last usable theme colour, 11, and indexes 64 and 65
  // are past the 64 palette entries, so these give the default colour.
  for (const auto& c : cases) EXPECT_EQ(color_of(c.attrs), c.want) << c.attrs;
}

TEST(ReadFont, Fields) {
  const auto palette = default_palette();
  auto font = [&](const std::string& inner) {
    return xlsx::read_font(parse("<font>" + inner + "</font>"), palette);
  };

  // An empty element gives the model's default font, not a font with blank fields.
  const model::Font plain = font("");
  EXPECT_EQ(plain, model::Font{});

  // A flag element without val is on, and val 0 turns it off. The name element wins over rFont
  // when both are present, and spaces round the size are ignored.
  const model::Font f = font(
      "<b/><i val=\"1\"/><strike val=\"0\"/><u/><vertAlign val=\"superscript\"/><sz val=\" 10.5 \"/>"
      "<color rgb=\"FFFF0000\"/><name val=\"Arial\"/><rFont val=\"Ignored\"/>");
  EXPECT_TRUE(f.bold);
  EXPECT_TRUE(f.italic);
  EXPECT_FALSE(f.strike);
  EXPECT_EQ(f.underline, model::Underline::Single);
  EXPECT_EQ(f.vert, model::VertAlign::Superscript);
  EXPECT_EQ(f.size, 10.5f);
  EXPECT_EQ(f.color, Color::from_rgb(0xFF0000));
  EXPECT_EQ(f.name, "Arial");

  // Without a name element rFont supplies the name. A name element that lacks val leaves the
  // default Calibri in place, but an empty val is taken literally and gives an empty name.
  EXPECT_EQ(font("<rFont val=\"Courier\"/>").name, "Courier");
  EXPECT_EQ(font("<name/>").name, "Calibri");
  EXPECT_EQ(font("<name val=\"\"/>").name, "");
  EXPECT_FALSE(font("<b val=\"0\"/>").bold);
  // A val that cannot be read as a flag leaves the flag on, just as a missing val does.
  EXPECT_TRUE(font("<b val=\"maybe\"/>").bold);

  // Sizes are clamped to the range 1 to 409, so 0.5 gives 1 and 500 gives 409. What is not a
  // finite number takes the default 11 instead: "inf" gives 11, not 409.
  struct {
    const char* sz;
    float want;
  } sizes[] = {{"0.5", 1}, {"500", 409}, {"big", 11}, {"8", 8}, {"inf", 11}};
  for (const auto& s : sizes) EXPECT_EQ(font(std::string("<sz val=\"") + s.sz + "\"/>").size, s.want) << s.sz;

  // The presence of the element is what underlines: an unknown val and a missing one both give
  // Single, and "none" is the way to switch it off.
  struct {
    const char* u;
    model::Underline want;
  } underlines[] = {
      {"<u val=\"none\"/>", model::Underline::None},
      {"<u val=\"double\"/>", model::Underline::Double},
      {"<u val=\"singleAccounting\"/>", model::Underline::SingleAccounting},
      {"<u val=\"doubleAccounting\"/>", model::Underline::DoubleAccounting},
      {"<u val=\"single\"/>", model::Underline::Single},
      {"<u val=\"wavy\"/>", model::Underline::Single},
      {"<u other=\"1\"/>", model::Underline::Single},
  };
  for (const auto& u : underlines) EXPECT_EQ(font(u.u).underline, u.want) << u.u;

  EXPECT_EQ(font("<vertAlign val=\"subscript\"/>").vert, model::VertAlign::Subscript);
  EXPECT_EQ(font("<vertAlign val=\"baseline\"/>").vert, model::VertAlign::Baseline);
  // Theme colour 1 without tint is the automatic text colour.
  EXPECT_EQ(font("<color theme=\"1\"/>").color, Color{});
  // With a tint the theme colour is kept, since the automatic colour would lose the tint.
  EXPECT_EQ(font("<color theme=\"1\" tint=\"-0.5\"/>").color, Color::from_theme(1, -500));
}

TEST(ReadFill, PatternsGradientsAndDifferentialForm) {
  const auto palette = default_palette();
  // The dxf flag selects the reading rules for differential formats, so the same XML can give two
  // different fills.
  auto fill = [&](const std::string& inner, bool dxf) {
    return xlsx::read_fill(parse("<fill>" + inner + "</fill>"), palette, dxf);
  };
  const model::Fill empty;
  const Color pink = Color::from_rgb(0xFFC7CE);
  const Color red = Color::from_rgb(0xFF0000);

  // In the ordinary form of a solid fill the foreground is the visible colour. Index 64 in the
  // background reads as the default colour.
  EXPECT_EQ(fill("<patternFill patternType=\"solid\"><fgColor rgb=\"FFFF0000\"/><bgColor "
                 "indexed=\"64\"/></patternFill>",
                 false),
            (model::Fill{PatternType::Solid, red, Color{}}));
  // "mediumGray" is the name used in the XML for Gray50. A missing fgColor leaves the foreground
  // at its default and does not move the background forward.
  EXPECT_EQ(fill("<patternFill patternType=\"mediumGray\"><bgColor rgb=\"FFFF0000\"/></patternFill>", false),
            (model::Fill{PatternType::Gray50, Color{}, red}));
  EXPECT_EQ(fill("<patternFill patternType=\"lightTrellis\"/>", false).pattern, PatternType::LightTrellis);
  EXPECT_EQ(fill("<patternFill patternType=\"gray0625\"/>", false).pattern, PatternType::Gray0625);
  // A none pattern drops its colours and so compares equal to the default fill; kept, they would
  // make two invisible fills differ.
  EXPECT_EQ(fill("<patternFill patternType=\"none\"><fgColor rgb=\"FFFF0000\"/></patternFill>", false),
            empty);
  // Pattern names are matched by case, so "Solid" is unknown and gives no fill.
  EXPECT_EQ(fill("<patternFill patternType=\"Solid\"/>", false), empty);

  // Differential fills carry their colour in bgColor.
  const std::string bg_only = "<patternFill><bgColor rgb=\"FFFFC7CE\"/></patternFill>";
  // In the differential form a pattern without a type counts as solid once it has a colour, and
  // the bgColor moves to the model's foreground. Code that uses the fill later can then look at
  // the foreground in both forms.
  EXPECT_EQ(fill(bg_only, true), (model::Fill{PatternType::Solid, pink, Color{}}));
  // In the ordinary form a missing type means no pattern, whatever colours are given.
  EXPECT_EQ(fill(bg_only, false), empty);
  EXPECT_EQ(fill("<patternFill><fgColor rgb=\"FFFF0000\"/></patternFill>", true),
            (model::Fill{PatternType::Solid, red, Color{}}));
  // Solid named outright stays solid even without a colour; the bare patternFill below has neither
  // type nor colour and stays empty.
  EXPECT_EQ(fill("<patternFill patternType=\"solid\"/>", true),
            (model::Fill{PatternType::Solid, Color{}, Color{}}));
  EXPECT_EQ(fill("<patternFill/>", true), empty);
  // A pattern named in a differential fill is kept, and its fgColor stays the foreground.
  EXPECT_EQ(fill("<patternFill patternType=\"darkUp\"><fgColor rgb=\"FFFF0000\"/></patternFill>", true),
            (model::Fill{PatternType::DarkUp, red, Color{}}));

  // The model fill has no gradient, so the first stop's colour stands for the whole: blue is kept
  // and the red stop is dropped.
  EXPECT_EQ(fill("<gradientFill><stop position=\"0\"><color rgb=\"FF0000FF\"/></stop>"
                 "<stop position=\"1\"><color rgb=\"FFFF0000\"/></stop></gradientFill>",
                 false),
            (model::Fill{PatternType::Solid, Color::from_rgb(0x0000FF), Color{}}));
  // A first stop without a colour leaves nothing to show, so the result is no fill.
  EXPECT_EQ(fill("<gradientFill><stop/></gradientFill>", false), empty);
  EXPECT_EQ(fill("", false), empty);
}

TEST(ReadBorder, SidesAndDiagonals) {
  const auto palette = default_palette();
  auto border = [&](const std::string& xml) { return xlsx::read_border(parse(xml), palette); };

  // Here "start" stands in for the absent "left". An unknown style such as "bogus" drops the whole
  // line with its colour, so top equals an empty line. The XML has a single diagonal element, and
  // the diagonalUp and diagonalDown attributes decide which of the two model lines receive it.
  const model::Borders b = border(
      "<border diagonalUp=\"1\"><start style=\"thin\"/><right style=\"thick\"><color "
      "rgb=\"FF00FF00\"/></right>"
      "<top style=\"bogus\"><color rgb=\"FF00FF00\"/></top><bottom style=\"slantDashDot\"/>"
      "<diagonal style=\"thin\"/></border>");
  EXPECT_EQ(b.left, (model::BorderLine{BorderStyle::Thin, Color{}}));
  EXPECT_EQ(b.right, (model::BorderLine{BorderStyle::Thick, Color::from_rgb(0x00FF00)}));
  EXPECT_EQ(b.top, model::BorderLine{});
  EXPECT_EQ(b.bottom.style, BorderStyle::SlantDashDot);
  EXPECT_EQ(b.diag_up.style, BorderStyle::Thin);
  EXPECT_EQ(b.diag_down, model::BorderLine{});

  // "left" wins over "start"; "end" stands in for "right".
  const model::Borders c = border(
      "<border diagonalDown=\"true\"><start style=\"thin\"/><left style=\"double\"/><end style=\"hair\"/>"
      "<diagonal style=\"dashed\"/></border>");
  EXPECT_EQ(c.left.style, BorderStyle::Double);
  EXPECT_EQ(c.right.style, BorderStyle::Hair);
  EXPECT_EQ(c.diag_down.style, BorderStyle::Dashed);
  // diagonalUp is not set on this element, so the dashed line goes to diag_down alone.
  EXPECT_EQ(c.diag_up, model::BorderLine{});
}

TEST(ReadAlignment, Values) {
  auto align = [](const std::string& attrs) {
    return xlsx::read_alignment(parse("<alignment " + attrs + "/>"));
  };
  const model::Alignment a = align(
      "horizontal=\"centerContinuous\" vertical=\"top\" wrapText=\"1\" shrinkToFit=\"true\" indent=\"3\"");
  EXPECT_EQ(a.h, model::HAlign::CenterAcross);
  EXPECT_EQ(a.v, model::VAlign::Top);
  EXPECT_TRUE(a.wrap);
  EXPECT_TRUE(a.shrink);
  EXPECT_EQ(a.indent, 3);
  // "middle" is no horizontal value and "bottom" is the default vertical one, so the result equals
  // an untouched Alignment.
  EXPECT_EQ(align("horizontal=\"middle\" vertical=\"bottom\""), model::Alignment{});
  // Indents are clamped to the range 0 to 250.
  EXPECT_EQ(align("indent=\"300\"").indent, 250);
  EXPECT_EQ(align("indent=\"-1\"").indent, 0);
  // Angles from 91 to 180 in the file turn downwards and are stored as 90 minus the value: 91
  // gives -1, 135 gives -45 and 180 gives -90. 255 is kept as a value of its own. Other numbers,
  // negative ones included, and text count as 0.
  struct {
    const char* r;
    int16_t want;
  } rotations[] = {{"0", 0},   {"45", 45}, {"90", 90},   {"91", -1}, {"135", -45}, {"180", -90}, {"181", 0},
                   {"200", 0}, {"254", 0}, {"255", 255}, {"256", 0}, {"-45", 0},   {"x", 0}};
  for (const auto& r : rotations) {
    EXPECT_EQ(align(std::string("textRotation=\"") + r.r + "\"").rotation, r.want) << r.r;
  }
}

// A part that mixes ordinary entries with awkward ones: repeated, missing and unreadable ids, ids
// past the end of their lists, and checkbox marks with a usable and an unusable index. WholePart
// picks the entries by position, so a new case belongs at the end of its list; inserted earlier,
// it would shift the indexes and ids that follow.
const char* kStylesPart = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    xmlns:x14ac="http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac">
  <numFmts count="3">
    <numFmt numFmtId="164" formatCode="0.000"/>
    <numFmt numFmtId="164" formatCode="0.0000"/>
    <numFmt numFmtId="14" formatCode="dd/mm/yyyy"/>
    <numFmt numFmtId="165"/>
    <numFmt numFmtId="x" formatCode="bad"/>
  </numFmts>
  <fonts count="3">
    <font><sz val="11"/><color theme="1"/><name val="Calibri"/><family val="2"/><scheme val="minor"/></font>
    <font><b/><sz val="12"/><color rgb="FFFF0000"/><name val="Arial"/></font>
    <font><i/><sz val="9"/><name val="Verdana"/></font>
  </fonts>
  <fills count="3">
    <fill><patternFill patternType="none"/></fill>
    <fill><patternFill patternType="gray125"/></fill>
    <fill><patternFill patternType="solid"><fgColor rgb="FFFFFF00"/><bgColor indexed="64"/></patternFill></fill>
  </fills>
  <borders count="2">
    <border><left/><right/><top/><bottom/><diagonal/></border>
    <border><left style="thin"><color indexed="64"/></left><right/><top/><bottom/><diagonal/></border>
  </borders>
  <cellStyleXfs count="2">
    <xf numFmtId="0" fontId="0" fillId="0" borderId="0"/>
    <xf numFmtId="9" fontId="1" fillId="2" borderId="0"><alignment horizontal="right"/></xf>
  </cellStyleXfs>
  <cellXfs count="8">
    <xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>
    <xf numFmtId="14" fontId="1" fillId="2" borderId="1" xfId="0" applyNumberFormat="1"/>
    <xf numFmtId="164" fontId="99" fillId="99" borderId="99" xfId="0"/>
    <xf numFmtId="30" fontId="2" fillId="0" borderId="0" xfId="0">
      <alignment horizontal="center" textRotation="135" wrapText="1"/>
      <protection locked="0" hidden="1"/>
    </xf>
    <xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0">
      <extLst><ext uri="{c7286773-470a-42a8-94c5-96b5cb345126}" xmlns:xfpb="x"><xfpb:xfComplement i="0"/></ext></extLst>
    </xf>
    <xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0">
      <extLst><ext uri="{C7286773-470A-42A8-94C5-96B5CB345126}"><xfpb:xfComplement i="1"/></ext></extLst>
    </xf>
    <xf numFmtId="14" fontId="1" fillId="2" borderId="1" xfId="0"/>
    <xf numFmtId="0" fontId="0" fillId="0" borderId="0"><protection locked="maybe"/></xf>
  </cellXfs>
  <cellStyles count="5">
    <cellStyle name="Normal" xfId="0" builtinId="0"/>
    <cellStyle name="Accent" xfId="1" customBuiltin="1"/>
    <cellStyle name="normal" xfId="0"/>
    <cellStyle name="Far" xfId="7"/>
    <cellStyle xfId="1"/>
  </cellStyles>
  <dxfs count="3">
    <dxf><font><b/><color rgb="FF9C0006"/></font><fill><patternFill><bgColor rgb="FFFFC7CE"/></patternFill></fill></dxf>
    <dxf><numFmt numFmtId="14"/><border><bottom style="thin"/></border><protection locked="0"/></dxf>
    <dxf><numFmt numFmtId="164" formatCode="#,##0.0"/><alignment horizontal="left"/></dxf>
  </dxfs>
</styleSheet>)";

TEST(ReadStyles, WholePart) {
  // With a single flag, complement index 0 is a checkbox and index 1 is past the end.
  const std::vector<bool> flags = {true};
  const xlsx::StylesPart part = xlsx::read_styles(parse(kStylesPart), flags);

  EXPECT_EQ(part.palette.size(), 64u);
  // Of two entries for id 164 the later one wins. Id 165 has no code and "x" is no id, so neither
  // reaches the map.
  EXPECT_EQ(part.num_fmts, (xlsx::NumFmtMap{{14, "dd/mm/yyyy"}, {164, "0.0000"}}));
  ASSERT_EQ(part.cell_xfs.size(), 8u);

  const Style& xf0 = part.cell_xfs[0];
  // Font 0 spells out Calibri, size 11 and theme colour 1, which are the defaults, so the whole
  // format equals an untouched Style.
  EXPECT_EQ(xf0, Style{});

  const Style& xf1 = part.cell_xfs[1];
  EXPECT_EQ(xf1.font.name, "Arial");
  EXPECT_TRUE(xf1.font.bold);
  EXPECT_EQ(xf1.fill, (model::Fill{PatternType::Solid, Color::from_rgb(0xFFFF00), Color{}}));
  EXPECT_EQ(xf1.borders.left.style, BorderStyle::Thin);
  EXPECT_EQ(xf1.num_fmt, "dd/mm/yyyy");  // the custom format overrides id 14

  // Unusable ids: the font falls back to font 0, fill and border to none.
  const Style& xf2 = part.cell_xfs[2];
  EXPECT_EQ(xf2.font, part.cell_xfs[0].font);
  EXPECT_EQ(xf2.fill, model::Fill{});
  EXPECT_EQ(xf2.borders, model::Borders{});
  EXPECT_EQ(xf2.num_fmt, "0.0000");

  const Style& xf3 = part.cell_xfs[3];
  // Id 30 is neither in the part's map nor a built-in code, which leaves General.
  EXPECT_EQ(xf3.num_fmt, "General");
  EXPECT_EQ(xf3.font.name, "Verdana");
  EXPECT_EQ(xf3.align.h, model::HAlign::Center);
  EXPECT_EQ(xf3.align.rotation, -45);
  EXPECT_TRUE(xf3.align.wrap);
  EXPECT_FALSE(xf3.protection.locked);
  EXPECT_TRUE(xf3.protection.hidden);

  // The extension is recognised although its uri is in lower case here. Its index 0 points at a
  // true flag, and the format gets the code "checkbox" in place of the General that id 0 would
  // give.
  EXPECT_EQ(part.cell_xfs[4].num_fmt, "checkbox");
  EXPECT_EQ(part.cell_xfs[5].num_fmt, "General");  // flag index beyond the list
  // locked="maybe" cannot be read, so the default, locked, stays.
  EXPECT_TRUE(part.cell_xfs[7].protection.locked);

  // Two of the five named styles are kept. "Normal" is left out, "Far" points past the two style
  // formats, and the last one has no name. "normal" stays, so the name is compared by case.
  ASSERT_EQ(part.cell_styles.size(), 2u);
  EXPECT_EQ(part.cell_styles[0].first, "Accent");
  // Id 9 is not redefined in this part and resolves to its built-in code.
  EXPECT_EQ(part.cell_styles[0].second.num_fmt, "0%");
  EXPECT_EQ(part.cell_styles[0].second.align.h, model::HAlign::Right);
  EXPECT_EQ(part.cell_styles[0].second.font.name, "Arial");
  EXPECT_EQ(part.cell_styles[1].first, "normal");

  ASSERT_EQ(part.dxfs.size(), 3u);
  const Style& d0 = part.dxfs[0];
  EXPECT_TRUE(d0.font.bold);
  EXPECT_EQ(d0.font.color, Color::from_rgb(0x9C0006));
  // A differential format starts from the default style, so a name it does not mention is still
  // Calibri.
  EXPECT_EQ(d0.font.name, "Calibri");
  EXPECT_EQ(d0.fill, (model::Fill{PatternType::Solid, Color::from_rgb(0xFFC7CE), Color{}}));
  const Style& d1 = part.dxfs[1];
  // This numFmt gives an id without a code, so the code comes from the part's own formats, where
  // 14 is redefined.
  EXPECT_EQ(d1.num_fmt, "dd/mm/yyyy");
  EXPECT_EQ(d1.borders.bottom.style, BorderStyle::Thin);
  EXPECT_FALSE(d1.protection.locked);
  // A code given inside the differential format wins over the part's code for the same id, which
  // is "0.0000".
  EXPECT_EQ(part.dxfs[2].num_fmt, "#,##0.0");
  EXPECT_EQ(part.dxfs[2].align.h, model::HAlign::Left);
}

TEST(ReadStyles, CellStyleFormatsAreNeverCheckboxes) {
  const std::string xml =
      "<styleSheet><cellStyleXfs><xf><extLst><ext uri=\"{C7286773-470A-42A8-94C5-96B5CB345126}\">"
      "<xfComplement i=\"0\"/></ext></extLst></xf></cellStyleXfs>"
      "<cellStyles><cellStyle name=\"Box\" xfId=\"0\"/></cellStyles></styleSheet>";
  // The flag is true and the mark well formed, so the same entry among the cell formats would read
  // as a checkbox. For a named style the mark is passed over and id 0 gives General.
  const std::vector<bool> flags = {true};
  const auto part = xlsx::read_styles(parse(xml), flags);
  ASSERT_EQ(part.cell_styles.size(), 1u);
  EXPECT_EQ(part.cell_styles[0].second.num_fmt, "General");
}

TEST(ReadStyles, OwnPaletteReplacesTheDefault) {
  const std::string xml =
      "<styleSheet><colors><indexedColors><rgbColor rgb=\"FF112233\"/><rgbColor theme=\"3\"/>"
      "<rgbColor rgb=\"FF445566\"/></indexedColors></colors>"
      "<fonts><font><color indexed=\"2\"/></font><font><color indexed=\"5\"/></font></fonts>"
      "<cellXfs><xf fontId=\"0\"/><xf fontId=\"1\"/></cellXfs></styleSheet>";
  const auto part = xlsx::read_styles(parse(xml));
  // An entry without an rgb value becomes 0 and is not skipped; otherwise 0x445566 would slide to
  // index 1 and colours after it would change.
  EXPECT_EQ(part.palette, (std::vector<uint32_t>{0x112233, 0, 0x445566}));
  EXPECT_EQ(part.cell_xfs[0].font.color, Color::from_rgb(0x445566));
  // Index 5 is yellow in the default palette but past the end of this three-entry one. The default
  // does not fill the gap, so the colour stays unset.
  EXPECT_EQ(part.cell_xfs[1].font.color, Color{});

  // A list without entries counts as no list, and the default palette stays.
  const auto empty_list =
      xlsx::read_styles(parse("<styleSheet><colors><indexedColors/></colors></styleSheet>"));
  EXPECT_EQ(empty_list.palette.size(), 64u);
}

TEST(ReadStyles, EmptyPart) {
  // No cell format is made up for an empty part; the one default style appears later, when
  // build_style_table gets the empty list.
  const auto part = xlsx::read_styles(parse("<styleSheet/>"));
  EXPECT_TRUE(part.cell_xfs.empty());
  EXPECT_TRUE(part.dxfs.empty());
  EXPECT_TRUE(part.cell_styles.empty());
  EXPECT_TRUE(part.num_fmts.empty());
  EXPECT_EQ(part.palette.size(), 64u);
}

// Cells without a style index wear the first cell format with everything it
// carries; a later format equal to it shares its position.
TEST(ReadStyles, FirstCellFormatKeepsItsFillFormatAndBorder) {
  const std::string xml =
      "<styleSheet><fonts><font><name val=\"Arial\"/></font></fonts>"
      "<fills><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
      "patternType=\"gray125\"/></fill>"
      "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFFFF00\"/></patternFill></fill></fills>"
      "<borders><border/><border><bottom style=\"thin\"/></border></borders>"
      "<cellXfs><xf numFmtId=\"14\" fontId=\"0\" fillId=\"2\" borderId=\"1\"><protection locked=\"0\"/></xf>"
      "<xf numFmtId=\"14\" fontId=\"0\" fillId=\"2\" borderId=\"1\"><protection locked=\"0\"/></xf>"
      "<xf numFmtId=\"0\" fontId=\"0\"/><xf numFmtId=\"0\" fontId=\"0\"/></cellXfs></styleSheet>";
  const auto part = xlsx::read_styles(parse(xml));
  const auto built = xlsx::build_style_table(part.cell_xfs);
  const Style& s0 = model::style_at(built.table, 0);
  EXPECT_EQ(s0.font.name, "Arial");
  EXPECT_EQ(s0.fill.pattern, PatternType::Solid);
  EXPECT_EQ(s0.borders.bottom.style, BorderStyle::Thin);
  EXPECT_EQ(s0.num_fmt, "m/d/yyyy");
  EXPECT_FALSE(s0.protection.locked);
  // Four formats make two styles: the first two are equal, and so are the last two.
  EXPECT_EQ(built.xf_map, (std::vector<uint32_t>{0, 0, 1, 1}));
  EXPECT_EQ(xlsx::xf_style_id(built.xf_map, 4), 0u);
}

// Entries another producer wrapped in alternate content count as their
// fallback, so the entries after them keep their places.
TEST(ReadStyles, AlternateContentEntriesKeepTheirPlaces) {
  const std::string xml =
      "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
      "<fonts><font><name val=\"Arial\"/></font><mc:AlternateContent><mc:Choice Requires=\"hs\"><font>"
      "<name val=\"Choice\"/></font></mc:Choice><mc:Fallback><font><name val=\"Gulim\"/></font></mc:Fallback>"
      "</mc:AlternateContent><font><name val=\"Verdana\"/></font></fonts>"
      "<cellXfs><xf fontId=\"0\"/><mc:AlternateContent><mc:Choice Requires=\"hs\"><xf fontId=\"0\"/>"
      "</mc:Choice><mc:Fallback><xf fontId=\"1\"/></mc:Fallback></mc:AlternateContent><xf fontId=\"2\"/>"
      "<mc:AlternateContent><mc:Choice Requires=\"hs\"><xf fontId=\"2\"/></mc:Choice></mc:AlternateContent>"
      "</cellXfs></styleSheet>";
  // Fonts are found by position, which makes the names below a test of the counting: fontId 1
  // gives Gulim if the wrapped font takes one place, and fontId 2 gives Verdana if nothing has
  // shifted. Were the Choice branch counted too, there would be four fonts and "Choice" would sit
  // at 1.
  const xlsx::StylesPart part = xlsx::read_styles(parse(xml));
  ASSERT_EQ(part.fonts.size(), 3u);
  ASSERT_EQ(part.cell_xfs.size(), 3u);  // one without a fallback is no entry
  EXPECT_EQ(part.cell_xfs[1].font.name, "Gulim");
  EXPECT_EQ(part.cell_xfs[2].font.name, "Verdana");
}

// A received file whose fonts and cell formats are partly wrapped so: its
// cells wear the formats the file gives them.
TEST(ReadStyles, TheReceivedFilesWrappedFormatsReachTheirCells) {
  // A corpus directory named in the environment takes precedence over the one compiled in.
  const std::filesystem::path file =
      (std::getenv("VARNELL_CORPUS") ? std::filesystem::path(std::getenv("VARNELL_CORPUS"))
                                     : std::filesystem::path(VARNELL_CORPUS_DIR)) /
      "poi/xlsx/style-alternate-content.xlsx";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "corpus file absent";
  auto read = xlsx::import_xlsx(testsupport::read_file(file));
  // The lines below dereference the result, so a failed import has to end the test here.
  ASSERT_TRUE(read.ok());
  const model::Workbook& wb = read->workbook;
  const model::Sheet& sheet = *wb.sheets[0];
  // Format 25 (A2, the title) and format 24 (B32) are wrapped, and so are
  // the fonts they use: font 13 of 18 points and font 12 of 14 points.
  const auto font_at = [&](uint32_t row, uint32_t col) {
    // Two lookups lead from a cell to its font: the cell gives a style index, and the index picks
    // a style from the workbook's table. Rows and columns count from 0, so A2 is (1, 0) and B32 is
    // (31, 1).
    return model::style_at(*wb.styles, model::cell_style_index(sheet, row, col)).font;
  };
  EXPECT_EQ(font_at(1, 0).size, 18.0f);
  EXPECT_EQ(font_at(31, 1).size, 14.0f);
  EXPECT_EQ(font_at(1, 0).name, font_at(31, 1).name);
}

}  // namespace styles_reader_test
