/*
 * Lays the workbook templates out as a wrapping grid of tiles and turns a click into the
 * "file.new" command. The gallery computes a slot for each template and gives it to a child Ui,
 * where the tile paints its miniature and caption and reports its click. Miniatures come from a
 * formula on the sample index, so no workbook is opened to draw one.
 */
#include "ui/backstage/templates.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "desktop/ui_state.h"
#include "ui/command_routing.h"
#include "ui/theme/language.h"
#include "ui/theme/palette.h"

namespace ui {
namespace {

constexpr float kTileWidth = 150, kTileHeight = 140, kThumbHeight = 104;
constexpr float kTileGapX = 18, kTileGapY = 14;

void paint_miniature(tk::Painter& p, const Palette& palette, painter::Rect thumb,
                     std::optional<uint8_t> sample) {
  p.rect_filled(thumb, painter::CornerRadii::same(4), palette.sheet_bg);
  const painter::Rect inner = thumb.expand(-10);
  const float v = inner.width() / 4, t = inner.height() / 7;
  if (sample) {
    p.rect_filled(painter::Rect::from_min_size(inner.min, {inner.width(), t}), painter::CornerRadii{},
                  palette.accent_soft);
    const PaintColor bar = palette.accent.faded(0.75f);
    for (int i = 1; i <= 6; ++i) {
      const float length = template_bar_share(*sample, i) * (3 * v - 6);
      painter::Vec2 at{inner.min.x + v + 3, inner.min.y + float(i) * t + 3};
      p.rect_filled(painter::Rect::from_min_size(at, {length, t - 6}), painter::CornerRadii::same(1), bar);
    }
  }
  // The gridlines follow the fills, which would otherwise cover them.
  for (int i = 0; i <= 7; ++i) {
    const float y = inner.min.y + float(i) * t;
    p.line_segment({inner.min.x, y}, {inner.max.x, y}, {1, palette.gridline});
  }
  for (int i = 0; i <= 4; ++i) {
    const float x = inner.min.x + float(i) * v;
    p.line_segment({x, inner.min.y}, {x, inner.max.y}, {1, palette.gridline});
  }
}

}  // namespace

// The remainder is 0 to 9, so the share runs from 0.25 to 0.925 and no bar vanishes. Sample 1, row
// 2: (17 * 1 + 28) % 10 = 5, which gives 0.5 * 0.75 + 0.25 = 0.625.
float template_bar_share(uint8_t sample_index, int row) {
  const int s = sample_index;
  return float(((3 + 7 * row) * s + 14 * row) % 10) / 10.f * 0.75f + 0.25f;
}

tk::Response template_tile(tk::Ui& ui, std::string_view caption, std::optional<uint8_t> sample_index) {
  const Palette palette = ui_palette(ui.ctx());
  tk::Response tile = ui.allocate_response({kTileWidth, kTileHeight}, tk::Sense::click_only());
  tk::Painter& p = ui.painter();
  const painter::Rect thumb = painter::Rect::from_min_size(tile.rect.min, {kTileWidth, kThumbHeight});
  paint_miniature(p, palette, thumb, sample_index);
  p.rect_stroke(thumb.expand(-0.5f), painter::CornerRadii::same(4),
                {1, tile.hovered ? palette.accent : palette.border});
  auto galley =
      p.layout(std::string(caption), {12.5f, painter::FontFamily::named("ui")}, palette.text, kTileWidth);
  p.galley({thumb.min.x, thumb.max.y + 6}, galley, palette.text);
  return tile;
}

void template_gallery(const FileScreenView& screen, tk::Ui& ui, bool& close) {
  const float width = std::max(ui.available_size().x, kTileWidth);
  // The added gap makes up for the last tile of a line, which needs none after it: at width 486,
  // 504 / 168 gives 3 tiles, while 486 / 168 would give 2.
  const size_t per_line = std::max<size_t>(1, size_t((width + kTileGapX) / (kTileWidth + kTileGapX)));
  const painter::Vec2 origin = ui.cursor();
  std::optional<size_t> clicked;
  for (size_t i = 0; i < kWorkbookTemplates.size(); ++i) {
    const WorkbookTemplate& entry = kWorkbookTemplates[i];
    const size_t line = i / per_line, column = i % per_line;
    painter::Rect slot = painter::Rect::from_min_size({origin.x + float(column) * (kTileWidth + kTileGapX),
                                                       origin.y + float(line) * (kTileHeight + kTileGapY)},
                                                      {kTileWidth, kTileHeight});
    tk::Ui cell = ui.child(slot, tk::Direction::TopDown, entry.caption);
    // Only the blank book's caption is translated; the samples keep their names.
    std::string_view caption =
        entry.sample_index ? entry.caption : tr(screen.settings.language, entry.caption);
    if (template_tile(cell, caption, entry.sample_index).clicked) clicked = i;
    ui.expand_to_include(slot);
  }
  // Rounded up: 4 templates at 3 per line take 2 lines, 2 * 140 + 14 = 294 high.
  const size_t lines = (kWorkbookTemplates.size() + per_line - 1) / per_line;
  ui.allocate_space({0, float(lines) * kTileHeight + float(lines - 1) * kTileGapY});
  // The command waits until every tile is drawn, and a blank book sends no "sample" key at all.
  if (clicked) {
    const WorkbookTemplate& entry = kWorkbookTemplates[*clicked];
    nlohmann::json params = nlohmann::json::object();
    if (!entry.sample.empty()) params["sample"] = entry.sample;
    screen.commands.run("file.new", std::move(params));
    close = true;
  }
}

}  // namespace ui
