/*
 * Saves the formatting of one cell as a named cell style in the workbook. The command handler
 * finds the source cell and copies its style, then passes name and copy to a transaction that
 * changes the style list.
 */
#include "engine/cmd/format/new_cell_style.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/params.h"
#include "model/list_pruning.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"

namespace engine {
namespace {

}  // namespace

Outcome<nlohmann::json> run_edit_new_cell_style(Engine& engine, const std::string& name,
                                                const model::Style& style) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    std::vector<model::NamedCellStyle>& styles = ctx.workbook.cell_styles.mut();
    // Removing comes before appending, so saving under a name already in use replaces that style
    // and puts it at the end of the list.
    model::remove_cell_style_named(styles, name);
    styles.emplace_back(name, style);
    return nlohmann::json{{"name", name}};
  });
}

CommandResult cmd_new_cell_style(Engine& engine, const nlohmann::json& params) {
  const std::optional<std::string_view> name = params_str(params, "name");
  if (!name) return invalid_params_error("home.newCellStyle", "missing `name`");
  Outcome<Document*> doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  const model::Workbook& book = *doc.value()->workbook;
  // A failed parse stops the command; only an absent `fromCell` falls back to the active cell.
  Outcome<std::optional<core::CellRef>> from =
      parse_cell_param(engine, params, "fromCell", book.active_sheet);
  if (!from) return std::move(from).error();
  const core::CellRef cell = from.value().value_or(doc.value()->selection.active);
  const model::Sheet* sheet = model::sheet_at(book, book.active_sheet);
  if (!sheet) return failed_error("no such sheet");
  // Held by value, so the transaction doesn't depend on a reference into the style table of the
  // workbook it edits.
  const model::Style style =
      model::style_at(*book.styles, model::cell_style_index(*sheet, cell.row, cell.col));
  return run_edit_new_cell_style(engine, std::string(*name), style);
}

namespace commands {

// `fromCell` is optional, while `name` is also checked in the handler.
constexpr ParamDef kHomeNewCellStyleParams[] = {
    {.name = "name", .type = ParamType::TextOnly, .required = true},
    {.name = "fromCell", .type = ParamType::Reference},
};
const CommandDef kHomeNewCellStyle = {
    .id = "home.newCellStyle",
    .label = "New Cell Style…",
    .ribbon = {"Home", "Styles"},
    .doc = R"~({name, fromCell?: "A1" (default: active cell)})~",
    .params = kHomeNewCellStyleParams,
    .journal = true,
    .undo = true,
    .handler = cmd_new_cell_style,
};

}  // namespace commands

}  // namespace engine
