/*
 * Runs a vertical scroll area one frame at a time. `run` loads the state stored under the area's
 * id, moves the offset by wheel or bar within the content height measured last frame, lays the
 * content out shifted up by that offset, then corrects the offset against the new height and
 * stores it for the next frame. `show` and `show_rows` share it and differ in the callback they
 * pass, which draws the content and returns its full height.
 */
#include "toolkit/scroll_area.h"

#include <algorithm>
#include <cmath>

namespace tk {

ScrollOutput ScrollArea::run(Ui& ui, float max_height,
                             const std::function<float(Ui&, float, float)>& add) const {
  Context& ctx = ui.ctx();
  const Style& st = ui.style();
  Id id = ui.make_id(salt_);
  ScrollState state = ctx.data().get_temp<ScrollState>(id).value_or(ScrollState{});
  if (forced_offset_) state.offset = *forced_offset_;

  Rect avail = ui.available_rect();
  float height = std::min(avail.height(), max_height);
  float bar = st.spacing.scroll_bar_width;
  Rect outer{avail.min, {avail.max.x, avail.min.y + std::max(height, 0.f)}};
  Rect view{outer.min, {outer.max.x - bar, outer.max.y}};

  // Wheel first, so the rows laid out below are the ones then in view.
  Response area =
      ctx.interact(ui.clip_rect(), outer, id.with("area"), ui.layer(), Sense::hover(), ui.enabled());
  // The content is not laid out yet, so the limit uses last frame's height: 500 of content in a
  // view of 100 gives 400. On the first frame it is 0.
  float max_offset = std::max(0.f, state.content_height - view.height());
  if (area.contains_pointer && ui.input().scroll_delta().y != 0) {
    // A positive delta moves towards the top. The clamp below catches an overshoot.
    state.offset -= ui.input().scroll_delta().y;
    ctx.request_repaint();
  }

  // The bar: a track, and a thumb that follows the pointer while dragged.
  Rect track{{view.max.x, outer.min.y}, outer.max};
  Response bar_resp =
      ctx.interact(ui.clip_rect(), track, id.with("bar"), ui.layer(), Sense::click_and_drag(), ui.enabled());
  // Content counts as at least the view, so the thumb never outgrows the track. With track and
  // view 100 and content 500 the thumb is 20 and its travel 80.
  float content = std::max(state.content_height, view.height());
  float thumb_h = std::max(track.height() * view.height() / std::max(content, 1.f), 12.f);
  thumb_h = std::min(thumb_h, track.height());
  float travel = track.height() - thumb_h;
  if ((bar_resp.dragged || bar_resp.clicked) && max_offset > 0 && travel > 0) {
    if (auto pos = ui.input().pointer().latest_pos) {
      // Centres the thumb on the pointer: 50 below the track's top, with thumb 20 and travel 80, t
      // is (50 - 10) / 80 = 0.5, half of max_offset. This overrides the wheel.
      float t = (pos->y - track.min.y - thumb_h / 2) / travel;
      state.offset = std::clamp(t, 0.f, 1.f) * max_offset;
    }
  }
  state.offset = std::clamp(state.offset, 0.f, max_offset);
  // A NaN passes through the clamp, and once stored it would come back every frame.
  if (!std::isfinite(state.offset)) state.offset = 0;

  // The content starts above the view by the offset and has no bottom limit, so it can take its
  // full height. The clip is the view cut by the parent's clip, which keeps a nested area inside
  // its parent.
  Ui inner(ctx, ui.layer(), id, {{view.min.x, view.min.y - state.offset}, {view.max.x, INFINITY}},
           Rect{{std::max(view.min.x, ui.clip_rect().min.x), std::max(view.min.y, ui.clip_rect().min.y)},
                {std::min(view.max.x, ui.clip_rect().max.x), std::min(view.max.y, ui.clip_rect().max.y)}});
  inner.set_enabled(ui.enabled());
  const size_t widgets_before = ctx.frame_widgets().size();
  float content_h = add(inner, state.offset, view.height());
  // The focus arriving at one of the area's widgets (by Tab or an arrow)
  // scrolls it into view; the wheel may take it out again.
  const Id focus = ctx.focused();
  std::optional<Rect> focused;
  const std::vector<WidgetRect>& laid_out = ctx.frame_widgets();
  if (!focus.is_null())
    for (size_t i = widgets_before; i < laid_out.size(); ++i)
      if (laid_out[i].id == focus) focused = laid_out[i].placed;
  // `focus_seen` makes this happen once per arrival; otherwise each frame would pull the view back
  // to the focused widget.
  if (focused && focus != state.focus_seen) {
    if (focused->min.y < view.min.y)
      state.offset -= view.min.y - focused->min.y;
    else if (focused->max.y > view.max.y)
      state.offset += std::min(focused->max.y - view.max.y, focused->min.y - view.min.y);
    // The content was already placed with the old offset, so the move shows in the next frame.
    if (focused->min.y < view.min.y || focused->max.y > view.max.y) ctx.request_repaint();
  }
  // Cleared when the focus leaves, so its return to the same widget scrolls again.
  state.focus_seen = focused ? focus : Id();

  state.content_height = content_h;
  state.viewport_height = view.height();
  float new_max = std::max(0.f, content_h - view.height());
  // The content may have shrunk since the height used above was measured.
  if (state.offset > new_max) {
    state.offset = new_max;
    ctx.request_repaint();
  }
  ctx.data().insert_temp(id, state);

  if (new_max > 0) {
    const WidgetVisuals& v = st.widget_visuals(ui.enabled(), bar_resp.hovered, bar_resp.dragged);
    float t = new_max > 0 ? state.offset / new_max : 0;
    // Sized again from the new height; `thumb_h` came from last frame's.
    float th =
        std::min(std::max(track.height() * view.height() / std::max(content_h, 1.f), 12.f), track.height());
    Rect thumb =
        Rect::from_min_size({track.min.x + 2, track.min.y + t * (track.height() - th)}, {bar - 4, th});
    ui.painter().rect_filled(thumb, CornerRadii::same(uint8_t(std::min((bar - 4) / 2, 255.f))), v.bg_fill);
  }
  // The parent gives up only the viewport's space, not the content's height.
  ui.allocate_space(outer.size());
  return {view, state.offset, content_h, id};
}

ScrollOutput ScrollArea::show(Ui& ui, const std::function<void(Ui&)>& add) const {
  return run(ui, max_height_, [&](Ui& inner, float, float) {
    add(inner);
    return inner.min_rect().height();
  });
}

ScrollOutput ScrollArea::show_rows(Ui& ui, float row_height, size_t total_rows,
                                   const std::function<void(Ui&, size_t, size_t)>& add) const {
  const float stride = row_height + ui.style().spacing.item_spacing.y;
  // The last row has no spacing after it: 10 rows of 18 with spacing 3 make 10 * 21 - 3 = 207.
  const float content_h =
      total_rows == 0 ? 0.f : float(total_rows) * stride - ui.style().spacing.item_spacing.y;
  const float max_height = shrink_to_rows_ ? std::min(max_height_, content_h) : max_height_;
  return run(ui, max_height, [&](Ui& inner, float offset, float view_h) {
    if (total_rows == 0 || !(stride > 0)) return content_h;
    size_t first = std::min(total_rows, size_t(std::max(0.f, std::floor(offset / stride))));
    // With stride 21, offset 50 and a view of 100, first is floor(2.38) = 2 and last is ceil(7.14)
    // + 1 = 9, so rows 2 to 8 are drawn, one of them spare.
    size_t last = std::min(total_rows, size_t(std::max(0.f, std::ceil((offset + view_h) / stride))) + 1);
    Rect max = inner.max_rect();
    // `max.min.y` is already shifted up by the offset, so each row lands where it would in the
    // full list: -50 + 2 * 21 = -8 from the view's top.
    float top = max.min.y + float(first) * stride;
    Ui rows = inner.child({{max.min.x, top}, {max.max.x, INFINITY}}, Direction::TopDown, "rows");
    add(rows, first, last);
    // Computed, not measured: the rows drawn are only part of the height the bar must cover.
    return content_h;
  });
}

}  // namespace tk
