/*
 * Implements an editable text field as one call per frame: `show` loads the caret, selection and
 * undo history stored under the field's id, lays out the caller's string, applies pointer and key
 * input, draws, and stores the state again. Positions in the state count characters while the
 * string is UTF-8 bytes, so the helpers convert between the two wherever the string is touched.
 * `Editor` joins string and state for the length of the event loop; once it has changed the text,
 * the layout is made again before the next event is read. Events the field has no use for go back
 * to the input in their old order.
 */
#include "toolkit/text_edit.h"

#include <algorithm>
#include <cmath>

namespace tk {

// Counts the bytes that do not have the form 10xxxxxx, which only continue a character: "aé" has 3
// bytes but gives 2.
size_t utf8_char_count(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Finds the byte where the given character starts: in "aéb", index 2 gives byte 3. An index at or
// past the end gives the string's size, so a caret after the last character needs no special case.
size_t utf8_byte_offset(std::string_view s, size_t char_index) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (n == char_index) return i;
      ++n;
    }
  }
  return s.size();
}

namespace {

// `kOther` edits never merge into one undo step; `kNone` is set after undo and redo so that the
// next edit starts a step of its own.
enum EditKind : uint8_t { kNone = 0, kInsert = 1, kDelete = 2, kOther = 3 };

// Reads one character and moves `i` past it. The lead byte tells how many bytes follow and its low
// bits start the value: for C3 A9, 3 << 6 | 0x29 = 0xE9. A sequence cut off by the end of the
// string stops there instead of reading on.
char32_t decode_at(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  char32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra && i < s.size(); ++k)
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  return cp;
}

std::u32string decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) out.push_back(decode_at(s, i));
  return out;
}

// A plain range test: from 0xC0 up everything counts as a word character, so accented letters and
// other scripts do not break a word.
bool is_word_char(char32_t c) {
  return c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0xC0;
}

// Skips what is not a word first and then the word itself. In "foo, bar" from 5 it passes the
// space and comma to 3 and then goes on to 0.
size_t word_left(std::string_view text, size_t pos) {
  std::u32string cs = decode(text);
  pos = std::min(pos, cs.size());
  while (pos > 0 && !is_word_char(cs[pos - 1])) --pos;
  while (pos > 0 && is_word_char(cs[pos - 1])) --pos;
  return pos;
}

// The mirror of `word_left`: it stops at the end of a word, so from 3 in "foo, bar" it goes to 8.
size_t word_right(std::string_view text, size_t pos) {
  std::u32string cs = decode(text);
  pos = std::min(pos, cs.size());
  while (pos < cs.size() && !is_word_char(cs[pos])) ++pos;
  while (pos < cs.size() && is_word_char(cs[pos])) ++pos;
  return pos;
}

// A caret that only touches the end of a word still picks it: position 3 in "foo, bar" gives 0 to
// 3. With no word on either side the range is empty.
CursorRange word_at(std::string_view text, size_t pos) {
  std::u32string cs = decode(text);
  pos = std::min(pos, cs.size());
  size_t a = pos, b = pos;
  bool word = (pos < cs.size() && is_word_char(cs[pos])) || (pos > 0 && is_word_char(cs[pos - 1]));
  if (!word) return CursorRange::one(pos);
  while (a > 0 && is_word_char(cs[a - 1])) --a;
  while (b < cs.size() && is_word_char(cs[b])) ++b;
  return {b, a};
}

// Applies edits to a string and a state it holds by reference, so it must not outlive them.
// Positions passed in are characters and must lie within the text.
class Editor {
 public:
  Editor(std::string& text, TextEditState& st, bool multiline, double now)
      : text_(text), st_(st), multiline_(multiline), now_(now) {}

  // Set by the first edit and not cleared again, so from then on the event loop renews the layout
  // after every event.
  bool changed = false;

  std::string selected() const {
    size_t a = utf8_byte_offset(text_, st_.range.min()), b = utf8_byte_offset(text_, st_.range.max());
    return text_.substr(a, b - a);
  }

  // Saves text and range, so it has to run before the edit. Three letters typed quickly push only
  // the state before the first, and one undo removes them all. The time counts from the latest
  // edit, so steady typing stays one step however long it lasts. A new edit also makes the redo
  // list pointless.
  void snapshot(EditKind kind) {
    bool merge = kind == st_.last_edit_kind && kind != kOther &&
                 now_ - st_.last_edit_time <= TextEdit::kUndoMergeSeconds;
    if (!merge || st_.undo.empty()) {
      st_.undo.push_back({text_, st_.range});
      if (st_.undo.size() > TextEdit::kUndoDepth) st_.undo.erase(st_.undo.begin());
    }
    st_.redo.clear();
    st_.last_edit_kind = kind;
    st_.last_edit_time = now_;
  }

  // Takes no snapshot, which is left to its callers, and puts the caret at `from`. An empty range
  // changes nothing, as with Backspace at the very start.
  void erase(size_t from, size_t to) {
    if (from >= to) return;
    size_t a = utf8_byte_offset(text_, from), b = utf8_byte_offset(text_, to);
    text_.erase(a, b - a);
    st_.range = CursorRange::one(from);
    changed = true;
  }

  // Replaces the selection with `s`.
  void insert(std::string s, EditKind kind = kInsert) {
    if (!multiline_)
      s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '\n' || c == '\r'; }), s.end());
    // An empty string still counts when something is selected: it replaces the selection with
    // nothing.
    if (s.empty() && st_.range.is_empty()) return;
    snapshot(kind);
    erase(st_.range.min(), st_.range.max());
    // Read after the erase, which has moved the caret to where the selection began.
    size_t at = st_.range.primary;
    text_.insert(utf8_byte_offset(text_, at), s);
    st_.range = CursorRange::one(at + utf8_char_count(s));
    changed = true;
  }

  // `from` and `to` matter only without a selection; Cut, which has one, passes zeros.
  void delete_selection_or(size_t from, size_t to) {
    snapshot(kDelete);
    if (!st_.range.is_empty()) {
      erase(st_.range.min(), st_.range.max());
    } else {
      erase(from, to);
    }
  }

  // The present text goes to the redo list before the saved one replaces it, so the two lists
  // together always hold the way back.
  void undo() {
    if (st_.undo.empty()) return;
    st_.redo.push_back({text_, st_.range});
    TextEditState::Snapshot s = std::move(st_.undo.back());
    st_.undo.pop_back();
    text_ = std::move(s.text);
    st_.range = s.range;
    st_.last_edit_kind = kNone;
    changed = true;
  }

  // Pushes to the undo list directly, since `snapshot` would clear the very list being walked.
  void redo() {
    if (st_.redo.empty()) return;
    st_.undo.push_back({text_, st_.range});
    TextEditState::Snapshot s = std::move(st_.redo.back());
    st_.redo.pop_back();
    text_ = std::move(s.text);
    st_.range = s.range;
    st_.last_edit_kind = kNone;
    changed = true;
  }

  // The secondary end is the anchor: it stays put while Shift extends the selection and otherwise
  // follows the caret.
  void move_to(size_t c, bool extend) {
    st_.range.primary = c;
    if (!extend) st_.range.secondary = c;
  }

 private:
  std::string& text_;
  TextEditState& st_;
  bool multiline_;
  double now_;
};

}  // namespace

TextEditOutput TextEdit::show(Ui& ui) {
  Context& ctx = ui.ctx();
  const Style& st = ui.style();
  Id id = id_.value_or(ui.next_auto_id());
  TextEditState state = load_state(ctx, id).value_or(TextEditState{});
  std::string& text = *text_;
  painter::FontKey font = st.font(font_);
  PaintColor text_color = st.visuals.widget_text(st.visuals.widgets.inactive, ui.enabled());
  Vec2 margin{4, 2};

  // Even in a nearly full row the field gets 24 points; that minimum also caps a width the caller
  // asked for.
  float avail_w = std::max(ui.available_size().x, 24.f);
  float width = std::min(width_.value_or(multiline_ ? avail_w : 200.f), avail_w);
  // One-line text never wraps; it slides sideways by `scroll_x` instead.
  float wrap = multiline_ ? std::max(width - 2 * margin.x, 1.f) : INFINITY;
  auto layout = [&]() -> std::shared_ptr<const painter::Galley> {
    if (masked_) {
      std::string bullets;
      // One bullet for each character, so that caret positions in the masked layout are also
      // positions in the text.
      for (size_t i = 0, n = utf8_char_count(text); i < n; ++i) bullets += "\xE2\x80\xA2";
      return ui.painter().layout(bullets, font, text_color, wrap);
    }
    if (layouter_) return layouter_(ui, text, wrap);
    return ui.painter().layout(text, font, text_color, wrap);
  };
  auto galley = layout();
  float row_h = ui.painter().layout("Ag", font, text_color)->size().y;
  float height =
      std::max(galley->size().y, row_h * float(multiline_ ? std::max<size_t>(rows_, 1) : 1)) + 2 * margin.y;
  // A height that is not finite counts as not requested; a finite one can only make the field
  // taller.
  height = std::max({height, st.spacing.interact_size.y, std::isfinite(height_) ? height_ : 0.f});
  Rect rect = ui.allocate_space({width, height});
  // Focusable by hand below: Enter and Space are text here, not clicks.
  Response r = ctx.interact(ui.clip_rect(), rect, id, ui.layer(), Sense{true, true, false}, ui.enabled());
  if (ui.enabled()) {
    ctx.interested_in_focus(id);
    ctx.note_text_field(id, multiline_);
  }
  // Pointer positions read against the text as the last frame showed it.
  Vec2 galley_pos = rect.min + margin - Vec2{multiline_ ? 0.f : state.scroll_x, 0};
  // The caller may have changed the string since the last frame: a caret stored at 10 becomes 4 on
  // a four-character text.
  size_t end = utf8_char_count(text);
  state.range.primary = std::min(state.range.primary, end);
  state.range.secondary = std::min(state.range.secondary, end);

  InputState& in = ctx.input();
  const PointerState& p = in.pointer();
  if (r.enabled) {
    // The click is included so that a press and release within one frame still place the caret.
    const bool press = (r.is_pointer_button_down_on && p.pressed(PointerButton::Primary)) || r.clicked;
    // The press that brings the focus selects everything. By the time of its release the field has
    // the focus already, so without the remembered flag that frame would reduce the selection to a
    // caret.
    if (press && select_all_on_focus_ && (!ctx.has_focus(id) || state.picked_all_by_press)) {
      ctx.request_focus(id);
      state.range = {end, 0};
      // Kept until the release that ends this press, which clicks.
      state.picked_all_by_press = !r.clicked;
    } else if (press && p.latest_pos) {
      ctx.request_focus(id);
      state.picked_all_by_press = false;
      size_t c = painter::galley_cursor_at(*galley, *p.latest_pos - galley_pos).index;
      state.range.primary = c;
      if (!in.modifiers().shift) state.range.secondary = c;
      state.kept_x.reset();
    } else if (r.dragged && p.latest_pos) {
      // A drag moves only the caret's end, so the selection grows from the point of the press.
      state.range.primary = painter::galley_cursor_at(*galley, *p.latest_pos - galley_pos).index;
    }
    if (r.double_clicked && p.latest_pos)
      state.range = word_at(text, painter::galley_cursor_at(*galley, *p.latest_pos - galley_pos).index);
  }
  // Read after the requests above, so a press makes the field focused within its own frame.
  bool focused = ctx.has_focus(id);
  r.has_focus = focused;
  r.gained_focus = focused && !ctx.had_focus_at_frame_start(id);
  // Arriving by key selects all the text, so that typing replaces it.
  if (focused && ctx.focus_arrived_by_key(id)) state.range = {end, 0};

  if (focused && r.enabled) {
    Editor ed(text, state, multiline_, in.time());
    bool escape = false, submit = false;
    std::vector<Event>& events = in.events_mut();
    // Collects what the field leaves alone; it replaces the input's events after the loop, so code
    // that runs later still sees them.
    std::vector<Event> kept;
    kept.reserve(events.size());
    for (Event& ev : events) {
      bool used = true;
      if (auto* t = std::get_if<TextEvent>(&ev)) {
        // Text typed with Ctrl or Alt is a shortcut, not text.
        if (!t->chord && !t->text.empty() && static_cast<unsigned char>(t->text[0]) >= 0x20 &&
            t->text != "\x7f") {
          ed.insert(t->text);
          state.preedit.reset();
        } else {
          used = false;
        }
      } else if (auto* ime = std::get_if<ImeEvent>(&ev)) {
        // Selects the last composition so that the next text replaces it. If "k" at 3 becomes
        // "ka", 3 to 4 is selected, the insert overwrites it and the composition is then 3 to 5. A
        // commit swaps in the final text the same way.
        if (state.preedit) {
          state.range = {state.preedit->second, state.preedit->first};
          state.preedit.reset();
        }
        if (ime->kind == ImeEvent::Kind::Preedit) {
          size_t start = state.range.min();
          ed.insert(ime->text, kOther);
          const size_t length = utf8_char_count(ime->text);
          if (!ime->text.empty()) state.preedit = {{start, start + length}};
          // The caret stands where the input method puts it: inside the
          // composition while one of its phrases is being converted.
          if (ime->caret && *ime->caret < length) state.range = CursorRange::one(start + *ime->caret);
        } else if (ime->kind == ImeEvent::Kind::Commit) {
          ed.insert(ime->text, kInsert);
        } else if (ime->kind == ImeEvent::Kind::Disabled && !state.range.is_empty()) {
          // An unfinished composition never becomes text.
          ed.erase(state.range.min(), state.range.max());
        }
      } else if (std::holds_alternative<CopyEvent>(ev)) {
        // A secret field copies nothing, yet the event still counts as used.
        if (!state.range.is_empty() && !secret_) ctx.copy_text(ed.selected());
      } else if (std::holds_alternative<CutEvent>(ev)) {
        if (!state.range.is_empty() && !secret_) {
          ctx.copy_text(ed.selected());
          ed.delete_selection_or(0, 0);
        }
      } else if (auto* paste = std::get_if<PasteEvent>(&ev)) {
        ed.insert(paste->text, kOther);
      } else if (auto* k = std::get_if<KeyEvent>(&ev); k && k->pressed) {
        Modifiers m = k->modifiers;
        bool word = m.ctrl || m.command || m.alt;
        // AltGr arrives as Alt (with Ctrl on some layouts) and types the
        // key's third character: a letter's shortcut needs the command key
        // without Alt, or AltGr+Z would type "«" and undo too.
        const bool shortcut = (m.ctrl || m.command) && !m.alt;
        bool shift = m.shift;
        size_t pos = state.range.primary;
        bool vertical = false;
        switch (k->key) {
          case Key::ArrowLeft:
            // With a selection, a plain arrow only goes to its edge: for 2 to 5, Left gives 2 and
            // Right gives 5.
            if (!shift && !state.range.is_empty()) {
              ed.move_to(state.range.min(), false);
            } else {
              ed.move_to(word ? word_left(text, pos) : (pos > 0 ? pos - 1 : 0), shift);
            }
            break;
          case Key::ArrowRight:
            if (!shift && !state.range.is_empty()) {
              ed.move_to(state.range.max(), false);
            } else {
              ed.move_to(word ? word_right(text, pos) : std::min(pos + 1, utf8_char_count(text)), shift);
            }
            break;
          case Key::ArrowUp:
          case Key::ArrowDown: {
            if (!multiline_) {
              used = false;
              break;
            }
            if (word) {
              // By paragraphs: to this one's start or end, or on to the
              // neighbour's when the caret is there already.
              const bool up = k->key == Key::ArrowUp;
              auto bound = [&](size_t at) {
                painter::CharCursor c{at, false};
                return (up ? painter::galley_paragraph_start(*galley, c)
                           : painter::galley_paragraph_end(*galley, c))
                    .index;
              };
              size_t to = bound(pos);
              // Already at the bound, so step over the line break into the neighbour. The test for
              // the text's own start and end keeps `pos - 1` from wrapping below zero.
              if (to == pos && (up ? pos > 0 : pos < utf8_char_count(text)))
                to = bound(up ? pos - 1 : pos + 1);
              ed.move_to(to, shift);
              break;
            }
            auto [c, x] = k->key == Key::ArrowUp
                              ? painter::galley_row_up(*galley, {pos, false}, state.kept_x)
                              : painter::galley_row_down(*galley, {pos, false}, state.kept_x);
            ed.move_to(c.index, shift);
            // The column aimed for is kept across a run of Up and Down, so passing a short row
            // does not lose it; `vertical` spares it from the reset below.
            state.kept_x = x;
            vertical = true;
            break;
          }
          case Key::Home:
            ed.move_to(word || !multiline_ ? 0 : painter::galley_row_start(*galley, {pos, false}).index,
                       shift);
            break;
          case Key::End:
            ed.move_to(word || !multiline_ ? utf8_char_count(text)
                                           : painter::galley_row_end(*galley, {pos, false}).index,
                       shift);
            break;
          case Key::Backspace:
            ed.delete_selection_or(word ? word_left(text, pos) : (pos > 0 ? pos - 1 : 0), pos);
            break;
          case Key::Delete:
            ed.delete_selection_or(pos,
                                   word ? word_right(text, pos) : std::min(pos + 1, utf8_char_count(text)));
            break;
          case Key::Enter:
            if (multiline_ && !word) {
              ed.insert("\n");
            } else {
              // Enter in a one-line field, or with a command key in any field, finishes the
              // editing.
              submit = true;
            }
            break;
          case Key::Tab:
            if (multiline_ && lock_focus_ && !word && !shift) {
              ed.insert("\t");
            } else {
              // Left in the input, so Tab can still move the focus.
              used = false;
            }
            break;
          case Key::Escape:
            escape = true;
            break;
          case Key::A:
            if (shortcut && !shift) {
              state.range = {utf8_char_count(text), 0};
            } else {
              used = false;
            }
            break;
          case Key::Z:
            if (shortcut) {
              shift ? ed.redo() : ed.undo();
            } else {
              used = false;
            }
            break;
          case Key::Y:
            if (shortcut) {
              ed.redo();
            } else {
              used = false;
            }
            break;
          default:
            // Plain keys arrive as text events too; shortcuts with Ctrl
            // stay for the application.
            used = !word && (k->key == Key::Space || (k->key >= Key::Colon && k->key <= Key::Z));
            break;
        }
        if (!vertical && used) state.kept_x.reset();
      } else {
        used = false;
      }
      if (!used) kept.push_back(std::move(ev));
      // Later events in the same frame, such as Down after a typed line break, look up rows in
      // this layout and need it to match the text.
      if (ed.changed) galley = layout();
    }
    events = std::move(kept);
    if (ed.changed) r.changed = true;
    // Both keys give up the focus and keep the text as edited; `lost_focus` is how the caller
    // learns that editing ended.
    if (escape || submit) {
      ctx.surrender_focus(id);
      focused = false;
      r.has_focus = false;
      r.lost_focus = true;
      state.preedit.reset();
    }
  }

  // A one-line text wider than the field slides sideways to keep the caret
  // in view, and no further than its end.
  if (!multiline_) {
    const float inner = std::max(rect.width() - 2 * margin.x, 1.f);
    const float caret_width = 1.f;
    if (focused) {
      const float caret = painter::galley_cursor_rect(*galley, {state.range.primary, false}).min.x;
      // With 100 points inside and the caret at 130, the offset becomes 31 and the caret stands at
      // 99, its one point of width still in view.
      if (caret - state.scroll_x > inner - caret_width) state.scroll_x = caret - inner + caret_width;
      if (caret < state.scroll_x) state.scroll_x = caret;
      // Pulls the offset back when the text has become shorter; a text that fits gets 0.
      state.scroll_x = std::clamp(state.scroll_x, 0.f, std::max(0.f, galley->size().x - inner + caret_width));
    } else {
      state.scroll_x = 0;
    }
    // Worked out again because the offset may have moved; the earlier value served to read the
    // pointer against the old picture.
    galley_pos.x = rect.min.x + margin.x - state.scroll_x;
  }

  // Drawing: frame, selection, text or hint, preedit underline, caret.
  Painter painter = ui.painter().with_clip_rect(rect);
  if (frame_) {
    const WidgetVisuals& v = st.widget_visuals(r.enabled, r.hovered, false);
    LineStyle stroke = focused ? st.visuals.selection.stroke : v.bg_stroke;
    if (stroke.is_empty()) stroke = st.visuals.widgets.noninteractive.bg_stroke;
    ui.painter().rect_filled(rect, v.corner_radius, st.visuals.extreme_bg_color);
    ui.painter().rect_stroke(rect, v.corner_radius, stroke);
  }
  // Drawn before the text, so the glyphs stay on top of the highlight.
  if (focused && !state.range.is_empty()) {
    thread_local std::vector<Rect> selected;
    painter::galley_selection_rects(*galley, state.range.min(), state.range.max(), selected);
    for (const Rect& piece : selected)
      painter.rect_filled(piece.translate(galley_pos), {}, st.visuals.selection.bg_fill);
  }
  if (text.empty() && !hint_.empty()) {
    painter.galley(galley_pos,
                   painter.layout(hint_, font, st.visuals.widgets.noninteractive.fg_stroke.color.faded(0.6f)),
                   text_color);
  } else {
    painter.galley(galley_pos, galley, text_color);
  }
  if (focused && state.preedit) {
    Rect a = painter::galley_cursor_rect(*galley, {state.preedit->first, false}).translate(galley_pos);
    Rect b = painter::galley_cursor_rect(*galley, {state.preedit->second, false}).translate(galley_pos);
    painter.line_segment({a.min.x, a.max.y}, {b.min.x, b.max.y}, {1, text_color});
  }
  if (focused) {
    Rect c = painter::galley_cursor_rect(*galley, {state.range.primary, false}).translate(galley_pos);
    // A layout without rows has no caret rectangle to offer, so one row's height at the text's
    // origin stands in.
    if (galley->rows.empty()) c = Rect{galley_pos, galley_pos + Vec2{0, row_h}};
    painter.line_segment(c.min, {c.min.x, c.max.y}, st.visuals.text_cursor);
    // Asked for only while focused: input methods are let in and told where the caret is.
    ctx.output().ime_allowed = true;
    ctx.output().ime_cursor_rect = c;
  }
  if (r.hovered) ctx.set_cursor_icon(CursorIcon::Text);
  // The history holds earlier texts in full, so a secret field drops it before the state is
  // stored.
  if (secret_) {
    state.undo.clear();
    state.redo.clear();
  }
  store_state(ctx, id, state);
  // The layout returned is that of the text, even when the hint was drawn in its place.
  return {r, galley, galley_pos, state.range};
}

}  // namespace tk
