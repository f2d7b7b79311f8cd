/*
 * Searches the title boxes recorded while drawing, by point or by part.
 */
#include "ui/chartview/chart_text_boxes.h"

#include "chart/chart_text_parts.h"

namespace ui::chartview {
namespace {

constexpr float kSlack = 3;

}  // namespace

std::optional<ChartTextBox> chart_text_at(const std::vector<ChartTextBox>& boxes, uint32_t chart,
                                          painter::Vec2 point) {
  // Goes backwards so that the title drawn on top wins where boxes overlap. Parts with an empty
  // key cannot be selected and are passed over, which lets a title beneath be found.
  for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
    if (it->chart == chart && !chart::chart_part_key(it->part).empty() && it->box.expand(kSlack).contains(point))
      return *it;
  return std::nullopt;
}

std::optional<ChartTextBox> chart_text_box(const std::vector<ChartTextBox>& boxes, uint32_t chart,
                                           chart::ChartTextPart part) {
  for (const ChartTextBox& b : boxes)
    if (b.chart == chart && b.part == part) return b;
  return std::nullopt;
}

}  // namespace ui::chartview
