// Go To and Go To Special: selections found from a reference, a name or a
// table, or from what the cells of an area hold.

#include <algorithm>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "core/ascii.h"
#include "engine/cmd/edit/selection_commands.h"
#include "engine/cmd/edit/selection_ops.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "model/comments.h"
#include "model/line_map.h"
#include "model/rules.h"
#include "model/sheet_cells.h"
#include "model/table.h"
#include "model/workbook.h"

namespace engine {
namespace {

constexpr std::string_view kGoTo = "edit.goTo";
constexpr std::string_view kGoToSpecial = "edit.goToSpecial";

enum class SpecialKind : uint8_t {
  Blanks,
  Text,
  Numbers,
  Errors,
  Formulas,
  Constants,
  Comments,
  Visible,
  DataValidation,
  ConditionalFormats
};

std::optional<SpecialKind> special_kind(std::string_view kind) {
  struct Named {
    std::string_view name;
    SpecialKind kind;
  };
  static constexpr Named kKinds[] = {
      {"blanks", SpecialKind::Blanks},
      {"text", SpecialKind::Text},
      {"numbers", SpecialKind::Numbers},
      {"errors", SpecialKind::Errors},
      {"formulas", SpecialKind::Formulas},
      {"constants", SpecialKind::Constants},
      {"comments", SpecialKind::Comments},
      {"notes", SpecialKind::Comments},
      {"visible", SpecialKind::Visible},
      {"dataValidation", SpecialKind::DataValidation},
      {"conditionalFormats", SpecialKind::ConditionalFormats},
  };
  for (const Named& n : kKinds)
    if (n.name == kind) return n.kind;
  return std::nullopt;
}

std::string quoted_sheet_prefix(std::string_view name) {
  std::string out = "'";
  for (char c : name) {
    out.push_back(c);
    if (c == '\'') out.push_back('\'');
  }
  out += "'!";
  return out;
}

// The text Go To selects for the reference, or none when it names nothing.
std::optional<std::string> go_to_target(const model::Workbook& wb, std::string_view text) {
  const formula::SheetPrefixSplit split = split_sheet_prefix(text);
  if (core::parse_range_ref(core::trim_ascii(split.reference))) return std::string(text);
  if (const model::DefinedName* name = model::find_defined_name(wb, text, wb.active_sheet))
    return name->formula;
  // Sheet2!Total names the name Total as Sheet2 sees it: its own, which
  // other sheets do not see, else the workbook's.
  if (split.sheet)
    if (const std::optional<size_t> sheet = model::sheet_index_by_name(wb, *split.sheet))
      if (const model::DefinedName* name = model::find_defined_name(wb, split.reference, *sheet))
        return name->formula;
  if (auto where = model::find_table_by_name(wb, text)) {
    const model::Sheet& sheet = *wb.sheets[where->sheet];
    const model::Table& table = sheet.tables[where->table];
    core::RangeRef body = table.range;
    const uint64_t first = uint64_t(body.start.row) + (table.header_row ? 1 : 0);
    const int64_t last = int64_t(body.end.row) - (table.totals_row ? 1 : 0);
    if (int64_t(first) <= last) {
      body.start.row = uint32_t(first);
      body.end.row = uint32_t(last);
    }
    return quoted_sheet_prefix(sheet.name) + core::range_ref_text(body);
  }
  return std::nullopt;
}

bool line_hidden(const model::LineMap& lines, uint32_t index) {
  const model::LineInfo* info = lines.find(index);
  return info && info->hidden;
}

struct Matches {
  std::vector<core::RangeRef> ranges;  // by column, then row
  uint64_t count = 0;
  std::optional<core::CellRef> first;  // in row-major order
};

// Visits the area column by column, so that runs of rows in one column form
// the ranges directly in their final order.
Matches find_special_cells(const model::Sheet& sheet, const core::RangeRef& area, SpecialKind kind) {
  Matches m;
  for (uint32_t col = area.start.col;; ++col) {
    const bool column_hidden = kind == SpecialKind::Visible && line_hidden(*sheet.cols, col);
    std::optional<core::RangeRef> run;
    for (uint32_t row = area.start.row;; ++row) {
      bool hit = false;
      switch (kind) {
        case SpecialKind::Blanks: {
          const core::Value* v = model::value_ref_at(sheet, row, col);
          hit = !v || v->is_empty();
          break;
        }
        case SpecialKind::Text: {
          const core::Value* v = model::value_ref_at(sheet, row, col);
          hit = v && v->is_text();
          break;
        }
        case SpecialKind::Numbers: {
          const core::Value* v = model::value_ref_at(sheet, row, col);
          hit = v && v->is_number();
          break;
        }
        case SpecialKind::Errors: {
          const core::Value* v = model::value_ref_at(sheet, row, col);
          hit = v && v->is_error();
          break;
        }
        case SpecialKind::Formulas: {
          const model::CellView c = model::find_cell(sheet.cells, row, col);
          hit = c && c.has_formula();
          break;
        }
        case SpecialKind::Constants: {
          const model::CellView c = model::find_cell(sheet.cells, row, col);
          hit = c && !c.has_formula() && !c.value().is_empty();
          break;
        }
        case SpecialKind::Visible:
          hit = !column_hidden && !line_hidden(*sheet.rows, row);
          break;
        case SpecialKind::Comments:
        case SpecialKind::DataValidation:
        case SpecialKind::ConditionalFormats:
          break;  // placed_cells finds these
      }
      if (hit) {
        ++m.count;
        const core::CellRef at{row, col};
        if (!m.first || at < *m.first) m.first = at;
        if (run && run->end.row + 1 == row) {
          run->end.row = row;
        } else {
          if (run && m.ranges.size() < kMaxGoToSpecialRanges) m.ranges.push_back(*run);
          run = core::RangeRef{at, at};
        }
      }
      if (row == area.end.row) break;
    }
    if (run && m.ranges.size() < kMaxGoToSpecialRanges) m.ranges.push_back(*run);
    if (col == area.end.col) break;
  }
  return m;
}

// Notes and rules are placed on cells, which may hold nothing.
bool is_placed_kind(SpecialKind kind) {
  return kind == SpecialKind::Comments || kind == SpecialKind::DataValidation ||
         kind == SpecialKind::ConditionalFormats;
}

std::vector<core::RangeRef> placed_rectangles(const model::Sheet& sheet, SpecialKind kind) {
  std::vector<core::RangeRef> out;
  if (kind == SpecialKind::Comments)
    for (const auto& [at, comment] : sheet.comments.get()) out.push_back(core::RangeRef{at, at});
  if (kind == SpecialKind::DataValidation)
    for (const model::Validation& rule : sheet.validations.get())
      out.insert(out.end(), rule.ranges.begin(), rule.ranges.end());
  if (kind == SpecialKind::ConditionalFormats)
    for (const model::CondFormat& rule : sheet.cond_formats.get())
      out.insert(out.end(), rule.ranges.begin(), rule.ranges.end());
  return out;
}

// The cells of the area that the kind's rectangles cover, in the order the
// scan of the cells gives them, without visiting the cells: a rule may
// cover whole columns. Between two column edges of the rectangles every
// column holds the same runs of rows.
Matches placed_cells(const model::Sheet& sheet, const core::RangeRef& area, SpecialKind kind) {
  std::vector<core::RangeRef> rects;
  std::vector<uint32_t> edges;
  for (core::RangeRef r : placed_rectangles(sheet, kind)) {
    r.start.row = std::max(r.start.row, area.start.row);
    r.start.col = std::max(r.start.col, area.start.col);
    r.end.row = std::min(r.end.row, area.end.row);
    r.end.col = std::min(r.end.col, area.end.col);
    if (r.start.row > r.end.row || r.start.col > r.end.col) continue;
    rects.push_back(r);
    edges.push_back(r.start.col);
    edges.push_back(r.end.col + 1);
  }
  std::ranges::sort(rects, {}, [](const core::RangeRef& r) { return r.start.col; });
  std::ranges::sort(edges);
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

  Matches m;
  std::vector<core::RangeRef> crossing;
  std::vector<std::pair<uint32_t, uint32_t>> runs;
  size_t next = 0;
  for (size_t e = 0; e + 1 < edges.size(); ++e) {
    const uint32_t from = edges[e], to = edges[e + 1];
    while (next < rects.size() && rects[next].start.col <= from) crossing.push_back(rects[next++]);
    std::erase_if(crossing, [&](const core::RangeRef& r) { return r.end.col < from; });
    if (crossing.empty()) continue;
    runs.clear();
    for (const core::RangeRef& r : crossing) runs.emplace_back(r.start.row, r.end.row);
    std::ranges::sort(runs);
    size_t kept = 0;
    for (size_t i = 1; i < runs.size(); ++i) {
      if (runs[i].first <= uint64_t(runs[kept].second) + 1)
        runs[kept].second = std::max(runs[kept].second, runs[i].second);
      else
        runs[++kept] = runs[i];
    }
    runs.resize(kept + 1);
    uint64_t per_column = 0;
    for (const auto& [first, last] : runs) per_column += uint64_t(last) - first + 1;
    m.count += per_column * (to - from);
    const core::CellRef top{runs.front().first, from};
    if (!m.first || top < *m.first) m.first = top;
    for (uint32_t col = from; col < to && m.ranges.size() < kMaxGoToSpecialRanges; ++col)
      for (const auto& [first, last] : runs)
        if (m.ranges.size() < kMaxGoToSpecialRanges) m.ranges.push_back({{first, col}, {last, col}});
  }
  return m;
}

bool selects_one_cell(const Selection& sel) {
  return sel.ranges.size() == 1 && sel.ranges.front().start == sel.ranges.front().end;
}

// Several ranges: their bounding box; one cell: the used range.
core::RangeRef scan_area(const model::Sheet& sheet, const Selection& sel) {
  const core::RangeRef active{sel.active, sel.active};
  if (sel.ranges.size() != 1) return selection_bounds(sel);
  if (!selects_one_cell(sel)) return sel.ranges.front();
  return model::used_range(sheet).value_or(active);
}

}  // namespace

CommandResult cmd_edit_go_to(Engine& engine, const nlohmann::json& params) {
  std::optional<std::string_view> text = params_str(params, "reference");
  if (!text) text = params_str(params, "range");
  if (!text) return invalid_params_error(kGoTo, "missing `reference`");
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();

  std::optional<std::string> target = go_to_target(*doc->workbook, *text);
  if (!target) return failed_error("Reference isn't valid.");
  target->erase(std::remove(target->begin(), target->end(), '$'), target->end());
  return cmd_selection_set(engine, nlohmann::json{{"range", *target}});
}

CommandResult cmd_go_to_special(Engine& engine, const nlohmann::json& params) {
  const std::string_view kind_text = params_str(params, "kind").value_or("blanks");
  auto doc_or = active_document(engine);
  if (!doc_or) return std::move(doc_or).error();
  Document& doc = *doc_or.value();
  if (!doc.workbook) return no_workbook_error();
  const model::Sheet* sheet = model::sheet_at(*doc.workbook, doc.workbook->active_sheet);
  if (!sheet) return no_workbook_error();

  if (kind_text == "lastCell") {
    const std::optional<core::RangeRef> used = model::used_range(*sheet);
    const core::CellRef last = used ? used->end : core::CellRef{0, 0};
    return cmd_selection_set(engine, nlohmann::json{{"cell", core::cell_ref_text(last)}});
  }
  if (kind_text == "currentRegion") return cmd_selection_current_region(engine, params);

  const std::optional<SpecialKind> kind = special_kind(kind_text);
  // From one selected cell, notes and rules are looked for over the whole
  // sheet: they are often on cells that hold nothing yet, past the used range.
  const bool whole_sheet = kind && is_placed_kind(*kind) && selects_one_cell(doc.selection);
  const core::RangeRef area = whole_sheet ? core::RangeRef{{0, 0}, {core::kLastRow, core::kLastCol}}
                                          : scan_area(*sheet, doc.selection);
  if (!whole_sheet && area.rows() * area.cols() > kMaxGoToSpecialCells)
    return invalid_params_error(kGoToSpecial, "range too large");
  if (!kind) return invalid_params_error_owned(kGoToSpecial, fmt::format("unknown kind `{}`", kind_text));

  Matches found =
      is_placed_kind(*kind) ? placed_cells(*sheet, area, *kind) : find_special_cells(*sheet, area, *kind);
  if (found.count == 0) return failed_error("No cells were found.");
  doc.selection.ranges = std::move(found.ranges);
  doc.selection.active = *found.first;
  doc.selection.anchor = *found.first;
  nlohmann::json out = nlohmann::json::object();
  out["selection"] = format_range_list(doc.selection.ranges);
  out["count"] = found.count;
  return out;
}

}  // namespace engine
