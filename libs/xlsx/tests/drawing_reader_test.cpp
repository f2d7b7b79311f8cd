// Reading drawing parts: anchors, pictures, shapes and ink strokes into the
// model, and the kept drawing left with only what the model cannot hold.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include <string>
#include <vector>

#include "freeform_fixture.h"
#include "model/sheet.h"
#include "model/sheet_geometry.h"
#include "model/theme.h"
#include "model/workbook.h"
#include "package/xml/xml_reader.h"
#include "passthrough_fixture.h"
#include "saved_package.h"
#include "shape_item_text.h"
#include "xlsx/drawing/drawing_reader.h"
#include "xlsx/drawing/drawingml_reader.h"
#include "xlsx/drawing/modelled_anchors.h"
#include "xlsx/drawing/shape_reader.h"
#include "xlsx/drawing_writer.h"
#include "xlsx/drawingml_writer.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/shape_writer.h"

namespace drawing_reader_test {

// A row or column of a custom size, in pixels; a hidden one keeps its size but must count as zero
// in the geometry.
model::LineInfo line(float size, bool hidden = false) {
  model::LineInfo info;
  info.size = size;
  info.hidden = hidden;
  return info;
}

using testing::HasSubstr;
using testing::Not;
using xlsx_test::rels_of;
using xlsx_test::TypedPackage;

// Starts with a space so that it can follow an element name directly. A fragment parsed on its own
// must declare each prefix it uses.
constexpr const char* kNs =
    " xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\""
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"";

package::XmlElement parsed(const std::string& text) {
  // EXPECT instead of ASSERT, because ASSERT cannot be used in a function that returns a value.
  // After a parse failure the test goes on with an empty element.
  auto root = package::parse_xml(text);
  EXPECT_TRUE(root.ok()) << text;
  return root.ok() ? std::move(root).value() : package::XmlElement{};
}

// A from or to marker. The numbers are passed as text so that a case can give unreadable ones such
// as "x". Offsets are in EMU, 9525 to the pixel, so "95250" is 10 pixels.
std::string marker(const char* name, const std::string& col, const std::string& col_off,
                   const std::string& row, const std::string& row_off) {
  return std::string("<xdr:") + name + "><xdr:col>" + col + "</xdr:col><xdr:colOff>" + col_off +
         "</xdr:colOff><xdr:row>" + row + "</xdr:row><xdr:rowOff>" + row_off + "</xdr:rowOff></xdr:" + name +
         ">";
}

// An `expected` of nullopt means that the anchor must be refused.
struct AnchorCase {
  const char* name;
  std::string xml;
  std::optional<model::Anchor> expected;
};

// Turns anchor XML into the model's form, a cell with a pixel offset and a pixel size, on a sheet
// whose custom and hidden lines make a mistake in the sums visible.
TEST(DrawingReader, AnchorsOfEveryForm) {
  model::Sheet sheet = model::sheet_new("S");
  // Column B is 100 pixels wide, column C hidden; row 2 is 40 pixels high.
  sheet.cols.mut().set(1, line(100));
  sheet.cols.mut().set(2, line(80, true));
  sheet.rows.mut().set(1, line(40));
  const float w = sheet.default_col_width;
  const float h = sheet.default_row_height;
  // In the first case the anchor starts 10 pixels into column B (100 wide) and ends at the start
  // of D. B gives 90 and the hidden C gives 0, so the width is 90; the height is row 2's 40 plus
  // 9525 EMU, 41. In the last case x is A's width + 100 + 5: it passes A and B, skips C and lands
  // 5 pixels into D, index 3. Column 20000 is clamped to 16383, the last one.
  const std::vector<AnchorCase> cases = {
      {"two cells over custom sizes",
       "<xdr:twoCellAnchor" + std::string(kNs) + ">" + marker("from", "1", "95250", "1", "0") +
           marker("to", "3", "0", "2", "9525") + "</xdr:twoCellAnchor>",
       model::Anchor{{1, 1}, 10, 0, 90, 41, model::AnchorMode::MoveAndSize}},
      {"no to: zero size at from",
       "<xdr:twoCellAnchor editAs=\"oneCell\"" + std::string(kNs) + ">" + marker("from", "4", "0", "5", "0") +
           "</xdr:twoCellAnchor>",
       model::Anchor{{5, 4}, 0, 0, 0, 0, model::AnchorMode::MoveOnly}},
      {"no from: ignored",
       "<xdr:twoCellAnchor" + std::string(kNs) + ">" + marker("to", "4", "0", "5", "0") +
           "</xdr:twoCellAnchor>",
       std::nullopt},
      {"markers clamped, negative offset read as 0",
       "<xdr:twoCellAnchor editAs=\"absolute\"" + std::string(kNs) + ">" +
           marker("from", "20000", "-9525", "-5", "x") + marker("to", "20000", "0", "-5", "0") +
           "</xdr:twoCellAnchor>",
       model::Anchor{{0, 16383}, 0, 0, 0, 0, model::AnchorMode::Absolute}},
      {"one cell with its extent",
       "<xdr:oneCellAnchor" + std::string(kNs) + ">" + marker("from", "0", "19050", "0", "0") +
           "<xdr:ext cx=\"952500\" cy=\"-5\"/></xdr:oneCellAnchor>",
       model::Anchor{{0, 0}, 2, 0, 100, 0, model::AnchorMode::MoveOnly}},
      {"absolute at the origin",
       "<xdr:absoluteAnchor" + std::string(kNs) +
           "><xdr:pos x=\"0\" y=\"0\"/><xdr:ext cx=\"95250\" cy=\"95250\"/></xdr:absoluteAnchor>",
       model::Anchor{{0, 0}, 0, 0, 10, 10, model::AnchorMode::Absolute}},
      {"absolute past the hidden column lands in the next visible one",
       "<xdr:absoluteAnchor" + std::string(kNs) + "><xdr:pos x=\"" +
           std::to_string(int((w + 100 + 5) * 9525)) + "\" y=\"" + std::to_string(int((h + 40 + 3) * 9525)) +
           "\"/><xdr:ext cx=\"9525\" cy=\"9525\"/></xdr:absoluteAnchor>",
       model::Anchor{{2, 3}, 5, 3, 1, 1, model::AnchorMode::Absolute}},
  };
  for (const AnchorCase& c : cases) {
    const package::XmlElement e = parsed(c.xml);
    auto got = xlsx::read_anchor(e, sheet);
    // Stops the test when one side has an anchor and the other has none; after it, an empty `got`
    // means that the refusal was expected.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.name;
    if (!got) continue;
    EXPECT_EQ(got->cell, c.expected->cell) << c.name;
    EXPECT_EQ(got->mode, c.expected->mode) << c.name;
    // Positions in the file are whole EMU, so a fractional pixel loses up to 1/9525 (about 0.0001)
    // of a pixel; the tolerance leaves room for that.
    EXPECT_NEAR(got->dx, c.expected->dx, 1e-3) << c.name;
    EXPECT_NEAR(got->dy, c.expected->dy, 1e-3) << c.name;
    EXPECT_NEAR(got->width, c.expected->width, 1e-3) << c.name;
    EXPECT_NEAR(got->height, c.expected->height, 1e-3) << c.name;
  }
}

// The way back: the anchor is written for a sheet, then read against the same sheet. Both
// directions must use the same line sizes, or the size would drift with each save.
TEST(DrawingReader, WrittenAnchorsReadBackTheSame) {
  model::Sheet sheet = model::sheet_new("S");
  // Column D is hidden, so an anchor that spans it must count it as zero wide in both directions.
  sheet.cols.mut().set(3, line(30, true));
  const float w = sheet.default_col_width;
  // `to_contains` is a piece the written XML must hold, which pins the form in the file and not
  // just the round trip.
  struct Case {
    model::Anchor anchor;
    const char* to_contains;
  };
  // The second case is 2 * w wide from column 0, so it ends exactly on a column edge. The edge is
  // written as the start of column 2 with offset 0, not as the far end of column 1.
  const std::vector<Case> cases = {
      {{{2, 1}, 4, 6, 150, 33, model::AnchorMode::MoveOnly}, "editAs=\"oneCell\""},
      {{{0, 0}, 0, 0, 2 * w, 20, model::AnchorMode::MoveAndSize},
       "<xdr:to><xdr:col>2</xdr:col><xdr:colOff>0</xdr:colOff>"},
      {{{7, 5}, 1.5f, 2.25f, 10, 10, model::AnchorMode::Absolute}, "editAs=\"absolute\""},
  };
  for (const Case& c : cases) {
    // write_anchor leaves its element open so that content can follow; the test closes it to get
    // XML that parses.
    const std::string text = xlsx::write_anchor(sheet, c.anchor) + "</xdr:twoCellAnchor>";
    EXPECT_THAT(text, HasSubstr(c.to_contains));
    // The namespaces are put in just before the first '>', that is, inside the anchor's start tag.
    auto back =
        xlsx::read_anchor(parsed(text.substr(0, text.find('>')) + kNs + text.substr(text.find('>'))), sheet);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(back->cell, c.anchor.cell) << text;
    EXPECT_EQ(back->mode, c.anchor.mode) << text;
    EXPECT_NEAR(back->dx, c.anchor.dx, 1e-3) << text;
    EXPECT_NEAR(back->dy, c.anchor.dy, 1e-3) << text;
    EXPECT_NEAR(back->width, c.anchor.width, 1e-3) << text;
    EXPECT_NEAR(back->height, c.anchor.height, 1e-3) << text;
  }
}

// read_drawingml_color gets the element that holds the colour and looks among its children, hence
// the <f> wrapper in each case.
TEST(DrawingReader, DrawingMlColours) {
  struct Case {
    const char* xml;
    std::optional<model::Color> expected;
  };
  // Theme indexes here put light before dark: lt1 and bg1 are 0, dk1 and tx1 are 1, tx2 is 3,
  // accent1 to accent6 are 4 to 9, folHlink is 11. Tints are in thousandths: lumMod 75% is -250,
  // and lumMod 60% with lumOff 40% is +400. 50% with 10% does not add up to 100%, so it is no tint
  // and reads as 0. A colour without its value is passed over for the next child, but an
  // unreadable "zz" ends the search with no colour.
  const std::vector<Case> cases = {
      {"<f><srgbClr val=\"1F4E79\"/></f>", model::Color::from_rgb(0x1F4E79)},
      {"<f><srgbClr val=\"zz\"/><schemeClr val=\"accent1\"/></f>", std::nullopt},
      {"<f><srgbClr/><sysClr val=\"windowText\" lastClr=\"000000\"/></f>", model::Color::from_rgb(0)},
      {"<f><sysClr val=\"window\"/><schemeClr val=\"tx2\"/></f>", model::Color::from_theme(3, 0)},
      {"<f><schemeClr val=\"bg1\"/></f>", model::Color::from_theme(0, 0)},
      {"<f><schemeClr val=\"lt1\"/></f>", model::Color::from_theme(0, 0)},
      {"<f><schemeClr val=\"dk1\"/></f>", model::Color::from_theme(1, 0)},
      {"<f><schemeClr val=\"folHlink\"/></f>", model::Color::from_theme(11, 0)},
      // A luminance change that is a tint keeps the colour a theme colour.
      {"<f><schemeClr val=\"accent6\"><lumMod val=\"75000\"/></schemeClr></f>",
       model::Color::from_theme(9, -250)},
      {"<f><schemeClr val=\"accent1\"><lumMod val=\"60000\"/><lumOff val=\"40000\"/></schemeClr></f>",
       model::Color::from_theme(4, 400)},
      {"<f><schemeClr val=\"tx1\"><lumMod val=\"50000\"/><lumOff val=\"10000\"/></schemeClr></f>",
       model::Color::from_theme(1, 0)},
      {"<f><schemeClr val=\"tx1\"><lumMod val=\"x\"/></schemeClr></f>", model::Color::from_theme(1, 0)},
      {"<f><schemeClr val=\"phClr\"/></f>", std::nullopt},
      {"<f><prstClr val=\"red\"/></f>", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(xlsx::read_drawingml_color(parsed(c.xml)), c.expected) << c.xml;
}

// Every colour the palettes give reads back as written: theme colours with
// each row's tint stay theme colours with that tint.
TEST(DrawingReader, WrittenColoursReadBackTheSame) {
  // Gives 73 colours: one RGB, and 12 theme slots with 6 tints each.
  const model::Theme theme = model::theme_default();
  std::vector<model::Color> colours = {model::Color::from_rgb(0x1F4E79)};
  for (uint8_t slot = 0; slot < 12; ++slot)
    for (int16_t tint : {0, 800, 600, 400, -250, -500})
      colours.push_back(model::Color::from_theme(slot, tint));
  for (const model::Color& c : colours) {
    // The comparison is on model::Color, so a theme colour that came back as its RGB equivalent
    // would fail even though it looks the same.
    const std::string xml = "<f>" + xlsx::drawingml_color_element(c, theme.colors) + "</f>";
    EXPECT_EQ(xlsx::read_drawingml_color(parsed(xml)), c) << xml;
  }
}

// A shape element that parses on its own: the namespaces go into the start tag, followed by
// `attrs`, which therefore has to begin with a space.
std::string sp(const std::string& inner, const std::string& attrs = "") {
  return std::string("<xdr:sp") + kNs + attrs + ">" + inner + "</xdr:sp>";
}

// First the kind alone, over many small shapes, then one shape that carries nearly every format
// the reader takes.
TEST(DrawingReader, ShapesByPresetTextAndFormat) {
  const model::Anchor anchor{{1, 1}, 0, 0, 100, 50, model::AnchorMode::MoveAndSize};
  struct Case {
    const char* name;
    std::string xml;
    model::ShapeKind kind;
  };
  // The preset does not decide alone. A connector is an arrow or a line by its line ends, and an
  // end of type "none" does not count as one; txBox="1" wins over the ellipse preset; custom
  // geometry has no preset and reads as a rectangle.
  const std::vector<Case> cases = {
      {"connector with a triangle tail is an arrow",
       "<xdr:cxnSp" + std::string(kNs) +
           "><xdr:spPr><a:prstGeom prst=\"straightConnector1\"/><a:ln><a:tailEnd type=\"triangle\"/></a:ln>"
           "</xdr:spPr></xdr:cxnSp>",
       model::ShapeKind::Arrow},
      {"connector with a none head is a line",
       "<xdr:cxnSp" + std::string(kNs) +
           "><xdr:spPr><a:prstGeom prst=\"straightConnector1\"/><a:ln><a:headEnd type=\"none\"/></a:ln>"
           "</xdr:spPr></xdr:cxnSp>",
       model::ShapeKind::Line},
      {"text box whatever its preset",
       sp("<xdr:nvSpPr><xdr:cNvSpPr txBox=\"1\"/></xdr:nvSpPr><xdr:spPr><a:prstGeom "
          "prst=\"ellipse\"/></xdr:spPr>"),
       model::ShapeKind::TextBox},
      {"right arrow", sp("<xdr:spPr><a:prstGeom prst=\"rightArrow\"/></xdr:spPr>"), model::ShapeKind::Arrow},
      {"rounded", sp("<xdr:spPr><a:prstGeom prst=\"roundRect\"/></xdr:spPr>"),
       model::ShapeKind::RoundedRectangle},
      {"ellipse", sp("<xdr:spPr><a:prstGeom prst=\"ellipse\"/></xdr:spPr>"), model::ShapeKind::Ellipse},
      {"triangle", sp("<xdr:spPr><a:prstGeom prst=\"triangle\"/></xdr:spPr>"), model::ShapeKind::Triangle},
      {"custom geometry", sp("<xdr:spPr><a:custGeom/></xdr:spPr>"), model::ShapeKind::Rectangle},
  };
  for (const Case& c : cases) {
    auto shape = xlsx::read_shape(parsed(c.xml), anchor);
    ASSERT_TRUE(shape) << c.name;
    EXPECT_EQ(shape->kind, c.kind) << c.name;
  }
  // Without shape properties (spPr) there is nothing to draw, and the reader gives no shape.
  EXPECT_FALSE(xlsx::read_shape(parsed(sp("<xdr:nvSpPr/>")), anchor));

  // The first run, "A", has no properties, so the character format expected below has to come from
  // the second run.
  auto shape = xlsx::read_shape(
      parsed(sp("<xdr:spPr><a:xfrm rot=\"-5400000\" flipH=\"1\"/><a:solidFill><a:srgbClr val=\"FF0000\"/>"
                "</a:solidFill><a:ln><a:noFill/></a:ln></xdr:spPr><xdr:txBody><a:bodyPr anchor=\"ctr\"/>"
                "<a:p><a:pPr algn=\"r\"/><a:r><a:t>A</a:t></a:r><a:r><a:rPr sz=\"1400\" b=\"1\" i=\"0\">"
                "<a:ln w=\"25400\"><a:solidFill><a:schemeClr val=\"accent2\"/></a:solidFill></a:ln>"
                "<a:solidFill><a:srgbClr val=\"00FF00\"/></a:solidFill><a:latin typeface=\"+mn-lt\"/></a:rPr>"
                "<a:t>b</a:t></a:r></a:p><a:p/><a:p><a:r><a:t>c</a:t></a:r></a:p></xdr:txBody>")),
      anchor);
  ASSERT_TRUE(shape);
  // Runs of a paragraph are joined, and paragraphs are separated by a line break: "A" + "b", an
  // empty paragraph, then "c".
  EXPECT_EQ(shape->text, "Ab\n\nc");
  EXPECT_EQ(shape->fill, model::Color::from_rgb(0xFF0000));
  EXPECT_TRUE(shape->format.no_line);
  // Angles are stored in 60,000ths of a degree: -5400000 is -90, which the reader brings into the
  // range from 0 as 270.
  EXPECT_FLOAT_EQ(shape->format.rotation, 270.0f);
  EXPECT_TRUE(shape->format.flip_h);
  EXPECT_FALSE(shape->format.flip_v);
  EXPECT_EQ(shape->format.align, model::TextAlign::Right);
  EXPECT_EQ(shape->format.anchor, model::TextAnchor::Middle);
  // Font sizes are stored in hundredths of a point, so 1400 is 14.
  EXPECT_FLOAT_EQ(shape->format.font_size, 14.0f);
  EXPECT_TRUE(shape->format.bold);
  EXPECT_FALSE(shape->format.italic);
  EXPECT_EQ(shape->format.font, std::nullopt);  // a theme font
  EXPECT_EQ(shape->format.text_color, model::Color::from_rgb(0x00FF00));
  ASSERT_TRUE(shape->format.text_outline);
  EXPECT_EQ(shape->format.text_outline->color, model::Color::from_theme(5, 0));
  // The outline is in points, 12,700 EMU each: 25400 gives 2.
  EXPECT_FLOAT_EQ(shape->format.text_outline->width, 2.0f);
}

// Sets values that are easily lost on the way out: a text that ends in a line break, a font name
// with quotes that need escaping in an attribute, and a negative rotation.
TEST(DrawingReader, WrittenShapesReadBack) {
  const xlsx::ThemeColors theme = model::theme_default().colors;
  model::Shape shape;
  shape.kind = model::ShapeKind::TextBox;
  shape.anchor = {{0, 0}, 0, 0, 120, 60, model::AnchorMode::MoveAndSize};
  shape.fill = model::Color::from_rgb(0x123456);
  shape.line = model::Color::from_rgb(0xABCDEF);
  shape.text = "x\n";
  shape.format.font = "Say \"hi\"";
  shape.format.italic = true;
  shape.format.rotation = -90;
  const std::string text = xlsx_test::shape_item_text(shape, 2, 1, theme);
  // The written shape uses prefixes that are declared further up in a real drawing. Its own start
  // and end tags are cut off, and `sp` wraps the inside again with the namespaces declared.
  auto back = xlsx::read_shape(
      parsed(sp(text.substr(text.find('>') + 1, text.rfind("</xdr:sp>") - text.find('>') - 1),
                " macro=\"\" textlink=\"\"")),
      shape.anchor);
  ASSERT_TRUE(back) << text;
  EXPECT_EQ(back->kind, shape.kind);
  EXPECT_EQ(back->fill, shape.fill);
  EXPECT_EQ(back->line, shape.line);
  EXPECT_EQ(back->text, "x\n");
  EXPECT_EQ(back->format.font, shape.format.font);
  EXPECT_TRUE(back->format.italic);
  // Written as -90, read as 270: the same turn, but not the same number, so it is not compared
  // with shape.format.rotation.
  EXPECT_FLOAT_EQ(back->format.rotation, 270.0f);
  // The shape never set a text anchor, so this checks the one it gets by default.
  EXPECT_EQ(back->format.anchor, model::TextAnchor::Top);
}

// A test stroke. The pen width travels in the red byte of the fill colour, so pen 9 gives
// 0x090000, and a width must fit in 8 bits.
model::Shape ink(uint32_t pen, size_t points) {
  model::Shape s;
  s.kind = model::ShapeKind::Ink;
  s.anchor = {{3, 2}, 1, 2, 200, 100, model::AnchorMode::MoveAndSize};
  s.line = model::Color::from_rgb(0x3366CC);
  s.fill = model::Color::from_rgb(pen << 16);
  std::vector<model::ShapePoint> pts;
  // x runs through 0 to 199 and y through 0 to 99, inside the 200 by 100 anchor: point 1 is (1,
  // 7), point 15 is (15, 5), since 105 wraps at 100.
  for (size_t i = 0; i < points; ++i)  // Whole pixels: the part stores whole EMU, so these read back exactly.
    pts.push_back({float(i % 200), float((i * 7) % 100)});
  s.text = xlsx::ink_points_text(pts);
  return s;
}

// The xdr:sp of a written shape, parsed with the namespaces it needs.
package::XmlElement written_sp(const model::Shape& shape) {
  // The namespaces are inserted right after "<xdr:sp", so the written text has to begin with that
  // element.
  std::string text = xlsx_test::shape_item_text(shape, 7, 1, model::theme_default().colors);
  text.insert(std::string("<xdr:sp").size(), kNs);
  return parsed(text);
}

// A stroke is an ordinary custom-path shape in the file and is recognised as ink by its details.
// The first half shows that strokes up to the limits come back as ink; the rest changes one detail
// at a time and expects a plain shape.
TEST(DrawingReader, InkStrokesAtTheirLimitsBothWays) {
  struct Case {
    const char* name;
    model::Shape shape;
    bool stroke;
  };
  const std::vector<Case> cases = {
      {"width 9 carries alpha", ink(9, 50), true},
      {"width 8 has none", ink(8, 50), true},
      {"width 40", ink(40, 2), true},
      {"20,000 points", ink(2, 20'000), true},
  };
  for (const Case& c : cases) {
    // Points are compared through their text form, so an offset or a scale applied in just one
    // direction would show.
    auto back = xlsx::read_shape(written_sp(c.shape), c.shape.anchor);
    ASSERT_TRUE(back) << c.name;
    EXPECT_EQ(back->kind, model::ShapeKind::Ink) << c.name;
    EXPECT_EQ(back->fill, c.shape.fill) << c.name;
    EXPECT_EQ(back->line, c.shape.line) << c.name;
    EXPECT_EQ(back->text, c.shape.text) << c.name;
  }
  // A path of 20,001 points is no stroke; nor is a stroke whose alpha does not fit its width.
  std::string text = xlsx_test::shape_item_text(ink(2, 20'000), 7, 1, model::theme_default().colors);
  // Adds one line segment to a path already at the limit, 20,000 + 1 points, and leaves the rest
  // of the stroke as written.
  text.insert(text.find("</a:path>"), "<a:lnTo><a:pt x=\"1\" y=\"1\"/></a:lnTo>");
  text.insert(std::string("<xdr:sp").size(), kNs);
  // A path that is no stroke is not refused: it still reads as a shape, of the kind that custom
  // geometry gets.
  EXPECT_EQ(xlsx::read_shape(parsed(text), ink(2, 1).anchor)->kind, model::ShapeKind::Rectangle);
  text = xlsx_test::shape_item_text(ink(9, 5), 7, 1, model::theme_default().colors);
  // A pen of width 9 is written with an alpha of 45000 (45%); at 50% the width and the alpha no
  // longer belong together.
  text.replace(text.find("45000"), 5, "50000");
  text.insert(std::string("<xdr:sp").size(), kNs);
  EXPECT_EQ(xlsx::read_shape(parsed(text), ink(9, 5).anchor)->kind, model::ShapeKind::Rectangle);
  // The anchor box must match the path's extent.
  model::Anchor other = ink(2, 5).anchor;
  // The box becomes 205 wide while the path still spans 200, so the path no longer fills its
  // anchor.
  other.width += 5;
  EXPECT_EQ(xlsx::read_shape(written_sp(ink(2, 5)), other)->kind, model::ShapeKind::Rectangle);
}

// The type follows the extension in any letter case. A missing or unknown extension gives the
// generic type instead of a failure.
TEST(DrawingReader, PictureTypesByName) {
  EXPECT_EQ(xlsx::picture_mime("xl/media/image1.JPG"), "image/jpeg");
  EXPECT_EQ(xlsx::picture_mime("xl/media/image1.tif"), "image/tiff");
  EXPECT_EQ(xlsx::picture_mime("xl/media/image1.emf"), "image/x-emf");
  EXPECT_EQ(xlsx::picture_mime("xl/media/image"), "application/octet-stream");
  EXPECT_EQ(xlsx::picture_mime("xl/media/image1.xyz"), "application/octet-stream");
}

// remove_drawing_anchors works on the text of the drawing, so whatever is not removed has to stay
// byte for byte; the result is compared as a whole string.
TEST(ModelledAnchors, OnlyTheNamedAnchorsLeave) {
  const std::string a = "<xdr:twoCellAnchor><xdr:pic/></xdr:twoCellAnchor>";
  const std::string b = "<xdr:oneCellAnchor><xdr:grpSp/></xdr:oneCellAnchor>";
  const std::string c = "<xdr:absoluteAnchor/>";
  const std::string other = "<mc:AlternateContent><xdr:twoCellAnchor/></mc:AlternateContent>";
  const std::string text = "<xdr:wsDr" + std::string(kNs) + ">" + a + other + b + c + "</xdr:wsDr>";
  uint32_t left = 0;
  // Indexes count the anchors directly under the root: a is 0, b is 1, c is 2. The
  // AlternateContent between a and b takes no index, nor does the anchor inside it; if it did,
  // index 2 would remove b instead of c.
  const std::vector<uint32_t> drop = {0, 2};
  EXPECT_EQ(xlsx::remove_drawing_anchors(text, drop, &left),
            "<xdr:wsDr" + std::string(kNs) + ">" + other + b + "</xdr:wsDr>");
  // Just b is left as an anchor; the AlternateContent stays in the text but is not counted.
  EXPECT_EQ(left, 1u);
  // The anchor is never closed, so the XML is malformed and the function returns nothing rather
  // than a half-edited drawing.
  EXPECT_EQ(xlsx::remove_drawing_anchors("<xdr:wsDr><xdr:twoCellAnchor></xdr:wsDr>", drop), std::nullopt);
}

// ---- Whole files ----

const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(300, '\x05');
// The leading bytes of a JPEG and filler. The content and length differ from kPng, so swapped
// pictures cannot pass for each other.
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(200, '\x01');

// An anchor whose corners lie exactly on cell corners. It declares no namespaces and relies on the
// wsDr element that drawing_package puts around it.
std::string two_cell(int col, int row, int col2, int row2, const std::string& body) {
  return "<xdr:twoCellAnchor>" + marker("from", std::to_string(col), "0", std::to_string(row), "0") +
         marker("to", std::to_string(col2), "0", std::to_string(row2), "0") + body +
         "<xdr:clientData/></xdr:twoCellAnchor>";
}

// `descr` goes into the attribute as it is, so the caller must escape it: "a &amp; b" for the text
// "a & b".
std::string pic(const std::string& rid, const std::string& descr) {
  return "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"2\" name=\"P\" descr=\"" + descr +
         "\"/><xdr:cNvPicPr/></xdr:nvPicPr><xdr:blipFill><a:blip r:embed=\"" + rid +
         "\"/></xdr:blipFill><xdr:spPr/></xdr:pic>";
}

// Refers to rId3, which the relationships in drawing_package point at the chart part.
const std::string kChartFrame =
    "<xdr:graphicFrame><a:graphic><a:graphicData "
    "uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\">"
    "<c:chart xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" r:id=\"rId3\"/>"
    "</a:graphicData></a:graphic></xdr:graphicFrame>";

// A workbook of two sheets with one drawing each. The anchors are the caller's; everything they
// may refer to is fixed here.
TypedPackage drawing_package(const std::string& anchors, const std::string& sheet2_anchors = "") {
  TypedPackage pkg;
  pkg.sheets(
      "<sheet name=\"One\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Two\" sheetId=\"2\" r:id=\"rId2\"/>",
      {{"rId1", "worksheet", "worksheets/sheet1.xml"}, {"rId2", "worksheet", "worksheets/sheet2.xml"}});
  // One text serves both sheets: rId1 is looked up in each sheet's own relationships, so it leads
  // to drawing1 for the first and drawing2 for the second.
  const std::string sheet =
      std::string("<worksheet xmlns=\"") + xlsx_test::kMainNs +
      "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
      "<sheetData/><drawing r:id=\"rId1\"/></worksheet>";
  pkg.set("xl/worksheets/sheet1.xml", sheet, xlsx_test::kWorksheetType);
  pkg.set("xl/worksheets/sheet2.xml", sheet, xlsx_test::kWorksheetType);
  pkg.set("xl/worksheets/_rels/sheet1.xml.rels", rels_of({{"rId1", "drawing", "../drawings/drawing1.xml"}}));
  pkg.set("xl/worksheets/_rels/sheet2.xml.rels", rels_of({{"rId1", "drawing", "../drawings/drawing2.xml"}}));
  pkg.set("xl/drawings/drawing1.xml", "<xdr:wsDr" + std::string(kNs) + ">" + anchors + "</xdr:wsDr>",
          xlsx_test::kDrawingType);
  pkg.set("xl/drawings/drawing2.xml", "<xdr:wsDr" + std::string(kNs) + ">" + sheet2_anchors + "</xdr:wsDr>",
          xlsx_test::kDrawingType);
  // Both drawings get the same four relationships. The part behind rId4 is left out of the package
  // on purpose, and rId9, used by a test below, is not defined at all.
  const auto rels = rels_of({{"rId1", "image", "../media/image1.png"},
                             {"rId2", "image", "../media/photo.JPG"},
                             {"rId3", "chart", "../charts/chart1.xml"},
                             {"rId4", "image", "../media/gone.png"}});
  pkg.set("xl/drawings/_rels/drawing1.xml.rels", rels);
  pkg.set("xl/drawings/_rels/drawing2.xml.rels", rels);
  pkg.set("xl/media/image1.png", kPng, "image/png");
  pkg.set("xl/media/photo.JPG", kJpeg, "image/jpeg");
  pkg.set("xl/charts/chart1.xml",
          "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"/>",
          xlsx_test::kChartType);
  return pkg;
}

package::ImportResult open(const std::string& zip) {
  // A failed import is recorded and an empty result returned, so a caller has to assert the sheet
  // count before it indexes a sheet.
  auto r = xlsx::import_xlsx(zip);
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().text);
  return r.ok() ? std::move(r).value() : package::ImportResult{};
}

// Sheet one mixes a picture and a shape with a chart and a group; sheet two has just a picture and
// a shape. The test follows both through reading, saving and reading again.
TEST(DrawingImport, PicturesAndShapesComeIntoTheSheetWithWorkbookWideIds) {
  const std::string shape = sp("<xdr:spPr><a:prstGeom prst=\"ellipse\"/></xdr:spPr>");
  TypedPackage pkg =
      drawing_package(two_cell(1, 1, 3, 5, pic("rId1", "a &amp; b")) + two_cell(0, 8, 2, 9, shape) +
                          two_cell(4, 1, 9, 12, kChartFrame) +
                          two_cell(5, 5, 6, 6, "<xdr:grpSp>" + pic("rId1", "") + "</xdr:grpSp>"),
                      two_cell(2, 2, 4, 4, pic("rId2", "")) + two_cell(0, 0, 1, 1, shape));
  package::ImportResult r = open(pkg.zip());
  ASSERT_EQ(r.workbook.sheets.size(), 2u);
  const model::Sheet& one = *r.workbook.sheets[0];
  const model::Sheet& two = *r.workbook.sheets[1];
  // The drawing has two pictures, but the one inside the group does not come into the model; it
  // stays with its group.
  ASSERT_EQ(one.images.size(), 1u);
  EXPECT_EQ(std::string(one.images[0].data.begin(), one.images[0].data.end()), kPng);
  EXPECT_EQ(one.images[0].mime, "image/png");
  // The entity in the attribute is decoded on reading, and the text must be escaped again on
  // saving, as the second read below checks.
  EXPECT_EQ(one.images[0].alt, "a & b");
  EXPECT_EQ(one.images[0].anchor.cell, (core::CellRef{1, 1}));
  ASSERT_EQ(one.shapes.size(), 1u);
  EXPECT_EQ(one.shapes[0].kind, model::ShapeKind::Ellipse);
  ASSERT_EQ(two.images.size(), 1u);
  EXPECT_EQ(two.images[0].mime, "image/jpeg");
  ASSERT_EQ(two.shapes.size(), 1u);
  // Ids in reading order across the workbook.
  EXPECT_EQ(one.images[0].id, 1u);
  // Pictures and shapes draw from one counter that runs on into the next sheet; the chart and the
  // group between them take no number.
  EXPECT_EQ(one.shapes[0].id, 2u);
  EXPECT_EQ(two.images[0].id, 3u);
  EXPECT_EQ(two.shapes[0].id, 4u);

  // Sheet two's drawing is wholly in the model: it is written from it. Sheet
  // one keeps its chart and group beside the model's picture and shape.
  const xlsx_test::SavedParts saved = xlsx_test::save(r.workbook);
  // Looks for the kept drawing by its group and does not assume which number the writer gave the
  // part.
  std::string kept;
  for (const std::string& name : saved.names) {
    if (!name.starts_with("xl/drawings/drawing") || !name.ends_with(".xml")) continue;
    const std::string text = saved.text(name);
    if (text.find("grpSp") != std::string::npos) kept = text;
  }
  ASSERT_FALSE(kept.empty());
  EXPECT_THAT(kept, HasSubstr("c:chart"));
  // Fewer would mean that something was lost; more would mean that the picture or the shape was
  // written while its old anchor stayed too.
  EXPECT_EQ(parsed(kept).children.size(), 4u);  // chart, group, picture, shape
  EXPECT_THAT(saved.text("xl/charts/chart1.xml"), HasSubstr("chartSpace"));

  package::ImportResult again = open(saved.bytes);
  ASSERT_EQ(again.workbook.sheets.size(), 2u);
  EXPECT_EQ(again.workbook.sheets[0]->images.size(), 1u);
  // Compares the bytes, so a picture that was encoded again would not pass.
  EXPECT_EQ(again.workbook.sheets[0]->images[0].data, one.images[0].data);
  EXPECT_EQ(again.workbook.sheets[0]->images[0].alt, "a & b");
  EXPECT_EQ(again.workbook.sheets[0]->shapes.size(), 1u);
  EXPECT_EQ(again.workbook.sheets[1]->images[0].data, two.images[0].data);
  EXPECT_EQ(again.workbook.sheets[1]->images[0].mime, "image/jpeg");
  // A second round gives the same file.
  EXPECT_EQ(xlsx_test::save(again.workbook).bytes,
            xlsx_test::save(open(xlsx_test::save(again.workbook).bytes).workbook).bytes);
}

// A picture part whose name says another kind than its bytes (a PNG stored
// as photo.JPG, a JPEG as image1.png) is read and saved as what the bytes
// are: its media type, its part's extension and its declared content type.
TEST(DrawingImport, APictureIsTheKindItsBytesSayWhateverItsPartName) {
  // Each picture stands on its own sheet, so the test can tell which part it came from.
  TypedPackage pkg =
      drawing_package(two_cell(1, 1, 2, 2, pic("rId1", "")), two_cell(0, 0, 1, 1, pic("rId2", "")));
  // The bytes are swapped while names and declared content types stay, so both of the package's
  // own statements contradict the data.
  pkg.set("xl/media/image1.png", kJpeg, "image/png");
  pkg.set("xl/media/photo.JPG", kPng, "image/jpeg");
  package::ImportResult r = open(pkg.zip());
  ASSERT_EQ(r.workbook.sheets[0]->images.size(), 1u);
  ASSERT_EQ(r.workbook.sheets[1]->images.size(), 1u);
  EXPECT_EQ(r.workbook.sheets[0]->images[0].mime, "image/jpeg");
  EXPECT_EQ(r.workbook.sheets[1]->images[0].mime, "image/png");

  const xlsx_test::SavedParts saved = xlsx_test::save(r.workbook);
  // emplace keeps the first part for an extension, so two parts written with the same one leave a
  // single entry and the size check below fails.
  std::map<std::string, std::string> media;  // extension -> bytes
  for (size_t i = 0; i < saved.names.size(); ++i) {
    const std::string& name = saved.names[i];
    if (!name.starts_with("xl/media/")) continue;
    media.emplace(name.substr(name.rfind('.') + 1), saved.texts[i]);
  }
  EXPECT_EQ(media.size(), 2u);
  EXPECT_EQ(media["png"], kPng);
  // The extension is the writer's "jpeg", not the "JPG" of the part that was read.
  EXPECT_EQ(media["jpeg"], kJpeg);
  const std::string types = saved.text("[Content_Types].xml");
  // A part with the right extension is not enough: a reader finds its type through this entry.
  EXPECT_THAT(types, HasSubstr("<Default Extension=\"png\" ContentType=\"image/png\"/>"));
  EXPECT_THAT(types, HasSubstr("<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>"));
}

// Three ways a picture can have no data: a relationship to a part that is not there, an id with no
// relationship, and a link in place of an embedded picture.
TEST(DrawingImport, PicturesThatCannotBeReadAreNamedAndKept) {
  TypedPackage pkg =
      drawing_package(two_cell(1, 1, 2, 2, pic("rId4", "")) + two_cell(1, 1, 2, 2, pic("rId9", "")) +
                      two_cell(1, 1, 2, 2,
                               "<xdr:pic><xdr:blipFill><a:blip r:link=\"rId1\"/>"
                               "</xdr:blipFill></xdr:pic>"));
  package::ImportResult r = open(pkg.zip());
  EXPECT_TRUE(r.workbook.sheets[0]->images.empty());
  // The notice names the resolved part path, not the relative target "../media/gone.png".
  EXPECT_THAT(r.notices, testing::Contains("missing picture xl/media/gone.png"));
  EXPECT_THAT(r.notices, testing::Contains("a linked (not embedded) picture was skipped"));
  // The anchors stay in the kept drawing.
  const xlsx_test::SavedParts saved = xlsx_test::save(r.workbook);
  // All three anchors are still there, so a save does not lose what the model could not read.
  EXPECT_EQ(parsed(saved.text("xl/drawings/drawing1.xml")).children.size(), 3u);
}

// The archive data of a part, damaged in its middle.
std::string damage_entry(std::string zip, const std::string& name) {
  // Takes the first place where the name occurs to be its local header; the central directory,
  // which repeats it, stands at the end of a zip.
  const size_t at = zip.find(name);
  if (at == std::string::npos || at < 30) return zip;
  // The fixed part of a local header is 30 bytes and the name follows directly after it.
  const size_t header = at - 30;
  // Little-endian fields of the header: the compressed size at offset 18 and the length of the
  // extra field at 28. Only the low two bytes of the size are read, enough for entries under
  // 65,536 bytes.
  const size_t compressed = uint8_t(zip[header + 18]) | uint8_t(zip[header + 19]) << 8;
  const size_t extra = uint8_t(zip[header + 28]) | uint8_t(zip[header + 29]) << 8;
  const size_t data = at + name.size() + extra;
  // The archive is returned unchanged when the header gives no size or one that runs past the end.
  if (compressed == 0 || data + compressed > zip.size()) return zip;
  // XOR with a nonzero value always changes the byte, and the length stays the same, so the
  // offsets in the directory still hold and just this entry is damaged.
  zip[data + compressed / 2] ^= 0x5A;
  return zip;
}

TEST(DrawingImport, APictureTheArchiveCannotReadIsSkippedWithANotice) {
  TypedPackage pkg =
      drawing_package(two_cell(1, 1, 2, 2, pic("rId1", "")), two_cell(0, 0, 1, 1, pic("rId2", "")));
  auto r = xlsx::import_xlsx(damage_entry(pkg.zip(), "xl/media/image1.png"));
  // One unreadable picture must not make the whole workbook fail to open.
  ASSERT_TRUE(r.ok()) << r.error().text;
  EXPECT_TRUE(r->workbook.sheets[0]->images.empty());
  // The picture on the other sheet comes from an intact entry and is still read.
  EXPECT_EQ(r->workbook.sheets[1]->images.size(), 1u);
  EXPECT_THAT(r->notices, testing::Contains(HasSubstr("skipped xl/media/image1.png")));
}

TEST(DrawingImport, AlternateContentChoiceAndFallback) {
  // The choice holds a contentPart, which gives the model nothing, so the picture is taken from
  // the fallback.
  const std::string fallback_pic =
      "<mc:AlternateContent><mc:Choice Requires=\"a14\"><xdr:contentPart r:id=\"rId1\"/></mc:Choice>"
      "<mc:Fallback>" +
      pic("rId1", "fallback") + "</mc:Fallback></mc:AlternateContent>";
  // Here the choice is a chart frame, and the picture in the fallback merely stands in for it;
  // reading it would put a second image on the sheet.
  const std::string chartex_choice =
      "<mc:AlternateContent><mc:Choice Requires=\"cx1\"><xdr:graphicFrame><a:graphic><a:graphicData "
      "uri=\"http://schemas.microsoft.com/office/drawing/2014/chartex\"/></a:graphic></xdr:graphicFrame>"
      "</mc:Choice><mc:Fallback>" +
      pic("rId1", "not me") + "</mc:Fallback></mc:AlternateContent>";
  package::ImportResult r =
      open(drawing_package(two_cell(0, 0, 1, 1, fallback_pic) + two_cell(0, 0, 1, 1, chartex_choice)).zip());
  const model::Sheet& sheet = *r.workbook.sheets[0];
  // Both fallbacks use the same rId1, so the alt text is what tells which one was read.
  ASSERT_EQ(sheet.images.size(), 1u);
  EXPECT_EQ(sheet.images[0].alt, "fallback");
  // Both anchors hold content the model cannot show whole, so the drawing keeps them.
  const xlsx_test::SavedParts saved = xlsx_test::save(r.workbook);
  EXPECT_THAT(saved.text("xl/drawings/drawing1.xml"), HasSubstr("contentPart"));
}

// The saved drawing part of the only sheet; empty when there is none.
std::string saved_drawing(const xlsx_test::SavedParts& saved) {
  // `find` gives a null pointer for a part that was not written; the empty text then fails the
  // caller's check instead of crashing the test.
  const std::string* text = saved.find("xl/drawings/drawing1.xml");
  return text ? *text : std::string();
}

// A shape with a path of its own comes into the model along with the path's XML, while its anchor
// is also kept. As long as the shape is unchanged, the save writes the anchor as it was read.
TEST(DrawingImport, ShapesDrawnAsFreePathsComeBackAsRead) {
  using xlsx_test::freeform_sp;
  using xlsx_test::kFreeformPath;
  const std::string path_in = xlsx_test::kFreeformPath;
  // `shapes` is 1 when the object comes into the model and 0 when it stays in the kept drawing
  // alone; either way its XML must survive the save.
  struct Case {
    const char* name;
    std::string object;
    size_t shapes;  // in the model
    model::ShapeKind kind = model::ShapeKind::Rectangle;
  };
  // The objects carry things the model's shape has no room for: a text box with one bold and one
  // italic run, or a theme style. The one named "Icon 1" shows that a name and a description do
  // not change the kind.
  const std::vector<Case> cases = {
      {"filled shape with a theme style", freeform_sp(), 1},
      {"connector",
       "<xdr:cxnSp macro=\"\"><xdr:nvCxnSpPr><xdr:cNvPr id=\"3\" name=\"Freeform 2\"/>"
       "<xdr:cNvCxnSpPr/></xdr:nvCxnSpPr><xdr:spPr>" +
           path_in +
           "<a:ln w=\"19050\"><a:solidFill>"
           "<a:srgbClr val=\"C00000\"/></a:solidFill><a:tailEnd "
           "type=\"triangle\"/></a:ln></xdr:spPr></xdr:cxnSp>",
       1},
      {"text box",
       "<xdr:sp macro=\"\" textlink=\"\"><xdr:nvSpPr><xdr:cNvPr id=\"4\" name=\"T\"/>"
       "<xdr:cNvSpPr txBox=\"1\"/></xdr:nvSpPr><xdr:spPr>" +
           path_in +
           "</xdr:spPr><xdr:txBody><a:bodyPr/>"
           "<a:p><a:r><a:rPr b=\"1\"/><a:t>Bold</a:t></a:r><a:r><a:rPr i=\"1\"/><a:t> and "
           "not</a:t></a:r></a:p>"
           "</xdr:txBody></xdr:sp>",
       1, model::ShapeKind::TextBox},
      {"named like an icon",
       "<xdr:sp macro=\"\" textlink=\"\"><xdr:nvSpPr><xdr:cNvPr id=\"5\" "
       "name=\"Icon 1\" descr=\"star\"/><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr>" +
           path_in + "</xdr:spPr></xdr:sp>",
       1},
      {"in a group",
       "<xdr:grpSp><xdr:nvGrpSpPr><xdr:cNvPr id=\"6\" name=\"G\"/><xdr:cNvGrpSpPr/>"
       "</xdr:nvGrpSpPr><xdr:grpSpPr/>" +
           freeform_sp() + "</xdr:grpSp>",
       0},
      // Not a path this program could write back: the anchor stays as read.
      {"path with an element it cannot hold",
       freeform_sp("<a:custGeom><a:pathLst><a:path w=\"10\" h=\"10\"><a:moveTo><a:pt x=\"0\" y=\"0\"/>"
                   "</a:moveTo><a:extLst/></a:path></a:pathLst></a:custGeom>"),
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    package::ImportResult r = open(xlsx_test::freeform_package(c.object).zip());
    ASSERT_EQ(r.workbook.sheets.size(), 1u);
    const model::Sheet& sheet = *r.workbook.sheets[0];
    ASSERT_EQ(sheet.shapes.size(), c.shapes);
    if (c.shapes == 1) {
      EXPECT_EQ(sheet.shapes[0].kind, c.kind);
      ASSERT_TRUE(sheet.shapes[0].geometry);
      // The geometry is held as the text of the file, so it can be written back exactly.
      EXPECT_EQ(*sheet.shapes[0].geometry.xml, kFreeformPath);
    }
    const xlsx_test::SavedParts saved = xlsx_test::save(r.workbook);
    const std::string drawing = saved_drawing(saved);
    // The whole object has to appear word for word; an equivalent shape written anew would not
    // pass.
    EXPECT_THAT(drawing, HasSubstr(c.object));
    // One anchor: the shape must not be written a second time beside its kept original.
    EXPECT_EQ(parsed(drawing).children.size(), 1u);
    // Read again, it is the same shape and saves the same.
    package::ImportResult again = open(saved.bytes);
    // Compares all members, ids included: a single object is numbered the same on both reads.
    EXPECT_EQ(again.workbook.sheets[0]->shapes, sheet.shapes);
    EXPECT_EQ(saved_drawing(xlsx_test::save(again.workbook)), drawing);
  }
}

// Once the shape differs from what was read, its old anchor no longer tells the truth, so the
// shape is written from the model, with the path it came with.
TEST(DrawingImport, AChangedFreePathShapeIsWrittenWithItsPath) {
  struct Case {
    const char* name;
    void (*edit)(model::Shape&);
    bool as_read;  // the kept anchor is written, style and all
  };
  const Case cases[] = {
      {"moved and resized",
       [](model::Shape& s) {
         s.anchor = {{4, 3}, 5, 0, 300, 120, model::AnchorMode::MoveOnly};
       },
       false},
      {"filled anew", [](model::Shape& s) { s.fill = model::Color::from_rgb(0xFF0000); }, false},
      {"given text", [](model::Shape& s) { s.text = "Note"; }, false},
      {"turned", [](model::Shape& s) { s.format.rotation = 90; }, false},
      {"changed and changed back",
       [](model::Shape& s) {
         // Ends up equal to the shape as read. The kept anchor must be used again, so what counts
         // is the value and not whether something touched the shape.
         s.text = "Note";
         s.text.clear();
       },
       true},
  };
  const package::ImportResult read = open(xlsx_test::freeform_package().zip());
  ASSERT_EQ(read.workbook.sheets[0]->shapes.size(), 1u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case edits its own copy, so one edit does not carry over into the next and `read` stays
    // as imported.
    model::Workbook wb = read.workbook;
    model::Shape& shape = wb.sheets[0].mut().shapes[0];
    c.edit(shape);
    const model::Shape edited = shape;
    const std::string drawing = saved_drawing(xlsx_test::save(wb));
    EXPECT_THAT(drawing, HasSubstr(xlsx_test::kFreeformPath));
    // The path must not be replaced by a preset such as the rectangle its kind would suggest.
    EXPECT_THAT(drawing, Not(HasSubstr("prstGeom")));
    EXPECT_EQ(parsed(drawing).children.size(), 1u);
    // The original element appears word for word exactly when the shape ended up unchanged; after
    // a real edit it must be gone, or both the old and the new state would be in the file.
    EXPECT_EQ(drawing.find(xlsx_test::freeform_sp()) != std::string::npos, c.as_read);
    const package::ImportResult again = open(xlsx_test::save(wb).bytes);
    ASSERT_EQ(again.workbook.sheets[0]->shapes.size(), 1u);
    model::Shape back = again.workbook.sheets[0]->shapes[0];
    // Ids are handed out on reading and are not part of what a save must keep, so they are made
    // equal before the shapes are compared as a whole.
    back.id = edited.id;
    EXPECT_EQ(back, edited);
  }
  // Read from the fallback of content the model cannot hold, it stays with
  // that content, as other fallbacks do.
  const package::ImportResult alternate =
      open(xlsx_test::freeform_package(
               "<mc:AlternateContent xmlns:mc=\"http://schemas.openxmlformats.org/"
               "markup-compatibility/2006\"><mc:Choice Requires=\"a14\"><xdr:contentPart "
               "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
               "r:id=\"rId1\"/></mc:Choice><mc:Fallback>" +
               xlsx_test::freeform_sp() + "</mc:Fallback></mc:AlternateContent>")
               .zip());
  ASSERT_EQ(alternate.workbook.sheets[0]->shapes.size(), 1u);
  model::Workbook changed = alternate.workbook;
  // The same kind of edit as "filled anew" above, but this shape was read from a fallback, and
  // writing it alone would drop the choice next to it.
  changed.sheets[0].mut().shapes[0].fill = model::Color::from_rgb(0xFF0000);
  EXPECT_THAT(saved_drawing(xlsx_test::save(changed)), HasSubstr("contentPart"));

  // Deleted, it leaves nothing behind.
  model::Workbook wb = read.workbook;
  // The deletion has to reach the kept anchor too; otherwise the shape would return the next time
  // the file is opened.
  wb.sheets[0].mut().shapes.mut().clear();
  const xlsx_test::SavedParts saved = xlsx_test::save(wb);
  // Searches all the saved parts, not just the drawing, since the path could also be left over in
  // a part that nothing refers to any more.
  for (const std::string& text : saved.texts) EXPECT_THAT(text, Not(HasSubstr("custGeom")));
}

}  // namespace drawing_reader_test
