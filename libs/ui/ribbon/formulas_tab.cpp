/*
 * Draws the Formulas tab anew each frame and handles its clicks on the spot. Buttons mostly run a
 * command or open a dialog through `view.commands`; a few change the view's own state instead. A
 * category button opens a menu fed by `function_category_entries`, which keeps the last built list
 * in a static cache, and a chosen row sends the function's English name to
 * `formulas.insertFunction`. The defined-name menu runs no command: it starts a cell edit with the
 * name already in the text.
 */
#include "ui/ribbon/formulas_tab.h"

#include <nlohmann/json.hpp>

#include <unordered_map>

#include "core/function_names.h"
#include "core/number_locale.h"
#include "engine/cmd/formulas/formula_commands.h"
#include "engine/document.h"
#include "numfmt/formula_display.h"
#include "toolkit/scroll_area.h"
#include "ui/grid/editor.h"
#include "ui/grid/grid_state.h"
#include "ui/keymap/shown_shortcuts.h"
#include "ui/ribbon/name_box_menu.h"
#include "ui/ribbon/ribbon_controls.h"
#include "ui/ribbon/ribbon_frame.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// Array order is button order. The third field must equal the "category" text of the engine's
// function list exactly, since `build_function_entries` compares the two as strings; the last row
// therefore lists the functions filed under "Statistical".
constexpr FunctionCategory kCategories[] = {
    {"Financial", "formulas.financial", "Financial"},
    {"Logical", "formulas.logical", "Logical"},
    {"Text", "formulas.text", "Text"},
    {"Date &\nTime", "formulas.dateTime", "DateTime"},
    {"Lookup &\nReference", "formulas.lookup", "Lookup"},
    {"Math &\nTrig", "formulas.mathTrig", "MathTrig"},
    {"More\nFunctions", "formulas.moreFunctions", "Statistical"},
};

// Ids are matched one by one and anything unmatched gets the More Functions icon, so a new row in
// `kCategories` needs a branch here to have an icon of its own.
Icon category_icon(std::string_view id) {
  if (id == "formulas.financial") return Icon::Financial;
  if (id == "formulas.logical") return Icon::Logical;
  if (id == "formulas.text") return Icon::TextFunctions;
  if (id == "formulas.dateTime") return Icon::Date;
  if (id == "formulas.lookup") return Icon::Lookup;
  if (id == "formulas.mathTrig") return Icon::MathTrig;
  return Icon::MoreFunctions;
}

// All three rows run the same command and differ only in their JSON parameters. The key-tip check
// and the drop-down both read this array, which keeps keys and visible rows in step.
constexpr MenuItem kCalculationOptions[] = {
    {"Automatic", "formulas.calculationOptions", R"({"mode":"automatic"})"},
    {"Automatic Except for Data Tables", "formulas.calculationOptions",
     R"({"mode":"automaticExceptTables"})"},
    {"Manual", "formulas.calculationOptions", R"({"mode":"manual"})"},
};

// The inputs a cached list is checked against. `workbook` serves as an identity only: it is
// compared by address, never read through, and is null without a document.
struct FunctionListKey {
  std::string category;
  bool spanish = false;
  char32_t separator = U'.';
  const void* workbook = nullptr;
  // The defaulted comparison covers every field, so an input added to the key takes part in the
  // cache check without further code.
  friend bool operator==(const FunctionListKey&, const FunctionListKey&) = default;
};

// Holds one list, for one key: opening another category replaces it. `filled` tells a cache that
// was never built from one whose list came out empty.
struct FunctionListCache {
  FunctionListKey key;
  std::vector<FunctionEntry> entries;
  bool filled = false;
};

// The engine's list is fetched on the first call and kept until the program ends, so references
// into its JSON stay valid while entries are built.
const std::vector<Json>& worksheet_functions() {
  static const std::vector<Json> functions = engine::list_worksheet_functions();
  return functions;
}

// Works in two passes over the same list: the first indexes the help of all functions by English
// name, the second keeps those of the wanted category. Entries come out in the order of the
// engine's list; nothing is sorted here.
std::vector<FunctionEntry> build_function_entries(const engine::Engine& engine, const FunctionListKey& key) {
  const std::vector<Json>& functions = worksheet_functions();
  std::unordered_map<std::string, numfmt::FunctionHelp> help;
  for (const Json& f : functions) {
    auto name = f.find("name");
    if (name == f.end() || !name->is_string()) continue;
    // A function without a signature or description still gets a help record, with empty text in
    // its place.
    help[name->get<std::string>()] = {f.value("signature", std::string()),
                                      f.value("description", std::string())};
  }
  numfmt::FunctionHelpLookup lookup = [&](std::string_view n) -> std::optional<numfmt::FunctionHelp> {
    auto it = help.find(std::string(n));
    if (it == help.end()) return std::nullopt;
    return it->second;
  };
  const engine::Document* doc = engine::active_document_or_null(engine);
  std::vector<FunctionEntry> entries;
  for (const Json& f : functions) {
    auto name = f.find("name");
    auto category = f.find("category");
    // A function needs both a name and a category as strings to be listed; others are passed over
    // without an error.
    if (name == f.end() || !name->is_string() || category == f.end() || !category->is_string()) continue;
    if (category->get_ref<const std::string&>() != key.category) continue;
    const std::string& plain = name->get_ref<const std::string&>();
    std::string label = plain;
    // Without a document the label stays the English name. With one it is localized, unless the
    // workbook already has a defined name or table called that: if SUM would be shown as SUMA and
    // the workbook defines SUMA, the row shows SUM.
    if (doc) {
      label = std::string(core::localize_function_name(key.spanish, plain));
      const model::Workbook& book = *doc->workbook;
      if (model::find_defined_name(book, label, book.active_sheet) || model::find_table_by_name(book, label))
        label = plain;
    }
    // Help is looked up by the English name, the key used in the index above, and not by the
    // label. No description becomes an empty tooltip, which the menu then leaves out.
    std::string tooltip =
        numfmt::function_description_text(plain, key.separator, key.spanish, lookup).value_or("");
    // `plain` refers into the shared function list, so it is copied while the two local strings
    // are moved.
    entries.push_back({std::move(label), plain, std::move(tooltip)});
  }
  return entries;
}

// One small button of a stacked column. `target` names both the ribbon control and its key tip; an
// empty target or "-" draws the button without a key-tip badge. `action` runs within the same
// frame as the click.
void stack_button(const RibbonView& view, tk::Ui& ui, Icon icon, std::string_view label, std::string_view tip,
                  std::string_view target, const std::function<void()>& action, bool chevron = false) {
  ribbon_control(view, ui, target, [&](tk::Ui& c) {
    tk::Response r = gallery_button(c, icon, label, tip, chevron);
    if (!target.empty() && target != "-") keytip_badge(view.keytips, c, r, target);
    if (r.clicked) action();
  });
}

// The command route keeps the arrows a trace returns; a failure shows nothing.
void trace(const RibbonView& view, std::string_view command) {
  (void)view.commands.execute(command, Json::object());
}

}  // namespace

std::span<const FunctionCategory> function_categories() { return kCategories; }

// The returned reference points into the static cache. It holds until a call with a different key
// rebuilds the list, so a caller should use it within the frame and copy what it needs longer.
const std::vector<FunctionEntry>& function_category_entries(const RibbonView& view,
                                                            std::string_view category) {
  // Interface thread only, like every frame routine.
  static FunctionListCache cache;
  const engine::Document* doc = engine::active_document_or_null(view.engine);
  // The separator is reduced to comma or point: any decimal separator other than a comma counts as
  // a point.
  FunctionListKey key{std::string(category), view.settings.language == desktop::Language::es,
                      core::current_locale().decimal_separator == U',' ? U',' : U'.',
                      doc ? static_cast<const void*>(doc->workbook.get()) : nullptr};
  if (!cache.filled || !(cache.key == key)) {
    // The list is built while `key` is still whole, and the key is moved in only afterwards. If
    // building throws, the cache keeps its earlier list together with the key that belongs to it.
    cache.entries = build_function_entries(view.engine, key);
    cache.key = std::move(key);
    cache.filled = true;
  }
  return cache.entries;
}

// Lays out the rows in view and remembers a click, then acts once the layout is finished. `chosen`
// is a copy of the name, so it does not depend on the cached list while the menu closes and the
// command runs.
void function_category_menu(const RibbonView& view, tk::Ui& ui, std::string_view category) {
  const std::vector<FunctionEntry>& entries = function_category_entries(view, category);
  const Palette pal = ui_palette(ui.ctx());
  std::optional<std::string> chosen;
  fixed_width_column(ui, 420, [&](tk::Ui& column) {
    tk::ScrollArea::vertical()
        .id_salt("functions")
        .max_height(360)
        .show_rows(column, 22, entries.size(), [&](tk::Ui& rows, size_t first, size_t last) {
          for (size_t i = first; i < last; ++i) {
            const FunctionEntry& e = entries[i];
            // The height 22 repeats the row height given to `show_rows`; the two have to agree for
            // the scroll range to fit the rows drawn.
            tk::Response r = rows.allocate_response({404, 22}, tk::Sense::click_only());
            if (r.hovered) rows.painter().rect_filled(r.rect, painter::CornerRadii::same(3), pal.hover_bg);
            rows.painter().text({r.rect.min.x + 8, r.rect.center().y}, tk::Align2::left_center(), e.label,
                                ui_font(12.5f), pal.text);
            if (!e.tooltip.empty()) r.on_hover_text(e.tooltip);
            // The English name is taken, not the label, so the command receives the same name in
            // every language.
            if (r.clicked) chosen = e.name;
          }
        });
  });
  if (chosen) {
    ui.close_menu();
    view.commands.run("formulas.insertFunction", Json{{"name", *chosen}});
  }
}

// The name goes at the end of the text being edited, wherever the caret is. With "=A1+" in the
// edit, Rate gives "=A1+Rate"; with no edit open it gives "=Rate".
std::string use_in_formula_text(const RibbonView& view, std::string_view name) {
  std::string text = view.grid.edit ? view.grid.edit->text : std::string("=");
  text += name;
  return text;
}

void use_in_formula_menu(const RibbonView& view, tk::Ui& ui) {
  const engine::Document* doc = engine::active_document_or_null(view.engine);
  if (!doc) return;
  const std::vector<model::DefinedName>& names = *doc->workbook->names;
  const Palette pal = ui_palette(ui.ctx());
  // An index is enough here, since the name list is read again only after the layout and before
  // the edit begins.
  std::optional<size_t> chosen;
  // Workbooks with tens of thousands of names exist: only rows in view are laid out.
  fixed_width_column(ui, 276, [&](tk::Ui& column) {
    tk::ScrollArea::vertical().id_salt("names").max_height(360).show_rows(
        column, 22, names.size(), [&](tk::Ui& rows, size_t first, size_t last) {
          for (size_t i = first; i < last; ++i) {
            tk::Response r = rows.allocate_response({260, 22}, tk::Sense::click_only());
            if (r.hovered) rows.painter().rect_filled(r.rect, painter::CornerRadii::same(3), pal.hover_bg);
            rows.painter().text({r.rect.min.x + 8, r.rect.center().y}, tk::Align2::left_center(),
                                names[i].name, ui_font(12.5f), pal.text);
            if (r.clicked) chosen = i;
          }
        });
  });
  if (!chosen) return;
  ui.close_menu();
  // A name local to another sheet is unknown on this one without its sheet.
  const model::DefinedName& name = names[*chosen];
  // A name with no scope, or local to the active sheet, is inserted bare. One scoped to sheet 2
  // while sheet 0 is active goes through `jump_reference` instead.
  const bool elsewhere = name.scope && *name.scope != doc->workbook->active_sheet;
  // The text has to be put together before `begin_cell_edit`, because it continues the edit that
  // is open at this moment.
  std::string text = use_in_formula_text(view, elsewhere ? jump_reference(*doc->workbook, name) : name.name);
  grid::GridHost host = view.commands.grid_host();
  grid::begin_cell_edit(view.grid, host, std::move(text), false);
}

// The order of calls is the order on the ribbon, with separators between the groups. Each control
// is drawn, given its key tip and checked for a click in one go, so no click is carried over to a
// later frame.
void formulas_tab(const RibbonView& view, tk::Ui& ui) {
  ribbon_control(view, ui, "dialog:insertFunction", [&](tk::Ui& c) {
    tk::Response r = large_button(c, Icon::InsertFunction, 0, "Insert\nFunction",
                                  tip_with_shortcut("Insert Function"), false);
    keytip_badge(view.keytips, c, r, "dialog:insertFunction");
    if (r.clicked) view.commands.open_dialog("insertFunction", Json::object());
  });
  ribbon_control(view, ui, "formulas.autoSum", [&](tk::Ui& c) {
    tk::Response r = large_button(c, Icon::AutoSum, 0, "AutoSum", "AutoSum", true);
    keytip_badge(view.keytips, c, r, "formulas.autoSum");
    if (r.clicked) view.commands.run("formulas.autoSum", Json::object());
  });
  for (const FunctionCategory& cat : kCategories) {
    tk::Response r = large_button(ui, category_icon(cat.id), 0, cat.label, cat.label, true);
    keytip_badge(view.keytips, ui, r, cat.id);
    // A request held in the view can open the menu as well as the button can; it is matched by the
    // same id as the key tip.
    dropdown_below(ui, r, take_dropdown_request(view.dropdown_request, cat.id),
                   [&](tk::Ui& body) { function_category_menu(view, body, cat.category); });
  }
  ribbon_group_separator(ui);

  tk::Response names = large_button(ui, Icon::NameManager, 0, "Name\nManager", "Name Manager", false);
  keytip_badge(view.keytips, ui, names, "dialog:nameManager");
  if (names.clicked) view.commands.open_dialog("nameManager", Json::object());
  ui.vertical([&](tk::Ui& stack) {
    stack_button(view, stack, Icon::DefineName, "Define Name", "Define Name", "dialog:defineName",
                 [&] { view.commands.open_dialog("defineName", Json::object()); });
    tk::Response use = gallery_button(stack, Icon::UseInFormula, "Use in Formula", "Use in Formula", true);
    // Two ids are in use for this button: its key tip is found under `formulas.pasteName`, while a
    // request to open the menu carries `formulas.useInFormula`.
    static constexpr std::string_view kPasteName[] = {"formulas.pasteName"};
    keytip_badge_best(view.keytips, stack, use, kPasteName);
    dropdown_below(stack, use, take_dropdown_request(view.dropdown_request, "formulas.useInFormula"),
                   [&](tk::Ui& body) { use_in_formula_menu(view, body); });
    stack_button(view, stack, Icon::CreateNames, "Create from Selection", "Create from Selection",
                 "formulas.createFromSelection",
                 [&] { view.commands.run("formulas.createFromSelection", Json::object()); });
  });
  ribbon_group_separator(ui);

  ui.vertical([&](tk::Ui& stack) {
    ribbon_control(view, stack, "formulas.tracePrecedents", [&](tk::Ui& c) {
      if (gallery_button(c, Icon::TracePrecedents, "Trace Precedents", "Trace Precedents", false).clicked)
        trace(view, "formulas.tracePrecedents");
    });
    ribbon_control(view, stack, "formulas.traceDependents", [&](tk::Ui& c) {
      if (gallery_button(c, Icon::TraceDependents, "Trace Dependents", "Trace Dependents", false).clicked)
        trace(view, "formulas.traceDependents");
    });
    // Clears the arrows kept in the view directly; no command runs, unlike the two trace buttons
    // above.
    if (gallery_button(stack, Icon::RemoveArrows, "Remove Arrows", "Remove Arrows", false).clicked)
      view.trace_arrows.reset();
  });
  ui.vertical([&](tk::Ui& stack) {
    stack_button(view, stack, Icon::ShowFormulas, "Show Formulas", tip_with_shortcut("Show Formulas"),
                 "formulas.showFormulas",
                 [&] { view.commands.run("formulas.showFormulas", Json::object()); });
    stack_button(view, stack, Icon::ErrorChecking, "Error Checking", "Error Checking", "dialog:errorChecking",
                 [&] { view.commands.open_dialog("errorChecking", Json::object()); });
    stack_button(view, stack, Icon::EvaluateFormula, "Evaluate Formula", "Evaluate Formula",
                 "dialog:evaluateFormula",
                 [&] { view.commands.open_dialog("evaluateFormula", Json::object()); });
  });
  // Sets the pane rather than toggling it, so a second click leaves the watch pane open.
  if (large_button(ui, Icon::WatchWindow, 0, "Watch\nWindow", "Watch Window", false).clicked)
    view.task_pane = "watch";
  ribbon_group_separator(ui);

  ribbon_control(view, ui, "formulas.calculationOptions", [&](tk::Ui& c) {
    tk::Response r =
        large_button(c, Icon::CalculationOptions, 0, "Calculation\nOptions", "Calculation Options", true);
    static constexpr std::string_view kCalc[] = {"formulas.calculationOptions"};
    keytip_badge_prefixes(view.keytips, c, r, kCalc);
    // Worked out before the condition below so that it runs each frame; written inside the `||` it
    // would be skipped whenever a drop-down request is pending.
    const bool keyed = keytips_open_menu(view.keytips, c, r, kCalculationOptions);
    dropdown_below(c, r, take_dropdown_request(view.dropdown_request, "formulas.calculationOptions") || keyed,
                   [&](tk::Ui& body) { command_menu_items(view, body, kCalculationOptions); });
  });
  ui.vertical([&](tk::Ui& stack) {
    stack_button(view, stack, Icon::CalculateNow, "Calculate Now", tip_with_shortcut("Calculate Now"),
                 "formulas.calculateNow",
                 [&] { view.commands.run("formulas.calculateNow", Json::object()); });
    stack_button(view, stack, Icon::CalculateSheet, "Calculate Sheet", tip_with_shortcut("Calculate Sheet"),
                 "formulas.calculateSheet",
                 [&] { view.commands.run("formulas.calculateSheet", Json::object()); });
  });
}

}  // namespace ui
