/*
 * Draws the top bar anew each frame: the name box with its drop-down, three buttons, and an area
 * that holds either the editor of the pending entry or the active cell's text. What outlives a
 * frame sits in GridState: the half-typed name, the pending entry and the caches of the two shown
 * texts. Text typed in the name box is acted on only when the field loses the focus with Enter, by
 * a command through the command port. A click on the shown text begins an edit, which the bar
 * draws with the editor from the next frame on.
 */
#include "ui/grid/formula_bar.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "core/number_locale.h"
#include "formula/sheet_prefix.h"
#include "model/sheet_cells.h"
#include "numfmt/cell_display.h"
#include "numfmt/formula_display.h"
#include "painter/galley.h"
#include "toolkit/area.h"
#include "toolkit/popup.h"
#include "toolkit/text_edit.h"
#include "ui/command_port.h"
#include "ui/grid/editor.h"
#include "ui/grid/visible_text.h"
#include "ui/ribbon/name_box_menu.h"
#include "ui/shown_error.h"
#include "ui/widgets.h"

namespace ui::grid {
namespace {

bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string trimmed(std::string_view s) {
  size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
  return a == std::string_view::npos ? std::string() : std::string(s.substr(a, b - a + 1));
}

// Whether the text lists two or more ranges separated by commas, each
// optionally behind a sheet name: a selection of several areas.
bool is_range_list(std::string_view text) {
  // The loop also runs for a start equal to the length, so a trailing comma yields an empty part
  // and the text is refused. A single range is refused too, having only one part.
  size_t parts = 0;
  for (size_t start = 0; start <= text.size(); ++parts) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string part = trimmed(text.substr(start, comma - start));
    const formula::SheetPrefixSplit split = formula::split_sheet_prefix(part);
    if (!core::parse_range_ref(trimmed(split.reference))) return false;
    start = comma + 1;
  }
  return parts >= 2;
}

// Goes to a range, defined name or table, selects a list of ranges, and hands other text over to
// be defined as a name: B5 moves there, A1:B2,D4 selects two areas, and a Total not yet known
// becomes a name.
void go_or_define(GridState& gs, GridHost& host, const std::string& typed, const std::string& shown) {
  std::string text = trimmed(typed);
  // Enter on untouched text has to do nothing; otherwise it would run a command on the address or
  // name already shown.
  if (text.empty() || text == shown) return;
  const engine::Document* doc = engine::active_document_or_null(host.engine);
  bool target = core::parse_range_ref(text).has_value();
  if (doc && !target) {
    const model::Workbook& wb = *doc->workbook;
    target = model::find_defined_name(wb, text, wb.active_sheet) || model::find_table_by_name(wb, text);
  }
  std::string areas = text;
  std::erase(areas, '$');
  auto result = target                ? port_run(host.engine, "edit.goTo", {{"reference", text}})
                : is_range_list(text) ? port_run(host.engine, "selection.set", {{"range", areas}})
                                      : port_run(host.engine, "formulas.defineName", {{"name", text}});
  if (!result && host.message_box)
    *host.message_box = std::make_pair(std::string("Varnell"), shown_error_text(result.error()));
  gs.scroll_into_view = true;
  gs.scroll_mode = 0;
}

}  // namespace

// Picks, in this order, the first visible defined name that covers exactly the range, the size
// while a drag selects, and the active cell: dragging over B2:D5 shows 4R x 3C, and letting go
// shows B2 if that cell is active.
std::string name_box_text_uncached(const engine::Document& doc, bool selecting) {
  const model::Workbook& wb = *doc.workbook;
  const engine::Selection& sel = doc.selection;
  // Of several areas only the last is compared with the names.
  const core::RangeRef range =
      sel.ranges.empty() ? core::RangeRef{sel.active, sel.active} : sel.ranges.back();
  const std::string sheet_name = wb.active_sheet < wb.sheets.size() ? wb.sheets[wb.active_sheet]->name : "";
  for (const model::DefinedName& name : *wb.names) {
    // A hidden name is the program's own (Solver's settings, a filter's
    // range), not one the user gave the cells.
    if (name.hidden) continue;
    // Brings the name's formula to a form that can be compared: =Sheet1!$A$1:$B$2 is split into
    // Sheet1 and A1:B2.
    std::string formula;
    for (char c : name.formula)
      if (c != '$') formula.push_back(c);
    if (!formula.empty() && formula[0] == '=') formula.erase(0, 1);
    std::string_view sheet_part, range_part = formula;
    size_t bang = formula.find('!');
    if (bang != std::string::npos) {
      sheet_part = std::string_view(formula).substr(0, bang);
      range_part = std::string_view(formula).substr(bang + 1);
      while (!sheet_part.empty() && sheet_part.front() == '\'') sheet_part.remove_prefix(1);
      while (!sheet_part.empty() && sheet_part.back() == '\'') sheet_part.remove_suffix(1);
    }
    // A name whose formula has no sheet part is compared on whatever sheet is active.
    if (bang != std::string::npos && !ascii_equal_ignoring_case(sheet_part, sheet_name)) continue;
    auto r = core::parse_range_ref(range_part);
    if (r && *r == range) return name.name;
  }
  if (selecting && (range.rows() > 1 || range.cols() > 1))
    return std::to_string(range.rows()) + "R x " + std::to_string(range.cols()) + "C";
  return core::cell_ref_text(sel.active);
}

// The names are searched again only when the document, its version, the selection or the drag
// state differs from the stored key; anything else the text comes to depend on has to join that
// key.
std::string name_box_text(GridState& gs, const engine::Engine& engine) {
  const engine::Document* doc = engine::active_document_or_null(engine);
  if (!doc) return {};
  const bool selecting = gs.drag.kind == GridDrag::Kind::Select;
  auto& memo = gs.name_box_memo;
  if (!memo || memo->document != doc->id || memo->version != doc->version ||
      memo->selection != doc->selection || memo->selecting != selecting)
    memo = GridState::NameBoxMemo{doc->id, doc->version, doc->selection, selecting,
                                  name_box_text_uncached(*doc, selecting)};
  return memo->text;
}

namespace {

std::string localized_formula(const model::Workbook& wb, const model::Cell& cell, char32_t decimal,
                              bool spanish) {
  return numfmt::localize_formula_text(model::cell_input_text(cell), decimal, spanish, wb, wb.active_sheet);
}

}  // namespace

// Decides in a fixed order: a cell picture, then the cell's own content, then the anchor of an
// array whose area covers the cell. A hidden formula gives an empty text, here and through the
// anchor.
std::string active_cell_bar_text(const engine::Document& doc, char32_t decimal, bool spanish) {
  const model::Workbook& wb = *doc.workbook;
  if (wb.active_sheet >= wb.sheets.size()) return {};
  const model::Sheet& sheet = *wb.sheets[wb.active_sheet];
  core::CellRef cell = doc.selection.active;
  // Any cell of a merge stands for its first one, so the lookups below have to use this address
  // and not the selection's.
  if (auto merge = model::merge_at(sheet, cell.row, cell.col)) cell = merge->start;
  if (auto picture = sheet.cell_pictures->find(cell); picture != sheet.cell_pictures->end()) {
    if (picture->second && !picture->second->alt.empty()) return "Picture: " + picture->second->alt;
    return "Picture in cell";
  }
  // To be called only for a cell with a formula, since it reads through formula() unchecked. An
  // array formula =A1:A3*2 comes out as {=A1:A3*2}.
  auto formula_text = [&](const model::CellView& c) {
    std::string text = localized_formula(wb, c.to_cell(), decimal, spanish);
    return c.formula()->array() ? "{" + text + "}" : text;
  };
  if (model::CellView c = model::cell(sheet, cell.row, cell.col)) {
    if (!c.has_formula()) return numfmt::cell_edit_text(wb, sheet, cell.row, cell.col);
    if (numfmt::formula_hidden(wb, sheet, cell.row, cell.col)) return {};
    return formula_text(c);
  }
  // A cell a dynamic array spilled into shows the formula of its anchor; every
  // cell of an array formula shows it in braces, as its anchor does.
  for (const auto& [anchor, area] : *sheet.spill_anchors) {
    if (!area.contains(cell)) continue;
    model::CellView a = model::cell(sheet, anchor.row, anchor.col);
    if (!a || !a.has_formula()) continue;
    if (numfmt::formula_hidden(wb, sheet, anchor.row, anchor.col)) return {};
    return formula_text(a);
  }
  return {};
}

void formula_bar_row(GridState& gs, GridHost& host, tk::Ui& ui, float height) {
  tk::Context& ctx = ui.ctx();
  const Palette palette = ui_palette(ctx);
  const Vec2 origin = ui.cursor();
  const painter::FontKey font{13, painter::FontFamily::named("ui")};

  // Name box.
  Rect box = Rect::from_min_size(origin, {118, 24});
  ui.painter().rect_filled(box, painter::CornerRadii::same(4), palette.input_bg);
  ui.painter().rect_stroke(box, painter::CornerRadii::same(4), {1, palette.input_border});
  const std::string shown = name_box_text(gs, host.engine);
  const tk::Id name_id = tk::Id::make(kNameBoxId);
  // The field edits this local copy, so typed text lasts to the next frame only by being put back
  // into name_box_edit below.
  std::string text = gs.name_box_edit.value_or(shown);
  // Enter and the earlier focus are both read before the field runs, because showing it can end
  // its focus in this very frame.
  bool enter = false;
  for (const tk::Event& e : ctx.input().events())
    if (auto* k = std::get_if<tk::KeyEvent>(&e); k && k->pressed && k->key == tk::Key::Enter) enter = true;
  const bool had_focus = ctx.has_focus(name_id);
  tk::Ui field = ui.child({{origin.x + 6, origin.y + 3}, {origin.x + 102, origin.y + 21}},
                          tk::Direction::TopDown, "name_box");
  tk::TextEditOutput out =
      tk::TextEdit(text).id(name_id).frame(false).desired_width(96).select_all_on_focus(true).show(field);
  // The first focused frame starts from the shown text, later ones keep what was typed. Once the
  // focus is gone, Enter applies the text and any other way of leaving drops it.
  if (out.response.has_focus) {
    if (!had_focus || !gs.name_box_edit)
      gs.name_box_edit = shown;
    else
      gs.name_box_edit = text;
  } else if (gs.name_box_edit) {
    if (had_focus && enter) {
      // Takes Enter out of the input so that whatever reads the events later in the frame does not
      // act on it as well.
      std::erase_if(ctx.input().events_mut(), [](const tk::Event& e) {
        auto* k = std::get_if<tk::KeyEvent>(&e);
        return k && k->key == tk::Key::Enter;
      });
      go_or_define(gs, host, text, shown);
    }
    gs.name_box_edit.reset();
  }
  ui.allocate_space({118, 24});

  // The drop-down of defined names.
  Rect drop{{origin.x + 102, origin.y + 4}, {origin.x + 116, origin.y + 20}};
  paint_theme_icon(ui.painter(), drop, Icon::ChevronDown, palette.text_muted);
  const tk::Id drop_id = name_id.with("drop");
  if (ui.interact(drop, drop_id, tk::Sense::click_only()).clicked) ctx.toggle_popup(drop_id);
  if (ctx.is_popup_open(drop_id))
    (void)tk::show_popup(ctx, drop_id, {box.min.x, box.max.y}, drop, tk::PopupClose::OnClickOutside,
                         [&](tk::Ui& list) { name_box_menu(gs, host, list); });

  ui.add_space(4);
  const bool editing = gs.edit.has_value();
  const PaintColor icon = editing ? palette.text : palette.text_disabled;
  if (small_button(ui, Icon::Close, icon, "Cancel", 22, 22).clicked && editing)
    cancel_cell_edit(gs, host.engine);
  // Zero steps ask for no move afterwards. The result can be ignored, because an entry that was
  // not stored stays open for editing.
  if (small_button(ui, Icon::Enter, icon, "Enter", 22, 22).clicked && editing)
    (void)commit_cell_edit(gs, host, 0, 0, false, false);
  if (small_button(ui, Icon::InsertFunction, palette.text, "Insert Function", 26, 22).clicked)
    host.engine.ui_effects.push_back(
        {engine::UiEffect::Kind::OpenDialog, "insertFunction", nlohmann::json::object(), ""});
  ui.add_space(4);

  // The editor area.
  Vec2 at = ui.cursor();
  // The 24 points kept free on the right are for the expand button, and the text gets at least 40
  // in a narrow window. The height leaves out the row's two margins of 3: 30 gives 24, 72 gives
  // 66.
  Rect area = Rect::from_min_size(at, {std::max(ui.available_rect().max.x - at.x - 24, 40.0f), height - 6});
  ui.painter().rect_filled(area, painter::CornerRadii::same(4), palette.input_bg);
  ui.painter().rect_stroke(area, painter::CornerRadii::same(4), {1, palette.input_border});
  // The 6 points taken off each side are the 12 that the width given to formula_editor leaves out;
  // the two have to change together.
  Rect content = area.expand2({-6, -3});
  const bool expanded = host.formula_bar_expanded && *host.formula_bar_expanded;
  if (editing) {
    tk::Ui inner = ui.child(content, tk::Direction::TopDown, "formula_bar_editor");
    formula_editor(gs, host, inner, kFormulaBarId, font, expanded, area.width() - 12, palette.text);
  } else if (const engine::Document* doc = engine::active_document_or_null(host.engine)) {
    const char32_t decimal = core::current_locale().decimal_separator == U',' ? U',' : U'.';
    // Names what the text is made from: the workbook and its version, the active cell, the locale
    // and the language. A new input has to join the key, or the cache could hand back an old text.
    numfmt::FormulaBarKey key{
        uintptr_t(doc->workbook.get()), doc->version,           host.engine.active, doc->selection.active.row,
        doc->selection.active.col,      core::current_locale(), host.spanish};
    core::SharedText shown_text = numfmt::formula_bar_cell_text(
        gs.formula_bar_cache, key, [&] { return active_cell_bar_text(*doc, decimal, host.spanish); });
    tk::Painter clipped = ui.painter().with_clip_rect(intersect_rects(ui.clip_rect(), content));
    // Only as much of the start as fits the width is drawn, measured in the font used for drawing.
    // The line is a view, so shown_text has to live until it is laid out.
    const std::string_view line =
        visible_piece(shown_text.view(), TextEnd::Start, content.width(), [&](std::string_view piece) {
          return clipped.layout(std::string(piece), font, palette.text)->size().x;
        });
    auto galley = clipped.layout(std::string(line), font, palette.text);
    const Vec2 text_at{content.min.x, content.center().y - galley->size().y / 2};
    clipped.galley(text_at, galley, palette.text);
    const tk::Response click = ui.interact(content, ui.id().with("click"), tk::Sense::click_only());
    if (click.clicked) {
      begin_cell_edit(gs, host, std::nullopt, true);
      // The caret goes where the person clicked, as later clicks put it.
      if (gs.edit && click.interact_pointer_pos) {
        // The drawn piece begins at the start of the text, so an index in it counts from there
        // too. The minimum keeps the caret from passing the place begin_cell_edit gave it, however
        // the shown and the edited text differ.
        const size_t under = painter::galley_cursor_at(*galley, *click.interact_pointer_pos - text_at).index;
        gs.edit->cursor = std::min(under, gs.edit->cursor);
      }
    }
  }
  ui.allocate_space({area.width(), area.height()});
  // The new height shows from the next frame, since this frame's was fixed before the button ran.
  if (host.formula_bar_expanded && small_button(ui, expanded ? Icon::ChevronUp : Icon::ChevronDown,
                                                palette.text_muted, "Expand formula bar", 20, 22)
                                       .clicked)
    *host.formula_bar_expanded = !*host.formula_bar_expanded;
}

void formula_bar(GridState& gs, GridHost& host, tk::Context& ctx) {
  const bool expanded = host.formula_bar_expanded && *host.formula_bar_expanded;
  const float height = expanded ? 72 : 30;
  const Palette palette = ui_palette(ctx);
  tk::Frame frame;
  frame.fill = palette.chrome_bg;
  tk::Panel::top("formula_bar").frame(frame).exact_size(height).show(ctx, [&](tk::Ui& ui) {
    // Margins of 8 points left and right and 3 points top and bottom.
    Rect inner = ui.max_rect().expand2({-8, -3});
    tk::Ui row = ui.child(inner, tk::Direction::LeftToRight, "row");
    formula_bar_row(gs, host, row, height);
  });
}

}  // namespace ui::grid
