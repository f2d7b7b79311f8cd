/*
 * Turns a dialog id and its JSON parameters into a form: a title, the command it belongs to, a
 * list of fields and the values they open with. build_form_row matches the id and either builds
 * the form in place or hands over to a helper in the unnamed namespace when the fields or values
 * need working out. Starting values come from the document, the selection, the parameters or fixed
 * defaults. They may hold keys that no field shows, which carry context such as a chart or an old
 * name. A field opens filled when its name and a value key are spelled alike.
 */
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>

#include "core/cell_ref.h"
#include "core/version.h"
#include "engine/document.h"
#include "model/sheet_geometry.h"
#include "model/workbook.h"
#include "ui/command_port.h"
#include "ui/dialogs/bodies/data_validation.h"
#include "ui/dialogs/catalogue.h"
#include "ui/dialogs/dialog_view.h"
#include "ui/record_lists.h"

namespace ui {

namespace {

using Json = nlohmann::json;
using F = DialogField;

// Gives null when there is no document, no workbook or no sheet at the active index, so callers
// need one test for all three. A workbook without sheets and active_sheet 0 fails the bound check,
// as 0 < 0 is false. The pointer is borrowed from the workbook, not owned.
const model::Sheet* form_active_sheet(const DialogSource& src) {
  if (!src.doc || !src.doc->workbook) return nullptr;
  const model::Workbook& book = *src.doc->workbook;
  return book.active_sheet < book.sheets.size() ? &*book.sheets[book.active_sheet] : nullptr;
}

// Puts the separator before each name but the first, so {"A", "B"} with ", " gives "A, B" and an
// empty list gives an empty string.
std::string joined(const std::vector<std::string>& names, std::string_view separator) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) text += separator;
    text += names[i];
  }
  return text;
}

Dialog comment_dialog(const DialogSource& src, const Json& params) {
  Json threaded = dialog_arg(params, "threaded");
  // Only an explicit false picks the note form. A missing "threaded", or one of another type such
  // as the string "false", leads to the conversation form. The type test has to come first because
  // get<bool> throws on a value that is not a boolean.
  bool note = threaded.is_boolean() && !threaded.get<bool>();
  Json values = {{"text", active_comment_text(src.doc).value_or("")}};
  if (note) return new_form_dialog("note", "New Note", "review.newNote", {F::text("text", "Note:")}, values);
  return new_form_dialog("comment", "New Comment", "review.newComment",
                         {F::text("text", "Start a conversation:")}, values);
}

// The rule type decides which fields come before the shared format choice. For example "cellIs"
// with operator "between" gives value, value2 and preset, while "containsText" gives text and
// preset.
Dialog cf_quick_dialog(const Json& params) {
  std::string type = dialog_text_arg(params, "type").value_or("cellIs");
  std::string title = dialog_text_arg(params, "title").value_or("Conditional Formatting");
  // Kept as Json instead of text so that it can go back into the values below unchanged, whatever
  // type it has.
  Json op = dialog_arg(params, "operator");
  std::vector<DialogField> fields;
  if (type == "cellIs") {
    fields.push_back(F::entry("value", "Format cells that are (value):"));
    // The is_string test guards get_ref, which throws on a type mismatch. Any operator other than
    // "between" compares with a single value, so the second box is left out.
    if (op.is_string() && op.get_ref<const std::string&>() == "between")
      fields.push_back(F::entry("value2", "and:"));
  } else if (type == "timePeriod") {
    fields.push_back(F::choice("period", "Format cells that contain a date occurring:",
                               {{"yesterday", "Yesterday"},
                                {"today", "Today"},
                                {"tomorrow", "Tomorrow"},
                                {"last7Days", "In the last 7 days"},
                                {"lastWeek", "Last week"},
                                {"thisWeek", "This week"},
                                {"nextWeek", "Next week"},
                                {"lastMonth", "Last month"},
                                {"thisMonth", "This month"},
                                {"nextMonth", "Next month"}}));
  } else if (type == "containsText") {
    fields.push_back(F::text("text", "Format cells that contain the text:"));
  } else {
    // Catches each type not named above, so an unfamiliar type still yields a usable form that
    // asks for a formula.
    fields.push_back(F::text("formula", "Format values where this formula is true:"));
  }
  fields.push_back(F::choice("preset", "with",
                             {{"lightRedFillDarkRedText", "Light Red Fill with Dark Red Text"},
                              {"yellowFillDarkYellowText", "Yellow Fill with Dark Yellow Text"},
                              {"greenFillDarkGreenText", "Green Fill with Dark Green Text"},
                              {"lightRedFill", "Light Red Fill"},
                              {"redText", "Red Text"},
                              {"redBorder", "Red Border"}}));
  // "type" and "operator" have no field, so they are stored here to stay with the user's input.
  // "period" is set for each rule type, though a field for it exists only in the "timePeriod"
  // form.
  Json values = {
      {"preset", "lightRedFillDarkRedText"}, {"period", "today"}, {"type", type}, {"operator", op}};
  return new_form_dialog("cfQuick", title, "home.conditionalFormat", std::move(fields), std::move(values));
}

// Serves both creating and editing a name. Defaults are laid down first and the caller's
// parameters are written over them, so the order of the two steps decides which one wins.
Dialog define_name_dialog(const DialogSource& src, const Json& params) {
  std::optional<std::string> refers = selection_refers_to(src.doc);
  // Without a usable selection "refersTo" starts as null, not as an empty string.
  Json values = {{"scope", "Workbook"}, {"refersTo", refers ? Json(*refers) : Json()}};
  // Parameters that are absent leave the default standing: with just "name" given, the scope stays
  // "Workbook" and "refersTo" stays the selection. "oldName" and "oldScope" have no field and
  // travel in the values, which keeps the name being edited known after the user types a new one.
  for (std::string_view key : {"name", "scope", "comment", "refersTo", "oldName", "oldScope"})
    if (std::optional<std::string> given = dialog_text_arg(params, key)) values[std::string(key)] = *given;
  // The presence of "oldName" is what marks an edit; its text plays no part in the choice of
  // title.
  std::string_view title = dialog_text_arg(params, "oldName") ? "Edit Name" : "New Name";
  return new_form_dialog("defineName", title, "formulas.defineName",
                         {F::text("name", "Name:"), F::text("scope", "Scope (Workbook or sheet name):"),
                          F::text("comment", "Comment:"), F::text("refersTo", "Refers to:")},
                         std::move(values));
}

// Gives one line per range with no trailing line break. Null, any other value that is not an
// array, and an empty array all read as no ranges.
std::string edit_range_lines(const Json& list) {
  if (!list.is_array() || list.empty()) return "No ranges yet.";
  std::string text;
  for (const Json& item : list) {
    if (!text.empty()) text += "\n";
    text += protected_range_line(item);
  }
  return text;
}

// Runs the command once while the form is being built, with empty parameters, to get the present
// list of ranges. The form then names the same command, this time with an "action" among its
// values, so the listing call and the editing call differ in their parameters alone.
Dialog allow_edit_ranges_dialog(DialogSource& src) {
  engine::CommandResult listed = port_run(src.view.engine, "review.allowEditRanges", Json::object());
  // When the run gives no result, a null Json goes in and the note says there are no ranges yet,
  // so the form still opens.
  std::string note = "Ranges that stay editable when the sheet is protected:\n" +
                     edit_range_lines(listed ? *listed : Json());
  // One fixed set of fields covers all four actions, which is why some labels name the action they
  // belong to. It opens on "add" with the selection as the range.
  return new_form_dialog(
      "allowEditRanges", "Allow Edit Ranges", "review.allowEditRanges",
      {F::note_text(std::move(note)),
       F::choice(
           "action", "Action",
           {{"add", "New"}, {"modify", "Modify"}, {"delete", "Delete"}, {"unlock", "Unlock with password"}}),
       F::text("title", "Title:"), F::text("range", "Refers to cells:"),
       F::password("password", "Range password:"), F::text("newTitle", "New title (Modify):"),
       F::check("removePassword", "Remove the password (Modify)")},
      Json{{"action", "add"}, {"range", src.selection}});
}

// The last component of a path, or "This workbook" when it has none.
std::string protected_file_name(const Json& params) {
  // "path" is preferred, "name" is the fallback, and an empty string stands in when neither is
  // given as text.
  std::string text = dialog_text_arg(params, "path").value_or(dialog_text_arg(params, "name").value_or(""));
  std::filesystem::path path(text);
  std::string last;
  // Walks the components front to back and keeps the latest real one, so "/docs/Plan.xlsx" gives
  // "Plan.xlsx". A trailing separator produces an empty last component; skipping it lets "docs/"
  // give "docs". Roots and drive names are skipped too, so a bare root ends with nothing found.
  for (const std::filesystem::path& part : path) {
    std::string piece = part.string();
    if (piece.empty() || piece == "." || piece == "/" || piece == "\\" || part == path.root_name()) continue;
    last = piece;
  }
  // ".." is not skipped in the loop, so a path that ends in it arrives here and gets the general
  // wording instead of an earlier folder's name.
  if (last.empty() || last == "..") return "This workbook";
  return last;
}

Dialog open_password_dialog(const Json& params) {
  // Starts from all the parameters of the open request, so that "file.open" can be given the same
  // ones again with the password added. Parameters that are not an object are replaced by an empty
  // one, since setting a key on an array or a string would throw.
  Json values = params.is_object() ? params : Json::object();
  // Overwrites any password that came in with the parameters, so the box opens empty after a
  // failed try as well.
  values["password"] = "";
  return new_form_dialog("openPassword", "Password", "file.open",
                         {F::note_text("'" + protected_file_name(params) + "' is protected."),
                          F::password("password", "Password:")},
                         std::move(values));
}

// The sheet to show is typed, with the note listing the candidates. The first one is filled in, so
// a workbook with one hidden sheet needs no typing; entries that are not text are dropped, and
// with none left the box is empty.
Dialog unhide_sheet_dialog(const Json& params) {
  std::vector<std::string> names;
  Json sheets = dialog_arg(params, "sheets");
  if (sheets.is_array())
    for (const Json& name : sheets)
      if (name.is_string()) names.push_back(name.get<std::string>());
  Json values = {{"sheet", names.empty() ? std::string() : names.front()}};
  return new_form_dialog("unhideSheet", "Unhide", "sheet.unhide",
                         {F::text("sheet", "Unhide sheet:"), F::note_text("Hidden: " + joined(names, ", "))},
                         std::move(values));
}

// The sheet's title rows as "1:2", its title columns as "A:B"; empty for none.
std::string title_rows_text(const std::optional<std::pair<uint32_t, uint32_t>>& rows) {
  if (!rows) return {};
  // Stored rows count from 0 and shown rows from 1, hence the + 1 on both ends: the pair {0, 1}
  // becomes "1:2". Both ends are inclusive, so a single title row {2, 2} reads "3:3".
  return std::to_string(rows->first + 1) + ":" + std::to_string(rows->second + 1);
}
std::string title_cols_text(const std::optional<std::pair<uint32_t, uint32_t>>& cols) {
  if (!cols) return {};
  // Column indexes go to column_letters as stored, without the + 1 that rows need.
  return core::column_letters(cols->first) + ":" + core::column_letters(cols->second);
}

// OK sends the margins and both kinds of titles in one step; a title field
// left as it opened keeps the sheet's titles, one emptied clears them.
Dialog page_setup_dialog(const DialogSource& src) {
  // With no active sheet the form still opens, showing the margins of a default-built Margins and
  // two empty title boxes.
  model::Margins m;
  std::string rows, cols;
  if (const model::Sheet* sheet = form_active_sheet(src)) {
    m = sheet->print.margins;
    rows = title_rows_text(sheet->print.title_rows);
    cols = title_cols_text(sheet->print.title_cols);
  }
  // The order here has to match kKeys below, because the loop pairs the two by position. Swapping
  // two entries in one list alone would show, say, the top margin under "bottom" with no compile
  // error.
  std::array<double, 6> r = round_margins({m.left, m.right, m.top, m.bottom, m.header, m.footer});
  static constexpr std::array<std::string_view, 6> kKeys = {"left",   "right",  "top",
                                                            "bottom", "header", "footer"};
  Json values = Json::object();
  for (size_t i = 0; i < kKeys.size(); ++i) values[std::string(kKeys[i])] = finite_or_null(r[i]);
  values["titleRows"] = std::move(rows);
  values["titleCols"] = std::move(cols);
  return new_form_dialog(
      "pageSetup", "Page Setup", "pageLayout.pageSetup",
      {F::number("left", "Left margin (in):"), F::number("right", "Right margin (in):"),
       F::number("top", "Top margin (in):"), F::number("bottom", "Bottom margin (in):"),
       F::number("header", "Header (in):"), F::number("footer", "Footer (in):"),
       F::text("titleRows", "Rows to repeat at top:"), F::text("titleCols", "Columns to repeat at left:")},
      std::move(values));
}

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid. The first text of each pair is the value and the second the label; "all" must remain
// among the values because the Paste Special form starts on it.
const std::vector<ChoiceOption>& paste_what_options() {
  static const std::vector<ChoiceOption> kOptions = {
      {"all", "All"},
      {"formulas", "Formulas (F)"},
      {"values", "Values (V)"},
      {"formats", "Formats (T)"},
      {"comments", "Comments and notes (C)"},
      {"validation", "Validation"},
      {"allExceptBorders", "All except borders"},
      {"columnWidths", "Column widths"},
      {"formulasAndNumberFormats", "Formulas and number formats"},
      {"valuesAndNumberFormats", "Values and number formats"}};
  return kOptions;
}

}  // namespace

// Returns true when the id belongs to this function and false when it does not, leaving `out`
// untouched in the latter case so that a caller can look elsewhere. True does not promise a
// dialog: "replaceData" can return it without setting `out`. Each id appears once in the chain, so
// the order of the branches has no effect on the result.
bool build_form_row(DialogSource& src, std::string_view id, const Json& params, std::optional<Dialog>& out) {
  // May be null; each branch that reads it has a fallback.
  const model::Sheet* sheet = form_active_sheet(src);
  if (id == "removeDuplicates") {
    out = new_form_dialog(id, "Remove Duplicates", "data.removeDuplicates",
                          {F::check("header", "My data has headers"),
                           F::text("columnsText", "Columns (blank = all, e.g. A,C):")},
                          Json{{"header", true}});
  } else if (id == "dataTable") {
    // The table is the selection; blank input cells are left out.
    out = new_form_dialog(
        id, "Data Table", "data.dataTable",
        {F::text("rowInput", "Row input cell:"), F::text("columnInput", "Column input cell:")},
        Json{{"range", src.selection}, {"rowInput", ""}, {"columnInput", ""}});
  } else if (id == "scenarioAdd") {
    out = new_form_dialog(
        id, "Add Scenario", "data.scenarioAdd",
        {F::text("name", "Scenario name:"), F::text("changing", "Changing cells:"),
         F::text("comment", "Comment:"), F::note_text("The changing cells keep the values they hold now.")},
        Json{{"name", ""}, {"changing", src.selection}, {"comment", ""}});
  } else if (id == "scenarioSummary") {
    out = new_form_dialog(id, "Scenario Summary", "data.scenarioSummary",
                          {F::text("resultCells", "Result cells:")}, Json{{"resultCells", src.selection}});
  } else if (id == "advancedFilter") {
    out =
        new_form_dialog(id, "Advanced Filter", "data.advancedFilter",
                        {F::text("range", "List range:"), F::text("criteria", "Criteria range:"),
                         F::text("copyTo", "Copy to (blank: filter the list in place):"),
                         F::check("unique", "Unique records only")},
                        Json{{"range", src.selection}, {"criteria", ""}, {"copyTo", ""}, {"unique", false}});
  } else if (id == "chartTitle") {
    // "chart" has no field; it is handed through from the parameters so that the titles stay tied
    // to the chart the dialog was opened for. "pivot" does the same job in the calculated field
    // form.
    out = new_form_dialog(id, "Chart Title", "chart.set",
                          {F::text("title", "Title:"), F::text("xTitle", "Horizontal axis title:"),
                           F::text("yTitle", "Vertical axis title:")},
                          Json{{"chart", dialog_arg(params, "chart")}});
  } else if (id == "pivotCalculatedField") {
    out = new_form_dialog(id, "Insert Calculated Field", "pivot.calculatedField",
                          {F::text("name", "Name:"), F::text("formula", "Formula:")},
                          Json{{"pivot", dialog_arg(params, "pivot")},
                               {"name", dialog_arg(params, "name")},
                               {"formula", dialog_arg(params, "formula")}});
  } else if (id == "headerFooter") {
    // The codes in the label explain the default footer: "&C" centers the text, "&P" is the page
    // and "&N" the page count, so page 2 of 5 prints "Page 2 of 5" in the middle.
    out = new_form_dialog(
        id, "Header & Footer", "pageLayout.headerFooter",
        {F::text("header", "Header (&L left, &C center, &R right; &P page, &N pages, &D date, &A sheet):"),
         F::text("footer", "Footer:")},
        Json{{"header", ""}, {"footer", "&CPage &P of &N"}});
  } else if (id == "unprotectWorkbook") {
    // Protecting and unprotecting a workbook share one command. The hidden "on" value tells them
    // apart: false here, true in the "protectWorkbook" form.
    out = new_form_dialog(id, "Unprotect Workbook", "review.protectWorkbook",
                          {F::password("password", "Password:")}, Json{{"on", false}});
  } else if (id == "unprotectSheet") {
    out = new_form_dialog(id, "Unprotect Sheet", "review.unprotectSheet",
                          {F::password("password", "Password:")}, Json::object());
  } else if (id == "series") {
    // "step" starts as a number while "stop" is a text field with no starting value, so the series
    // can be left without a stop value.
    out = new_form_dialog(
        id, "Series", "edit.fillSeries",
        {F::choice("direction", "Series in", {{"columns", "Columns"}, {"rows", "Rows"}}),
         F::choice("type", "Type", {{"linear", "Linear"}, {"growth", "Growth"}, {"date", "Date"}}),
         F::choice("dateUnit", "Date unit",
                   {{"day", "Day"}, {"weekday", "Weekday"}, {"month", "Month"}, {"year", "Year"}}),
         F::number("step", "Step value:"), F::text("stop", "Stop value:")},
        Json{{"direction", "columns"}, {"type", "linear"}, {"dateUnit", "day"}, {"step", 1}});
  } else if (id == "rowHeight") {
    Json height = 20.0;
    // src.doc needs no test of its own here: form_active_sheet returns a sheet only when the
    // document and its workbook exist. Without a sheet the height stays at 20.
    if (sheet) height = finite_or_null(double(model::row_height(*sheet, src.doc->selection.active.row)));
    out = new_form_dialog(id, "Row Height", "home.rowHeight", {F::number("height", "Row height (pixels):")},
                          Json{{"height", height}});
  } else if (id == "zoom") {
    // Offers a preset and a custom percentage side by side. Only "percent" gets a starting value,
    // the sheet's own zoom or 100 without a sheet.
    out = new_form_dialog(
        id, "Zoom", "view.zoom",
        {F::choice("preset", "Magnification",
                   {{"200", "200%"}, {"100", "100%"}, {"75", "75%"}, {"50", "50%"}, {"25", "25%"}}),
         F::number("percent", "Custom (%):")},
        Json{{"percent", sheet ? int(sheet->zoom) : 100}});
  } else if (id == "insertLink") {
    out = new_form_dialog(
        id, "Insert Hyperlink", "insert.link",
        {F::text("text", "Display:"), F::text("target", "Link to (web address, e-mail or Sheet!A1):"),
         F::text("tooltip", "ScreenTip:")},
        Json{{"target", "https://"}});
  } else if (id == "insertCells") {
    out = new_form_dialog(id, "Insert", "home.insertCells",
                          {F::choice("shift", "Insert",
                                     {{"right", "Shift cells right"},
                                      {"down", "Shift cells down"},
                                      {"row", "Entire row"},
                                      {"column", "Entire column"}})},
                          Json{{"shift", "down"}});
  } else if (id == "comment") {
    // The helper names the dialog itself, so this id can also produce a dialog whose id is "note".
    out = comment_dialog(src, params);
  } else if (id == "defaultWidth") {
    out = new_form_dialog(id, "Standard Width", "home.defaultWidth",
                          {F::number("width", "Standard column width (pixels):")}, Json{{"width", 64}});
  } else if (id == "dataValidation") {
    out = new_form_dialog(id, "Data Validation", "data.validation", data_validation_fields("any", "between"),
                          data_validation_values(src.doc));
  } else if (id == "protectWorkbook") {
    out = new_form_dialog(
        id, "Protect Structure and Windows", "review.protectWorkbook",
        {F::password("password", "Password (optional):"),
         F::note_text(
             "Protect workbook for: Structure (sheets can't be added, moved, renamed, hidden or deleted).")},
        Json{{"on", true}});
  } else if (id == "insertPaste") {
    // Like "insertCells" but for copied cells: it names another command and offers the two shifts
    // without entire rows or columns.
    out = new_form_dialog(
        id, "Insert Paste", "home.insertCopiedCells",
        {F::choice("shift", "Insert", {{"right", "Shift cells right"}, {"down", "Shift cells down"}})},
        Json{{"shift", "down"}});
  } else if (id == "forecastSheet") {
    // The ranges and the start and end get no starting value, and their labels say what a blank
    // one means. "confidence" and "seasonality" start as text, not numbers, because their entry
    // boxes hold whatever is typed; seasonality accepts the word "auto" as well as a length.
    out = new_form_dialog(
        id, "Create Forecast Worksheet", "data.forecastSheet",
        {F::text("timeline", "Timeline range (blank: first column of the selection):"),
         F::text("values", "Values range (blank: second column of the selection):"),
         F::entry("end", "Forecast end (date or number; blank: a third of the history):"),
         F::entry("forecastStart",
                  "Forecast start (a date or number in the history; blank: after the last point):"),
         F::check("confidenceInterval", "Confidence interval"),
         F::entry("confidence", "Confidence level (%):"),
         F::entry("seasonality", "Seasonality (auto, 0 for none, or a season length):"),
         F::choice("fillMissing", "Fill missing points using",
                   {{"interpolate", "Interpolation"}, {"zeros", "Zeros"}}),
         F::choice("aggregate", "Aggregate duplicates using",
                   {{"average", "Average"},
                    {"count", "Count"},
                    {"counta", "CountA"},
                    {"max", "Max"},
                    {"median", "Median"},
                    {"min", "Min"},
                    {"sum", "Sum"}}),
         F::check("statistics", "Include forecast statistics"),
         F::choice("chart", "Chart", {{"line", "Line chart"}, {"column", "Column chart"}})},
        Json{{"confidenceInterval", true},
             {"confidence", "95"},
             {"seasonality", "auto"},
             {"fillMissing", "interpolate"},
             {"aggregate", "average"},
             {"statistics", false},
             {"chart", "line"}});
  } else if (id == "protectSheet") {
    // No box has a starting value, so each permission is something the user adds.
    out = new_form_dialog(
        id, "Protect Sheet", "review.protectSheet",
        {F::password("password", "Password (optional):"), F::note_text("Allow all users of this sheet to:"),
         F::check("formatCells", "Format cells"), F::check("formatColumns", "Format columns"),
         F::check("formatRows", "Format rows"), F::check("insertRows", "Insert rows"),
         F::check("deleteRows", "Delete rows"), F::check("sort", "Sort"),
         F::check("autofilter", "Use AutoFilter")},
        Json::object());
  } else if (id == "sparkline") {
    // The selection is offered as the data and the active cell as the place for the result. "type"
    // comes from the parameters and has no field.
    out = new_form_dialog(
        id, "Create Sparklines", "insert.sparkline",
        {F::text("range", "Data Range:"), F::text("location", "Location Range:"),
         F::check("markers", "Markers")},
        Json{{"range", src.selection}, {"location", src.active_cell}, {"type", dialog_arg(params, "type")}});
  } else if (id == "deleteCells") {
    out = new_form_dialog(id, "Delete", "home.deleteCells",
                          {F::choice("shift", "Delete",
                                     {{"left", "Shift cells left"},
                                      {"up", "Shift cells up"},
                                      {"row", "Entire row"},
                                      {"column", "Entire column"}})},
                          Json{{"shift", "up"}});
  } else if (id == "subtotal") {
    out = new_form_dialog(id, "Subtotal", "data.subtotal",
                          {F::text("groupBy", "At each change in (column letter):"),
                           F::choice("function", "Use function",
                                     {{"sum", "Sum"},
                                      {"count", "Count"},
                                      {"average", "Average"},
                                      {"max", "Max"},
                                      {"min", "Min"},
                                      {"product", "Product"}}),
                           F::text("columnsText", "Add subtotal to (columns, e.g. C,D):")},
                          Json{{"groupBy", "A"}, {"function", "sum"}});
  } else if (id == "moveSheet") {
    // The position is typed as a number, so the names are listed in workbook order to count along:
    // with sheets A, B and C, 0 means before A and 2 means before C.
    std::vector<std::string> names;
    if (src.doc && src.doc->workbook)
      for (const model::SheetSlot& s : src.doc->workbook->sheets) names.push_back(s->name);
    Json values = {{"to", 0}, {"copy", false}};
    // The key is added only when the caller named a sheet. Otherwise it is absent, which differs
    // from a null value.
    if (params.is_object() && params.contains("sheet")) values["sheet"] = params["sheet"];
    out = new_form_dialog(id, "Move or Copy", "sheet.move",
                          {F::number("to", "Before sheet (position, 0 = first):"),
                           F::check("copy", "Create a copy"), F::note_text("Sheets: " + joined(names, ", "))},
                          std::move(values));
  } else if (id == "pasteSpecial") {
    out = new_form_dialog(id, "Paste Special", "edit.pasteSpecial",
                          {F::choice("what", "Paste", paste_what_options()),
                           F::choice("operation", "Operation",
                                     {{"none", "None"},
                                      {"add", "Add"},
                                      {"subtract", "Subtract"},
                                      {"multiply", "Multiply"},
                                      {"divide", "Divide"}}),
                           F::check("skipBlanks", "Skip blanks"), F::check("transpose", "Transpose (E)"),
                           F::check("link", "Paste Link")},
                          Json{{"what", "all"}, {"operation", "none"}});
  } else if (id == "goToSpecial") {
    out = new_form_dialog(id, "Go To Special", "edit.goToSpecial",
                          {F::choice("kind", "Select",
                                     {{"blanks", "Blanks"},
                                      {"constants", "Constants"},
                                      {"formulas", "Formulas"},
                                      {"notes", "Notes"},
                                      {"errors", "Errors"},
                                      {"numbers", "Numbers"},
                                      {"text", "Text"},
                                      {"currentRegion", "Current region"},
                                      {"lastCell", "Last cell"},
                                      {"visible", "Visible cells only"},
                                      {"conditionalFormats", "Conditional formats"},
                                      {"dataValidation", "Data validation"}})},
                          Json{{"kind", "blanks"}});
  } else if (id == "columnWidth") {
    // 8.43 stays when there is no workbook or when column_width_chars gives no width for the
    // active column. The workbook test comes before the call because the call dereferences it.
    Json chars = 8.43;
    if (src.doc && src.doc->workbook)
      if (std::optional<double> w = column_width_chars(src.doc->selection.active.col, *src.doc->workbook))
        chars = finite_or_null(*w);
    out = new_form_dialog(id, "Column Width", "home.columnWidth",
                          {F::number("chars", "Column width (characters):")}, Json{{"chars", chars}});
  } else if (id == "cfQuick") {
    out = cf_quick_dialog(params);
  } else if (id == "textToColumns") {
    // Several delimiters can be on at once; tab and comma start ticked. The destination starts at
    // the active cell.
    out = new_form_dialog(id, "Convert Text to Columns", "data.textToColumns",
                          {F::check("tab", "Tab"), F::check("semicolon", "Semicolon"),
                           F::check("comma", "Comma"), F::check("space", "Space"), F::text("other", "Other:"),
                           F::check("treatConsecutive", "Treat consecutive delimiters as one"),
                           F::text("destination", "Destination:")},
                          Json{{"tab", true},
                               {"semicolon", false},
                               {"comma", true},
                               {"space", false},
                               {"other", ""},
                               {"treatConsecutive", false},
                               {"destination", src.active_cell}});
  } else if (id == "defineName") {
    out = define_name_dialog(src, params);
  } else if (id == "allowEditRanges") {
    out = allow_edit_ranges_dialog(src);
  } else if (id == "pageSetup") {
    out = page_setup_dialog(src);
  } else if (id == "renameSheet") {
    // The box opens with the present name, or null when there is no active sheet.
    out = new_form_dialog(id, "Rename Sheet", "sheet.rename", {F::text("name", "Name:")},
                          Json{{"name", sheet ? Json(sheet->name) : Json()}});
  } else if (id == "unhideSheet") {
    out = unhide_sheet_dialog(params);
  } else if (id == "openPassword") {
    out = open_password_dialog(params);
  } else if (id == "openLink") {
    // The same string goes into the note and into the values, so the address the user reads is the
    // one "link.open" is given. Keep the two from diverging, for example by shortening one for
    // display.
    std::string url = dialog_text_arg(params, "url").value_or("");
    out = new_form_dialog(
        id, "Open Hyperlink", "link.open",
        {F::note_text("This workbook asks to open the address below. Links can lead to harmful "
                      "sites or start other programs: open it only if you trust the workbook.\n\n" +
                      url)},
        Json{{"url", url}});
  } else if (id == "replaceData") {
    // A command that would write over data asks first; Replace runs it
    // again, allowed to.
    std::optional<std::string> command = dialog_text_arg(params, "command");
    // The complete parameters of the command to run again. They become the form's values as they
    // are and nothing is added here, so whatever permits the overwrite must already be in them.
    Json again = dialog_arg(params, "params");
    // Without a command or an object of parameters there is nothing to run again, so no dialog is
    // made. The id still counts as handled, hence true.
    if (!command || !again.is_object()) return true;
    out = new_form_dialog(id, core::kProductName, *command,
                          {F::note_text(dialog_text_arg(params, "question").value_or(""))}, std::move(again));
    // Set after the assignment above, since `out` may hold no dialog until then.
    out->ok_label = "Replace";
  } else if (id == "replaceChangedFile") {
    // The save that found its file changed asks before it replaces it.
    std::string path = dialog_text_arg(params, "path").value_or("");
    // The message shows the file name alone, while the values keep the full path:
    // "/docs/Plan.xlsx" is shown as "Plan.xlsx". "overwrite" has no field and distinguishes this
    // save from the one that stopped to ask.
    out = new_form_dialog(
        id, "Replace File", "file.save",
        {F::note_text(std::filesystem::path(path).filename().string() +
                      " has been changed by another program since you opened it.\n\nReplace it with this "
                      "version? What the other program saved will be lost.")},
        Json{{"path", path}, {"overwrite", true}});
    out->ok_label = "Replace";
  } else {
    return false;
  }
  return true;
}

}  // namespace ui
