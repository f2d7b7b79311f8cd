/*
 * Draws the Draw tab and turns its clicks into ink commands. The tab keeps no state of its own:
 * which tool is outlined is read from the engine's ink tool and colour in each frame, and a click
 * runs a command through the view. Pen buttons come from a table of presets and act as toggles, so
 * the test for the active preset decides both the outline and what the next click sends.
 */
#include "ui/ribbon/draw_tab.h"

#include <nlohmann/json.hpp>

#include "core/ascii.h"
#include "engine/engine.h"
#include "model/color.h"
#include "ui/ribbon/ribbon_controls.h"
#include "ui/ribbon/ribbon_frame.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// The colour must differ between presets, because it is what tells the active one apart. It stays
// a string since it is compared with the engine's colour and sent in the command as it stands.
constexpr PenPreset kPenPresets[] = {
    {"Pen\nBlue", "#1F5FC9"},
    {"Pen\nBlack", "#000000"},
    {"Pen\nRed", "#D13B2F"},
    {"Highlighter", "#F2E33A", true},
};

// Hex digits may come in either case, so "#1f5fc9" equals "#1F5FC9". The size test also keeps b[i]
// within range.
bool same_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (core::ascii_lower(a[i]) != core::ascii_lower(b[i])) return false;
  return true;
}

void active_outline(tk::Ui& ui, const tk::Response& r) {
  ui.painter().rect_stroke(r.rect, painter::CornerRadii::same(5), {2, ui_palette(ui.ctx()).accent});
}

// Splits the packed value into bytes, the casts dropping the higher bits: 0x1F5FC9 gives 31, 95
// and 201. Text that does not parse yields the option for no colour.
uint64_t pen_colour_option(std::string_view colour) {
  std::optional<uint32_t> rgb = model::parse_hex_color(colour);
  if (!rgb) return icon_bar_option(std::nullopt);
  return icon_bar_option(
      painter::PaintColor::from_rgb(uint8_t(*rgb >> 16), uint8_t(*rgb >> 8), uint8_t(*rgb)));
}

}  // namespace

std::span<const PenPreset> pen_preset_entries() { return kPenPresets; }

bool pen_preset_active(const engine::Engine& engine, const PenPreset& preset) {
  // Width and the highlighter flag are not compared; a pen of another width in the same colour
  // still counts as this preset.
  return engine.ink_tool == "pen" && same_ignoring_ascii_case(engine.ink_color, preset.colour);
}

void draw_tab(const RibbonView& view, tk::Ui& ui) {
  // A copy, so the eraser's outline tells the tool as it was when drawing began, even if a click
  // on an earlier button changes it.
  const std::string tool = view.engine.ink_tool;
  ribbon_control(view, ui, "draw.lasso", [&](tk::Ui& c) {
    tk::Response r =
        large_button(c, Icon::SelectObjects, 0, "Select\nObjects", "Select and move ink and shapes", false);
    keytip_badge(view.keytips, c, r, "draw.lasso");
    if (r.clicked) view.commands.run("draw.lasso", Json::object());
  });
  ribbon_group_separator(ui);
  for (const PenPreset& preset : kPenPresets) {
    ribbon_control(view, ui, "draw.pen", [&](tk::Ui& c) {
      // Taken before the button is drawn, so the outline and the toggle below rest on the same
      // answer.
      const bool active = pen_preset_active(view.engine, preset);
      tk::Response r = large_button(c, preset.highlighter ? Icon::Highlight : Icon::Pen,
                                    pen_colour_option(preset.colour), preset.label, "Draw with ink", false);
      if (active) active_outline(c, r);
      // A click on the active preset sends "on" as false and so puts the pen away. Red while idle
      // sends on true, "#D13B2F" and width 2; the highlighter sends width 12.
      if (r.clicked)
        view.commands.run(
            "draw.pen",
            Json{{"on", !active}, {"color", preset.colour}, {"width", preset.highlighter ? 12 : 2}});
    });
  }
  ribbon_control(view, ui, "draw.eraser", [&](tk::Ui& c) {
    tk::Response r = large_button(c, Icon::Eraser, 0, "Eraser", "Erase ink strokes", false);
    if (tool == "eraser") active_outline(c, r);
    if (r.clicked) view.commands.run("draw.eraser", Json::object());
  });
  ribbon_group_separator(ui);
  ribbon_control(view, ui, "draw.inkToShape", [&](tk::Ui& c) {
    tk::Response r = large_button(c, Icon::InkToShape, 0, "Ink to\nShape",
                                  "Convert the last ink stroke to a shape", false);
    keytip_badge(view.keytips, c, r, "draw.inkToShape");
    if (r.clicked) view.commands.run("draw.inkToShape", Json::object());
  });
}

}  // namespace ui
