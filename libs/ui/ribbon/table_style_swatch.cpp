#include "ui/ribbon/table_style_swatch.h"

#include <nlohmann/json.hpp>

#include "engine/cmd/format/cell_style_commands.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "tables/table_style_format.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"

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

void table_style_gallery(const RibbonView& view, tk::Ui& ui, std::string_view command) {
  ui.allocate_space({430, 0});
  const engine::Document* doc = engine::active_document_or_null(view.engine);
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
    view.commands.run(command, nlohmann::json{{"style", *chosen}});
  }
}

void cell_style_gallery(const RibbonView& view, tk::Ui& ui) {
  ui.allocate_space({520, 0});
  const engine::Document* doc = engine::active_document_or_null(view.engine);
  if (!doc) return;
  const engine::WorkbookPtr book = doc->workbook;
  const model::Theme& theme = *book->theme;
  const Palette pal = ui_palette(ui.ctx());
  std::vector<std::string> themed;
  for (std::string_view tint : {"20% - ", "40% - ", "60% - ", ""})
    for (int i = 1; i <= 6; ++i) themed.push_back(std::string(tint) + "Accent" + std::to_string(i));
  const std::vector<std::string> good = {"Normal", "Bad", "Good", "Neutral"};
  const std::vector<std::string> data = {"Calculation", "Check Cell", "Explanatory Text", "Input",
                                         "Linked Cell", "Note",       "Output",           "Warning Text"};
  const std::vector<std::string> titles = {"Heading 1", "Heading 2", "Heading 3",
                                           "Heading 4", "Title",     "Total"};
  const std::vector<std::string> numbers = {"Comma", "Comma [0]", "Currency", "Currency [0]", "Percent"};
  const std::pair<std::string_view, const std::vector<std::string>*> sections[] = {
      {"Good, Bad and Neutral", &good},
      {"Data and Model", &data},
      {"Titles and Headings", &titles},
      {"Themed Cell Styles", &themed},
      {"Number Format", &numbers}};
  std::optional<std::string> chosen;
  for (auto [title, names] : sections) {
    ui.label(title);
    for (size_t start = 0; start < names->size(); start += 6) {
      ui.horizontal([&](tk::Ui& row) {
        for (size_t i = start; i < std::min(start + 6, names->size()); ++i) {
          const std::string& name = (*names)[i];
          const model::Style style = engine::builtin_cell_style(name, theme).value_or(model::style_default());
          tk::Response r = row.allocate_response({82, 24}, tk::Sense::click_only());
          tk::Painter& p = row.painter();
          if (auto fill = swatch_colour(style.fill.pattern != model::PatternType::None
                                            ? std::optional<model::Color>(style.fill.fg)
                                            : std::nullopt,
                                        theme))
            p.rect_filled(r.rect, {}, *fill);
          p.rect_stroke(r.rect, {}, {1, painter::PaintColor::from_rgb(0xD2, 0xD2, 0xD2)});
          if (style.borders.bottom.style != model::BorderStyle::None) {
            const auto line =
                swatch_colour(style.borders.bottom.color, theme).value_or(painter::PaintColor::black());
            p.line_segment({r.rect.min.x, r.rect.max.y - 1}, {r.rect.max.x, r.rect.max.y - 1}, {1, line});
          }
          const auto text =
              swatch_colour(style.font.color, theme)
                  .value_or(pal.dark ? painter::PaintColor::black() : painter::PaintColor::black());
          painter::FontKey font = ui_font(11);
          if (style.font.bold) font.family = painter::FontFamily::named("ui-bold");
          p.with_clip_rect(r.rect.expand(-1))
              .text({r.rect.min.x + 4, r.rect.center().y}, tk::Align2::left_center(), name, font, text);
          if (r.hovered) p.rect_stroke(r.rect, painter::CornerRadii::same(2), {2, pal.accent});
          if (r.clicked) chosen = name;
        }
      });
    }
  }
  if (chosen) {
    ui.close_menu();
    view.commands.run("home.cellStyle", nlohmann::json{{"name", *chosen}});
  }
}

}  // namespace ui
