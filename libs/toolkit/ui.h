#pragma once

// A region of the screen that places widgets one after another, top to
// bottom or left to right, and the basic widgets themselves.

#include <functional>
#include <string>
#include <string_view>

#include "toolkit/context.h"
#include "toolkit/paint.h"

namespace tk {

enum class Direction : uint8_t { TopDown, LeftToRight, RightToLeft };

class Ui {
 public:
  Ui(Context& ctx, LayerId layer, Id id, Rect max_rect, Rect clip, Direction dir = Direction::TopDown);

  Context& ctx() const { return *ctx_; }
  Painter& painter() { return painter_; }
  const Style& style() const { return *style_; }
  // The style of this ui and of the children it makes from now on: a part that keeps the light
  // look in the dark theme.
  void set_style(std::shared_ptr<const Style> style) { style_ = std::move(style); }
  InputState& input() const { return ctx_->input(); }
  Id id() const { return id_; }
  LayerId layer() const { return painter_.layer(); }
  Id make_id(std::string_view salt) const { return id_.with(salt); }
  // The id of the next widget without a name of its own.
  Id next_auto_id() { return id_.with(uint64_t(++auto_counter_)); }
  Direction direction() const { return dir_; }

  Rect max_rect() const { return max_rect_; }
  Rect clip_rect() const { return painter_.clip_rect(); }
  void set_clip_rect(Rect r) { painter_.set_clip_rect(r); }
  // What is left from the cursor to the far edges.
  Rect available_rect() const;
  Vec2 available_size() const { return available_rect().size(); }
  // The rectangle the placed widgets cover.
  Rect min_rect() const { return used_; }
  Vec2 cursor() const { return cursor_; }
  bool enabled() const { return enabled_; }
  void set_enabled(bool e) { enabled_ = enabled_ && e; }

  // Takes room for a widget of `size` at the cursor and moves the cursor on.
  Rect allocate_space(Vec2 size);
  Response allocate_response(Vec2 size, Sense sense);
  Response allocate_rect(Rect r, Sense sense);
  Response interact(Rect r, Id id, Sense sense);
  void add_space(float amount);
  // Widens what the ui counts as used without moving the cursor.
  void expand_to_include(Rect r);

  Response horizontal(const std::function<void(Ui&)>& add);
  // A row whose items are centred vertically on the row's height (that of
  // its tallest item in the last frame).
  Response horizontal_centered(const std::function<void(Ui&)>& add);
  // Items from the right edge leftwards, taking the rest of the row.
  Response right_to_left(const std::function<void(Ui&)>& add);
  Response vertical(const std::function<void(Ui&)>& add);
  // A child placed at `rect`, not moving this ui's cursor.
  Ui child(Rect rect, Direction dir = Direction::TopDown, std::string_view salt = {});
  // Items of a row are centred in its height, items of a column in its width.
  void set_center_cross(bool b) { center_cross_ = b; }

  Response label(std::string_view text);
  Response colored_label(PaintColor color, std::string_view text);
  Response heading(std::string_view text);
  Response strong(std::string_view text);
  Response label_with_style(std::string_view text, TextStyle style);
  Response weak(std::string_view text);
  Response small(std::string_view text);
  // Text wrapped at the available width.
  Response label_wrapped(std::string_view text);
  Response button(std::string_view text);
  Response small_button(std::string_view text);
  Response checkbox(bool& checked, std::string_view text);
  Response radio(bool selected, std::string_view text);
  Response selectable_label(bool selected, std::string_view text);
  Response separator();
  Response text_edit_singleline(std::string& text);
  Response text_edit_multiline(std::string& text);

  // Inside a menu or pop-up: closes it.
  void close_menu() { ctx_->close_popup(); }

 private:
  Response label_with(std::string_view text, TextStyle style, PaintColor color, float wrap_width);
  Rect next_child_rect() const;
  Response nested(Direction dir, bool centred, const std::function<void(Ui&)>& add);

  Context* ctx_;
  std::shared_ptr<const Style> style_;
  Painter painter_;
  Id id_;
  Rect max_rect_;
  Rect used_;
  Vec2 cursor_;
  Direction dir_;
  bool enabled_ = true;
  bool placed_any_ = false;
  bool center_cross_ = false;
  uint32_t auto_counter_ = 0;
};

}  // namespace tk
