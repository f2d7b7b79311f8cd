#include "ui/save_changes_prompt.h"

#include "toolkit/area.h"
#include "toolkit/ui.h"

namespace ui {

std::string save_changes_question(const std::optional<std::string>& title) {
  return "Do you want to save the changes to " + title.value_or("this workbook") + "?";
}

std::optional<uint8_t> save_changes_prompt(tk::Context& ctx, const std::string& question) {
  std::optional<uint8_t> answer;
  if (ctx.input().consume_key(tk::Key::Enter, tk::Modifiers::none())) answer = kAnswerSave;
  if (ctx.input().consume_key(tk::Key::Escape, tk::Modifiers::none())) answer = kAnswerCancel;
  painter::Rect screen = ctx.screen_rect();
  tk::Area(tk::Id::make("save_changes_backdrop"))
      .order(tk::Order::Foreground)
      .fixed_pos(screen.min)
      .show(ctx, [&](tk::Ui& ui) {
        tk::Response blocker = ui.allocate_response(screen.size(), tk::Sense::click_only());
        ui.painter().rect_filled(blocker.rect, {}, painter::PaintColor{0, 0, 0, 40});
      });
  constexpr float kWidth = 380;
  tk::Area(tk::Id::make("save_changes"))
      .order(tk::Order::Foreground)
      .fixed_pos(screen.center())
      .pivot(tk::Align2::center_center())
      .max_width(kWidth)
      .show(ctx, [&](tk::Ui& ui) {
        tk::Frame::popup(ui.style()).show(ui, [&](tk::Ui& card) {
          card.strong("Varnell");
          auto g = card.painter().layout(question, card.style().font(tk::TextStyle::Body),
                                         card.style().visuals.text_color(), kWidth - 24);
          painter::Rect t = card.allocate_space(g->size());
          card.painter().galley(t.min, g, card.style().visuals.text_color());
          card.allocate_space({kWidth - 2 * card.style().spacing.menu_margin, 0});
          card.horizontal([&](tk::Ui& row) {
            if (row.button("  Save  ").clicked) answer = kAnswerSave;
            if (row.button("  Don't Save  ").clicked) answer = kAnswerDontSave;
            if (row.button("  Cancel  ").clicked) answer = kAnswerCancel;
          });
        });
      });
  ctx.move_to_top({tk::Order::Foreground, tk::Id::make("save_changes")});
  if (answer) ctx.request_repaint();
  return answer;
}

}  // namespace ui
