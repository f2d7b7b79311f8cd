/*
 * Draws the PivotTable field pane and turns its clicks into commands. Each frame pivot_pane asks
 * pivot_pane_answer for the table at the active cell, which reuses a cached field list or runs
 * `pivot.fields`; without an answer no pane is drawn. pivot_pane_body then lays out the field
 * list, the four area boxes and the action buttons. The controls leave the view untouched and send
 * commands through pane.commands; a changed document version then makes the next frame query
 * again.
 */
#include "ui/pivot_pane/pivot_pane.h"

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/engine.h"
#include "model/pivot.h"
#include "sysfonts/cell_fonts.h"
#include "toolkit/area.h"
#include "toolkit/popup.h"
#include "toolkit/scroll_area.h"
#include "ui/command_port.h"
#include "ui/command_routing.h"
#include "ui/grid/key_layer.h"
#include "ui/icon_slots.h"
#include "ui/ribbon/ribbon_controls.h"
#include "ui/shown_error.h"
#include "ui/theme/language.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// `key` is the value sent in a command's parameters, `label` the text passed through tr for
// display.
struct MenuEntry {
  std::string_view key;
  std::string_view label;
};
// The keys here are compared with pivot_area_key to leave out the item's present area, so the
// spelling must match that table.
constexpr MenuEntry kMoveEntries[] = {{"rows", "Move to Row Labels"},
                                      {"columns", "Move to Column Labels"},
                                      {"filters", "Move to Report Filter"},
                                      {"values", "Move to Values"}};
constexpr MenuEntry kSortEntries[] = {{"asc", "Sort A to Z"}, {"desc", "Sort Z to A"}};
constexpr MenuEntry kGroupEntries[] = {{"years", "Group by Years"},
                                       {"quarters", "Group by Quarters"},
                                       {"months", "Group by Months"},
                                       {"none", "Ungroup"}};
constexpr MenuEntry kSummarizeEntries[] = {{"sum", "Summarize by Sum"},
                                           {"count", "Summarize by Count"},
                                           {"average", "Summarize by Average"},
                                           {"max", "Summarize by Max"},
                                           {"min", "Summarize by Min"}};
constexpr MenuEntry kShowAsEntries[] = {{"normal", "Show as No Calculation"},
                                        {"percentOfGrandTotal", "Show as % of Grand Total"},
                                        {"runningTotal", "Show as Running Total"},
                                        {"rank", "Show as Rank"}};
constexpr MenuEntry kLayoutEntries[] = {
    {"compact", "Compact"}, {"outline", "Outline"}, {"tabular", "Tabular"}};

constexpr float kPaneWidth = 280;
constexpr float kMinPaneWidth = 96;
constexpr float kFieldRowHeight = 22;

// The last answer, kept while the document, its version and the PivotTable
// stay the same: over a large source one `pivot.fields` costs more than a
// frame.
struct PaneCache {
  uint64_t document = 0;
  uint64_t version = 0;
  // Used only for comparing addresses, so that a replaced workbook object is noticed even under
  // the same id and version.
  const void* workbook = nullptr;
  std::string pivot;
  std::shared_ptr<const PivotFieldsView> view;  // none: the engine refused
  // Counts the engine calls; zero also means that nothing has been cached yet.
  size_t queries = 0;
};

tk::Id cache_id() { return tk::Id::make("tessary.pivot_pane_cache"); }

// The context's store holds a shared pointer, so the copy read here leads to the same object and
// changes made through the reference last into later frames.
PaneCache& pane_cache(tk::Context& ctx) {
  auto cache = ctx.data().get_temp<std::shared_ptr<PaneCache>>(cache_id());
  if (!cache || !*cache) {
    cache = std::make_shared<PaneCache>();
    ctx.data().insert_temp(cache_id(), *cache);
  }
  return **cache;
}

Json named(const std::string& pivot, const std::string& field) {
  return Json{{"pivot", pivot}, {"field", field}};
}

painter::FontKey ui_family(float size) { return {size, painter::FontFamily::named("ui")}; }

// Text in the given font and colour, wrapped at the pane's width.
void pane_text(tk::Ui& ui, std::string_view text, painter::FontKey font, painter::PaintColor colour) {
  // The wrap width is kept at 1 or more, since a very narrow pane may have no room left.
  auto galley = ui.painter().layout(std::string(text), font, colour, std::max(1.f, ui.available_size().x));
  // Space is reserved from the measured text, so wrapped lines push down what follows.
  const painter::Rect at = ui.allocate_space(galley->size());
  ui.painter().galley(at.min, galley, colour);
}

}  // namespace

std::optional<std::string> current_pivot_name(const PivotPaneView& pane) {
  return current_pivot_name(pane.engine);
}

// A table is current when the active cell lies in its last output range or on its anchor; the
// anchor also finds a table that has no range yet. The first match in the sheet's list wins.
std::optional<std::string> current_pivot_name(const engine::Engine& engine) {
  const engine::Document* doc = engine::active_document_or_null(engine);
  if (!doc || !doc->workbook) return std::nullopt;
  const model::Workbook& book = *doc->workbook;
  if (book.active_sheet >= book.sheets.size()) return std::nullopt;
  const core::CellRef active = doc->selection.active;
  for (const model::PivotTable& p : book.sheets[book.active_sheet]->pivots)
    if ((p.last_range && p.last_range->contains(active)) || p.anchor == active) return p.name;
  return std::nullopt;
}

// None has two causes: no table at the active cell, or a refusal by the engine.
std::optional<PivotPaneAnswer> pivot_pane_answer(const PivotPaneView& pane, tk::Context& ctx) {
  std::optional<std::string> pivot = current_pivot_name(pane);
  if (!pivot) return std::nullopt;
  // A name was found, so the active document and its workbook exist, and the pointer needs no
  // check.
  const engine::Document& doc = *engine::active_document_or_null(pane.engine);
  PaneCache& cache = pane_cache(ctx);
  if (cache.queries == 0 || cache.document != doc.id || cache.version != doc.version ||
      cache.workbook != doc.workbook.get() || cache.pivot != *pivot) {
    // The key is stored before the query and whatever its outcome, so a refusal is cached as well:
    // it is not asked again on each frame, but only once the document, version, workbook or table
    // name differs.
    cache.document = doc.id;
    cache.version = doc.version;
    cache.workbook = doc.workbook.get();
    cache.pivot = *pivot;
    ++cache.queries;
    engine::CommandResult answer = port_run(pane.engine, "pivot.fields", Json{{"pivot", *pivot}});
    cache.view = answer ? std::make_shared<const PivotFieldsView>(read_pivot_fields(*answer)) : nullptr;
  }
  if (!cache.view) return std::nullopt;
  // Sharing the view keeps it alive for the caller even if a command refills the cache while the
  // pane is being drawn.
  return PivotPaneAnswer{cache.pivot, cache.view};
}

size_t pivot_fields_queries_for_testing(tk::Context& ctx) { return pane_cache(ctx).queries; }

bool pivot_pane(const PivotPaneView& pane, tk::Context& ctx) {
  std::optional<PivotPaneAnswer> answer = pivot_pane_answer(pane, ctx);
  const tk::Id keys_id = tk::Id::make("pivot_pane");
  if (!answer) {
    // The key layer is told on frames without a pane too, with an empty rectangle and false, so
    // that the pane's hold on the keys can end.
    return grid::pane_holds_keys(ctx, keys_id, {}, false, 0);
  }
  // Must be read before the panel is shown, as it marks where the pane's own widgets begin in the
  // frame's list.
  const size_t first_widget = ctx.frame_widgets().size();
  const std::string& pivot = answer->pivot;
  const PivotFieldsView& view = *answer->view;
  const Palette pal = ui_palette(ctx);
  const tk::Id width_id = tk::Id::make("pivot_pane").with("width");
  // Starts from the width stored by the previous frame. A drag below changes `width` after the
  // panel has been sized, so the new size shows on the next frame.
  float width = std::max(kMinPaneWidth, ctx.data().get_temp<float>(width_id).value_or(kPaneWidth));
  tk::Frame frame = tk::Frame::none();
  frame.fill = pal.surface_bg;
  frame.margin = 10;
  painter::Rect shown;
  tk::Panel::right("pivot_pane").exact_size(width).frame(frame).show(ctx, [&](tk::Ui& ui) {
    // The left edge drags to resize the pane.
    const painter::Rect area = ui.max_rect();
    // The frame's margin is 10, which puts the pane's outer edge at area.min.x - 10. The grip
    // covers 3 pixels on either side of it and runs through the top and bottom margins.
    const painter::Rect edge{{area.min.x - 13, area.min.y - 10}, {area.min.x - 7, area.max.y + 10}};
    tk::Response grip = ui.interact(edge, ui.make_id("pivot_pane_edge"), tk::Sense::drag_only());
    // The pane sits on the right, so a leftward move widens it: 280 with a delta of -20 becomes
    // 300.
    if (grip.dragged) width = std::max(kMinPaneWidth, width - ctx.input().pointer().delta.x);
    pivot_pane_body(pane, ui, pivot, view);
    shown = ui.clip_rect();
  });
  // A click beside the pane's fields keeps the keys from the grid behind it.
  ctx.data().insert_temp(width_id, width);
  return grid::pane_holds_keys(ctx, keys_id, shown, true, first_widget);
}

void pivot_pane_body(const PivotPaneView& pane, tk::Ui& ui, const std::string& pivot,
                     const PivotFieldsView& view) {
  const Language language = pane.language;
  const Palette pal = ui_palette(ui.ctx());
  pane_text(ui, tr(language, "PivotTable Fields"), sysfonts::ui_bold_font(15), pal.text);
  pane_text(ui, tr(language, "Choose fields to add to report:"), ui_family(12.5f), pal.text_muted);
  ui.add_space(4);
  pivot_field_list(pane, ui, pivot, view);
  ui.separator();
  pane_text(ui, tr(language, "Use a field's menu to move it between areas:"), ui_family(12.5f),
            pal.text_muted);
  pivot_area_boxes(pane, ui, pivot, view);
  ui.separator();
  pivot_pane_actions(pane, ui, pivot);
}

void pivot_field_list(const PivotPaneView& pane, tk::Ui& ui, const std::string& pivot,
                      const PivotFieldsView& view) {
  // Only the rows in view are laid out: a source may have 16,384 columns.
  const float gap = ui.style().spacing.item_spacing.y;
  // An empty source still gets the height of one row, which keeps the sum below positive.
  const float rows = float(std::max<size_t>(view.fields.size(), 1));
  // The last row has no gap after it. With a gap of 4, five fields take 26 * 5 - 4 = 126, while
  // ten would take 256 and are cut to 220, so the list scrolls.
  const float height = std::min(220.f, (kFieldRowHeight + gap) * rows - gap);
  tk::ScrollArea::vertical()
      .id_salt("pv_fields")
      .max_height(height)
      .show_rows(ui, kFieldRowHeight, view.fields.size(), [&](tk::Ui& rows, size_t first, size_t end) {
        for (size_t i = first; i < end; ++i) {
          const PivotFieldEntry& f = view.fields[i];
          // The check box edits a local copy. The next frame starts again from the view, so after
          // a refused command the tick returns to its former state.
          bool ticked = f.placed;
          tk::Response r = rows.checkbox(ticked, f.name);
          if (!f.samples.empty()) r.on_hover_text(f.samples);
          if (!r.changed) continue;
          const char* id = ticked ? "pivot.addField" : "pivot.removeField";
          // Ticking places a numeric field in Values and any other in Rows. Unticking names no
          // area, unlike Remove Field in an item's menu.
          const Json params =
              ticked ? Json{{"pivot", pivot}, {"field", f.name}, {"area", f.numeric ? "values" : "rows"}}
                     : named(pivot, f.name);
          engine::CommandResult outcome = pane.commands.run_typed(id, params);
          // ask_to_replace_data sees the refused command and its error first; the message box is
          // filled only when it returns false.
          if (!outcome && !pane.commands.ask_to_replace_data(id, params, outcome.error()))
            pane.message_box = {"PivotTable", shown_error_text(outcome.error())};
        }
      });
}

void pivot_area_boxes(const PivotPaneView& pane, tk::Ui& ui, const std::string& pivot,
                      const PivotFieldsView& view) {
  const Language language = pane.language;
  const Palette pal = ui_palette(ui.ctx());
  // Two columns share the width left after one gap: 260 with a gap of 8 gives 126 each. The floor
  // of 20 keeps a column from vanishing.
  const float column_width = std::max(20.f, (ui.available_size().x - ui.style().spacing.item_spacing.x) / 2);
  for (size_t line = 0; line < 2; ++line) {
    ui.horizontal([&](tk::Ui& row) {
      for (size_t side = 0; side < 2; ++side) {
        const PivotArea area = PivotArea(line * 2 + side);
        fixed_width_column(row, column_width, [&](tk::Ui& column) {
          column.strong(tr(language, pivot_area_label(area)));
          tk::Frame box = tk::Frame::none();
          box.fill = pal.chrome_bg;
          box.margin = 4;
          box.radius = painter::CornerRadii::same(4);
          box.show(column, [&](tk::Ui& inner) { pivot_area_items(pane, inner, pivot, view, area); });
        });
      }
    });
  }
}

void pivot_area_items(const PivotPaneView& pane, tk::Ui& ui, const std::string& pivot,
                      const PivotFieldsView& view, PivotArea area) {
  const float width = ui.available_size().x;
  // Taken before any item is added, because the height used is measured from here.
  const painter::Vec2 start = ui.cursor();
  for (size_t i = 0; i < view.areas[size_t(area)].size(); ++i) {
    const std::string& caption = view.areas[size_t(area)][i];
    tk::Response r = icon_slot(ui, Icon::ChevronDown, caption, ui_family(12), true, width);
    dropdown_below(ui, r, false, [&](tk::Ui& menu) { pivot_field_menu(pane, menu, pivot, area, caption); });
  }
  // The box keeps at least the full width and 60 px however few items it has.
  const float used = ui.cursor().y - start.y;
  if (used < 60)
    ui.allocate_space({width, 60 - used});
  else
    ui.allocate_space({width, 0});
}

void pivot_field_menu(const PivotPaneView& pane, tk::Ui& ui, const std::string& pivot, PivotArea area,
                      const std::string& caption) {
  const Language language = pane.language;
  const std::string_view from = pivot_area_key(area);
  // The combined values entry is recognised by its caption alone. It stands for no single field,
  // so its menu offers only a move between rows and columns.
  const bool sigma = caption == kSigmaValues;
  // Draws one button and, when clicked, closes the menu before running the command. The parameters
  // are taken by value so that they can be moved into the call.
  auto entry = [&](std::string_view label, std::string_view command, Json params) {
    if (!ui.button(tr(language, label)).clicked) return;
    ui.close_menu();
    pane.commands.run(command, std::move(params));
  };
  for (const MenuEntry& e : kMoveEntries) {
    if (e.key == from) continue;
    // An entry now in Columns is thus left with Move to Row Labels as its only choice.
    if (sigma && e.key != "rows" && e.key != "columns") continue;
    Json params = named(pivot, caption);
    params["from"] = from;
    params["to"] = e.key;
    entry(e.label, "pivot.moveField", std::move(params));
  }
  if (sigma) return;
  ui.separator();
  // Each button sends the table, the field and one more member, whose name is given by `member`
  // and whose value is the entry's key, such as "func" with "sum".
  auto group = [&](std::span<const MenuEntry> entries, std::string_view command, std::string_view member) {
    for (const MenuEntry& e : entries) {
      Json params = named(pivot, caption);
      params[std::string(member)] = e.key;
      entry(e.label, command, std::move(params));
    }
  };
  // Both value groups use the same command and differ in the member they send, so one click
  // carries either the function or the display mode, not both.
  if (area == PivotArea::Values) {
    group(kSummarizeEntries, "pivot.valueSettings", "func");
    group(kShowAsEntries, "pivot.valueSettings", "showAs");
  } else {
    group(kSortEntries, "pivot.sort", "order");
    group(kGroupEntries, "pivot.group", "by");
  }
  ui.separator();
  Json params = named(pivot, caption);
  // Names the area the item was picked from, so the request concerns that placement of the field.
  params["area"] = from;
  entry("Remove Field", "pivot.removeField", std::move(params));
}

void pivot_pane_actions(const PivotPaneView& pane, tk::Ui& ui, const std::string& pivot) {
  const Language language = pane.language;
  // The layout box's face always reads the same; its list sets the layout.
  const std::string face_text = std::string(tr(language, "Report Layout")) + " \xE2\x8F\xB7";
  // Measured before the row is drawn, to be compared with the room its first two buttons leave.
  const float face_width = ui.painter().layout(face_text, ui_family(13), {}).get()->size().x + 16;
  auto layout_box = [&](tk::Ui& row) {
    tk::Response face = row.button(face_text);
    dropdown_below(row, face, false, [&](tk::Ui& list) { pivot_layout_items(pane, list, pivot); });
  };
  // Set inside the row when the layout box fitted there, so the box is drawn once, either in the
  // row or below it.
  bool box_drawn = false;
  ui.horizontal([&](tk::Ui& row) {
    if (row.button(tr(language, "Refresh")).clicked)
      pane.commands.run("pivot.refresh", Json{{"pivot", pivot}});
    if (row.button(tr(language, "Calculated Field…")).clicked)
      pane.commands.run("pivot.calculatedField", Json{{"pivot", pivot}});
    // A narrow pane or long texts put the box on a line of its own.
    if (row.available_size().x >= face_width) {
      layout_box(row);
      box_drawn = true;
    }
  });
  if (!box_drawn) ui.horizontal(layout_box);
}

void pivot_layout_items(const PivotPaneView& pane, tk::Ui& ui, const std::string& pivot) {
  for (const MenuEntry& e : kLayoutEntries) {
    if (!ui.button(tr(pane.language, e.label)).clicked) continue;
    ui.close_menu();
    // The command gets the layout's key; the list itself does not show which layout is in force.
    pane.commands.run("pivot.layout", Json{{"pivot", pivot}, {"layout", e.key}});
  }
}

}  // namespace ui
