#pragma once

// An editable text field, one line or several: caret and selection moved by
// keys and pointer over the galley's character cursors, undo and redo,
// clipboard events, input-method composition, and a hook that lays the text
// out in colours of the caller's choosing.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/ui.h"

namespace tk {

// Character (code point) positions; `primary` is where the caret is.
struct CursorRange {
  size_t primary = 0;
  size_t secondary = 0;
  static CursorRange one(size_t c) { return {c, c}; }
  bool is_empty() const { return primary == secondary; }
  size_t min() const { return std::min(primary, secondary); }
  size_t max() const { return std::max(primary, secondary); }
  friend bool operator==(CursorRange, CursorRange) = default;
};

struct TextEditState {
  CursorRange range;
  std::optional<float> kept_x;  // column kept while moving up and down
  // The composition an input method shows, as a character range of the text.
  std::optional<std::pair<size_t, size_t>> preedit;
  struct Snapshot {
    std::string text;
    CursorRange range;
  };
  std::vector<Snapshot> undo, redo;
  double last_edit_time = -1e9;
  uint8_t last_edit_kind = 0;
  // The press under way gave the field the focus and picked all its text.
  bool picked_all_by_press = false;
  // How far a one-line field's text is scrolled left to show the caret.
  float scroll_x = 0;
};

using Layouter =
    std::function<std::shared_ptr<const painter::Galley>(Ui& ui, std::string_view text, float wrap_width)>;

struct TextEditOutput {
  Response response;
  std::shared_ptr<const painter::Galley> galley;
  Vec2 galley_pos;
  CursorRange cursor;
};

class TextEdit {
 public:
  // Undo keeps this many steps; edits of one kind within this many seconds
  // make one step.
  static constexpr size_t kUndoDepth = 100;
  static constexpr double kUndoMergeSeconds = 1.0;

  explicit TextEdit(std::string& text) : text_(&text) {}
  TextEdit& multiline(bool m) {
    multiline_ = m;
    return *this;
  }
  TextEdit& id(Id id) {
    id_ = id;
    return *this;
  }
  TextEdit& desired_width(float w) {
    width_ = w;
    return *this;
  }
  TextEdit& desired_rows(size_t n) {
    rows_ = n;
    return *this;
  }
  // At least this high (margins included), whatever the rows ask.
  TextEdit& desired_height(float h) {
    height_ = h;
    return *this;
  }
  TextEdit& hint_text(std::string h) {
    hint_ = std::move(h);
    return *this;
  }
  TextEdit& font(TextStyle s) {
    font_ = s;
    return *this;
  }
  TextEdit& layouter(Layouter l) {
    layouter_ = std::move(l);
    return *this;
  }
  // Tab inserts a tab character instead of moving the focus.
  TextEdit& lock_focus(bool b) {
    lock_focus_ = b;
    return *this;
  }
  TextEdit& frame(bool b) {
    frame_ = b;
    return *this;
  }
  // The click that gives the field the focus selects its whole text, as in
  // an address box, so typing replaces it; later clicks place the caret.
  TextEdit& select_all_on_focus(bool b) {
    select_all_on_focus_ = b;
    return *this;
  }
  // Shows one bullet per character.
  TextEdit& masked(bool b) {
    masked_ = b;
    return *this;
  }
  // Copies and cuts nothing to the clipboard and keeps no undo history.
  TextEdit& secret(bool b) {
    secret_ = b;
    return *this;
  }
  TextEditOutput show(Ui& ui);

  static std::optional<TextEditState> load_state(Context& ctx, Id id) {
    return ctx.data().get_temp<TextEditState>(id);
  }
  static void store_state(Context& ctx, Id id, TextEditState s) { ctx.data().insert_temp(id, std::move(s)); }

 private:
  std::string* text_;
  bool multiline_ = false;
  std::optional<Id> id_;
  std::optional<float> width_;
  size_t rows_ = 4;
  float height_ = 0;
  std::string hint_;
  TextStyle font_ = TextStyle::Body;
  Layouter layouter_;
  bool lock_focus_ = false;
  bool frame_ = true;
  bool masked_ = false;
  bool secret_ = false;
  bool select_all_on_focus_ = false;
};

// UTF-8 helpers over character (code point) positions.
size_t utf8_char_count(std::string_view s);
size_t utf8_byte_offset(std::string_view s, size_t char_index);

}  // namespace tk
