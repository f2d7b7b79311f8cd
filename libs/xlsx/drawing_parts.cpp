/*
 * Turns one sheet's pictures, charts, shapes and slicers into package parts and the text of the
 * drawing that shows them. build_drawing_part makes the media and chart parts first and collects
 * their relationship ids in the drawing's own list, then hands the objects to write_drawing in
 * stacking order. write_drawing_parts goes on from there: it adds the drawing part, its
 * relationships part and the sheet's link to it. The PackageWriter passed through these steps
 * holds the part counters, so numbers are asked of it just before a part is named.
 */
#include "xlsx/drawing_parts.h"

#include <algorithm>
#include <span>
#include <vector>

#include "model/drawing_stack.h"
#include "model/sheet.h"
#include "model/table.h"
#include "model/workbook.h"
#include "xlsx/chart/chart_part.h"
#include "xlsx/chart/chartex_writer.h"
#include "xlsx/drawing_writer.h"
#include "xlsx/slicer/slicer_writer.h"

namespace xlsx {
namespace {

std::string number_text(uint32_t n) { return std::to_string(n); }

// The chartEx part, its style and colour parts and its relationships; the
// relationship id of the drawing's link to it, or none when no text is given.
std::optional<std::string> add_chartex_parts(const model::Workbook& workbook, size_t sheet_index,
                                             const model::Chart& chart, PackageWriter& package,
                                             RelationshipList& drawing_relationships,
                                             const ChartPartWriters& writers) {
  // The three writers are tested together before anything is added, so an incomplete set leaves no
  // lone chart part and no relationship without a target.
  if (!writers.chartex || !writers.chart_style || !writers.chart_colors) return std::nullopt;
  auto text = writers.chartex(workbook, sheet_index, chart, package);
  if (!text) return std::nullopt;
  // One number names all three new parts, so it is checked against each of their patterns; the
  // classic chart pattern is listed too because both kinds draw on chart_count. With 3 the parts
  // are chartEx3.xml, style3.xml and colors3.xml.
  const std::string n =
      number_text(next_free_part_number(package, package.chart_count,
                                        {"xl/charts/chartEx{}.xml", "xl/charts/style{}.xml",
                                         "xl/charts/colors{}.xml", "xl/charts/chart{}.xml"}));
  add_part(package, "xl/charts/chartEx" + n + ".xml", kChartexContentType, std::move(*text));
  add_part(package, "xl/charts/style" + n + ".xml", kChartStyleContentType, writers.chart_style());
  add_part(package, "xl/charts/colors" + n + ".xml", kChartColorsContentType, writers.chart_colors());
  // The style and colour links belong to the chart part, not to the drawing, so they get their own
  // list. Their targets are bare file names because all three parts lie in the same folder.
  RelationshipList own;
  add_relationship_uri(own, kChartStyleRelationship, "style" + n + ".xml");
  add_relationship_uri(own, kChartColorStyleRelationship, "colors" + n + ".xml");
  add_part(package, "xl/charts/_rels/chartEx" + n + ".xml.rels", std::nullopt, relationships_xml(own));
  return add_relationship_uri(drawing_relationships, kChartexRelationship, "../charts/chartEx" + n + ".xml");
}

std::optional<std::string> add_chart_part(const model::Workbook& workbook, size_t sheet_index,
                                          const model::Chart& chart, PackageWriter& package,
                                          RelationshipList& drawing_relationships,
                                          const ChartPartWriters& writers) {
  // Calling an empty std::function throws, so a missing writer is turned into "no chart" here.
  if (!writers.chart) return std::nullopt;
  // The text is made before a number is asked for: a chart that cannot be written adds no part and
  // no relationship.
  auto text = writers.chart(workbook, sheet_index, chart);
  if (!text) return std::nullopt;
  const std::string n = number_text(next_free_part_number(
      package, package.chart_count, {"xl/charts/chart{}.xml", "xl/charts/chartEx{}.xml"}));
  add_part(package, "xl/charts/chart" + n + ".xml", kChartContentType, std::move(*text));
  return add_relationship(drawing_relationships, "chart", "../charts/chart" + n + ".xml");
}

// The id of the drawing's relationship to the object's click hyperlink, or
// empty text when it has none.
std::string click_link_id(const std::optional<model::ObjectLink>& link,
                          RelationshipList& drawing_relationships) {
  // This adds to the relationship list as a side effect, so call it only for an object that will
  // be written.
  return link ? add_worksheet_relationship(drawing_relationships, "hyperlink", link->target) : std::string();
}

}  // namespace

const ChartPartWriters& chart_part_writers() {
  // Built on the first call and kept for the whole run, so the reference stays valid for callers
  // that use it as a default argument. The initializers follow the field order of
  // ChartPartWriters; the last two have the same signature, so swapping them would still compile.
  static const ChartPartWriters writers{
      [](const model::Workbook& workbook, size_t sheet_index, const model::Chart& chart)
          -> std::optional<std::string> { return write_chart(workbook, sheet_index, chart); },
      [](const model::Workbook& workbook, size_t sheet_index, const model::Chart& chart,
         PackageWriter& package) -> std::optional<std::string> {
        return write_chartex(workbook, sheet_index, chart, package.hidden_chart_formulas);
      },
      write_chart_style,
      write_chart_colors,
  };
  return writers;
}

std::optional<DrawingPartText> build_drawing_part(const model::Workbook& workbook, size_t sheet_index,
                                                  PackageWriter& package, const ChartPartWriters& charts,
                                                  std::span<const uint32_t> skip) {
  const model::Sheet* sheet = model::sheet_at(workbook, sheet_index);
  if (!sheet || (sheet->images.empty() && sheet->charts.empty() && sheet->shapes.empty() &&
                 sheet->slicers.empty()))
    return std::nullopt;
  // Planning comes first because planned_slicers reads from the package that plan_slicers was
  // given.
  plan_slicers(workbook, package);
  const std::span<const WrittenSlicer> slicers = planned_slicers(package, sheet_index);

  DrawingPartText drawing;
  // The parts are made kind by kind; the anchors go in stacking order, which
  // is what the drawing's order means to a reader.
  std::vector<std::optional<DrawingItem>> image_items(sheet->images.size()),
      chart_items(sheet->charts.size()), shape_items(sheet->shapes.size());

  // With the default empty skip list this is false for every id, so everything is written.
  auto kept_writes = [&](uint32_t id) { return std::find(skip.begin(), skip.end(), id) != skip.end(); };

  for (size_t i = 0; i < sheet->images.size(); ++i) {
    const model::Image& image = sheet->images[i];
    // A picture passed over here keeps an empty slot and gets no media part and no relationship.
    if (image.data.empty() || kept_writes(image.id)) continue;
    const std::string_view ext = image_extension(image.mime, image.data);
    // The braces stay in the text as the place for the number: for a PNG the pattern is
    // "xl/media/image{}.png".
    const std::string pattern = "xl/media/image{}." + std::string(ext);
    const std::string n = number_text(next_free_part_number(package, package.image_count, {pattern}));
    const std::string file = "image" + n + "." + std::string(ext);
    // The media part gets no content type of its own; the default registered for its extension on
    // the next line covers it.
    add_part(package, "xl/media/" + file, std::nullopt, std::string(image.data.begin(), image.data.end()));
    add_default_content_type(package, ext, image_content_type(ext));
    // A braced list is evaluated left to right, so the picture's relationship is added before that
    // of its hyperlink.
    image_items[i] = DrawingItem{&image, add_relationship(drawing.rels, "image", "../media/" + file),
                                 click_link_id(image.link, drawing.rels)};
  }
  for (size_t i = 0; i < sheet->charts.size(); ++i) {
    const model::Chart& chart = sheet->charts[i];
    if (kept_writes(chart.id)) continue;
    auto id = is_chartex_kind(chart.kind)
                  ? add_chartex_parts(workbook, sheet_index, chart, package, drawing.rels, charts)
                  : add_chart_part(workbook, sheet_index, chart, package, drawing.rels, charts);
    // Charts carry no click link, and one whose writer gave nothing leaves its slot empty.
    if (id) chart_items[i] = DrawingItem{&chart, std::move(*id), {}};
  }
  // A shape is written inside the drawing itself, so the only relationship it can need is its
  // click link.
  for (size_t i = 0; i < sheet->shapes.size(); ++i) {
    const model::Shape& shape = sheet->shapes[i];
    if (!kept_writes(shape.id))
      shape_items[i] = DrawingItem{&shape, {}, click_link_id(shape.link, drawing.rels)};
  }
  // The items point into the sheet and the slicer plan, so neither may change until write_drawing
  // has returned.
  std::vector<DrawingItem> items;
  items.reserve(image_items.size() + chart_items.size() + shape_items.size() + sheet->slicers.size());
  for (const model::DrawingRef& object : model::drawing_stack(*sheet)) {
    // The slot lists run parallel to the sheet's lists, so the stack's index fits both. Shape is
    // the last branch: a further drawing kind would end up there.
    std::optional<DrawingItem>& item = object.kind == model::DrawingKind::Image   ? image_items[object.index]
                                       : object.kind == model::DrawingKind::Chart ? chart_items[object.index]
                                                                                  : shape_items[object.index];
    // Empty slots drop out and the rest keep their order: with A, B, C stacked and B skipped, the
    // items are A, C.
    if (item) items.push_back(std::move(*item));
  }
  // Slicers come after the stacked objects and so lie on top of them. Sheet and plan are paired by
  // index, up to the shorter list; an entry without a name is left out.
  for (size_t i = 0; i < sheet->slicers.size() && i < slicers.size(); ++i) {
    if (!slicers[i].name.empty()) items.push_back({SlicerItem{&sheet->slicers[i], &slicers[i]}, {}, {}});
  }
  // Everything left to the kept drawing: it is written as it was.
  if (items.empty() && !skip.empty()) return std::nullopt;
  // Slicers that cannot be written leave no empty drawing behind.
  if (items.empty() && sheet->images.empty() && sheet->charts.empty() && sheet->shapes.empty())
    return std::nullopt;
  drawing.xml = write_drawing(*sheet, workbook.theme->colors, items);
  return drawing;
}

std::string write_drawing_parts(const model::Workbook& workbook, size_t sheet_index, PackageWriter& package,
                                RelationshipList& sheet_relationships, const ChartPartWriters& charts) {
  auto drawing = build_drawing_part(workbook, sheet_index, package, charts);
  if (!drawing) return {};
  const std::string drawing_number =
      number_text(next_free_part_number(package, package.drawing_count, {"xl/drawings/drawing{}.xml"}));
  const std::string part = "xl/drawings/drawing" + drawing_number + ".xml";
  // Only the XML is moved out; the relationships are still read below.
  add_part(package, part, kDrawingContentType, std::move(drawing->xml));
  // A drawing of shapes without links has no relationships, and then no such part is added.
  if (!drawing->rels.entries.empty()) {
    add_part(package, "xl/drawings/_rels/drawing" + drawing_number + ".xml.rels", std::nullopt,
             relationships_xml(drawing->rels));
  }
  const std::string id =
      add_relationship(sheet_relationships, "drawing", "../drawings/drawing" + drawing_number + ".xml");
  return "<drawing r:id=\"" + id + "\"/>";
}

}  // namespace xlsx
