#include "ui/widgets/text_box_field.h"

#include "toolkit/text_edit.h"

namespace ui {

painter::FontKey text_box_font(float zoom) { return {14 * zoom, painter::FontFamily::named("cell")}; }

tk::Response text_box_field(tk::Ui& ui, tk::Id id, std::string& text, bool& focus_request, float zoom,
                            painter::Rect box) {
  const painter::FontKey font = text_box_font(zoom);
  auto layout = [font](tk::Ui& u, std::string_view t, float wrap) {
    painter::TextJob job;
    job.text = std::string(t);
    job.wrap.width = wrap;
    painter::SpanFormat format;
    format.font = font;
    format.color = painter::PaintColor::black();
    job.spans.push_back({0, {0, t.size()}, format});
    return u.ctx().layout(std::move(job));
  };
  tk::Response field = tk::TextEdit(text)
                           .id(id)
                           .multiline(true)
                           .desired_width(box.width())
                           .desired_rows(1)
                           .desired_height(box.height())
                           .layouter(layout)
                           .show(ui)
                           .response;
  if (focus_request) {
    ui.ctx().request_focus(field.id);
    focus_request = false;
  }
  return field;
}

}  // namespace ui
