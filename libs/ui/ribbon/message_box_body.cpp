/*
 * Draws a message box's contents in two stacked parts: the badge beside the texts, then the OK
 * row. message_box_body sets up a child area for each, and afterwards claims the space they used
 * in the parent. The sole outcome is `dismiss`, which is set to true but not cleared here, so the
 * caller resets it.
 */
#include "ui/ribbon/message_box_body.h"

#include <cmath>

#include "sysfonts/cell_fonts.h"
#include "toolkit/ui.h"

namespace ui {
namespace {

using painter::PaintColor;
using painter::Rect;

// Edges on a 1/32 px grid keep the text from shimmering as the box moves.
float to_32nds(float x) { return std::round(x * 32) / 32; }

}  // namespace

void message_texts(tk::Ui& ui, std::string_view title, std::string_view message) {
  ui.vertical([&](tk::Ui& col) {
    if (!title.empty()) col.strong(title);
    col.label_wrapped(message);
  });
}

void message_badge(tk::Ui& ui, std::string_view title, std::string_view message) {
  // The circle's radius of 16 leaves a margin of 2 inside the 36 by 36 cell.
  tk::Response badge = ui.allocate_response({36, 36}, tk::Sense::hover());
  const painter::Vec2 centre = badge.rect.center();
  ui.painter().circle_filled(centre, 16, PaintColor::from_rgb(0xF2, 0xC3, 0x2E));
  ui.painter().text(centre, tk::Align2::center_center(), "!", sysfonts::ui_bold_font(20),
                    PaintColor::from_rgb(0xFF, 0xFF, 0xFF));
  message_texts(ui, title, message);
}

void message_ok_button(tk::Ui& ui, bool& dismiss) {
  if (ui.button("  OK  ").clicked) dismiss = true;
  // Whatever has the focus, these keys answer the box while it is shown.
  tk::InputState& in = ui.input();
  // Adding the two results makes both calls run; with || an Enter would leave an Escape of the
  // same frame unconsumed for other controls.
  if (in.consume_key(tk::Key::Enter, tk::Modifiers::none()) +
          in.consume_key(tk::Key::Escape, tk::Modifiers::none()) >
      0)
    dismiss = true;
}

void message_box_body(tk::Ui& ui, std::string_view title, std::string_view message, bool& dismiss) {
  const Rect avail = ui.available_rect();
  const bool from_right = ui.direction() == tk::Direction::RightToLeft;
  // In a right-to-left area from 0 to 500 the body spans 120 to 500, otherwise 0 to 380.
  const float left = to_32nds(from_right ? avail.max.x - kMessageBoxWidth : avail.min.x);
  const float right = to_32nds(from_right ? avail.max.x : avail.min.x + kMessageBoxWidth);
  tk::Ui body =
      ui.child(Rect{{left, avail.min.y}, {right, avail.max.y}}, tk::Direction::TopDown, "message_box_body");
  body.horizontal([&](tk::Ui& row) { message_badge(row, title, message); });
  body.add_space(8);
  // Read after the first row and the gap, so the button starts below however many lines the
  // message wrapped to.
  const float row_top = body.cursor().y;
  tk::Ui row =
      body.child(Rect{{left, row_top}, {right, body.max_rect().max.y}}, tk::Direction::RightToLeft, "ok_row");
  message_ok_button(row, dismiss);
  body.allocate_space({right - left, row.min_rect().height()});
  // The parent moves on past the body as after any widget.
  ui.allocate_space({right - left, body.min_rect().max.y - avail.min.y});
}

}  // namespace ui
