/*
 * Supplies the one shared list of dialog ids for tests that must cover the whole catalogue. The
 * list lives in a function that hands out a view of a constant table, so several test sources can
 * include it without defining anything twice. A test walks the view and passes each id to
 * build_dialog with a state of its own. The catalogue test also compares the number of entries
 * with a fixed 71, so adding or removing an id means changing that number as well.
 */
#pragma once

// Every id `ui::build_dialog` knows, the pane ids among them: the tests that
// open each dialog of the catalogue walk this list, and a dialog added to the
// catalogue is added here so that they reach it.

#include <span>
#include <string_view>

namespace ui::testing {

// The returned span does not own the ids; it looks at a static table, so it stays valid for the
// whole run and can be stored or copied freely. Ids are matched exactly, including case: "Zoom" is
// not "zoom". Names that look alike can be different entries: "comment" opens a dialog, while
// "comments" is a pane and gives no dialog. The id "note" is left out on purpose of the test,
// since asking for it directly yields nothing; it only appears as the id of a "comment" dialog
// opened with threaded set to false.
inline std::span<const std::string_view> catalogue_ids() {
  // Must stay static: a plain local array would end with the call and leave the span pointing at
  // dead memory. The order carries no meaning for the catalogue test, which builds each id on its
  // own, but a repeated id would still count towards the total.
  static constexpr std::string_view kIds[] = {"removeDuplicates",
                                              "chartTitle",
                                              "pivotCalculatedField",
                                              "headerFooter",
                                              "unprotectWorkbook",
                                              "unprotectSheet",
                                              "series",
                                              "rowHeight",
                                              "zoom",
                                              "insertLink",
                                              "insertCells",
                                              "comment",
                                              "defaultWidth",
                                              "dataValidation",
                                              "protectWorkbook",
                                              "insertPaste",
                                              "forecastSheet",
                                              "protectSheet",
                                              "sparkline",
                                              "deleteCells",
                                              "subtotal",
                                              "moveSheet",
                                              "sort",
                                              "recommendedCharts",
                                              "insertFunction",
                                              "macros",
                                              "evaluateFormula",
                                              "journal",
                                              "about",
                                              "find",
                                              "start",
                                              "goalSeek",
                                              "agents",
                                              "goTo",
                                              "selectData",
                                              "solverResults",
                                              "watch",
                                              "selectionPane",
                                              "formatChart",
                                              "comments",
                                              "pasteSpecial",
                                              "goToSpecial",
                                              "columnWidth",
                                              "cfQuick",
                                              "textToColumns",
                                              "defineName",
                                              "allowEditRanges",
                                              "pageSetup",
                                              "renameSheet",
                                              "unhideSheet",
                                              "openPassword",
                                              "openLink",
                                              "analysisToolPak",
                                              "statistics",
                                              "spelling",
                                              "accessibility",
                                              "errorChecking",
                                              "commandSearch",
                                              "pickList",
                                              "formatCells",
                                              "insertPicture",
                                              "saveCopy",
                                              "solver",
                                              "nameManager",
                                              "manageRules",
                                              "saveChanges",
                                              "dataTable",
                                              "scenarioManager",
                                              "scenarioAdd",
                                              "scenarioSummary",
                                              "advancedFilter"};
  return kIds;
}

}  // namespace ui::testing
