/*
 * Sets, removes and follows the hyperlink of a cell. Both commands read their parameters leniently
 * and share one way to find the sheet and cell. Setting and removing first check sheet protection
 * against the document as it stands, then change the sheet's hyperlink map inside run_edit.
 * Setting also decides whether the target lies outside the workbook and stores that answer with
 * the link. Following a link classifies its text anew and ends in a refusal, a UI effect or a jump
 * within the workbook.
 */
#include "engine/cmd/link/link_commands.h"

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/text_space.h"
#include "datatools/link_target.h"
#include "engine/cmd/edit/selection_commands.h"
#include "engine/cmd/format/style_edits.h"
#include "engine/edit_checks.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/comments.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"

namespace engine {
namespace {

// A member of another type counts as absent: `target: 5` is treated as no target at all. An empty
// string does count as given.
std::optional<std::string> link_text_member(const nlohmann::json& params, std::string_view key) {
  if (!params.is_object()) return std::nullopt;
  auto it = params.find(key);
  if (it == params.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

struct LinkCell {
  size_t sheet = 0;
  core::CellRef cell;
};

// The sheet and cell a link command works on; the active cell by default.
Outcome<LinkCell> link_cell_param(Engine& engine, const nlohmann::json& params) {
  Outcome<Document*> active = active_document(engine);
  if (!active) return std::move(active).error();
  // Parameters that aren't an object act as an empty one, so the defaults apply. The conditional
  // yields a temporary in both cases, and the const reference keeps it alive to the end of the
  // function.
  const nlohmann::json& object = params.is_object() ? params : nlohmann::json::object();
  Outcome<size_t> sheet = resolve_sheet_param(engine, object);
  if (!sheet) return std::move(sheet).error();
  // The sheet has to be resolved first, because the cell text is read against it.
  Outcome<std::optional<core::CellRef>> cell = parse_cell_param(engine, object, "cell", sheet.value());
  if (!cell) return std::move(cell).error();
  return LinkCell{sheet.value(), cell.value().value_or(active.value()->selection.active)};
}

// One of these characters in the part before a reference marks it as a path or an address, not as
// the name of a sheet.
bool is_sheet_name_breaker(char c) {
  switch (c) {
    case '/':
    case '?':
    case '#':
    case '*':
    case ':':
    case '[':
    case '\\':
    case ']':
      return true;
    default:
      return false;
  }
}

// A link is not a cell value, so the transaction's comparison of cells does
// not see a link change on its own: a locked cell of a protected sheet is
// checked here, for setting and removing alike.
std::optional<EngineError> refuse_locked_link_cell(const Document& doc, size_t sheet_index,
                                                   core::CellRef cell) {
  const model::Sheet* sheet = model::sheet_at(*doc.workbook, sheet_index);
  // A sheet that doesn't exist isn't refused here; the edit that follows reports it through
  // sheet_mut_or_error.
  if (!sheet || !sheet->protection) return std::nullopt;
  const uint32_t style = model::cell_style_index(*sheet, cell.row, cell.col);
  if (!model::style_at(*doc.workbook->styles, style).protection.locked) return std::nullopt;
  // A locked cell can still be edited when the document's unlocked ranges allow it, so the locked
  // flag alone doesn't decide.
  if (auto refusal = check_edit_range_unlocked(*sheet, cell.row, cell.col, doc.unlocked_ranges))
    return failed_error(std::move(*refusal));
  return std::nullopt;
}

}  // namespace

// The tests run from the surest sign to the weakest. "#Data" is inside at once, a known defined
// name or table is inside, and whatever is left is judged by its form: "B7" reads as a reference
// and is inside, "Book.xlsx" doesn't and is outside.
bool link_target_is_external(const model::Workbook& workbook, size_t sheet_index, std::string_view target) {
  const std::string_view text = core::trim_white_space(target);
  if (text.starts_with('#')) return false;
  // The sheet index is passed along because the lookup of a name depends on the sheet it is used
  // from.
  if (model::find_defined_name(workbook, text, sheet_index)) return false;
  if (model::find_table_by_name(workbook, text)) return false;
  const SheetPrefixSplit split = split_sheet_prefix(text);
  const bool is_reference = core::parse_range_ref(split.reference).has_value();
  if (!split.sheet) return !is_reference;
  // A known sheet name isn't enough: what follows it must also be a reference, or the target
  // counts as external.
  if (model::sheet_index_by_name(workbook, *split.sheet)) return !is_reference;
  // The sheet is unknown here. A sheet part such as "docs/Book" makes the target external whatever
  // follows it, while a plausible name, as in "Sheet9!A1", keeps it internal even though no such
  // sheet exists.
  for (char c : *split.sheet)
    if (is_sheet_name_breaker(c)) return true;
  return !is_reference;
}

Outcome<nlohmann::json> run_edit_set_link(Engine& engine, size_t sheet_index, core::CellRef cell,
                                          const std::optional<std::string>& text, const std::string& target,
                                          const std::optional<std::string>& tooltip, bool external) {
  Outcome<Document*> doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  // Checked before the transaction starts, so a refused link never reaches the workbook copy being
  // edited.
  if (auto refusal = refuse_locked_link_cell(*doc.value(), sheet_index, cell)) return std::move(*refusal);
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    Outcome<model::Sheet*> sheet_or = sheet_mut_or_error(ctx.workbook, sheet_index);
    if (!sheet_or) return std::move(sheet_or).error();
    model::Sheet& sheet = *sheet_or.value();
    const uint32_t base = model::cell_style_index(sheet, cell.row, cell.col);
    // The link look is built on the style the cell already has, which is why the base index is
    // read before the cell is written.
    const uint32_t style = style_with_link_look(ctx.workbook.styles.mut(), base);
    // An empty `text` still counts as given and replaces the value. Without `text`, a filled cell
    // keeps its value and only takes the new style, while an empty cell shows the target so that
    // there is something to click.
    if (text || model::cell_value(sheet, cell.row, cell.col).is_empty()) {
      model::Cell shown;
      shown.value = core::Value::text(text ? *text : target);
      shown.style = style;
      model::sheet_set_cell(sheet, cell.row, cell.col, std::move(shown));
    } else {
      model::set_cell_style(sheet, cell.row, cell.col, style);
    }
    // An existing link is replaced whole: when no tooltip is given, the old one is gone too.
    sheet.hyperlinks.insert_or_assign(cell, model::Hyperlink{target, tooltip, external});
    // The cell is reported by hand, since the new link may be the only thing about it that
    // differs.
    ctx.record_changed(sheet_index, cell.row, cell.col);
    return nlohmann::json();
  });
}

Outcome<nlohmann::json> run_edit_remove_link(Engine& engine, size_t sheet_index, core::CellRef cell) {
  Outcome<Document*> doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  const model::Sheet* published = model::sheet_at(*doc.value()->workbook, sheet_index);
  // Protection matters only if there is a link to lose. On a locked cell without one, the erase
  // below finds nothing and the command goes through without a refusal.
  if (published && published->hyperlinks.contains(cell))
    if (auto refusal = refuse_locked_link_cell(*doc.value(), sheet_index, cell)) return std::move(*refusal);
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    Outcome<model::Sheet*> sheet_or = sheet_mut_or_error(ctx.workbook, sheet_index);
    if (!sheet_or) return std::move(sheet_or).error();
    sheet_or.value()->hyperlinks.erase(cell);
    // Value and style stay as they were, so this call is what marks the cell as changed.
    ctx.record_changed(sheet_index, cell.row, cell.col);
    return nlohmann::json();
  });
}

CommandResult cmd_insert_link(Engine& engine, const nlohmann::json& params) {
  // Only the JSON value true asks for removal; 1 or "true" doesn't. Removal wins over a target
  // given alongside it.
  const bool remove = params.is_object() && params.value("remove", nlohmann::json()) == nlohmann::json(true);
  const std::optional<std::string> target = link_text_member(params, "target");
  // This comes before the cell is looked up, so the dialog opens even when the `cell` parameter
  // couldn't be read.
  if (!remove && !target) {
    UiEffect effect;
    effect.kind = UiEffect::Kind::OpenDialog;
    effect.dialog = "insertLink";
    effect.params = nlohmann::json::object();
    engine.ui_effects.push_back(std::move(effect));
    return nlohmann::json();
  }
  Outcome<LinkCell> at = link_cell_param(engine, params);
  if (!at) return std::move(at).error();
  // Removal has to leave before the target is used below, because `target` may be empty in that
  // case.
  if (remove) return run_edit_remove_link(engine, at.value().sheet, at.value().cell);
  // Such a link would show as set here and be gone once the file is saved.
  if (model::hyperlink_leads_nowhere(*target))
    return invalid_params_error(
        "insert.link",
        "`target` names no address and no place in this workbook (\"#\" alone leads "
        "nowhere); give a web or mail address, a file or a reference such as Sheet1!A1");
  // The pointer can be dereferenced without a test: link_cell_param has already returned an error
  // if there is no active document.
  const Document& doc = *active_document_or_null(engine);
  const bool external = link_target_is_external(*doc.workbook, at.value().sheet, *target);
  return run_edit_set_link(engine, at.value().sheet, at.value().cell, link_text_member(params, "text"),
                           *target, link_text_member(params, "tooltip"), external);
}

CommandResult cmd_link_open(Engine& engine, const nlohmann::json& params) {
  // `url` goes before `target`, and the cell is consulted only when both are absent.
  std::optional<std::string> link = link_text_member(params, "url");
  if (!link) link = link_text_member(params, "target");
  if (!link) {
    Outcome<LinkCell> at = link_cell_param(engine, params);
    if (!at) return std::move(at).error();
    const model::Sheet* sheet = model::sheet_at(*active_document_or_null(engine)->workbook, at.value().sheet);
    const model::Hyperlink* found = nullptr;
    if (sheet) {
      auto it = sheet->hyperlinks.find(at.value().cell);
      if (it != sheet->hyperlinks.end()) found = &it->second;
    }
    if (!found) return failed_error("There's no hyperlink in this cell.");
    // The target is copied, so nothing below depends on the sheet's map.
    link = found->target;
  }
  // The stored `external` flag isn't consulted. The text alone decides, so a link from a cell and
  // one passed as a parameter meet the same rules.
  datatools::LinkTarget classified = datatools::classify_link_target(*link);
  switch (classified.kind) {
    case datatools::LinkTarget::Kind::Refused:
      return failed_error(std::move(classified.text));
    case datatools::LinkTarget::Kind::External: {
      UiEffect effect;
      effect.kind = UiEffect::Kind::OpenLink;
      effect.text = classified.text;
      engine.ui_effects.push_back(std::move(effect));
      return nlohmann::json{{"opened", classified.text}};
    }
    case datatools::LinkTarget::Kind::Internal:
      break;
  }
  // The view points into `classified`, which outlives the call below. Leading "#" signs are
  // dropped, so "#Sheet2!A1" is looked up as "Sheet2!A1".
  std::string_view reference = classified.text;
  while (reference.starts_with('#')) reference.remove_prefix(1);
  return cmd_edit_go_to(engine, nlohmann::json{{"reference", reference}});
}

namespace commands {

constexpr ParamDef kInsertLinkParams[] = {
    {.name = "cell", .type = ParamType::Reference},
    {.name = "target", .type = ParamType::TextOnly, .required = true},
    {.name = "text", .type = ParamType::TextOnly},
    {.name = "tooltip", .type = ParamType::TextOnly},
    {.name = "remove", .type = ParamType::Flag},
};
const CommandDef kInsertLink = {
    .id = "insert.link",
    .label = "Link",
    .shortcut = "Cmd+K",
    .ribbon = {"Insert", "Links"},
    .doc =
        R"~({cell?, target: "https://…" | "Book.xlsx" | "Sheet2!A1" | "mailto:…", text?, tooltip?, remove?: bool})~",
    .params = kInsertLinkParams,
    .journal = true,
    .undo = true,
    .handler = cmd_insert_link,
};

constexpr ParamDef kLinkOpenParams[] = {
    {.name = "url", .type = ParamType::TextOnly},
    {.name = "cell", .type = ParamType::Reference},
    {.name = "target", .type = ParamType::TextOnly},
    {.name = "sheet", .type = ParamType::Sheet},
};
const CommandDef kLinkOpen = {
    .id = "link.open",
    .label = "Open Hyperlink",
    .doc =
        R"~({url?: "https://…" | "mailto:…" | "Sheet2!A1", cell?} (default: the cell's link); only http, https and mailto are opened, any other scheme is an error; the UI asks before opening)~",
    .params = kLinkOpenParams,
    .journal = true,
    .undo = true,
    .handler = cmd_link_open,
};

}  // namespace commands

}  // namespace engine
