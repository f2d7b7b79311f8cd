/*
 * Shows the visible defined names in a scrolling list and jumps to the one clicked. The menu works
 * with two numberings: positions in the list on screen, and indexes into the workbook's own list,
 * which visible_name_indexes maps between. The chosen name becomes a reference through
 * jump_reference and goes to edit.goTo.
 */
#include "ui/ribbon/name_box_menu.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "formula/printer.h"
#include "toolkit/scroll_area.h"
#include "ui/grid/grid_state.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"

namespace ui {
namespace {

constexpr float kNameRowHeight = 22;
constexpr float kNameRowWidth = 220;
constexpr float kNameMenuHeight = 360;

}  // namespace

// Keeps the workbook's order: with three names and the middle one hidden, the result is 0 and 2.
// The indexes hold as long as the list is unchanged.
std::vector<uint32_t> visible_name_indexes(const std::vector<model::DefinedName>& names) {
  std::vector<uint32_t> out;
  out.reserve(names.size());
  for (size_t i = 0; i < names.size(); ++i)
    if (!names[i].hidden) out.push_back(uint32_t(i));
  return out;
}

std::string jump_reference(const model::Workbook& book, const model::DefinedName& name) {
  // A scope that points past the last sheet, such as 3 in a workbook of three sheets, falls back
  // to the bare name.
  if (!name.scope || *name.scope >= book.sheets.size()) return name.name;
  return formula::quote_sheet_name(book.sheets[*name.scope]->name) + "!" + name.name;
}

std::optional<size_t> name_box_menu_rows(size_t count, const std::function<std::string_view(size_t)>& name_at,
                                         tk::Ui& ui) {
  if (count == 0) {
    ui.label("No names defined");
    return std::nullopt;
  }
  const Palette pal = ui_palette(ui.ctx());
  std::optional<size_t> chosen;
  // The list is as wide as its rows and their bar: a scroll area takes all
  // the room it is given, and a pop-up is given the window's width.
  const painter::Rect avail = ui.available_rect();
  const float width = kNameRowWidth + ui.style().spacing.scroll_bar_width;
  tk::Ui column = ui.child({avail.min, {avail.min.x + width, avail.max.y}}, tk::Direction::TopDown, "name_rows");
  // Rows first up to but not including last are drawn. The scroll area works from the row height
  // given here, so each row must be allocated at that same height.
  tk::ScrollArea::vertical()
      .id_salt("name_box_names")
      .max_height(kNameMenuHeight)
      .show_rows(column, kNameRowHeight, count, [&](tk::Ui& rows, size_t first, size_t last) {
        for (size_t i = first; i < last; ++i) {
          tk::Response r = rows.allocate_response({kNameRowWidth, kNameRowHeight}, tk::Sense::click_only());
          if (r.hovered) rows.painter().rect_filled(r.rect, painter::CornerRadii::same(3), pal.hover_bg);
          const std::string_view name = name_at(i);
          rows.painter().text({r.rect.min.x + 8, r.rect.center().y}, tk::Align2::left_center(),
                              std::string(name), ui_font(12.5f), pal.text);
          if (r.clicked) chosen = i;
        }
      });
  ui.allocate_space({width, column.min_rect().height()});
  return chosen;
}

void name_box_menu(grid::GridState& gs, grid::GridHost& host, tk::Ui& ui) {
  const engine::Document* doc = engine::active_document_or_null(host.engine);
  // Static, so that `all` can refer to an empty list that outlives the expression, and neither
  // branch copies the names.
  static const std::vector<model::DefinedName> kNoNames;
  const std::vector<model::DefinedName>& all = doc ? *doc->workbook->names : kNoNames;
  const std::vector<uint32_t> shown = visible_name_indexes(all);
  std::optional<size_t> chosen = name_box_menu_rows(
      shown.size(), [&](size_t i) { return std::string_view(all[shown[i]].name); }, ui);
  // Past this point `doc` is set: without a document the list is empty and nothing can be chosen.
  if (!chosen) return;
  // A name that does not resolve leaves the selection; nothing is shown.
  (void)grid::grid_dispatch(host, "edit.goTo",
                            {{"reference", jump_reference(*doc->workbook, all[shown[*chosen]])}});
  gs.scroll_into_view = true;
  ui.close_menu();
}

}  // namespace ui
