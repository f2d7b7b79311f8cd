/*
 * Reads the drawing parts of a sheet into pictures, shapes and charts of the model, and records
 * slicer frames in the import context. read_sheet_drawings hands each part to read_drawing, which
 * places every anchor with read_anchor and passes its objects to the reader for their kind. For
 * each part it also records, by anchor position, which anchors the model can replace and which
 * must stay in the kept drawing. Object ids come from one counter in the context, and read_drawing
 * relies on their being consecutive. Positions are computed from the sheet's columns and rows, so
 * those must be in place beforehand.
 */
#include "xlsx/drawing/drawing_reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "core/ascii.h"
#include "core/cell_ref.h"
#include "model/picture_bytes.h"
#include "model/sheet_geometry.h"
#include "model/table.h"
#include "package/xml/utf8_scan.h"
#include "package/xml/xml_reader.h"
#include "xlsx/chart/chart_part.h"
#include "xlsx/chart/chartex_part.h"
#include "xlsx/drawing/drawingml_reader.h"
#include "xlsx/drawing/shape_reader.h"
#include "xlsx/drawing_writer.h"
#include "xlsx/kept_picture_extensions.h"
#include "xlsx/slicer/slicer_schema.h"

namespace xlsx {
namespace {

bool is_anchor_element(std::string_view name) {
  return name == "twoCellAnchor" || name == "oneCellAnchor" || name == "absoluteAnchor";
}

// A missing element or unreadable number counts as 0. Clamping comes before the cast, so a
// negative value cannot turn into a huge index: with `last` 99, -5 gives 0 and 150 gives 99.
uint32_t clamped_index(const XmlElement* e, int64_t last) {
  if (!e) return 0;
  auto value = parse_xml_i64(trim_unicode_space(e->text));
  return value ? uint32_t(std::clamp<int64_t>(*value, 0, last)) : 0;
}

float offset_pixels(const XmlElement* e) {
  return e ? emu_to_pixels(std::string_view(trim_unicode_space(e->text))) : 0.0f;
}

// `name` is "cx" for the width or "cy" for the height; an anchor without the element has size 0.
float ext_pixels(const XmlElement& anchor, std::string_view name) {
  const XmlElement* ext = child(anchor, "ext");
  return ext ? emu_to_pixels(attr(*ext, name)) : 0.0f;
}

// Pixels from the left edge of the sheet: a column starting at 128 with an offset of 10 gives 138.
double marker_x(const model::Sheet& sheet, const AnchorMarker& m) {
  return model::column_left(sheet, m.col) + m.col_offset;
}
double marker_y(const model::Sheet& sheet, const AnchorMarker& m) {
  return model::row_top(sheet, m.row) + m.row_offset;
}

// Call this only once an object is certain to enter the model, because read_drawing treats each id
// handed out as an object of the sheet. At its maximum the counter stays put instead of wrapping
// round to 0.
uint32_t next_object_id(ImportContext& context) {
  const uint32_t id = context.object_id_counter;
  if (context.object_id_counter != std::numeric_limits<uint32_t>::max()) ++context.object_id_counter;
  return id;
}

// The object elements of an anchor; an AlternateContent stands for its first
// Choice when that holds a graphic frame, else for its first Fallback.
// `alternate` is set when one was met.
std::vector<const XmlElement*> anchor_objects(const XmlElement& anchor, bool& alternate) {
  // The pointers lead into the anchor's own element tree and are valid only as long as that tree.
  std::vector<const XmlElement*> out;
  for (const XmlElement& c : anchor.children) {
    if (c.name != "AlternateContent") {
      out.push_back(&c);
      continue;
    }
    alternate = true;
    const XmlElement* choice = child(c, "Choice");
    const XmlElement* pick = choice && child(*choice, "graphicFrame") ? choice : child(c, "Fallback");
    // With neither a usable Choice nor a Fallback the content adds no objects, but `alternate`
    // stays set so the caller knows that something was there.
    if (!pick) continue;
    for (const XmlElement& o : pick->children) out.push_back(&o);
  }
  return out;
}

// The address an object's "cNvPr" leads to on a click; none without one or
// when its relationship is missing or not external.
std::optional<model::ObjectLink> read_click_link(const XmlElement& c_nv,
                                                 const std::vector<Relationship>& rels) {
  const XmlElement* click = child(c_nv, "hlinkClick");
  auto id = click ? attr(*click, "id") : std::nullopt;
  const Relationship* rel = id ? relationship_by_id(rels, *id) : nullptr;
  if (!rel || rel->type != "hyperlink" || !rel->external) return std::nullopt;
  return model::ObjectLink{rel->target, std::string(attr(*click, "tooltip").value_or(""))};
}

// What the object readers share while one part is read. It holds only references and a view, so it
// must not outlive the read_drawing call that made it.
struct DrawingRead {
  ImportContext& context;
  std::string_view part_name;
  const std::vector<Relationship>& relationships;
  model::Sheet& sheet;
};

// Whether the picture has a look the model does not hold: adjustments of
// its bitmap's colors (a transparent color, brightness, recoloring),
// cropping, a drawn outline, or effects such as shadows.
bool has_look_not_held(const XmlElement& pic, const XmlElement& blip) {
  // Any child of the bitmap element other than its extension list is taken as a color adjustment,
  // so unfamiliar ones count too.
  for (const XmlElement& c : blip.children)
    if (c.name != "extLst") return true;
  if (const XmlElement* crop = child_path(pic, {"blipFill", "srcRect"})) {
    // A crop rectangle with every side "0" cuts nothing off; a single other value, such as 2500 on
    // the left, counts as cropping.
    for (const XmlAttribute& a : crop->attributes)
      if (a.value != "0") return true;
  }
  const XmlElement* properties = child(pic, "spPr");
  if (!properties) return false;
  if (const XmlElement* line = child(*properties, "ln")) {
    // An outline element alone is not enough, since it may say that no line is drawn; one of these
    // fills has to be present.
    for (std::string_view fill : {"solidFill", "gradFill", "pattFill"})
      if (child(*line, fill)) return true;
  }
  const XmlElement* effects = child(*properties, "effectLst");
  // An empty effect list means no effects, whereas an effect graph counts by its mere presence.
  return (effects && !effects->children.empty()) || child(*properties, "effectDag");
}

// True when the picture went into the model.
XlsxResult<bool> read_picture(DrawingRead& read, const XmlElement& pic, const model::Anchor& anchor) {
  const XmlElement* blip = child_path(pic, {"blipFill", "blip"});
  if (!blip) return false;
  auto embed = attr(*blip, "embed");
  if (!embed) return false;
  const Relationship* target = nullptr;
  for (const Relationship& r : read.relationships) {
    if (!r.external && r.id == *embed) {
      target = &r;
      break;
    }
  }
  if (!target) {
    push_notice(read.context, "a linked (not embedded) picture was skipped");
    return false;
  }
  auto bytes = read_part_bytes(read.context.package, target->target, kMaxPartBytes);
  if (!bytes) {
    // Only an oversized part ends the import. Any other failure costs this one picture and leaves
    // a notice.
    if (bytes.error().is_too_large()) return std::move(bytes).error();
    push_notice(read.context, fmt::format("skipped {}: {}", target->target, xlsx_error_text(bytes.error())));
    return false;
  }
  // The read succeeded but the package has no such part, which is a different case from the
  // failure above.
  if (!bytes->has_value()) {
    push_notice(read.context, fmt::format("missing picture {}", target->target));
    return false;
  }
  model::Image image;
  image.anchor = anchor;
  image.data.assign((*bytes)->begin(), (*bytes)->end());
  // The bytes say what they are; the part name only when they cannot.
  image.mime = std::string(model::sniff_picture_mime(image.data).value_or(picture_mime(target->target)));
  if (const XmlElement* c_nv = child_path(pic, {"nvPicPr", "cNvPr"})) {
    image.alt = std::string(attr(*c_nv, "descr").value_or(""));
    image.link = read_click_link(*c_nv, read.relationships);
  }
  // Taken after the last way out, so a skipped picture uses up no id.
  image.id = next_object_id(read.context);
  // What the model does not hold of the picture goes with it by its id.
  uint32_t unknown = 0;
  const XmlElement* c_nv = child_path(pic, {"nvPicPr", "cNvPr"});
  // The two elements keep separate lists, each filed under the owner's name and the picture's id,
  // so they can be put back in the right place. An element with nothing to keep files no entry.
  for (const auto& [owner, element] : {std::pair{"cNvPr", c_nv}, std::pair{"blip", blip}}) {
    if (!element) continue;
    std::string list = kept_picture_extension_list(*element, unknown);
    if (!list.empty())
      read.context.sheet_kept_xml.push_back({kept_picture_extension_piece(owner, image.id), std::move(list)});
  }
  if (unknown > 0) read.context.picture_extensions_left_out = true;
  if (has_look_not_held(pic, *blip)) read.context.picture_looks_left_out = true;
  read.sheet.images.push_back(std::move(image));
  return true;
}

// The name of the slicer a graphic frame shows; none for other frames.
std::optional<std::string_view> slicer_frame_name(const XmlElement& frame) {
  const XmlElement* data = child_path(frame, {"graphic", "graphicData"});
  // A missing uri also compares unequal, so such a frame is not a slicer.
  if (!data || attr(*data, "uri") != kSlicerDrawingNs) return std::nullopt;
  const XmlElement* slicer = child(*data, "slicer");
  // A slicer element without a name gives none, and the caller then treats the frame like any
  // other graphic frame.
  return slicer ? attr(*slicer, "name") : std::nullopt;
}

// Whether the element or any descendant has an attribute that leads to
// another part (embedded data, user shapes, pictures).
bool has_part_reference(const XmlElement& e) {
  // The test goes by attribute name alone, whatever the element. One hit anywhere in the tree
  // keeps read_chart_frame from holding on to the chart's source.
  for (const XmlAttribute& a : e.attributes) {
    if (a.name == "embed" || a.name == "link" || a.name == "pict" || a.name == "id") return true;
  }
  return std::any_of(e.children.begin(), e.children.end(),
                     [](const XmlElement& c) { return has_part_reference(c); });
}

// True when the chart went into the model.
XlsxResult<bool> read_chart_frame(DrawingRead& read, const XmlElement& frame, const model::Anchor& anchor) {
  const XmlElement* data = child_path(frame, {"graphic", "graphicData"});
  if (!data) return false;
  const std::string_view uri = attr(*data, "uri").value_or("");
  const XmlElement* chart_element = child(*data, "chart");
  auto id = chart_element ? attr(*chart_element, "id") : std::nullopt;
  // The search is case-sensitive, so both spellings of the namespace are tried.
  const bool chartex =
      uri.find("chartex") != std::string_view::npos || uri.find("chartEx") != std::string_view::npos;
  // Without a chart id there is no part to follow, and the uri only decides which notice fits.
  if (!id) {
    push_notice(read.context,
                chartex ? "a histogram, waterfall, treemap… chart without its chart part was skipped"
                        : "an embedded object (SmartArt, OLE…) was skipped");
    return false;
  }
  const Relationship* target = relationship_by_id(read.relationships, *id);
  if (!target || target->external) return false;
  auto bytes = read_part_bytes(read.context.package, target->target, kMaxPartBytes);
  if (!bytes) {
    if (bytes.error().is_too_large()) return std::move(bytes).error();
    push_notice(read.context, fmt::format("skipped {}: {}", target->target, xlsx_error_text(bytes.error())));
    return false;
  }
  if (!bytes->has_value()) {
    push_notice(read.context, fmt::format("missing part {}", target->target));
    return false;
  }
  auto root = parse_chart_part(**bytes);
  if (!root) {
    if (root.error().is_too_large()) return std::move(root).error();
    push_notice(read.context,
                fmt::format("skipped {}: {}: {}", target->target, target->target, root.error().text));
    return false;
  }
  auto chart = chartex ? read_chartex(*root) : read_chart(*root);
  if (!chart) {
    push_notice(read.context, fmt::format("chart {} has no supported plot and was skipped", target->target));
    return false;
  }
  // As with pictures, the id is taken only when the chart is sure to be added.
  chart->id = next_object_id(read.context);
  chart->anchor = anchor;
  // The source bytes are kept only for an ordinary chart that names no other part and is valid
  // UTF-8. A reference could not be followed from the bytes alone.
  if (!chartex && !has_part_reference(*root) && !find_utf8_fault(**bytes)) {
    // Copied after the id and anchor are set and before `kept_source` is, so the snapshot equals
    // the chart as read and does not itself contain a source.
    model::Chart snapshot = *chart;
    // Moves the bytes away, so nothing below may read them.
    chart->kept_source = std::make_shared<const model::KeptChartSource>(
        model::KeptChartSource{std::move(**bytes), std::move(snapshot)});
  }
  read.sheet.charts.push_back(std::move(*chart));
  return true;
}

}  // namespace

// Indexes are limited to the last column and row of a sheet, so the geometry lookups that follow
// never get one beyond it.
AnchorMarker read_anchor_marker(const XmlElement& marker) {
  AnchorMarker m;
  m.col = clamped_index(child(marker, "col"), int64_t(core::kMaxCols) - 1);
  m.row = clamped_index(child(marker, "row"), int64_t(core::kMaxRows) - 1);
  m.col_offset = offset_pixels(child(marker, "colOff"));
  m.row_offset = offset_pixels(child(marker, "rowOff"));
  return m;
}

std::optional<model::Anchor> read_anchor(const XmlElement& element, const model::Sheet& sheet) {
  model::Anchor anchor;
  if (element.name == "absoluteAnchor") {
    const XmlElement* pos = child(element, "pos");
    const float x = pos ? emu_to_pixels(attr(*pos, "x")) : 0.0f;
    const float y = pos ? emu_to_pixels(attr(*pos, "y")) : 0.0f;
    // An absolute position is turned into the cell under the point plus the remainder. With
    // columns 64 pixels wide, x=150 falls in column 2, which starts at 128, and leaves dx at 22.
    const uint32_t col = model::column_at_offset(sheet, x);
    const uint32_t row = model::row_at_offset(sheet, y);
    anchor.cell = core::CellRef{row, col};
    // Keeps the remainder from going negative, for instance when the file gives a position left of
    // the first column.
    anchor.dx = float(std::max(0.0, double(x) - model::column_left(sheet, col)));
    anchor.dy = float(std::max(0.0, double(y) - model::row_top(sheet, row)));
    anchor.width = ext_pixels(element, "cx");
    anchor.height = ext_pixels(element, "cy");
    anchor.mode = model::AnchorMode::Absolute;
    return anchor;
  }
  const XmlElement* from_element = child(element, "from");
  // Without a starting cell there is nowhere to put the objects, and read_drawing skips the whole
  // anchor.
  if (!from_element) return std::nullopt;
  const AnchorMarker from = read_anchor_marker(*from_element);
  anchor.cell = core::CellRef{from.row, from.col};
  anchor.dx = from.col_offset;
  anchor.dy = from.row_offset;
  if (element.name == "oneCellAnchor") {
    anchor.width = ext_pixels(element, "cx");
    anchor.height = ext_pixels(element, "cy");
    anchor.mode = model::AnchorMode::MoveOnly;
    return anchor;
  }
  const XmlElement* to_element = child(element, "to");
  // A missing end marker is taken to equal the start, which gives a size of 0.
  const AnchorMarker to = to_element ? read_anchor_marker(*to_element) : from;
  // The size is the distance between the two markers. With 64-pixel columns, column 1 plus 10 is
  // 74 and column 3 plus 5 is 197, so the width is 123. An end that lies before the start gives 0.
  anchor.width = float(std::max(0.0, marker_x(sheet, to) - marker_x(sheet, from)));
  anchor.height = float(std::max(0.0, marker_y(sheet, to) - marker_y(sheet, from)));
  const std::string_view edit_as = attr(element, "editAs").value_or("");
  // "twoCell" is the format's default, so an absent or unknown value means that the object moves
  // and resizes with the cells.
  anchor.mode = edit_as == "oneCell"    ? model::AnchorMode::MoveOnly
                : edit_as == "absolute" ? model::AnchorMode::Absolute
                                        : model::AnchorMode::MoveAndSize;
  return anchor;
}

// Goes by the text after the last dot, in lower case, so "image1.PNG" gives image/png. In a name
// like "a.b/c" that text is "b/c", which matches nothing and ends in the generic type.
std::string_view picture_mime(std::string_view part_name) {
  const size_t dot = part_name.rfind('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  std::string ext(part_name.substr(dot + 1));
  for (char& c : ext) c = core::ascii_lower(c);
  struct Entry {
    std::string_view ext;
    std::string_view mime;
  };
  static constexpr Entry kTypes[] = {
      {"png", "image/png"},     {"jpg", "image/jpeg"},  {"jpe", "image/jpeg"},  {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},     {"bmp", "image/bmp"},   {"tif", "image/tiff"},  {"tiff", "image/tiff"},
      {"svg", "image/svg+xml"}, {"emf", "image/x-emf"}, {"wmf", "image/x-wmf"}, {"webp", "image/webp"},
  };
  for (const Entry& e : kTypes) {
    if (e.ext == ext) return e.mime;
  }
  return "application/octet-stream";
}

XlsxStatus read_drawing(ImportContext& context, std::string_view part_name, model::Sheet& sheet) {
  auto xml = read_related_xml(context, part_name);
  if (!xml) return std::move(xml).error();
  // An absent drawing part is not an error; the sheet simply gets no record for it.
  if (!xml->has_value()) return {};
  auto relationships = read_relationships(context.package, part_name);
  if (!relationships) return std::move(relationships).error();
  const XmlElement& root = **xml;

  DrawingRead read{context, part_name, *relationships, sheet};
  ModelledAnchors modelled;
  modelled.part = std::string(part_name);
  uint32_t position = 0;
  for (const XmlElement& element : root.children) {
    if (!is_anchor_element(element.name)) {
      // Counted apart and given no position, so positions number the anchors alone.
      ++modelled.other_children;
      continue;
    }
    // Advanced before anything can skip the anchor. Positions therefore match the order of anchors
    // in the file even when some are unreadable.
    const uint32_t at = position++;
    auto anchor = read_anchor(element, sheet);
    if (!anchor) continue;
    bool alternate = false;
    const std::vector<const XmlElement*> objects = anchor_objects(element, alternate);
    // `candidates` counts the objects of known kinds and `taken` those the anchor need not be kept
    // for. One picture gives 1 and 1, so its anchor can go; one plain shape gives 1 and 0, so its
    // anchor stays.
    size_t taken = 0;
    size_t candidates = 0;
    size_t in_model = 0;  // objects the model holds, whether or not the kept anchor shows them
    const bool fallback =
        std::any_of(element.children.begin(), element.children.end(), [](const XmlElement& c) {
          const XmlElement* choice = c.name == "AlternateContent" ? child(c, "Choice") : nullptr;
          return c.name == "AlternateContent" && !(choice && child(*choice, "graphicFrame"));
        });
    std::vector<std::shared_ptr<const model::Shape>> as_read;
    std::vector<std::pair<std::string, std::string>>
        shape_notes;  // per as_read entry: name, what is not held
    bool charts_read = false;
    // Marks where this anchor's ids begin; every id from here up to the counter after the loop
    // belongs to it.
    const uint32_t first_id = context.object_id_counter;
    for (const XmlElement* object : objects) {
      const std::string_view name = object->name;
      if (name == "pic") {
        ++candidates;
        // An error here ends the whole drawing, while a false result only leaves the object out.
        auto got = read_picture(read, *object, *anchor);
        if (!got) return std::move(got).error();
        taken += *got ? 1 : 0;
        in_model += *got ? 1 : 0;
      } else if (name == "sp" || name == "cxnSp") {
        ++candidates;
        if (auto shape = read_shape(*object, *anchor)) {
          shape->id = next_object_id(context);
          // Shapes and connectors keep their common properties under differently named elements.
          const XmlElement* c_nv = child_path(*object, {name == "sp" ? "nvSpPr" : "nvCxnSpPr", "cNvPr"});
          if (c_nv) shape->link = read_click_link(*c_nv, *relationships);
          // The model holds a shape in part (not its name, a gradient fill,
          // an outline shaded from a theme colour, effects, a free path):
          // the file's anchor goes on showing the shape until it is changed.
          // A fallback's shape stays with the content it stands for.
          if (!alternate) {
            // Copied after the id and link are set and before the shape is moved into the sheet
            // below. The id is what finds this copy again later.
            as_read.push_back(std::make_shared<const model::Shape>(*shape));
            shape_notes.emplace_back(c_nv ? std::string(attr(*c_nv, "name").value_or("")) : std::string(),
                                     shape_parts_not_held(*object));
          } else {
            ++taken;
          }
          sheet.shapes.push_back(std::move(*shape));
          ++in_model;
        }
      } else if (name == "graphicFrame" && slicer_frame_name(*object)) {
        ++candidates;
        // Neither `taken` nor `in_model` is raised, so an anchor with a slicer stays in the kept
        // drawing. `alone` starts false and is settled once all objects of the anchor have been
        // counted.
        context.slicers.frames.push_back(
            {std::string(*slicer_frame_name(*object)), *anchor, std::string(part_name), at, false});
      } else if (name == "graphicFrame") {
        ++candidates;
        auto got = read_chart_frame(read, *object, *anchor);
        if (!got) return std::move(got).error();
        // The kept drawing goes on showing the chart while it is as read.
        if (*got) charts_read = true;
        in_model += *got ? 1 : 0;
      } else if (name == "grpSp" || name == "contentPart") {
        // Groups and content parts are counted but not read, which keeps `taken` below
        // `candidates` and so preserves their anchor.
        ++candidates;
      }
    }
    // A slicer can go into the model only from an anchor of its own.
    if (candidates == 1 && !context.slicers.frames.empty() &&
        context.slicers.frames.back().part == part_name && context.slicers.frames.back().position == at)
      context.slicers.frames.back().alone = true;
    // An anchor leaves the kept drawing only when the model holds all it
    // shows; an extended chart is always written from the model.
    const bool only_chartex = charts_read && candidates == 1 && is_chartex_kind(sheet.charts.back().kind);
    if (only_chartex || (!alternate && !charts_read && candidates > 0 && taken == candidates)) {
      modelled.anchors.push_back(at);
    } else {
      // Listed as held when every object is in the model although the anchor stays, as for a
      // single ordinary chart. A group beside a picture gives 2 candidates against 1 in the model
      // and is not listed.
      if (!fallback && candidates > 0 && in_model == candidates) modelled.held.push_back(at);
      // Relies on ids being consecutive: if the counter stood at 10 and two shapes were read, this
      // visits 10 and 11. Each becomes a shadowed object, meaning the model and the kept anchor
      // both have it.
      for (uint32_t id = first_id; id != context.object_id_counter; ++id) {
        auto snapshot =
            std::find_if(as_read.begin(), as_read.end(), [&](const auto& shape) { return shape->id == id; });
        // Only shapes read directly from the anchor have a snapshot; pictures, charts and shapes
        // of an AlternateContent get a null one.
        ShadowedObject shadow{id, at, snapshot == as_read.end() ? nullptr : *snapshot, {}, {}};
        if (snapshot != as_read.end()) {
          // `as_read` and `shape_notes` are filled together, so an index into one fits the other.
          std::tie(shadow.name, shadow.not_held) = shape_notes[size_t(snapshot - as_read.begin())];
        }
        modelled.shadowed.push_back(std::move(shadow));
      }
    }
  }
  // Includes the anchors that were skipped, so it is the number in the file and not the number
  // read.
  modelled.anchor_count = position;
  context.sheet_drawings.push_back(std::move(modelled));
  return {};
}

XlsxStatus read_sheet_drawings(ImportContext& context, const std::vector<Relationship>& sheet_relationships,
                               model::Sheet& sheet) {
  for (const Relationship& r : sheet_relationships) {
    if (r.external || r.type != "drawing") continue;
    // The first failure ends the loop and is passed on. Objects from drawings already read remain
    // in the sheet.
    if (auto st = read_drawing(context, r.target, sheet); !st) return st;
  }
  return {};
}

}  // namespace xlsx
