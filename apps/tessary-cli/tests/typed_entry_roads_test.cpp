// The same typed text gives the same cell whichever road it takes into the
// engine: the desktop grid's in-cell editor, the MCP server's set_cell tool
// and the console's command. All three end in cell.set, which alone decides
// what the text is; under another number locale the editor first turns the
// user's conventions into the ones commands read, which the console, never
// setting a locale, already types in.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "cli_runner.h"
#include "core/value.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "mcp/headless_backend.h"
#include "mcp/tool_calls.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "ui/grid/editor.h"
#include "ui/grid/grid_state.h"

namespace {

using Json = nlohmann::json;

// What the user sees of A1: the value, the formula and the number format.
std::string a1_of(const engine::Engine& engine) {
  const engine::Document* doc = engine::active_document_or_null(engine);
  if (!doc) return "<no workbook>";
  const model::Sheet& sheet = *doc->workbook->sheets[doc->workbook->active_sheet];
  model::CellView c = model::cell(sheet, 0, 0);
  const std::string format(
      model::style_at(*doc->workbook->styles, model::cell_style_index(sheet, 0, 0)).num_fmt.view());
  if (!c) return "<empty> [" + format + "]";
  const core::Value& v = c.value();
  const char* kind = v.is_number() ? "number" : v.is_text() ? "text" : v.is_bool() ? "bool" : "other";
  return std::string(kind) + " " + core::value_literal_text(v) + " | " +
         model::cell_input_text_at(sheet, 0, 0) + " [" + format + "]";
}

std::string typed_in_grid(const std::string& typed) {
  engine::Engine engine = cli::blank_engine();
  ui::grid::GridState gs;
  ui::grid::GridHost host{engine};
  ui::grid::begin_cell_edit(gs, host, typed, false);
  if (!ui::grid::commit_cell_edit(gs, host, 1, 0, false, false)) return "<refused>";
  return a1_of(engine);
}

std::string typed_through_tool(const std::string& typed) {
  mcp::HeadlessBackend backend(cli::blank_engine());
  mcp::ToolResult result = mcp::call_tool(backend, "set_cell", Json{{"cell", "A1"}, {"input", typed}});
  if (result.is_error) return "<refused>";
  return a1_of(backend.engine());
}

std::string typed_at_console(const std::string& typed) {
  engine::Engine engine = cli::blank_engine();
  if (!cli::cli_run_command(engine, "cell.set", Json{{"cell", "A1"}, {"input", typed}})) return "<refused>";
  return a1_of(engine);
}

TEST(TypedEntryRoads, GridToolAndConsoleGiveTheSameCell) {
  const char* const typed[] = {
      "42",  "1,234.5", "-7",   "(5)",   "50%", "$1,200",   "1 1/2", "3/14/2024", "12:30",  "2024-03-14",
      "1e3", " 12 ",    "TRUE", "false", "abc", "'0042",    "'=A1",  "=SUM(1,2)", "=sum(1", "+A1",
      "-A1", "-(2)",    "+5",   "-",     "+",   "=TODAY()", "#N/A",  "line\nnext"};
  for (const char* text : typed) {
    const std::string grid = typed_in_grid(text);
    EXPECT_NE(grid, "<refused>") << text;
    EXPECT_EQ(typed_through_tool(text), grid) << text;
    EXPECT_EQ(typed_at_console(text), grid) << text;
  }
}

}  // namespace
