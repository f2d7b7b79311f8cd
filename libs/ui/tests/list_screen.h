#pragma once

// One list (or a few widgets) drawn at the top left of a 600 x 600 window
// with an injected clock; what each frame highlighted with the toolkit's
// selection colour, the widgets it laid out and the texts it drew.

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "interface_fonts.h"
#include "toolkit/context.h"
#include "toolkit/style.h"
#include "toolkit/ui.h"
#include "ui/theme/palette.h"

namespace ui::testing {

struct ListFrame {
  std::vector<painter::Rect> highlighted;
  std::vector<tk::WidgetRect> widgets;
  std::vector<std::pair<std::string, float>> texts;  // text and font size
  std::vector<PaintColor> fills;                     // of every filled rectangle

  // The indices of the widgets drawn highlighted, in layout order.
  std::vector<size_t> selected_rows() const {
    std::vector<size_t> rows;
    for (size_t i = 0; i < widgets.size(); ++i)
      if (std::ranges::any_of(highlighted, [&](const painter::Rect& r) { return r == widgets[i].rect; }))
        rows.push_back(i);
    return rows;
  }
};

struct ListScreen {
  tk::Context ctx{interface_test_fonts()};
  double clock = 0;
  ListFrame frame(const std::function<void(tk::Ui&)>& body, std::vector<tk::Event> events = {}) {
    tk::RawInput in;
    const painter::Rect screen = painter::Rect::from_min_size({0, 0}, {600, 600});
    in.screen_rect = screen;
    in.time = clock += 0.05;
    in.events = std::move(events);
    ctx.begin_frame(std::move(in));
    const tk::LayerId layer = tk::LayerId::background();
    tk::Ui ui(ctx, layer, tk::Id::make("lists"), screen, screen);
    body(ui);
    ListFrame out;
    const PaintColor selected = ctx.style()->visuals.selection.bg_fill;
    for (const painter::ShapeWithClip& s : ctx.layer_shapes_since_for_testing(layer, 0))
      if (const auto* r = std::get_if<painter::RectShape>(&s.shape.v)) {
        out.fills.push_back(r->fill);
        if (r->fill == selected) out.highlighted.push_back(r->rect);
      } else if (const auto* t = std::get_if<painter::TextShape>(&s.shape.v);
                 t && t->galley && t->galley->job)
        out.texts.emplace_back(t->galley->job->text, t->galley->job->spans.empty()
                                                         ? 0.f
                                                         : t->galley->job->spans[0].format.font.size);
    out.widgets = ctx.frame_widgets();
    (void)ctx.end_frame();
    return out;
  }
  void click(const std::function<void(tk::Ui&)>& body, painter::Vec2 at) {
    frame(body, {tk::PointerMovedEvent{at}});
    frame(body, {tk::PointerButtonEvent{at, tk::PointerButton::Primary, true, {}},
                 tk::PointerButtonEvent{at, tk::PointerButton::Primary, false, {}}});
  }
  bool drew(const ListFrame& f, std::string_view text) const {
    return std::ranges::any_of(f.texts, [&](const auto& t) { return t.first == text; });
  }
};

}  // namespace ui::testing
