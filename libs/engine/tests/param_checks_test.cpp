// Parameters checked before a command runs: misspelled keys, sheets that do
// not exist and counts out of range are refused and change nothing, while
// optional keys, aliases and commands that ignore other keys work as before.

#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/catalogue.h"
#include "engine/command_lookup.h"
#include "engine/file/workbook_encode.h"
#include "engine/param_schema.h"
#include "engine_test_support.h"
#include "model/sheet_cells.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::error_text;
using testing_support::input_text_at;

// Checks how command parameters are validated, by running commands on small two-sheet workbooks
// and comparing the error text and the workbook held before and after. Some tests walk tables of
// hand-written calls, others walk the whole command catalogue and build the parameters from each
// command's documented keys or parameter types. The refusal tests build a new engine for each
// call, so that one case cannot hide the effect of another. The sheet built here, with `keep` in
// A1 of the first sheet, is the common starting point, and some tests add to it the state their
// commands need.
Engine engine_with_two_sheets() {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.emplace_back(model::sheet_new("Sheet2"));
  Engine engine = testing_support::engine_with(std::move(wb));
  testing_support::run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "keep"}, {"sheet", 0}});
  return engine;
}

// A refused command must leave no trace anywhere the test can look: the workbook, the list of
// documents, the journal and the disk.
TEST(ParamChecks, RefusedParametersChangeNothing) {
  // The process id in the name keeps test runs going on at the same time from meeting in one file.
  // The save, save-as and export rows use this path, and the check at the end relies on nothing
  // else creating it.
  const std::string path =
      (fs::path(::testing::TempDir()) / ("params_" + std::to_string(::getpid()) + ".xlsx")).string();
  // `error` is the whole text, including the list of expected keys in the order the command
  // declares them. Adding, renaming or reordering a parameter of a listed command therefore means
  // editing its row here.
  struct Case {
    const char* id;
    nlohmann::json params;
    std::string error;
  };
  // Keys are matched by case, so `Sheet` is unknown where `sheet` is taken. A sheet index of 999,
  // -1 or 0.5 gives the same `no such sheet`, and that error names `sheet` in place of the
  // command. A count is bound by the axis it works on: rows go to 1048576, while 16385 columns are
  // one more than the 16384 allowed. Infinite-looking values such as 1e308 meet the same range
  // check as 1.5, -1 and the text "2".
  const Case cases[] = {
      {"cell.set",
       {{"cel", "B5"}, {"input", "7"}},
       "invalid parameters for `cell.set`: unknown parameter `cel`; expected one of: cell, input, value, "
       "sheet, "
       "array, format"},
      {"cell.set",
       {{"cell", "B5"}, {"input", "7"}, {"Sheet", 1}},
       "invalid parameters for `cell.set`: unknown parameter `Sheet`; expected one of: cell, input, value, "
       "sheet, "
       "array, format"},
      {"cell.set",
       {{"cell", "B5"}, {"input", "7"}, {"sheet", 999}},
       "invalid parameters for `sheet`: no such sheet"},
      {"cell.set",
       {{"cell", "B5"}, {"input", "7"}, {"sheet", -1}},
       "invalid parameters for `sheet`: no such sheet"},
      {"cell.set",
       {{"cell", "B5"}, {"input", "7"}, {"sheet", 0.5}},
       "invalid parameters for `sheet`: no such sheet"},
      {"range.setValues",
       {{"rnage", "B2"}, {"values", {{1}}}},
       "invalid parameters for `range.setValues`: unknown parameter `rnage`; expected one of: range, cell, "
       "values, "
       "sheet"},
      {"range.fill",
       {{"range", "A1:B2"}, {"inpt", "x"}},
       "invalid parameters for `range.fill`: unknown parameter `inpt`; expected one of: range, cell, input, "
       "format, "
       "sheet"},
      {"home.insertRows",
       {{"count", 1.5}},
       "invalid parameters for `home.insertRows`: `count` must be a whole number from 0 to 1048576"},
      {"home.insertRows",
       {{"count", 1e308}},
       "invalid parameters for `home.insertRows`: `count` must be a whole number from 0 to 1048576"},
      {"home.insertRows",
       {{"count", -1}},
       "invalid parameters for `home.insertRows`: `count` must be a whole number from 0 to 1048576"},
      {"home.insertRows",
       {{"count", "2"}},
       "invalid parameters for `home.insertRows`: `count` must be a whole number from 0 to 1048576"},
      {"home.insertRows",
       {{"row", "3:5"}},
       "invalid parameters for `home.insertRows`: unknown parameter `row`; expected one of: rows, range, "
       "count, "
       "sheet"},
      {"home.insertColumns",
       {{"count", 16385}},
       "invalid parameters for `home.insertColumns`: `count` must be a whole number from 0 to 16384"},
      {"home.deleteRows",
       {{"rows", "1:1"}, {"count", -3}},
       "invalid parameters for `home.deleteRows`: `count` must be a whole number from 0 to 1048576"},
      {"home.deleteColumns",
       {{"columns", "A:A"}},
       "invalid parameters for `home.deleteColumns`: unknown parameter `columns`; expected one of: cols, "
       "range, "
       "count, sheet"},
      {"selection.set",
       {{"rang", "C3"}},
       "invalid parameters for `selection.set`: unknown parameter `rang`; expected one of: range, cell, "
       "active, "
       "sheet"},
      {"selection.move",
       {{"dy", 1}},
       "invalid parameters for `selection.move`: unknown parameter `dy`; expected one of: dr, dc, extend, "
       "jump, "
       "page"},
      {"file.save",
       {{"pth", path}},
       "invalid parameters for `file.save`: unknown parameter `pth`; expected one of: path, overwrite"},
      {"file.saveAs",
       {{"path", path}, {"format", "csv"}},
       "invalid parameters for `file.saveAs`: unknown parameter `format`; expected one of: path, overwrite"},
      {"file.exportCsv",
       {{"path", path}, {"sheets", 1}},
       "invalid parameters for `file.exportCsv`: unknown parameter `sheets`; expected one of: path, sheet"},
      {"window.activate",
       {{"idx", 0}},
       "invalid parameters for `window.activate`: unknown parameter `idx`; expected one of: index"},
      {"file.close",
       {{"forced", true}},
       "invalid parameters for `file.close`: unknown parameter `forced`; expected one of: force"},
      {"edit.undo",
       {{"step", 2}},
       "invalid parameters for `edit.undo`: unknown parameter `step`; expected one of: steps"},
      {"edit.selectAll",
       {{"range", "A1"}},
       "invalid parameters for `edit.selectAll`: unknown parameter `range`; it takes none"},
      {"view.freezePanes",
       {{"cells", "B2"}},
       "invalid parameters for `view.freezePanes`: unknown parameter `cells`; expected one of: cell"},
      {"home.hideRows",
       {{"row", "1:1"}},
       "invalid parameters for `home.hideRows`: unknown parameter `row`; expected one of: rows"},
      {"home.columnWidth",
       {{"cols", "A:A"}, {"widht", 90}},
       "invalid parameters for `home.columnWidth`: unknown parameter `widht`; expected one of: cols, width, "
       "chars"},
      {"sheet.rename",
       {{"sheet", 1}, {"nmae", "X"}},
       "invalid parameters for `sheet.rename`: unknown parameter `nmae`; expected one of: sheet, name, "
       "range, "
       "cell"},
      {"table.style",
       {{"tabel", "Table1"}, {"style", "TableStyleLight1"}},
       "invalid parameters for `table.style`: unknown parameter `tabel`; expected one of: table, style"},
      {"insert.table",
       {{"range", "A1:B2"}, {"headers", true}},
       "invalid parameters for `insert.table`: unknown parameter `headers`; expected one of: range, sheet, "
       "header, style, name"},
      {"review.newNote",
       {{"cell", "A1"}, {"txt", "hello"}},
       "invalid parameters for `review.newNote`: unknown parameter `txt`; expected one of: cell, text, "
       "author, sheet"},
      {"review.changeSpelling",
       {{"cell", "A1"}, {"word", "keep"}, {"with", "kept"}},
       "invalid parameters for `review.changeSpelling`: unknown parameter `with`; expected one of: cell, "
       "word, to, all"},
      {"home.numberFormat",
       {{"range", "A1"}, {"fromat", "Percentage"}},
       "invalid parameters for `home.numberFormat`: unknown parameter `fromat`; expected one of: range, "
       "cell, "
       "sheet, format, code"},
      {"home.borders",
       {{"range", "A1"}, {"preset", "all"}, {"colour", "FF0000"}},
       "invalid parameters for `home.borders`: unknown parameter `colour`; expected one of: range, cell, "
       "sheet, preset, color, style"},
      {"edit.copy",
       {{"range", "A1"}, {"htm", true}},
       "invalid parameters for `edit.copy`: unknown parameter `htm`; expected one of: range, cell, sheet, "
       "html"},
      {"edit.fillSeries",
       {{"range", "A1:A5"}, {"stepp", 2}},
       "invalid parameters for `edit.fillSeries`: unknown parameter `stepp`; expected one of: range, cell, "
       "sheet, direction, type, step, stop, dateUnit"},
      {"edit.replace",
       {{"what", "keep"}, {"replacement", "gone"}},
       "invalid parameters for `edit.replace`: unknown parameter `replacement`; expected one of: what, with, "
       "matchCase, wholeCell, all, within"},
      {"sheet.read",
       {{"range", "A1:B2"}, {"formated", true}},
       "invalid parameters for `sheet.read`: unknown parameter `formated`; expected one of: range, cell, "
       "sheet, formulas, formatted"},
      {"formulas.evaluate",
       {{"formla", "=1+1"}},
       "invalid parameters for `formulas.evaluate`: unknown parameter `formla`; expected one of: formula, "
       "cell"},
      {"formulas.moreFunctions",
       {{"categroy", "Engineering"}},
       "invalid parameters for `formulas.moreFunctions`: unknown parameter `categroy`; expected one of: "
       "category"},
      {"selection.stats",
       {{"range", "A1:B2"}},
       "invalid parameters for `selection.stats`: unknown parameter `range`; it takes none"},
      {"options.standardFont",
       {{"sise", 12}},
       "invalid parameters for `options.standardFont`: unknown parameter `sise`; expected one of: name, "
       "size"},
      {"home.insertCells",
       {{"range", "A1"}, {"shfit", "down"}},
       "invalid parameters for `home.insertCells`: unknown parameter `shfit`; expected one of: range, cell, "
       "sheet, shift"},
      {"sheet.moveColumns",
       {{"cols", "A:A"}, {"before", 3}, {"count", 0.5}},
       "invalid parameters for `sheet.moveColumns`: `count` must be a whole number from 0 to 16384"},
      {"insert.chart",
       {{"range", "A1"}, {"tpye", "pie"}},
       "invalid parameters for `insert.chart`: unknown parameter `tpye`; expected one of: range, sheet, "
       "type, subtype, title, at, width, height, mode, anchorMode"},
      {"home.conditionalFormat",
       {{"range", "A1"}, {"rules", nlohmann::json::object()}},
       "invalid parameters for `home.conditionalFormat`: unknown parameter `rules`; expected one of: range, "
       "cell, sheet, rule"},
      {"home.deleteSheet",
       {{"index", 1}},
       "invalid parameters for `home.deleteSheet`: unknown parameter `index`; expected one of: sheet, range, "
       "cell"},
      // A member of the wrong type is refused, not read as if it were absent.
      {"range.setValues",
       {{"range", 5}, {"values", {{111}}}},
       "invalid parameters for `range.setValues`: `range` must be a text (A1 reference)"},
      {"cell.set",
       {{"cell", true}, {"input", "7"}},
       "invalid parameters for `cell.set`: `cell` must be a text (A1 reference)"},
      {"home.bold",
       {{"range", {"A1"}}, {"on", true}},
       "invalid parameters for `home.bold`: `range` must be a text (A1 reference)"},
      {"selection.set",
       {{"range", {{"a", 1}}}},
       "invalid parameters for `selection.set`: `range` must be a text (A1 reference)"},
      {"window.activate",
       {{"index", -1}},
       "invalid parameters for `window.activate`: `index` must be a whole number (0 or more)"},
      {"window.activate",
       {{"index", "0"}},
       "invalid parameters for `window.activate`: `index` must be a whole number (0 or more)"},
      {"sheet.move",
       {{"sheet", 0}, {"to", -1}},
       "invalid parameters for `sheet.move`: `to` must be a whole number (0 or more)"},
  };
  for (const Case& c : cases) {
    Engine engine = engine_with_two_sheets();
    // Holds on to the workbook from before the command, to be compared with what the document
    // holds afterwards. The count of journal entries is taken at the same point, after the
    // fixture's own `cell.set` has run.
    const auto before = engine.documents[0].workbook;
    const size_t journal = engine.journal.size();
    CommandResult result = engine_execute(engine, c.id, c.params);
    EXPECT_EQ(error_text(result), c.error) << c.id << " " << c.params;
    // Rows such as `file.close` with a misspelled `force` could otherwise change the list of
    // documents. The count is checked before element 0 is read again.
    EXPECT_EQ(engine.documents.size(), 1u) << c.id;
    EXPECT_EQ(engine.documents[0].workbook, before) << c.id << " " << c.params;
    EXPECT_EQ(engine.journal.size(), journal) << c.id;
    EXPECT_EQ(input_text_at(engine, 0, "A1"), "keep");
  }
  // One check after the loop covers the file commands together: the rows with a misspelled `path`,
  // an unknown `format` or an unknown `sheets` must not have written anything.
  EXPECT_FALSE(fs::exists(path));
}

// All steps here share one engine, and later ones depend on where earlier ones left the selection
// and the cell `keep`. Inserting a step in the middle can shift the addresses checked further
// down.
TEST(ParamChecks, OptionalKeysAliasesAndIgnoringCommandsStillWork) {
  Engine engine = engine_with_two_sheets();
  // Optional keys left out.
  testing_support::run_ok(engine, "selection.set", {{"range", "C3"}});
  // No `cell` is given, so the input lands on the active cell, which the selection just set to C3.
  testing_support::run_ok(engine, "cell.set", {{"input", "at the active cell"}});
  EXPECT_EQ(input_text_at(engine, 0, "C3"), "at the active cell");
  // "value" for "input", "cell" for "range", a sheet by name and by index.
  testing_support::run_ok(engine, "cell.set", {{"cell", "B2"}, {"value", 5}, {"sheet", "sheet2"}});
  // The name `sheet2` finds `Sheet2`, so sheet names are matched without regard to case. The
  // number 5 reads back as the input text `5`.
  EXPECT_EQ(input_text_at(engine, 1, "B2"), "5");
  testing_support::run_ok(engine, "range.setValues", {{"cell", "D1"}, {"values", {{1, 2}}}, {"sheet", 1}});
  // `cell` serves only as the top left corner: the one row of two values starts at D1 and its
  // second value reaches E1.
  EXPECT_EQ(input_text_at(engine, 1, "E1"), "2");
  // A null count is no count; whole counts within range are taken.
  testing_support::run_ok(engine, "home.insertRows", {{"rows", "1:1"}, {"count", nullptr}});
  // With a null `count` the number of rows comes from `rows`, here one, so `keep` moves from A1 to
  // A2.
  EXPECT_EQ(input_text_at(engine, 0, "A2"), "keep");
  testing_support::run_ok(engine, "home.insertRows", {{"rows", "1:1"}, {"count", 2}});
  // The count of 2 wins over the single row in `rows`: `keep` moves two further, from A2 to A4.
  EXPECT_EQ(input_text_at(engine, 0, "A4"), "keep");
  // Removes the three rows inserted above, which brings `keep` back to A1. The formatting commands
  // that follow address that cell, and the check after them shows that they left its input alone.
  testing_support::run_ok(engine, "home.deleteRows", {{"rows", "1:3"}});
  testing_support::run_ok(engine, "home.bold", {{"cell", "A1"}, {"sheet", "Sheet1"}, {"on", true}});
  testing_support::run_ok(engine, "home.doubleUnderline", {{"range", "A1"}, {"on", true}});
  testing_support::run_ok(engine, "home.alignCenter", {{"range", "A1"}, {"on", true}});
  testing_support::run_ok(engine, "home.fontSize", {{"range", "A1"}, {"size", 14}});
  EXPECT_EQ(input_text_at(engine, 0, "A1"), "keep");
  // Parameters that are not an object hold no members to check.
  testing_support::run_ok(engine, "selection.next", nlohmann::json::array());
  // Document properties take the keys they know and ignore the others.
  const nlohmann::json properties =
      testing_support::run_ok(engine, "file.properties", {{"title", "T"}, {"titel", "x"}});
  EXPECT_EQ(properties["title"], "T");
  // So do the fixed-category function lists.
  const nlohmann::json text_functions =
      testing_support::run_ok(engine, "formulas.dateTime", {{"category", "Text"}, {"x", 1}});
  // Both checks are fatal on failure, because the line after them reads element 0 of the list.
  ASSERT_TRUE(text_functions.is_array());
  ASSERT_FALSE(text_functions.empty());
  // The command decides the category. The `Text` passed in is ignored, and so is the key `x`,
  // which a command with a schema would refuse.
  EXPECT_EQ(text_functions[0]["category"], "DateTime");
}

// The keys the catalogue documents for a command.
std::set<std::string> documented_keys(std::string_view doc) { return documented_param_keys(doc); }

// Each command runs with every key the catalogue documents for it (as null,
// which handlers take as absent) and none of them is refused as unknown.
TEST(ParamChecks, EveryDocumentedKeyRuns) {
  for (const CommandSpec& spec : command_catalogue()) {
    // Commands without a schema do not refuse unknown keys, and those without a handler cannot
    // run, so neither can tell anything here.
    if (!spec.schema || !spec.handler) continue;
    nlohmann::json params = nlohmann::json::object();
    // All the keys go into one call, alternatives included. As nulls they count as absent, so keys
    // that exclude each other do not clash.
    for (const std::string& key : documented_keys(spec.params)) params[key] = nullptr;
    Engine engine = engine_with_two_sheets();
    CommandResult result = engine_execute(engine, spec.id, params);
    // The command may still fail, for instance because something it needs is absent. Only a
    // complaint about an unknown key counts as a failure of this test.
    EXPECT_EQ(error_text(result).find("unknown parameter"), std::string::npos)
        << spec.id << " " << params << ": " << error_text(result);
  }
}

TEST(ParamChecks, EveryDocumentedKeyIsAccepted) {
  // Counts the commands that were really compared, so that a catalogue that comes up short cannot
  // let the loop pass without checking much.
  size_t checked = 0;
  for (const CommandSpec& spec : command_catalogue()) {
    const ParamSchema* schema = param_schema_for(spec.id);
    // The schema stored in the catalogue entry and the one found by id must be the same object.
    // This also covers commands without a schema, where both must be null.
    EXPECT_EQ(spec.schema, schema) << spec.id;
    if (!schema) continue;
    ++checked;
    for (const std::string& key : documented_keys(spec.params)) {
      // Goes from the documentation to the schema only: a documented key must be accepted, but an
      // accepted key need not be documented, as is the case for aliases.
      EXPECT_NE(std::find(schema->keys.begin(), schema->keys.end(), key), schema->keys.end())
          << spec.id << " documents `" << key << "`: " << spec.params;
    }
  }
  // A lower bound and not an exact count, so new commands with a schema do not break it, while
  // losing some may.
  EXPECT_GE(checked, 143u);
  // Shows how the documentation text is read. The `?` of an optional key is dropped, the sample
  // value after a colon is not taken for a key even though it has a comma in its quotes, and the
  // alternative `cell` after the bar is left out.
  EXPECT_EQ(documented_keys(R"~({range: "A1:B2,D4" | cell, active?: "A1", sheet?})~"),
            (std::set<std::string>{"range", "active", "sheet"}));
  // Several groups in braces are merged into one set, and words outside the braces, such as `plus`
  // and `for a workbook`, are not keys.
  EXPECT_EQ(documented_keys(R"~({path} | {name, base64}, plus {password} for a workbook)~"),
            (std::set<std::string>{"path", "name", "base64", "password"}));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A value of another JSON type than the parameter holds.
nlohmann::json wrong_value(ParamType type) {
  // The values are picked to sit close to what the type accepts where possible, so that a lenient
  // conversion would show. There is no default branch; a type that falls out of the switch gives
  // null, which the caller takes to mean that no wrong value exists.
  switch (type) {
    case ParamType::Array:
      return "x";
    case ParamType::Object:
      return 7;
    case ParamType::Reference:
    case ParamType::TextOnly:
      return 5;
    // A number is not read as true or false, not even 1.
    case ParamType::Flag:
      return 1;
    // Digits in quotes are still text, so "2" must not pass for a number.
    case ParamType::Finite:
      return "2";
    // The only entry that has the right JSON type and fails by its range: a count starts at 0.
    case ParamType::Count:
      return -1;
    case ParamType::Sheet:
    case ParamType::TextOrNumber:
      return true;
    // A scalar may be text, a number or true/false, which leaves an object as the plain
    // counterexample.
    case ParamType::Scalar:
      return nlohmann::json{{"x", 1}};
    case ParamType::Color:
      return 5;
    case ParamType::TextOrArray:
      return false;
    // A parameter that takes anything has no wrong value, so this one ends at the null below.
    case ParamType::Any:
      break;
  }
  return nullptr;
}

// A document in which every precondition holds: a workbook, a comment,
// something copied, a step to undo and one to redo.
Engine engine_where_every_command_can_run() {
  Engine engine = engine_with_two_sheets();
  // The comment sits on B2, away from the cells used below, so that the undo does not take it
  // back.
  testing_support::run_ok(engine, "review.newComment", {{"cell", "B2"}, {"text", "note"}});
  testing_support::run_ok(engine, "cell.set", {{"cell", "C3"}, {"input", "1"}});
  testing_support::run_ok(engine, "cell.set", {{"cell", "C3"}, {"input", "2"}});
  // Takes back the second write to C3 only. The first write remains as a step to undo and the
  // second becomes the one to redo, which is why C3 is written twice.
  testing_support::run_ok(engine, "edit.undo", nlohmann::json::object());
  testing_support::run_ok(engine, "edit.copy", {{"range", "A1"}});
  return engine;
}

// Every command refuses a key it does not take and, for each key it types and
// each alias of one, a value of the wrong type, naming the key, and changes
// nothing.
TEST(ParamChecks, EveryCommandRefusesAnUnknownKeyAndAWrongType) {
  // Commands that fall outside a rule are collected by id and compared with fixed lists at the
  // end. A new command without a schema, or one with parameters of which none is typed, is then
  // reported by name instead of being passed over.
  std::set<std::string> lenient, untyped;
  // Runs one bad call on an engine of its own and expects `expected` somewhere in the error, so
  // the rest of the wording is free. The engine is prepared so that nothing is lacking in it that
  // a command could complain about before it looks at its parameters.
  auto refused_unchanged = [](std::string_view id, const nlohmann::json& params,
                              const std::string& expected) {
    Engine engine = engine_where_every_command_can_run();
    const auto before = engine.documents[0].workbook;
    const size_t documents = engine.documents.size();
    const std::string error = error_text(engine_execute(engine, id, params));
    EXPECT_NE(error.find(expected), std::string::npos) << id << " " << params << ": " << error;
    EXPECT_EQ(engine.documents.size(), documents) << id;
    EXPECT_EQ(engine.documents[0].workbook, before) << id << " " << params;
  };
  for (const CommandSpec& spec : command_catalogue()) {
    if (!spec.handler) continue;
    if (!spec.schema) {
      lenient.insert(std::string(spec.id));
      continue;
    }
    // The key stands alone, so a command that also has required parameters must report the unknown
    // key and not the missing ones. No command in the catalogue may take this spelling as a key.
    refused_unchanged(spec.id, {{"pasword", "secret"}}, "unknown parameter `pasword`");
    bool typed = false;
    // Walks the declared parameters and not the documentation, so parameters that are left out of
    // the documentation text are tested too.
    for (const ParamDef& param : spec.definition->params) {
      const nlohmann::json wrong = wrong_value(param.type);
      // Null marks a type without a wrong value. Sending it would prove nothing, since handlers
      // take null as absent.
      if (wrong.is_null()) continue;
      typed = true;
      // Again only this one key is sent. The type complaint has to come ahead of any complaint
      // about parameters that are missing.
      refused_unchanged(spec.id, {{std::string(param.name), wrong}},
                        "`" + std::string(param.name) + "` must be");
      // The error must name the alias the caller wrote and not the main name behind it, or the
      // caller would be told of a key that was not sent.
      for (std::string_view alias : param.aliases)
        refused_unchanged(spec.id, {{std::string(alias), wrong}}, "`" + std::string(alias) + "` must be");
    }
    // Commands that declare no parameters are exempt: they have nothing to type and are covered by
    // the unknown key alone.
    if (!typed && !spec.definition->params.empty()) untyped.insert(std::string(spec.id));
  }
  // Only these read none of the keys they are given, or only the ones they
  // know: the fixed-category function lists and the theme effects ignore
  // their parameters, and the document properties take the members they
  // know.
  EXPECT_EQ(lenient,
            (std::set<std::string>{"file.properties", "formulas.dateTime", "formulas.financial",
                                   "formulas.logical", "formulas.lookupReference", "formulas.mathTrig",
                                   "formulas.text", "pageLayout.themeEffects"}));
  // Every command with parameters types at least one of them.
  EXPECT_EQ(untyped, std::set<std::string>{});
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Puts the common opening of a parameter error in front of `message`, so the tables below hold
// only the part that differs. A whole error text that lacks this opening cannot be compared
// through it.
std::string fmt_error(std::string_view id, std::string_view message) {
  return "invalid parameters for `" + std::string(id) + "`: " + std::string(message);
}

// Counts that are not whole numbers,
// cell inputs that are no value, and a formula that closing brackets cannot
// mend, named for what the user typed.
TEST(ParamChecks, ValuesOfTheWrongKindAreRefusedByName) {
  // `error` is the part after the common opening that `fmt_error` adds. An empty one turns the row
  // into a check that the command succeeds.
  struct Case {
    const char* id;
    nlohmann::json params;
    std::string error;  // empty: succeeds
  };
  // The `before` rows mark out what a whole number is: 1.5, -5 and the text "1" are refused, while
  // 1e18 passes although it is written with an exponent. A position past the end is no error. An
  // alias is named as it was sent, as with `value` and `setObjective`, and a command without
  // parameters answers that it takes none.
  const Case cases[] = {
      {"home.insertSheet", {{"before", -5}}, "`before` must be a whole number (0 or more)"},
      {"home.insertSheet", {{"before", 1.5}}, "`before` must be a whole number (0 or more)"},
      {"home.insertSheet", {{"before", 1e18}}, ""},  // a whole number, past the end
      {"home.insertSheet", {{"before", "1"}}, "`before` must be a whole number (0 or more)"},
      {"home.insertSheet", {{"before", 99}}, ""},  // past the end appends
      {"edit.undo", {{"steps", "2"}}, "`steps` must be a whole number (0 or more)"},
      {"cell.set", {{"cell", "B2"}, {"input", {{"a", 1}}}}, "`input` must be a text, a number or true/false"},
      {"cell.set", {{"cell", "B2"}, {"value", {1, 2}}}, "`value` must be a text, a number or true/false"},
      {"cell.set",
       {{"cell", "B2"}, {"sheet", true}, {"input", 1}},
       "`sheet` must be a sheet name or a zero-based sheet index"},
      {"range.setValues", {{"values", 7}}, "`values` must be an array"},
      {"range.setValues", {{"values", "x"}}, "`values` must be an array"},
      {"sheet.rename", {{"sheet", 1}, {"name", 5}}, "`name` must be a text"},
      {"file.save", {{"path", 5}}, "`path` must be a text"},
      {"file.open", {{"path", 5}}, "`path` must be a text"},
      {"file.save", {{"overwrite", 1}}, "`overwrite` must be true or false"},
      {"view.zoom", {{"percent", "150"}}, "`percent` must be a number"},
      {"home.fontSize", {{"range", "A1"}, {"size", "12"}}, "`size` must be a number"},
      {"chart.quickLayout", {{"layout", "2"}}, "`layout` must be a whole number (0 or more)"},
      {"sheet.moveColumns", {{"cols", "A:A"}, {"before", -1}}, "`before` must be a whole number (0 or more)"},
      {"data.solver", {{"objective", 5}}, "`objective` must be a text"},
      {"data.solver", {{"setObjective", true}}, "`setObjective` must be a text"},
      {"data.analysisToolPak",
       {{"tool", "descriptive"}, {"labels", {{"a", 1}}}},
       "`labels` must be a text, a number or true/false"},
      {"view.arrangeAll", {{"all", true}}, "unknown parameter `all`; it takes none"},
      {"home.addIns", {{"list", true}}, "unknown parameter `list`; it takes none"},
      {"pivot.layout", {{"subtotals", 1}}, "`subtotals` must be true, false or top|bottom|none"},
      {"home.borders",
       {{"range", "A1"}, {"preset", "all"}, {"color", 5}},
       "`color` must be a color: a text such as \"FF0000\" or a theme color {theme, tint}"},
      {"insert.pivotTable", {{"source", "A1:B3"}, {"rows", 2}}, "`rows` must be a text or an array"},
      {"review.protectSheet",
       {{"pasword", "secret"}},
       "unknown parameter `pasword`; expected one of: password, formatCells, formatColumns, formatRows, "
       "insertRows, insertColumns, deleteRows, deleteColumns, sort, autofilter, sheet"},
  };
  for (const Case& c : cases) {
    Engine engine = engine_with_two_sheets();
    const auto before = engine.documents[0].workbook;
    CommandResult result = engine_execute(engine, c.id, c.params);
    // Rows that succeed stop here, because such a command has changed the workbook and the checks
    // below expect it unchanged.
    if (c.error.empty()) {
      EXPECT_TRUE(result) << c.id << " " << c.params << ": " << error_text(result);
      continue;
    }
    EXPECT_EQ(error_text(result), fmt_error(c.id, c.error)) << c.params;
    EXPECT_EQ(engine.documents[0].workbook, before) << c.id << " " << c.params;
    // Meant for the `review.protectSheet` row: with `password` misspelled, the sheet must not end
    // up protected without the password the user typed.
    EXPECT_FALSE(engine.documents[0].workbook->sheets[0]->protection) << c.id;
  }
}

// JSON has one number type: a whole number written 2.0 or 2e0 is the whole
// number 2 wherever one is asked, at the top of the parameters and inside
// their objects and lists, and the command does exactly what it does with 2.
TEST(ParamChecks, AWholeNumberWrittenWithAFractionIsAWholeNumber) {
  // The parameters are kept as JSON text because the spelling is what is tested. The parser makes
  // an integer of `2` and a floating-point number of `2.0` or `7e0`, a difference that a C++
  // literal would show less clearly.
  struct Case {
    const char* id;
    const char* as_integer;
    const char* as_float;
  };
  // The rows cover a number at the top level, one inside an object (`theme` in a color) and
  // numbers inside a list (`rowBreaks`). The tint of -0.25 is the same in both spellings, as it is
  // a true fraction.
  const Case cases[] = {
      {"sheet.move", R"({"sheet":0,"to":1})", R"({"sheet":0,"to":1.0})"},
      {"home.insertSheet", R"({"before":0})", R"({"before":0e0})"},
      {"home.insertRows", R"({"rows":"1:1","count":2})", R"({"rows":"1:1","count":2.0})"},
      {"sheet.moveColumns", R"({"cols":"A:A","before":3})", R"({"cols":"A:A","before":3.0})"},
      {"home.fontColor", R"({"range":"A1","color":{"theme":4,"tint":-0.25}})",
       R"({"range":"A1","color":{"theme":4.0,"tint":-0.25}})"},
      {"pageLayout.pageSetup", R"({"rowBreaks":[3,7]})", R"({"rowBreaks":[3.0,7e0]})"},
      {"edit.undo", R"({"steps":2})", R"({"steps":2.0})"},
  };
  // Runs one spelling on a new engine and returns the answer, or the error text, together with the
  // encoded workbook. Comparing the bytes catches differences that the answer alone does not show.
  auto outcome = [](const Case& c, const char* params) {
    Engine engine = engine_with_two_sheets();
    // Gives the second row some content, and adds a second step to the history, so that undoing
    // two steps has two to take back.
    testing_support::run_ok(engine, "cell.set", {{"cell", "B2"}, {"input", "second"}});
    const CommandResult result = engine_execute(engine, c.id, nlohmann::json::parse(params));
    // Both spellings are encoded under the same name, so the name cannot be a cause of different
    // bytes.
    const Outcome<EncodedWorkbook> saved = encode_workbook(*engine.documents[0].workbook, "same.json");
    return std::pair{result ? result.value().dump() : error_text(result),
                     saved ? saved.value().bytes : std::string("not encoded")};
  };
  for (const Case& c : cases) {
    const auto [integer_result, integer_book] = outcome(c, c.as_integer);
    const auto [float_result, float_book] = outcome(c, c.as_float);
    EXPECT_EQ(float_result, integer_result) << c.id << " " << c.as_float;
    EXPECT_EQ(float_book, integer_book)
        << c.id << " " << c.as_float << " did otherwise than " << c.as_integer;
    // Two refusals with the same text would count as equal above, so the integer form must be
    // shown to get past the parameter check.
    EXPECT_EQ(integer_result.find("invalid parameters"), std::string::npos) << c.id << ": " << integer_result;
  }
}

// A key inside an object parameter that the command does not read is refused
// as one at the top is, named by its path, at every level: a misspelled
// member would otherwise leave the setting at its default and report
// success. Each of the same objects with its keys spelt right goes ahead.
TEST(ParamChecks, UnknownKeysInsideObjectsAreRefusedAtEveryLevel) {
  // `wrong` and `right` differ in the misspelled key or its replacement. The second shows that the
  // refusal came from the key and not from the rest of the object.
  struct Case {
    const char* id;
    const char* wrong;
    const char* error;  // after "invalid parameters for `{id}`: "
    const char* right;
  };
  // Paths are written with dots for members and zero-based brackets for list entries, so the
  // second sort key gives `keys[1].ordr`. Entries that are plain text still count: the bad
  // constraint is number 1 because a text constraint comes before it. Objects under `style` use
  // another wording, `unknown field`, with the path in brackets at the end, so both forms have to
  // be matched here.
  const Case cases[] = {
      {"home.conditionalFormat", R"({"range":"B1:B4","rule":{"type":"aboveAverage","stdDev":1}})",
       "unknown parameter `rule.stdDev`; expected one of: type, operator, value, value2, formula, text, "
       "rank, "
       "bottom, percent, below, period, colors, color, min, max, gradient, set, reverse, style, preset",
       R"({"range":"B1:B4","rule":{"type":"aboveAverage","below":true}})"},
      {"home.conditionalFormat",
       R"({"range":"B1:B4","rule":{"type":"dataBar","min":{"type":"num","vale":2}}})",
       "unknown parameter `rule.min.vale`; expected one of: type, value",
       R"({"range":"B1:B4","rule":{"type":"dataBar","min":{"type":"num","value":2}}})"},
      {"home.conditionalFormat",
       R"({"range":"B1:B4","rule":{"type":"dataBar","color":{"theme":4,"tnt":0.5}}})",
       "unknown parameter `rule.color.tnt`; expected one of: theme, tint",
       R"({"range":"B1:B4","rule":{"type":"dataBar","color":{"theme":4,"tint":0.5}}})"},
      {"home.conditionalFormat",
       R"({"range":"B1:B4","rule":{"type":"cellIs","value":2,"style":{"font":{"bolt":true}}}})",
       "unknown field `bolt`, expected one of `name`, `size`, `bold`, `italic`, `underline`, `strike`, "
       "`color`, `vert` (in \"rule.style.font\")",
       R"({"range":"B1:B4","rule":{"type":"cellIs","value":2,"style":{"font":{"bold":true}}}})"},
      {"home.formatCells", R"({"range":"B1","style":{"borders":{"top":{"style":"Thin","colour":"Auto"}}}})",
       "unknown field `colour`, expected `style` or `color` (in \"style.borders.top\")",
       R"({"range":"B1","style":{"borders":{"top":{"style":"Thin","color":"Auto"}}}})"},
      {"home.formatCells", R"({"range":"B1","style":{"alignment":{"wrap":true}}})",
       "unknown field `alignment`, expected one of `font`, `fill`, `borders`, `align`, `num_fmt`, "
       "`protection` "
       "(in \"style\")",
       R"({"range":"B1","style":{"align":{"wrap":true}}})"},
      {"home.fontColor", R"({"range":"B1","color":{"theme":4,"shade":0.5}})",
       "unknown parameter `color.shade`; expected one of: theme, tint",
       R"({"range":"B1","color":{"theme":4}})"},
      {"data.sort", R"({"range":"A1:B4","keys":[{"column":"A"},{"column":"B","ordr":"desc"}]})",
       "unknown parameter `keys[1].ordr`; expected one of: column, row, order, by, customList",
       R"({"range":"A1:B4","keys":[{"column":"A"},{"column":"B","order":"desc"}]})"},
      {"data.filterBy", R"({"column":"B","custom":{"op":">","vaue":2}})",
       "unknown parameter `custom.vaue`; expected one of: op, value, op2, value2, and",
       R"({"column":"B","custom":{"op":">","value":2}})"},
      {"data.filterBy", R"({"column":"B","top":{"count":2,"bottm":true}})",
       "unknown parameter `top.bottm`; expected one of: count, bottom, percent",
       R"({"column":"B","top":{"count":2,"bottom":true}})"},
      {"insert.pivotTable", R"({"source":"A1:B4","rows":["Item"],"values":[{"field":"Cost","fnc":"max"}]})",
       "unknown parameter `values[0].fnc`; expected one of: field, func, name, group",
       R"({"source":"A1:B4","rows":["Item"],"values":[{"field":"Cost","func":"max"}]})"},
      {"pageLayout.pageSetup", R"({"margins":{"lef":1}})",
       "unknown parameter `margins.lef`; expected one of: left, right, top, bottom, header, footer",
       R"({"margins":{"left":1}})"},
      {"automate.newScript", R"({"name":"s","commands":[{"command":"cell.set","parms":{"cell":"C1"}}]})",
       "unknown parameter `commands[0].parms`; expected one of: command, params, passwordRemoved",
       R"({"name":"s","commands":[{"command":"cell.set","params":{"cell":"C1","input":"1"}}]})"},
      {"data.solver",
       R"({"objective":"B5","variables":"B2","constraints":["B2 <= 10",{"lhs":"B2","op":">=","rsh":1}]})",
       "unknown parameter `constraints[1].rsh`; expected one of: lhs, cell, range, op, relation, rhs, value",
       R"({"objective":"B5","variables":"B2","constraints":["B2 <= 10",{"lhs":"B2","op":">=","rhs":1}]})"},
  };
  // Builds what the rows need to succeed once their keys are right: a list with headings in A1:B4
  // for sorting and the pivot table, a formula in B5 that depends on B2 for the solver, and a
  // filter on the list for `data.filterBy`. With a cost of 12 in B2, B5 comes to 24.
  auto engine_with_list = [] {
    Engine engine = engine_with_two_sheets();
    testing_support::run_ok(
        engine, "range.setValues",
        {{"range", "A1"},
         {"values", nlohmann::json::parse(R"([["Item","Cost"],["Taxi",12],["Lunch",9],["Hotel",80]])")}});
    testing_support::run_ok(engine, "cell.set", {{"cell", "B5"}, {"input", "=B2*2"}});
    testing_support::run_ok(engine, "data.filter", {{"range", "A1:B4"}});
    return engine;
  };
  for (const Case& c : cases) {
    Engine engine = engine_with_list();
    // Taken after the list and the filter are in place, so only a change made by the refused
    // command itself shows as a difference.
    const auto before = engine.documents[0].workbook;
    EXPECT_EQ(error_text(engine_execute(engine, c.id, nlohmann::json::parse(c.wrong))),
              fmt_error(c.id, c.error))
        << c.wrong;
    EXPECT_EQ(engine.documents[0].workbook, before) << c.id << " " << c.wrong;
    // The right form gets its own engine, so it cannot profit or suffer from anything the refused
    // call did.
    Engine right = engine_with_list();
    const CommandResult result = engine_execute(right, c.id, nlohmann::json::parse(c.right));
    // Only success is asked for here. What the setting then does is not looked at.
    EXPECT_TRUE(result) << c.right << ": " << error_text(result);
  }
}

// An open bracket at the end can be mended by closing it, but an operator without its right-hand
// side cannot.
TEST(ParamChecks, AnUnfinishedFormulaNamesWhatIsMissing) {
  struct Case {
    const char* input;
    const char* error;  // empty: entered
  };
  // `=SUM(1` and `=(1+2` lack nothing but the bracket. `=2*(1-` lacks a bracket as well, yet
  // closing it would give `=2*(1-)`, which still has no operand after the minus, so it is refused
  // like `=1+`.
  const Case cases[] = {
      {"=1+", "There's a problem with this formula: unexpected end of formula"},
      {"=2*(1-", "There's a problem with this formula: unexpected end of formula"},
      {"=SUM(1", ""},  // the bracket left open is closed
      {"=(1+2", ""},
  };
  for (const Case& c : cases) {
    Engine engine = engine_with_two_sheets();
    CommandResult result = engine_execute(engine, "cell.set", {{"cell", "B2"}, {"input", c.input}});
    // Tests for an empty text by its first character, as `error` is a plain C string.
    if (*c.error == 0) {
      EXPECT_TRUE(result) << c.input << ": " << error_text(result);
    } else {
      // Compared whole and without `fmt_error`: a formula that cannot be read is reported in its
      // own words and not as an invalid parameter.
      EXPECT_EQ(error_text(result), c.error) << c.input;
    }
  }
}

}  // namespace
}  // namespace engine
