#include "toolkit/drag_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "core/number_locale.h"
#include "core/typed_input.h"
#include "core/unicode_text.h"
#include "toolkit/text_edit.h"

namespace tk {

namespace {

std::string_view without_blanks(std::string_view text) {
  size_t a = text.find_first_not_of(" \t\r\n\f\v");
  if (a == std::string_view::npos) return {};
  size_t b = text.find_last_not_of(" \t\r\n\f\v");
  return text.substr(a, b - a + 1);
}

Id draft_key(Id id) { return id.with("draft"); }

std::string utf8_of(char32_t c) {
  std::string text;
  core::append_utf8(text, c);
  return text;
}

}  // namespace

std::string with_decimal_mark(std::string text) {
  if (size_t dot = text.find('.'); dot != std::string::npos)
    text.replace(dot, 1, utf8_of(core::current_locale().decimal_separator));
  return text;
}

std::optional<double> read_typed_number(std::string_view text, bool date1904) {
  const std::string_view trimmed = without_blanks(text);
  if (trimmed.empty()) return std::nullopt;
  std::optional<core::ParsedNumber> number =
      core::parse_number_input(trimmed, date1904, core::current_locale());
  if (number) return number->value;
  // A plain number too large for a double still reads, as infinite: the
  // caller decides what that means.
  std::string_view digits = trimmed;
  if (digits.front() == '+') digits.remove_prefix(1);
  double value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec == std::errc::result_out_of_range && end == digits.data() + digits.size() && !digits.empty() &&
      (digits[0] == '-' || (digits[0] >= '0' && digits[0] <= '9') || digits[0] == '.'))
    return digits[0] == '-' ? -INFINITY : INFINITY;
  return std::nullopt;
}

std::optional<std::string> drag_number_draft(Context& ctx, Id id) {
  if (!ctx.has_focus(id)) return std::nullopt;
  return ctx.data().get_temp<std::string>(draft_key(id));
}

std::optional<double> drag_number(Ui& ui, Id id, std::string_view shown, double value, float width,
                                  double per_point, TypedNumber typed) {
  Context& ctx = ui.ctx();
  // Once the user edits the text it is their draft, so a half-typed number
  // ("", "-", "1e") is not replaced by the value.
  Id draft_id = draft_key(id);
  Id clicked_id = id.with("clicked");
  std::optional<std::string> draft = ctx.data().get_temp<std::string>(draft_id);
  const bool typing = ctx.has_focus(id) && draft;
  if (typed == TypedNumber::OnCommit && draft && !ctx.has_focus(id)) {
    // The focus left between frames (a press on another widget took it):
    // that commits what was typed.
    ctx.data().remove<std::string>(draft_id);
    return read_typed_number(*draft);
  }
  std::string text = typing ? *draft : std::string(shown);
  std::string before = text;
  // Read before the field, which takes the key to leave.
  const bool escaped = ctx.has_focus(id) && ctx.input().key_pressed(Key::Escape);
  TextEditOutput edit = TextEdit(text).id(id).desired_width(width).show(ui);
  ctx.describe(edit.response, AccessRole::TextField, text);
  std::optional<double> changed;
  const bool focused = ctx.has_focus(id);
  // A press elsewhere leaves the field: what it points at (a cell, another
  // object) may take the field's pane away before a later frame could
  // commit the number.
  const bool pressed_away = std::ranges::any_of(
      ctx.input().pointer().presses,
      [&](const PointerButtonEvent& press) { return !edit.response.rect.contains(press.pos); });
  if (focused && (typing || text != before) && !(typed == TypedNumber::OnCommit && pressed_away)) {
    ctx.data().insert_temp(draft_id, text);
    if (text != before && typed == TypedNumber::EachChange) changed = read_typed_number(text);
    return changed;
  }
  if (draft) ctx.data().remove<std::string>(draft_id);
  if (typed == TypedNumber::OnCommit && (typing || text != before)) {
    // Enter, Tab or a click elsewhere commits what was typed; Escape drops it.
    if (escaped) return std::nullopt;
    return read_typed_number(text);
  }
  // The keys that ended the edit (Return, Tab) may come in the frame that
  // typed the last digits: those still count.
  if (text != before) return read_typed_number(text);
  if (typing) return changed;
  // A box the focus reached by a click takes the next clicks as carets; one
  // it reached by Tab or as a dialog's first field, untouched, still drags.
  if (!focused) ctx.data().remove<bool>(clicked_id);
  if (focused && ctx.data().get_temp<bool>(clicked_id)) return changed;

  // Laid over the box while it is not being typed into, so that a press
  // reaches the drag before the text box would take it.
  Id handle = id.with("drag");
  Response r = ctx.interact(ui.clip_rect(), edit.response.rect, handle, ui.layer(), Sense{true, true, false},
                            ui.enabled());
  if (r.hovered || r.dragged) ctx.set_cursor_icon(CursorIcon::ResizeHorizontal);
  if (r.clicked) {
    // Typing then replaces the whole number.
    TextEditState state = TextEdit::load_state(ctx, id).value_or(TextEditState{});
    state.range = {utf8_char_count(text), 0};
    TextEdit::store_state(ctx, id, std::move(state));
    ctx.request_focus(id);
    ctx.data().insert_temp(clicked_id, true);
    return changed;
  }
  // The value and the pointer's x where the drag began: the press is gone
  // by the frame of the release, which may still carry the drag's last moves.
  using DragStart = std::pair<double, float>;
  Id start_id = handle.with("start");
  const PointerState& p = ctx.input().pointer();
  if (r.drag_started && p.press_origin) ctx.data().insert_temp(start_id, DragStart{value, p.press_origin->x});
  if ((r.dragged || r.drag_stopped) && p.latest_pos)
    if (std::optional<DragStart> start = ctx.data().get_temp<DragStart>(start_id)) {
      double next = start->first + double(p.latest_pos->x - start->second) * per_point;
      if (next != value) changed = next;
      ctx.request_repaint();
    }
  if (r.drag_stopped) ctx.data().remove<DragStart>(start_id);
  return changed;
}

bool drag_number(Ui& ui, Id id, uint32_t& value, uint32_t min, uint32_t max, float width, TypedNumber typed) {
  const uint32_t before = value;
  value = std::clamp(value, min, max);
  std::optional<double> next = drag_number(ui, id, std::to_string(value), double(value), width, 0.25, typed);
  // A typed number outside the range is held to it; a fraction is cut.
  if (next && !std::isnan(*next)) value = uint32_t(std::clamp(std::floor(*next), double(min), double(max)));
  return value != before;
}

}  // namespace tk
