#include "ui/backstage/backstage_lists.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "toolkit/scroll_area.h"
#include "ui/command_routing.h"

namespace ui {
namespace {

constexpr double kSizes[] = {8, 9, 10, 11, 12, 13, 14, 16, 18, 20, 24};

constexpr float kFontRowHeight = 18;
constexpr float kFontListHeight = 320;

}  // namespace

std::span<const double> standard_font_sizes() { return kSizes; }

void standard_font_list(tk::Ui& ui, GuiState& state, std::string_view current, std::span<const std::string> names) {
  tk::Context& ctx = ui.ctx();
  // A list not drawn in the frame before is opening: it scrolls the chosen
  // name into view, also in its second frame, when the scroll area first
  // knows how tall its rows are.
  const tk::Id drawn_id = ui.make_id("standard_font_list_drawn");
  std::pair<uint64_t, uint32_t> shown = ctx.data().get_temp<std::pair<uint64_t, uint32_t>>(drawn_id).value_or(
      std::pair<uint64_t, uint32_t>{0, 0});
  shown.second = shown.second > 0 && shown.first + 1 == ctx.frame_nr() ? shown.second + 1 : 1;
  shown.first = ctx.frame_nr();
  ctx.data().insert_temp(drawn_id, shown);
  const bool opening = shown.second <= 2;
  tk::ScrollArea area = tk::ScrollArea::vertical().id_salt("standard_font_list").max_height(kFontListHeight);
  if (opening) {
    const auto at = std::find(names.begin(), names.end(), current);
    if (at != names.end()) {
      const float stride = kFontRowHeight + ui.style().spacing.item_spacing.y;
      area.scroll_offset(std::max(0.f, float(at - names.begin()) * stride - kFontListHeight / 2));
    }
  }
  area.show_rows(ui, kFontRowHeight, names.size(), [&](tk::Ui& rows, size_t first, size_t end) {
    for (size_t i = first; i < end; ++i)
      if (rows.selectable_label(names[i] == current, names[i]).clicked)
        run_command(state, "options.standardFont", nlohmann::json{{"name", names[i]}});
  });
}

void standard_size_list(tk::Ui& ui, GuiState& state, double current) {
  for (double size : kSizes)
    if (ui.selectable_label(size == current, fmt::format("{}", size)).clicked)
      run_command(state, "options.standardFont", nlohmann::json{{"size", size}});
}

}  // namespace ui
