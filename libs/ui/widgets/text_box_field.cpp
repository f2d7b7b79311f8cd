/*
 * Builds the in-place editing fields for shapes and chart titles on one shared helper. The two
 * public functions differ only in the font and in whether several lines are allowed; text, id and
 * focus flag stay with the caller.
 */
#include "ui/widgets/text_box_field.h"

#include "toolkit/text_edit.h"

namespace ui {
namespace {

tk::Response object_text_field(tk::Ui& ui, tk::Id id, std::string& text, bool& focus_request,
                               painter::FontKey font, painter::Rect box, bool multiline) {
  auto layout = [font](tk::Ui& u, std::string_view t, float wrap) {
    painter::TextJob job;
    job.text = std::string(t);
    job.wrap.width = wrap;
    painter::SpanFormat format;
    format.font = font;
    format.color = painter::PaintColor::black();
    // One span covers the whole text, and its range is in bytes, not characters.
    job.spans.push_back({0, {0, t.size()}, format});
    return u.ctx().layout(std::move(job));
  };
  tk::TextEdit field(text);
  field.id(id).multiline(multiline).desired_width(box.width()).desired_rows(1).layouter(layout);
  // A single-line field keeps the height of its one row, whatever the box's height.
  if (multiline) field.desired_height(box.height());
  // Focused before it is shown, the field takes the keys of the frame that
  // began the edit: the characters typed after the first one.
  if (focus_request) {
    ui.ctx().request_focus(id);
    // Cleared so that focus is asked for once; left set, it would be requested again in each
    // frame.
    focus_request = false;
  }
  return field.show(ui).response;
}

}  // namespace

// At a zoom of 1.5 the size is 21 px.
painter::FontKey text_box_font(float zoom) { return {14 * zoom, painter::FontFamily::named("cell")}; }

tk::Response text_box_field(tk::Ui& ui, tk::Id id, std::string& text, bool& focus_request, float zoom,
                            painter::Rect box) {
  return object_text_field(ui, id, text, focus_request, text_box_font(zoom), box, true);
}

tk::Response chart_text_field(tk::Ui& ui, tk::Id id, std::string& text, bool& focus_request,
                              painter::FontKey font, painter::Rect box) {
  return object_text_field(ui, id, text, focus_request, font, box, false);
}

}  // namespace ui
