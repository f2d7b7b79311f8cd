/*
 * Places widgets one after another along one axis and paints them in the same pass that reads
 * their input. Interactive widgets measure their text, take a rectangle from allocate_space, get a
 * Response for it from the context, and paint with visuals picked from that Response. Rows and
 * columns run the caller's function on a child Ui, then charge what it covered to the parent as
 * one item. Cursor, used rectangle and id counter advance as calls are made, so the order of calls
 * settles both positions and automatic ids.
 */
#include "toolkit/ui.h"

#include <algorithm>
#include <cmath>

#include "toolkit/text_edit.h"

namespace tk {

Ui::Ui(Context& ctx, LayerId layer, Id id, Rect max_rect, Rect clip, Direction dir)
    : ctx_(&ctx),
      style_(ctx.style()),
      painter_(ctx, layer, clip),
      id_(id),
      max_rect_(max_rect),
      used_{max_rect.min, max_rect.min},
      cursor_(dir == Direction::RightToLeft ? Vec2{max_rect.max.x, max_rect.min.y} : max_rect.min),
      dir_(dir) {
  // The empty used rectangle must start at the same corner as the cursor. Left at the top left,
  // the first union would stretch it over the whole width.
  if (dir == Direction::RightToLeft)
    used_ = {{max_rect.max.x, max_rect.min.y}, {max_rect.max.x, max_rect.min.y}};
}

// Does not take off the item spacing that the next allocate_space may add; next_child_rect does
// that.
Rect Ui::available_rect() const {
  switch (dir_) {
    case Direction::TopDown:
      return {{max_rect_.min.x, cursor_.y}, {max_rect_.max.x, max_rect_.max.y}};
    case Direction::LeftToRight:
      return {{cursor_.x, max_rect_.min.y}, {max_rect_.max.x, max_rect_.max.y}};
    case Direction::RightToLeft:
      break;
  }
  return {{max_rect_.min.x, max_rect_.min.y}, {cursor_.x, max_rect_.max.y}};
}

void Ui::expand_to_include(Rect r) { used_ = used_.union_with(r); }

// Spacing goes in front of every item but the first, so no gap trails the last one. With a spacing
// of 4, two items 20 high in a column starting at 0 take 0 to 20 and 24 to 44. Nothing is clamped
// to max_rect_: a larger item runs past it.
Rect Ui::allocate_space(Vec2 size) {
  Vec2 spacing = style_->spacing.item_spacing;
  Rect r;
  float cross_y = max_rect_.min.y;
  // Centring needs a finite extent, since half of an infinite one would put the item at infinity.
  // An item taller than the region gets a negative offset and sticks out equally at both ends.
  if (center_cross_ && std::isfinite(max_rect_.height())) cross_y += (max_rect_.height() - size.y) / 2;
  if (dir_ == Direction::TopDown) {
    if (placed_any_) cursor_.y += spacing.y;
    float x = max_rect_.min.x;
    if (center_cross_ && std::isfinite(max_rect_.width())) x += (max_rect_.width() - size.x) / 2;
    r = Rect::from_min_size({x, cursor_.y}, size);
    cursor_.y = r.max.y;
  } else if (dir_ == Direction::LeftToRight) {
    if (placed_any_) cursor_.x += spacing.x;
    r = Rect::from_min_size({cursor_.x, cross_y}, size);
    cursor_.x = r.max.x;
  } else {
    if (placed_any_) cursor_.x -= spacing.x;
    r = Rect::from_min_size({cursor_.x - size.x, cross_y}, size);
    cursor_.x = r.min.x;
  }
  placed_any_ = true;
  expand_to_include(r);
  return r;
}

Response Ui::allocate_response(Vec2 size, Sense sense) {
  Rect r = allocate_space(size);
  // The id comes from a running count, so a widget that appears only sometimes shifts the
  // automatic ids of those after it.
  return interact(r, next_auto_id(), sense);
}

// The caller has chosen the place, so the cursor stays put and later items may overlap r.
Response Ui::allocate_rect(Rect r, Sense sense) {
  expand_to_include(r);
  return interact(r, next_auto_id(), sense);
}

Response Ui::interact(Rect r, Id id, Sense sense) {
  return ctx_->interact(clip_rect(), r, id, layer(), sense, enabled_);
}

// This is not an item: used_ does not grow, and spacing still comes on top. After an item ending
// at 20, add_space(10) with a spacing of 4 puts the next one at 34.
void Ui::add_space(float amount) {
  if (dir_ == Direction::TopDown) {
    cursor_.y += amount;
  } else if (dir_ == Direction::LeftToRight) {
    cursor_.x += amount;
  } else {
    cursor_.x -= amount;
  }
}

// With a salt the id depends on this ui's id and the name, and the counter is untouched; without
// one an automatic id is used up. The enabled state is copied as it is now, while centring is not
// passed on.
Ui Ui::child(Rect rect, Direction dir, std::string_view salt) {
  Ui c(*ctx_, layer(), salt.empty() ? next_auto_id() : id_.with(salt), rect, clip_rect(), dir);
  c.enabled_ = enabled_;
  c.style_ = style_;
  return c;
}

Rect Ui::next_child_rect() const {
  Rect avail = available_rect();
  if (placed_any_) {
    Vec2 sp = style_->spacing.item_spacing;
    if (dir_ == Direction::TopDown) avail.min.y += sp.y;
    if (dir_ == Direction::LeftToRight) avail.min.x += sp.x;
    if (dir_ == Direction::RightToLeft) avail.max.x -= sp.x;
  }
  return avail;
}

Response Ui::nested(Direction dir, bool centred, const std::function<void(Ui&)>& add) {
  Rect avail = next_child_rect();
  // Peeks at the id child() is about to draw from the counter, because the stored height is needed
  // before the child exists. Nothing may take an automatic id between here and that call.
  Id row_id = id_.with(uint64_t(auto_counter_ + 1));
  if (centred) {
    // Items are centred as they are placed, before the row's height is known, so last frame's
    // height is assumed, or interact_size.y if that is larger. If 20 is assumed and an item 30
    // high arrives, it spans -5 to 25; the 30 is stored and fits on the next frame.
    float h = std::max(ctx_->data().get_temp<float>(row_id.with("height")).value_or(0.f),
                       style_->spacing.interact_size.y);
    avail.max.y = std::min(avail.max.y, avail.min.y + h);
  }
  Ui c = child(avail, dir);
  c.center_cross_ = centred;
  add(c);
  Rect used = c.min_rect();
  if (centred) {
    // Stored before the union below, which stretches used to the assumed height; storing that
    // result would keep the row from ever shrinking.
    ctx_->data().insert_temp<float>(row_id.with("height"), used.height());
    used = used.union_with({avail.min, {avail.min.x, avail.max.y}});
  }
  // The child already sits where it belongs; record it as one item here.
  Rect r = allocate_space(dir == Direction::RightToLeft ? Vec2{avail.width(), used.height()} : used.size());
  (void)r;
  // Senses what the child covered, not the rectangle charged to the parent, which for right to
  // left spans all the width that was left.
  return ctx_->interact(clip_rect(), used, {}, layer(), Sense::hover(), enabled_);
}

Response Ui::horizontal(const std::function<void(Ui&)>& add) {
  return nested(Direction::LeftToRight, false, add);
}
Response Ui::horizontal_centered(const std::function<void(Ui&)>& add) {
  return nested(Direction::LeftToRight, true, add);
}
Response Ui::right_to_left(const std::function<void(Ui&)>& add) {
  return nested(Direction::RightToLeft, false, add);
}
Response Ui::vertical(const std::function<void(Ui&)>& add) { return nested(Direction::TopDown, false, add); }

// A disabled ui overrides even a colour the caller chose. An infinite wrap_width leaves lines
// unwrapped.
Response Ui::label_with(std::string_view text, TextStyle ts, PaintColor color, float wrap_width) {
  if (!enabled_) color = style_->visuals.disabled_text;
  auto g = painter_.layout(std::string(text), style_->font(ts), color, wrap_width);
  Rect r = allocate_space(g->size());
  painter_.galley(r.min, g, color);
  Response label = ctx_->interact(clip_rect(), r, next_auto_id(), layer(), Sense::hover(), enabled_);
  ctx_->describe(label, AccessRole::Label, text);
  return label;
}

Response Ui::label(std::string_view text) {
  return label_with(text, TextStyle::Body, style_->visuals.text_color(), INFINITY);
}
Response Ui::colored_label(PaintColor color, std::string_view text) {
  return label_with(text, TextStyle::Body, color, INFINITY);
}
Response Ui::heading(std::string_view text) {
  return label_with(text, TextStyle::Heading, style_->visuals.widgets.active.fg_stroke.color, INFINITY);
}
Response Ui::label_with_style(std::string_view text, TextStyle ts) {
  return label_with(text, ts, style_->visuals.text_color(), INFINITY);
}
Response Ui::strong(std::string_view text) {
  return label_with(text, TextStyle::Body, style_->visuals.widgets.active.fg_stroke.color, INFINITY);
}
Response Ui::weak(std::string_view text) {
  return label_with(text, TextStyle::Body, style_->visuals.text_color().faded(0.65f), INFINITY);
}
Response Ui::small(std::string_view text) {
  return label_with(text, TextStyle::Small, style_->visuals.text_color(), INFINITY);
}
Response Ui::label_wrapped(std::string_view text) {
  // In a row that is already full the width left is zero or negative, hence the floor of 1.
  return label_with(text, TextStyle::Body, style_->visuals.text_color(), std::max(available_size().x, 1.0f));
}

namespace {

// The order of steps is forced: the size needs the layout, the Response needs the size, and the
// colours need the Response.
Response button_with(Ui& ui, std::string_view text, TextStyle ts, bool selected, bool frame) {
  const Style& st = ui.style();
  Vec2 pad = st.spacing.button_padding;
  // Laid out without a colour: the widget's state picks it when painted.
  auto g = ui.painter().layout(std::string(text), st.font(ts), PaintColor::placeholder());
  Vec2 size{g->size().x + 2 * pad.x, std::max(g->size().y + 2 * pad.y, st.spacing.interact_size.y)};
  // Keeps a very short text from making a sliver: 6 wide with padding 4 gives 14, raised to 18 if
  // interact_size.y is 18.
  if (frame) size.x = std::max(size.x, st.spacing.interact_size.y);
  Response r = ui.allocate_response(size, Sense::click_only());
  if (selected) ui.ctx().menu_current_entry(r.id);
  const WidgetVisuals& v =
      st.widget_visuals(r.enabled, r.hovered || r.has_focus, r.is_pointer_button_down_on);
  // Expansion alters only the painted box. The rectangle that takes input and room stays the same,
  // so neighbours do not move on hover.
  Rect box = r.rect.expand(v.expansion);
  if (selected) {
    ui.painter().rect_filled(box, v.corner_radius, st.visuals.selection.bg_fill);
    ui.painter().rect_stroke(box, v.corner_radius, st.visuals.selection.stroke);
  } else if (frame || r.hovered || r.is_pointer_button_down_on) {
    ui.painter().rect_filled(box, v.corner_radius, v.weak_bg_fill);
    ui.painter().rect_stroke(box, v.corner_radius, v.bg_stroke);
  }
  const PaintColor tc = st.visuals.widget_text(v, r.enabled);
  Vec2 pos{frame ? r.rect.center().x - g->size().x / 2 : r.rect.min.x + pad.x,
           r.rect.center().y - g->size().y / 2};
  ui.painter().galley(pos, g, tc);
  if (frame) {
    ui.ctx().note_push_button(r.id);
    ui.ctx().describe(r, AccessRole::Button, text);
  } else {
    ui.ctx().describe(r, AccessRole::ListItem, text, selected);
  }
  return r;
}

}  // namespace

Response Ui::button(std::string_view text) {
  return button_with(*this, text, TextStyle::Button, false, true);
}
Response Ui::small_button(std::string_view text) {
  return button_with(*this, text, TextStyle::Small, false, true);
}
Response Ui::selectable_label(bool selected, std::string_view text) {
  return button_with(*this, text, TextStyle::Button, selected, false);
}

Response Ui::checkbox(bool& checked, std::string_view text) {
  const Style& st = *style_;
  float icon = st.spacing.icon_width;
  auto g = painter_.layout(std::string(text), st.font(TextStyle::Button), PaintColor::placeholder());
  Vec2 size{icon + (text.empty() ? 0 : st.spacing.icon_spacing + g->size().x),
            std::max(g->size().y, st.spacing.interact_size.y)};
  Response r = allocate_response(size, Sense::toggle());
  // Flipped before painting and describing, so both show the new value in this same frame.
  if (r.clicked) {
    checked = !checked;
    r.changed = true;
  }
  const WidgetVisuals& v =
      st.widget_visuals(r.enabled, r.hovered || r.has_focus, r.is_pointer_button_down_on);
  const PaintColor fg = st.visuals.widget_text(v, r.enabled);
  Rect box = Rect::from_min_size({r.rect.min.x, r.rect.center().y - icon / 2}, {icon, icon});
  painter_.rect_filled(box, v.corner_radius, v.bg_fill);
  painter_.rect_stroke(box, v.corner_radius, v.bg_stroke);
  if (checked) {
    painter::PolylineShape tick;
    // For an icon of 20 with its corner at 0,0 the tick runs through 4.4,10 then 8.4,15 then 16,5.
    tick.points = {{box.min.x + icon * 0.22f, box.center().y},
                   {box.min.x + icon * 0.42f, box.max.y - icon * 0.25f},
                   {box.max.x - icon * 0.2f, box.min.y + icon * 0.25f}};
    tick.stroke = {std::max(v.fg_stroke.width, 1.5f), fg};
    painter_.add(std::move(tick));
  }
  if (!text.empty())
    painter_.galley({box.max.x + st.spacing.icon_spacing, r.rect.center().y - g->size().y / 2}, g, fg);
  ctx_->describe(r, AccessRole::CheckBox, text, checked);
  return r;
}

// Never changes the choice itself: the caller reads clicked and passes the new selected on a later
// call.
Response Ui::radio(bool selected, std::string_view text) {
  const Style& st = *style_;
  float icon = st.spacing.icon_width;
  auto g = painter_.layout(std::string(text), st.font(TextStyle::Button), PaintColor::placeholder());
  Vec2 size{icon + st.spacing.icon_spacing + g->size().x, std::max(g->size().y, st.spacing.interact_size.y)};
  Response r = allocate_response(size, Sense::toggle());
  const WidgetVisuals& v =
      st.widget_visuals(r.enabled, r.hovered || r.has_focus, r.is_pointer_button_down_on);
  const PaintColor fg = st.visuals.widget_text(v, r.enabled);
  Vec2 c{r.rect.min.x + icon / 2, r.rect.center().y};
  painter_.add(painter::CircleShape{c, icon / 2, v.bg_fill, v.bg_stroke});
  if (selected) painter_.circle_filled(c, icon / 4, fg);
  painter_.galley({r.rect.min.x + icon + st.spacing.icon_spacing, c.y - g->size().y / 2}, g, fg);
  ctx_->describe(r, AccessRole::RadioButton, text, selected);
  return r;
}

// The line crosses the direction of flow, in the middle of a strip as thick as the vertical item
// spacing. It uses an empty id instead of an automatic one, so adding a separator leaves the ids
// of other widgets alone.
Response Ui::separator() {
  float space = style_->spacing.item_spacing.y;
  bool down = dir_ == Direction::TopDown;
  Rect r = allocate_space(down ? Vec2{available_size().x, space} : Vec2{space, available_size().y});
  LineStyle stroke = style_->visuals.widgets.noninteractive.bg_stroke;
  if (down) {
    painter_.line_segment({r.min.x, r.center().y}, {r.max.x, r.center().y}, stroke);
  } else {
    painter_.line_segment({r.center().x, r.min.y}, {r.center().x, r.max.y}, stroke);
  }
  return ctx_->interact(clip_rect(), r, {}, layer(), Sense::hover(), enabled_);
}

Response Ui::text_edit_singleline(std::string& text) { return TextEdit(text).show(*this).response; }
Response Ui::text_edit_multiline(std::string& text) {
  return TextEdit(text).multiline(true).show(*this).response;
}

}  // namespace tk
