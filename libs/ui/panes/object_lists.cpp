/*
 * Draws the bodies of the two list panes from the JSON answers of engine commands. Both bodies get
 * their answer through `listing`, which keeps it in the UI context's temporary data under the
 * command's name, so the two panes never share a memo. Rows pass through `visible_rows`, which
 * builds widgets only for those inside the clip rectangle. A click on a row's button is only noted
 * while the rows are drawn; the command runs after the loop, because it may change the workbook
 * that the rows describe.
 */
#include "ui/panes/object_lists.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/stores/watch_list.h"
#include "formula/printer.h"
#include "numfmt/cell_display.h"
#include "sysfonts/cell_fonts.h"
#include "ui/command_port.h"
#include "ui/command_routing.h"
#include "ui/grid/grid_state.h"
#include "ui/grid/viewport.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using Json = nlohmann::json;

constexpr float kWatchRowHeight = 22;
constexpr float kObjectRowHeight = 24;

// A listing's answer for one published workbook of one document.
struct ListingMemo {
  // Weak, so that a remembered answer does not keep an old workbook alive.
  std::weak_ptr<const model::Workbook> workbook;
  uint64_t document = 0;
  uint64_t version = 0;
  Json answer;
  // The Selection pane's rows, read from the answer once.
  std::optional<std::vector<PaneObject>> objects;
};

// Compares owners, not addresses: when neither pointer orders before the other, both belong to the
// same shared object. An address alone could match a new workbook placed where a freed one lay. An
// expired or reset pointer matches nothing, which is how an empty memo forces the first request.
bool same_workbook(const std::weak_ptr<const model::Workbook>& seen, const engine::WorkbookPtr& now) {
  return !seen.expired() && !seen.owner_before(now) && !now.owner_before(seen);
}

// The listing of `command` for the active document, asked again only when
// the document, its version or its published workbook changed. An error
// counts as an empty answer.
ListingMemo& listing(const PaneView& view, tk::Ui& ui, std::string_view command) {
  // The context stores a pointer to the memo, so the reference returned names the heap object and
  // not a slot of the store.
  auto& memo = ui.ctx().data().get_temp_mut_or_default<std::shared_ptr<ListingMemo>>(
      tk::Id::make("task_pane").with(command));
  if (!memo) memo = std::make_shared<ListingMemo>();
  const engine::Document* doc = engine::active_document_or_null(view.engine);
  if (!doc) {
    // With the workbook forgotten, the next active document fails `same_workbook` and is listed
    // afresh, even if its id and version equal the remembered ones.
    memo->workbook.reset();
    memo->answer = Json::array();
    memo->objects.reset();
    return *memo;
  }
  if (!same_workbook(memo->workbook, doc->workbook) || memo->document != doc->id ||
      memo->version != doc->version) {
    // An empty parameter object only asks for the list; `formulas.watchWindow` takes "add" or
    // "remove" when it is to change it.
    auto answer = port_run(view.engine, command, Json::object());
    memo->answer = answer ? std::move(*answer) : Json::array();
    // The rows were read from the old answer and must go with it, or the Selection pane would go
    // on drawing them.
    memo->objects.reset();
    // The listing may itself publish a workbook; remember the one it left.
    doc = engine::active_document_or_null(view.engine);
    // If no document is left, the null workbook makes the next call ask again.
    memo->workbook = doc ? doc->workbook : nullptr;
    memo->document = doc ? doc->id : 0;
    memo->version = doc ? doc->version : 0;
  }
  return *memo;
}

// A value that is not an object, a missing key and a value of another type all give an empty
// string, so a malformed answer never throws here. A number 5 under "name", for example, reads as
// empty.
std::string field_text(const Json& entry, const char* key) {
  if (!entry.is_object()) return {};
  auto it = entry.find(key);
  return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Text cut to its column.
void cell_text(tk::Ui& ui, painter::Rect column, std::string_view text, painter::FontKey font,
               PaintColor colour) {
  // Intersected with the clip already in force; the column alone would let text of a half-scrolled
  // row paint outside the scroll area.
  tk::Painter clipped = ui.painter().with_clip_rect(grid::intersect_rects(ui.clip_rect(), column));
  clipped.text({column.min.x, column.center().y}, tk::Align2::left_center(), std::string(text), font, colour);
}

void watch_row_cells(tk::Ui& ui, painter::Rect row, const std::array<std::string, 3>& texts,
                     painter::FontKey font, PaintColor colour) {
  // Cell, Value and Formula share what the delete button leaves.
  const float usable = std::max(row.width() - 24, 0.0f);
  // The shares add up to 1. A row 300 wide leaves 276 for text, split into about 116, 61 and 99;
  // the 4 taken off each cell below is the gap between columns.
  const float widths[3] = {usable * 0.42f, usable * 0.22f, usable * 0.36f};
  float x = row.min.x;
  for (size_t i = 0; i < 3; ++i) {
    cell_text(ui, {{x, row.min.y}, {x + widths[i] - 4, row.max.y}}, texts[i], font, colour);
    x += widths[i];
  }
}

}  // namespace

std::string watch_reference(std::string_view sheet_name, core::CellRef cell) {
  return formula::quote_sheet_name(sheet_name) + "!" + core::cell_ref_text(cell);
}

// Each entry yields exactly one object, however malformed, so the rows keep the answer's count and
// order.
std::vector<PaneObject> pane_objects(const Json& answer) {
  std::vector<PaneObject> out;
  if (!answer.is_array()) return out;
  out.reserve(answer.size());
  for (const Json& entry : answer) {
    PaneObject object{field_text(entry, "kind"), 0, field_text(entry, "name")};
    if (entry.is_object())
      if (auto it = entry.find("id"); it != entry.end()) {
        // Unsigned is tested first, because a large unsigned number read as int64_t could turn
        // negative. Ids above 4294967295 are capped there; negative numbers, fractions and strings
        // leave the id at 0.
        if (it->is_number_unsigned())
          object.id = uint32_t(std::min<uint64_t>(it->get<uint64_t>(), UINT32_MAX));
        else if (it->is_number_integer() && it->get<int64_t>() >= 0)
          object.id = uint32_t(std::min<int64_t>(it->get<int64_t>(), UINT32_MAX));
      }
    out.push_back(std::move(object));
  }
  return out;
}

void visible_rows(tk::Ui& ui, float row_height, size_t count,
                  const std::function<void(tk::Ui&, size_t)>& row) {
  // Written as a negation so that a NaN height is turned away too, before it becomes a divisor.
  if (count == 0 || !(row_height > 0)) return;
  const painter::Vec2 origin = ui.cursor();
  const float width = ui.available_rect().width();
  const painter::Rect clip = ui.clip_rect();
  // With the list starting at y 100, a clip from 150 to 250 and rows 22 high, this gives floor(50
  // / 22) = 2 and the next line ceil(150 / 22) = 7, so rows 2 to 6 are laid out, including those
  // cut at either edge.
  const double above = std::floor((double(clip.min.y) - origin.y) / row_height);
  const double below = std::ceil((double(clip.max.y) - origin.y) / row_height);
  // Clamped while still a double, since converting a negative value to size_t is undefined. A list
  // that starts below the top of the clip gives a negative number here and begins at row 0.
  const size_t first = size_t(std::clamp(above, 0.0, double(count)));
  // The lower bound is `first`, so a list scrolled wholly out of view gives an empty range and not
  // a reversed one.
  const size_t end = size_t(std::clamp(below, double(first), double(count)));
  for (size_t i = first; i < end; ++i) {
    const painter::Rect at =
        painter::Rect::from_min_size({origin.x, origin.y + float(i) * row_height}, {width, row_height});
    // Named by the row's index, so a row keeps its widgets' ids as it scrolls.
    const std::string salt = "row" + std::to_string(i);
    tk::Ui line = ui.child(at, tk::Direction::LeftToRight, salt);
    line.set_center_cross(true);
    row(line, i);
  }
  // The full height is claimed whatever was drawn, so the scroll range stays right: 1000 rows of
  // 22 take 22000.
  ui.allocate_space({width, row_height * float(count)});
}

// A watched cell's value as the grid shows it, in its number format; the
// listing's text where the watch names no cell.
std::string watched_value_text(const engine::Engine& engine, std::string_view cell, const Json& entry) {
  // The value is read from the workbook as the row is drawn, not from the remembered answer. This
  // runs for visible rows only, so a long watch list stays cheap.
  if (const engine::Document* doc = engine::active_document_or_null(engine))
    if (std::optional<model::CellKey> at = engine::watched_cell(*doc->workbook, cell))
      return numfmt::cell_text(*doc->workbook, *doc->workbook->sheets[at->sheet], at->row, at->col);
  return field_text(entry, "value");
}

void watch_grid(tk::Ui& ui, const Json& entries, engine::Engine& engine) {
  const Palette pal = ui_palette(ui.ctx());
  const painter::FontKey plain = sysfonts::ui_font(12.5f), bold = sysfonts::ui_bold_font(12.5f);
  // The header goes through the same column function and width as the rows, which keeps the titles
  // above their columns.
  const painter::Rect header = ui.allocate_space({ui.available_rect().width(), kWatchRowHeight});
  watch_row_cells(ui, header, {"Cell", "Value", "Formula"}, bold, pal.text);
  const size_t count = entries.is_array() ? entries.size() : 0;
  std::optional<std::string> removed;
  visible_rows(ui, kWatchRowHeight, count, [&](tk::Ui& line, size_t i) {
    const Json& entry = entries[i];
    const painter::Rect row = line.max_rect();
    std::string cell = field_text(entry, "cell");
    watch_row_cells(line, row, {cell, watched_value_text(engine, cell, entry), field_text(entry, "formula")},
                    plain, pal.text);
    // Pushes the button to the right edge, inside the 24 that `watch_row_cells` keeps free of
    // text: in a row 300 wide it starts at 280.
    line.add_space(std::max(row.width() - 20, 0.0f));
    if (small_button(line, Icon::Close, pal.text, "Delete Watch", 20, 20).clicked) removed = std::move(cell);
  });
  // After the rows: the list they were drawn from stays valid until then.
  if (removed) (void)port_run(engine, "formulas.watchWindow", Json{{"remove", *removed}});
}

void watch_window_body(const PaneView& view, tk::Ui& ui) {
  // The button is handled before the listing is fetched, so a watch that moves the document's
  // version shows up in the same frame.
  if (ui.button("Add Watch (active cell)").clicked)
    if (const engine::Document* doc = engine::active_document_or_null(view.engine))
      if (const model::Sheet* sheet = model::sheet_at(*doc->workbook, doc->workbook->active_sheet))
        (void)port_run(view.engine, "formulas.watchWindow",
                       Json{{"add", watch_reference(sheet->name, doc->selection.active)}});
  watch_grid(ui, listing(view, ui, "formulas.watchWindow").answer, view.engine);
}

void selection_pane_body(const PaneView& view, tk::Ui& ui) {
  ListingMemo& memo = listing(view, ui, "arrange.selectionPane");
  // Parsed when the memo holds no rows, that is, after `listing` has taken a new answer.
  if (!memo.objects) memo.objects = pane_objects(memo.answer);
  // Held for the frame: the commands below run after the rows are drawn.
  const std::vector<PaneObject>& objects = *memo.objects;
  if (objects.empty()) {
    ui.label_wrapped("There are no shapes, pictures or charts on this sheet.");
    return;
  }
  const Palette pal = ui_palette(ui.ctx());
  // Points into the memo's rows, which stay unchanged until `listing` runs again, so the pointer
  // is still good after the loop.
  std::optional<std::pair<std::string_view, const PaneObject*>> action;
  // The object drawn in front is listed first.
  visible_rows(ui, kObjectRowHeight, objects.size(), [&](tk::Ui& line, size_t i) {
    // The listing runs from back to front and is read backwards: with three objects, row 0 shows
    // objects[2].
    const PaneObject& object = objects[objects.size() - 1 - i];
    // With nothing selected this is false for every id, 0 included.
    const bool selected = view.selected_object == object.id;
    // Widgets are placed from the right, so on screen the order is name, Bring Forward, Send
    // Backward, Delete.
    line.right_to_left([&](tk::Ui& right) {
      if (small_button(right, Icon::Close, pal.text, "Delete", 20, 20).clicked)
        action = {"object.delete", &object};
      if (small_button(right, Icon::SendBackward, pal.text, "Send Backward", 20, 20).clicked)
        action = {"arrange.sendBackward", &object};
      if (small_button(right, Icon::BringForward, pal.text, "Bring Forward", 20, 20).clicked)
        action = {"arrange.bringForward", &object};
      // Made last, because it takes whatever width the three buttons have left.
      tk::Ui name = right.child(right.available_rect(), tk::Direction::LeftToRight, "name");
      name.set_center_cross(true);
      if (name.selectable_label(selected, object.name).clicked) view.selected_object = object.id;
    });
  });
  if (action)
    view.commands.run(action->first, Json{{"kind", action->second->kind}, {"id", action->second->id}});
}

}  // namespace ui
