/*
 * Writes the XML text of a drawing part from a list of DrawingItems, and maps pictures to media
 * extensions and content types. write_drawing goes through the items in order: write_anchor opens
 * the anchor, the element for the item's kind follows, and the loop closes the anchor again.
 * Relationship ids are only quoted here, so the caller must have added the relationships
 * beforehand. No state is kept between calls.
 */
#include "xlsx/drawing_writer.h"

#include <fmt/format.h>

#include <cmath>

#include "core/ascii.h"
#include "model/picture_bytes.h"
#include "model/sheet_geometry.h"
#include "package/xml/xml_write.h"
#include "xlsx/package_names.h"
#include "xlsx/part_xml.h"
#include "xlsx/shape_writer.h"
#include "xlsx/slicer/slicer_writer.h"

namespace xlsx {
namespace {

struct MediaType {
  std::string_view mime;
  std::string_view extension;
};

// Searched in both directions, from MIME type to extension and back, and the first match wins, so
// the order of rows with the same extension matters.
constexpr MediaType kMediaTypes[] = {
    {"image/png", "png"},   {"image/jpg", "jpeg"},    {"image/jpeg", "jpeg"}, {"image/gif", "gif"},
    {"image/bmp", "bmp"},   {"image/tiff", "tiff"},   {"image/webp", "webp"}, {"image/x-emf", "emf"},
    {"image/x-wmf", "wmf"}, {"image/svg+xml", "svg"},
};

// One NaN or infinity would spread through the corner sums in write_anchor, so it counts as 0.
double finite_or_zero(float v) { return std::isfinite(v) ? double(v) : 0.0; }

int64_t pixels_to_emu(double pixels) { return emu_round(std::max(pixels, 0.0) * kEmuPerPixel); }

// The format string leaves the cNvPr tag open after descr; close_object_properties ends it, either
// at once or around a hyperlink child.
void append_picture(std::string& out, const model::Image& image, uint32_t id, uint32_t number,
                    std::string_view relationship_id, std::string_view link_id) {
  fmt::format_to(std::back_inserter(out),
                 "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"{}\" name=\"Picture {}\" descr=\"{}\"{}<xdr:cNvPicPr>"
                 "<a:picLocks noChangeAspect=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr><xdr:blipFill>"
                 "<a:blip r:embed=\"{}\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr>{}"
                 "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic>",
                 id, number, xml_escape_attr(image.alt), close_object_properties(link_id, image.link),
                 xml_escape_attr(relationship_id), xfrm_element("a:xfrm", "", image.anchor));
}

// Both chart kinds use this frame and differ only in the URI and the inner element. Those two are
// inserted as they are, so any escaping must be done before the call.
std::string chart_frame(const model::Chart& chart, uint32_t id, uint32_t number, std::string_view uri,
                        std::string_view chart_element) {
  return fmt::format(
      "<xdr:graphicFrame macro=\"\"><xdr:nvGraphicFramePr><xdr:cNvPr id=\"{}\" name=\"Chart {}\"/>"
      "<xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr>{}<a:graphic><a:graphicData uri=\"{}\">{}"
      "</a:graphicData></a:graphic></xdr:graphicFrame>",
      id, number, xfrm_element("xdr:xfrm", "", chart.anchor), uri, chart_element);
}

void append_chart(std::string& out, const model::Chart& chart, uint32_t id, uint32_t number,
                  std::string_view relationship_id) {
  const std::string rid = xml_escape_attr(relationship_id);
  // The "c" prefix is declared on the drawing's root element, so the classic chart element needs
  // no namespace of its own.
  if (!is_chartex_kind(chart.kind)) {
    out += chart_frame(chart, id, number, kChartNs, "<c:chart r:id=\"" + rid + "\"/>");
    return;
  }
  // Readers that do not know extended charts show the fallback shape.
  const bool funnel = chart.kind == model::ChartKind::Funnel;
  // The prefix in Requires must be the one declared beside it, so both follow the same flag: a
  // funnel gets cx2, a treemap cx1.
  fmt::format_to(std::back_inserter(out),
                 "<mc:AlternateContent xmlns:mc=\"{}\"><mc:Choice xmlns:{}=\"{}\" Requires=\"{}\">",
                 kMarkupCompatibilityNs, funnel ? "cx2" : "cx1", funnel ? kChartex2Ns : kChartex1Ns,
                 funnel ? "cx2" : "cx1");
  // The frame itself uses the common chartex namespace for every extended kind; cx1 and cx2 serve
  // only the Requires test.
  out += chart_frame(chart, id, number, kChartexNs,
                     fmt::format("<cx:chart xmlns:cx=\"{}\" r:id=\"{}\"/>", kChartexNs, rid));
  // The fallback takes its size from the chart's anchor, so the message fills the chart's place.
  fmt::format_to(
      std::back_inserter(out),
      "</mc:Choice><mc:Fallback><xdr:sp macro=\"\" textlink=\"\"><xdr:nvSpPr><xdr:cNvPr id=\"0\" "
      "name=\"\"/><xdr:cNvSpPr><a:spLocks noTextEdit=\"1\"/></xdr:cNvSpPr></xdr:nvSpPr><xdr:spPr>{}"
      "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr><xdr:txBody><a:bodyPr/><a:lstStyle/>"
      "<a:p><a:r><a:rPr lang=\"en-US\"/><a:t>This chart type can't be shown by this application.</a:t>"
      "</a:r></a:p></xdr:txBody></xdr:sp></mc:Fallback></mc:AlternateContent>",
      xfrm_element("a:xfrm", "", chart.anchor));
}

// The last std::get throws for any other alternative, so a new kind in the variant needs its own
// test above it.
const model::Anchor& anchor_of(const DrawingItem& item) {
  if (auto slicer = std::get_if<SlicerItem>(&item.object)) return slicer->slicer->anchor;
  if (auto image = std::get_if<const model::Image*>(&item.object)) return (*image)->anchor;
  if (auto chart = std::get_if<const model::Chart*>(&item.object)) return (*chart)->anchor;
  return std::get<const model::Shape*>(item.object)->anchor;
}

}  // namespace

// drawing_parts.cpp picks the kind of part with this test and append_chart the kind of frame, so a
// chart's part and its frame agree.
bool is_chartex_kind(model::ChartKind kind) {
  using model::ChartKind;
  return kind == ChartKind::Histogram || kind == ChartKind::Waterfall || kind == ChartKind::Funnel ||
         kind == ChartKind::Treemap || kind == ChartKind::Sunburst || kind == ChartKind::BoxWhisker;
}

// The far corner is worked out in sheet pixels and then turned back into a cell and an offset.
// With all columns 64 pixels wide, column 1, dx 10 and width 100 give x0 = 74 and x1 = 174; that
// falls in column 2, which starts at 128, so the offset written is 46 pixels.
std::string write_anchor(const model::Sheet& sheet, const model::Anchor& anchor) {
  // Cells past the sheet's edge are pulled back to the last column or row before their position is
  // looked up.
  const uint32_t col = std::min(anchor.cell.col, core::kLastCol);
  const uint32_t row = std::min(anchor.cell.row, core::kLastRow);
  const double dx = finite_or_zero(anchor.dx);
  const double dy = finite_or_zero(anchor.dy);
  const double x0 = model::column_left(sheet, col) + dx;
  const double y0 = model::row_top(sheet, row) + dy;
  // A negative or non-finite size counts as 0, so the far corner never lies before the near one.
  const double x1 = x0 + std::max(finite_or_zero(anchor.width), 0.0);
  const double y1 = y0 + std::max(finite_or_zero(anchor.height), 0.0);
  const uint32_t to_col = model::column_at_offset(sheet, x1);
  const uint32_t to_row = model::row_at_offset(sheet, y1);
  // Stays empty for the remaining mode: without editAs the format takes twoCell, where the object
  // moves and resizes with its cells.
  std::string_view edit_as;
  if (anchor.mode == model::AnchorMode::MoveOnly) edit_as = " editAs=\"oneCell\"";
  if (anchor.mode == model::AnchorMode::Absolute) edit_as = " editAs=\"absolute\"";
  // The anchor element is left open here; write_drawing closes it after the object and its client
  // data.
  return fmt::format(
      "<xdr:twoCellAnchor{}><xdr:from><xdr:col>{}</xdr:col><xdr:colOff>{}</xdr:colOff><xdr:row>{}</xdr:row>"
      "<xdr:rowOff>{}</xdr:rowOff></xdr:from><xdr:to><xdr:col>{}</xdr:col><xdr:colOff>{}</xdr:colOff>"
      "<xdr:row>{}</xdr:row><xdr:rowOff>{}</xdr:rowOff></xdr:to>",
      edit_as, col, pixels_to_emu(dx), row, pixels_to_emu(dy), to_col,
      pixels_to_emu(x1 - model::column_left(sheet, to_col)), to_row,
      pixels_to_emu(y1 - model::row_top(sheet, to_row)));
}

std::string write_drawing(const model::Sheet& sheet, const ThemeColors& theme,
                          std::span<const DrawingItem> items) {
  std::string out(kXmlDeclaration);
  fmt::format_to(std::back_inserter(out),
                 "<xdr:wsDr xmlns:xdr=\"{}\" xmlns:a=\"{}\" xmlns:r=\"{}\" xmlns:c=\"{}\">", kDrawingNs,
                 kDrawingMainNs, kOfficeRelationshipsNs, kChartNs);
  for (size_t i = 0; i < items.size(); ++i) {
    const DrawingItem& item = items[i];
    // Ids start at 2 and display numbers at 1, both running across all kinds: a picture followed
    // by a chart gives "Picture 1" with id 2 and "Chart 2" with id 3.
    const uint32_t id = uint32_t(i + 2);
    const uint32_t number = uint32_t(i + 1);
    out += write_anchor(sheet, anchor_of(item));
    if (auto image = std::get_if<const model::Image*>(&item.object)) {
      append_picture(out, **image, id, number, item.relationship_id, item.link_id);
    } else if (auto chart = std::get_if<const model::Chart*>(&item.object)) {
      append_chart(out, **chart, id, number, item.relationship_id);
    } else if (auto slicer = std::get_if<SlicerItem>(&item.object)) {
      out += slicer_frame_xml(*slicer->written, id, xfrm_element("a:xfrm", "", slicer->slicer->anchor));
    } else {
      // Shapes are the only alternative left, and they have no relationship id to pass, only a
      // link id.
      append_shape_item(out, *std::get<const model::Shape*>(item.object), id, number, theme, item.link_id);
    }
    out += "<xdr:clientData/></xdr:twoCellAnchor>";
  }
  out += "</xdr:wsDr>";
  return out;
}

std::string_view image_extension(std::string_view mime, std::span<const uint8_t> data) {
  // The bytes decide when they are a known kind: a media type read from a
  // part name can be wrong (a PNG stored as .JPG).
  const std::string lower = core::ascii_to_lower(model::sniff_picture_mime(data).value_or(mime));
  // The comparison is with lower-case names, so a stored "IMAGE/PNG" is found as well.
  for (const MediaType& t : kMediaTypes) {
    if (lower == t.mime) return t.extension;
  }
  // The same fallback as in image_content_type, so an unknown picture's file name and content type
  // still match.
  return "png";
}

std::string_view image_content_type(std::string_view extension) {
  // Two rows share this extension and the first is "image/jpg"; without this line the loop would
  // return that instead of the registered type.
  if (extension == "jpeg") return "image/jpeg";
  for (const MediaType& t : kMediaTypes) {
    if (extension == t.extension) return t.mime;
  }
  return "image/png";
}

}  // namespace xlsx
