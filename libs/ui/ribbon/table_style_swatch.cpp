#include "ui/ribbon/table_style_swatch.h"

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "tables/table_style_format.h"
#include "ui/command_routing.h"
#include "ui/theme/palette.h"

namespace ui {
namespace {

std::optional<painter::PaintColor> swatch_colour(const std::optional<model::Color>& c,
                                                 const model::Theme& theme) {
  if (!c) return std::nullopt;
  std::optional<model::Rgb> rgb = model::resolve_color(*c, theme);
  if (!rgb) return std::nullopt;
  const uint32_t p = rgb->packed();
  return painter::PaintColor::from_rgb(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
}

}  // namespace

void table_style_swatch(tk::Painter& painter, painter::Rect rect, const model::Theme& theme,
                        std::string_view style_name) {
  const tables::TableStyleScheme scheme = tables::table_style_scheme(style_name);
  const float x0 = rect.min.x, x1 = rect.max.x, w = rect.width();
  const float h = rect.height() / 5;
  painter.rect_filled(rect, {}, painter::PaintColor::white());
  const auto header_fill = swatch_colour(scheme.header_fill, theme);
  const auto first_stripe = swatch_colour(scheme.band_fill, theme);
  const auto second_stripe = swatch_colour(scheme.plain_fill, theme);
  const auto row_line = swatch_colour(scheme.header_border, theme);
  const auto header_text = swatch_colour(scheme.header_font, theme);
  for (int i = 0; i < 5; ++i) {
    const float top = rect.min.y + float(i) * h, bottom = top + h;
    const auto& fill = i == 0 ? header_fill : (i % 2 == 1 ? first_stripe : second_stripe);
    if (fill) painter.rect_filled({{x0, top}, {x1, bottom}}, {}, *fill);
    if (row_line) painter.line_segment({x0, bottom}, {x1, bottom}, {1, *row_line});
    const painter::PaintColor dash = i == 0 ? header_text.value_or(painter::PaintColor::black())
                                            : painter::PaintColor::from_rgb(0x78, 0x78, 0x78);
    const float cy = (top + bottom) / 2;
    for (int k = 0; k < 3; ++k) {
      const float start = x0 + 4 + float(k) * (w - 8) / 3;
      painter.line_segment({start, cy}, {start + 10, cy}, {1, dash});
    }
  }
  painter.rect_stroke(rect.expand(-0.5f), {}, {1, painter::PaintColor::from_rgb(0xD2, 0xD2, 0xD2)});
}

void table_style_gallery(GuiState& state, tk::Ui& ui, std::string_view command) {
  ui.allocate_space({430, 0});
  const engine::Document* doc = engine::active_document_or_null(state.engine);
  if (!doc) return;
  const engine::WorkbookPtr book = doc->workbook;
  const Palette pal = ui_palette(ui.ctx());
  std::optional<std::string> chosen;
  for (auto [family, count] : {std::pair{"Light", 21}, std::pair{"Medium", 28}, std::pair{"Dark", 11}}) {
    ui.label(family);
    for (int start = 1; start <= count; start += 7) {
      ui.horizontal([&](tk::Ui& row) {
        for (int n = start; n < start + 7 && n <= count; ++n) {
          const std::string name = "TableStyle" + std::string(family) + std::to_string(n);
          tk::Response r = row.allocate_response({54, 38}, tk::Sense::click_only());
          table_style_swatch(row.painter(), r.rect.expand(-3), *book->theme, name);
          if (r.hovered) {
            row.painter().rect_stroke(r.rect, painter::CornerRadii::same(3), {2, pal.accent});
            r.on_hover_text(name);
          }
          if (r.clicked) chosen = name;
        }
      });
    }
  }
  if (chosen) {
    ui.close_menu();
    run_command(state, command, nlohmann::json{{"style", *chosen}});
  }
}

}  // namespace ui
