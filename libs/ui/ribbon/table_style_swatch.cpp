/*
 * Paints previews of table styles and cell styles and lays them out as clickable galleries. The
 * painting functions turn model colours into paint through swatch_colour, where a missing colour
 * means either "paint nothing" or "use the caller's fallback". The two galleries read the theme
 * from the active document's workbook, remember a clicked name while the tiles are drawn, and run
 * the command only after the last tile, so the workbook is not changed halfway through a frame's
 * drawing.
 */
#include "ui/ribbon/table_style_swatch.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/cmd/format/cell_style_commands.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "sysfonts/cell_fonts.h"
#include "tables/table_style_format.h"
#include "ui/widgets.h"

namespace ui {
namespace {

// Gives nullopt both for an absent colour and for one that cannot be resolved in the theme, so
// callers need a single fallback for the two cases.
std::optional<painter::PaintColor> swatch_colour(const std::optional<model::Color>& c,
                                                 const model::Theme& theme) {
  if (!c) return std::nullopt;
  std::optional<model::Rgb> rgb = model::resolve_color(*c, theme);
  if (!rgb) return std::nullopt;
  // The packed value is 0xRRGGBB and each cast keeps the low byte: for 0xE87D2B the shifts by 16,
  // 8 and 0 give 0xE8, 0x7D and 0x2B.
  const uint32_t p = rgb->packed();
  return painter::PaintColor::from_rgb(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
}

// The outline of the tile under the pointer, just outside the tile.
void hover_outline(tk::Painter& painter, painter::Rect tile) {
  painter.rect_stroke(tile.expand(1.5f), painter::CornerRadii::same(2),
                      {2, painter::PaintColor::from_rgb(0xE8, 0x7D, 0x2B)});
}

// How wide a tile draws a bottom border: the line is always solid, so the
// width is all that tells the styles apart.
float bottom_border_width(model::BorderStyle style) {
  using model::BorderStyle;
  // Double counts as 3 because it is drawn as one thick line, not two. A style not named here
  // falls to the default width of 1; only None gives 0, which the caller takes as "no line".
  switch (style) {
    case BorderStyle::None:
      return 0;
    case BorderStyle::Medium:
    case BorderStyle::MediumDashed:
    case BorderStyle::MediumDashDot:
    case BorderStyle::MediumDashDotDot:
    case BorderStyle::SlantDashDot:
      return 2;
    case BorderStyle::Thick:
    case BorderStyle::Double:
      return 3;
    default:
      return 1;
  }
}

}  // namespace

void cell_style_tile(tk::Painter& p, painter::Rect rect, const model::Style& style, const model::Theme& theme,
                     const std::string& name) {
  const painter::PaintColor white = painter::PaintColor::white(), black = painter::PaintColor::black();
  // The pattern is tested first, so a foreground colour left on a style without a fill is ignored.
  // Any pattern other than None is painted as a solid fill in its foreground colour.
  const std::optional<painter::PaintColor> fill =
      style.fill.pattern != model::PatternType::None ? swatch_colour(style.fill.fg, theme) : std::nullopt;
  p.rect_filled(rect, {}, fill.value_or(white));
  // The grey outline goes on before the bottom border, so the style's own line ends up on top of
  // it.
  p.rect_stroke(rect, {}, {1, painter::PaintColor::from_rgb(0xD2, 0xD2, 0xD2)});
  const model::BorderLine& bottom = style.borders.bottom;
  if (const float width = bottom_border_width(bottom.style); width > 0) {
    const painter::PaintColor line = swatch_colour(bottom.color, theme).value_or(black);
    // The inset of 1.5 is half the widest border width of 3, which keeps a Thick or Double line
    // next to the tile's lower edge.
    const float y = rect.max.y - 1.5f;
    p.line_segment({rect.min.x, y}, {rect.max.x, y}, {width, line});
  }
  const model::Font& f = style.font;
  // The clamp lets large title fonts fit the tile and keeps small ones readable: size 18 is drawn
  // at 15 and size 8 at 10.
  const painter::FontKey font{
      std::clamp(f.size, 10.f, 15.f),
      sysfonts::font_family_for(p.ctx().fonts().system.setup(), f.name, f.bold, f.italic)};
  // The clip, one unit inside the tile, cuts off a long name that would otherwise run into the
  // next tile.
  p.with_clip_rect(rect.expand(-1))
      .text({rect.min.x + 4, rect.center().y}, tk::Align2::left_center(), name, font,
            swatch_colour(f.color, theme).value_or(black));
}

// Absent fills leave the white ground showing and an absent header border leaves out the row
// lines, so a style with few elements still gives a complete picture.
void table_style_swatch(tk::Painter& painter, painter::Rect rect, const model::Theme& theme,
                        std::string_view style_name) {
  const tables::TableStyleScheme scheme = tables::table_style_scheme(style_name);
  const float x0 = rect.min.x, x1 = rect.max.x, w = rect.width();
  // Five equal bands: a swatch 32 high gives rows of 6.4.
  const float h = rect.height() / 5;
  painter.rect_filled(rect, {}, painter::PaintColor::white());
  const auto header_fill = swatch_colour(scheme.header_fill, theme);
  const auto first_stripe = swatch_colour(scheme.band_fill, theme);
  const auto second_stripe = swatch_colour(scheme.plain_fill, theme);
  const auto row_line = swatch_colour(scheme.header_border, theme);
  const auto header_text = swatch_colour(scheme.header_font, theme);
  for (int i = 0; i < 5; ++i) {
    const float top = rect.min.y + float(i) * h, bottom = top + h;
    // Row 0 is the header, rows 1 and 3 take the band fill, rows 2 and 4 the plain fill. The
    // striping thus starts with the coloured band directly under the header.
    const auto& fill = i == 0 ? header_fill : (i % 2 == 1 ? first_stripe : second_stripe);
    if (fill) painter.rect_filled({{x0, top}, {x1, bottom}}, {}, *fill);
    if (row_line) painter.line_segment({x0, bottom}, {x1, bottom}, {1, *row_line});
    // Only the header's dashes follow the style's font colour; body dashes are the same grey in
    // every style.
    const painter::PaintColor dash = i == 0 ? header_text.value_or(painter::PaintColor::black())
                                            : painter::PaintColor::from_rgb(0x78, 0x78, 0x78);
    const float cy = (top + bottom) / 2;
    for (int k = 0; k < 3; ++k) {
      // Three dashes, each 10 long, spread over the width less a margin of 4 on both sides. For a
      // swatch 48 wide the step is 40 / 3, so they start at 4, 17.3 and 30.7 and the last ends at
      // 40.7.
      const float start = x0 + 4 + float(k) * (w - 8) / 3;
      painter.line_segment({start, cy}, {start + 10, cy}, {1, dash});
    }
  }
  // The frame comes last, since the row fills run to the swatch's edges and would cover it.
  painter.rect_stroke(rect.expand(-0.5f), {}, {1, painter::PaintColor::from_rgb(0xD2, 0xD2, 0xD2)});
}

void table_style_gallery(const RibbonView& view, tk::Ui& ui, std::string_view command) {
  // Claims the menu's width without using height: seven tiles of 54 take 378, and the rest is left
  // for the gaps. It comes before the document test, so the width is claimed even when nothing
  // else is drawn.
  ui.allocate_space({430, 0});
  const engine::Document* doc = engine::active_document_or_null(view.engine);
  if (!doc) return;
  const engine::WorkbookPtr book = doc->workbook;
  std::optional<std::string> chosen;
  // The counts are the numbers of the last style in each family. At seven to a row, Light fills
  // three rows, Medium four, and Dark ends with a row of four.
  for (auto [family, count] : {std::pair{"Light", 21}, std::pair{"Medium", 28}, std::pair{"Dark", 11}}) {
    ui.label(family);
    for (int start = 1; start <= count; start += 7) {
      ui.horizontal([&](tk::Ui& row) {
        for (int n = start; n < start + 7 && n <= count; ++n) {
          // This one string, such as "TableStyleMedium9", selects the swatch, is the hover text
          // and is sent to the command, so it must match the name table_style_scheme expects.
          const std::string name = "TableStyle" + std::string(family) + std::to_string(n);
          tk::Response r = row.allocate_response({54, 38}, tk::Sense::click_only());
          // The swatch is 3 smaller on each side than the clickable area, 48 by 32 in 54 by 38,
          // which leaves a gap between it and the hover outline.
          table_style_swatch(row.painter(), r.rect.expand(-3), *book->theme, name);
          if (r.hovered) {
            hover_outline(row.painter(), r.rect);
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

std::optional<std::string> cell_style_tiles(tk::Ui& ui, std::span<const std::string> names,
                                            const model::Theme& theme) {
  std::optional<std::string> chosen;
  for (size_t start = 0; start < names.size(); start += 6) {
    ui.horizontal([&](tk::Ui& row) {
      // The last row may be short: eight names give rows of six and two. An empty list draws
      // nothing and returns nullopt.
      for (size_t i = start; i < std::min(start + 6, names.size()); ++i) {
        const std::string& name = names[i];
        // A name the program has no style for shows in the plain one.
        const model::Style style = engine::builtin_cell_style(name, theme).value_or(model::style_default());
        tk::Response r = row.allocate_response({82, 24}, tk::Sense::click_only());
        cell_style_tile(row.painter(), r.rect, style, theme, name);
        if (r.hovered) hover_outline(row.painter(), r.rect);
        if (r.clicked) chosen = name;
      }
    });
  }
  return chosen;
}

void cell_style_gallery(const RibbonView& view, tk::Ui& ui) {
  // Room for six tiles of 82, which is 492, plus the gaps between them.
  ui.allocate_space({520, 0});
  const engine::Document* doc = engine::active_document_or_null(view.engine);
  if (!doc) return;
  const engine::WorkbookPtr book = doc->workbook;
  const model::Theme& theme = *book->theme;
  // Four tints of six accents make 24 names, "20% - Accent1" first and plain "Accent6" last. As
  // cell_style_tiles puts six in a row, each row shows one tint across all accents.
  std::vector<std::string> themed;
  for (std::string_view tint : {"20% - ", "40% - ", "60% - ", ""})
    for (int i = 1; i <= 6; ++i) themed.push_back(std::string(tint) + "Accent" + std::to_string(i));
  const std::vector<std::string> good = {"Normal", "Bad", "Good", "Neutral"};
  const std::vector<std::string> data = {"Calculation", "Check Cell", "Explanatory Text", "Input",
                                         "Linked Cell", "Note",       "Output",           "Warning Text"};
  const std::vector<std::string> titles = {"Heading 1", "Heading 2", "Heading 3",
                                           "Heading 4", "Title",     "Total"};
  const std::vector<std::string> numbers = {"Comma", "Comma [0]", "Currency", "Currency [0]", "Percent"};
  // The sections point at the local lists above, so those must stay alive until the loop below is
  // done.
  const std::pair<std::string_view, const std::vector<std::string>*> sections[] = {
      {"Good, Bad and Neutral", &good},
      {"Data and Model", &data},
      {"Titles and Headings", &titles},
      {"Themed Cell Styles", &themed},
      {"Number Format", &numbers}};
  std::optional<std::string> chosen;
  for (auto [title, names] : sections) {
    ui.label(title);
    // Assigned only when a tile was clicked; a plain assignment would let a later section without
    // a click wipe out the choice.
    if (std::optional<std::string> picked = cell_style_tiles(ui, *names, theme)) chosen = std::move(picked);
  }
  if (chosen) {
    ui.close_menu();
    view.commands.run("home.cellStyle", nlohmann::json{{"name", *chosen}});
  }
}

}  // namespace ui
