/*
 * Manages windows as entries in engine.documents, named by their index there: engine.active is the
 * current one and engine.hidden_windows lists the hidden ones in the order they were hidden.
 * Opening, hiding and unhiding change these three together, and listing only reads them. View
 * modes take another path: set_sheet_view_mode changes a copy of the workbook and publishes it as
 * a view change. Split hands its work to the freeze commands, and the ruler is a single
 * engine-wide flag.
 */
#include "engine/cmd/view/window_commands.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/params.h"

namespace engine {
namespace {

// Normal leaves the switch and shares the final return, so a value outside the enumerators also
// reads as "normal".
std::string_view view_mode_name(model::SheetView mode) {
  switch (mode) {
    case model::SheetView::PageLayout:
      return "pageLayout";
    case model::SheetView::PageBreakPreview:
      return "pageBreakPreview";
    case model::SheetView::Normal:
      break;
  }
  return "normal";
}

bool is_hidden(const Engine& engine, size_t index) {
  return std::find(engine.hidden_windows.begin(), engine.hidden_windows.end(), index) !=
         engine.hidden_windows.end();
}

// This and the two wrappers below fix the mode, giving set_sheet_view_mode the signature a command
// handler needs.
CommandResult view_normal(Engine& engine, const nlohmann::json& params) {
  return set_sheet_view_mode(engine, params, model::SheetView::Normal);
}
CommandResult view_page_layout(Engine& engine, const nlohmann::json& params) {
  return set_sheet_view_mode(engine, params, model::SheetView::PageLayout);
}
CommandResult view_page_break_preview(Engine& engine, const nlohmann::json& params) {
  return set_sheet_view_mode(engine, params, model::SheetView::PageBreakPreview);
}

}  // namespace

CommandResult cmd_view_new_window(Engine& engine, const nlohmann::json&) {
  Outcome<Document*> active = active_document(engine);
  if (!active) return std::move(active).error();
  Document& source = *active.value();
  // A window of its own on a copy of the workbook, titled apart from the
  // first ("Book1:2"); both remember the file as it was read, so whichever
  // saves second is asked before it replaces what the other saved.
  uint32_t last = 1;
  // Finds the highest number among windows on the same file. Documents without a path all match on
  // path, so they must share a title too. With windows 1 and 3 open the new one gets 4, as gaps
  // are not filled.
  for (const Document& other : engine.documents)
    if (other.path == source.path && (source.path || other.title == source.title))
      last = std::max(last, other.window_number);
  // Zero means not yet numbered. The first extra window turns the source into number 1 and itself
  // becomes 2.
  if (source.window_number == 0) source.window_number = 1;
  Document window = document_new(*source.workbook, source.path, source.title);
  window.selection = source.selection;
  window.disk_identity = source.disk_identity;
  window.save_format = source.save_format;
  window.window_number = last + 1;
  const bool dirty = source.dirty();
  // A source with unsaved changes passes on its saved state, so the copy is measured against that
  // state and not against the changed workbook it starts from.
  if (dirty) window.saved = source.saved;
  return nlohmann::json{{"index", add_document(engine, std::move(window))}};
}

CommandResult cmd_view_hide_window(Engine& engine, const nlohmann::json&) {
  if (!engine.has_active_document()) return no_workbook_error();
  // Appending keeps the list in hiding order, which lets unhide without an index bring back the
  // latest one.
  engine.hidden_windows.push_back(engine.active);
  if (engine.documents.size() >= 2) {
    // The first visible document takes over. If all are hidden, index 0 becomes active, so
    // engine.active still names an existing document; a lone document stays active while hidden.
    size_t next = 0;
    for (size_t i = 0; i < engine.documents.size(); ++i) {
      if (!is_hidden(engine, i)) {
        next = i;
        break;
      }
    }
    engine.active = next;
  }
  return nlohmann::json();
}

CommandResult cmd_view_unhide_window(Engine& engine, const nlohmann::json& params) {
  if (!engine.has_active_document()) return no_workbook_error();
  std::optional<size_t> index;
  if (params.is_object()) {
    auto it = params.find("index");
    constexpr uint64_t kMax = std::numeric_limits<uint32_t>::max();
    // The JSON library stores integers as signed or unsigned, and its integer test is true for
    // both, so the second check excludes the unsigned case handled here. Negative numbers,
    // fractions and other types leave the index unset, as if none were given. The cap keeps a huge
    // value from being cut down to a valid index in the conversion to size_t.
    if (it != params.end() && it->is_number_unsigned()) index = size_t(std::min(it->get<uint64_t>(), kMax));
    if (it != params.end() && it->is_number_integer() && !it->is_number_unsigned() && it->get<int64_t>() >= 0)
      index = size_t(std::min(uint64_t(it->get<int64_t>()), kMax));
  }
  if (!index) {
    // Nothing is hidden and no window was named, so this succeeds without any change.
    if (engine.hidden_windows.empty()) return nlohmann::json();
    index = engine.hidden_windows.back();
  }
  // Removes every entry for the index, so a window hidden twice is visible after one call.
  std::erase(engine.hidden_windows, *index);
  // An index past the last document leaves the active window alone. Naming a window that is not
  // hidden simply makes it active.
  if (*index < engine.documents.size()) engine.active = *index;
  return nlohmann::json();
}

CommandResult cmd_view_switch_windows(Engine& engine, const nlohmann::json&) {
  nlohmann::json windows = nlohmann::json::array();
  // Hidden windows are listed too, marked as such. With no documents open the answer is an empty
  // array.
  for (size_t i = 0; i < engine.documents.size(); ++i) {
    windows.push_back({{"active", i == engine.active},
                       {"hidden", is_hidden(engine, i)},
                       {"index", i},
                       {"title", document_window_title(engine.documents[i])}});
  }
  return windows;
}

CommandResult cmd_view_split(Engine& engine, const nlohmann::json&) {
  Outcome<Document*> active = active_document(engine);
  if (!active) return std::move(active).error();
  const model::Workbook& wb = *active.value()->workbook;
  const model::Sheet* sheet = model::sheet_at(wb, wb.active_sheet);
  const bool frozen = sheet && sheet->freeze.has_value();
  // The empty object matters: with no cell given, view.freezePanes uses the active cell. On A1
  // that freezes nothing, so the next split tries to freeze again.
  return engine_execute(engine, frozen ? "view.unfreezePanes" : "view.freezePanes", nlohmann::json::object());
}

CommandResult cmd_view_ruler(Engine& engine, const nlohmann::json& params) {
  if (params.is_object()) {
    auto it = params.find("on");
    if (it != params.end() && it->is_boolean()) {
      engine.rulers_hidden = !it->get<bool>();
      return nlohmann::json{{"on", it->get<bool>()}};
    }
  }
  // The flag stores the opposite of `on`, so after a toggle its old value is the new answer:
  // hidden before means on now.
  const bool was_hidden = engine.rulers_hidden;
  engine.rulers_hidden = !was_hidden;
  return nlohmann::json{{"on", was_hidden}};
}

CommandResult set_sheet_view_mode(Engine& engine, const nlohmann::json& params, model::SheetView mode) {
  // The sheet need not be the active one; it is resolved first, so a bad `sheet` fails before the
  // workbook is copied.
  Outcome<size_t> index = resolve_sheet_param(engine, params);
  if (!index) return std::move(index).error();
  Outcome<Document*> active = active_document(engine);
  if (!active) return std::move(active).error();
  Document& doc = *active.value();
  model::Workbook changed = *doc.workbook;
  model::Sheet* sheet = model::sheet_mut(changed, index.value());
  if (!sheet) return failed_error("no such sheet");
  sheet->view = mode;
  publish_view_workbook(doc, std::move(changed));
  return nlohmann::json{{"view", view_mode_name(mode)}};
}

namespace commands {

// Used by all three view mode commands.
constexpr ParamDef kViewNormalParams[] = {
    {.name = "sheet", .type = ParamType::Sheet},
    {.name = "range", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
};
const CommandDef kViewNormal = {
    .id = "view.normal",
    .label = "Normal",
    .ribbon = {"View", "Workbook Views"},
    .doc = R"~({sheet?} → {view} (per sheet, saved with the file))~",
    .params = kViewNormalParams,
    .journal = true,
    .handler = view_normal,
};

const CommandDef kViewPageLayout = {
    .id = "view.pageLayout",
    .label = "Page Layout",
    .ribbon = {"View", "Workbook Views"},
    .doc =
        R"~({sheet?} → {view}: pages on paper with rulers; headers and footers are edited in place (per sheet, saved with the file))~",
    .params = kViewNormalParams,
    .journal = true,
    .handler = view_page_layout,
};

const CommandDef kViewPageBreakPreview = {
    .id = "view.pageBreakPreview",
    .label = "Page Break Preview",
    .ribbon = {"View", "Workbook Views"},
    .doc = R"~({sheet?} → {view} (per sheet, saved with the file))~",
    .params = kViewNormalParams,
    .journal = true,
    .handler = view_page_break_preview,
};

const CommandDef kViewSplit = {
    .id = "view.split",
    .label = "Split",
    .ribbon = {"View", "Window"},
    .doc = R"~({} (toggles a split at the active cell; shown as frozen panes in this version))~",
    .journal = true,
    .handler = cmd_view_split,
};

const CommandDef kViewNewWindow = {
    .id = "view.newWindow",
    .label = "New Window",
    .ribbon = {"View", "Window"},
    .doc = R"~({} opens a second window on the same workbook (a linked copy))~",
    .journal = true,
    .reach = ViewReach::OpensDocument,
    .handler = cmd_view_new_window,
};

const CommandDef kViewHideWindow = {
    .id = "view.hideWindow",
    .label = "Hide",
    .ribbon = {"View", "Window"},
    .doc = R"~({})~",
    .journal = true,
    .reach = ViewReach::SwitchesView,
    .handler = cmd_view_hide_window,
};

constexpr ParamDef kViewUnhideWindowParams[] = {
    {.name = "index", .type = ParamType::Count},
};
const CommandDef kViewUnhideWindow = {
    .id = "view.unhideWindow",
    .label = "Unhide…",
    .ribbon = {"View", "Window"},
    .doc = R"~({index?})~",
    .params = kViewUnhideWindowParams,
    .journal = true,
    .reach = ViewReach::SwitchesView,
    .handler = cmd_view_unhide_window,
};

// Listing works with no workbook open, so the precondition is Always.
const CommandDef kViewSwitchWindows = {
    .id = "view.switchWindows",
    .label = "Switch Windows",
    .ribbon = {"View", "Window"},
    .doc = R"~({} → open windows)~",
    .precondition = PreconditionKind::Always,
    .handler = cmd_view_switch_windows,
};

constexpr ParamDef kViewRulerParams[] = {
    {.name = "on", .type = ParamType::Flag},
};
const CommandDef kViewRuler = {
    .id = "view.ruler",
    .label = "Ruler",
    .ribbon = {"View", "Show"},
    .doc = R"~({on?} → {on}: rulers in Page Layout view (an application option))~",
    .params = kViewRulerParams,
    .journal = true,
    .handler = cmd_view_ruler,
};

}  // namespace commands

}  // namespace engine
