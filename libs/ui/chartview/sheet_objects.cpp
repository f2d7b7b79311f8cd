/*
 * Paints a sheet's floating objects: shapes, pictures and charts from the bottom of the drawing
 * stack up, then the slicers over them. Objects outside the clip are skipped before any costly
 * work. Slicer lists, chart layouts, chart meshes and picture textures are kept in the context
 * between frames, under keys that include the document and its version or, for textures, the
 * picture's own bytes. slicer_layout is shared with hit testing, so what is painted and what is
 * hit agree.
 */
#include "ui/chartview/sheet_objects.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string_view>

#include "chart/layout.h"
#include "chart/primitive.h"
#include "chart/series_data.h"
#include "model/drawing_stack.h"
#include "painter/shape.h"
#include "sysfonts/cell_fonts.h"
#include "tables/slicer_items.h"
#include "ui/chartview/chart_mesh_cache.h"
#include "ui/chartview/chart_view.h"
#include "ui/grid/object_handles.h"
#include "ui/grid/picture_cache.h"
#include "ui/icon_registry.h"
#include "ui/theme/palette.h"

namespace ui::chartview {
namespace {

using painter::PaintColor;
using painter::Rect;
using painter::Vec2;

PaintColor hex(uint32_t rgb) {
  return PaintColor::from_rgb(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
}

// Boxes that merely touch count as meeting. A NaN side makes a comparison false, so such a box is
// treated as out of view.
bool meets(const Rect& a, const Rect& b) {
  return a.min.x <= b.max.x && a.max.x >= b.min.x && a.min.y <= b.max.y && a.max.y >= b.min.y;
}

// Floating pictures: textures within 256 MiB, pictures past 8,192 pixels a
// side or 16,000,000 pixels shrunk so they still show, failures remembered.
// A picture's key is its id and a hash of its bytes, computed once per
// workbook version for the pictures drawn.
struct FloatingPictures {
  grid::PictureTextureCache cache;
  uint64_t document = 0, version = 0;
  // SIZE_MAX matches no sheet, so the first paint always resets the keys.
  size_t sheet = SIZE_MAX;
  std::vector<uint64_t> keys;  // per image index; 0 until computed

  FloatingPictures() {
    cache.limits.max_total_bytes = 256ull << 20;
    cache.limits.downscale_large = true;
    cache.limits.max_decode_bytes = 256ull << 20;
  }
};

// Charts laid out as primitives. Zoom and pixels per point belong to the key because text is
// measured with the fonts of that scale, so the same chart can break or place its texts
// differently at another zoom.
struct ChartLayouts {
  struct Entry {
    uint64_t document = 0, version = 0;
    size_t sheet = 0;
    uint32_t id = 0;
    float zoom = 0, ppp = 0;
    core::NumberLocale locale;  // its texts' separators
    // Set on each use; paint_sheet_objects drops entries by it.
    uint64_t last_frame = 0;
    chart::PrimitiveList list;
  };
  std::vector<Entry> entries;
  uint64_t frame = 0;
  // Counts layouts made, not entries kept; it only grows and is read by the cache statistics.
  uint64_t layouts = 0;
};

// The items of the slicers drawn, listed once per workbook version: a
// column of a million rows takes tens of milliseconds to list, and the
// slicer is painted every frame.
struct SlicerItemLists {
  struct Entry {
    uint64_t document = 0, version = 0;
    size_t sheet = 0;
    std::string table, column;
    core::NumberLocale locale;  // the items' numbers are shown with its separators
    std::vector<std::string> items;
  };
  static constexpr size_t kMaxEntries = 32;
  std::vector<Entry> entries;
  uint64_t listings = 0;
};

// One store per context and name, made on first use and found again in later frames. The pointer
// is returned by value, so the caller's copy keeps the store alive whatever happens to the slot.
template <typename T>
std::shared_ptr<T> context_store(tk::Context& ctx, std::string_view name) {
  auto& slot = ctx.data().get_temp_mut_or_default<std::shared_ptr<T>>(tk::Id::make(name));
  if (!slot) slot = std::make_shared<T>();
  return slot;
}

std::shared_ptr<SlicerItemLists> slicer_item_lists(tk::Context& ctx) {
  return context_store<SlicerItemLists>(ctx, "tessary.slicer_items");
}

// The reference points into the store's vector and holds until the next call, which may erase or
// add entries. paint_slicer is done with it before the next slicer asks.
const std::vector<std::string>& slicer_items(tk::Context& ctx, const SheetObjectsInput& in,
                                             const model::Slicer& slicer) {
  SlicerItemLists& lists = *slicer_item_lists(ctx);
  const core::NumberLocale locale = core::current_locale();
  // Drops lists from other versions of this document and those made under another locale, while
  // lists of other documents stay. The search below relies on this: it compares neither version
  // nor locale.
  std::erase_if(lists.entries, [&](const SlicerItemLists::Entry& e) {
    return (e.document == in.document && e.version != in.version) || !(e.locale == locale);
  });
  for (const SlicerItemLists::Entry& e : lists.entries)
    if (e.document == in.document && e.sheet == in.sheet_index && e.table == slicer.table &&
        e.column == slicer.column)
      return e.items;
  // At 32 entries the one listed first goes, however recently it was used.
  if (lists.entries.size() >= SlicerItemLists::kMaxEntries) lists.entries.erase(lists.entries.begin());
  ++lists.listings;
  lists.entries.push_back({in.document, in.version, in.sheet_index, slicer.table, slicer.column, locale,
                           tables::slicer_item_values(in.wb, in.sheet_index, slicer.table, slicer.column)});
  return lists.entries.back().items;
}

std::shared_ptr<FloatingPictures> floating_pictures(tk::Context& ctx) {
  return context_store<FloatingPictures>(ctx, "tessary.floating_pictures");
}
std::shared_ptr<ChartLayouts> chart_layouts(tk::Context& ctx) {
  return context_store<ChartLayouts>(ctx, "tessary.chart_layouts");
}
std::shared_ptr<ChartMeshCache> chart_mesh_cache(tk::Context& ctx) {
  return context_store<ChartMeshCache>(ctx, "tessary.chart_meshes");
}

// Expects pictures.keys to have an element for each image of this sheet, which paint_sheet_objects
// sees to before it calls.
void paint_picture(tk::Painter& p, const SheetObjectsInput& in, FloatingPictures& pictures, size_t index,
                   const Rect& box) {
  const model::Image& image = in.sheet.images[index];
  uint64_t& key = pictures.keys[index];
  if (key == 0) {
    const std::string_view bytes(reinterpret_cast<const char*>(image.data.data()), image.data.size());
    // Setting the lowest bit keeps a computed key from being 0, which stands for not computed: 46
    // becomes 47, and 0 becomes 1. The id is mixed in, so two pictures with the same bytes
    // normally get separate keys.
    key = (std::hash<std::string_view>{}(bytes)*31 + image.id) | 1;
  }
  grid::PictureLookup found;
  {
    // The lock covers the lookup alone; painting works from the result after it is released.
    std::lock_guard lock(pictures.cache.mutex);
    found =
        grid::picture_texture(pictures.cache, p.ctx(), key, {}, image.data, "img" + std::to_string(image.id));
  }
  if (found.texture)
    p.add(painter::shape_image(*found.texture, box, Rect{{0, 0}, {1, 1}}, PaintColor::white()));
  else
    p.rect_filled(box, {}, hex(0xE6E6E6));
}

const chart::PrimitiveList& chart_primitives(tk::Painter& p, const SheetObjectsInput& in,
                                             ChartLayouts& layouts, const model::Chart& c) {
  const float z = in.vp.zoom, ppp = p.pixels_per_point();
  const core::NumberLocale locale = core::current_locale();
  for (ChartLayouts::Entry& e : layouts.entries)
    if (e.document == in.document && e.version == in.version && e.sheet == in.sheet_index && e.id == c.id &&
        e.zoom == z && e.ppp == ppp && e.locale == locale) {
      e.last_frame = layouts.frame;
      return e.list;
    }
  chart::ChartSeriesData data = chart::collect_series_data(in.wb, in.sheet_index, c);
  // Measures at the current zoom but answers in chart units, so that texts fit the room given to
  // them once painted at that scale.
  auto measure = [&](std::string_view text, float size, bool bold) {
    return measure_chart_text(p, text, size, bold, z);
  };
  // The layout is made at the anchor's unzoomed size; zoom is applied later, as the scale of
  // painting.
  ChartLayouts::Entry entry{in.document,
                            in.version,
                            in.sheet_index,
                            c.id,
                            z,
                            ppp,
                            locale,
                            layouts.frame,
                            chart::layout_chart(c, data, c.anchor.width, c.anchor.height, measure)};
  ++layouts.layouts;
  layouts.entries.push_back(std::move(entry));
  return layouts.entries.back().list;
}

// Frames the cells that feed the selected chart's series. References that do not resolve or that
// lead to another sheet are passed over, since their cells are not in this view.
void outline_series_ranges(tk::Painter& p, const SheetObjectsInput& in, const model::Chart& c) {
  for (const model::Series& s : c.series) {
    auto ref = chart::resolve_series_ref(in.wb.sheets, in.sheet_index, s.values);
    if (!ref || ref->first != in.sheet_index) continue;
    const core::RangeRef& r = ref->second;
    const Rect first = grid::grid_cell_rect(in.vp, in.sheet, r.start.row, r.start.col);
    const Rect last = grid::grid_cell_rect(in.vp, in.sheet, r.end.row, r.end.col);
    const Rect area{first.min, last.max};
    // The range is cut to one pane at a time and then to the clip, and empty parts are dropped. A
    // range from x = 100 to 300 in a pane that ends at 180 is framed from 100 to 180.
    for (const Rect& pane : grid::pane_spans(in.vp, r)) {
      const Rect part = grid::intersect_rects(grid::intersect_rects(area, pane), p.clip_rect());
      if (part.width() > 0 && part.height() > 0) p.rect_stroke(part, {}, {1.5f, hex(0x2E6FD8)});
    }
  }
}

// The chart's title and axis titles, painted every frame over its kept
// meshes: each one's box is noted for the pointer and the editor, the one
// being edited is left to its editor, and the one selected on its own gets
// a frame.
void paint_chart_titles(tk::Painter& p, const SheetObjectsInput& in, const model::Chart& c,
                        const chart::PrimitiveList& primitives, const Rect& box, bool chart_selected) {
  for (const chart::ChartPrimitive& prim : primitives) {
    const auto* t = std::get_if<chart::TextPrim>(&prim);
    // Texts that are not titles are already in the chart's meshes; painting them here would double
    // them.
    if (!t || t->part == chart::ChartTextPart::None || t->text.empty()) continue;
    PlacedChartText placed = place_chart_text(p, box.min.x, box.min.y, *t, in.vp.zoom);
    const Rect drawn = placed.bounds;
    // The pointer reaches a right-to-left sheet mirrored, while the chart
    // keeps its drawing as it moves to the mirrored place: its titles are
    // noted mirrored within the chart, where that pointer finds them.
    Rect noted = drawn;
    if (in.vp.right_to_left) {
      const float across = box.min.x + box.max.x;
      // Reflects the title about the chart's middle: in a chart from 100 to 500, a title from 120
      // to 220 is noted from 600 - 220 = 380 to 600 - 120 = 480.
      noted = {{across - drawn.max.x, drawn.min.y}, {across - drawn.min.x, drawn.max.y}};
    }
    if (in.chart_texts) in.chart_texts->push_back({c.id, t->part, noted, t->size * in.vp.zoom, t->angle != 0});
    // Tested after the box is noted, because the editor needs the place of the very title that is
    // left unpainted.
    if (chart_selected && t->part == in.state.editing_part) continue;
    p.add(std::move(placed.shape));
    if (chart_selected && t->part == in.state.selected_part) {
      // Uses the box as drawn, not the mirrored one, so the frame lies round the visible title.
      // Its corner squares are 5 pixels wide and centred on the corners.
      const Rect around = drawn.expand(3);
      const PaintColor grey = hex(0x787878);
      p.rect_stroke(around, {}, {1, grey});
      for (Vec2 at : {around.min, Vec2{around.max.x, around.min.y}, Vec2{around.min.x, around.max.y}, around.max})
        p.rect_filled(Rect::from_min_size(at - Vec2{2.5f, 2.5f}, {5, 5}), {}, grey);
    }
  }
}

struct SlicerColours {
  PaintColor body, muted, accent, caption, header, item, border;
};

// The colours are filled in by position, so both lists must keep the order of the members of
// SlicerColours.
SlicerColours slicer_colours(bool dark) {
  if (dark)
    return {hex(0x292929), hex(0xB0B0B0), hex(0x5CC587), hex(0x3FA86C),
            hex(0x234531), hex(0x424242), hex(0x484848)};
  return {hex(0xF3F3F3), hex(0x616161), hex(0x107C41), hex(0x0B5E31),
          hex(0xDFF1E6), hex(0xEBEBEB), hex(0xE0E0E0)};
}

void paint_slicer(tk::Painter& p, const SheetObjectsInput& in, const model::Slicer& slicer, const Rect& box) {
  const float z = in.vp.zoom;
  // Only the list of values is kept between frames. Which of them are on is worked out from the
  // slicer at each paint.
  const auto items = tables::slicer_states_of_items(slicer_items(p.ctx(), in, slicer), slicer);
  const SlicerLayout layout = slicer_layout(box, z, items.size(), slicer.columns);
  const SlicerColours c = slicer_colours(ui_palette(p.ctx()).dark);
  // The clamp comes before the cast because a radius is stored in one byte: at a very high zoom it
  // would otherwise wrap round to a small value.
  const auto r4 = uint8_t(std::clamp(std::lround(4 * z), 0L, 255L)),
             r3 = uint8_t(std::clamp(std::lround(3 * z), 0L, 255L));
  // The shadow is the same box 1.5 pixels lower in faint black. It has to be painted before the
  // body, which covers all but its lower rim.
  p.rect_filled(box.translate({0, 1.5f}), painter::CornerRadii::same(r4), PaintColor{0, 0, 0, 18});
  p.rect_filled(box, painter::CornerRadii::same(r4), c.body);
  p.rect_stroke(box, painter::CornerRadii::same(r4), {1, c.border});
  p.rect_filled(layout.header, painter::CornerRadii::same(r4), c.header);
  // A square strip over the header's lowest 4 zoomed pixels fills in its rounded bottom corners,
  // so that it meets the body in a straight edge.
  p.rect_filled({{layout.header.min.x, layout.header.max.y - 4 * z}, layout.header.max}, {}, c.header);
  const std::string caption = slicer.caption.empty() ? slicer.column : slicer.caption;
  auto title = p.layout(caption, sysfonts::ui_bold_font(12.5f * z), c.caption);
  p.galley({layout.header.min.x + 8 * z, layout.header.center().y - title->size().y / 2}, title, c.caption);
  paint_theme_icon(p, layout.clear_button, Icon::Filter, slicer.selected ? c.accent : c.muted);
  const size_t n = std::min(items.size(), layout.items.size());
  for (size_t i = 0; i < n; ++i) {
    const Rect& r = layout.items[i];
    // slicer_layout places items without regard to the box's height, so rows that start below it
    // are skipped here.
    if (!box.contains(r.min)) continue;
    const bool on = items[i].second;
    p.rect_filled(r, painter::CornerRadii::same(r3), on ? c.accent : c.item);
    const PaintColor text = on ? PaintColor::white() : c.muted;
    auto galley = p.layout(items[i].first, painter::FontKey{12 * z, painter::FontFamily::named("ui")}, text);
    // Long names are cut at their item's edge instead of running into the next column.
    tk::Painter clipped = p.with_clip_rect(grid::intersect_rects(r, p.clip_rect()));
    clipped.galley({r.min.x + 6 * z, r.center().y - galley->size().y / 2}, galley, text);
  }
}

}  // namespace

// Places items row by row under the header. With zoom 1, a box 215 wide and 2 columns, each item
// is (215 - 12 - 3) / 2 = 100 wide, and the fourth (i = 3, column 1, row 1) starts 6 + 103 = 109
// across and 26 + 6 + 25 = 57 down.
SlicerLayout slicer_layout(const Rect& box, float z, size_t n, uint32_t columns) {
  // A column count of 0 is read as 1; without that the division and the remainder below would be
  // by zero.
  const uint32_t cols = std::max<uint32_t>(columns, 1);
  const float pad = 6 * z, gap = 3 * z, header = 26 * z, item_h = 22 * z;
  // Both floors keep the width at 1 or more when the padding and gaps take up the whole box.
  const float w =
      std::max((std::max(box.width() - 2 * pad, 1.0f) - gap * float(cols - 1)) / float(cols), 1.0f);
  SlicerLayout out;
  out.header = {box.min, {box.max.x, box.min.y + header}};
  out.clear_button = Rect::from_min_size({box.max.x - pad - 16 * z, box.min.y + 5 * z}, {16 * z, 16 * z});
  out.items.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const float col = float(i % cols), row = float(i / cols);
    out.items.push_back(Rect::from_min_size(
        {box.min.x + pad + col * (w + gap), box.min.y + header + pad + row * (item_h + gap)}, {w, item_h}));
  }
  return out;
}

// Draws the frame and eight round handles, at the corners and the middles of the sides. The
// frame's stroke lies outside the box so that it does not cover the object's own edge.
void paint_selection_handles(tk::Painter& p, const Rect& box) {
  painter::RectShape frame;
  frame.rect = box;
  frame.stroke = {1, hex(0x787878)};
  frame.placement = painter::StrokePlacement::Outside;
  p.add(std::move(frame));
  const float mx = box.center().x, my = box.center().y;
  for (Vec2 at :
       {Vec2{box.min.x, box.min.y}, Vec2{mx, box.min.y}, Vec2{box.max.x, box.min.y}, Vec2{box.min.x, my},
        Vec2{box.max.x, my}, Vec2{box.min.x, box.max.y}, Vec2{mx, box.max.y}, Vec2{box.max.x, box.max.y}}) {
    p.circle_filled(at, 4, PaintColor::white());
    p.circle_stroke(at, 4, {1, hex(0x646464)});
  }
}

// Returns, for each stack object painted, the range of shapes it added to the painter, from the
// first index up to but not including the second, with its unturned box. Objects out of view and
// slicers have no entry, so the result does not run parallel to the sheet's lists.
std::vector<PaintedObject> paint_sheet_objects(tk::Painter& p, const SheetObjectsInput& in) {
  std::vector<PaintedObject> out;
  const model::Sheet& sheet = in.sheet;
  const Rect clip = p.clip_rect();
  const std::optional<uint32_t> selected = in.state.selected;

  auto paint_one_shape = [&](const model::Shape& shape) {
    const Rect box = grid::object_screen_box(in.vp, shape.anchor);
    const auto corners = shape_rotated_corners(shape, box);
    Rect bounds{corners[0], corners[0]};
    for (Vec2 q : corners)
      bounds = {{std::min(bounds.min.x, q.x), std::min(bounds.min.y, q.y)},
                {std::max(bounds.max.x, q.x), std::max(bounds.max.y, q.y)}};
    // Tested on the turned corners, which can reach beyond the box. The margin of 28 keeps a shape
    // whose handles alone are in view: the rotation handle reaches 22 + 5 = 27 pixels past the
    // edge, plus its rim.
    if (!meets(bounds, clip.expand(28))) return;
    const size_t first = p.shape_count();
    paint_shape(p, in.state, in.vp.zoom, in.wb, shape, box);
    out.push_back({first, p.shape_count(), box});
  };

  std::shared_ptr<FloatingPictures> pictures;
  if (!sheet.images.empty()) {
    pictures = floating_pictures(p.ctx());
    // Any change of document, version, sheet or picture count clears the keys, as indexes may now
    // mean other pictures. The textures stay, and an unchanged picture finds its own again once
    // its key is recomputed.
    if (pictures->document != in.document || pictures->version != in.version ||
        pictures->sheet != in.sheet_index || pictures->keys.size() != sheet.images.size()) {
      pictures->document = in.document;
      pictures->version = in.version;
      pictures->sheet = in.sheet_index;
      pictures->keys.assign(sheet.images.size(), 0);
    }
  }
  auto paint_one_picture = [&](size_t i) {
    const model::Image& image = sheet.images[i];
    const Rect box = grid::object_screen_box(in.vp, image.anchor);
    // Written as a negated test so that a NaN width is refused along with zero and negative ones.
    if (!(box.width() > 0) || !meets(box, clip)) return;
    const size_t first = p.shape_count();
    paint_picture(p, in, *pictures, i, box);
    if (selected && *selected == image.id) paint_selection_handles(p, box);
    out.push_back({first, p.shape_count(), box});
  };

  std::shared_ptr<ChartLayouts> layouts;
  std::shared_ptr<ChartMeshCache> meshes;
  uint64_t atlas_build = 0;
  if (!sheet.charts.empty()) {
    layouts = chart_layouts(p.ctx());
    meshes = chart_mesh_cache(p.ctx());
    const uint64_t frame = p.ctx().frame_nr();
    // Has to run before the first chart asks for its meshes in this frame.
    chart_mesh_cache_begin_frame(*meshes, frame);
    // Part of the mesh key: rebuilding the font atlas can move glyphs, and kept meshes would then
    // show the wrong parts of it.
    atlas_build = p.ctx().fonts().system.atlas_builds();
    // Runs on the first call in a frame only. In frame 10 a layout last used in frame 9 stays and
    // one from frame 8 goes.
    if (layouts->frame != frame) {
      // Layouts of charts not drawn in the previous frame are dropped.
      std::erase_if(layouts->entries, [&](const ChartLayouts::Entry& e) { return e.last_frame + 1 < frame; });
      layouts->frame = frame;
    }
  }
  auto paint_one_chart = [&](const model::Chart& c) {
    const Rect box = grid::object_screen_box(in.vp, c.anchor);
    if (!(box.width() > 0) || !meets(box, clip)) return;
    const size_t first = p.shape_count();
    p.rect_filled(box.translate({0, 1.5f}), painter::CornerRadii::same(2), PaintColor{0, 0, 0, 18});
    p.rect_filled(box, {}, PaintColor::white());
    // The key holds the box's size but not its position, so a chart that only moves, as in
    // scrolling, can keep its meshes.
    const ChartMeshKey key{in.document, in.version, in.sheet_index,
                           c.id,        in.vp.zoom, p.pixels_per_point(),
                           atlas_build, box.size(), core::current_locale()};
    // Needed even when the meshes are kept, because the titles are painted from the primitives
    // each frame.
    const chart::PrimitiveList& primitives = chart_primitives(p, in, *layouts, c);
    const ChartMeshes chart_meshes_now = chart_meshes(p, *meshes, key, box, [&](tk::Painter& whole) {
      paint_chart(whole, box.min.x, box.min.y, primitives, in.vp.zoom, ChartTitles::Left);
    });
    tk::Painter inside = p.with_clip_rect(grid::intersect_rects(box, clip));
    const std::array<size_t, 2> atlas = p.ctx().fonts().system.atlas().size();
    for (const auto& mesh : chart_meshes_now) inside.add(painter::MeshShape{mesh, atlas});
    const bool is_selected = selected && *selected == c.id;
    paint_chart_titles(inside, in, c, primitives, box, is_selected);
    // Painted with p rather than the clipped painter, which would cut off the outer half of the
    // handles.
    if (is_selected) paint_selection_handles(p, box);
    out.push_back({first, p.shape_count(), box});
    // Comes after the entry is recorded, so the frames around the cells are not counted among the
    // chart's own shapes.
    if (is_selected) outline_series_ranges(p, in, c);
  };

  for (const model::DrawingRef& object : model::drawing_stack(sheet)) {
    switch (object.kind) {
      case model::DrawingKind::Shape:
        paint_one_shape(sheet.shapes[object.index]);
        break;
      case model::DrawingKind::Image:
        paint_one_picture(object.index);
        break;
      case model::DrawingKind::Chart:
        paint_one_chart(sheet.charts[object.index]);
        break;
    }
  }

  // Slicers are not part of the drawing stack and always lie above it, which is why
  // sheet_object_at_point tries them first.
  for (const model::Slicer& slicer : sheet.slicers) {
    const Rect box = grid::object_screen_box(in.vp, slicer.anchor);
    if (!(box.width() > 0) || !meets(box, clip)) continue;
    paint_slicer(p, in, slicer, box);
    if (selected && *selected == slicer.id) paint_selection_handles(p, box);
  }
  return out;
}

// Asking for a store creates it if needed, so a context that has painted nothing reports zeros.
SheetObjectCacheStats sheet_object_cache_stats_for_testing(tk::Context& ctx) {
  SheetObjectCacheStats s;
  s.chart_layouts = chart_layouts(ctx)->layouts;
  std::shared_ptr<ChartMeshCache> meshes = chart_mesh_cache(ctx);
  s.chart_tessellations = meshes->tessellations;
  s.chart_mesh_entries = meshes->entries.size();
  s.slicer_item_lists = slicer_item_lists(ctx)->listings;
  std::shared_ptr<FloatingPictures> pictures = floating_pictures(ctx);
  // The picture cache's counters are read under the same mutex that guards its lookups.
  std::lock_guard lock(pictures->cache.mutex);
  s.picture_decodes = pictures->cache.decodes;
  s.picture_bytes = pictures->cache.total_bytes;
  return s;
}

}  // namespace ui::chartview
