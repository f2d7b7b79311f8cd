#include "ui/keymap/handle_keys.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "core/local_clock.h"
#include "core/value.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "model/rules.h"
#include "model/sheet_cells.h"
#include "numfmt/cell_display.h"
#include "numfmt/format_cache.h"
#include "numfmt/format_value.h"
#include "numfmt/formula_display.h"
#include "ui/command_port.h"
#include "ui/command_routing.h"
#include "ui/keymap/key_to_command.h"
#include "ui/keymap/shortcut_table.h"
#include "ui/ui_effects.h"

namespace ui {
namespace {

using Json = nlohmann::json;
using ActionKind = KeyAction::Kind;

constexpr uint32_t kColumnCount = 16'384;
constexpr double kSerial1904Offset = 1'462.0;

Json key_action_params(std::string_view text) {
  if (text.empty()) return Json::object();
  return Json::parse(text);  // table constants, checked by the tests
}

// The frame's first typed text, if any.
const std::string* typed_text(const tk::Context& ctx) {
  for (const tk::Event& e : ctx.input().events())
    if (auto* t = std::get_if<tk::TextEvent>(&e)) return &t->text;
  return nullptr;
}

// The key the frame's first typed character names, if any.
std::optional<tk::Key> typed_key(const tk::Context& ctx) {
  const std::string* text = typed_text(ctx);
  return text ? tk::key_from_name(*text) : std::nullopt;
}

// The chord a typed character names under these modifiers: AZERTY's "-"
// lies on the 6, which the window reports as the 6 itself, and Ctrl+Alt+-
// zooms out there as on every layout.
std::optional<KeyAction> chord_by_character(const tk::Context& ctx, tk::Modifiers mods) {
  if (!mods.alt && !mods.ctrl && !mods.command) return std::nullopt;
  std::optional<tk::Key> shown = typed_key(ctx);
  if (!shown) return std::nullopt;
  return key_to_command(*shown, std::nullopt, mods);
}

// Whether an Alt chord of this frame is AltGr typing a character. X11
// reports the AltGr key as the right Alt; Ctrl and Alt held together stand
// for it on layouts that need it, where the character typed is not the
// key's own and names no chord. The left Alt with a key's own character
// ("=" on Alt+=, Ctrl+Alt+=) is a shortcut. A window that names the key's
// character (`character`) types AltGr's characters only with the AltGr key
// itself: under Ctrl and Alt it passes on the key's own character, shifted
// or not (AZERTY's ")" or "°" at the place of "-"), and the chord there
// zooms out as on every layout.
bool typed_with_altgr(const tk::Context& ctx, tk::Key logical, tk::Modifiers mods, std::string_view character) {
  const tk::InputState& input = ctx.input();
  if (!typed_text(ctx)) return false;
  bool altgr = input.key_down(tk::Key::AltRight);
  for (const tk::Event& e : input.events())
    if (auto* k = std::get_if<tk::KeyEvent>(&e); k && k->pressed && k->key == tk::Key::AltRight) altgr = true;
  if (altgr) return true;
  if (!character.empty()) return false;
  return mods.ctrl && typed_key(ctx) != logical && !chord_by_character(ctx, mods);
}

// The editor opens on the active cell with `text`; nothing is written until
// the user confirms.
void begin_edit_with(GuiState& state, std::string text) {
  engine::UiEffect effect;
  effect.kind = engine::UiEffect::Kind::BeginEdit;
  effect.text = std::move(text);
  state.engine.ui_effects.push_back(std::move(effect));
  apply_ui_effects(state);
}

std::string clock_text(const model::Workbook& book, bool date) {
  if (date) return today_text(book);
  const bool date1904 = book.date_system == core::DateSystem::D1904;
  double serial = core::local_clock_serial();
  if (date1904) serial -= kSerial1904Offset;
  static const numfmt::SharedFormat kTime = numfmt::compiled_format("h:mm AM/PM");
  return numfmt::format_value(core::Value::number(serial - std::trunc(serial)), kTime, date1904).text;
}

std::string general_text(const model::Workbook& book, const core::Value& value) {
  static const numfmt::SharedFormat kGeneral = numfmt::compiled_format("General");
  return numfmt::format_value(value, kGeneral, book.date_system == core::DateSystem::D1904).text;
}

// What the cell above brings into the active cell's editor: its formula
// or, with `value_only`, its value; a text comes as an entry that stores the
// same text in the active cell.
std::string text_from_above(const model::Workbook& book, const model::Sheet& sheet, core::CellRef active,
                            bool value_only) {
  const uint32_t row = active.row - 1;
  model::CellView stored = model::cell(sheet, row, active.col);
  const core::Value value = model::cell_value(sheet, row, active.col);
  const bool text = value_only ? value.is_text() : stored && !stored.has_formula() && value.is_text();
  if (text)
    return numfmt::text_as_entry(value.as_text(), book, sheet, active.row, active.col,
                                 core::current_locale());
  return value_only ? general_text(book, value) : numfmt::cell_edit_text(book, sheet, row, active.col);
}

void extend_selection(GuiState& state, engine::Document& doc, core::CellRef corner) {
  const engine::Selection before = doc.selection;
  core::RangeRef span{{std::min(before.anchor.row, corner.row), std::min(before.anchor.col, corner.col)},
                      {std::max(before.anchor.row, corner.row), std::max(before.anchor.col, corner.col)}};
  // A failure leaves the selection as it was; nothing to show.
  (void)port_run(state.engine, "selection.set",
                 Json{{"range", core::range_ref_text(span)}, {"active", core::cell_ref_text(before.active)}});
  if (engine::Document* now = engine::active_document_or_null(state.engine))
    now->selection.anchor = before.anchor;
  state.grid_requests.reveal_selection = true;
  state.grid_requests.reveal_moving_end = true;
}

// The window `step` places after the active one, round the list, passing
// over hidden ones; none when no other window is shown.
std::optional<size_t> neighbour_window(const engine::Engine& engine, int step) {
  const size_t count = engine.documents.size();
  if (count < 2 || engine.active >= count) return std::nullopt;
  size_t at = engine.active;
  for (size_t tried = 1; tried < count; ++tried) {
    at = (at + count + size_t(step > 0 ? 1 : count - 1)) % count;
    if (std::ranges::find(engine.hidden_windows, at) == engine.hidden_windows.end()) return at;
  }
  return std::nullopt;
}

}  // namespace

uint32_t screen_columns(float scrolling_width, float zoom, float default_col_width) {
  double fits =
      std::max(double(scrolling_width) / double(zoom), 1.0) / std::max(double(default_col_width), 1.0);
  // A zero or damaged zoom or width must neither stall nor wrap around.
  if (std::isnan(fits)) return 1;
  return uint32_t(std::clamp(std::floor(fits), 1.0, double(kColumnCount)));
}

int32_t zoom_after_step(int32_t zoom, int32_t step) { return std::clamp(zoom + step, 10, 400); }

bool handle_keys(GuiState& state, tk::Context& ctx, tk::Key logical, std::optional<tk::Key> physical,
                 tk::Modifiers mods, const GridViewGeometry& view, const model::Sheet* sheet,
                 std::string_view character) {
  if (mods.alt && typed_with_altgr(ctx, logical, mods, character)) return false;
  std::optional<KeyAction> action = key_to_command(logical, physical, mods);
  if (!action) action = chord_by_character(ctx, mods);
  if (!action) return false;

  engine::Document* doc = engine::active_document_or_null(state.engine);
  const core::CellRef active = doc ? doc->selection.active : core::CellRef{0, 0};
  GridRequests& requests = state.grid_requests;

  switch (action->kind) {
    case ActionKind::Command:
      run_command(state, action->id, key_action_params(action->params));
      requests.reveal_selection = true;
      break;
    case ActionKind::Dialog:
      open_dialog(state, action->id, key_action_params(action->params));
      break;
    case ActionKind::InsertDate:
    case ActionKind::InsertTime:
      if (doc) begin_edit_with(state, clock_text(*doc->workbook, action->kind == ActionKind::InsertDate));
      break;
    case ActionKind::FormulaFromAbove:
    case ActionKind::ValueFromAbove:
      if (doc && sheet && active.row > 0)
        begin_edit_with(state, text_from_above(*doc->workbook, *sheet, active,
                                               action->kind == ActionKind::ValueFromAbove));
      break;
    case ActionKind::ExtendToSheetStart:
      if (doc) extend_selection(state, *doc, {0, 0});
      break;
    case ActionKind::ExtendToLastCell: {
      if (!doc) break;
      std::optional<core::RangeRef> used = sheet ? model::used_range(*sheet) : std::nullopt;
      extend_selection(state, *doc, used ? used->end : core::CellRef{0, 0});
      break;
    }
    case ActionKind::ExtendToRowStart:
      if (doc) extend_selection(state, *doc, {active.row, 0});
      break;
    case ActionKind::ScreenRight:
    case ActionKind::ScreenLeft: {
      float width = view.cells_right - view.cells_left - view.frozen_width;
      int64_t n = screen_columns(width, view.zoom, sheet ? sheet->default_col_width : 0);
      if (action->kind == ActionKind::ScreenLeft) n = -n;
      (void)port_run(state.engine, "selection.move", Json{{"dr", 0}, {"dc", n}, {"extend", mods.shift}});
      requests.reveal_selection = true;
      requests.reveal_moving_end = mods.shift;
      break;
    }
    case ActionKind::EditCell:
      begin_edit_with(state, {});
      break;
    case ActionKind::ContextMenu:
      if (view.cell_rect) requests.pending_context_menu = view.cell_rect(active.row, active.col).center();
      break;
    case ActionKind::CellDropdown: {
      if (!sheet) break;
      for (const model::Validation& v : sheet->validations) {
        if (!v.in_cell_dropdown) continue;
        if (std::ranges::any_of(v.ranges, [&](const core::RangeRef& r) { return r.contains(active); })) {
          requests.pending_validation_list = active;
          return true;
        }
      }
      if (model::is_filter_button_cell(*sheet, active.row, active.col) && view.filter_button_rect) {
        painter::Vec2 at = view.filter_button_rect(active.row, active.col).center();
        if (view.right_to_left) at.x = view.area_left + view.area_right - at.x;
        requests.pending_filter_menu = FilterMenuRequest{active.col, active.row, at};
      }
      break;
    }
    case ActionKind::Zoom: {
      int32_t percent = zoom_after_step(sheet ? sheet->zoom : 100, action->zoom_step);
      run_command(state, "view.zoom", Json{{"percent", percent}});
      break;
    }
    case ActionKind::NextWindow:
    case ActionKind::PreviousWindow:
      if (std::optional<size_t> next =
              neighbour_window(state.engine, action->kind == ActionKind::NextWindow ? 1 : -1))
        run_command(state, "window.activate", Json{{"index", *next}});
      break;
  }
  return true;
}

}  // namespace ui
