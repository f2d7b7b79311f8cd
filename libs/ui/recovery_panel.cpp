/*
 * Draws the recovery window and words the age of each document. Button presses are collected in a
 * local result while the window draws and returned afterwards, so the caller carries out the
 * action. The index in an action refers to the list passed in for that frame, which is not changed
 * here.
 */
#include "ui/recovery_panel.h"

#include <fmt/format.h>
#include <chrono>

#include "toolkit/window.h"

namespace ui {

std::string recovered_age_text_at(uint64_t time, uint64_t now) {
  // A time later than now counts as age 0; the unsigned subtraction would otherwise wrap to a huge
  // age.
  uint64_t age = time > now ? 0 : now - time;
  if (age < 60) return "just now";
  // Division rounds down: 119 seconds give "1 min ago", and 3600 is the first age shown in hours.
  if (age < 3600) return fmt::format("{} min ago", age / 60);
  if (age < 86400) return fmt::format("{} h ago", age / 3600);
  return fmt::format("{} days ago", age / 86400);
}

std::string recovered_age_text(uint64_t time) {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  int64_t secs = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  // A clock set before 1970 gives negative seconds, which are held at 0 before the cast to
  // unsigned.
  return recovered_age_text_at(time, secs < 0 ? 0 : uint64_t(secs));
}

std::optional<RecoveryAction> recovery_panel(tk::Context& ctx,
                                             const std::vector<desktop::RecoveredDocument>& list,
                                             const TranslateText& translate) {
  bool open = true;
  std::optional<RecoveryAction> result;
  tk::Window(translate("Document Recovery"), tk::Id::make("ombrath-ui.recover.panel"))
      .fixed_pos(ctx.screen_rect().min + tk::Vec2{16, 120})
      .open(&open)
      .show(ctx, [&](tk::Ui& ui) {
        ui.label(translate("The app closed unexpectedly. These documents were recovered:"));
        ui.add_space(6);
        for (size_t i = 0; i < list.size(); ++i) {
          const desktop::RecoveredDocument& doc = list[i];
          bool open_pressed = false, delete_pressed = false;
          ui.horizontal_centered([&](tk::Ui& row) {
            row.vertical([&](tk::Ui& text) {
              text.strong(doc.name);
              std::string where = doc.original ? *doc.original : translate("Never saved");
              text.weak(recovered_age_text(doc.time) + " \u00B7 " + where);
            });
            row.right_to_left([&](tk::Ui& buttons) {
              buttons.set_center_cross(true);
              // The layout runs from the right, so Delete, added first, stands at the right edge
              // with Open to its left.
              delete_pressed = buttons.button(translate("Delete")).clicked;
              open_pressed = buttons.button(translate("Open")).clicked;
            });
          });
          if (delete_pressed) result = RecoveryAction{RecoveryAction::Kind::Delete, i};
          if (open_pressed) result = RecoveryAction{RecoveryAction::Kind::Open, i};
          ui.separator();
        }
        if (ui.button(translate("Close")).clicked) result = RecoveryAction{RecoveryAction::Kind::Close, 0};
      });
  // Closing the window itself clears `open` and outranks a button pressed in the same frame.
  if (!open) return RecoveryAction{RecoveryAction::Kind::Close, 0};
  return result;
}

}  // namespace ui
