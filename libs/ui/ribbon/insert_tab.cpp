/*
 * Lays out the Insert tab from left to right and turns clicks into commands, dialogs or requests
 * left in the view. The constant tables hold what the menus and chart galleries offer, and a few
 * button helpers draw a large button, its key-tip badge and, where there is one, the drop-down
 * under it. A drop-down opens on a click or when the view's pending drop-down request carries the
 * button's id, so the badge and the drop-down of a button share one target string. Recommended
 * Charts and Header & Footer have functions of their own because they do more than run one
 * command.
 */
#include "ui/ribbon/insert_tab.h"

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/engine.h"
#include "ui/command_port.h"
#include "ui/keymap/shown_shortcuts.h"
#include "ui/ribbon/icon_picker.h"
#include "ui/ribbon/ribbon_controls.h"
#include "ui/ribbon/ribbon_frame.h"
#include "ui/shown_error.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// Label, type and subtype of what a gallery offers. Several entries may share a type and differ in
// subtype alone: Stacked Column is "column" with "stacked", Stacked Bar is "bar" with "stacked".
constexpr ChartGalleryEntry kColumnCharts[] = {{"Clustered Column", "column", ""},
                                               {"Stacked Column", "column", "stacked"},
                                               {"100% Stacked Column", "column", "stacked100"},
                                               {"Clustered Bar", "bar", ""},
                                               {"Stacked Bar", "bar", "stacked"}};
constexpr ChartGalleryEntry kLineCharts[] = {{"Line", "line", ""},
                                             {"Line with Markers", "line", "markers"},
                                             {"Stacked Line", "line", "stacked"},
                                             {"Area", "area", ""},
                                             {"Stacked Area", "area", "stacked"}};
constexpr ChartGalleryEntry kPieCharts[] = {{"Pie", "pie", ""}, {"Doughnut", "doughnut", ""}};
constexpr ChartGalleryEntry kScatterCharts[] = {
    {"Scatter", "scatter", ""}, {"Scatter with Lines", "scatter", "lines"}, {"Bubble", "bubble", ""}};
constexpr ChartGalleryEntry kStatisticCharts[] = {{"Histogram", "histogram", ""},
                                                  {"Box & Whisker", "boxWhisker", ""}};
constexpr ChartGalleryEntry kHierarchyCharts[] = {
    {"Treemap", "treemap", ""}, {"Sunburst", "sunburst", ""}, {"Waterfall", "waterfall", ""},
    {"Funnel", "funnel", ""},   {"Radar", "radar", ""},       {"Stock", "stock", ""},
    {"Combo", "combo", ""}};

// The order is fixed by two other places: chart_gallery_icon pairs icons with these positions, and
// insert_tab puts positions 0 to 2 in its upper row and 3 to 5 in the lower. A new gallery needs a
// change in both.
constexpr ChartGallery kChartGalleries[] = {
    {"Column or Bar", "insert.chart.column", kColumnCharts},
    {"Line or Area", "insert.chart.line", kLineCharts},
    {"Pie or Doughnut", "insert.chart.pie", kPieCharts},
    {"Scatter or Bubble", "insert.chart.scatter", kScatterCharts},
    {"Statistic", "insert.chart.statistic", kStatisticCharts},
    {"Hierarchy & more", "insert.chart.hierarchy", kHierarchyCharts},
};

// Takes a position in kChartGalleries, from 0 to 5. The index is not checked here, so the icon
// array must stay as long as the gallery table and in the same order.
Icon chart_gallery_icon(size_t index) {
  constexpr Icon kIcons[] = {Icon::ChartColumn,  Icon::ChartLine,      Icon::ChartPie,
                             Icon::ChartScatter, Icon::ChartHistogram, Icon::ChartTreemap};
  return kIcons[index];
}

// Each entry serves both as the text of its button and as the "char" argument of insert.symbol.
// Writing the bytes as escapes keeps them independent of the encoding the source is saved in.
constexpr std::string_view kSymbols[] = {
    "\xE2\x82\xAC", "\xC2\xA3",     "\xC2\xA5",     "\xC2\xA9",     "\xC2\xAE",     "\xE2\x84\xA2",
    "\xC2\xB1",     "\xE2\x89\xA0", "\xE2\x89\xA4", "\xE2\x89\xA5", "\xC3\xB7",     "\xC3\x97",
    "\xE2\x88\x9E", "\xC2\xB5",     "\xCE\xB1",     "\xCE\xB2",     "\xCF\x80",     "\xCE\xA3",
    "\xCE\xA9",     "\xC2\xB0",     "\xE2\x80\xA2", "\xE2\x80\xA6", "\xE2\x86\x92", "\xE2\x86\x90",
    "\xE2\x86\x91", "\xE2\x86\x93", "\xE2\x9C\x93", "\xE2\x98\x85", "\xC2\xBD",     "\xC2\xBC"};

// The third field is the command's arguments as JSON text. The entries share insert.shape and
// differ in "kind", so a slip in that text shows up when the item is used, not when the code is
// compiled.
constexpr MenuItem kShapesMenu[] = {
    {"Rectangle", "insert.shape", R"({"kind":"rectangle"})"},
    {"Rounded Rectangle", "insert.shape", R"({"kind":"roundedRectangle"})"},
    {"Oval", "insert.shape", R"({"kind":"ellipse"})"},
    {"Triangle", "insert.shape", R"({"kind":"triangle"})"},
    {"Line", "insert.shape", R"({"kind":"line"})"},
    {"Arrow", "insert.shape", R"({"kind":"arrow"})"},
    {"Text Box", "insert.shape", R"({"kind":"textBox"})"},
};

constexpr MenuItem kPictureMenu[] = {
    {"Place in Cell", "dialog:insertPicture", R"({"placement":"cell"})"},
    {"Place over Cells", "dialog:insertPicture", R"({"placement":"overCells"})"},
};

// These targets carry the "dialog:" prefix, and the sparkline type travels as an argument. The
// button above the menu uses the same target for its key tip and its drop-down.
constexpr MenuItem kSparklinesMenu[] = {
    {"Line", "dialog:sparkline", R"({"type":"line"})"},
    {"Column", "dialog:sparkline", R"({"type":"column"})"},
    {"Win/Loss", "dialog:sparkline", R"({"type":"winLoss"})"},
};

// A large button running one command, with its key tip.
void command_large_button(const RibbonView& view, tk::Ui& ui, Icon icon, std::string_view label,
                          std::string_view tip, std::string_view target, bool badge,
                          const std::function<void()>& action) {
  // The same target goes to the ribbon control and to the badge. A caller passing false for
  // `badge` gets a working button on which no key-tip badge is drawn here, as Slicer and Checkbox
  // do.
  ribbon_control(view, ui, target, [&](tk::Ui& c) {
    tk::Response r = large_button(c, icon, 0, label, tip, false);
    if (badge) keytip_badge(view.keytips, c, r, target);
    if (r.clicked) action();
  });
}

// A large button with a fixed menu below it. `badge_target` names both the key tip and the
// drop-down request that opens the menu; the items carry their own targets. There is no
// ribbon_control around it, so a caller that wants one adds it, as insert_tab does for Shapes.
void menu_large_button(const RibbonView& view, tk::Ui& ui, Icon icon, std::string_view label,
                       std::string_view tip, std::string_view badge_target, std::span<const MenuItem> items,
                       std::string_view access_name = {}) {
  tk::Response r = large_button(ui, icon, 0, label, tip, true);
  // The accessible name is set separately when given, for a button such as Pictures whose tooltip
  // reads differently from its label.
  if (!access_name.empty()) ui.ctx().describe(r, tk::AccessRole::Button, access_name);
  // The badge function takes a list of targets, so the single one is wrapped in an array.
  const std::string_view targets[] = {badge_target};
  keytip_badge_best(view.keytips, ui, r, targets);
  dropdown_below(ui, r, take_dropdown_request(view.dropdown_request, badge_target),
                 [&](tk::Ui& body) { command_menu_items(view, body, items); });
}

void chart_gallery_button(const RibbonView& view, tk::Ui& ui, size_t index) {
  const ChartGallery& gallery = kChartGalleries[index];
  // The six galleries share the control target insert.chart, the command their entries run. What
  // tells them apart is gallery.id, used for the key tip and for the drop-down request.
  ribbon_control(view, ui, "insert.chart", [&](tk::Ui& c) {
    tk::Response r = gallery_button(c, chart_gallery_icon(index), "", gallery.name, true);
    keytip_badge(view.keytips, c, r, gallery.id);
    dropdown_below(c, r, take_dropdown_request(view.dropdown_request, gallery.id), [&](tk::Ui& body) {
      for (const ChartGalleryEntry& e : gallery.entries) {
        if (body.button(e.label).clicked) {
          body.close_menu();
          // Picking Stacked Bar, for example, runs insert.chart with type "bar" and subtype
          // "stacked".
          view.commands.run("insert.chart", Json{{"type", e.type}, {"subtype", e.subtype}});
        }
      }
    });
  });
}

void icons_menu(const RibbonView& view, tk::Ui& ui) {
  // Reserving 260 by 0 first gives the menu its width before the available rectangle is read for
  // the child below.
  ui.allocate_space({260, 0});
  tk::Ui grid = ui.child(ui.available_rect(), tk::Direction::TopDown, "icon_lib");
  icon_picker(view.commands, grid);
  // The grid was drawn in a child area, so its height is claimed in the menu afterwards; without
  // this the menu would not grow to hold the icons.
  ui.allocate_space({260, grid.min_rect().height()});
}

void symbols_menu(const RibbonView& view, tk::Ui& ui) {
  ui.allocate_space({260, 0});
  constexpr size_t kPerRow = 8;
  // The 30 symbols fall into rows starting at 0, 8, 16 and 24, and the min in the inner loop ends
  // the last row after six.
  for (size_t start = 0; start < std::size(kSymbols); start += kPerRow) {
    ui.horizontal([&](tk::Ui& row) {
      for (size_t i = start; i < std::min(start + kPerRow, std::size(kSymbols)); ++i) {
        if (row.button(kSymbols[i]).clicked) {
          row.close_menu();
          view.commands.run("insert.symbol", Json{{"char", kSymbols[i]}});
        }
      }
    });
  }
}

}  // namespace

// Both functions return views of constant tables with static storage, so the spans stay valid for
// the whole run of the program.
std::span<const ChartGallery> chart_gallery_entries() { return kChartGalleries; }
std::span<const std::string_view> insert_symbol_entries() { return kSymbols; }

std::optional<uint32_t> chart_from_result(const Json& result) {
  if (!result.is_object()) return std::nullopt;
  auto chart = result.find("chart");
  if (chart == result.end()) return std::nullopt;
  // Unsigned numbers are tested first because is_number_integer is also true for them, and a value
  // above the int64_t range would come out wrong if read as signed. The bound is checked before
  // narrowing: 4294967295 passes, 4294967296 gives nothing instead of wrapping to 0.
  if (chart->is_number_unsigned()) {
    uint64_t v = chart->get<uint64_t>();
    if (v < (uint64_t(1) << 32)) return uint32_t(v);
    return std::nullopt;
  }
  // Reached by integers stored as signed. A signed 7 gives 7 and -1 gives nothing. A
  // floating-point 7.0 fails both type tests and gives nothing too.
  if (chart->is_number_integer()) {
    int64_t v = chart->get<int64_t>();
    if (v >= 0 && v < (int64_t(1) << 32)) return uint32_t(v);
  }
  return std::nullopt;
}

void insert_recommended_chart(const RibbonView& view) {
  // The typed run hands back the command's result, which is needed here for the error text and for
  // the new chart's id.
  engine::CommandResult result = view.commands.run_typed("insert.recommendedCharts", Json::object());
  if (!result) {
    view.message_box = {"Varnell", shown_error_text(result.error())};
    return;
  }
  // A successful result without a usable "chart" member passes an empty optional on to
  // select_chart. After a failure this line is not reached, so the selection is not touched from
  // here.
  view.commands.select_chart(chart_from_result(*result));
}

void insert_header_footer(const RibbonView& view) {
  const engine::Document* doc = engine::active_document_or_null(view.engine);
  // The conditions run left to right: the document is tested before its workbook is read, and the
  // sheet index before it is used. With no document or an index out of range no view command runs.
  if (doc && doc->workbook->active_sheet < doc->workbook->sheets.size() &&
      doc->workbook->sheets[doc->workbook->active_sheet]->view != model::SheetView::PageLayout)
    view.commands.run("view.pageLayout", Json::object());
  // Set outside the condition, so the editor is requested even when the view was not switched.
  view.header_editor_requested = true;
}

// The calls run in the order the controls appear, with separators between the groups. The lambdas
// capture `view` by reference and are meant to be used within this call.
void insert_tab(const RibbonView& view, tk::Ui& ui) {
  command_large_button(view, ui, Icon::PivotTable, "PivotTable", "PivotTable", "insert.pivotTable", true,
                       [&] { view.commands.run("insert.pivotTable", Json::object()); });
  command_large_button(view, ui, Icon::Table, "Table", tip_with_shortcut("Table"), "insert.table", true,
                       [&] { view.commands.run("insert.table", Json::object()); });
  ribbon_group_separator(ui);
  menu_large_button(view, ui, Icon::Picture, "Pictures", "Insert a picture", "insert.picture", kPictureMenu,
                    "Pictures");
  ribbon_control(view, ui, "insert.shape", [&](tk::Ui& c) {
    menu_large_button(view, c, Icon::Shapes, "Shapes", "Shapes", "insert.shape", kShapesMenu);
  });
  // Built by hand instead of with menu_large_button because the drop-down holds the icon grid, not
  // a list of menu items. Symbol further down follows the same pattern.
  ribbon_control(view, ui, "insert.icons", [&](tk::Ui& c) {
    tk::Response r = large_button(c, Icon::Icons, 0, "Icons", "Insert an icon", true);
    keytip_badge(view.keytips, c, r, "insert.icons");
    dropdown_below(c, r, take_dropdown_request(view.dropdown_request, "insert.icons"),
                   [&](tk::Ui& body) { icons_menu(view, body); });
  });
  ribbon_group_separator(ui);
  command_large_button(view, ui, Icon::RecommendedCharts, "Recommended\nCharts", "Recommended Charts",
                       "insert.recommendedCharts", true, [&] { insert_recommended_chart(view); });
  // Two rows of three gallery buttons in one column: Column, Line and Pie above; Scatter,
  // Statistic and Hierarchy below.
  ui.vertical([&](tk::Ui& rows) {
    rows.horizontal([&](tk::Ui& row) {
      for (size_t i = 0; i < 3; ++i) chart_gallery_button(view, row, i);
    });
    rows.horizontal([&](tk::Ui& row) {
      for (size_t i = 3; i < 6; ++i) chart_gallery_button(view, row, i);
    });
  });
  ribbon_group_separator(ui);
  command_large_button(view, ui, Icon::Slicer, "Slicer", "Insert a slicer to filter a table", "insert.slicer",
                       false, [&] { view.commands.run("insert.slicer", Json::object()); });
  ribbon_group_separator(ui);
  menu_large_button(view, ui, Icon::SparkLine, "Sparklines", "Sparklines", "dialog:sparkline",
                    kSparklinesMenu);
  ribbon_group_separator(ui);
  command_large_button(view, ui, Icon::Checkbox, "Checkbox", "Insert checkboxes in the selected cells",
                       "insert.checkbox", false,
                       [&] { view.commands.run("insert.checkbox", Json::object()); });
  ribbon_group_separator(ui);
  // The click opens the dialog directly by its bare name; the prefixed "dialog:insertLink" serves
  // as the target for the control and its key tip. A renamed dialog has to be changed in both
  // strings.
  command_large_button(view, ui, Icon::Link, "Link", tip_with_shortcut("Insert Link"), "dialog:insertLink",
                       true, [&] { view.commands.open_dialog("insertLink", Json::object()); });
  command_large_button(view, ui, Icon::NewComment, "Comment", "New Comment", "dialog:comment", true, [&] {
    view.commands.open_dialog("comment", Json{{"threaded", true}});
  });
  ribbon_group_separator(ui);
  command_large_button(view, ui, Icon::TextBox, "Text\nBox", "Text Box", "insert.textBox", true,
                       [&] { view.commands.run("insert.textBox", Json::object()); });
  // Despite the "dialog:" target, a click goes through insert_header_footer, which may change the
  // sheet view and then raises the request for the editor.
  command_large_button(view, ui, Icon::HeaderFooter, "Header &\nFooter", "Header & Footer",
                       "dialog:headerFooter", true, [&] { insert_header_footer(view); });
  ribbon_control(view, ui, "insert.symbol", [&](tk::Ui& c) {
    tk::Response r = large_button(c, Icon::Symbol, 0, "Symbol", "Symbol", true);
    keytip_badge(view.keytips, c, r, "insert.symbol");
    dropdown_below(c, r, take_dropdown_request(view.dropdown_request, "insert.symbol"),
                   [&](tk::Ui& body) { symbols_menu(view, body); });
  });
}

}  // namespace ui
