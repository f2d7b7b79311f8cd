/*
 * Keeps the font names between frames and draws them as a list that lays out only its visible
 * rows. A frame number and a count in the context's temporary data tell an opening list from one
 * already open. Only the first two frames force the scroll offset; later ones leave the scrolling
 * to the user.
 */
#include "ui/widgets/font_name_rows.h"

#include <algorithm>
#include <utility>

#include "sysfonts/system_fonts.h"
#include "toolkit/scroll_area.h"
#include "ui/widgets/choice_rows.h"

namespace ui {
namespace {

constexpr float kFontRowHeight = 18;
constexpr float kFontListHeight = 320;

}  // namespace

std::span<const std::string> offered_font_names() {
  static std::vector<std::string> names = sysfonts::font_name_choices();
  static bool complete = sysfonts::system_fonts_ready();
  if (!complete && sysfonts::system_fonts_ready()) {
    // This assignment ends the life of spans handed out earlier, so callers need to fetch the span
    // again rather than keep it.
    names = sysfonts::font_name_choices();
    complete = true;
  }
  return names;
}

std::optional<size_t> font_name_rows(tk::Ui& ui, std::string_view salt, std::span<const std::string> names,
                                     std::string_view current) {
  tk::Context& ctx = ui.ctx();
  // A list not drawn in the frame before is opening: it scrolls the chosen
  // name into view, also in its second frame, when the scroll area first
  // knows how tall its rows are.
  const tk::Id drawn_id = ui.make_id(salt).with("drawn");
  std::pair<uint64_t, uint32_t> shown = ctx.data().get_temp<std::pair<uint64_t, uint32_t>>(drawn_id).value_or(
      std::pair<uint64_t, uint32_t>{0, 0});
  // Drawn in frames 10, 11 and 12 the count runs 1, 2, 3; skipped in 13 and drawn in 14 it
  // restarts at 1.
  shown.second = shown.second > 0 && shown.first + 1 == ctx.frame_nr() ? shown.second + 1 : 1;
  shown.first = ctx.frame_nr();
  ctx.data().insert_temp(drawn_id, shown);
  tk::ScrollArea area = tk::ScrollArea::vertical().id_salt(salt).max_height(kFontListHeight);
  if (shown.second <= 2) {
    const auto at = std::find(names.begin(), names.end(), current);
    if (at != names.end()) {
      // With a spacing of 2, row 50 starts at 50 * 20 = 1000 and the offset is 1000 - 160 = 840.
      const float stride = kFontRowHeight + ui.style().spacing.item_spacing.y;
      area.scroll_offset(std::max(0.f, float(at - names.begin()) * stride - kFontListHeight / 2));
    }
  }
  std::optional<size_t> picked;
  area.show_rows(ui, kFontRowHeight, names.size(), [&](tk::Ui& rows, size_t first, size_t end) {
    for (size_t i = first; i < end; ++i)
      if (list_entry(rows, names[i] == current, names[i])) picked = i;
  });
  return picked;
}

}  // namespace ui
