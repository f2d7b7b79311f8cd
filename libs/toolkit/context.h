#pragma once

// The toolkit's context: one per window. A frame runs begin_frame (input
// in), then the interface code draws through `Ui`s, then end_frame (meshes,
// texture changes and platform requests out). It keeps per-id memory,
// focus, areas, pop-ups and styles between frames, and runs the same from
// injected events and an injected clock as from a real window.

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

#include "painter/draw_stats.h"
#include "painter/drawn_text.h"
#include "painter/layout_cache.h"
#include "painter/tessellator.h"
#include "painter/texture_registry.h"
#include "toolkit/accessibility.h"
#include "toolkit/input_state.h"
#include "toolkit/layers.h"
#include "toolkit/memory.h"
#include "toolkit/menu_keys.h"
#include "toolkit/response.h"
#include "toolkit/style.h"

namespace tk {

enum class ThemePreference : uint8_t { Dark = 0, Light = 1, System = 2 };

struct ViewportCommand {
  enum class Kind : uint8_t { Close, CancelClose, Focus, Title, Screenshot, ToggleMaximize };
  Kind kind = Kind::Focus;
  std::string title;
  uint64_t user_data = 0;
  friend bool operator==(const ViewportCommand&, const ViewportCommand&) = default;
};

enum class CursorIcon : uint8_t {
  Default,
  PointingHand,
  Text,
  Grab,
  Grabbing,
  ResizeHorizontal,
  ResizeVertical,
  ResizeNwSe,  // a corner dragged diagonally
  Move,
  Crosshair,
  VerticalText,
  None,  // hidden: the interface draws its own pointer this frame
};

struct PlatformOutput {
  std::vector<ViewportCommand> commands;
  CursorIcon cursor = CursorIcon::Default;
  // Text for the system clipboard, from a copy or cut; empty for none.
  std::string copied_text;
  bool ime_allowed = false;
  // Where the input method should place its window: the caret, in points.
  std::optional<Rect> ime_cursor_rect;
  // Links that widgets asked to open this frame, in order, for the host.
  std::vector<std::string> open_links;
  // The frame's described controls, in drawing order, while accessibility
  // is on; empty otherwise.
  std::vector<AccessNode> access_nodes;
};

struct FullOutput {
  PlatformOutput platform;
  painter::TextureChanges textures;
  std::vector<painter::ClippedMesh> meshes;
  float pixels_per_point = 1;
  // Seconds until the next frame is wanted: 0 at once, infinity when idle.
  double repaint_after = INFINITY;
  // Shapes drawn this frame; a frame that drew nothing need not be presented.
  size_t shape_count = 0;
  // What the drawn frame's shapes and meshes take in memory.
  painter::DrawStats draw_stats;
  // The glyph atlas was full and some text of this frame lacks glyphs; the
  // next frame gets an atlas its glyphs fit.
  bool glyphs_refused = false;
};

struct AreaState {
  Vec2 pos;   // top-left corner
  Vec2 size;  // of the last frame's content
  bool interactable = true;
  uint64_t last_frame = 0;
  Rect rect() const { return Rect::from_min_size(pos, size); }
};

// One interactive rectangle of a frame, kept for the next frame's hit tests.
struct WidgetRect {
  Id id;
  LayerId layer;
  Rect rect;  // where it takes the pointer: its place within the clip
  Sense sense;
  bool enabled = true;
  Rect placed;  // its whole place, clipped or not
};

class Context {
 public:
  explicit Context(painter::FontSetup fonts = painter::font_setup_default());
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  void begin_frame(RawInput input);
  // Without `draw` the frame's shapes are dropped untessellated: a host that
  // lays the frame out again draws only the second pass.
  FullOutput end_frame(bool draw = true);
  // While on, every drawn frame keeps the texts it painted for a test to read
  // (a copy of each); off, frames keep nothing.
  void set_recording_drawn_texts(bool on) { recording_drawn_texts_ = on; }
  const std::vector<painter::DrawnText>& drawn_texts() const { return drawn_texts_; }
  // While on (the default), every drawn frame's output carries the memory
  // tally of its shapes and meshes; a host that nobody inspects turns it off
  // and frames skip the count.
  void set_tallying_draw_stats(bool on) { tallying_draw_stats_ = on; }
  FullOutput run(RawInput input, const std::function<void(Context&)>& build) {
    begin_frame(std::move(input));
    build(*this);
    return end_frame();
  }

  // -- input and time
  InputState& input() { return input_; }
  const InputState& input() const { return input_; }
  uint64_t frame_nr() const { return frame_nr_; }
  Rect screen_rect() const { return input_.screen_rect(); }
  Rect available_rect() const { return available_rect_; }
  void set_available_rect(Rect r) { available_rect_ = r; }

  // -- scale
  float pixels_per_point() const { return native_ppp_ * zoom_factor_; }
  float native_pixels_per_point() const { return native_ppp_; }
  float zoom_factor() const { return zoom_factor_; }
  void set_zoom_factor(float z);

  // -- styles and theme
  ThemePreference theme_preference() const { return theme_preference_; }
  void set_theme_preference(ThemePreference p) { theme_preference_ = p; }
  Theme fallback_theme() const { return fallback_theme_; }
  void set_fallback_theme(Theme t) { fallback_theme_ = t; }
  Theme theme() const;
  std::shared_ptr<const Style> style() const;
  std::shared_ptr<const Style> style_of(Theme t) const;
  void set_style_of(Theme t, Style s);
  void style_mut_of(Theme t, const std::function<void(Style&)>& edit);
  // Read or write lock over the styles and the per-id memory, for callers
  // on other threads.
  std::shared_mutex& lock() const { return mutex_; }

  // -- memory
  IdTypeMap& data() { return data_; }
  template <class T>
  std::optional<T> data_get_temp(Id id) {
    std::unique_lock l(mutex_);
    return data_.get_temp<T>(id);
  }
  template <class T>
  void data_insert_temp(Id id, T value) {
    std::unique_lock l(mutex_);
    data_.insert_temp(id, std::move(value));
  }

  // -- fonts and painting
  painter::Fonts& fonts() { return *fonts_; }
  void set_fonts(painter::FontSetup setup);
  std::shared_ptr<const painter::Galley> layout(painter::TextJob job);
  std::shared_ptr<const painter::Galley> layout_text(std::string text, painter::FontKey font,
                                                     PaintColor color, float wrap_width = INFINITY);
  GraphicLayers& layers() { return layers_; }
  std::vector<painter::ShapeWithClip> layer_shapes_since_for_testing(LayerId layer, size_t index) const {
    return layers_.shapes_since(layer, index);
  }
  painter::TextureRegistry& textures() { return *textures_; }
  std::shared_ptr<painter::TextureRegistry> texture_registry() { return textures_; }
  painter::TessellatorConfig& tessellator_config() { return tess_config_; }

  // -- areas and hit testing
  AreaState* area(Id id);
  AreaState& area_mut(Id id);
  void register_area(LayerId layer);
  void move_to_top(LayerId layer);
  // The topmost interactable layer under `pos`, from last frame's areas.
  LayerId layer_at(Vec2 pos) const;

  // -- interaction
  Response interact(Rect clip, Rect rect, Id id, LayerId layer, Sense sense, bool enabled);
  const std::vector<WidgetRect>& prev_widgets() const { return prev_widgets_; }
  // The interactive rectangles of the frame being built, or of the frame
  // that just ended.
  const std::vector<WidgetRect>& frame_widgets() const { return widgets_; }
  bool is_being_dragged(Id id) const { return drag_id_ == id && !id.is_null(); }
  Id dragged_id() const { return drag_id_; }

  // -- focus
  Id focused() const { return focus_id_; }
  bool has_focus(Id id) const { return !id.is_null() && focus_id_ == id; }
  bool had_focus_at_frame_start(Id id) const { return !id.is_null() && focus_id_prev_ == id; }
  // The focusable widgets laid out between these two calls form a modal
  // group (a dialog over the window): while one is drawn, Tab and Shift+Tab
  // walk only its widgets. The focus held when the first group opened comes
  // back when the last one is gone, however it closed, if the focus was then
  // on one of their widgets or on none: the keyboard never stays with a
  // control that is no longer drawn.
  void begin_modal_focus();
  // `opened_now`: the group shows for the first time in this frame; with
  // the focus outside it, its first text field or number box takes the
  // focus, so typing goes there at once (a dialog's Find what, Reference,
  // Name, a row height).
  void end_modal_focus(bool opened_now = false);
  // The group just ended closes in this frame: its host knows only after
  // drawing it. The focus goes back at this frame's end, so a key pressed
  // right after the closing one already reaches the window.
  void close_modal_focus();
  // This pass lays out no widget (the interface waits for its fonts): the
  // focus and the modal groups stay as the last pass that laid them out left
  // them, instead of counting as closed. Called again each such pass.
  void lay_out_nothing() { laying_out_nothing_ = true; }
  // Tab or Shift+Tab moved the focus to `id` at the end of the last frame,
  // or an opening dialog gave it to its first field: a text field reached
  // so selects its text, so typing replaces it.
  bool focus_arrived_by_key(Id id) const { return !id.is_null() && key_focus_arrival_ == id; }
  // The focus belongs to a widget laid out so far in this frame; a widget
  // no longer drawn keeps its id in `focused()` but takes no keys.
  bool focus_on_shown_widget() const;
  void request_focus(Id id);
  void surrender_focus(Id id);
  void interested_in_focus(Id id);
  // The focusable rows laid out between these two form a list that Up and
  // Down walk while one of them has the focus: the focus moves to the row
  // before or after, which reports a click as it arrives (the list's
  // choice follows the keys).
  void begin_keyed_list() { keyed_list_start_ = focusable_.size(); }
  void end_keyed_list();
  // The focusable widget `id` takes typed text (a text field or a number
  // box); `multiline`: Enter there is a new line.
  void note_text_field(Id id, bool multiline = false) {
    text_fields_.push_back(id);
    if (multiline) multiline_fields_.push_back(id);
  }
  // The focus is on a multi-line text field of the last frame, which takes
  // Enter as a new line before a dialog could take it as OK.
  bool focus_on_multiline_field() const {
    return !focus_id_.is_null() && std::find(prev_multiline_fields_.begin(), prev_multiline_fields_.end(),
                                             focus_id_) != prev_multiline_fields_.end();
  }
  // `id` is a push button: reached by Tab, it takes Enter as its own click.
  void note_push_button(Id id) { push_buttons_.push_back(id); }
  // Tab put the focus on a push button of the last frame, so Enter presses
  // that button (Cancel cancels) rather than a dialog's default one.
  bool focus_on_push_button() const {
    return focus_by_key_ && !focus_id_.is_null() &&
           std::find(prev_push_buttons_.begin(), prev_push_buttons_.end(), focus_id_) !=
               prev_push_buttons_.end();
  }
  // The focus is on a text field laid out so far in this frame: Escape and
  // the arrows are its keys.
  bool focus_on_text_field() const {
    return !focus_id_.is_null() &&
           std::find(text_fields_.begin(), text_fields_.end(), focus_id_) != text_fields_.end();
  }

  // -- pop-ups (one open at a time)
  void open_popup(Id id);
  void close_popup();
  void toggle_popup(Id id);
  bool is_popup_open(Id id) const { return open_popup_ == id && !id.is_null(); }
  bool any_popup_open() const { return !open_popup_.is_null(); }
  // The open pop-up's id, which is also its area's; null when none is open.
  Id open_popup_id() const { return open_popup_; }
  // The input that opened a pop-up must not also close it.
  bool popup_opened_this_frame() const { return popup_opened_frame_ == frame_nr_; }
  // Escape closed the open pop-up as this frame began; the key went no further.
  bool popup_escaped_this_frame() const { return popup_escaped_frame_ == frame_nr_; }
  // The open pop-up `id` is drawn in this frame. One that a frame lays out
  // without drawing (its opener is gone: another ribbon tab, a closed
  // pane) closes as that frame ends, so that no hidden pop-up keeps the
  // keys or the next click.
  void popup_drawn(Id id) {
    if (is_popup_open(id)) popup_drawn_frame_ = frame_nr_;
  }

  // -- menus driven by keys (toolkit/menu_keys.h): the clickable widgets
  // laid out between begin_menu and end_menu are the entries of menu `id`;
  // those between begin_submenu and end_submenu are its nested menu's.
  void begin_menu(Id id, MenuKeyMode mode = MenuKeyMode::Entries) { menu_keys_.begin_menu(id, mode); }
  void end_menu() { menu_keys_.end_menu(frame_nr_); }
  void begin_submenu() { menu_keys_.begin_submenu(); }
  void end_submenu() { menu_keys_.end_submenu(); }
  // The menu `id` has closed: its keys go back to the window.
  void menu_closed(Id id) { menu_keys_.forget(id); }
  // A menu is open, so no other widget takes keys.
  bool menu_open() const { return menu_keys_.open(frame_nr_); }
  // `id`, an entry of the menu being built, shows the current value.
  void menu_current_entry(Id id) { menu_keys_.current_entry(id); }
  // Escape closes menu `id` in this frame (its nested menu was not open).
  bool menu_escaped(Id id) const { return menu_keys_.escaped(id); }
  // `r` is an entry that opens a nested menu: the keys' highlight shows as
  // `highlighted` rather than as hovering (which opens it), and Right or
  // Enter on it reports a click. True while the keys highlight it.
  bool submenu_entry(Response& r);
  // Left or Escape closed the nested menu in this frame.
  bool submenu_closed_by_keys() const { return menu_keys_.submenu_closed(); }
  // Entry `id` opened its nested menu without the arrows: keys go on there.
  void menu_enter_submenu(Id id) { menu_keys_.enter_submenu(id); }
  bool menu_highlighted(Id id) const { return menu_keys_.highlighted(id); }
  // Enter picked an entry laid out in this frame.
  bool menu_picked() const { return menu_keys_.picked(); }
  // The open menu's body reads its keys itself from the next frame on.
  void menu_body_takes_keys() { menu_keys_.body_takes_keys(); }
  // The keys of a list menu, for the list to move its own highlight.
  std::vector<MenuKey> take_menu_list_keys() { return menu_keys_.take_list_keys(); }

  // -- output
  void request_repaint() { repaint_after_ = 0; }
  void request_repaint_after(double seconds);
  void send_viewport_command(ViewportCommand c) { output_.commands.push_back(std::move(c)); }
  void copy_text(std::string text) { output_.copied_text = std::move(text); }
  void open_link(std::string link) { output_.open_links.push_back(std::move(link)); }
  void set_cursor_icon(CursorIcon c) { output_.cursor = c; }
  CursorIcon cursor_icon() const { return output_.cursor; }
  PlatformOutput& output() { return output_; }

  // -- accessibility: off until a host listens
  void set_accessibility_enabled(bool on) { accessibility_enabled_ = on; }
  bool accessibility_enabled() const { return accessibility_enabled_; }
  // Describes the widget of `r` for this frame; a second description of the
  // same id replaces the first, so a caller can name a widget that the
  // toolkit drew without text.
  void describe(const Response& r, AccessRole role, std::string_view name,
                std::optional<bool> selected = std::nullopt);
  // Marks `widget` (described this frame) as named by the label `label`.
  void set_labelled_by(Id widget, Id label);
  // The nodes of the frame being built; the finished frame hands them to
  // the host in `PlatformOutput::access_nodes`.
  const std::vector<AccessNode>& access_nodes() const { return output_.access_nodes; }

  // Where panels start laying out a new frame; tooltips show here too.
  Id tooltip_id() const { return Id::make("tk.tooltip"); }

 private:
  void process_pointer_targets(const RawInput& raw);
  Id topmost_widget_at(Vec2 pos, bool want_click) const;
  void move_focus(bool backwards);
  // Gives the focus back when this frame closed the modal groups.
  void settle_modal_focus();
  // A ring around the widget that Tab or Shift+Tab gave the focus, so a
  // person sees where the keys went; a click or a program's choice of
  // focus shows none.
  void paint_focus_ring();

  InputState input_;
  InputOptions input_options_;
  uint64_t frame_nr_ = 0;
  Rect available_rect_;
  float native_ppp_ = 1;
  float zoom_factor_ = 1;

  ThemePreference theme_preference_ = ThemePreference::System;
  Theme fallback_theme_ = Theme::Light;
  std::optional<Theme> system_theme_;
  std::shared_ptr<const Style> light_style_, dark_style_;
  mutable std::shared_mutex mutex_;

  IdTypeMap data_;
  std::unique_ptr<painter::Fonts> fonts_;
  std::optional<painter::FontSetup> pending_fonts_;
  std::shared_ptr<painter::TextureRegistry> textures_;
  std::optional<painter::TextureId> font_texture_;
  painter::TessellatorConfig tess_config_;
  // How large each mesh of the last frame grew, to reserve the next frame's at once.
  std::vector<painter::MeshSize> mesh_sizes_;
  GraphicLayers layers_;
  bool recording_drawn_texts_ = false;
  bool tallying_draw_stats_ = true;
  std::vector<painter::DrawnText> drawn_texts_;

  std::unordered_map<Id, AreaState> areas_;
  std::vector<LayerId> area_order_;

  std::vector<WidgetRect> widgets_, prev_widgets_;
  Id press_click_id_, press_drag_id_, drag_id_;
  bool drag_started_now_ = false;
  Id drag_stopped_id_;
  struct ClickHit {
    Id id;
    Click click;
  };
  std::vector<ClickHit> clicked_;
  Id long_touch_id_;

  Id focus_id_, focus_id_prev_;
  size_t keyed_list_start_ = 0;
  // The keyed list's row the arrows moved to, clicked when the next frame lays it out.
  Id key_clicked_;
  uint64_t key_clicked_frame_ = 0;
  Id key_focus_arrival_, field_focused_on_opening_;
  bool focus_by_key_ = false;
  std::optional<std::pair<size_t, size_t>> modal_focus_;  // [first, end) of this frame's focusables
  // Modal groups drawn this frame and not closing; whether the last frame
  // left one open; the focusables of this frame's and the last frame's
  // groups and of those closed this frame; the focus to give back.
  std::vector<Id> text_fields_, multiline_fields_, prev_multiline_fields_;
  std::vector<Id> push_buttons_, prev_push_buttons_;
  size_t modal_groups_open_ = 0;
  bool modal_open_before_ = false;
  std::vector<Id> modal_ids_, prev_modal_ids_, closed_modal_ids_;
  Id modal_return_focus_;
  Id focus_requested_;
  bool focus_surrendered_ = false;
  std::vector<Id> focusable_, prev_focusable_;
  std::optional<bool> tab_backwards_;

  Id open_popup_;
  uint64_t popup_opened_frame_ = 0;
  uint64_t popup_escaped_frame_ = 0;
  uint64_t popup_drawn_frame_ = 0;
  MenuKeys menu_keys_;

  PlatformOutput output_;
  bool accessibility_enabled_ = false;
  double repaint_after_ = INFINITY;
  bool had_events_ = false;
  bool laying_out_nothing_ = false;
};

}  // namespace tk
