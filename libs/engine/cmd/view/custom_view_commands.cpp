/*
 * Serves two commands: one saves, shows and deletes named views of the workbook, the other keeps a
 * list of watched cells and reports on them. Saving and deleting change a JSON store and write it
 * back whole as an edit, while showing replays a saved record through other commands. The watch
 * list bypasses the edit path and swaps in a changed copy of the workbook. Both handlers answer
 * with the resulting list, so a caller sees the state after its own change.
 */
#include "engine/cmd/view/custom_view_commands.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/cmd/edit/selection_ops.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/params.h"
#include "engine/stores/custom_views.h"
#include "engine/stores/hidden_store.h"
#include "engine/stores/watch_list.h"
#include "engine/transaction.h"

namespace engine {
namespace {

constexpr std::string_view kViewsId = "view.customViews";

// The JSON library keeps signed and unsigned integers apart: a parsed 5 is unsigned, one built
// from a C++ int is signed, so both are accepted. -1, 5.0 and "5" give nothing.
std::optional<uint64_t> nonnegative_integer(const nlohmann::json& value) {
  if (value.is_number_unsigned()) return value.get<uint64_t>();
  if (value.is_number_integer() && value.get<int64_t>() >= 0) return uint64_t(value.get<int64_t>());
  return std::nullopt;
}

// Reads `[row, col]`, so `[3, 1]` gives row 3 and column 1; elements after the second are ignored.
std::optional<std::pair<uint32_t, uint32_t>> freeze_cell(const nlohmann::json& value) {
  if (!value.is_array() || value.size() < 2) return std::nullopt;
  const std::optional<uint64_t> row = nonnegative_integer(value[0]);
  const std::optional<uint64_t> col = nonnegative_integer(value[1]);
  constexpr uint64_t kLimit = std::numeric_limits<uint32_t>::max();
  // Compared in 64 bits before narrowing, or 4294967296 would turn into 0.
  if (!row || !col || *row > kLimit || *col > kLimit) return std::nullopt;
  return std::pair{uint32_t(*row), uint32_t(*col)};
}

// Returns the store it wrote instead of the edit's empty result. The clash test runs inside the
// edit, before the write, so a clash leaves the stored views as they were.
Outcome<nlohmann::json> write_views(Engine& engine, nlohmann::json store) {
  Outcome<nlohmann::json> written = run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    if (std::optional<std::string> clash = store_key_clash(ctx.workbook, kCustomViewStoreKey))
      return failed_error(std::move(*clash));
    write_hidden_store(ctx.workbook, kCustomViewStoreKey, store);
    return nlohmann::json();
  });
  if (!written) return std::move(written).error();
  return store;
}

// Replays the parts of a record in order, skipping those that are absent or of the wrong kind. The
// sheet comes first because the freeze is set on whichever sheet is active by then. The first
// failing step ends the replay, and nothing here takes back the steps before it.
Outcome<nlohmann::json> show_view(Engine& engine, const nlohmann::json& record) {
  if (!record.is_object()) return nlohmann::json();
  auto run_step = [&](std::string_view id, nlohmann::json params) -> std::optional<EngineError> {
    CommandResult result = engine_execute(engine, id, std::move(params));
    if (!result) return std::move(result).error();
    return std::nullopt;
  };
  if (auto it = record.find("sheet"); it != record.end()) {
    if (std::optional<uint64_t> sheet = nonnegative_integer(*it))
      if (auto error = run_step("sheet.activate", {{"sheet", *sheet}})) return std::move(*error);
  }
  if (auto it = record.find("selection"); it != record.end() && it->is_string()) {
    if (auto error = run_step("selection.set", {{"range", *it}})) return std::move(*error);
  }
  if (auto it = record.find("zoom"); it != record.end()) {
    if (std::optional<uint64_t> zoom = nonnegative_integer(*it))
      if (auto error = run_step("view.zoom", {{"percent", *zoom}})) return std::move(*error);
  }
  // A missing key leaves the panes alone, but a key that is present with null or an unreadable
  // value gives an empty `cell`, which removes the freeze.
  if (auto it = record.find("freeze"); it != record.end()) {
    const std::optional<std::pair<uint32_t, uint32_t>> cell = freeze_cell(*it);
    Outcome<nlohmann::json> frozen = run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
      if (model::Sheet* sheet = model::sheet_mut(ctx.workbook, ctx.workbook.active_sheet))
        sheet->freeze = cell;
      return nlohmann::json();
    });
    if (!frozen) return std::move(frozen).error();
  }
  return nlohmann::json();
}

}  // namespace

CommandResult cmd_view_custom_views(Engine& engine, const nlohmann::json& params) {
  Outcome<Document*> active = active_document(engine);
  if (!active) return std::move(active).error();
  const Document& doc = *active.value();

  // The parameters are tried in the order save, show, delete, and only the first one present takes
  // effect. With none of them the stored views are returned unchanged.
  if (std::optional<std::string_view> name = params_str(params, "save")) {
    std::optional<nlohmann::json> record =
        custom_view_record(*doc.workbook, format_range_list(doc.selection.ranges));
    if (!record) return no_workbook_error();
    nlohmann::json store = read_custom_views(*doc.workbook);
    // Saving under a name already in use replaces that view.
    store[std::string(*name)] = std::move(*record);
    return write_views(engine, std::move(store));
  }
  if (std::optional<std::string_view> name = params_str(params, "show")) {
    const nlohmann::json store = read_custom_views(*doc.workbook);
    auto found = store.find(std::string(*name));
    if (found == store.end()) return invalid_params_error(kViewsId, "no such view");
    Outcome<nlohmann::json> shown = show_view(engine, *found);
    if (!shown) return std::move(shown).error();
    // The replayed steps may have given the document a new workbook, so it is fetched afresh
    // before the answer is read.
    Outcome<Document*> now = active_document(engine);
    if (!now) return std::move(now).error();
    return read_custom_views(*now.value()->workbook);
  }
  if (std::optional<std::string_view> name = params_str(params, "delete")) {
    nlohmann::json store = read_custom_views(*doc.workbook);
    // Unlike showing, deleting an unknown name is no error: nothing is removed and the store is
    // written back as it was.
    store.erase(std::string(*name));
    return write_views(engine, std::move(store));
  }
  return read_custom_views(*doc.workbook);
}

CommandResult cmd_formulas_watch_window(Engine& engine, const nlohmann::json& params) {
  Outcome<Document*> active = active_document(engine);
  if (!active) return std::move(active).error();
  Document& doc = *active.value();

  const std::optional<std::string_view> add = params_str(params, "add");
  const std::optional<std::string_view> remove = params_str(params, "remove");
  std::vector<std::string> list = read_watch_list(*doc.workbook);
  if (add || remove) {
    // Tested before anything is written, so a clash leaves the watch list unchanged.
    if (std::optional<std::string> clash = store_key_clash(*doc.workbook, kWatchStoreKey))
      return failed_error(std::move(*clash));
    // Entries are compared as exact text, so `Sheet1!B5` and `sheet1!b5` are two entries. Adding
    // comes first: a text given as both `add` and `remove` ends up off the list.
    if (add && std::find(list.begin(), list.end(), *add) == list.end()) list.emplace_back(*add);
    if (remove) std::erase(list, *remove);
    // Straight into the document's workbook: the watch list is no edit to
    // undo and changes no value to recalculate.
    auto next = std::make_shared<model::Workbook>(*doc.workbook);
    // The list goes into the copy before the copy becomes the document's workbook, so whoever
    // still holds the earlier pointer does not see the change.
    write_watch_list(*next, list);
    doc.workbook = std::move(next);
  }
  return watch_entries(*doc.workbook, list);
}

namespace commands {

constexpr ParamDef kViewCustomViewsParams[] = {
    {.name = "save", .type = ParamType::TextOnly},
    {.name = "show", .type = ParamType::TextOnly},
    {.name = "delete", .type = ParamType::TextOnly},
};
const CommandDef kViewCustomViews = {
    .id = "view.customViews",
    .label = "Custom Views…",
    .ribbon = {"View", "Workbook Views"},
    .doc = R"~({save?: name, show?: name, delete?: name} → list)~",
    .params = kViewCustomViewsParams,
    .journal = true,
    .handler = cmd_view_custom_views,
};

constexpr ParamDef kFormulasWatchWindowParams[] = {
    {.name = "add", .type = ParamType::TextOnly},
    {.name = "remove", .type = ParamType::TextOnly},
};
// Neither `journal` nor `undo` is set, which fits a handler that never goes through run_edit.
const CommandDef kFormulasWatchWindow = {
    .id = "formulas.watchWindow",
    .label = "Watch Window",
    .ribbon = {"Formulas", "Formula Auditing"},
    .doc = R"~({add?: "Sheet1!B5", remove?: "…"} → watched cells with current values)~",
    .params = kFormulasWatchWindowParams,
    .handler = cmd_formulas_watch_window,
};

}  // namespace commands

}  // namespace engine
