/*
 * Shows the task pane, one kind at a time, in a panel on the right edge. Each frame a request from
 * the grid is taken over first, then the wanted kind is reconciled with the engine's comments
 * flag, and only then is the panel laid out, with a grip, a fixed header and a scrolling body
 * chosen by kind. The dragged width lives in the context's temporary data and is limited anew each
 * frame. Closing is noted during layout and carried out afterwards.
 */
#include "ui/panes/task_pane.h"

#include "toolkit/elided_text.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "sysfonts/cell_fonts.h"
#include "toolkit/area.h"
#include "toolkit/scroll_area.h"
#include "ui/command_routing.h"
#include "ui/grid/grid_state.h"
#include "ui/grid/key_layer.h"
#include "ui/panes/comments_pane.h"
#include "ui/panes/format_panes.h"
#include "ui/panes/object_lists.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using Json = nlohmann::json;

constexpr float kPaneMargin = 10;
constexpr float kGripWidth = 5;

// Nothing is stored under this id until the first drag, and until then the default width applies.
tk::Id pane_width_id() { return tk::Id::make("task_pane").with("width"); }

// The comments pane is held by the engine's flag, never as a kind; a newly
// chosen kind replaces it. The answer is the kind to show this frame.
std::optional<std::string> reconcile_kind(const PaneView& view) {
  // With "comments" requested, the request is cleared and the flag switched on. With "watch"
  // requested while the flag is on, the flag is switched off and "watch" stays.
  if (view.task_pane == "comments") {
    view.task_pane.reset();
    view.commands.run("review.showComments", Json{{"on", true}});
  } else if (view.task_pane && view.engine.comments_pane_visible) {
    view.commands.run("review.showComments", Json{{"on", false}});
  }
  if (view.task_pane) return view.task_pane;
  // Read after the commands above, so a flag they switched on shows its pane in this same frame.
  if (view.engine.comments_pane_visible) return std::string("comments");
  return std::nullopt;
}

// An unknown kind draws nothing, which leaves an empty body under an empty title.
void pane_body(const PaneView& view, tk::Ui& ui, std::string_view kind) {
  if (kind == "watch")
    watch_window_body(view, ui);
  else if (kind == "selection")
    selection_pane_body(view, ui);
  else if (kind == "comments")
    comments_pane_body(view, ui);
  else if (kind == "formatChart")
    format_chart_body(view, ui);
  else if (kind == "formatShape")
    format_shape_body(view, ui);
}

// The inner edge: a separator line the user drags to resize the pane.
void resize_grip(tk::Ui& ui, painter::Rect panel, float width, float available, const Palette& pal) {
  tk::Context& ctx = ui.ctx();
  const painter::Rect grip{{panel.min.x, panel.min.y}, {panel.min.x + kGripWidth, panel.max.y}};
  tk::Response r = ui.interact(grip, tk::Id::make("task_pane").with("grip"), tk::Sense::drag_only());
  if (r.hovered || r.dragged) ctx.set_cursor_icon(tk::CursorIcon::ResizeHorizontal);
  if (r.dragged) {
    // The pane hangs on the right, so dragging its edge to the left, a negative delta, widens it:
    // 300 with a delta of -12 becomes 312. The panel already has its size for this frame, hence
    // the repaint.
    const float delta = ui.input().pointer().delta.x;
    if (delta != 0) {
      ctx.data().insert_temp(pane_width_id(), task_pane_width(width - delta, available));
      ctx.request_repaint();
    }
  }
  // The half point centres a line of width 1 inside the panel's first column instead of straddling
  // its edge.
  ui.painter().line_segment({panel.min.x + 0.5f, panel.min.y}, {panel.min.x + 0.5f, panel.max.y},
                            {1, r.hovered || r.dragged ? pal.accent : pal.separator});
}

}  // namespace

std::string_view task_pane_title(std::string_view kind) {
  if (kind == "watch") return "Watch Window";
  if (kind == "selection") return "Selection";
  if (kind == "comments") return "Comments";
  if (kind == "formatChart") return "Format Chart Area";
  if (kind == "formatShape") return "Format Shape";
  return {};
}

// The upper limit is half of `available` but at least the default: 1000 allows up to 500, while
// 400 still allows 300. That floor also keeps the limit above the minimum width, as std::clamp
// requires. A NaN or infinite input falls back to the default before any comparison.
float task_pane_width(std::optional<float> wanted, float available) {
  float width = wanted.value_or(kTaskPaneDefaultWidth);
  if (!std::isfinite(width)) width = kTaskPaneDefaultWidth;
  const float half = std::isfinite(available) ? available / 2 : kTaskPaneDefaultWidth;
  return std::clamp(width, kTaskPaneMinWidth, std::max(kTaskPaneDefaultWidth, half));
}

bool task_pane(const PaneView& view, tk::Context& ctx) {
  // A double click on a chart or shape in the grid asks for its pane.
  if (view.grid_task_pane) {
    view.task_pane = std::move(view.grid_task_pane);
    // A moved-from optional still counts as set; without the reset the request would be taken
    // again on every frame.
    view.grid_task_pane.reset();
  }
  const std::optional<std::string> kind = reconcile_kind(view);
  const tk::Id keys_id = tk::Id::make("task_pane");
  if (!kind) {
    return grid::pane_holds_keys(ctx, keys_id, {}, false, 0);
  }
  // Counted before the panel adds its own, so widgets from this index on belong to the pane or
  // come after it.
  const size_t first_widget = ctx.frame_widgets().size();
  const Palette pal = ui_palette(ctx);
  const float available = ctx.available_rect().width();
  // The stored width is limited again here, not just when dragged: 500 kept from a wide window
  // becomes 300 once only 600 is available.
  const float width = task_pane_width(ctx.data().get_temp<float>(pane_width_id()), available);
  tk::Frame frame;
  frame.fill = pal.surface_bg;
  frame.margin = kPaneMargin;
  bool close = false;
  painter::Rect pane;
  tk::Panel::right("task_pane").exact_size(width).frame(frame).show(ctx, [&](tk::Ui& ui) {
    pane = ui.clip_rect();
    resize_grip(ui, ui.clip_rect(), width, available, pal);
    ui.horizontal_centered([&](tk::Ui& header) {
      const std::string_view title = task_pane_title(*kind);
      // At the pane's narrowest the title gives way to the Close button.
      const float room = header.available_rect().width() - 22 - header.style().spacing.item_spacing.x;
      auto galley =
          tk::elided_galley(header, title, sysfonts::ui_bold_font(15), pal.text, std::max(room, 0.0f));
      // At least as high as the 22 of the Close button, so a title with a lower line still centres
      // beside it.
      const painter::Rect at = header.allocate_space({galley->size().x, std::max(galley->size().y, 22.0f)});
      header.painter().galley({at.min.x, at.center().y - galley->size().y / 2}, galley, pal.text);
      header.right_to_left([&](tk::Ui& right) {
        if (small_button(right, Icon::Close, pal.text_muted, "Close", 22, 22).clicked) close = true;
      });
    });
    ui.separator();
    // Only the body scrolls; the header with its Close button stays in place.
    tk::ScrollArea::vertical().id_salt("task_pane_body").show(ui, [&](tk::Ui& body) {
      pane_body(view, body, *kind);
    });
  });
  // A click on the pane beside its controls leaves the focus on no widget,
  // where the grid would take the keys behind the pane.
  const bool holds_keys = grid::pane_holds_keys(ctx, keys_id, pane, !close, first_widget);
  if (close) {
    // Comments are shown by the engine's flag, so clearing `task_pane` alone would bring that pane
    // back next frame. `kind` is a copy and outlives the reset below.
    if (*kind == "comments") view.commands.run("review.showComments", Json{{"on", false}});
    view.task_pane.reset();
    ctx.request_repaint();
  }
  return holds_keys;
}

}  // namespace ui
