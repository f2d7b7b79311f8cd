/*
 * Runs one frame of the interaction around the pages, with page_layout_view as the entry point. It
 * first commits an edit that no longer fits the active sheet, then lets the rulers start or
 * advance a margin drag, then opens or commits header and footer edits on clicks, and draws the
 * editor last. The drag and the edit are optionals in PageViewState, and whether they hold a value
 * decides what the next frame does. A drag changes the workbook only on release, through a
 * command. Page geometry is unmirrored, so for right-to-left sheets pointer positions are
 * reflected before hit tests and rectangles before drawing.
 */
#include "ui/paper_view/page_layout_view.h"

#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/engine.h"
#include "toolkit/popup.h"
#include "toolkit/text_edit.h"
#include "ui/command_routing.h"
#include "ui/grid/grid_state.h"
#include "ui/paper_view/header_footer_edit.h"
#include "ui/paper_view/page_layout_cache.h"
#include "ui/paper_view/page_rulers.h"
#include "ui/paper_view/page_view_state.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using Json = nlohmann::json;
using grid::Rect;
using grid::Vec2;

// A fixed id lets the overlay store a caret position and request focus before the text field
// itself is shown.
constexpr std::string_view kEditorId = "tessary.header_footer_editor";

// Uses the same order as the field table in margin_preview_layout; keep the two in step.
std::array<float, 6> sheet_margins(const model::Sheet& sheet) {
  const model::Margins& m = sheet.print.margins;
  return {m.left, m.right, m.top, m.bottom, m.header, m.footer};
}

// Holds references only, so it must not outlive the page_layout_view call that builds it.
struct ViewFrame {
  const PaperView& view;
  tk::Ui& ui;
  const grid::GridViewport& vp;
  const model::Sheet& sheet;
  size_t sheet_index = 0;
  // Reflects x about the middle of the grid, and is its own inverse: with a grid from 100 to 900,
  // 150 becomes 850 and 850 becomes 150.
  float mx(float x) const { return vp.right_to_left ? vp.grid.min.x + vp.grid.max.x - x : x; }
};

// Hovering and dragging share one tooltip id, so the same tip carries on when a hover turns into a
// drag.
void show_margin_tip(const ViewFrame& f, MarginKind kind, float inches) {
  const desktop::Language lang = f.view.language;
  const std::string text = margin_tooltip_text(ruler_metric(lang), lang, kind, inches);
  tk::show_tooltip(f.ui.ctx(), tk::Id::make("ruler_margin_tip"), [&](tk::Ui& tip) { tip.label(text); });
}

tk::CursorIcon margin_cursor(MarginKind kind) {
  return vertical_margin(kind) ? tk::CursorIcon::ResizeVertical : tk::CursorIcon::ResizeHorizontal;
}

}  // namespace

// Requires a viewport with a layout, since vp.paper is dereferenced without a test.
std::optional<std::pair<uint64_t, MarginKind>> margin_line_at(const grid::GridViewport& vp, bool top_ruler,
                                                              float at) {
  const page_layout::PaperLayout& l = *vp.paper;
  const auto pages = top_ruler ? visible_page_columns(vp) : visible_page_rows(vp);
  if (!pages) return std::nullopt;
  std::optional<std::pair<uint64_t, MarginKind>> best;
  float best_distance = 4;
  auto consider = [&](uint64_t page, MarginKind kind, float pos) {
    const float d = std::fabs(pos - at);
    // The test for an empty best admits a line exactly 4 pixels away, which the strict comparison
    // alone would refuse. That strictness also keeps the earlier candidate on a tie.
    if (d <= 4 && (!best || d < best_distance)) {
      best = std::pair{page, kind};
      best_distance = d;
    }
  };
  // Looks at no more than 201 pages, which bounds the work when a tiny zoom shows very many.
  for (uint64_t k = pages->first; k <= pages->second && k - pages->first <= 200; ++k) {
    if (top_ruler) {
      const double left = page_left(l, k);
      consider(k, MarginKind::Left, page_screen_x(vp, left + l.margin_left));
      consider(k, MarginKind::Right, page_screen_x(vp, left + l.page_width - l.margin_right));
    } else {
      const double top = page_top(l, k);
      consider(k, MarginKind::Top, page_screen_y(vp, top + l.margin_top));
      consider(k, MarginKind::Bottom, page_screen_y(vp, top + l.page_height - l.margin_bottom));
      // Considered after the top and bottom margins, so where a header margin equals the top
      // margin the top line wins.
      consider(k, MarginKind::Header, page_screen_y(vp, top + l.margin_header));
      consider(k, MarginKind::Footer, page_screen_y(vp, top + l.page_height - l.margin_footer));
    }
  }
  return best;
}

namespace {

void margin_hit_test(const ViewFrame& f, const tk::Response& area, bool top_ruler) {
  const tk::PointerState& p = f.ui.ctx().input().pointer();
  std::optional<Vec2> pos = area.hovered && p.latest_pos ? p.latest_pos : area.interact_pointer_pos;
  // A drag is tested where the button went down, since the pointer may already have moved off the
  // line by the time the drag is recognised.
  if (area.drag_started && p.press_origin) pos = p.press_origin;
  if (!pos || !std::isfinite(pos->x) || !std::isfinite(pos->y)) return;
  // Only the top ruler runs along x, so only its position needs reflecting.
  const auto line = margin_line_at(f.vp, top_ruler, top_ruler ? f.mx(pos->x) : pos->y);
  if (!line) return;
  f.ui.ctx().set_cursor_icon(margin_cursor(line->second));
  const float current = margin_value(sheet_margins(f.sheet), line->second);
  if (area.drag_started) {
    // Start and current value both begin at the sheet's margin, so a drag that ends where it began
    // sends no command. The preview layout starts empty and is built by margin_preview_layout.
    f.view.page_view.margin_drag =
        MarginDrag{f.sheet_index, line->first, line->second, current, current, {}, 0};
  } else if (area.hovered) {
    show_margin_tip(f, line->second, current);
  }
}

// Call only while a drag is stored, because the slot is dereferenced after the Escape check.
void margin_drag_step(const ViewFrame& f) {
  tk::Context& ctx = f.ui.ctx();
  std::optional<MarginDrag>& slot = f.view.page_view.margin_drag;
  // Escape drops the drag before anything is sent, so the workbook keeps its old margin.
  if (ctx.input().consume_key(tk::Key::Escape, tk::Modifiers{}) > 0) {
    slot.reset();
    return;
  }
  MarginDrag& drag = *slot;
  ctx.set_cursor_icon(margin_cursor(drag.kind));
  const tk::PointerState& p = ctx.input().pointer();
  const page_layout::PaperLayout& l = *f.vp.paper;
  // Converts content units to the paper's units, in which margin_from_pointer is given the paper
  // size. The one ratio, taken from the widths, serves both axes.
  const double r = double(l.paper_width) / l.page_width;
  if (p.latest_pos && std::isfinite(r) && r > 0) {
    const bool vertical = vertical_margin(drag.kind);
    const double c = vertical ? (double(p.latest_pos->y) - f.vp.origin.y) / f.vp.zoom + f.vp.scroll.y
                              : (double(f.mx(p.latest_pos->x)) - f.vp.origin.x) / f.vp.zoom + f.vp.scroll.x;
    const double extent = vertical ? l.page_height : l.page_width;
    // Distance of the pointer from the start of the dragged page. With gap 20, page width 800 and
    // page 1, the page starts at 840; a pointer at 900 is 60 in, which at a ratio of 0.5 gives 30.
    const double d = r * (c - (l.gap + (extent + l.gap) * double(drag.page)));
    // When no margin results from the pointer position, the last value stays.
    if (auto v = margin_from_pointer(drag.kind, d, l.paper_width, l.paper_height, sheet_margins(f.sheet)))
      drag.value = *v;
  }
  if (p.primary_down()) {
    show_margin_tip(f, drag.kind, drag.value);
    ctx.request_repaint();
    return;
  }
  // Moves the drag out before the reset, since the reference points into the slot. The slot is
  // already empty when the command runs.
  const MarginDrag done = std::move(drag);
  slot.reset();
  if (std::fabs(done.value - done.start_value) > 1.1920929e-7f) {
    Json margins = Json::object();
    // Sends just the dragged margin under its own key; a non-finite value goes out as null.
    margins[std::string(margin_key(done.kind))] =
        std::isfinite(done.value) ? Json(double(done.value)) : Json(nullptr);
    f.view.commands.run("pageLayout.pageSetup", Json{{"sheet", done.sheet}, {"margins", std::move(margins)}});
  }
}

// The two ruler bands take the pointer from the grid.
bool ruler_step(const ViewFrame& f, const Rect& R) {
  tk::Ui& ui = f.ui;
  float cx0 = f.mx(f.vp.origin.x), cx1 = f.mx(f.vp.right);
  // Reflection swaps the two ends, and the rectangle below needs them in ascending order.
  if (cx0 > cx1) std::swap(cx0, cx1);
  const Rect clip = ui.clip_rect();
  const Rect top{{cx0, R.min.y}, {cx1, R.min.y + kRulerBand}};
  const Rect side = f.vp.right_to_left ? Rect{{R.max.x - kRulerBand, f.vp.origin.y}, {R.max.x, f.vp.bottom}}
                                       : Rect{{R.min.x, f.vp.origin.y}, {R.min.x + kRulerBand, f.vp.bottom}};
  // Both bands are registered before the drag check, so they keep taking part in pointer handling
  // in frames where a drag is running.
  const tk::Response h =
      ui.interact(grid::intersect_rects(top, clip), ui.id().with("ruler_margin_h"), tk::Sense::drag_only());
  const tk::Response v =
      ui.interact(grid::intersect_rects(side, clip), ui.id().with("ruler_margin_v"), tk::Sense::drag_only());
  // An active drag claims the pointer wherever it is, including the frame in which it ends by
  // release or Escape.
  if (f.view.page_view.margin_drag) {
    margin_drag_step(f);
    return true;
  }
  margin_hit_test(f, h, true);
  // Skipped if the top ruler has just started a drag, which the side ruler could otherwise
  // replace.
  if (!f.view.page_view.margin_drag) margin_hit_test(f, v, false);
  return h.hovered || v.hovered || h.dragged || v.dragged || f.view.page_view.margin_drag.has_value();
}

// Pages of a right-to-left sheet are painted mirrored; the bands are found
// and edited where they show.
Vec2 unmirrored(const grid::GridViewport& vp, Vec2 pos) {
  if (vp.right_to_left) pos.x = vp.grid.min.x + vp.grid.max.x - pos.x;
  return pos;
}

// The edges trade places under reflection: with an axis sum of 1000, a rectangle from 150 to 250
// becomes 750 to 850.
Rect mirrored(const grid::GridViewport& vp, Rect r) {
  if (!vp.right_to_left) return r;
  const float axis = vp.grid.min.x + vp.grid.max.x;
  return {{axis - r.max.x, r.min.y}, {axis - r.min.x, r.max.y}};
}

page_layout::HeaderFooterHit band_at(const grid::GridViewport& vp, Vec2 screen) {
  // The cell area and the layout are both unmirrored, so the point is reflected before either is
  // consulted.
  const Vec2 pos = unmirrored(vp, screen);
  if (!vp.cell_area().contains(pos)) return {};
  return page_layout::page_header_footer_hit(*vp.paper, (pos.x - vp.origin.x) / vp.zoom + vp.scroll.x,
                                             (pos.y - vp.origin.y) / vp.zoom + vp.scroll.y);
}

void editor_overlay(const ViewFrame& f) {
  tk::Context& ctx = f.ui.ctx();
  std::optional<HeaderFooterEdit>& slot = f.view.page_view.header_footer_edit;
  // The edit is held locally while the overlay runs and the slot stays empty. Each way out must
  // put it back, or the typed text is lost.
  HeaderFooterEdit edit = std::move(*slot);
  slot.reset();
  if (ctx.input().consume_key(tk::Key::Escape, tk::Modifiers{}) > 0) {
    // leave_header_footer_mode receives only the view, so the edit has to be back in its slot
    // before the call.
    slot = std::move(edit);
    leave_header_footer_mode(f.view);
    return;
  }
  const grid::GridViewport& vp = f.vp;
  const Rect area = mirrored(vp, vp.cell_area());
  std::array<Rect, 3> rects =
      header_footer_section_rects(vp, *vp.paper, edit.page_row, edit.page_column, edit.footer);
  for (Rect& r : rects) r = mirrored(vp, r);
  // Mirrored, the left section shows on the right: text keeps its own side.
  const auto side = [&](uint8_t i) -> uint8_t { return vp.right_to_left ? uint8_t(2 - i) : i; };
  tk::Painter p = f.ui.painter().with_clip_rect(grid::intersect_rects(area, f.ui.clip_rect()));
  // Text scales with the page, within limits: a zoom of 1.5 gives a size of 20.
  const painter::FontKey font = ui_font(std::clamp(13.333333f * vp.zoom, 4.0f, 120.0f));
  const Palette pal = ui_palette(ctx);
  std::optional<uint8_t> picked;
  auto meets = [&](const Rect& r) {
    return r.min.x <= area.max.x && area.min.x <= r.max.x && r.min.y <= area.max.y && area.min.y <= r.max.y;
  };
  for (uint8_t i = 0; i < 3; ++i) {
    const Rect& r = rects[i];
    if (!meets(r)) continue;
    p.rect_filled(r, {}, PaintColor::white());
    // The edited section gets only its border here; its text is drawn or edited after the loop,
    // and it takes no section click.
    if (i == edit.section) {
      p.rect_stroke(r, {}, {1.5f, pal.selection_border});
      continue;
    }
    p.rect_stroke(r, {}, {1, painter::PaintColor::from_rgb(160, 160, 160)});
    const uint8_t at = side(i);
    const float ax = at == 0 ? 0.0f : at == 1 ? 0.5f : 1.0f;
    const float x = at == 0 ? r.min.x + 3 : at == 1 ? (r.min.x + r.max.x) / 2 : r.max.x - 3;
    if (!edit.sections[i].empty())
      p.text({x, r.min.y + 2}, tk::Align2{ax, 0}, edit.sections[i], font, PaintColor::black());
    const tk::Response hit =
        f.ui.interact(grid::intersect_rects(r, area), tk::Id::make("hf_section").with(uint64_t(i)),
                      tk::Sense::click_only());
    // Remembered rather than applied at once, so the rest of this frame still works on the section
    // it started with.
    if (hit.clicked) picked = i;
  }
  // The reference is bound before the range test on the next line, so the index is clamped to stay
  // inside the array.
  const Rect& er = rects[std::min<uint8_t>(edit.section, 2)];
  if (edit.section <= 2 && meets(er)) {
    std::string& text = edit.sections[edit.section];
    const Rect inner =
        grid::intersect_rects({{er.min.x + 3, er.min.y + 2}, {er.max.x - 3, er.max.y - 2}}, area);
    // A read-only edit paints its text with the same alignment but creates no field, so it takes
    // neither focus nor caret.
    if (edit.read_only) {
      const uint8_t at = side(edit.section);
      const float ax = at == 0 ? 0.0f : at == 1 ? 0.5f : 1.0f;
      const float x = at == 0 ? inner.min.x : at == 1 ? inner.center().x : inner.max.x;
      p.text({x, inner.min.y}, tk::Align2{ax, 0}, text, font, PaintColor::black());
    } else {
      const tk::Id id = tk::Id::make(kEditorId);
      // The field is as wide as its text where it is centred or right-aligned,
      // and moves within the section to keep that alignment.
      const float room = std::max(er.width() - 6, 1.0f);
      // Text width plus 4 pixels, capped at the section's room. In a section 206 wide the room is
      // 200; text 96 wide uses 100, so a centred field starts 50 left of the middle and a
      // right-aligned one 100 before the right edge.
      const float used = std::min(room, p.layout(text, font, PaintColor::black())->size().x + 4);
      Rect place = inner;
      const uint8_t at = side(edit.section);
      if (at == 1) place.min.x = std::max(inner.min.x, inner.center().x - used / 2);
      if (at == 2) place.min.x = std::max(inner.min.x, inner.max.x - used);
      const float width = at == 0 ? room : used;
      // A one-time request: repeating it each frame would pull focus back from other controls.
      if (edit.focus_request) {
        ctx.request_focus(id);
        edit.focus_request = false;
      }
      // Written into the stored state before the field is shown, so the field picks it up in this
      // frame. It is then cleared so that later caret movement is not overridden.
      if (edit.pending_caret) {
        tk::TextEditState st = tk::TextEdit::load_state(ctx, id).value_or(tk::TextEditState{});
        st.range = tk::CursorRange::one(*edit.pending_caret);
        tk::TextEdit::store_state(ctx, id, st);
        edit.pending_caret.reset();
      }
      tk::Ui child = f.ui.child(place, tk::Direction::TopDown, "header_footer_editor");
      child.set_clip_rect(grid::intersect_rects(child.clip_rect(), area));
      tk::TextEditOutput field = tk::TextEdit(text)
                                     .id(id)
                                     .desired_width(width)
                                     .frame(false)
                                     .layouter([&](tk::Ui& u, std::string_view t, float) {
                                       // Ignores the offered width and uses the font measured
                                       // above, so the field's layout agrees with its computed
                                       // width.
                                       return u.painter().layout(std::string(t), font, PaintColor::black());
                                     })
                                     .show(child);
      // Updated only while focused, so the last caret position survives when focus moves
      // elsewhere.
      if (field.response.has_focus) edit.caret = field.cursor.primary;
    }
  }
  if (picked) {
    edit.section = *picked;
    // The caret goes to the end of the newly picked section, counted in characters and not in
    // UTF-8 bytes. The next frame's overlay applies it together with the focus request.
    edit.caret = tk::utf8_char_count(edit.sections[*picked]);
    edit.pending_caret = edit.caret;
    edit.focus_request = true;
  }
  slot = std::move(edit);
}

}  // namespace

bool page_layout_view(const PaperView& view, tk::Ui& ui, const tk::Response& grid_response,
                      const grid::GridViewport& vp) {
  const engine::Document* doc = engine::active_document_or_null(view.engine);
  if (!doc || doc->workbook->active_sheet >= doc->workbook->sheets.size()) return false;
  // Commands below publish new workbooks: this frame's stays alive.
  const engine::WorkbookPtr book = doc->workbook;
  const size_t sheet_index = book->active_sheet;
  const model::Sheet& sheet = *book->sheets[sheet_index];
  PageViewState& pv = view.page_view;
  // Runs before the return for a missing layout, so an edit is also committed when the view has no
  // pages to show it on.
  if (pv.header_footer_edit && (!vp.paper || pv.header_footer_edit->sheet != sheet_index ||
                                sheet.view != model::SheetView::PageLayout))
    commit_header_footer_edit(view);
  if (!vp.paper) return false;
  const ViewFrame f{view, ui, vp, sheet, sheet_index};
  bool took = false;
  const std::optional<Rect>& R = view.grid_rect;
  // A drag begun on another sheet is dropped without sending a command.
  if (pv.margin_drag && pv.margin_drag->sheet != sheet_index) pv.margin_drag.reset();
  // Hiding the rulers cancels a drag, while a frame that has no grid rectangle leaves it as it is.
  if (page_rulers_shown(R, vp))
    took = ruler_step(f, *R);
  else if (R)
    pv.margin_drag.reset();
  // Clears the request as it reads it, so the editor opens once. Frames without a layout return
  // earlier and leave the request waiting. Section 1 is the centre one of the first printed page's
  // header.
  if (std::exchange(view.header_editor_requested, false))
    begin_header_footer_edit(view, sheet_index, sheet, vp.paper->print_first_page_row,
                             vp.paper->print_first_page_col, 1, false);
  const tk::PointerState& p = ui.ctx().input().pointer();
  // A press on a band is claimed at once, before it becomes a click, so the grid does not act on
  // it in the meantime.
  for (const tk::PointerButtonEvent& e : p.presses)
    if (e.button == tk::PointerButton::Primary &&
        band_at(vp, e.pos).band != page_layout::HeaderFooterBand::None)
      took = true;
  // A click on a band opens that section for editing; a click on the grid outside the bands
  // commits the open edit.
  if (grid_response.clicked && grid_response.interact_pointer_pos) {
    const page_layout::HeaderFooterHit hit = band_at(vp, *grid_response.interact_pointer_pos);
    if (hit.band != page_layout::HeaderFooterBand::None)
      begin_header_footer_edit(view, sheet_index, sheet, hit.page_row, hit.page_col, uint8_t(hit.section),
                               hit.band == page_layout::HeaderFooterBand::Footer);
    else if (pv.header_footer_edit)
      commit_header_footer_edit(view);
  }
  // Comes after the click handling, so an edit opened in this frame is drawn immediately and a
  // committed one is not.
  if (pv.header_footer_edit) editor_overlay(f);
  return took;
}

}  // namespace ui
