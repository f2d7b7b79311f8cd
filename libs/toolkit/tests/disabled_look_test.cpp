// A widget that takes no input paints its text in the style's disabled
// colour, and goes back to its ordinary colour once enabled again: the text
// is laid out before the widget knows its state, so the colour must follow
// the state when painted, not the layout.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "harness.h"
#include "toolkit/combo_box.h"
#include "toolkit/drag_number.h"
#include "toolkit/link_text.h"

namespace tk {
namespace {

using testing::Harness;

struct WidgetCase {
  const char* name;
  std::string text;  // what the widget paints
  std::function<void(Ui&)> draw;
};

std::optional<PaintColor> colour_of(const std::vector<painter::DrawnText>& drawn, const std::string& text) {
  for (const painter::DrawnText& d : drawn)
    if (d.text == text) return d.color;
  return std::nullopt;
}

TEST(DisabledLook, EveryWidgetPaintsItsTextInTheDisabledColour) {
  Harness h;
  h.ctx.set_recording_drawn_texts(true);
  const PaintColor disabled = PaintColor::from_rgb(0xB0, 0xB0, 0xB0);
  const PaintColor text = PaintColor::from_rgb(0x24, 0x24, 0x24);
  h.ctx.style_mut_of(h.ctx.theme(), [&](Style& s) {
    s.visuals.disabled_text = disabled;
    s.visuals.widgets.noninteractive.fg_stroke.color = text;
    s.visuals.widgets.inactive.fg_stroke.color = text;
  });
  bool ticked = true;
  std::string field = "typed";
  uint32_t places = 2;
  const WidgetCase cases[] = {
      {"check box", "Ruler", [&](Ui& ui) { ui.checkbox(ticked, "Ruler"); }},
      {"button", "Apply", [](Ui& ui) { ui.button("Apply"); }},
      {"small button", "Go", [](Ui& ui) { ui.small_button("Go"); }},
      {"menu entry", "Freeze Panes", [](Ui& ui) { ui.selectable_label(false, "Freeze Panes"); }},
      {"radio", "Columns", [](Ui& ui) { ui.radio(true, "Columns"); }},
      {"label", "Width:", [](Ui& ui) { ui.label("Width:"); }},
      {"small label", "hint", [](Ui& ui) { ui.small("hint"); }},
      {"combo box", "Light", [](Ui& ui) { combo_box(ui, Id::make("mode"), "Light", 90, [](Ui&) {}); }},
      {"link", "Learn more", [](Ui& ui) { link_text(ui, "Learn more"); }},
      {"text field", "typed", [&](Ui& ui) { ui.text_edit_singleline(field); }},
      {"number field", "2", [&](Ui& ui) { drag_number(ui, Id::make("places"), places, 0, 30); }},
  };
  for (const WidgetCase& c : cases) {
    for (const bool enabled : {false, true, false}) {
      SCOPED_TRACE(std::string(c.name) + (enabled ? " enabled" : " disabled"));
      h.frame({}, [&](Ui& ui) {
        Ui scope = ui.child(ui.available_rect(), Direction::TopDown);
        scope.set_enabled(enabled);
        c.draw(scope);
      });
      const std::optional<PaintColor> painted = colour_of(h.ctx.drawn_texts(), c.text);
      ASSERT_TRUE(painted) << "not painted";
      if (enabled) {
        EXPECT_NE(*painted, disabled);
      } else {
        EXPECT_EQ(*painted, disabled);
      }
    }
  }
}

}  // namespace
}  // namespace tk
