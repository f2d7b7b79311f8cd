/*
 * Edits the text of a shape, or one text part of a chart, in a field laid over the object. The
 * pending text lives in gs.text_box_edit and reaches the workbook only through commit_shape_text,
 * which runs a grid command. text_box_edit_frame handles Escape, Enter and presses outside the
 * field, testing presses against the rectangle that text_box_editor stored when it last placed the
 * field. A failed commit keeps the edit, so the typed text is not lost.
 */
#include "ui/grid/text_box_editor.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "chart/chart_text_parts.h"
#include "toolkit/area.h"
#include "toolkit/scroll_area.h"
#include "toolkit/text_edit.h"
#include "ui/chartview/chart_view.h"
#include "ui/grid/editor.h"
#include "ui/grid/object_handles.h"
#include "ui/shown_error.h"
#include "ui/widgets/text_box_field.h"

namespace ui::grid {
namespace {

using chart::ChartTextPart;

// Fixed ids let the focus checks and the stored caret state refer to the same field from frame to
// frame.
const tk::Id kEditorId = tk::Id::make("tessary.text_box_editor");
const tk::Id kFieldId = kEditorId.with("text");

void edit_message(GridHost& host, ChartTextPart part, const engine::EngineError& error) {
  if (host.message_box)
    *host.message_box = std::make_pair(std::string(part == ChartTextPart::None ? "Text Box" : "Chart"),
                                       shown_error_text(error));
}

const model::Shape* shape_with_text(const model::Sheet& sheet, uint32_t id) {
  const model::Shape* s = find_shape(sheet, id);
  return s && model::shape_takes_text(s->kind) ? s : nullptr;
}

const model::Chart* chart_on(const model::Sheet& sheet, uint32_t id) {
  for (const model::Chart& c : sheet.charts)
    if (c.id == id) return &c;
  return nullptr;
}

// The text the edit begins from; none when the object holds no such text.
std::optional<std::string> editable_text(const model::Sheet& sheet, uint32_t id, ChartTextPart part) {
  if (part == ChartTextPart::None) {
    const model::Shape* shape = shape_with_text(sheet, id);
    return shape ? std::optional<std::string>(shape->text) : std::nullopt;
  }
  const model::Chart* c = chart_on(sheet, id);
  if (!c || chart::chart_part_key(part).empty()) return std::nullopt;
  // A part that exists but has no text yet is edited from an empty string; an empty optional would
  // refuse the edit.
  return chart::chart_part_text(*c, part).value_or(std::string());
}

// An edit is tied to a document id and a sheet index; switching either makes it inactive but does
// not discard it.
bool edit_is_active(const GridState::TextBoxEdit& e, const engine::Engine& engine) {
  const engine::Document* doc = engine::active_document_or_null(engine);
  return doc && doc->id == e.document && doc->workbook->active_sheet == e.sheet;
}

// Finishes any open cell edit and any earlier text edit first, since starting would overwrite the
// latter. If either cannot be committed, nothing new begins.
bool begin_text_edit(GridState& gs, GridHost& host, uint32_t id, ChartTextPart part) {
  if (gs.edit && !commit_cell_edit(gs, host, 0, 0, false, false)) return false;
  if (auto error = commit_shape_text(gs, host)) {
    // After a failed commit the earlier edit is back in gs, so the message is titled for that
    // object and not for the one just chosen.
    edit_message(host, gs.text_box_edit ? gs.text_box_edit->part : part, *error);
    return false;
  }
  const engine::Document* doc = engine::active_document_or_null(host.engine);
  if (!doc || doc->workbook->active_sheet >= doc->workbook->sheets.size()) return false;
  const model::Sheet& sheet = *doc->workbook->sheets[doc->workbook->active_sheet];
  std::optional<std::string> text = editable_text(sheet, id, part);
  // This comes before the protection check, so an object without editable text is refused silently
  // and only a real attempt on a protected sheet shows a message.
  if (!text) return false;
  if (sheet.protection) {
    edit_message(host, part,
                 engine::failed_error("The cell or chart you're trying to change is on a protected sheet."));
    return false;
  }
  GridState::TextBoxEdit edit;
  edit.starting_text = *text;
  edit.text = std::move(*text);
  edit.document = doc->id;
  edit.sheet = doc->workbook->active_sheet;
  edit.object = id;
  edit.focus_request = true;
  edit.part = part;
  gs.text_box_edit = std::move(edit);
  gs.selected_object = id;
  // Ends a drag begun by the same press, which would otherwise go on moving the object under the
  // field.
  gs.drag = {};
  publish_entry_mode(gs, host.engine, EditMode::Edit);
  return true;
}

// The command that puts the edited text into the workbook.
engine::CommandResult commit_command(GridHost& host, const GridState::TextBoxEdit& edit) {
  if (edit.part == ChartTextPart::None)
    return grid_command(host, "shape.setText", {{"id", edit.object}, {"text", edit.text}});
  return grid_command(host, "chart.set",
                      {{"chart", edit.object}, {std::string(chart::chart_part_key(edit.part)), edit.text}});
}

void commit_and_release(GridState& gs, GridHost& host, tk::Context& ctx) {
  // Copied first because a successful commit clears gs.text_box_edit. Focus is given up only on
  // success, so refused text can be corrected in place.
  const ChartTextPart part = gs.text_box_edit->part;
  if (auto error = commit_shape_text(gs, host))
    edit_message(host, part, *error);
  else if (ctx.focused() == kFieldId)
    ctx.surrender_focus(kFieldId);
}

// A line of the title's own font over where it is drawn, long enough for a
// few more words, inside the chart; an upright axis's title is edited across,
// from its side of the chart towards the middle.
Rect chart_title_editor_rect(const chartview::ChartTextBox& drawn, const Rect& chart_box) {
  const float line = drawn.font_size * 1.5f + 8;
  // A turned title's height is its reading length. With a 14-point font the line is 29 points high
  // and the width at least 168, so a title drawn 100 wide gets 168 and not 124.
  const float length = (drawn.turned ? drawn.box.height() : drawn.box.width()) + 24;
  const float width = std::max(length, 12 * drawn.font_size);
  float left = drawn.box.center().x - width / 2;
  // An upright title right of the chart's middle keeps its right edge and grows leftwards; one on
  // the left grows rightwards.
  if (drawn.turned)
    left = drawn.box.center().x > chart_box.center().x ? drawn.box.max.x - width : drawn.box.min.x;
  const float top = drawn.box.center().y - line / 2;
  return intersect_rects({{left, top}, {left + width, top + line}}, chart_box);
}

}  // namespace

bool text_box_being_edited(const GridState& gs, const engine::Engine& engine, uint32_t id) {
  return gs.text_box_edit && gs.text_box_edit->object == id && edit_is_active(*gs.text_box_edit, engine);
}

bool begin_shape_text_edit(GridState& gs, GridHost& host, uint32_t id) {
  return begin_text_edit(gs, host, id, ChartTextPart::None);
}

bool type_into_selected_object(GridState& gs, GridHost& host, std::string_view typed) {
  if (!gs.selected_object || !begin_text_edit(gs, host, *gs.selected_object, selected_chart_title(gs)))
    return false;
  // The typed characters replace the old text, while starting_text still holds the original, so
  // the commit sees a change and Escape leaves the object as it was.
  gs.text_box_edit->text = std::string(typed);
  gs.text_box_edit->caret_at_end = true;
  return true;
}

std::optional<engine::EngineError> commit_shape_text(GridState& gs, GridHost& host) {
  if (!gs.text_box_edit) return std::nullopt;
  // The edit is taken out of gs before the command runs, so a nested call would find nothing to
  // commit. Both failure paths must put it back.
  GridState::TextBoxEdit edit = std::move(*gs.text_box_edit);
  gs.text_box_edit.reset();
  if (!edit_is_active(edit, host.engine)) {
    const char* why = edit.part == ChartTextPart::None ? "The text box's worksheet is no longer active."
                                                       : "The chart's worksheet is no longer active.";
    gs.text_box_edit = std::move(edit);
    return engine::failed_error(why);
  }
  // Unchanged text runs no command, but the edit still ends and the mode returns to Ready.
  if (edit.text != edit.starting_text) {
    engine::CommandResult done = commit_command(host, edit);
    if (!done) {
      gs.text_box_edit = std::move(edit);
      return std::move(done).error();
    }
  }
  publish_entry_mode(gs, host.engine, EditMode::Ready);
  return std::nullopt;
}

void text_box_edit_frame(GridState& gs, GridHost& host, tk::Context& ctx) {
  if (!gs.text_box_edit) {
    // The field is gone with its edit: it keeps no keys from the grid.
    if (ctx.focused() == kFieldId) ctx.surrender_focus(kFieldId);
    return;
  }
  // Escape and the committing Enter are consumed here, so a field shown later in the frame does
  // not receive them.
  if (ctx.input().consume_key(tk::Key::Escape, {}) > 0) {
    gs.text_box_edit.reset();
    publish_entry_mode(gs, host.engine, EditMode::Ready);
    if (ctx.focused() == kFieldId) ctx.surrender_focus(kFieldId);
    return;
  }
  // Chart parts are single-line, so Alt+Enter commits them too; in a shape it is left for the new
  // line below.
  const bool one_line = gs.text_box_edit->part != ChartTextPart::None;
  tk::Modifiers alt;
  alt.alt = true;
  if (ctx.input().consume_key(tk::Key::Enter, {}) > 0 ||
      (one_line && ctx.input().consume_key(tk::Key::Enter, alt) > 0)) {
    commit_and_release(gs, host, ctx);
    return;
  }
  // A shape's text takes a new line from Alt+Enter, as a cell's does: its
  // field reads that as a plain Enter.
  for (tk::Event& e : ctx.input().events_mut())
    if (auto* k = std::get_if<tk::KeyEvent>(&e); k && k->key == tk::Key::Enter && k->modifiers.alt)
      k->modifiers = {};
  // Without a stored rectangle, as when the object is scrolled out of view, any press counts as
  // outside and commits the edit.
  bool pressed_outside = false;
  for (const tk::Event& e : ctx.input().events())
    if (auto* b = std::get_if<tk::PointerButtonEvent>(&e); b && b->pressed)
      pressed_outside = pressed_outside || !gs.text_box_edit->editor_rect ||
                        !gs.text_box_edit->editor_rect->contains(b->pos);
  if (pressed_outside) commit_and_release(gs, host, ctx);
}

void text_box_editor(GridState& gs, GridHost& host, tk::Context& ctx, const GridViewport& vp,
                     const model::Sheet& sheet) {
  // An edit of another document or sheet is not drawn, but stays pending in gs.
  if (!gs.text_box_edit || !edit_is_active(*gs.text_box_edit, host.engine)) return;
  GridState::TextBoxEdit& edit = *gs.text_box_edit;
  const ChartTextPart part = edit.part;
  const bool shape_text = part == ChartTextPart::None;
  const model::Shape* shape = shape_text ? shape_with_text(sheet, edit.object) : nullptr;
  const model::Chart* edited_chart = shape_text ? nullptr : chart_on(sheet, edit.object);
  if (!shape && !edited_chart) {
    // Deleted by another route while edited: the edit ends silently.
    gs.text_box_edit.reset();
    publish_entry_mode(gs, host.engine, EditMode::Ready);
    return;
  }
  tk::Modifiers save_mods;
  save_mods.ctrl = true;
  tk::Modifiers save_as_mods = save_mods;
  save_as_mods.shift = true;
  // The save keys are taken before the field runs but acted on after it, so text the field accepts
  // in this frame is saved too.
  const char* save = nullptr;
  if (ctx.input().consume_key(tk::Key::S, save_as_mods) > 0)
    save = "file.saveAs";
  else if (ctx.input().consume_key(tk::Key::S, save_mods) > 0)
    save = "file.save";
  std::optional<chartview::ChartTextBox> drawn;
  Rect r;
  if (shape) {
    const Rect box = object_screen_box(vp, shape->anchor);
    r = {{box.min.x + 4, box.min.y + 4}, {box.max.x - 4, box.max.y - 4}};
  } else if ((drawn = chartview::chart_text_box(gs.chart_texts, edit.object, part))) {
    r = chart_title_editor_rect(*drawn, object_screen_box(vp, edited_chart->anchor));
  }
  r = intersect_rects(r, vp.cell_area());
  if (vp.right_to_left) {
    // Mirrors the rectangle about the grid's centre, swapping its left and right edges: in a grid
    // from 50 to 850 the axis sum is 900, and 100 to 250 becomes 650 to 800.
    const float axis = vp.grid.min.x + vp.grid.max.x;
    r = {{axis - r.max.x, r.min.y}, {axis - r.min.x, r.max.y}};
  }
  // When nothing of the field is visible the edit goes on undrawn. Written as negations, the tests
  // also catch NaN coordinates.
  if (!(r.max.y > r.min.y) || !(r.max.x > r.min.x)) {
    edit.editor_rect.reset();
  } else {
    edit.editor_rect = r;
    // A new edit starts with a fresh cursor and no undo history of an earlier one.
    if (edit.focus_request) ctx.data().remove<tk::TextEditState>(kFieldId);
    // This must follow the removal above: an edit begun by typing sets both flags, and the other
    // order would wipe the caret. The position counts characters, not bytes, so "é" counts as one.
    if (edit.caret_at_end) {
      tk::TextEditState caret;
      caret.range = tk::CursorRange::one(tk::utf8_char_count(edit.text));
      tk::TextEdit::store_state(ctx, kFieldId, caret);
      edit.caret_at_end = false;
    }
    const float zoom = vp.zoom;
    tk::Area(kEditorId)
        .order(tk::Order::Foreground)
        .fixed_pos(r.min)
        .max_width(r.width())
        .show(ctx, [&](tk::Ui& ui) {
          if (drawn) {
            chart_text_field(ui, kFieldId, edit.text, edit.focus_request,
                             chartview::chart_text_font(drawn->font_size, false), r);
            return;
          }
          // Shape text taller than its box scrolls inside it; chart parts took the single-line
          // field above.
          tk::ScrollArea::vertical().id_salt("text_box").max_height(r.height()).show(ui, [&](tk::Ui& inner) {
            text_box_field(inner, kFieldId, edit.text, edit.focus_request, zoom, r);
          });
        });
  }
  if (save) {
    // A refused commit stops the save, so no file is written without the pending text. On success
    // the edit is gone from gs, so the reference to it must not be used from here on.
    if (auto error = commit_shape_text(gs, host)) {
      edit_message(host, part, *error);
      return;
    }
    // The interface's own route, when there is one, asks for a file name when
    // the workbook has none.
    if (host.menu_command) return host.menu_command(save);
    auto done = grid_dispatch(host, save, nlohmann::json::object());
    if (!done && host.message_box)
      *host.message_box = std::make_pair(std::string("Varnell"), shown_error_text(done.error()));
  }
}

}  // namespace ui::grid
