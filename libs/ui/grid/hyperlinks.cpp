/*
 * Follows a cell's link on a short click in two steps: the press is remembered in the grid state,
 * and the release decides whether it counts. A link that passes is classified and becomes a jump,
 * a queued dialog or a message.
 */
#include "ui/grid/hyperlinks.h"

#include <nlohmann/json.hpp>

#include "datatools/link_target.h"
#include "model/comments.h"
#include "engine/execution.h"
#include "ui/command_port.h"

namespace ui::grid {

namespace {

// Longer than this, a press is a "click and hold": it selects only.
constexpr double kFollowWithinSeconds = 0.6;
// The right part of a cell selects it without following its link.
constexpr float kLinkShareOfWidth = 0.8f;

}  // namespace

void follow_hyperlink(GridState& gs, GridHost& host, std::string_view link) {
  datatools::LinkTarget target = datatools::classify_link_target(link);
  switch (target.kind) {
    case datatools::LinkTarget::Kind::Internal: {
      // Strips all leading marks, so "##B2" is passed on as "B2".
      std::string_view reference = target.text;
      while (reference.starts_with('#')) reference.remove_prefix(1);
      (void)port_run(host.engine, "edit.goTo", {{"reference", std::string(reference)}});
      gs.scroll_into_view = true;
      gs.scroll_mode = 0;
      return;
    }
    case datatools::LinkTarget::Kind::External:
      host.engine.ui_effects.push_back(
          {engine::UiEffect::Kind::OpenDialog, "openLink", nlohmann::json{{"url", target.text}}, ""});
      return;
    case datatools::LinkTarget::Kind::Refused:
      if (host.message_box) *host.message_box = std::make_pair(std::string("Hyperlink"), target.text);
      return;
  }
}

void note_link_press(GridState& gs, const GridViewport& vp, const model::Sheet& sheet, core::CellRef cell,
                     Vec2 pos, const tk::PointerMoment& at) {
  // Cleared first, so a press that doesn't qualify also drops an older pending one.
  gs.link_press.reset();
  if (sheet.hyperlinks.find(cell) == sheet.hyperlinks.end()) return;
  const Rect r = grid_cell_rect(vp, sheet, cell.row, cell.col);
  // For a cell starting at 100 and 50 wide, presses from 140 on don't count.
  if (pos.x >= r.min.x + kLinkShareOfWidth * r.width()) return;
  gs.link_press = GridState::CellClick{cell, at};
}

void follow_link_on_release(GridState& gs, GridHost& host, tk::Context& ctx, const GridViewport& vp,
                            const model::Sheet& sheet) {
  if (!gs.link_press) return;
  const tk::PointerState& p = ctx.input().pointer();
  // Keeps waiting while the button is held, but goes on if it was released and pressed again
  // within one frame.
  if (p.primary_down() && !p.released(tk::PointerButton::Primary)) return;
  const GridState::CellClick press = *gs.link_press;
  // Cleared before the checks, so each press gets one attempt even when a check below rejects it.
  gs.link_press.reset();
  // The last primary release of the frame wins.
  std::optional<double> released_at;
  for (const tk::PointerButtonEvent& e : p.releases)
    if (e.button == tk::PointerButton::Primary) released_at = e.time;
  const tk::PointerMoment now{ctx.input().time(), released_at};
  if (tk::seconds_between(press.time, now) > kFollowWithinSeconds) return;
  if (!p.latest_pos) return;
  Vec2 at = *p.latest_pos;
  // Mirrors the pointer for the hit test: in a grid from 40 to 840, x 100 becomes 780.
  if (vp.right_to_left) at.x = vp.grid.min.x + vp.grid.max.x - at.x;
  if (grid_cell_at(vp, at) != press.cell) return;
  // Looked up again, because the link may have gone since the press.
  auto link = sheet.hyperlinks.find(press.cell);
  if (link == sheet.hyperlinks.end()) return;
  follow_hyperlink(gs, host, link->second.target);
}

}  // namespace ui::grid
