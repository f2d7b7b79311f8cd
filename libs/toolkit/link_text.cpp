/*
 * Lays out body text, senses clicks on it and draws it in the link colour; hyperlink() adds
 * opening the target.
 */
#include "toolkit/link_text.h"

#include <cmath>
#include <string>

#include "toolkit/context.h"

namespace tk {

Response link_text(Ui& ui, std::string_view text) {
  const Style& st = ui.style();
  PaintColor color = st.visuals.hyperlink_color;
  // The colour stays a placeholder because only the response tells whether the link is enabled;
  // galley() then supplies the real one.
  auto g = ui.painter().layout(std::string(text), st.font(TextStyle::Body), PaintColor::placeholder());
  Response r = ui.allocate_response(g->size(), Sense::click_only());
  if (!r.enabled) color = st.visuals.disabled_text;
  Vec2 pos = r.rect.min;
  ui.painter().galley(pos, g, color);
  if (r.hovered || r.has_focus) {
    // A bottom edge at 20.3 gives 19.5, so the one-wide line covers 19 to 20.
    float y = std::round(r.rect.max.y) - 0.5f;
    ui.painter().line_segment({r.rect.min.x, y}, {r.rect.max.x, y}, {1, color});
  }
  return r;
}

Response hyperlink(Ui& ui, std::string_view text, std::string_view target) {
  Response r = link_text(ui, text);
  if (r.clicked) ui.ctx().open_link(std::string(target));
  return r;
}

}  // namespace tk
