#include "engine/cmd/edit/selection_commands.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "engine/cmd/edit/selection_ops.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "model/line_map.h"
#include "model/sheet_cells.h"
#include "model/sheet_geometry.h"
#include "model/sheet_regions.h"

namespace engine {
namespace {

constexpr core::RangeRef kWholeSheet{{0, 0}, {core::kLastRow, core::kLastCol}};

struct ActiveView {
  Document* doc;
  const model::Sheet* sheet;
};

// The active document and its workbook's active sheet.
Outcome<ActiveView> active_view(Engine& engine) {
  auto doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  Document* d = doc.value();
  if (!d->workbook) return no_workbook_error();
  const model::Sheet* sheet = model::sheet_at(*d->workbook, d->workbook->active_sheet);
  if (!sheet) return no_workbook_error();
  return ActiveView{d, sheet};
}

nlohmann::json selection_result(const Selection& sel, bool with_active) {
  nlohmann::json out = nlohmann::json::object();
  out["selection"] = format_range_list(sel.ranges);
  if (with_active) out["active"] = core::cell_ref_text(sel.active);
  return out;
}

// A JSON integer as a signed 64-bit value; anything else, and a value past
// the signed range, is 0.
int64_t signed_param(const nlohmann::json& params, std::string_view key) {
  if (!params.is_object()) return 0;
  auto it = params.find(key);
  if (it == params.end()) return 0;
  if (it->is_number_unsigned()) {
    const uint64_t v = it->get<uint64_t>();
    return v > uint64_t(std::numeric_limits<int64_t>::max()) ? 0 : int64_t(v);
  }
  if (it->is_number_integer()) return it->get<int64_t>();
  return 0;
}

int sign_of(int64_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// pos + delta, saturating, within 0..last.
uint32_t moved(uint32_t pos, int64_t delta, uint32_t last) {
  const __int128 target = __int128(pos) + delta;
  if (target < 0) return 0;
  if (target > last) return last;
  return uint32_t(target);
}

}  // namespace

CommandResult cmd_selection_set(Engine& engine, const nlohmann::json& params) {
  auto doc_or = active_document(engine);
  if (!doc_or) return std::move(doc_or).error();
  Document& doc = *doc_or.value();
  if (!doc.workbook) return no_workbook_error();

  // The sheet is made active first, so a bad range leaves it active.
  bool choose_sheet = params.is_object() && params.contains("sheet");
  if (!choose_sheet) {
    std::optional<std::string_view> text = params_str(params, "range");
    if (!text) text = params_str(params, "cell");
    choose_sheet = text && split_sheet_prefix(*text).sheet.has_value();
  }
  if (choose_sheet) {
    auto sheet_index = resolve_sheet_param(engine, params);
    if (!sheet_index) return std::move(sheet_index).error();
    activate_sheet(doc, sheet_index.value());
  }

  auto ranges_or = resolve_ranges(engine, params);
  if (!ranges_or) return std::move(ranges_or).error();
  std::vector<core::RangeRef> ranges = std::move(ranges_or).value();
  const size_t active_sheet = doc.workbook->active_sheet;
  auto active_or = parse_cell_param(engine, params, "active", active_sheet);
  if (!active_or) return std::move(active_or).error();

  Selection sel;
  const core::CellRef last_start = ranges.empty() ? core::CellRef{0, 0} : ranges.back().start;
  if (const std::optional<core::CellRef>& active = active_or.value()) {
    sel.active = *active;
    sel.anchor = ranges.empty() ? *active : last_start;
  } else {
    sel.active = last_start;
    sel.anchor = last_start;
  }
  if (const model::Sheet* sheet = model::sheet_at(*doc.workbook, active_sheet))
    model::expand_to_merges(ranges, *sheet);
  sel.ranges = std::move(ranges);
  doc.selection = std::move(sel);
  return selection_result(doc.selection, true);
}

CommandResult cmd_selection_move(Engine& engine, const nlohmann::json& params) {
  int64_t dr = signed_param(params, "dr");
  int64_t dc = signed_param(params, "dc");
  const bool extend = params_bool(params, "extend").value_or(false);
  const bool jump = params_bool(params, "jump").value_or(false);

  auto view = active_view(engine);
  if (!view) return std::move(view).error();
  Document& doc = *view.value().doc;
  const model::Sheet& sheet = *view.value().sheet;
  Selection& sel = doc.selection;
  // Whole columns extended by rows, or whole rows by columns, stay whole:
  // a step along the lines they already span leaves them as they are,
  // rather than cut off the sheet's last row or column.
  if (extend && !sel.ranges.empty()) {
    if (sel.ranges.back().is_whole_columns()) dr = 0;
    if (sel.ranges.back().is_whole_rows()) dc = 0;
  }
  const int sign_r = sign_of(dr);
  const int sign_c = sign_of(dc);

  core::CellRef p = sel.active;
  if (extend && !sel.ranges.empty()) {
    const core::RangeRef& last = sel.ranges.back();
    p.row = last.start.row == sel.anchor.row ? last.end.row : last.start.row;
    p.col = last.start.col == sel.anchor.col ? last.end.col : last.start.col;
  }

  core::CellRef t;
  if (jump) {
    t = model::jump_to_data_edge(sheet, p.row, p.col, sign_r, sign_c);
  } else {
    t = core::CellRef{moved(p.row, dr, core::kLastRow), moved(p.col, dc, core::kLastCol)};
    for (uint32_t steps = 0; steps < kMaxHiddenSteps &&
                             (model::is_row_hidden(sheet, t.row) || model::is_column_hidden(sheet, t.col));
         ++steps) {
      const core::CellRef next{moved(t.row, sign_r, core::kLastRow), moved(t.col, sign_c, core::kLastCol)};
      if (next == t) break;
      t = next;
    }
    if (!extend) {
      // Moving down or right out of a merged area leaves it from its far edge.
      if (std::optional<core::RangeRef> area = model::merge_at(sheet, p.row, p.col)) {
        if (dr > 0) {
          t = core::CellRef{moved(area->end.row, dr, core::kLastRow), p.col};
        } else if (dc > 0) {
          t = core::CellRef{p.row, moved(area->end.col, dc, core::kLastCol)};
        }
      }
    }
  }

  if (!extend) {
    if (std::optional<core::RangeRef> area = model::merge_at(sheet, t.row, t.col)) {
      sel.ranges = {*area};
      sel.active = area->start;
      sel.anchor = area->start;
    } else {
      sel = selection_at(t);
    }
  } else {
    extend_selection_to(sel, t.row, t.col);
    model::expand_to_merges(sel.ranges, sheet);
  }
  return selection_result(sel, true);
}

CommandResult cmd_selection_next(Engine& engine, const nlohmann::json& params) {
  const bool forward = params_bool(params, "forward").value_or(true);
  const bool by_row = params_bool(params, "byRow").value_or(false);
  auto doc_or = active_document(engine);
  if (!doc_or) return std::move(doc_or).error();
  Selection& sel = doc_or.value()->selection;

  advance_in_selection(sel, forward, by_row);
  return nlohmann::json{{"active", core::cell_ref_text(sel.active)}};
}

CommandResult cmd_edit_select_all(Engine& engine, const nlohmann::json&) {
  auto view = active_view(engine);
  if (!view) return std::move(view).error();
  Selection& sel = view.value().doc->selection;
  core::RangeRef r = model::current_region(*view.value().sheet, sel.active.row, sel.active.col);
  if (r.start == r.end || (!sel.ranges.empty() && sel.ranges.back() == r)) r = kWholeSheet;
  sel.ranges = {r};
  sel.anchor = r.start;
  return selection_result(sel, false);
}

CommandResult cmd_selection_current_region(Engine& engine, const nlohmann::json&) {
  auto view = active_view(engine);
  if (!view) return std::move(view).error();
  Selection& sel = view.value().doc->selection;
  const core::RangeRef r = model::current_region(*view.value().sheet, sel.active.row, sel.active.col);
  sel.ranges = {r};
  sel.anchor = r.start;
  return selection_result(sel, false);
}

CommandResult cmd_selection_row(Engine& engine, const nlohmann::json&) {
  auto doc_or = active_document(engine);
  if (!doc_or) return std::move(doc_or).error();
  Selection& sel = doc_or.value()->selection;
  uint32_t a = sel.active.row, b = sel.active.row;
  if (!sel.ranges.empty()) {
    a = sel.ranges.back().start.row;
    b = sel.ranges.back().end.row;
  }
  sel.ranges = {core::RangeRef{{std::min(a, b), 0}, {std::max(a, b), core::kLastCol}}};
  sel.anchor = core::CellRef{a, 0};
  return selection_result(sel, false);
}

CommandResult cmd_selection_column(Engine& engine, const nlohmann::json&) {
  auto doc_or = active_document(engine);
  if (!doc_or) return std::move(doc_or).error();
  Selection& sel = doc_or.value()->selection;
  uint32_t a = sel.active.col, b = sel.active.col;
  if (!sel.ranges.empty()) {
    a = sel.ranges.back().start.col;
    b = sel.ranges.back().end.col;
  }
  sel.ranges = {core::RangeRef{{0, std::min(a, b)}, {core::kLastRow, std::max(a, b)}}};
  sel.anchor = core::CellRef{0, a};
  return selection_result(sel, false);
}

namespace commands {

constexpr ParamDef kSelectionSetParams[] = {
    {.name = "range", .type = ParamType::Reference, .required = true},
    {.name = "cell", .type = ParamType::Reference},
    {.name = "active"},
    {.name = "sheet", .type = ParamType::Sheet},
};
const CommandDef kSelectionSet = {
    .id = "selection.set",
    .label = "Select",
    .doc = R"~({range: "A1:B2,D4" | cell, active?: "A1", sheet?})~",
    .params = kSelectionSetParams,
    .journal = true,
    .reach = ViewReach::MovesCursor,
    .handler = cmd_selection_set,
};

constexpr ParamDef kSelectionMoveParams[] = {
    {.name = "dr", .type = ParamType::Finite, .required = true},
    {.name = "dc", .type = ParamType::Finite, .required = true},
    {.name = "extend", .type = ParamType::Flag},
    {.name = "jump", .type = ParamType::Flag},
    {.name = "page", .type = ParamType::Flag},
};
const CommandDef kSelectionMove = {
    .id = "selection.move",
    .label = "Move Selection",
    .doc = R"~({dr, dc, extend?: bool, jump?: bool (Ctrl+arrow), page?: bool})~",
    .params = kSelectionMoveParams,
    .journal = true,
    .reach = ViewReach::MovesCursor,
    .handler = cmd_selection_move,
};

constexpr ParamDef kSelectionNextParams[] = {
    {.name = "forward", .type = ParamType::Flag, .default_value = "true"},
    {.name = "byRow", .type = ParamType::Flag, .default_value = "false"},
};
const CommandDef kSelectionNext = {
    .id = "selection.next",
    .label = "Next Cell in Selection",
    .doc = R"~({forward?: true, byRow?: false} (Enter/Tab inside a selection))~",
    .params = kSelectionNextParams,
    .journal = true,
    .reach = ViewReach::MovesCursor,
    .handler = cmd_selection_next,
};

const CommandDef kEditSelectAll = {
    .id = "edit.selectAll",
    .label = "Select All",
    .shortcut = "Cmd+A",
    .ribbon = {"Edit"},
    .doc = R"~({} (current region first, then the whole sheet))~",
    .journal = true,
    .reach = ViewReach::MovesCursor,
    .handler = cmd_edit_select_all,
};

const CommandDef kSelectionCurrentRegion = {
    .id = "selection.currentRegion",
    .label = "Select Current Region",
    .shortcut = "Ctrl+Shift+8",
    .doc = R"~({})~",
    .journal = true,
    .reach = ViewReach::MovesCursor,
    .handler = cmd_selection_current_region,
};

const CommandDef kSelectionRow = {
    .id = "selection.row",
    .label = "Select Entire Row",
    .shortcut = "Shift+Space",
    .doc = R"~({})~",
    .journal = true,
    .reach = ViewReach::MovesCursor,
    .handler = cmd_selection_row,
};

const CommandDef kSelectionColumn = {
    .id = "selection.column",
    .label = "Select Entire Column",
    .shortcut = "Ctrl+Space",
    .doc = R"~({})~",
    .journal = true,
    .reach = ViewReach::MovesCursor,
    .handler = cmd_selection_column,
};

constexpr ParamDef kEditGoToParams[] = {
    {.name = "reference", .type = ParamType::TextOnly, .required = true},
    {.name = "range", .type = ParamType::Reference},
};
const CommandDef kEditGoTo = {
    .id = "edit.goTo",
    .label = "Go To…",
    .shortcut = "Ctrl+G",
    .ribbon = {"Home", "Editing", "Find & Select"},
    .doc = R"~({reference: "B5" | "Sheet2!A1:C3" | name})~",
    .params = kEditGoToParams,
    .journal = true,
    .reach = ViewReach::MovesCursor,
    .handler = cmd_edit_go_to,
};

constexpr ParamDef kEditGoToSpecialParams[] = {
    {.name = "kind", .type = ParamType::TextOnly, .required = true},
};
const CommandDef kEditGoToSpecial = {
    .id = "edit.goToSpecial",
    .label = "Go To Special…",
    .ribbon = {"Home", "Editing", "Find & Select"},
    .doc =
        R"~({kind: blanks|constants|formulas|comments|lastCell|currentRegion|visible|conditionalFormats|dataValidation|errors|numbers|text})~",
    .params = kEditGoToSpecialParams,
    .journal = true,
    .reach = ViewReach::MovesCursor,
    .handler = cmd_go_to_special,
};

}  // namespace commands

}  // namespace engine
