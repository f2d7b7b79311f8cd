#include "ui/grid/text_box_editor.h"

#include <nlohmann/json.hpp>

#include "toolkit/area.h"
#include "toolkit/scroll_area.h"
#include "toolkit/text_edit.h"
#include "ui/grid/editor.h"
#include "ui/grid/object_handles.h"
#include "ui/widgets/text_box_field.h"

namespace ui::grid {
namespace {

const tk::Id kEditorId = tk::Id::make("tessary.text_box_editor");
const tk::Id kFieldId = kEditorId.with("text");

void text_box_message(GridHost& host, const engine::EngineError& error) {
  if (host.message_box)
    *host.message_box = std::make_pair(std::string("Text Box"), engine::engine_error_display(error));
}

const model::Shape* text_box_on(const model::Sheet& sheet, uint32_t id) {
  const model::Shape* s = find_shape(sheet, id);
  return s && s->kind == model::ShapeKind::TextBox ? s : nullptr;
}

bool edit_is_active(const GridState::TextBoxEdit& e, const engine::Engine& engine) {
  const engine::Document* doc = engine::active_document_or_null(engine);
  return doc && doc->id == e.document && doc->workbook->active_sheet == e.sheet;
}

}  // namespace

bool text_box_being_edited(const GridState& gs, const engine::Engine& engine, uint32_t id) {
  return gs.text_box_edit && gs.text_box_edit->object == id && edit_is_active(*gs.text_box_edit, engine);
}

bool begin_shape_text_edit(GridState& gs, GridHost& host, uint32_t id) {
  if (gs.edit && !commit_cell_edit(gs, host, 0, 0, false, false)) return false;
  if (auto error = commit_shape_text(gs, host)) {
    text_box_message(host, *error);
    return false;
  }
  const engine::Document* doc = engine::active_document_or_null(host.engine);
  if (!doc || doc->workbook->active_sheet >= doc->workbook->sheets.size()) return false;
  const model::Sheet& sheet = *doc->workbook->sheets[doc->workbook->active_sheet];
  const model::Shape* shape = text_box_on(sheet, id);
  if (!shape) return false;
  if (sheet.protection) {
    text_box_message(
        host, engine::failed_error("The cell or chart you're trying to change is on a protected sheet."));
    return false;
  }
  gs.text_box_edit = GridState::TextBoxEdit{shape->text,  shape->text, doc->id, doc->workbook->active_sheet,
                                            std::nullopt, id,          true};
  gs.selected_object = id;
  gs.drag = {};
  publish_entry_mode(gs, host.engine, EditMode::Edit);
  return true;
}

bool type_into_shape(GridState& gs, GridHost& host, uint32_t id, std::string_view typed) {
  if (!begin_shape_text_edit(gs, host, id)) return false;
  gs.text_box_edit->text = std::string(typed);
  gs.text_box_edit->caret_at_end = true;
  return true;
}

std::optional<engine::EngineError> commit_shape_text(GridState& gs, GridHost& host) {
  if (!gs.text_box_edit) return std::nullopt;
  GridState::TextBoxEdit edit = std::move(*gs.text_box_edit);
  gs.text_box_edit.reset();
  if (!edit_is_active(edit, host.engine)) {
    gs.text_box_edit = std::move(edit);
    return engine::failed_error("The text box's worksheet is no longer active.");
  }
  if (edit.text != edit.starting_text) {
    engine::CommandResult done =
        grid_command(host, "shape.setText", {{"id", edit.object}, {"text", edit.text}});
    if (!done) {
      gs.text_box_edit = std::move(edit);
      return std::move(done).error();
    }
  }
  publish_entry_mode(gs, host.engine, EditMode::Ready);
  return std::nullopt;
}

void text_box_edit_frame(GridState& gs, GridHost& host, tk::Context& ctx) {
  if (!gs.text_box_edit) return;
  if (ctx.input().consume_key(tk::Key::Escape, {}) > 0) {
    gs.text_box_edit.reset();
    publish_entry_mode(gs, host.engine, EditMode::Ready);
    if (ctx.focused() == kFieldId) ctx.surrender_focus(kFieldId);
    return;
  }
  bool pressed_outside = false;
  for (const tk::Event& e : ctx.input().events())
    if (auto* b = std::get_if<tk::PointerButtonEvent>(&e); b && b->pressed)
      pressed_outside = pressed_outside || !gs.text_box_edit->editor_rect ||
                        !gs.text_box_edit->editor_rect->contains(b->pos);
  if (!pressed_outside) return;
  if (auto error = commit_shape_text(gs, host))
    text_box_message(host, *error);
  else if (ctx.focused() == kFieldId)
    ctx.surrender_focus(kFieldId);
}

void text_box_editor(GridState& gs, GridHost& host, tk::Context& ctx, const GridViewport& vp,
                     const model::Sheet& sheet) {
  if (!gs.text_box_edit || !edit_is_active(*gs.text_box_edit, host.engine)) return;
  GridState::TextBoxEdit& edit = *gs.text_box_edit;
  const model::Shape* shape = text_box_on(sheet, edit.object);
  if (!shape) {
    // Deleted by another route while edited: the edit ends silently.
    gs.text_box_edit.reset();
    publish_entry_mode(gs, host.engine, EditMode::Ready);
    return;
  }
  tk::Modifiers save_mods;
  save_mods.ctrl = true;
  tk::Modifiers save_as_mods = save_mods;
  save_as_mods.shift = true;
  const char* save = nullptr;
  if (ctx.input().consume_key(tk::Key::S, save_as_mods) > 0)
    save = "file.saveAs";
  else if (ctx.input().consume_key(tk::Key::S, save_mods) > 0)
    save = "file.save";
  const Rect box = object_screen_box(vp, shape->anchor);
  Rect r{{box.min.x + 4, box.min.y + 4}, {box.max.x - 4, box.max.y - 4}};
  r = intersect_rects(r, vp.cell_area());
  if (vp.right_to_left) {
    const float axis = vp.grid.min.x + vp.grid.max.x;
    r = {{axis - r.max.x, r.min.y}, {axis - r.min.x, r.max.y}};
  }
  if (!(r.max.y > r.min.y) || !(r.max.x > r.min.x)) {
    edit.editor_rect.reset();
  } else {
    edit.editor_rect = r;
    // A new edit starts with a fresh cursor and no undo history of an earlier one.
    if (edit.focus_request) ctx.data().remove<tk::TextEditState>(kFieldId);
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
          tk::ScrollArea::vertical().id_salt("text_box").max_height(r.height()).show(ui, [&](tk::Ui& inner) {
            text_box_field(inner, kFieldId, edit.text, edit.focus_request, zoom, r);
          });
        });
  }
  if (save) {
    if (auto error = commit_shape_text(gs, host)) {
      text_box_message(host, *error);
      return;
    }
    // The interface's own route, when there is one, asks for a file name when
    // the workbook has none.
    if (host.menu_command) return host.menu_command(save);
    auto done = grid_dispatch(host, save, nlohmann::json::object());
    if (!done && host.message_box) *host.message_box = std::make_pair(std::string("Varnell"), done.error());
  }
}

}  // namespace ui::grid
