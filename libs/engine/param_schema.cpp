#include "engine/param_schema.h"

#include <algorithm>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "core/cell_ref.h"
#include "engine/params.h"

namespace engine {

namespace {

constexpr std::string_view kCellSet[] = {"cell", "input", "value", "sheet", "array", "format"};
constexpr std::string_view kSetValues[] = {"range", "cell", "values", "sheet"};
constexpr std::string_view kRangeFill[] = {"range", "cell", "input", "format", "sheet"};
constexpr std::string_view kSelectionSet[] = {"range", "cell", "active", "sheet"};
constexpr std::string_view kSelectionMove[] = {"dr", "dc", "extend", "jump", "page"};
constexpr std::string_view kSelectionNext[] = {"forward", "byRow"};
constexpr std::string_view kRowLines[] = {"rows", "range", "count", "sheet"};
constexpr std::string_view kColumnLines[] = {"cols", "range", "count", "sheet"};
constexpr std::string_view kStyleToggle[] = {"range", "cell", "sheet", "on"};
constexpr std::string_view kUnderline[] = {"range", "cell", "sheet", "on", "style"};
constexpr std::string_view kFontName[] = {"range", "cell", "sheet", "name"};
constexpr std::string_view kFontSize[] = {"range", "cell", "sheet", "size"};
constexpr std::string_view kColor[] = {"range", "cell", "sheet", "color"};
constexpr std::string_view kTargetOnly[] = {"range", "cell", "sheet"};
constexpr std::string_view kWindowActivate[] = {"index"};
constexpr std::string_view kFileNew[] = {"sample"};
constexpr std::string_view kFileOpen[] = {"path", "name", "base64", "password"};
constexpr std::string_view kPathOnly[] = {"path"};
constexpr std::string_view kSaveBytes[] = {"format"};
constexpr std::string_view kFileClose[] = {"force"};
constexpr std::string_view kExport[] = {"path", "sheet"};

constexpr std::string_view kSteps[] = {"steps"};
constexpr std::string_view kGoTo[] = {"reference", "range"};
constexpr std::string_view kGoToSpecial[] = {"kind"};
constexpr std::string_view kCellOnly[] = {"cell"};
constexpr std::string_view kRowsOnly[] = {"rows"};
constexpr std::string_view kColsOnly[] = {"cols"};
constexpr std::string_view kRowHeight[] = {"rows", "height"};
constexpr std::string_view kColumnWidth[] = {"cols", "width", "chars"};
constexpr std::string_view kWidthOnly[] = {"width"};
constexpr std::string_view kInsertSheet[] = {"name", "before"};
constexpr std::string_view kSheetTarget[] = {"sheet", "range", "cell"};
constexpr std::string_view kSheetRename[] = {"sheet", "name", "range", "cell"};
constexpr std::string_view kSheetMove[] = {"sheet", "to", "copy", "range", "cell"};
constexpr std::string_view kSheetTabColor[] = {"sheet", "color", "range", "cell"};
constexpr std::string_view kSheetOnly[] = {"sheet"};

constexpr std::string_view kInsertTable[] = {"range", "cell", "sheet", "header", "style", "name"};
constexpr std::string_view kTableToggle[] = {"table", "on"};
constexpr std::string_view kTableStyle[] = {"table", "style"};
constexpr std::string_view kTableTotal[] = {"table", "column", "function"};
constexpr std::string_view kNewNote[] = {"cell", "text", "author", "sheet", "range"};
constexpr std::string_view kResolveComment[] = {"cell", "resolved", "sheet", "range"};
constexpr std::string_view kNoteTarget[] = {"cell", "sheet", "range"};
constexpr std::string_view kSpelling[] = {"range", "cell", "sheet"};
constexpr std::string_view kChangeSpelling[] = {"cell", "word", "to", "all"};
constexpr std::string_view kWordOnly[] = {"word"};

constexpr std::string_view kNumberFormat[] = {"range", "cell", "sheet", "format", "code"};
constexpr std::string_view kAccounting[] = {"range", "cell", "sheet", "symbol"};
constexpr std::string_view kOrientation[] = {"range", "cell", "sheet", "angle"};
constexpr std::string_view kBorders[] = {"range", "cell", "sheet", "preset", "color", "style"};
constexpr std::string_view kCellStyle[] = {"range", "cell", "sheet", "name"};
constexpr std::string_view kFormatCells[] = {"range", "cell", "sheet", "style"};
constexpr std::string_view kCopy[] = {"range", "cell", "sheet", "html"};
constexpr std::string_view kPasteSpecial[] = {"what", "operation", "skipBlanks", "transpose", "link",
                                              "at",   "sheet",     "range",      "cell"};
constexpr std::string_view kAutoFill[] = {"source", "target", "mode", "range", "cell", "sheet"};
constexpr std::string_view kFillSeries[] = {"range", "cell", "sheet", "direction",
                                            "type",  "step", "stop",  "dateUnit"};
constexpr std::string_view kFind[] = {"what",      "matchCase", "wholeCell", "lookIn",
                                      "byColumns", "all",       "within"};
constexpr std::string_view kReplace[] = {"what", "with", "matchCase", "wholeCell", "all", "within"};

constexpr std::string_view kSheetRead[] = {"range", "cell", "sheet", "formulas", "formatted"};
constexpr std::string_view kCellGet[] = {"cell", "sheet", "range"};
constexpr std::string_view kSearchOnly[] = {"search"};
constexpr std::string_view kFunctions[] = {"category", "search"};
constexpr std::string_view kCategoryOnly[] = {"category"};
constexpr std::string_view kEvaluate[] = {"formula", "cell"};
constexpr std::string_view kStandardFont[] = {"name", "size"};
constexpr std::string_view kMoveColumns[] = {"cols", "range", "count", "before", "sheet", "cell"};
constexpr std::string_view kShiftCells[] = {"range", "cell", "sheet", "shift"};
constexpr std::string_view kInsertCopiedCells[] = {"at", "shift", "sheet", "range", "cell"};
constexpr std::string_view kInsertChart[] = {"range", "cell",  "sheet",  "type", "subtype",   "title",
                                             "at",    "width", "height", "mode", "anchorMode"};
constexpr std::string_view kChartSet[] = {"chart",      "type",      "subtype", "title",  "legend",
                                          "dataLabels", "gridlines", "style",   "xTitle", "yTitle",
                                          "at",         "width",     "height",  "dx",     "dy"};
constexpr std::string_view kChartOnly[] = {"chart"};
constexpr std::string_view kSparkline[] = {"range", "location", "type", "markers"};
constexpr std::string_view kConditionalFormat[] = {"range", "cell", "sheet", "rule"};
constexpr std::string_view kManageRules[] = {"delete", "moveUp", "moveDown", "sheet", "range", "cell"};

// A position in a list (of windows, of sheets): any whole number, one past
// the end naming no window and the end of the sheets.
constexpr CountParam kWindowIndex[] = {{"index", kAnyWholeNumber}};
constexpr CountParam kSheetPosition[] = {{"to", kAnyWholeNumber}};

constexpr CountParam kRowCount[] = {{"count", core::kMaxRows}};
constexpr CountParam kColumnCount[] = {{"count", core::kMaxCols}};

struct NamedSchema {
  std::string_view id;
  ParamSchema schema;
};

// Commands whose handlers read exactly these keys. Unlisted on purpose:
// file.properties and the fixed-category function lists, which ignore keys
// they do not know; the fixed-answer entries, which answer alike whatever
// they are given; and chart.changeType, whose parameters go unchanged to
// chart.set, which checks them.
const NamedSchema kSchemas[] = {
    {"cell.set", {kCellSet, {}}},
    {"range.setValues", {kSetValues, {}}},
    {"range.fill", {kRangeFill, {}}},
    {"selection.set", {kSelectionSet, {}}},
    {"selection.move", {kSelectionMove, {}}},
    {"selection.next", {kSelectionNext, {}}},
    {"home.insertRows", {kRowLines, kRowCount}},
    {"home.insertColumns", {kColumnLines, kColumnCount}},
    {"home.deleteRows", {kRowLines, kRowCount}},
    {"home.deleteColumns", {kColumnLines, kColumnCount}},
    {"home.bold", {kStyleToggle, {}}},
    {"home.italic", {kStyleToggle, {}}},
    {"home.strikethrough", {kStyleToggle, {}}},
    {"home.superscript", {kStyleToggle, {}}},
    {"home.subscript", {kStyleToggle, {}}},
    {"home.wrapText", {kStyleToggle, {}}},
    {"home.shrinkToFit", {kStyleToggle, {}}},
    {"home.lockCell", {kStyleToggle, {}}},
    {"home.underline", {kUnderline, {}}},
    {"home.doubleUnderline", {kUnderline, {}}},
    {"home.fontName", {kFontName, {}}},
    {"home.fontSize", {kFontSize, {}}},
    {"home.increaseFontSize", {kTargetOnly, {}}},
    {"home.decreaseFontSize", {kTargetOnly, {}}},
    {"home.fontColor", {kColor, {}}},
    {"home.fillColor", {kColor, {}}},
    {"home.alignLeft", {kStyleToggle, {}}},
    {"home.alignCenter", {kStyleToggle, {}}},
    {"home.alignRight", {kStyleToggle, {}}},
    {"home.justify", {kStyleToggle, {}}},
    {"home.alignTop", {kTargetOnly, {}}},
    {"home.alignMiddle", {kTargetOnly, {}}},
    {"home.alignBottom", {kTargetOnly, {}}},
    {"window.activate", {kWindowActivate, kWindowIndex}},
    {"file.new", {kFileNew, {}}},
    {"file.open", {kFileOpen, {}}},
    {"file.save", {kPathOnly, {}}},
    {"file.saveAs", {kPathOnly, {}}},
    {"file.saveBytes", {kSaveBytes, {}}},
    {"file.close", {kFileClose, {}}},
    {"file.exportCsv", {kExport, {}}},
    {"file.exportHtml", {kExport, {}}},
    {"edit.undo", {kSteps, {}}},
    {"edit.redo", {kSteps, {}}},
    {"edit.selectAll", {{}, {}}},
    {"edit.goTo", {kGoTo, {}}},
    {"edit.goToSpecial", {kGoToSpecial, {}}},
    {"selection.currentRegion", {{}, {}}},
    {"selection.row", {{}, {}}},
    {"selection.column", {{}, {}}},
    {"view.freezePanes", {kCellOnly, {}}},
    {"view.freezeTopRow", {{}, {}}},
    {"view.freezeFirstColumn", {{}, {}}},
    {"view.unfreezePanes", {{}, {}}},
    {"home.hideRows", {kRowsOnly, {}}},
    {"home.unhideRows", {kRowsOnly, {}}},
    {"home.hideColumns", {kColsOnly, {}}},
    {"home.unhideColumns", {kColsOnly, {}}},
    {"home.autofitRowHeight", {kRowsOnly, {}}},
    {"home.autofitColumnWidth", {kColsOnly, {}}},
    {"home.rowHeight", {kRowHeight, {}}},
    {"home.columnWidth", {kColumnWidth, {}}},
    {"home.defaultWidth", {kWidthOnly, {}}},
    {"home.insertSheet", {kInsertSheet, {}}},
    {"home.deleteSheet", {kSheetTarget, {}}},
    {"sheet.rename", {kSheetRename, {}}},
    {"sheet.move", {kSheetMove, kSheetPosition}},
    {"sheet.tabColor", {kSheetTabColor, {}}},
    {"sheet.hide", {kSheetTarget, {}}},
    {"sheet.unhide", {kSheetOnly, {}}},
    {"sheet.activate", {kSheetTarget, {}}},
    {"sheet.next", {{}, {}}},
    {"sheet.previous", {{}, {}}},
    {"insert.table", {kInsertTable, {}}},
    {"home.formatAsTable", {kInsertTable, {}}},
    {"table.totalRow", {kTableToggle, {}}},
    {"table.bandedRows", {kTableToggle, {}}},
    {"table.bandedColumns", {kTableToggle, {}}},
    {"table.headerRow", {kTableToggle, {}}},
    {"table.firstColumn", {kTableToggle, {}}},
    {"table.lastColumn", {kTableToggle, {}}},
    {"table.style", {kTableStyle, {}}},
    {"table.totalFunction", {kTableTotal, {}}},
    {"review.newNote", {kNewNote, {}}},
    {"review.newComment", {kNewNote, {}}},
    {"review.replyComment", {kNewNote, {}}},
    {"review.resolveComment", {kResolveComment, {}}},
    {"review.deleteComment", {kNoteTarget, {}}},
    {"review.showNote", {kNoteTarget, {}}},
    {"review.spelling", {kSpelling, {}}},
    {"review.changeSpelling", {kChangeSpelling, {}}},
    {"review.addToDictionary", {kWordOnly, {}}},
    {"review.thesaurus", {kWordOnly, {}}},
    {"home.numberFormat", {kNumberFormat, {}}},
    {"home.accounting", {kAccounting, {}}},
    {"home.percent", {kTargetOnly, {}}},
    {"home.comma", {kTargetOnly, {}}},
    {"home.increaseDecimal", {kTargetOnly, {}}},
    {"home.decreaseDecimal", {kTargetOnly, {}}},
    {"home.increaseIndent", {kTargetOnly, {}}},
    {"home.decreaseIndent", {kTargetOnly, {}}},
    {"home.orientation", {kOrientation, {}}},
    {"home.borders", {kBorders, {}}},
    {"home.cellStyle", {kCellStyle, {}}},
    {"home.formatCells", {kFormatCells, {}}},
    {"edit.copy", {kCopy, {}}},
    {"edit.cut", {kCopy, {}}},
    {"edit.clearClipboard", {{}, {}}},
    {"edit.pasteSpecial", {kPasteSpecial, {}}},
    {"edit.fillDown", {kTargetOnly, {}}},
    {"edit.fillRight", {kTargetOnly, {}}},
    {"edit.fillUp", {kTargetOnly, {}}},
    {"edit.fillLeft", {kTargetOnly, {}}},
    {"edit.autoFill", {kAutoFill, {}}},
    {"edit.fillSeries", {kFillSeries, {}}},
    {"edit.beginEdit", {{}, {}}},
    {"edit.find", {kFind, {}}},
    {"edit.replace", {kReplace, {}}},
    {"document.inspect", {{}, {}}},
    {"sheet.read", {kSheetRead, {}}},
    {"cell.get", {kCellGet, {}}},
    {"selection.stats", {{}, {}}},
    {"history.list", {{}, {}}},
    {"app.commands", {kSearchOnly, {}}},
    {"formulas.functions", {kFunctions, {}}},
    {"formulas.evaluate", {kEvaluate, {}}},
    {"formulas.moreFunctions", {kCategoryOnly, {}}},
    {"options.standardFont", {kStandardFont, {}}},
    {"file.options", {{}, {}}},
    {"sheet.moveColumns", {kMoveColumns, kColumnCount}},
    {"home.insertCells", {kShiftCells, {}}},
    {"home.deleteCells", {kShiftCells, {}}},
    {"home.insertCopiedCells", {kInsertCopiedCells, {}}},
    {"insert.chart", {kInsertChart, {}}},
    {"insert.recommendedCharts", {kInsertChart, {}}},
    {"insert.chartRecommendations", {kTargetOnly, {}}},
    {"chart.set", {kChartSet, {}}},
    {"chart.switchRowColumn", {kChartOnly, {}}},
    {"chart.delete", {kChartOnly, {}}},
    {"insert.sparkline", {kSparkline, {}}},
    {"home.conditionalFormat", {kConditionalFormat, {}}},
    {"home.clearRules", {kTargetOnly, {}}},
    {"home.manageRules", {kManageRules, {}}},
};

// Keys that every command reading them takes as one type: a value of
// another type is refused, not read as if the key were absent.
struct TypedKey {
  std::string_view key;
  std::string_view expected;
};
constexpr TypedKey kTextKeys[] = {{"range", "a text (A1 reference)"}, {"cell", "a text (A1 reference)"}};

bool whole_number_within(const nlohmann::json& value, uint64_t max) {
  if (value.is_number_unsigned()) return value.get<uint64_t>() <= max;
  if (value.is_number_integer()) return value.get<int64_t>() >= 0 && uint64_t(value.get<int64_t>()) <= max;
  return false;
}

}  // namespace

const ParamSchema* param_schema_for(std::string_view id) {
  for (const NamedSchema& named : kSchemas) {
    if (named.id == id) return &named.schema;
  }
  return nullptr;
}

std::optional<EngineError> check_params(std::string_view id, const ParamSchema& schema,
                                        const nlohmann::json& params) {
  if (!params.is_object()) return std::nullopt;
  for (const auto& [key, value] : params.items()) {
    if (std::find(schema.keys.begin(), schema.keys.end(), key) == schema.keys.end()) {
      if (schema.keys.empty())
        return invalid_params_error_owned(id, fmt::format("unknown parameter `{}`; it takes none", key));
      return invalid_params_error_owned(
          id, fmt::format("unknown parameter `{}`; expected one of: {}", key, fmt::join(schema.keys, ", ")));
    }
    if (value.is_string() || value.is_null()) continue;
    for (const TypedKey& typed : kTextKeys) {
      if (typed.key == key)
        return invalid_params_error_owned(id, fmt::format("`{}` must be {}", key, typed.expected));
    }
  }
  for (const CountParam& count : schema.counts) {
    const auto it = params.find(count.key);
    if (it == params.end() || it->is_null() || whole_number_within(*it, count.max)) continue;
    if (count.max == kAnyWholeNumber)
      return invalid_params_error_owned(id,
                                        fmt::format("`{}` must be a whole number (0 or more)", count.key));
    return invalid_params_error_owned(
        id, fmt::format("`{}` must be a whole number from 0 to {}", count.key, count.max));
  }
  return std::nullopt;
}

}  // namespace engine
