/*
 * Pins the exact XML and package parts written for a sheet's pictures, charts and shapes. Small
 * builders make anchors, shapes, images and workbooks; the tests pass them to the writer and
 * compare whole strings, fragments or part lists, so attribute order and number rounding count as
 * behaviour. The tests climb from a single anchor, through one drawing and its shape markup, to
 * the parts, relationships and content types of a package. The part tests share one package
 * between sheets on purpose, because part numbers run on inside it, while relationship ids start
 * again for each owner.
 */
#include "xlsx/drawing_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <regex>

#include "model/sheet.h"
#include "model/sheet_geometry.h"
#include "model/workbook.h"
#include "package/xml/xml_element.h"
#include "package/xml/xml_reader.h"
#include "shape_item_text.h"
#include "xlsx/drawing_parts.h"
#include "xlsx/save_package.h"
#include "xlsx/shape_writer.h"

namespace drawing_writer_test {

using model::Anchor;
using model::AnchorMode;
using model::Color;
using model::ShapeKind;

// The newline after the declaration is part of the compared text; the root element follows it
// directly.
constexpr const char* kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// The root declares the prefixes that ordinary items use. The mc, cx, cx1 and cx2 prefixes are
// absent here because the extended chart markup declares them on its own elements.
constexpr const char* kWsDrOpen =
    "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\">";

// Cells are zero-based and given row first, so (1, 0) is A2. Offsets and sizes are pixels, which
// the writer turns into EMU at 9525 per pixel.
Anchor anchor(uint32_t row, uint32_t col, float dx, float dy, float w, float h,
              AnchorMode mode = AnchorMode::MoveAndSize) {
  Anchor a;
  a.cell = core::CellRef{row, col};
  a.dx = dx;
  a.dy = dy;
  a.width = w;
  a.height = h;
  a.mode = mode;
  return a;
}

// Sits at A1 and is 100 by 50 px, so the expected extents in the shape tests are 952500 by 476250
// EMU.
model::Shape shape(ShapeKind kind, std::string text = {}) {
  model::Shape s;
  s.kind = kind;
  s.anchor = anchor(0, 0, 0, 0, 100, 50);
  s.text = std::move(text);
  return s;
}

// The box of 64 by 20 px is exactly one default cell, so its written end marker falls at offset 0
// of column 1 and row 1.
model::Image png_image(std::string alt = {}) {
  model::Image image;
  image.anchor = anchor(0, 0, 0, 0, 64, 20);
  // These bytes begin like a PNG but are not a full image. The declared type is also PNG, so the
  // extension comes out as png whichever of the two decides.
  image.data = {0x89, 'P', 'N', 'G', 1, 2, 3};
  image.mime = "image/png";
  image.alt = std::move(alt);
  return image;
}

// The static theme keeps the returned reference valid for the whole run; a local theme would leave
// it dangling.
const xlsx::ThemeColors& theme() {
  static const model::Theme t = model::theme_default();
  return t.colors;
}

// The fixed 5 becomes the object's id and the 4 the number in its name, as in id 5 with "Shape 4".
// Keeping them different shows which one a piece of output was built from.
std::string shape_xml(const model::Shape& s) { return xlsx_test::shape_item_text(s, 5, 4, theme()); }

bool contains(const std::string& text, std::string_view piece) {
  return text.find(piece) != std::string::npos;
}

// In the first case the right edge is 64 + 10 + 64 = 138 px. Two default columns take 128, leaving
// 10 px, or 95250 EMU, in column 2. Downwards, 20 + 5 + 20 = 45 px leaves 5 px, or 47625 EMU, in
// row 2.
TEST(DrawingAnchor, CellOffsetsAndSize) {
  const model::Sheet sheet = model::sheet_new("S");
  EXPECT_EQ(
      xlsx::write_anchor(sheet, anchor(1, 1, 10, 5, 64, 20, AnchorMode::MoveOnly)),
      "<xdr:twoCellAnchor editAs=\"oneCell\"><xdr:from><xdr:col>1</xdr:col><xdr:colOff>95250</xdr:colOff>"
      "<xdr:row>1</xdr:row><xdr:rowOff>47625</xdr:rowOff></xdr:from><xdr:to><xdr:col>2</xdr:col>"
      "<xdr:colOff>95250</xdr:colOff><xdr:row>2</xdr:row><xdr:rowOff>47625</xdr:rowOff></xdr:to>");
  // A right edge on a column boundary ends at offset 0 of the next column.
  EXPECT_EQ(xlsx::write_anchor(sheet, anchor(0, 0, 0, 0, 64, 40, AnchorMode::Absolute)),
            "<xdr:twoCellAnchor editAs=\"absolute\"><xdr:from><xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff>"
            "<xdr:row>0</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>1</xdr:col>"
            "<xdr:colOff>0</xdr:colOff><xdr:row>2</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>");
  // Negative and non-finite values count as 0.
  EXPECT_EQ(xlsx::write_anchor(sheet, anchor(0, 0, -5, std::numeric_limits<float>::quiet_NaN(), -3,
                                             std::numeric_limits<float>::infinity())),
            "<xdr:twoCellAnchor><xdr:from><xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>0</xdr:row>"
            "<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff>"
            "<xdr:row>0</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>");
}

TEST(DrawingAnchor, FollowsRowAndColumnSizes) {
  model::Sheet sheet = model::sheet_new("S");
  model::LineInfo wide;
  wide.size = 100;
  sheet.cols.mut().set(0, wide);
  model::LineInfo hidden;
  hidden.hidden = true;
  // Index 1 is the row a user sees as row 2. A hidden line counts as zero pixels high, whatever
  // size it would otherwise have.
  sheet.rows.mut().set(1, hidden);
  // From B1 + 4 px (A is 100 px wide), 100 px wide: ends 40 px into C; 30 px high
  // from row 1 skips the hidden row 2 and ends 10 px into row 3.
  const std::string text = xlsx::write_anchor(sheet, anchor(0, 1, 4, 0, 100, 30));
  EXPECT_TRUE(contains(text, "<xdr:from><xdr:col>1</xdr:col><xdr:colOff>38100</xdr:colOff>")) << text;
  EXPECT_TRUE(contains(text,
                       "<xdr:to><xdr:col>2</xdr:col><xdr:colOff>381000</xdr:colOff><xdr:row>2</xdr:row>"
                       "<xdr:rowOff>95250</xdr:rowOff></xdr:to>"))
      << text;
}

// One corner of a two-cell anchor with its offsets turned back into pixels, so it can be compared
// directly with the fields of an Anchor. Both offsets are pixels.
struct Marker {
  uint32_t col = 0;
  double col_off = 0;  // pixels
  uint32_t row = 0;
  double row_off = 0;
};

// The marker must hold all four children, since each lookup is dereferenced unchecked. Names are
// looked up without their xdr prefix. Dividing by 9525 undoes the writer's scaling, so 95250 reads
// as 10 px.
Marker read_marker(const package::XmlElement& marker) {
  auto number = [&](const char* name) { return std::stod(package::child(marker, name)->text); };
  return {uint32_t(number("col")), number("colOff") / 9525, uint32_t(number("row")), number("rowOff") / 9525};
}

// Written anchors read back, the way a reader of two-cell anchors measures
// them, as the same cell, offsets and size.
TEST(DrawingAnchor, ReadsBackAsTheSameAnchor) {
  // The sheet mixes a non-default column width, a wide column, a hidden column, a hidden row and a
  // row of fractional height, so an anchor that assumed uniform cells would not survive the round
  // trip.
  model::Sheet sheet = model::sheet_new("S");
  sheet.default_col_width = 70;
  model::LineInfo wide;
  wide.size = 150;
  sheet.cols.mut().set(2, wide);
  model::LineInfo hidden;
  hidden.hidden = true;
  sheet.cols.mut().set(4, hidden);
  sheet.rows.mut().set(3, hidden);
  model::LineInfo tall;
  tall.size = 45.5f;
  sheet.rows.mut().set(6, tall);
  // The cases cover an empty box, ends on cell boundaries, fractional sizes and the last cell of
  // the grid. For the second, 3 + 90 = 93 px from the top of row 2 passes row 2 (20), hidden row 3
  // (0), row 4 (20) and row 5 (20), and so ends 33 px into row 6, which is 45.5 px high.
  const Anchor anchors[] = {
      anchor(0, 0, 0, 0, 0, 0),
      anchor(2, 1, 12.5f, 3, 300, 90, AnchorMode::MoveOnly),
      anchor(5, 3, 69, 19, 1, 1, AnchorMode::Absolute),
      anchor(6, 2, 0, 45, 150, 45.5f),
      anchor(1'048'575, 16'383, 0, 0, 500, 500),
      anchor(10, 5, 0.25f, 0.75f, 1234.5f, 987.25f),
  };
  for (const Anchor& a : anchors) {
    // write_anchor leaves its element open so that the drawn object can follow inside it. The
    // closing tag is added here only to make the text parse.
    const std::string xml = xlsx::write_anchor(sheet, a) + "</xdr:twoCellAnchor>";
    auto root = package::parse_xml(xml);
    // Stops the test at once on unparsable text, because the lines below dereference root.
    ASSERT_TRUE(root) << xml;
    const Marker from = read_marker(*package::child(*root, "from"));
    const Marker to = read_marker(*package::child(*root, "to"));
    EXPECT_EQ(from.col, a.cell.col) << xml;
    EXPECT_EQ(from.row, a.cell.row) << xml;
    // One EMU is 1/9525 px, about 1.05e-4, so this tolerance accepts rounding within a unit but
    // not an offset that is a whole unit out.
    EXPECT_NEAR(from.col_off, a.dx, 1e-4) << xml;
    EXPECT_NEAR(from.row_off, a.dy, 1e-4) << xml;
    // The size is not stored in the anchor. It is the distance between the two corners, each
    // placed on the sheet as the left edge of its column plus its offset; the height works the
    // same way with row tops.
    const double width =
        model::column_left(sheet, to.col) + to.col_off - model::column_left(sheet, from.col) - from.col_off;
    const double height =
        model::row_top(sheet, to.row) + to.row_off - model::row_top(sheet, from.row) - from.row_off;
    // Past the last cell the offset runs on beyond its cell's edge.
    EXPECT_NEAR(width, a.width, 1e-4) << xml;
    EXPECT_NEAR(height, a.height, 1e-4) << xml;
    // MoveAndSize is written by leaving editAs out, so a missing attribute is read as an empty
    // string and matched with that mode.
    const std::string_view edit_as = package::attr(*root, "editAs").value_or("");
    EXPECT_EQ(edit_as, a.mode == AnchorMode::MoveOnly   ? "oneCell"
                       : a.mode == AnchorMode::Absolute ? "absolute"
                                                        : "");
  }
}

TEST(DrawingPart, PictureChartAndShapeItems) {
  const model::Sheet sheet = model::sheet_new("S");
  // The quotes and the ampersand check that alternative text is escaped for use inside an
  // attribute.
  const model::Image image = png_image("a \"b\" & c");
  model::Chart chart;
  // 128 by 40 px gives the extents of 1219200 by 381000 EMU expected for the charts below. The two
  // copies made from this chart differ in kind alone.
  chart.anchor = anchor(2, 0, 0, 0, 128, 40);
  model::Chart funnel = chart;
  funnel.kind = model::ChartKind::Funnel;
  model::Chart treemap = chart;
  treemap.kind = model::ChartKind::Treemap;
  const model::Shape box = shape(ShapeKind::Rectangle);
  // Position in this list decides the numbering, across all kinds: the item at index i gets id i +
  // 2 and the number i + 1. The picture at index 0 is therefore id 2, "Picture 1", and the box at
  // index 4 is id 6, "Shape 5". The box carries no relationship id because a shape is written
  // entirely inside the drawing.
  const std::vector<xlsx::DrawingItem> items = {{&image, "rId1", ""},
                                                {&chart, "rId2", ""},
                                                {&funnel, "rId3", ""},
                                                {&treemap, "rId4", ""},
                                                {&box, "", ""}};
  const std::string xml = xlsx::write_drawing(sheet, theme(), items);
  const std::string anchor_a1 =
      "<xdr:twoCellAnchor><xdr:from><xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>0</xdr:row>"
      "<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff>"
      "<xdr:row>1</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>";
  // Only the start is compared, which fixes the declaration, the root and the first anchor as
  // adjoining text with nothing between them.
  EXPECT_EQ(xml.substr(0, std::strlen(kDecl) + std::strlen(kWsDrOpen) + anchor_a1.size()),
            std::string(kDecl) + kWsDrOpen + anchor_a1);
  EXPECT_TRUE(contains(
      xml,
      "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"2\" name=\"Picture 1\" descr=\"a &quot;b&quot; &amp; c\"/>"
      "<xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr><xdr:blipFill>"
      "<a:blip r:embed=\"rId1\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr><a:xfrm>"
      "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"609600\" cy=\"190500\"/></a:xfrm><a:prstGeom prst=\"rect\">"
      "<a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/></xdr:twoCellAnchor>"))
      << xml;
  EXPECT_TRUE(
      contains(xml,
               "<xdr:graphicFrame macro=\"\"><xdr:nvGraphicFramePr><xdr:cNvPr id=\"3\" name=\"Chart 2\"/>"
               "<xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr><xdr:xfrm><a:off x=\"0\" y=\"0\"/><a:ext "
               "cx=\"1219200\" "
               "cy=\"381000\"/></xdr:xfrm><a:graphic><a:graphicData "
               "uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart r:id=\"rId2\"/>"
               "</a:graphicData></a:graphic></xdr:graphicFrame>"))
      << xml;
  // An extended chart is wrapped in a choice that a reader takes only if it knows the required
  // namespace. A funnel asks for cx2 and a treemap for cx1, so the two kinds cannot share one
  // wrapper.
  EXPECT_TRUE(contains(
      xml,
      "<mc:AlternateContent xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
      "<mc:Choice xmlns:cx2=\"http://schemas.microsoft.com/office/drawing/2015/10/21/chartex\" "
      "Requires=\"cx2\"><xdr:graphicFrame macro=\"\"><xdr:nvGraphicFramePr><xdr:cNvPr id=\"4\" "
      "name=\"Chart 3\"/>"))
      << xml;
  EXPECT_TRUE(
      contains(xml,
               "<mc:Choice xmlns:cx1=\"http://schemas.microsoft.com/office/drawing/2015/9/8/chartex\" "
               "Requires=\"cx1\">"))
      << xml;
  // Readers that do not know the namespace draw the fallback instead: a plain rectangle of the
  // chart's own size with a message. It has id 0 and an empty name, so it takes no number from the
  // real objects.
  EXPECT_TRUE(contains(
      xml,
      "<a:graphicData uri=\"http://schemas.microsoft.com/office/drawing/2014/chartex\"><cx:chart "
      "xmlns:cx=\"http://schemas.microsoft.com/office/drawing/2014/chartex\" r:id=\"rId4\"/></a:graphicData>"
      "</a:graphic></xdr:graphicFrame></mc:Choice><mc:Fallback><xdr:sp macro=\"\" textlink=\"\"><xdr:nvSpPr>"
      "<xdr:cNvPr id=\"0\" name=\"\"/><xdr:cNvSpPr><a:spLocks noTextEdit=\"1\"/></xdr:cNvSpPr></xdr:nvSpPr>"
      "<xdr:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"1219200\" cy=\"381000\"/></a:xfrm><a:prstGeom "
      "prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr><xdr:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r>"
      "<a:rPr lang=\"en-US\"/><a:t>This chart type can't be shown by this application.</a:t></a:r></a:p>"
      "</xdr:txBody></xdr:sp></mc:Fallback></mc:AlternateContent><xdr:clientData/></xdr:twoCellAnchor>"))
      << xml;
  EXPECT_TRUE(contains(xml, "<xdr:cNvPr id=\"6\" name=\"Shape 5\"/>")) << xml;
  // The closing root tag is 11 characters long.
  EXPECT_EQ(xml.substr(xml.size() - 11), "</xdr:wsDr>");
  // The fragment checks above could all pass on badly nested text; parsing the whole drawing rules
  // that out.
  EXPECT_TRUE(package::parse_xml(xml)) << xml;
  // An empty list still gives the root.
  EXPECT_EQ(xlsx::write_drawing(sheet, theme(), {}), std::string(kDecl) + kWsDrOpen + "</xdr:wsDr>");
}

TEST(DrawingShapes, PresetShapeWithFillLineAndText) {
  // Each newline starts a paragraph, so this text makes four: "Hi & bye", an empty one, "end", and
  // an empty one after the final newline. Empty paragraphs have no run and keep only their size
  // and bold flag in endParaRPr, without outline, colour or font.
  model::Shape s = shape(ShapeKind::RoundedRectangle, "Hi & bye\n\nend\n");
  s.fill = Color::from_theme(model::kThemeAccent1, 0);
  s.line = Color::from_rgb(0x123456);
  // Font sizes are written in hundredths of a point, so 14.5 becomes 1450.
  s.format.font_size = 14.5f;
  s.format.bold = true;
  s.format.font = "Say \"x\"";
  s.format.text_color = Color::from_rgb(0xFF0000);
  // The outline width is in points, at 12700 EMU each: 1.5 gives 19050. The shape's own line is
  // instead 9525 EMU, one pixel. Theme index 12 is expected as plain black rather than as a scheme
  // colour.
  s.format.text_outline = model::TextOutline{Color::from_theme(12, 0), 1.5f};
  s.format.align = model::TextAlign::Center;
  s.format.anchor = model::TextAnchor::Bottom;
  EXPECT_EQ(
      shape_xml(s),
      "<xdr:sp macro=\"\" textlink=\"\"><xdr:nvSpPr><xdr:cNvPr id=\"5\" name=\"Shape 4\"/><xdr:cNvSpPr/>"
      "</xdr:nvSpPr><xdr:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"952500\" cy=\"476250\"/></a:xfrm>"
      "<a:prstGeom prst=\"roundRect\"><a:avLst/></a:prstGeom><a:solidFill><a:schemeClr val=\"accent1\"/>"
      "</a:solidFill><a:ln w=\"9525\"><a:solidFill><a:srgbClr val=\"123456\"/></a:solidFill></a:ln>"
      "</xdr:spPr><xdr:txBody><a:bodyPr wrap=\"square\" rtlCol=\"0\" anchor=\"b\"/><a:lstStyle/>"
      "<a:p><a:pPr algn=\"ctr\"/><a:r><a:rPr lang=\"en-US\" sz=\"1450\" b=\"1\"><a:ln w=\"19050\">"
      "<a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill></a:ln><a:solidFill><a:srgbClr val=\"FF0000\"/>"
      "</a:solidFill><a:latin typeface=\"Say &quot;x&quot;\"/></a:rPr><a:t>Hi &amp; bye</a:t></a:r></a:p>"
      "<a:p><a:pPr algn=\"ctr\"/><a:endParaRPr lang=\"en-US\" sz=\"1450\" b=\"1\"/></a:p>"
      "<a:p><a:pPr algn=\"ctr\"/><a:r><a:rPr lang=\"en-US\" sz=\"1450\" b=\"1\"><a:ln w=\"19050\">"
      "<a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill></a:ln><a:solidFill><a:srgbClr val=\"FF0000\"/>"
      "</a:solidFill><a:latin typeface=\"Say &quot;x&quot;\"/></a:rPr><a:t>end</a:t></a:r></a:p>"
      "<a:p><a:pPr algn=\"ctr\"/><a:endParaRPr lang=\"en-US\" sz=\"1450\" b=\"1\"/></a:p></xdr:txBody>"
      "</xdr:sp>");
}

TEST(DrawingShapes, KindRotationAndLineRules) {
  // Every entry of pieces must occur somewhere in the shape's XML and no entry of absent may; the
  // order of the pieces is not checked.
  struct Case {
    model::Shape shape;
    std::vector<std::string> pieces;
    std::vector<std::string> absent;
  };
  model::Shape rotated = shape(ShapeKind::Ellipse);
  // Angles are brought into one positive turn and written in 60000ths of a degree: -90 becomes
  // 270, and 270 * 60000 = 16200000.
  rotated.format.rotation = -90;
  rotated.format.flip_v = true;
  model::Shape full_turn = shape(ShapeKind::Triangle);
  // A full turn comes down to 0, for which no rot attribute is written at all.
  full_turn.format.rotation = 360;
  model::Shape no_line = shape(ShapeKind::Line);
  no_line.format.no_line = true;
  // The colour is set so that the test can show no_line overrides it: 0000FF must not appear in
  // the output.
  no_line.line = Color::from_rgb(0xFF);
  model::Shape tinted = shape(ShapeKind::Rectangle);
  // The tint is in thousandths, so 500 is one half, written as a luminance factor and a luminance
  // offset of 50000 each, in thousandths of a percent.
  tinted.fill = Color::from_theme(model::kThemeDk1, 500);
  // A line and an arrow without a colour differ. The line omits a:ln completely, while the arrow
  // needs that element to hold its head and so gets an explicit black, one pixel wide. A rectangle
  // without text has no txBody.
  const Case cases[] = {
      {rotated, {"<a:xfrm rot=\"16200000\" flipV=\"1\">", "prst=\"ellipse\""}, {}},
      {full_turn, {"<a:xfrm><a:off", "prst=\"triangle\""}, {"rot="}},
      {shape(ShapeKind::Arrow),
       {"prst=\"line\"",
        "<a:ln w=\"9525\"><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill>"
        "<a:tailEnd type=\"triangle\"/></a:ln>"},
       {}},
      {shape(ShapeKind::Line), {"<a:prstGeom prst=\"line\"><a:avLst/></a:prstGeom></xdr:spPr>"}, {"<a:ln"}},
      {no_line, {"<a:ln><a:noFill/></a:ln></xdr:spPr>"}, {"0000FF"}},
      {shape(ShapeKind::TextBox, "t"),
       {"<xdr:cNvSpPr txBox=\"1\"/>", "prst=\"rect\"",
        "<a:bodyPr wrap=\"square\" rtlCol=\"0\" anchor=\"t\"/>",
        "<a:p><a:r><a:rPr lang=\"en-US\"/><a:t>t</a:t></a:r></a:p>"},
       {}},
      // An icon is marked by its name and names its glyph; it shows no text.
      {shape(ShapeKind::Icon, "t"),
       {"name=\"Icon 4\" descr=\"t\"", "prst=\"rect\"", "<a:ln><a:noFill/></a:ln></xdr:spPr></xdr:sp>"},
       {"txBody"}},
      // A theme colour stays one, its tint a luminance change.
      {tinted,
       {"<a:solidFill><a:schemeClr val=\"tx1\"><a:lumMod val=\"50000\"/><a:lumOff val=\"50000\"/>"
        "</a:schemeClr></a:solidFill>"},
       {}},
      {shape(ShapeKind::Rectangle), {"</a:prstGeom></xdr:spPr></xdr:sp>"}, {"txBody", "<a:ln"}},
  };
  for (const Case& c : cases) {
    const std::string xml = shape_xml(c.shape);
    for (const auto& p : c.pieces) EXPECT_TRUE(contains(xml, p)) << p << "\n" << xml;
    for (const auto& p : c.absent) EXPECT_FALSE(contains(xml, p)) << p << "\n" << xml;
  }
}

// Ink reuses the ordinary shape fields: the text holds the points as "x,y" pairs separated by
// semicolons, the red byte of the fill holds the pen width in pixels, and the line colour is the
// ink colour. Shifting pen left by 16 puts it in that byte, so pen must stay below 256.
model::Shape ink(uint32_t pen, std::string points) {
  model::Shape s = shape(ShapeKind::Ink, std::move(points));
  s.anchor = anchor(0, 0, 0, 0, 10, 20);
  s.fill = Color::from_rgb(pen << 16);
  s.line = Color::from_rgb(0x00FF00);
  return s;
}

// The path's coordinate space equals the box in EMU, so points scale like any pixel value: 1.5 px
// is 14287.5 and rounds to 14288. A pen of 9 gives a line of 9 * 9525 = 85725 and is drawn at 45%
// opacity. The name takes the object's id, "Ink 5", unlike the "Shape 4" of other shapes.
TEST(DrawingShapes, InkStrokes) {
  EXPECT_EQ(
      shape_xml(ink(9, "0,0;1.5,2;10,20")),
      "<xdr:sp macro=\"\" textlink=\"\"><xdr:nvSpPr><xdr:cNvPr id=\"5\" name=\"Ink 5\"/><xdr:cNvSpPr/>"
      "</xdr:nvSpPr><xdr:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"95250\" cy=\"190500\"/></a:xfrm>"
      "<a:custGeom><a:avLst/><a:gdLst/><a:ahLst/><a:cxnLst/><a:pathLst><a:path w=\"95250\" h=\"190500\" "
      "fill=\"none\"><a:moveTo><a:pt x=\"0\" y=\"0\"/></a:moveTo><a:lnTo><a:pt x=\"14288\" y=\"19050\"/>"
      "</a:lnTo><a:lnTo><a:pt x=\"95250\" y=\"190500\"/></a:lnTo></a:path></a:pathLst></a:custGeom>"
      "<a:noFill/><a:ln w=\"85725\" cap=\"flat\"><a:solidFill><a:srgbClr val=\"00FF00\"><a:alpha "
      "val=\"45000\"/></a:srgbClr></a:solidFill><a:miter/></a:ln></xdr:spPr></xdr:sp>");
  // A pen of 8 has no alpha element, so together with the pen of 9 above this fixes where
  // translucent ink begins.
  EXPECT_TRUE(contains(shape_xml(ink(8, "0,0;1,1")),
                       "<a:ln w=\"76200\" cap=\"flat\"><a:solidFill><a:srgbClr "
                       "val=\"00FF00\"></a:srgbClr>"));
  // A width of 0 is raised to one pixel, so the stroke keeps a width of its own.
  EXPECT_TRUE(contains(shape_xml(ink(0, "0,0;1,1")), "<a:ln w=\"9525\" cap=\"flat\">"));
  model::Shape theme_pen = ink(2, "0,0;1,1");
  theme_pen.fill = Color::automatic();  // width 2
  // Ink writes a theme colour as the RGB value it has in the theme, not as a scheme reference like
  // an ordinary fill.
  theme_pen.line = Color::from_theme(model::kThemeAccent2, 0);
  EXPECT_TRUE(contains(shape_xml(theme_pen),
                       "<a:ln w=\"19050\" cap=\"flat\"><a:solidFill><a:srgbClr val=\"E97132\">"));

  // Strokes that cannot be written as a path become rectangles carrying their points.
  model::Shape auto_line = ink(3, "0,0;1,1");
  auto_line.line = Color::automatic();
  model::Shape flat = ink(3, "0,0;1,1");
  flat.anchor.height = 0;
  model::Shape no_line = ink(3, "0,0;1,1");
  no_line.format.no_line = true;
  // Each entry breaks one condition for a path: a pen of 41 is too wide, a single point draws
  // nothing, a pair lacks its y, a coordinate is not a number, one is too large, there are no
  // points, the ink colour is automatic, the box has no height, and the line is switched off.
  for (const model::Shape& s : {ink(41, "0,0;1,1"), ink(3, "0,0"), ink(3, "0,0;1"), ink(3, "0,0;1,x"),
                                ink(3, "0,0;1,20000000"), ink(3, ""), auto_line, flat, no_line}) {
    const std::string xml = shape_xml(s);
    // The name tells the two forms apart: a stroke would be "Ink 5", so "Shape 4" proves that the
    // ordinary shape path was taken.
    EXPECT_TRUE(contains(xml, "name=\"Shape 4\"") && contains(xml, "prst=\"rect\"")) << s.text << "\n" << xml;
    // Without points there is no text to look for.
    if (!s.text.empty()) {
      EXPECT_TRUE(contains(xml, "<a:t>" + s.text + "</a:t>")) << xml;
    }
  }
}

TEST(DrawingShapes, InkPointLimit) {
  std::string points;
  // Taking i modulo 10 keeps each x within the 10 px box of the ink helper, so the number of
  // points is the one thing under test.
  for (size_t i = 0; i < xlsx::kMaxInkPoints; ++i) points += (i ? ";" : "") + std::to_string(i % 10) + ",1";
  auto parsed = xlsx::parse_ink_points(points);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->size(), xlsx::kMaxInkPoints);
  // Goes through the writer as well, to show that a stroke at exactly the limit still becomes a
  // path.
  EXPECT_TRUE(contains(shape_xml(ink(2, points)), "name=\"Ink 5\""));
  // One point over the limit rejects the whole string instead of cutting it short.
  EXPECT_FALSE(xlsx::parse_ink_points(points + ";1,1"));
}

TEST(MediaTypes, ExtensionsAndContentTypes) {
  // These arrays hold just the leading signature bytes, which is enough for a type to be
  // recognised. The single zero byte matches no signature, so rows that use it show what the
  // declared type alone gives.
  const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF};
  const std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
  const std::vector<uint8_t> other = {0x00};
  // A recognised signature wins over the declared type; otherwise the type is matched without
  // regard to case, with image/jpg taken as JPEG. The resulting extension is then turned back into
  // a content type, so both functions must agree on every row.
  struct Case {
    const char* mime;
    const std::vector<uint8_t>* data;
    const char* ext;
    const char* content_type;
  } cases[] = {
      {"image/png", &other, "png", "image/png"},
      {"IMAGE/JPG", &other, "jpeg", "image/jpeg"},
      // The bytes decide over a type read from a part's name.
      {"image/jpeg", &png, "png", "image/png"},
      {"image/png", &jpeg, "jpeg", "image/jpeg"},
      {"image/gif", &other, "gif", "image/gif"},
      {"image/bmp", &other, "bmp", "image/bmp"},
      {"image/tiff", &other, "tiff", "image/tiff"},
      {"image/webp", &other, "webp", "image/webp"},
      {"image/x-emf", &other, "emf", "image/x-emf"},
      {"image/x-wmf", &other, "wmf", "image/x-wmf"},
      {"image/svg+xml", &other, "svg", "image/svg+xml"},
      {"application/octet-stream", &jpeg, "jpeg", "image/jpeg"},
      {"", &gif, "gif", "image/gif"},
      {"", &png, "png", "image/png"},
      {"", &other, "png", "image/png"},
  };
  for (const Case& c : cases) {
    const std::string_view ext = xlsx::image_extension(c.mime, *c.data);
    EXPECT_EQ(ext, c.ext) << c.mime;
    EXPECT_EQ(xlsx::image_content_type(ext), c.content_type) << c.mime;
  }
  // An extension that is not known still yields a content type.
  EXPECT_EQ(xlsx::image_content_type("xyz"), "image/png");
}

// ---- Parts ----------------------------------------------------------------------

model::Workbook workbook_of(std::vector<model::Sheet> sheets) {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.clear();
  for (auto& s : sheets) wb.sheets.emplace_back(std::move(s));
  return wb;
}

// Keeps the order in which parts were added, so comparing the result checks order as well as
// presence.
std::vector<std::string> part_names(const xlsx::PackageWriter& package) {
  std::vector<std::string> names;
  for (const auto& p : package.parts) names.push_back(p.first);
  return names;
}

// Returns a reference into the package, to be used only while its parts stay unchanged. A missing
// name records a failure without stopping the test and hands back a static empty string, so the
// caller always has something valid to read.
const std::string& part(const xlsx::PackageWriter& package, std::string_view name) {
  for (const auto& [n, bytes] : package.parts) {
    if (n == name) return bytes;
  }
  ADD_FAILURE() << "no part " << name;
  static const std::string kNone;
  return kNone;
}

TEST(DrawingParts, OneShapeOnly) {
  model::Sheet sheet = model::sheet_new("S");
  sheet.shapes.push_back(shape(ShapeKind::Ellipse));
  model::Workbook wb = workbook_of({model::sheet_new("Empty"), std::move(sheet)});
  xlsx::PackageWriter package;
  package::RelationshipList rels;
  // A sheet without objects returns no element and adds no part or relationship. The next sheet
  // therefore gets drawing1 although its index is 1: drawings are numbered as they are written,
  // not by sheet.
  EXPECT_EQ(xlsx::write_drawing_parts(wb, 0, package, rels), "");
  EXPECT_EQ(xlsx::write_drawing_parts(wb, 1, package, rels), "<drawing r:id=\"rId1\"/>");
  // The shape refers to nothing outside the drawing, so no relationships part is written for it.
  EXPECT_EQ(part_names(package), (std::vector<std::string>{"xl/drawings/drawing1.xml"}));
  ASSERT_EQ(package.overrides.size(), 1u);
  EXPECT_EQ(package.overrides[0].second, "application/vnd.openxmlformats-officedocument.drawing+xml");
  ASSERT_EQ(rels.entries.size(), 1u);
  EXPECT_EQ(rels.entries[0].type_uri,
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing");
  EXPECT_EQ(rels.entries[0].target, "../drawings/drawing1.xml");
}

// Media numbers run on through the package: sheet A uses image1, its empty image takes no number,
// and sheet B goes on with image2 and image3. The ids inside drawing2 nevertheless start at rId1.
TEST(DrawingParts, PicturesNumberedAcrossSheets) {
  model::Sheet first = model::sheet_new("A");
  first.images.push_back(png_image());
  first.images.push_back(png_image());
  first.images[1].data.clear();  // no bytes: left out entirely
  model::Sheet second = model::sheet_new("B");
  second.images.push_back(png_image());
  second.images.push_back(png_image());
  model::Workbook wb = workbook_of({std::move(first), std::move(second)});
  xlsx::PackageWriter package;
  for (size_t s = 0; s < 2; ++s) {
    package::RelationshipList rels;
    EXPECT_EQ(xlsx::write_drawing_parts(wb, s, package, rels), "<drawing r:id=\"rId1\"/>");
  }
  EXPECT_EQ(part_names(package),
            (std::vector<std::string>{"xl/media/image1.png", "xl/drawings/drawing1.xml",
                                      "xl/drawings/_rels/drawing1.xml.rels", "xl/media/image2.png",
                                      "xl/media/image3.png", "xl/drawings/drawing2.xml",
                                      "xl/drawings/_rels/drawing2.xml.rels"}));
  // The length is given so that the comparison covers exactly the seven bytes of the helper's
  // image, which are stored unaltered.
  EXPECT_EQ(part(package, "xl/media/image1.png"), std::string("\x89PNG\x01\x02\x03", 7));
  // The content type is registered once per extension, so three PNG parts share one entry.
  EXPECT_EQ(package.defaults.size(), 1u);
  EXPECT_EQ(package.defaults.at("png"), "image/png");
  // Media parts have no override of their own.
  EXPECT_EQ(package.overrides.size(), 2u);
  const std::string& first_drawing = part(package, "xl/drawings/drawing1.xml");
  EXPECT_EQ(first_drawing.find("Picture 2"), std::string::npos);
  EXPECT_EQ(part(package, "xl/drawings/_rels/drawing2.xml.rels"),
            std::string(kDecl) +
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships/image\" Target=\"../media/image2.png\"/><Relationship Id=\"rId2\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
                "Target=\"../media/image3.png\"/></Relationships>");
}

xlsx::ChartPartWriters test_chart_writers() {
  xlsx::ChartPartWriters w;
  w.chart = [](const model::Workbook&, size_t, const model::Chart& c) -> std::optional<std::string> {
    if (c.title == "none") return std::nullopt;
    return "<chart/>";
  };
  w.chartex = [](const model::Workbook&, size_t, const model::Chart&, xlsx::PackageWriter&) {
    return std::optional<std::string>("<chartex/>");
  };
  w.chart_style = [] { return std::string("<style/>"); };
  w.chart_colors = [] { return std::string("<colors/>"); };
  return w;
}

TEST(DrawingParts, ChartAndExtendedChartParts) {
  model::Sheet sheet = model::sheet_new("S");
  model::Chart column;
  column.kind = model::ChartKind::ColumnClustered;
  model::Chart unwritten = column;
  unwritten.title = "none";
  model::Chart treemap;
  treemap.kind = model::ChartKind::Treemap;
  // The plain chart and the treemap draw from one counter, giving chart1 and chartEx2. The chart
  // between them is not written and uses no number. The style and colour parts take the number of
  // the extended chart they belong to.
  sheet.charts = {column, unwritten, treemap};
  sheet.images.push_back(png_image());
  model::Workbook wb = workbook_of({std::move(sheet)});
  xlsx::PackageWriter package;
  package::RelationshipList rels;
  xlsx::write_drawing_parts(wb, 0, package, rels, test_chart_writers());
  // Parts come in the order they are added: media first, then each chart with the parts it refers
  // to, then the drawing and last the drawing's relationships.
  EXPECT_EQ(part_names(package),
            (std::vector<std::string>{"xl/media/image1.png", "xl/charts/chart1.xml", "xl/charts/chartEx2.xml",
                                      "xl/charts/style2.xml", "xl/charts/colors2.xml",
                                      "xl/charts/_rels/chartEx2.xml.rels", "xl/drawings/drawing1.xml",
                                      "xl/drawings/_rels/drawing1.xml.rels"}));
  EXPECT_EQ(part(package, "xl/charts/_rels/chartEx2.xml.rels"),
            std::string(kDecl) +
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" "
                "Type=\"http://schemas.microsoft.com/office/2011/relationships/chartStyle\" "
                "Target=\"style2.xml\"/><Relationship Id=\"rId2\" "
                "Type=\"http://schemas.microsoft.com/office/2011/relationships/chartColorStyle\" "
                "Target=\"colors2.xml\"/></Relationships>");
  EXPECT_EQ(part(package, "xl/drawings/_rels/drawing1.xml.rels"),
            std::string(kDecl) +
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships/image\" Target=\"../media/image1.png\"/><Relationship Id=\"rId2\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart\" "
                "Target=\"../charts/chart1.xml\"/><Relationship Id=\"rId3\" "
                "Type=\"http://schemas.microsoft.com/office/2014/relationships/chartEx\" "
                "Target=\"../charts/chartEx2.xml\"/></Relationships>");
  std::vector<std::pair<std::string, std::string>> want_overrides = {
      {"/xl/charts/chart1.xml", "application/vnd.openxmlformats-officedocument.drawingml.chart+xml"},
      {"/xl/charts/chartEx2.xml", "application/vnd.ms-office.chartex+xml"},
      {"/xl/charts/style2.xml", "application/vnd.ms-office.chartstyle+xml"},
      {"/xl/charts/colors2.xml", "application/vnd.ms-office.chartcolorstyle+xml"},
      {"/xl/drawings/drawing1.xml", "application/vnd.openxmlformats-officedocument.drawing+xml"},
  };
  EXPECT_EQ(package.overrides, want_overrides);
  // The chart left out has no frame; the written objects are numbered in drawing order.
  const std::string& drawing = part(package, "xl/drawings/drawing1.xml");
  EXPECT_TRUE(contains(drawing, "<xdr:cNvPr id=\"3\" name=\"Chart 2\"/>"));
  EXPECT_TRUE(contains(drawing, "<xdr:cNvPr id=\"4\" name=\"Chart 3\"/>"));
  EXPECT_TRUE(contains(drawing, "r:id=\"rId3\"/></a:graphicData>"));
  EXPECT_FALSE(contains(drawing, "Chart 4"));
}

// A reader stacks a drawing's objects in the order they are written, so the
// anchors go in the sheet's stacking order: the object added later, of
// whatever kind, after the one added before it.
TEST(DrawingParts, ObjectsWrittenInStackingOrder) {
  // The ids set the stacking order: the lower id is written first and so lies underneath. Over the
  // three cases each kind of object takes each position once, so no fixed order by kind could
  // pass.
  struct Case {
    const char* name;
    uint32_t shape_id, chart_id, image_id;
    // The space after "<xdr:sp" matters, since without it the search would also match the
    // "<xdr:spPr>" inside a picture.
    std::vector<std::string_view> order;  // the opening tags in the written drawing
  } cases[] = {
      {"shape, then chart, then picture", 1, 2, 3, {"<xdr:sp ", "<xdr:graphicFrame ", "<xdr:pic>"}},
      {"picture, then shape, then chart", 2, 3, 1, {"<xdr:pic>", "<xdr:sp ", "<xdr:graphicFrame "}},
      {"chart, then picture, then shape", 3, 1, 2, {"<xdr:graphicFrame ", "<xdr:pic>", "<xdr:sp "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model::Sheet sheet = model::sheet_new("S");
    sheet.shapes.push_back(shape(ShapeKind::Rectangle));
    sheet.shapes[0].id = c.shape_id;
    model::Chart chart;
    chart.id = c.chart_id;
    // An ordinary chart kind is needed here. An extended one would bring a fallback shape, whose
    // "<xdr:sp " tag could be found in place of the real shape's.
    chart.kind = model::ChartKind::ColumnClustered;
    sheet.charts.push_back(chart);
    sheet.images.push_back(png_image());
    sheet.images[0].id = c.image_id;
    model::Workbook wb = workbook_of({std::move(sheet)});
    xlsx::PackageWriter package;
    package::RelationshipList rels;
    xlsx::write_drawing_parts(wb, 0, package, rels, test_chart_writers());
    const std::string& drawing = part(package, "xl/drawings/drawing1.xml");
    std::vector<size_t> at;
    for (std::string_view tag : c.order) at.push_back(drawing.find(tag));
    // A tag that is not found gives npos, the largest value, which could still pass as sorted in
    // last place, so presence is checked first.
    for (size_t i = 0; i < at.size(); ++i) ASSERT_NE(at[i], std::string::npos) << c.order[i] << drawing;
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << drawing;
  }
}

TEST(DrawingParts, KeptChartTextIsWrittenBackWhileUnchangedAndChangedChartsFromTheModel) {
  model::Chart read;
  read.kind = model::ChartKind::Line;
  read.title = "Sales";
  model::Chart kept = read;
  // The source pairs the original text with the chart as it was read. The text is reused only
  // while the current chart still equals that copy.
  kept.kept_source =
      std::make_shared<model::KeptChartSource>(model::KeptChartSource{"<c:chartSpace/>", read});
  // Still carries the same source, so the new title is the one thing that marks this chart as
  // changed.
  model::Chart changed = kept;
  changed.title = "Costs";
  model::Sheet sheet = model::sheet_new("S");
  sheet.charts = {kept, changed};
  model::Workbook wb = workbook_of({std::move(sheet)});
  xlsx::PackageWriter package;
  package::RelationshipList rels;
  // No test writers are passed, so the default ones produce the changed chart and its title can be
  // looked for in real markup.
  xlsx::write_drawing_parts(wb, 0, package, rels);
  EXPECT_EQ(part(package, "xl/charts/chart1.xml"), "<c:chartSpace/>");
  // The changed chart is written from the model.
  EXPECT_EQ(package.chart_count, 2u);
  EXPECT_TRUE(contains(part(package, "xl/charts/chart2.xml"), "<a:t>Costs</a:t>"));
}

}  // namespace drawing_writer_test
