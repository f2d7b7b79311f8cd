/*
 * Runs one frame of a filterable list: it reads the keys, shows the filter field, picks the
 * matching rows, moves the highlight and draws the rows in view. The matching step works on the
 * memory the caller keeps between frames and returns positions into the caller's items, so a place
 * in the list must go through those positions to reach an item. The highlight is a place among the
 * matching rows, not among the items. Scroll offset and viewport height are saved at the end
 * because the next frame needs them before its own list is laid out.
 */
#include "ui/ribbon/filter_list.h"

#include <algorithm>

#include "core/unicode_text.h"
#include "toolkit/scroll_area.h"
#include "toolkit/text_edit.h"
#include "ui/ribbon/ribbon_controls.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"

namespace ui {
namespace {

constexpr float kFilterRowHeight = 20;
constexpr float kFilterListMaxHeight = 240;
constexpr float kFilterRowMinWidth = 220;
constexpr float kFilterListWidth = 300;

// Copied into a string because the lower-cased temporary is gone once the expression ends.
std::string lowered_text(std::string_view text) { return std::string(core::LowercaseText(text).view()); }

// Wraps at both ends: with 5 rows, 5 becomes 0 and -1 becomes 4. The second addition is needed
// since % keeps the sign in C++. `count` must not be zero, which the callers check.
int32_t wrapped_position(int64_t value, size_t count) {
  int64_t n = int64_t(count);
  return int32_t(((value % n) + n) % n);
}

// Counts characters, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx): an ellipsis is
// three bytes and counts once.
size_t utf8_length(std::string_view text) {
  size_t count = 0;
  for (char c : text)
    if ((uint8_t(c) & 0xC0) != 0x80) ++count;
  return count;
}

}  // namespace

const std::vector<uint32_t>& filter_list_rows_matching(FilterListMemory& memory,
                                                       std::span<const ComboItem> items,
                                                       std::string_view filter) {
  // A change in the number of items triggers a rebuild, but changed texts in a list of equal
  // length do not; for those the caller must pass fresh memory. The old filter is dropped too, as
  // its positions belong to the old list.
  if (!memory.built || memory.lowered.size() != items.size()) {
    memory.lowered.clear();
    memory.lowered.reserve(items.size());
    for (const ComboItem& item : items) memory.lowered.push_back(lowered_text(item.display));
    memory.built = true;
    memory.shown.clear();
    memory.applied_filter.reset();
  }
  std::string wanted = lowered_text(filter);
  // Before the first pass the applied filter is unset, which differs from an empty one, so an
  // empty filter still fills the rows.
  if (wanted == memory.applied_filter) return memory.shown;
  // A longer filter that extends the last one only narrows the rows.
  const bool narrowing = memory.applied_filter && wanted.starts_with(*memory.applied_filter);
  std::vector<uint32_t> next;
  auto consider = [&](uint32_t i) {
    if (wanted.empty() || memory.lowered[i].find(wanted) != std::string::npos) next.push_back(i);
  };
  // A text that contains "ari" also contains "ar", so going from "ar" to "ari" needs to search
  // just the rows already shown. Deleting a letter takes the full pass.
  if (narrowing) {
    for (uint32_t i : memory.shown) consider(i);
  } else {
    next.reserve(items.size());
    for (uint32_t i = 0; i < items.size(); ++i) consider(i);
  }
  memory.shown = std::move(next);
  memory.applied_filter = std::move(wanted);
  return memory.shown;
}

std::optional<FilterListResult> filter_list_popup(tk::Ui& ui, tk::Id field_id, std::string& filter,
                                                  int32_t& highlight, bool open,
                                                  std::span<const ComboItem> items,
                                                  FilterListMemory& memory) {
  tk::Context& ctx = ui.ctx();
  tk::InputState& in = ctx.input();
  // Read before the field is shown, so nothing the field does with the input can change these
  // answers.
  const bool down = in.key_pressed(tk::Key::ArrowDown);
  const bool up = in.key_pressed(tk::Key::ArrowUp);
  const bool enter = in.key_pressed(tk::Key::Enter);
  if (down || up || enter) ctx.request_repaint();

  tk::TextEditOutput field =
      tk::TextEdit(filter).id(field_id).hint_text("Type to filter\xE2\x80\xA6").desired_width(220).show(ui);
  // While open, the field takes the keyboard whenever it lacks it, and the caret goes to the end
  // so that typing continues the present filter.
  if (open && !field.response.has_focus) {
    field.response.request_focus();
    tk::TextEditState st = tk::TextEdit::load_state(ctx, field_id).value_or(tk::TextEditState{});
    st.range = tk::CursorRange::one(utf8_length(filter));
    tk::TextEdit::store_state(ctx, field_id, std::move(st));
  }

  // Comes after the field, so text typed in this frame already filters the rows. The reference
  // points into `memory` and holds until the next refilter.
  const std::vector<uint32_t>& shown = filter_list_rows_matching(memory, items, filter);
  const size_t n = shown.size();
  std::optional<FilterListResult> result;
  bool moved = false;
  if (n > 0 && down) {
    highlight = wrapped_position(int64_t(highlight) + 1, n);
    moved = true;
  }
  if (n > 0 && up) {
    highlight = wrapped_position(int64_t(highlight) - 1, n);
    moved = true;
  }
  if (n > 0 && enter) {
    // The highlight may lie beyond a list that has just shrunk: 7 with 3 rows picks row 2.
    size_t at = size_t(std::clamp<int64_t>(highlight, 0, int64_t(n) - 1));
    result = FilterListResult{FilterListResult::Kind::Picked, items[shown[at]].value};
  } else if (n == 0 && enter) {
    // With no matching row, Enter returns the typed text itself, trimmed; blank text gives no
    // result and leaves the list open.
    std::string_view typed = core::trim_white_space_end(core::trim_white_space_start(filter));
    if (!typed.empty()) result = FilterListResult{FilterListResult::Kind::Typed, std::string(typed)};
  }

  const float stride = kFilterRowHeight + ui.style().spacing.item_spacing.y;
  tk::ScrollArea area = tk::ScrollArea::vertical().id_salt("filter_list").max_height(kFilterListMaxHeight);
  if (moved && highlight >= 0) {
    // Keep the highlighted row in view while the arrows walk the list.
    float top = float(highlight) * stride;
    float bottom = top + kFilterRowHeight;
    // Scrolls by the least amount. With a gap of 4, row 12 spans 288 to 308; a 240 high view at
    // offset 0 moves to 68. A viewport height of 0 means that nothing has been measured yet, so
    // the lower edge is not tested.
    if (top < memory.scroll_offset)
      area.scroll_offset(top);
    else if (memory.viewport_height > 0 && bottom > memory.scroll_offset + memory.viewport_height)
      area.scroll_offset(bottom - memory.viewport_height);
  }
  const Palette pal = ui_palette(ctx);
  tk::ScrollOutput out;
  fixed_width_column(ui, kFilterListWidth, [&](tk::Ui& column) {
    out = area.show_rows(column, kFilterRowHeight, n, [&](tk::Ui& rows, size_t first, size_t last) {
      for (size_t p = first; p < last; ++p) {
        const ComboItem& item = items[shown[p]];
        auto galley = rows.painter().layout(item.display, ui_font(12.5f), pal.text);
        tk::Response r =
            rows.allocate_response({std::max(kFilterRowMinWidth, rows.available_size().x), kFilterRowHeight},
                                   tk::Sense::click_only());
        // The highlight wins over the hover colour, and a negative highlight matches no row.
        if (int64_t(p) == highlight)
          rows.painter().rect_filled(r.rect, painter::CornerRadii::same(3), pal.accent_soft);
        else if (r.hovered)
          rows.painter().rect_filled(r.rect, painter::CornerRadii::same(3), pal.hover_bg);
        rows.painter().galley({r.rect.min.x + 6, r.rect.center().y - galley->size().y / 2}, galley, pal.text);
        if (r.clicked) result = FilterListResult{FilterListResult::Kind::Picked, item.value};
        // Set after the row is painted, so the accent colour follows the pointer one frame later.
        if (r.hovered) highlight = int32_t(p);
      }
    });
  });
  memory.scroll_offset = out.offset;
  memory.viewport_height = out.viewport.height();
  if (result) ui.close_menu();
  return result;
}

}  // namespace ui
