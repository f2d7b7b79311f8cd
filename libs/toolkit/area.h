#pragma once

// Free-floating areas with their own layer, and the panels that divide the
// window's edges among themselves before the central panel takes the rest.

#include <functional>
#include <optional>
#include <string_view>

#include "toolkit/ui.h"

namespace tk {

// A background and a border around content, with an inner margin.
struct Frame {
  PaintColor fill;
  LineStyle stroke;
  CornerRadii radius;
  float margin = 0;
  std::optional<Shadow> shadow;

  static Frame popup(const Style& s);
  static Frame panel(const Style& s);
  static Frame none() { return {}; }
  // Draws the frame behind what `add` places; the outer rectangle.
  Rect show(Ui& ui, const std::function<void(Ui&)>& add) const;
};

class Area {
 public:
  explicit Area(Id id) : id_(id) {}
  Area& order(Order o) {
    order_ = o;
    return *this;
  }
  Area& fixed_pos(Vec2 p) {
    fixed_pos_ = p;
    return *this;
  }
  Area& default_pos(Vec2 p) {
    default_pos_ = p;
    return *this;
  }
  // Which point of the area sits at the position: (0, 0) the top-left corner.
  Area& pivot(Align2 a) {
    pivot_ = a;
    return *this;
  }
  Area& interactable(bool b) {
    interactable_ = b;
    return *this;
  }
  // Content wider than this wraps or is cut; rows that fill the width
  // (right-to-left groups, separators) stop here.
  Area& max_width(float w) {
    max_width_ = w;
    return *this;
  }
  Area& constrain_to_screen(bool b) {
    constrain_ = b;
    return *this;
  }
  LayerId layer() const { return {order_, id_}; }
  // Lays out `add` in the area; the response covers the area's rectangle.
  Response show(Context& ctx, const std::function<void(Ui&)>& add) const;

 private:
  Id id_;
  Order order_ = Order::Middle;
  std::optional<Vec2> fixed_pos_, default_pos_;
  Align2 pivot_ = Align2::left_top();
  bool interactable_ = true;
  bool constrain_ = true;
  float max_width_ = INFINITY;
};

enum class PanelSide : uint8_t { Top, Bottom, Left, Right, Central };

class Panel {
 public:
  static Panel top(std::string_view id) { return Panel(PanelSide::Top, id); }
  static Panel bottom(std::string_view id) { return Panel(PanelSide::Bottom, id); }
  static Panel left(std::string_view id) { return Panel(PanelSide::Left, id); }
  static Panel right(std::string_view id) { return Panel(PanelSide::Right, id); }
  static Panel central() { return Panel(PanelSide::Central, "central"); }
  // Height of a top or bottom panel, width of a side panel.
  Panel& exact_size(float s) {
    size_ = s;
    return *this;
  }
  Panel& frame(Frame f) {
    frame_ = f;
    return *this;
  }
  // Takes its strip of the context's available rectangle and draws into it.
  Response show(Context& ctx, const std::function<void(Ui&)>& add) const;

 private:
  Panel(PanelSide side, std::string_view id) : side_(side), id_(Id::make(id)) {}
  PanelSide side_;
  Id id_;
  std::optional<float> size_;
  std::optional<Frame> frame_;
};

}  // namespace tk
